#include "plot/data/interpol.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "plot/data/plot_records.h"
#include "plot/data/tridiag.h"
#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/run_scope.h"
#include "plot/language/set.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"

namespace zplot {

namespace {

bool InBand(double v) { return v > -HUGE_COORD && v < HUGE_COORD; }

// An axis end in internal units; an end that has no logarithm is below all.
double ToInternal(int ax, double v) {
  if (!axis_array[ax].log) return v;
  return v > 0 ? std::log(v) / axis_ln_base(ax) : -HUGE_COORD;
}

double ToUser(int ax, double v) { return axis_array[ax].log ? std::exp(v * axis_ln_base(ax)) : v; }

// Scratch space of one curve, released on every way out.
template <class T>
class work_array {
 public:
  work_array(int n, char const* label)
      : mData(static_cast<T*>(gp_alloc_array(n > 0 ? static_cast<std::size_t>(n) : 1, sizeof(T), label))) {}
  work_array(work_array const&) = delete;
  work_array& operator=(work_array const&) = delete;
  ~work_array() { std::free(mData); }
  T& operator[](int i) { return mData[i]; }
  T* get() { return mData; }
  T* release() {
    T* const data = mData;
    mData = nullptr;
    return data;
  }

 private:
  T* mData;
};

// One axis's live range as the points generated for a curve widen it: in
// internal units while the curve is made, written back in user units.
class generated_range {
 public:
  explicit generated_range(int ax)
      : mAxis(ax), mMin(ToInternal(ax, axis_array[ax].min)), mMax(ToInternal(ax, axis_array[ax].max)) {}

  // False when v lies beyond an end that does not autoscale.
  bool Admit(double v) {
    int const autoscale = axis_array[mAxis].autoscale;
    if (v < mMin) {
      if (!(autoscale & AUTOSCALE_MIN)) return false;
      mMin = v;
      mMinMoved = true;
    }
    if (v > mMax) {
      if (!(autoscale & AUTOSCALE_MAX)) return false;
      mMax = v;
      mMaxMoved = true;
    }
    return true;
  }

  void WriteBack() const {
    if (mMinMoved) axis_array[mAxis].min = ToUser(mAxis, mMin);
    if (mMaxMoved) axis_array[mAxis].max = ToUser(mAxis, mMax);
  }

  double min() const { return mMin; }
  double max() const { return mMax; }

 private:
  int mAxis;
  double mMin, mMax;
  bool mMinMoved = false, mMaxMoved = false;
};

// The x and y ranges of the plot while one curve's points are generated.
class curve_ranges {
 public:
  explicit curve_ranges(curve_points const* plot) : mX(plot->x_axis), mY(plot->y_axis) {
    x_axis = plot->x_axis;
    y_axis = plot->y_axis;
  }

  // A generated point: its extents are itself, no width. A value that is
  // not a finite coordinate makes it undefined, never in range, and is kept
  // as 0 so that a table prints a number.
  void Store(coordinate* p, double x, double y) {
    bool const defined = InBand(x) && InBand(y);
    if (!InBand(x)) x = 0;
    if (!InBand(y)) y = 0;
    p->x = p->xlow = p->xhigh = x;
    p->y = p->ylow = p->yhigh = y;
    p->z = -1;
    if (!defined)
      p->type = UNDEFINED;
    else
      p->type = mX.Admit(x) && mY.Admit(y) ? INRANGE : OUTRANGE;
  }

  void WriteBack() const {
    mX.WriteBack();
    mY.WriteBack();
  }

  generated_range const& x() const { return mX; }
  generated_range const& y() const { return mY; }

