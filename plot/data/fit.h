#pragma once

// What the language core needs of the fitting code: its settings and the
// last fit command, which save writes as a comment.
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

}  // namespace zplot
