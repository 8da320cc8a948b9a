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

// Flags of a terminal.
enum { TERM_CAN_DASH = 256, TERM_LINEWIDTH = 2048 };

// What the set command needs of a terminal record; the drawing operations
// join it with the terminal layer.
struct termentry {
  char const* name = nullptr;
  char const* description = nullptr;
  unsigned flags = 0;
  // Reads the options at the cursor and describes them in term_options.
  void (*options)() = nullptr;
  // Present when the terminal draws enhanced text, or sets fonts.
  void (*enhanced_open)() = nullptr;
  void (*set_font)() = nullptr;
};

// The current terminal; null when none is selected.
LT_HIDDEN extern termentry* term;

// Writes the names of the terminals to the diagnostics stream.
LT_HIDDEN void list_terms();
// Reads a terminal name at the cursor and gives its record (moved past the
// name); an unknown name is an error.
LT_HIDDEN termentry* set_term();
// The terminal's page ended and its state reset.
LT_HIDDEN void term_reset();
// Output to the named file through the write gate, or back to the engine's
// standard output for null. Takes over `name` as outstr when it opens.
LT_HIDDEN void term_set_output(char* name);
LT_HIDDEN void term_start_multiplot();
// The terminal part of a fresh engine state: the start-up terminal and its
// options, nothing pushed, output back to its default, multiplot ended.
LT_HIDDEN void term_fresh_state();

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
