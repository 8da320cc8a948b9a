// Filled curves: the band between two curves, or a curve closed onto itself,
// an axis edge, a line at a value or a point, clipped at the plot area with
// the area's corners taken in where the curve runs outside.
#include <algorithm>
#include <cstdlib>

#include "plot/data/plot_records.h"
#include "plot/language/alloc.h"
#include "plot/language/reset_steps.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_styles.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/clip2d.h"
#include "plot/render/graphics2d.h"
#include "plot/render/styles2d.h"
#include "plot/render/term.h"

namespace zplot {

namespace {

// Kept between plots and pages; released at the end of each run.
corner_point* corners = nullptr;
// Counted in corners, not bytes, and kept in step with the pointer.
int corner_capacity = 0;

// Zeroing the capacity along with the pointer makes the next Reserve allocate afresh.
void FreeCorners() {
  std::free(corners);
  corners = nullptr;
  corner_capacity = 0;
}
reset_step const corners_release(reset_kind::run_end, reset_rank::plain, FreeCorners);

// Room for `more` corners after the first `count`, and for the two the
// closing may add behind them.
void Reserve(int count, int more) {
  // Summed in 64 bits so that large counts cannot overflow. With 124 corners and 4 more, 130 are
  // needed and a capacity of 128 grows to 256. The array may move, so a pointer into it does not
  // survive this call.
  long long const need = static_cast<long long>(count) + more + 2;
  if (need <= corner_capacity) return;
  long long grown = corner_capacity;
  while (grown < need) grown += 128;
  if (grown > 2147483647LL) grown = 2147483647LL;
  corners = static_cast<corner_point*>(gp_realloc_array(corners, static_cast<std::size_t>(grown),
                                                        sizeof(corner_point), "corners for filledcurves"));
  corner_capacity = static_cast<int>(grown);
}

void ClampTo(int ax, double* v) {
  axis const& a = axis_array[ax];
  // An axis may run backwards, so its ends are sorted first: with min 10 and max 0 a value of 12
  // becomes 10.
  double const lo = std::min(a.min, a.max), hi = std::max(a.min, a.max);
  if (*v < lo) *v = lo;
  if (*v > hi) *v = hi;
}

// Fills the band one pair of neighbouring points at a time. Where the two curves cross between the
// points, the piece is split there, so neither part handed to fill_between crosses itself. A pair
// with an undefined end leaves a gap.
void FillBetween(curve_points* plot) {
  coordinate const* const p = plot->points;
  for (int i = 0; i + 1 < plot->p_count; ++i) {
    coordinate const& a = p[i];
    coordinate const& b = p[i + 1];
    if (a.type == UNDEFINED || b.type == UNDEFINED) continue;
    bool crossing = false;
    double xc = 0, yc = 0;
    if (!polar) {
      // The curves cross when their distance changes sign; merely touching at a point does not
      // count. With y going 0 to 2 and yhigh 2 to 0 over x from 0 to 2, the crossing comes out at
      // (1, 1).
      if ((a.yhigh - a.y) * (b.yhigh - b.y) < 0) {
        crossing = true;
        xc = (b.x * (a.yhigh - a.y) + a.x * (b.y - b.yhigh)) / ((b.y - b.yhigh) + (a.yhigh - a.y));
        yc = a.yhigh + (xc - a.x) * (b.yhigh - a.yhigh) / (b.x - a.x);
      }
    } else {
      // In polar mode the curves have x values of their own, so both are taken as lines y = m * x
      // + b and intersected.
      double const ma = (b.y - a.y) / (b.x - a.x), ba = a.y - ma * a.x;
      double const mb = (b.yhigh - a.yhigh) / (b.xhigh - a.xhigh), bb = a.yhigh - mb * a.xhigh;
      xc = (bb - ba) / (ma - mb);
      // True only for xc strictly between the ends: with ends 0 and 4, 1 gives 3 and 5 gives -5.
      // Parallel lines yield an infinite or NaN xc, which fails the test.
      if ((a.x - xc) * (xc - b.x) > 0) {
        crossing = true;
        yc = ba + ma * xc;
      }
    }
    if (crossing) {
      fill_between(a.x, a.xhigh, a.y, a.yhigh, xc, xc, yc, yc, plot);
      fill_between(xc, xc, yc, yc, b.x, b.xhigh, b.y, b.yhigh, plot);
    } else {
      fill_between(a.x, a.xhigh, a.y, a.yhigh, b.x, b.xhigh, b.y, b.yhigh, plot);
    }
  }
}

// The corner loop of one curve closed by its target.
class corner_loop {
 public:
  // With wide_ set, the path outside the area is followed and stays part of one loop. Otherwise
  // inside() ends the loop when the curve comes back in.
  explicit corner_loop(curve_points* plot)
      : plot_(plot), wide_(plot->filledcurves_options.closeto == 0 || clip_lines2) {}

