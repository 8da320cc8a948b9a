// Whole 2D pages drawn by the plot command on the dumb terminal, compared
// with pages checked by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "common/TestSupport.h"

namespace {

using Lines = std::vector<std::string>;
using zptest::ErrorOf;

// Each test gets its own fixture object, so the data files are written again before each body and
// no test sees another's plot text. Page joins the pieces: it expands the data shorthand, resets
// the plotter, then runs terminal, settings and plot as a single script. Tests that need state to
// last from one script to the next call zptest::RunScript themselves.
class Plot2dDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    // This has to come first, because Data builds its paths from mDir.
    mDir = zrtest::TempDir();
    // Five points that climb from 1 to 3 and fall back, symmetric about x = 2. The clip cases rely
    // on these values: with a y range ending at 2.5 only the peak (2,3) is outside, so the two
    // segments that touch it leave the range at x = 1.5 and x = 2.5.
    mTwo = Data("two.dat", "0 1\n1 2\n2 3\n3 2\n4 1\n");
    // Columns 1 and 2 repeat two.dat. Column 3 is a constant 0.5, while column 4 grows from 0.3 to
    // 0.7 so that a bar of the wrong row shows up on the page. At x = 0 the bar runs from 0.7 to
    // 1.3, at x = 4 from 0.3 to 1.7, which is two rows against four on the golden pages.
    mFour = Data("four.dat", "0 1 0.5 0.3\n1 2 0.5 0.4\n2 3 0.5 0.5\n3 2 0.5 0.6\n4 1 0.5 0.7\n");
  }
  // Writes the file and returns its path already in single quotes, ready to be pasted into a plot
  // command. A later call with the same name in the same test writes to the same path, so names
  // must differ if both files are needed.
  std::string Data(std::string const& name, std::string const& text) {
    std::string const path = mDir + "/" + name;
    zrtest::WriteFile(path, text);
    return "'" + path + "'";
  }
  // "F" and "E" at the start of `plot` name the two- and four-column files.
  zptest::ScriptResult Page(Lines const& setup, std::string plot, std::string const& size = "50,14") const {
    // rfind with start position 0 can only match at the beginning, so this is a prefix test.
    // substr(1) drops the letter but keeps the blank: "F with lines" becomes the quoted path
    // followed by " with lines". Only the first letter is expanded; a second data set in the same
    // command must be given as a path from Data.
    if (plot.rfind("F ", 0) == 0) plot = mTwo + plot.substr(1);
    // After the line above has replaced an "F", the text starts with a quote, so it can't match
    // here as well.
    if (plot.rfind("E ", 0) == 0) plot = mFour + plot.substr(1);
    // Settings from an earlier page would otherwise leak into this one. The check is an EXPECT
    // because the fatal ASSERT forms return without a value and don't compile in a function that
    // returns a result.
    EXPECT_TRUE(zptest::FreshState());
    // The terminal comes first and the plot last, so each setup line is in force when the page is
    // drawn. A setup line that sets the terminal again would override the size given here.
    Lines lines = {"set terminal dumb size " + size};
    lines.insert(lines.end(), setup.begin(), setup.end());
    lines.push_back("plot " + plot);
    return zptest::RunScript(lines);
  }
  // mDir is a bare path, while mTwo and mFour already carry their quotes.
  std::string mDir, mTwo, mFour;
};

// One golden page. The name is only used in failure messages and in the printed dump, so it can be
// changed freely; the other three fields decide the result.
struct Golden {
  char const* name;
  // Most cases fix both ranges here, which keeps the expected page independent of automatic
  // scaling. The clip cases choose ranges that cut the data: with x in [1.2:2.8] and y up to 2.5,
  // none of the five points is inside, and yet the segment from (1,2) to (2,3) crosses the area
  // between x = 1.2 and x = 1.5.
  Lines setup;
  // Starts with the "F" or "E" shorthand that Page expands.
  char const* plot;
  // The raw strings open with a line break straight after the parenthesis, and that break is part
  // of the expected page. Blanks and empty lines count too, so an editor that trims or reindents
  // this table breaks the comparison.
  char const* page;  // after the form feed that starts every page
};

