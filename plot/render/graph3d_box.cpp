#include "plot/render/graph3d_box.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "plot/data/plot_records.h"
#include "plot/data/surface_records.h"
#include "plot/language/functions.h"
#include "plot/language/reset_steps.h"
#include "plot/language/set.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_label.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/graph3d.h"
#include "plot/render/graph3d_draw.h"
#include "plot/render/graph3d_project.h"
#include "plot/render/pm3d.h"
#include "plot/render/term.h"
#include "plot/render/term_draw.h"
#include "plot/render/term_layer.h"
#include "plot/render/tics.h"

namespace zplot {

double tic_unitx = 0, tic_unity = 0, tic_unitz = 0;

namespace {

void ResetTicUnits() { tic_unitx = tic_unity = tic_unitz = 0; }
reset_step const tic_units_reset(reset_kind::fresh, reset_rank::plain, ResetTicUnits);

// Terminal layers around each grid line.
constexpr int kLayerBeforeGrid = 3, kLayerAfterGrid = 4;

enum : int {
  BORDER_BASE_ZAXIS_FRONT = 1,
  BORDER_BASE_ZAXIS_BACK = 2,
  BORDER_BASE_RIGHT_FRONT = 4,
  BORDER_BASE_RIGHT_BACK = 8,
  BORDER_VERTICAL_ZAXIS = 16,
  BORDER_VERTICAL_BACK = 32,
  BORDER_VERTICAL_RIGHT = 64,
  BORDER_VERTICAL_FRONT = 128,
  BORDER_TOP_ZAXIS_BACK = 256,
  BORDER_TOP_RIGHT_BACK = 512,
  BORDER_TOP_ZAXIS_FRONT = 1024,
  BORDER_TOP_RIGHT_FRONT = 2048,
  BORDER_BASE = 15,
  BORDER_VERTICALS = 240,
};

axis& X() { return axis_array[FIRST_X_AXIS]; }
axis& Y() { return axis_array[FIRST_Y_AXIS]; }
axis& Z() { return axis_array[FIRST_Z_AXIS]; }

bool HasText(text_label const& l) { return l.text && *l.text; }

// A linear axis whose range holds 0, so a line at 0 lies inside the box.
bool ZeroInside(axis const& a) { return !a.log && std::min(a.min, a.max) <= 0.0 && 0.0 <= std::max(a.min, a.max); }

// +1 for tics pointing into the box, -1 for tics pointing out of it.
double TicSign(axis const& a) { return a.tic_in ? 1.0 : -1.0; }

double Units(unsigned v) { return static_cast<double>(v); }

// 1 / scaler, or 0 on a page without extent (no tic step is worth infinity).
double PerUnit(int scaler) { return scaler != 0 ? 1.0 / scaler : 0.0; }

mesh_vertex Vertex(double x, double y, double z) {
  mesh_vertex v;
  map3d_xyz(x, y, z, &v);
  return v;
}

int ViewX(double x) { return vertex_term_x(mesh_vertex{x, 0, 0}); }
int ViewY(double y) { return vertex_term_y(mesh_vertex{0, y, 0}); }
int Plus(int a, double b) { return term_coord(static_cast<double>(a) + b); }

void Line3d(double x1, double y1, double z1, double x2, double y2, double z2, lp_style_type* lp) {
  mesh_vertex a = Vertex(x1, y1, z1), b = Vertex(x2, y2, z2);
  draw3d_line(&a, &b, lp);
}

void Layer(int n) {
  if (term->layer) term->layer(n);
}

// An anchor left of or below the page would wrap in the unsigned terminal
// call; such a text lies off the page whatever its justification.
void WriteText(int x, int y, char const* text, int hor, int vert, int angle, char const* font) {
  if (x < 0 || y < 0) return;
  write_multiline(static_cast<unsigned>(x), static_cast<unsigned>(y), text, hor, vert, angle, font);
}

void Move(int x, int y) { term->move(static_cast<unsigned>(std::max(0, x)), static_cast<unsigned>(std::max(0, y))); }
void Vector(int x, int y) {
  term->vector(static_cast<unsigned>(std::max(0, x)), static_cast<unsigned>(std::max(0, y)));
}

// ---- Border ----

// The flat outline of the map view, straight to the terminal. Its corners
// round as every other line of the frame does (truncated view unit, then the
// centre), so the outline meets the tic marks and the grid to the unit.
void MapBorder() {
  term_apply_lp_properties(&border_lp);
  struct corner {
    double x, y;
    int bit;  // the edge arriving at this corner
  };
  corner const path[4] = {{back_x, back_y, BORDER_BASE_ZAXIS_BACK},
                          {right_x, right_y, BORDER_BASE_RIGHT_BACK},
                          {front_x, front_y, BORDER_BASE_RIGHT_FRONT},
                          {zaxis_x, zaxis_y, BORDER_BASE_ZAXIS_FRONT}};
  bool const closed = (draw_border & BORDER_BASE) == BORDER_BASE;
  if (closed) newpath();
  mesh_vertex const start = Vertex(zaxis_x, zaxis_y, base_z);
  Move(vertex_term_x(start), vertex_term_y(start));
  for (corner const& c : path) {
    mesh_vertex const v = Vertex(c.x, c.y, base_z);
    if (draw_border & c.bit)
      Vector(vertex_term_x(v), vertex_term_y(v));
    else
      Move(vertex_term_x(v), vertex_term_y(v));
  }
  if (closed) closepath();
}

// Keeps a fraction of the range to the corner index 0 or 1 (NaN to 0).
int CornerIndex(double v, axis const& a) { return (v - a.min) / (a.max - a.min) + 0.1 >= 1.0 ? 1 : 0; }

struct corner_span {
  double height[2][2], depth[2][2];
};

// The z span of the surfaces at the four corners, from the first and last
// points of the first scan line and of the last one of its grid.
corner_span CornerSpans(surface_points* plots, int count) {
  corner_span s;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) s.height[i][j] = s.depth[i][j] = base_z;
  surface_points const* p = plots;
  for (int k = 0; k < count && p; ++k, p = p->next) {
    if (p->plot_type == NODATA) continue;
    if (p->plot_type == DATA3D && !p->grid_topology) continue;
    iso_curve const* const first = p->iso_curves;
    if (!first || first->p_count < 1 || !first->points) continue;
    int const points = first->p_count;
    check_corner_height(&first->points[0], s.height, s.depth);
    check_corner_height(&first->points[points - 1], s.height, s.depth);
    int const lines = p->plot_type == DATA3D ? p->iso_count : iso_samples_2;
    iso_curve const* last = first;
    for (int n = 1; n < lines && last; ++n) last = last->next;
    // A grid cut short has no last line to read, nor one shorter than the first.
    if (!last || last->p_count < points || !last->points) continue;
    check_corner_height(&last->points[0], s.height, s.depth);
    check_corner_height(&last->points[points - 1], s.height, s.depth);
  }
  return s;
}

// Vertical and top edges stand only where something rises from the base.
bool WallsDrawn() {
  return draw_surface || (draw_contour & 2) ||
         (pm3d.implicit && (std::strchr(pm3d.where, 's') || std::strchr(pm3d.where, 't')));
}

struct box_corner {
  double x, y;
};

void BaseEdge(int bit, box_corner a, box_corner b) {
  if (draw_border & bit) Line3d(a.x, a.y, base_z, b.x, b.y, base_z, &border_lp);
}

void TopEdge(int bit, box_corner a, box_corner b) {
  if (draw_border & bit) Line3d(a.x, a.y, ceiling_z, b.x, b.y, ceiling_z, &border_lp);
}

// The whole vertical when its bit is set, else the span the surfaces reach
// at that corner, when they reach beyond a point.
void CornerVertical(int bit, box_corner c, corner_span const* spans) {
  if (draw_border & bit) {
    Line3d(c.x, c.y, floor_z, c.x, c.y, ceiling_z, &border_lp);
    return;
  }
  int const i = CornerIndex(c.x, X()), j = CornerIndex(c.y, Y());
  if (spans->height[i][j] != spans->depth[i][j])
    Line3d(c.x, c.y, spans->depth[i][j], c.x, c.y, spans->height[i][j], &border_lp);
}

void BoxBorder(surface_points* plots, int count, int whichgrid) {
  box_corner const zc{zaxis_x, zaxis_y}, bc{back_x, back_y}, rc{right_x, right_y}, fc{front_x, front_y};
  bool const front = whichgrid != GRIDPART_BACK;
  bool const back = whichgrid != GRIDPART_FRONT;
  if (front) {
    BaseEdge(BORDER_BASE_RIGHT_FRONT, rc, fc);
    BaseEdge(BORDER_BASE_ZAXIS_FRONT, zc, fc);
  }
  if (back) {
    BaseEdge(BORDER_BASE_ZAXIS_BACK, zc, bc);
    BaseEdge(BORDER_BASE_RIGHT_BACK, rc, bc);
  }
  if (!WallsDrawn()) return;
  if ((draw_border & BORDER_VERTICALS) == BORDER_VERTICALS) {
    if (back)
      for (box_corner const c : {zc, bc, rc}) Line3d(c.x, c.y, floor_z, c.x, c.y, ceiling_z, &border_lp);
    if (front) Line3d(fc.x, fc.y, floor_z, fc.x, fc.y, ceiling_z, &border_lp);
  } else {
    corner_span const spans = CornerSpans(plots, count);
    if (back) {
      CornerVertical(BORDER_VERTICAL_ZAXIS, zc, &spans);
      CornerVertical(BORDER_VERTICAL_BACK, bc, &spans);
      CornerVertical(BORDER_VERTICAL_RIGHT, rc, &spans);
    }
    if (front) CornerVertical(BORDER_VERTICAL_FRONT, fc, &spans);
  }
  if (back) {
    TopEdge(BORDER_TOP_ZAXIS_BACK, zc, bc);
    TopEdge(BORDER_TOP_RIGHT_BACK, rc, bc);
  }
  if (front) {
    TopEdge(BORDER_TOP_ZAXIS_FRONT, zc, fc);
    TopEdge(BORDER_TOP_RIGHT_FRONT, rc, fc);
  }
}

// ---- Tics ----

// The tic unit across an axis: from a to b (the far side of the base),
// per terminal unit of the scaler.
void SetTicUnits(mesh_vertex const& a, mesh_vertex const& b, int scaler) {
  double const per = PerUnit(scaler);
  tic_unitx = (b.x - a.x) * per;
  tic_unity = (b.y - a.y) * per;
  tic_unitz = (b.z - a.z) * per;
}

mesh_vertex Along(mesh_vertex v, double length) {
  v.x += tic_unitx * length;
  v.y += tic_unity * length;
  v.z += tic_unitz * length;
  return v;
}

void TicMark(mesh_vertex a, mesh_vertex b) { draw3d_line(&a, &b, &border_lp); }

void GridLine(lp_style_type grid, mesh_vertex a, mesh_vertex b) {
  Layer(kLayerBeforeGrid);
  draw3d_line(&a, &b, &grid);
  Layer(kLayerAfterGrid);
}

// The label of one tic at terminal (x, y): offset, colour, the map view's
// rotation, then the border's line back.
void TicLabel(axis const& a, int x, int y, char const* text, int hor, int vert, char const* what, bool rotatable,
              double place) {
  int dx = 0, dy = 0;
  map3d_position_r(&a.ticdef_.offset, &dx, &dy, what);
  colorspec color = a.ticdef_.textcolor;
  if (color.type != TC_DEFAULT) {
    if (color.type == TC_Z) color.value = place;
    apply_pm3dcolor(&color);
  }
  int angle = 0;
  if (rotatable && splot_map && a.tic_rotate != 0 && term->text_angle(a.tic_rotate)) angle = a.tic_rotate;
  WriteText(Plus(x, dx), Plus(y, dy), text, hor, vert, angle, a.ticdef_.font);
  if (rotatable) term->text_angle(0);
  term_apply_lp_properties(&border_lp);
}

// Labels across x or y sit on the side the tic unit points away from.
int AcrossJustify() {
  double const t = tic_unitx * xscaler;
  return t < -0.9 ? LEFT : (t >= 0.9 ? RIGHT : CENTRE);
}

}  // namespace

