#pragma once

// The live range of an axis while a plot is read: the current x and y axis,
// logarithmic units and the widening of an empty range.
#include "LT/LExport.h"

namespace zplot {

// The x and y axis of the plot being read or drawn.
LT_HIDDEN extern int x_axis;
LT_HIDDEN extern int y_axis;
// The z axis in use (the colour range follows it).
LT_HIDDEN extern int z_axis;

// A terminal coordinate from a double, saturating: NaN lands far off the
// page, and no value ever reaches an undefined int conversion. The bound
// leaves room to add two coordinates without overflow.
inline constexpr int TERM_COORD_LIMIT = (1 << 30) - 1;
LT_HIDDEN int term_coord(double value);
// An internal-unit value of the axis in terminal units, rounded as the
// drivers round: (value - min) * term_per_unit + term_low + 0.5, saturated.
LT_HIDDEN int axis_map(int axis, double value);
// The terminal ends of the axis for the page being drawn.
LT_HIDDEN void axis_set_graphical_range(int axis, int low, int high);

// Natural logarithm of the axis's base; 0 on a linear axis.
LT_HIDDEN double axis_ln_base(int axis);
// Both ends into internal (logarithmic) units on a log axis. With `check`
// an end of 0 or less is an error, else it becomes -HUGE_COORD.
LT_HIDDEN void axis_unlog_interval(int axis, double* min, double* max, bool check);
// The value in internal units; 0 or less on a log axis is a drawing error.
LT_HIDDEN double axis_log_value_checked(int axis, double value, char const* what);
// An empty live range: `message` when nothing was stored, an error on a
// fixed range, else widened with a warning.
LT_HIDDEN void axis_checked_extend_empty_range(int axis, char const* message);
// After the data are read: a reversed range swapped back, then both ends
// into internal units (an end of 0 or less on a log axis is an error).
LT_HIDDEN void axis_revert_and_unlog_range(int axis);
// The colour axis settled before drawing: autoscaled ends left empty take
// the z range's, both are checked for a log axis, a reversed pair swapped.
LT_HIDDEN void set_cbminmax();
// The live ends back in user units as the write-back range.
LT_HIDDEN void set_writeback_min(int axis);
LT_HIDDEN void set_writeback_max(int axis);

// The current x and y axes' axis_map.
LT_HIDDEN inline int map_x(double value) { return axis_map(x_axis, value); }
LT_HIDDEN inline int map_y(double value) { return axis_map(y_axis, value); }

}  // namespace zplot
