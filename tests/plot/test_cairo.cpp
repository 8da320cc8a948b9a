// The cairo terminal drawing onto a host's context: pixels of an image
// surface read back, and the host's own state after the run.
#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <limits>
#include <memory>
#include <string>

#include "CairoPageSupport.h"
#include "PdfWordsSupport.h"
#include "PlotTestSupport.h"
#include "plot/language/error.h"
#include "plot/language/style.h"
#include "plot/render/term.h"

namespace {

using zptest::HostPage;
using zptest::Rgb;

// Draws through the cairo row in one page onto `page` of width × height
// pixels, then ends the run as a chart script does.
zplot::run_result Draw(HostPage& page, int width, int height, std::function<void()> const& draw) {
  // The session is local and is gone when Draw returns, so callers look at the page after the
  // engine has let go of the context.
  zplot::session_options options;
  options.terminal.cairo = page.cr;
  options.terminal.width = width;
  options.terminal.height = height;
  zplot::engine_session session(options);
  zplot::run_result const chosen = session.do_string("set terminal cairo");
  // An EXPECT is used because GoogleTest's ASSERT macros return without a value and do not compile
  // in a function that returns one.
  EXPECT_TRUE(chosen.ok) << chosen.diagnostics;
  // Terminal calls belong between the start and the end of the plot, so the callback runs there.
  // An engine error raised in it comes back in r and does not end the test program.
  zplot::run_result const r = session.run([&] {
    zplot::term_start_plot();
    draw();
    zplot::term_end_plot();
  });
  // This runs after a failed draw too. The result was stored beforehand, so callers see the
  // verdict on the drawing and not on this empty script.
  session.run_script({});
  return r;
}

// Terminal units (y up, 20 per pixel) of the pixel (x, y) counted from the top.
unsigned Tx(int x) { return static_cast<unsigned>(x * 20); }
// The y axis is turned over using the current page: with a height of 300 pixels ymax is 6000 and
// Ty(50) is 5000. It has to be called while the plot is open, and y must not exceed the page
// height, or the unsigned difference wraps round.
unsigned Ty(int y) { return zplot::term->ymax - static_cast<unsigned>(y * 20); }

void Line(int x1, int y1, int x2, int y2) {
  zplot::term->move(Tx(x1), Ty(y1));
  zplot::term->vector(Tx(x2), Ty(y2));
}

void ExpectNear(Rgb got, Rgb want, int tolerance, std::string const& what) {
  EXPECT_NEAR(got.r, want.r, tolerance) << what;
  EXPECT_NEAR(got.g, want.g, tolerance) << what;
  EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

TEST(CairoTerminal, PageGeometryFollowsThePlotSizeAndFont) {
  HostPage page(400, 300);
  unsigned xmax = 0, ymax = 0, v_char = 0, v_tic = 0, h_char = 0;
  double tscale = 0;
  zplot::run_result const r = Draw(page, 400, 300, [&] {
    // The fields are copied while the page is open, since they describe the page being drawn. 400
    // by 300 pixels at 20 units each give 8000 by 6000, and a character height of 240 units is 12
    // pixels.
    xmax = zplot::term->xmax;
    ymax = zplot::term->ymax;
    tscale = zplot::term->tscale;
    v_char = zplot::term->v_char;
    v_tic = zplot::term->v_tic;
    h_char = zplot::term->h_char;
  });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(xmax, 8000u);
  EXPECT_EQ(ymax, 6000u);
  EXPECT_EQ(tscale, 20);
  EXPECT_EQ(v_char, 240u);
  EXPECT_EQ(v_tic, 96u);
  EXPECT_GT(h_char, 20u);  // the digits of a 10-point font are several pixels wide
}

TEST(CairoTerminal, LineTypesTakeTheirTableColours) {
  // The index is the line type. The last entry equals the first, so line type 9 is expected to
  // start the colours again.
  Rgb const table[] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255}, {255, 0, 255},  {0, 255, 255},
                       {255, 255, 0}, {0, 0, 0},     {255, 77, 0}, {128, 128, 128}, {255, 0, 0}};
  HostPage page(200, 200);
  ASSERT_TRUE(Draw(page, 200, 200, [] {
                // The lines lie 15 pixels apart and are 4 wide, so they cannot touch. The samples
                // are taken halfway along and on the centre line, away from blended edges.
                for (int lt = 0; lt <= 9; ++lt) {
                  zplot::term->linetype(lt);
                  zplot::term->linewidth(4);
                  Line(20, 10 + 15 * lt, 180, 10 + 15 * lt);
                }
                // Line type -2 is drawn upright below the other ten, whose last one is at y = 145,
                // so its black is not mixed with their colours.
                zplot::term->linetype(-2);
                zplot::term->linewidth(4);
                Line(100, 170, 100, 195);
              }).ok);
  for (int lt = 0; lt <= 9; ++lt) ExpectNear(page.At(100, 10 + 15 * lt), table[lt], 1, "line type " + std::to_string(lt));
  ExpectNear(page.At(100, 185), {0, 0, 0}, 1, "line type -2");
}

