/*
 * Turns the surfaces, contour lines, key samples, labels and arrows of a 3D page into terminal
 * calls. Surface points go through the map3d projection to terminal coordinates and then to the
 * clipping helpers, while contour lines become mesh vertices so that hidden-line removal can take
 * them over. The shared clip_area decides what gets through, and small guard objects swap it for
 * the length of one call. Colours are set just ahead of the element they belong to. The axis
 * ranges and the projection must be in place before a data position is drawn.
 */
#include "plot/render/graph3d_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "plot/data/contour.h"
#include "plot/data/plot_records.h"
#include "plot/data/surface_records.h"
#include "plot/language/error.h"
#include "plot/language/reset_steps.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_key.h"
#include "plot/language/set_label.h"
#include "plot/language/set_styles.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/color_mapping.h"
#include "plot/render/graph3d_project.h"
#include "plot/render/placed_items.h"
#include "plot/render/pm3d.h"
#include "plot/render/term.h"
#include "plot/render/term_draw.h"
#include "plot/render/term_layer.h"

namespace zplot {

bool can_pm3d = false;

namespace {

void ResetCanPm3d() { can_pm3d = false; }
reset_step const can_pm3d_reset(reset_kind::fresh, reset_rank::plain, ResetCanPm3d);

// A colour slot read as a style number or packed colour: data may hold
// anything, and a double beyond int is undefined to convert.
int SlotInt(double v) {
  // NaN must be caught first: it fails both comparisons below and would reach the cast. Otherwise
  // 3.9 gives 3 and 1e12 gives 2147483647.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

unsigned Unsigned(int v) { return static_cast<unsigned>(std::max(0, v)); }

// clip_area for key samples: the whole canvas, or none when the terminal
// clips by itself; put back however the caller leaves.
struct sample_clip {
  // This initialiser runs before the constructor body, so it still sees the caller's clip_area.
  // Copying is deleted because a second destructor would restore the pointer twice.
  bounding_box* saved = clip_area;
  sample_clip() { clip_area = (term->flags & TERM_CAN_CLIP) ? nullptr : &canvas; }
  ~sample_clip() { clip_area = saved; }
  sample_clip(sample_clip const&) = delete;
  sample_clip& operator=(sample_clip const&) = delete;
};

bool FixedColour(surface_points const* plot) {
  colorspec const& c = plot->lp_properties.pm3d_color;
  return c.type == TC_LT || (c.type == TC_LINESTYLE && plot->lp_properties.l_type != LT_COLORFROMCOLUMN) ||
         (c.type == TC_RGB && c.value >= 0);
}

// The greys of the surface's colour range clipped to the cb axis; false
// when the surface has no point to colour by.
bool SampleGrays(surface_points const* plot, double* g0, double* g1) {
  double cbmin = 0, cbmax = 0;
  get_surface_cbminmax(plot, &cbmin, &cbmax);
  if (cbmin > cbmax) return false;
  cbmin = std::max(cbmin, axis_array[COLOR_AXIS].min);
  cbmax = std::min(cbmax, axis_array[COLOR_AXIS].max);
  *g0 = cb2gray(cbmin);
  *g1 = cb2gray(cbmax);
  return true;
}

bool PerPointRgb(surface_points const* plot) {
  colorspec const& c = plot->lp_properties.pm3d_color;
  return plot->color_from_column && c.type == TC_RGB && c.value < 0;
}

}  // namespace

// Where the terminal cannot right-justify, the start is moved left by the estimated width: with
// key_text_right 200, h_char 10 and 6 characters the text starts at xl + 140.
void key_text(int xl, int yl, char const* text) {
  if (keyT.just != 0 || keyT.region == GPKEY_USER) {
    if (term->justify_text(RIGHT))
      term->put_text(Unsigned(xl + key_text_right), Unsigned(yl), text);
    else
      term->put_text(Unsigned(xl + key_text_right - static_cast<int>(term->h_char) * estimate_strlen(text)),
                     Unsigned(yl), text);
  } else {
    term->justify_text(LEFT);
    term->put_text(Unsigned(xl + key_text_left), Unsigned(yl), text);
  }
}

void draw_key_sample_line(int xl, int yl) {
  sample_clip const clip;
  draw_clip_line(xl + key_sample_left, yl, xl + key_sample_right, yl);
}

void key_sample_point(int xl, int yl, int pointtype) {
  sample_clip const clip;
  if (clip_point(xl + key_point_offset, yl) == 0)
    term->point(Unsigned(xl + key_point_offset), Unsigned(yl), pointtype);
}

// Draws a colour ramp as short segments, each in the grey of its far end. A fixed colour takes the
// plain line instead, and a surface without an in-range point gets no sample.
void key_sample_line_pm3d(surface_points const* plot, int xl, int yl) {
  int const width = key_sample_right - key_sample_left;
  // No more segments than terminal units, and at most 24. The width is negative when the sample
  // runs right to left, hence abs.
  int const steps = std::min(std::abs(width), 24);
  colorspec const& colour = plot->lp_properties.pm3d_color;
  if (FixedColour(plot)) {
    apply_pm3dcolor(&colour);
    return draw_key_sample_line(xl, yl);
  }
  double g0 = 0, g1 = 0;
  if (!SampleGrays(plot, &g0, &g1)) return;
  bool const user = keyT.region == GPKEY_USER;
  int x = xl + key_sample_left;
  if (user)
    clip_move(x, yl);
  else
    term->move(Unsigned(x), Unsigned(yl));
  if (steps == 0) return;
  // Width 48 gives 24 steps with dx 2; greys from 0.2 to 0.8 then give dg 0.025, so the first
  // segment is 2 units long in grey 0.225.
  double const dg = (g1 - g0) / steps, dx = static_cast<double>(width) / steps;
  for (int i = 1; i <= steps; ++i) {
    set_color(i == steps ? g1 : g0 + i * dg);
    // Moving again after the colour change starts the segment at the previous end without relying
    // on set_color to keep the pen position.
    term->move(Unsigned(x), Unsigned(yl));
    x = i == steps ? xl + key_sample_right : xl + key_sample_left + static_cast<int>(dx * i + 0.5);
    if (user)
      clip_vector(x, yl);
    else
      term->vector(Unsigned(x), Unsigned(yl));
  }
}

void key_sample_point_pm3d(surface_points const* plot, int xl, int yl, int pointtype) {
  // Desired distance between points: one character width for type -1, otherwise three at pointsize
  // 1 and 4.5 at pointsize 2. With h_char 10, pointsize 1 and width 120 that is 30, so fit is 4.5
  // and steps becomes 4.
  double const w = term->h_char * (pointtype == -1 ? 1.0 : 3.0 * (1.0 + (pointsize - 1.0) * 0.5));
  int const width = key_sample_right - key_sample_left;
  // A zero or negative step (point size -1 and below) cannot divide the
  // sample: two points then.
  int steps = 2;
  if (w > 0) {
    double const fit = width / w + 0.5;
    // The bound comes before the cast because a tiny w can push fit beyond int.
    steps = std::max(fit < 2147483647.0 ? static_cast<int>(fit) : 2147483647, 2);
  }
  steps = std::min(steps, std::max(std::abs(width), 2));
  colorspec const& colour = plot->lp_properties.pm3d_color;
  if (FixedColour(plot)) {
    apply_pm3dcolor(&colour);
    return key_sample_point(xl, yl, pointtype);
  }
  double g0 = 0, g1 = 0;
  if (!SampleGrays(plot, &g0, &g1)) return;
  double const dg = (g1 - g0) / steps, dx = static_cast<double>(width) / steps;
  sample_clip const clip;
  for (int i = 0; i <= steps; ++i) {
    set_color(i == steps ? g1 : g0 + i * dg);
    int const x = i == 0       ? xl + key_sample_left
                  : i == steps ? xl + key_sample_right
                               : xl + key_sample_left + static_cast<int>(dx * i + 0.5);
    if (clip_point(x, yl) == 0) term->point(Unsigned(x), Unsigned(yl), pointtype);
  }
}

// The bounds start inverted, so the first in-range point sets both. A NaN value fails both
// comparisons and is passed over.
void get_surface_cbminmax(surface_points const* plot, double* cbmin, double* cbmax) {
  *cbmin = HUGE_COORD;
  *cbmax = -HUGE_COORD;
  int curve = 0;
  for (iso_curve const* icrvs = plot->iso_curves; icrvs && curve < plot->iso_count; icrvs = icrvs->next, ++curve)
    for (int i = 0; i < icrvs->p_count; ++i) {
      coordinate const& p = icrvs->points[i];
      if (p.type != INRANGE) continue;
      double const v = plot->color_from_column ? p.ylow : p.z;
      if (v < *cbmin) *cbmin = v;
      if (v > *cbmax) *cbmax = v;
    }
}

// Sets the colour of one point from its data, just before it is drawn. An RGB colour without a
// colour column sets nothing, so the caller must have set it already.
void check_for_variable_color(surface_points* plot, coordinate const* point) {
  colorspec& c = plot->lp_properties.pm3d_color;
  switch (c.type) {
    case TC_DEFAULT:
    case TC_Z:
      if (can_pm3d && plot->lp_properties.use_palette)
        set_color(cb2gray(plot->color_from_column ? point->ylow : z2cb(point->z)));
      break;
    case TC_LINESTYLE:
      // The style number is written into the plot's own properties, so the plot keeps the last
      // point's style after drawing.
      c.lt = SlotInt(point->ylow);
      apply_pm3dcolor(&c);
      break;
    case TC_RGB:
      if (plot->color_from_column) set_rgbcolor(SlotInt(point->ylow));
      break;
    default:
      break;
  }
}

namespace {

void ProjectedMove(double x, double y, double z) {
  int tx = 0, ty = 0;
  map3d_xy(x, y, z, &tx, &ty);
  clip_move(tx, ty);
}

void ProjectedVector(double x, double y, double z) {
  int tx = 0, ty = 0;
  map3d_xy(x, y, z, &tx, &ty);
  clip_vector(tx, ty);
}

}  // namespace

// Chooses by the types of both points. A null prev counts as UNDEFINED, so the first point of a
// curve only positions the pen.
void plot3d_line_step(coordinate const* prev, coordinate const& cur, double const* gray) {
  auto vector = [gray](double x, double y, double z) {
    if (gray) set_color(*gray);
    ProjectedVector(x, y, z);
  };
  coord_type const before = prev ? prev->type : UNDEFINED;
  double ex = 0, ey = 0, ez = 0;
  switch (cur.type) {
    case INRANGE:
      if (before == INRANGE) {
        vector(cur.x, cur.y, cur.z);
      } else if (before == OUTRANGE && clip_lines1) {
        edge3d_intersect(prev, &cur, &ex, &ey, &ez);
        ProjectedMove(ex, ey, ez);
        vector(cur.x, cur.y, cur.z);
      } else {
        ProjectedMove(cur.x, cur.y, cur.z);
      }
      break;
    case OUTRANGE:
      if (before == INRANGE && clip_lines1) {
        edge3d_intersect(prev, &cur, &ex, &ey, &ez);
        vector(ex, ey, ez);
      } else if (before == OUTRANGE && clip_lines2) {
        // With both ends outside, the segment may still pass through the box; the two crossings
        // bound the visible piece.
        double lx[2], ly[2], lz[2];
        if (two_edge3d_intersect(prev, &cur, lx, ly, lz)) {
          ProjectedMove(lx[0], ly[0], lz[0]);
          vector(lx[1], ly[1], lz[1]);
        }
      }
      break;
    case UNDEFINED:
      break;
    default:
      graph_error("Unknown point type in plot3d_lines");
  }
}

void plot3d_lines(surface_points* plot) {
  // A surface with grid topology draws nothing here under hidden-line removal; one without it
  // still does.
  if (plot->grid_topology && hidden_lines_active()) return;
  bool const rgb = PerPointRgb(plot);
  colorspec& c = plot->lp_properties.pm3d_color;
  for (iso_curve const* icrvs = plot->iso_curves; icrvs; icrvs = icrvs->next) {
    // Starting each curve without a predecessor keeps its first point from being joined to the end
    // of the curve before.
    coordinate const* prev = nullptr;
    for (int i = 0; i < icrvs->p_count; ++i) {
      coordinate const& p = icrvs->points[i];
      // The colour is set before the step, so a segment takes the colour of its end point.
      if (rgb) {
        set_rgbcolor(SlotInt(p.ylow));
      } else if (c.type == TC_LINESTYLE) {
        c.lt = SlotInt(p.ylow);
        apply_pm3dcolor(&c);
      }
      plot3d_line_step(prev, p);
      prev = &p;
    }
  }
}

void plot3d_points(surface_points* plot, int pointtype) {
  bool const rgb = PerPointRgb(plot);
  colorspec const& c = plot->lp_properties.pm3d_color;
  bool const variable_size = (plot->plot_style == POINTSTYLE || plot->plot_style == LINESPOINTS) &&
                             plot->lp_properties.p_size == PTSZ_VARIABLE;
  for (iso_curve const* icrvs = plot->iso_curves; icrvs; icrvs = icrvs->next) {
    if (!rgb && c.type == TC_RGB) set_rgbcolor(c.lt);
    for (int i = 0; i < icrvs->p_count; ++i) {
      coordinate const& p = icrvs->points[i];
      if (p.type != INRANGE) continue;
      int x = 0, y = 0;
      map3d_xy(p.x, p.y, p.z, &x, &y);
      if (clip_point(x, y) != 0) continue;
      check_for_variable_color(plot, &p);
      // xlow carries a size factor here: with pointsize 2 and xlow 1.5 the point is drawn at size
      // 3.
      if (variable_size) term->pointsize(pointsize * p.xlow);
      // Without a clip area nothing keeps the point on the unsigned page.
      if (x < 0 || y < 0) continue;
      term->point(Unsigned(x), Unsigned(y), pointtype);
    }
  }
}

namespace {

bool Between(double v, double a, double b) { return !(v < std::min(a, b)) && !(v > std::max(a, b)); }

void Impulse(double x, double y, double bottom, double top) {
  ProjectedMove(x, y, bottom);
  ProjectedVector(x, y, top);
}

}  // namespace

void plot3d_impulses(surface_points* plot) {
  colorspec const& c = plot->lp_properties.pm3d_color;
  if (c.type == TC_RGB && !(can_pm3d && plot->color_from_column && c.value < 0)) set_rgbcolor(c.lt);
  axis const& xa = axis_array[FIRST_X_AXIS];
  axis const& ya = axis_array[FIRST_Y_AXIS];
  double const zmin = axis_array[FIRST_Z_AXIS].min, zmax = axis_array[FIRST_Z_AXIS].max;
  bool const zero_inside = Between(0, zmin, zmax);
  for (iso_curve const* icrvs = plot->iso_curves; icrvs; icrvs = icrvs->next)
    for (int i = 0; i < icrvs->p_count; ++i) {
      coordinate const& p = icrvs->points[i];
      check_for_variable_color(plot, &p);
      if (p.type == INRANGE) {
        // Without zero in the range the impulse starts at the end nearer to zero: on 2..10 with z
        // 5 that is 2, on -10..-2 with z -5 it is -2.
        double const bottom = zero_inside ? 0.0 : Between(zmin, 0, p.z) ? zmin : zmax;
        Impulse(p.x, p.y, bottom, p.z);
      } else if (p.type == OUTRANGE) {
        if (!Between(p.x, xa.min, xa.max) || !Between(p.y, ya.min, ya.max)) continue;
        if (zero_inside) {
          // Picks the end the impulse hits first on its way from zero. On -5..10, z 20 stops at 10
          // and z -8 at -5; on a reversed axis with min 10 and max -5, z 20 stops at min.
          bool const strictly = p.z > 0 ? (0 < zmin && zmin < p.z) : (p.z < zmin && zmin < 0);
          Impulse(p.x, p.y, 0.0, strictly ? zmin : zmax);
        } else if (Between(zmin, 0, p.z) && Between(zmax, 0, p.z)) {
          // The range lies wholly between zero and the point, as 2..10 does for z 20, so the
          // impulse spans its full height. For z 1 nothing is drawn.
          Impulse(p.x, p.y, zmin, zmax);
        }
      }
    }
}

void plot3d_vectors(surface_points* plot) {
  iso_curve const* tails = plot->iso_curves;
  iso_curve const* heads = tails ? tails->next : nullptr;
  // The heads are a second curve that may be missing or shorter.
  if (!heads) return;
  term_apply_lp_properties(&plot->arrow_properties.lp_properties);
  apply_head_properties(&plot->arrow_properties);
  int const count = std::min(tails->p_count, heads->p_count);
  for (int i = 0; i < count; ++i) {
    coordinate const& tail = tails->points[i];
    coordinate const& head = heads->points[i];
    if (tail.type == UNDEFINED || head.type == UNDEFINED) continue;
    check_for_variable_color(plot, &tail);
    if (tail.type != INRANGE || head.type != INRANGE) continue;
    double tx = 0, ty = 0, hx = 0, hy = 0;
    map3d_xy_double(tail.x, tail.y, tail.z, &tx, &ty);
    map3d_xy_double(head.x, head.y, head.z, &hx, &hy);
    draw_clip_arrow(term_coord(tx), term_coord(ty), term_coord(hx), term_coord(hy), plot->arrow_properties.head);
  }
}

namespace {

// The contour's point i on the surface, lifted towards the viewer under
// hidden-line removal so that the surface it lies on does not hide it.
mesh_vertex SurfaceVertex(coordinate const& p) {
  mesh_vertex v;
  map3d_xyz(p.x, p.y, p.z, &v);
  // Only the view depth changes, so the line keeps its place on the page.
  if (hidden_lines_active() && v.z != -2.0) v.z += 0.01;
  return v;
}

mesh_vertex BaseVertex(coordinate const& p) {
  mesh_vertex v;
  map3d_xyz(p.x, p.y, base_z, &v);
  // map3d_xyz stored base_z as real_z; putting the contour's own z back keeps palette colours
  // following the level instead of the flat base.
  v.real_z = p.z;
  return v;
}

// clip_area is plot_bounds while a map view draws contours.
struct map_clip {
  bounding_box* saved = clip_area;
  map_clip() {
    if (splot_map) clip_area = &plot_bounds;
  }
  ~map_clip() { clip_area = saved; }
  map_clip(map_clip const&) = delete;
  map_clip& operator=(map_clip const&) = delete;
};

template <class Vertex>
void ContourPolyline(contour_line const* cntr, lp_style_type* lp, Vertex vertex) {
  // An empty contour has no coords[0] to start from. One of a single point only starts the
  // polyline and draws no segment.
  if (cntr->num_pts < 1) return;
  mesh_vertex v = vertex(cntr->coords[0]);
  polyline3d_start(&v);
  for (int i = 1; i < cntr->num_pts; ++i) {
    v = vertex(cntr->coords[i]);
    polyline3d_next(&v, lp);
  }
}

template <class Vertex>
void ContourPoints(contour_line const* cntr, lp_style_type* lp, Vertex vertex) {
  for (int i = 0; i < cntr->num_pts; ++i) {
    mesh_vertex v = vertex(cntr->coords[i]);
    draw3d_point(&v, lp);
  }
}

}  // namespace

// draw_contour is a bit set: 2 draws on the surface, 1 on the base, and 3 both, the base copy
// last.
void cntr3d_lines(contour_line const* cntr, lp_style_type* lp) {
  map_clip const clip;
  if (draw_contour & 2) ContourPolyline(cntr, lp, SurfaceVertex);
  if (draw_contour & 1) ContourPolyline(cntr, lp, BaseVertex);
}

void cntr3d_points(contour_line const* cntr, lp_style_type* lp) {
  map_clip const clip;
  if (draw_contour & 2) ContourPoints(cntr, lp, SurfaceVertex);
  if (draw_contour & 1) ContourPoints(cntr, lp, BaseVertex);
}

void place_labels3d(text_label* first, int layer) {
  if (term->pointsize) term->pointsize(pointsize);
  for (text_label* l = first; l; l = l->next) {
    if (l->layer != layer) continue;
    double x = 0, y = 0;
    // Labels of this layer go straight to the projection, while the others carry units to resolve
    // first. In the map view the former are also dropped outside the clip area.
    if (layer == LAYER_PLOTLABELS) {
      map3d_xy_double(l->place.x, l->place.y, l->place.z, &x, &y);
      if (splot_map && clip_point(term_coord(x), term_coord(y)) != 0) continue;
    } else {
      map3d_position_double(&l->place, &x, &y, "label");
    }
    write_label(term_coord(x), term_coord(y), l);
  }
}

void place_arrows3d(int layer) {
  // Arrows are clipped to the canvas, not the plot, so they may reach into the margins.
  sample_clip const clip;
  for (arrow_def* a = first_arrow; a; a = a->next) {
    if (a->arrow_properties.layer != layer) continue;
    double sx = 0, sy = 0;
    map3d_position_double(&a->start, &sx, &sy, "arrow");
    int const x0 = term_coord(sx), y0 = term_coord(sy);
    int x1 = 0, y1 = 0;
    if (a->relative) {
      int dx = 0, dy = 0;
      map3d_position_r(&a->end, &dx, &dy, "arrow");
      // Added in double because the sum of two large ints could overflow before term_coord limits
      // it.
      x1 = term_coord(static_cast<double>(x0) + dx);
      y1 = term_coord(static_cast<double>(y0) + dy);
    } else {
      double ex = 0, ey = 0;
      map3d_position_double(&a->end, &ex, &ey, "arrow");
      x1 = term_coord(ex);
      y1 = term_coord(ey);
    }
    term_apply_lp_properties(&a->arrow_properties.lp_properties);
    apply_head_properties(&a->arrow_properties);
    draw_clip_arrow(x0, y0, x1, y1, a->arrow_properties.head);
  }
}

namespace {

bool PlotUnits(position_type t) { return t == first_axes || t == second_axes || t == graph; }

// A position's x or y before the view: plot units on the axis (graph units
// counted from its high end where `from_high`), screen and character units
// in terminal units.
double ViewCoordinate(position_type t, double v, int ax, bool from_high, double term_size, double char_size,
                      char const* what) {
  axis const& a = axis_array[ax];
  switch (t) {
    case first_axes:
    case second_axes:
      return axis_log_value_checked(ax, v, what);
    case graph:
      // On 0..8 a graph value of 0.25 gives 2, or 6 when counted from the high end.
      return from_high ? a.max - v * (a.max - a.min) : a.min + v * (a.max - a.min);
    case screen:
      // The half rounds when the value is later truncated: 0.5 of a 640-unit page gives 320.
      return v * (term_size - 1.0) + 0.5;
    case character:
      return v * char_size + 0.5;
  }
  return v;
}

}  // namespace

// Converts x, y and z in place and tells which kind came out: false means axis coordinates still
// to be projected, true means x and y are final. A screen or character z is left as it was.
bool map3d_getposition(position const* pos, char const* what, double* x, double* y, double* z) {
  axis const& za = axis_array[FIRST_Z_AXIS];
  bool plot = false, terminal = false;
  *x = ViewCoordinate(pos->scalex, *x, FIRST_X_AXIS, false, term->xmax, term->h_char, what);
  *y = ViewCoordinate(pos->scaley, *y, FIRST_Y_AXIS, splot_map, term->ymax, term->v_char, what);
  switch (pos->scalez) {
    case first_axes:
    case second_axes:
      *z = axis_log_value_checked(FIRST_Z_AXIS, *z, what);
      break;
    case graph:
      *z = za.min + *z * (za.max - za.min);
      break;
    default:
      break;
  }
  for (position_type const t : {pos->scalex, pos->scaley, pos->scalez}) {
    plot = plot || PlotUnits(t);
    terminal = terminal || !PlotUnits(t);
  }
  // z takes part in this test, so screen x and y need a screen or character z too.
  if (plot && terminal) graph_error("Cannot mix screen or character coords with plot coords");
  return terminal;
}

void map3d_position_double(position const* pos, double* x, double* y, char const* what) {
  double xx = pos->x, yy = pos->y, zz = pos->z;
  if (map3d_getposition(pos, what, &xx, &yy, &zz)) {
    *x = xx;
    *y = yy;
  } else {
    map3d_xy_double(xx, yy, zz, x, y);
  }
}

void map3d_position(position const* pos, int* x, int* y, char const* what) {
  double xx = 0, yy = 0;
  map3d_position_double(pos, &xx, &yy, what);
  *x = term_coord(xx);
  *y = term_coord(yy);
}

// For axis units the displacement is the difference of two projections, the position's and the
// origin's, since the view can turn a step along one axis into a move in both terminal directions.
// Terminal units need no projection.
void map3d_position_r(position const* pos, int* x, int* y, char const* what) {
  double xx = pos->x, yy = pos->y, zz = pos->z;
  if (map3d_getposition(pos, what, &xx, &yy, &zz)) {
    *x = term_coord(xx);
    *y = term_coord(yy);
    return;
  }
  axis const& xa = axis_array[FIRST_X_AXIS];
  axis const& ya = axis_array[FIRST_Y_AXIS];
  axis const& za = axis_array[FIRST_Z_AXIS];
  // Graph units count from the axis minimum: 0.25 on 10..50 converts to 20, so the origin must be
  // 10 to leave a step of 10.
  double const ox = pos->scalex == graph ? xa.min : 0;
  double const oy = splot_map ? ya.max : pos->scaley == graph ? ya.min : 0;
  double const oz = pos->scalez == graph ? za.min : 0;
  int px = 0, py = 0, qx = 0, qy = 0;
  map3d_xy(xx, yy, zz, &px, &py);
  map3d_xy(ox, oy, oz, &qx, &qy);
  *x = term_coord(static_cast<double>(px) - qx);
  *y = term_coord(static_cast<double>(py) - qy);
}

}  // namespace zplot
