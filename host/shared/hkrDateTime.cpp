/*
 * Packs calendar parts into integers, unpacks them, reads the clock and parses text into the
 * packed forms. The Convert functions skip leading blanks, move a pointer through the text with
 * ReadDateTime or ReadTime, require that only blanks remain, and let Store write the result or 0.
 * ReadDateTime tries the strict ISO layout first and then the readers that follow the given
 * format. The pack functions cut fields to their bit widths without checking them, so the text
 * readers test the ranges before they pack.
 */
#include "host/shared/hkrDateTime.h"

#include <cstring>
#include <ctime>

namespace hkr {

void GetCurrentDateTimeFormat(DTFormat& format) { format = DTFormat(); }

DTFormat GetCurrentDateTimeFormat() { return DTFormat(); }

// Month and day are masked, the year on top is not. 2024-03-15 becomes 1036288 + 96 + 15 =
// 1036399.
std::uint32_t PackDate(int year, int month, int day) {
  return (static_cast<std::uint32_t>(year) << 9) | ((static_cast<std::uint32_t>(month) & 0xF) << 5) |
         (static_cast<std::uint32_t>(day) & 0x1F);
}

// Five bits for the hour, six each for minute and second, ten for the millisecond. A field too
// large wraps within its own bits, so second 64 would be stored as 0, but it never spills into its
// neighbour.
std::uint32_t PackTime(int hour, int minute, int second, int millisecond) {
  return ((static_cast<std::uint32_t>(hour) & 0x1F) << 22) | ((static_cast<std::uint32_t>(minute) & 0x3F) << 16) |
         ((static_cast<std::uint32_t>(second) & 0x3F) << 10) | (static_cast<std::uint32_t>(millisecond) & 0x3FF);
}

std::uint64_t PackDateTime(std::uint32_t date, std::uint32_t time) {
  return (static_cast<std::uint64_t>(date) << 32) | time;
}

std::uint64_t PackDateTime(DateTimeParts const& t) {
  return PackDateTime(PackDate(t.year, t.month, t.day), PackTime(t.hour, t.minute, t.second, t.millisecond));
}

DateTimeParts UnpackDate(std::uint32_t date) {
  DateTimeParts t;
  t.year = static_cast<int>(date >> 9);
  t.month = static_cast<int>((date >> 5) & 0xF);
  t.day = static_cast<int>(date & 0x1F);
  return t;
}

DateTimeParts UnpackTime(std::uint32_t time) {
  DateTimeParts t;
  t.hour = static_cast<int>((time >> 22) & 0x1F);
  t.minute = static_cast<int>((time >> 16) & 0x3F);
  t.second = static_cast<int>((time >> 10) & 0x3F);
  t.millisecond = static_cast<int>(time & 0x3FF);
  return t;
}

DateTimeParts UnpackDateTime(std::uint64_t dateTime) {
  // The time half supplies the result and the date fields are copied over it, as each unpack
  // function leaves the other's fields at 0.
  DateTimeParts t = UnpackTime(static_cast<std::uint32_t>(dateTime));
  DateTimeParts d = UnpackDate(static_cast<std::uint32_t>(dateTime >> 32));
  t.year = d.year;
  t.month = d.month;
  t.day = d.day;
  return t;
}

bool IsValidDate(int year, int month, int day) {
  static int const kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  // 2000 is a leap year, 1900 is not.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::uint64_t PackUnixTime(std::int64_t seconds) {
  // Days to the proleptic Gregorian calendar (era arithmetic, exact for
  // every day count a 64-bit second count can give).
  std::int64_t days = seconds / 86400, rest = seconds % 86400;
  // Division cuts toward zero, so moments before 1970 borrow a day: -1 gives rest 86399 and day
  // -1, which is 1969-12-31 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Counts days from 0000-03-01, so that a leap day ends its year; 146097 days make a 400-year
  // era. For day 0, z is 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10 (months since
  // March), which gives January 1 and year 369 + 1600 + 1 = 1970.
  std::int64_t z = days + 719468;
  std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  std::int64_t doe = z - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  // Outside what the packed form holds: no date.
  if (year < 1 || year > 9999) return 0;
  return PackDateTime(PackDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)),
                      PackTime(static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                               static_cast<int>(rest % 60)));
}

