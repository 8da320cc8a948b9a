#pragma once

// Engine start-up, the hand-over of the drawing target, the error return and
// locale-neutral number reading.
#include "LT/LExport.h"

namespace zplot {

// Always false: the engine never prompts.
LT_HIDDEN extern bool interactive;

// What the drawing terminals draw on during a run: the session hands its
// terminal context in at the start of each run and the run's end forgets
// it. Null outside a run: the cairo row then does nothing.
struct plot_target {
  void* cairo = nullptr;  // not owned
  int width = 0;          // device pixels
  int height = 0;
};
LT_HIDDEN plot_target const& current_plot_target();
LT_HIDDEN void SetPlotContext(void* cairo, int width, int height);

// The number at the start of `text`, always read with '.' as the decimal
// point whatever the thread's or the process's locale; 0 when the text
// starts with no number.
LT_HIDDEN double latof(char const* text);

// Abandons the running command and the rest of the run: throws the engine's
// error, which the run catches.
[[noreturn]] LT_HIDDEN void bail_to_command_line();

// The engine's one-time start-up: output stream, input line, token table,
// "pi", the start-up terminal (ZPLOTTERM, else "cairo"), the settings and
// the start-up GPVAL_ variables. Once per process; later calls do nothing.
// Runs inside a run (the run scope calls it); no atexit, no stream buffering
// changed.
LT_HIDDEN void InitZPlot();
// True once the start-up has run to its end.
LT_HIDDEN bool engine_started();

LT_HIDDEN void interrupt_setup();
// File names are used as written: a leading "~" is not expanded.
LT_HIDDEN void gp_expand_tilde(char** name);

}  // namespace zplot
