// Image plots of surfaces: projected quadrangles per pixel on an angled
// page (numpy), one raster in the map view, the grid found on the page,
// and the bounds on what a raster may take.
#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "CairoPageSupport.h"
#include "LT/LCairoDC.h"
#include "Page3dSupport.h"
#include "common/TestSupport.h"
#include "plot/data/surface_records.h"
#include "plot/language/alloc.h"
#include "plot/render/image.h"
#include "plot/render/term.h"

namespace {

using namespace zptest;
using zplot::coordinate;

// A surface record owning one scan line of pixel centres.
struct SurfaceImage {
  std::vector<coordinate> points;
  zplot::iso_curve curve;
  zplot::surface_points sp;
  SurfaceImage(std::vector<coordinate> p, int mode) : points(std::move(p)) {
    curve.points = points.data();
    curve.p_count = curve.p_max = static_cast<int>(points.size());
    sp.iso_curves = &curve;
    sp.iso_count = 1;
    sp.image_mode = mode;
  }
  ~SurfaceImage() { sp.iso_curves = nullptr; }
  SurfaceImage(SurfaceImage const&) = delete;
  SurfaceImage& operator=(SurfaceImage const&) = delete;
};

// `columns` × `rows` centres at step 1 from (x0, y0) on the plane z, scan
// lines along x, value row × columns + column.
std::vector<coordinate> Grid(int columns, int rows, double x0, double y0, double z) {
  std::vector<coordinate> out;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      coordinate p;
      p.x = x0 + c;
      p.y = y0 + r;
      p.z = z;
      p.type = zplot::INRANGE;
      p.ylow = r * columns + c;
      out.push_back(p);
    }
  return out;
}

StyleRun DrawImage(view3d const& v, SurfaceImage& image, recorder_options const& o = {},
                   std::function<void()> const& before = {}) {
  return Draw3d(v, {}, [&] {
    if (before) before();
    zplot::plot_image_or_update_axes(&image.sp, false);
  }, o);
}

// The corners of a "polygon <style> x,y ..." call.
std::string CornersOf(std::string const& call) { return call.substr(call.find(' ', 8) + 1); }

TEST(Image3d, AnAngledSurfaceImageIsDrawnPixelByPixelAsProjectedQuadrangles) {
  view3d const view{60, 30, 1};
  auto const points = Grid(3, 2, 2, 3, 5);
  std::vector<std::vector<double>> corners;
  for (auto const& p : points)
    for (auto const& d : {std::pair{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}})
      corners.push_back({p.x + d.first, p.y + d.second, p.z});
  auto const expected = Projected(view, corners);
  ASSERT_EQ(expected.size(), corners.size()) << "python3 with numpy is missing";

  SurfaceImage image(points, 0);
  auto const r = DrawImage(view, image);
  ASSERT_TRUE(r.ok) << r.diagnostics;
  // The terminal can take a raster, but an angled page cannot use one.
  EXPECT_TRUE(Only(r.calls, "image").empty());
  auto const polygons = Only(r.calls, "polygon");
  ASSERT_EQ(polygons.size(), 6u) << Joined(r.calls);
  for (std::size_t i = 0; i < 6; ++i) {
    std::string want;
    for (std::size_t j = 0; j < 4; ++j) want += (j ? " " : "") + TermPoint(expected[i * 4 + j]);
    EXPECT_EQ(CornersOf(polygons[i]), want) << "pixel " << i;
    EXPECT_EQ(polygons[i].substr(0, 10), "polygon 3 ");
  }
  // Each pixel in its palette grey: value / 8 on the cb range [0:8].
  std::vector<std::string> const greys = {"gray 0", "gray 0.125", "gray 0.25", "gray 0.375", "gray 0.5", "gray 0.625"};
  EXPECT_EQ(Only(r.calls, "gray"), greys);
}

