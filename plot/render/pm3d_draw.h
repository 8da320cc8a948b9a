#pragma once

// Drawing colour surfaces: scan ordering, the quadrangles of one surface at
// the bottom, on the surface and at the top, filled contour levels, the
// depth-order queue, and surface lines in palette colours.
#include "LT/LExport.h"

namespace zplot {

struct surface_points;

// Draws (or, in depth order, queues) the colour quadrangles and filled
// contour levels of one surface.
LT_HIDDEN void pm3d_draw_one(surface_points* plot);
// Both do nothing unless pm3d's direction is depth order.
LT_HIDDEN void pm3d_depth_queue_clear();
LT_HIDDEN void pm3d_depth_queue_flush();
// The surface's lines, each segment in the palette colour of its ends.
LT_HIDDEN void plot3d_lines_pm3d(surface_points* plot);

}  // namespace zplot
