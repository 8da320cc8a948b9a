// The engine's own date formatter: English names, no locale, never more
// than the given size.
#include <cstring>
#include <ctime>
#include <string>
#include <type_traits>

#include "common/SampleDate.h"
#include "common/TestSupport.h"
#include "plot/language/gp_time.h"

namespace {

using zrtest::SampleDate;

std::string Fmt(char const* format, std::tm const& t, std::size_t size = 256) {
  std::string buf(size + 8, '#');
  std::size_t const n = zplot::gp_strftime(buf.data(), size, format, &t);
  EXPECT_LT(n, size);
  EXPECT_EQ(buf[n], '\0') << format;
  EXPECT_EQ(std::string(buf.data()).size(), n) << format;
  // Nothing beyond the given size is touched.
  EXPECT_EQ(buf.substr(size), std::string(8, '#')) << format;
  return std::string(buf.data(), n);
}

TEST(GpStrftime, Conversions) {
  std::tm const t = SampleDate();
  struct Case {
    char const* format;
    char const* expected;
  } const cases[] = {
      {"%a|%A|%b|%B", "Sat|Saturday|Dec|December"},
      {"%d %H %I %M %S %m %y %Y", "19 09 09 05 03 12 26 2026"},
      {"%j %w %U %W", "353 6 50 50"},
      {"%x", "Sat Dec 19 2026"},
      {"%X", "09:05:03"},
      {"%c", "Sat Dec 09:05:03 2026"},
      {"%p", "AM"},
      {"100%% %q%", "100% q"},  // unknown letter alone; a final "%" ends the text
      {"", ""},
      {"plain text", "plain text"},
  };
  for (auto const& c : cases) EXPECT_EQ(Fmt(c.format, t), c.expected) << c.format;
}

TEST(GpStrftime, FieldEdges) {
  std::tm t = SampleDate();
  struct Case {
    int hour, yearField, wday, mon, yday;
    char const* format;
    char const* expected;
  } const cases[] = {
      {11, 126, 6, 11, 352, "%p %I", "AM 11"},
      {12, 126, 6, 11, 352, "%p %I", "PM 12"},
      {0, 126, 6, 11, 352, "%I", "12"},
      {13, 126, 6, 11, 352, "%I", "01"},
      {9, 110, 6, 11, 352, "%Y %y", "2010 10"},
      {9, 100, 6, 11, 352, "%y", "00"},
      {9, -1895, 6, 11, 352, "%Y", "05"},  // full year, at least two digits
      {9, 126, 0, 0, 0, "%a %b %j %U %W", "Sun Jan 001 1 00"},
      {9, 126, 1, 0, 0, "%U %W", "0 01"},
      {9, 126, 7, 12, 352, "[%a%A%b%B]", "[]"},  // out of range: nothing
      {9, 126, -1, -1, 352, "[%a%A%b%B]", "[]"},
  };
  for (auto const& c : cases) {
    t.tm_hour = c.hour;
    t.tm_year = c.yearField;
    t.tm_wday = c.wday;
    t.tm_mon = c.mon;
    t.tm_yday = c.yday;
    EXPECT_EQ(Fmt(c.format, t), c.expected) << c.format << " hour " << c.hour;
  }
}

TEST(GpStrftime, ExtremeFieldsDoNotOverflow) {
  // Runs under the sanitizers: no signed overflow on any field.
  for (int v : {INT_MAX, INT_MIN}) {
    std::tm t{};
    t.tm_sec = t.tm_min = t.tm_hour = t.tm_mday = t.tm_mon = t.tm_year = t.tm_wday = t.tm_yday = v;
    std::string const s = Fmt("%a%A%b%B%c%x%X%d%H%I%j%m%M%S%p%U%W%w%y%Y", t);
    EXPECT_FALSE(s.empty());
  }
}

TEST(GpStrftime, CutToSize) {
  std::tm t = SampleDate();
  t.tm_mon = 2;
  EXPECT_EQ(Fmt("%B", t, 5), "Marc");
  EXPECT_EQ(Fmt("%B", t, 1), "");
  EXPECT_EQ(Fmt("%x", t, 8), "Sat Mar");  // a sub-format is cut too
  EXPECT_EQ(Fmt("%Y", t, 3), "20");
  EXPECT_EQ(Fmt("abc%B", t, 4), "abc");

  char untouched[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(zplot::gp_strftime(untouched, 0, "%B", &t), 0u);
  EXPECT_EQ(std::string(untouched, 4), "####");
}

TEST(GpStrftime, NameTablesAreEnglishAndConstant) {
  // No locale handler may rewrite them: every date text stays English.
  static_assert(std::is_const_v<std::remove_extent_t<std::remove_extent_t<decltype(zplot::full_day_names)>>>);
  static_assert(std::is_const_v<std::remove_extent_t<std::remove_extent_t<decltype(zplot::abbrev_month_names)>>>);
  for (int d = 0; d < 7; ++d) {
    std::tm t{};
    t.tm_wday = d;
    EXPECT_EQ(Fmt("%A", t), zplot::full_day_names[d]);
    EXPECT_EQ(Fmt("%a", t), zplot::abbrev_day_names[d]);
  }
  for (int m = 0; m < 12; ++m) {
    std::tm t{};
    t.tm_mon = m;
    EXPECT_EQ(Fmt("%B", t), zplot::full_month_names[m]);
    EXPECT_EQ(Fmt("%b", t), zplot::abbrev_month_names[m]);
  }
  EXPECT_STREQ(zplot::full_day_names[3], "Wednesday");
  EXPECT_STREQ(zplot::abbrev_day_names[0], "Sun");
  EXPECT_STREQ(zplot::full_month_names[8], "September");
  EXPECT_STREQ(zplot::abbrev_month_names[11], "Dec");
}

TEST(GpStrftime, LibraryDoesNotReplaceTheCLibraryFormatter) {
  // A host that loads the library must keep its own strftime: not even a
  // hidden symbol of the library has its name (the exported names are in
  // libzreport.symbols).
  ZR_REQUIRE_TOOL("nm");
  auto const all = zrtest::Run(std::string("nm --defined-only ") + ZR_SHARED_LIBRARY + " 2>&1");
  ASSERT_EQ(all.status, 0) << all.output;
  EXPECT_EQ(all.output.find(" strftime\n"), std::string::npos);
}

}  // namespace