void check_corner_height(coordinate const* point, double height[2][2], double depth[2][2]) {
  if (point->type != INRANGE) return;
  axis const& xa = X();
  axis const& ya = Y();
  bool const on_x = std::fabs(point->x - xa.min) <= zero || std::fabs(point->x - xa.max) <= zero;
  bool const on_y = std::fabs(point->y - ya.min) <= zero || std::fabs(point->y - ya.max) <= zero;
  if (!on_x || !on_y) return;
  int const i = CornerIndex(point->x, xa), j = CornerIndex(point->y, ya);
  height[i][j] = std::max(height[i][j], point->z);
  depth[i][j] = std::min(depth[i][j], point->z);
}

void xtick_callback(int ax, double place, char const* text, lp_style_type grid, ticmark const*) {
  axis const& a = axis_array[ax];
  axis const& ya = Y();
  double const scale = text ? a.ticscale : a.miniticscale;
  double const sign = TicSign(a);
  double const other = ya.min + ya.max - xaxis_y;
  mesh_vertex v = Vertex(place, xaxis_y, base_z);
  if (grid.l_type > LT_NODRAW) GridLine(grid, v, Vertex(place, other, base_z));
  if ((a.ticmode & TICS_ON_AXIS) && ZeroInside(ya)) v = Vertex(place, 0, base_z);
  double const length = Units(term->v_tic) * scale * sign;
  TicMark(v, Along(v, length));
  if (text) {
    double lx = v.x - tic_unitx * Units(term->h_char), ly = v.y - tic_unity * Units(term->v_char);
    if (!a.tic_in) {
      lx -= tic_unitx * Units(term->v_tic) * a.ticscale;
      ly -= tic_unity * Units(term->v_tic) * a.ticscale;
    }
    TicLabel(a, ViewX(lx), ViewY(ly), text, AcrossJustify(), 0, "xtics", true, place);
  }
  if (a.ticmode & TICS_MIRROR) {
    mesh_vertex const m = Vertex(place, other, base_z);
    TicMark(m, Along(m, -length));
  }
}

