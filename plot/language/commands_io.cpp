// The commands that read, print and run things. None of them touches the
// host process: no directory change, no waiting, no program run.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "plot/language/command.h"
#include "plot/language/commands.h"
#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/load_file.h"
#include "plot/language/parse.h"
#include "plot/language/reset_steps.h"
#include "plot/language/scanner.h"
#include "plot/language/streams.h"
#include "plot/language/util.h"
#include "plot/language/value_text.h"
#include "plot/language/write_gate.h"

namespace zplot {

namespace {

using owned_text = std::unique_ptr<char, decltype(&std::free)>;

owned_text Owned(char* text) { return owned_text(text, &std::free); }

// A string expression at the cursor, or the error `message`.
owned_text RequireString(char const* message) {
  char* const text = try_to_get_string();
  if (!text) int_error(c_token, "%s", message);
  return Owned(text);
}

// Null means the diagnostics stream; print_out_name is the owned name and is set only while this
// is set.
FILE* print_out = nullptr;
char* print_out_name = nullptr;

FILE* PrintStream() { return print_out ? print_out : engine_diagnostics(); }

// What perror(name) prints, onto the diagnostics stream.
void ReportFailure(char const* name, int error) {
  char text[256];
  // Uses the returned pointer, not the buffer: this form of strerror_r may return a fixed text and
  // leave the buffer untouched.
  diag_printf("%s: %s\n", name, strerror_r(error, text, sizeof text));
}

void LoadOrCall(bool with_arguments) {
  ++c_token;
  owned_text name = RequireString("expecting filename");
  // Only load takes "-" as nothing to do; call goes on and tries to open a file of that name.
  if (!with_arguments && std::strcmp(name.get(), "-") == 0) return;
  FILE* const file = loadpath_fopen(name.get(), "r");
  // release hands the name over to load_file, so it is not freed here as well.
  load_file(file, name.release(), with_arguments);
}

}  // namespace

namespace {

// A fresh state closes a print file left open and sends print back to the diagnostics stream.
void ResetPrintOutput() { print_set_output(nullptr, false); }
reset_step const print_output_reset(reset_kind::fresh, reset_rank::environment, ResetPrintOutput);

}  // namespace

void print_set_output(char const* name, bool append) {
  // The engine's own streams are shared and must stay open; only a file opened below is closed.
  // fclose writes out buffered text, so a write error may show up only here.
  if (print_out && print_out != engine_output() && print_out != engine_diagnostics()) {
    if (std::fclose(print_out) != 0) ReportFailure(print_out_name ? print_out_name : "print", errno);
  }
  // Cleared before the new target is opened: if that fails, print falls back to the diagnostics
  // stream.
  print_out = nullptr;
  std::free(print_out_name);
  print_out_name = nullptr;
  if (!name) return;
  if (std::strcmp(name, "-") == 0) {
    print_out = engine_output();
  } else {
    FILE* const f = gate_fopen(name, append ? "a" : "w");
    if (!f) {
      ReportFailure(name, errno);
      return;
    }
    print_out = f;
  }
  print_out_name = gp_strdup(name);
}

FILE* print_out_stream() { return PrintStream(); }

char const* print_show_output() {
  if (print_out && print_out == engine_output()) return "<stdout>";
  if (!print_out || print_out == engine_diagnostics() || !print_out_name) return "<stderr>";
  return print_out_name;
}

void raise_command() {
  ++c_token;
  if (END_OF_COMMAND()) return;
  if (equals(c_token, "-") || equals(c_token, "+")) ++c_token;
  if (END_OF_COMMAND() || !isanumber(c_token)) int_error(c_token, "usage: raise {x11_plot_n}");
  // The value is not used; evaluating it moves the cursor past the number.
  int_expression();
}

void changedir_command() {
  ++c_token;
  owned_text const name = RequireString("expecting directory name");
  // The host's working directory is not the script's to change.
  int_error(c_token, "Can't change to this directory");
}

void exit_command() {
  ++c_token;
  if (equals(c_token, "zplot")) ++c_token;
  command_exit_status = 1;
}

// The words are skipped, not looked up, so that do_line finds the ";" it expects.
void help_command() {
  ++c_token;
  while (!END_OF_COMMAND()) ++c_token;
}

void history_command() {
  ++c_token;
  int_warn(NO_CARET, "You have to compile zplot with builtin readline or GNU readline to enable history support.");
}

void load_command() { LoadOrCall(false); }

void call_command() { LoadOrCall(true); }

void pause_command() {
  ++c_token;
  double const seconds = real_expression();
  owned_text text = Owned(nullptr);
  if (!END_OF_COMMAND()) text = RequireString("expecting string");
  screen_ok = false;
  // Never sleeps and never reads: the run goes on at once.
  if (text) diag_puts(text.get());
  // A negative time leaves the line open: pause -1 "hi" writes hi with no line end, pause 0 "hi"
  // writes it with one.
  if (text && seconds >= 0) diag_puts("\n");
}

void print_command() {
  FILE* const f = PrintStream();
  bool previous_number = false;
  screen_ok = false;
  // The step at the top passes the word print the first time and a comma after that. Numbers next
  // to each other get a space, strings do not: print 1, 2, "a", 3 writes 1 2a3.
  do {
    ++c_token;
    value_holder value;
    const_express(value.get());
    if (value->type == STRING) {
      if (value->v.string_val) std::fputs(value->v.string_val, f);
      previous_number = false;
    } else {
      if (previous_number) std::fputc(' ', f);
      disp_value(f, value.get(), false);
      previous_number = true;
    }
  } while (!END_OF_COMMAND() && equals(c_token, ","));
  std::fputc('\n', f);
  std::fflush(f);
}

void pwd_command() {
  ++c_token;
  char dir[1024];
  // Fails when the path does not fit in 1024 bytes; an empty line is printed then.
  if (!getcwd(dir, sizeof dir)) dir[0] = '\0';
  diag_printf("%s\n", dir);
}

void reread_command() {
  ++c_token;
  // The next line read comes from the top of the file again; with no file being read, nothing
  // happens.
  if (FILE* const f = lf_top()) std::rewind(f);
}

void screendump_command() {
  ++c_token;
  diag_puts("screendump not implemented\n");
}

void shell_command() {
  ++c_token;
  diag_puts("\n");
}

void system_command() {
  ++c_token;
  if (END_OF_COMMAND()) return;
  owned_text const text = Owned(try_to_get_string());
  if (text) int_warn(NO_CARET, "system evaluation not supported by %s", "non-recognized OS");
}

void undefine_command() {
  ++c_token;
  for (; !END_OF_COMMAND(); ++c_token) {
    char name[MAX_ID_LEN];
    copy_str(name, c_token, MAX_ID_LEN);
    if (is_readonly_udv_name(name)) continue;
    if (udv_entry* const v = get_udv_by_name(name)) {
      // The entry stays and is only marked, so pointers to it remain valid; read-only and unknown
      // names are passed over in silence.
      v->udv_undef = true;
      gpfree_string(&v->udv_value);
    }
  }
}

}  // namespace zplot
