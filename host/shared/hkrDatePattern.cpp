/*
 * Turns date and time parts into text by two routes that have to give the same characters.
 * FormatDatePattern interprets a pattern as runs of one repeated letter, quoted literals and
 * backslash escapes, and appends to a growing string. DateTimeText writes the fixed layouts
 * straight into a stack buffer when both separators stand for themselves in a pattern; otherwise
 * it builds a pattern with DateTextPattern and TimeTextPattern and gives it to FormatDatePattern.
 * A change to the padding or the pattern letters therefore touches both routes.
 */
#include "host/shared/hkrDatePattern.h"

#include <string>

namespace hkr {
namespace {

char const* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
char const* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// 0 = Sunday; Gregorian calendar.
int Weekday(int y, int m, int d) {
  // Month offsets for a year counted from March: January and February belong to the year before,
  // which puts the leap day last. For 2024-03-01 the sum is 2024 + 506 - 20 + 5 + 2 + 1 = 2518,
  // and 2518 % 7 = 5, a Friday.
  static int const t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (m < 3) y -= 1;
  return ((y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7 + 7) % 7;
}

// The width is a minimum and leaves out the sign: 12345 at width 4 keeps its five digits, and -5
// at width 2 gives "-05".
void Number(std::u16string& out, int value, int width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (value < 0) out += u'-';
  for (int i = static_cast<int>(digits.size()); i < width; ++i) out += u'0';
  for (char c : digits) out += static_cast<char16_t>(c);
}

void Ascii(std::u16string& out, char const* s, std::size_t n = std::string::npos) {
  for (std::size_t i = 0; s[i] && i < n; ++i) out += static_cast<char16_t>(s[i]);
}

}  // namespace

String FormatDatePattern(String const& pattern, DateTimeParts const& t) {
  std::u16string out;
  char16_t const* p = pattern.c_str();
  unsigned long n = pattern.length(), i = 0;
  // Guards the name tables against a month outside 1 to 12. Parts that are all zero make "MMMM"
  // fall back to the number "00".
  bool validDay = t.year >= 1 && t.month >= 1 && t.month <= 12 && t.day >= 1;
  while (i < n) {
    char16_t c = p[i];
    if (c == u'\'' || c == u'"') {
      // Quoted literal; a doubled quote inside stands for itself.
      ++i;
      while (i < n) {
        if (p[i] == c) {
          // Tested before the closing quote, so four single quotes in a row give one: the first
          // opens, the middle pair is the character, the last closes. A literal left open runs to
          // the end of the pattern.
          if (i + 1 < n && p[i + 1] == c) {
            out += c;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out += p[i++];
      }
      continue;
    }
    // A backslash at the very end has nothing to escape and is written as itself by the default
    // case below.
    if (c == u'\\' && i + 1 < n) {
      out += p[i + 1];
      i += 2;
      continue;
    }
    // The run length picks the form, and case counts: "MM" is the month, "mm" the minute.
    unsigned long run = 1;
    while (i + run < n && p[i + run] == c) ++run;
    switch (c) {
      case u'Y':
      case u'y':
        if (run == 2)
          Number(out, t.year % 100, 2);
        else
          Number(out, t.year, 4);
        break;
      case u'M':
        if (run >= 3 && validDay)
          Ascii(out, kMonths[t.month - 1], run == 3 ? 3 : std::string::npos);
        else
          Number(out, t.month, run >= 2 ? 2 : 1);
        break;
      case u'd':
      case u'D':
        if (run >= 3 && validDay)
          Ascii(out, kDays[Weekday(t.year, t.month, t.day)], run == 3 ? 3 : std::string::npos);
        else
          Number(out, t.day, run >= 2 ? 2 : 1);
        break;
      case u'H':
        Number(out, t.hour, run >= 2 ? 2 : 1);
        break;
      case u'h':
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        Number(out, t.hour % 12 == 0 ? 12 : t.hour % 12, run >= 2 ? 2 : 1);
        break;
      case u'm':
        Number(out, t.minute, run >= 2 ? 2 : 1);
        break;
      case u's':
        Number(out, t.second, run >= 2 ? 2 : 1);
        break;
      case u'S': {
        // Fraction of the second: tenths, hundredths, milliseconds, then zeros.
        std::u16string ms;
        // Padded first so that digits can be taken from the left: 45 ms is "045", so "SS" gives
        // "04" and "SSSS" gives "0450".
        Number(ms, t.millisecond, 3);
        for (unsigned long k = 0; k < run; ++k) out += k < 3 ? ms[k] : u'0';
        break;
      }
      case u'a':
        Ascii(out, t.hour < 12 ? "AM" : "PM");
        break;
      default:
        out.append(run, c);
        break;
    }
    i += run;
  }
  return String(out);
}

// The separator goes in unquoted, so one that is a pattern letter is interpreted as such by
// FormatDatePattern. An order other than DMY or MDY puts the year first.
String DateTextPattern(DTFormat const& f) {
  std::string sep(1, f.mDateSep);
  std::string s = f.mDateOrder == kDateOrderDMY   ? "dd" + sep + "MM" + sep + "YYYY"
                  : f.mDateOrder == kDateOrderMDY ? "MM" + sep + "dd" + sep + "YYYY"
                                                  : "YYYY" + sep + "MM" + sep + "dd";
  return String(s.c_str());
}

String TimeTextPattern(DTFormat const& f, bool withMilliseconds) {
  std::string sep(1, f.mTimeSep);
  std::string s = "HH" + sep + "mm" + sep + "ss";
  if (withMilliseconds) s += ".SSS";
  return String(s.c_str());
}

namespace {

// Number() of a pattern letter run, into a fixed buffer.
char16_t* PutNumber(char16_t* o, int value, int width) {
  if (width == 2 && value >= 0 && value < 100) {
    o[0] = static_cast<char16_t>(u'0' + value / 10);
    o[1] = static_cast<char16_t>(u'0' + value % 10);
    return o + 2;
  }
  if (width == 4 && value >= 0 && value < 10000) {
    o[0] = static_cast<char16_t>(u'0' + value / 1000);
    o[1] = static_cast<char16_t>(u'0' + value / 100 % 10);
    o[2] = static_cast<char16_t>(u'0' + value / 10 % 10);
    o[3] = static_cast<char16_t>(u'0' + value % 10);
    return o + 4;
  }
  char digits[16];
  // Negating as unsigned also works for the smallest int, whose magnitude does not fit an int.
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (value < 0) *o++ = u'-';
  for (int i = n; i < width; ++i) *o++ = u'0';
  while (n) *o++ = static_cast<char16_t>(digits[--n]);
  return o;
}

// A separator the pattern language reads as itself.
bool IsLiteral(char c) {
  // These are the characters FormatDatePattern treats specially; a letter added to its switch
  // belongs here too, or the two routes differ.
  switch (c) {
    case '\'':
    case '"':
    case '\\':
    case 'Y':
    case 'y':
    case 'M':
    case 'd':
    case 'D':
    case 'H':
    case 'h':
    case 'm':
    case 's':
    case 'S':
    case 'a': return false;
    // Bytes that are not ASCII, and the zero byte, do not pass through the
    // pattern's text as themselves.
    default: return c != '\0' && static_cast<unsigned char>(c) < 0x80;
  }
}

}  // namespace

String DateTimeText(DTFormat const& f, DateTimeParts const& t, bool withDate, bool withTime) {
  bool const milliseconds = t.millisecond != 0;
  if (!IsLiteral(f.mDateSep) || !IsLiteral(f.mTimeSep)) {
    String pattern;
    if (withDate) pattern = DateTextPattern(f);
    if (withDate && withTime) pattern += u' ';
    if (withTime) pattern += TimeTextPattern(f, milliseconds);
    return FormatDatePattern(pattern, t);
  }
  // Room for the longest case: six numbers of up to 11 characters, four separators, the blank, the
  // point and three fraction digits make 75.
  char16_t out[96];
  char16_t* o = out;
  auto const sep = static_cast<char16_t>(static_cast<unsigned char>(f.mDateSep));
  if (withDate) {
    int const first = f.mDateOrder == kDateOrderDMY ? t.day : f.mDateOrder == kDateOrderMDY ? t.month : t.year;
    int const second = f.mDateOrder == kDateOrderDMY ? t.month : f.mDateOrder == kDateOrderMDY ? t.day : t.month;
    int const third = f.mDateOrder == kDateOrderDMY || f.mDateOrder == kDateOrderMDY ? t.year : t.day;
    bool const yearFirst = f.mDateOrder != kDateOrderDMY && f.mDateOrder != kDateOrderMDY;
    o = PutNumber(o, first, yearFirst ? 4 : 2);
    *o++ = sep;
    o = PutNumber(o, second, 2);
    *o++ = sep;
    o = PutNumber(o, third, yearFirst ? 2 : 4);
  }
  if (withDate && withTime) *o++ = u' ';
  if (withTime) {
    auto const tsep = static_cast<char16_t>(static_cast<unsigned char>(f.mTimeSep));
    o = PutNumber(o, t.hour, 2);
    *o++ = tsep;
    o = PutNumber(o, t.minute, 2);
    *o++ = tsep;
    o = PutNumber(o, t.second, 2);
    if (milliseconds) {
      // The first three digits of the zero-padded milliseconds.
      char16_t ms[16];
      PutNumber(ms, t.millisecond, 3);
      *o++ = u'.';
      for (int k = 0; k < 3; ++k) *o++ = ms[k];
    }
  }
  return String(out, static_cast<long>(o - out));
}

}  // namespace hkr