namespace {

std::uint64_t PackLocal(std::time_t seconds, int millisecond) {
  std::tm tm{};
  if (!localtime_r(&seconds, &tm)) return 0;
  // localtime_r counts years from 1900 and months from 0. A leap second, 60, is held at 59, the
  // highest second the text readers accept.
  return PackDateTime(PackDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
                      PackTime(tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec, millisecond));
}

}  // namespace

std::uint32_t GetCurrentDate() { return static_cast<std::uint32_t>(PackLocal(std::time(nullptr), 0) >> 32); }

std::uint64_t GetCurrentDateTime() {
  std::timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return PackLocal(ts.tv_sec, static_cast<int>(ts.tv_nsec / 1000000));
}

// ---------------------------------------------------------------- parsing

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void SkipBlank(char const*& p) {
  while (IsBlank(*p)) ++p;
}

// Up to nine digits; `count` gets the number read.
int ReadNumber(char const*& p, int& count) {
  int v = 0;
  count = 0;
  // Nine digits always fit an int. A tenth stays in the text, for the caller's next check to meet.
  while (*p >= '0' && *p <= '9' && count < 9) {
    v = v * 10 + (*p++ - '0');
    ++count;
  }
  return v;
}

// The zero test keeps a format whose separator is '\0' from matching the end of the text, which
// would move the pointer past it.
bool IsDateSep(char c, DTFormat const& f) { return c != '\0' && (c == f.mDateSep || c == '-' || c == '/' || c == '.'); }
bool IsTimeSep(char c, DTFormat const& f) { return c != '\0' && (c == f.mTimeSep || c == ':'); }

bool ReadDate(char const*& p, DTFormat const& f, std::uint32_t& out) {
  int n[3], count[3];
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (!IsDateSep(*p, f)) return false;
      ++p;
    }
    n[i] = ReadNumber(p, count[i]);
    if (count[i] == 0) return false;
  }
  int y, m, d, yDigits;
  // A long first number wins over the format: "2024/3/5" is year first even under DMY.
  if (count[0] >= 3 || f.mDateOrder == kDateOrderYMD) {
    y = n[0], m = n[1], d = n[2], yDigits = count[0];
  } else if (f.mDateOrder == kDateOrderDMY) {
    d = n[0], m = n[1], y = n[2], yDigits = count[2];
  } else {
    m = n[0], d = n[1], y = n[2], yDigits = count[2];
  }
  // Goes by the digits typed, not the value: "49" is 2049, "50" is 1950, but "0049" stays year 49.
  if (yDigits == 2) y += y < 50 ? 2000 : 1900;
  if (!IsValidDate(y, m, d)) return false;
  out = PackDate(y, m, d);
  return true;
}

bool ReadTime(char const*& p, DTFormat const& f, std::uint32_t& out) {
  int count;
  int h = ReadNumber(p, count);
  if (count == 0 || count > 2 || !IsTimeSep(*p, f)) return false;
  ++p;
  int mi = ReadNumber(p, count);
  if (count == 0 || count > 2) return false;
  int s = 0, ms = 0;
  if (IsTimeSep(*p, f)) {
    ++p;
    s = ReadNumber(p, count);
    if (count == 0 || count > 2) return false;
    if ((*p == '.' || *p == ',') && p[1] >= '0' && p[1] <= '9') {
      ++p;
      // Milliseconds: the first three fraction digits, finer ones cut;
      // ".5" is 500.
      int digits = 0;
      for (; *p >= '0' && *p <= '9'; ++p, ++digits)
        if (digits < 3) ms = ms * 10 + (*p - '0');
      for (; digits < 3; ++digits) ms *= 10;
    }
  }
  // Looks ahead on a copy, so without an AM or PM the pointer stays put and the blanks are left to
  // the caller.
  char const* q = p;
  SkipBlank(q);
  bool am = (q[0] == 'A' || q[0] == 'a') && (q[1] == 'M' || q[1] == 'm');
  bool pm = (q[0] == 'P' || q[0] == 'p') && (q[1] == 'M' || q[1] == 'm');
  if (am || pm) {
    if (h < 1 || h > 12) return false;
    // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
    h = h % 12 + (pm ? 12 : 0);
    p = q + 2;
  }
  if (h > 23 || mi > 59 || s > 59) return false;
  out = PackTime(h, mi, s, ms);
  return true;
}

bool AtEnd(char const* p) {
  SkipBlank(p);
  return *p == '\0';
}

