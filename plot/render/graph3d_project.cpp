/*
 * Projects data points of a 3D page onto the terminal and draws points, lines and polylines from
 * the projected vertices. A point is scaled into the view cube, multiplied as a row vector by
 * trans_mat, divided by its fourth component, and then scaled and shifted to terminal units.
 * Segments that cross the border of the box are cut in data coordinates, before projection. The
 * drawing functions pass their work to the hidden-line code while it is active. The projection
 * globals must be set for the page first: after a reset the scalers are zero and all points land
 * on one spot.
 */
#include "plot/render/graph3d_project.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "plot/data/plot_records.h"
#include "plot/language/error.h"
#include "plot/language/reset_steps.h"
#include "plot/language/set_geometry.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/color_mapping.h"
#include "plot/render/hidden3d.h"
#include "plot/render/pm3d.h"
#include "plot/render/term.h"
#include "plot/render/term_draw.h"
#include "plot/render/term_layer.h"

namespace zplot {

transform_matrix trans_mat = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
double xscale3d = 0, yscale3d = 0, zscale3d = 0;
double xcenter3d = 0, ycenter3d = 0, zcenter3d = 0;
double floor_z = 0, ceiling_z = 0;
double base_z = 0;
int xmiddle = 0, ymiddle = 0, xscaler = 0, yscaler = 0;
mesh_vertex polyline3d_previous_vertex;

namespace {
// The page's projection is rebuilt by each 3D page; a fresh engine starts
// from the same zeros.
void ResetProjection() {
  mat_unit(trans_mat);
  xscale3d = yscale3d = zscale3d = 0;
  xcenter3d = ycenter3d = zcenter3d = 0;
  floor_z = ceiling_z = base_z = 0;
  xmiddle = ymiddle = xscaler = yscaler = 0;
  polyline3d_previous_vertex = mesh_vertex{};
}
reset_step const projection_reset(reset_kind::fresh, reset_rank::plain, ResetProjection);
}  // namespace

void mat_unit(transform_matrix m) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0 : 0.0;
}

void mat_scale(double sx, double sy, double sz, transform_matrix m) {
  mat_unit(m);
  m[0][0] = sx;
  m[1][1] = sy;
  m[2][2] = sz;
}

namespace {

// A rotation by `angle` degrees in the plane of axes a and b.
void PlaneRotation(double angle, int a, int b, transform_matrix m) {
  double const r = angle * M_PI / 180.0;
  double const c = std::cos(r), s = std::sin(r);
  mat_unit(m);
  // Points are row vectors, so with 90 degrees a unit step along a becomes a step of -1 along b.
  m[a][a] = c;
  m[a][b] = -s;
  m[b][a] = s;
  m[b][b] = c;
}

}  // namespace

void mat_rot_x(double angle, transform_matrix m) { PlaneRotation(angle, 1, 2, m); }

void mat_rot_z(double angle, transform_matrix m) { PlaneRotation(angle, 0, 1, m); }

void mat_mult(transform_matrix r, transform_matrix const a, transform_matrix const b) {
  transform_matrix t;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[i][k] * b[k][j];
      t[i][j] = sum;
    }
  // The product is built in t because r may be one of the factors, as in view_transform, where m
  // is both.
  std::memcpy(r, t, sizeof t);
}

void view_transform(double rot_x, double rot_z, double scale, transform_matrix m) {
  transform_matrix about_x, about_z, scaled;
  mat_rot_z(rot_z, about_z);
  mat_rot_x(rot_x, about_x);
  // Row vectors meet the left factor first, so the turn about z comes before the tilt about x;
  // swapping them would give another view.
  mat_mult(m, about_z, about_x);
  double const s = scale / 2.0;
  mat_scale(s, s, s, scaled);
  mat_mult(m, m, scaled);
}

namespace {

// The view-cube point of a data point times the view transform.
void Transform(double x, double y, double z, double out[4]) {
  axis const& xa = axis_array[x_axis];
  axis const& ya = axis_array[y_axis];
  // On an axis 10..50 with xscale3d 0.05 and xcenter3d 0, x 30 becomes 20 * 0.05 - 1 = 0, the
  // middle of the cube.
  double const v[4] = {(x - xa.min) * xscale3d + xcenter3d - 1.0, (y - ya.min) * yscale3d + ycenter3d - 1.0,
                       (z - floor_z) * zscale3d + zcenter3d - 1.0, 1.0};
  for (int j = 0; j < 4; ++j) {
    double sum = 0;
    for (int k = 0; k < 4; ++k) sum += v[k] * trans_mat[k][j];
    out[j] = sum;
  }
  // Callers divide by this component, so zero is replaced by a small number.
  if (out[3] == 0.0) out[3] = 1e-05;
}

}  // namespace

