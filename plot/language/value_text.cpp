/*
 * Turns strings and numbers into text that does not depend on the thread's locale, and writes
 * whole values to a stream. disp_value picks the form by the value's type, sending quoted strings
 * through conv_text and real or complex numbers through num_to_str. Both return pointers into
 * static buffers that later calls overwrite, so callers must not free the results, keep them for
 * long or run these functions concurrently.
 */
#include "plot/language/value_text.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "plot/language/alloc.h"
#include "plot/language/error.h"

namespace zplot {

namespace {

char* gConvBuffer = nullptr;
std::size_t gConvSize = 0;

// The longest "%.15g" text, such as -1.23456789012345e-308, takes 22 characters plus the
// terminator.
char gNumBuffers[4][25];
int gNextNum = 0;

}  // namespace

locale_t c_locale() {
  static locale_t const c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

char const* conv_text(char const* text) {
  if (!text) return nullptr;
  std::size_t const n = std::strlen(text);
  std::size_t needed = 0;
  // A byte grows to at most four characters, a backslash and three octal digits, and the extra 4
  // leaves room for the terminator: 3 bytes ask for 16. On overflow the request becomes one above
  // kMaxAllocation, not a small wrapped size.
  if (__builtin_mul_overflow(n, std::size_t(4), &needed) || __builtin_add_overflow(needed, 4, &needed))
    needed = kMaxAllocation + 1;
  if (needed > gConvSize) {
    gConvBuffer = static_cast<char*>(gp_realloc(gConvBuffer, needed, "conv_text buffer"));
    gConvSize = needed;
  }
  char* out = gConvBuffer;
  for (char const* in = text; *in; ++in) {
    // Unsigned, so that the shifts below give the right digits: 0xE9 becomes \351, where a
    // negative char would start with 7.
    unsigned char const c = static_cast<unsigned char>(*in);
    switch (c) {
      case '\t': *out++ = '\\'; *out++ = 't'; break;
      case '\n': *out++ = '\\'; *out++ = 'n'; break;
      case '\r': *out++ = '\\'; *out++ = 'r'; break;
      case '"': *out++ = '\\'; *out++ = '"'; break;
      case '\\': *out++ = '\\'; *out++ = '\\'; break;
      default:
        // Printable in the C locale: any byte from 0x80 is escaped, so the
        // text reads back the same whatever locale a later load runs in.
        if (c >= 0x20 && c < 0x7f) {
          *out++ = static_cast<char>(c);
        } else {
          *out++ = '\\';
          *out++ = static_cast<char>('0' + ((c >> 6) & 7));
          *out++ = static_cast<char>('0' + ((c >> 3) & 7));
          *out++ = static_cast<char>('0' + (c & 7));
        }
    }
  }
  *out = '\0';
  return gConvBuffer;
}

char const* num_to_str(double x) {
  char* const s = gNumBuffers[gNextNum];
  gNextNum = (gNextNum + 1) % 4;
  // A locale with a decimal comma would print 3,5, and the search for a point below would then
  // append .0 to it. The thread's own locale is put back right after.
  locale_t const previous = uselocale(c_locale());
  std::snprintf(s, sizeof gNumBuffers[0], "%.15g", x);
  uselocale(previous);
  if (!std::strpbrk(s, ".eE")) std::strncat(s, ".0", sizeof gNumBuffers[0] - std::strlen(s) - 1);
  return s;
}

void disp_value(FILE* stream, gp_value const* value, bool need_quotes) {
  switch (value->type) {
    case STRING:
      if (!value->v.string_val) return;
      if (need_quotes)
        std::fprintf(stream, "\"%s\"", conv_text(value->v.string_val));
      else
        std::fputs(value->v.string_val, stream);
      return;
    // A real part that is NaN hides the imaginary part. A real 3 prints as 3.0, which sets it
    // apart from the integer 3.
    case CMPLX:
      if (std::isnan(value->v.cmplx_val.real))
        std::fputs("NaN", stream);
      else if (value->v.cmplx_val.imag == 0.0)
        std::fputs(num_to_str(value->v.cmplx_val.real), stream);
      else
        std::fprintf(stream, "{%s, %s}", num_to_str(value->v.cmplx_val.real), num_to_str(value->v.cmplx_val.imag));
      return;
    case INT: std::fprintf(stream, "%d", value->v.int_val); return;
    default: int_error(NO_CARET, "unknown type in disp_value()");
  }
}

}  // namespace zplot