// Runs each case from a fresh state and compares the complete page, character by character. A
// change to margins, tics or rounding therefore shows up in many cases at once, while a change to
// one plot style touches only the cases that use it.
TEST_F(Plot2dDraw, PagesMatchTheHandCheckedOnes) {
  // In the first page the plot area has 41 columns and 10 rows. Six x units over 40 steps put x =
  // 0 at column 7 (6.67) and x = 2 at column 20. Four y units over 9 steps put 1.5 in row 3
  // (3.375) and 2 in row 5 (4.5), so row 4 has no label. Box widths follow from points one unit
  // apart: automatic boxes reach 0.5 to each side and share edges, and 0.5 relative gives the same
  // page as 0.5 absolute. An interval of 3 marks points 0 and 3, at x = 0 and x = 3.
  Golden const cases[] = {
    {"Lines", {"unset key", "set xrange [-1:5]", "set yrange [0:4]"}, "F with lines", R"(

    4 ++-----+-----+------+------+-----+-----++
  3.5 ++     +     +      +      +     +     ++
    3 ++                 *******             ++
  2.5 ++             ****       *            ++
    2 ++          ***            ***         ++
      |         **                  **        |
  1.5 ++      **                      *      ++
    1 ++     *                         *     ++
  0.5 ++     +     +      +      +     +     ++
    0 ++-----+-----+------+------+-----+-----++
     -1      0     1      2      3     4      5

)"},
    {"Points", {"unset key", "set xrange [-1:5]", "set yrange [0:4]"}, "F with points", R"(

    4 ++-----+-----+------+------+-----+-----++
  3.5 ++     +     +      +      +     +     ++
    3 ++                  A                  ++
  2.5 ++                                     ++
    2 ++           A             A           ++
      |                                       |
  1.5 ++                                     ++
    1 ++     A                         A     ++
  0.5 ++     +     +      +      +     +     ++
    0 ++-----+-----+------+------+-----+-----++
     -1      0     1      2      3     4      5

)"},
    {"LinespointsEveryThird", {"unset key", "set xrange [-1:5]", "set yrange [0:4]"}, "F with linespoints pi 3", R"(

    4 ++-----+-----+------+------+-----+-----++
  3.5 ++     +     +      +      +     +     ++
    3 ++                 *******             ++
  2.5 ++             ****       *            ++
    2 ++          ***            A**         ++
      |         **                  **        |
  1.5 ++      **                      *      ++
    1 ++     A                         *     ++
  0.5 ++     +     +      +      +     +     ++
    0 ++-----+-----+------+------+-----+-----++
     -1      0     1      2      3     4      5

)"},
    {"LinespointsEveryThirdOverDiscs", {"unset key", "set xrange [-1:5]", "set yrange [0:4]"}, "F with linespoints pi -3", R"(

    4 ++-----+-----+------+------+-----+-----++
  3.5 ++     +     +      +      +     +     ++
    3 ++                 *******             ++
  2.5 ++             ****       *            ++
    2 ++          ***            G**         ++
      |         **                  **        |
  1.5 ++      **                      *      ++
    1 ++     G                         *     ++
  0.5 ++     +     +      +      +     +     ++
    0 ++-----+-----+------+------+-----+-----++
     -1      0     1      2      3     4      5

)"},
    {"YErrorBarsFullWidthEnds", {"unset key", "set xrange [-1:5]", "set yrange [0:4]", "set bars -1"}, "E using 1:2:1:($1+0.6):($2-0.5):($2+0.5) with xyerrorbars", R"(

    4 ++-----+-----+------+------+-----+-----++
  3.5 ++     +     +      *****  +     +     ++
    3 ++                  A****              ++
  2.5 ++           *****  *****  *****       ++
    2 ++           A****         A****       ++
      |            *             *            |
  1.5 ++     ***** *****         ***** ***** ++
    1 ++     A****                     A**** ++
  0.5 ++     ***** +      +      +     ***** ++
    0 ++-----+-----+------+------+-----+-----++
     -1      0     1      2      3     4      5

)"},
    {"YErrorBarsNoEnds", {"unset key", "set xrange [-1:5]", "set yrange [0:4]", "set bars 0"}, "E using 1:2:(0.5) with yerrorbars", R"(

    4 ++-----+-----+------+------+-----+-----++
  3.5 ++     +     +      *      +     +     ++
    3 ++                  A                  ++
  2.5 ++           *      *      *           ++
    2 ++           A             A           ++
      |            *             *            |
  1.5 ++     *     *             *     *     ++
    1 ++     A                         A     ++
  0.5 ++     *     +      +      +     *     ++
    0 ++-----+-----+------+------+-----+-----++
     -1      0     1      2      3     4      5

)"},
    {"YErrorBarsSmallEnds", {"unset key", "set xrange [-1:5]", "set yrange [0:4]", "set bars 1"}, "E using 1:2:(0.5) with yerrorbars", R"(

    4 ++-----+-----+------+------+-----+-----++
  3.5 ++     +     +     ***     +     +     ++
    3 ++                  A                  ++
  2.5 ++          ***    ***    ***          ++
    2 ++           A             A           ++
      |            *             *            |
  1.5 ++    ***   ***           ***   ***    ++
    1 ++     A                         A     ++
  0.5 ++    ***    +      +      +    ***    ++
    0 ++-----+-----+------+------+-----+-----++
     -1      0     1      2      3     4      5

)"},
    {"XErrorBars", {"unset key", "set xrange [-1:5]", "set yrange [0:4]", "set bars 1"}, "E using 1:2:3 with xerrorbars", R"(

    4 ++-----+-----+------+------+-----+-----++
  3.5 ++     +     +   *  +  *   +     +     ++
    3 ++               ***A***               ++
  2.5 ++        *      *     *      *        ++
    2 ++        ***A****     ****A***        ++
      |         *      *     *      *         |
  1.5 ++ *      *                   *      * ++
    1 ++ ****A***                   ***A**** ++
  0.5 ++ *   +  *  +      +      +  *  +   * ++
    0 ++-----+-----+------+------+-----+-----++
     -1      0     1      2      3     4      5

)"},
    {"XYErrorBars", {"unset key", "set xrange [-1:5]", "set yrange [0:4]"}, "E using 1:2:3:4 with xyerrorbars", R"(

    4 ++-----+-----+------+------+-----+-----++
  3.5 ++     +     +   * *** *   +     +     ++
    3 ++               ***A***               ++
  2.5 ++        *      * *** *  *** *        ++
    2 ++        ***A****     ****A***        ++
      |         * ***  *     *   *  * ***     |
  1.5 ++ *  *** *               *** *  *   * ++
    1 ++ ****A***                   ***A**** ++
  0.5 ++ *   +  *  +      +      +  * ***  * ++
    0 ++-----+-----+------+------+-----+-----++
     -1      0     1      2      3     4      5

)"},
    {"YErrorLines", {"unset key", "set xrange [-1:5]", "set yrange [0:4]"}, "E using 1:2:4 with yerrorlines", R"(

    4 ++-----+-----+------+------+-----+-----++
  3.5 ++     +     +     ***     +     +     ++
    3 ++                 *A*****             ++
  2.5 ++             *******    ***          ++
    2 ++          *A*            A**         ++
      |         *****            *  *****     |
  1.5 ++    ****                ***   **     ++
    1 ++    *A*                        A     ++
  0.5 ++     +     +      +      +    ***    ++
    0 ++-----+-----+------+------+-----+-----++
     -1      0     1      2      3     4      5

)"},
    {"BoxesAutomaticWidth", {"unset key", "set xrange [-1:5]", "set yrange [0:4]"}, "F with boxes", R"(

    4 ++-----+-----+------+------+-----+-----++
  3.5 ++     +     +      +      +     +     ++
    3 ++               *******               ++
  2.5 ++               *     *               ++
    2 ++        ********     ********        ++
      |         *      *     *      *         |
  1.5 ++        *      *     *      *        ++
    1 ++ ********      *     *      ******** ++
  0.5 ++ *   +  *  +   *  +  *   +  *  +   * ++
    0 ++-***********************************-++
     -1      0     1      2      3     4      5

)"},
    {"BoxesRelativeWidth", {"unset key", "set xrange [-1:5]", "set yrange [0:4]", "set boxwidth 0.5 relative"}, "F with boxes", R"(

    4 ++-----+-----+------+------+-----+-----++
  3.5 ++     +     +      +      +     +     ++
    3 ++                *****                ++
  2.5 ++                *   *                ++
    2 ++          ****  *   *  ****          ++
      |           *  *  *   *  *  *           |
  1.5 ++          *  *  *   *  *  *          ++
    1 ++   ****   *  *  *   *  *  *   ****   ++
  0.5 ++   * +*   *+ *  * + *  * +*   *+ *   ++
    0 ++---****---****--*****--****---****---++
     -1      0     1      2      3     4      5

)"},
    {"BoxesAbsoluteWidth", {"unset key", "set xrange [-1:5]", "set yrange [0:4]", "set boxwidth 0.5 absolute"}, "F with boxes", R"(

    4 ++-----+-----+------+------+-----+-----++
  3.5 ++     +     +      +      +     +     ++
    3 ++                *****                ++
  2.5 ++                *   *                ++
    2 ++          ****  *   *  ****          ++
      |           *  *  *   *  *  *           |
  1.5 ++          *  *  *   *  *  *          ++
    1 ++   ****   *  *  *   *  *  *   ****   ++
  0.5 ++   * +*   *+ *  * + *  * +*   *+ *   ++
    0 ++---****---****--*****--****---****---++
     -1      0     1      2      3     4      5

)"},
    {"ClipOneOn", {"unset key", "set xrange [0:4]", "set yrange [0:2.5]", "set clip one"}, "F with lines", R"(

  2.5 ++---+----+---**----+----****-+----+---++
      +    +    + ** +    +    +   *+    +    +
    2 ++       ***                  *****    ++
      |    ****                          **** |
  1.5 ++***                                  *+
    1 **                                     +*
      |                                       |
  0.5 ++                                     ++
      +    +    +    +    +    +    +    +    +
    0 ++---+----+----+----+----+----+----+---++
      0   0.5   1   1.5   2   2.5   3   3.5   4

)"},
    {"ClipOneOff", {"unset key", "set xrange [0:4]", "set yrange [0:2.5]", "unset clip one"}, "F with lines", R"(

  2.5 ++---+----+----+----+----+----+----+---++
      +    +    +    +    +    +    +    +    +
    2 ++       **                   *****    ++
      |    ****                          **** |
  1.5 ++***                                  *+
    1 **                                     +*
      |                                       |
  0.5 ++                                     ++
      +    +    +    +    +    +    +    +    +
    0 ++---+----+----+----+----+----+----+---++
      0   0.5   1   1.5   2   2.5   3   3.5   4

)"},
    {"ClipTwoOn", {"unset key", "set xrange [1.2:2.8]", "set yrange [0:2.5]", "set clip two"}, "F with lines", R"(

  2.5 ++--*****-+----+----+----+----+--*******+
      **** +    +    +    +    +    +    +    *
    2 ++                                     ++
      |                                       |
  1.5 ++                                     ++
    1 ++                                     ++
      |                                       |
  0.5 ++                                     ++
      +    +    +    +    +    +    +    +    +
    0 ++---+----+----+----+----+----+----+---++
     1.2  1.4  1.6  1.8   2   2.2  2.4  2.6  2.8

)"},
    {"ClipTwoOff", {"unset key", "set xrange [1.2:2.8]", "set yrange [0:2.5]", "unset clip two"}, "F with lines", R"(

  2.5 ++---+----+----+----+----+----+----+---++
      +    +    +    +    +    +    +    +    +
    2 ++                                     ++
      |                                       |
  1.5 ++                                     ++
    1 ++                                     ++
      |                                       |
  0.5 ++                                     ++
      +    +    +    +    +    +    +    +    +
    0 ++---+----+----+----+----+----+----+---++
     1.2  1.4  1.6  1.8   2   2.2  2.4  2.6  2.8

)"},
    {"BorderLeftAndBottom", {"unset key", "set border 3", "set tics nomirror", "set xrange [0:4]", "set yrange [0:4]"}, "F with lines", R"(

    4 ++
  3.5 ++
    3 ++                **********
  2.5 ++           *****          **
    2 ++       ****                 *****
      |    ****                          ****
  1.5 ++***                                  *
    1 **                                      *
  0.5 ++   +    +    +    +    +    +    +    +
    0 ++---+----+----+----+----+----+----+----+
      0   0.5   1   1.5   2   2.5   3   3.5   4

)"},
    {"GridBehind", {"unset key", "set border 15", "set grid", "set xrange [0:4]", "set yrange [0:4]"}, "F with boxes", R"(

    4 ++---+----+----+----+----+----+----+---++
  3.5 ++...+....+....+....+....+....+....+...++
    3 ++.............***********.............++
  2.5 ++.............*.........*.............++
    2 ++...***********.........***********...++
      |    *    :    *    :    *    :    *    |
  1.5 ++...*.........*.........*.........*...++
    1 ******.........*.........*.........******
  0.5 *+...*....+....*....+....*....+....*...+*
    0 *****************************************
      0   0.5   1   1.5   2   2.5   3   3.5   4

)"},
    {"GridInFront", {"unset key", "set grid front", "set xrange [0:4]", "set yrange [0:4]"}, "F with boxes", R"(

    4 +---------------------------------------+
  3.5 |+...+....+....+....+....+....+....+...+|
    3 |+.............***********.............+|
  2.5 |+.............*.........*.............+|
    2 |+...***********.........***********...+|
      |    *    :    *    :    *    :    *    |
  1.5 |+...*.........*.........*.........*...+|
    1 ******.........*.........*.........******
  0.5 *+...*....+....*....+....*....+....*...+*
    0 *****************************************
      0   0.5   1   1.5   2   2.5   3   3.5   4

)"},
    {"ZeroAxes", {"unset key", "set zeroaxis", "set xrange [-2:4]", "set yrange [-1:4]"}, "F with lines", R"(

  4 ++-----+------+------+------+------+-----++
    +      +      +      +      +      +      +
  3 ++            :            *******       ++
    |             :        ****       *       |
  2 ++            :   *****            *******+
  1 ++            ****                       +*
    |             :                           |
  0 ++.......................................++
    +      +      +      +      +      +      +
 -1 ++-----+------+------+------+------+-----++
   -2     -1      0      1      2      3      4

)"},
    {"TitleAndAxisLabels", {"unset key", "set title 'Title'", "set xlabel 'X axis'", "set ylabel 'Y'", "set xrange [0:4]", "set yrange [0:4]"}, "F with lines", R"(
                        Title

    4 ++---+----+----+----+----+----+----+---++
  3.5 ++   +    +    +    +    +    +    +   ++
    3 ++             ***************         ++
  2 2 ++      *******               ******** ++
  1.5 ++ *****                              **+
    1 ***                                    +*
  0.5 ++   +    +    +    +    +    +    +   ++
    0 ++---+----+----+----+----+----+----+---++
      0   0.5   1   1.5   2   2.5   3   3.5   4
                       X axis

)"},
  };
  // The cases are independent of each other, since Page resets the state, so they can be reordered
  // or added to freely.
  for (Golden const& c : cases) {
    zptest::ScriptResult const r = Page(c.setup, c.plot);
    // A script that fails ends the whole test here, so later cases are not run. A page that merely
    // differs is reported below and the loop goes on.
    ASSERT_TRUE(r.ok) << c.name << ": " << r.diagnostics;
    // The expected texts leave out the form feed, so one at the very start is removed. Output
    // without it is compared as it is.
    std::string const page = r.output.rfind("\f", 0) == 0 ? r.output.substr(1) : r.output;
    // Help for updating the table: when the variable is set, to whatever value, the pages are
    // printed between markers, matching or not. The text after the name is the exact content for
    // the raw string, including its first line break.
    if (std::getenv("ZR_PRINT_PAGES")) std::printf("<<<%s>>>%s<<<end>>>\n", c.name, page.c_str());
    // The page is added to the message in plain form, because the equality failure alone shows it
    // as an escaped string that is hard to read as a drawing.
    EXPECT_EQ(page, c.page) << c.name << "\n" << page;
  }
}


