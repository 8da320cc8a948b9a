// Result rules of the operators, the string functions and sprintf.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "PlotTestSupport.h"
#include "plot/language/functions.h"
#include "plot/language/gprintf.h"

namespace {

using zptest::Describe;
using zptest::Evaluate;

// An undefined result is not popped: the caller sees the flag, not a value.
struct Case {
  char const* expression;
  // The text Describe makes: a type and its value, with "undefined" in front when the flag is set,
  // or "error: " and the diagnostics.
  char const* result;
};

void Check(std::initializer_list<Case> cases) {
  for (auto const& c : cases) EXPECT_EQ(Describe(Evaluate(c.expression)), c.result) << c.expression;
}

TEST(Operators, Arithmetic) {
  // Integers have 32 bits, and overflow depends on the operator. Sums wrap, so 2147483647+1 gives
  // -2147483648. Products and powers turn into CMPLX: 46340*46340 still fits, 65536*32768 does
  // not, and 2147483647*1 is converted although it would fit. Dividing the smallest integer by -1
  // is undefined, since the quotient has no 32-bit form.
  Check({
      {"7/2", "INT 3"},
      {"-7/2", "INT -3"},
      {"7.0/2", "CMPLX 3.5 0"},
      {"7%-2", "INT 1"},
      {"-7%2", "INT -1"},
      {"1/0", "undefined kind 0"},
      {"1%0", "undefined kind 0"},
      {"1.0/0", "undefined kind 0"},
      {"-2147483647-1", "INT -2147483648"},
      {"(-2147483647-1)/-1", "undefined kind 0"},
      {"(-2147483647-1)%-1", "undefined kind 0"},
      {"-(-2147483647-1)", "INT -2147483648"},
      {"65536*32768", "CMPLX 2147483648 0"},
      {"46340*46340", "INT 2147395600"},
      {"2147483647*1", "CMPLX 2147483647 0"},
      {"2147483647+1", "INT -2147483648"},
      {"-2147483647-2", "INT 2147483647"},
      {"2**10", "INT 1024"},
      {"2**31", "CMPLX 2147483648 0"},
      {"2**-1", "CMPLX 0.5 0"},
      {"(-2)**31", "INT -2147483648"},
      {"(-3)**21", "CMPLX -10460353203 0"},
      {"0**0", "INT 1"},
      {"0**-1", "undefined kind 0"},
      {"1**2147483647", "INT 1"},
      {"(-1)**2147483647", "INT -1"},
      {"2.0**3", "CMPLX 8 0"},
      {"0.0**-1", "undefined kind 0"},
      {"0**{0,0}", "CMPLX 1 0"},
      {"0**{1,1}", "undefined kind 0"},
      {"{0,1}**2", "CMPLX -1 1.2246467991473532e-16"},
      {"5!", "CMPLX 120 0"},
      {"(-3)!", "CMPLX 1 0"},
      {"200!", "undefined CMPLX inf 0"},
      {"2147483647!", "undefined CMPLX inf 0"},
      {"{1,2}*{3,4}", "CMPLX -5 10"},
      {"{1,2}/{3,4}", "CMPLX 0.44 0.080000000000000002"},
      {"{1,2}+1", "CMPLX 2 2"},
      {"-{1,2}", "CMPLX -1 -2"},
      {"\"2\" + 3", "CMPLX 5 0"},
      {"'12abc' * 2", "CMPLX 24 0"},
  });
  auto const bad = Evaluate("\"a\" + 3");
  EXPECT_EQ(bad.diagnostics, "line 0: Non-numeric string found where a numeric expression was expected\n\n");
  EXPECT_EQ(Evaluate("2.5!").diagnostics, "line 0: factorial (!) argument must be an integer\n\n");
  EXPECT_EQ(Evaluate("2.5 % 2").diagnostics, "line 0: can only mod ints\n\n");
  // The principal cube root of -8 is 1 + 1.732i, not the real root -2.
  EXPECT_NE(Describe(Evaluate("(-8)**(1.0/3)")).find("CMPLX 1.0000000000000002 1.7320508075688772"),
            std::string::npos);
}

TEST(Operators, ComparisonsAndLogic) {
  // Ordering looks at the real parts alone, so {1,2} >= {1,5} holds, while equality compares the
  // imaginary parts too. Strings are compared here as numbers: as text, '10' would sort before
  // '9'.
  Check({
      {"{1,2} == {1,2}", "INT 1"},
      {"{1,2} > {1,5}", "INT 0"},
      {"{1,2} >= {1,5}", "INT 1"},
      {"{1,2} == 1", "INT 0"},
      {"{1,0} == 1", "INT 1"},
      {"1 != 1.0", "INT 0"},
      {"'10' < '9'", "INT 0"},
      {"(0/0.0) == (0/0.0)", "undefined kind 0"},
      {"3 & 5", "INT 1"},
      {"3 | 5", "INT 7"},
      {"3 ^ 5", "INT 6"},
      {"!5", "INT 0"},
  });
  EXPECT_EQ(Evaluate("1.5 && 1").diagnostics, "line 0: non-integer passed to boolean operator\n\n");
  EXPECT_EQ(Evaluate("'a' | 1").diagnostics, "line 0: non-integer passed to boolean operator\n\n");
}

TEST(Operators, Strings) {
  // Positions and word numbers count from 1. strstrt returns 0 for no match, and a word number out
  // of range gives an empty string. Substring bounds outside the text are clipped, and a reversed
  // range is empty. Times count seconds from the start of 2000, a leap year, so 366 days and one
  // hour reach 2001-01-01 01:00.
  Check({
      {"'1' . 2", "STRING 12"},
      {"'ab' . 'cd'", "STRING abcd"},
      {"strlen('hello')", "INT 5"},
      {"strstrt('hello', 'll')", "INT 3"},
      {"strstrt('hello', 'x')", "INT 0"},
      {"strstrt('hello', '')", "INT 1"},
      {"substr('hello', 2, 3)", "STRING el"},
      {"substr('hello', -5, 99)", "STRING hello"},
      {"'hello'[4:2]", "STRING "},
      {"word(' a  b\tc ', 3)", "STRING c"},
      {"word('a b', 0)", "STRING "},
      {"word('a b', 9)", "STRING "},
      {"words('')", "INT 0"},
      {"gprintf('%.2f', 3.14159)", "STRING 3.14"},
      {"gprintf('%.0tx10^%T', 12345)", "STRING 1x10^4"},
      {"strftime('%Y-%m-%d %H:%M', 86400*366 + 3600)", "STRING 2001-01-01 01:00"},
      {"strftime('', 0)", "STRING "},
      {"strptime('%Y-%m-%d', '2001-01-01')", "CMPLX 31622400 0"},
      {"system('echo hi')", "STRING "},
      {"ERRNO", "INT 0"},
  });
  // The left operand has to be a string: '1' . 2 works above, but 1 . 'a' is refused.
  EXPECT_EQ(Evaluate("1 . 'a'").diagnostics, "line 0: internal error : STRING operator applied to non-STRING type\n\n");
  EXPECT_EQ(Evaluate("strlen(5)").diagnostics, "line 0: internal error : strlen of non-STRING argument\n\n");
  EXPECT_EQ(Evaluate("'abc'[1.5:2]").diagnostics,
            "line 0: internal error: substring range specifiers must have integer values\n\n");
  EXPECT_EQ(Evaluate("gprintf(1, 2)").diagnostics, "line 0: First parameter to gprintf must be a format string\n\n");
  EXPECT_EQ(Evaluate("strftime(1, 2)").diagnostics, "line 0: First parameter to strftime must be a format string\n\n");
  EXPECT_EQ(Evaluate("strptime(1, '2')").diagnostics, "line 0: Both parameters to strptime must be strings\n\n");
  EXPECT_EQ(Evaluate("system(1)").diagnostics, "line 0: non-string argument to system()\n\n");
  EXPECT_EQ(Evaluate("strftime('%Y', 0)").diagnostics, "");
  // The command is not run. The call leaves this warning and, as in the echo case above, an empty
  // string.
  EXPECT_EQ(Evaluate("system('ls')").diagnostics,
            "line 0: warning: system evaluation not supported by non-recognized OS\n");
}

TEST(Operators, Sprintf) {
  // %d drops the fraction toward zero, and 1e300 ends up as the smallest integer. A specifier
  // without an argument stays in the text, as in "1 %d", but an argument without a specifier is an
  // error.
  Check({
      {"sprintf('%5.2f', 3.14159)", "STRING  3.14"},
      {"sprintf('%d', 2.9)", "STRING 2"},
      {"sprintf('%d', -2.9)", "STRING -2"},
      {"sprintf('%d', 1e300)", "STRING -2147483648"},
      {"sprintf('%c', 65)", "STRING A"},
      {"sprintf('%x|%o|%X', 255, 8, 255)", "STRING ff|10|FF"},
      {"sprintf('%s and %s', 'a', 'b')", "STRING a and b"},
      {"sprintf('100%% of %d%%', 5)", "STRING 100% of 5%"},
      {"sprintf('%d %d', 1)", "STRING 1 %d"},
      {"sprintf('%-5d|%+d|% d|%05d', 1, 2, 3, 4)", "STRING 1    |+2| 3|00004"},
      {"sprintf('%#x %#o', 255, 8)", "STRING 0xff 010"},
      {"sprintf('%.3e', 12345.678)", "STRING 1.235e+04"},
      {"sprintf('%g', '2.5')", "error: line 0: f_sprintf: attempt to print string value with numeric format\n\n"},
      {"sprintf('%s', 1)", "error: line 0: f_sprintf: attempt to print numeric value with string format\n\n"},
      {"sprintf('%x', 'a')", "error: line 0: f_sprintf: attempt to print string value with numeric format\n\n"},
      {"sprintf('text', 1)", "error: line 0: internal error: sprintf_specifier called without '%'\n\n\n"},
      {"sprintf(1)", "error: line 0: First parameter to sprintf must be a format string\n\n"},
  });
  // In C, a star or %1$d changes which arguments are read, %n stores through a pointer, and l, h
  // and z change the expected argument size. The engine refuses them all, along with the oversized
  // width and precision, an unknown letter and a lone percent sign.
  for (char const* refused : {"%*d", "%1$d", "%n", "%ld", "%99999d", "%.2000f", "%hd", "%q", "%", "%zd"}) {
    auto const e = Evaluate(std::string("sprintf('") + refused + "', 1)");
    EXPECT_EQ(e.diagnostics, "line 0: sprintf_specifier: used with invalid format specifier\n\n\n") << refused;
  }
  // A width of 1024 has to stay accepted, and its result must not be cut short.
  EXPECT_EQ(Describe(Evaluate("strlen(sprintf('%1024d', 1))")), "INT 1024");
}

TEST(Operators, WordHelpers) {
  zptest::RunEngine([] {
    EXPECT_EQ(zplot::gp_words(" one two  three "), 3);
    EXPECT_EQ(zplot::gp_words(""), 0);
    // The caller owns the returned string and frees it. That holds for a missing word too, which
    // comes back as an empty string, not null.
    char* word = zplot::gp_word("one two three", 2);
    EXPECT_STREQ(word, "two");
    std::free(word);
    word = zplot::gp_word("one", 5);
    EXPECT_STREQ(word, "");
    std::free(word);
  });
}

TEST(Operators, SprintfHonoursTheNumberLocale) {
  // An array, because numeric_locale takes a pointer to writable characters.
  char name[] = "de_DE.UTF-8";
  zplot::numeric_locale = name;
  EXPECT_EQ(Describe(Evaluate("sprintf('%.1f', 2.5)")), "STRING 2,5");
  // The pointer refers to the local array, so it must be cleared before the test returns. The next
  // check shows that the point comes back with it.
  zplot::numeric_locale = nullptr;
  EXPECT_EQ(Describe(Evaluate("sprintf('%.1f', 2.5)")), "STRING 2.5");
}

}  // namespace
