// Enhanced text: on the dumb page (positions worked out by hand), the
// fragments a terminal is handed, the warnings, and texts built to exhaust
// the parser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TerminalTestSupport.h"
#include "plot/render/enhanced.h"

namespace {

// The text written enhanced at (2, 1) on a 16 x 3 page.
zptest::DrawnPage Enhanced(std::string const& text, unsigned x = 2) {
  return zptest::DumbPage("enhanced size 16, 3", [&] { zplot::term->put_text(x, 1, text.c_str()); });
}

TEST(Enhanced, DumbPositions) {
  struct Case {
    std::string text, page;
  };
  Case const cases[] = {
      {"x^2", "\f   2\n  x\n\n"},
      {"x_2", "\f\n  x\n   2\n"},  // base -0.3 doubled, truncated: row 0
      {"a@^{b}c", "\f   b\n  ac\n\n"},  // the item after @ takes no width
      {"a&{bb}c", "\f\n  a  c\n\n"},       // invisible, but it keeps its width
      {"{/Symbol abc}d", "\f\n  abcd\n\n"},
      {"{\\101\\(}", "\f\n  A\\(\n\n"},
      {"x^{12}y", "\f   12\n  x  y\n\n"},
      {"plain\\101", "\f\n  plain\\101\n\n"},  // no markup: the plain way
      {"a\\^b", "\f\n  a^b\n\n"},
      {"ab~c", "\f\n  abc\n\n"},
  };
  for (Case const& c : cases) {
    auto const d = Enhanced(c.text);
    EXPECT_TRUE(d.ok) << c.text;
    EXPECT_EQ(d.page, c.page) << c.text;
    EXPECT_EQ(d.diagnostics, "") << c.text;
  }
  // Markup characters are written plainly while enhanced text is ignored,
  // and by the plain dumb terminal.
  auto const plain = zptest::DumbPage("size 16, 3", [] { zplot::term->put_text(2, 1, "x^2"); });
  EXPECT_EQ(plain.page, "\f\n  x^2\n\n");
}

TEST(Enhanced, WarningsGoToTheDiagnostics) {
  struct Case {
    std::string text, page, warning;
  };
  Case const cases[] = {
      {"a}b", "\f\n  ab\n\n", "enhanced text mode parser - ignoring spurious }"},
      {"a{b}\\", "\f\n  ab\n\n", "enhanced text parser -- spurious backslash"},
      {"x^}y", "\f\n  xy\n\n", "enhanced text parser - spurious }"},
      {"{/Sans}ab", "\f\n  ab\n\n", "bad syntax in enhanced text string"},
  };
  for (Case const& c : cases) {
    auto const d = Enhanced(c.text);
    EXPECT_EQ(d.page, c.page) << c.text;
    EXPECT_NE(d.diagnostics.find("warning: " + c.warning + "\n"), std::string::npos) << c.text << d.diagnostics;
  }
}

// What the parser hands a terminal: fonts, sizes and bases of the fragments.
std::vector<std::string> Fragments(std::string const& text) {
  zplot::term_entry recorder = zptest::RecordingRow();
  zptest::gRecorded.clear();
  zplot::engine_session session;
  session.run([&] {
    zplot::term = &recorder;
    zplot::enhanced_fontscale = 2.0;
    zplot::enhanced_put(text.c_str(), "Sans", 10.0, false);
  });
  session.run_script({});
  std::vector<std::string> opens;
  for (std::string const& r : zptest::gRecorded)
    if (r.rfind("open", 0) == 0) opens.push_back(r);
  return opens;
}

TEST(Enhanced, FontsSizesAndBases) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Fragments("{/Symbol abc}"), (V{"open 'Symbol' 10 0 1 1 0", "open 'Symbol' 10 0 1 1 0",
                                           "open 'Symbol' 10 0 1 1 0"}));
  EXPECT_EQ(Fragments("{/=20 x}"), (V{"open 'Sans' 40 0 1 1 0"}));  // times the font scale
  EXPECT_EQ(Fragments("{/*0.5 x}"), (V{"open 'Sans' 5 0 1 1 0"}));
  EXPECT_EQ(Fragments("{/=0 x}"), (V{"open 'Sans' 10 0 1 1 0"}));
  EXPECT_EQ(Fragments("^a"), (V{"open 'Sans' 8 5 1 1 0"}));
  EXPECT_EQ(Fragments("&a"), (V{"open 'Sans' 10 0 1 0 0"}));
  EXPECT_EQ(Fragments("@a"), (V{"open '' 10 0 1 1 3", "open 'Sans' 10 0 1 1 0", "open '' 10 0 1 1 4"}));
  // The second item of an overprint pair moves by its number times the size.
  EXPECT_EQ(Fragments("~a{.5b}"), (V{"open 'Sans' 10 0 1 1 1", "open 'Sans' 10 5 0 1 2"}));
  // UTF-8: one fragment per character, a truncated sequence written as its bytes.
  EXPECT_EQ(Fragments("\xc3\xa9"), (V{"open 'Sans' 10 0 1 1 0"}));
  EXPECT_EQ(Fragments("\xe2\x82"), (V{"open 'Sans' 10 0 1 1 0", "open 'Sans' 10 0 1 1 0"}));
}

// Numbers in markup are read in the C locale whatever the thread's locale.
TEST(Enhanced, NumbersInTheCLocale) {
  zptest::ScopedEnvironment const german("LC_ALL", "de_DE.UTF-8");
  EXPECT_EQ(Fragments("{/*0.5 x}"), (std::vector<std::string>{"open 'Sans' 5 0 1 1 0"}));
}

TEST(Enhanced, HostileTextsEndInBoundedWork) {
  std::string const nested = std::string(100000, '{') + "x" + std::string(100000, '}');
  auto const deep = Enhanced(nested);
  EXPECT_TRUE(deep.ok);
  EXPECT_NE(deep.diagnostics.find("warning: enhanced text mode parsing error\n"), std::string::npos);
  // The rest is text: braces from where the nesting ended, cut at the page edge.
  EXPECT_EQ(deep.page, "\f\n  {{{{{{{{{{{{{{\n\n");

  std::string const carets(100000, '^');
  EXPECT_TRUE(Enhanced(carets + "x").ok);

  // A rise too large for a double puts its fragment off the page.
  EXPECT_TRUE(Enhanced("a{" + std::string(400, '8') + "/*0.5 y}").ok);

  // A fragment of a million bytes keeps the buffer's worth.
  std::string const long_text = std::string(1000000, 'a') + "^b";
  auto const big = Enhanced(long_text, 0);
  EXPECT_TRUE(big.ok);
  EXPECT_EQ(big.page, "\f\naaaaaaaaaaaaaaaa\n\n");
  zplot::engine_session session;
  session.run([] {
    zplot::enhanced_cur_text = zplot::enhanced_text;
    for (int i = 0; i < 5000; ++i) zplot::do_enh_writec('z');
    EXPECT_EQ(zplot::enhanced_cur_text - zplot::enhanced_text, 1024);
  });
}

}  // namespace
