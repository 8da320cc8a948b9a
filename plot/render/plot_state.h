#pragma once

// Drawing-side state the language reads and sets.
#include "LT/LExport.h"

namespace zplot {

// The last plot was a splot.
LT_HIDDEN extern bool is_3d_plot;
// When set, the next replot is dropped silently once.
LT_HIDDEN extern bool replot_disabled;

// The current terminal draws colour maps (it has palette and colour handlers).
LT_HIDDEN bool term_draws_colour_maps();
// Draws a stored 2D plot list again.
struct curve_points;
LT_HIDDEN void do_plot(curve_points* first, int count);

// Running heights of a rowstacked histogram, one per row: ylow the sum of
// the negative values, yhigh of the positive ones.
struct coordinate;
LT_HIDDEN extern coordinate* stackheight;
LT_HIDDEN extern int stack_count;

struct histogram_style;
// Drops the stacked heights; with a record, makes it a copy of the histogram
// settings holding `title_text` (owned), first in the list after histogram_opts.
LT_HIDDEN void init_histogram(histogram_style* record, char* title_text);
// Frees the records after `record` with their titles; the record stays.
LT_HIDDEN void free_histlist(histogram_style* record);

}  // namespace zplot
