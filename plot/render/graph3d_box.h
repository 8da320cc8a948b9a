#pragma once

// The frame of a 3D page: the border edges of the box, the flat rectangle of
// the map view, the grid on the base and the back walls, the x, y and z tic
// marks with their labels, the zero axes and the three axis labels.
#include "LT/LExport.h"
#include "plot/language/style.h"

namespace zplot {

struct surface_points;
struct coordinate;
struct ticmark;

// Which part of the frame one call draws.
enum { GRIDPART_ALL = 0, GRIDPART_FRONT = 1, GRIDPART_BACK = 2, GRIDPART_BORDER = 3 };
// The pass of the 3D driver: behind the surfaces or in front of them.
enum { BOXLAYER_BACK = 0, BOXLAYER_FRONT = 1 };

// The view-space step one terminal unit of tic length makes across the axis
// whose tics are being drawn, in the base plane; set per axis before its
// tics.
LT_HIDDEN extern double tic_unitx, tic_unity, tic_unitz;

// Draws the part `whichgrid` of the frame in the pass `current_layer`. The
// first `count` surfaces of `plots` give the heights at the corners where
// the vertical edges are not drawn whole.
LT_HIDDEN void draw_3d_graphbox(surface_points* plots, int count, int whichgrid, int current_layer);

// The per-tic callbacks handed to gen_tics.
LT_HIDDEN void xtick_callback(int axis, double place, char const* text, lp_style_type grid, ticmark const* userlist);
LT_HIDDEN void ytick_callback(int axis, double place, char const* text, lp_style_type grid, ticmark const* userlist);
LT_HIDDEN void ztick_callback(int axis, double place, char const* text, lp_style_type grid, ticmark const* userlist);

// Widens the z span of the box corner a point sits on (within `zero` of a
// corner in x and y, in range): height[i][j] rises to its z, depth[i][j]
// falls to it.
LT_HIDDEN void check_corner_height(coordinate const* point, double height[2][2], double depth[2][2]);

}  // namespace zplot
