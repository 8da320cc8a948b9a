// Gridding of scattered surface data ("set dgrid3d"): the scan lines of a
// data surface replaced by a regular grid whose values are weighted averages
// of the data or a thin-plate spline through them.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "plot/data/matrix.h"
#include "plot/data/plot2d.h"
#include "plot/data/plot3d.h"
#include "plot/data/surface_records.h"
#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/run_scope.h"
#include "plot/language/set_geometry.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"

namespace zplot {

namespace {

// One defined input point: x and y place it on the plane, z is the value to be averaged or
// interpolated.
struct data_point {
  double x, y, z;
};

using owned_block = std::unique_ptr<void, decltype(&std::free)>;

// The spline's kernel. The test for r > 0 supplies the limit at zero, where the product itself
// would be 0 times minus infinity, a NaN.
double Phi(double r) { return r > 0.0 ? r * r * std::log(r) : 0.0; }

// The thin-plate spline through the points: weights w then c0, c1, c2.
class thin_plate_spline {
 public:
  // Builds and solves a symmetric system of m + 3 equations, m being the defined points. Each of
  // the first m rows demands that the surface pass through one point; the last three demand that
  // the weights, and the weights times x and times y, sum to zero. total may exceed points.size(),
  // since undefined points count there too.
  thin_plate_spline(std::vector<data_point> const& points, std::size_t total)
      : mPoints(points), mWork(nullptr, &std::free), mRows(nullptr, &std::free) {
    // One block of (n + 3)(n + 8) doubles, n counting every point read;
    // sized in 64 bits so a large n ends as "out of memory" at once.
    std::uint64_t const n = total;
    // The block holds 3n doubles, then the right-hand side b, then the square matrix. For n = m =
    // 4 that is 12 + 7 + 49 = 68 of the 84 cells reserved. The bound on n below keeps this product
    // from passing as valid after a wrap.
    std::uint64_t const cells = (n + 3) * (n + 8);
    if (n > (std::uint64_t(1) << 31) || cells > kMaxAllocation / sizeof(double))
      int_error(NO_CARET, "out of memory for %s", "thin plate splines in dgrid3d");
    int const m = static_cast<int>(points.size());
    int const size = m + 3;
    mWork.reset(gp_alloc_array(static_cast<std::size_t>(cells), sizeof(double), "thin plate splines in dgrid3d"));
    mRows.reset(gp_alloc_array(static_cast<std::size_t>(n + 3), sizeof(double*), "matrix : thin plate splines 2d"));
    auto* const work = static_cast<double*>(mWork.get());
    auto** const rows = static_cast<double**>(mRows.get());
    double* const b = work + 3 * n;
    double* const matrix = b + size;
    for (int r = 0; r < size; ++r) rows[r] = matrix + static_cast<std::size_t>(r) * static_cast<std::size_t>(size);
    for (int a = 0; a < m; ++a) {
      rows[a][a] = 0.0;
      for (int c = a + 1; c < m; ++c) {
        // The kernel enters with a minus sign, which At repeats by subtracting; the two must
        // change together.
        double const v = -Phi(std::hypot(points[a].x - points[c].x, points[a].y - points[c].y));
        rows[a][c] = rows[c][a] = v;
      }
      rows[m][a] = rows[a][m] = 1.0;
      rows[m + 1][a] = rows[a][m + 1] = points[a].x;
      rows[m + 2][a] = rows[a][m + 2] = points[a].y;
      b[a] = points[a].z;
    }
    // The side conditions have zero on the right and no term in c0, c1 or c2, so this 3 by 3
    // corner is zero.
    for (int r = m; r < size; ++r) {
      b[r] = 0.0;
      for (int c = m; c < size; ++c) rows[r][c] = 0.0;
    }
    // The decomposition fills this index and the back substitution reads it, so both calls must
    // share it and run in this order.
    owned_block const index(gp_alloc_array(static_cast<std::size_t>(size), sizeof(int), "indexes lu"), &std::free);
    double parity = 0;
    lu_decomp(rows, size, static_cast<int*>(index.get()), &parity);
    lu_backsubst(rows, size, static_cast<int const*>(index.get()), b);
    // The answer replaces b in place, so mSolution points into mWork, which has to live as long as
    // the spline. The row pointers served the solving alone and can go.
    mSolution = b;
    mRows.reset();
  }