void ytick_callback(int ax, double place, char const* text, lp_style_type grid, ticmark const*) {
  axis const& a = axis_array[ax];
  axis const& xa = X();
  double const scale = text ? a.ticscale : a.miniticscale;
  double const sign = TicSign(a);
  double const other = xa.min + xa.max - yaxis_x;
  mesh_vertex v = Vertex(yaxis_x, place, base_z);
  if (grid.l_type > LT_NODRAW) GridLine(grid, v, Vertex(other, place, base_z));
  if ((a.ticmode & TICS_ON_AXIS) && ZeroInside(xa)) v = Vertex(0, place, base_z);
  double const length = Units(term->h_tic) * scale * sign;
  TicMark(v, Along(v, length));
  if (text) {
    double lx = v.x - tic_unitx * Units(term->h_char), ly = v.y - tic_unity * Units(term->v_char);
    if (!a.tic_in) {
      lx -= tic_unitx * Units(term->h_tic) * a.ticscale;
      ly -= tic_unity * Units(term->v_tic) * a.ticscale;
    }
    TicLabel(a, ViewX(lx), ViewY(ly), text, AcrossJustify(), 0, "ytics", true, place);
  }
  if (a.ticmode & TICS_MIRROR) {
    mesh_vertex const m = Vertex(other, place, base_z);
    TicMark(m, Along(m, -length));
  }
}

