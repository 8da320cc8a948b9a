#pragma once

// The text terminal "dumb": a page of character cells, one terminal unit
// each, printed to the output stream at the end of the page. Where several
// drawings meet in a cell the higher priority wins: axis lines 1, border
// lines 2, other lines 3, points 4, text 5.
#include "LT/LExport.h"

namespace zplot {

LT_HIDDEN extern unsigned dumb_xmax, dumb_ymax;
// The pen position (also the enhanced-text position).
LT_HIDDEN extern int dumb_x, dumb_y;
// Set by "nofeed": no newline after the last row.
LT_HIDDEN extern bool dumb_feed;

LT_HIDDEN void DUMB_options();
LT_HIDDEN void DUMB_init();
LT_HIDDEN void DUMB_reset();
LT_HIDDEN void DUMB_graphics();
LT_HIDDEN void DUMB_text();
LT_HIDDEN void DUMB_move(unsigned x, unsigned y);
LT_HIDDEN void DUMB_vector(unsigned x, unsigned y);
LT_HIDDEN void DUMB_linetype(int lt);
LT_HIDDEN void DUMB_put_text(unsigned x, unsigned y, char const* text);
LT_HIDDEN void DUMB_point(unsigned x, unsigned y, int number);
LT_HIDDEN void DUMB_arrow(unsigned sx, unsigned sy, unsigned ex, unsigned ey, int head);
// Sets the cell when it is inside the page and `priority` beats the cell's.
LT_HIDDEN void dumb_set_pixel(int x, int y, char c, int priority);

// The enhanced-text hooks of the row.
LT_HIDDEN void ENHdumb_put_text(unsigned x, unsigned y, char const* text);
LT_HIDDEN void ENHdumb_OPEN(char const* font, double size, double base, bool width, bool show, int overprint);
LT_HIDDEN void ENHdumb_FLUSH();

// Sizes, feed and enhanced text back to the start-up values (the page is
// freed by DUMB_reset first).
LT_HIDDEN void DUMB_defaults();

}  // namespace zplot
