#pragma once

// The 3D page: the driver that draws a stored splot list, and the corners of
// the box that the box drawing, the page layout and the driver share.
#include "LT/LExport.h"

namespace zplot {

struct surface_points;

// Draws `count` surfaces from `first` on one page. `quick` draws the mesh
// only (while the view is being rotated).
LT_HIDDEN void do_3dplot(surface_points* first, int count, int quick);

// The box corners of the current view in data x and y, set by the driver
// before the box, the tics and the axis labels are drawn: the corner the z
// axis stands on, the right, back and front corners of the base; the y at
// which the x tics lie and the x at which the y tics lie.
LT_HIDDEN extern double zaxis_x, zaxis_y;
LT_HIDDEN extern double right_x, right_y;
LT_HIDDEN extern double back_x, back_y;
LT_HIDDEN extern double front_x, front_y;
LT_HIDDEN extern double xaxis_y, yaxis_x;

}  // namespace zplot
