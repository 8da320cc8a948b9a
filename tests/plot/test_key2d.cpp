// The key of 2D pages: whole dumb pages drawn by the plot command with the
// key in each placement, checked by hand against the key's arithmetic; the
// samples of each style on a recording terminal; cairo pages whose titles
// pdftotext finds at the key's rows and columns and whose samples
// ImageMagick finds painted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CairoPageSupport.h"
#include "LT/LCairoDC.h"
#include "LT/LDocumentDC.h"
#include "PlotTestSupport.h"
#include "Styles2dSupport.h"
#include "common/TestSupport.h"
#include "plot/data/plot_records.h"
#include "plot/render/key2d.h"
#include "plot/render/key_layout.h"
#include "plot/render/term.h"
#include "plot/render/term_draw.h"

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
      // H = V = 1: samples 1 + 4 wide, rows 1 high, titles ending one
      // character left of the sample; the top right inset by VT and H.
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
      // The first plot on the bottom row.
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
      // The title half a row down and the line under it on the same row,
      // as V = 1 truncates them; the entries start half a row (1) lower.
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
      // The plot gives the key's width to the right margin.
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
      // Two rows, one line and the height adjustment of 2 come off the top.
      {"TopMarginTallerByTheHeight", {"set key tmargin height 2"}, "1 title 'a', 2 title 'bb'", R"(
                            a ******
                           bb ######




  +---------------------------------+
  |                                 |
  |                                 |
  ###################################
  ***********************************


)"},
      // The automatic left edge keeps the key's room.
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
      // Room for two rows: three columns of two, down each column first.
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
      // Rows 2 high, no sample: the titles alone.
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

// ---- The key on the cairo terminal, read back by pdftotext and ImageMagick ----

constexpr int kWidth = 640, kHeight = 480;

// A page's key as the engine laid it out, in terminal units.
struct CairoKey {
  zptest::ScriptResult run;
  zplot::bounding_box plot, key;
  int XM = 0, YM = 0, V = 0, H = 0;
  int entry_height = 0, col_width = 0, rows = 0, cols = 0, size_left = 0, text_left = 0, text_right = 0;
  int sample_left = 0, sample_right = 0, point_offset = 0, first_row = 0;
  double scale = 1;  // terminal units per pixel
  // The reference point of entry i (rows first, then columns).
  double xl(int i) const { return key.xleft + size_left + (i / rows) * col_width; }
  double yl(int i) const { return key.ytop - entry_height / 2 - (i % rows) * entry_height; }
  double px(double x) const { return x / scale; }
  double py(double y) const { return (YM - y) / scale; }
};

CairoKey DrawKey(cairo_t* cr, Lines const& lines) {
  CairoKey k;
  k.run = zptest::RunOnCairo(cr, kWidth, kHeight, lines, [&] {
    using namespace zplot;
    k.plot = plot_bounds;
    k.key = key_bounds;
    k.XM = static_cast<int>(term->xmax);
    k.YM = static_cast<int>(term->ymax);
    k.V = static_cast<int>(term->v_char);
    k.H = static_cast<int>(term->h_char);
    k.entry_height = key_entry_height;
    k.col_width = key_col_wth;
    k.rows = key_rows;
    k.cols = key_cols;
    k.size_left = key_size_left;
    k.text_left = key_text_left;
    k.text_right = key_text_right;
    k.sample_left = key_sample_left;
    k.sample_right = key_sample_right;
    k.point_offset = key_point_offset;
    k.first_row = yl_ref;
  });
  k.scale = static_cast<double>(k.XM) / kWidth;
  return k;
}

class Key2dCairo : public ::testing::Test {
 protected:
  void SetUp() override { mDir = zrtest::TempDir(); }
  // The page as a PDF; its words by pdftotext.
  CairoKey Pdf(Lines const& lines, std::multimap<std::string, zptest::word_box>* words) {
    LT::LPDF_DC dc(kWidth, kHeight);
    CairoKey const k = DrawKey(dc.get_Target(), lines);
    dc.Finish();
    std::string const pdf = mDir + "/key.pdf";
    zrtest::WriteFile(pdf, std::string(dc.get_Data().begin(), dc.get_Data().end()));
    if (words) *words = zptest::PdfWords(pdf);
    return k;
  }
  std::string mDir;
};

std::string const kFive = "plot x title 'p1', x title 'p2', x title 'p3', x title 'p4', x title 'p5'";

