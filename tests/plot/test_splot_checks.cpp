// splot pages with hidden-line removal on the cairo terminal, probed with
// ImageMagick, and surfaces too large to draw refused through splot.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "CairoPageSupport.h"
#include "LT/LCairoDC.h"
#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "plot/language/engine_session.h"
#include "plot/render/graph3d_project.h"
#include "plot/render/term.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr double kUnitsPerPixel = 20.0;

struct point3 {
  double x, y, z;
};

struct ProbedPage {
  bool ok = false;
  std::string diagnostics;
  std::vector<std::vector<int>> rgb;  // per probe
};

std::string DataFile(std::string const& name, std::string const& text) {
  std::string const path = zrtest::TempDir() + "/" + name;
  zrtest::WriteFile(path, text);
  return "'" + path + "'";
}

// The box [0:10]^3 seen from straight above (view 0,0: x across, y up, the
// larger z nearer), nothing but the plots drawn; each probe is read at the
// pixel the page's own projection puts it on.
ProbedPage HiddenPage(std::vector<std::string> const& settings, std::string const& plots,
                      std::vector<point3> const& probes) {
  std::vector<std::string> lines = {"unset border", "unset xtics",   "unset ytics",       "unset ztics",
                                    "unset key",    "unset colorbox", "set view 0,0",      "set xrange [0:10]",
                                    "set yrange [0:10]", "set zrange [0:10]"};
  lines.insert(lines.end(), settings.begin(), settings.end());
  lines.push_back("splot " + plots);
  LT::LCairoDC dc(kWidth, kHeight);
  zptest::PaintWhite(dc.get_Target());
  std::vector<std::pair<int, int>> at;
  zptest::ScriptResult const r = zptest::RunOnCairo(dc.get_Target(), kWidth, kHeight, lines, [&] {
    for (point3 const& p : probes) {
      double x = 0, y = 0;
      zplot::map3d_xy_double(p.x, p.y, p.z, &x, &y);
      at.emplace_back(static_cast<int>(std::lround(x / kUnitsPerPixel)),
                      static_cast<int>(std::lround((zplot::term->ymax - y) / kUnitsPerPixel)));
    }
  });
  ProbedPage page;
  page.ok = r.ok;
  page.diagnostics = r.diagnostics;
  if (!r.ok) return page;
  std::string const png = zrtest::TempDir() + "/hidden.png";
  zptest::SavePng(dc, png);
  std::vector<int> const channels = zptest::IntsOf(zptest::ProbePng(png, at));
  for (std::size_t i = 0; i + 2 < channels.size(); i += 3)
    page.rgb.push_back({channels[i], channels[i + 1], channels[i + 2]});
  return page;
}

// Drawn pixels are dark or coloured; a hidden piece leaves the page white.
bool Inked(std::vector<int> const& rgb) { return std::min({rgb[0], rgb[1], rgb[2]}) < 200; }

std::string Rgb(std::vector<int> const& rgb) {
  return std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " + std::to_string(rgb[2]);
}

// A plane at z 5 over [2:8]^2, with what lies behind it (z 2) and in front
// of it (z 8), some of it beyond the plane's edges.
std::string const kPlane = "2 2 5\n8 2 5\n\n2 8 5\n8 8 5\n";

TEST(SplotHiddenPng, WhatThePlaneCoversIsMissingAndTheRestDrawn) {
  ZR_REQUIRE_TOOL("convert");
  std::string const plane = DataFile("plane.dat", kPlane);
  std::string const behind = DataFile("behind.dat", "0 5 2\n10 5 2\n");
  std::string const front = DataFile("front.dat", "0 3.5 8\n10 3.5 8\n");
  std::string const points = DataFile("points.dat", "5 6.5 2\n1 6.5 2\n");
  std::string const plots = plane + " with lines lw 3, " + behind + " with lines lw 3, " + front +
                            " with lines lw 3, " + points + " with points pt 7 ps 2";
  std::vector<point3> const probes = {
      {5, 2, 5},    // the plane's near edge
      {5, 5, 2},    // the line behind, under the plane
      {1, 5, 2},    // the line behind, beside the plane
      {5, 3.5, 8},  // the line in front, over the plane
      {5, 6.5, 2},  // a point under the plane
      {1, 6.5, 2},  // a point beside it
  };
  struct Case {
    char const* setting;
    std::vector<bool> inked;
  } const cases[] = {
      {"unset hidden3d", {true, true, true, true, true, true}},
      {"set hidden3d", {true, false, true, true, false, true}},
      // No mesh line of any surface is drawn, yet the plane still hides
      // the point behind it.
      {"set hidden3d trianglepattern 0", {false, false, false, false, false, true}},
  };
  for (Case const& c : cases) {
    ProbedPage const page = HiddenPage({c.setting}, plots, probes);
    ASSERT_TRUE(page.ok) << c.setting << ": " << page.diagnostics;
    ASSERT_EQ(page.rgb.size(), probes.size());
    for (std::size_t i = 0; i < probes.size(); ++i)
      EXPECT_EQ(Inked(page.rgb[i]), c.inked[i]) << c.setting << ", probe " << i << ": " << Rgb(page.rgb[i]);
  }
}

