/*
 * Formats one number by a printf-like format with extra conversions for mantissa, power, prefix
 * letter and multiples of pi. gprintf collects each conversion, checks its field sizes and passes
 * a rebuilt one to snprintf; mant_exp splits the number where a mantissa or power is wanted. A
 * mantissa conversion leaves its power for later power or prefix conversions of the same format,
 * so the two agree after rounding. numeric_locale_scope switches the number locale for the call,
 * and decimalsign then replaces that locale's radix character.
 */
#include "plot/language/gprintf.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <string>

#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/reset_steps.h"
#include "plot/language/streams.h"

namespace zplot {

// Null means not set. Both texts are owned here and must come from malloc, since the reset frees
// them.
char* decimalsign = nullptr;
char* numeric_locale = nullptr;

namespace {

// Reset keeps the decimal sign and the number locale; a fresh state does not.
void ResetDecimalSign() {
  std::free(decimalsign);
  decimalsign = nullptr;
  std::free(numeric_locale);
  numeric_locale = nullptr;
}
reset_step const decimal_sign_reset(reset_kind::fresh, reset_rank::environment, ResetDecimalSign);

}  // namespace

namespace {

constexpr int kMaxField = 1024;

// The conversion's precision: the number after its first ".".
int Precision(char const* format) {
  char const* const dot = format ? std::strchr(format, '.') : nullptr;
  if (!dot) return 0;
  int p = 0;
  // Stopping once p passes kMaxField keeps a long run of digits from overflowing the int.
  for (char const* d = dot + 1; *d >= '0' && *d <= '9' && p <= kMaxField; ++d) p = p * 10 + (*d - '0');
  return p;
}

// Width and precision of a collected conversion may not exceed kMaxField.
bool FieldsTooLarge(std::string const& conversion) {
  int value = 0;
  for (char c : conversion) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      // Tested after each digit, so value cannot overflow. Width and precision count separately:
      // "%10.5" is seen as 10 and then 5.
      if (value > kMaxField) return true;
    } else {
      value = 0;
    }
  }
  return false;
}

}  // namespace

numeric_locale_scope::numeric_locale_scope() {
  if (!numeric_locale || std::strcmp(numeric_locale, "C") == 0) return;
  // uselocale with a null argument only queries. The duplicate is needed because newlocale takes
  // over its base on success; on failure the base is still ours to free.
  locale_t const base = duplocale(uselocale(static_cast<locale_t>(nullptr)));
  if (!base) return;
  locale_t const switched = newlocale(LC_NUMERIC_MASK, numeric_locale, base);
  if (!switched) {
    freelocale(base);
    return;
  }
  mLocale = switched;
  // Affects the calling thread only, not the whole process.
  mPrevious = uselocale(switched);
}

numeric_locale_scope::~numeric_locale_scope() {
  if (!mLocale) return;
  // The old locale goes back first, since a locale in use must not be freed.
  uselocale(static_cast<locale_t>(mPrevious));
  freelocale(static_cast<locale_t>(mLocale));
}

// Splits x into mantissa * base^power, where base is 10^log10_base; engineering form makes the
// power a multiple of 3. With log10_base 1, 12345 gives 1.2345 and 4, or 12.345 and 3 in
// engineering form.
void mant_exp(double log10_base, double x, bool engineering, double* mantissa, int* power, char const* format) {
  // Zero, infinities and NaN have no usable logarithm, so they are returned as the mantissa with
  // power 0.
  if (x == 0.0 || !std::isfinite(x) || !(log10_base > 0.0) || !std::isfinite(log10_base)) {
    if (mantissa) *mantissa = x == 0.0 ? 0.0 : x;
    if (power) *power = 0;
    return;
  }
  bool const negative = x < 0.0;
  double const l = std::log10(std::fabs(x)) / log10_base;
  int p = static_cast<int>(std::floor(l));
  double m = std::pow(10.0, (l - p) * log10_base);
  if (engineering) {
    // The remainder has the sign of p, hence the negative cases. They lower p by 3 because the
    // division below truncates toward zero: 0.05 has p = -2 and m = 5, which become -5 and 50, and
    // then p = -3.
    switch (p % 3) {
      case -2: p -= 3; m *= 10.0; break;
      case -1: p -= 3; m *= 100.0; break;
      case 0: break;
      case 1: m *= 10.0; break;
      case 2: m *= 100.0; break;
      default: int_error(NO_CARET, "Internal error in scientific number formatting");
    }
    p = p / 3 * 3;
  }
  if (format) {
    double const base = engineering ? 1000.0 : std::pow(10.0, log10_base);
    // Catches a mantissa that printing would round up to the base. With "%.2", 9.996 + 0.005
    // reaches 10, so it becomes 0.9996 with the power raised by one and prints as 1.00 instead of
    // 10.00.
    if (m + 0.5 * std::pow(10.0, -Precision(format)) >= base) {
      m /= base;
      p += engineering ? 3 : 1;
    }
  }
  if (mantissa) *mantissa = negative ? -m : m;
  if (power) *power = p;
}

