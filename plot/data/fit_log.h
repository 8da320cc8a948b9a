#pragma once

// The fit log's file name.
#include "LT/LExport.h"

namespace zplot {

// The name set by the user, else FIT_LOG from the environment (a folder
// there gets "fit.log" appended), else "fit.log". Owned by the caller
// (release with free).
LT_HIDDEN char* getfitlogfile();

}  // namespace zplot
