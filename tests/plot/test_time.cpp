// Time conversion: reading, breaking down, joining and formatting engine
// time values, checked against python's datetime on random instants.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <ctime>
#include <sstream>
#include <string>

#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "plot/language/time.h"

namespace {

using zptest::RunEngine;

// Fields keep the engine's conventions, which differ from the C library's in one place: year is
// the full year (2000, not 100). Months and days of the year count from 0, and wday is 0 on
// Sunday. Of fills the members by position, so their order here has to match its list.
struct Fields {
  int year, mon, mday, hour, min, sec, wday, yday;
};

Fields Of(std::tm const& t) {
  return {t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_wday, t.tm_yday};
}

std::string Show(Fields const& f) {
  // Month is stored from 0 and printed from 1. %04d sets only a minimum width, so the year 33688
  // in BreakingDownAndJoining prints with all five digits.
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d wday %d yday %d", f.year, f.mon + 1, f.mday, f.hour,
                f.min, f.sec, f.wday, f.yday);
  return text;
}

// Expects the run to succeed, so a warning passes through here but an engine error fails the test;
// cases that should raise an error call RunEngine directly. rest is copied inside the engine call,
// because end points into text and exists only there.
std::tm Parse(char const* text, char const* format, std::string* rest = nullptr, std::string* diagnostics = nullptr) {
  std::tm t{};
  auto const r = RunEngine([&] {
    char const* end = zplot::gstrptime(text, format, &t);
    if (rest) *rest = end;
  });
  EXPECT_TRUE(r.ok) << text << " " << r.diagnostics;
  if (diagnostics) *diagnostics = r.diagnostics;
  return t;
}

std::string Strf(char const* format, std::tm const& t, std::size_t size = 128) {
  // Four '#' beyond the size told to xstrftime act as a guard: a single byte written too far
  // changes them. The returned count must also equal the length up to the terminator, which
  // catches a count that includes the terminator.
  std::string buffer(size + 4, '#');
  std::size_t n = 0;
  RunEngine([&] { n = zplot::xstrftime(buffer.data(), size, format, &t); });
  EXPECT_EQ(buffer.substr(size), "####") << format;
  EXPECT_EQ(std::string(buffer.c_str()).size(), n) << format;
  return std::string(buffer.c_str());
}

