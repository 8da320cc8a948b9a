// The key of 2D pages: whole dumb pages drawn by the plot command with the
// key in each placement, checked by hand against the key's arithmetic; the
// samples of each style on a recording terminal.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "common/TestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// The page after the form feed that starts it; printed with ZR_PRINT_PAGES.
std::string PageOf(zptest::ScriptResult const& r, char const* name) {
  std::string const page = r.output.rfind("\f", 0) == 0 ? r.output.substr(1) : r.output;
  if (std::getenv("ZR_PRINT_PAGES")) std::printf("<<<%s>>>%s<<<end>>>\n", name, page.c_str());
  return page;
}

// A dumb page with ranges [0:10] and no tics, after the setup.
zptest::ScriptResult Page(Lines const& setup, std::string const& plot, std::string const& size = "40,14") {
  EXPECT_TRUE(zptest::FreshState());
  Lines lines = {"set terminal dumb size " + size, "unset tics", "set xrange [0:10]", "set yrange [0:10]"};
  lines.insert(lines.end(), setup.begin(), setup.end());
  lines.push_back("plot " + plot);
  return zptest::RunScript(lines);
}

struct Golden {
  char const* name;
  Lines setup;
  char const* plot;
  char const* page;
  char const* size = "40,14";
};

TEST(Key2dPages, EachPlacementMatchesTheHandCheckedPage) {
  Golden const cases[] = {
      {"InsideTopRight", {}, "1 title 'a', 2 title 'bb' with points, 3 title 'ccc' with linespoints", R"(

  +---------------------------------+
  |                        a ****** |
  |                       bb   A    |
  |                      ccc $$B$$$ |
  |                                 |
  |                                 |
  BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB
  AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA
  ***********************************
  +---------------------------------+


)"},
      {"BottomLeftReversedLeftJustified", {"set key bottom left reverse Left"},
       "8 title 'a', 9 title 'bb' with points", R"(

  +---------------------------------+
  AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA
  ***********************************
  |                                 |
  |                                 |
  |                                 |
  | ******a                         |
  |    A  bb                        |
  |                                 |
  +---------------------------------+


)"},
      {"Inverted", {"set key invert"}, "1 title 'a', 2 title 'bb', 3 title 'ccc'", R"(

  +---------------------------------+
  |                                 |
  |                      ccc $$$$$$ |
  |                       bb ###### |
  |                        a ****** |
  |                                 |
  $$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$
  ###################################
  ***********************************
  +---------------------------------+


)"},
      {"TitleAndBox", {"set key box title 'Key' spacing 2"}, "1 title 'a', 2 title 'bb'", R"(

  +---------------------------------+
  |                       +--------+|
  |                       |--Key---||
  |                       |a ******||
  |                       |        ||
  |                       bb ######||
  |                       +--------+|
  ###################################
  ***********************************
  +---------------------------------+


)"},
      {"CentredInside", {"set key center center"}, "1 title 'a', 2 title 'bb'", R"(

  +---------------------------------+
  |                                 |
  |                                 |
  |                                 |
  |             a ******            |
  |            bb ######            |
  |                                 |
  ###################################
  ***********************************
  +---------------------------------+


)"},
      {"OutsideRightMargin", {"set key outside"}, "1 title 'a', 2 title 'bb'", R"(

  +------------------------+  a ******
  |                        | bb ######
  |                        |
  |                        |
  |                        |
  |                        |
  |                        |
  ##########################
  **************************
  +------------------------+


)"},
      {"BottomMargin", {"set key bmargin"}, "1 title 'a', 2 title 'bb'", R"(

  +---------------------------------+
  |                                 |
  |                                 |
  |                                 |
  |                                 |
  ***********************************
  +---------------------------------+

                            a ******
                           bb ######


)"},
      {"TopMarginTallerByTheHeight", {"set key tmargin height 2"}, "1 title 'a', 2 title 'bb'", R"(
                            a ******
                           bb ######




  +---------------------------------+
  |                                 |
  |                                 |
  ###################################
  ***********************************


)"},
      {"LeftMargin", {"set key lmargin"}, "1 title 'a', 2 title 'bb'", R"(

  a ****** +------------------------+
 bb ###### |                        |
           |                        |
           |                        |
           |                        |
           |                        |
           |                        |
           ##########################
           **************************
           +------------------------+


)"},
      {"UserPosition", {"set key at 5,8 center"}, "1 title 'a', 2 title 'bb'", R"(

  +---------------------------------+
  |             a ******            |
  |            bb ######            |
  |                                 |
  |                                 |
  |                                 |
  |                                 |
  ###################################
  ***********************************
  +---------------------------------+


)"},
      {"HorizontalInside", {"set key horizontal"}, "1 title 'a', 2 title 'bb', 3 title 'ccc'", R"(

  +---------------------------------+
  |    a ****** bb ######ccc $$$$$$ |
  |                                 |
  |                                 |
  |                                 |
  |                                 |
  $$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$
  ###################################
  ***********************************
  +---------------------------------+


)"},
      {"FiveTitlesTwoRowsThreeColumns", {}, "9 title 'p1', 9 title 'p2', 9 title 'p3', 9 title 'p4', 9 title 'p5'", R"(

  ***********************************
  |     p1 ******p3 $$$$$$p5 @@@@@@ |
  |     p2 ######p4 %%%%%%          |
  +---------------------------------+


)", "40,8"},
      {"EmptyTitleAndNotitleHaveNoEntry", {}, "1 title '', 2 notitle with points, 3 title 'c' with points", R"(

  +---------------------------------+
  |                        c   B    |
  |                                 |
  |                                 |
  |                                 |
  |                                 |
  BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB
  AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA
  ***********************************
  +---------------------------------+


)"},
      {"DoubleSpacingNoSample", {"set key spacing 2 samplen -1"}, "1 title 'a', 2 title 'bb'", R"(

  +---------------------------------+
  |                                 |
  |                             a   |
  |                                 |
  |                            bb   |
  |                                 |
  |                                 |
  ###################################
  ***********************************
  +---------------------------------+


)"},
  };
  for (Golden const& c : cases) {
    zptest::ScriptResult const r = Page(c.setup, c.plot, c.size);
    ASSERT_TRUE(r.ok) << c.name << ": " << r.diagnostics;
    EXPECT_EQ(PageOf(r, c.name), c.page) << c.name;
  }
}