void ztick_callback(int ax, double place, char const* text, lp_style_type grid, ticmark const*) {
  axis const& a = axis_array[ax];
  double const scale = text ? a.ticscale : a.miniticscale;
  mesh_vertex v = (a.ticmode & TICS_ON_AXIS) ? Vertex(0, 0, place) : Vertex(zaxis_x, zaxis_y, place);
  if (grid.l_type > LT_NODRAW) {
    Layer(kLayerBeforeGrid);
    mesh_vertex b = Vertex(back_x, back_y, place), r = Vertex(right_x, right_y, place);
    draw3d_line(&v, &b, &grid);
    draw3d_line(&b, &r, &grid);
    Layer(kLayerAfterGrid);
  }
  // The mark's length is whole terminal units, then back to view units.
  double const shift = term_coord(Units(term->h_tic) * scale * TicSign(a)) * PerUnit(xscaler);
  mesh_vertex end = v;
  end.x += shift;
  TicMark(v, end);
  if (text) {
    double x = ViewX(v.x) - 2 * Units(term->h_tic);
    if (!a.tic_in) x -= Units(term->h_tic) * a.ticscale;
    TicLabel(a, term_coord(x), ViewY(v.y), text, RIGHT, 1, "ztics", false, place);
  }
  if (a.ticmode & TICS_MIRROR) {
    mesh_vertex const m = Vertex(right_x, right_y, place);
    mesh_vertex mend = m;
    mend.x -= shift;
    TicMark(m, mend);
  }
}

