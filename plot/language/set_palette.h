#pragma once

// The set handlers of colour mapping: palette, colour box and pm3d.
#include "LT/LExport.h"

namespace zplot {

// The colour mode last chosen by a palette option; '0' for none.
LT_HIDDEN extern int pm3d_last_set_palette_mode;
// When false, reset_palette does nothing.
LT_HIDDEN extern bool enable_reset_palette;

LT_HIDDEN void reset_palette();
// Checks that the gradient's gray positions do not fall and stretches them
// to run from 0 to 1.
LT_HIDDEN void check_palette_grayscale();
LT_HIDDEN void set_palette();
LT_HIDDEN void set_colorbox();
LT_HIDDEN void set_pm3d();

}  // namespace zplot
