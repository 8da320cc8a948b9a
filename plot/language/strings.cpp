// String operators and the string and formatting functions.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "plot/language/alloc.h"
#include "plot/language/command.h"
#include "plot/language/error.h"
#include "plot/language/functions.h"
#include "plot/language/gprintf.h"
#include "plot/language/time.h"
#include "plot/language/util.h"

namespace zplot {

namespace {

// Upper bound for a width or precision in a sprintf conversion. CheckConversion tests it after
// every digit, so its running value can't pass 10249 and the int can't overflow, however long the
// digit run is.
constexpr int kMaxField = 1024;

// Pushes a copy of the text as a STRING result.
void PushText(char const* text, std::size_t length) {
  // One byte more than the text, for the terminator. The length is passed in rather than measured,
  // so a slice of a longer string can be pushed without being terminated first, as f_range and
  // f_words do.
  auto* const copy = static_cast<char*>(gp_alloc(length + 1, "string"));
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  gp_value v;
  Gstring(&v, copy);
  value_holder held;
  *held.get() = v;
  push(held.get());
}

void PushText(std::string const& text) { PushText(text.data(), text.size()); }

// The type tag alone is not enough: a STRING value may carry a null pointer. Callers run strlen or
// strstr on the text right after this test, so both parts are checked here.
bool IsText(gp_value const* v) { return v->type == STRING && v->v.string_val; }

}  // namespace

// The right operand was pushed last and is therefore popped first. It may be an integer, which is
// turned into decimal text: "ab" joined with 5 gives "ab5". The left operand must be text already.
void f_concatenate(argument*) {
  value_holder a, b;
  pop(b.get());
  pop(a.get());
  std::string right;
  if (b->type == INT)
    right = std::to_string(b->v.int_val);
  else if (IsText(b.get()))
    right = b->v.string_val;
  if (!IsText(a.get()) || (b->type != INT && !IsText(b.get())))
    int_error(NO_CARET, "internal error : STRING operator applied to non-STRING type");
  // Checked before the two are joined, so the join itself stays bounded.
  if (std::strlen(a->v.string_val) + right.size() >= kMaxAllocation)
    int_error(NO_CARET, "out of memory for %s", "string");
  // The length test above uses ">=", which leaves room for the terminator that PushText adds.
  PushText(std::string(a->v.string_val) + right);
}

namespace {

// Shared by f_eqs and f_nes, so both pop the same two operands and raise the same error. The
// comparison is byte by byte: case counts, and the locale's sorting rules play no part.
bool SameTexts() {
  value_holder a, b;
  pop(b.get());
  pop(a.get());
  if (!IsText(a.get()) || !IsText(b.get()))
    int_error(NO_CARET, "internal error : STRING operator applied to non-STRING type");
  return std::strcmp(a->v.string_val, b->v.string_val) == 0;
}

}  // namespace

void f_eqs(argument*) { push_integer(SameTexts()); }
void f_nes(argument*) { push_integer(!SameTexts()); }

// Counts bytes, not characters: a letter that takes two bytes in UTF-8 adds 2.
void f_strlen(argument*) {
  value_holder a;
  pop(a.get());
  if (!IsText(a.get())) int_error(NO_CARET, "internal error : strlen of non-STRING argument");
  push_integer(static_cast<int>(std::strlen(a->v.string_val)));
}

// Gives the 1-based position of the first match, or 0 when there is none. For "abcd" and "cd" the
// match lies at offset 2, so 3 is pushed; an empty search text matches at position 1.
void f_strstrt(argument*) {
  value_holder s, t;
  pop(t.get());
  pop(s.get());
  if (!IsText(s.get()) || !IsText(t.get())) int_error(NO_CARET, "internal error : non-STRING argument to strstrt");
  char const* const found = std::strstr(s->v.string_val, t->v.string_val);
  push_integer(found ? static_cast<int>(found - s->v.string_val) + 1 : 0);
}

// Both ends are 1-based and inclusive, and the bounds come off the stack before the text. For
// "abcdef" with 2 and 4, three bytes from offset 1 are pushed: "bcd".
void f_range(argument*) {
  value_holder s, b, e;
  pop(e.get());
  pop(b.get());
  pop(s.get());
  if (b->type != INT || e->type != INT)
    int_error(NO_CARET, "internal error: substring range specifiers must have integer values");
  if (!IsText(s.get())) int_error(NO_CARET, "internal error: substring range operator applied to non-STRING type");
  long long const length = static_cast<long long>(std::strlen(s->v.string_val));
  long long begin = b->v.int_val, end = e->v.int_val;
  // Both ends are clamped before they are compared, so 0 and 99 on "abcdef" become 1 and 6 and
  // give the whole text. An empty text gets end 0 and begin 1, which falls into the empty result
  // below.
  if (end > length) end = length;
  if (begin < 1) begin = 1;
  if (begin > end)
    PushText("", 0);
  else
    PushText(s->v.string_val + begin - 1, static_cast<std::size_t>(end - begin + 1));
}

// Serves two callers through the sign of the number. A positive n pushes the nth word, or empty
// text when there are fewer words; a negative n pushes the word count as an integer; 0 pushes
// empty text. gp_words and gp_word depend on this.
void f_words(argument*) {
  value_holder s, n;
  pop(n.get());
  pop(s.get());
  if (n->type != INT) int_error(NO_CARET, "internal error : non-INTGR argument");
  if (!IsText(s.get())) int_error(NO_CARET, "internal error : non-STRING argument");
  int const wanted = n->v.int_val;
  int count = 0;
  for (char const* p = s->v.string_val; *p;) {
    while (*p && ascii_isspace(*p)) ++p;
    // Trailing blanks end the scan here, so they don't count as one more, empty word.
    if (!*p) break;
    char const* const start = p;
    while (*p && !ascii_isspace(*p)) ++p;
    // The count is raised before the test, so it starts at 1 and can't equal a zero or negative n.
    // Those run through to the end of the text.
    if (++count == wanted) {
      PushText(start, static_cast<std::size_t>(p - start));
      return;
    }
  }
  if (wanted < 0)
    push_integer(count);
  else
    PushText("", 0);
}

void f_assign(argument*) {
  value_holder name, value;
  pop(value.get());
  pop(name.get());
  if (!IsText(name.get())) int_error(NO_CARET, "attempt to assign to something other than a named variable");
  if (is_readonly_udv_name(name->v.string_val)) int_error(NO_CARET, "Attempt to assign to a read-only variable");
  udv_entry* const v = add_udv_by_name(name->v.string_val);
  // The old string has to go before the value is overwritten, or its memory would be lost. An
  // undefined variable is skipped, as it holds no value to free.
  if (!v->udv_undef) gpfree_string(&v->udv_value);
  // The holder gives up the value here, so the variable owns it from now on.
  v->udv_value = value.release();
  v->udv_undef = false;
  // The assigned value goes back on the stack as the result, which lets an assignment stand inside
  // a larger expression.
  push(&v->udv_value);
}

namespace {

enum class Kind { Text, Real, Integer };

// Checks one conversion at `p` (just after its "%"): flags, a width and a
// precision of at most kMaxField, one letter of a known class. Returns the
// kind and sets *end after the letter.
Kind CheckConversion(char const* p, char const** end) {
  while (*p && std::strchr("-+ #0'", *p)) ++p;
  // The first pass reads the width, the second the precision, and a "." is accepted just between
  // them. In "%5.2f" the passes read 5 and 2 and leave p at "f". A "*" is no digit, so it ends up
  // as the letter and is refused.
  for (int pass = 0; pass < 2; ++pass) {
    int value = 0;
    while (ascii_isdigit(*p)) {
      value = value * 10 + (*p++ - '0');
      if (value > kMaxField) int_error(NO_CARET, "sprintf_specifier: used with invalid format specifier\n");
    }
    if (pass == 0 && *p == '.') {
      ++p;
      continue;
    }
    break;
  }
  // Length modifiers such as "l" are refused as unknown letters. This matters because f_sprintf
  // passes exactly a char pointer, a double or an int, and the letter must agree with that type.
  char const letter = *p;
  *end = letter ? p + 1 : p;
  if (letter == 's') return Kind::Text;
  // strchr also finds the terminating null, so the letter is tested first. Without that, a format
  // ending in a bare "%" would pass as a real conversion.
  if (letter && std::strchr("aAeEfFgG", letter)) return Kind::Real;
  if (letter && std::strchr("cdiouxX", letter)) return Kind::Integer;
  int_error(NO_CARET, "sprintf_specifier: used with invalid format specifier\n");
}

// Appends one formatted chunk; the chunk holds exactly one checked conversion.
template <class T>
void AppendFormatted(std::string& out, std::string const& chunk, T value) {
  // The first call measures and the second writes. For "%03d!" and 7 it measures 4, makes room for
  // 5 bytes because snprintf adds a terminator, then cuts back to "007!". An empty or failed
  // result appends nothing.
  int const n = std::snprintf(nullptr, 0, chunk.c_str(), value);
  if (n <= 0) return;
  std::size_t const at = out.size();
  out.resize(at + static_cast<std::size_t>(n) + 1);
  std::snprintf(out.data() + at, static_cast<std::size_t>(n) + 1, chunk.c_str(), value);
  out.resize(at + static_cast<std::size_t>(n));
}

// Copies literal format text up to the next "%" (or the end).
char const* CopyLiteral(std::string& out, char const* p) {
  // The returned pointer stands on a "%" or on the terminating null, so callers can test it
  // without a further search.
  char const* const next = std::strchr(p, '%');
  char const* const stop = next ? next : p + std::strlen(p);
  out.append(p, stop);
  return stop;
}

}  // namespace

// The stack holds the format, then the arguments, then a count that includes the format. The
// format is cut into chunks of one conversion plus the literal text after it, and each chunk is
// printed with its own argument.
void f_sprintf(argument*) {
  value_holder count;
  pop(count.get());
  int const n = count->type == INT ? count->v.int_val : 0;
  if (n < 1) int_error(NO_CARET, "First parameter to sprintf must be a format string");
  std::vector<value_holder> args(static_cast<std::size_t>(n));
  // Filled from the last index down, because the last argument is on top. The format ends up in
  // args[0].
  for (int i = n - 1; i >= 0; --i) pop(args[static_cast<std::size_t>(i)].get());
  gp_value const* const format = args[0].get();
  if (!IsText(format)) int_error(NO_CARET, "First parameter to sprintf must be a format string");

  numeric_locale_scope numeric;
  std::string out;
  char const* p = CopyLiteral(out, format->v.string_val);
  for (int i = 1; i < n; ++i) {
    // "%%" is taken out first, since CheckConversion would refuse the second "%" as a letter. With
    // "a%%b%d" and 3, the text grows from "a" to "a%b" and then "a%b3".
    while (p[0] == '%' && p[1] == '%') {
      out += '%';
      p = CopyLiteral(out, p + 2);
    }
    // Reached with p on the terminating null when there are more arguments than conversions, which
    // is an error. The opposite case is allowed: "%d %d" with the single argument 1 gives "1 %d".
    if (*p != '%') int_error(NO_CARET, "internal error: sprintf_specifier called without '%%'\n");
    char const* letter_end = nullptr;
    Kind const kind = CheckConversion(p + 1, &letter_end);
    // The chunk stops before the next "%", so snprintf meets a single conversion and needs a
    // single argument.
    char const* const next = std::strchr(letter_end, '%');
    std::string const chunk(p, next ? next : letter_end + std::strlen(letter_end));
    p += chunk.size();
    gp_value* const v = args[static_cast<std::size_t>(i)].get();
    if (kind == Kind::Text && v->type != STRING)
      int_error(NO_CARET, "f_sprintf: attempt to print numeric value with string format");
    if (kind != Kind::Text && v->type == STRING)
      int_error(NO_CARET, "f_sprintf: attempt to print string value with numeric format");
    if (kind == Kind::Text)
      AppendFormatted(out, chunk, v->v.string_val ? v->v.string_val : "");
    else if (kind == Kind::Real)
      AppendFormatted(out, chunk, real(v));
    else
      AppendFormatted(out, chunk, int_from_double(real(v)));
    if (out.size() > kMaxAllocation) int_error(NO_CARET, "out of memory for %s", "f_sprintf");
  }
  // The rest as written, "%%" giving one "%".
  while (*p) {
    if (p[0] == '%' && p[1] == '%') {
      out += '%';
      p += 2;
    } else {
      out += *p++;
    }
  }
  PushText(out);
}

void f_gprintf(argument*) {
  gp_value x;
  pop_or_convert_from_string(&x);
  value_holder format;
  pop(format.get());
  if (!IsText(format.get())) int_error(NO_CARET, "First parameter to gprintf must be a format string");
  // The number's text needs room beyond the format's own length, hence the 80 extra bytes. The
  // size is also passed to gprintf as the limit.
  std::size_t const size = std::strlen(format->v.string_val) + 80;
  std::vector<char> buffer(size);
  gprintf(buffer.data(), size, format->v.string_val, 10.0, real(&x));
  PushText(buffer.data(), std::strlen(buffer.data()));
}

void f_strftime(argument*) {
  gp_value t;
  pop_or_convert_from_string(&t);
  value_holder format;
  pop(format.get());
  if (!IsText(format.get())) int_error(NO_CARET, "First parameter to strftime must be a format string");
  // A blank keeps an empty result apart from a failure.
  std::string const padded = std::string(format->v.string_val) + " ";
  // For the format "ab" the padded text has 3 bytes and the buffer 86. A result of 3 bytes is
  // pushed as 2, without the blank; a length of 0 or one that fills the buffer is an error.
  std::size_t const size = 2 * padded.size() + 80;
  std::vector<char> buffer(size);
  std::size_t const length = gstrftime(buffer.data(), size, padded.c_str(), real(&t));
  if (length == 0 || length >= size - 1) int_error(NO_CARET, "Resulting string is too long");
  PushText(buffer.data(), length - 1);
}

void f_strptime(argument*) {
  value_holder text, format;
  // The text is on top and the format below it, so the format is the first argument.
  pop(text.get());
  pop(format.get());
  if (text->type != STRING || format->type != STRING)
    int_error(NO_CARET, "Both parameters to strptime must be strings");
  if (!text->v.string_val || !format->v.string_val) int_error(NO_CARET, "Internal error: string not allocated");
  std::tm t{};
  gstrptime(text->v.string_val, format->v.string_val, &t);
  push_complex(gtimegm(&t), 0.0);
}

void f_system(argument*) {
  value_holder command;
  pop(command.get());
  if (!IsText(command.get())) int_error(NO_CARET, "non-string argument to system()");
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> const output(do_system_func(command->v.string_val, &status), &std::free);
  udv_entry* const errno_variable = add_udv_by_name("ERRNO");
  // A script may have stored a string in ERRNO, so that is freed before the status replaces it.
  if (!errno_variable->udv_undef) gpfree_string(&errno_variable->udv_value);
  Ginteger(&errno_variable->udv_value, status);
  errno_variable->udv_undef = false;
  std::string result = output ? output.get() : "";
  // Drops one final newline, not all of them: "a\n\n" becomes "a\n".
  if (!result.empty() && result.back() == '\n') result.pop_back();
  PushText(result);
}

// Counts words by running f_words on the evaluation stack, with -1 as the request for a count. A
// null text counts as empty and gives 0.
int gp_words(char const* text) {
  gp_value v;
  value_holder held;
  *held.get() = *Gstring(&v, gp_strdup(text ? text : ""));
  push(held.get());
  push_integer(-1);
  f_words(nullptr);
  gp_value count;
  pop(&count);
  return count.v.int_val;
}

// n must not be negative, since f_words would then push an integer and there would be no string to
// return. A word past the end comes back as an empty string. The string is not freed here, so it
// passes to the caller.
char* gp_word(char const* text, int n) {
  gp_value v;
  value_holder held;
  *held.get() = *Gstring(&v, gp_strdup(text ? text : ""));
  push(held.get());
  push_integer(n);
  f_words(nullptr);
  gp_value word;
  pop(&word);
  return word.v.string_val;
}

}  // namespace zplot
