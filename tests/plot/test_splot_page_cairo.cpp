// splot pages on the cairo terminal over the library's PDF and image
// surfaces: texts where pdftotext finds them, palette-coloured lines in the
// colours ImageMagick reads.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "LT/LCairoDC.h"
#include "LT/LDocumentDC.h"
#include "CairoPageSupport.h"
#include "PdfWordsSupport.h"
#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "plot/render/axis.h"
#include "plot/render/graph3d_project.h"
#include "plot/render/key_layout.h"
#include "plot/render/term.h"
#include "plot/render/term_draw.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr double kUnitsPerPixel = 20.0;

// What the page left in the projection and layout globals.
struct Laid {
  bool ok = false;
  std::string diagnostics;
  int ymax = 0;
  int xmiddle = 0, ymiddle = 0, xscaler = 0, yscaler = 0;
  int key_entry_height = 0;
  zplot::bounding_box bounds{};
  double trans[4][4] = {};
  double scale[3] = {}, centre[3] = {}, mins[3] = {}, floor_z = 0;
};

Laid RunOn(cairo_t* cr, std::vector<std::string> const& lines) {
  Laid d;
  zptest::ScriptResult const r = zptest::RunOnCairo(cr, kWidth, kHeight, lines, [&] {
    using namespace zplot;
    d.ymax = static_cast<int>(term->ymax);
    d.xmiddle = xmiddle;
    d.ymiddle = ymiddle;
    d.xscaler = xscaler;
    d.yscaler = yscaler;
    d.key_entry_height = key_entry_height;
    d.bounds = plot_bounds;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) d.trans[i][j] = trans_mat[i][j];
    d.scale[0] = xscale3d, d.scale[1] = yscale3d, d.scale[2] = zscale3d;
    d.centre[0] = xcenter3d, d.centre[1] = ycenter3d, d.centre[2] = zcenter3d;
    d.mins[0] = axis_array[FIRST_X_AXIS].min, d.mins[1] = axis_array[FIRST_Y_AXIS].min;
    d.floor_z = floor_z;
  });
  d.ok = r.ok;
  d.diagnostics = r.diagnostics;
  return d;
}

using Box = zptest::pdf_box;

// numpy's projection of (x, y, z) with the page's own view matrix, scales
// and centre, as device pixels (y down).
std::pair<double, double> Projected(Laid const& d, double x, double y, double z) {
  std::string const python = zptest::PythonWith("numpy");
  EXPECT_FALSE(python.empty()) << "python3 with numpy is missing";
  char script[2048];
  std::snprintf(script, sizeof script,
                "import numpy as np\n"
                "t = np.array([[%.17g,%.17g,%.17g,%.17g],[%.17g,%.17g,%.17g,%.17g],"
                "[%.17g,%.17g,%.17g,%.17g],[%.17g,%.17g,%.17g,%.17g]])\n"
                "v = np.array([(%.17g-%.17g)*%.17g+%.17g-1, (%.17g-%.17g)*%.17g+%.17g-1, "
                "(%.17g-%.17g)*%.17g+%.17g-1, 1])\n"
                "r = v @ t\n"
                "print(%d + %d * r[0] / r[3], %d + %d * r[1] / r[3])\n",
                d.trans[0][0], d.trans[0][1], d.trans[0][2], d.trans[0][3], d.trans[1][0], d.trans[1][1],
                d.trans[1][2], d.trans[1][3], d.trans[2][0], d.trans[2][1], d.trans[2][2], d.trans[2][3],
                d.trans[3][0], d.trans[3][1], d.trans[3][2], d.trans[3][3], x, d.mins[0], d.scale[0], d.centre[0], y,
                d.mins[1], d.scale[1], d.centre[1], z, d.floor_z, d.scale[2], d.centre[2], d.xmiddle, d.xscaler,
                d.ymiddle, d.yscaler);
  std::string const file = zrtest::TempDir() + "/project.py";
  zrtest::WriteFile(file, script);
  zrtest::CommandResult const r = zrtest::Run(python + " " + file);
  std::vector<std::vector<double>> const rows = zptest::NumberRows(r.output);
  if (rows.empty() || rows[0].size() != 2) {
    ADD_FAILURE() << r.output;
    return {0, 0};
  }
  return {rows[0][0] / kUnitsPerPixel, (d.ymax - rows[0][1]) / kUnitsPerPixel};
}