TEST(Time, AgreesWithPythonOnRandomInstants) {
  ZR_REQUIRE_TOOL("python3");
  std::string const dir = zrtest::TempDir();
  std::string const script = dir + "/instants.py";
  // The fixed seed makes each run draw the same instants. calendar.timegm counts from 1970 and
  // engine time from 2000, so the script subtracts the 946684800 seconds between them. Python's
  // month, weekday (Monday 0) and day of the year (from 1) are shifted to the conventions of
  // Fields; Sunday, for instance, becomes (6 + 1) % 7 = 0.
  zrtest::WriteFile(script,
                    "import calendar, datetime, random\n"
                    "random.seed(20261227)\n"
                    "lo = datetime.datetime(1, 1, 1)\n"
                    "hi = datetime.datetime(9999, 12, 31, 23, 59, 59)\n"
                    "span = int((hi - lo).total_seconds())\n"
                    "for _ in range(10000):\n"
                    "    d = lo + datetime.timedelta(seconds=random.randint(0, span))\n"
                    "    secs = calendar.timegm(d.timetuple()) - 946684800\n"
                    "    t = d.timetuple()\n"
                    "    print(secs, d.year, d.month - 1, d.day, d.hour, d.minute, d.second,\n"
                    "          (d.weekday() + 1) % 7, t.tm_yday - 1,\n"
                    "          '%04d-%02d-%02d %02d:%02d:%02d' % (d.year, d.month, d.day, d.hour, d.minute, d.second))\n");
  auto const out = zrtest::Run("python3 " + script);
  ASSERT_EQ(out.status, 0) << out.output;
  std::istringstream lines(out.output);
  long long secs = 0;
  Fields f{};
  std::string date, time;
  int count = 0, bad = 0;
  // The result of this run is not looked at. A loop that ends early, through an engine error or a
  // malformed row, shows up as a count below 10000 after it.
  RunEngine([&] {
    while (lines >> secs >> f.year >> f.mon >> f.mday >> f.hour >> f.min >> f.sec >> f.wday >> f.yday >> date >> time) {
      ++count;
      // Stream extraction splits at white space, so the last column arrives as two words and is
      // joined again with one space.
      std::string const text = date + " " + time;
      std::tm broken{};
      bool ok = zplot::ggmtime(&broken, static_cast<double>(secs)) == 0 && Show(Of(broken)) == Show(f);
      // broken goes back through gtimegm and later into xstrftime, so one breakdown is checked in
      // both directions. Once ok is false, the && chains skip the remaining conversions for that
      // row.
      ok = ok && zplot::gtimegm(&broken) == static_cast<double>(secs);
      std::tm parsed{};
      char const* end = zplot::gstrptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &parsed);
      Fields p = Of(parsed);
      p.wday = f.wday;  // reading does not work out the day of week
      p.yday = f.yday;  // nor the day of year
      // The whole text must be consumed, and the joined seconds must match although parsed has no
      // day of the year: with a day of the month present, gtimegm works from month and day.
      ok = ok && *end == '\0' && Show(p) == Show(f) && zplot::gtimegm(&parsed) == static_cast<double>(secs);
      char formatted[64];
      ok = ok && zplot::xstrftime(formatted, sizeof formatted, "%Y-%m-%d %H:%M:%S", &broken) == text.size() &&
           text == formatted;
      // gstrftime starts from seconds where xstrftime starts from broken-down fields, and both
      // must give the same 19 characters.
      ok = ok && zplot::gstrftime(formatted, sizeof formatted, "%Y-%m-%d %H:%M:%S", static_cast<double>(secs)) ==
                     text.size() &&
           text == formatted;
      // bad goes up only when ok is false, since && evaluates its right side only then. Each
      // failing row is counted, but just the first five are reported.
      if (!ok && ++bad <= 5) ADD_FAILURE() << secs << ": expected " << Show(f) << " got " << Show(Of(broken));
    }
  });
  // Without this check, empty output from the script would pass with bad at 0.
  EXPECT_EQ(count, 10000);
  EXPECT_EQ(bad, 0);
}

TEST(Time, ReadingCases) {
  // Fields the format does not mention come out as 2000-01-01 00:00:00, and excess carries over:
  // "25:00" becomes 01:00 on 2 January. Day 060 is 29 February in 2000 (31 + 29) but 1 March in
  // 2001 (31 + 28 = 59). Two-digit years turn at 69: 68 gives 2068, 69 gives 1969. A literal that
  // does not match ends reading, so "2024/05" under "%Y-%m" leaves "/05" and January.
  struct Case {
    char const* text;
    char const* format;
    char const* fields;
    char const* rest;
  } const cases[] = {
      {"1/2/03 4:05", "%d/%m/%y %H:%M", "2003-02-01 04:05:00", ""},
      {"25:00", "%H:%M", "2000-01-02 01:00:00", ""},
      {"2000 060", "%Y %j", "2000-02-29 00:00:00", ""},
      {"2001 060", "%Y %j", "2001-03-01 00:00:00", ""},
      {"2001   060", "%Y %j", "2001-03-01 00:00:00", ""},
      {"2001060", "%Y %j", "2001-03-01 00:00:00", ""},
      {"68", "%y", "2068-01-01 00:00:00", ""},
      {"69", "%y", "1969-01-01 00:00:00", ""},
      {"946684810", "%s", "2000-01-01 00:00:10", ""},
      {"946684810.5xyz", "%s", "2000-01-01 00:00:10", "xyz"},
      {"12 mar 2024", "%d %b %Y", "2024-03-12 00:00:00", ""},
      {"December 31 1999 23:59:60", "%B %d %Y %H:%M:%S", "2000-01-01 00:00:00", ""},
      {"2024-02-30", "%Y-%m-%d", "2024-03-01 00:00:00", ""},
      {"2024-13-01", "%Y-%m-%d", "2025-01-01 00:00:00", ""},
      {"2024/05", "%Y-%m", "2024-01-01 00:00:00", "/05"},
      {"123405x", "%Y%m", "1234-05-01 00:00:00", "x"},
      {"x", "%Y", "0000-01-01 00:00:00", "x"},
  };
  for (auto const& c : cases) {
    std::string rest;
    std::tm const t = Parse(c.text, c.format, &rest);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min, t.tm_sec);
    EXPECT_STREQ(text, c.fields) << c.text << " / " << c.format;
    EXPECT_EQ(rest, c.rest) << c.text;
  }
}