TEST(Image3d, OutsideTheMapViewPixelsMustLieInTheBoxInZ) {
  // Above the box (z 0..8): nothing on an angled page; flat on the map.
  SurfaceImage above(Grid(2, 2, 2, 3, 12), 0);
  auto const angled = DrawImage({}, above);
  ASSERT_TRUE(angled.ok) << angled.diagnostics;
  EXPECT_TRUE(Only(angled.calls, "polygon").empty()) << Joined(angled.calls);
  auto const map = DrawImage({0, 0, 1, true}, above);
  ASSERT_TRUE(map.ok) << map.diagnostics;
  EXPECT_EQ(Only(map.calls, "image").size(), 1u) << Joined(map.calls);
  // Seen from straight above without the map view, the grid is aligned on
  // the page: one box per pixel.
  SurfaceImage inside(Grid(2, 2, 2, 3, 5), 0);
  auto const above_view = DrawImage({0, 0, 1}, inside);
  ASSERT_TRUE(above_view.ok) << above_view.diagnostics;
  EXPECT_EQ(Only(above_view.calls, "box").size(), 4u) << Joined(above_view.calls);
  EXPECT_TRUE(Only(above_view.calls, "image").empty());
}

TEST(Image3d, TheMapViewHandsTheTerminalOneRaster) {
  // x lands on 350 + 37.5 x, y on 275 + 31.25 y: half a pixel is 18.75 by
  // 15.625. The top row (y = 4) comes first; the window is the box.
  struct Case {
    char const* what;
    int mode;
    std::function<void(std::vector<coordinate>&)> change;
    std::string image;
  } const cases[] = {
      {"palette values", 0, {}, "image 3x2 mode 0 406,415 518,353 350,275 650,525 0.375 0.5 0.625 0 0.125 0.25"},
      {"scan lines stored from the top", 0,
       [](std::vector<coordinate>& p) {
         for (auto& c : p) c.y = 7 - c.y;  // rows at y 4 and 3, the first on top
       },
       "image 3x2 mode 0 406,415 518,353 350,275 650,525 0 0.125 0.25 0.375 0.5 0.625"},
      {"rgb components", 1,
       [](std::vector<coordinate>& p) {
         for (auto& c : p) {
           c.yhigh = 8;
           c.xlow = c.ylow;
           c.xhigh = 0;
         }
       },
       "image 3x2 mode 1 406,415 518,353 350,275 650,525 1 0.375 0 1 0.5 0 1 0.625 0 1 0 0 1 0.125 0 1 0.25 0"},
  };
  for (Case const& c : cases) {
    auto points = Grid(3, 2, 2, 3, 5);
    if (c.change) c.change(points);
    SurfaceImage image(points, c.mode);
    auto const r = DrawImage({0, 0, 1, true}, image);
    ASSERT_TRUE(r.ok) << c.what << ": " << r.diagnostics;
    EXPECT_EQ(Only(r.calls, "image"), std::vector<std::string>{c.image}) << c.what;
    EXPECT_TRUE(Only(r.calls, "polygon").empty()) << c.what;
  }
  // failsafe: one box per pixel at the same place.
  SurfaceImage failsafe(Grid(3, 2, 2, 3, 5), 0);
  failsafe.sp.image_failsafe = 1;
  auto const boxes = DrawImage({0, 0, 1, true}, failsafe);
  ASSERT_TRUE(boxes.ok) << boxes.diagnostics;
  auto const drawn = Only(boxes.calls, "box");
  ASSERT_EQ(drawn.size(), 6u) << Joined(boxes.calls);
  EXPECT_EQ(drawn[0], "box 3 406,353 37x31");
}