TEST(CairoTerminal, LineTypeMinusOneIsDotted) {
  HostPage page(200, 40);
  ASSERT_TRUE(Draw(page, 200, 40, [] {
                zplot::term->linetype(-1);
                zplot::term->linewidth(3);
                Line(10, 20, 190, 20);
              }).ok);
  int inked = 0, blank = 0;
  // The line covers 160 sampled pixels, with its ends left out. Requiring both counts rules out
  // the two wrong pictures: a solid line has no blanks and a missing line has no ink. At 4.4
  // pixels a dot there is room for about 36 dots.
  for (int x = 20; x < 180; ++x) (page.At(x, 20).r < 128 ? inked : blank)++;
  // Dots every 4.4 pixels, gaps between them.
  EXPECT_GT(inked, 20);
  EXPECT_GT(blank, 40);
}

TEST(CairoTerminal, FillDensityLightensTowardsWhite) {
  // The density is a percentage of the colour over white. At 50 the green and blue parts rise to
  // half of 255, about 128; 150 must look like 100, so larger values are limited.
  struct Case {
    int density;
    Rgb want;
  } const cases[] = {{50, {255, 128, 128}}, {100, {255, 0, 0}}, {150, {255, 0, 0}}};
  for (Case const& c : cases) {
    HostPage page(100, 100);
    ASSERT_TRUE(Draw(page, 100, 100, [&] {
                  zplot::colorspec red;
                  red.type = zplot::TC_RGB;
                  red.lt = 0xFF0000;
                  zplot::term->set_color(&red);
                  // The fill style packs the density above the low four bits, where 1 stands for
                  // solid. The box is given by its lower left corner, so Ty(90) is its bottom edge
                  // and it reaches up to y = 10. Width and height are plain lengths and use Tx,
                  // because Ty would turn them over.
                  zplot::term->fillbox(c.density << 4 | 1, Tx(10), Ty(90), Tx(80), Tx(80));
                }).ok);
    ExpectNear(page.At(50, 50), c.want, 1, "density " + std::to_string(c.density));
  }
}

TEST(CairoTerminal, OverlappingBatchedPolygonsShowTheNewerColour) {
  HostPage page(100, 100);
  ASSERT_TRUE(Draw(page, 100, 100, [] {
                int const kSolid = 100 << 4 | 1;  // solid at density 100
                auto square = [&](int x0, int y0, int rgb) {
                  zplot::colorspec c;
                  c.type = zplot::TC_RGB;
                  c.lt = rgb;
                  zplot::term->set_color(&c);
                  // The style travels in each corner of the polygon. The coordinates are signed
                  // here, unlike the results of Tx and Ty, hence the casts.
                  zplot::corner_point corners[4] = {{static_cast<int>(Tx(x0)), static_cast<int>(Ty(y0)), kSolid},
                                                    {static_cast<int>(Tx(x0 + 50)), static_cast<int>(Ty(y0)), kSolid},
                                                    {static_cast<int>(Tx(x0 + 50)), static_cast<int>(Ty(y0 + 50)), kSolid},
                                                    {static_cast<int>(Tx(x0)), static_cast<int>(Ty(y0 + 50)), kSolid}};
                  zplot::term->filled_polygon(4, corners);
                };
                // The squares cover 10 to 60 and 30 to 80 and share 30 to 60. If polygons are
                // collected before painting, a change of colour must not let the older one end up
                // on top or take on the newer colour.
                square(10, 10, 0x0000FF);
                square(30, 30, 0x00FF00);
              }).ok);
  ExpectNear(page.At(20, 20), {0, 0, 255}, 1, "older alone");
  ExpectNear(page.At(45, 45), {0, 255, 0}, 1, "overlap");
  ExpectNear(page.At(70, 70), {0, 255, 0}, 1, "newer alone");
  ExpectNear(page.At(90, 20), {255, 255, 255}, 1, "outside");
}

