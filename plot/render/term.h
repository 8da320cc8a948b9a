#pragma once

// What the language core needs of the terminal layer.
#include "LT/LExport.h"

namespace zplot {

// Set while a multiplot page is open.
LT_HIDDEN extern bool multiplot;
// The current terminal's option text.
LT_HIDDEN extern char term_options[1024];
// The output file name; null for the engine's default output.
LT_HIDDEN extern char* outstr;

// Name of the current terminal, null when there is none.
LT_HIDDEN char const* term_name();

// Blank-separated names of the built-in terminals, owned by the caller
// (made with gp_alloc; release with free).
LT_HIDDEN char* get_terminals_names();

LT_HIDDEN void term_end_plot();

struct colorspec;
struct lp_style_type;
// Makes the colour the terminal's current one.
LT_HIDDEN void apply_pm3dcolor(colorspec const* color);
struct arrow_style_type;
// The arrow of a new arrow or plot: one head, line type -2, width 1.
LT_HIDDEN void default_arrow_style(arrow_style_type* arrow);
// Fills lp from user line style n (the point flag kept), or from line type
// n - 1 when there is no such style.
LT_HIDDEN void lp_use_properties(lp_style_type* lp, int n);
LT_HIDDEN void term_end_multiplot();

}  // namespace zplot