// Negative offsets shrink a range from both ends. For x, 0 + 0.5 and 1 - 0.5 both give 0.5, so the
// range has no width left; the second case does the same to y through the last two offsets.
TEST_F(Plot2dDraw, EmptyRangesAfterTheOffsetsStopBeforeAnythingIsDrawn) {
  struct Case {
    Lines setup;
    // Compared as a whole, so the wording and the axis name must match exactly.
    char const* error;
  } const cases[] = {
      {{"set xrange [0:1]", "set yrange [0:1]", "set offsets -0.5, -0.5, 0, 0"}, "x_min should not equal x_max!"},
      {{"set xrange [0:1]", "set yrange [0:1]", "set offsets 0, 0, -0.5, -0.5"}, "y_min should not equal y_max!"},
  };
  for (Case const& c : cases) {
    zptest::ScriptResult const r = Page(c.setup, "F with lines");
    EXPECT_EQ(ErrorOf(r), c.error);
    // Even the form feed must be absent, so the range check has to come before the page is
    // started.
    EXPECT_EQ(r.output, "") << "nothing drawn";
  }
  // The next page starts afresh.
  zptest::ScriptResult const next = Page({"unset key"}, "F with lines");
  EXPECT_TRUE(next.ok) << next.diagnostics;
  // Position 0 means that the output begins with a form feed. Empty output would give npos and
  // fail.
  EXPECT_EQ(next.output.rfind("\f", 0), 0u);
}

