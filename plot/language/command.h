#pragma once

// Command-interpreter services used by the language core.
#include "LT/LExport.h"

namespace zplot {

// Text of the last plot command; owned.
LT_HIDDEN extern char* replot_line;

// The engine runs no programs: warns and returns an empty text (owned by the
// caller) with status 0.
LT_HIDDEN char* do_system_func(char const* command, int* status);

}  // namespace zplot
