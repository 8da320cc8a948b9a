/*
 * Draws lines, points, arrows and text as characters into a page held in memory and prints that
 * page when it ends. DUMB_options sets the size, DUMB_init allocates from it, DUMB_graphics blanks
 * the page, the drawing calls fill it and DUMB_text writes it out, so a new size needs another
 * DUMB_init. Drawing ends in dumb_set_pixel, where bounds and priority decide whether a cell
 * changes. Lines and enhanced text share the pen position dumb_x, dumb_y. For enhanced text the
 * parser calls back into ENHdumb_OPEN and ENHdumb_FLUSH, which gather characters in enhanced_text
 * and place them as one fragment.
 */
#include "plot/render/dumb.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/parse.h"
#include "plot/language/scanner.h"
#include "plot/language/tables.h"
#include "plot/language/util.h"
#include "plot/render/enhanced.h"
#include "plot/render/term.h"
#include "plot/render/term_layer.h"

namespace zplot {

unsigned dumb_xmax = 79, dumb_ymax = 24;
int dumb_x = 0, dumb_y = 0;
bool dumb_feed = false;

namespace {

// The page: one character and one priority per cell, row 0 at the bottom.
char* gMatrix = nullptr;
// Zero on a blank page, so a drawing needs at least priority 1 to show. It lives and dies with
// gMatrix, whose null test stands for both.
signed char* gPriority = nullptr;
// The line character, or 1 for axis lines and 2 for border lines.
char gPen = '*';

// Also caps the row and the pen position of enhanced text, which keeps both well inside int.
constexpr std::int64_t kMaxCells = 10000000;

enum { DUMB_FEED, DUMB_NOFEED, DUMB_ENH, DUMB_NOENH, DUMB_SIZE, DUMB_OTHER };
// DUMB_OTHER has no case of its own in DUMB_options, so a token under no keyword is read as the
// size: "60, 20" works like "size 60, 20".
keyword_table const DUMB_opts[] = {{"f$eed", DUMB_FEED},       {"nof$eed", DUMB_NOFEED}, {"enh$anced", DUMB_ENH},
                                   {"noe$nhanced", DUMB_NOENH}, {"size", DUMB_SIZE},      {nullptr, DUMB_OTHER}};

// The fragment being collected by the enhanced-text hooks.
struct fragment {
  // Set by the first ordinary open and cleared by the flush; in between, further ordinary opens
  // change nothing.
  bool open = false;
  double base = 0.0;  // in rows
  // When false the text is not drawn, though the pen may still advance past it.
  bool show = true;
  // When false the text is drawn but the pen stays where it was.
  bool width = true;
  int overprint = 0;
};
fragment gFragment;
// The pen as it stood at an open with overprint 3, put back by an open with overprint 4.
int gSavedX = 0, gSavedY = 0;

// Works without a page too, since free accepts null. Nulling the pointers turns the drawing calls
// into no-ops until the next DUMB_init.
void FreePage() {
  std::free(gMatrix);
  std::free(gPriority);
  gMatrix = nullptr;
  gPriority = nullptr;
}

// The first and last step i (0 <= i <= n) at which start + i * dir lies in
// [0, limit); empty (first > last) when none does.
void StepsInside(std::int64_t start, int dir, std::int64_t n, std::int64_t limit, std::int64_t* first,
                 std::int64_t* last) {
  std::int64_t lo, hi;
  // Solves 0 <= start + i * dir < limit for i. Going up from 75 with limit 79 and n 10 gives steps
  // 0 to 3; going down from 85 gives 7 to 10, as 85 - 7 = 78 is the first column inside.
  if (dir > 0) {
    lo = -start;
    hi = limit - 1 - start;
  } else {
    lo = start - (limit - 1);
    hi = start;
  }
  *first = std::max<std::int64_t>(lo, 0);
  *last = std::min<std::int64_t>(hi, n);
}

void Cell(std::int64_t x, std::int64_t y, char c, int priority) {
  // Tested in 64 bits before the narrowing below, so a far-off coordinate cannot wrap around into
  // the page.
  if (x < 0 || y < 0 || x >= dumb_xmax || y >= dumb_ymax) return;
  dumb_set_pixel(static_cast<int>(x), static_cast<int>(y), c, priority);
}

}  // namespace

void dumb_set_pixel(int x, int y, char c, int priority) {
  if (!gMatrix || x < 0 || y < 0 || static_cast<unsigned>(x) >= dumb_xmax || static_cast<unsigned>(y) >= dumb_ymax)
    return;
  std::size_t const at = static_cast<std::size_t>(y) * dumb_xmax + static_cast<std::size_t>(x);
  // Equal priority loses as well: of two texts meeting in a cell, the first one drawn stays.
  if (gPriority[at] >= priority) return;
  gMatrix[at] = c;
  gPriority[at] = static_cast<signed char>(priority);
}

void DUMB_options() {
  int x = 0, y = 0;
  bool sized = false;
  while (!END_OF_COMMAND()) {
    switch (lookup_table(DUMB_opts, c_token)) {
      case DUMB_FEED: ++c_token; dumb_feed = false; break;
      case DUMB_NOFEED: ++c_token; dumb_feed = true; break;
      case DUMB_ENH:
        ++c_token;
        term->put_text = ENHdumb_put_text;
        term->flags |= TERM_ENHANCED_TEXT;
        break;
      case DUMB_NOENH:
        ++c_token;
        term->put_text = DUMB_put_text;
        term->flags &= ~TERM_ENHANCED_TEXT;
        break;
      case DUMB_SIZE: ++c_token; [[fallthrough]];
      default: {
        x = int_expression();
        if (equals(c_token, ",")) ++c_token;
        if (END_OF_COMMAND()) break;
        // Keeps the token where the second number starts, so that the error is reported there.
        int const at = c_token;
        y = int_expression();
        // The page is allocated whole: a size beyond the bound would take
        // the host's memory.
        if (x < 1 || y < 1 || static_cast<std::int64_t>(x) * y > kMaxCells)
          int_error(at, "dumb terminal size must be at least 1, 1 and at most %lld cells",
                    static_cast<long long>(kMaxCells));
        sized = true;
        break;
      }
    }
  }
  // The size takes effect only after the whole option list is read, and the terminal's own limits
  // change with it.
  if (sized) {
    dumb_xmax = term->xmax = static_cast<unsigned>(x);
    dumb_ymax = term->ymax = static_cast<unsigned>(y);
  }
  std::snprintf(term_options, sizeof term_options, "%sfeed %s size %u, %u", dumb_feed ? "no" : "",
                term->put_text == ENHdumb_put_text ? "enhanced" : "", dumb_xmax, dumb_ymax);
}

void DUMB_defaults() {
  FreePage();
  dumb_xmax = 79;
  dumb_ymax = 24;
  dumb_feed = false;
  gPen = '*';
  gFragment = fragment();
}

void DUMB_init() {
  // Drops an earlier page first, so repeated calls do not leak.
  FreePage();
  std::size_t const cells = static_cast<std::size_t>(dumb_xmax) * dumb_ymax;
  gMatrix = static_cast<char*>(gp_alloc(cells, "dumb terminal"));
  gPriority = static_cast<signed char*>(gp_alloc(cells, "dumb terminal"));
  std::memset(gMatrix, ' ', cells);
  std::memset(gPriority, 0, cells);
}

void DUMB_reset() { FreePage(); }

void DUMB_graphics() {
  if (!gMatrix) return;
  std::size_t const cells = static_cast<std::size_t>(dumb_xmax) * dumb_ymax;
  std::memset(gMatrix, ' ', cells);
  std::memset(gPriority, 0, cells);
}

void DUMB_text() {
  if (gMatrix) {
    std::fputc('\f', gpoutfile);
    // Row 0 is the bottom, so rows are written from the highest index down. Testing before the
    // decrement lets the unsigned counter stop after row 0 instead of wrapping.
    for (unsigned row = dumb_ymax; row-- > 0;) {
      char const* const line = gMatrix + static_cast<std::size_t>(row) * dumb_xmax;
      // Trailing blanks are cut from each row; a row with nothing on it becomes a bare newline.
      std::size_t used = dumb_xmax;
      while (used > 0 && line[used - 1] == ' ') --used;
      std::fwrite(line, 1, used, gpoutfile);
      if (row > 0 || !dumb_feed) std::fputc('\n', gpoutfile);
    }
  }
  std::fflush(gpoutfile);
}

void DUMB_move(unsigned x, unsigned y) {
  dumb_x = static_cast<int>(x);
  dumb_y = static_cast<int>(y);
}

// Draws from the pen to the target and leaves the pen there. One step is made per cell along the
// longer direction, and StepsInside limits the steps to those on the page, so a very long line
// costs no more than the page is wide or high.
void DUMB_vector(unsigned x_to, unsigned y_to) {
  // In 64 bits: terminal units are unsigned, the pen position may be anything.
  std::int64_t const x0 = dumb_x, y0 = dumb_y, x1 = x_to, y1 = y_to;
  std::int64_t const dx = x1 > x0 ? x1 - x0 : x0 - x1;
  std::int64_t const dy = y1 > y0 ? y1 - y0 : y0 - y1;
  int const sx = x1 < x0 ? -1 : 1, sy = y1 < y0 ? -1 : 1;
  bool const coded = gPen == 1 || gPen == 2;
  // Axis and border pens use their own code, 1 or 2, as priority, so other lines cover them.
  int const priority = coded ? gPen : 3;
  std::int64_t first, last;
  if (dx == dy) {
    char const c = coded ? '+' : gPen;
    std::int64_t f2, l2;
    StepsInside(x0, sx, dx, dumb_xmax, &first, &last);
    StepsInside(y0, sy, dy, dumb_ymax, &f2, &l2);
    // On a diagonal both coordinates move with each step, so a step counts only when it is inside
    // in both directions.
    first = std::max(first, f2);
    last = std::min(last, l2);
    for (std::int64_t i = first; i <= last; ++i) Cell(x0 + i * sx, y0 + i * sy, c, priority);
  } else if (dx > dy) {
    char const end = coded ? '+' : gPen;
    char const mid = gPen == 1 ? '.' : gPen == 2 ? '-' : gPen;
    Cell(x0, y0, end, priority);
    StepsInside(x0, sx, dx, dumb_xmax, &first, &last);
    // The ends are drawn by themselves with their own character, so the inner steps run from 1 to
    // dx - 1.
    first = std::max<std::int64_t>(first, 1);
    last = std::min<std::int64_t>(last, dx - 1);
    // Rows per column. From (0, 0) to (4, 2) the slope is 0.5, and adding 0.5 before the cut gives
    // rows 1, 1 and 2 for columns 1, 2 and 3. Only columns are limited beforehand; Cell drops rows
    // off the page.
    double const slope = static_cast<double>(y1 - y0) / static_cast<double>(dx);
    for (std::int64_t i = first; i <= last; ++i)
      Cell(x0 + i * sx, y0 + static_cast<std::int64_t>(static_cast<double>(i) * slope + 0.5), mid, priority);
    Cell(x1, y1, end, priority);
  } else {
    char const end = coded ? '+' : gPen;
    char const mid = gPen == 1 ? ':' : gPen == 2 ? '|' : gPen;
    Cell(x0, y0, end, priority);
    StepsInside(y0, sy, dy, dumb_ymax, &first, &last);
    first = std::max<std::int64_t>(first, 1);
    last = std::min<std::int64_t>(last, dy - 1);
    // Columns per row, the mirror image of the flat case: rows are stepped and the column is
    // rounded.
    double const slope = static_cast<double>(x1 - x0) / static_cast<double>(dy);
    for (std::int64_t i = first; i <= last; ++i)
      Cell(x0 + static_cast<std::int64_t>(static_cast<double>(i) * slope + 0.5), y0 + i * sy, mid, priority);
    Cell(x1, y1, end, priority);
  }
  dumb_x = static_cast<int>(x_to);
  dumb_y = static_cast<int>(y_to);
}

// Non-negative types cycle through seven characters, so 7 draws like 0. Types below -2 draw
// blanks, which still carry priority 3 and therefore erase axis and border lines they cross.
void DUMB_linetype(int lt) {
  static char const kPens[] = "*#$%@&=";
  if (lt == -1)
    gPen = 1;
  else if (lt == -2)
    gPen = 2;
  else if (lt >= 0)
    gPen = kPens[lt % 7];
  else
    gPen = ' ';
}

void DUMB_put_text(unsigned x, unsigned y, char const* text) {
  std::int64_t const length = static_cast<std::int64_t>(std::strlen(text));
  std::int64_t at = x;
  // Text that would pass the right edge is moved left to end at it: 10 characters at column 75 of
  // 79 start at 69. Text longer than the page starts at 0 and loses its tail.
  if (at + length > dumb_xmax) at = std::max<std::int64_t>(static_cast<std::int64_t>(dumb_xmax) - length, 0);
  for (char const* p = text; *p && at < dumb_xmax; ++p, ++at) Cell(at, y, *p, 5);
}

void DUMB_point(unsigned x, unsigned y, int number) {
  // Point types repeat after 26 letters: 0 is 'A', 25 is 'Z' and 26 is 'A' again.
  char const c = number == -1 ? '.' : static_cast<char>('A' + number % 26);
  Cell(x, y, c, 4);
}

void DUMB_arrow(unsigned sx, unsigned sy, unsigned ex, unsigned ey, int) {
  // The arrow borrows the pen character and position for one line of '>' and then puts both back,
  // so a line in progress continues unharmed.
  char const pen = gPen;
  int const px = dumb_x, py = dumb_y;
  gPen = '>';
  DUMB_move(sx, sy);
  DUMB_vector(ex, ey);
  gPen = pen;
  dumb_x = px;
  dumb_y = py;
}

void ENHdumb_put_text(unsigned x, unsigned y, char const* text) {
  // Text without any of these markup characters skips the parser.
  if (ignore_enhanced_text || !std::strpbrk(text, "{}^_@&~")) return DUMB_put_text(x, y, text);
  enhanced_fontscale = 1.0;
  gFragment.open = false;
  // Octal escapes come out as the character itself, since a cell holds one byte.
  std::snprintf(enhanced_escape_format, sizeof enhanced_escape_format, "%%c");
  dumb_x = static_cast<int>(x);
  dumb_y = static_cast<int>(y);
  enhanced_put(text, "", 1.0, true);
}

void ENHdumb_OPEN(char const*, double, double base, bool width, bool show, int overprint) {
  if (overprint == 4) {
    dumb_x = gSavedX;
    dumb_y = gSavedY;
  } else if (overprint == 3) {
    gSavedX = dumb_x;
    gSavedY = dumb_y;
  } else if (!gFragment.open) {
    // Base is doubled to get rows: at size 1 a superscript is raised by 0.5, which makes one full
    // row.
    gFragment = fragment{true, base * 2, show, width, overprint};
    enhanced_cur_text = enhanced_text;
  }
}

void ENHdumb_FLUSH() {
  if (!gFragment.open) return;
  *enhanced_cur_text = '\0';
  std::int64_t const length = enhanced_cur_text - enhanced_text;
  // A rise from markup may be huge or not a number: such a row is off the page.
  double const at = dumb_y + gFragment.base;
  std::int64_t const row = std::isfinite(at) ? static_cast<std::int64_t>(std::clamp(at, -1.0, static_cast<double>(kMaxCells))) : -1;
  std::int64_t x = dumb_x;
  for (char const* p = enhanced_text; *p && x < dumb_xmax; ++p, ++x)
    if (gFragment.show) Cell(x, row, *p, 5);
  if (gFragment.width) {
    // Far past the page nothing is drawn: the pen stops growing there.
    std::int64_t const advanced = dumb_x + (gFragment.overprint == 1 ? length / 2 : length);
    dumb_x = static_cast<int>(std::min<std::int64_t>(advanced, kMaxCells));
  }
  gFragment.open = false;
}

}  // namespace zplot
