// The cairo terminal on the library's own surfaces: the test page drawn on
// an image, a PDF and an SVG page, read back by independent tools
// (ImageMagick, pdftoppm, pdftotext, qpdf, rsvg-convert); palette colours
// and images; hostile values that must leave the page's context sound.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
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

// The probe coordinates, the pattern boxes and the size given to rsvg-convert below are worked out
// for these 640 × 480 pixels, so a new page size means recalculating them.
constexpr int kWidth = 640, kHeight = 480;

struct Rgb {
  int r, g, b;
};

// ImageMagick's reading of the pixels (x, y counted from the top left).
std::vector<Rgb> Probe(std::string const& png, std::vector<std::pair<int, int>> const& points) {
  // One convert call reads the whole list of points: each point adds three fx expressions and a
  // line end to the format, so the output has one "r g b" line per point, in the order given.
  std::string format;
  for (auto const& [x, y] : points) {
    std::string const p = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
    // fx yields channels in 0..1; adding 0.5 before int() rounds to the nearest byte, so 0.5 gives
    // int(127.5 + 0.5) = 128. The doubled backslash leaves \n for convert to expand.
    format += "%[fx:int(255*" + p + ".r+0.5)] %[fx:int(255*" + p + ".g+0.5)] %[fx:int(255*" + p + ".b+0.5)]\\n";
  }
  // The single quotes keep the shell from touching the braces and parentheses of the format.
  auto const out = zrtest::Run("convert '" + png + "' -format '" + format + "' info:");
  EXPECT_EQ(out.status, 0) << out.output;
  std::vector<Rgb> pixels;
  std::istringstream in(out.output);
  Rgb c{};
  while (in >> c.r >> c.g >> c.b) pixels.push_back(c);
  EXPECT_EQ(pixels.size(), points.size()) << out.output;
  // The padding keeps got[i] valid for callers that index by point when convert failed or printed
  // too little; the size check above has already recorded the failure by then.
  pixels.resize(points.size(), Rgb{-1, -1, -1});
  return pixels;
}

// Channels are compared one by one on the 0..255 scale, so `tolerance` is the largest error of a
// single channel, not a distance between colours.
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
  // The session is local, so callers look at `cr` after its destructor has run.
  zplot::engine_session session(options);
  // The terminal has to be chosen before the caller's first line can draw. `lines` is a copy, so
  // the caller's vector stays as it was.
  lines.insert(lines.begin(), "set terminal cairo");
  return session.run_script(lines);
}