TEST(Image3d, TheGridIsFoundWhereThePixelsLandOnThePage) {
  struct Case {
    char const* what;
    std::vector<coordinate> points;
    char const* message;
  } const cases[] = {
      {"no scan line", {}, "No points (visible or invisible) to plot."},
      {"three points", {Grid(3, 1, 2, 3, 5)}, "Image grid must be at least 4 points (2 x 2)."},
      // A grid standing upright in x and z, seen from straight above,
      // lands on one line of the page.
      {"edge-on", [] {
         auto p = Grid(3, 2, 2, 3, 5);
         for (auto& c : p) {
           c.z = c.y;
           c.y = 4;
         }
         return p;
       }(),
       "Image grid must be at least 2 x 2."},
      {"seven points", [] {
         auto p = Grid(3, 3, 2, 3, 5);
         p.resize(7);
         return p;
       }(),
       "Number of pixels cannot be factored into integers matching grid. N = 7  K = 3"},
  };
  for (Case const& c : cases) {
    SurfaceImage image(c.points, 0);
    if (c.points.empty()) image.sp.iso_curves = nullptr;
    auto const r = DrawImage({0, 0, 1, true}, image);
    ASSERT_TRUE(r.ok) << c.what << ": " << r.diagnostics;
    EXPECT_NE(r.diagnostics.find(c.message), std::string::npos) << c.what << ": " << r.diagnostics;
    EXPECT_TRUE(Only(r.calls, "image").empty() && Only(r.calls, "polygon").empty()) << c.what;
  }
}

TEST(Image3d, UpdateModeWidensTheAutoscaledRangesToWholePixels) {
  SurfaceImage image(Grid(3, 2, 2, 3, 5), 0);
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  auto const r = Draw3d({0, 0, 1, true}, {}, [&] {
    using namespace zplot;
    // As a refresh leaves autoscaled ranges before the points widen them:
    // empty, so there is no view to find the grid with.
    for (int ax : {FIRST_X_AXIS, FIRST_Y_AXIS}) {
      axis& a = axis_array[ax];
      a.autoscale = AUTOSCALE_BOTH;
      a.min = 1e300;
      a.max = -1e300;
    }
    plot_image_or_update_axes(&image.sp, true);
    xmin = axis_array[FIRST_X_AXIS].min;
    xmax = axis_array[FIRST_X_AXIS].max;
    ymin = axis_array[FIRST_Y_AXIS].min;
    ymax = axis_array[FIRST_Y_AXIS].max;
  });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(xmin, 1.5);
  EXPECT_EQ(xmax, 4.5);
  EXPECT_EQ(ymin, 2.5);
  EXPECT_EQ(ymax, 4.5);
  EXPECT_EQ(r.diagnostics.find("plot_image"), std::string::npos) << r.diagnostics;
  EXPECT_TRUE(r.calls.empty()) << Joined(r.calls);
}

TEST(Image3d, LargeRastersAndFailedAllocationsDrawNothing) {
  // 32,768 columns visible on the map: refused before any allocation.
  SurfaceImage wide(Grid(32768, 2, 0, 0, 5), 0);
  auto const big = DrawImage({0, 0, 1, true}, wide, {}, [] {
    zplot::axis_array[zplot::FIRST_X_AXIS].max = 32768;
    zplot::xscale3d = 2.0 / 32768;
  });
  ASSERT_TRUE(big.ok) << big.diagnostics;
  EXPECT_NE(big.diagnostics.find("ZPLOT (plot_image):  Image too large."), std::string::npos) << big.diagnostics;
  EXPECT_TRUE(Only(big.calls, "image").empty());

  // The raster's block is the drawing's last allocation: once the palette
  // is made, a drawing counts its allocations and the next fails that one.
  SurfaceImage small(Grid(3, 2, 2, 3, 5), 0);
  std::uint64_t allocations = 0;
  auto const failed = DrawImage({0, 0, 1, true}, small, {}, [&] {
    zplot::plot_image_or_update_axes(&small.sp, false);
    zplot::fail_allocation(0);
    zplot::plot_image_or_update_axes(&small.sp, false);
    allocations = zplot::allocations_counted();
    gStyleCalls.clear();
    zplot::fail_allocation(allocations);
  });
  RunEngine([] { zplot::fail_allocation(0); });
  ASSERT_TRUE(failed.ok) << failed.diagnostics;
  EXPECT_GE(allocations, 1u);
  EXPECT_NE(failed.diagnostics.find("ZPLOT (plot_image):  Could not allocate memory for image."), std::string::npos)
      << failed.diagnostics;
  EXPECT_TRUE(Only(failed.calls, "image").empty()) << Joined(failed.calls);
  // The same drawing again is whole.
  auto const again = DrawImage({0, 0, 1, true}, small);
  ASSERT_TRUE(again.ok) << again.diagnostics;
  EXPECT_EQ(Only(again.calls, "image").size(), 1u);
}

