/*
 * Measures elapsed time as the difference of two steady-clock readings and formats a duration as
 * text, choosing the unit by its size.
 */
#include "LT/LTimeCounter.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>

namespace LT {

namespace {

std::int64_t NowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Widens byte by byte, which is right only for ASCII text such as the formats used here.
LString Ascii(char const* text) {
  std::string const s(text);
  return LString(std::wstring(s.begin(), s.end()));
}

}  // namespace

void LTimeCounter::Reset() { mStart = NowMilliseconds(); }

std::int64_t LTimeCounter::get_Milliseconds() const { return NowMilliseconds() - mStart; }

LString LTimeCounter::ToString(std::int64_t d) {
  char text[64];
  if (d < 1000) {
    std::snprintf(text, sizeof text, "%lld millisecond(s)", static_cast<long long>(d));
    return Ascii(text);
  }
  // The log is read by programs too: the C locale's point, always.
  bool const seconds = d < 60000;
  // 59999 becomes "59.999 second(s)" and 60000 "1.000 minute(s)"; minutes are the largest unit, so
  // 7200000 gives "120.000 minute(s)".
  double const value = static_cast<double>(d) / (seconds ? 1000.0 : 60000.0);
  auto const r = std::to_chars(text, text + sizeof text - 16, value, std::chars_format::fixed, 3);
  std::string out(text, r.ec == std::errc() ? r.ptr : text);
  out += seconds ? " second(s)" : " minute(s)";
  return Ascii(out.c_str());
}

}  // namespace LT
