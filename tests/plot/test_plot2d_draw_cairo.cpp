// 2D pages on the cairo terminal over the library's PDF and image surfaces:
// the plot area from the layout's formulas, texts where pdftotext finds
// them, line pixels where the data map to.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "LT/LCairoDC.h"
#include "LT/LDocumentDC.h"
#include "CairoPageSupport.h"
#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "plot/render/term.h"
#include "plot/render/term_draw.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr double kUnitsPerPixel = 20.0;

struct Terminal {
  int XM = 0, YM = 0, V = 0, H = 0, VT = 0, HT = 0;
};

struct Drawn {
  bool ok = false;
  std::string diagnostics;
  zplot::bounding_box bounds;
  Terminal t;
};

// Runs the lines on the cairo terminal over `cr` and reads back the plot
// area and the terminal's sizes.
Drawn RunOn(cairo_t* cr, std::vector<std::string> const& lines) {
  Drawn d;
  zptest::ScriptResult const r = zptest::RunOnCairo(cr, kWidth, kHeight, lines, [&] {
    d.bounds = zplot::plot_bounds;
    zplot::term_entry const& t = *zplot::term;
    d.t = {static_cast<int>(t.xmax), static_cast<int>(t.ymax), static_cast<int>(t.v_char),
           static_cast<int>(t.h_char), static_cast<int>(t.v_tic), static_cast<int>(t.h_tic)};
  });
  d.ok = r.ok;
  d.diagnostics = r.diagnostics;
  return d;
}

using Box = zptest::word_box;
using zptest::PdfWords;

class Plot2dCairo : public ::testing::Test {
 protected:
  void SetUp() override {
    mDir = zrtest::TempDir();
    mData = "'" + mDir + "/d.dat'";
    zrtest::WriteFile(mDir + "/d.dat", "0 0\n1 3\n2 1\n3 4\n4 2\n");
  }
  // The page as a PDF in the test's folder, with the plot area.
  Drawn Pdf(std::vector<std::string> lines, std::string const& name = "page.pdf") {
    lines.push_back("plot " + mData + " with lines");
    LT::LPDF_DC dc(kWidth, kHeight);
    Drawn const d = RunOn(dc.get_Target(), lines);
    dc.Finish();
    zrtest::WriteFile(mDir + "/" + name, std::string(dc.get_Data().begin(), dc.get_Data().end()));
    return d;
  }
  std::string mDir, mData;
};

TEST_F(Plot2dCairo, AllAutomaticInsetsAndScreenMargins) {
  Drawn const a = Pdf({"unset key", "unset tics", "set xrange [0:4]", "set yrange [0:4]"});
  ASSERT_TRUE(a.ok) << a.diagnostics;
  Terminal const& t = a.t;
  ASSERT_GT(t.H, 0);
  EXPECT_EQ(a.bounds.ytop, static_cast<int>(static_cast<float>(t.YM - 1) + 0.5f) - 2 * t.H) << "2H at the top";
  EXPECT_EQ(a.bounds.xleft, static_cast<int>(2 * t.H + 0.5 * t.H)) << "2.5H on the left";
  EXPECT_EQ(a.bounds.xright, t.XM - 1 - 2 * t.H - t.H) << "3H on the right";
  EXPECT_EQ(a.bounds.ybot, 2 * t.H) << "2H at the bottom";

  Drawn const s = Pdf({"unset key", "unset tics", "set tmargin at screen 0.9", "set lmargin at screen 0.1"});
  ASSERT_TRUE(s.ok) << s.diagnostics;
  EXPECT_EQ(s.bounds.ytop, static_cast<int>(0.9 * (t.YM - 1)));
  EXPECT_EQ(s.bounds.xleft, static_cast<int>(0.1 * t.XM));
}

TEST_F(Plot2dCairo, AspectRatioAppliedWithinItsLimits) {
  Drawn const plain = Pdf({"unset key", "unset tics"});
  Drawn const two = Pdf({"unset key", "unset tics", "set size ratio 2"});
  Drawn const huge = Pdf({"unset key", "unset tics", "set size ratio 200"});
  ASSERT_TRUE(plain.ok && two.ok && huge.ok) << two.diagnostics << huge.diagnostics;
  zplot::bounding_box const& b = two.bounds;
  double const want = 2.0 * two.t.VT / two.t.HT;
  EXPECT_NEAR(static_cast<double>(b.ytop - b.ybot) / (b.xright - b.xleft), want, 0.01);
  EXPECT_EQ(b.ytop, plain.bounds.ytop) << "too wide: the sides move in";
  EXPECT_EQ(b.xleft + b.xright, plain.bounds.xleft + plain.bounds.xright + ((plain.bounds.xright - plain.bounds.xleft - (b.xright - b.xleft)) % 2));
  EXPECT_EQ(huge.bounds.xleft, plain.bounds.xleft);
  EXPECT_EQ(huge.bounds.xright, plain.bounds.xright);
  EXPECT_EQ(huge.bounds.ytop, plain.bounds.ytop);
}

