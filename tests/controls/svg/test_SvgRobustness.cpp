/*
 * Feeds the SVG renderer broken, extreme and very large input and checks that cairo is still in a
 * good state afterwards. Most tests pass SVG text and a surface size to RenderSvg, then read the
 * returned status and probe pixels of the returned surface. The dash test also hands RenderSvg a
 * callback that reaches the renderer itself, and the null test builds its own renderer because it
 * needs one without a surface.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "controls/svg/SvgFixture.h"

namespace {

using zrtest::RenderSvg;

// Texts that once could hang, crash or put cairo in an error state; each
// must draw (or not) and leave the context sound.
TEST(SvgRobustness, HostileTextsLeaveCairoSound) {
  // Some entries are harmful only in combination: each scale(1e200) is a finite number, but the
  // two nested ones multiply to 1e400, beyond the largest double of about 1.8e308.
  char const* const texts[] = {
      R"~(<rect x="0" y="0" width="9" height="9" fill="#000000" transform="translate(1,2,3)"/>)~",
      R"~(<rect x="0" y="0" width="9" height="9" fill="#000000" transform="rotate("/>)~",
      R"~(<rect x="0" y="0" width="9" height="9" fill="#000000" transform="matrix(1 2)"/>)~",
      R"~(<rect x="0" y="0" width="9" height="9" fill="#000000" transform="scale(0)"/>)~",
      R"~(<rect x="0" y="0" width="9" height="9" fill="#000000" transform="scale(1e308)"/>)~",
      R"~(<g transform="scale(1e200)"><g transform="scale(1e200)"><circle cx="1" cy="1" r="1" fill="#000000"/></g></g>)~",
      R"~(<rect x="1e999" y="0" width="1e999" height="9" fill="#000000" stroke="#000000" stroke-width="1e999"/>)~",
      R"~(<circle cx="5" cy="5" r="1e300" fill="#000000" stroke="#000000"/>)~",
      R"~(<circle cx="5" cy="5" r="2" fill="#000000" stroke="#000000" stroke-width="20"/>)~",
      R"~(<ellipse cx="5" cy="5" rx="1e-300" ry="1e300" fill="#000000"/>)~",
      R"~(<path d="M 10 10 A 0 0 0 0 1 10 10" stroke="#000000"/>)~",
      R"~(<path d="M 10 10 A 1e300 1e-300 1e300 1 1 1e300 -1e300 a 5 5 0 1 1 nan inf" stroke="#000000"/>)~",
      R"~(<path d="m 5 5 l 1e308 1e308 c 1e308 0 0 1e308 -1e308 -1e308 s 1 1 1 1 z" fill="#000000" stroke="#000000"/>)~",
      R"~(<path d="h 5 v 5 m 3 3 z z a 3 3 0 0 0 4 4" stroke="#000000"/>)~",
      R"~(<text x="1" y="9" font-size="1e300">big</text><text font-size="-5">neg</text><text font-size="1e-300">tiny</text>)~",
      "<text x=\"1\" y=\"9\" font-family=\"\xff\xfe\">\xc3\x28\xed\xa0\x80\xf4\x90\x80\x80 ok</text>",
      // noncharacters, which cairo refuses as UTF-8
      "<text x=\"1\" y=\"9\" font-family=\"\xf2\xbf\xbf\xbf\xef\xbf\xbf\">\xef\xb7\x90\xf4\x8f\xbf\xbe</text>",
      R"~(<g transform="scale(1000)"><text x="0" y="0" font-size="100">huge</text></g>)~",
      R"~(<rect x="0" y="0" width="9" height="9" fill="#000000" opacity="nan" fill-opacity="-3" stroke-opacity="1e999" stroke="red"/>)~",
      R"~(<rect x="0" y="0" width="9" height="9" style="style:style:fill:red;transform:scale(0);stroke-width:-4" stroke="red"/>)~",
      R"~(<svg width="1e999cm" height="-3" viewBox="1e308 -1e308 1e-308 1e-308"><rect width="5" height="5" fill="red"/></svg>)~",
      R"~(<svg viewBox="0 0 0 0"/><svg viewBox="0 0 1e-320 1"/><rect width="5" height="5" fill="red"/>)~",
      R"~(<style>.a{fill:red .b{ } }}} {{ .{:;}</style><rect class="a" width="5" height="5"/>)~",
      "<svg><g><rect", "<", "<?xml?><!DOCTYPE x [<!ENTITY a 'b'>]><x>&a;&#0;&#xFFFFFFFF;</x>", "<a b='&#1114112;'/>",
  };
  // A cairo error sticks to its context or surface, so one look after the render also catches a
  // failure raised early in the text.
  for (char const* text : texts) {
    auto const r = RenderSvg(text, 20, 20);
    EXPECT_EQ(r.status, CAIRO_STATUS_SUCCESS) << text;
    EXPECT_EQ(cairo_surface_status(r.surface.get()), CAIRO_STATUS_SUCCESS) << text;
  }
}

TEST(SvgRobustness, DashesThatCairoRefusesAreSolid) {
  double const zero[] = {0, 0}, negative[] = {4, -1}, notFinite[] = {4, std::numeric_limits<double>::quiet_NaN()};
  // Each array has two entries, the count given to SetDash.
  for (double const* dashes : {zero, negative, notFinite}) {
    auto const r = RenderSvg(R"~(<rect x="2" y="2" width="10" height="10" fill="#ff0000" stroke="#000000"/>)~", 20, 20, false,
                             [&](LSVG::LSVG_Renderer& renderer) { renderer.SetDash(dashes, 2, 0); });
    ASSERT_EQ(r.status, CAIRO_STATUS_SUCCESS);
    // The rectangle spans 2 to 12 on both axes, so (7, 7) is well inside it.
    EXPECT_EQ(zrtest::PixelAt(r.surface.get(), 7, 7).r, 255);  // the fill is kept
    EXPECT_EQ(zrtest::PixelAt(r.surface.get(), 2, 7).a, 255);  // and the outline is solid
  }
}

// Wraps one black rectangle in the given number of balanced groups; Nested(2) gives two opening
// tags, the rectangle and two closing tags.
std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<g>";
  text += R"~(<rect x="0" y="0" width="9" height="9" fill="#000000"/>)~";
  for (int i = 0; i < depth; ++i) text += "</g>";
  return text;
}

// The nesting limit must lie between the two depths used here. Text beyond it leaves no ink at
// all, although the rectangle would cover most of the surface, and the refusal is not reported as
// a cairo error.
TEST(SvgRobustness, DeepNestingIsRefusedWhole) {
  auto const r = RenderSvg(Nested(100000), 10, 10);
  EXPECT_EQ(r.status, CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(zrtest::CountInk(r.surface.get()), 0);
  // Deep enough for any drawing still draws.
  auto const drawn = RenderSvg(Nested(2000), 10, 10);
  EXPECT_EQ(drawn.status, CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(zrtest::PixelAt(drawn.surface.get(), 5, 5).a, 255);
}

TEST(SvgRobustness, TenMegabytesOfPathData) {
  // Each round adds 20 characters and three lines, so the loop ends after 524288 rounds with about
  // 1.5 million segments.
  std::string d = "M 0 0";
  while (d.size() < 10u * 1024 * 1024) d += " L 1 1 L 99 0 L 0 99";
  // Dropping the first two characters removes the "M ", so the points begin with a number; the L
  // letters between the later pairs stay in.
  auto const r = RenderSvg("<path stroke=\"#000000\" d=\"" + d + "\"/><polyline stroke=\"#000000\" points=\"" + d.substr(2) + "\"/>", 100, 100);
  EXPECT_EQ(r.status, CAIRO_STATUS_SUCCESS);
  // The line from (1, 1) to (99, 0) passes x = 50 at a height of about 0.5, inside the top pixel
  // row.
  EXPECT_GT(zrtest::PixelAt(r.surface.get(), 50, 0).a, 0);
}

TEST(SvgRobustness, NullSurfaceAndNullText) {
  LSVG::LSVG_Renderer renderer(nullptr, 10, 10);
  // Render takes a char*, so the text is a writable array and not a literal.
  char text[] = "<rect width=\"5\" height=\"5\" fill=\"red\"/>";
  renderer.Render(text);
  renderer.Render(nullptr);
  EXPECT_NE(renderer.get_Status(), CAIRO_STATUS_SUCCESS);  // cairo's own nil context, never drawn on
}

}  // namespace
