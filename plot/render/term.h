#pragma once

// The terminal driver interface: one record of sizes, flags and operations
// per terminal, the fixed table of terminals and the current one. The core
// draws only through the current row, in terminal units with the origin at
// the bottom left.
#include "LT/LExport.h"
// Users of the rows mostly want the layer over them too.
#include "plot/render/term_layer.h"
#include "plot/render/term_draw.h"

namespace zplot {

struct colorspec;
struct sm_palette_type;

// Flags of a terminal.
enum {
  TERM_CAN_MULTIPLOT = 1,  // multiplot on any output
  TERM_BINARY = 4,         // the output file is opened "wb"
  TERM_ENHANCED_TEXT = 32,
  TERM_CAN_CLIP = 128,     // clips by itself: the core does not
  TERM_CAN_DASH = 256,     // takes the termoptions "dashed" and "solid"
  TERM_ALPHA_CHANNEL = 512,
  TERM_LINEWIDTH = 2048,   // takes the termoption "linewidth"
};

// A polygon corner; only the first corner's style (a packed fill) is read.
struct corner_point {
  int x = 0, y = 0;
  int style = 0;
};

// Every operation is present on every row: optional ones the core tests for
// are null where a terminal lacks them (set_font, fillbox, make_palette,
// set_color, filled_polygon, image, enhanced_*, suspend, resume, layer, path,
// previous_palette).
struct term_entry {
  char const* name;
  char const* description;
  unsigned xmax, ymax, v_char, h_char, v_tic, h_tic;
  void (*options)();
  void (*init)();
  void (*reset)();
  void (*text)();
  bool (*scale)(double, double);
  void (*graphics)();
  void (*move)(unsigned, unsigned);
  void (*vector)(unsigned, unsigned);
  void (*linetype)(int);
  void (*put_text)(unsigned, unsigned, char const*);
  bool (*text_angle)(int);
  bool (*justify_text)(int);
  void (*point)(unsigned, unsigned, int);
  void (*arrow)(unsigned, unsigned, unsigned, unsigned, int);
  bool (*set_font)(char const*);
  void (*pointsize)(double);
  int flags;
  void (*suspend)();
  void (*resume)();
  void (*fillbox)(int, unsigned, unsigned, unsigned, unsigned);
  void (*linewidth)(double);
  int (*make_palette)(sm_palette_type*);
  void (*previous_palette)();
  void (*set_color)(colorspec const*);
  void (*filled_polygon)(int, corner_point*);
  void (*image)(unsigned, unsigned, double*, corner_point*, int);
  void (*enhanced_open)(char const*, double, double, bool, bool, int);
  void (*enhanced_flush)();
  void (*enhanced_writec)(int);
  void (*layer)(int);
  void (*path)(int);
  double tscale;
};

// The current terminal; null before start-up.
LT_HIDDEN extern term_entry* term;
// The current terminal's option text.
LT_HIDDEN extern char term_options[1024];

// The do-nothing family of the rows.
LT_HIDDEN bool null_scale(double, double);
LT_HIDDEN bool null_text_angle(int angle);
LT_HIDDEN bool null_justify_text(int mode);
LT_HIDDEN void null_linewidth(double);
LT_HIDDEN void options_null();
LT_HIDDEN void UNKNOWN_null();
LT_HIDDEN void MOVE_null(unsigned, unsigned);
LT_HIDDEN void LINETYPE_null(int);
LT_HIDDEN void PUTTEXT_null(unsigned, unsigned, char const*);

// Makes the row whose name `name` (its first `length` characters) names the
// current one: an exact name wins, else a single row it is a prefix of. Null,
// nothing changed, for no or several rows.
LT_HIDDEN term_entry* change_term(char const* name, int length);
// The terminal name at the cursor (a word, a string or a string variable),
// moved past it; an unknown or ambiguous name is an error.
LT_HIDDEN term_entry* set_term();
// The start-up terminal: ZPLOTTERM, or "cairo" when it is unset.
LT_HIDDEN void init_terminal();
// Writes the names of the terminals to the diagnostics stream.
LT_HIDDEN void list_terms();
// " cairo dumb unknown ": owned by the caller (gp_alloc; release with free).
LT_HIDDEN char* get_terminals_names();
// Name of the current terminal, null when there is none.
LT_HIDDEN char const* term_name();

// Puts the start-up terminal back with its start-up options: every row's own
// option state to its default, then the start-up row chosen again.
LT_HIDDEN void restore_startup_terminal();

}  // namespace zplot