TEST(CairoTerminal, PointNumbersRepeatEveryThirteen) {
  auto render = [](int number) {
    auto page = std::make_unique<HostPage>(60, 60);
    EXPECT_TRUE(Draw(*page, 60, 60, [&] {
                  zplot::term->linetype(-2);
                  zplot::term->pointsize(1);
                  zplot::term->point(Tx(30), Ty(30), number);
                }).ok);
    // Cairo may hold back drawing, so the surface has to be flushed before its memory is read
    // directly.
    cairo_surface_flush(page->surface);
    unsigned char const* d = cairo_image_surface_get_data(page->surface);
    // All 60 rows are copied at 60 pixels of four bytes, padding aside, so two symbols compare
    // equal when every byte of the picture does.
    return std::string(reinterpret_cast<char const*>(d), 60u * 4u * 60u);
  };
  // Symbols 0 to 12 form one cycle, so 13 has to be 0 again. The two inequalities make sure that
  // this is not true simply because all the symbols look alike.
  EXPECT_EQ(render(0), render(13));
  EXPECT_NE(render(0), render(1));
  EXPECT_NE(render(11), render(12));  // open and filled diamond
  // A negative number draws only the one-pixel dot.
  std::string const dot = render(-1);
  size_t inked = 0;
  // One byte in four is enough, as the symbol is black and its colour bytes are equal. The upper
  // bound of four leaves room for how the dot falls on the pixel grid.
  for (size_t i = 0; i < dot.size(); i += 4)
    if (static_cast<unsigned char>(dot[i]) < 128) ++inked;
  EXPECT_GE(inked, 1u);
  EXPECT_LE(inked, 4u);
}

TEST(CairoTerminal, ImagePixelsAndAlphaModuloByte) {
  HostPage page(40, 20);
  ASSERT_TRUE(Draw(page, 40, 20, [] {
                // Two RGBA pixels side by side: red opaque, blue with alpha 300 (44).
                double values[8] = {1, 0, 0, 255, 0, 0, 1, 300};
                // The two pixels are stretched over the whole 40 by 20 page, so each fills a
                // square of 20 and is sampled at its middle. Colours run from 0 to 1, but alpha is
                // a byte value, and 300 keeps its low eight bits: 300 - 256 = 44.
                zplot::corner_point corners[4] = {{static_cast<int>(Tx(0)), static_cast<int>(Ty(0)), 0},
                                                  {static_cast<int>(Tx(40)), static_cast<int>(Ty(20)), 0},
                                                  {static_cast<int>(Tx(0)), static_cast<int>(Ty(0)), 0},
                                                  {static_cast<int>(Tx(40)), static_cast<int>(Ty(20)), 0}};
                zplot::term->image(2, 1, values, corners, 2);
              }).ok);
  ExpectNear(page.At(10, 10), {255, 0, 0}, 1, "opaque");
  // Red and green of the white page are covered by 44/255 of nothing and keep 255 - 44 = 211. Blue
  // is full in both layers and stays 255.
  int const white = 255 - 44;  // blue at 44/255 over white
  ExpectNear(page.At(30, 10), {white, white, 255}, 2, "alpha 44");
}

// What a host reads back of its context.
struct HostState {
  cairo_matrix_t matrix;
  double width;
  int dashes;
  cairo_operator_t op;
  double r, g, b, a;
  double clip_x1, clip_y1, clip_x2, clip_y2;
  cairo_status_t status;
  double font_size;
};

