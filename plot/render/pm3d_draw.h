#pragma once

// Drawing colour surfaces: scan ordering, the quadrangles of one surface at
// the bottom, on the surface and at the top, filled contour levels, the
// depth-order queue, and surface lines in palette colours.
#include <vector>

#include "LT/LExport.h"

namespace zplot {

struct iso_curve;
struct surface_points;

// Scans in drawing order (not owned) and whether each is walked from its
// last point.
struct pm3d_scan_order {
  std::vector<iso_curve const*> scans;
  bool invert = false;
};

// The first n curves of a list (fewer when it is shorter) in drawing order.
LT_HIDDEN pm3d_scan_order pm3d_rearrange_part(iso_curve const* list, int n);
// The surface's first iso_count curves, and separately the crossing curves
// after them; either out may be null.
LT_HIDDEN void pm3d_rearrange_scan_array(surface_points const* plot, pm3d_scan_order* first,
                                         pm3d_scan_order* second);

// Draws (or, in depth order, queues) the colour quadrangles and filled
// contour levels of one surface.
LT_HIDDEN void pm3d_draw_one(surface_points* plot);
// Fills the contour polygons of a surface: where 1 on the base, 2 on it.
LT_HIDDEN void filled_color_contour_plot(surface_points const* plot, int where);
// Both do nothing unless pm3d's direction is depth order.
LT_HIDDEN void pm3d_depth_queue_clear();
LT_HIDDEN void pm3d_depth_queue_flush();
// The surface's lines, each segment in the palette colour of its ends.
LT_HIDDEN void plot3d_lines_pm3d(surface_points* plot);

}  // namespace zplot