void gprintf(char* output, std::size_t count, char const* format, double log10_base, double x) {
  if (!output || count == 0) return;
  numeric_locale_scope numeric;
  char* dest = output;
  char* const limit = output + count - 1;  // the terminator's place
  *dest = '\0';
  bool have_power = false;
  int power = 0;
  for (char const* f = format ? format : ""; *f;) {
    if (*f != '%') {
      if (dest < limit) *dest++ = *f;
      ++f;
      continue;
    }
    if (f[1] == '%') {
      if (dest < limit) *dest++ = '%';
      f += 2;
      continue;
    }
    // Collect "%", "#" and the flags, width and precision.
    std::string conversion = "%";
    ++f;
    bool const alternate = *f == '#';
    if (alternate) conversion += *f++;
    while (*f && std::strchr("0123456789.-+ '", *f)) conversion += *f++;
    char const letter = *f;
    if (!letter) break;
    ++f;
    if (FieldsTooLarge(conversion)) int_error(NO_CARET, "Bad format character");
    if (alternate && !std::strchr("oeEfFgG", letter)) int_error(NO_CARET, "Bad format character");

    // Counts the terminator's byte, so it is at least 1 even when the output is full.
    std::size_t const room = static_cast<std::size_t>(limit - dest) + 1;
    int written = 0;
    switch (letter) {
      case 'x':
      case 'X':
      case 'o':
      case 'O': {
        conversion += letter == 'O' ? 'o' : letter;
        // The fraction is dropped, so 255.9 prints as ff with "%x". NaN and values outside int
        // become INT_MIN and print as 80000000.
        written = std::snprintf(dest, room, conversion.c_str(), static_cast<unsigned>(int_from_double(std::trunc(x))));
        break;
      }
      case 'e':
      case 'E':
      case 'f':
      case 'F':
      case 'g':
      case 'G':
        conversion += letter;
        written = std::snprintf(dest, room, conversion.c_str(), x);
        break;
      case 'l':
      case 't':
      case 's': {
        double mantissa = 0.0;
        double const base = letter == 'l' ? log10_base : 1.0;
        // The conversion is passed along so that the mantissa is adjusted for the precision it
        // will be printed with.
        mant_exp(base, x, letter == 's', &mantissa, &power, conversion.c_str());
        have_power = true;
        conversion += 'f';
        written = std::snprintf(dest, room, conversion.c_str(), mantissa);
        break;
      }
      case 'L':
      case 'T':
      case 'S': {
        int p = power;
        // With no mantissa conversion before it, the power is worked out here without any rounding
        // adjustment.
        if (!have_power) {
          double const base = letter == 'L' ? log10_base : 1.0;
          mant_exp(base, x, letter == 'S', nullptr, &p, nullptr);
        }
        conversion += 'd';
        written = std::snprintf(dest, room, conversion.c_str(), p);
        break;
      }
      case 'c': {
        int p = power;
        if (!have_power) mant_exp(1.0, x, true, nullptr, &p, nullptr);
        if (p >= -18 && p <= 18) {
          conversion += 'c';
          // Powers -18 to 18 map to indexes 0 to 12: power 3 gives 21 / 3 = 7, which is 'k', and
          // power 0 gives the blank.
          written = std::snprintf(dest, room, conversion.c_str(), "afpnum kMGTPE"[(p + 18) / 3]);
        } else {
          written = std::snprintf(dest, room, "e%+02d", p);
        }
        break;
      }
      case 'P':
        conversion += 'f';
        written = std::snprintf(dest, room, conversion.c_str(), x / 3.141592653589793);
        break;
      default: int_error(NO_CARET, "Bad format character");
    }
    if (written < 0) written = 0;
    std::size_t length = static_cast<std::size_t>(written);
    // snprintf returns the length it wanted, not what it stored, so a cut piece is counted by what
    // fits.
    if (length >= room) {
      diag_printf("%s:%d: Warning: too many digits for format\n", "gprintf", __LINE__);
      length = room - 1;
    }
    if (decimalsign && *decimalsign) {
      // Read while the scope's locale is in force, so it is the character snprintf has just used.
      // Only the converted piece is searched; points in the literal text stay.
      char const point = *nl_langinfo(RADIXCHAR);
      std::string piece(dest, length), replaced;
      for (char c : piece) {
        if (c == point && point)
          replaced += decimalsign;
        else
          replaced += c;
      }
      if (replaced.size() > room - 1)
        int_error(NO_CARET, "format too long due to long decimalsign string");
      // decimalsign may be longer than one byte, so the piece can grow; the check above has made
      // sure that it still fits.
      std::memcpy(dest, replaced.data(), replaced.size());
      length = replaced.size();
    }
    dest += length;
    *dest = '\0';
  }
  *dest = '\0';
}

}  // namespace zplot
