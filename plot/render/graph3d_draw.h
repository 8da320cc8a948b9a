#pragma once

// What the 3D driver draws of one surface, contour line, key entry or label
// list: key texts and samples, surface lines and points, contour lines on the
// surface and the base, 3D labels and arrows, and positions in the 3D view.
#include "LT/LExport.h"
#include "plot/language/style.h"
#include "plot/render/key_layout.h"
#include "plot/render/position.h"

namespace zplot {

struct surface_points;
struct contour_line;
struct coordinate;
struct text_label;

// Palette colours are usable on the page being drawn.
LT_HIDDEN extern bool can_pm3d;

LT_HIDDEN void key_text(int xl, int yl, char const* text);
LT_HIDDEN void draw_key_sample_line(int xl, int yl);
LT_HIDDEN void key_sample_line_pm3d(surface_points const* plot, int xl, int yl);
LT_HIDDEN void key_sample_point(int xl, int yl, int pointtype);
LT_HIDDEN void key_sample_point_pm3d(surface_points const* plot, int xl, int yl, int pointtype);

// The colour range of the in-range points; cbmin > cbmax when there is none.
LT_HIDDEN void get_surface_cbminmax(surface_points const* plot, double* cbmin, double* cbmax);
LT_HIDDEN void check_for_variable_color(surface_points* plot, coordinate const* point);

LT_HIDDEN void plot3d_lines(surface_points* plot);
// One step of a scan line from `prev` (null at its start) to `cur`, clipped
// against the box as plot3d_lines draws it; a given gray is set just before
// each vector.
LT_HIDDEN void plot3d_line_step(coordinate const* prev, coordinate const& cur, double const* gray = nullptr);
LT_HIDDEN void plot3d_points(surface_points* plot, int pointtype);
// Impulses from the base of the z range (or z = 0 inside it) to each point.
LT_HIDDEN void plot3d_impulses(surface_points* plot);
// Arrows from the tails of the first iso curve to the heads of its `next`.
LT_HIDDEN void plot3d_vectors(surface_points* plot);
LT_HIDDEN void cntr3d_lines(contour_line const* cntr, lp_style_type* lp);
LT_HIDDEN void cntr3d_points(contour_line const* cntr, lp_style_type* lp);
LT_HIDDEN void place_labels3d(text_label* first, int layer);
LT_HIDDEN void place_arrows3d(int layer);

// The three components converted; true when x and y are terminal units.
LT_HIDDEN bool map3d_getposition(position const* pos, char const* what, double* x, double* y, double* z);
LT_HIDDEN void map3d_position_double(position const* pos, double* x, double* y, char const* what);
LT_HIDDEN void map3d_position(position const* pos, int* x, int* y, char const* what);
// An offset position as a terminal displacement.
LT_HIDDEN void map3d_position_r(position const* pos, int* x, int* y, char const* what);

}  // namespace zplot
