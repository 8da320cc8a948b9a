// The scanner: tokens, numbers, strings, comments and the errors it raises.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "PlotTestSupport.h"
#include "plot/language/scanner.h"
#include "plot/language/util.h"

namespace {

using zptest::RunEngine;
using zptest::ScanLine;

// Tokens as text: words as written, numbers as #i<int> or #c<re>,<im>,
// joined by blanks; then the end token's column.
std::string Describe() {
  std::string out;
  for (int t = 0; t < zplot::num_tokens; ++t) {
    if (!out.empty()) out += ' ';
    zplot::token_entry const& tk = zplot::token[t];
    // Numbers are told apart by is_token: for them l_val holds the value, and the type decides
    // between the two notations.
    if (tk.is_token) {
      out += zptest::TokenText(t);
    } else if (tk.l_val.type == zplot::INT) {
      out += "#i" + std::to_string(tk.l_val.v.int_val);
    } else {
      char text[64];
      // Seventeen significant digits tell any two doubles apart, so a value that is off in its
      // last bit fails the comparison.
      std::snprintf(text, sizeof text, "#c%.17g,%.17g", tk.l_val.v.cmplx_val.real, tk.l_val.v.cmplx_val.imag);
      out += text;
    }
  }
  // The entry at index num_tokens is an end mark of length zero, not counted as a token but
  // flagged like one.
  zplot::token_entry const& end = zplot::token[zplot::num_tokens];
  EXPECT_EQ(end.length, 0);
  EXPECT_TRUE(end.is_token);
  return out;
}

TEST(Scanner, Tokens) {
  // Some rows turn on a rule: 017 is octal, 1*8 + 7 = 15, while 09 stops being octal at the 9 and
  // splits in two. 2147483647 is the largest int, so 3000000000 becomes a complex with imaginary
  // part 0. A sign inside braces belongs to the constant, and a blank keeps * * from becoming **.
  struct Case {
    char const* line;
    char const* tokens;
  } const cases[] = {
      {"# only a comment", ""},
      {"", ""},
      {"2**3", "#i2 ** #i3"},
      {"2* *3", "#i2 * * #i3"},
      {"a.b", "a . b"},
      {".5", "#c0.5,0"},
      {"1e5", "#c100000,0"},
      {"1.5E-3", "#c0.0015,0"},
      {"0x10", "#i16"},
      {"017", "#i15"},
      {"09", "#i0 #i9"},
      {"3000000000", "#c3000000000,0"},
      {"2147483647", "#i2147483647"},
      {"{1,2}", "#c1,2"},
      {"{ 1.5 , -2 }+1", "#c1.5,-2 + #i1"},
      {"x_1=y2 # rest", "x_1 = y2"},
      {"a&&b||c==d!=e<=f>=g<h>i!j", "a && b || c == d != e <= f >= g < h > i ! j"},
      {"a&b|c=d", "a & b | c = d"},
      {"^+-/%~()[];,:?$", "^ + - / % ~ ( ) [ ] ; , : ? $"},
      {"\"a\\\"b\" 'c''d'", "\"a\\\"b\" 'c''d'"},
      {"\"a#b\" # c", "\"a#b\""},
      {"sp$lot", "sp $ lot"},
      {"\tplot sin(x)", "plot sin ( x )"},
  };
  for (auto const& c : cases) {
    std::string got;
    auto const r = RunEngine([&] {
      ScanLine(c.line);
      // Described inside the run, while the global token table still holds this line.
      got = Describe();
    });
    EXPECT_TRUE(r.ok) << c.line << "\n" << r.diagnostics;
    EXPECT_EQ(got, c.tokens) << c.line;
  }
}

TEST(Scanner, OverflowWarnsAndGoesOn) {
  auto const r = RunEngine([] { ScanLine("3000000000"); });
  EXPECT_TRUE(r.ok);
  EXPECT_NE(r.diagnostics.find("warning: integer overflow; changing to floating point"), std::string::npos)
      << r.diagnostics;
}

TEST(Scanner, OpenQuotesAreClosedAtTheEndOfTheLine) {
  for (char const* line : {"print \"abc", "print 'abc", "print \"ends in backslash\\"}) {
    std::string got, buffer;
    auto const r = RunEngine([&] {
      ScanLine(line);
      got = Describe();
      buffer = zplot::gp_input_line;
    });
    EXPECT_TRUE(r.ok) << line;
    // The lines begin with the six characters of "print ", so index 6 is the opening quote, and
    // the scanner has to append that same character.
    std::string const expected = std::string(line) + line[6];
    EXPECT_EQ(buffer, expected);
    EXPECT_EQ(got, "print " + expected.substr(6));
  }
  // A line that fills its buffer exactly: the quote needs the buffer to grow.
  std::string line(1023, 'a');
  // 1023 characters and the terminator fill 1024 bytes; the added quote makes it 1025.
  line[0] = '"';
  std::string buffer;
  auto const r = RunEngine([&] {
    ScanLine(line);
    buffer = zplot::gp_input_line;
    EXPECT_GT(zplot::gp_input_line_len, 1024u);
  });
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(buffer, line + "\"");
}

TEST(Scanner, QuotedStringsUnescape) {
  // Octal escapes take three digits, or four with a leading zero: \101 and \0101 are both 64 + 1 =
  // 65, the letter A. An unknown escape such as \x just loses its backslash.
  struct Case {
    char const* line;
    char const* text;
  } const cases[] = {
      {"\"a\\tb\\n\\\\\\\"q\\101\\0101\\x\"", "a\tb\n\\\"qAAx"},
      {"'it''s'", "it's"},
      {"'no \\n escape'", "no \\n escape"},
      {"\"\"", ""},
  };
  for (auto const& c : cases) {
    char text[64] = "";
    auto const r = RunEngine([&] {
      ScanLine(c.line);
      zplot::quote_str(text, 0, sizeof text);
    });
    EXPECT_TRUE(r.ok);
    EXPECT_STREQ(text, c.text) << c.line;
  }
}

TEST(Scanner, Errors) {
  struct Case {
    char const* line;
    char const* message;
    // Blanks up to the column at fault. For "x = 1e" that is column 6, just past the end, where
    // the exponent should begin; a bad complex constant is marked at its opening brace.
    char const* caret;  // the caret line
  } const cases[] = {
      {"a @b", "invalid character @", "  ^"},
      {"x = 1e", "expecting exponent", "      ^"},
      {"x = 1.5e+q", "expecting exponent", "         ^"},
      {"{1,2", "invalid complex constant", "^"},
      {"z = {1 2}", "invalid complex constant", "    ^"},
      {"a \\ b", "invalid character \\", "  ^"},
      {"a } b", "invalid character }", "  ^"},
  };
  for (auto const& c : cases) {
    auto const r = RunEngine([&] { ScanLine(c.line); });
    EXPECT_FALSE(r.ok) << c.line;
    std::string const expected = std::string("\n") + c.line + "\n" + c.caret + "\nline 0: " + c.message + "\n\n";
    EXPECT_EQ(r.diagnostics, expected);
  }
}

TEST(Scanner, BackQuotesRunNothing) {
  std::string buffer, got;
  auto const r = RunEngine([&] {
    // The quoted command is replaced by nothing, so the blanks on both sides of it remain and give
    // two in a row. A warning is raised, not an error, and the scan goes on.
    ScanLine("a = `date +%s` + 1");
    buffer = zplot::gp_input_line;
    got = Describe();
  });
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(buffer, "a =  + 1");
  EXPECT_EQ(got, "a = + #i1");
  EXPECT_EQ(r.diagnostics, "line 0: warning: system evaluation not supported by non-recognized OS\n");
}

TEST(Scanner, LongLinesGrowTheTokenTable) {
  std::string line;
  // Two tokens a round make 2000, and the closing a is number 2001.
  for (int i = 0; i < 1000; ++i) line += "a+";
  line += "a";
  int count = 0;
  auto const r = RunEngine([&] {
    ScanLine(line);
    count = zplot::num_tokens;
  });
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(count, 2001);
}

}  // namespace
