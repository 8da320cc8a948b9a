#pragma once

// STAND-IN, remove at merge: the clipping and generic drawing the placed
// items call, until the generic terminal drawing lands with its own
// declarations (same names and signatures). Delete this header and its
// source then, and include the real one where this one is included.
#include "LT/LExport.h"
#include "plot/render/term_layer.h"

namespace zplot {

// The plot area of the page.
LT_HIDDEN extern bounding_box plot_bounds;
// The box clipping respects; null for none.
LT_HIDDEN extern bounding_box* clip_area;
// Arrow head of the next arrow (terminal units; 0 the default head).
LT_HIDDEN extern int curr_arrow_headfilled;
LT_HIDDEN extern int curr_arrow_headlength;
LT_HIDDEN extern double curr_arrow_headangle;
LT_HIDDEN extern double curr_arrow_headbackangle;

LT_HIDDEN int clip_point(int x, int y);
LT_HIDDEN int clip_line(int* x1, int* y1, int* x2, int* y2);
LT_HIDDEN void draw_clip_line(int x1, int y1, int x2, int y2);
LT_HIDDEN void draw_clip_arrow(int sx, int sy, int ex, int ey, int head);
LT_HIDDEN void do_arc(unsigned cx, unsigned cy, double radius, double start, double end, int style);

}  // namespace zplot
