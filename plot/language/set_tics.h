#pragma once

// Tic settings: per axis, for all axes at once, and the old tic scale.
#include "LT/LExport.h"

namespace zplot {

LT_HIDDEN void set_tic_prop(int axis);
LT_HIDDEN void set_tics();
LT_HIDDEN void set_ticscale();

}  // namespace zplot
