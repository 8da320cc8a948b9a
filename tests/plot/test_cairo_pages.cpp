// The cairo terminal on the library's own surfaces: the test page drawn on
// an image, a PDF and an SVG page, read back by independent tools
// (ImageMagick, pdftoppm, pdftotext, qpdf, rsvg-convert); palette colours
// and images; hostile values that must leave the page's context sound.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "LT/LCairoDC.h"
#include "LT/LDocumentDC.h"
#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "plot/language/error.h"
#include "plot/language/style.h"
#include "plot/render/color_mapping.h"
#include "plot/render/palette.h"
#include "plot/render/term.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

struct Rgb {
  int r, g, b;
};

// ImageMagick's reading of the pixels (x, y counted from the top left).
std::vector<Rgb> Probe(std::string const& png, std::vector<std::pair<int, int>> const& points) {
  std::string format;
  for (auto const& [x, y] : points) {
    std::string const p = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
    format += "%[fx:int(255*" + p + ".r+0.5)] %[fx:int(255*" + p + ".g+0.5)] %[fx:int(255*" + p + ".b+0.5)]\\n";
  }
  auto const out = zrtest::Run("convert '" + png + "' -format '" + format + "' info:");
  EXPECT_EQ(out.status, 0) << out.output;
  std::vector<Rgb> pixels;
  std::istringstream in(out.output);
  Rgb c{};
  while (in >> c.r >> c.g >> c.b) pixels.push_back(c);
  EXPECT_EQ(pixels.size(), points.size()) << out.output;
  pixels.resize(points.size(), Rgb{-1, -1, -1});
  return pixels;
}

