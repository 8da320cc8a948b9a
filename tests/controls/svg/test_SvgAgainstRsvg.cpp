/*
 * Draws the same small SVG documents with LSVG_Renderer and with rsvg-convert and checks that the
 * two pictures agree. Each entry of the table becomes one test: its document is rendered to a PNG
 * by both programs, and Rmse measures how far apart they are through ImageMagick. A second
 * measurement against a blank page keeps a case from passing with nothing drawn. A separate test
 * at the end compares the height of arcs by scanning pixels, since a small shift in height could
 * hide within the error allowed for the table.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/TestSupport.h"
#include "controls/svg/SvgFixture.h"

namespace {

// RMSE of the two images, as a fraction of full scale. Our drawing sits
// half a pixel off the independent renderer's and insets strokes inside a
// circle's box, so edges differ by anti-aliasing; a wrong colour or shape
// costs several times this.
constexpr double kMaxRMSE = 0.045;
// Used for the document, our surface and the rsvg-convert options alike, so that both images have
// the same size. The viewBox cases use 60 x 45, the same 4:3 shape, so the handling of a differing
// aspect ratio plays no part.
constexpr int kW = 120, kH = 90;

// One picture: body goes between the svg tags and svgAttributes into the opening tag, where the
// viewBox cases need it. name labels failures and, with its hyphens replaced, becomes the test's
// name.
struct Case {
  char const* name;
  char const* body;
  char const* svgAttributes = "";
};

// The ~ in the raw string delimiter is needed because bodies contain )" themselves, as in
// rotate(30)", which would end a plain raw string. Except for the line, shapes get both fill and
// stroke, directly or by style: this renderer leaves an unstated fill empty, while the SVG default
// is black. Names must stay unique after hyphens become underscores.
Case const kCases[] = {
    {"rect", R"~(<rect x="10" y="10" width="60" height="40" fill="#3366cc" stroke="#000000"/>)~"},
    {"circle", R"~(<circle cx="60" cy="45" r="30" fill="orange" stroke="navy"/>)~"},
    {"ellipse", R"~(<ellipse cx="60" cy="45" rx="50" ry="25" fill="#228b22" stroke="none"/>)~"},
    {"line", R"~(<line x1="5" y1="5" x2="110" y2="80" stroke="#ff0000" stroke-width="4"/>)~"},
    {"polygon", R"~(<polygon points="10,10 100,20 60,80" fill="purple" stroke="black" stroke-width="2"/>)~"},
    {"polyline", R"~(<polyline points="10,80 40,10 70,80 100,10" fill="none" stroke="teal" stroke-width="3"/>)~"},
    {"path-lines", R"~(<path d="M 10 10 L 100 10 L 100 70 Z" fill="#cc3333" stroke="black"/>)~"},
    {"path-hv-rel", R"~(<path d="M 20 20 h 60 v 40 h -60 z" fill="gold" stroke="#000000" stroke-width="2"/>)~"},
    {"path-HV-abs", R"~(<path d="M 20 20 H 90 V 70 H 20 Z" fill="none" stroke="blue" stroke-width="3"/>)~"},
    {"path-cubic", R"~(<path d="M 10 80 C 30 10 90 10 110 80" fill="none" stroke="black" stroke-width="3"/>)~"},
    {"path-cubic-rel", R"~(<path d="M 10 80 c 20 -70 80 -70 100 0" fill="none" stroke="maroon" stroke-width="3"/>)~"},
    {"path-smooth", R"~(<path d="M 10 45 C 20 5 40 5 50 45 S 80 85 110 45" fill="none" stroke="green" stroke-width="3"/>)~"},
    {"path-smooth-rel", R"~(<path d="M 10 45 c 10 -40 30 -40 40 0 s 30 40 60 0" fill="none" stroke="green" stroke-width="3"/>)~"},
    {"path-arc", R"~(<path d="M 20 60 A 40 30 0 0 1 100 60 Z" fill="#88ccff" stroke="black" stroke-width="2"/>)~"},
    {"path-arc-rel", R"~(<path d="M 20 60 a 40 40 0 1 0 80 0" fill="none" stroke="red" stroke-width="3"/>)~"},
    {"viewbox", R"~(<rect x="5" y="5" width="50" height="35" fill="#993399" stroke="none"/>)~",
     R"~(viewBox="0 0 60 45")~"},
    {"viewbox-arc", R"~(<path d="M 10 30 A 25 25 0 0 1 50 30 Z" fill="#336633" stroke="none"/>)~",
     R"~(viewBox="0 0 60 45")~"},
    {"translate", R"~(<rect x="0" y="0" width="40" height="30" fill="navy" transform="translate(30,20)" stroke="none"/>)~"},
    {"rotate", R"~(<rect x="40" y="-10" width="50" height="20" fill="#aa5500" transform="rotate(30)" stroke="none"/>)~"},
    {"scale", R"~(<rect x="10" y="10" width="20" height="15" fill="#005577" transform="scale(2 3)" stroke="none"/>)~"},
    {"group-transform", R"~(<g transform="translate(20,10)"><circle cx="40" cy="35" r="25" fill="pink" stroke="none"/></g>)~"},
    {"opacity", R"~(<rect x="10" y="10" width="80" height="60" fill="#0000ff" opacity="0.5" stroke="none"/>)~"},
    {"fill-stroke-opacity",
     R"~(<rect x="15" y="15" width="80" height="55" fill="red" fill-opacity="0.3" stroke="black" stroke-opacity="0.6" stroke-width="6"/>)~"},
    {"classes",
     R"~(<style>.a { fill: #ff0000; stroke: none } .b { fill: #00aa00; stroke: none }</style>)~"
     R"~(<rect class="a" x="5" y="5" width="50" height="40"/><rect class="b" x="60" y="40" width="50" height="40"/>)~"},
    {"inline-style", R"~(<circle cx="60" cy="45" r="35" style="fill: #ffcc00; stroke: #333333; stroke-width: 1"/>)~"},
};

// Both images are softened alike first, which absorbs edge placement but
// not wrong colours or shapes.
double Rmse(std::string const& a, std::string const& b) {
  // The blurred copies go to new files, so the originals can be used for another comparison.
  // compare writes its metric to stderr, hence the redirection. Its exit status is not looked at,
  // because it is also non-zero when the images merely differ.
  auto const r = zrtest::Run("convert '" + a + "' -blur 0x1.5 '" + a + ".b.png' && convert '" + b +
                             "' -blur 0x1.5 '" + b + ".b.png' && compare -metric RMSE '" + a + ".b.png' '" + b +
                             ".b.png' null: 2>&1");
  // The output looks like "1638.4 (0.025)": an absolute value, then the fraction of full scale in
  // brackets. atof reads 0.025 and stops at the closing bracket. Output without a bracket counts
  // as 1.0, the largest difference, so a failed command cannot meet kMaxRMSE.
  std::size_t const open = r.output.find('(');
  if (open == std::string::npos) return 1.0;
  return std::atof(r.output.c_str() + open + 1);
}

class SvgAgainstRsvg : public ::testing::TestWithParam<Case> {};

TEST_P(SvgAgainstRsvg, AgreesWithinAntiAliasing) {
  ZR_REQUIRE_TOOL("rsvg-convert");
  ZR_REQUIRE_TOOL("compare");
  Case const& c = GetParam();
  // rsvg-convert needs the namespace to recognise the elements. Both programs get exactly this
  // text.
  std::string const svg = std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width=")") + std::to_string(kW) +
                          "\" height=\"" + std::to_string(kH) + "\" " + c.svgAttributes + ">" + c.body + "</svg>";
  std::string const dir = zrtest::TempDir();
  std::string const ours = dir + "/ours.png", theirs = dir + "/theirs.png", input = dir + "/in.svg";
  // The surface starts out white to match the -b white given to rsvg-convert; on a transparent one
  // the backgrounds would differ.
  zrtest::SvgResult const r = zrtest::RenderSvg(svg, kW, kH, true);
  ASSERT_EQ(r.status, CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_surface_write_to_png(r.surface.get(), ours.c_str()), CAIRO_STATUS_SUCCESS);
  zrtest::WriteFile(input, svg);
  auto const run = zrtest::Run("rsvg-convert -w " + std::to_string(kW) + " -h " + std::to_string(kH) +
                               " -b white -o '" + theirs + "' '" + input + "' 2>&1");
  ASSERT_EQ(run.status, 0) << run.output;
  double const rmse = Rmse(ours, theirs);
  EXPECT_LT(rmse, kMaxRMSE) << c.name;
  // The drawing is really there: against a blank page it differs clearly.
  zrtest::SvgResult const blank = zrtest::RenderSvg("<svg/>", kW, kH, true);
  // An error of 0.02 for the case, for example, requires the blank page to be more than 0.03 away
  // from the reference. This catches shapes so small or pale that leaving them out would still
  // pass the limit above.
  std::string const empty = dir + "/blank.png";
  cairo_surface_write_to_png(blank.surface.get(), empty.c_str());
  EXPECT_GT(Rmse(empty, theirs), 1.5 * rmse) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, SvgAgainstRsvg, ::testing::ValuesIn(kCases),
                         [](auto const& svgCase) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "path-arc" becomes "path_arc".
                           std::string n = svgCase.param.name;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

}  // namespace

namespace {

// The lowest row holding ink in the columns [from, to) of a white image.
int LowestInkRow(cairo_surface_t* image, int from, int to) {
  // Pending drawing must be flushed before the pixels are read directly. Rows are scanned from the
  // bottom up, so the first dark pixel found gives the answer; -1 means there is no ink in these
  // columns.
  cairo_surface_flush(image);
  unsigned char const* data = cairo_image_surface_get_data(image);
  int const stride = cairo_image_surface_get_stride(image), height = cairo_image_surface_get_height(image);
  for (int y = height - 1; y >= 0; --y)
    for (int x = from; x < to; ++x) {
      // Cairo's ARGB32 and RGB24 both store a pixel as a native 32-bit value with blue in the
      // lowest byte, so this reads our surface and a loaded PNG alike.
      std::uint32_t const pixel = *reinterpret_cast<std::uint32_t const*>(data + y * stride + 4 * x);
      if ((pixel & 0xff) < 128) return y;  // the blue channel of a dark pixel
    }
  return -1;
}

// Two equal half circles under a viewBox whose scale is not whole: the
// first starts from a move that was rounded to a whole pixel, the second
// from the first's end. Both reach as low as the independent renderer's.
TEST(SvgArcs, HalfCirclesAfterARoundedMoveKeepTheirHeight) {
  ZR_REQUIRE_TOOL("rsvg-convert");
  std::string const svg =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">)"
      R"(<path d="M 40 50 A 30 30 0 0 0 100 50 A 30 30 0 0 0 160 50" fill="none" stroke="black"/></svg>)";
  std::string const dir = zrtest::TempDir(), input = dir + "/arcs.svg", theirs = dir + "/arcs.png";
  zrtest::WriteFile(input, svg);
  auto const run = zrtest::Run("rsvg-convert -b white -o '" + theirs + "' '" + input + "' 2>&1");
  ASSERT_EQ(run.status, 0) << run.output;
  // Cairo returns an error surface rather than null when the file cannot be read, so the status is
  // what has to be checked.
  zrtest::SurfacePtr reference(cairo_image_surface_create_from_png(theirs.c_str()), &cairo_surface_destroy);
  ASSERT_EQ(cairo_surface_status(reference.get()), CAIRO_STATUS_SUCCESS);
  zrtest::SvgResult const ours = zrtest::RenderSvg(svg, 200, 100, true);
  ASSERT_EQ(ours.status, CAIRO_STATUS_SUCCESS);
  // The half circles span x 40 to 100 and 100 to 160. Each range stays five pixels clear of the
  // ends, so neither arc is measured through its neighbour.
  int const first = LowestInkRow(ours.surface.get(), 45, 95), second = LowestInkRow(ours.surface.get(), 105, 155);
  int const expected = LowestInkRow(reference.get(), 45, 95);
  EXPECT_EQ(LowestInkRow(reference.get(), 105, 155), expected);
  // The arcs have radius 30 about y 50 and so reach down to about row 80. The floor of 78 also
  // rules out -1 for an empty reference.
  EXPECT_GE(expected, 78);
  EXPECT_NEAR(first, expected, 1);
  EXPECT_NEAR(second, expected, 1);
}

}  // namespace
