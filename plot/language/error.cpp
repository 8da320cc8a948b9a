/*
 * Reports errors and warnings on the engine's diagnostics stream and ends the run after an error.
 * int_error, os_error and graph_error print the text with its location, store it for
 * engine_error_message and leave through bail_to_command_line, so control does not come back to
 * their callers; int_warn only prints. int_error also resets the data, evaluation and command
 * state and publishes GPVAL_ERRMSG. It shares gReporting with graph_error, so a failure during
 * clean-up does not start the clean-up again.
 */
#include "plot/language/error.h"

#include <cassert>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "plot/data/datafile.h"
#include "plot/language/command.h"
#include "plot/language/eval.h"
#include "plot/language/load_file.h"
#include "plot/language/run_scope.h"
#include "plot/language/util.h"
#include "plot/language/scanner.h"
#include "plot/language/streams.h"
#include "plot/render/startup.h"
#include "plot/render/term.h"

namespace zplot {

char const* current_prompt = nullptr;

namespace {

// Fixed storage: the message must survive an allocation failure.
char gErrorMessage[256] = "";

// An error raised while an error is being reported (out of memory while
// filling GPVAL_ERRMSG, say) unwinds at once instead of recursing.
bool gReporting = false;

// The input line and a caret under token t.
void PrintCaret(FILE* f, int t) {
  if (t == DATAFILE) {
    df_showdata();
    return;
  }
  if (t < 0 || screen_ok || !gp_input_line) return;
  char const* const prompt = current_prompt ? current_prompt : "";
  std::fprintf(f, "\n%s%s\n", prompt, gp_input_line);
  for (std::size_t i = 0, n = std::strlen(prompt); i < n; ++i) std::fputc(' ', f);
  std::size_t const line_length = std::strlen(gp_input_line);
  std::size_t column = 0;
  // Without a token table, or for a token past its end, the caret stays at column 0. The next
  // check keeps it within the echoed line, which the loop below indexes.
  if (token && t < token_table_size) column = token[t].start_index;
  if (column > line_length) column = line_length;
  // Tabs are repeated as tabs, so the caret lines up whatever the tab width.
  for (std::size_t i = 0; i < column; ++i) std::fputc(gp_input_line[i] == '\t' ? '\t' : ' ', f);
  std::fputs("^\n", f);
}

void PrintLocation(FILE* f) {
  char const* const name = lf_location_name();
  if (name)
    std::fprintf(f, "\"%s\", line %d: ", name, inline_num);
  else
    std::fprintf(f, "line %d: ", inline_num);
}

}  // namespace

void set_engine_error_message(char const* message) { copy_utf8_cut(gErrorMessage, sizeof gErrorMessage, message); }

char const* engine_error_message() { return gErrorMessage; }

void clear_engine_error_message() { gErrorMessage[0] = 0; }

void not_available(char const* what) { int_error(NO_CARET, "%s is not available in this build", what); }

void int_error(int t, char const* format, ...) {
  char message[128];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  assert(in_engine_run());

  // An error raised by the resets below leaves here before the store, so the first message is
  // kept.
  if (gReporting) bail_to_command_line();
  set_engine_error_message(message);
  gReporting = true;
  FILE* const f = engine_diagnostics();
  PrintCaret(f, t);
  PrintLocation(f);
  std::fprintf(f, "%.120s\n\n", message);
  std::fflush(f);

  // Unwinding runs this destructor, so the flag is also cleared when a reset throws.
  struct Done {
    ~Done() { gReporting = false; }
  } done;
  df_reset_after_error();
  eval_reset_after_error();
  command_reset_after_error();
  update_gpval_variables(2);
  fill_gpval_string("GPVAL_ERRMSG", message);
  bail_to_command_line();
}

void int_warn(int t, char const* format, ...) {
  FILE* const f = engine_diagnostics();
  PrintCaret(f, t);
  PrintLocation(f);
  std::fputs("warning: ", f);
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
  std::fputc('\n', f);
  std::fflush(f);
}

void os_error(int t, char const* format, ...) {
  // Saved first, because the printing below may change errno.
  int const saved_errno = errno;
  FILE* const f = engine_diagnostics();
  PrintCaret(f, t);
  va_list args, copy;
  va_start(args, format);
  va_copy(copy, args);
  std::vfprintf(f, format, args);
  va_end(args);
  std::fputc('\n', f);
  PrintLocation(f);
  // What perror("util") prints, without touching the process's stderr.
  char text[256];
  // The GNU strerror_r may return a constant string and leave text unused, so only the returned
  // pointer is read.
  char const* const reason = strerror_r(saved_errno, text, sizeof text);
  std::fprintf(f, "util: %s\n\n", reason);
  std::fflush(f);
  std::vsnprintf(gErrorMessage, sizeof gErrorMessage, format, copy);
  va_end(copy);
  // The reason goes after the formatted text. used is at most 255, so at least the terminator's
  // byte is left.
  std::size_t const used = std::strlen(gErrorMessage);
  std::snprintf(gErrorMessage + used, sizeof gErrorMessage - used, ": %s", reason);
  bail_to_command_line();
}

void graph_error(char const* format, ...) {
  // An error raised while the terminal is being closed skips this block and goes straight to
  // printing.
  if (!gReporting) {
    gReporting = true;
    struct Done {
      ~Done() { gReporting = false; }
    } done;
    if (multiplot) term_end_multiplot();
    term_end_plot();
  }
  FILE* const f = engine_diagnostics();
  PrintLocation(f);
  va_list args, copy;
  va_start(args, format);
  // vfprintf uses up args, so the stored message needs its own copy.
  va_copy(copy, args);
  std::vfprintf(f, format, args);
  va_end(args);
  std::vsnprintf(gErrorMessage, sizeof gErrorMessage, format, copy);
  va_end(copy);
  std::fputs("\n\n", f);
  std::fflush(f);
  bail_to_command_line();
}

}  // namespace zplot
