/*
 * Draws the labels, arrows and objects that users place on a page. The place_ functions walk a
 * linked list, pass over items of other layers, turn positions into terminal coordinates by their
 * coordinate system, set the line properties and draw. The results depend on global state:
 * plot_bounds and the axes must already be laid out, and clip_area is changed for arrows and
 * polygons and then put back. Filled objects are drawn in two passes, the area first and the
 * border on top.
 */
#include "plot/render/placed_items.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "plot/language/alloc.h"
#include "plot/language/reset_steps.h"
#include "plot/language/set.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_label.h"
#include "plot/language/set_object.h"
#include "plot/language/set_styles.h"
#include "plot/language/style.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/graph3d_draw.h"
#include "plot/render/plot_state.h"
#include "plot/render/term.h"
#include "plot/render/term_draw.h"

namespace zplot {

namespace {

int AxisOf(position_type system, bool x) {
  if (system == second_axes) return x ? SECOND_X_AXIS : SECOND_Y_AXIS;
  return x ? FIRST_X_AXIS : FIRST_Y_AXIS;
}

// Gives an absolute place on the page. An axis value passes the log scale check before it is
// mapped, and a graph value is a fraction of the plot area: 0.25 between edges 100 and 500 lands
// on 200.
double MapComponent(position_type system, double value, bool x, char const* what) {
  switch (system) {
    case first_axes:
    case second_axes: {
      int const ax = AxisOf(system, x);
      return axis_map(ax, axis_log_value_checked(ax, value, what));
    }
    case graph:
      return x ? plot_bounds.xleft + value * (plot_bounds.xright - plot_bounds.xleft)
               : plot_bounds.ybot + value * (plot_bounds.ytop - plot_bounds.ybot);
    // One less than the size, so that 1.0 falls on the last unit of the page and not past it: a
    // width of 1000 gives 999.
    case screen: return value * ((x ? term->xmax : term->ymax) - 1.0);
    case character: return value * (x ? term->h_char : term->v_char);
  }
  return 0;
}

// Gives a length, so no edge or origin is added. A graph value of 0.25 across a plot 400 wide is
// 100, wherever the plot lies.
double MapOffset(position_type system, double value, bool x, char const* what) {
  switch (system) {
    case first_axes:
    case second_axes: {
      int const ax = AxisOf(system, x);
      // On a log axis the value is a factor: its logarithm times the units per step is the
      // distance.
      return axis_log_value_checked(ax, value, what) * axis_array[ax].term_per_unit;
    }
    case graph:
      return value * (x ? plot_bounds.xright - plot_bounds.xleft : plot_bounds.ytop - plot_bounds.ybot);
    case screen: return value * ((x ? term->xmax : term->ymax) - 1.0);
    case character: return value * (x ? term->h_char : term->v_char);
  }
  return 0;
}

// The clip area for one drawing, put back however it ends.
class clip_area_scope {
 public:
  // Installs the given area at once. The destructor restores the old one, so an early return from
  // a drawing function cannot leave it changed.
  explicit clip_area_scope(bounding_box* area) : mSaved(clip_area) { clip_area = area; }
  ~clip_area_scope() { clip_area = mSaved; }
  clip_area_scope(clip_area_scope const&) = delete;
  clip_area_scope& operator=(clip_area_scope const&) = delete;

