#pragma once

// Packed dates and times, the date-time text format and the text parsers.
//
// Packed forms (what date, time and date-time values store):
//   date       32 bits: year << 9 | month << 5 | day; 0 means no date
//   time       32 bits: hour << 22 | minute << 16 | second << 10 | millisecond
//   date-time  64 bits: date << 32 | time (the time is the low 32 bits)
// Packed values order the same way as the moments they stand for.

#include <cstdint>

#include "host/shared/hkrExport.h"

namespace hkr {

inline constexpr int kDateOrderMDY = 0;
inline constexpr int kDateOrderDMY = 1;
inline constexpr int kDateOrderYMD = 2;

// How date and time texts are written and read.
struct DTFormat {
  int mDateOrder = kDateOrderYMD;
  char mDateSep = '-';
  char mTimeSep = ':';
};

// The library's format: year-month-day with '-', 24-hour time with ':'.
HKR_EXPORT void GetCurrentDateTimeFormat(DTFormat& format);
HKR_EXPORT DTFormat GetCurrentDateTimeFormat();

struct DateTimeParts {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

HKR_EXPORT std::uint32_t PackDate(int year, int month, int day);
HKR_EXPORT std::uint32_t PackTime(int hour, int minute, int second, int millisecond = 0);
HKR_EXPORT std::uint64_t PackDateTime(std::uint32_t date, std::uint32_t time);
HKR_EXPORT std::uint64_t PackDateTime(DateTimeParts const& parts);
HKR_EXPORT DateTimeParts UnpackDate(std::uint32_t date);
HKR_EXPORT DateTimeParts UnpackTime(std::uint32_t time);
HKR_EXPORT DateTimeParts UnpackDateTime(std::uint64_t dateTime);
// Seconds since 1970-01-01 00:00:00 UTC as the UTC calendar moment.
HKR_EXPORT std::uint64_t PackUnixTime(std::int64_t seconds);
HKR_EXPORT bool IsValidDate(int year, int month, int day);

// Now, in local time. GetCurrentDateTime carries milliseconds.
HKR_EXPORT std::uint32_t GetCurrentDate();
HKR_EXPORT std::uint64_t GetCurrentDateTime();

// Parse 8-bit text into a value's storage (4 bytes for a date or a time,
// 8 for a date and time). Dates are three numbers in the format's order,
// separated by its separator or by '-', '/' or '.'; a first number of
// three or more digits is a year whatever the order; a two-digit year
// means 1950 to 2049. Times are hours and minutes, optional seconds with an
// optional fraction (milliseconds kept), an optional AM or PM. A date and
// time has a blank or 'T' between the two; the time may be left out. The
// date parser also takes a date and time and keeps its date, the time
// parser keeps the time of one. Blank space around is allowed, anything
// else fails: the storage then gets 0 and the result is false.
HKR_EXPORT bool Convert_str_date_aa_fast(char const* text, DTFormat const& format, void* storage);
HKR_EXPORT bool Convert_str_time_aa_fast(char const* text, DTFormat const& format, void* storage);
HKR_EXPORT bool Convert_str_datetime_aa_fast(char const* text, DTFormat const& format, void* storage);

}  // namespace hkr
