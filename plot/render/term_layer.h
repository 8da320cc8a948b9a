#pragma once

// The device-independent layer over the current terminal: the output
// stream, the page bracket, multiplot with its automatic layout, multi-line
// texts, line and point properties and packed fill styles.
#include <cstdio>

#include "LT/LExport.h"

namespace zplot {

struct colorspec;
struct fill_style_type;
struct lp_style_type;
struct arrow_style_type;

// Four signed terminal-unit edges: the page, the plot area, the key.
struct bounding_box {
  int xleft = 0, xright = 0, ybot = 0, ytop = 0;
};

// Where terminals write: the engine's output stream (handed out with each
// run's result), or the file "set output" opened.
LT_HIDDEN extern FILE* gpoutfile;
// The output file's name; null for the engine's output stream.
LT_HIDDEN extern char* outstr;
LT_HIDDEN extern bool term_initialised;
// A page is open.
LT_HIDDEN extern bool term_graphics;
LT_HIDDEN extern bool multiplot;
LT_HIDDEN extern bounding_box canvas;
LT_HIDDEN extern double term_pointsize;
// Texts are drawn plainly while set.
LT_HIDDEN extern bool ignore_enhanced_text;

// The automatic multiplot layout.
struct multiplot_layout {
  bool auto_layout = false;
  int num_rows = 0, num_cols = 0;
  bool columnsfirst = false;
  bool downwards = true;
  int act_row = 0, act_col = 0;
  double xscale = 1.0, yscale = 1.0;
  double layout_xoffset = 0.0, layout_yoffset = 0.0;
  double prev_xsize = 0.0, prev_ysize = 0.0, prev_xoffset = 0.0, prev_yoffset = 0.0;
  char* title_text = nullptr;  // owned
  char* title_font = nullptr;  // owned
  bool title_noenhanced = false;
  double title_height = 0.0;
};
LT_HIDDEN extern multiplot_layout mp_layout;

// Output to the named file through the write gate (taking over `name`,
// freeing it when refused), or back to the engine's output stream for null.
LT_HIDDEN void term_set_output(char* name);
LT_HIDDEN void term_close_output();
// Runs the terminal's init once per output; no terminal is an error.
LT_HIDDEN void term_initialise();
// Page bracket on the current terminal (inside a multiplot the page stays open).
LT_HIDDEN void term_start_plot();
LT_HIDDEN void term_end_plot();
// The set and unset commands' multiplot.
LT_HIDDEN void term_start_multiplot();
LT_HIDDEN void term_end_multiplot();
LT_HIDDEN void mp_layout_size_and_offset();
LT_HIDDEN void term_check_multiplot_okay(bool interactive_line);
// Ends an open page and gives up the terminal.
LT_HIDDEN void term_reset();

// Lines of `text` at (x, y): horizontal justification 0 left, 1 centre,
// 2 right; vertical 0 top, 1 centre, 2 bottom.
LT_HIDDEN void write_multiline(unsigned x, unsigned y, char const* text, int hor, int vert, int angle,
                               char const* font);
LT_HIDDEN bool on_page(int x, int y);
LT_HIDDEN int estimate_strlen(char const* text);
LT_HIDDEN void ignore_enhanced(bool flag);
LT_HIDDEN void term_apply_lp_properties(lp_style_type const* lp);
// Fills lp from user line style n (the point flag kept), or from line type
// n - 1 when there is no such style.
LT_HIDDEN void lp_use_properties(lp_style_type* lp, int n);
// (density or pattern << 4) + kind, cut to 16 bits; 0 for empty fills.
LT_HIDDEN int style_from_fill(fill_style_type const* fs);

// Makes the colour the terminal's current one; back to the text colour after.
LT_HIDDEN void apply_pm3dcolor(colorspec const* color);
LT_HIDDEN void reset_textcolor(colorspec const* color);
// The arrow of a new arrow or plot: one head, line type -2, width 1.
LT_HIDDEN void default_arrow_style(arrow_style_type* arrow);

// What every script run ends with: an open multiplot and page ended, sizes
// and offsets restored, the output file closed, the start-up terminal back,
// the drawing context forgotten.
LT_HIDDEN void term_end_of_run();

}  // namespace zplot
