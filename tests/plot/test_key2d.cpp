// The key of 2D pages: whole dumb pages drawn by the plot command with the
// key in each placement, checked by hand against the key's arithmetic; the
// samples of each style on a recording terminal.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "Styles2dSupport.h"
#include "common/TestSupport.h"
#include "plot/data/plot_records.h"
#include "plot/render/key2d.h"
#include "plot/render/term.h"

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

TEST(Key2dPages, AKeyThatDoesNotFitWarnsAndIsDrawnAnyway) {
  std::string many = "1 title 'e1'";
  for (int i = 2; i <= 12; ++i) many += ", 1 title 'e" + std::to_string(i) + "'";
  struct Case {
    char const* name;
    Lines setup;
    bool last_title_on_the_page;
    char const* size = "40,8";
  } const cases[] = {
      // Three columns of four rows are taller than the plot.
      {"NoRoomInTheBottomMargin", {"set key bmargin horizontal"}, true},
      {"NoRoomInTheTopMargin", {"set key tmargin horizontal"}, true},
      // The titles of a column that is cut to the plot's width start off the page.
      {"ColumnWiderThanThePlot", {"set key horizontal width 60"}, false},
      // One row of twelve columns, ending at the plot's right.
      {"NoRowFits", {}, true, "40,5"},
  };
  for (Case const& c : cases) {
    zptest::ScriptResult const r = Page(c.setup, many, c.size);
    ASSERT_TRUE(r.ok) << c.name << ": " << r.diagnostics;
    EXPECT_NE(r.diagnostics.find("warning: Warning - difficulty fitting plot titles into key"), std::string::npos)
        << c.name << ": " << r.diagnostics;
    EXPECT_EQ(r.output.find("e12") != std::string::npos, c.last_title_on_the_page) << c.name << "\n" << r.output;
  }
  // A key that fits says nothing.
  zptest::ScriptResult const quiet = Page({}, "1 title 'a'");
  EXPECT_EQ(quiet.diagnostics.find("difficulty"), std::string::npos) << quiet.diagnostics;
}

// Widths, spacings and lengths that make sizes negative, zero or huge: the
// key is drawn or left off the page, and nothing divides by zero or
// overflows (the sanitizers watch).
TEST(Key2dPages, HostileSizesDrawAPage) {
  Lines const settings[] = {
      {"set key width -100"},
      {"set key spacing -1"},
      {"set key spacing 0"},
      {"set key spacing 1e12"},
      {"set key samplen 1e12"},
      {"set key height 1e12"},
      {"set key width 1e12 horizontal"},
      {"set key spacing 1e12 horizontal invert"},
      {"set key width -100 bmargin horizontal"},
      {"set key spacing -1 lmargin"},
      {"set key at 1e300,-1e300"},
      {"set key box title 'a^b_c' spacing 1e9"},
      {"set pointsize 1e300"},
  };
  for (Lines const& setup : settings) {
    zptest::ScriptResult const r = Page(setup, "1 title 'a', 2 title 'bb' with points, 3 title 'ccc' with boxes");
    EXPECT_TRUE(r.ok) << setup[0] << ": " << r.diagnostics;
    EXPECT_EQ(r.output.rfind("\f", 0), 0u) << setup[0];
  }
}

// On the recording terminal (characters 10 by 20, tics 8 by 6) the sample
// is 8 + 4 × 10 = 48 wide from the reference x, the row 20 high; it cannot
// right-justify, so a title ends one character left of the reference x.
struct SampleCase {
  char const* name;
  Lines setup;
  int style;
  std::function<void(zplot::curve_points*)> prepare;
  std::string calls;  // after the text colour
  int xl = 500;
  std::string colour = "gray 0\n";  // the key's default text colour, black
};

std::string Sample(SampleCase const& c) {
  zptest::StyleRun const r = zptest::DrawStyle(c.setup, [&] {
    zplot::curve_points* plot = zptest::MakePlot(c.style, {});
    if (c.prepare) c.prepare(plot);
    zplot::size_key_2d(plot, 1);
    zptest::gStyleCalls.clear();
    zplot::do_key_sample(plot, "t", zplot::term, c.xl, 400);
    zplot::cp_free(plot);
  });
  EXPECT_TRUE(r.ok) << c.name << ": " << r.diagnostics;
  return zptest::Joined(r.calls);
}