TEST_F(Plot2dCairo, TitleLabelsAndTicLabelsLandAtTheirAnchors) {
  ZR_REQUIRE_TOOL("pdftotext");
  Drawn const one = Pdf({"unset key", "set xrange [0:4]", "set yrange [0:4]", "set xtics 1", "set ytics 1",
                         "set title 'Headline'", "set xlabel 'Across'"},
                        "one.pdf");
  Drawn const two = Pdf({"unset key", "set xrange [0:4]", "set yrange [0:4]", "set xtics 1", "set ytics 1",
                         "set title \"Headline\\nSecond\"", "set xlabel 'Across'"},
                        "two.pdf");
  ASSERT_TRUE(one.ok && two.ok) << one.diagnostics << two.diagnostics;
  Terminal const& t = one.t;
  // A second title line adds one V to the top margin.
  EXPECT_EQ(one.bounds.ytop - two.bounds.ytop, t.V);

  auto const words = PdfWords(mDir + "/one.pdf");
  zplot::bounding_box const& b = one.bounds;
  auto px = [](double x) { return x / kUnitsPerPixel; };
  auto py = [&](double y) { return (t.YM - y) / kUnitsPerPixel; };
  double const v = t.V / kUnitsPerPixel;
  // Labels are centred by their estimated width (numbers carry the sign's
  // blank): within one character of the anchor.
  double const h = t.H / kUnitsPerPixel;
  ASSERT_EQ(words.count("Headline"), 1u);
  Box const title = words.find("Headline")->second;
  EXPECT_NEAR(title.cx(), px((b.xleft + b.xright) / 2), 2.0);
  // The title's line starts below its anchor: x2label_y (= ytop + V for the
  // title room) + title height (2V) − V/2.
  EXPECT_GT(title.cy(), py(b.ytop + 3 * t.V));
  EXPECT_LT(title.cy(), py(b.ytop));
  ASSERT_EQ(words.count("Across"), 1u);
  Box const xl = words.find("Across")->second;
  EXPECT_NEAR(xl.cx(), px((b.xleft + b.xright) / 2), 2.0);
  EXPECT_GT(xl.cy(), py(b.ybot)) << "below the plot";
  // Tic labels of x: centred under their tics, one line below the border.
  for (int i = 0; i <= 4; ++i) {
    std::string const label = std::to_string(i);
    auto const [from, to] = words.equal_range(label);
    bool found = false;
    double const want_x = px(b.xleft + i * (b.xright - b.xleft) / 4.0);
    for (auto it = from; it != to; ++it)
      if (std::fabs(it->second.cx() - want_x) < h && it->second.cy() > py(b.ybot) &&
          it->second.cy() < py(b.ybot) + 2.5 * v)
        found = true;
    EXPECT_TRUE(found) << "x tic label " << label;
  }
  // Tic labels of y: right-justified left of the border, at their heights.
  for (int i = 0; i <= 4; ++i) {
    std::string const label = std::to_string(i);
    auto const [from, to] = words.equal_range(label);
    bool found = false;
    double const want_y = py(b.ybot + i * (b.ytop - b.ybot) / 4.0);
    for (auto it = from; it != to; ++it)
      if (std::fabs(it->second.cy() - want_y) < v && it->second.x2 < px(b.xleft)) found = true;
    EXPECT_TRUE(found) << "y tic label " << label;
  }
}

TEST_F(Plot2dCairo, RotatedTicLabelsGetTheirRoom) {
  Drawn const flat = Pdf({"unset key", "set xrange [0:4]", "set xtics 1"});
  Drawn const turned = Pdf({"unset key", "set xrange [0:4]", "set xtics 1 rotate by 90"});
  ASSERT_TRUE(flat.ok && turned.ok) << turned.diagnostics;
  EXPECT_GT(turned.bounds.ybot, flat.bounds.ybot) << "rotated labels take more room below";
}


TEST_F(Plot2dCairo, PngLinesLieOnTheMappedDataAndStopAtTheBorder) {
  ZR_REQUIRE_TOOL("convert");
  LT::LCairoDC dc(kWidth, kHeight);
  cairo_t* cr = dc.get_Target();
  zptest::PaintWhite(cr);
  // (3, 4) lies above the y range: the line is cut at y = 3.
  Drawn const d = RunOn(cr, {"unset key", "unset border", "unset tics", "set xrange [0:4]", "set yrange [0:3]",
                             "set style fill solid", "plot " + mData + " with lines lw 3 lc rgb 'black', " + mData +
                                 " using ($1+0.5):(0.5):(0.4) with boxes lc rgb 'black'"});
  ASSERT_TRUE(d.ok) << d.diagnostics;
  std::string const png = mDir + "/page.png";
  zptest::SavePng(dc, png);

  zplot::bounding_box const& b = d.bounds;
  auto px = [&](double x) { return (b.xleft + x * (b.xright - b.xleft) / 4.0) / kUnitsPerPixel; };
  auto py = [&](double y) { return (d.t.YM - (b.ybot + y * (b.ytop - b.ybot) / 3.0)) / kUnitsPerPixel; };
  std::vector<std::pair<double, double>> const on = {
      {px(0.5), py(1.5)},   // middle of (0,0)-(1,3)
      {px(1.5), py(2.0)},   // middle of (1,3)-(2,1)
      {px(2.25), py(1.75)}, // a quarter along (2,1)-(3,4), inside
      {px(0.5), py(0.25)},  // inside the first box
      {px(3.5), py(0.25)},  // inside the last box
  };
  std::vector<int> const on_grey = zptest::GreyAt(png, on);
  for (std::size_t i = 0; i < on.size(); ++i) EXPECT_LT(on_grey[i], 100) << i;
  std::vector<std::pair<double, double>> const off = {
      {px(2.9), py(3.0) - 8},  // where (2,1)-(3,4) would run above the border
      {px(3.0), py(4.0) + 4},
      {px(0.5), py(0.5) - 8},  // above the first box
      {px(1.0) - 3, py(0.25)}, // between two boxes
  };
  std::vector<int> const off_grey = zptest::GreyAt(png, off);
  for (std::size_t i = 0; i < off.size(); ++i) EXPECT_GT(off_grey[i], 200) << i;
}

}  // namespace
