#pragma once

// Putting the engine back between charts: the reset command's settings, and
// beyond them the fresh engine state and the start-up set of variables.
#include "LT/LExport.h"

namespace zplot {

// After reset also what reset keeps: the start-up terminal and output,
// print output, table mode, encoding, decimal sign and number locale, load
// and font path, time locale, macros, Fortran numbers, random seeds, error
// variables, load-file stack, iteration and the output stream. User
// variables and functions stay. Takes the plot lock; false when an engine
// error (out of memory) stopped it.
LT_HIDDEN bool fresh_engine_state();

// User variables and functions back to the start-up set (pi, the GPVAL_
// variables, ZPLOTTERM). Entries that a palette function still refers to
// stay, undefined. Takes the plot lock.
LT_HIDDEN bool ClearUserVariables();

}  // namespace zplot
