#pragma once

// The geometry under every 3D drawing: 4x4 view transforms, the projection
// of a data point onto the page, the clipping of a scan-line segment against
// the 3D box, and the 3D segment, point and polyline primitives that go to
// hidden-line removal or straight to the clipped 2D drawing.
#include "LT/LExport.h"
#include "plot/language/style.h"

namespace zplot {

struct coordinate;
struct text_label;

// Row-major m[row][column]; points are row vectors multiplied from the left.
using transform_matrix = double[4][4];

LT_HIDDEN void mat_unit(transform_matrix m);
LT_HIDDEN void mat_scale(double sx, double sy, double sz, transform_matrix m);
// Angles in degrees.
LT_HIDDEN void mat_rot_x(double angle, transform_matrix m);
LT_HIDDEN void mat_rot_z(double angle, transform_matrix m);
// r = a * b; r may be a or b.
LT_HIDDEN void mat_mult(transform_matrix r, transform_matrix const a, transform_matrix const b);
// The view of "set view rot_x, rot_z, scale": about z, then about x, then
// scaled by half of `scale` so that the box [-1, 1]^3 fits.
LT_HIDDEN void view_transform(double rot_x, double rot_z, double scale, transform_matrix m);

// The view transform, built by the 3D driver for each page.
LT_HIDDEN extern transform_matrix trans_mat;

// Projection constants of the page being drawn (set by the 3D layout):
// data units to the view cube [-1, 1]^3 and view units to terminal units.
LT_HIDDEN extern double xscale3d, yscale3d, zscale3d;
LT_HIDDEN extern double xcenter3d, ycenter3d, zcenter3d;
// The graphical z range: the base plane and the top of the box.
LT_HIDDEN extern double floor_z, ceiling_z;
// The base plane, where base grids and base contours lie.
LT_HIDDEN extern double base_z;
LT_HIDDEN extern int xmiddle, ymiddle, xscaler, yscaler;

// A projected point. Larger z is nearer the viewer.
struct mesh_vertex {
  double x = 0, y = 0, z = 0;
  lp_style_type* lp = nullptr;  // the point to draw here, if any (not owned)
  double real_z = 0;            // the value that colours the point
  text_label* label = nullptr;  // not owned
  coordinate* source = nullptr; // not owned
};

// Fills x, y, z and real_z (the data z) and clears label; lp and source stay.
LT_HIDDEN void map3d_xyz(double x, double y, double z, mesh_vertex* out);
LT_HIDDEN void map3d_xy_double(double x, double y, double z, double* xt, double* yt);
// map3d_xy_double truncated toward zero, saturated.
LT_HIDDEN void map3d_xy(double x, double y, double z, int* xt, int* yt);
// The terminal position of a projected vertex.
LT_HIDDEN int vertex_term_x(mesh_vertex const& v);
LT_HIDDEN int vertex_term_y(mesh_vertex const& v);

// Where the segment from `prev` to `cur`, one end inside the box, leaves it.
LT_HIDDEN void edge3d_intersect(coordinate const* prev, coordinate const* cur, double* ex, double* ey,
                                double* ez);
// The part inside the box of a segment whose two ends are outside it: true
// with the two crossing points, false when it misses the box.
LT_HIDDEN bool two_edge3d_intersect(coordinate const* prev, coordinate const* cur, double* lx, double* ly,
                                    double* lz);

// Defined with hidden-line removal: the segment a-b (or with b null the
// point a) hidden by the stored surfaces.
LT_HIDDEN void draw_line_hidden(mesh_vertex* a, mesh_vertex* b, lp_style_type* lp);

// True when 3D drawing goes through hidden-line removal.
LT_HIDDEN bool hidden_lines_active();
// The segment a-b with a copy of lp and line type t; with b null the point a.
LT_HIDDEN void draw3d_line_unconditional(mesh_vertex* a, mesh_vertex* b, lp_style_type* lp, int t);
LT_HIDDEN void draw3d_line(mesh_vertex* a, mesh_vertex* b, lp_style_type* lp);
LT_HIDDEN void draw3d_point(mesh_vertex* v, lp_style_type* lp);
LT_HIDDEN extern mesh_vertex polyline3d_previous_vertex;
LT_HIDDEN void polyline3d_start(mesh_vertex* v);
LT_HIDDEN void polyline3d_next(mesh_vertex* v, lp_style_type* lp);

}  // namespace zplot
