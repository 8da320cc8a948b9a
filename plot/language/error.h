#pragma once

// Error and warning reporters. An error prints, resets the transient state
// and unwinds with engine_error to the run scope, which abandons the run.
// Script text reaches the formats only as a "%s" argument.
#include "LT/LExport.h"

namespace zplot {

// Token positions of the reporters besides a token index.
inline constexpr int NO_CARET = -1;
inline constexpr int DATAFILE = -2;

// The engine's error return; caught only by the run scope.
struct LT_HIDDEN engine_error {};

// Prompt text in front of an echoed input line; never set while scripts run.
LT_HIDDEN extern char const* current_prompt;

[[noreturn]] LT_HIDDEN void int_error(int t, char const* format, ...) __attribute__((format(printf, 2, 3)));
LT_HIDDEN void int_warn(int t, char const* format, ...) __attribute__((format(printf, 2, 3)));
[[noreturn]] LT_HIDDEN void os_error(int t, char const* format, ...) __attribute__((format(printf, 2, 3)));
[[noreturn]] LT_HIDDEN void graph_error(char const* format, ...) __attribute__((format(printf, 1, 2)));

// The message of the error that ended the current run, kept for the
// session's result; empty when none did.
LT_HIDDEN void set_engine_error_message(char const* message);
LT_HIDDEN char const* engine_error_message();
LT_HIDDEN void clear_engine_error_message();

// The name of an engine service that a later step of the build supplies.
[[noreturn]] LT_HIDDEN void not_available(char const* what);

}  // namespace zplot