HostState Read(cairo_t* cr) {
  HostState s{};
  cairo_get_matrix(cr, &s.matrix);
  s.width = cairo_get_line_width(cr);
  s.dashes = cairo_get_dash_count(cr);
  s.op = cairo_get_operator(cr);
  // Cairo gives red, green, blue and alpha back for a plain colour source. The test sets one
  // before reading, so the fields get real values.
  cairo_pattern_get_rgba(cairo_get_source(cr), &s.r, &s.g, &s.b, &s.a);
  cairo_clip_extents(cr, &s.clip_x1, &s.clip_y1, &s.clip_x2, &s.clip_y2);
  s.status = cairo_status(cr);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  // The field holds the font's ascent, not its nominal size. The ascent grows with the size, so a
  // font size left behind by the chart still shows as a difference.
  s.font_size = fe.ascent;
  return s;
}

void ExpectSame(HostState const& a, HostState const& b) {
  EXPECT_EQ(a.matrix.xx, b.matrix.xx);
  EXPECT_EQ(a.matrix.yy, b.matrix.yy);
  EXPECT_EQ(a.matrix.x0, b.matrix.x0);
  EXPECT_EQ(a.matrix.y0, b.matrix.y0);
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.dashes, b.dashes);
  EXPECT_EQ(a.op, b.op);
  EXPECT_EQ(a.r, b.r);
  EXPECT_EQ(a.g, b.g);
  EXPECT_EQ(a.b, b.b);
  EXPECT_EQ(a.clip_x1, b.clip_x1);
  EXPECT_EQ(a.clip_x2, b.clip_x2);
  EXPECT_EQ(a.clip_y2, b.clip_y2);
  EXPECT_EQ(a.font_size, b.font_size);
  EXPECT_EQ(b.status, CAIRO_STATUS_SUCCESS);
}

TEST(CairoTerminal, HostContextComesBackAsHandedIn) {
  for (bool fail : {false, true}) {
    HostPage page(200, 200);
    // Translation, clip, colour, line width, dashes and font size all differ from cairo's
    // defaults. A terminal that put back defaults instead of the host's own values would therefore
    // be noticed.
    cairo_translate(page.cr, 50, 50);
    cairo_rectangle(page.cr, 0, 0, 120, 120);
    cairo_clip(page.cr);
    cairo_set_source_rgb(page.cr, 0, 0.5, 0);
    cairo_set_line_width(page.cr, 7);
    double const dash[2] = {3, 1};
    cairo_set_dash(page.cr, dash, 2, 0);
    cairo_set_operator(page.cr, CAIRO_OPERATOR_OVER);
    cairo_set_font_size(page.cr, 17);
    HostState const before = Read(page.cr);
    zplot::run_result const r = Draw(page, 100, 100, [&] {
      zplot::term->linetype(0);
      zplot::term->linewidth(3);
      Line(10, 10, 90, 90);
      zplot::corner_point corners[3] = {{0, 0, 1}, {400, 0, 1}, {0, 400, 1}};
      zplot::term->filled_polygon(3, corners);
      zplot::term->filled_polygon(3, corners);
      // The error is raised before the page is ended and right after two filled polygons, so the
      // host's state must come back without a normal end of the plot.
      if (fail) zplot::int_error(zplot::NO_CARET, "stop in the page");
    });
    EXPECT_EQ(r.ok, !fail);
    ExpectSame(before, Read(page.cr));
    // A host rectangle drawn next lands on its own pixels.
    cairo_set_source_rgb(page.cr, 0, 0, 1);
    // The host's translation by 50 puts this rectangle on pixels 150 to 160, inside the clip. The
    // tolerance is 0 because its edges lie exactly on pixel borders and nothing is blended.
    cairo_rectangle(page.cr, 100, 100, 10, 10);
    cairo_fill(page.cr);
    ExpectNear(page.At(155, 155), {0, 0, 255}, 0, "host rectangle");
    // The chart's line was drawn inside the host's translation.
    ExpectNear(page.At(100, 100), {255, 0, 0}, 40, "chart diagonal");
  }
}

