#pragma once

// Round tic steps for a range: shared by tic generation and the automatic
// contour levels.
#include "LT/LExport.h"

namespace zplot {

// A step of 1, 2 or 5 times a power of ten giving about `guide` tics over
// range r > 0 (guide 20: 10 gives 2, 20 gives 5, 7 gives 1, 100 gives 20).
LT_HIDDEN double quantize_normal_tics(double r, double guide);
// The same on a base of twelve (hours, months).
LT_HIDDEN double quantize_duodecimal_tics(double r, double guide);

}  // namespace zplot
