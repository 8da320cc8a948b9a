#pragma once

// Drawing written once for every terminal in terms of its move, vector and
// filled_polygon: clipping in terminal units, the clipped pen, the default
// point symbols, arrows with their heads, arcs and sectors, and the
// terminal test page.
#include "LT/LExport.h"
#include "plot/render/term_layer.h"

namespace zplot {

// The plot area of the page, set by the 2D and 3D layouts.
LT_HIDDEN extern bounding_box plot_bounds;
// The rectangle clipping respects, or null for none. Whoever switches it
// puts it back; the end of a run points it at plot_bounds again.
LT_HIDDEN extern bounding_box* clip_area;

// The head of the next arrow, set by the arrow callers: a length of 0 or
// less takes the terminal's default head; angles in degrees; filled 0 two
// strokes, 1 closed outline, 2 filled and outlined.
LT_HIDDEN extern int curr_arrow_headlength;
LT_HIDDEN extern double curr_arrow_headangle;
LT_HIDDEN extern double curr_arrow_headbackangle;
LT_HIDDEN extern int curr_arrow_headfilled;

// Bits 1 left, 2 right, 4 below, 8 above clip_area; 0 inside or unclipped.
LT_HIDDEN int clip_point(int x, int y);
// Replaces the ends by the visible part: 1 both ends were inside (nothing
// changed), -1 clipped with a visible part, 0 nothing visible.
LT_HIDDEN int clip_line(int* x1, int* y1, int* x2, int* y2);
// The visible part with the terminal's move and vector.
LT_HIDDEN void draw_clip_line(int x1, int y1, int x2, int y2);
// The visible part with the terminal's arrow; a head stays only where its
// end point is visible.
LT_HIDDEN void draw_clip_arrow(int sx, int sy, int ex, int ey, int head);
// The pen for clipped polylines.
LT_HIDDEN void clip_move(int x, int y);
LT_HIDDEN void clip_vector(int x, int y);

// Point symbol `number` (negative: a dot) from strokes.
LT_HIDDEN void do_point(unsigned x, unsigned y, int number);
// Scale of the default point symbols; negative means 1.
LT_HIDDEN void do_pointsize(double size);
// Head bits: 1 at the end, 2 at the start; negative draws only the heads.
LT_HIDDEN void do_arrow(unsigned sx, unsigned sy, unsigned ex, unsigned ey, int head);
// Arc from `start` to `end` degrees; a style other than 0 fills the sector
// with that packed fill.
LT_HIDDEN void do_arc(unsigned cx, unsigned cy, double radius, double start, double end, int style);
// The terminal's path notices, when it has them.
LT_HIDDEN void newpath();
LT_HIDDEN void closepath();

// The terminal's test page.
LT_HIDDEN void test_term();

}  // namespace zplot
