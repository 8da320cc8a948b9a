/*
 * Maps the case of a code point and tests it for white space. ASCII is settled by plain arithmetic
 * without touching a locale; anything from 0x80 up goes to the wide-character calls on one shared
 * locale object. If no such object could be made, mapping returns its input and the space test
 * answers false.
 */
#include "host/shared/hkrUnicodeLocale.h"

#include <locale.h>
#include <wctype.h>

namespace hkr {
namespace {

// Made once, kept for the life of the process; without C.UTF-8 the C
// locale's ASCII tables are the fallback.
locale_t UnicodeLocale() {
  static locale_t const loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (!l) l = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
    return l;
  }();
  return loc;
}

unsigned int Ascii(unsigned int c, bool upper) {
  // The two cases lie 32 apart, so 'q' (113) becomes 'Q' (81).
  if (upper && c >= 'a' && c <= 'z') return c - 32;
  if (!upper && c >= 'A' && c <= 'Z') return c + 32;
  return c;
}

}  // namespace

unsigned int UnicodeToUpper(unsigned int c) {
  if (c < 0x80) return Ascii(c, true);
  locale_t l = UnicodeLocale();
  return l ? static_cast<unsigned int>(towupper_l(static_cast<wint_t>(c), l)) : c;
}

unsigned int UnicodeToLower(unsigned int c) {
  if (c < 0x80) return Ascii(c, false);
  locale_t l = UnicodeLocale();
  return l ? static_cast<unsigned int>(towlower_l(static_cast<wint_t>(c), l)) : c;
}

bool UnicodeIsSpace(unsigned int c) {
  if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
  locale_t l = UnicodeLocale();
  return l && iswspace_l(static_cast<wint_t>(c), l);
}

}  // namespace hkr