 private:
  generated_range mX, mY;
};

void Separator(coordinate* p) {
  *p = coordinate();
  p->type = UNDEFINED;
}

// a + b t + c t^2 + d t^3 on interval i, t from x_i.
struct cubic {
  double a, b, c, d;
};

// The spline of one curve sampled into dest (samples_1 points).
void DoCubic(curve_points const* plot, cubic const* spline, coordinate const* p, int n, coordinate* dest) {
  curve_ranges ranges(plot);
  int const xa = plot->x_axis, ya = plot->y_axis;
  bool const log_x = axis_array[xa].log, log_y = axis_array[ya].log;
  double const start = std::max(p[0].x, ranges.x().min());
  double const end = std::min(p[n - 1].x, ranges.x().max());
  if (!(start < end)) int_error(plot->token, "Cannot smooth: no data within fixed xrange!");
  double const ymin = ranges.y().min(), ymax = ranges.y().max();
  double const step = (end - start) / (samples_1 - 1);
  int l = 0;
  for (int i = 0; i < samples_1; ++i) {
    double const x = start + i * step;
    while (l < n - 2 && x >= p[l + 1].x) ++l;
    double const t = log_x ? ToUser(xa, x) - ToUser(xa, p[l].x) : x - p[l].x;
    cubic const& s = spline[l];
    double y = ((s.d * t + s.c) * t + s.b) * t + s.a;
    if (log_y) y = y > 0 ? std::log(y) / axis_ln_base(ya) : ymin - (ymax - ymin);
    ranges.Store(&dest[i], x, y);
  }
  ranges.WriteBack();
}

// The curve's x and y in user units, and the interval widths h.
struct user_points {
  user_points(curve_points const* plot, coordinate const* p, int n)
      : x(n, "spline points"), y(n, "spline points"), h(n, "spline points") {
    for (int i = 0; i < n; ++i) {
      x[i] = ToUser(plot->x_axis, p[i].x);
      y[i] = ToUser(plot->y_axis, p[i].y);
    }
    for (int i = 0; i + 1 < n; ++i) h[i] = x[i + 1] - x[i];
  }
  work_array<double> x, y, h;
};

// b and d of each interval from a and c.
void FinishCoefficients(cubic* s, double const* a, double const* c, double const* h, int n) {
  for (int i = 0; i + 1 < n; ++i) {
    s[i].a = a[i];
    s[i].c = c[i];
    s[i].b = (a[i + 1] - a[i]) / h[i] - (2 * c[i] + c[i + 1]) * h[i] / 3;
    s[i].d = (c[i + 1] - c[i]) / (3 * h[i]);
  }
}

double Slopes(double const* y, double const* h, int i) {
  return 3 * ((y[i + 2] - y[i + 1]) / h[i + 1] - (y[i + 1] - y[i]) / h[i]);
}

// The natural cubic spline through the curve.
void CubicSpline(curve_points const* plot, coordinate const* p, int n, coordinate* dest) {
  if (n < 3) int_error(plot->token, "Can't calculate splines, need at least 3 points");
  user_points u(plot, p, n);
  work_array<double[3]> band(n - 2, "spline matrix");
  work_array<double> r(n - 2, "spline matrix"), c(n, "spline matrix");
  for (int i = 0; i < n - 2; ++i) {
    band[i][0] = u.h[i];
    band[i][1] = 2 * (u.h[i] + u.h[i + 1]);
    band[i][2] = u.h[i + 1];
    r[i] = Slopes(u.y.get(), u.h.get(), i);
  }
  if (!solve_tri_diag(band.get(), r.get(), c.get() + 1, n - 2)) int_error(plot->token, "Can't calculate cubic splines");
  c[0] = c[n - 1] = 0;
  work_array<cubic> spline(n - 1, "spline coefficients");
  FinishCoefficients(spline.get(), u.y.get(), c.get(), u.h.get(), n);
  DoCubic(plot, spline.get(), p, n, dest);
}

// The smoothing spline with the points' weights: a symmetric five-band
// system in c_1 .. c_{n-2}, factored without square roots (L D L^T).
void ApproximationSpline(curve_points const* plot, coordinate const* p, int n, coordinate* dest) {
  if (n < 4) int_error(plot->token, "Can't calculate approximation splines, need at least 4 points");
  for (int i = 0; i < n; ++i)
    if (p[i].z <= 0) int_error(plot->token, "Can't calculate approximation splines, all weights have to be > 0");
  user_points u(plot, p, n);
  int const rows = n - 2;
  // diag: diagonal; e: first upper band (i, i+1); f: second (i, i+2).
  work_array<double> diag(rows, "spline matrix"), e(rows, "spline matrix"), f(rows, "spline matrix");
  work_array<double> r(rows, "spline matrix"), l1(rows, "spline matrix"), l2(rows, "spline matrix");
  work_array<double> c(n, "spline matrix");
  double const* h = u.h.get();
  auto const w = [p](int i) { return p[i].z; };
  auto const q = [h](int i) { return 1 / h[i]; };
  for (int i = 0; i < rows; ++i) {
    double const s = q(i) + q(i + 1);
    diag[i] = 2 * (h[i] + h[i + 1]) + 6 / (w(i) * h[i] * h[i]) + 6 / w(i + 1) * s * s +
              6 / (w(i + 2) * h[i + 1] * h[i + 1]);
    e[i] = i + 1 < rows ? h[i + 1] - 6 / (w(i + 1) * h[i + 1]) * s - 6 / (w(i + 2) * h[i + 1]) * (q(i + 1) + q(i + 2))
                        : 0;
    f[i] = i + 2 < rows ? 6 / (w(i + 2) * h[i + 1] * h[i + 2]) : 0;
    r[i] = Slopes(u.y.get(), h, i);
  }
  // d_i overwrites diag; l1_i = L(i, i-1), l2_i = L(i, i-2).
  for (int i = 0; i < rows; ++i) {
    l2[i] = i >= 2 ? f[i - 2] / diag[i - 2] : 0;
    l1[i] = i >= 1 ? (e[i - 1] - (i >= 2 ? l2[i] * l1[i - 1] * diag[i - 2] : 0)) / diag[i - 1] : 0;
    double pivot = diag[i];
    if (i >= 1) pivot -= l1[i] * l1[i] * diag[i - 1];
    if (i >= 2) pivot -= l2[i] * l2[i] * diag[i - 2];
    if (pivot == 0) int_error(plot->token, "Can't calculate approximation splines");
    diag[i] = pivot;
  }
  for (int i = 0; i < rows; ++i) {
    if (i >= 1) r[i] -= l1[i] * r[i - 1];
    if (i >= 2) r[i] -= l2[i] * r[i - 2];
  }
  for (int i = rows - 1; i >= 0; --i) {
    double v = r[i] / diag[i];
    if (i + 1 < rows) v -= l1[i + 1] * c[i + 2];
    if (i + 2 < rows) v -= l2[i + 2] * c[i + 3];
    c[i + 1] = v;
  }
  c[0] = c[n - 1] = 0;
  work_array<double> a(n, "spline matrix");
  a[0] = u.y[0] - 2 * c[1] / (w(0) * h[0]);
  for (int i = 1; i < n - 1; ++i)
    a[i] = u.y[i] - 2 / w(i) * (c[i - 1] * q(i - 1) - (q(i - 1) + q(i)) * c[i] + c[i + 1] * q(i));
  a[n - 1] = u.y[n - 1] - 2 * c[n - 2] / (w(n - 1) * h[n - 2]);
  work_array<cubic> spline(n - 1, "spline coefficients");
  FinishCoefficients(spline.get(), a.get(), c.get(), h, n);
  DoCubic(plot, spline.get(), p, n, dest);
}

// The Bezier curve with the curve's points as control points; the binomial
// weights as logarithms, so that long curves do not overflow.
void Bezier(curve_points const* plot, coordinate const* p, int n, coordinate* dest) {
  work_array<double> lc(n, "bezier coefficients");
  lc[0] = 0;
  int const half = (n - 1) / 2;
  for (int k = 1; k <= half; ++k) lc[k] = lc[k - 1] + std::log(static_cast<double>(n - k) / k);
  for (int k = half + 1; k < n; ++k) lc[k] = lc[n - 1 - k];
  curve_ranges ranges(plot);
  for (int j = 0; j < samples_1; ++j) {
    double x = 0, y = 0;
    if (j == 0) {
      x = p[0].x;
      y = p[0].y;
    } else if (j == samples_1 - 1) {
      x = p[n - 1].x;
      y = p[n - 1].y;
    } else {
      check_deadline();  // each sample costs a pass over the curve
      double const t = static_cast<double>(j) / (samples_1 - 1);
      double const base = (n - 1) * std::log1p(-t);
      double const ratio = std::log(t) - std::log1p(-t);
      for (int k = 0; k < n; ++k) {
        double const weight = std::exp(lc[k] + base + k * ratio);
        x += weight * p[k].x;
        y += weight * p[k].y;
      }
    }
    ranges.Store(&dest[j], x, y);
  }
  ranges.WriteBack();
}

// Gaussian kernels on the points, the y values as weights; a point's own z
// is its bandwidth when positive.
void KernelDensity(curve_points const* plot, coordinate const* p, int n, coordinate* dest) {
  double sum = 0, sum2 = 0, lo = p[0].x, hi = p[0].x;
  for (int i = 0; i < n; ++i) {
    sum += p[i].x;
    sum2 += p[i].x * p[i].x;
    lo = std::min(lo, p[i].x);
    hi = std::max(hi, p[i].x);
  }
  double const mean = sum / n;
  // Equal x values have no spread, whatever the rounding of the sums says.
  double const variance = lo == hi ? 0.0 : std::max(0.0, sum2 / n - mean * mean);
  double const default_bandwidth = std::sqrt(variance) * std::pow(4.0 / (3.0 * n), 0.2);
  curve_ranges ranges(plot);
  for (int j = 0; j < samples_1; ++j) {
    check_deadline();  // each sample costs a pass over the curve
    double const x = lo + (hi - lo) * j / (samples_1 - 1);
    double y = 0;
    for (int k = 0; k < n; ++k) {
      double const h = p[k].z > 0 ? p[k].z : default_bandwidth;
      double const u = (x - p[k].x) / h;
      y += p[k].y * std::exp(-0.5 * u * u) / h;
    }
    ranges.Store(&dest[j], x, y / 2.5066282746310002);
  }
  ranges.WriteBack();
}

}  // namespace

int next_curve(curve_points const* plot, int* start) {
  int i = *start;
  while (i < plot->p_count && plot->points[i].type == UNDEFINED) ++i;
  *start = i;
  int n = 0;
  while (i + n < plot->p_count && plot->points[i + n].type != UNDEFINED) ++n;
  return n;
}

int num_curves(curve_points const* plot) {
  int curves = 0, start = 0;
  for (int n; (n = next_curve(plot, &start)) > 0; start += n) ++curves;
  return curves;
}

void sort_points(curve_points* plot) {
  int start = 0;
  for (int n; (n = next_curve(plot, &start)) > 0; start += n)
    std::stable_sort(plot->points + start, plot->points + start + n,
                     [](coordinate const& a, coordinate const& b) { return a.x < b.x; });
}

namespace {

// A merged point outside a fixed end (either axis) is out of range.
coord_type Recheck(int ax, double v) {
  axis const& a = axis_array[ax];
  if (a.log) {
    if (v <= -HUGE_COORD) return OUTRANGE;
    v = ToUser(ax, v);
  }
  if (!(a.autoscale & AUTOSCALE_MIN) && v < a.min) return OUTRANGE;
  if (!(a.autoscale & AUTOSCALE_MAX) && v > a.max) return OUTRANGE;
  return INRANGE;
}

}  // namespace

void cp_implode(curve_points* plot) {
  x_axis = plot->x_axis;
  y_axis = plot->y_axis;
  bool const sums = plot->plot_smooth == SMOOTH_FREQUENCY || plot->plot_smooth == SMOOTH_CUMULATIVE;
  int const old_count = plot->p_count;
  coordinate* const p = plot->points;
  int out = 0, start = 0;
  for (int n; (n = next_curve(plot, &start)) > 0; start += n) {
    int const end = start + n;
    for (int i = start; i < end;) {
      double const x = p[i].x;
      double y = 0, xlow = 0, xhigh = 0, ylow = 0, yhigh = 0;
      bool all_in_range = true;
      int k = i;
      for (; k < end && p[k].x == x; ++k) {
        y += p[k].y;
        xlow += p[k].xlow;
        xhigh += p[k].xhigh;
        ylow += p[k].ylow;
        yhigh += p[k].yhigh;
        all_in_range = all_in_range && p[k].type == INRANGE;
      }
      if (!sums) {
        double const size = k - i;
        y /= size;
        xlow /= size;
        xhigh /= size;
        ylow /= size;
        yhigh /= size;
      }
      // out <= i: the set was read before its place is written.
      coordinate& o = p[out++];
      o.x = x;
      o.y = y;
      o.xlow = xlow;
      o.xhigh = xhigh;
      o.ylow = ylow;
      o.yhigh = yhigh;
      o.type = INRANGE;
      if (!all_in_range) {
        o.type = Recheck(plot->x_axis, x);
        if (o.type == INRANGE) o.type = Recheck(plot->y_axis, y);
      }
      i = k;
    }
    if (out < old_count) p[out++].type = UNDEFINED;
  }
  plot->p_count = out;
  cp_extend(plot, out);
}

void gen_interp_frequency(curve_points* plot) {
  bool const cumulative = plot->plot_smooth == SMOOTH_CUMULATIVE;
  int start = 0;
  for (int n; (n = next_curve(plot, &start)) > 0; start += n) {
    curve_ranges ranges(plot);
    double sum = 0;
    for (int i = start; i < start + n; ++i) {
      coordinate* const p = &plot->points[i];
      sum += p->y;
      ranges.Store(p, p->x, cumulative ? sum : p->y);
    }
    ranges.WriteBack();
  }
}

void gen_interp(curve_points* plot) {
  int const curves = num_curves(plot);
  if (curves == 0) {
    cp_extend(plot, 0);
    plot->p_count = 0;
    return;
  }
  std::int64_t const per_curve = std::int64_t(samples_1) + 1;
  std::int64_t const size = per_curve * curves;
  if (size > INT_MAX) int_error(plot->token, "too many points in plot");
  work_array<coordinate> table(static_cast<int>(size), "interpolation table");
  int first = 0;
  for (int curve = 0; curve < curves; ++curve) {
    check_deadline();
    int const n = next_curve(plot, &first);
    coordinate const* const p = plot->points + first;
    coordinate* const dest = table.get() + curve * per_curve;
    switch (plot->plot_smooth) {
      case SMOOTH_CSPLINES: CubicSpline(plot, p, n, dest); break;
      case SMOOTH_ACSPLINES: ApproximationSpline(plot, p, n, dest); break;
      case SMOOTH_BEZIER: case SMOOTH_SBEZIER: Bezier(plot, p, n, dest); break;
      case SMOOTH_KDENSITY: KernelDensity(plot, p, n, dest); break;
      default: int_error(plot->token, "unknown smoothing kind");
    }
    Separator(&dest[samples_1]);
    first += n;
  }
  std::free(plot->points);
  plot->points = table.release();
  plot->p_max = static_cast<int>(size);
  plot->p_count = static_cast<int>(size - 1);
}

void smooth_points(curve_points* plot) {
  int const kind = plot->plot_smooth;
  if (kind == SMOOTH_NONE) return;
  if (kind != SMOOTH_BEZIER && kind != SMOOTH_KDENSITY) {
    sort_points(plot);
    cp_implode(plot);
  }
  if (kind == SMOOTH_FREQUENCY || kind == SMOOTH_CUMULATIVE)
    gen_interp_frequency(plot);
  else if (kind != SMOOTH_UNIQUE)
    gen_interp(plot);
}

}  // namespace zplot
