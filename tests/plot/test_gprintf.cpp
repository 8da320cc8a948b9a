// The tic-label number formatter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "PlotTestSupport.h"
#include "plot/language/gprintf.h"

namespace {

using zptest::RunEngine;

// Runs one conversion in the engine and returns the text up to its terminator. The run's result is
// dropped, so an engine error shows here only through wrong text; tests that expect errors call
// RunEngine themselves.
std::string Format(char const* format, double x, double log10_base = 1.0, std::size_t size = 256) {
  // With size 5 the buffer has 13 bytes, and the last 8 must still be '#' afterwards.
  std::string buffer(size + 8, '#');
  RunEngine([&] { zplot::gprintf(buffer.data(), size, format, log10_base, x); });
  EXPECT_EQ(buffer.substr(size), std::string(8, '#')) << "written past the output: " << format;
  return std::string(buffer.c_str());
}

// Mantissa and exponent must agree after rounding: 9.999 with %.2t rounds up to 10.00, so it
// prints as 1.00 and %T gives 1. For %s, %S and %c the power is a multiple of three: 12345 is
// 12.345 times 10^3, and 1e-20 counts as 10 times 10^-21, hence e-21.
TEST(Gprintf, EveryLetter) {
  struct Case {
    char const* format;
    double x;
    // The logarithm of the base that %l and %L use: log10(2) splits 8 into 1.0 and 3, while 1
    // means base ten.
    double log10_base;
    char const* text;
  } const cases[] = {
      {"%x", 255.9, 1, "ff"},
      {"%X", 255, 1, "FF"},
      {"%o", 8, 1, "10"},
      {"%O", 8, 1, "10"},
      {"%x", -1, 1, "ffffffff"},
      {"%x", 1e20, 1, "80000000"},  // out of int range: the language's int rule
      {"%e", 1234.5, 1, "1.234500e+03"},
      {"%E", 1234.5, 1, "1.234500E+03"},
      {"%f", 1234.5, 1, "1234.500000"},
      {"%F", 1234.5, 1, "1234.500000"},
      {"%g", 1234.5, 1, "1234.5"},
      {"%G", 1e-10, 1, "1E-10"},
      {"%#g", 1, 1, "1.00000"},
      {"%#o", 8, 1, "010"},
      {"%.0tx10^%T", 12345, 1, "1x10^4"},
      {"%.2t*10^%T", 9.999, 1, "1.00*10^1"},
      {"%T", 12345, 1, "4"},
      {"%S", 12345, 1, "3"},
      {"%.3s%c", 12345, 1, "12.345k"},
      {"%s|%S", 12345, 1, "12.345000|3"},
      {"%c", 1e-20, 1, "e-21"},
      {"%c", 0, 1, " "},
      {"%c", 2.5e-6, 1, "u"},
      {"%c", 4e9, 1, "G"},
      {"%c", 1e21, 1, "e+21"},
      {"%.1l*2^%L", 8, std::log10(2.0), "1.0*2^3"},
      {"%L", 1024, std::log10(2.0), "10"},
      {"%.0l", -1000, 1, "-1"},
      {"%t", 0, 1, "0.000000"},
      {"%P", M_PI, 1, "1.000000"},
      {"%.1Ppi", M_PI / 2, 1, "0.5pi"},
      {"100%% %5.1f|%-6.2f|%+g", 2.25, 1, "100%   2.2|2.25  |+2.25"},
      {"no conversion", 1, 1, "no conversion"},
      {"%", 1, 1, ""},
      {"%t", INFINITY, 1, "inf"},
      {"%T", NAN, 1, "0"},
  };
  for (auto const& c : cases) EXPECT_EQ(Format(c.format, c.x, c.log10_base), c.text) << c.format;
}

TEST(Gprintf, BadFormats) {
  // Width and precision end at 1024, and a digit string too long for an integer must fail too, not
  // wrap to a small width. %d is refused because it is not one of the formatter's letters.
  for (char const* format : {"%#x", "%#t", "%q", "%1025f", "%.1025f", "%99999999999999999999d", "%d"}) {
    char buffer[64];
    auto const r = RunEngine([&] { zplot::gprintf(buffer, sizeof buffer, format, 1.0, 1.0); });
    EXPECT_FALSE(r.ok) << format;
    EXPECT_EQ(r.diagnostics, "line 0: Bad format character\n\n") << format;
  }
  // The largest accepted width makes 1024 characters, of which 255 and the terminator fit in the
  // default 256.
  EXPECT_EQ(Format("%1024.1f", 1).size(), 255u);  // cut to the output, with the warning
}

TEST(Gprintf, SmallOutputIsCutWithAWarning) {
  std::string buffer(16, '#');
  // Five bytes hold four characters and the terminator, so 10000000000.000000 becomes 1000.
  // Cutting only warns; the run stays ok.
  auto const r = RunEngine([&] { zplot::gprintf(buffer.data(), 5, "%f", 1.0, 1e10); });
  EXPECT_TRUE(r.ok);
  EXPECT_STREQ(buffer.c_str(), "1000");
  EXPECT_EQ(buffer.substr(5), std::string(11, '#'));
  EXPECT_NE(r.diagnostics.find("Warning: too many digits for format\n"), std::string::npos) << r.diagnostics;
  // Literal text shares the same room: "ab" leaves two characters for the number.
  EXPECT_EQ(Format("ab%fcd", 1.5, 1, 5), "ab1.");
  EXPECT_EQ(Format("%f", 1.5, 1, 1), "");
}

TEST(Gprintf, DecimalSign) {
  char comma[] = ",";
  // decimalsign is a global that now points into a local array, so it must be null again before
  // this test returns.
  zplot::decimalsign = comma;
  EXPECT_EQ(Format("%.2f", 1.5), "1,50");
  // Only the sign inside each number is replaced; the two literal dots stay.
  EXPECT_EQ(Format("%.1f..%.1f", 1.5, 1, 32), "1,5..1,5");
  char longer[] = "<dot>";
  zplot::decimalsign = longer;
  EXPECT_EQ(Format("%.1f", 2.5), "2<dot>5");
  // 2<dot>5 needs seven characters and a terminator. Unlike surplus digits, an overlong decimal
  // sign is an error.
  char buffer[6];
  auto const r = RunEngine([&] { zplot::gprintf(buffer, sizeof buffer, "%.1f", 1.0, 2.5); });
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.diagnostics, "line 0: format too long due to long decimalsign string\n\n");
  zplot::decimalsign = nullptr;
}