TEST(Time, ReadingWarningsAndErrors) {
  std::string diagnostics;
  // Parse itself expects an ok run, so these calls also check that a bad name or conversion only
  // warns; the month then stays at 0.
  std::tm t = Parse("Foo 2001", "%b %Y", nullptr, &diagnostics);
  EXPECT_EQ(t.tm_mon, 0);
  EXPECT_EQ(diagnostics, "line 0: warning: Bad abbreviated month name\n");
  Parse("Foo", "%B", nullptr, &diagnostics);
  EXPECT_EQ(diagnostics, "line 0: warning: Bad full month name\n");
  Parse("12", "%q%H", nullptr, &diagnostics);
  EXPECT_EQ(diagnostics, "line 0: warning: Bad time format in string\n");
  Parse("12", "%H%", nullptr, &diagnostics);
  EXPECT_EQ(diagnostics, "line 0: warning: Bad time format in string\n");
  struct Case {
    char const* text;
    char const* format;
    char const* message;
  } const cases[] = {
      {"00/01/2000", "%d/%m/%Y", "illegal day of month"},
      {"01/00/2000", "%d/%m/%Y", "illegal month"},
      {"2000 000", "%Y %j", "Illegal day of year"},
  };
  for (auto const& c : cases) {
    std::tm r{};
    // Unlike the warnings above, a zero day, month or day of the year ends the run with an error,
    // and its message is followed by two newlines.
    auto const run = RunEngine([&] { zplot::gstrptime(c.text, c.format, &r); });
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.diagnostics, std::string("line 0: ") + c.message + "\n\n");
  }
}