void map3d_xyz(double x, double y, double z, mesh_vertex* out) {
  double r[4];
  Transform(x, y, z, r);
  out->x = r[0] / r[3];
  out->y = r[1] / r[3];
  out->z = r[2] / r[3];
  // The data z is kept beside the view depth because palette colours are taken from it later.
  out->real_z = z;
  out->label = nullptr;
}

void map3d_xy_double(double x, double y, double z, double* xt, double* yt) {
  double r[4];
  Transform(x, y, z, r);
  *xt = xmiddle + xscaler * r[0] / r[3];
  *yt = ymiddle + yscaler * r[1] / r[3];
}

void map3d_xy(double x, double y, double z, int* xt, int* yt) {
  double dx = 0, dy = 0;
  map3d_xy_double(x, y, z, &dx, &dy);
  *xt = term_coord(dx);
  *yt = term_coord(dy);
}

// The product is truncated before the centre is added; the sum saturates too.
int vertex_term_x(mesh_vertex const& v) { return term_coord(term_coord(v.x * xscaler) + static_cast<double>(xmiddle)); }
int vertex_term_y(mesh_vertex const& v) { return term_coord(term_coord(v.y * yscaler) + static_cast<double>(ymiddle)); }

namespace {

// The box of the first x, y and z axes, axis by axis in x, y, z order.
struct box3d {
  double min[3], max[3];
  double lower[3], upper[3];  // the ends a reversed axis swaps
};

box3d Box() {
  static int const axes[3] = {FIRST_X_AXIS, FIRST_Y_AXIS, FIRST_Z_AXIS};
  box3d b{};
  for (int i = 0; i < 3; ++i) {
    axis const& a = axis_array[axes[i]];
    b.min[i] = a.min;
    b.max[i] = a.max;
    bool const reversed = (a.range_flags & RANGE_REVERSE) != 0;
    b.lower[i] = reversed ? a.max : a.min;
    b.upper[i] = reversed ? a.min : a.max;
  }
  return b;
}

bool Between(double v, double a, double b) { return (a <= v && v <= b) || (b <= v && v <= a); }

bool InRange(box3d const& b, int i, double v) { return Between(v, b.min[i], b.max[i]); }

void Load(coordinate const* p, double out[3]) {
  out[0] = p->x;
  out[1] = p->y;
  out[2] = p->z;
}

void Store(double const p[3], double* ex, double* ey, double* ez) {
  *ex = p[0];
  *ey = p[1];
  *ez = p[2];
}

}  // namespace

