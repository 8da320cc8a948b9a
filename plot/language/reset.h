#pragma once

// Putting the engine back between charts: the reset command's settings, and
// beyond them the fresh engine state and the start-up set of variables.
#include "LT/LExport.h"

namespace zplot {

// After reset also what reset keeps: the start-up terminal and output,
// print output, table mode, encoding, decimal sign and number locale, load
// and font path, time locale, macros, Fortran numbers, random seeds, error
// variables, load-file stack, iteration and the output stream. User
// variables and functions stay. Runs inside a run: hosts call
// engine_session::fresh_state.
LT_HIDDEN void fresh_engine_state();

// The end of a script run, whatever ended it: each module's run-end step
// (an open multiplot and page ended with the sizes they changed restored,
// the output file closed, the start-up terminal back, the drawing context
// forgotten). Inside a run: engine_session::run_script calls it.
LT_HIDDEN void end_of_run();

// User variables and functions back to the start-up set (pi, the GPVAL_
// variables, ZPLOTTERM). Entries that a palette function still refers to
// stay, undefined. Inside a run: engine_session::clear_user_variables.
LT_HIDDEN void ClearUserVariables();

}  // namespace zplot