namespace {

// ---- Axis labels ----

void AxisLabel(text_label const& label, int x, int y, int hor, int vert, bool rotatable) {
  int dx = 0, dy = 0;
  map3d_position_r(&label.offset, &dx, &dy, "graphbox");
  x = Plus(x, dx);
  y = Plus(y, dy);
  ignore_enhanced(label.noenhanced);
  apply_pm3dcolor(&label.textcolor);
  if (rotatable && label.rotate != 0 && term->text_angle(label.rotate)) {
    WriteText(x, y, label.text, hor, vert, label.rotate, label.font);
    term->text_angle(0);
  } else {
    WriteText(x, y, label.text, hor, vert, 0, label.font);
  }
  reset_textcolor(&label.textcolor);
  ignore_enhanced(false);
}

void XLabel() {
  axis const& xa = X();
  axis const& ya = Y();
  double const mid = (xa.max + xa.min) * 0.5;
  double const v_tic = Units(term->v_tic), v_char = Units(term->v_char);
  text_label const& label = axis_label(FIRST_X_AXIS);
  if (splot_map) {
    mesh_vertex const v = Vertex(mid, xaxis_y, base_z);
    double vy = v.y - tic_unity * v_char;
    if (!xa.tic_in) vy -= tic_unity * v_tic * xa.ticscale;
    int const y = term_coord(ViewY(vy) - static_cast<double>(term_coord(1.5 * v_char)));
    AxisLabel(label, ViewX(v.x), y, CENTRE, 0, true);
    return;
  }
  double const other = ya.min + ya.max - xaxis_y;
  double const step = (xaxis_y - other) * 0.25;
  double s = xaxis_y + step;
  if (xa.ticmode & TICS_ON_AXIS) s = xa.tic_in ? step * 0.5 : -step * 0.5;
  mesh_vertex v = Vertex(mid, s, base_z);
  if (!xa.tic_in) {
    v.x -= tic_unitx * xa.ticscale * v_tic;
    v.y -= tic_unity * xa.ticscale * v_tic;
  }
  AxisLabel(label, ViewX(v.x), ViewY(v.y), CENTRE, 0, false);
}

void YLabel() {
  axis const& xa = X();
  axis const& ya = Y();
  double const mid = (ya.max + ya.min) * 0.5;
  double const h_tic = Units(term->h_tic), h_char = Units(term->h_char);
  text_label const& label = axis_label(FIRST_Y_AXIS);
  if (splot_map) {
    mesh_vertex v = Vertex(yaxis_x, mid, base_z);
    if ((ya.ticmode & TICS_ON_AXIS) && ZeroInside(xa)) v = Vertex(0, mid, base_z);
    double vx = v.x - tic_unitx * h_char;
    if (!xa.tic_in) vx -= tic_unitx * h_tic * xa.ticscale;
    widest_tic_strlen = 0;
    if (ya.ticmode & TICS_ON_BORDER) gen_tics(FIRST_Y_AXIS, widest_tic_callback);
    int const x = term_coord(ViewX(vx) - static_cast<double>(term_coord(h_char * (widest_tic_strlen + 0.5))));
    AxisLabel(label, x, ViewY(v.y), CENTRE, 2, true);
    return;
  }
  double const other = xa.min + xa.max - yaxis_x;
  double const step = (other - yaxis_x) * 0.25;
  double s = yaxis_x - step;
  if (ya.ticmode & TICS_ON_AXIS) s = xa.tic_in ? -step * 0.5 : step * 0.5;
  mesh_vertex v = Vertex(s, mid, base_z);
  if (!xa.tic_in) {
    v.x -= tic_unitx * xa.ticscale * h_tic;
    v.y -= tic_unity * xa.ticscale * h_tic;
  }
  AxisLabel(label, ViewX(v.x), ViewY(v.y), CENTRE, 0, false);
}

void ZLabel() {
  axis const& xa = X();
  axis const& za = Z();
  double const mid = (za.max + za.min) * 0.5;
  text_label const& label = axis_label(FIRST_Z_AXIS);
  if (za.ticmode & TICS_ON_AXIS) {
    mesh_vertex const v = Vertex(0, 0, mid);
    int const x = term_coord(ViewX(v.x) - 5 * Units(term->h_char));
    AxisLabel(label, x, ViewY(v.y), RIGHT, 0, true);
  } else {
    mesh_vertex const v = Vertex(zaxis_x - (xa.min + xa.max - 2 * zaxis_x) * 0.25, zaxis_y, mid);
    AxisLabel(label, ViewX(v.x), ViewY(v.y), CENTRE, 0, true);
  }
}

bool SurfaceShown(char const* pm3d_letters) {
  if (draw_surface || (draw_contour & 2)) return true;
  for (char const* c = pm3d_letters; *c; ++c)
    if (std::strchr(pm3d.where, *c)) return true;
  return false;
}

void ZeroAxes() {
  axis& xa = X();
  axis& ya = Y();
  axis& za = Z();
  if (ya.zeroaxis.l_type > LT_NODRAW && ZeroInside(xa)) Line3d(0, ya.min, base_z, 0, ya.max, base_z, &ya.zeroaxis);
  if (za.zeroaxis.l_type > LT_NODRAW && ZeroInside(xa)) Line3d(0, 0, za.min, 0, 0, za.max, &za.zeroaxis);
  if (xa.zeroaxis.l_type > LT_NODRAW && ZeroInside(ya)) {
    term_apply_lp_properties(&xa.zeroaxis);
    Line3d(xa.min, 0, base_z, xa.max, 0, base_z, &xa.zeroaxis);
  }
}

// The map view draws its tics and labels unclipped; back to the page's
// clip area however the call ends.
struct clip_override {
  bounding_box* saved = clip_area;
  explicit clip_override(bool active) {
    // No clipping in the page's own terms: the whole page, so no end left
    // of or below it reaches the terminal's unsigned coordinates.
    if (active) clip_area = &canvas;
  }
  ~clip_override() { clip_area = saved; }
  clip_override(clip_override const&) = delete;
  clip_override& operator=(clip_override const&) = delete;
};

}  // namespace