// The ends are told apart by type, so the arguments may come in either order; the crossing is
// computed in data coordinates, from the inside point outward.
void edge3d_intersect(coordinate const* prev, coordinate const* cur, double* ex, double* ey, double* ez) {
  box3d const b = Box();
  double in[3], out[3];
  Load(cur->type == INRANGE ? cur : prev, in);
  Load(cur->type == INRANGE ? prev : cur, out);

  int infinite = 0, which = -1;
  for (int i = 0; i < 3; ++i)
    if (out[i] == -HUGE_COORD) {
      if (which < 0) which = i;
      ++infinite;
    }
  // -HUGE_COORD stands for minus infinity. With two such coordinates the segment has no usable
  // direction, so the inside point is returned.
  if (infinite >= 2) return Store(in, ex, ey, ez);
  if (infinite == 1) {
    // Towards minus infinity in one axis the segment runs parallel to it: inside point (3, 4, 5)
    // with an infinite z yields z at the lower end, x and y unchanged.
    in[which] = b.lower[which];
    return Store(in, ex, ey, ez);
  }

  int varying[3], count = 0;
  for (int i = 0; i < 3; ++i)
    if (in[i] != out[i]) varying[count++] = i;

  if (count <= 1) {
    // Parallel to one axis: the end of that axis's range the segment crosses.
    int const a = count == 1 ? varying[0] : 2;
    double r[3] = {in[0], in[1], in[2]};
    if (Between(b.upper[a], in[a], out[a]))
      r[a] = b.upper[a];
    else if (Between(b.lower[a], in[a], out[a]))
      r[a] = b.lower[a];
    else
      graph_error("error in edge3d_intersect");
    return Store(r, ex, ey, ez);
  }

  // The first range end the segment crosses strictly between its ends at
  // which the other varying coordinates are inside their ranges.
  for (int n = 0; n < count; ++n) {
    int const a = varying[n];
    for (double const end : {b.lower[a], b.upper[a]}) {
      if (!Between(end, in[a], out[a]) || end == in[a] || end == out[a]) continue;
      // On 0..10 in x and y, from (5, 5) to (15, 25): x = 10 gives t 0.5 and y 15, outside, so it
      // is rejected; y = 10 gives t 0.25 and x 7.5, the result.
      double const t = (end - in[a]) / (out[a] - in[a]);
      double r[3] = {in[0], in[1], in[2]};
      r[a] = end;
      bool inside = true;
      for (int m = 0; m < count; ++m) {
        int const o = varying[m];
        if (o == a) continue;
        r[o] = in[o] + t * (out[o] - in[o]);
        inside = inside && InRange(b, o, r[o]);
      }
      if (inside) return Store(r, ex, ey, ez);
    }
  }
  // No crossing qualifies, for instance when the inside point sits on the border itself, and that
  // point is returned.
  Store(in, ex, ey, ez);
}

bool two_edge3d_intersect(coordinate const* prev, coordinate const* cur, double* lx, double* ly, double* lz) {
  box3d const b = Box();
  double p0[3], p1[3];
  Load(prev, p0);
  Load(cur, p1);

  int infinite = 0;
  for (int i = 0; i < 3; ++i) infinite += (p0[i] == -HUGE_COORD) + (p1[i] == -HUGE_COORD);
  if (infinite > 1) return false;
  if (infinite == 1) {
    for (int i = 0; i < 3; ++i) {
      if (p0[i] != -HUGE_COORD && p1[i] != -HUGE_COORD) continue;
      double const* f = p0[i] == -HUGE_COORD ? p1 : p0;
      // The segment falls from a finite end to minus infinity along axis i, so it spans the whole
      // range only if that end lies above it and the other two coordinates are inside.
      if (!(f[i] > b.max[i])) return false;
      for (int o = 0; o < 3; ++o)
        if (o != i && !InRange(b, o, f[o])) return false;
      for (int k = 0; k < 2; ++k) {
        lx[k] = f[0];
        ly[k] = f[1];
        lz[k] = f[2];
      }
      (i == 0 ? lx : i == 1 ? ly : lz)[0] = b.min[i];
      (i == 0 ? lx : i == 1 ? ly : lz)[1] = b.max[i];
      return true;
    }
  }

  for (int const i : {2, 0, 1})
    if ((p0[i] < b.min[i] && p1[i] < b.min[i]) || (p0[i] > b.max[i] && p1[i] > b.max[i])) return false;
  if (p0[0] == p1[0] && p0[1] == p1[1] && p0[2] == p1[2]) return false;

  // The parameters of the segment P0 + t (P1 - P0) inside the box; the axis
  // whose end gives t0 or t1 takes that end exactly.
  double t0 = 0, t1 = 1;
  // Each axis narrows the interval t0..t1. With x from -10 to 30 on 0..10 it is 0.25..0.5; y from
  // 0 to 40 on 5..15 gives 0.125..0.375, leaving 0.25..0.375. The visible piece runs from (0, 10)
  // to (5, 15).
  int axis0 = -1, axis1 = -1;
  double end0 = 0, end1 = 0;
  for (int i = 0; i < 3; ++i) {
    if (p0[i] == p1[i]) {
      if (!InRange(b, i, p0[i])) return false;
      continue;
    }
    double const d = p1[i] - p0[i];
    double ta = (b.min[i] - p0[i]) / d, tb = (b.max[i] - p0[i]) / d;
    double ea = b.min[i], eb = b.max[i];
    // A segment running towards smaller values meets the maximum first.
    if (ta > tb) {
      std::swap(ta, tb);
      std::swap(ea, eb);
    }
    if (ta > t0) {
      t0 = ta;
      axis0 = i;
      end0 = ea;
    }
    if (tb < t1) {
      t1 = tb;
      axis1 = i;
      end1 = eb;
    }
  }
  // The segment leaves one axis's range before it enters another's, so it misses the box.
  if (t0 > t1) return false;
  double q0[3], q1[3];
  for (int i = 0; i < 3; ++i) {
    q0[i] = p0[i] + t0 * (p1[i] - p0[i]);
    q1[i] = p0[i] + t1 * (p1[i] - p0[i]);
  }
  // Taking the range end itself keeps interpolation rounding from pushing the crossing off the
  // border.
  if (axis0 >= 0) q0[axis0] = end0;
  if (axis1 >= 0) q1[axis1] = end1;
  for (int i = 0; i < 3; ++i)
    if (!InRange(b, i, q0[i])) return false;
  lx[0] = q0[0];
  ly[0] = q0[1];
  lz[0] = q0[2];
  lx[1] = q1[0];
  ly[1] = q1[1];
  lz[1] = q1[2];
  return true;
}