 private:
  bounding_box* mSaved;
};

// Terminal operations take unsigned coordinates; nothing negative wraps to
// the far side of the page.
unsigned Term(int v) { return static_cast<unsigned>(std::max(v, 0)); }

// The ends are sorted first, since a reversed axis has its min above its max.
bool InRange(double v, axis const& a) { return v >= std::min(a.min, a.max) && v <= std::max(a.min, a.max); }

// Scratch corners of do_polygon, kept between calls.
corner_point* gCorners = nullptr;
corner_point* gClipped = nullptr;
// Counted in polygon corners; gClipped holds twice as many points.
std::size_t gRoom = 0;

void FreePolygonCorners() {
  std::free(gCorners);
  std::free(gClipped);
  gCorners = gClipped = nullptr;
  gRoom = 0;
}
reset_step const polygon_corners_reset(reset_kind::fresh, reset_rank::plain, FreePolygonCorners);

// Grows the arrays when a larger polygon comes and otherwise reuses them. Their old contents are
// of no interest, as do_polygon fills them afresh.
void PolygonRoom(std::size_t count) {
  if (count <= gRoom) return;
  // Checked sizes: both arrays or neither grow.
  auto* const corners = static_cast<corner_point*>(gp_realloc_array(gCorners, count, sizeof(corner_point), "polygon"));
  gCorners = corners;
  // Clipping an edge can yield two points, so n corners with n - 1 edges give at most 2n - 2,
  // which fits in 2n.
  gClipped = static_cast<corner_point*>(gp_realloc_array(gClipped, count, 2 * sizeof(corner_point), "polygon"));
  gRoom = count;
}

// How a placed object's positions reach the page: flat as on a 2D page, or
// through the 3D view of the map.
enum class placement { flat, map3d, none };

// Flat on a 2D page or when placed on the screen; on a 3D page the others
// only in the map view.
placement Placement(int dimensions, bool on_screen) {
  if (dimensions == 2 || on_screen) return placement::flat;
  return splot_map ? placement::map3d : placement::none;
}

void MapPoint(placement how, position const* pos, double* x, double* y, char const* what) {
  if (how == placement::flat)
    map_position_double(pos, x, y, what);
  else
    map3d_position_double(pos, x, y, what);
}

// On a 3D page the size comes back in whole terminal units, on a flat page with its fraction kept.
void MapSize(placement how, position const* pos, double* x, double* y, char const* what) {
  if (how == placement::flat) {
    map_position_r(pos, x, y, what);
    return;
  }
  int ix = 0, iy = 0;
  map3d_position_r(pos, &ix, &iy, what);
  *x = ix;
  *y = iy;
}

// Brings both ways of giving a rectangle to one pair of corners, then clips, fills and outlines
// it. lp is a copy, so changing its width here does not touch the object.
void Rectangle(t_object const* o, placement how, lp_style_type lp, int style, fill_style_type const& fill) {
  double x1, y1, x2, y2;
  position_type clip_x, clip_y;
  // Kind 1 is given by centre and size: centre 100 and width 40 span 80 to 120. The size's
  // coordinate system then decides about clipping, while for two corners that of bl does.
  if (o->kind == 1) {
    double cx, cy, w, h;
    MapPoint(how, &o->center, &cx, &cy, "rect");
    MapSize(how, &o->extent, &w, &h, "rect");
    x1 = cx - w / 2;
    y1 = cy - h / 2;
    x2 = x1 + w;
    y2 = y1 + h;
    clip_x = o->extent.scalex;
    clip_y = o->extent.scaley;
  } else {
    MapPoint(how, &o->bl, &x1, &y1, "rect");
    MapPoint(how, &o->tr, &x2, &y2, "rect");
    clip_x = o->bl.scalex;
    clip_y = o->bl.scaley;
  }
  // A negative size spans the same box as its positive one.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Sides given in axis coordinates are cut at the clip area, and sides in other systems may
  // extend beyond it. A null area means no cutting here.
  if (clip_area) {
    if (clip_x == first_axes || clip_x == second_axes) {
      x1 = std::max(x1, static_cast<double>(clip_area->xleft));
      x2 = std::min(x2, static_cast<double>(clip_area->xright));
    }
    if (clip_y == first_axes || clip_y == second_axes) {
      y1 = std::max(y1, static_cast<double>(clip_area->ybot));
      y2 = std::min(y2, static_cast<double>(clip_area->ytop));
    }
    // A rectangle wholly outside the area ends up with its edges crossed after the cut.
    if (x2 < x1 || y2 < y1) return;
  }
  int const left = term_coord(x1), bottom = term_coord(y1);
  int const w = term_coord(x2 - x1), h = term_coord(y2 - y1);
  if (w == 0 || h == 0) return;
  // lp may come from the default rectangle style. A positive width in it gives way to the width of
  // the object itself.
  if (lp.l_width > 0) lp.l_width = o->lp_properties.l_width;
  term_apply_lp_properties(&lp);
  if (style && term->fillbox) {
    // Cut at the page's left and bottom edge rather than wrapped around it.
    int const l = std::max(left, 0), b = std::max(bottom, 0);
    // The size shrinks by what was cut off, so the far edge stays in place: left -5 and width 20
    // become left 0 and width 15.
    int const cw = w - (l - left), ch = h - (b - bottom);
    if (cw > 0 && ch > 0) term->fillbox(style, Term(l), Term(b), Term(cw), Term(ch));
  }
  if (need_fill_border(&fill)) {
    term->move(Term(left), Term(bottom));
    term->vector(Term(left), Term(bottom + h));
    term->vector(Term(left + w), Term(bottom + h));
    term->vector(Term(left + w), Term(bottom));
    term->vector(Term(left), Term(bottom));
  }
}

// The radius is the x part of extent alone; the y part is mapped with it but not used. The border
// is a second arc of the same size with style 0.
void Circle(t_object const* o, placement how, int style, fill_style_type const& fill) {
  double cx, cy, radius, unused;
  MapPoint(how, &o->center, &cx, &cy, "rect");
  MapSize(how, &o->extent, &radius, &unused, "rect");
  unsigned const x = Term(term_coord(cx)), y = Term(term_coord(cy));
  do_arc(x, y, radius, o->arc_begin, o->arc_end, style);
  if (need_fill_border(&fill)) do_arc(x, y, radius, o->arc_begin, o->arc_end, 0);
}

}  // namespace

// The added half makes a later truncation round to the nearest unit: 3.6 becomes 4.1 and then 4.
// map_position_r adds none, since its results are lengths that get added to a position.
void map_position_double(position const* pos, double* x, double* y, char const* what) {
  *x = MapComponent(pos->scalex, pos->x, true, what) + 0.5;
  *y = MapComponent(pos->scaley, pos->y, false, what) + 0.5;
}

void map_position(position const* pos, int* x, int* y, char const* what) {
  double dx, dy;
  map_position_double(pos, &dx, &dy, what);
  *x = term_coord(dx);
  *y = term_coord(dy);
}

void map_position_r(position const* pos, double* x, double* y, char const* what) {
  *x = MapOffset(pos->scalex, pos->x, true, what);
  *y = MapOffset(pos->scaley, pos->y, false, what);
}

// Sets the global head values that draw_clip_arrow is left to work with, so it must run before
// each arrow. A length of 0 or less leaves curr_arrow_headlength at 0 and the two angles as they
// were.
void apply_head_properties(arrow_style_type const* style) {
  curr_arrow_headfilled = style->head_filled;
  curr_arrow_headlength = 0;
  if (!(style->head_length > 0)) return;
  position length;
  length.scalex = static_cast<position_type>(style->head_lengthunit);
  length.x = style->head_length;
  // The y part is a dummy whose result is dropped. The value 1 has a logarithm, so it is valid on
  // a log axis too.
  length.scaley = first_axes;
  length.y = 1.0;
  double x1, x2, unused;
  map_position_double(&length, &x1, &unused, "arrow");
  // Mapping 0 as well and subtracting turns two places into a length in the chosen unit, and the
  // origin drops out. On a page 1001 wide, a screen length of 0.05 gives 50 - 0 = 50.
  length.x = 0;
  map_position_double(&length, &x2, &unused, "arrow");
  curr_arrow_headlength = term_coord(x1) - term_coord(x2);
  curr_arrow_headangle = style->head_angle;
  curr_arrow_headbackangle = style->head_backangle;
}

void place_labels(text_label* list, int layer, bool clip) {
  // Not every terminal sets this function, hence the test.
  if (term->pointsize) term->pointsize(pointsize);
  for (text_label const* label = list; label; label = label->next) {
    if (label->layer != layer) continue;
    int x, y;
    // Labels of this layer go straight to the axis mapping, without a look at their coordinate
    // system.
    if (layer == LAYER_PLOTLABELS) {
      x = map_x(label->place.x);
      y = map_y(label->place.y);
    } else {
      map_position(&label->place, &x, &y, "label");
    }
    if (clip) {
      // A label outside the range of its axis is left out whole. Places given in other systems
      // have no range to be checked against.
      position const& p = label->place;
      if ((p.scalex == first_axes || p.scalex == second_axes) && !InRange(p.x, axis_array[AxisOf(p.scalex, true)]))
        continue;
      if ((p.scaley == first_axes || p.scaley == second_axes) && !InRange(p.y, axis_array[AxisOf(p.scaley, false)]))
        continue;
    }
    write_label(x, y, label);
  }
}

void place_arrows(int layer) {
  // Arrows may leave the plot area, so the whole canvas is the limit, or none where the terminal
  // clips by itself.
  clip_area_scope const scope((term->flags & TERM_CAN_CLIP) ? nullptr : &canvas);
  for (arrow_def const* arrow = first_arrow; arrow; arrow = arrow->next) {
    arrow_style_type const& style = arrow->arrow_properties;
    if (style.layer != layer) continue;
    double sx, sy, ex, ey;
    map_position_double(&arrow->start, &sx, &sy, "arrow");
    // A relative end is a distance from the start, so it is mapped as a length and added. Mapping
    // it as a place would count the origin twice.
    if (arrow->relative) {
      double dx, dy;
      map_position_r(&arrow->end, &dx, &dy, "arrow");
      ex = sx + dx;
      ey = sy + dy;
    } else {
      map_position_double(&arrow->end, &ex, &ey, "arrow");
    }
    term_apply_lp_properties(&style.lp_properties);
    apply_head_properties(&style);
    draw_clip_arrow(term_coord(sx), term_coord(sy), term_coord(ex), term_coord(ey), style.head);
  }
  // The line properties of the last arrow would otherwise carry over to what is drawn next.
  term_apply_lp_properties(&border_lp);
}

void place_objects(t_object* list, int layer, int dimensions) {
  for (t_object const* o = list; o; o = o->next) {
    if (o->layer != layer) continue;
    bool const rectangle = o->object_type == OBJ_RECTANGLE;
    // Line and fill fall back to the default rectangle separately, so an object may set one and
    // inherit the other. Other object types use their own settings.
    lp_style_type lp = rectangle && o->lp_properties.l_type == LT_DEFAULT ? default_rectangle.lp_properties
                                                                           : o->lp_properties;
    fill_style_type const& fill =
        rectangle && o->fillstyle.fillstyle == FS_DEFAULT ? default_rectangle.fillstyle : o->fillstyle;
    int const style = style_from_fill(&fill);
    switch (o->object_type) {
      case OBJ_RECTANGLE: {
        // With two corners both must be in screen coordinates, otherwise a 3D page that is not a
        // map leaves the rectangle out.
        bool const on_screen = o->kind == 1 ? o->center.scalex == screen
                                            : o->bl.scalex == screen && o->tr.scalex == screen;
        placement const how = Placement(dimensions, on_screen);
        // Rectangle applies the line properties itself, after choosing the width.
        if (how != placement::none) Rectangle(o, how, lp, style, fill);
        break;
      }
      case OBJ_CIRCLE: {
        placement const how = Placement(dimensions, o->center.scalex == screen);
        if (how == placement::none) break;
        term_apply_lp_properties(&lp);
        Circle(o, how, style, fill);
        break;
      }
      case OBJ_ELLIPSE: {
        // On a 3D page ellipses appear only in the map view, even when placed on the screen.
        int const mode = dimensions == 2 ? 2 : splot_map ? 3 : 0;
        if (mode == 0) break;
        term_apply_lp_properties(&lp);
        do_ellipse(mode, o, style);
        // Style 0 asks for the outline, drawn after the fill so that the fill does not cover it.
        if (need_fill_border(&fill)) do_ellipse(mode, o, 0);
        break;
      }
      case OBJ_POLYGON:
        term_apply_lp_properties(&lp);
        do_polygon(dimensions, o, style);
        if (need_fill_border(&fill)) do_polygon(dimensions, o, 0);
        break;
      default: break;
    }
  }
}

// Approximates the ellipse by 72 straight edges. Each point is turned by the orientation in the
// extent's own units and mapped to terminal units after that. With half axes 2 and 1 and an
// orientation of 90 degrees, the first point has the offset (0, 2).
void do_ellipse(int mode, t_object const* e, int style) {
  if (mode != 2 && mode != 3) return;
  placement const how = mode == 2 ? placement::flat : placement::map3d;
  double const phi = e->orientation * M_PI / 180;
  double const a = e->extent.x * 0.5, b = e->extent.y * 0.5;
  double cx, cy;
  MapPoint(how, &e->center, &cx, &cy, "ellipse");
  corner_point corners[73];
  position offset;
  offset.scalex = e->extent.scalex;
  offset.scaley = e->extent.scaley;
  for (int i = 0; i < 73; ++i) {
    // Seventy-two steps of this size make one full turn, so the last of the 73 corners meets the
    // first and closes the outline.
    double const t = i * 0.08726646259971647;
    offset.x = std::cos(t) * a * std::cos(phi) - std::sin(t) * b * std::sin(phi);
    offset.y = std::cos(t) * a * std::sin(phi) + std::sin(t) * b * std::cos(phi);
    double dx, dy;
    MapSize(how, &offset, &dx, &dy, "ellipse");
    corners[i] = corner_point{term_coord(cx + dx), term_coord(cy + dy), 0};
  }
  corners[0].style = style;
  if (style) {
    // Passes 72 corners, as the last repeats the first. The fill style travels in the first
    // corner.
    if (term->filled_polygon) term->filled_polygon(72, corners);
    return;
  }
  for (int i = 0; i < 72; ++i) draw_clip_line(corners[i].x, corners[i].y, corners[i + 1].x, corners[i + 1].y);
}

void do_polygon(int dimensions, t_object const* p, int style) {
  // Fewer than two corners make no edge to draw or fill.
  if (!p->vertex || p->vertices < 2) return;
  std::size_t const n = static_cast<std::size_t>(p->vertices);
  // Keeps the current area for now. The scope is here to undo the change that a corner may make in
  // the loop below.
  clip_area_scope const scope(clip_area);
  PolygonRoom(n);
  for (std::size_t i = 0; i < n; ++i) {
    position const& v = p->vertex[i];
    if (dimensions == 3)
      map3d_position(&v, &gCorners[i].x, &gCorners[i].y, "pvert");
    else
      map_position(&v, &gCorners[i].x, &gCorners[i].y, "pvert");
    gCorners[i].style = 0;
    // One corner in screen or graph coordinates is enough to let the whole polygon extend over the
    // canvas.
    if (v.scalex == screen || v.scalex == graph || v.scaley == screen || v.scaley == graph) clip_area = &canvas;
  }
  // A terminal without polygon filling goes on to the outline below, even when a fill style is
  // given.
  if (term->filled_polygon && style) {
    std::size_t out = 0;
    int last = 0;
    // Rebuilds the polygon from its clipped edges. An edge wholly inside gives its start corner, a
    // cut edge gives both of its new ends, and an edge outside gives nothing.
    for (std::size_t i = 0; i + 1 < n; ++i) {
      int x1 = gCorners[i].x, y1 = gCorners[i].y, x2 = gCorners[i + 1].x, y2 = gCorners[i + 1].y;
      last = clip_line(&x1, &y1, &x2, &y2);
      if (last == 1) {
        gClipped[out++] = gCorners[i];
      } else if (last == -1) {
        gClipped[out++] = corner_point{x1, y1, 0};
        gClipped[out++] = corner_point{x2, y2, 0};
      }
    }
    // An inside edge stored just its start, so the end of the last one is still missing. A
    // triangle given as 4 corners, all inside, stores 3 starts and then this one.
    if (last == 1) gClipped[out++] = gCorners[n - 1];
    // Nothing is left to fill, and there is no first corner to hold the style.
    if (out == 0) return;
    gClipped[0].style = style;
    term->filled_polygon(static_cast<int>(out), gClipped);
    return;
  }
  if (term->path) term->path(0);
  for (std::size_t i = 0; i + 1 < n; ++i)
    draw_clip_line(gCorners[i].x, gCorners[i].y, gCorners[i + 1].x, gCorners[i + 1].y);
  // Closes the outline unless the last corner already repeats the first, which would add an edge
  // of no length.
  if (gCorners[n - 1].x != gCorners[0].x || gCorners[n - 1].y != gCorners[0].y)
    draw_clip_line(gCorners[n - 1].x, gCorners[n - 1].y, gCorners[0].x, gCorners[0].y);
  if (term->path) term->path(1);
}

// The distance from a label's place to its text: half a tic, scaled by pointsize, if a point is
// drawn there, plus the user's offset. With pointsize 1 and an h_tic of 10 the text moves 5 units
// across to clear the symbol.
void get_offsets(text_label const* label, term_entry const* t, int* htic, int* vtic) {
  *htic = *vtic = 0;
  if (label->lp_properties.pointflag) {
    *htic = term_coord(pointsize * t->h_tic * 0.5);
    *vtic = term_coord(pointsize * t->v_tic * 0.5);
  }
  int dx = 0, dy = 0;
  if (is_3d_plot) {
    map3d_position_r(&label->offset, &dx, &dy, "get_offsets");
  } else {
    double fx = 0, fy = 0;
    map_position_r(&label->offset, &fx, &fy, "get_offsets");
    dx = term_coord(fx);
    dy = term_coord(fy);
  }
  *htic = term_coord(static_cast<double>(*htic) + dx);
  *vtic = term_coord(static_cast<double>(*vtic) + dy);
}

// The offsets move the text alone; the point stays at x and y, the place the label belongs to.
void write_label(int x, int y, text_label const* label) {
  apply_pm3dcolor(&label->textcolor);
  ignore_enhanced(label->noenhanced);
  int htic, vtic;
  get_offsets(label, term, &htic, &vtic);
  unsigned const tx = Term(term_coord(static_cast<double>(x) + htic));
  unsigned const ty = Term(term_coord(static_cast<double>(y) + vtic));
  // If the terminal refuses the angle, the text is written level. Otherwise the angle is set back
  // to 0 for later text.
  if (label->rotate && term->text_angle(label->rotate)) {
    write_multiline(tx, ty, label->text, label->pos, 0, label->rotate, label->font);
    term->text_angle(0);
  } else {
    write_multiline(tx, ty, label->text, label->pos, 0, 0, label->font);
  }
  // The point is left out when its place is off the page, whereas the text is moved to the edge by
  // Term if it would start below 0.
  if (label->lp_properties.pointflag && on_page(x, y)) {
    term_apply_lp_properties(&label->lp_properties);
    term->point(Term(x), Term(y), label->lp_properties.p_type);
    // Puts the border's line properties back, so that the point's own do not affect the next
    // drawing.
    term_apply_lp_properties(&border_lp);
  }
  ignore_enhanced(false);
}

}  // namespace zplot
