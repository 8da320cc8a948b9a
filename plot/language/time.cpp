/*
 * Converts between calendar text, broken-down records and seconds since 2000 with its own
 * Gregorian arithmetic; the C library is asked only for the current local time. Parsing fills a
 * record from text and carries overflowing fields upwards, gtimegm turns a record into seconds,
 * and ggmtime does the reverse. The formatter writes a record piece by piece into a bounded buffer
 * and gives up at the first piece that does not fit. Months and days of the year count from 0 in a
 * record, days of the month from 1.
 */
#include "plot/language/time.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "plot/language/error.h"
#include "plot/language/gp_time.h"
#include "plot/language/util.h"

namespace zplot {

namespace {

constexpr double kDay = 86400.0;
// 400 Gregorian years: a whole number of days and of weeks.
constexpr long long kCycleDays = 146097;
constexpr int mndday[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool IsLeap(long long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
int YearDays(long long year) { return IsLeap(year) ? 366 : 365; }
int MonthDays(int month, long long year) { return mndday[month] + (month == 1 && IsLeap(year) ? 1 : 0); }

// Rounds towards minus infinity where plain division rounds towards zero. gtimegm needs this for a
// negative month: -1 gives -1 here, so the year drops by one and the month becomes 11.
long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

// At most `digits` decimal digits; none gives 0 and reads nothing.
char const* ReadDigits(char const* s, int digits, int* value) {
  int v = 0;
  // The digit limit splits fields that have no separator: "%Y%m%d" reads "20100315" as 2010, 3 and
  // 15.
  for (int i = 0; i < digits && ascii_isdigit(*s); ++i) v = v * 10 + (*s++ - '0');
  *value = v;
  return s;
}

bool SameIgnoringCase(char const* text, char const* name, std::size_t length) {
  // A text shorter than the name differs at its NUL, so the loop does not read past the end of the
  // text.
  for (std::size_t i = 0; i < length; ++i) {
    char a = text[i], b = name[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// The month whose name starts the text, or -1; advances past the name.
template <std::size_t N>
int ReadMonthName(char const** s, char const (&names)[12][N]) {
  for (int m = 0; m < 12; ++m) {
    // strnlen keeps the length inside the row even if a name fills it without a NUL.
    std::size_t const length = strnlen(names[m], N);
    if (SameIgnoringCase(*s, names[m], length)) {
      *s += length;
      return m;
    }
  }
  return -1;
}

}  // namespace

char const* gstrptime(char const* s, char const* fmt, std::tm* tm) {
  *tm = std::tm{};
  // Fields that the format does not mention keep these values, so a pure time counts from the
  // start of 2000: "12:30" read by "%H:%M" comes to 45000 seconds in gtimegm.
  tm->tm_mday = 1;
  tm->tm_year = 2000;
  tm->tm_wday = -1;
  tm->tm_yday = -1;
  bool date = false;
  bool yday = false;
  int v = 0;
  while (*fmt) {
    // A space in the format matches a run of white space of any length, including none.
    if (*fmt == ' ') {
      while (ascii_isspace(*s)) ++s;
      ++fmt;
      continue;
    }
    if (*fmt != '%') {
      // A mismatch is no error. The fields read so far are still carried and checked below, and
      // the returned pointer shows where the text stopped matching. The end of the text also stops
      // here, as its NUL differs from the format character.
      if (*fmt != *s) break;
      ++fmt;
      ++s;
      continue;
    }
    ++fmt;
    char const letter = *fmt;
    if (!letter) {
      int_warn(DATAFILE, "Bad time format in string");
      break;
    }
    ++fmt;
    switch (letter) {
      case 'd': s = ReadDigits(s, 2, &tm->tm_mday); date = true; break;
      // Missing digits read as 0 and give month -1, which is refused after the carries.
      case 'm': s = ReadDigits(s, 2, &v); tm->tm_mon = v - 1; date = true; break;
      // Two-digit years pivot at 69: 68 becomes 2068 and 69 becomes 1969.
      case 'y': s = ReadDigits(s, 2, &v); tm->tm_year = v < 69 ? 2000 + v : 1900 + v; date = true; break;
      case 'Y': s = ReadDigits(s, 4, &tm->tm_year); date = true; break;
      case 'j': s = ReadDigits(s, 3, &v); tm->tm_yday = v - 1; date = yday = true; break;
      case 'H': s = ReadDigits(s, 2, &tm->tm_hour); break;
      case 'M': s = ReadDigits(s, 2, &tm->tm_min); break;
      case 'S': s = ReadDigits(s, 2, &tm->tm_sec); break;
      case 'b':
        tm->tm_mon = ReadMonthName(&s, abbrev_month_names);
        // An unknown name costs a warning and counts as January; the text position does not move.
        if (tm->tm_mon < 0) {
          int_warn(DATAFILE, "Bad abbreviated month name");
          tm->tm_mon = 0;
        }
        break;
      case 'B':
        tm->tm_mon = ReadMonthName(&s, full_month_names);
        if (tm->tm_mon < 0) {
          int_warn(DATAFILE, "Bad full month name");
          tm->tm_mon = 0;
        }
        break;
      // The number counts from 1970, so the offset is taken off before ggmtime replaces the whole
      // record. Text without a number leaves the position alone and reads as 0, the start of 1970.
      case 's': {
        char* end = nullptr;
        double const when = std::strtod(s, &end);
        s = end;
        ggmtime(tm, when - SEC_OFFS_SYS);
        break;
      }
      default: int_warn(DATAFILE, "Bad time format in string");
    }
  }

  // The carries must run from seconds up to hours, since each may push the next field over its
  // limit: 25:70:90 becomes 02:11:30 on the following day.
  if (tm->tm_sec > 59) {
    tm->tm_min += tm->tm_sec / 60;
    tm->tm_sec %= 60;
  }
  if (tm->tm_min > 59) {
    tm->tm_hour += tm->tm_min / 60;
    tm->tm_min %= 60;
  }
  if (tm->tm_hour > 23) {
    int const days = tm->tm_hour / 24;
    tm->tm_hour %= 24;
    tm->tm_mday += days;
    // With a day of the year, the day of the month is rebuilt from tm_yday below, so the carried
    // days have to be added here as well.
    if (yday) tm->tm_yday += days;
  }
  if (!date) return s;
  if (yday) {
    if (tm->tm_yday < 0) int_error(DATAFILE, "Illegal day of year");
    tm->tm_mon = 0;
    // The day of the year is treated as a day of January, and the loop below moves it into its
    // month: day 60 ends as 29 February in 2000 and as 1 March in 2001.
    tm->tm_mday = tm->tm_yday + 1;
  } else if (tm->tm_mon < 0) {
    int_error(DATAFILE, "illegal month");
  }
  if (tm->tm_mday < 1) int_error(DATAFILE, "illegal day of month");
  // Two digits allow months up to 99. This must come before the loop below, because MonthDays uses
  // the month as an index into a table of twelve.
  if (tm->tm_mon > 11) {
    tm->tm_year += tm->tm_mon / 12;
    tm->tm_mon %= 12;
  }
  // Days beyond the month's end roll over instead of failing: 30 February 2001 becomes 2 March.
  while (tm->tm_mday > MonthDays(tm->tm_mon, tm->tm_year)) {
    tm->tm_mday -= MonthDays(tm->tm_mon, tm->tm_year);
    if (++tm->tm_mon == 12) {
      tm->tm_mon = 0;
      ++tm->tm_year;
    }
  }
  return s;
}

int ggmtime(std::tm* tm, double clock) {
  // The limit, roughly 31,700 years either way, keeps the year within an int and the conversions
  // below in range. A NaN has to be caught here because it would pass through both year loops.
  if (std::isnan(clock) || std::fabs(clock) > 1e12) {
    int_warn(NO_CARET, "time value out of range");
    return -1;
  }
  *tm = std::tm{};
  long long year = 2000;
  long long weekday = 6;  // 1 January 2000 was a Saturday
  // Whole 400-year cycles first (towards zero, so that times near 2000 walk
  // few years), so the year walk below is short.
  double const cycle = kCycleDays * kDay;
  double const cycles = std::trunc(clock / cycle);
  clock -= cycles * cycle;
  year += 400 * static_cast<long long>(cycles);
  if (clock >= 0) {
    while (clock >= YearDays(year) * kDay) {
      clock -= YearDays(year) * kDay;
      // 364 days are 52 whole weeks, so a year moves the weekday on by one or two. The 400-year
      // cycles skipped above need no correction, being whole weeks.
      weekday += YearDays(year) - 364;
      ++year;
    }
  } else {
    while (clock < 0) {
      --year;
      clock += YearDays(year) * kDay;
      // Adds 6 or 5, the same as going back one or two weekdays, but keeps the sum positive for
      // the remainder below. For 1 January 1999, 6 + 6 = 12 leaves 5, a Friday.
      weekday += 371 - YearDays(year);
    }
  }
  tm->tm_year = static_cast<int>(year);
  tm->tm_yday = static_cast<int>(clock / kDay);
  clock -= tm->tm_yday * kDay;
  tm->tm_hour = static_cast<int>(clock / 3600);
  clock -= tm->tm_hour * 3600.0;
  tm->tm_min = static_cast<int>(clock / 60);
  clock -= tm->tm_min * 60.0;
  tm->tm_sec = static_cast<int>(clock);
  tm->tm_wday = static_cast<int>((weekday + tm->tm_yday) % 7);
  // Takes off whole months until the rest lies within one: day 59 of 2000 leaves 28 after January,
  // which is 29 February. The bound of 11 keeps December as the last month.
  int days = tm->tm_yday;
  int month = 0;
  while (month < 11 && days >= MonthDays(month, year)) days -= MonthDays(month++, year);
  tm->tm_mon = month;
  tm->tm_mday = days + 1;
  return 0;
}

double gtimegm(std::tm const* tm) {
  long long year = tm->tm_year;
  long long month = tm->tm_mon;
  // A month outside 0-11 carries into the year instead of reading past the table.
  if (month < 0 || month > 11) {
    year += FloorDiv(month, 12);
    month -= FloorDiv(month, 12) * 12;
  }
  // Whole days from 2000 to the start of the year, leap days counted in
  // closed form: constant time for any year.
  auto leaps = [](long long n) { return FloorDiv(n, 4) - FloorDiv(n, 100) + FloorDiv(n, 400); };
  // leaps(n) counts the leap years up to year n. It stops at the year before because this year's
  // own leap day comes in through MonthDays or tm_yday. For 2001 that is 365 + 485 - 484 = 366
  // days.
  long long days = 365 * (year - 2000) + leaps(year - 1) - leaps(1999);
  if (tm->tm_mday > 0) {
    for (int m = 0; m < month; ++m) days += MonthDays(m, year);
    days += tm->tm_mday - 1;
  } else {
    days += tm->tm_yday;
  }
  return ((static_cast<double>(days) * 24 + tm->tm_hour) * 60 + tm->tm_min) * 60 + tm->tm_sec;
}

namespace {

// Writes pieces into the buffer only when they fit with the NUL after them.
class Pieces {
 public:
  Pieces(char* buffer, std::size_t size) : mBuffer(buffer), mSize(size) {}
  std::size_t Count() const { return mCount; }
  std::size_t Left() const { return mSize - mCount; }
  char* Here() { return mBuffer + mCount; }
  void Advance(std::size_t n) { mCount += n; }

  bool Put(char const* text, std::size_t length) {
    // The extra byte is kept for the NUL, which is already there because xstrftime clears the
    // buffer first. A refused piece writes nothing.
    if (length + 1 > Left()) return false;
    std::memcpy(Here(), text, length);
    mCount += length;
    return true;
  }

  // `places` is what the piece needs at least (its width).
  bool Number(long long value, long long width, char pad, long long places) {
    char text[32];
    int const n = std::snprintf(text, sizeof text, "%lld", value);
    long long const length = n > 0 ? n : 0;
    // `places` demands room without adding padding: "%s" passes 12, so it needs 13 free bytes even
    // for a short number.
    long long const need = std::max({length, width, places});
    if (need + 1 > static_cast<long long>(Left())) return false;
    char* out = Here();
    long long padding = width - length;
    // With zero padding the sign goes before the zeros, so -5 in width 4 becomes "-005"; with
    // blanks it stays next to the digits.
    bool const negative = value < 0 && pad == '0';
    if (negative) *out++ = '-';
    for (; padding > 0; --padding) *out++ = pad;
    std::memcpy(out, text + (negative ? 1 : 0), static_cast<std::size_t>(length - (negative ? 1 : 0)));
    mCount += static_cast<std::size_t>(std::max(length, width));
    return true;
  }

 private:
  char* mBuffer;
  std::size_t mSize;
  std::size_t mCount = 0;
};

long long WeekU(std::tm const* tm) {
  // For a weekday from 0 to 6, d is the 0-based day of the year of the Sunday that starts the
  // week; zero or less puts that Sunday on 1 January or earlier.
  long long const d = tm->tm_yday - tm->tm_wday;
  if (d <= 0) return tm->tm_mday - tm->tm_yday > 4 ? 52 : 1;
  long long const b = tm->tm_wday < 0 ? d - 1 : d + 6;
  return b / 7 + (b % 7 > 1 ? 1 : 0);
}

long long WeekW(std::tm const* tm) {
  long long const d = tm->tm_yday - tm->tm_wday;
  if (d <= 0) return (tm->tm_mday - tm->tm_yday > 4 || (tm->tm_yday == 0 && tm->tm_wday == 0)) ? 52 : 1;
  long long const b = tm->tm_wday > 0 ? d + 7 : d;
  return b / 7 + (b % 7 > 2 ? 1 : 0);
}

}  // namespace

std::size_t xstrftime(char* str, std::size_t bsz, char const* fmt, std::tm const* tm) {
  if (!str || bsz == 0) return 0;
  // Clearing the whole buffer keeps the text terminated after each piece. When a later piece does
  // not fit, the result is 0 but the earlier pieces stay in the buffer; an empty format gives 0
  // too.
  std::memset(str, 0, bsz);
  if (!fmt || !tm) return 0;
  Pieces out(str, bsz);
  while (*fmt) {
    if (*fmt != '%') {
      if (!out.Put(fmt, 1)) return 0;
      ++fmt;
      continue;
    }
    ++fmt;
    bool zero = false;
    if (*fmt == '0') {
      zero = true;
      ++fmt;
    }
    long long width = -1;
    for (; ascii_isdigit(*fmt); ++fmt) {
      if (width < 0) width = 0;
      // Widths saturate: any such width fails the room test below.
      width = width > (LLONG_MAX - 9) / 10 ? LLONG_MAX / 2 : width * 10 + (*fmt - '0');
    }
    char const letter = *fmt;
    // A format that ends inside a conversion keeps the text written so far and is no failure.
    if (!letter) break;
    ++fmt;
    auto number = [&](long long value, int default_width, bool blank_default = false) {
      long long const w = width >= 0 ? width : default_width;
      // An explicit width turns zero padding into blanks unless it starts with 0. For hour 7, "%H"
      // gives "07", "%3H" gives "  7" and "%03H" gives "007".
      char const pad = width >= 0 ? (zero ? '0' : ' ') : (blank_default && !zero ? ' ' : '0');
      return out.Number(value, w, pad, 0);
    };
    auto name = [&](char const* text, std::size_t capacity) { return out.Put(text, strnlen(text, capacity)); };
    auto sub = [&](char const* format) {
      // The nested call clears and fills only the space behind the text already written. Its
      // formats always produce some text, so 0 can only mean that it did not fit.
      std::size_t const n = xstrftime(out.Here(), out.Left(), format, tm);
      out.Advance(n);
      return n > 0;
    };
    // The second remainder brings negative hours into range: -1 becomes 11, while 0 and 12 both
    // show as 12.
    int const hour12 = ((tm->tm_hour % 12) + 12) % 12 == 0 ? 12 : ((tm->tm_hour % 12) + 12) % 12;
    bool ok = true;
    switch (letter) {
      case '%': ok = out.Put("%", 1); break;
      case 'a':
        // A weekday outside the table, such as the -1 that gstrptime leaves, writes nothing and
        // does not count as a failure. Month names are guarded in the same way.
        if (tm->tm_wday >= 0 && tm->tm_wday <= 6) ok = name(abbrev_day_names[tm->tm_wday], 8);
        break;
      case 'A':
        if (tm->tm_wday >= 0 && tm->tm_wday <= 6) ok = name(full_day_names[tm->tm_wday], 32);
        break;
      case 'b':
      case 'h':
        if (tm->tm_mon >= 0 && tm->tm_mon <= 11) ok = name(abbrev_month_names[tm->tm_mon], 8);
        break;
      case 'B':
        if (tm->tm_mon >= 0 && tm->tm_mon <= 11) ok = name(full_month_names[tm->tm_mon], 32);
        break;
      case 'd': ok = number(tm->tm_mday, 2); break;
      case 'H': ok = number(tm->tm_hour, 2); break;
      case 'I': ok = number(hour12, 2); break;
      case 'k': ok = number(tm->tm_hour, 2, true); break;
      case 'l': ok = number(hour12, 2, true); break;
      case 'j': ok = number(tm->tm_yday + 1LL, 3); break;
      case 'm': ok = number(tm->tm_mon + 1LL, 2); break;
      case 'M': ok = number(tm->tm_min, 2); break;
      case 'S': ok = number(tm->tm_sec, 2); break;
      case 'w': ok = number(tm->tm_wday, 2); break;
      case 'y': ok = number(tm->tm_year % 100, 2); break;
      case 'Y': ok = number(tm->tm_year, 4); break;
      case 'U': ok = number(WeekU(tm), 2); break;
      case 'W': ok = number(WeekW(tm), 2); break;
      case 'p': ok = out.Put(tm->tm_hour < 12 ? "am" : "pm", 2); break;
      case 's': {
        double const whole = std::trunc(gtimegm(tm));
        ok = out.Number(static_cast<long long>(whole), 0, ' ', 12);
        break;
      }
      case 'D': ok = sub("%m/%d/%y"); break;
      case 'F': ok = sub("%Y-%m-%d"); break;
      case 'R': ok = sub("%H:%M"); break;
      case 'T': ok = sub("%H:%M:%S"); break;
      case 'r': ok = sub("%I:%M:%S %p"); break;
      default: break;
    }
    if (!ok) return 0;
  }
  return out.Count();
}

std::size_t gstrftime(char* buffer, std::size_t size, char const* format, double seconds) {
  std::tm tm{};
  // Out-of-range seconds leave the zeroed record as it is, so the text then shows year 0000 and
  // day 00.
  ggmtime(&tm, seconds);
  return xstrftime(buffer, size, format, &tm);
}

std::size_t format_time_stamp(char* buffer, std::size_t size, char const* format) {
  std::time_t const now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return 0;
  local.tm_year += 1900;  // the engine's records hold the whole year
  return xstrftime(buffer, size, format, &local);
}

}  // namespace zplot
