/*
 * Copies the C library's broken-down time into a value that owns its zone text, compares such
 * values, and turns them back into a std::tm for formatting.
 */
#include "LT/LDate.h"

#include <tuple>

#include "plot/language/gp_time.h"

namespace LT {

LDate_Private::LDate_Private(std::tm const& time)
    : mSecond(time.tm_sec),
      mMinute(time.tm_min),
      mHour(time.tm_hour),
      mDay(time.tm_mday),
      mMonth(time.tm_mon),
      mYear(time.tm_year),
      mWeekDay(time.tm_wday),
      mYearDay(time.tm_yday),
      mIsDst(time.tm_isdst),
      mGmtOffset(time.tm_gmtoff),
      // The zone text belongs to the C library and may change on the next
      // time-zone update; keep a copy.
      mZone(time.tm_zone ? time.tm_zone : "") {}

// The result's tm_zone points into mZone, so it must not be used once this object is destroyed or
// its zone text changes.
std::tm LDate_Private::ToTm() const {
  std::tm t{};
  t.tm_sec = mSecond;
  t.tm_min = mMinute;
  t.tm_hour = mHour;
  t.tm_mday = mDay;
  t.tm_mon = mMonth;
  t.tm_year = mYear;
  t.tm_wday = mWeekDay;
  t.tm_yday = mYearDay;
  t.tm_isdst = mIsDst;
  t.tm_gmtoff = mGmtOffset;
  t.tm_zone = mZone.c_str();
  return t;
}

bool LDate_Private::operator==(LDate_Private const& o) const {
  return std::tie(mYear, mMonth, mDay, mHour, mMinute, mSecond) ==
         std::tie(o.mYear, o.mMonth, o.mDay, o.mHour, o.mMinute, o.mSecond);
}

// The largest unit decides first, so 31 January (month 0) precedes 1 February (month 1) of the
// same year although its day is greater.
bool LDate_Private::operator<(LDate_Private const& o) const {
  return std::tie(mYear, mMonth, mDay, mHour, mMinute, mSecond) <
         std::tie(o.mYear, o.mMonth, o.mDay, o.mHour, o.mMinute, o.mSecond);
}

LDate LDate::Now() {
  std::time_t const now = std::time(nullptr);
  std::tm local{};
  // A failed conversion gives the all-zero date, whose day 0 no real date has.
  if (!localtime_r(&now, &local)) return LDate();
  return LDate(local);
}

LString LDate::Format(char const* format) const {
  LString result;
  if (!format) return result;
  char buffer[1024] = {};
  std::tm const t = ToTm();
  std::size_t const n = zplot::gp_strftime(buffer, sizeof buffer, format, &t);
  result.fromUtf8(buffer, n);
  return result;
}

}  // namespace LT