// Through splot on the cairo terminal into a PNG probed with ImageMagick;
// palette colours from numpy's default formulas (sqrt, cube, sine).
constexpr int kWidth = 640, kHeight = 480;

class CairoSurfaceImage : public zrtest::FolderTest {
 protected:
  // The script on a white page of its own, written to page.png; the
  // session's next run is sound.
  zplot::run_result OnPage(std::vector<std::string> lines) {
    LT::LCairoDC dc(kWidth, kHeight);
    cairo_t* cr = dc.get_Target();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    zplot::session_options options;
    options.terminal.cairo = cr;
    options.terminal.width = kWidth;
    options.terminal.height = kHeight;
    options.time_limit = std::chrono::seconds(20);
    zplot::engine_session session(options);
    lines.insert(lines.begin(), "set terminal cairo");
    auto const r = session.run_script(lines);
    EXPECT_TRUE(session.run_lines({"print 1"}).ok);
    SavePng(dc, mDir + "/page.png");
    return r;
  }
  // Nothing on the page but the image (and what `lines` add).
  std::string Splot(std::vector<std::string> lines) {
    lines.insert(lines.begin(),
                 {"unset key", "unset xtics", "unset ytics", "unset ztics", "unset border", "unset colorbox"});
    auto const r = OnPage(lines);
    EXPECT_TRUE(r.ok) << r.diagnostics;
    mDiagnostics = r.diagnostics;
    return mDir + "/page.png";
  }
  // The box around what is not white: left, top, width, height in pixels.
  static std::vector<int> Drawn(std::string const& png) {
    auto const out = zrtest::Run("convert '" + png + "' -trim -format '%X %Y %w %h' info:");
    EXPECT_EQ(out.status, 0) << out.output;
    std::vector<int> box;
    std::istringstream in(out.output);
    for (int v; in >> v;) box.push_back(v);
    return box;
  }
  static std::vector<int> Probe(std::string const& png, std::vector<std::pair<int, int>> const& at) {
    return IntsOf(ProbePng(png, at));
  }
  std::vector<int> Palette(std::vector<double> const& grays) {
    return IntsOf(DefaultPaletteRgb(grays, mDir + "/palette.py"));
  }
  std::string mDiagnostics;
  // Three by three pixels of values 0..8 on the plane z = 0, scan lines
  // along x.
  std::string Data() {
    std::string text;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) text += std::to_string(c) + " " + std::to_string(r) + " 0 " + std::to_string(3 * r + c) + "\n";
    return Write("image.dat", text);
  }
};

TEST_F(CairoSurfaceImage, TheMapShowsEachPixelInItsPaletteColour) {
  ZR_REQUIRE_TOOL("convert");
  ASSERT_FALSE(PythonWith("numpy").empty());
  std::string const png = Splot({"set view map", "splot '" + Data() + "' with image"});
  auto const box = Drawn(png);
  ASSERT_EQ(box.size(), 4u);
  // The raster fills the box: probes at the pixel centres, the first scan
  // line at the bottom of the page.
  std::vector<std::pair<int, int>> at;
  std::vector<double> grays;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      at.push_back({box[0] + (2 * c + 1) * box[2] / 6, box[1] + (5 - 2 * r) * box[3] / 6});
      grays.push_back((3 * r + c) / 8.0);
    }
  auto const got = Probe(png, at);
  auto const want = Palette(grays);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 2) << "component " << i;
}

