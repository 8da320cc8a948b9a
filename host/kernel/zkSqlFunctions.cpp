/*
 * Adds now, datediff and zk_field_type to an SQLite connection and supplies the kernel clock as
 * text. For datediff, both moment arguments become a Moment, a civil date plus the milliseconds of
 * its day, read from text or from a count of seconds; Diff then subtracts the two as milliseconds
 * or as calendar months. A moment that can't be read travels up as an empty optional and ends as
 * SQL NULL, while an unknown unit ends as an SQL error. RegisterKernelFunctions has to run on a
 * connection before SQL on it can use these names.
 */
#include "host/kernel/zkSqlFunctions.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>

#include "host/kernel/zkFieldTypes.h"
#include "host/kernel/zkKernel.h"

namespace hkr::zk {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so the leap day comes last and January and February belong to
  // the year before. 1970-01-01 gives y 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 *
  // 146097 + 135080 - 719468 is 0.
  y -= m <= 2;
  std::int64_t const era = (y >= 0 ? y : y - 399) / 400;
  unsigned const yoe = static_cast<unsigned>(y - era * 400);
  unsigned const doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  unsigned const doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Moment {
  int year = 1970, month = 1, day = 1;
  std::int64_t millisOfDay = 0;
  std::int64_t Millis() const {
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400000 + millisOfDay;
  }
};

// Moves p past the digits it takes and stores their value even when it returns false, so a caller
// that wants to try another reading must restore p itself. Digits beyond digitsMax are left for
// the caller's next check.
bool ReadNumber(char const*& p, int digitsMin, int digitsMax, int& out) {
  int n = 0, v = 0;
  while (n < digitsMax && std::isdigit(static_cast<unsigned char>(*p))) {
    v = v * 10 + (*p - '0');
    ++p;
    ++n;
  }
  out = v;
  return n >= digitsMin;
}

bool ReadTime(char const*& p, Moment& m) {
  int h = 0, mi = 0, s = 0, ms = 0;
  if (!ReadNumber(p, 1, 2, h) || *p != ':') return false;
  ++p;
  if (!ReadNumber(p, 2, 2, mi)) return false;
  if (*p == ':') {
    ++p;
    if (!ReadNumber(p, 2, 2, s)) return false;
    if (*p == '.') {
      ++p;
      // Digits after the third add nothing because scale has reached 0: ".5" gives 500 ms and
      // ".1239" gives 123.
      int scale = 100;
      while (std::isdigit(static_cast<unsigned char>(*p))) {
        ms += (*p - '0') * scale;
        scale /= 10;
        ++p;
      }
    }
  }
  if (h > 23 || mi > 59 || s > 59) return false;
  m.millisOfDay = ((h * 60 + mi) * 60 + s) * 1000LL + ms;
  return true;
}

std::optional<Moment> ParseMoment(std::string const& text) {
  char const* p = text.c_str();
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  Moment m;
  char const* start = p;
  int y = 0;
  if (ReadNumber(p, 4, 4, y) && *p == '-') {
    ++p;
    int mo = 0, d = 0;
    if (!ReadNumber(p, 1, 2, mo) || *p != '-') return std::nullopt;
    ++p;
    if (!ReadNumber(p, 1, 2, d)) return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31) return std::nullopt;
    m.year = y;
    m.month = mo;
    m.day = d;
    if (*p == ' ' || *p == 'T') {
      ++p;
      if (!ReadTime(p, m)) return std::nullopt;
    }
  } else {
    // A text such as "12:30" fails the four-digit year, so reading restarts at the first non-blank
    // and the date stays 1970-01-01. Two bare times are therefore compared within the same day.
    p = start;
    if (!ReadTime(p, m)) return std::nullopt;
  }
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (*p != '\0') return std::nullopt;
  return m;
}

Moment MomentOfUnixSeconds(std::int64_t seconds) {
  std::int64_t days = seconds / 86400, rest = seconds % 86400;
  // Division truncates toward zero, so seconds before 1970 need the remainder moved into 0..86399:
  // -1 becomes day -1, second 86399, which is 1969-12-31 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Civil date of a day count (inverse of DaysFromCivil).
  std::int64_t z = days + 719468;
  std::int64_t const era = (z >= 0 ? z : z - 146096) / 146097;
  unsigned const doe = static_cast<unsigned>(z - era * 146097);
  unsigned const yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  unsigned const doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned const mp = (5 * doy + 2) / 153;
  Moment m;
  // mp counts months with March as 0, so 10 and 11 are January and February, which take the
  // following year.
  m.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  m.year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m.month <= 2));
  m.millisOfDay = rest * 1000;
  return m;
}

