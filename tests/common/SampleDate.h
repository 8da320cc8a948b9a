#pragma once

// One date for the tests of date formatting: every field set, none of them
// alike, so a field read in the place of another shows.
#include <ctime>

namespace zrtest {

// Saturday 19 December 2026, 09:05:03, day 352 of the year (0-based).
inline std::tm SampleDate() {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 19;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 3;
  t.tm_wday = 6;
  t.tm_yday = 352;
  return t;
}

}  // namespace zrtest
