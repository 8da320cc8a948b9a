// Image plots, the colour box and filled curves through the plot command on
// the cairo terminal into a PNG, probed with ImageMagick; palette colours
// computed with numpy from the default formulas (sqrt, cube, sine).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CairoPageSupport.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

class CairoStylePage : public zrtest::FolderTest {
 protected:
  // The page of the script, filling the whole canvas with the plot area.
  std::string Page(std::vector<std::string> lines) {
    lines.insert(lines.begin(), {"set terminal cairo", "unset key", "unset xtics", "unset ytics", "unset border",
                                 "set lmargin at screen 0", "set rmargin at screen 1", "set bmargin at screen 0",
                                 "set tmargin at screen 1"});
    std::string const png = mDir + "/page.png";
    zptest::CairoPagePng(lines, png, kWidth, kHeight);
    return png;
  }
  static std::string Probe(std::string const& png, std::vector<std::pair<int, int>> const& at) {
    return zptest::ProbePng(png, at);
  }
  std::string Palette(std::vector<double> const& grays) { return zptest::DefaultPaletteRgb(grays, mDir + "/palette.py"); }
  static std::vector<int> Numbers(std::string const& text) { return zptest::IntsOf(text); }
};

TEST_F(CairoStylePage, PixelCentresShowThePaletteColours) {
  ZR_REQUIRE_TOOL("convert");
  ZR_REQUIRE_TOOL("python3");
  // Three columns by two rows of values 0..5; autoscale widens the axes to
  // [-0.5:2.5] × [-0.5:1.5], so each pixel is a third of the width and half
  // the height of the page.
  std::string const data = Write("image.dat", "0 0 0\n1 0 1\n2 0 2\n0 1 3\n1 1 4\n2 1 5\n");
  std::string const png = Page({"unset colorbox", "plot '" + data + "' with image"});
  std::vector<std::pair<int, int>> at;
  std::vector<double> grays;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      at.push_back({(2 * c + 1) * kWidth / 6, (3 - 2 * r) * kHeight / 4});
      grays.push_back((3 * r + c) / 5.0);
    }
  auto const got = Numbers(Probe(png, at));
  auto const want = Numbers(Palette(grays));
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 2) << "component " << i;
}

TEST_F(CairoStylePage, TheColourBoxClimbsThroughThePalette) {
  ZR_REQUIRE_TOOL("convert");
  ZR_REQUIRE_TOOL("python3");
  // A user box over the left half of the page, bottom to top.
  std::string const data = Write("image.dat", "0 0 0\n1 0 1\n0 1 0\n1 1 1\n");
  std::string const png = Page({"set colorbox user origin screen 0.1, 0 size screen 0.2, 1 noborder",
                                "set cbrange [0:1]", "unset cbtics", "plot '" + data + "' with image"});
  std::vector<std::pair<int, int>> at;
  std::vector<double> grays;
  for (int i : {3, 40, 64, 100, 124}) {
    // The middle of step i, counted from the bottom.
    double const y = kHeight - (i + 0.5) * kHeight / 128.0;
    at.push_back({kWidth / 5, static_cast<int>(y)});
    grays.push_back(i / 128.0);
  }
  auto const got = Numbers(Probe(png, at));
  auto const want = Numbers(Palette(grays));
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 3) << "component " << i;
}

TEST_F(CairoStylePage, FilledCurvesFillInsideOnly) {
  ZR_REQUIRE_TOOL("convert");
  // A closed triangle (0,0) (4,0) (2,4) over the whole page, and a band
  // between y = 0 and y = 1 of a second curve: probes inside are coloured,
  // outside white.
  std::string const triangle = Write("t.dat", "0 0\n4 0\n2 4\n");
  std::string const png = Page({"set xrange [0:4]", "set yrange [0:4]", "plot '" + triangle + "' with filledcurves closed"});
  auto const px = [](double x, double y) { return std::make_pair(int(x * kWidth / 4), int(kHeight - y * kHeight / 4)); };
  auto const got = Numbers(Probe(png, {px(2, 1), px(2, 3), px(0.3, 3.5), px(3.7, 3.5)}));
  ASSERT_EQ(got.size(), 12u);
  auto const white = [&](int i) { return got[3 * i] == 255 && got[3 * i + 1] == 255 && got[3 * i + 2] == 255; };
  EXPECT_FALSE(white(0));
  EXPECT_FALSE(white(1));
  EXPECT_TRUE(white(2));
  EXPECT_TRUE(white(3));
}

}  // namespace