void ExpectNear(Rgb got, Rgb want, int tolerance, std::string const& what) {
  EXPECT_NEAR(got.r, want.r, tolerance) << what;
  EXPECT_NEAR(got.g, want.g, tolerance) << what;
  EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

// Runs the script's lines on the cairo terminal over `cr`, a page of
// kWidth × kHeight, as a chart does.
zplot::run_result RunOn(cairo_t* cr, std::vector<std::string> lines, int width = kWidth, int height = kHeight) {
  zplot::session_options options;
  options.terminal.cairo = cr;
  options.terminal.width = width;
  options.terminal.height = height;
  zplot::engine_session session(options);
  lines.insert(lines.begin(), "set terminal cairo");
  return session.run_script(lines);
}

void White(cairo_t* cr) {
  cairo_save(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_restore(cr);
}

// The test page as a PNG from each surface kind, in `dir`.
enum class Surface { image, pdf, svg };

std::string DrawTestPage(Surface kind, std::string const& dir) {
  std::string const png = dir + "/page.png";
  auto draw = [](cairo_t* cr) {
    White(cr);
    zplot::run_result const r = RunOn(cr, {"test"});
    EXPECT_TRUE(r.ok) << r.diagnostics;
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
  };
  switch (kind) {
    case Surface::image: {
      LT::LCairoDC dc(kWidth, kHeight);
      draw(dc.get_Target());
      unsigned char* data = nullptr;
      unsigned size = 0;
      dc.SaveToPNG(data, size);
      zrtest::WriteFile(png, std::string(reinterpret_cast<char*>(data), size));
      delete[] data;
      break;
    }
    case Surface::pdf: {
      LT::LPDF_DC dc(kWidth, kHeight);
      draw(dc.get_Target());
      dc.Finish();
      std::string const pdf = dir + "/page.pdf";
      zrtest::WriteFile(pdf, std::string(dc.get_Data().begin(), dc.get_Data().end()));
      EXPECT_EQ(zrtest::Run("qpdf --check '" + pdf + "' > /dev/null 2>&1").status, 0);
      auto const info = zrtest::Run("pdfinfo '" + pdf + "'");
      EXPECT_NE(info.output.find("Pages:           1\n"), std::string::npos) << info.output;
      auto const words = zrtest::Run("pdftotext '" + pdf + "' -").output;
      for (char const* w : {"cairo", "terminal", "test", "12345678901234567890", "left", "justified", "centre+d",
                            "right", "rotated", "ticscale", "linewidth", "lw", "pattern", "fill", "filled",
                            "polygons:", "Enhanced", "text:"})
        EXPECT_NE(words.find(w), std::string::npos) << w << " missing from\n" << words;
      EXPECT_EQ(zrtest::Run("pdftoppm -r 72 -png -singlefile '" + pdf + "' '" + dir + "/page'").status, 0);
      break;
    }
    case Surface::svg: {
      LT::LSVG_DC dc(kWidth, kHeight);
      draw(dc.get_Target());
      dc.Finish();
      std::string const svg = dir + "/page.svg";
      zrtest::WriteFile(svg, std::string(dc.get_Data().begin(), dc.get_Data().end()));
      auto const r = zrtest::Run("rsvg-convert -b white -w 640 -h 480 -o '" + png + "' '" + svg + "' 2>&1");
      EXPECT_EQ(r.status, 0) << r.output;
      break;
    }
  }
  return png;
}

TEST(CairoTestPage, OnImagePdfAndSvgSurfaces) {
  ZR_REQUIRE_TOOL("convert");
  ZR_REQUIRE_TOOL("pdftoppm");
  ZR_REQUIRE_TOOL("rsvg-convert");
  ZR_REQUIRE_TOOL("qpdf");
  // Page of 12800 × 9600 units: the hexagons of radius 640 about
  // (0.7 W, 0.83 H) and one radius right, half a radius down; the pattern
  // boxes 16 px wide from x = 320 px, their bottom 42 px above the page's.
  struct Spot {
    char const* what;
    int x, y;
    Rgb colour;
    int tolerance;
  };
  Spot const spots[] = {
      {"solid hexagon in line type 2", 448, 82, {0, 0, 255}, 2},
      {"half transparent hexagon in line type 1", 490, 106, {128, 255, 128}, 3},
      {"pattern 3 is solid", 400, 410, {0, 0, 0}, 2},
      {"pattern 0 is empty", 328, 410, {255, 255, 255}, 2},
      {"frame", 0, 300, {0, 0, 0}, 60},
      {"nothing drawn", 200, 150, {255, 255, 255}, 0},
  };
  std::vector<std::pair<int, int>> points;
  for (Spot const& s : spots) points.emplace_back(s.x, s.y);
  for (Surface kind : {Surface::image, Surface::pdf, Surface::svg}) {
    std::string const dir = zrtest::TempDir();
    std::string const png = DrawTestPage(kind, dir);
    std::vector<Rgb> const got = Probe(png, points);
    for (std::size_t i = 0; i < got.size(); ++i)
      ExpectNear(got[i], spots[i].colour, spots[i].tolerance,
                 std::string(spots[i].what) + " on surface " + std::to_string(static_cast<int>(kind)));
  }
}

TEST(CairoTestPage, HostContextComesBackAfterThePage) {
  LT::LCairoDC dc(200, 200);
  cairo_t* const cr = dc.get_Target();
  cairo_translate(cr, 3, 4);
  cairo_set_line_width(cr, 5);
  cairo_matrix_t before, after;
  cairo_get_matrix(cr, &before);
  for (bool fail : {false, true}) {
    std::vector<std::string> lines = {"test"};
    if (fail) lines = {"set palette rgbformulae 7,5,15", "test", "no_such_command"};
    zplot::run_result const r = RunOn(cr, lines, 200, 200);
    EXPECT_EQ(r.ok, !fail) << r.diagnostics;
    cairo_get_matrix(cr, &after);
    EXPECT_EQ(std::vector<double>({after.xx, after.yy, after.x0, after.y0}),
              std::vector<double>({before.xx, before.yy, before.x0, before.y0}));
    EXPECT_EQ(cairo_get_line_width(cr), 5);
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
  }
}

// Palette fractions quantised to the maximum colours, and palette images.
TEST(CairoPalette, ColoursAndImages) {
  LT::LCairoDC dc(100, 40);
  cairo_t* const cr = dc.get_Target();
  White(cr);
  zplot::session_options options;
  options.terminal.cairo = cr;
  options.terminal.width = 100;
  options.terminal.height = 40;
  zplot::engine_session session(options);
  ASSERT_TRUE(session.do_string("set terminal cairo; reset; set palette maxcolors 2").ok);
  zplot::run_result const r = session.run([] {
    zplot::term_start_plot();
    auto band = [](double gray, int x) {
      zplot::set_color(gray);
      zplot::term->linewidth(6);
      zplot::term->move(static_cast<unsigned>(x * 20), 700);
      zplot::term->vector(static_cast<unsigned>((x + 10) * 20), 700);
    };
    band(0.3, 5);   // floor(0.6) / 1 = 0: black
    band(0.7, 25);  // floor(1.4) / 1 = 1: (1, 1, 0)
    zplot::sm_palette.use_maxcolors = 0;
    // Grays 0, 0.5, 1 of the default palette as an image over x 50..80 px.
    double grays[3] = {0, 0.5, 1};
    zplot::corner_point corners[4] = {{1000, 600, 0}, {1600, 200, 0}, {1000, 600, 0}, {1600, 200, 0}};
    zplot::term->image(3, 1, grays, corners, 0);
    zplot::term_end_plot();
  });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  session.run_script({"reset"});
  unsigned char* data = nullptr;
  unsigned size = 0;
  dc.SaveToPNG(data, size);
  std::string const png = zrtest::TempDir() + "/palette.png";
  zrtest::WriteFile(png, std::string(reinterpret_cast<char*>(data), size));
  delete[] data;
  ZR_REQUIRE_TOOL("convert");
  std::vector<Rgb> const got = Probe(png, {{10, 5}, {30, 5}, {53, 20}, {63, 20}, {73, 20}});
  ExpectNear(got[0], {0, 0, 0}, 1, "gray 0.3 of two colours");
  ExpectNear(got[1], {255, 255, 0}, 1, "gray 0.7 of two colours");
  // sqrt, cube and sin(360 x) of the three grays, in bytes.
  ExpectNear(got[2], {0, 0, 0}, 1, "image gray 0");
  ExpectNear(got[3], {180, 32, 0}, 1, "image gray 0.5");
  ExpectNear(got[4], {255, 255, 0}, 1, "image gray 1");
}

TEST(CairoPalette, HostileValuesEndCleanly) {
  struct Case {
    std::string name;
    std::function<void()> draw;
    bool ok;
  };
  std::vector<Case> const cases = {
      {"arc at 1e300 degrees", [] { zplot::do_arc(500, 500, 100, 1e300, 1e300 + 90, 1601); }, true},
      {"arc of NaN radius", [] { zplot::do_arc(500, 500, std::nan(""), 0, 90, 0); }, true},
      {"arc of huge radius", [] { zplot::do_arc(500, 500, 1e300, 0, 90, 1601); }, true},
      {"NaN palette fraction", [] { zplot::set_color(std::nan("")); }, true},
      {"formula 99", [] {
         zplot::sm_palette.formulaR = 99;
         zplot::set_color(0.5);
       }, false},
      {"arrow across the page's ends", [] { zplot::term->arrow(0, 0, 4000000000u, 4000000000u, 3); }, true},
  };
  for (Case const& c : cases) {
    LT::LCairoDC dc(100, 100);
    cairo_t* const cr = dc.get_Target();
    zplot::session_options options;
    options.terminal.cairo = cr;
    options.terminal.width = 100;
    options.terminal.height = 100;
    zplot::engine_session session(options);
    ASSERT_TRUE(session.do_string("set terminal cairo").ok);
    zplot::run_result const r = session.run([&] {
      zplot::term_start_plot();
      c.draw();
      zplot::term->move(10, 10);
      zplot::term->vector(500, 500);
      zplot::term_end_plot();
    });
    EXPECT_EQ(r.ok, c.ok) << c.name << ": " << r.diagnostics;
    session.run_script({"reset"});
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS) << c.name;
  }
}

}  // namespace
