// The colour box on a 3D page: its default place from the page's centre
// and scale, the user's place as page fractions, and both through the
// projection in the map view.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Page3dSupport.h"
#include "plot/data/datafile.h"
#include "plot/render/styles2d.h"
#include "plot/render/tics.h"

namespace {

using namespace zptest;

// "xleft,ybot xright,ytop" of the 128 steps, checked to tile the box.
std::string Bounds(std::vector<std::string> const& calls) {
  auto const steps = Only(calls, "polygon");
  if (steps.size() != 128) return "steps: " + std::to_string(steps.size());
  int left = 0, bottom = 0, right = 0, top = 0, end = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    int s, x0, y0, x1, y1, x2, y2, x3, y3;
    if (std::sscanf(steps[i].c_str(), "polygon %d %d,%d %d,%d %d,%d %d,%d", &s, &x0, &y0, &x1, &y1, &x2, &y2, &x3,
                    &y3) != 9)
      return "unread: " + steps[i];
    if (i == 0) {
      left = x0;
      bottom = y0;
      right = x1;
    } else if (y0 != end) {
      return "gap before step " + std::to_string(i);
    }
    end = y2;
    top = y2;
  }
  return std::to_string(left) + "," + std::to_string(bottom) + " " + std::to_string(right) + "," +
         std::to_string(top);
}

TEST(ColorBox3d, PlacedFromThePageOrThroughTheMap) {
  struct Case {
    char const* what;
    bool map;
    std::vector<std::string> lines;
    std::string bounds;
  } const cases[] = {
      // 0.709 and 0.778 of xscaler 300 right of 500; -0.147 and 0.497 of
      // yscaler 250 about 400.
      {"default, angled page", false, {}, "712,363 733,524"},
      // Screen (0.9, 0.2) × (1000, 800) + 0.5; (0.05, 0.6) × (999, 799) + 0.5.
      {"user, angled page", false, {"set colorbox user"}, "900,160 950,639"},
      {"user in first coordinates, angled page: still page fractions", false,
       {"set colorbox user origin first 0.5, first 0.25 size first 0.1, first 0.5"}, "500,200 600,600"},
      // From (x max + 0.2, y min) to (x max + 0.6, y max): y runs down the
      // reversed axis, so the corners come swapped.
      {"default, map view", true, {}, "657,275 672,525"},
      {"user on the screen, map view", true, {"set colorbox user"}, "899,160 949,639"},
      {"user in first coordinates, map view", true,
       {"set colorbox user origin first 8.5, first 1 size first 0.5, first 6"}, "668,306 686,493"},
  };
  for (Case const& c : cases) {
    auto const r = Draw3d({60, 30, 1, c.map}, c.lines, [] {
      zplot::setup_tics(zplot::COLOR_AXIS, 20);
      zplot::draw_color_smooth_box(zplot::MODE_SPLOT);
    });
    ASSERT_TRUE(r.ok) << c.what << ": " << r.diagnostics;
    EXPECT_EQ(Bounds(r.calls), c.bounds) << c.what;
  }
}

TEST(ColorBox3d, TicsAndLabelFollowTheBox) {
  // The cb tic at 4 of 0..8 sits halfway up the map's box (275..525).
  auto const r = Draw3d({0, 0, 1, true}, {"set cbtics 4", "set cblabel 'depth'"}, [] {
    zplot::setup_tics(zplot::COLOR_AXIS, 20);
    zplot::draw_color_smooth_box(zplot::MODE_SPLOT);
  });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  std::string const calls = Joined(r.calls);
  EXPECT_NE(calls.find("move 672,400\nvector 664,400\n"), std::string::npos) << calls;
  auto const texts = Only(r.calls, "text");
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back().substr(texts.back().find(' ', 5) + 1), "depth");
}

}  // namespace