TEST_F(CairoSurfaceImage, AMapObjectCoversThePixelsItsCornersName) {
  ZR_REQUIRE_TOOL("convert");
  // The middle pixel spans 0.5..1.5 in x and y: a red rectangle in front
  // over exactly that span, the other pixels keep their colours; a blue
  // one given by centre and size over the bottom right pixel.
  std::string const png = Splot({"set view map", "set object 1 rect from 0.5, 0.5 to 1.5, 1.5 front "
                                 "fc rgb '#ff0000' fs solid noborder",
                                 "set object 2 rect center 2, 0 size 1, 1 front fc rgb '#0000ff' fs solid noborder",
                                 "splot '" + Data() + "' with image"});
  auto const box = Drawn(png);
  ASSERT_EQ(box.size(), 4u);
  auto const middle = Probe(png, {{box[0] + box[2] / 2, box[1] + box[3] / 2}});
  EXPECT_EQ(middle, (std::vector<int>{255, 0, 0}));
  auto const corner = Probe(png, {{box[0] + box[2] / 6, box[1] + box[3] / 6}});
  auto const want = Palette({6 / 8.0});
  ASSERT_EQ(corner.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(corner[i], want[i], 2) << "component " << i;
  // Only the middle ninth is red.
  auto const beside = Probe(png, {{box[0] + box[2] / 2, box[1] + box[3] / 6}});
  EXPECT_NE(beside, (std::vector<int>{255, 0, 0}));
  // A centre and size: the bottom right pixel is blue.
  EXPECT_EQ(Probe(png, {{box[0] + 5 * box[2] / 6, box[1] + 5 * box[3] / 6}}), (std::vector<int>{0, 0, 255}));
}

TEST_F(CairoSurfaceImage, AnAngledPageDrawsTheProjectedPixelsAndRefreshKeepsThem) {
  ZR_REQUIRE_TOOL("convert");
  ASSERT_FALSE(PythonWith("numpy").empty());
  std::string const data = Data();
  std::string const png = Splot({"set view 60, 30", "splot '" + data + "' with image"});
  auto const box = Drawn(png);
  ASSERT_EQ(box.size(), 4u);
  // The projection is affine: the middle of the drawn parallelogram is the
  // middle pixel's centre, value 4 of 0..8.
  auto const want = Palette({0.5});
  auto const got = Probe(png, {{box[0] + box[2] / 2, box[1] + box[3] / 2}});
  ASSERT_EQ(got.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 2) << "component " << i;
  // Refresh widens the ranges for the image again and draws the same page.
  std::string const again = Splot({"set view 60, 30", "splot '" + data + "' with image", "refresh"});
  EXPECT_EQ(Drawn(again), box);
  EXPECT_EQ(mDiagnostics.find("plot_image"), std::string::npos) << mDiagnostics;
}

TEST_F(CairoSurfaceImage, HostileNumbersDrawOrFailCleanly) {
  std::string const data = Data();
  std::string const odd =
      Write("odd.dat", "0 0 0 1\n1e308 0 0 2\n2 0 0 nan\n0 1 0 3\n1 1 0 4\n2 1 nan 5\n0 2 0 6\n1 2 0 7\n2 2 0 1e308\n");
  std::vector<std::string> const objects = {
      "set object 1 rect from -1e300, -1e300 to 1e300, 1e300 fs solid",
      "set object 2 polygon from 1e300, 0, 0 to 0, 1e300, 0 to 0, 0, -1e300 to 1e300, 0, 0 fs solid border",
      "set object 3 ellipse at 1, 1 size 1e300, 1e300 fs empty border",
      "set object 4 circle at 1, 1 size 1e300 fs solid",
      "set object 5 rect center 1, 1 size -1e300, 0 fs solid",
      "set label 1 'far' at 1, 1 offset first 1e300, first -1e300 point",
      "set colorbox user origin first 1e300, first -1e300 size first 1e300, first 1e300"};
  char const* const styles[] = {"using 1:2:3:4 with image", "using 1:2:3:4:4:4 with rgbimage",
                                 "using 1:2:3:4:4:4:4 with rgbalpha failsafe"};
  for (char const* view : {"set view map", "set view 60, 30", "set view 90, 0, 0.001"}) {
    for (std::string const& file : {data, odd}) {
      for (char const* style : styles) {
        std::vector<std::string> lines = objects;
        lines.push_back(view);
        lines.push_back("splot '" + file + "' " + style);
        // A drawing or a message.
        auto const r = OnPage(lines);
        EXPECT_TRUE(r.ok || !r.error.empty()) << view << " " << style;
      }
    }
  }
}

}  // namespace
