#pragma once

// The records of a 2D plot: one curve_points per plot-list element, each
// with its array of points, chained under first_plot.
#include "LT/LExport.h"
#include "plot/language/set_label.h"
#include "plot/language/set_styles.h"
#include "plot/language/style.h"

namespace zplot {

// An empty range end and the logarithm of 0: half the largest double.
inline constexpr double HUGE_COORD = 8.98846567431158e307;
// Coordinates bound to no axis are stored raw.
inline constexpr int AXIS_NONE = 99;

enum coord_type { INRANGE = 0, OUTRANGE = 1, UNDEFINED = 2 };

enum PLOT_TYPE { FUNC = 0, DATA = 1, FUNC3D = 2, DATA3D = 3, NODATA = 4 };

struct coordinate {
  coord_type type = INRANGE;
  double x = 0, y = 0, z = 0;
  double ylow = 0, yhigh = 0;
  double xlow = 0, xhigh = 0;
};

enum smooth_kind { SMOOTH_NONE = 0, SMOOTH_ACSPLINES, SMOOTH_BEZIER, SMOOTH_CSPLINES, SMOOTH_SBEZIER,
                   SMOOTH_UNIQUE, SMOOTH_FREQUENCY, SMOOTH_CUMULATIVE, SMOOTH_KDENSITY };

// What a 2D and a 3D plot record share: the part the data-file reader reads
// and sets (options, key titles, key entries).
struct plot_header {
  int token = 0;
  int plot_type = FUNC;
  int plot_style = 0;
  char* title = nullptr;  // owned
  bool title_no_enhanced = false;
  bool title_is_auto = false;
  bool title_is_suppressed = false;
  bool noautoscale = false;
  lp_style_type lp_properties;
  arrow_style_type arrow_properties;
  text_label* labels = nullptr;  // owned list; the first node is the style template
  bool is_surface = false;       // a surface_points record, else a curve_points
};

struct curve_points : plot_header {
  curve_points* next = nullptr;
  fill_style_type fill_properties;
  int image_mode = 0;
  int image_failsafe = 0;
  filledcurves_opts filledcurves_options;
  histogram_style* histogram = nullptr;  // not owned
  int histogram_sequence = 0;
  int plot_smooth = SMOOTH_NONE;
  int p_max = 0;  // capacity
  int p_count = 0;
  int x_axis = 0;
  int y_axis = 0;
  int z_axis = 0;
  coordinate* points = nullptr;  // owned, p_max long
};

// A record with room for `count` points (none when count < 1), its line
// properties at their plot defaults.
LT_HIDDEN curve_points* cp_alloc(int count);
// The point array resized to `count` (freed below 1); points kept up to the
// smaller size, new ones zeroed; p_count unchanged.
LT_HIDDEN void cp_extend(curve_points* plot, int count);
// Frees the chain from `plot` on, with titles, points and labels.
LT_HIDDEN void cp_free(curve_points* plot);

// One scan line of a surface; a surface's iso-curves form its grid.
struct iso_curve {
  iso_curve* next = nullptr;
  int p_max = 0;  // capacity
  int p_count = 0;
  coordinate* points = nullptr;  // owned, p_max long
};

// A curve with room for n points (no points array when n < 1).
LT_HIDDEN iso_curve* iso_alloc(int n);
// The capacity made n (points freed below 1); p_count unchanged.
LT_HIDDEN void iso_extend(iso_curve* curve, int n);
// Frees one curve and its points; null does nothing.
LT_HIDDEN void iso_free(iso_curve* curve);

// The capacity a data plot grows to when `stored` points fill it.
inline int cp_next_capacity(int stored) {
  return stored > (2147483647 - 1000) / 2 ? 2147483647 : 2 * stored + 1000;
}

}  // namespace zplot
