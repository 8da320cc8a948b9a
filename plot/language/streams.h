#pragma once

// The engine's two output streams. Library code never writes to the process's
// stdout or stderr: diagnostics (errors, warnings, show, print) go to an
// engine-owned memory stream unless a host or a test routes them to a FILE*,
// and the engine's "standard output" is always an engine-owned memory stream.
#include <cstdio>
#include <string>

#include "LT/LExport.h"

namespace zplot {

// Where diagnostics go now; never null.
LT_HIDDEN FILE* engine_diagnostics();
// The engine's standard output; never null.
LT_HIDDEN FILE* engine_output();

// Routes diagnostics to `stream` (null: back to the engine's memory stream).
// Returns the previous routing (null when it was the memory stream).
LT_HIDDEN FILE* route_engine_diagnostics(FILE* stream);

// Hand out and clear what the memory streams hold (under the plot lock:
// engine_session collects them at the end of each run).
LT_HIDDEN std::string take_engine_diagnostics();
LT_HIDDEN std::string take_engine_output();

// printf onto the diagnostics stream, flushed per call.
LT_HIDDEN void diag_printf(char const* format, ...) __attribute__((format(printf, 1, 2)));
LT_HIDDEN void diag_puts(char const* text);

}  // namespace zplot
