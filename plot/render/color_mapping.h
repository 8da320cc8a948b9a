#pragma once

// Colours from the palette: what a gray level maps to. The mapping comes
// with the colour code of the drawing layer; until then asking for a colour
// ends the command.
#include "LT/LExport.h"
#include "plot/render/palette.h"

namespace zplot {

// Red, green and blue in 0..1 of the current palette at `gray` (0..1).
LT_HIDDEN void rgb1_from_gray(double gray, rgb_color* color);

}  // namespace zplot