bool hidden_lines_active() { return hidden3d && draw_surface; }

namespace {

void DrawPoint(mesh_vertex const& a, lp_style_type const* lp) {
  term_apply_lp_properties(lp);
  // Comes after the style is applied, so that the palette colour wins over the style's own.
  if (lp->use_palette) set_color(cb2gray(z2cb(a.real_z)));
  int const x = vertex_term_x(a), y = vertex_term_y(a);
  // Without a clip area nothing stops a point left of or below the page,
  // which the terminal's unsigned coordinates cannot hold.
  if (clip_point(x, y) == 0 && x >= 0 && y >= 0)
    term->point(static_cast<unsigned>(x), static_cast<unsigned>(y), lp->p_type);
}

}  // namespace

void draw3d_line_unconditional(mesh_vertex* a, mesh_vertex* b, lp_style_type* lp, int t) {
  if (!b) return DrawPoint(*a, lp);
  // The copy takes the changes to line type and colour value, leaving the caller's style as it was
  // for the next segment.
  lp_style_type copy = *lp;
  if (prefer_line_styles && t >= 0)
    lp_use_properties(&copy, t + 1);
  else
    copy.l_type = t;
  // One colour serves the whole segment: ends at z 2 and 6 take the colour of 4.
  if (copy.pm3d_color.type == TC_Z) copy.pm3d_color.value = (a->real_z + b->real_z) / 2;
  term_apply_lp_properties(&copy);
  draw_clip_line(vertex_term_x(*a), vertex_term_y(*a), vertex_term_x(*b), vertex_term_y(*b));
}

void draw3d_line(mesh_vertex* a, mesh_vertex* b, lp_style_type* lp) {
  if (hidden_lines_active())
    draw_line_hidden(a, b, lp);
  else
    draw3d_line_unconditional(a, b, lp, lp->l_type);
}

void draw3d_point(mesh_vertex* v, lp_style_type* lp) {
  if (hidden_lines_active())
    draw_line_hidden(v, nullptr, lp);
  else
    DrawPoint(*v, lp);
}

void polyline3d_start(mesh_vertex* v) {
  // Stored even under hidden-line removal, where no pen is moved, because polyline3d_next draws
  // from this copy.
  polyline3d_previous_vertex = *v;
  if (hidden_lines_active()) return;
  term->move(static_cast<unsigned>(std::max(0, vertex_term_x(*v))),
             static_cast<unsigned>(std::max(0, vertex_term_y(*v))));
}

// Palette lines reapply the style on each segment since the colour follows z. The plain branch
// does not apply lp, so the caller must have set the line properties before.
void polyline3d_next(mesh_vertex* v, lp_style_type* lp) {
  if (hidden_lines_active())
    draw_line_hidden(&polyline3d_previous_vertex, v, lp);
  else if (lp->use_palette)
    draw3d_line_unconditional(&polyline3d_previous_vertex, v, lp, lp->l_type);
  else
    draw_clip_line(vertex_term_x(polyline3d_previous_vertex), vertex_term_y(polyline3d_previous_vertex),
                   vertex_term_x(*v), vertex_term_y(*v));
  polyline3d_previous_vertex = *v;
}

}  // namespace zplot