TEST(Key2dPages, TheGridLeavesTheKeyOut) {
  zptest::ScriptResult const r =
      Page({"set xtics 9", "set ytics 8", "set grid", "set key box"}, "1 title 'a', 2 title 'bb'");
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(PageOf(r, "Grid"), R"(

    +----------------------------+--+
    +                     +a-******+|
  8 ++....................bb ######++
    |                     +--------+|
    |                            :  |
    |                            :  |
    |                            :  |
    #################################
    *********************************
  0 ++---------------------------+-++
    0                            9

)");
}

// Column-stacked histograms take their entries from the key column; a
// refresh of the same records draws them again.
TEST(Key2dPages, ColumnStackedEntriesComeFromTheKeyColumnAndSurviveRefresh) {
  std::string const dir = zrtest::TempDir();
  zrtest::WriteFile(dir + "/h.dat", "first 1 2\nsecond 2 1\nthird 3 1\n");
  zptest::ScriptResult const r =
      Page({"set style data histograms", "set style histogram columnstacked", "set xrange [-1:2]"},
           "'" + dir + "/h.dat' using 2:key(1), '' using 3");
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(PageOf(r, "ColumnStacked"), R"(

  +---------------------------------+
  |                    third        |
  |                   second        |
  |                    first        |
  |     $$$$$$$$$$$$                |
  |     $          $$$$$$$$$$$$     |
  |     #######################     |
  |     #          #***********     |
  |     ************          *     |
  +-----***********************-----+


)");
  zptest::ScriptResult const again = zptest::RunScript({"refresh"});
  ASSERT_TRUE(again.ok) << again.diagnostics;
  EXPECT_EQ(again.output, r.output);
}

}  // namespace