void draw_3d_graphbox(surface_points* plots, int count, int whichgrid, int current_layer) {
  if (draw_border) {
    if (!splot_map)
      BoxBorder(plots, count, whichgrid);
    else if (border_layer == current_layer)
      MapBorder();
  }
  if (whichgrid == GRIDPART_BORDER) return;
  if (splot_map && std::abs(grid_layer) != current_layer) return;
  clip_override const unclipped(splot_map != 0);

  axis const& xa = X();
  axis const& ya = Y();
  axis const& za = Z();
  // Seen from below, the tics across the base move to the back pass and the
  // labels to the front.
  bool const below = surface_rot_x > 90;
  bool const tics_here = below ? whichgrid != GRIDPART_BACK : whichgrid != GRIDPART_FRONT;
  bool const labels_here = (below ? whichgrid != GRIDPART_FRONT : whichgrid != GRIDPART_BACK) || splot_map;

  text_label const& xlabel = axis_label(FIRST_X_AXIS);
  if (xa.ticmode || HasText(xlabel)) {
    double const mid = (xa.max + xa.min) * 0.5;
    SetTicUnits(Vertex(mid, xaxis_y, base_z), Vertex(mid, ya.min + ya.max - xaxis_y, base_z), yscaler);
    if (xa.ticmode && tics_here) gen_tics(FIRST_X_AXIS, xtick_callback);
    if (HasText(xlabel) && labels_here) XLabel();
  }
  text_label const& ylabel = axis_label(FIRST_Y_AXIS);
  if (ya.ticmode || HasText(ylabel)) {
    double const mid = (ya.max + ya.min) * 0.5;
    SetTicUnits(Vertex(yaxis_x, mid, base_z), Vertex(xa.min + xa.max - yaxis_x, mid, base_z), xscaler);
    if (ya.ticmode && tics_here) gen_tics(FIRST_Y_AXIS, ytick_callback);
    if (HasText(ylabel) && labels_here) YLabel();
  }
  bool const back_half = whichgrid != GRIDPART_FRONT;
  if (za.ticmode && back_half && !splot_map && SurfaceShown("s")) gen_tics(FIRST_Z_AXIS, ztick_callback);
  // With the box split in two passes, each would draw the zero axes and the
  // z label again: the axes go with the back half, the label with the x
  // label. The map view reaches here in one pass only.
  if (back_half || splot_map) ZeroAxes();
  if (HasText(axis_label(FIRST_Z_AXIS)) && !splot_map && SurfaceShown("st") && labels_here) ZLabel();
}

}  // namespace zplot
