/*
 * Cuts lines, step paths and filled curves down to the plot area. The crossing functions look at
 * two neighbouring points in axis units and return coordinates, while histogram steps and fills
 * are mapped to terminal units and drawn at once. Ranges come from the global axis array at each
 * call, so the axes must be set up before. Polygons for filled curves, including the bands between
 * two curves, end in one shared routine that adds closing corners, applies the one-sided test and
 * fills.
 */
#include "plot/render/clip2d.h"

#include <algorithm>
#include <cmath>

#include "plot/data/plot_records.h"
#include "plot/language/error.h"
#include "plot/language/set_geometry.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/term.h"
#include "plot/render/term_layer.h"

namespace zplot {

namespace {

struct span {
  double lo, hi;
};

// A reversed axis has min above max. Swapping here lets every range test rely on lo <= hi; a range
// of 10 to 0 gives lo 0 and hi 10.
span ordered(int ax) {
  axis const& a = axis_array[ax];
  return a.min <= a.max ? span{a.min, a.max} : span{a.max, a.min};
}

bool inside(span s, double v) { return v >= s.lo && v <= s.hi; }

double clamp_to(span s, double v) {
  if (v < s.lo) return s.lo;
  if (v > s.hi) return s.hi;
  return v;
}

// v lies between a and b, either order, bounds included.
bool between(double v, double a, double b) { return (v >= a && v <= b) || (v >= b && v <= a); }

// Strict on both sides, so an end lying on the bound is no crossing. True also implies a != b,
// which lets callers divide by b - a.
bool crosses(double a, double b, double bound) { return (a < bound && b > bound) || (a > bound && b < bound); }

void move_to(int x, int y) { term->move(static_cast<unsigned>(x), static_cast<unsigned>(y)); }
void vector_to(int x, int y) { term->vector(static_cast<unsigned>(x), static_cast<unsigned>(y)); }

corner_point corner(int x, int y) {
  corner_point c;
  c.x = x;
  c.y = y;
  return c;
}

// Closing corners go behind the outline, from the last point back towards the first: for target 1,
// down from the last point to the low y border, then along it to the first point's x. Corners that
// do not fit in capacity are dropped.
void close_and_fill(int count, corner_point* corners, int capacity, curve_points const* plot, int target) {
  if (count < 1 || !corners || !plot || capacity < count) return;
  filledcurves_opts const& opts = plot->filledcurves_options;
  double side = 0;
  int n = count;
  auto append = [&](int x, int y) {
    if (n < capacity) corners[n++] = corner(x, y);
  };
  switch (target) {
    case 1:
    case 3: {
      int const y = target == 1 ? axis_array[FIRST_Y_AXIS].term_low : axis_array[FIRST_Y_AXIS].term_high;
      append(corners[count - 1].x, y);
      append(corners[0].x, y);
      break;
    }
    case 2:
    case 4: {
      int const x = target == 2 ? axis_array[FIRST_X_AXIS].term_low : axis_array[FIRST_X_AXIS].term_high;
      append(x, corners[count - 1].y);
      append(x, corners[0].y);
      break;
    }
    case 5:
    case 7: {
      int const x = map_x(opts.at);
      // Signed offsets from the closing line, in terminal units. Their sum tells where the corners
      // lie on balance: 5, 3 and -2 give 6, the right-hand side.
      for (int i = 0; i < count; ++i) side += static_cast<double>(corners[i].x) - x;
      append(x, corners[count - 1].y);
      append(x, corners[0].y);
      break;
    }
    case 6:
    case 8: {
      int const y = map_y(opts.at);
      for (int i = 0; i < count; ++i) side += static_cast<double>(corners[i].y) - y;
      append(corners[count - 1].x, y);
      append(corners[0].x, y);
      break;
    }
    case 9:
      append(map_x(opts.at), map_y(opts.aty));
      break;
    case FILLEDCURVES_BETWEEN:
      // This entry is the marker fill_between leaves behind the corners; without room for one the
      // side counts as negative.
      side = count < capacity && corners[count].x > 0 ? 1 : -1;
      // Neighbouring intervals share this vertical edge. Pulling it one unit towards corner 0
      // keeps translucent fills from covering the same column twice. One inserted crossing moves
      // the edge from corners 2 and 3 to 3 and 4.
      if (plot->fill_properties.fillstyle == FS_TRANSPARENT_SOLID && count > 3) {
        int const d = corners[2].x < corners[0].x ? -1 : 1;
        if (corners[2].x == corners[3].x) {
          corners[2].x -= d;
          corners[3].x -= d;
        } else if (count > 4 && corners[3].x == corners[4].x) {
          corners[3].x -= d;
          corners[4].x -= d;
        }
      }
      break;
    default:
      break;
  }
  if ((target >= 5 && target <= 8) || target == FILLEDCURVES_BETWEEN) {
    if (opts.oneside > 0 && side < 0) return;
    if (opts.oneside < 0 && side > 0) return;
  }
  corners[0].style = style_from_fill(&plot->fill_properties);
  term->filled_polygon(n, corners);
}

}  // namespace

bool x_inrange(double v) { return inside(ordered(x_axis), v); }
bool y_inrange(double v) { return inside(ordered(y_axis), v); }
double x_clamp(double v) { return clamp_to(ordered(x_axis), v); }
double y_clamp(double v) { return clamp_to(ordered(y_axis), v); }

// The result starts at the inside point, so a return of 0 or EDGE_BOTH_HUGE leaves ex, ey there. i
// must be at least 1.
int edge_intersect(coordinate const* points, int i, double* ex, double* ey) {
  coordinate const& in = points[i].type == INRANGE ? points[i] : points[i - 1];
  coordinate const& out = points[i].type == INRANGE ? points[i - 1] : points[i];
  axis const& xa = axis_array[x_axis];
  axis const& ya = axis_array[y_axis];
  *ex = in.x;
  *ey = in.y;

  // No slope can be computed towards -HUGE_COORD. The segment is taken as parallel to that axis
  // and meets its min border at the inside point's other coordinate.
  if (out.x == -HUGE_COORD || out.y == -HUGE_COORD) {
    if (out.x == -HUGE_COORD && out.y == -HUGE_COORD) return EDGE_BOTH_HUGE;
    if (out.x == -HUGE_COORD) {
      *ex = xa.min;
      return EDGE_X_MIN;
    }
    *ey = ya.min;
    return EDGE_Y_MIN;
  }

  if (in.y == out.y) {
    if (between(xa.max, in.x, out.x)) {
      *ex = xa.max;
      return EDGE_X_MAX;
    }
    if (between(xa.min, in.x, out.x)) {
      *ex = xa.min;
      return EDGE_X_MIN;
    }
    graph_error("error in edge_intersect");
  }
  if (in.x == out.x) {
    if (between(ya.max, in.y, out.y)) {
      *ey = ya.max;
      return EDGE_Y_MAX;
    }
    if (between(ya.min, in.y, out.y)) {
      *ey = ya.min;
      return EDGE_Y_MIN;
    }
    graph_error("error in edge_intersect");
  }

  // A crossing counts only if it lies within the other axis's range, and a border through an end
  // point is skipped. With both ranges 0 to 10, a segment from (5, 5) to (15, 25) meets y = 10 at
  // x = 10 / 20 * 5 + 5 = 7.5, giving EDGE_Y_MAX.
  auto try_y_side = [&](double side, int code) {
    if (!between(side, in.y, out.y) || side == in.y || side == out.y) return 0;
    double const x = (out.x - in.x) / (out.y - in.y) * (side - in.y) + in.x;
    if (!x_inrange(x)) return 0;
    *ex = x;
    *ey = side;
    return code;
  };
  auto try_x_side = [&](double side, int code) {
    if (!between(side, in.x, out.x) || side == in.x || side == out.x) return 0;
    double const y = (out.y - in.y) / (out.x - in.x) * (side - in.x) + in.y;
    if (!y_inrange(y)) return 0;
    *ex = side;
    *ey = y;
    return code;
  };
  if (int const c = try_y_side(ya.min, EDGE_Y_MIN)) return c;
  if (int const c = try_y_side(ya.max, EDGE_Y_MAX)) return c;
  if (int const c = try_x_side(xa.min, EDGE_X_MIN)) return c;
  if (int const c = try_x_side(xa.max, EDGE_X_MAX)) return c;
  return 0;
}

bool two_edge_intersect(coordinate const* points, int i, double* lx, double* ly) {
  coordinate const& a = points[i - 1];
  coordinate const& b = points[i];
  axis const& xa = axis_array[x_axis];
  axis const& ya = axis_array[y_axis];
  span const xs = ordered(x_axis);
  span const ys = ordered(y_axis);

  int const huge = (a.x == -HUGE_COORD) + (a.y == -HUGE_COORD) + (b.x == -HUGE_COORD) + (b.y == -HUGE_COORD);
  if (huge >= 2) return false;
  // With one infinite coordinate the segment runs parallel to that axis through the other point.
  // It crosses the area only if that point lies beyond the upper bound, and then it spans the full
  // range.
  if (huge == 1) {
    if (a.y == -HUGE_COORD || b.y == -HUGE_COORD) {
      coordinate const& other = a.y == -HUGE_COORD ? b : a;
      if (!(other.y > ys.hi) || !inside(xs, other.x)) return false;
      lx[0] = lx[1] = other.x;
      ly[0] = ya.min;
      ly[1] = ya.max;
      return true;
    }
    coordinate const& other = a.x == -HUGE_COORD ? b : a;
    if (!(other.x > xs.hi) || !inside(ys, other.y)) return false;
    ly[0] = ly[1] = other.y;
    lx[0] = xa.min;
    lx[1] = xa.max;
    return true;
  }

  if (a.x == b.x && a.y == b.y) return false;
  if (a.x == b.x) {
    if (!inside(xs, a.x) || !between(ya.min, a.y, b.y)) return false;
    lx[0] = lx[1] = a.x;
    ly[0] = ya.min;
    ly[1] = ya.max;
    return true;
  }
  if (a.y == b.y) {
    if (!inside(ys, a.y) || !between(xa.min, a.x, b.x)) return false;
    ly[0] = ly[1] = a.y;
    lx[0] = xa.min;
    lx[1] = xa.max;
    return true;
  }

  // The visible part runs from the latest entry to the earliest exit, with t kept in 0 to 1; the
  // cases above ensure dx and dy are not 0. With both ranges 0 to 10, (-5, 0) to (15, 10) gives t0
  // = 0.25 and t1 = 0.75, so the ends are (0, 2.5) and (10, 7.5).
  double const dx = b.x - a.x;
  double const dy = b.y - a.y;
  double const tx_lo = (xs.lo - a.x) / dx;
  double const tx_hi = (xs.hi - a.x) / dx;
  double const ty_lo = (ys.lo - a.y) / dy;
  double const ty_hi = (ys.hi - a.y) / dy;
  double const t0 = std::max({0.0, std::min(tx_lo, tx_hi), std::min(ty_lo, ty_hi)});
  double const t1 = std::min({1.0, std::max(tx_lo, tx_hi), std::max(ty_lo, ty_hi)});
  if (!(t1 >= t0)) return false;
  lx[0] = a.x + t0 * dx;
  ly[0] = a.y + t0 * dy;
  lx[1] = a.x + t1 * dx;
  ly[1] = a.y + t1 * dy;
  double const wx = (xs.hi - xs.lo) / 100000.0;
  double const wy = (ys.hi - ys.lo) / 100000.0;
  return lx[0] >= xs.lo - wx && lx[0] <= xs.hi + wx && ly[0] >= ys.lo - wy && ly[0] <= ys.hi + wy;
}

// The path follows a.y to b.x, then turns vertical. When it enters, a.y in range means the
// horizontal leg crosses, otherwise the vertical one; when it leaves, b.x out of range means it is
// already gone on the horizontal leg.
void edge_intersect_steps(coordinate const* points, int i, double* ex, double* ey) {
  coordinate const& a = points[i - 1];
  coordinate const& b = points[i];
  if (b.type == INRANGE) {
    if (y_inrange(a.y)) {
      *ex = x_clamp(a.x);
      *ey = a.y;
    } else {
      *ex = b.x;
      *ey = y_clamp(a.y);
    }
  } else if (!x_inrange(b.x)) {
    *ex = x_clamp(b.x);
    *ey = a.y;
  } else {
    *ex = b.x;
    *ey = y_clamp(b.y);
  }
}

// The legs swap: first vertical at a.x, then horizontal at b.y. So a.x decides the crossing leg on
// entry and b.y on exit.
void edge_intersect_fsteps(coordinate const* points, int i, double* ex, double* ey) {
  coordinate const& a = points[i - 1];
  coordinate const& b = points[i];
  if (b.type == INRANGE) {
    if (x_inrange(a.x)) {
      *ex = a.x;
      *ey = y_clamp(a.y);
    } else {
      *ex = x_clamp(a.x);
      *ey = b.y;
    }
  } else if (y_inrange(b.y)) {
    *ex = x_clamp(b.x);
    *ey = b.y;
  } else {
    *ex = a.x;
    *ey = y_clamp(b.y);
  }
}

// The pen moves only if the previous piece ended elsewhere, which keeps joined pieces one path. A
// skipped piece leaves last_x and last_y alone.
void histeps_vertical(int* last_x, int* last_y, double x, double y1, double y2) {
  span const ys = ordered(y_axis);
  if (!x_inrange(x)) return;
  if ((y1 < ys.lo && y2 < ys.lo) || (y1 > ys.hi && y2 > ys.hi)) return;
  // NaN gets past the comparisons above, since they are all false for it.
  if (std::isnan(y1) || std::isnan(y2)) return;
  int const px = map_x(x);
  int const py1 = map_y(y_clamp(y1));
  int const py2 = map_y(y_clamp(y2));
  if (px != *last_x || py1 != *last_y) move_to(px, py1);
  vector_to(px, py2);
  *last_x = px;
  *last_y = py2;
}

void histeps_horizontal(int* last_x, int* last_y, double x1, double x2, double y) {
  span const xs = ordered(x_axis);
  if (!y_inrange(y)) return;
  if ((x1 < xs.lo && x2 < xs.lo) || (x1 > xs.hi && x2 > xs.hi)) return;
  if (std::isnan(x1) || std::isnan(x2)) return;
  int const px1 = map_x(x_clamp(x1));
  int const px2 = map_x(x_clamp(x2));
  int const py = map_y(y);
  if (px1 != *last_x || py != *last_y) move_to(px1, py);
  vector_to(px2, py);
  *last_x = px2;
  *last_y = py;
}

void finish_filled_curve(int count, corner_point* corners, int capacity, curve_points const* plot) {
  if (!plot) return;
  close_and_fill(count, corners, capacity, plot, plot->filledcurves_options.closeto);
}

void fill_missing_corners(corner_point* corners, int* count, int capacity, int a, int b, int c, int d) {
  axis const& xa = axis_array[x_axis];
  axis const& ya = axis_array[y_axis];
  auto x_of = [&](int code) { return map_x((code & EDGE_X_MIN) ? xa.min : xa.max); };
  auto y_of = [&](int code) { return map_y((code & EDGE_Y_MAX) ? ya.max : ya.min); };
  auto append = [&](int x, int y) {
    if (*count >= 0 && *count < capacity) corners[(*count)++] = corner(x, y);
  };
  // Opposite borders need two corners, ordered from the side left to the side re-entered. Leaving
  // at EDGE_Y_MIN and returning at EDGE_Y_MAX with d = EDGE_X_MIN adds (x min, y min), then (x
  // min, y max). Adjacent borders need the one corner between them.
  int const ab = a | b;
  if (ab == (EDGE_Y_MIN | EDGE_Y_MAX)) {
    append(x_of(d), y_of(a));
    append(x_of(d), y_of(b));
  } else if (ab == (EDGE_X_MIN | EDGE_X_MAX)) {
    append(x_of(a), y_of(c));
    append(x_of(b), y_of(c));
  } else {
    append(x_of(ab), y_of(ab));
  }
}

void fill_between(double x1, double xu1, double yl1, double yu1, double x2, double xu2, double yl2, double yu2,
                  curve_points const* plot) {
  if (!plot) return;
  span const xs = ordered(plot->x_axis);
  if (!inside(xs, x1) && !inside(xs, x2)) return;
  double const dx = x2 - x1;
  // One end is known to be in range, so for x1 <= x2 at most one of these cuts applies. With lo 0,
  // x1 = -1, x2 = 3, yl1 = 2 and yl2 = 6, yl1 becomes 2 + 1 * 4 / 4 = 3.
  if (x1 < xs.lo) {
    yl1 += (xs.lo - x1) * (yl2 - yl1) / dx;
    yu1 += (xs.lo - x1) * (yu2 - yu1) / dx;
    x1 = xs.lo;
  }
  if (x2 > xs.hi) {
    yl2 += (xs.hi - x2) * (yl2 - yl1) / dx;
    yu2 += (xs.hi - x2) * (yu2 - yu1) / dx;
    x2 = xs.hi;
  }
  if (!polar) {
    xu1 = x1;
    xu2 = x2;
  }
  span const ys = ordered(plot->y_axis);
  if (yl1 < ys.lo && yl2 < ys.lo && yu1 < ys.lo && yu2 < ys.lo) return;
  if (yl1 > ys.hi && yl2 > ys.hi && yu1 > ys.hi && yu2 > ys.hi) return;

  int const xa = plot->x_axis;
  int const ya = plot->y_axis;
  // Eight corners at most, then the side marker.
  constexpr int capacity = 10;
  corner_point box[capacity];
  int n = 0;
  auto add = [&](double x, double y) { box[n++] = corner(axis_map(xa, x), axis_map(ya, y)); };
  // Without corners at the crossings, the clamp below would bend the curve: one rising from 5 to
  // 15 must reach a bound of 10 halfway, not at the interval's end.
  auto add_crossings = [&](double ya_, double yb) {
    if (crosses(ya_, yb, ys.lo)) add(x1 + (x2 - x1) * (ys.lo - ya_) / (yb - ya_), ys.lo);
    if (crosses(ya_, yb, ys.hi)) add(x1 + (x2 - x1) * (ys.hi - ya_) / (yb - ya_), ys.hi);
  };
  add(x1, yl1);
  add(xu1, yu1);
  add_crossings(yu1, yu2);
  add(xu2, yu2);
  add(x2, yl2);
  add_crossings(yl1, yl2);

  // A reversed axis maps lo above hi, and std::clamp needs ordered bounds.
  int const t_lo = std::min(axis_map(ya, ys.lo), axis_map(ya, ys.hi));
  int const t_hi = std::max(axis_map(ya, ys.lo), axis_map(ya, ys.hi));
  for (int i = 0; i < n; ++i) box[i].y = std::clamp(box[i].y, t_lo, t_hi);

  bool below;
  // Polar curves are compared by squared distance from the origin in terminal units, others by the
  // summed gaps at both ends.
  if (polar) {
    double const ox = axis_map(xa, 0.0);
    double const oy = axis_map(ya, 0.0);
    auto d2 = [&](double x, double y) {
      double const tx = axis_map(xa, x) - ox;
      double const ty = axis_map(ya, y) - oy;
      return tx * tx + ty * ty;
    };
    below = d2(xu1, yu1) + d2(xu2, yu2) < d2(x1, yl1) + d2(x2, yl2);
  } else {
    below = (yu1 - yl1) + (yu2 - yl2) < 0;
  }
  box[n] = corner(below ? 1 : 0, 0);
  close_and_fill(n, box, capacity, plot, FILLEDCURVES_BETWEEN);
}

}  // namespace zplot