TEST(CairoTerminal, HostileValuesLeaveTheContextSound) {
  std::string const long_family(1000000, 'x');
  struct Case {
    std::string name;
    std::function<void()> draw;
  } const cases[] = {
      {"font size 0", [] { zplot::term->set_font("Sans,0"); }},
      {"font size -5", [] { zplot::term->set_font("Sans,-5"); }},
      {"font size 1e9", [] { zplot::term->set_font("Sans,1000000000"); }},
      {"long family", [&] { zplot::term->set_font(long_family.c_str()); }},
      {"invalid UTF-8 family", [] { zplot::term->set_font("\xff\xfe,12"); }},
      {"invalid UTF-8 text", [] { zplot::term->put_text(100, 100, "a\xc3(\xff"); }},
      {"NaN width", [] { zplot::term->linewidth(std::numeric_limits<double>::quiet_NaN()); Line(1, 1, 50, 50); }},
      {"huge width", [] { zplot::term->linewidth(1e300); Line(1, 1, 50, 50); }},
      {"NaN point size", [] { zplot::term->pointsize(std::nan("")); zplot::term->point(200, 200, 6); }},
  };
  for (Case const& c : cases) {
    HostPage page(100, 100);
    // Ordinary text and a line follow each odd value. A cairo context that has failed once keeps
    // its error status, so a single check at the end covers everything drawn before it.
    zplot::run_result const r = Draw(page, 100, 100, [&] {
      c.draw();
      zplot::term->put_text(200, 200, "after");
      Line(5, 5, 60, 5);
    });
    EXPECT_TRUE(r.ok) << c.name << ": " << r.diagnostics;
    EXPECT_EQ(cairo_status(page.cr), CAIRO_STATUS_SUCCESS) << c.name;
  }
}

TEST(CairoTerminal, OutOfRangeSizesAndImagesAreEngineErrors) {
  // Zero and 32768 lie just outside the accepted widths. Draw expects the choice of terminal to
  // succeed, so the refusal has to come when the page starts, and it must leave the host's context
  // without an error.
  for (int width : {0, 32768}) {
    HostPage page(10, 10);
    zplot::run_result const r = Draw(page, width, 10, [] {});
    EXPECT_FALSE(r.ok) << width;
    EXPECT_NE(r.error.find("out of range"), std::string::npos) << r.error;
    EXPECT_EQ(cairo_status(page.cr), CAIRO_STATUS_SUCCESS);
  }
  HostPage page(10, 10);
  zplot::run_result const r = Draw(page, 10, 10, [] {
    double value = 0;
    zplot::corner_point corners[4] = {};
    // There is just one double behind the pointer, although the call announces 40000 columns. The
    // size must be refused before the values are read.
    zplot::term->image(40000, 1, &value, corners, 1);
  });
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("too large"), std::string::npos) << r.error;
  EXPECT_EQ(cairo_status(page.cr), CAIRO_STATUS_SUCCESS);
}

TEST(CairoTerminal, NoContextDrawsNothing) {
  // Default options carry no context. The calls must still run to the end, so that a script works
  // without a page to draw on.
  zplot::engine_session session;
  zplot::run_result const r = session.run([] {
    zplot::term_start_plot();
    Line(1, 1, 5, 5);
    zplot::term->put_text(10, 10, "text");
    zplot::term_end_plot();
  });
  EXPECT_TRUE(r.ok) << r.diagnostics;
}

using Box = zptest::pdf_box;

std::string Command(std::string const& command) {
  std::string out;
  // The command's standard output is collected until the pipe closes. If the pipe cannot be opened
  // the result is empty, and the caller's search for a word in it then fails the test.
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}