  void run() {
    coordinate const* const p = plot_->points;
    int prev = UNDEFINED;
    for (int i = 0; i < plot_->p_count; ++i) {
      Reserve(n_, 4);
      int const type = p[i].type;
      if (type == UNDEFINED) {
        if (prev != UNDEFINED) {
          // The curve started outside and left through another side than it first entered by, so
          // the corners between the two are added before closing.
          if (f_ != 0 && f_ != e_) missing(e_, f_);
          finish();
          e_ = f_ = 0;
        }
      } else if (type == OUTRANGE) {
        outside(i, prev);
      } else {
        inside(i, prev);
      }
      prev = type;
    }
    if (f_ != 0 && f_ != e_ && wide_) missing(e_, f_);
    finish();
  }

 private:
  void append(double x, double y) {
    Reserve(n_, 1);
    corners[n_++] = corner_point{axis_map(plot_->x_axis, x), axis_map(plot_->y_axis, y), 0};
  }
  void missing(int a, int b) {
    Reserve(n_, 2);
    fill_missing_corners(corners, &n_, corner_capacity, a, b, sy_, sx_);
  }
  void finish() {
    // An empty loop is skipped. The count goes back to 0 but the buffer stays for the next loop.
    // The sides e_ and f_ are left alone, as one run may finish several loops.
    if (n_ > 0) finish_filled_curve(n_, corners, corner_capacity, plot_);
    n_ = 0;
  }
  // Where the curve, leaving or entering, meets the border; which side.
  int crossing(coordinate const* seg, int i, double* x, double* y) { return edge_intersect(seg, i, x, y); }
  // Before any exit the side is kept in f_ for the closing. After one, the corners from the exit
  // side to this side are added; the same side needs none.
  void entered(int code) {
    if (e_ == 0)
      f_ = code;
    else if (code != e_)
      missing(e_, code);
  }

  void outside(int i, int prev) {
    coordinate const* const p = plot_->points;
    if (wide_) {
      int const bits = clip_point(axis_map(plot_->x_axis, p[i].x), axis_map(plot_->y_axis, p[i].y));
      // The two groups of bits are kept apart, and a group that is zero leaves the last known side
      // in place: 9 sets sx_ to 1 and sy_ to 8.
      if (bits & 3) sx_ = bits & 3;
      if (bits & 12) sy_ = bits & 12;
    }
    double ex = 0, ey = 0;
    if (prev == OUTRANGE) {
      double lx[2], ly[2];
      // Both ends are outside, yet the segment may cut through the area; if it does not, nothing
      // is added.
      if (!wide_ || !two_edge_intersect(p, i, lx, ly)) return;
      // The side lookup works on one border at a time, so the segment is shortened: from the
      // previous point to the far intersection for the entry, then from the near intersection to
      // this point for the exit.
      coordinate seg[2] = {p[i - 1], p[i]};
      seg[1].x = lx[1];
      seg[1].y = ly[1];
      // Comes before the appends, so that missing corners precede the entry point in the loop.
      entered(crossing(seg, 1, &ex, &ey));
      append(lx[0], ly[0]);
      append(lx[1], ly[1]);
      seg[0].x = lx[0];
      seg[0].y = ly[0];
      seg[1] = p[i];
      e_ = crossing(seg, 1, &ex, &ey);
    } else if (prev == INRANGE && (clip_lines1 || wide_)) {
      e_ = crossing(p, i, &ex, &ey);
      append(ex, ey);
    }
  }

