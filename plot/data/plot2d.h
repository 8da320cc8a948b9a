#pragma once

// The plot command: its plot list parsed into records, data files read,
// functions sampled, every point stored with its range bookkeeping, the
// axes settled, and the chain handed to drawing or to table output.
#include "LT/LExport.h"
#include "plot/data/plot_records.h"

namespace zplot {

// Point i of the plot: thru, polar conversion, axis units, range state and
// the widening of autoscaled ranges. The array must hold index i.
LT_HIDDEN void store2d_point(curve_points* plot, int i, double x, double y, double xlow, double xhigh, double ylow,
                             double yhigh, double width);

struct text_label;
// Appends a label for the point (index i) to the list, a copy of its last
// label; the text runs to the first blank (or separator), outer quotes cut.
LT_HIDDEN void store_label(text_label* list, coordinate const* point, int i, char const* text, double colour);

// The storing rule of one value, shared with the surface readers: v on axis
// `ax` into *field with the point's state *s (undefined outside the finite
// band or below 0 on a log axis; the autoscaled range widened unless
// noautoscale; out of range past a fixed end).
LT_HIDDEN void store_axis_value(int ax, double v, double* field, coord_type* s, bool noautoscale);
// For refresh: a stored point (not undefined) in range again, then against
// the x and y ranges, which widen where autoscaled.
LT_HIDDEN void refresh_point(coordinate* p, int x_axis, int y_axis, bool noautoscale);

// The 2D plot request (the cursor just after "plot").
LT_HIDDEN void plot2d_request();
// An element's line and point properties when it names no line style: the
// list's next line and point types, then whatever the element gives
// ("lc 3", "pt 7", or the old "with lines 2 3").
LT_HIDDEN void parse_element_lp(lp_style_type* lp, int line_num, int point_num, bool point_style);

}  // namespace zplot
