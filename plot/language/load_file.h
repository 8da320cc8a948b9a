#pragma once

// The load-file stack: every nesting level (a file read by load or call, a
// text run by evaluate, the bridge's own lines) saves the command line and
// its tokens and gets them back when it ends, also when an error unwinds it.
#include <cstdio>

#include "LT/LExport.h"

namespace zplot {

// Deeper nesting fails with "load/call nesting too deep".
inline constexpr int kMaxLoadDepth = 64;

// Lines read from the innermost load file; 0 at the outer level.
LT_HIDDEN extern int inline_num;
// $0 to $9 of the innermost call; owned.
LT_HIDDEN extern char* call_args[10];
// The file being read was started by call.
LT_HIDDEN extern bool do_load_arg_substitution;

// The innermost frame's file name, null when that frame has none.
LT_HIDDEN char const* lf_location_name();
// Pops every frame still on the stack, as the end of each file would.
LT_HIDDEN void lf_unwind_all();

LT_HIDDEN void lf_push(FILE* file);
LT_HIDDEN bool lf_pop();
// The innermost frame's stream; null when it has none or there is no frame.
LT_HIDDEN FILE* lf_top();
// Saves the current line and tokens in the innermost frame.
LT_HIDDEN void lf_save_line();

// Reads and runs a script file; `name` (owned) goes to the frame. A null
// file fails with "Cannot open <load|call> file '<name>'".
LT_HIDDEN void load_file(FILE* file, char* name, bool with_arguments);

// Opens a file for reading by its name, else in each directory of the load
// path. Only regular files are opened, and nothing waits on a device or a
// FIFO. A write mode goes to the write gate instead, without a path search.
LT_HIDDEN FILE* loadpath_fopen(char const* name, char const* mode);

// Remembers the current terminal and its options; pop_terminal selects it again.
LT_HIDDEN void push_terminal(bool report);
LT_HIDDEN void pop_terminal();
// Forgets the pushed terminal.
LT_HIDDEN void clear_pushed_terminal();

}  // namespace zplot