std::optional<Moment> MomentOfValue(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      // A float loses its fraction here: 1.9 counts as second 1.
      return MomentOfUnixSeconds(sqlite3_value_int64(v));
    case SQLITE_TEXT: {
      char const* t = reinterpret_cast<char const*>(sqlite3_value_text(v));
      return t ? ParseMoment(t) : std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::optional<std::int64_t> Diff(std::string const& unitText, Moment const& a, Moment const& b) {
  std::string const unit = Lower(unitText);
  std::int64_t const ms = b.Millis() - a.Millis();
  auto per = [&](std::int64_t size) { return ms / size; };  // truncates toward zero
  if (unit == "second" || unit == "ss" || unit == "s") return per(1000);
  if (unit == "minute" || unit == "mi" || unit == "n") return per(60000);
  if (unit == "hour" || unit == "hh") return per(3600000);
  if (unit == "day" || unit == "dd" || unit == "d") return per(86400000);
  if (unit == "week" || unit == "wk" || unit == "ww") return per(7 * 86400000LL);
  bool const months = unit == "month" || unit == "mm" || unit == "m";
  bool const quarters = unit == "quarter" || unit == "qq" || unit == "q";
  bool const years = unit == "year" || unit == "yy" || unit == "yyyy";
  if (!months && !quarters && !years) return std::nullopt;
  // Whole calendar months: the last one counts once its day and time are reached.
  std::int64_t n = (static_cast<std::int64_t>(b.year) - a.year) * 12 + (b.month - a.month);
  std::int64_t const inA = a.day * 86400000LL + a.millisOfDay, inB = b.day * 86400000LL + b.millisOfDay;
  // From 31 January to 29 February n starts at 1 and drops to 0, because day 29 comes before day
  // 31. The next line does the same for negative spans, so both directions round toward zero.
  if (n > 0 && inB < inA) --n;
  if (n < 0 && inB > inA) ++n;
  if (quarters) return n / 3;
  if (years) return n / 12;
  return n;
}

void NowFunction(sqlite3_context* ctx, int, sqlite3_value**) {
  std::string const t = KernelNowText();
  // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because t is destroyed on
  // return.
  sqlite3_result_text(ctx, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}

void DateDiffFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  char const* unit = reinterpret_cast<char const*>(sqlite3_value_text(argv[0]));
  if (!unit) {
    sqlite3_result_null(ctx);
    return;
  }
  std::optional<Moment> a = MomentOfValue(argv[1]), b = MomentOfValue(argv[2]);
  // Moments are checked before the unit, so an unknown unit beside a NULL moment gives NULL and
  // not the error.
  if (!a || !b) {
    sqlite3_result_null(ctx);
    return;
  }
  std::optional<std::int64_t> d = Diff(unit, *a, *b);
  if (!d) {
    std::string const msg = std::string("datediff: unknown unit '") + unit + "'";
    sqlite3_result_error(ctx, msg.c_str(), -1);
    return;
  }
  sqlite3_result_int64(ctx, *d);
}

void FieldTypeFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  char const* t = reinterpret_cast<char const*>(sqlite3_value_text(argv[0]));
  // A NULL argument is looked up as an empty declaration.
  sqlite3_result_int(ctx, static_cast<int>(FieldTypeOfDeclaration(t ? t : "")));
}

}  // namespace

std::string KernelNowText() {
  std::time_t const t = static_cast<std::time_t>(GetKernelTime());
  std::tm local{};
  localtime_r(&t, &local);
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min, local.tm_sec);
  return buf;
}

void RegisterKernelFunctions(sqlite3* db) {
  // now goes without SQLITE_DETERMINISTIC because its result follows the clock. The other two
  // depend on their arguments alone, which lets SQLite reuse a result when the arguments are
  // constant.
  sqlite3_create_function_v2(db, "now", 0, SQLITE_UTF8, nullptr, NowFunction, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "datediff", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, DateDiffFunction, nullptr,
                             nullptr, nullptr);
  sqlite3_create_function_v2(db, "zk_field_type", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, FieldTypeFunction,
                             nullptr, nullptr, nullptr);
}

}  // namespace hkr::zk
