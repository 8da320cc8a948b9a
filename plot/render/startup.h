#pragma once

// Engine start-up (language half), the error return and locale-neutral
// number reading.
#include "LT/LExport.h"

namespace zplot {

// Always false: the engine never prompts.
LT_HIDDEN extern bool interactive;

// The number at the start of `text`, always read with '.' as the decimal
// point whatever the locale; 0 when the text starts with no number.
LT_HIDDEN double latof(char const* text);

// Abandons the running command and the rest of the run.
[[noreturn]] LT_HIDDEN void bail_to_command_line();

// The language half of the engine's one-time start-up: input line, token
// table, "pi" and the start-up GPVAL_ variables. Runs once; later calls do
// nothing. Must run under the plot lock (the run scope calls it).
LT_HIDDEN void init_plot_language();
// True once the start-up has run to its end.
LT_HIDDEN bool engine_started();

LT_HIDDEN void interrupt_setup();
// File names are used as written: a leading "~" is not expanded.
LT_HIDDEN void gp_expand_tilde(char** name);

}  // namespace zplot
