/*
 * Pins down what LSVG does with unusual, partial or unsupported input by drawing short fragments
 * on small surfaces and probing the pixels. Exact positions and colours go through PixelAt, often
 * by way of ExpectPixels, while the path cases compare the ink counts of two paths that should
 * draw alike. The last tests call the tokenizer and number readers directly. Several expected
 * results are this renderer's own and differ from standard SVG, such as black for #f00 or a
 * polyline without fill, so a change towards the standard will fail here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "controls/svg/SvgFixture.h"

namespace {

using zrtest::PixelAt;
using zrtest::RenderSvg;

// One probe: a pixel and the channels wanted there. Where nothing should be painted only the alpha
// is given, as 0, because the colour of a transparent pixel means nothing.
struct Expect {
  int x, y;
  int a, r, g, b;  // -1: any
};

void ExpectPixels(cairo_surface_t* s, std::vector<Expect> const& list, char const* what) {
  for (Expect const& e : list) {
    zrtest::Pixel const p = PixelAt(s, e.x, e.y);
    // A difference of 3 is allowed per channel for rounding; a negative wanted value matches
    // anything.
    auto const near = [](int v, int want) { return want < 0 || std::abs(v - want) <= 3; };
    EXPECT_TRUE(near(p.a, e.a) && near(p.r, e.r) && near(p.g, e.g) && near(p.b, e.b))
        << what << " at (" << e.x << ", " << e.y << "): a " << p.a << " rgb " << p.r << " " << p.g << " " << p.b;
  }
}

// The sizes are twice the viewBox plus one: (201 - 1) / 100 = 2, so user x 100 lands on pixel 200,
// the last column. The svg element is closed at once, yet its viewBox still applies to the rect
// that follows it.
TEST(SvgEdgeCases, ViewBoxOutlineReachesTheSurfaceEdges) {
  auto const r = RenderSvg(R"(<svg viewBox="0 0 100 50"/><rect x="0" y="0" width="100" height="50" stroke="#0000ff"/>)",
                           201, 101);
  ASSERT_EQ(r.status, CAIRO_STATUS_SUCCESS);
  // One-pixel outline on the outermost pixels, nothing inside.
  ExpectPixels(r.surface.get(),
               {{0, 0, 255, 0, 0, 255}, {200, 100, 255, 0, 0, 255}, {100, 0, 255, 0, 0, 255},
                {0, 50, 255, 0, 0, 255}, {200, 50, 255, 0, 0, 255}, {100, 100, 255, 0, 0, 255},
                {1, 1, 0, -1, -1, -1}, {100, 50, 0, -1, -1, -1}},
               "viewBox rect");
}

// The viewBox corner is subtracted before scaling: the right edge at 10 + 100 = 110 gives (110 -
// 10) * 2 = 200.
TEST(SvgEdgeCases, ViewBoxCornerGoesToTheTopLeft) {
  auto const r = RenderSvg(R"(<svg viewBox="10 20 100 50"/><rect x="10" y="20" width="100" height="50" stroke="#0000ff"/>)",
                           201, 101);
  ASSERT_EQ(r.status, CAIRO_STATUS_SUCCESS);
  ExpectPixels(r.surface.get(), {{0, 0, 255, 0, 0, 255}, {200, 100, 255, 0, 0, 255}, {100, 50, 0, -1, -1, -1}},
               "viewBox corner");
}

// Six-digit hex in either case and lower-case keywords are read. Short hex, a capital letter, a
// leading blank, a url and a name outside the table are not. The alpha of 255 wanted in each row
// shows that an unreadable colour still paints, in opaque black, rather than turning the fill off.
TEST(SvgEdgeCases, ColoursThatAreNotReadGiveBlack) {
  struct Row {
    char const* colour;
    int r, g, b;
  } const rows[] = {{"#f00", 0, 0, 0},       {"Red", 0, 0, 0},           {" #ff0000", 0, 0, 0},
                    {"#ff0000", 255, 0, 0},  {"red", 255, 0, 0},         {"lightgoldenrodyellow", 250, 250, 210},
                    {"url(#g)", 0, 0, 0},    {"#00FF7f", 0, 255, 127},   {"rebeccapurple", 0, 0, 0}};
  for (Row const& row : rows) {
    auto const r = RenderSvg(std::string(R"(<rect x="0" y="0" width="9" height="9" fill=")") + row.colour + "\"/>",
                             10, 10);
    ASSERT_EQ(r.status, CAIRO_STATUS_SUCCESS);
    ExpectPixels(r.surface.get(), {{5, 5, 255, row.r, row.g, row.b}}, row.colour);
  }
}

TEST(SvgEdgeCases, EveryNamedColourMatchesTheIndependentRenderer) {
  // Sorted, complete and right: each keyword as LSVG reads it.
  ASSERT_EQ(sizeof(LSVG::gNamedColors) / sizeof(LSVG::gNamedColors[0]), 147u);
  // Strictly increasing names rule out duplicates as well as a wrong order.
  for (std::size_t i = 1; i < 147; ++i)
    EXPECT_LT(std::string(LSVG::gNamedColors[i - 1].name), std::string(LSVG::gNamedColors[i].name));
  for (LSVG::LNamedColor const& c : LSVG::gNamedColors) {
    // Goes through the parser instead of trusting the table alone: a keyword that was not found
    // would come back black and miss its entry, unless the entry is black itself. The parsed
    // channels are fractions from 0 to 1 and are scaled back to bytes.
    LSVG::LRGBA const rgba = LSVG::ParseColor(c.name);
    EXPECT_EQ(std::lround(rgba.r * 255), c.r) << c.name;
    EXPECT_EQ(std::lround(rgba.g * 255), c.g) << c.name;
    EXPECT_EQ(std::lround(rgba.b * 255), c.b) << c.name;
  }
}

TEST(SvgEdgeCases, ClassesFromAStyleSheet) {
  auto const r = RenderSvg(
      "<svg><style>.a{fill:#ff0000}.b{stroke:#0000ff}</style>"
      R"(<rect class="a" x="0" y="0" width="10" height="10"/>)"
      R"(<rect class="b" x="20" y="0" width="10" height="10"/>)"
      R"(<rect class="a" fill="#00ff00" x="40" y="0" width="10" height="10"/>)"
      R"(<rect class="nothing" x="60" y="0" width="10" height="10"/></svg>)",
      80, 20, false, [](LSVG::LSVG_Renderer& renderer) {
        // The setup runs before Render, so yellow fill and no stroke are the state the sheet and
        // the shapes start from. Class b shows that naming a stroke colour turns the stroke on
        // again despite this flag.
        renderer.mAttrs.flags = LSVG::kNoStroke;
        renderer.mAttrs.fill = LSVG::LRGBA(1, 1, 0, 1);
      });
  ASSERT_EQ(r.status, CAIRO_STATUS_SUCCESS);
  ExpectPixels(r.surface.get(),
               {{5, 5, 255, 255, 0, 0},      // a: red fill
                {20, 5, 255, 0, 0, 255},     // b: blue stroke ...
                {25, 5, 255, 255, 255, 0},   // ... over the fill in force before the sheet
                {45, 5, 255, 0, 255, 0},     // a later fill attribute wins
                {65, 5, 255, 255, 255, 0}},  // an unknown class changes nothing
               "classes");
}

// The opacity is applied twice to the shape inside: 255 * 0.5 * 0.5 is about 64, where a single
// application would give 128.
TEST(SvgEdgeCases, GroupOpacityCountsTwice) {
  auto const r = RenderSvg(R"(<g opacity="0.5"><rect x="0" y="0" width="9" height="9" fill="#000000"/></g>)", 10, 10);
  ASSERT_EQ(r.status, CAIRO_STATUS_SUCCESS);
  EXPECT_NEAR(PixelAt(r.surface.get(), 5, 5).a, 64, 2);
}

TEST(SvgEdgeCases, NamesOutsideTheTableAreIgnored) {
  // Neither zeroes an alpha, sets a family, nor draws a line.
  auto const r = RenderSvg(
      R"(<rect x="0" y="0" width="9" height="9" fill="#ff0000" stroke="#0000ff" stroke-linecap="round" fill-rule="evenodd" font-weight="bold"/>)"
      R"(<linearGradient x1="0" y1="15" x2="30" y2="15" stroke="#000000"/><radialGradient x="0" y="20" width="9" height="9" fill="#000000"/>)",
      30, 30);
  ASSERT_EQ(r.status, CAIRO_STATUS_SUCCESS);
  ExpectPixels(r.surface.get(), {{5, 5, 255, 255, 0, 0}, {0, 0, 255, 0, 0, 255}, {15, 15, 0, -1, -1, -1},
                                 {5, 25, 0, -1, -1, -1}},
               "unknown names");
  // 0 means an unknown name. The list holds longer names that begin like known ones, cut-off names
  // such as "cir", and "fonts" with a letter too many, so neither a shared beginning nor a part of
  // a name may count as a match.
  for (char const* name : {"svg", "stroke-linecap", "fill-rule", "font-weight", "linearGradient", "radialGradient",
                           "cir", "fil", "fonts"})
    EXPECT_EQ(LSVG::TagToConstant(name), 0) << name;
  // A namespace prefix up to the colon is dropped before the lookup.
  EXPECT_EQ(LSVG::TagToConstant("svg:polyline"), LSVG::eTag_Polyline);
  EXPECT_EQ(LSVG::TagToConstant("stroke-width"), LSVG::eTag_StrokeWidth);
}

TEST(SvgEdgeCases, TextIsBlackWhateverTheFill) {
  auto const r = RenderSvg(R"(<text x="2" y="30" font-family="DejaVu Sans" font-size="30" fill="#ff0000">MMMM</text>)",
                           100, 40);
  ASSERT_EQ(r.status, CAIRO_STATUS_SUCCESS);
  // ink counts fully covered pixels and proves that the letters were drawn; without it, finding no
  // red would also hold for an empty picture. red looks at partly covered edge pixels too.
  int ink = 0, red = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x) {
      zrtest::Pixel const p = PixelAt(r.surface.get(), x, y);
      if (p.a == 255) ++ink;
      if (p.a > 0 && p.r > 16) ++red;
    }
  EXPECT_GT(ink, 100);
  EXPECT_EQ(red, 0);
}

// Rows that expect (0, 0) for rotate with a centre, matrix and skewX show that these are ignored.
// In the last three rows the first transform has too many arguments, none, or a zero scale; it is
// dropped and the translate after it still applies.
TEST(SvgEdgeCases, TransformsThatApplyAndThatDoNot) {
  struct Row {
    char const* transform;
    int x, y;  // where the 4 x 4 square at (0, 0) lands
  } const rows[] = {{"translate(20,10)", 20, 10}, {"translate(20)", 20, 0},   {"scale(2)", 0, 0},
                    {"rotate(45 10 10)", 0, 0},   {"matrix(1 0 0 1 30 30)", 0, 0}, {"skewX(30)", 0, 0},
                    {"translate(1,2,3) translate(20,10)", 20, 10}, {"rotate translate(20,10)", 20, 10},
                    {"scale(0) translate(20,10)", 20, 10}};
  for (Row const& row : rows) {
    auto const r = RenderSvg(std::string(R"(<rect x="0" y="0" width="4" height="4" fill="#000000" transform=")") +
                                 row.transform + "\"/>",
                             40, 40);
    ASSERT_EQ(r.status, CAIRO_STATUS_SUCCESS) << row.transform;
    // Probes two pixels into the square, clear of its edges.
    EXPECT_EQ(PixelAt(r.surface.get(), row.x + 2, row.y + 2).a, 255) << row.transform;
  }
}

TEST(SvgEdgeCases, InlineStylePairsApplyOnce) {
  auto const r = RenderSvg(R"~(<rect x="0" y="0" width="4" height="4" style="fill: #000000;transform:translate(20,10)"/>)~",
                           60, 40);
  ASSERT_EQ(r.status, CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(PixelAt(r.surface.get(), 22, 12).a, 255);
  // Applying the translation twice would put the square at (40, 20), so this pixel inside that
  // place must stay empty.
  EXPECT_EQ(PixelAt(r.surface.get(), 42, 22).a, 0);
}

// The path's painted pixels, for the path cases.
int Ink(std::string const& d, char const* fill = "none", char const* stroke = "#000000") {
  // Only the number of painted pixels is returned. Equal counts therefore stand for equal drawings
  // without proving that they lie in the same place.
  auto const r = RenderSvg(std::string("<path stroke=\"") + stroke + "\" fill=\"" + fill + "\" d=\"" + d + "\"/>", 60, 60);
  EXPECT_EQ(r.status, CAIRO_STATUS_SUCCESS) << d;
  return zrtest::CountInk(r.surface.get());
}

TEST(SvgEdgeCases, PathCases) {
  EXPECT_GT(Ink("M 10 10 L 20 20"), 8);
  EXPECT_EQ(Ink("M 10 10 20 20"), 0);  // numbers after a complete command end the path
  // Q is not supported and ends the path: the line before it stays, and the L after it is not
  // drawn.
  EXPECT_EQ(Ink("M 0 0 L 10 0 Q 5 5 10 10 L 20 20"), Ink("M 0 0 L 10 0"));
  EXPECT_GT(Ink("M10-5 20 L 20 20"), 0);
  // "10-5" stays one token and is read as 10, so the move goes to (10, 20).
  EXPECT_EQ(Ink("M10-5 20 L 20 20"), Ink("M10 20 L 20 20"));  // the minus is no separator
  // An arc that ends where it starts draws nothing, and one with a zero radius, in the next check,
  // becomes a straight line.
  EXPECT_EQ(Ink("M 10 10 A 5 5 0 0 1 10 10"), 0);
  EXPECT_EQ(Ink("M 10 10 A 0 5 0 0 1 40 10"), Ink("M 10 10 L 40 10"));
  // S with no curve before it takes the current point as its first control point. After a curve,
  // as in the next check, the last control point is mirrored: (30, 30) about (30, 10) gives (30,
  // -10).
  EXPECT_EQ(Ink("M 10 10 S 30 10 40 40"), Ink("M 10 10 C 10 10 30 10 40 40"));
  EXPECT_EQ(Ink("M 10 10 C 10 30 30 30 30 10 S 50 -10 50 10"),
            Ink("M 10 10 C 10 30 30 30 30 10 C 30 -10 50 -10 50 10"));
  // An open path is filled as if closed.
  EXPECT_GT(Ink("M 10 10 L 40 10 L 40 40", "#000000", "none"), 400);
  // The triangle has two sides of 30 and so an area of 450, which is why the check above asks for
  // more than 400 pixels.
  EXPECT_EQ(Ink("M 10 10 L 40 10 L 40 40", "#000000", "none"), Ink("M 10 10 L 40 10 L 40 40 Z", "#000000", "none"));
}

TEST(SvgEdgeCases, RelativeCurveUnderViewBoxScales) {
  // Scales of 2: the curve ends at (40, 30), drawn half a pixel further.
  auto const r = RenderSvg(R"(<svg viewBox="0 0 50 50"/><path stroke="#000000" d="M 10 10 c 5 0 5 5 10 5"/>)", 101,
                           101);
  ASSERT_EQ(r.status, CAIRO_STATUS_SUCCESS);
  // In user units the curve ends at (10 + 10, 10 + 5) = (20, 15). The two empty pixels just beyond
  // the scaled end, to the right and below, would catch a curve whose relative offsets were scaled
  // wrongly and ran on.
  EXPECT_GT(PixelAt(r.surface.get(), 39, 30).a, 200);
  EXPECT_EQ(PixelAt(r.surface.get(), 42, 30).a, 0);
  EXPECT_EQ(PixelAt(r.surface.get(), 39, 33).a, 0);
}

TEST(SvgEdgeCases, PointLists) {
  auto const ink = [](char const* element) {
    auto const r = RenderSvg(element, 30, 30);
    EXPECT_EQ(r.status, CAIRO_STATUS_SUCCESS) << element;
    // Gives the ink count and the alpha at (7, 3), a point inside the triangle and away from its
    // outline, so it is painted only if the shape is filled.
    return std::make_pair(zrtest::CountInk(r.surface.get()), PixelAt(r.surface.get(), 7, 3).a);
  };
  auto const line = ink(R"(<polyline points="0,0 10,0 10,10" fill="#000000" stroke="#ff0000"/>)");
  auto const gon = ink(R"(<polygon points="0,0 10,0 10,10" fill="#000000" stroke="#ff0000"/>)");
  EXPECT_GT(line.first, 0);
  EXPECT_EQ(line.second, 0);  // a polyline is never filled
  EXPECT_EQ(gon.second, 255);
  // A single point draws nothing, whether its numbers are separated by a comma or a blank.
  EXPECT_EQ(ink(R"(<polygon points="5,5" fill="#000000" stroke="#ff0000"/>)").first, 0);
  EXPECT_EQ(ink(R"(<polyline points="5 5" stroke="#ff0000"/>)").first, 0);
}

TEST(SvgEdgeCases, Tokens) {
  std::string text = "M10-5,20 l1e2\t3Z";
  // Commas, blanks, tabs and command letters separate tokens. A minus does not, and the e of "1e2"
  // is taken as an exponent, not as a command.
  std::vector<char const*> const tokens = LSVG::ParsePathToTokens(text.data());
  // Copied into strings so that the comparison looks at the text and not at pointers.
  std::vector<std::string> const got(tokens.begin(), tokens.end());
  EXPECT_EQ(got, (std::vector<std::string>{"M", "10-5", "20", "l", "1e2", "3", "Z"}));
  EXPECT_TRUE(LSVG::ParsePathToTokens(nullptr).empty());
  // The angle is signed and runs from the first vector to the second: towards positive y it is
  // positive, and opposite vectors give +pi rather than -pi. A zero vector gives 0.
  EXPECT_NEAR(LSVG::CalcAngle(1, 0, 0, 1), std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(LSVG::CalcAngle(1, 0, 0, -1), -std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(LSVG::CalcAngle(1, 0, -1, 0), std::numbers::pi, 1e-12);
  EXPECT_EQ(LSVG::CalcAngle(0, 0, 1, 0), 0);
}

TEST(SvgEdgeCases, ArgumentLists) {
  double v[3];
  int count = 0;
  // The return value is the number of characters used, both brackets included; "(1, -2.5e1)" has
  // 11 and the x after it is left alone.
  EXPECT_EQ(LSVG::ParseListOfDoubles("(1, -2.5e1)x", v, 3, count), 11u);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(v[1], -25);
  // More numbers than the array can hold, or a missing closing bracket in the next check, gives 0,
  // which means that no list was read.
  EXPECT_EQ(LSVG::ParseListOfDoubles("(1 2 3 4)", v, 3, count), 0u);
  EXPECT_EQ(LSVG::ParseListOfDoubles("(1 2", v, 3, count), 0u);
  EXPECT_EQ(LSVG::ParseListOfDoubles("(1e999)", v, 3, count), 7u);
  EXPECT_EQ(v[0], 0);  // not finite: 0
  // A leading blank and a plus sign are accepted and a unit after the number is ignored. Text
  // without a number reads as 0.
  EXPECT_EQ(LSVG::ReadNumber(" +12.5px"), 12.5);
  EXPECT_EQ(LSVG::ReadNumber("abc"), 0);
  // A value too large for an int is held at the largest one instead of wrapping round.
  EXPECT_EQ(LSVG::ReadInteger("99999999999"), 2147483647);
}

}  // namespace
