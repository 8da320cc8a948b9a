#pragma once

// The local date and time, formatted with English names whatever the locale.
#include <ctime>
#include <string>

#include "LT/LString.h"

namespace LT {

// The fields of a broken-down local time and their ordering.
struct LDate_Private {
  int mSecond = 0;
  int mMinute = 0;
  int mHour = 0;
  int mDay = 0;    // day of month, 1-31
  int mMonth = 0;  // 0-11
  int mYear = 0;   // years since 1900
  int mWeekDay = 0;
  int mYearDay = 0;
  int mIsDst = 0;
  long mGmtOffset = 0;  // seconds east of UTC
  std::string mZone;

  LDate_Private() = default;
  explicit LDate_Private(std::tm const& time);
  std::tm ToTm() const;

  // Year, month, day, hour, minute and second; the other fields do not count.
  bool operator==(LDate_Private const& other) const;
  bool operator!=(LDate_Private const& other) const { return !(*this == other); }
  bool operator<(LDate_Private const& other) const;
  bool operator>(LDate_Private const& other) const { return other < *this; }
};

class LDate : public LDate_Private {
 public:
  LDate() = default;
  explicit LDate(std::tm const& time) : LDate_Private(time) {}

  static LDate Now();

  // The engine's strftime conversions with English names, decoded from
  // UTF-8; a result longer than 1023 bytes is cut.
  LString Format(char const* format) const;
};

}  // namespace LT