TEST(Key2dSamples, EachStyleDrawsItsSample) {
  using namespace zplot;
  auto fill = [](int kind, int density) {
    return [=](curve_points* p) {
      p->fill_properties.fillstyle = kind;
      p->fill_properties.filldensity = density;
    };
  };
  std::string const outline =
      "move 500,395\nvector 548,395\nmove 548,395\nvector 548,405\nmove 548,405\nvector 500,405\n"
      "move 500,405\nvector 500,395\n";
  SampleCase const cases[] = {
      {"Line", {}, LINES, {}, "text 480,400 t\nmove 500,400\nvector 548,400\n"},
      {"PointsHaveNoLine", {}, POINTSTYLE, {}, "text 480,400 t\n"},
      {"ErrorBarsWithEnds", {}, YERRORBARS, {},
       "text 480,400 t\nmove 500,400\nvector 548,400\nmove 500,404\nvector 500,396\nmove 548,404\nvector 548,396\n"},
      {"ErrorBarsWithoutEnds", {"set bars 0"}, YERRORBARS, {}, "text 480,400 t\nmove 500,400\nvector 548,400\n"},
      {"ErrorBarsOfAFunctionAreNoData", {}, YERRORBARS, [](curve_points* p) { p->plot_type = FUNC; }, "text 480,400 t\n"},
      {"SolidBoxWithItsBorder", {}, BOXES, fill(FS_SOLID, 100),
       "text 480,400 t\nbox 1601 500,395 48x10\n" + outline},
      {"EmptyBoxIsAnOutline", {}, BOXES, fill(FS_EMPTY, 100), "text 480,400 t\n" + outline},
      {"SolidBoxWithoutBorder", {}, BOXES,
       [](curve_points* p) {
         p->fill_properties.fillstyle = FS_SOLID;
         p->fill_properties.border_color.type = TC_LT;
         p->fill_properties.border_color.lt = LT_NODRAW;
       },
       "text 480,400 t\nbox 1601 500,395 48x10\n"},
      {"CandlesticksWithoutBorderStillOutlined", {}, CANDLESTICKS,
       [](curve_points* p) {
         p->fill_properties.fillstyle = FS_SOLID;
         p->fill_properties.filldensity = 50;
         p->fill_properties.border_color.type = TC_LT;
         p->fill_properties.border_color.lt = LT_NODRAW;
       },
       "text 480,400 t\nbox 801 500,395 48x10\n" + outline},
      {"ArrowWithTheHeadOfThePlot", {}, VECTOR, {}, "text 480,400 t\narrow 500,400 548,400 head 1\n"},
      {"ArrowWithoutArrowsIsALine", {}, VECTOR, [](curve_points*) { term->arrow = nullptr; },
       "text 480,400 t\nmove 500,400\nvector 548,400\n"},
      {"NoSampleLength", {"set key samplen -1"}, LINES, {}, "text 480,400 t\n"},
      {"NoSampleLengthNoFill", {"set key samplen -1"}, BOXES, fill(FS_SOLID, 100), "text 480,400 t\n"},
      {"ReversedLeftJustified", {"set key reverse Left"}, LINES, {}, "text 510,400 t\nmove 452,400\nvector 500,400\n"},
      {"TextColour", {"set key textcolor rgb 'red'"}, LINES, {}, "text 480,400 t\nmove 500,400\nvector 548,400\n", 500,
       "rgb ff0000\n"},
      // Without right-justified text a title starting left of the plot
      // (which begins at 100) is left out of a key inside it ...
      {"TitleLeftOfThePlotDropped", {}, LINES, {}, "move 105,400\nvector 153,400\n", 105},
      // ... but kept in a margin.
      {"TitleLeftOfThePlotInAMargin", {"set key outside"}, LINES, {}, "text 85,400 t\nmove 105,400\nvector 153,400\n",
       105},
  };
  for (SampleCase const& c : cases) EXPECT_EQ(Sample(c), c.colour + c.calls) << c.name;
}

TEST(Key2dSamples, CirclesAreFilledDiscsOfAQuarterRow) {
  std::string const calls = Sample({"Circle", {}, zplot::CIRCLES, [](zplot::curve_points* p) {
                                      p->fill_properties.fillstyle = zplot::FS_SOLID;
                                    }, ""});
  // Centre 500 + 24, radius 20 / 4, the first corner at 0 degrees.
  EXPECT_EQ(calls.rfind("gray 0\ntext 480,400 t\npolygon 1601 529,400 ", 0), 0u) << calls;
}

}  // namespace
