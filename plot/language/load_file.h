#pragma once

// The load-file stack as far as the error reporters need it: the innermost
// file's name and line for the location prefix, and the unwinding of every
// frame on an error. The load and call commands fill it.
#include "LT/LExport.h"

namespace zplot {

// Lines read from the innermost load file; 0 at the outer level.
LT_HIDDEN extern int inline_num;

// The innermost frame's file name, null when there is no named frame.
LT_HIDDEN char const* lf_location_name();

// Pops every frame still on the stack, as the end of each file would.
LT_HIDDEN void lf_unwind_all();

}  // namespace zplot
