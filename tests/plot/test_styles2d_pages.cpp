// Whole pages of the styles the 2D driver draws itself, through the plot
// command on the dumb terminal (hand-checked pages, tics off so only the
// border frames the drawing).
#include <gtest/gtest.h>

#include <string>

#include "PlotTestSupport.h"
#include "common/TestSupport.h"

namespace {

// Plots small data files with one style after another and compares the whole character page with a
// drawing typed into the test. The data goes into files through the fixture's folder, each table
// row names one of these files and a style, and a short script sets a fixed page size and fixed
// ranges before it plots. The output then passes through Trimmed, so the typed pages need neither
// the form feed nor the blank lines. A mismatch names the style, and the remaining styles still
// run.
class Styles2dPages : public zrtest::FolderTest {
 protected:
  // The page without its form feed and the blank lines around it.
  static std::string Trimmed(std::string page) {
    while (!page.empty() && (page.front() == '\n' || page.front() == '\f')) page.erase(0, 1);
    while (page.size() > 1 && page[page.size() - 1] == '\n' && page[page.size() - 2] == '\n') page.pop_back();
    // One closing newline survives, because the loop above stops once the last two characters are
    // not both newlines: "\f  +--+\n\n" becomes "  +--+\n". The typed pages end the same way.
    return page;
  }
};

TEST_F(Styles2dPages, EachStyleOverSmallData) {
  // a: (1,1) (2,3) (3,2); v: vectors from (1,1) by (2,1) and from (2,2) by
  // (4,2), the second leaving on the right; c: x, open, low, high, close.
  std::string const files[] = {Write("a.dat", "1 1\n2 3\n3 2\n"), Write("v.dat", "1 1 2 1\n2 2 4 2\n"),
                               Write("c.dat", "2 4 2 8 6\n4 6 1 9 3\n")};
  // Finds a written file by its last five characters, which is exactly the length of "a.dat", so
  // only names of one letter can match. A shorter path would make size() - 5 wrap and substr
  // throw.
  auto const file = [&](char const* name) {
    for (auto const& f : files)
      if (f.substr(f.size() - 5) == std::string(name) + ".dat") return f;
    // Both returns must have the type std::string, since the lambda's return type is deduced from
    // them; a bare "" here would not compile.
    return std::string();
  };
  struct Case {
    char const* data;
    char const* style;
    // Compared character for character, with the two blank columns on the left. Four x units span
    // 34 columns, 8.5 each, so x = 1, 2, 3 stand 9, 17 and 26 columns right of the left border.
    // Four y units span 7 rows, 1.75 each, so y = 1, 2, 3 stand 2, 4 and 5 rows above the bottom.
    char const* page;
  } const cases[] = {
      {"a", "impulses",
       "  +---------------------------------+\n"
       "  |                                 |\n"
       "  |                *                |\n"
       "  |                *        *       |\n"
       "  |                *        *       |\n"
       "  |        *       *        *       |\n"
       "  |        *       *        *       |\n"
       "  +--------*-------*--------*-------+\n"},
      {"a", "steps",
       "  +---------------------------------+\n"
       "  |                                 |\n"
       "  |                **********       |\n"
       "  |                *        *       |\n"
       "  |                *                |\n"
       "  |        *********                |\n"
       "  |                                 |\n"
       "  +---------------------------------+\n"},
      {"a", "fsteps",
       "  +---------------------------------+\n"
       "  |                                 |\n"
       "  |        *********                |\n"
       "  |        *       **********       |\n"
       "  |        *                        |\n"
       "  |        *                        |\n"
       "  |                                 |\n"
       "  +---------------------------------+\n"},
      {"a", "histeps",
       "  +---------------------------------+\n"
       "  |                                 |\n"
       "  |            *********            |\n"
       "  |            *       **********   |\n"
       "  |            *                *   |\n"
       "  |   **********                *   |\n"
       "  |   *                         *   |\n"
       "  +---*-------------------------*---+\n"},
      {"a", "dots",
       "  +---------------------------------+\n"
       "  |                                 |\n"
       "  |                .                |\n"
       "  |                         .       |\n"
       "  |                                 |\n"
       "  |        .                        |\n"
       "  |                                 |\n"
       "  +---------------------------------+\n"},
      {"v", "vectors",
       "  +---------------------------------+\n"
       "  |                                 |\n"
       "  |                         >>>>>>>>>\n"
       "  |                >>>>>>>>>>       |\n"
       "  |             >>>>>>>>            |\n"
       "  |        >>>>>                    |\n"
       "  |                                 |\n"
       "  +---------------------------------+\n"},
      {"c", "candlesticks",
       "  +---------------***--------------***\n"
       "  |                *               ***\n"
       "  |                *               ***\n"
       "  |                *                *\n"
       "  |                                 *\n"
       "  |                                 *\n"
       "  |                                 |\n"
       "  +---------------------------------+\n"},
      {"c", "financebars",
       "  +---------------**----------------*\n"
       "  |                *                *\n"
       "  |                *                **\n"
       "  |                *                *\n"
       "  |                                 *\n"
       "  |                                 *\n"
       "  |                                 |\n"
       "  +---------------------------------+\n"},
      {"a", "filledcurves",
       "  +---------------------------------+\n"
       "  |                                 |\n"
       "  |               **********        |\n"
       "  |            ***          *       |\n"
       "  |          **                     |\n"
       "  |        **                       |\n"
       "  |                                 |\n"
       "  +---------------------------------+\n"},
  };
  for (Case const& c : cases) {
    // The fixed ranges decide where the marks fall, so a change to them or to the size invalidates
    // every typed page. They also cut the data: the highs of 8 and 9 in c.dat end at the top
    // border, and the vector from (2,2) towards (6,4) leaves at (4,3).
    auto const r = zptest::RunScript({"set terminal dumb size 40,12", "unset key", "unset xtics", "unset ytics",
                                      "set xrange [0:4]", "set yrange [0:4]",
                                      "plot '" + file(c.data) + "' with " + c.style});
    // A failed script ends the test here with its diagnostics, while a page that merely differs is
    // reported below and the loop goes on.
    ASSERT_TRUE(r.ok) << c.style << ": " << r.diagnostics;
    EXPECT_EQ(Trimmed(r.output), c.page) << c.style;
  }
}

}  // namespace
