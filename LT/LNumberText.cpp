#include "LT/LNumberText.h"

#include <locale.h>

#include <charconv>
#include <climits>
#include <cwchar>

namespace LT {

namespace {

locale_t CLocale() {
  static locale_t const loc = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return loc;
}

}  // namespace

int32_t ParseInt32(wchar_t const* text) {
  if (!text) return 0;
  long long const v = std::wcstoll(text, nullptr, 10);
  if (v < INT32_MIN) return INT32_MIN;
  if (v > static_cast<long long>(UINT32_MAX)) return INT32_MAX;
  return ToInt32Bits(v);
}

double ParseDoubleC(wchar_t const* text) {
  if (!text) return 0.0;
  if (locale_t loc = CLocale()) return wcstod_l(text, nullptr, loc);
  return std::wcstod(text, nullptr);
}

std::wstring FormatFixed6(double value) {
  // to_chars with a precision is printf in the C locale, without locale state.
  char buf[400];  // %f of the largest double has 309 integer digits
  auto const r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
  if (r.ec != std::errc()) return std::wstring();
  return std::wstring(buf, r.ptr);
}

}  // namespace LT
