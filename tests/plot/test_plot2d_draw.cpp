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

class Plot2dDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    mDir = zrtest::TempDir();
    mTwo = Data("two.dat", "0 1\n1 2\n2 3\n3 2\n4 1\n");
    mFour = Data("four.dat", "0 1 0.5 0.3\n1 2 0.5 0.4\n2 3 0.5 0.5\n3 2 0.5 0.6\n4 1 0.5 0.7\n");
  }
  std::string Data(std::string const& name, std::string const& text) {
    std::string const path = mDir + "/" + name;
    zrtest::WriteFile(path, text);
    return "'" + path + "'";
  }
  // "F" and "E" at the start of `plot` name the two- and four-column files.
  zptest::ScriptResult Page(Lines const& setup, std::string plot, std::string const& size = "50,14") const {
    if (plot.rfind("F ", 0) == 0) plot = mTwo + plot.substr(1);
    if (plot.rfind("E ", 0) == 0) plot = mFour + plot.substr(1);
    Lines lines = {"set terminal dumb size " + size};
    lines.insert(lines.end(), setup.begin(), setup.end());
    lines.push_back("plot " + plot);
    return zptest::RunScript(lines);
  }
  std::string mDir, mTwo, mFour;
};

struct Golden {
  char const* name;
  Lines setup;
  char const* plot;
  char const* page;  // after the form feed that starts every page
};

TEST_F(Plot2dDraw, PagesMatchTheHandCheckedOnes) {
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

    4 ++--------------------------------------+
  3.5 ++......................................|
    3 ++................******................|
  2.5 ++................*....*................|
    2 ++......******....*....*....******......|
      |    :  * :  * :  * :  * :  * :  * :    |
  1.5 ++......*....*....*....*....*....*......|
    1 ****....*....*....*....*....*....*....***
  0.5 *+.*.+..*.+..*.+..*.+..*.+..*.+..*.+..*.*
    0 ****-+--******-+--******-+--******-+--***
      0   0.5   1   1.5   2   2.5   3   3.5   4

)"},
    {"GridInFront", {"unset key", "set grid front", "set xrange [0:4]", "set yrange [0:4]"}, "F with boxes", R"(

    4 +---------------------------------------+
  3.5 |+......................................|
    3 |+................******................|
  2.5 |+................*....*................|
    2 |+......******....*....*....******......|
      |    :  * :  * :  * :  * :  * :  * :    |
  1.5 |+......*....*....*....*....*....*......|
    1 ****....*....*....*....*....*....*....***
  0.5 *+.*.+..*.+..*.+..*.+..*.+..*.+..*.+..*.*
    0 ****----******----******----******----***
      0   0.5   1   1.5   2   2.5   3   3.5   4

)"},
    {"ZeroAxes", {"unset key", "set zeroaxis", "set xrange [-2:4]", "set yrange [-1:4]"}, "F with lines", R"(

  4 +-----------------------------------------+
    |      :      :      :      :      :      |
  3 |+............:............*******........|
    |      :      :      : **** :     *:      |
  2 |+............:...*****............*******|
  1 |+............****........................*
    |      :      :      :      :      :      |
  0 |+........................................|
    |      +      +      +      +      +      |
 -1 +-----------------------------------------+
   -2     -1      0      1      2      3      4

)"},
    {"TitleAndAxisLabels", {"unset key", "set title 'Title'", "set xlabel 'X axis'", "set ylabel 'Y'", "set xrange [0:4]", "set yrange [0:4]"}, "F with lines", R"(
                        Title

    4 +---------------------------------------+
  3.5 |+......................................|
    3 |+.............***************..........|
  2 2 |+......*******...............********..|
  1.5 |+.*****..............................**|
    1 ***.....................................*
  0.5 |+...+....+....+....+....+....+....+....|
    0 +---------------------------------------+
      0   0.5   1   1.5   2   2.5   3   3.5   4
                       X axis

)"},
  };
  for (Golden const& c : cases) {
    zptest::ScriptResult const r = Page(c.setup, c.plot);
    ASSERT_TRUE(r.ok) << c.name << ": " << r.diagnostics;
    std::string const page = r.output.rfind("\f", 0) == 0 ? r.output.substr(1) : r.output;
    if (std::getenv("ZR_PRINT_PAGES")) std::printf("<<<%s>>>%s<<<end>>>\n", c.name, page.c_str());
    EXPECT_EQ(page, c.page) << c.name << "\n" << page;
  }
}

}  // namespace
