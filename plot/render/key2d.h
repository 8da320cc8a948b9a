#pragma once

// The key of a 2D page: sized, with room taken in a margin, during the
// layout; placed once the axes are scaled; its title and box drawn before
// the plots; one entry written before each titled plot is drawn and its
// point sample after.
#include "LT/LExport.h"

namespace zplot {

struct curve_points;
struct term_entry;

// Sizes the key of the first `count` plots and takes its room from the
// plot area; the room taken in the left margin is returned, for the
// layout's automatic left edge, which is computed afresh later.
LT_HIDDEN int size_key_2d(curve_points* plots, int count);
// The key's bounds, from the scaled plot area.
LT_HIDDEN void place_key_2d();

// Where the next entry goes and how many the current column holds.
struct key_cursor {
  int xl = 0, yl = 0;
  int count = 0;
};

// The key title and box; the cursor at the first row.
LT_HIDDEN key_cursor draw_key_frame_2d();
// The entry of one plot before it is drawn; true when it has one, which
// then gets end_key_entry_2d after the plot.
LT_HIDDEN bool begin_key_entry_2d(curve_points* plot, key_cursor& at);
// The point sample of the entry and the step to the next row.
LT_HIDDEN void end_key_entry_2d(curve_points* plot, key_cursor& at);

// One entry: the title and the sample of the plot's line, fill, arrow or
// error bars at the reference point (xl, yl).
LT_HIDDEN void do_key_sample(curve_points* plot, char const* text, term_entry* t, int xl, int yl);

}  // namespace zplot