TEST_F(Key2dCairo, FiveTitlesWithRoomForTwoRowsFillThreeColumnsInPlotOrder) {
  ZR_REQUIRE_TOOL("pdftotext");
  // A first page for the sizes; then a plot just over two rows high.
  CairoKey const sizes = Pdf({"unset tics", kFive}, nullptr);
  ASSERT_TRUE(sizes.run.ok) << sizes.run.diagnostics;
  int const ybot = static_cast<int>(0.3 * sizes.YM);
  double const top = (ybot + sizes.V + 2.5 * sizes.entry_height) / (sizes.YM - 1);
  std::multimap<std::string, zptest::word_box> words;
  CairoKey const k = Pdf({"unset tics", "set bmargin at screen 0.3", "set tmargin at screen " + std::to_string(top), kFive},
                         &words);
  ASSERT_TRUE(k.run.ok) << k.run.diagnostics;
  EXPECT_EQ(k.rows, 2);
  EXPECT_EQ(k.cols, 3);
  double const tolerance = 0.2 * k.V / k.scale;
  for (int i = 0; i < 5; ++i) {
    std::string const title = "p" + std::to_string(i + 1);
    ASSERT_EQ(words.count(title), 1u) << title;
    zptest::word_box const& w = words.find(title)->second;
    // Right-justified, ending one character left of the sample.
    EXPECT_NEAR(w.x2, k.px(k.xl(i) + k.text_right), 1.0) << title;
    EXPECT_NEAR(w.cy(), k.py(k.yl(i)), tolerance) << title;
  }
  // Down the first column, then on to the next.
  EXPECT_LT(words.find("p1")->second.cy(), words.find("p2")->second.cy());
  EXPECT_NEAR(words.find("p1")->second.cy(), words.find("p3")->second.cy(), 0.5);
  EXPECT_NEAR(words.find("p3")->second.cy(), words.find("p5")->second.cy(), 0.5);
  EXPECT_LT(words.find("p1")->second.x2, words.find("p3")->second.x2);
  EXPECT_LT(words.find("p3")->second.x2, words.find("p5")->second.x2);
}

TEST_F(Key2dCairo, ReversedAndInvertedOrders) {
  ZR_REQUIRE_TOOL("pdftotext");
  std::string const three = "plot x title 'first', x title 'second', x title 'third'";
  std::multimap<std::string, zptest::word_box> words;
  CairoKey const k = Pdf({"unset tics", "set key reverse Left invert", three}, &words);
  ASSERT_TRUE(k.run.ok) << k.run.diagnostics;
  double const tolerance = 0.2 * k.V / k.scale;
  char const* const titles[] = {"first", "second", "third"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(words.count(titles[i]), 1u) << titles[i];
    zptest::word_box const& w = words.find(titles[i])->second;
    // Left-justified right of the sample, which lies left of the reference x.
    EXPECT_NEAR(w.x1, k.px(k.xl(0) + k.text_left), 1.0) << titles[i];
    // Filled from the bottom: the first plot on the bottom row.
    EXPECT_NEAR(w.cy(), k.py(k.yl(2 - i)), tolerance) << titles[i];
  }
  EXPECT_GT(words.find("first")->second.cy(), words.find("third")->second.cy());
}

TEST_F(Key2dCairo, AKeyInAMarginMovesThatEdgeAndLiesBeyondIt) {
  ZR_REQUIRE_TOOL("pdftotext");
  std::string const plot = "plot x title 'Alpha', x*x title 'Beta'";
  CairoKey const none = Pdf({"unset key", plot}, nullptr);
  ASSERT_TRUE(none.run.ok) << none.run.diagnostics;
  struct Case {
    char const* setting;
    int side;  // GPKEY_TMARGIN, ... as the margins are numbered
  } const cases[] = {{"set key tmargin", 0}, {"set key bmargin", 1}, {"set key lmargin", 2}, {"set key outside", 3}};
  for (Case const& c : cases) {
    std::multimap<std::string, zptest::word_box> words;
    CairoKey const k = Pdf({c.setting, plot}, &words);
    ASSERT_TRUE(k.run.ok) << c.setting << ": " << k.run.diagnostics;
    ASSERT_EQ(words.count("Alpha"), 1u) << c.setting;
    zptest::word_box const& w = words.find("Alpha")->second;
    switch (c.side) {
      case 0:
        EXPECT_LT(k.plot.ytop, none.plot.ytop) << c.setting;
        EXPECT_LT(w.y2, k.py(k.plot.ytop)) << c.setting;
        break;
      case 1:
        EXPECT_GT(k.plot.ybot, none.plot.ybot) << c.setting;
        EXPECT_GT(w.y1, k.py(k.plot.ybot)) << c.setting;
        break;
      case 2:
        EXPECT_GT(k.plot.xleft, none.plot.xleft) << c.setting;
        EXPECT_LT(w.x2, k.px(k.plot.xleft)) << c.setting;
        EXPECT_LT(k.key.xright, k.plot.xleft) << c.setting;
        break;
      default:
        EXPECT_LT(k.plot.xright, none.plot.xright) << c.setting;
        EXPECT_GT(w.x1, k.px(k.plot.xright)) << c.setting;
        break;
    }
  }
}