TEST(CairoTerminal, TextsLandWhereTheyArePlacedOnAPdfPage) {
  std::string const pdf = ::testing::TempDir() + "cairo_texts.pdf";
  // The page measures 400 by 300 points and the terminal 400 by 300 pixels, so positions given to
  // Tx and Ty can be compared directly with the boxes read from the file.
  cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), 400, 300);
  cairo_t* cr = cairo_create(surface);
  zplot::session_options options;
  options.terminal.cairo = cr;
  options.terminal.width = 400;
  options.terminal.height = 300;
  {
    // The session lives in its own block and ends before cairo_destroy, because it works with the
    // bare pointer in its options.
    zplot::engine_session session(options);
    ASSERT_TRUE(session.do_string("set terminal cairo").ok);
    zplot::run_result const r = session.run([] {
      zplot::term_start_plot();
      auto text = [](int mode, int angle, int x, int y, char const* s) {
        // Justification and angle stay in force until changed, so the helper sets both for each
        // text. Modes 0, 1 and 2 place the left end, the middle and the right end on the point.
        zplot::term->justify_text(mode);
        zplot::term->text_angle(angle);
        zplot::term->put_text(Tx(x), Ty(y), s);
      };
      text(0, 0, 50, 50, "Left");
      text(1, 0, 200, 100, "Centre");
      text(2, 0, 350, 150, "Right");
      text(0, 90, 300, 250, "Upwards");
      text(0, 0, 50, 200, "A ^{B}");
      text(0, 0, 50, 250, "a_b");
      text(0, 0, 50, 120, "{/Sans:Bold Heavy} {/Sans-Italic Slanted} {/:Bold Plain}");
      zplot::term_end_plot();
    });
    EXPECT_TRUE(r.ok) << r.diagnostics;
    session.run_script({});
  }
  // The host ends its page: the chart added none.
  cairo_show_page(cr);
  // The file is complete once the context and the surface have both been released, so the tools
  // below must not run earlier.
  cairo_destroy(cr);
  cairo_surface_destroy(surface);

  std::string const info = Command("pdfinfo '" + pdf + "'");
  size_t const pages_at = info.find("Pages:");
  ASSERT_NE(pages_at, std::string::npos) << info;
  // The offset 6 skips "Pages:", and atoi passes over the blanks before the number.
  EXPECT_EQ(std::atoi(info.c_str() + pages_at + 6), 1);
  EXPECT_EQ(std::system(("qpdf --check '" + pdf + "' > /dev/null 2>&1").c_str()), 0);
  auto const words = zptest::PdfWords(pdf);
  auto box = [&](std::string const& w) {
    auto const it = words.find(w);
    // A missing word is reported here and an empty box returned, so the later comparisons fail
    // normally instead of reading through the end iterator.
    EXPECT_NE(it, words.end()) << w;
    return it == words.end() ? Box{} : it->second;
  };
  Box const left = box("Left"), centre = box("Centre"), right = box("Right"), up = box("Upwards");
  EXPECT_NEAR(left.x1, 50, 2);
  EXPECT_NEAR(left.y1 + (left.y2 - left.y1) / 2, 50, 3);  // centred on its point vertically
  EXPECT_NEAR((centre.x1 + centre.x2) / 2, 200, 2);
  EXPECT_NEAR(right.x2, 350, 2);
  EXPECT_GT(up.y2 - up.y1, 3 * (up.x2 - up.x1));  // runs upwards
  // Turned about its start, the text's foot lies a font height below it.
  EXPECT_GT(up.y2, 250);
  EXPECT_LT(up.y2, 262);
  Box const a = box("A"), b = box("B");
  EXPECT_LT(b.y2 - b.y1, a.y2 - a.y1);  // smaller
  EXPECT_LT(b.y1, a.y1);                // higher
  EXPECT_GT(b.x1, a.x2);
  // Fragments keep their own weight and slant.
  std::string const fonts = Command("pdffonts '" + pdf + "'");
  // The blank after the name keeps a longer one, such as a bold oblique face, from matching.
  // Either slanted name is accepted below, since it depends on the font that Sans resolves to.
  EXPECT_NE(fonts.find("Sans-Bold "), std::string::npos) << fonts;
  EXPECT_TRUE(fonts.find("Sans-Oblique ") != std::string::npos || fonts.find("Sans-Italic ") != std::string::npos)
      << fonts;
  EXPECT_NE(box("Heavy").x1, 0);
  std::string const plain = Command("pdftotext '" + pdf + "' -");
  // The underscore is subscript markup and must not be printed. The tool may see a gap before the
  // lowered letter, so both spellings are allowed.
  EXPECT_TRUE(plain.find("ab") != std::string::npos || plain.find("a b") != std::string::npos) << plain;
}

}  // namespace
