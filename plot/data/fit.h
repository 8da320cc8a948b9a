#pragma once

// The fit command: adjusts a user function's parameters to data read from a
// file by non-linear least squares, sets the parameters' variables and the
// FIT_ results, writes a log, reads parameter files and rewrites them
// (update). What the language core and the matrix library need of it.
#include <cstddef>
#include <cstdio>

#include "LT/LExport.h"

namespace zplot {

// The fit log's name; owned, null for the default name.
LT_HIDDEN extern char* fitlogfile;
// Fit results also go into variables named after the parameters.
LT_HIDDEN extern bool fit_errorvariables;

// Writes the last fit command to `stream` (nothing with a null stream) and
// returns its length; 0 when no fit has run.
LT_HIDDEN std::size_t wri_to_fil_last_fit_cmd(FILE* stream);
// The last fit command's text; empty when no fit has run.
LT_HIDDEN char const* last_fit_command();
// Kept by the fit command once a fit has run; null forgets it.
LT_HIDDEN void remember_fit_command(char const* text);

// Ends the running fit or update with the message: on the diagnostics
// stream, and after "BREAK: " in the open log, which it closes.
[[noreturn]] LT_HIDDEN void error_ex(char const* format, ...) __attribute__((format(printf, 1, 2)));

// Rewrites the parameter file `pfile` with the variables' current values,
// into `npfile` when that is given and not empty, else in place (the old
// text kept as pfile + ".old"). After an error both files are as they were.
LT_HIDDEN void update(char const* pfile, char const* npfile);

// The user variable's value as a real, 0 when there is no such variable;
// its integer value, 0 when it holds none.
LT_HIDDEN double getdvar(char const* name);
LT_HIDDEN int getivar(char const* name);

}  // namespace zplot
