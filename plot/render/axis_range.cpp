/*
 * Converts an axis's live range between user units and internal units, which are logarithms on a
 * log axis, and repairs ranges that are empty or reversed. axis_ln_base supplies the divisor on
 * the way in and the factor UserUnits applies on the way back. Ends are rewritten in place, mostly
 * in the shared axis_array, so a conversion to internal units must run once per range: a second
 * pass would take the logarithm of a logarithm.
 */
#include "plot/render/axis_range.h"

#include <cmath>
#include <utility>

#include "plot/data/plot_records.h"
#include "plot/language/error.h"
#include "plot/language/scanner.h"
#include "plot/language/streams.h"
#include "plot/render/axis.h"

namespace zplot {

int x_axis = FIRST_X_AXIS;
int y_axis = FIRST_Y_AXIS;

double axis_ln_base(int ax) {
  axis const& a = axis_array[ax];
  return a.log && a.base > 0 ? std::log(a.base) : 0.0;
}

void axis_unlog_interval(int ax, double* min, double* max, bool check) {
  if (!axis_array[ax].log) return;
  // Tested before either end is written, so an error leaves both in user units.
  if (check && (*min <= 0.0 || *max <= 0.0))
    int_error(NO_CARET, "%s range must be greater than 0 for log scale", axis_defaults[ax].name);
  double const ln_base = axis_ln_base(ax);
  *min = *min <= 0.0 ? -HUGE_COORD : std::log(*min) / ln_base;
  *max = *max <= 0.0 ? -HUGE_COORD : std::log(*max) / ln_base;
}

double axis_log_value_checked(int ax, double value, char const* what) {
  if (!axis_array[ax].log) return value;
  // Negated so that a NaN is refused as well.
  if (!(value > 0.0))
    graph_error("%s has %s coord of %g; must be above 0 for log scale!", what, axis_defaults[ax].name, value);
  return std::log(value) / axis_ln_base(ax);
}

void axis_checked_extend_empty_range(int ax, char const* message) {
  axis& a = axis_array[ax];
  if (message && (a.min >= HUGE_COORD || a.max <= -HUGE_COORD)) int_error(c_token, "%s", message);
  if (a.max - a.min != 0.0) return;
  int const autoscale = a.autoscale;
  if (autoscale == AUTOSCALE_NONE) int_error(c_token, "Can't plot with an empty %s range!", axis_defaults[ax].name);
  // One percent of the upper end, or 1 where that end is 0: with both ends autoscaled, [5:5]
  // becomes [4.95:5.05] and [0:0] becomes [-1:1].
  double const widen = a.max == 0.0 ? 1.0 : 0.01 * std::fabs(a.max);
  bool const quiet = ax == FIRST_Z_AXIS && !message;
  if (!quiet) diag_printf("Warning: empty %s range [%g:%g], ", axis_defaults[ax].name, a.min, a.max);
  if (autoscale & AUTOSCALE_MIN) a.min -= widen;
  if (autoscale & AUTOSCALE_MAX) a.max += widen;
  if (!quiet) diag_printf("adjusting to [%g:%g]\n", a.min, a.max);
}

void axis_revert_and_unlog_range(int ax) {
  axis& a = axis_array[ax];
  if (a.reversed) std::swap(a.min, a.max);
  axis_unlog_interval(ax, &a.min, &a.max, true);
}

namespace {

double UserUnits(int ax, double value) {
  return axis_array[ax].log ? std::exp(value * axis_ln_base(ax)) : value;
}

}  // namespace

void set_cbminmax() {
  axis& cb = axis_array[COLOR_AXIS];
  axis const& z = axis_array[FIRST_Z_AXIS];
  // The z range is held in the z axis's internal units, so it goes back to user units before the
  // colour axis applies its own log setting.
  if ((cb.set_autoscale & AUTOSCALE_MIN) && cb.min >= HUGE_COORD) cb.min = UserUnits(FIRST_Z_AXIS, z.min);
  cb.min = axis_log_value_checked(COLOR_AXIS, cb.min, "color axis");
  if ((cb.set_autoscale & AUTOSCALE_MAX) && cb.max <= -HUGE_COORD) cb.max = UserUnits(FIRST_Z_AXIS, z.max);
  cb.max = axis_log_value_checked(COLOR_AXIS, cb.max, "color axis");
  if (cb.min > cb.max) std::swap(cb.min, cb.max);
}

void set_writeback_min(int ax) { axis_array[ax].writeback_min = UserUnits(ax, axis_array[ax].min); }
void set_writeback_max(int ax) { axis_array[ax].writeback_max = UserUnits(ax, axis_array[ax].max); }

}  // namespace zplot
