// The colour box on a recording terminal: its place beside the plot area,
// the 128 palette steps, its tics and what switches it off.
#include <gtest/gtest.h>

#include "Styles2dSupport.h"
#include "plot/render/palette.h"
#include "plot/render/styles2d.h"
#include "plot/render/tics.h"

namespace {

using namespace zptest;

// The box on a plot area of [100:900] × [0:1000].
StyleRun Box(std::vector<std::string> lines, double cb_min = 0, double cb_max = 10) {
  return DrawStyle(lines, [&] {
    PrepareAxes({100, 900, 0, 1000});
    zplot::axis_array[zplot::COLOR_AXIS].min = cb_min;
    zplot::axis_array[zplot::COLOR_AXIS].max = cb_max;
    zplot::setup_tics(zplot::COLOR_AXIS, 20);
    zplot::draw_color_smooth_box(0);
  });
}

TEST(ColorBox, DefaultPlaceStepsAndTics) {
  auto const r = Box({"set cbtics 5"});
  ASSERT_TRUE(r.ok) << r.diagnostics;
  auto const polygons = Only(r.calls, "polygon");
  ASSERT_EQ(polygons.size(), 128u);
  // 1.025 and 0.05 of the 800-unit-wide area from its left edge.
  EXPECT_EQ(polygons.front(), "polygon 1601 920,0 960,0 960,7 920,7");
  EXPECT_EQ(polygons.back().substr(polygons.back().size() - 17), "960,1000 920,1000");
  // Each step starts where the previous one ended.
  for (std::size_t i = 1; i < polygons.size(); ++i) {
    int x0, y0, x1, y1, x2, y2, x3, y3, s;
    int px0, py0, px1, py1, px2, py2, px3, py3, ps;
    ASSERT_EQ(std::sscanf(polygons[i].c_str(), "polygon %d %d,%d %d,%d %d,%d %d,%d", &s, &x0, &y0, &x1, &y1, &x2,
                          &y2, &x3, &y3), 9);
    ASSERT_EQ(std::sscanf(polygons[i - 1].c_str(), "polygon %d %d,%d %d,%d %d,%d %d,%d", &ps, &px0, &py0, &px1,
                          &py1, &px2, &py2, &px3, &py3), 9);
    EXPECT_EQ(y0, py2);
  }
  auto const grays = Only(r.calls, "gray");
  ASSERT_EQ(grays.size(), 128u);
  EXPECT_EQ(grays.front(), "gray 0");
  EXPECT_EQ(grays[64], "gray 0.5");
  EXPECT_EQ(grays.back(), "gray 0.992188");
  // The cb tic at 5 of 0..10 sits halfway up the box.
  std::string const calls = Joined(r.calls);
  EXPECT_NE(calls.find("move 960,500\nvector 952,500\n"), std::string::npos) << calls;
}

TEST(ColorBox, NegativePaletteStartsAtOne) {
  auto const r = Box({"set palette negative"});
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(Only(r.calls, "gray").front(), "gray 1");
}

TEST(ColorBox, EmptyRangeHasNoTicsAndNoneDrawsNothing) {
  auto const empty = Box({}, 5, 5);
  ASSERT_TRUE(empty.ok) << empty.diagnostics;
  EXPECT_EQ(Only(empty.calls, "polygon").size(), 128u);
  EXPECT_TRUE(Only(empty.calls, "text").empty());
  auto const none = Box({"unset colorbox", "set cblabel 'z'"});
  ASSERT_TRUE(none.ok) << none.diagnostics;
  EXPECT_TRUE(none.calls.empty()) << Joined(none.calls);
}

TEST(ColorBox, UserPlaceAndHorizontal) {
  auto const r = Box({"set colorbox user horizontal origin screen 0.1, 0.1 size screen 0.5, 0.05"});
  ASSERT_TRUE(r.ok) << r.diagnostics;
  auto const polygons = Only(r.calls, "polygon");
  ASSERT_EQ(polygons.size(), 128u);
  // Steps run along x from the origin at (100, 80) over 500 units.
  EXPECT_EQ(polygons.front().rfind("polygon 1601 100,80 ", 0), 0u) << polygons.front();
}

}  // namespace