  double At(double x, double y) const {
    int const m = static_cast<int>(mPoints.size());
    double const* const s = mSolution;
    double z = s[m];
    for (int k = 0; k < m; ++k) z -= s[k] * Phi(std::hypot(mPoints[k].x - x, mPoints[k].y - y));
    return z + s[m + 1] * x + s[m + 2] * y;
  }

 private:
  // A reference, not a copy: the vector must outlive the spline and stay unchanged, because At
  // pairs weight k with point k.
  std::vector<data_point> const& mPoints;
  owned_block mWork;
  owned_block mRows;
  double const* mSolution = nullptr;
};

// No root is taken, as the result serves just as a divisor for weights. Offsets 3 and 4 give 7 for
// norm 1, 25 for norm 2 and 25 * 25 = 625 for norm 4. Callers pass absolute differences, so pow
// gets no negative base.
double QnormDistance(double dx, double dy) {
  switch (dgrid3d_norm_value) {
    case 1: return dx + dy;
    case 2: return dx * dx + dy * dy;
    case 4: {
      double const s = dx * dx + dy * dy;
      return s * s;
    }
    case 8: {
      double const s = dx * dx + dy * dy;
      return s * s * s * s;
    }
    case 16: {
      double s = dx * dx + dy * dy;
      s *= s;
      s *= s;
      return s * s;
    }
    default: return std::pow(dx, dgrid3d_norm_value) + std::pow(dy, dgrid3d_norm_value);
  }
}

// The scaled distance, formed without overflow of the squares.
double ScaledDistance(double dx, double dy) {
  double const ax = std::fabs(dx), ay = std::fabs(dy);
  double const larger = ax > ay ? ax : ay, smaller = ax > ay ? ay : ax;
  // Two zero offsets would make the ratio below 0/0. Otherwise the ratio is at most 1: offsets 3
  // and 4 give 4 * sqrt(1 + 0.5625) = 5.
  if (larger == 0.0) return 0.0;
  double const ratio = smaller / larger;
  return larger * std::sqrt(1.0 + ratio * ratio);
}

double Weight(double d) {
  switch (dgrid3d_mode) {
    case DGRID3D_GAUSS: return std::exp(-d * d);
    case DGRID3D_EXP: return std::exp(-d);
    case DGRID3D_CAUCHY: return 1.0 / (1.0 + d * d);
    case DGRID3D_BOX: return d < 1.0 ? 1.0 : 0.0;
    case DGRID3D_HANN: return d < 1.0 ? 0.5 * (1.0 - std::cos(2.0 * M_PI * d)) : 0.0;
    default: return 0.0;
  }
}

double WeightedAverage(std::vector<data_point> const& points, double x, double y) {
  double sum = 0.0, weights = 0.0;
  if (dgrid3d_mode == DGRID3D_QNORM) {
    for (data_point const& p : points) {
      double const d = QnormDistance(std::fabs(p.x - x), std::fabs(p.y - y));
      // A grid point lying on a data point takes its value as it is, which also avoids dividing by
      // zero; among duplicates the first one read wins. Otherwise values 10 and 20 at distances 1
      // and 4 give (10 + 5) / 1.25 = 12.
      if (d == 0.0) return p.z;
      sum += p.z / d;
      weights += 1.0 / d;
    }
  } else {
    for (data_point const& p : points) {
      double const w = Weight(ScaledDistance((p.x - x) / dgrid3d_x_scale, (p.y - y) / dgrid3d_y_scale));
      sum += w * p.z;
      weights += w;
    }
  }
  // With no weight at all, as when the box kernel finds no point closer than one scale, this is
  // 0/0, a NaN that the caller passes on to store_axis_value.
  return sum / weights;
}

// Grid coordinates on a log axis are logarithms, while min and max are in user units, hence the
// exponential: with base 10, an internal 2 is compared as 100. An autoscaled end rejects nothing.
bool OutsideFixedRange(int ax, double internal) {
  axis const& a = axis_array[ax];
  double const v = a.log ? std::exp(internal * axis_ln_base(ax)) : internal;
  return (v < a.min && !(a.autoscale & AUTOSCALE_MIN)) || (v > a.max && !(a.autoscale & AUTOSCALE_MAX));
}

}  // namespace

// The points are gathered and the spline is solved before sp is touched, so an error up to there
// leaves the old surface in place.
void grid_data_surface(surface_points* sp) {
  int const columns = dgrid3d_col_fineness, rows = dgrid3d_row_fineness;
  if (sp->color_from_column && columns > 0 && rows > 0)
    int_error(NO_CARET, "Gridding of the color column is not implemented");
  std::vector<data_point> points;
  std::size_t total = 0;
  double x_min = 0, x_max = 0, y_min = 0, y_max = 0;
  int curves = 0;
  for (iso_curve const* c = sp->iso_curves; c && curves < sp->iso_count; c = c->next, ++curves) {
    total += static_cast<std::size_t>(c->p_count);
    for (int i = 0; i < c->p_count; ++i) {
      coordinate const& p = c->points[i];
      // Out-of-range points still take part; just the undefined ones are left out, though total
      // has counted them.
      if (p.type == UNDEFINED) continue;
      if (points.empty()) {
        x_min = x_max = p.x;
        y_min = y_max = p.y;
      }
      x_min = std::fmin(x_min, p.x);
      x_max = std::fmax(x_max, p.x);
      y_min = std::fmin(y_min, p.y);
      y_max = std::fmax(y_max, p.y);
      points.push_back({p.x, p.y, p.z});
    }
  }
  std::unique_ptr<thin_plate_spline> spline;
  if (dgrid3d_mode == DGRID3D_SPLINES && !points.empty()) spline = std::make_unique<thin_plate_spline>(points, total);

  // Takes over the old curves and frees them when the function's scope is left, while sp already
  // refers to the new list.
  struct list_guard {
    iso_curve* curves;
    ~list_guard() { iso_free_list(curves); }
  } old{sp->iso_curves};
  sp->iso_curves = nullptr;
  sp->iso_count = columns;
  sp->grid_topology = true;
  // n columns span n - 1 gaps: 0 to 10 in 5 columns steps by 2.5. A single column stays at x_min
  // rather than dividing by zero.
  double const dx = columns > 1 ? (x_max - x_min) / (columns - 1) : 0.0;
  double const dy = rows > 1 ? (y_max - y_min) / (rows - 1) : 0.0;
  for (int c = 0; c < columns; ++c) {
    check_deadline();
    double const x = x_min + c * dx;
    iso_curve* const curve = iso_alloc(rows);
    // Each curve goes to the front, so the finished list runs from the largest x down to the
    // smallest.
    curve->next = sp->iso_curves;
    sp->iso_curves = curve;
    for (int r = 0; r < rows; ++r) {
      coordinate& p = curve->points[r];
      double const y = y_min + r * dy;
      p.x = x;
      p.y = y;
      if (points.empty()) {
        // Nothing defined to grid: every grid point is undefined.
        p.type = UNDEFINED;
        continue;
      }
      p.type = OutsideFixedRange(FIRST_X_AXIS, x) || OutsideFixedRange(FIRST_Y_AXIS, y) ? OUTRANGE : INRANGE;
      double const z = spline ? spline->At(x, y) : WeightedAverage(points, x, y);
      store_axis_value(FIRST_Z_AXIS, z, &p.z, &p.type, sp->noautoscale);
      // The colour gets its own copy of the state, so storing it cannot change the type already
      // settled for the point.
      coord_type colour_state = p.type;
      store_axis_value(COLOR_AXIS, z, &point_colour(p), &colour_state, sp->noautoscale);
    }
    curve->p_count = rows;
  }
}

}  // namespace zplot
