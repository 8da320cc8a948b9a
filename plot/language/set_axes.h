#pragma once

// The set handlers of axis ranges, autoscaling, log scales, time data, time
// and tic label formats, and zero axes.
#include "LT/LExport.h"

namespace zplot {

LT_HIDDEN void set_range(int axis);
LT_HIDDEN void set_autoscale();
LT_HIDDEN void set_logscale();
// Marks the axes named together in the word at the cursor ("x2y", "xcb"),
// the longest name at each place; "unknown axis" at a part that names none.
LT_HIDDEN void read_axis_names(bool marked[]);
LT_HIDDEN void set_timedata(int axis);
LT_HIDDEN void set_timefmt();
LT_HIDDEN void set_format();
LT_HIDDEN void set_zeroaxis(int axis);
// True when the format's first conversion is e, f or g.
LT_HIDDEN bool looks_like_numeric(char const* format);

}  // namespace zplot
