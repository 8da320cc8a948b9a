#pragma once

// The frame of a 3D page: the border edges of the box, the flat rectangle of
// the map view, the grid on the base and the back walls, the x, y and z tic
// marks with their labels, the zero axes and the three axis labels.
#include "LT/LExport.h"

namespace zplot {

struct surface_points;

// Draws the part of the frame that belongs to `current_layer` (a layer of
// the 3D driver: behind, front or the back/front halves of the border);
// `whichgrid` picks the grid parts drawn in this pass.
LT_HIDDEN void draw_3d_graphbox(surface_points* plots, int count, int whichgrid, int current_layer);

} // namespace zplot
