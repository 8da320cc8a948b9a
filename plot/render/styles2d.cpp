/*
 * Draws 2D plot styles point by point: impulses, dots, stepped lines, vectors, financebars,
 * candlesticks, circles, and the boxes and bars of histograms. Data values go through the current
 * x_axis and y_axis entries of axis_array to terminal units, and the strokes then go to the
 * current terminal as moves and vectors. A point's type, or a range test on one coordinate,
 * decides whether it is drawn whole, cut at the axis range or skipped. The step styles also depend
 * on the pen staying where the previous point left it, so the order of their calls matters.
 */
#include "plot/render/styles2d.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "plot/data/plot_records.h"
#include "plot/language/alloc.h"
#include "plot/language/set.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_styles.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/clip2d.h"
#include "plot/render/color_mapping.h"
#include "plot/render/graphics2d.h"
#include "plot/render/placed_items.h"
#include "plot/render/pm3d.h"
#include "plot/render/term.h"

namespace zplot {

namespace {

// An axis value in terminal units before rounding.
double MapDouble(int ax, double v) {
  axis const& a = axis_array[ax];
  // With min 10, 5 units per step and a low end of 100, the value 12 gives (12 - 10) * 5 + 100 =
  // 110. The fraction is kept so that callers can add half widths before converting to a
  // coordinate.
  return (v - a.min) * a.term_per_unit + a.term_low;
}

// Both ends count as inside, and a reversed axis (min 10, max 0) is tested with its ends swapped,
// so 5 is in range there. NaN fails the comparisons and is out of range.
bool InRange(int ax, double v) {
  axis const& a = axis_array[ax];
  return a.max > a.min ? (a.min <= v && v <= a.max) : (a.max <= v && v <= a.min);
}

// Moved to the nearer end of the axis range; NaN stays NaN and maps off the page.
double Clamp(int ax, double v) {
  axis const& a = axis_array[ax];
  double const lo = std::min(a.min, a.max), hi = std::max(a.min, a.max);
  return v < lo ? lo : v > hi ? hi : v;
}

// A negative coordinate wraps to a large unsigned value in this cast.
unsigned U(int v) { return static_cast<unsigned>(v); }
void Move(int x, int y) { term->move(U(x), U(y)); }
void Vector(int x, int y) { term->vector(U(x), U(y)); }
void Line(int x1, int y1, int x2, int y2) {
  Move(x1, y1);
  Vector(x2, y2);
}

// A per-point number as an int, saturated; NaN gives 0.
int Saturated(double v, double lo, double hi) {
  // The negated test catches NaN as well as values below lo, so neither reaches the last cast,
  // which is undefined for a number an int cannot hold.
  if (!(v >= lo)) return std::isnan(v) ? 0 : static_cast<int>(lo);
  if (v >= hi) return static_cast<int>(hi);
  return static_cast<int>(v);
}

// Candlestick and financebar half width in terminal units.
double DefaultHalfWidth() { return term->h_tic >= 8 ? static_cast<double>(term->h_tic / 4) : 1.0; }

// The ends of a whisker: mapped when in range, clamped otherwise; false when
// both are outside on the same side (nothing of it is visible).
struct whisker {
  // low and high follow the data values, not the page: on a reversed axis low can lie above high.
  int low, high;
  bool low_in, high_in;
};
bool Whisker(coordinate const& p, whisker* w) {
  // The two columns may come in either order.
  double const lo = std::min(p.ylow, p.yhigh), hi = std::max(p.ylow, p.yhigh);
  w->low_in = InRange(y_axis, lo);
  w->high_in = InRange(y_axis, hi);
  w->low = map_y(Clamp(y_axis, lo));
  w->high = map_y(Clamp(y_axis, hi));
  // With a range of 0 to 10, ends at 12 and 15 both clamp to 10 and the result is false. Ends at
  // -5 and 15 clamp to 0 and 10, so the whisker crosses the whole range and is drawn although
  // neither end is inside.
  return !(!w->low_in && !w->high_in && w->low == w->high);
}

}  // namespace

bool check_for_variable_color(curve_points* plot, coordinate const* point) {
  lp_style_type const& lp = plot->lp_properties;
  // A negative RGB value marks a colour per point. In all three cases the number is read from the
  // point's yhigh, and the first case that matches wins.
  if (lp.pm3d_color.type == TC_RGB && lp.pm3d_color.value < 0) {
    set_rgbcolor(Saturated(point->yhigh, 0, 0xFFFFFF));
    return true;
  }
  if (lp.pm3d_color.type == TC_Z) {
    double const gray = cb2gray(point->yhigh);
    // A value without a gray level gets the low end of the palette instead of passing NaN to the
    // terminal.
    set_color(std::isnan(gray) ? 0 : gray);
    return true;
  }
  if (lp.l_type == LT_COLORFROMCOLUMN) {
    // The numbered style is loaded into a local copy, so the plot's own properties stay as they
    // are. Only its colour is applied.
    lp_style_type style;
    lp_use_properties(&style, Saturated(point->yhigh, -2147483647.0, 2147483647.0));
    apply_pm3dcolor(&style.pm3d_color);
    return true;
  }
  return false;
}

void plot_impulses(curve_points* plot) {
  for (int i = 0; i < plot->p_count; ++i) {
    coordinate const& p = plot->points[i];
    double X = 0, Y = 0;
    if (p.type == INRANGE) {
      X = MapDouble(x_axis, p.x);
      Y = MapDouble(y_axis, p.y);
    } else if (p.type == OUTRANGE && InRange(x_axis, p.x)) {
      // The point is outside in y only, so its impulse is still drawn but stops at the nearer end:
      // with a range of 0 to 10, a value of 15 is drawn as far as 10. A point outside in x is
      // skipped below.
      X = MapDouble(x_axis, p.x);
      Y = MapDouble(y_axis, Clamp(y_axis, p.y));
    } else {
      continue;
    }
    check_for_variable_color(plot, &p);
    int const x = term_coord(X + 0.5), y = term_coord(Y + 0.5);
    // In polar mode impulses radiate from the origin; otherwise they rise vertically from the zero
    // line to the point.
    int const base_x = polar ? axis_array[x_axis].term_zero_pos : x;
    Line(base_x, axis_array[y_axis].term_zero_pos, x, y);
  }
}

void plot_dots(curve_points* plot) {
  for (int i = 0; i < plot->p_count; ++i) {
    coordinate const& p = plot->points[i];
    if (p.type != INRANGE) continue;
    check_for_variable_color(plot, &p);
    term->point(U(map_x(p.x)), U(map_y(p.y)), -1);
  }
}

namespace {

// Two out-of-range points joined by a step path: the visible legs.
void StepsBothOutside(coordinate const& a, coordinate const& b, bool forward) {
  axis const& xa = axis_array[x_axis];
  axis const& ya = axis_array[y_axis];
  double const xlo = std::min(xa.min, xa.max), xhi = std::max(xa.min, xa.max);
  double const ylo = std::min(ya.min, ya.max), yhi = std::max(ya.min, ya.max);
  // The step path never leaves the rectangle spanned by its two points, so when both lie beyond
  // the same edge nothing of it can be visible.
  if ((xlo > a.x && xlo > b.x) || (a.x > xhi && b.x > xhi)) return;
  if ((ylo > a.y && ylo > b.y) || (a.y > yhi && b.y > yhi)) return;
  // steps: across at a.y, then up at b.x; fsteps: up at a.x, then across at b.y.
  double const level = forward ? b.y : a.y;
  // level is the y of the horizontal leg and riser the x of the vertical one. From (0, 2) to (4,
  // 7), steps has level 2 and riser 4, while fsteps has level 7 and riser 0.
  double const riser = forward ? a.x : b.x;
  bool const level_in = InRange(y_axis, level), riser_in = InRange(x_axis, riser);
  // With both legs in range their corner is visible, and only the outer end of each leg has to be
  // clamped.
  if (level_in && riser_in) {
    if (forward) {
      Move(map_x(a.x), map_y(Clamp(y_axis, a.y)));
      Vector(map_x(a.x), map_y(b.y));
      Vector(map_x(Clamp(x_axis, b.x)), map_y(b.y));
    } else {
      Move(map_x(Clamp(x_axis, a.x)), map_y(a.y));
      Vector(map_x(b.x), map_y(a.y));
      Vector(map_x(b.x), map_y(Clamp(y_axis, b.y)));
    }
  } else if (level_in) {
    // The corner lies outside in x here. The point at the other end of this leg shares its y,
    // which is in range, so it must be outside in x too, and the early returns leave only the
    // opposite side. The leg therefore crosses the full width. The vertical case below follows the
    // same reasoning.
    Line(map_x(xa.min), map_y(level), map_x(xa.max), map_y(level));
  } else if (riser_in) {
    Line(map_x(riser), map_y(ya.min), map_x(riser), map_y(ya.max));
  }
}

// steps (horizontal first) and fsteps (vertical first, `forward`).
void PlotStepPath(curve_points* plot, bool forward) {
  int prev = UNDEFINED;
  int px = 0, py = 0;
  coordinate const* const points = plot->points;
  for (int i = 0; i < plot->p_count; ++i) {
    coordinate const& p = points[i];
    if (p.type == UNDEFINED) {
      // An undefined point breaks the path, so the next visible point starts afresh.
      prev = UNDEFINED;
      continue;
    }
    if (p.type == INRANGE) {
      int const x = map_x(p.x), y = map_y(p.y);
      // The pen already stands at (px, py), so no move is needed. From (10, 20) to (30, 50), steps
      // turns at (30, 20) and fsteps at (10, 50).
      if (prev == INRANGE) {
        if (forward) Vector(px, y);
        else Vector(x, py);
        Vector(x, y);
      } else if (prev == OUTRANGE) {
        if (clip_lines1) {
          double ex = 0, ey = 0;
          if (forward) edge_intersect_fsteps(points, i, &ex, &ey);
          else edge_intersect_steps(points, i, &ex, &ey);
          int const cx = map_x(ex), cy = map_y(ey);
          // The path enters the range at (cx, cy) and still has to turn its corner. If the entry
          // is already on the second leg, the first vector has zero length and does no harm.
          Move(cx, cy);
          if (forward) Vector(cx, y);
          else Vector(x, cy);
          Vector(x, y);
        } else {
          Move(x, y);
        }
      } else {
        Move(x, y);
        // The zero-length vector gives a point with no predecessor a stroke of its own, even if no
        // line follows.
        Vector(x, y);
      }
      px = x;
      py = y;
    } else if (prev == INRANGE) {
      if (clip_lines1) {
        double ex = 0, ey = 0;
        if (forward) edge_intersect_fsteps(points, i, &ex, &ey);
        else edge_intersect_steps(points, i, &ex, &ey);
        int const cx = map_x(ex), cy = map_y(ey);
        // The path runs through its corner up to the exit point. The pen is then left at the edge,
        // which is fine because re-entry from an out-of-range point begins with a move.
        if (forward) Vector(px, cy);
        else Vector(cx, py);
        Vector(cx, cy);
      }
    } else if (prev == OUTRANGE && clip_lines2) {
      // prev can be OUTRANGE only after an earlier point was handled, so the index i - 1 is valid.
      StepsBothOutside(points[i - 1], p, forward);
    }
    prev = p.type;
  }
}

// Undefined last: an x that is NaN sorts after every number.
bool XBefore(coordinate const* points, int a, int b) {
  double const xa = points[a].x, xb = points[b].x;
  // Two NaNs count as equal. A plain less-than would make NaN equivalent to every number, which
  // breaks the strict weak ordering that stable_sort requires.
  if (std::isnan(xb)) return !std::isnan(xa);
  return xa < xb;
}

}  // namespace

void plot_steps(curve_points* plot) { PlotStepPath(plot, false); }
void plot_fsteps(curve_points* plot) { PlotStepPath(plot, true); }

// Draws each point as a level that reaches halfway to its neighbours in x order. With x values 1,
// 2 and 4 the edges lie at 0.5, 1.5, 3 and 5. Sorting goes through an index array, so the plot's
// points keep their order, and out-of-range points stay in because they still set the edges of
// their neighbours.
void plot_histeps(curve_points* plot) {
  coordinate const* const points = plot->points;
  int usable = 0;
  for (int i = 0; i < plot->p_count; ++i)
    if (points[i].type != UNDEFINED) ++usable;
  // The outer edges are derived from the gap to a neighbour, so at least two points are needed;
  // this also keeps x(1) and x(n - 2) valid.
  if (usable < 2) return;
  auto* const order = static_cast<int*>(
      gp_alloc_array(static_cast<std::size_t>(usable), sizeof(int), "histeps valid point mapping"));
  int n = 0;
  for (int i = 0; i < plot->p_count; ++i)
    if (points[i].type != UNDEFINED) order[n++] = i;
  std::stable_sort(order, order + n, [points](int a, int b) { return XBefore(points, a, b); });
  auto const x = [&](int k) { return points[order[k]].x; };
  auto const y = [&](int k) { return points[order[k]].y; };

  axis const& ya = axis_array[y_axis];
  // A log axis has no zero, so the levels there stand on the lower end of the range.
  double const base = ya.log ? std::min(ya.min, ya.max) : 0.0;
  double edge = (3 * x(0) - x(1)) / 2;
  // No pen position yet: the first piece moves.
  int last_x = -TERM_COORD_LIMIT - 1, last_y = -TERM_COORD_LIMIT - 1;
  int const sx = map_x(edge), sy = map_y(base);
  if (clip_point(sx, sy) == 0) {
    Move(sx, sy);
    last_x = sx;
    last_y = sy;
  }
  double level = base;
  for (int k = 0; k + 1 < n; ++k) {
    double const next_edge = (x(k) + x(k + 1)) / 2;
    // Both helpers share the pen position through last_x and last_y, so the calls must follow the
    // path: first the riser from the old level, then the run at the new one.
    histeps_vertical(&last_x, &last_y, edge, level, y(k));
    histeps_horizontal(&last_x, &last_y, edge, next_edge, y(k));
    edge = next_edge;
    level = y(k);
  }
  double const right = (3 * x(n - 1) - x(n - 2)) / 2;
  // The last point has no right neighbour, so its edge mirrors half the gap on its left, and a
  // final riser returns to the base.
  histeps_vertical(&last_x, &last_y, edge, level, y(n - 1));
  histeps_horizontal(&last_x, &last_y, edge, right, y(n - 1));
  histeps_vertical(&last_x, &last_y, right, y(n - 1), base);
  std::free(order);
}

void plot_vectors(curve_points* plot) {
  term_apply_lp_properties(&plot->arrow_properties.lp_properties);
  apply_head_properties(&plot->arrow_properties);
  // As used below, bit 1 asks for a head at (xhigh, yhigh) and bit 2 for one at the tail. An end
  // that is clipped away loses its head.
  int const head = plot->arrow_properties.head;
  auto const arrow = [](double x1, double y1, double x2, double y2, int h) {
    term->arrow(U(map_x(x1)), U(map_y(y1)), U(map_x(x2)), U(map_y(y2)), h);
  };
  for (int i = 0; i < plot->p_count; ++i) {
    coordinate const& p = plot->points[i];
    if (p.type == UNDEFINED) continue;
    check_for_variable_color(plot, &p);
    // The tail and the head as a segment the clipping helpers read.
    coordinate seg[2];
    seg[0].x = p.x;
    seg[0].y = p.y;
    seg[0].type = p.type;
    seg[1].x = p.xhigh;
    seg[1].y = p.yhigh;
    bool const head_in = InRange(x_axis, p.xhigh) && InRange(y_axis, p.yhigh);
    seg[1].type = head_in ? INRANGE : OUTRANGE;
    double cx = 0, cy = 0;
    if (p.type == INRANGE && head_in) {
      arrow(p.x, p.y, p.xhigh, p.yhigh, head);
    } else if (p.type == INRANGE) {
      if (!clip_lines1) continue;
      edge_intersect(seg, 1, &cx, &cy);
      // Only the tail is visible. If it carries a head, the arrow is drawn backwards, from the cut
      // to the tail, so that a plain end head lands on the tail.
      if (head & 2)
        arrow(cx, cy, p.x, p.y, 1);
      else
        arrow(p.x, p.y, cx, cy, 0);
    } else if (head_in) {
      if (!clip_lines1) continue;
      edge_intersect(seg, 1, &cx, &cy);
      arrow(cx, cy, p.xhigh, p.yhigh, (head & 1) ? 1 : 0);
    } else if (clip_lines2) {
      double lx[2], ly[2];
      // Both ends are outside, so just the middle piece is drawn, without heads. No intersection
      // means the segment misses the plot.
      if (two_edge_intersect(seg, 1, lx, ly)) arrow(lx[0], ly[0], lx[1], ly[1], 0);
    }
  }
}

void plot_f_bars(curve_points* plot) {
  double const half = bar_size * DefaultHalfWidth();
  for (int i = 0; i < plot->p_count; ++i) {
    coordinate const& p = plot->points[i];
    // x is tested on its own instead of the point's type, so a bar that leaves the range only in y
    // keeps its visible part.
    if (p.type == UNDEFINED || !InRange(x_axis, p.x)) continue;
    whisker w;
    if (!Whisker(p, &w)) continue;
    double const xm = MapDouble(x_axis, p.x);
    int const x = term_coord(xm + 0.5);
    Line(x, w.low, x, w.high);
    // The left tick marks y and the right tick marks z, both ending at the stem.
    Line(term_coord(xm - half), map_y(p.y), x, map_y(p.y));
    Line(term_coord(xm + half), map_y(p.z), x, map_y(p.z));
  }
}

void plot_c_bars(curve_points* plot) {
  double const w0 = DefaultHalfWidth();
  int const fs = style_from_fill(&plot->fill_properties);
  colorspec const& border = plot->fill_properties.border_color;
  bool const border_drawn = !(border.type == TC_LT && border.lt == LT_NODRAW);
  for (int i = 0; i < plot->p_count; ++i) {
    coordinate const& p = plot->points[i];
    if (p.type == UNDEFINED || !InRange(x_axis, p.x)) continue;
    whisker w;
    if (!Whisker(p, &w)) continue;
    double const xm_double = MapDouble(x_axis, p.x);

    double left_d = 0, right_d = 0;
    // The width comes from the first source that applies: an xlow that differs from x, then a
    // non-negative boxwidth, then the bar size. In the first case the right edge mirrors the left:
    // x 5 with xlow 4.5 gives 5.5.
    if (p.xlow != p.x) {
      left_d = MapDouble(x_axis, Clamp(x_axis, p.xlow));
      right_d = MapDouble(x_axis, Clamp(x_axis, 2 * p.x - p.xlow));
    } else if (boxwidth >= 0) {
      double dl = -boxwidth / 2, dr = boxwidth / 2;
      if (!boxwidth_is_absolute) {
        bool const has_prev = i > 0 && plot->points[i - 1].type != UNDEFINED;
        bool const has_next = i + 1 < plot->p_count && plot->points[i + 1].type != UNDEFINED;
        // A relative width scales half the gap on each side. With x values 1, 2 and 4 and boxwidth
        // 0.5, the middle box runs from 2 - 0.25 to 2 + 0.5. A missing or undefined neighbour
        // borrows the other side's width; with neither, boxwidth itself is used as a width in x
        // units.
        if (has_next) dr = (plot->points[i + 1].x - p.x) * boxwidth / 2;
        if (has_prev) dl = (plot->points[i - 1].x - p.x) * boxwidth / 2;
        if (!has_prev && has_next) dl = -dr;
        if (has_prev && !has_next) dr = -dl;
      }
      left_d = MapDouble(x_axis, Clamp(x_axis, p.x + dl));
      right_d = MapDouble(x_axis, Clamp(x_axis, p.x + dr));
    } else {
      left_d = xm_double - bar_size * w0;
      right_d = xm_double + bar_size * w0;
    }
    int left = term_coord(left_d), right = term_coord(right_d), xm = term_coord(xm_double);
    if (left > right) std::swap(left, right);
    // An odd width has no middle unit, so the box grows by one: 10 to 15 becomes 10 to 16 with its
    // centre at 13. The whisker then moves at most one unit towards that centre.
    if ((right - left) % 2 != 0) {
      ++right;
      int const centre = left + (right - left) / 2;
      if (xm < centre) ++xm;
      else if (xm > centre) --xm;
    }

    bool const open_in = InRange(y_axis, p.y), close_in = InRange(y_axis, p.z);
    int const open = map_y(Clamp(y_axis, p.y)), close = map_y(Clamp(y_axis, p.z));
    int const box_low = std::min(open, close), box_high = std::max(open, close);
    // Open and close both clamped to the same end means the box is off the plot. An equal open and
    // close inside the range is kept and drawn as a flat line.
    bool const skip_box = box_low == box_high && !open_in && !close_in;
    bool const falling = p.z < p.y;

    if (plot->fill_properties.fillstyle != FS_EMPTY && border_drawn) {
      // Set again for each candle, because drawing the border of the one before may have changed
      // the line type and colour.
      term->linetype(plot->lp_properties.l_type);
      apply_pm3dcolor(&plot->lp_properties.pm3d_color);
    }
    if (term->fillbox && !skip_box && (fs != 0 || falling)) {
      // A falling box with no fill of its own is filled solid.
      term->fillbox(fs != 0 ? fs : 0x641, U(left), U(box_low), U(right - left), U(box_high - box_low));
      if (fs != 0) need_fill_border(&plot->fill_properties);
    }
    Line(xm, w.low, xm, box_low);
    Line(xm, box_high, xm, w.high);
    if (!skip_box) {
      newpath();
      Move(left, open);
      Vector(right, open);
      Vector(right, close);
      Vector(left, close);
      Vector(left, open);
      closepath();
    }
    if (plot->arrow_properties.head == 3) {
      double const length = plot->arrow_properties.head_length;
      // head_length is the fraction of the box width that the end bars cover: 0.5 on a box 20 wide
      // gives an inset of 5 on each side. Zero or less gives the full width. A clamped whisker end
      // gets no bar, as its true end is not on the plot.
      int const inset = length > 0 ? term_coord((1 - length) * (right - left) * 0.5) : 0;
      if (w.low_in) Line(left + inset, w.low, right - inset, w.low);
      if (w.high_in) Line(left + inset, w.high, right - inset, w.high);
    }
    if (falling && !term->fillbox && !skip_box) {
      // A terminal that cannot fill marks a falling box with three vertical lines instead: a box
      // from 10 to 30 gets them at 15, 20 and 25.
      Line(xm, box_low, xm, box_high);
      Line((left + xm) / 2, box_low, (left + xm) / 2, box_high);
      Line((right + xm) / 2, box_low, (right + xm) / 2, box_high);
    }
  }
}

void plot_circles(curve_points* plot) {
  int const fs = style_from_fill(&plot->fill_properties);
  colorspec const& border = plot->fill_properties.border_color;
  bool const border_drawn = !(border.type == TC_LT && border.lt == LT_NODRAW);
  for (int i = 0; i < plot->p_count; ++i) {
    coordinate const& p = plot->points[i];
    if (p.type != INRANGE) continue;
    int const x = map_x(p.x), y = map_y(p.y);
    double radius = static_cast<double>(x) - static_cast<double>(map_x(p.xlow));
    // An xlow that maps to the right of the centre gives a negative radius, which selects the
    // default one.
    if (!(radius >= 0)) {
      double ry = 0;
      map_position_r(&default_circle_radius, &radius, &ry, "radius");
    }
    // The properties are applied again for each circle because the border of the previous one may
    // have replaced them. A colour of the point's own takes precedence.
    if (!check_for_variable_color(plot, &p) && border_drawn) term_apply_lp_properties(&plot->lp_properties);
    // The fill comes first and the outline, with style 0, on top of it; the other way round the
    // fill would cover the inner part of the line.
    do_arc(U(x), U(y), radius, 0, 360, fs);
    if (border_drawn) {
      need_fill_border(&plot->fill_properties);
      do_arc(U(x), U(y), radius, 0, 360, 0);
    }
  }
}

void plot_histogram(curve_points* plot) {
  int const base = axis_array[y_axis].term_zero_pos;
  // What is drawn later lies on top, so layer 1 puts the boxes down before the error bars, and
  // other layers draw them after.
  if (bar_layer == 1) plot_boxes(plot, base);
  int const type = plot->histogram ? plot->histogram->type : histogram_opts.type;
  if (type == 4) {
    term->linewidth(histogram_opts.bar_lw);
    if (!need_fill_border(&default_fillstyle)) term->linetype(plot->lp_properties.l_type);
    plot_bars(plot);
    // The error bars changed the line width and possibly the colour, and the boxes may still
    // follow.
    term_apply_lp_properties(&plot->lp_properties);
  }
  if (bar_layer != 1) plot_boxes(plot, base);
}

}  // namespace zplot
