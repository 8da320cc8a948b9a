#pragma once

// The statement level of the language: lines, macros, the command table.
#include <cstdio>

#include "LT/LExport.h"
#include "plot/language/tables.h"

namespace zplot {

// Text of the last plot command; owned.
LT_HIDDEN extern char* replot_line;
LT_HIDDEN extern int plot_token;
// What a refresh can redraw from memory: 0 nothing, 2 a 2D plot, 3 a 3D plot.
LT_HIDDEN extern int refresh_ok;
LT_HIDDEN extern int refresh_nplots;
// Set by exit and quit; reset by the line that sees it.
LT_HIDDEN extern int command_exit_status;
LT_HIDDEN extern int eval_depth;
LT_HIDDEN extern bool expand_macros;
// Statements begun since start-up, so a caller can tell what a script ran.
LT_HIDDEN extern unsigned long long statement_count;
LT_HIDDEN extern keyword_ftable const command_ftbl[];

// The engine runs no programs: warns and returns an empty text (owned by the
// caller) with status 0.
LT_HIDDEN char* do_system_func(char const* command, int* status);

// Runs the input line; 1 when exit ended it.
LT_HIDDEN int do_line();
// Runs a text as an input line in a nested frame that restores the caller's
// line and tokens.
LT_HIDDEN void do_string(char const* text);
// One pass of macro expansion over the input line; the count replaced.
LT_HIDDEN int string_expand();

// Per-line statement state back to its start (errors, a new run).
LT_HIDDEN void command_reset_after_error();

// The print command's stream: null name = diagnostics, "-" = the engine's
// standard output, else a file through the write gate.
LT_HIDDEN void print_set_output(char const* name, bool append);
LT_HIDDEN char const* print_show_output();
// Where print writes now; never null.
LT_HIDDEN FILE* print_out_stream();

}  // namespace zplot