TEST(SplotCairoPage, TitleKeyEntriesLevelsAndLabelsWhereTheyBelong) {
  ZR_REQUIRE_TOOL("pdftotext");
  LT::LPDF_DC dc(kWidth, kHeight);
  Laid const d = RunOn(dc.get_Target(), {"set title 'Heading'", "set label 'Marker' at 0.5, 0.5, 1",
                                         "set contour base", "set cntrparam levels discrete 0.3, 1.7",
                                         "set isosamples 5,5", "set samples 5,5",
                                         "splot [0:1][0:1] x+y title 'alpha', x*y nocontours title 'beta'"});
  ASSERT_TRUE(d.ok) << d.diagnostics;
  dc.Finish();
  std::string const pdf = zrtest::TempDir() + "/splot.pdf";
  zrtest::WriteFile(pdf, std::string(dc.get_Data().begin(), dc.get_Data().end()));
  std::multimap<std::string, Box> const words = zptest::PdfWords(pdf);
  for (char const* w : {"Heading", "alpha", "beta", "0.3", "1.7", "Marker"})
    ASSERT_EQ(words.count(w), 1u) << w;

  // The key: one row per entry in chain order (the surface's title, its
  // levels, the next surface), right-justified on one edge.
  double const row = d.key_entry_height / kUnitsPerPixel;
  std::vector<Box> entries;
  for (char const* w : {"alpha", "1.7", "0.3", "beta"}) entries.push_back(words.find(w)->second);
  for (std::size_t i = 1; i < entries.size(); ++i) {
    EXPECT_NEAR(entries[i].x2, entries[0].x2, 1.0) << i;
    EXPECT_NEAR(entries[i].y1 - entries[i - 1].y1, row, 1.0) << i;
  }

  // The title centred over the laid-out plot area, above the key.
  Box const& title = words.find("Heading")->second;
  EXPECT_NEAR((title.x1 + title.x2) / 2, (d.bounds.xleft + d.bounds.xright) / 2.0 / kUnitsPerPixel, 1.5);
  EXPECT_LT(title.y2, entries[0].y1);

  // A left-justified 3D label starts at its projected position.
  auto const [lx, ly] = Projected(d, 0.5, 0.5, 1);
  Box const& label = words.find("Marker")->second;
  EXPECT_NEAR(label.x1, lx, 1.5);
  EXPECT_LT(label.y1, ly + 1);
  EXPECT_GT(label.y2, ly - 1);
}

// In the map view the lines across x of z = x keep one z each: each is
// drawn in the palette colour of its z (the default palette: red sqrt(g),
// green g^3, blue sin(360 g) clipped at 0), by numpy.
TEST(SplotCairoPage, PaletteLinesTakeTheColourOfTheirZ) {
  ZR_REQUIRE_TOOL("convert");
  LT::LCairoDC dc(kWidth, kHeight);
  zptest::PaintWhite(dc.get_Target());
  Laid const d = RunOn(dc.get_Target(), {"set view map", "unset key", "unset colorbox", "unset border", "unset tics",
                                         "set isosamples 3,3", "set samples 3,3", "set cbrange [0:1]",
                                         "splot [0:1][0:1] x with lines lw 4 lc palette z"});
  ASSERT_TRUE(d.ok) << d.diagnostics;
  std::string const png = zrtest::TempDir() + "/palette.png";
  zptest::SavePng(dc, png);
  std::vector<int> const expected =
      zptest::IntsOf(zptest::DefaultPaletteRgb({0.5, 1.0}, zrtest::TempDir() + "/palette.py"));
  ASSERT_EQ(expected.size(), 6u);
  double const xs[] = {0.5, 1.0};
  for (int i = 0; i < 2; ++i) {
    // Halfway up the line at x, away from the crossing lines at y = 0.5;
    // of the right-hand line its inner half.
    auto const [px, py] = Projected(d, xs[i], 0.25, xs[i]);
    int const x = static_cast<int>(std::lround(px)) - (i == 1 ? 1 : 0);
    std::vector<int> const rgb = zptest::IntsOf(zptest::ProbePng(png, {{x, static_cast<int>(std::lround(py))}}));
    ASSERT_EQ(rgb.size(), 3u);
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(rgb[c], expected[static_cast<std::size_t>(3 * i + c)], 3) << "line at x = " << xs[i] << " channel " << c;
  }
}

}  // namespace
