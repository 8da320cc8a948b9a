// Image plots drawn on a recording terminal: the raster handed to the
// terminal's image operation, or one filled box or polygon per pixel.
// x maps v to 100 + 80 v, y maps v to 50 + 70 v; cb runs over [0:10].
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Styles2dSupport.h"
#include "plot/render/image.h"
#include "plot/render/term.h"

namespace {

using namespace zptest;
using zplot::coordinate;
using zplot::curve_points;

coordinate Pixel(double x, double y, double value) {
  coordinate c = Pt(x, y);
  c.ylow = value;
  return c;
}

// A grid of `columns` × `rows` pixel centres at step 1 from (x0, y0), scan
// lines along x, each value from `value`(column, row).
std::vector<coordinate> Grid(int columns, int rows, double x0, double y0,
                             std::function<coordinate(int, int, coordinate)> const& value) {
  std::vector<coordinate> out;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) out.push_back(value(c, r, Pt(x0 + c, y0 + r)));
  return out;
}

StyleRun Image(std::vector<coordinate> const& points, int mode, recorder_options const& o = {},
               std::function<void(curve_points*)> const& prepare = {}) {
  return DrawStyle({}, [&] {
    // Freed also when the drawing ends in an engine error.
    std::unique_ptr<curve_points, void (*)(curve_points*)> const plot(MakePlot(zplot::IMAGE, points), zplot::cp_free);
    for (int i = 0; i < plot->p_count; ++i) plot->points[i].type = zplot::INRANGE;
    plot->image_mode = mode;
    if (prepare) prepare(plot.get());
    zplot::plot_image_or_update_axes(plot.get(), false);
  }, o);
}

TEST(ImagePlot, RasterRowsRunFromTheTopOfThePage) {
  auto const points = Grid(3, 2, 0, 0, [](int c, int r, coordinate p) {
    p.ylow = r * 3 + c;
    return p;
  });
  auto const r = Image(points, 0);
  ASSERT_TRUE(r.ok) << r.diagnostics;
  // Corners: top left, bottom right, then the window's low and high corners.
  EXPECT_EQ(Joined(Only(r.calls, "image")),
            "image 3x2 mode 0 60,155 300,15 100,50 900,750 0.3 0.4 0.5 0 0.1 0.2\n");
}

TEST(ImagePlot, AFixedRangeCutsTheRaster) {
  auto const points = Grid(4, 2, 0, 0, [](int c, int, coordinate p) {
    p.ylow = c;
    return p;
  });
  auto const r = DrawStyle({}, [&] {
    zplot::axis& x = zplot::axis_array[zplot::FIRST_X_AXIS];
    x.min = 1.6;  // pixel 0 ends at 0.5, pixel 1 at 1.5: both cut away
    x.term_per_unit = 800 / (x.max - x.min);
    curve_points* plot = MakePlot(zplot::IMAGE, points);
    zplot::plot_image_or_update_axes(plot, false);
    zplot::cp_free(plot);
  });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  auto const images = Only(r.calls, "image");
  ASSERT_EQ(images.size(), 1u) << Joined(r.calls);
  EXPECT_EQ(images[0].rfind("image 2x2 mode 0 ", 0), 0u) << images[0];
  EXPECT_NE(images[0].find(" 0.2 0.3 0.2 0.3"), std::string::npos) << images[0];
}

TEST(ImagePlot, RgbAlphaSkipsTransparentPixelsAndPacksAlphaIntoTheFill) {
  auto const points = Grid(2, 2, 0, 0, [](int c, int r, coordinate p) {
    p.yhigh = 10;
    p.xlow = 5;
    p.xhigh = 0;
    p.ylow = (r == 0 && c == 0) ? 0 : 100;  // alpha
    return p;
  });
  recorder_options alpha;
  alpha.flags = zplot::TERM_ALPHA_CHANNEL;
  auto const failsafe = [](curve_points* p) { p->image_failsafe = 1; };
  auto const r = Image(points, 2, alpha, failsafe);
  ASSERT_TRUE(r.ok) << r.diagnostics;
  auto const boxes = Only(r.calls, "box");
  ASSERT_EQ(boxes.size(), 3u) << Joined(r.calls);
  for (auto const& b : boxes) EXPECT_EQ(b.rfind("box " + std::to_string(39 * 16 + 4) + " ", 0), 0u) << b;
  EXPECT_EQ(Only(r.calls, "rgb").at(0), "rgb ff8000");
  // Without an alpha channel, alpha below 128 is not drawn at all.
  EXPECT_TRUE(Only(Image(points, 2).calls, "box").empty());
}

TEST(ImagePlot, ARotatedGridIsDrawnPixelByPixel) {
  std::vector<coordinate> points;
  double const h = std::sqrt(0.5);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) points.push_back(Pixel(5 + (c - r) * h, 2 + (c + r) * h, c + r));
  auto const r = Image(points, 0);
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_TRUE(Only(r.calls, "image").empty());
  EXPECT_EQ(Only(r.calls, "polygon").size(), 9u) << Joined(r.calls);
}

TEST(ImagePlot, NaNPixelsAreLeftOutAndHugeRastersRefused) {
  auto const points = Grid(3, 2, 0, 0, [](int c, int, coordinate p) {
    p.ylow = c == 1 ? std::nan("") : 1;
    return p;
  });
  auto const r = Image(points, 0, {}, [](curve_points* p) { p->image_failsafe = 1; });
  EXPECT_EQ(Only(r.calls, "box").size(), 4u) << Joined(r.calls);

  // 40,000 columns visible on a range wide enough: refused, nothing drawn.
  auto const wide = Grid(40000, 2, 0, 0, [](int, int, coordinate p) { return p; });
  auto const big = DrawStyle({}, [&] {
    zplot::axis& x = zplot::axis_array[zplot::FIRST_X_AXIS];
    x.max = 40000;
    x.term_per_unit = 800 / x.max;
    curve_points* plot = MakePlot(zplot::IMAGE, wide);
    zplot::plot_image_or_update_axes(plot, false);
    zplot::cp_free(plot);
  });
  ASSERT_TRUE(big.ok) << big.diagnostics;
  EXPECT_NE(big.diagnostics.find("ZPLOT (plot_image):  Image too large."), std::string::npos) << big.diagnostics;
  EXPECT_TRUE(Only(big.calls, "image").empty());
}

TEST(ImagePlot, PerPixelNeedsFilledPolygons) {
  recorder_options none;
  none.fill = false;
  none.image = false;
  auto const r = Image(Grid(2, 2, 0, 0, [](int, int, coordinate p) { return p; }), 0, none);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.diagnostics.find("This terminal does not support filled polygons"), std::string::npos)
      << r.diagnostics;
}

}  // namespace
