#include "plot/render/image.h"

#include <cmath>

#include "plot/data/plot_records.h"
#include "plot/language/error.h"
#include "plot/language/streams.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"

namespace zplot {

namespace {

// N points in scan lines of K.
struct image_grid {
  int points = 0;
  int line = 0;
};

// Which side of the line from a to b the point lies on (the sign).
double Side(coordinate const& a, coordinate const& b, coordinate const& p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// The scan-line length: the first point after the second that is not on the
// second point's side of the diagonal from the first point to the last.
bool FindGrid(coordinate const* p, int n, image_grid* grid) {
  if (n <= 0) {
    diag_puts("\nZPLOT (plot_image):  No points (visible or invisible) to plot.\n\n");
    return false;
  }
  if (n < 4) {
    diag_puts("\nZPLOT (plot_image):  Image grid must be at least 4 points (2 x 2).\n\n");
    return false;
  }
  double const first = Side(p[0], p[n - 1], p[1]);
  int k = n;
  if (first != 0) {
    for (int i = 2; i < n; ++i) {
      double const s = Side(p[0], p[n - 1], p[i]);
      if (first > 0 ? !(s > 0) : !(s < 0)) {
        k = i;
        break;
      }
    }
  }
  if (k == n) {
    diag_puts("\nZPLOT (plot_image):  Image grid must be at least 2 x 2.\n\n");
    return false;
  }
  if (n % k != 0) {
    diag_printf("\nZPLOT (plot_image):  Number of pixels cannot be factored into integers matching grid. N = %d  K = %d\n\n",
                n, k);
    return false;
  }
  grid->points = n;
  grid->line = k;
  return true;
}

// One value widening the axis like a stored point, in user units; false
// when it lies beyond an end that does not autoscale.
bool Widen(int ax, double v, bool noautoscale) {
  if (ax == AXIS_NONE || !(v > -HUGE_COORD && v < HUGE_COORD)) return true;
  axis& a = axis_array[ax];
  if (a.log) {
    v = std::exp(v * axis_ln_base(ax));
    if (!(v > 0)) return true;
  }
  if (noautoscale) return true;
  if (v < a.data_min) a.data_min = v;
  if (v > a.data_max) a.data_max = v;
  if (v < a.min) {
    if (!(a.autoscale & AUTOSCALE_MIN)) return false;
    a.min = v;
  }
  if (v > a.max) {
    if (!(a.autoscale & AUTOSCALE_MAX)) return false;
    a.max = v;
  }
  return true;
}

void UpdateAxes(curve_points const* plot, image_grid const& grid) {
  coordinate const* const p = plot->points;
  int const n = grid.points, k = grid.line, lines = n / k;
  // Half a step along a scan line and half a step across them.
  double const rx = 0.5 * (p[k - 1].x - p[0].x) / (k - 1), ry = 0.5 * (p[k - 1].y - p[0].y) / (k - 1);
  double const cx = 0.5 * (p[n - 1].x - p[k - 1].x) / (lines - 1), cy = 0.5 * (p[n - 1].y - p[k - 1].y) / (lines - 1);
  struct corner {
    int index;
    double along, across;  // -1 or +1
  };
  corner const corners[] = {{0, -1, -1}, {k - 1, 1, -1}, {n - k, -1, 1}, {n - 1, 1, 1}};
  for (corner const& c : corners) {
    double const x = p[c.index].x + c.along * rx + c.across * cx;
    double const y = p[c.index].y + c.along * ry + c.across * cy;
    if (Widen(plot->x_axis, x, plot->noautoscale)) Widen(plot->y_axis, y, plot->noautoscale);
  }
}

}  // namespace

void plot_image_or_update_axes(curve_points* plot, bool update) {
  image_grid grid;
  if (!FindGrid(plot->points, plot->p_count, &grid)) return;
  if (!update) not_available("image drawing");
  UpdateAxes(plot, grid);
}

}  // namespace zplot
