#pragma once

// Page layout of a 3D plot: the plot bounds inside the margins, the centre
// and scales of the projected box, the places of the title and time stamp,
// and the rows, columns and first entry of the key.
#include "LT/LExport.h"

namespace zplot {

struct surface_points;

// Lays out the page for `count` surfaces starting at `plots`, up to and
// including the 3D scales.
LT_HIDDEN void layout3d_page(surface_points* plots, int count);
// Places the plot title and the time stamp around the laid-out box.
LT_HIDDEN void layout3d_title_and_timestamp();
// Sizes and places the key; writes the reference point of its first entry.
LT_HIDDEN void layout3d_key(int* xl, int* yl);

}  // namespace zplot
