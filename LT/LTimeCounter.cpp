#include "LT/LTimeCounter.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace LT {

namespace {

std::int64_t NowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

LString Ascii(char const* text) {
  std::string const s(text);
  return LString(std::wstring(s.begin(), s.end()));
}

}  // namespace

void LTimeCounter::Reset() { mStart = NowMilliseconds(); }

std::int64_t LTimeCounter::get_Milliseconds() const { return NowMilliseconds() - mStart; }

LString LTimeCounter::ToString(std::int64_t d) {
  char text[64];
  if (d < 1000)
    std::snprintf(text, sizeof text, "%lld millisecond(s)", static_cast<long long>(d));
  else if (d < 60000)
    std::snprintf(text, sizeof text, "%.3f second(s)", static_cast<double>(d) / 1000.0);
  else
    std::snprintf(text, sizeof text, "%.3f minute(s)", static_cast<double>(d) / 60000.0);
  return Ascii(text);
}

}  // namespace LT