TEST_F(Key2dCairo, EmptyTitlesAndNotitleGetNoEntry) {
  ZR_REQUIRE_TOOL("pdftotext");
  std::multimap<std::string, zptest::word_box> words;
  CairoKey const k = Pdf({"unset tics", "plot x title '', x*x notitle, x*x*x title 'Cube'"}, &words);
  ASSERT_TRUE(k.run.ok) << k.run.diagnostics;
  EXPECT_EQ(k.rows, 1);
  ASSERT_EQ(words.size(), 1u) << "only the one title";
  ASSERT_EQ(words.count("Cube"), 1u);
  EXPECT_NEAR(words.find("Cube")->second.cy(), k.py(k.yl(0)), 0.2 * k.V / k.scale) << "on the first row";
}

// On an enhanced terminal a raised part of the key title lowers the key's
// bottom and its first row by 0.51 V, a lowered part by 0.3 V more.
TEST_F(Key2dCairo, TitlesWithRaisedOrLoweredPartsLowerTheKey) {
  auto key_with = [&](std::string const& title) {
    return Pdf({"unset tics", "set key title '" + title + "'", "plot x title 'a'"}, nullptr);
  };
  CairoKey const plain = key_with("Key");
  CairoKey const raised = key_with("K^y");
  CairoKey const both = key_with("K^y_z");
  ASSERT_TRUE(plain.run.ok && raised.run.ok && both.run.ok) << raised.run.diagnostics << both.run.diagnostics;
  int const V = plain.V, top = plain.key.ytop, half_row = plain.entry_height / 2;
  EXPECT_EQ(raised.key.ytop, top);
  EXPECT_EQ(raised.key.ybot, static_cast<int>(plain.key.ybot - 0.51 * V));
  EXPECT_EQ(both.key.ybot, static_cast<int>(plain.key.ybot - (0.51 + 0.3) * V));
  EXPECT_EQ(plain.first_row, top - V - half_row);
  EXPECT_EQ(raised.first_row, static_cast<int>(top - V * (1.0 + 0.51)) - half_row);
  EXPECT_EQ(both.first_row, static_cast<int>(top - V * (1.0 + (0.51 + 0.3))) - half_row);
}

TEST_F(Key2dCairo, SamplesOfLinesBoxesCirclesAndErrorBarsArePainted) {
  ZR_REQUIRE_TOOL("convert");
  std::string const data = mDir + "/far.dat";
  zrtest::WriteFile(data, "100 100\n");  // beyond the ranges: only the key is drawn
  LT::LCairoDC dc(kWidth, kHeight);
  cairo_t* cr = dc.get_Target();
  zptest::PaintWhite(cr);
  CairoKey const k = DrawKey(
      cr, {"unset tics", "unset border", "set xrange [0:1]", "set yrange [0:1]", "set key spacing 3 samplen 6",
           "set style fill solid", "plot '" + data + "' with lines lw 3 lc rgb 'black' title 'l', '" + data +
               "' with boxes lc rgb 'black' title 'b', '" + data + "' with circles lc rgb 'black' title 'c', '" + data +
               "' using 1:2:(1) with yerrorbars lw 3 lc rgb 'black' title 'e'"});
  ASSERT_TRUE(k.run.ok) << k.run.diagnostics;
  ASSERT_EQ(k.rows, 4);
  std::string const png = mDir + "/key.png";
  zptest::SavePng(dc, png);

  double const mid = (k.sample_left + k.sample_right) / 2.0;
  double const q = k.entry_height / 4.0;
  auto at = [&](int i, double dx, double dy) { return std::make_pair(k.px(k.xl(i) + dx), k.py(k.yl(i) + dy)); };
  std::vector<std::pair<double, double>> const on = {
      at(0, mid, 0),                   // the line
      at(1, mid, q / 2),               // inside the box
      at(1, k.sample_left + 40, -q / 2),
      at(2, k.point_offset, 0),        // the disc's centre
      at(3, mid, 0),                   // the error-bar line ...
      at(3, k.sample_left, 20),        // ... and its ends
      at(3, k.sample_right, -20),
  };
  std::vector<int> const on_grey = zptest::GreyAt(png, on);
  for (std::size_t i = 0; i < on.size(); ++i) EXPECT_LT(on_grey[i], 100) << "painted " << i;
  std::vector<std::pair<double, double>> const off = {
      at(0, mid, 2 * q),               // above the line
      at(1, mid, 1.5 * q),             // above the box
      at(2, k.point_offset + 2 * q, 0), // beside the disc
      at(3, mid, 2 * q),               // above the error bar
  };
  std::vector<int> const off_grey = zptest::GreyAt(png, off);
  for (std::size_t i = 0; i < off.size(); ++i) EXPECT_GT(off_grey[i], 200) << "blank " << i;
}

}  // namespace