TEST(Gprintf, NumericLocaleIsSwitchedForTheCallOnly) {
  char name[] = "de_DE.UTF-8";
  zplot::numeric_locale = name;
  // Expects the German locale to be installed, since the comma comes from it.
  EXPECT_EQ(Format("%.1f", 2.5), "2,5");
  zplot::numeric_locale = nullptr;
  // Would still print a comma if the previous call had left its locale set.
  EXPECT_EQ(Format("%.1f", 2.5), "2.5");
  char unknown[] = "xx_NOWHERE";
  zplot::numeric_locale = unknown;
  // An unknown locale name falls back to the plain point.
  EXPECT_EQ(Format("%.1f", 2.5), "2.5");
  zplot::numeric_locale = nullptr;
}

}  // namespace

namespace {

TEST(Gprintf, RandomFormatsEndCleanly) {
  char const* const pieces[] = {"%", "%%", "#", "-", "+", " ", "'", "0", "12", ".", "3", "1025", "x", "X", "o", "O", "e",
                                "f", "g", "G", "l", "t", "s", "L", "T", "S", "c", "P", "d", "text"};
  double const values[] = {0, 1, -1, 12345, 1e-20, 1e300, -1e-300, NAN, INFINITY, 0.5};
  // The fixed seed repeats the same sequence of formats on each run with the same standard
  // library.
  std::mt19937 random(5);
  std::uniform_int_distribution<std::size_t> p(0, sizeof pieces / sizeof pieces[0] - 1);
  std::uniform_int_distribution<std::size_t> v(0, sizeof values / sizeof values[0] - 1);
  std::uniform_int_distribution<int> n(1, 8);
  std::uniform_int_distribution<std::size_t> size(1, 64);
  char comma[] = "<,>";
  // Bad formats are welcome here, so neither the result nor the text is checked, only the four
  // bytes after the output. The remainders by 3 and 2 pair each decimal sign setting with both
  // bases.
  for (int i = 0; i < 3000; ++i) {
    std::string format;
    for (int k = n(random); k > 0; --k) format += pieces[p(random)];
    std::size_t const room = size(random);
    std::string buffer(room + 4, '#');
    zplot::decimalsign = i % 3 == 0 ? comma : nullptr;
    RunEngine([&] { zplot::gprintf(buffer.data(), room, format.c_str(), i % 2 ? 1.0 : 0.30103, values[v(random)]); });
    EXPECT_EQ(buffer.substr(room), "####") << format;
  }
  // Clears the pointer to the local array, which later tests would otherwise follow.
  zplot::decimalsign = nullptr;
}

}  // namespace
