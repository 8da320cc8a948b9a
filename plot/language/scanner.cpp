/*
 * Splits an input line into the token table that the command code reads through c_token. scanner
 * walks the line by index, because back-quote substitution can change the text and move its
 * buffer. The index of the token in progress is shared with get_num, which fills in the same entry
 * and returns its length. Line buffer and table both grow on demand, so pointers and references
 * into them hold only until the next growth.
 */
#include "plot/language/scanner.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <climits>
#include <memory>
#include <new>
#include <string>

#include "plot/language/alloc.h"
#include "plot/language/command.h"
#include "plot/language/error.h"
#include "plot/language/util.h"
#include "plot/render/startup.h"

namespace zplot {

char* gp_input_line = nullptr;
std::size_t gp_input_line_len = 0;
token_entry* token = nullptr;
int token_table_size = 0;
int num_tokens = 0;
int c_token = 0;
bool screen_ok = false;

namespace {

constexpr std::size_t kLineStep = 1024;
constexpr int kTokenStep = 400;

// The token being scanned.
int t_num = 0;

// Grows in whole steps: from 1024 bytes, a need of 1500 gives 2048. The caller's pointer and size
// are both updated, and the global size too when the line is the global buffer, as the caller may
// keep its size in another variable.
void GrowLine(char** line, std::size_t* length, std::size_t needed) {
  if (needed <= *length) return;
  std::size_t grown = *length;
  while (grown < needed) grown += kLineStep;
  *line = static_cast<char*>(gp_realloc(*line, grown, "extend input line"));
  *length = grown;
  if (line == &gp_input_line) gp_input_line_len = grown;
}

// Reads a number the way "%lf" does, in the C locale; end stays at start
// when there is none.
double ReadDouble(char const* start, char const** end) {
  char* stop = nullptr;
  double const d = c_locale_strtod(start, &stop);
  *end = stop;
  return d;
}

char const* SkipSpace(char const* p) {
  while (ascii_isspace(*p)) ++p;
  return p;
}

// Reads the number at `str` into the current token; returns its length.
int get_num(char const* str) {
  token_entry& tk = token[t_num];
  tk.is_token = false;
  tk.l_val.type = INT;
  int count = 0;
  while (ascii_isdigit(str[count])) ++count;
  if (str[count] == '.') {
    tk.l_val.type = CMPLX;
    ++count;
    while (ascii_isdigit(str[count])) ++count;
  }
  if (str[count] == 'e' || str[count] == 'E') {
    tk.l_val.type = CMPLX;
    ++count;
    if (str[count] == '-' || str[count] == '+') ++count;
    if (!ascii_isdigit(str[count])) {
      // Moves the start to where the exponent's digits should be, as in "1e+", so the error is
      // tied to that place.
      tk.start_index += count;
      int_error(t_num, "expecting exponent");
    }
    while (ascii_isdigit(str[count])) ++count;
  }
  if (tk.l_val.type == INT) {
    char* end = nullptr;
    errno = 0;
    // Base 0 also takes hexadecimal and octal: "0x1F" is 31 and "010" is 8. The length therefore
    // comes from where strtoll stopped, since the digit count above ends at the "x".
    long long const value = std::strtoll(str, &end, 0);
    if (errno != ERANGE && value <= INT_MAX) {
      Ginteger(&tk.l_val, static_cast<int>(value));
      return static_cast<int>(end - str);
    }
    // A number beyond int, such as 3000000000 with 32-bit int, is read again as floating point
    // rather than cut short.
    int_warn(t_num, "integer overflow; changing to floating point");
    char const* stop = str;
    double const d = ReadDouble(str, &stop);
    Gcomplex(&tk.l_val, d, 0.0);
    return static_cast<int>(stop - str);
  }
  Gcomplex(&tk.l_val, latof(str), 0.0);
  return count;
}

// Replaces the back-quoted command at `position` by its output (always
// empty: no program is run) and keeps the rest of the line.
void substitute(char** line, std::size_t* length, int position) {
  char const* const text = *line;
  std::size_t last = static_cast<std::size_t>(position) + 1;
  while (text[last] && text[last] != '`') ++last;
  // The command and the rest are copied out before GrowLine, which can move the line and leave
  // text dangling. Without a closing quote the command runs to the end of the line and the rest is
  // empty.
  std::string const command(text + position + 1, text + last);
  std::string const rest(text[last] ? text + last + 1 : text + last);
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> const output(do_system_func(command.c_str(), &status), &std::free);
  std::string replacement;
  for (char const* p = output.get(); p && *p; ++p)
    if (*p != '\n' && *p != '\r') replacement += *p;
  std::size_t const head = static_cast<std::size_t>(position);
  GrowLine(line, length, head + replacement.size() + rest.size() + 1);
  std::memcpy(*line + head, replacement.data(), replacement.size());
  std::memcpy(*line + head + replacement.size(), rest.c_str(), rest.size() + 1);
  screen_ok = false;
}

}  // namespace

void extend_input_line() {
  if (gp_input_line_len == 0) {
    gp_input_line = static_cast<char*>(gp_alloc(kLineStep, "gp_input_line"));
    gp_input_line_len = kLineStep;
    gp_input_line[0] = '\0';
  } else {
    gp_input_line = static_cast<char*>(gp_realloc(gp_input_line, gp_input_line_len + kLineStep, "extend input line"));
    gp_input_line_len += kLineStep;
  }
}

// The length leaves out the NUL, for which one more byte is reserved. The text must not point into
// the input line, since growing can move that buffer.
void put_input_line(char const* text, std::size_t length) {
  while (gp_input_line_len < length + 1) extend_input_line();
  std::memcpy(gp_input_line, text, length);
  gp_input_line[length] = '\0';
}

void extend_token_table() {
  // Past the first steps the table doubles: a long line (a tic list of
  // 100,000 marks) must not copy the table once per 400 tokens.
  int const grown = token_table_size + std::max(kTokenStep, token_table_size);
  token = static_cast<token_entry*>(gp_realloc_array(token, static_cast<std::size_t>(grown), sizeof(token_entry),
                                                     token ? "extend token table" : "token table"));
  // Reallocation gives raw memory for the new entries, so they are constructed in place before any
  // is assigned to. Sizes run 400, 800, 1600.
  for (int i = token_table_size; i < grown; ++i) new (&token[i]) token_entry();
  token_table_size = grown;
}

int scanner(char** line, std::size_t* line_len) {
  int current = 0;
  t_num = 0;
  for (;; ++current) {
    char* expression = *line;
    char const c = expression[current];
    if (!c) break;
    // Keeps a slot for this token and one for the end entry after it. This comes before tk is
    // bound, because growth moves the table.
    if (t_num + 1 >= token_table_size) extend_token_table();
    if (ascii_isspace(c)) continue;
    token_entry& tk = token[t_num];
    tk.start_index = current;
    tk.length = 1;
    tk.is_token = true;
    if (c == '`') {
      substitute(line, line_len, current);
      // Steps back so that the loop's increment lands on the same place again and scans the text
      // that replaced the command.
      --current;
      continue;
    }
    if (ascii_isalpha(c) || c == '_') {
      while (ascii_isalnum(expression[current + tk.length]) || expression[current + tk.length] == '_') ++tk.length;
    } else if (ascii_isdigit(c) || (c == '.' && ascii_isdigit(expression[current + 1]))) {
      tk.length = get_num(expression + current);
    } else if (c == '{') {
      char const* p = SkipSpace(expression + current + 1);
      char const* end = p;
      double const re = ReadDouble(p, &end);
      bool ok = end != p;
      double im = 0.0;
      if (ok) {
        p = SkipSpace(end);
        ok = *p == ',';
      }
      if (ok) {
        p = SkipSpace(p + 1);
        im = ReadDouble(p, &end);
        ok = end != p;
      }
      if (ok) {
        p = SkipSpace(end);
        ok = *p == '}';
      }
      if (!ok) int_error(t_num, "invalid complex constant");
      char const* const brace = std::strchr(expression + current, '}');
      if (!brace) int_error(t_num, "no matching '}'");
      tk.is_token = false;
      Gcomplex(&tk.l_val, re, im);
      tk.length = static_cast<int>(brace - (expression + current)) + 1;
    } else if (c == '"' || c == '\'') {
      int i = current + 1;
      for (;; ++i) {
        // Fetched anew for each character, since a substitution inside the string can move the
        // line.
        expression = *line;
        char const d = expression[i];
        if (d == c) break;
        if (!d) {
          // Closed at the end of the line; room for the quote and the NUL first.
          GrowLine(line, line_len, static_cast<std::size_t>(i) + 2);
          (*line)[i] = c;
          (*line)[i + 1] = '\0';
          break;
        }
        if (c == '"' && d == '\\' && expression[i + 1]) {
          ++i;
        } else if (c == '"' && d == '`') {
          substitute(line, line_len, i);
          --i;
        } else if (c == '\'' && expression[i + 1] == '\'' && expression[i + 2] == '\'') {
          // Skips a doubled quote, which stays part of the string: 'it''s' is one token of length
          // 7.
          i += 2;
        }
      }
      tk.length = i - current + 1;
    } else if (c == '#') {
      break;
    } else if (std::strchr("^+-/%~()[];,:?$.", c)) {
      // one character
    } else if (c == '&' || c == '|' || c == '=' || c == '*') {
      if (expression[current + 1] == c) tk.length = 2;
    } else if (c == '!' || c == '<' || c == '>') {
      if (expression[current + 1] == '=') tk.length = 2;
    } else {
      int_error(t_num, "invalid character %c", c);
    }
    // The loop adds one itself, so only the rest of the token is skipped here.
    current += tk.length - 1;
    ++t_num;
  }
  // The end entry has length 0 and sits at the NUL or the "#". It is not counted in the result.
  token_entry& end = token[t_num];
  end.start_index = current;
  end.length = 0;
  end.is_token = true;
  return t_num;
}

}  // namespace zplot
