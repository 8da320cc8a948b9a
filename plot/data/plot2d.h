#pragma once

// The plot command: its plot list parsed into records, data files read,
// functions sampled, every point stored with its range bookkeeping, the
// axes settled, and the chain handed to drawing or to table output.
#include "LT/LExport.h"

namespace zplot {

struct curve_points;

// Point i of the plot: thru, polar conversion, axis units, range state and
// the widening of autoscaled ranges. The array must hold index i.
LT_HIDDEN void store2d_point(curve_points* plot, int i, double x, double y, double xlow, double xhigh, double ylow,
                             double yhigh, double width);

struct coordinate;
struct text_label;
// Appends a label for the point (index i) to the list, a copy of its last
// label; the text runs to the first blank (or separator), outer quotes cut.
LT_HIDDEN void store_label(text_label* list, coordinate const* point, int i, char const* text, double colour);

// The 2D plot request (the cursor just after "plot").
LT_HIDDEN void plot2d_request();

}  // namespace zplot
