/*
 * Formats a date into a caller's buffer with strftime-like conversions and fixed English names.
 * gp_strftime wraps the buffer in a Writer, FormatInto walks the format and calls itself for the
 * composite conversions, and the Writer cuts what does not fit. Fields are not normalised: numbers
 * print as given, and a weekday or month outside its range prints no name. Terminate has to come
 * last, because the pieces are written without a zero.
 */
#include "plot/language/gp_time.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zplot {

char const full_month_names[12][32] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
char const abbrev_month_names[12][8] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
char const full_day_names[7][32] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
char const abbrev_day_names[7][8] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

namespace {

// Writes into the buffer, cutting every piece to the room left before the
// terminating zero.
class Writer {
 public:
  // size must be at least 1, or size - 1 wraps around; gp_strftime checks this.
  Writer(char* buffer, std::size_t size) : mBuffer(buffer), mRoom(size - 1) {}

  bool Full() const { return mCount >= mRoom; }
  std::size_t Count() const { return mCount; }
  void Terminate() { mBuffer[mCount] = '\0'; }

  void Put(char const* text, std::size_t length) {
    // mCount never passes mRoom, so the subtraction cannot wrap.
    length = std::min(length, mRoom - mCount);
    std::memmove(mBuffer + mCount, text, length);
    mCount += length;
  }
  void Put(char c) { Put(&c, 1); }

  // Zero padded to at least `digits` digits. The fields are int, so the
  // arithmetic of the callers is done in long long and cannot overflow.
  void Number(long long value, int digits) {
    char text[32];
    int const n = std::snprintf(text, sizeof text, "%0*lld", digits, value);
    if (n > 0) Put(text, static_cast<std::size_t>(n));
  }

 private:
  char* mBuffer;
  std::size_t mRoom;
  std::size_t mCount = 0;
};

void PutName(Writer& out, char const* name, std::size_t capacity) { out.Put(name, strnlen(name, capacity)); }

void FormatInto(Writer& out, char const* format, std::tm const& t) {
  long long const year = t.tm_year + 1900LL;
  while (*format && !out.Full()) {
    if (*format != '%') {
      out.Put(*format++);
      continue;
    }
    ++format;
    // A single "%" at the end of the format is dropped.
    if (!*format) break;
    char const c = *format++;
    switch (c) {
      case 'a':
        if (t.tm_wday >= 0 && t.tm_wday <= 6) PutName(out, abbrev_day_names[t.tm_wday], 8);
        break;
      case 'A':
        if (t.tm_wday >= 0 && t.tm_wday <= 6) PutName(out, full_day_names[t.tm_wday], 32);
        break;
      case 'b':
        if (t.tm_mon >= 0 && t.tm_mon <= 11) PutName(out, abbrev_month_names[t.tm_mon], 8);
        break;
      case 'B':
        if (t.tm_mon >= 0 && t.tm_mon <= 11) PutName(out, full_month_names[t.tm_mon], 32);
        break;
      case 'c': FormatInto(out, "%a %b %X %Y", t); break;
      case 'x': FormatInto(out, "%a %b %d %Y", t); break;
      case 'X': FormatInto(out, "%H:%M:%S", t); break;
      case 'd': out.Number(t.tm_mday, 2); break;
      case 'H': out.Number(t.tm_hour, 2); break;
      // Hour 0 gives 11 % 12 + 1 = 12, and hour 13 gives 24 % 12 + 1 = 1.
      case 'I': out.Number((t.tm_hour + 11LL) % 12 + 1, 2); break;
      // tm_yday counts from 0, so January 1 prints as 001.
      case 'j': out.Number(t.tm_yday + 1LL, 3); break;
      case 'm': out.Number(t.tm_mon + 1LL, 2); break;
      case 'M': out.Number(t.tm_min, 2); break;
      case 'S': out.Number(t.tm_sec, 2); break;
      case 'p': out.Put(t.tm_hour >= 12 ? "PM" : "AM", 2); break;
      // Weeks start on Sunday, and days before the first Sunday are week 0. January 1 on a Sunday
      // gives 7 / 7 = 1, on a Wednesday 4 / 7 = 0.
      case 'U': out.Number((t.tm_yday + 7LL - t.tm_wday) / 7, 1); break;
      // (tm_wday + 6) % 7 renumbers the days so that Monday is 0 and Sunday 6; the rest is the
      // Sunday formula.
      case 'W': out.Number((t.tm_yday + 7LL - (t.tm_wday + 6LL) % 7) / 7, 2); break;
      case 'w': out.Number(t.tm_wday, 1); break;
      case 'y': out.Number(year % 100, 2); break;
      case 'Y': out.Number(year, 2); break;
      default: out.Put(c); break;  // "%%" and any unknown letter: the letter alone
    }
  }
}

}  // namespace

// A null format or time gives an empty text. A text that was cut returns size - 1, whereas the C
// strftime returns 0.
std::size_t gp_strftime(char* buffer, std::size_t size, char const* format, std::tm const* time) {
  if (!buffer || size == 0) return 0;
  Writer out(buffer, size);
  if (format && time) FormatInto(out, format, *time);
  out.Terminate();
  return out.Count();
}

}  // namespace zplot
