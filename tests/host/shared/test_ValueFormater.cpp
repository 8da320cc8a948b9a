/*
 * Checks the text that value formatters give for doubles, 64-bit integers, dates and times, both
 * from explicit patterns and from a format used without a pattern. Make builds a formatter, one of
 * its Format methods returns a heap string, and Take turns that into a std::string that can be
 * compared; Num and Int chain the three for numbers, while the date test calls them itself.
 * Expected texts are mostly fixed tables, but one test computes them by running Python.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/TestSupport.h"
#include "host/shared/hkrDateTime.h"
#include "host/shared/hkrValueFormater.h"

using hkr::String;

namespace {

// A null pattern reaches the factory as a null pointer, not as an empty string; that is how the
// tests ask for the format's own pattern.
hkr::smart_ptr<hkr::I_ValueFormater> Make(char const* pattern, hkr::EFormat format) {
  String p(pattern);
  return hkr::CreateLocalValueFormater(pattern ? &p : nullptr, format, nullptr);
}

// Owns and deletes the string it is given, so call it once per result. A null result becomes
// "(null)", which keeps it distinct from an empty text in the comparisons.
std::string Take(String* s) {
  std::unique_ptr<String> owned(s);
  return owned ? owned->toUTF8() : "(null)";
}

std::string Num(char const* pattern, double v, hkr::EFormat f = hkr::kFormatGeneral) {
  return Take(Make(pattern, f)->FormatDouble(v));
}

std::string Int(char const* pattern, std::int64_t v, hkr::EFormat f = hkr::kFormatGeneral) {
  return Take(Make(pattern, f)->FormatLLong(v));
}

}  // namespace

TEST(HostValueFormater, NumberPatterns) {
  struct Case {
    char const* pattern;
    double value;
    char const* expect;
  };
  // The rounding rows pick values that binary doubles cannot hold exactly: 2.675 is stored
  // slightly below the half, yet 2.68 is expected. Rounding may also carry, so 9.996 becomes 10.00
  // and then 1.00E+01. A section after the first semicolon brings its own sign, hence (1,234.50)
  // without a minus, and 0.001 takes the third section because it rounds to zero.
  Case const cases[] = {
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", -0.004, "0.00"},  // rounds to zero: no minus sign
      {"#,##0.00", -1234.5, "-1,234.50"},
      {"0.00", 2.5, "2.50"},
      {"0.##", 2.5, "2.5"},
      {"0.##", 2.0, "2"},
      {"#.00", 0.5, ".50"},
      {".00", 12.5, "12.50"},  // no integer placeholder: the digits are kept
      {"000", 7, "007"},
      {"0", 2.5, "3"},  // half away from zero, on the number as written
      {"0", -2.5, "-3"},
      {"0.00", 2.675, "2.68"},
      {"0.00", 1.005, "1.01"},
      {"0.00", 0.996, "1.00"},
      {"0.00E+00", 9.996, "1.00E+01"},
      {"0.00%", 0.1234, "12.34%"},
      {"0%", 1, "100%"},
      {"0.00E+00", 12345.678, "1.23E+04"},
      {"0.0e-0", 0.00012, "1.2e-4"},
      {"0.00E+00", 0, "0.00E+00"},
      {"\"$\"#,##0.00", 1234.5, "$1,234.50"},
      {"#,##0.00 \\k\\g", 12, "12.00 kg"},
      {"#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
      {"\"$\"#,##0.00;(\"$\"#,##0.00)", -5, "($5.00)"},
      {"#,##0.00;(#,##0.00);\"zero\"", 0, "zero"},
      {"#,##0.00;(#,##0.00);\"zero\"", 0.001, "zero"},
      {"(000) 000-0000", 5551234567.0, "(555) 123-4567"},
      {"#", 0, ""},
  };
  for (Case const& c : cases) EXPECT_EQ(Num(c.pattern, c.value), c.expect) << c.pattern << " " << c.value;
  // Again backwards, each pattern now following another one.
  for (auto c = std::rbegin(cases); c != std::rend(cases); ++c)
    EXPECT_EQ(Num(c->pattern, c->value), c->expect) << c->pattern << " " << c->value;
  // The double nearest 1e300 is not exactly that power of ten, so printing its full binary value
  // would give other digits than these zeros.
  EXPECT_EQ(Num("0.00", 1e300), "1" + std::string(300, '0') + ".00");
  EXPECT_EQ(Num("0.00", 0.0 / 0.0), "NaN");
  EXPECT_EQ(Num("0.00", -1.0 / 0.0), "-Infinity");
}

// Percent signs may carry a finite value past the double range; found by
// fuzzing (the digits of "inf" were read past their end).
TEST(HostValueFormater, PercentPastTheDoubleRange) {
  std::string const largest = Num("0", 1.7976931348623157e308);
  // At 100 per sign, 1e305 with two signs would be 1e309, above the largest double of about
  // 1.8e308, whereas 1234.5 with four signs and 1e300 with three stay within range.
  struct {
    char const* pattern;
    double value;
  } const cases[] = {{"0%%", 1e305}, {"0%%%%", 1234.5}, {"0.00E+00%%%", 1e300}, {"0%%;0", -1e305}};
  for (auto const& c : cases) {
    std::string const text = Num(c.pattern, c.value);
    EXPECT_EQ(text.find("inf"), std::string::npos) << c.pattern;
    // A nonzero digit is required as well, since a text of zeros or bare percent signs would pass
    // the check for "inf".
    EXPECT_NE(text.find_first_of("123456789"), std::string::npos) << c.pattern << " " << text;
  }
  // Pins the exact result: the digits stop at those of the largest double, and both signs are
  // still written.
  EXPECT_EQ(Num("0%%", 1e305), largest + "%%");
}

TEST(HostValueFormater, IntegersAreExactAtEveryMagnitude) {
  // A double has 53 bits of precision and would turn this value into one ending in 808, so the
  // test fails if integers pass through a double.
  EXPECT_EQ(Int("#,##0", 9223372036854775807LL), "9,223,372,036,854,775,807");
  // Written as a subtraction because 9223372036854775808 does not fit in a long long literal.
  EXPECT_EQ(Int("#,##0", -9223372036854775807LL - 1), "-9,223,372,036,854,775,808");
  EXPECT_EQ(Int("0.00", 12), "12.00");
  EXPECT_EQ(Int("0%", 3), "300%");
  EXPECT_EQ(Int(nullptr, -42, hkr::kFormatGeneral), "-42");
  EXPECT_EQ(Int(nullptr, 1234567, hkr::kFormatIntegerGrouped), "1,234,567");
}

// Python's decimal module rounds the number as 15 significant digits show
// it, half away from zero, and groups it: the rule the formatter documents.
TEST(HostValueFormater, GroupingAndRoundingAgreeWithPythonDecimal) {
  ZR_REQUIRE_TOOL("python3");
  double const values[] = {0,       1,          -1,     999.995, 1000,    12345.675, -987654321.125,
                           0.125,   1e14 + 0.5, 3.14159, 2.675,  -0.005, 0.0049999, 123456789012.345};
  std::ostringstream script;
  script << "python3 -c \"from decimal import *\n";
  for (double v : values) {
    char buf[64];
    // Seventeen significant digits identify a double uniquely, so Python parses back the very
    // value the formatter gets.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    // The program sits inside double quotes in the shell command, so its own strings use single
    // quotes. Decimal keeps the sign of a negative zero and would print -0.00; abs drops it.
    script << "d=Decimal(format(" << buf << ",'.15g')).quantize(Decimal('0.01'),ROUND_HALF_UP)\n"
           << "print('{:,.2f}'.format(abs(d) if d==0 else d))\n";
  }
  script << "\"";
  auto r = zrtest::Run(script.str());
  ASSERT_EQ(r.status, 0);
  std::istringstream lines(r.output);
  for (double v : values) {
    std::string expect;
    // Python prints one line per value in the same order. If a line is missing, expect stays empty
    // and the comparison fails.
    std::getline(lines, expect);
    EXPECT_EQ(Num("#,##0.00", v), expect) << v;
  }
}

TEST(HostValueFormater, FormatsGiveTheirPatternWhenNoneIsGiven) {
  struct Case {
    hkr::EFormat format;
    char const* expect;
  };
  Case const cases[] = {
      {hkr::kFormatNone, "-1234.5"},        {hkr::kFormatGeneral, "-1234.5"},
      {hkr::kFormatFixed, "-1234.50"},      {hkr::kFormatStandard, "-1,234.50"},
      {hkr::kFormatPercent, "-123450.00%"}, {hkr::kFormatScientific, "-1.23E+03"},
      {hkr::kFormatInteger, "-1235"},       {hkr::kFormatIntegerGrouped, "-1,235"},
      {hkr::kFormatAccounting, "(1,234.50)"},
      {hkr::kFormatShortDate, "-1234.5"},  // a date format gives a number its plain text
  };
  for (Case const& c : cases) EXPECT_EQ(Num(nullptr, -1234.5, c.format), c.expect) << c.format;
  // A pattern wins over the format.
  EXPECT_EQ(Num("0.0", -1234.5, hkr::kFormatStandard), "-1234.5");
}

TEST(HostValueFormater, DatePatterns) {
  std::uint32_t date = hkr::PackDate(2015, 10, 6);
  // The 42 milliseconds show only where a pattern has SSS, as .042; the other rows drop them.
  std::uint32_t time = hkr::PackTime(21, 5, 9, 42);
  std::uint64_t both = hkr::PackDateTime(date, time);
  struct Case {
    char const* pattern;
    hkr::EFormat format;
    char const* expect;
  };
  // Letter case matters: M is the month and m the minute, H counts 24 hours and h twelve, so 21
  // becomes 9 PM. Quoted text is literal, with a doubled quote standing for one. The last row
  // gives a number format to a date, which falls back to the general date and time.
  Case const cases[] = {
      {"YYYY-MM-dd HH:mm:ss", hkr::kFormatGeneralDateTime, "2015-10-06 21:05:09"},
      {"dd.MM.yy", hkr::kFormatNone, "06.10.15"},
      {"d/M/YYYY h:mm a", hkr::kFormatNone, "6/10/2015 9:05 PM"},
      {"dddd, d MMMM YYYY", hkr::kFormatNone, "Tuesday, 6 October 2015"},
      {"ddd MMM d", hkr::kFormatNone, "Tue Oct 6"},
      {"dddd, d MMMM YYYY h:mm a", hkr::kFormatNone, "Tuesday, 6 October 2015 9:05 PM"},
      {"HH:mm:ss.SSS", hkr::kFormatNone, "21:05:09.042"},
      {"'Day' d 'o''clock' H", hkr::kFormatNone, "Day 6 o'clock 21"},
      {nullptr, hkr::kFormatDateTimeShort, "2015-10-06 21:05"},
      {nullptr, hkr::kFormatShortDate, "2015-10-06"},
      {nullptr, hkr::kFormatLongDate, "6 October 2015"},
      {nullptr, hkr::kFormatShortTime, "21:05"},
      {nullptr, hkr::kFormatLongTime, "21:05:09"},
      {nullptr, hkr::kFormatGeneralDateTime, "2015-10-06 21:05:09"},
      {nullptr, hkr::kFormatFixed, "2015-10-06 21:05:09"},
  };
  for (Case const& c : cases)
    EXPECT_EQ(Take(Make(c.pattern, c.format)->FormatDateTime(both)), c.expect) << (c.pattern ? c.pattern : "");

  // One formatter serves all three methods, and each writes just the part it was given.
  auto general = Make(nullptr, hkr::kFormatGeneralDateTime);
  EXPECT_EQ(Take(general->FormatDate(date)), "2015-10-06");
  EXPECT_EQ(Take(general->FormatTime(time)), "21:05:09");
  EXPECT_EQ(Take(general->FormatDate(0)), "") << "no date";
  EXPECT_EQ(Take(general->FormatDateTime(time)), "") << "a date and time without its date";
  // Half past midnight is hour 0, which the twelve-hour clock must show as 12.
  EXPECT_EQ(Take(Make("hh:mm a", hkr::kFormatNone)->FormatTime(hkr::PackTime(0, 30, 0))), "12:30 AM");
}