  void inside(int i, int prev) {
    coordinate const* const p = plot_->points;
    double ex = 0, ey = 0;
    if (prev == OUTRANGE) {
      if (wide_) {
        entered(crossing(p, i, &ex, &ey));
        append(ex, ey);
      } else {
        // The part before the gap is filled by itself, and a new loop begins here, at the border
        // when clip_lines1 is set.
        finish();
        if (clip_lines1) {
          crossing(p, i, &ex, &ey);
          append(ex, ey);
        }
      }
    } else if (prev == INRANGE) {
      double cx = 0, cy = 0;
      // Ending the loop at the target line and starting the next from the same point keeps the
      // parts on either side separate.
      if (target_crossing(p[i - 1], p[i], &cx, &cy)) {
        append(cx, cy);
        finish();
        append(cx, cy);
      }
    } else {
      finish();
      append(p[i].x, p[i].y);
    }
    append(p[i].x, p[i].y);
  }

  // A side was asked for and the segment crosses the target line.
  bool target_crossing(coordinate const& a, coordinate const& b, double* x, double* y) const {
    filledcurves_opts const& o = plot_->filledcurves_options;
    if (o.oneside == 0 || o.closeto < 5 || o.closeto > 8) return false;
    double const v = o.at;
    bool const vertical = o.closeto == 5 || o.closeto == 7;
    // Distances of the ends from the target; opposite signs mean a crossing, and an end exactly on
    // the line does not. For a target of 2 between y 0 and y 3, d is 2 and t is -1, so the
    // crossing lies 2/3 of the way along.
    double const d = v - (vertical ? a.x : a.y), t = v - (vertical ? b.x : b.y);
    if (!(t * d < 0)) return false;
    if (vertical) {
      *x = v;
      *y = a.y + (b.y - a.y) * d / (d - t);
    } else {
      *x = a.x + (b.x - a.x) * d / (d - t);
      *y = v;
    }
    return true;
  }

  curve_points* plot_;
  bool wide_;
  int n_ = 0;
  // The side of the last exit and the side of the first entry; 0 means none so far. Both restart
  // after an undefined point.
  int e_ = 0, f_ = 0;
  int sx_ = 0, sy_ = 0;
};

}  // namespace

void plot_filledcurves(curve_points* plot) {
  filledcurves_opts& o = plot->filledcurves_options;
  if (o.closeto == FILLEDCURVES_BETWEEN) {
    if (term->filled_polygon)
      FillBetween(plot);
    else
      plot_bars(plot);
    return;
  }
  if (!term->filled_polygon) {
    plot_lines(plot);
  } else {
    // Must precede the clamping, which changes the target inside the plot's own options.
    if (!o.opt_given) o = plot->plot_type == DATA ? filledcurves_opts_data : filledcurves_opts_func;
    switch (o.closeto) {
      case 5: ClampTo(FIRST_X_AXIS, &o.at); break;
      case 6: ClampTo(FIRST_Y_AXIS, &o.at); break;
      case 7: ClampTo(SECOND_X_AXIS, &o.at); break;
      case 8: ClampTo(SECOND_Y_AXIS, &o.at); break;
      // This target is a point, so both coordinates are clamped.
      case 9:
        ClampTo(FIRST_X_AXIS, &o.at);
        ClampTo(FIRST_Y_AXIS, &o.aty);
        break;
      default: break;
    }
    corner_loop(plot).run();
  }
  // Drawn after the fill so that the line stays on top. The band between two curves has already
  // returned above.
  if (need_fill_border(&plot->fill_properties)) plot_lines(plot);
}

}  // namespace zplot
