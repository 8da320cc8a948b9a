// The 2D styles the driver draws itself, on a recording terminal over a
// prepared plot area: x maps v to 100 + 80 v, y maps v to 50 + 70 v.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "Styles2dSupport.h"
#include "plot/language/set.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_styles.h"
#include "plot/render/styles2d.h"

namespace {

using namespace zptest;
using zplot::coordinate;
using zplot::curve_points;

// Draws `style` over the points with `draw` after `prepare` set the record.
StyleRun Draw(std::vector<coordinate> points, void (*draw)(curve_points*),
              std::function<void(curve_points*)> const& prepare = {}, std::vector<std::string> lines = {},
              recorder_options const& options = {}) {
  return DrawStyle(lines, [&] {
    curve_points* plot = MakePlot(0, points);
    if (prepare) prepare(plot);
    draw(plot);
    zplot::cp_free(plot);
  }, options);
}

TEST(Styles2d, ImpulsesClampOutOfRangeAndStartAtThePolarOrigin) {
  std::vector<coordinate> const points = {Pt(2, 3), Pt(4, 12), Pt(12, 5)};
  auto const plain = Draw(points, zplot::plot_impulses);
  ASSERT_TRUE(plain.ok) << plain.diagnostics;
  EXPECT_EQ(Joined(plain.calls), "move 260,50\nvector 260,260\nmove 420,50\nvector 420,750\n");

  auto const polar = DrawStyle({}, [&] {
    curve_points* plot = MakePlot(0, points);
    zplot::axis_array[zplot::FIRST_X_AXIS].term_zero_pos = 500;
    zplot::polar = true;
    zplot::plot_impulses(plot);
    zplot::polar = false;
    zplot::cp_free(plot);
  });
  EXPECT_EQ(Joined(polar.calls), "move 500,50\nvector 260,260\nmove 500,50\nvector 420,750\n");
}

TEST(Styles2d, DotsOnlyInRange) {
  auto const r = Draw({Pt(1, 1), Pt(11, 1), Pt(5, 5)}, zplot::plot_dots);
  EXPECT_EQ(Joined(r.calls), "point 180,120 -1\npoint 500,400 -1\n");
}

TEST(Styles2d, StepsGoAcrossFirstAndFstepsUpFirst) {
  std::vector<coordinate> const points = {Pt(1, 1), Pt(2, 3)};
  EXPECT_EQ(Joined(Draw(points, zplot::plot_steps).calls),
            "move 180,120\nvector 180,120\nvector 260,120\nvector 260,260\n");
  EXPECT_EQ(Joined(Draw(points, zplot::plot_fsteps).calls),
            "move 180,120\nvector 180,120\nvector 180,260\nvector 260,260\n");
}

TEST(Styles2d, StepsLeavingThePlotStopAtItsEdge) {
  // (1,1) to (12,3): across at y 1 to the right edge, then nothing further.
  auto const r = Draw({Pt(1, 1), Pt(12, 3), Pt(12, 20), Pt(2, 4)}, zplot::plot_steps, {}, {"set clip two"});
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(r.calls.at(2), "vector 900,120");
  // Both outside with clip two: the vertical leg at x 12 is outside, so
  // nothing; coming back in at (2,4) enters across y 20 (above): nothing
  // drawn from the edge on the way in for a step leaving at the top.
  for (auto const& c : r.calls) EXPECT_EQ(c.find("-"), std::string::npos) << c;
}

TEST(Styles2d, HistepsEdgesLieHalfwayAndCloseToTheBase) {
  auto const r = Draw({Pt(2, 3), Pt(1, 1), Pt(3, 2)}, zplot::plot_histeps);
  ASSERT_TRUE(r.ok) << r.diagnostics;
  // Sorted by x: edges 0.5, 1.5, 2.5, 3.5 -> 140, 220, 300, 380.
  EXPECT_EQ(Joined(r.calls),
            "move 140,50\nvector 140,120\nvector 220,120\nvector 220,260\nvector 300,260\nvector 300,190\n"
            "vector 380,190\nvector 380,50\n");
  // One usable point draws nothing.
  coordinate undefined = Pt(2, 2);
  undefined.type = zplot::UNDEFINED;
  EXPECT_TRUE(Draw({Pt(1, 1), undefined}, zplot::plot_histeps).calls.empty());
}

TEST(Styles2d, VectorsClippedKeepOnlyTheVisibleHead) {
  auto vec = [](double x, double y, double hx, double hy) {
    coordinate c = Pt(x, y);
    c.xhigh = hx;
    c.yhigh = hy;
    return c;
  };
  auto with_head = [](int head) { return [head](curve_points* p) { p->arrow_properties.head = head; }; };
  struct Case {
    coordinate point;
    int head;
    char const* arrow;
  } const cases[] = {
      {vec(5, 5, 7, 6), 1, "arrow 500,400 660,470 head 1"},
      {vec(5, 5, 15, 5), 1, "arrow 500,400 900,400 head 0"},   // head off the plot: no head
      {vec(5, 5, 15, 5), 3, "arrow 900,400 500,400 head 1"},   // only the back head, at the tail
      {vec(15, 5, 5, 5), 3, "arrow 900,400 500,400 head 1"},   // tail outside: only the end head
      {vec(15, 5, 5, 5), 2, "arrow 900,400 500,400 head 0"},
  };
  for (Case const& c : cases) {
    auto const r = Draw({c.point}, zplot::plot_vectors, with_head(c.head));
    ASSERT_TRUE(r.ok) << r.diagnostics;
    EXPECT_EQ(Joined(Only(r.calls, "arrow")), std::string(c.arrow) + "\n");
  }
  auto const unclipped = Draw({vec(5, 5, 15, 5)}, zplot::plot_vectors, {}, {"unset clip one"});
  EXPECT_TRUE(Only(unclipped.calls, "arrow").empty());
  auto const through = Draw({vec(-5, 5, 15, 5)}, zplot::plot_vectors, {}, {"set clip two"});
  EXPECT_EQ(Joined(Only(through.calls, "arrow")), "arrow 100,400 900,400 head 0\n");
}

coordinate Candle(double x, double open, double low, double high, double close) {
  coordinate c = Pt(x, open);
  c.ylow = low;
  c.yhigh = high;
  c.z = close;
  return c;
}

TEST(Styles2d, CandlesticksWidthFillAndHatching) {
  recorder_options wide;
  wide.h_tic = 40;
  auto const rising = DrawStyle({}, [] {
    zplot::boxwidth = -1;
    curve_points* plot = MakePlot(0, {Candle(5, 4, 2, 8, 6)});
    zplot::plot_c_bars(plot);
    zplot::cp_free(plot);
  }, wide);
  ASSERT_TRUE(rising.ok) << rising.diagnostics;
  // 2 x bar_size x HT/4 = 20 wide around x 500.
  EXPECT_EQ(Joined(rising.calls),
            "move 500,190\nvector 500,330\nmove 500,470\nvector 500,610\n"
            "move 490,330\nvector 510,330\nvector 510,470\nvector 490,470\nvector 490,330\n");

  auto falling = [&](recorder_options o) {
    return DrawStyle({}, [] {
      zplot::boxwidth = -1;
      curve_points* plot = MakePlot(0, {Candle(5, 4, 2, 8, 3)});
      zplot::plot_c_bars(plot);
      zplot::cp_free(plot);
    }, o);
  };
  // Falling with an empty fill style: filled solid where boxes can be filled.
  EXPECT_EQ(Joined(Only(falling(wide).calls, "box")), "box 1601 490,260 20x70\n");
  recorder_options no_fill = wide;
  no_fill.fill = false;
  auto const hatched = falling(no_fill);
  std::string const calls = Joined(hatched.calls);
  for (char const* line : {"move 500,260\nvector 500,330\n", "move 495,260\nvector 495,330\n",
                           "move 505,260\nvector 505,330\n"})
    EXPECT_NE(calls.find(line), std::string::npos) << calls;
}

TEST(Styles2d, FinancebarsTicksLeftOpenRightClose) {
  recorder_options wide;
  wide.h_tic = 40;
  auto const r = DrawStyle({}, [] {
    curve_points* plot = MakePlot(0, {Candle(5, 4, 2, 8, 6), Candle(12, 4, 2, 8, 6)});
    zplot::plot_f_bars(plot);
    zplot::cp_free(plot);
  }, wide);
  EXPECT_EQ(Joined(r.calls), "move 500,190\nvector 500,610\nmove 490,330\nvector 500,330\nmove 510,470\nvector 500,470\n");
}

// The x extent of the strokes drawn.
std::pair<int, int> XExtent(std::vector<std::string> const& calls) {
  int lo = INT_MAX, hi = INT_MIN;
  for (auto const& c : calls) {
    int x = 0, y = 0;
    if (std::sscanf(c.c_str(), "vector %d,%d", &x, &y) == 2 || std::sscanf(c.c_str(), "move %d,%d", &x, &y) == 2) {
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
  }
  return {lo, hi};
}

TEST(Styles2d, CirclesTakeTheirRadiusOrTheDefault) {
  coordinate own = Pt(5, 5);
  own.xlow = 4.5;  // radius 40 units
  auto const r = Draw({own}, zplot::plot_circles);
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(XExtent(r.calls), std::make_pair(460, 540));
  coordinate negative = Pt(5, 5);
  negative.xlow = 6;  // a negative radius: the default circle radius
  auto const d = Draw({negative}, zplot::plot_circles, {}, {"set style circle radius first 1"});
  ASSERT_TRUE(d.ok) << d.diagnostics;
  EXPECT_EQ(XExtent(d.calls), std::make_pair(420, 580));
}

TEST(Styles2d, VariableColoursAreSaturated) {
  auto const r = DrawStyle({}, [] {
    coordinate a = Pt(1, 1), b = Pt(2, 2), c = Pt(3, 3);
    a.yhigh = 1e300;
    b.yhigh = std::nan("");
    c.yhigh = 0x123456;
    curve_points* plot = MakePlot(0, {a, b, c});
    plot->lp_properties.pm3d_color.type = zplot::TC_RGB;
    plot->lp_properties.pm3d_color.value = -1;
    zplot::plot_dots(plot);
    zplot::cp_free(plot);
  });
  EXPECT_EQ(Joined(Only(r.calls, "rgb")), "rgb ffffff\nrgb 000000\nrgb 123456\n");
}

}  // namespace