TEST(Time, BreakingDownAndJoining) {
  struct Case {
    double seconds;
    char const* fields;
  } const cases[] = {
      {0, "2000-01-01 00:00:00 wday 6 yday 0"},
      {-1, "1999-12-31 23:59:59 wday 5 yday 364"},
      {60 * 86400.0, "2000-03-01 00:00:00 wday 3 yday 60"},
      {0.75, "2000-01-01 00:00:00 wday 6 yday 0"},
      {-0.5, "1999-12-31 23:59:59 wday 5 yday 364"},
      {1e12, "33688-09-26 01:46:40 wday 0 yday 269"},
      {-1e12, "-29689-04-06 22:13:20 wday 4 yday 95"},
  };
  for (auto const& c : cases) {
    std::tm t{};
    int status = -1;
    RunEngine([&] { status = zplot::ggmtime(&t, c.seconds); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Show(Of(t)), c.fields) << c.seconds;
    // Breaking down rounds toward the past, so -0.5 gives 23:59:59, which joins to -1. Only whole
    // seconds can make the round trip.
    if (c.seconds == std::floor(c.seconds)) {
      EXPECT_EQ(zplot::gtimegm(&t), c.seconds);
    }
  }
  // 1e12 and -1e12 still convert in the table above, so the accepted range ends somewhere between
  // those and these values. status starts at 0 here and at -1 above, so a call that never ran
  // would fail either way.
  for (double out : {double(NAN), 1.5e12, -1e13}) {
    std::tm t{};
    t.tm_year = 1234;
    int status = 0;
    auto const r = RunEngine([&] { status = zplot::ggmtime(&t, out); });
    EXPECT_EQ(status, -1);
    EXPECT_EQ(t.tm_year, 1234);  // left as it was
    EXPECT_EQ(r.diagnostics, "line 0: warning: time value out of range\n");
  }
  std::tm march{};
  march.tm_year = 2000;
  march.tm_mon = 2;
  march.tm_mday = 1;
  EXPECT_EQ(zplot::gtimegm(&march), 60 * 86400.0);
  // With tm_mday at 0 the join falls back on tm_yday: day 60 counted from 0 is 1 March 2000, the
  // same instant as march above.
  std::tm by_yday{};
  by_yday.tm_year = 2000;
  by_yday.tm_mday = 0;
  by_yday.tm_yday = 60;
  EXPECT_EQ(zplot::gtimegm(&by_yday), 60 * 86400.0);
  std::tm month_out{};
  month_out.tm_year = 2000;
  month_out.tm_mon = 14;  // March of the next year
  month_out.tm_mday = 1;
  // Month 14 is March 2001: 366 days for the leap year 2000, then 31 + 28 = 59.
  EXPECT_EQ(zplot::gtimegm(&month_out), (366 + 59) * 86400.0);
  month_out.tm_mon = -1;  // December of the year before
  EXPECT_EQ(zplot::gtimegm(&month_out), -31 * 86400.0);
}

TEST(Time, Formatting) {
  std::tm t{};
  t.tm_year = 2003;
  t.tm_mon = 1;
  t.tm_mday = 9;
  t.tm_hour = 5;
  t.tm_min = 7;
  t.tm_sec = 3;
  t.tm_wday = 0;
  t.tm_yday = 39;
  // A width pads numbers with blanks unless a 0 precedes it, so "%3H" gives "  5" and "%03H" gives
  // "005". The stored yday 39 prints as 040 because %j counts from 1. An unknown conversion or a
  // lone % at the end writes nothing.
  struct Case {
    char const* format;
    char const* text;
  } const cases[] = {
      {"%3H", "  5"},         {"%03H", "005"},       {"%H", "05"},          {"%k", " 5"},
      {"%0k", "05"},          {"%l", " 5"},          {"%I", "05"},          {"%p", "am"},
      {"%a %A", "Sun Sunday"}, {"%b %h %B", "Feb Feb February"},          {"%d/%m/%y %Y", "09/02/03 2003"},
      {"%j", "040"},          {"%w", "00"},          {"%M:%S", "07:03"},    {"%D", "02/09/03"},
      {"%F", "2003-02-09"},   {"%R", "05:07"},       {"%T", "05:07:03"},    {"%r", "05:07:03 am"},
      {"%%|%q|", "%||"},      {"%U %W", "07 06"},    {"%6Y|%-", "  2003|"}, {"tail %", "tail "},
  };
  for (auto const& c : cases) EXPECT_EQ(Strf(c.format, t), c.text) << c.format;

  std::tm ten{};
  ten.tm_year = 2000;
  ten.tm_mday = 1;
  ten.tm_sec = 10;
  // Written seconds count from 2000, whereas ReadingCases reads "946684810" as this same instant.
  EXPECT_EQ(Strf("%s", ten), "10");
  ten.tm_hour = 12;
  EXPECT_EQ(Strf("%p %I %l", ten), "pm 12 12");
  ten.tm_wday = 9;  // out of range: no name rather than a read past the table
  ten.tm_mon = -1;
  EXPECT_EQ(Strf("[%a%A%b%B]", ten), "[]");
}

TEST(Time, FormattingThatDoesNotFit) {
  std::tm t{};
  t.tm_year = 2003;
  t.tm_mday = 1;
  // size includes the terminator, so "%Y" needs 5 bytes for four digits, and a result that does
  // not fit returns 0. "%s" is refused at 12 although it writes only 8 digits, so it asks for more
  // room than it uses.
  struct Case {
    char const* format;
    std::size_t size;
    std::size_t length;
  } const cases[] = {
      {"%Y", 4, 0}, {"%Y", 5, 4}, {"abc", 3, 0}, {"abc", 4, 3}, {"%s", 12, 0}, {"%s", 13, 8},
      {"%F", 10, 0}, {"%F", 11, 10}, {"%99999999999999999999999H", 64, 0}, {"%2000H", 64, 0},
  };
  for (auto const& c : cases) {
    std::string buffer(c.size + 4, '#');
    std::size_t const n = zplot::xstrftime(buffer.data(), c.size, c.format, &t);
    EXPECT_EQ(n, c.length) << c.format << " in " << c.size;
    EXPECT_EQ(buffer.substr(c.size), "####") << c.format;
  }
}

TEST(Time, WeekNumbers) {
  // Worked by hand from the week rules (weeks counted from 1, the part-week
  // before the first Sunday or Monday included): 2000-01-01 is a Saturday.
  struct Case {
    // wday is set by hand and need not suit the year 2000: rows one and seven share yday 0 and
    // differ only in wday, yet give weeks "01 01" and "01 52".
    int yday, wday, mday;
    char const* weeks;
  } const cases[] = {
      {0, 6, 1, "01 01"},   {1, 0, 2, "01 00"},   {2, 1, 3, "01 01"},   {7, 6, 8, "01 01"},
      {8, 0, 9, "02 01"},   {9, 1, 10, "02 02"},  {0, 0, 1, "01 52"},   {364, 0, 30, "53 52"},
  };
  for (auto const& c : cases) {
    std::tm t{};
    t.tm_year = 2000;
    t.tm_yday = c.yday;
    t.tm_wday = c.wday;
    t.tm_mday = c.mday;
    EXPECT_EQ(Strf("%U %W", t), c.weeks) << c.yday << "/" << c.wday;
  }
}

}  // namespace