// Stops at the first character that is not a digit, the terminating zero included. The chained
// tests in ReadIsoDateTime rely on this to stay within a short text.
bool Digits(char const* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i] < '0' || p[i] > '9') return false;
  return true;
}

int Number(char const* p, int n) {
  int v = 0;
  for (int i = 0; i < n; ++i) v = v * 10 + (p[i] - '0');
  return v;
}

// The text servers send, "YYYY-MM-DD" with " HH:MM:SS" and a fraction or
// without, read at once, as the general reading below reads it; false for
// anything else, which is left to that reading.
bool ReadIsoDateTime(char const*& p, std::uint64_t& out) {
  // Works on a copy: on failure neither p nor out has changed, and the general reading starts from
  // the same place.
  char const* q = p;
  if (!Digits(q, 4) || q[4] != '-' || !Digits(q + 5, 2) || q[7] != '-' || !Digits(q + 8, 2)) return false;
  int const y = Number(q, 4), m = Number(q + 5, 2), d = Number(q + 8, 2);
  q += 10;
  int h = 0, mi = 0, sec = 0, ms = 0;
  if (*q == ' ') {
    if (!Digits(q + 1, 2) || q[3] != ':' || !Digits(q + 4, 2) || q[6] != ':' || !Digits(q + 7, 2)) return false;
    h = Number(q + 1, 2), mi = Number(q + 4, 2), sec = Number(q + 7, 2);
    q += 9;
    if (*q == '.' && q[1] >= '0' && q[1] <= '9') {
      int digits = 0;
      for (++q; *q >= '0' && *q <= '9'; ++q, ++digits)
        if (digits < 3) ms = ms * 10 + (*q - '0');
      for (; digits < 3; ++digits) ms *= 10;
    }
  }
  if (*q != '\0' || !IsValidDate(y, m, d) || h > 23 || mi > 59 || sec > 59) return false;
  out = PackDateTime(PackDate(y, m, d), PackTime(h, mi, sec, ms));
  p = q;
  return true;
}

bool ReadDateTime(char const*& p, DTFormat const& f, std::uint64_t& out) {
  if (ReadIsoDateTime(p, out)) return true;
  std::uint32_t date = 0, time = 0;
  if (!ReadDate(p, f, date)) return false;
  // After a 'T' a time must follow; after blanks it may be missing, as in a date with trailing
  // blanks. Other characters are left for the caller's AtEnd to refuse.
  if (*p == 'T') {
    ++p;
    if (!ReadTime(p, f, time)) return false;
  } else if (IsBlank(*p)) {
    SkipBlank(p);
    if (*p && !ReadTime(p, f, time)) return false;
  }
  out = PackDateTime(date, time);
  return true;
}

template <class T>
bool Store(void* storage, T value, bool ok) {
  // Without storage nothing is written and the result is false, even for good text. The copy is as
  // wide as T, 4 or 8 bytes, and makes no demand on the storage's alignment.
  if (!storage) return false;
  if (!ok) value = 0;
  std::memcpy(storage, &value, sizeof value);
  return ok;
}

}  // namespace

bool Convert_str_date_aa_fast(char const* text, DTFormat const& format, void* storage) {
  std::uint64_t dt = 0;
  char const* p = text ? text : "";
  SkipBlank(p);
  bool ok = ReadDateTime(p, format, dt) && AtEnd(p);
  return Store(storage, static_cast<std::uint32_t>(dt >> 32), ok);
}

bool Convert_str_time_aa_fast(char const* text, DTFormat const& format, void* storage) {
  char const* p = text ? text : "";
  SkipBlank(p);
  std::uint32_t time = 0;
  char const* start = p;
  bool ok = ReadTime(p, format, time) && AtEnd(p);
  // ReadTime may have moved the pointer, so the second attempt restarts from the saved place.
  // "2024-03-15 10:30" fails as a time at its four-digit number and then yields 10:30; a date
  // alone yields midnight.
  if (!ok) {
    std::uint64_t dt = 0;
    p = start;
    ok = ReadDateTime(p, format, dt) && AtEnd(p);
    time = static_cast<std::uint32_t>(dt);
  }
  return Store(storage, time, ok);
}

bool Convert_str_datetime_aa_fast(char const* text, DTFormat const& format, void* storage) {
  std::uint64_t dt = 0;
  char const* p = text ? text : "";
  SkipBlank(p);
  bool ok = ReadDateTime(p, format, dt) && AtEnd(p);
  return Store(storage, dt, ok);
}

}  // namespace hkr
