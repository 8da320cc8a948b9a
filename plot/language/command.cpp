/*
 * Runs one input line as a series of statements. do_line trims the line, expands macros if they
 * are on, scans it into tokens and then moves the cursor c_token through them, giving each
 * statement to define or to a handler from the command table. Handlers leave the cursor behind
 * what they used, and do_line checks for the ";" there. if and else steer the loop through shared
 * flags, and evaluate re-enters it through do_string. An error leaves the flags and the depth as
 * they stood, and command_reset_after_error puts them back.
 */
#include "plot/language/command.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "plot/language/alloc.h"
#include "plot/language/commands.h"
#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/load_file.h"
#include "plot/language/parse.h"
#include "plot/language/reset_steps.h"
#include "plot/language/run_scope.h"
#include "plot/language/scanner.h"
#include "plot/language/util.h"

namespace zplot {

char* replot_line = nullptr;
int plot_token = 0;
int refresh_ok = 0;
int refresh_nplots = 0;
int command_exit_status = 0;
int eval_depth = 0;
bool expand_macros = false;
unsigned long long statement_count = 0;

namespace {

// Reset keeps the macro switch; a fresh state does not.
reset_default const expand_macros_default(expand_macros, reset_kind::fresh, reset_rank::environment);

int if_depth = 0;
bool if_condition = true;
// Set by if and else when the statements after them run as the next
// statements of the line, with no ";" in between.
bool gContinueStatement = false;

// Four passes may replace something; if the fifth still does, do_line reports an error, which also
// stops a macro that names itself.
constexpr int kMaxMacroPasses = 5;
// 1048576 bytes. A macro that names another one twice can double the text on each pass, so the
// text needs its own limit.
constexpr std::size_t kMaxExpandedLine = std::size_t(1) << 20;

void IfCommand() {
  ++if_depth;
  ++c_token;
  if (!equals(c_token, "(")) int_error(c_token, "expecting (expression)");
  double const condition = real_expression();
  // Not a number counts as true.
  if (condition != 0.0 || condition != condition) {
    if_condition = true;
    gContinueStatement = true;
    return;
  }
  // Jumps to the nearest "; else", whichever if it was written for. The cursor then stands on
  // else, not on ";", so the continue flag is needed.
  for (int t = c_token; t + 1 < num_tokens; ++t) {
    if (equals(t, ";") && equals(t + 1, "else")) {
      c_token = t + 1;
      if_condition = false;
      gContinueStatement = true;
      return;
    }
  }
  // Without an else the whole rest of the line is skipped: in "if (0) a; b" neither a nor b runs.
  c_token = num_tokens;
}

void ElseCommand() {
  if (if_depth <= 0) int_error(c_token, "else without if");
  --if_depth;
  if (!if_condition) {
    ++c_token;
    if_condition = true;
    gContinueStatement = true;
    return;
  }
  // The if branch has run, so everything up to the end of the line is dropped, later statements
  // included.
  c_token = num_tokens;
}

void EvaluateCommand() {
  // Four evaluates may be nested; the fifth fails here.
  if (eval_depth >= 4) int_error(c_token, "Deep recursion in evaluate");
  ++eval_depth;
  ++c_token;
  char* const text = try_to_get_string();
  if (!text) int_error(c_token, "Expected command string");
  std::unique_ptr<char, decltype(&std::free)> held(text, &std::free);
  do_string(text);
  --eval_depth;
}

void InvalidCommand() { int_error(c_token, "invalid command"); }

// Leaves the cursor on the ";" for do_line to consume, which lets "a;;b" run as a and b.
void EmptyStatement() {}

// Removes leading white space.
void TrimInputLine() {
  char* p = gp_input_line;
  while (ascii_isspace(*p)) ++p;
  if (p != gp_input_line) std::memmove(gp_input_line, p, std::strlen(p) + 1);
}

}  // namespace

keyword_ftable const command_ftbl[] = {
    {"ra$ise", raise_command},
    {"low$er", raise_command},
    {"ca$ll", call_command},
    {"cd", changedir_command},
    {"cl$ear", clear_command},
    {"eval$uate", EvaluateCommand},
    {"ex$it", exit_command},
    {"f$it", fit_command},
    {"h$elp", help_command},
    {"?", help_command},
    {"hi$story", history_command},
    {"if", IfCommand},
    {"else", ElseCommand},
    {"l$oad", load_command},
    {"pa$use", pause_command},
    {"p$lot", plot_command},
    {"pr$int", print_command},
    {"pwd", pwd_command},
    {"q$uit", exit_command},
    {"ref$resh", refresh_command},
    {"rep$lot", replot_command},
    {"re$read", reread_command},
    {"res$et", reset_command},
    {"sa$ve", save_command},
    {"scr$eendump", screendump_command},
    {"se$t", set_command},
    {"she$ll", shell_command},
    {"sh$ow", show_command},
    {"sp$lot", splot_command},
    {"sy$stem", system_command},
    {"test", test_command},
    {"und$efine", undefine_command},
    {"uns$et", unset_command},
    {"up$date", update_command},
    {";", EmptyStatement},
    {nullptr, InvalidCommand},
};

char* do_system_func(char const*, int* status) {
  int_warn(NO_CARET, "system evaluation not supported by %s", "non-recognized OS");
  if (status) *status = 0;
  return gp_strdup("");
}

void command_reset_after_error() {
  eval_depth = 0;
  if_depth = 0;
  if_condition = true;
  gContinueStatement = false;
  command_exit_status = 0;
}

int string_expand() {
  if (!std::strchr(gp_input_line, '@')) return 0;
  std::string const copy(gp_input_line);
  std::string out;
  bool in_double = false, in_single = false, in_comment = false;
  int replaced = 0;
  for (std::size_t i = 0; i < copy.size(); ++i) {
    char const c = copy[i];
    if (c == '"' && !in_comment) {
      // Escaped when an odd number of backslashes stands before it.
      std::size_t slashes = 0;
      while (in_double && slashes < i && copy[i - 1 - slashes] == '\\') ++slashes;
      // With \" the count is 1 and the string goes on; with \\" it is 2 and the quote closes the
      // string.
      if (slashes % 2 == 0) in_double = !in_double;
    } else if (c == '\'' && !in_comment) {
      in_single = !in_single;
    } else if (c == '#' && !in_double && !in_single) {
      in_comment = true;
    }
    if (c == '@' && !in_double && !in_single && !in_comment && i + 1 < copy.size() &&
        (ascii_isalpha(copy[i + 1]))) {
      std::size_t end = i + 1;
      while (end < copy.size() && (ascii_isalnum(copy[end]) || copy[end] == '_')) ++end;
      // In "plot @ab x" the "@" is at 5 and end is 8, so the name is the 2 characters "ab".
      std::string const name = copy.substr(i + 1, end - i - 1);
      udv_entry const* const v = add_udv_by_name(name.c_str());
      if (!v->udv_undef && v->udv_value.type == STRING) {
        out += v->udv_value.v.string_val;
        ++replaced;
      } else {
        // The reference is dropped from the line but not counted, so it causes no further pass by
        // itself.
        int_warn(NO_CARET, "%s is not a string variable", name.c_str());
      }
      if (out.size() > kMaxExpandedLine) int_error(NO_CARET, "macro expansion too long");
      i = end - 1;
      continue;
    }
    out += c;
  }
  if (out.size() > kMaxExpandedLine) int_error(NO_CARET, "macro expansion too long");
  put_input_line(out.c_str(), out.size());
  return replaced;
}

int do_line() {
  TrimInputLine();
  if (expand_macros) {
    int pass = 0;
    int replaced = 0;
    while (pass < kMaxMacroPasses && (replaced = string_expand()) > 0) ++pass;
    if (pass == kMaxMacroPasses && replaced > 0) int_error(NO_CARET, "Too many levels of nested macros");
  }
  // Tested after expansion, so a macro can supply the "!"; the whole line is then ignored, with a
  // warning.
  if (gp_input_line[0] == '!') {
    int_warn(NO_CARET, "system evaluation not supported by %s", "non-recognized OS");
    return 0;
  }
  if_depth = 0;
  if_condition = true;
  num_tokens = 0;
  num_tokens = scanner(&gp_input_line, &gp_input_line_len);
  c_token = 0;
  while (c_token < num_tokens) {
    check_deadline();
    ++statement_count;
    std::memset(c_dummy_var, 0, sizeof c_dummy_var);
    gContinueStatement = false;
    // Tested first, so a definition wins over a command of the same name.
    if (is_definition(c_token))
      define();
    else
      (*lookup_ftable(command_ftbl, c_token))();
    // Read at once: a nested line (evaluate) must not leave it for this one.
    bool const continues = gContinueStatement;
    gContinueStatement = false;
    // Cleared here, so an exit inside an evaluated text ends that text only; the line that called
    // evaluate goes on.
    if (command_exit_status) {
      command_exit_status = 0;
      return 1;
    }
    if (continues) continue;
    if (c_token < num_tokens) {
      if (!equals(c_token, ";")) int_error(c_token, "';' expected");
      ++c_token;
    }
  }
  return 0;
}

void do_string(char const* text) {
  assert(in_engine_run());
  // The caller's line and tokens have to be saved before put_input_line overwrites the input line.
  lf_push(nullptr);
  lf_save_line();
  put_input_line(text, std::strlen(text));
  struct Screen {
    bool saved = screen_ok;
    Screen() { screen_ok = false; }
    ~Screen() { screen_ok = saved; }
  } screen;
  do_line();
  lf_pop();
}

}  // namespace zplot
