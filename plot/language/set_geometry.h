#pragma once

// Settings that shape the plot as a whole, the 3D view and mapping, contours
// and gridding of scattered data, with their set handlers.
#include "LT/LExport.h"
#include "plot/language/dynarray.h"
#include "plot/language/parse.h"
#include "plot/language/tables.h"
#include "plot/render/position.h"

namespace zplot {

LT_HIDDEN extern bool clip_points, clip_lines1, clip_lines2;
// Only x is used: character units or screen; -1 is automatic.
LT_HIDDEN extern position lmargin, rmargin, tmargin, bmargin;
LT_HIDDEN extern position const default_margin;
// Left and right use x, top and bottom y; first-axis or graph units.
LT_HIDDEN extern position loff, roff, toff, boff;
LT_HIDDEN extern float xoffset, yoffset;
LT_HIDDEN extern float xsize, ysize;
// 0 free, 1 square, else height over width.
LT_HIDDEN extern float aspect_ratio;
LT_HIDDEN extern bool polar, parametric;
// The names "set dummy" gives the plot commands' variables.
LT_HIDDEN extern char set_dummy_var[MAX_NUM_VAR][MAX_ID_LEN];

LT_HIDDEN extern float surface_rot_x, surface_rot_z, surface_scale, surface_zscale;
// 0 free, 2 equal x and y, 3 equal x, y and z.
LT_HIDDEN extern int aspect_ratio_3D;
LT_HIDDEN extern int splot_map;
LT_HIDDEN extern bool draw_surface;
// 0 cartesian, 1 spherical, 2 cylindrical.
LT_HIDDEN extern int mapping3d;

struct xyplane_struct {
  double z = 0.5;
  bool absolute = false;  // false: relative to the z range
  friend bool operator==(xyplane_struct const&, xyplane_struct const&) = default;
};
LT_HIDDEN extern xyplane_struct xyplane;

// 0 none, 1 base, 2 surface, 3 both.
LT_HIDDEN extern int draw_contour;
LT_HIDDEN extern bool label_contours;
LT_HIDDEN extern char contour_format[32];
LT_HIDDEN extern int contour_pts;
// 0 linear, 1 cubic spline, 2 B-spline.
LT_HIDDEN extern int contour_kind;
LT_HIDDEN extern int contour_order;
LT_HIDDEN extern int contour_levels;
// 0 automatic, 1 incremental (start, step), 2 discrete.
LT_HIDDEN extern int contour_levels_kind;
// Doubles.
LT_HIDDEN extern dynarray dyn_contour_levels_list;

enum dgrid3d_modes { DGRID3D_DEFAULT = 0, DGRID3D_QNORM = 1, DGRID3D_SPLINES, DGRID3D_GAUSS, DGRID3D_EXP,
                     DGRID3D_CAUCHY, DGRID3D_BOX, DGRID3D_HANN, DGRID3D_OTHER };
LT_HIDDEN extern bool dgrid3d;
LT_HIDDEN extern int dgrid3d_row_fineness, dgrid3d_col_fineness, dgrid3d_norm_value;
LT_HIDDEN extern double dgrid3d_x_scale, dgrid3d_y_scale;
LT_HIDDEN extern int dgrid3d_mode;
LT_HIDDEN extern keyword_table const dgrid3d_mode_tbl[];

// Enter and leave the map view of splot: the view turned to look from
// above, the y axes flipped; leaving puts both back.
LT_HIDDEN void splot_map_activate();
LT_HIDDEN void splot_map_deactivate();
LT_HIDDEN bool splot_map_is_active();

// The contour and gridding settings back to their defaults.
LT_HIDDEN void reset_cntrparam();
LT_HIDDEN void reset_dgrid3d();
// The 3D view back to its default, map view off.
LT_HIDDEN void reset_view();

LT_HIDDEN void set_margin(position* margin);
LT_HIDDEN void set_angles();
LT_HIDDEN void set_clip();
LT_HIDDEN void set_offsets();
LT_HIDDEN void set_origin();
LT_HIDDEN void set_size();
LT_HIDDEN void set_multiplot();
LT_HIDDEN void set_parametric();
LT_HIDDEN void set_polar();
LT_HIDDEN void set_dummy();
LT_HIDDEN void set_view();
LT_HIDDEN void set_surface();
LT_HIDDEN void set_hidden3d();
LT_HIDDEN void set_mapping();
LT_HIDDEN void set_ticslevel();
LT_HIDDEN void set_xyplane();
LT_HIDDEN void set_contour();
LT_HIDDEN void set_clabel();
LT_HIDDEN void set_cntrparam();
LT_HIDDEN void set_dgrid3d();
LT_HIDDEN void set_zero();

}  // namespace zplot