// Painting covers the whole clip region, so this has to come before any drawing. The save and
// restore pair keeps the white source from leaking into what is drawn next.
void White(cairo_t* cr) {
  cairo_save(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_restore(cr);
}

// What `draw` makes on a page of each surface kind, as a PNG in `dir` (the
// PDF as page.pdf beside it, checked by qpdf and pdfinfo).
enum class Surface { image, pdf, svg };

std::string Render(Surface kind, std::string const& dir, std::function<void(cairo_t*)> const& draw) {
  std::string const png = dir + "/page.png";
  // A cairo context keeps its first error and ignores later drawing, so one status check after
  // `draw` catches a failure anywhere in it. It runs while the surface is still open.
  auto paint = [&](cairo_t* cr) {
    White(cr);
    draw(cr);
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
  };
  switch (kind) {
    case Surface::image: {
      LT::LCairoDC dc(kWidth, kHeight);
      paint(dc.get_Target());
      unsigned char* data = nullptr;
      unsigned size = 0;
      // SaveToPNG hands back an array through `data` and its length through `size`; the array
      // belongs to this function and is released with delete[] once written out.
      dc.SaveToPNG(data, size);
      zrtest::WriteFile(png, std::string(reinterpret_cast<char*>(data), size));
      delete[] data;
      break;
    }
    case Surface::pdf: {
      LT::LPDF_DC dc(kWidth, kHeight);
      paint(dc.get_Target());
      // Cairo completes a PDF or SVG when its surface is finished, so the bytes are taken after
      // Finish, not before.
      dc.Finish();
      std::string const pdf = dir + "/page.pdf";
      zrtest::WriteFile(pdf, std::string(dc.get_Data().begin(), dc.get_Data().end()));
      EXPECT_EQ(zrtest::Run("qpdf --check '" + pdf + "' > /dev/null 2>&1").status, 0);
      auto const info = zrtest::Run("pdfinfo '" + pdf + "'");
      // The line end in the searched text matters: without it a count such as 10 or 12 would match
      // as well.
      EXPECT_NE(info.output.find("Pages:           1\n"), std::string::npos) << info.output;
      // At 72 dpi one PDF point becomes one pixel, which gives a 640 × 480 image. With -singlefile
      // pdftoppm adds no page number, so the output name is exactly the page.png that is returned.
      EXPECT_EQ(zrtest::Run("pdftoppm -r 72 -png -singlefile '" + pdf + "' '" + dir + "/page'").status, 0);
      break;
    }
    case Surface::svg: {
      LT::LSVG_DC dc(kWidth, kHeight);
      paint(dc.get_Target());
      dc.Finish();
      std::string const svg = dir + "/page.svg";
      zrtest::WriteFile(svg, std::string(dc.get_Data().begin(), dc.get_Data().end()));
      // The explicit width and height settle the raster size whatever units the SVG declares, so
      // the probe points hold here too.
      auto const r = zrtest::Run("rsvg-convert -b white -w 640 -h 480 -o '" + png + "' '" + svg + "' 2>&1");
      EXPECT_EQ(r.status, 0) << r.output;
      break;
    }
  }
  return png;
}

// Both arrays are indexed by the same k in the tests, so their order must agree.
Surface const kSurfaces[] = {Surface::image, Surface::pdf, Surface::svg};
char const* const kSurfaceNames[] = {"image", "PDF", "SVG"};

void RequireTools() {
  ZR_REQUIRE_TOOL("convert");
  ZR_REQUIRE_TOOL("pdftoppm");
  ZR_REQUIRE_TOOL("rsvg-convert");
  ZR_REQUIRE_TOOL("qpdf");
}

TEST(CairoTestPage, OnImagePdfAndSvgSurfaces) {
  RequireTools();
  // Page of 12800 × 9600 units: the hexagons of radius 640 about
  // (0.7 W, 0.83 H) and one radius right, half a radius down; the pattern
  // boxes 16 px wide from x = 320 px, their bottom 42 px above the page's.
  struct Spot {
    char const* what;
    int x, y;
    Rgb colour;
    int tolerance;
  };
  // With 20 units to the pixel, 0.7 W is x = 448 and 0.83 H is 398.4 px up, or about 82 from the
  // top. The radius is 32 px, so the second hexagon is centred near (480, 98); its probe at x =
  // 490 lies beyond the first one's reach, where half green over white gives (128, 255, 128). The
  // frame's wide tolerance leaves room for antialiasing at the page edge.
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
  for (int k = 0; k < 3; ++k) {
    std::string const dir = zrtest::TempDir();
    std::string const png = Render(kSurfaces[k], dir, [](cairo_t* cr) {
      zplot::run_result const r = RunOn(cr, {"test"});
      EXPECT_TRUE(r.ok) << r.diagnostics;
    });
    std::vector<Rgb> const got = Probe(png, points);
    for (std::size_t i = 0; i < got.size(); ++i)
      ExpectNear(got[i], spots[i].colour, spots[i].tolerance, std::string(spots[i].what) + " on " + kSurfaceNames[k]);
    // The words are looked up in the PDF alone, whose text can be extracted as characters. Each is
    // searched by itself, so line breaks and order in pdftotext's output do not matter.
    if (kSurfaces[k] != Surface::pdf) continue;
    auto const words = zrtest::Run("pdftotext '" + dir + "/page.pdf' -").output;
    for (char const* w : {"cairo", "terminal", "test", "12345678901234567890", "left", "justified", "centre+d",
                          "right", "rotated", "ticscale", "linewidth", "lw", "pattern", "fill", "filled",
                          "polygons:", "Enhanced", "text:"})
      EXPECT_NE(words.find(w), std::string::npos) << w << " missing from\n" << words;
  }
}

// Line types from the 12-colour table, the dotted type -1, a density fill,
// the fill patterns, the point symbols and overlapping batched polygons, on
// every surface.
TEST(CairoSurfaces, LineTypesFillsPatternsAndPoints) {
  RequireTools();
  // Indexed by line type 0 to 9; type 9 is expected to be red again, like type 0.
  Rgb const table[] = {{255, 0, 0},   {0, 255, 0}, {0, 0, 255},    {255, 0, 255},   {0, 255, 255},
                       {255, 255, 0}, {0, 0, 0},   {255, 77, 0},   {128, 128, 128}, {255, 0, 0}};
  // Terminal units of pixel (x, y) from the top left.
  auto tx = [](int x) { return static_cast<unsigned>(x * 20); };
  // Terminal y grows upwards while pixels count downwards: y = 20 becomes (480 - 20) * 20 = 9200.
  // A y beyond kHeight would turn negative and wrap in the unsigned conversion.
  auto ty = [](int y) { return static_cast<unsigned>((kHeight - y) * 20); };
  // This drives the terminal's own functions instead of a script, so it opens a session itself
  // rather than going through RunOn. The ASSERT leaves just this lambda; Render carries on with
  // its checks.
  auto draw = [&](cairo_t* cr) {
    zplot::session_options options;
    options.terminal.cairo = cr;
    options.terminal.width = kWidth;
    options.terminal.height = kHeight;
    zplot::engine_session session(options);
    ASSERT_TRUE(session.do_string("set terminal cairo").ok);
    zplot::run_result const r = session.run([&] {
      zplot::term_start_plot();
      zplot::term_entry* const t = zplot::term;
      // Line lt runs from x = 20 to 180 at y = 20 + 15 * lt, so type 9 lies at y = 155. The probes
      // at x = 100 hit the middle of each line, and the width of 4 keeps antialiased edges away
      // from them.
      for (int lt = 0; lt <= 9; ++lt) {
        t->linetype(lt);
        t->linewidth(4);
        t->move(tx(20), ty(20 + 15 * lt));
        t->vector(tx(180), ty(20 + 15 * lt));
      }
      t->linetype(-1);
      t->linewidth(3);
      t->move(tx(20), ty(200));
      t->vector(tx(300), ty(200));
      t->linetype(0);  // red (255, 0, 0) at density 50
      // The low four bits hold the fill style and the bits above its parameter, here style 1 with
      // density 50. The box starts at its lower left corner and grows upwards, covering pixels
      // 200..240 by 20..60, so (220, 40) is its centre. Half red over white gives (255, 128, 128).
      t->fillbox(1 + (50 << 4), tx(200), ty(60), 40 * 20, 40 * 20);
      for (int n = 1; n <= 7; ++n) {
        t->linetype(-2);
        // Style 2 takes a pattern number in the upper bits. Box n starts at x = 260 + 40 * n and
        // is 30 px wide, which leaves a gap of 10 px to the next.
        t->fillbox(2 + (n << 4), tx(260 + 40 * n), ty(60), 30 * 20, 40 * 20);
      }
      for (int p = 0; p <= 12; ++p) {
        t->linetype(2);
        t->pointsize(3);
        // Symbol p is centred at x = 30 + 40 * p, y = 300, which is the middle of the 21 px window
        // measured for it below.
        t->point(tx(30 + 40 * p), ty(300), p);
      }
      // Overlapping polygons of one batch: the newer colour shows.
      zplot::corner_point older[4] = {{int(tx(100)), int(ty(400)), 1601}, {int(tx(200)), int(ty(400)), 0},
                                      {int(tx(200)), int(ty(460)), 0}, {int(tx(100)), int(ty(460)), 0}};
      // The first corner carries the fill style, 1601 = 1 + (100 << 4), or full density. The older
      // polygon spans x = 100..200 and this one 150..250, so x = 125 shows the older alone and x =
      // 175 lies in the overlap.
      zplot::corner_point newer[4] = {{int(tx(150)), int(ty(400)), 1601}, {int(tx(250)), int(ty(400)), 0},
                                      {int(tx(250)), int(ty(460)), 0}, {int(tx(150)), int(ty(460)), 0}};
      t->linetype(0);
      t->filled_polygon(4, older);
      t->linetype(2);
      t->filled_polygon(4, newer);
      zplot::term_end_plot();
    });
    EXPECT_TRUE(r.ok) << r.diagnostics;
    session.run_script({});
  };
  std::vector<std::pair<int, int>> points;
  // The order of these points fixes the indices used below: 0 to 9 are the line types, 10 the
  // density box, 11 and 12 the two polygons.
  for (int lt = 0; lt <= 9; ++lt) points.emplace_back(100, 20 + 15 * lt);
  points.emplace_back(220, 40);   // density 50 on red
  points.emplace_back(125, 430);  // older polygon alone
  points.emplace_back(175, 430);  // the overlap
  for (int k = 0; k < 3; ++k) {
    std::string const dir = zrtest::TempDir();
    std::string const png = Render(kSurfaces[k], dir, draw);
    std::vector<Rgb> const got = Probe(png, points);
    std::string const on = std::string(" on ") + kSurfaceNames[k];
    for (int lt = 0; lt <= 9; ++lt) ExpectNear(got[static_cast<std::size_t>(lt)], table[lt], 1, "line type " + std::to_string(lt) + on);
    ExpectNear(got[10], {255, 128, 128}, 1, "density 50" + on);
    ExpectNear(got[11], {255, 0, 0}, 1, "older polygon" + on);
    ExpectNear(got[12], {0, 0, 255}, 1, "newer polygon over the older" + on);
    // The dotted line has dots and gaps; patterns and points leave ink.
    auto const row = zrtest::Run("convert '" + png + "' -crop 200x1+40+200 -threshold 50% -format '%[fx:mean]' info:");
    double const white = std::atof(row.output.c_str());
    EXPECT_GT(white, 0.3) << "dotted line" << on;
    EXPECT_LT(white, 0.97) << "dotted line" << on;
    for (int n = 1; n <= 7; ++n) {
      // The 28 × 38 window sits one pixel inside the 30 × 40 box, so neighbouring white does not
      // count. For n = 1 it starts at x = 301 in a box from 300 to 330.
      auto const box = zrtest::Run("convert '" + png + "' -crop 28x38+" + std::to_string(261 + 40 * n) +
                                   "+21 -colorspace gray -format '%[fx:mean]' info:");
      double const mean = std::atof(box.output.c_str());
      if (n == 3) {
        EXPECT_LT(mean, 0.02) << "pattern 3 is solid" << on;
        continue;
      }
      EXPECT_LT(mean, 0.97) << "pattern " << n << on;
      EXPECT_GT(mean, 0.2) << "pattern " << n << on;
    }
    for (int p = 0; p <= 12; ++p) {
      auto const spot = zrtest::Run("convert '" + png + "' -crop 21x21+" + std::to_string(20 + 40 * p) +
                                    "+290 -colorspace gray -format '%[fx:mean]' info:");
      // A window without ink would have a mean of 1. The check asks for some ink, not for the
      // right shape.
      EXPECT_LT(std::atof(spot.output.c_str()), 0.99) << "point " << p << on;
    }
  }
}

TEST(CairoTestPage, HostContextComesBackAfterThePage) {
  LT::LCairoDC dc(200, 200);
  cairo_t* const cr = dc.get_Target();
  // Neither the offset nor the line width is cairo's default, so a terminal that merely reset the
  // context, rather than giving back the host's state, would be noticed.
  cairo_translate(cr, 3, 4);
  cairo_set_line_width(cr, 5);
  cairo_matrix_t before, after;
  cairo_get_matrix(cr, &before);
  // Both rounds use the same context, so the failing script starts from what the successful one
  // left. Its error comes after the test page is drawn, when the terminal has already changed the
  // context.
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
  // The `reset` stands before the palette command so that it cannot undo the limit of two colours.
  ASSERT_TRUE(session.do_string("set terminal cairo; reset; set palette maxcolors 2").ok);
  zplot::run_result const r = session.run([] {
    zplot::term_start_plot();
    // Units are 20 to the pixel, so y = 700 is 35 px up on the 40 px page, 5 px from the top. A
    // band at x = 5 covers 5..15 px and is probed at 10.
    auto band = [](double gray, int x) {
      zplot::set_color(gray);
      zplot::term->linewidth(6);
      zplot::term->move(static_cast<unsigned>(x * 20), 700);
      zplot::term->vector(static_cast<unsigned>((x + 10) * 20), 700);
    };
    band(0.3, 5);   // floor(0.6) / 1 = 0: black
    band(0.7, 25);  // floor(1.4) / 1 = 1: (1, 1, 0)
    // Quantising has to be off for the image: with two colours gray 0.5 would become floor(1.0) /
    // 1 = 1 and show as yellow instead of its own colour.
    zplot::sm_palette.use_maxcolors = 0;
    // Grays 0, 0.5, 1 of the default palette as an image over x 50..80 px.
    double grays[3] = {0, 0.5, 1};
    // The image runs from (1000, 600) to (1600, 200), pixels 50..80 across and 10..30 down, so its
    // three cells are 10 px wide and the probes at 53, 63 and 73 fall one in each. The second pair
    // of corners repeats the first.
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
  // For 0.5 the square root is 0.707, or 180 of 255; the cube is 0.125, or 32; and the sine of 180
  // degrees is 0.
  ExpectNear(got[3], {180, 32, 0}, 1, "image gray 0.5");
  ExpectNear(got[4], {255, 255, 0}, 1, "image gray 1");
}

TEST(CairoPalette, HostileValuesEndCleanly) {
  struct Case {
    std::string name;
    std::function<void()> draw;
    // Whether the run should succeed. A numeric extreme is expected to be absorbed, while the
    // unknown palette formula must end in a reported error.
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
      {"a batch of polygons off the page", [] {
         // These coordinates fit a 32-bit int but lie close to its lower end, so doubling one
         // would overflow. The polygon is sent twice to put more than one into the batch.
         zplot::corner_point far[3] = {{-2000000000, 5, 1601}, {-1900000000, 5, 0}, {-1900000000, 900, 0}};
         zplot::term->filled_polygon(3, far);
         zplot::term->filled_polygon(3, far);
       }, true},
  };
  for (Case const& c : cases) {
    // A new surface and context for each case, since a cairo error sticks and would otherwise show
    // up in the cases after it.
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
      // An ordinary line after the extreme value makes the terminal go on drawing with whatever
      // state that value left behind.
      zplot::term->move(10, 10);
      zplot::term->vector(500, 500);
      zplot::term_end_plot();
    });
    EXPECT_EQ(r.ok, c.ok) << c.name << ": " << r.diagnostics;
    // Cases may write to the palette directly, as the formula case does, so a script `reset`
    // follows each run.
    session.run_script({"reset"});
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS) << c.name;
  }
}

}  // namespace