// The plane seen from its back takes the line type moved by the offset;
// offset 0 draws both sides alike.
TEST(SplotHiddenPng, BackSideLineTypeFollowsTheOffset) {
  ZR_REQUIRE_TOOL("convert");
  std::string const one_way = DataFile("plane.dat", kPlane);
  std::string const other_way = DataFile("reversed.dat", "2 8 5\n8 8 5\n\n2 2 5\n8 2 5\n");
  std::vector<point3> const edge = {{5, 2, 5}};
  for (auto const& [setting, alike] : {std::pair{"set hidden3d", false}, std::pair{"set hidden3d offset 0", true}}) {
    ProbedPage const a = HiddenPage({setting}, one_way + " with lines lw 3", edge);
    ProbedPage const b = HiddenPage({setting}, other_way + " with lines lw 3", edge);
    ASSERT_TRUE(a.ok && b.ok) << a.diagnostics << b.diagnostics;
    ASSERT_EQ(a.rgb.size(), 1u);
    ASSERT_EQ(b.rgb.size(), 1u);
    EXPECT_TRUE(Inked(a.rgb[0]) && Inked(b.rgb[0])) << setting;
    EXPECT_EQ(a.rgb[0] == b.rgb[0], alike) << setting << ": " << Rgb(a.rgb[0]) << " / " << Rgb(b.rgb[0]);
  }
}

// A corner on the quadrangle's diagonal ((8,2) to (2,8)) out of the z
// range: the other diagonal keeps the triangle of three corners left above
// y = x, which hides what lies behind it; without altdiagonal both triangles
// lose a corner and nothing is hidden.
TEST(SplotHiddenPng, OneLeftOutCornerHidesWithTheOtherDiagonal) {
  ZR_REQUIRE_TOOL("convert");
  std::string const plane = DataFile("corner.dat", "2 2 5\n8 2 20\n\n2 8 5\n8 8 5\n");
  std::string const behind = DataFile("behind.dat", "0 7 2\n10 7 2\n");
  std::string const plots = plane + " with lines lw 3, " + behind + " with lines lw 3";
  // Inside the kept triangle, and beside the plane.
  std::vector<point3> const probes = {{4, 7, 2}, {1, 7, 2}};
  for (auto const& [setting, covered] :
       {std::pair{"set hidden3d", true}, std::pair{"set hidden3d noaltdiagonal", false}}) {
    ProbedPage const page = HiddenPage({setting}, plots, probes);
    ASSERT_TRUE(page.ok) << setting << ": " << page.diagnostics;
    ASSERT_EQ(page.rgb.size(), 2u);
    EXPECT_EQ(Inked(page.rgb[0]), !covered) << setting << ": " << Rgb(page.rgb[0]);
    EXPECT_TRUE(Inked(page.rgb[1])) << setting << ": " << Rgb(page.rgb[1]);
  }
}

// Samplings whose meshes or fills would be huge are refused with the
// command's error before anything is allocated for them (pm3d on a terminal
// that fills), and the next page of the same engine draws.
TEST(SplotTooLarge, HugeMeshesAndInterpolationsAreRefused) {
  struct Case {
    std::vector<std::string> lines;
    char const* error;
  } const cases[] = {
      {{"set hidden3d", "set isosamples 1500,1500", "splot x*y"}, "surface too large for hidden3d"},
      {{"set pm3d interpolate 10000,10000", "splot x*y with pm3d"},
       "pm3d: too many quadrangles (reduce the interpolation)"},
      {{"set pm3d interpolate 10000,10000 depthorder", "splot x*y with pm3d"},
       "pm3d: too many quadrangles (reduce the interpolation)"},
  };
  for (Case const& c : cases) {
    LT::LCairoDC dc(kWidth, kHeight);
    zplot::session_options options;
    options.terminal.cairo = dc.get_Target();
    options.terminal.width = kWidth;
    options.terminal.height = kHeight;
    zplot::engine_session session(options);
    ASSERT_TRUE(session.fresh_state().ok);
    std::vector<std::string> lines = {"set terminal cairo"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    zplot::run_result const refused = session.run_script(lines);
    EXPECT_EQ(zptest::ErrorOf({refused.ok, refused.diagnostics, refused.output}), c.error) << c.lines[0];
    zplot::run_result const next =
        session.run_script({"set terminal cairo", "set isosamples 10,10", "set pm3d interpolate 1,1", "splot x*y with pm3d"});
    EXPECT_TRUE(next.ok) << next.diagnostics;
  }
}

}  // namespace
