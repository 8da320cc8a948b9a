#pragma once

// The fit command's settings.
#include "LT/LExport.h"

namespace zplot {

// The fit log's name; owned, null for the default name.
LT_HIDDEN extern char* fitlogfile;
// Fit results also go into variables named after the parameters.
LT_HIDDEN extern bool fit_errorvariables;

}  // namespace zplot