namespace {

// Random formats and texts: reading and formatting end cleanly and never
// write past the buffer.
TEST(Time, RandomFormatsEndCleanly) {
  char const* const formats[] = {"%d", "%m", "%y", "%Y", "%j", "%H", "%M", "%S", "%b", "%B", "%s", "%",  " ",
                                 "/",  ":",  "%a", "%A", "%p", "%U", "%W", "%D", "%F", "%r", "%k", "%05H", "%9999999999Y", "x"};
  char const* const texts[] = {"12", "99", "000", "Jan", "february", " ", "/", ":", "2024", "-5", "1e9", "x", "31"};
  std::mt19937 random(99);
  // Both ends of uniform_int_distribution are included, hence the - 1 to stay inside the array.
  std::uniform_int_distribution<std::size_t> f(0, sizeof formats / sizeof formats[0] - 1);
  std::uniform_int_distribution<std::size_t> t(0, sizeof texts / sizeof texts[0] - 1);
  std::uniform_int_distribution<int> n(1, 6);
  std::uniform_int_distribution<std::size_t> size(1, 40);
  for (int i = 0; i < 3000; ++i) {
    std::string format, text;
    for (int k = n(random); k > 0; --k) format += formats[f(random)];
    for (int k = n(random); k > 0; --k) text += texts[t(random)];
    // Some random texts raise engine errors, such as a zero day, so the result is ignored; such a
    // round ends before the formatting step.
    RunEngine([&] {
      std::tm tm{};
      char const* end = zplot::gstrptime(text.c_str(), format.c_str(), &tm);
      // end may sit one past the last character, when all the text was read, but never outside it.
      EXPECT_TRUE(end >= text.c_str() && end <= text.c_str() + text.size());
      std::size_t const room = size(random);
      std::string buffer(room + 4, '#');
      // Formatting takes the tm that reading just filled, so odd field values from random texts
      // reach it too.
      zplot::xstrftime(buffer.data(), room, format.c_str(), &tm);
      EXPECT_EQ(buffer.substr(room), "####") << format;
    });
  }
}

}  // namespace