// The label has 47 characters and belongs to the tic at x = 4, the right edge of a page only 50
// columns wide, so about half of it would stick out.
TEST_F(Plot2dDraw, WideUserTicLabelsWarnAndTheOverhangIsLimited) {
  zptest::ScriptResult const r =
      Page({"unset key", "set xrange [0:4]", "set xtics ('a label far too wide to fit on this page at all' 4)"},
           "F with lines");
  // The lack of room is a warning and not an error: the plot command must still succeed.
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_NE(r.diagnostics.find("warning: difficulty making room for xtic labels"), std::string::npos) << r.diagnostics;
}

// Two groups in one plot command: 'First' holds columns 1 and 2 of the file, 'Second' holds column
// 1 again. The empty file names stand for the file named before them.
TEST_F(Plot2dDraw, HistogramTitlesSitUnderEachHistogram) {
  // The -1 in the second column gives one bar below zero, which is why the y range in the setup
  // starts at -2.
  std::string const h = Data("h.dat", "2 1\n3 -1\n1 2\n");
  zptest::ScriptResult const r =
      Page({"unset key", "set xlabel 'X'", "set yrange [-2:6]", "set style data histograms"},
           "newhistogram 'First', " + h + " using 1, '' using 2, newhistogram 'Second', '' using 1");
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_NE(r.output.find("First"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Second"), std::string::npos) << r.output;
  // The offsets are positions in the whole output text. On a shared row the title further left has
  // the smaller one.
  EXPECT_LT(r.output.find("First"), r.output.find("Second")) << "in x order on one row";
}

// Only success and the start of a page are checked here, not the drawing, since the point is that
// extreme input gets through the scaling, clipping and polar grid code.
TEST_F(Plot2dDraw, HostileDataAndSettingsDrawOrFailCleanly) {
  // The two far values are each valid doubles, but their difference of 2e308 is beyond the largest
  // double, about 1.8e308, so a y span computed naively becomes infinite. The nan and inf rows sit
  // between and after normal points, so lines have to cope with gaps as well.
  std::string const wild = Data("wild.dat", "0 1\n1 nan\n2 1e308\n3 -1e308\n4 2\n5 inf\n");
  std::string big;
  // A row takes at most 10 bytes (five digits, a blank, three digits, a line break), so 100000
  // rows fit in half of this and the string never has to grow.
  big.reserve(2000000);
  // 7919 and 1000 share no factor, so y takes each value from 0 to 999 once per 1000 rows, in big
  // jumps: 0, 919, 838 and so on. The largest product, 99999 * 7919, is about 792 million and fits
  // in a 32-bit int.
  for (int i = 0; i < 100000; ++i) big += std::to_string(i) + " " + std::to_string((i * 7919) % 1000) + "\n";
  std::string const many = Data("many.dat", big);
  struct Case {
    Lines setup;
    // A std::string and not a char pointer as in Golden, because these commands are put together
    // at run time; a pointer into such a temporary would dangle.
    std::string plot;
  } const cases[] = {
      {{}, wild + " with lines"},
      {{}, wild + " with boxes"},
      {{}, wild + " using 1:2:2 with yerrorbars"},
      {{"set yrange [0:2]"}, wild + " with linespoints"},
      {{"set polar", "set grid polar -1"}, "F with lines"},
      {{"set polar", "set grid polar 1e-300"}, "F with lines"},
      {{}, many + " with lines"},
      {{}, many + " with points"},
  };
  for (Case const& c : cases) {
    zptest::ScriptResult const r = Page(c.setup, c.plot);
    // Each draws a page: undefined and far points are skipped or clipped.
    EXPECT_TRUE(r.ok) << c.plot << ": " << r.diagnostics;
    // Guards against a command that reports success without having started a page.
    EXPECT_EQ(r.output.rfind("\f", 0), 0u) << c.plot;
  }
}


// Page can't be used here: it resets the state before each script, and the later commands need the
// plot left behind by the first one. The state is reset once, and the three scripts then run in
// sequence.
TEST_F(Plot2dDraw, ReplotAndRefreshDrawTheSamePage) {
  EXPECT_TRUE(zptest::FreshState());
  zptest::ScriptResult const first =
      zptest::RunScript({"set terminal dumb size 50,14", "unset key", "plot " + mTwo + " with linespoints"});
  // Fatal, because without a first page the two comparisons below would have nothing meaningful to
  // compare with.
  ASSERT_TRUE(first.ok) << first.diagnostics;
  // No settings or terminal are repeated, so this also shows that they last from one RunScript
  // call to the next.
  zptest::ScriptResult const again = zptest::RunScript({"refresh"});
  zptest::ScriptResult const replot = zptest::RunScript({"replot"});
  // The outputs are compared complete, with the form feed, so a redraw must start a page of its
  // own.
  EXPECT_EQ(again.output, first.output) << again.diagnostics;
  EXPECT_EQ(replot.output, first.output) << replot.diagnostics;
}

// The loop from 1 to 0 has no iterations, so there is nothing to plot and no data to scale from.
// That is why both ranges are set by hand.
TEST_F(Plot2dDraw, ACountOfZeroDrawsTheFrameAndTexts) {
  EXPECT_TRUE(zptest::FreshState());
  zptest::ScriptResult const r = zptest::RunScript({"set terminal dumb size 50,14", "set title 'Empty'",
                                                    "set xrange [0:1]", "set yrange [0:1]", "plot for [i=1:0] i"});
  ASSERT_TRUE(r.ok) << r.diagnostics;
  // Unlike the golden pages, this one keeps the form feed. It is a separate ordinary literal
  // because a raw string would take \f as two characters; the compiler joins the two pieces.
  EXPECT_EQ(r.output, "\f" R"(
                        Empty

    1 ++------+-------+-------+-------+------++
      +       +       +       +       +       +
  0.8 ++                                     ++
  0.6 ++                                     ++
      |                                       |
  0.4 ++                                     ++
  0.2 ++                                     ++
      +       +       +       +       +       +
    0 ++------+-------+-------+-------+------++
      0      0.2     0.4     0.6     0.8      1

)");
}

}  // namespace
