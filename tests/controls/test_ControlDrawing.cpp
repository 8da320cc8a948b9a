// The shared control drawing and the simple shapes, recorded on the
// recorded-drawing surface (golden texts worked out from the geometry) and
// written as HTML (checked by xmllint).
#include <gtest/gtest.h>

#include <string>

#include "LT/LBitmap.h"
#include "LT/LHTML_DC.h"
#include "LT/LRecordDC.h"
#include "LT/LUnicode.h"
#include "common/TestSupport.h"
#include "controls/ControlFixtures.h"
#include "controls/ZControlFactory.h"
#include "controls/ZControl_SimpleShapes.h"
#include "controls/ZControl_Text.h"
#include "controls/zsControlBase_Label.h"
#include "controls/ZControlTypes.h"

namespace {

using zrtest::MapControl;
using zrtest::PropertyMap;
using zrtest::Props;
using zrtest::StubReport;

// The first line of a recording. Recorded cuts it off by length, so the expected texts hold
// drawing commands only.
std::wstring const kHeader = L"%LRecordDC\n";

std::wstring Recorded(LT::LRecordDC const& dc) { return dc.get_Text().substr(kHeader.size()); }

// The expected text of a filled rectangle: position, then width and height.
std::wstring Frect(int x, int y, int w, int h) {
  return L"/frect\n" + std::to_wstring(x) + L"\n" + std::to_wstring(y) + L"\n" + std::to_wstring(w) + L"\n" +
         std::to_wstring(h) + L"\n";
}

// Unlike Frect, the last two numbers are the end point and not a size.
std::wstring Line(int x1, int y1, int x2, int y2) {
  return L"/line\n" + std::to_wstring(x1) + L"\n" + std::to_wstring(y1) + L"\n" + std::to_wstring(x2) + L"\n" +
         std::to_wstring(y2) + L"\n";
}

// A brush of kind 1 has no colour line, while kind 0 is followed by its colour.
std::wstring const kTransparentBrush = L"/brush\n1\n";
// Recorded colours have eight digits: the property 112233 is expected here as 11223300.
std::wstring SolidBrush(wchar_t const* rgba) { return L"/brush\n0\n" + std::wstring(rgba) + L"\n"; }
// The style is the number of the border_style property, and the width is the border's thickness,
// one more than border_size.
std::wstring Pen(int style, wchar_t const* rgba, int width) {
  return L"/pen\n" + std::to_wstring(style) + L"\n" + rgba + L"\n" + std::to_wstring(width) + L"\n";
}

// The origin is (7, 3). In "^border" 1 is left, 2 top, 4 right and 8 bottom, so 6 means top and
// right, and 9 left and bottom.
TEST(DrawControlBase, BackgroundAndBorderSides) {
  struct Case {
    char const* name;
    PropertyMap props;
    std::wstring expected;
  };
  // For the solid border on all sides, a size of 1 gives strips 2 thick, which leaves 100 - 4 = 96
  // by 30 - 4 = 26 at (9, 5). The left and right strips take the full height and the corners, and
  // the other two fit between them. Only sides that are drawn shrink the background: with top and
  // right alone it still starts at x = 7. Lines of dashed and dotted borders are drawn over a
  // background of full size, the right one at 7 + 50 - 2 = 55.
  Case const cases[] = {
      {"no sides: the background alone, transparent by default",
       Props({{L"size", L"50;10"}}),
       kTransparentBrush + Frect(7, 3, 50, 10)},
      {"solid on all sides: inset background, strips that never overlap",
       Props({{L"size", L"100;30"}, {L"transparent", L"0"}, {L"back_color", L"112233"}, {L"^border", L"15"},
              {L"border_size", L"1"}, {L"border_color", L"FF0000"}}),
       SolidBrush(L"11223300") + Frect(9, 5, 96, 26) + SolidBrush(L"FF000000") + Frect(7, 3, 2, 30) +
           Frect(9, 3, 96, 2) + Frect(105, 3, 2, 30) + Frect(9, 31, 96, 2)},
      {"solid top and right, border size 0 draws one pixel",
       Props({{L"size", L"40;20"}, {L"^border", L"6"}}),
       kTransparentBrush + Frect(7, 4, 39, 19) + SolidBrush(L"00000000") + Frect(7, 3, 39, 1) +
           Frect(46, 3, 1, 20)},
      {"solid left and bottom",
       Props({{L"size", L"40;20"}, {L"^border", L"9"}, {L"border_size", L"2"}}),
       kTransparentBrush + Frect(10, 3, 37, 17) + SolidBrush(L"00000000") + Frect(7, 3, 3, 20) +
           Frect(10, 20, 37, 3)},
      {"dashed: full background, lines of the border's thickness",
       Props({{L"size", L"50;10"}, {L"^border", L"15"}, {L"border_style", L"1"}, {L"border_size", L"1"}}),
       kTransparentBrush + Frect(7, 3, 50, 10) + Pen(1, L"00000000", 2) + Line(7, 3, 7, 11) + Line(7, 3, 53, 3) +
           Line(55, 3, 55, 11) + Line(9, 11, 53, 11)},
      {"dotted bottom without a left side",
       Props({{L"size", L"50;10"}, {L"^border", L"8"}, {L"border_style", L"3"}}),
       kTransparentBrush + Frect(7, 3, 50, 10) + Pen(3, L"00000000", 1) + Line(7, 12, 56, 12)},
  };
  // The comparison covers the whole recording, so an extra command or a changed order fails as
  // well.
  for (Case const& c : cases) {
    MapControl control(c.props);
    LT::LRecordDC dc;
    DrawControlBase(control, dc, LT::LPoint(7, 3), nullptr);
    EXPECT_EQ(Recorded(dc), c.expected) << c.name;
  }
}

// The origin is (5, 6), and the shapes are made by the factory and drawn through the common
// ZControl interface.
TEST(SimpleShapes, DrawWithTheControlsOwnSettings) {
  struct Case {
    char const* name;
    unsigned long type;
    PropertyMap props;
    std::wstring expected;
  };
  // A line ignores draw_border, since the stroke is all it has: the vertical one still runs from y
  // = 6 to 6 + 60 - 1 = 65. For the rectangle draw_border decides alone, so "^border" 15 adds
  // nothing once it is 0, and without either property all sides are drawn. A solid or rounded
  // border insets the fill by its thickness, 30 - 2 = 28 wide, while a dashed one leaves the fill
  // at full size.
  Case const cases[] = {
      {"circle: fill and outline", eZControl_Circle,
       Props({{L"size", L"40;20"}, {L"transparent", L"0"}, {L"back_color", L"00FF00"}, {L"border_size", L"1"},
              {L"border_style", L"2"}}),
       SolidBrush(L"00FF0000") + L"/fellipse\n5\n6\n40\n20\n" + Pen(2, L"00000000", 2) +
           L"/ellipse\n5\n6\n40\n20\n"},
      {"circle: transparent, no outline", eZControl_Circle, Props({{L"size", L"40;20"}, {L"draw_border", L"0"}}),
       L""},
      {"line: horizontal by default, as thick as its stroke", eZControl_Line,
       Props({{L"size", L"100;7"}, {L"border_size", L"2"}, {L"border_color", L"0000FF"}}),
       SolidBrush(L"0000FF00") + Frect(5, 6, 100, 3)},
      {"line: vertical and dotted", eZControl_Line,
       Props({{L"size", L"7;60"}, {L"orientation", L"1"}, {L"border_style", L"3"}, {L"draw_border", L"0"}}),
       Pen(3, L"00000000", 1) + Line(5, 6, 5, 65)},
      {"rectangle: solid border strips around the inset fill", eZControl_Rect,
       Props({{L"size", L"30;20"}, {L"transparent", L"0"}}),
       SolidBrush(L"FFFFFF00") + Frect(6, 7, 28, 18) + SolidBrush(L"00000000") + Frect(5, 6, 1, 20) +
           Frect(6, 6, 28, 1) + Frect(34, 6, 1, 20) + Frect(6, 25, 28, 1)},
      {"rectangle: rounded", eZControl_Rect, Props({{L"size", L"30;20"}, {L"border_radius", L"4"}}),
       kTransparentBrush + L"/frrect\n6\n7\n28\n18\n4.000000\n" + Pen(0, L"00000000", 1) +
           L"/rrect\n5\n6\n30\n20\n4.000000\n"},
      {"rectangle: dashed, the fill keeps the full box", eZControl_Rect,
       Props({{L"size", L"30;20"}, {L"border_style", L"1"}}),
       kTransparentBrush + Frect(5, 6, 30, 20) + Pen(1, L"00000000", 1) + L"/rect\n5\n6\n30\n20\n"},
      {"rectangle: no border fills the whole box", eZControl_Rect,
       Props({{L"size", L"30;20"}, {L"draw_border", L"0"}, {L"^border", L"15"}}),
       kTransparentBrush + Frect(5, 6, 30, 20)},
  };
  for (Case const& c : cases) {
    StubReport report;
    // The cases are const, so the control works on a copy of the map, declared before it and thus
    // destroyed after it.
    PropertyMap props = c.props;
    std::unique_ptr<ZControl> control(ZControlFactory::Create(c.type, report, props));
    ASSERT_NE(control, nullptr) << c.name;
    // The type must survive the trip through the factory, which shows that it picked the matching
    // class.
    EXPECT_EQ(control->get_Type(), c.type) << c.name;
    ZControlInstance instance(control.get());
    LT::LRecordDC dc;
    EXPECT_EQ(control->RenderingOnDC(dc, LT::LPoint(5, 6), instance), L"") << c.name;
    EXPECT_EQ(Recorded(dc), c.expected) << c.name;
  }
}

// Only the length of a line comes from its size property; the other extent is border_size + 1. The
// 40 of the horizontal line becomes 3 + 1 = 4, and the 30 of the vertical one becomes 1 because no
// border size is set. Orientation 2 counts as vertical, just like 1.
TEST(SimpleShapes, LineBoxFollowsItsStroke) {
  StubReport report;
  PropertyMap horizontal = Props({{L"size", L"100;40"}, {L"border_size", L"3"}});
  ZControl_Line h(report, horizontal);
  EXPECT_EQ(h.get_Size(), LT::LSize(100, 4));
  ZControlInstance instance(&h);
  EXPECT_EQ(h.get_Height(instance), 4);
  PropertyMap vertical = Props({{L"size", L"30;40"}, {L"orientation", L"2"}});
  ZControl_Line v(report, vertical);
  EXPECT_EQ(v.get_Size(), LT::LSize(1, 40));
}

TEST(ScaleProportional, FitsInsideKeepingTheAspect) {
  struct Case {
    unsigned long w, h;
    LT::LSize expected;
  };
  // The bitmap starts at 100 x 50 and the smaller of the two factors wins: 300 x 300 allows 3 and
  // 6, giving 300 x 150, so it also grows. A zero on either side leaves the size alone. For 33 x
  // 1000 the height is 16.5 and rounds up to 17.
  Case const cases[] = {
      {40, 40, {40, 20}}, {300, 300, {300, 150}}, {0, 10, {100, 50}}, {10, 0, {100, 50}},
      {100, 50, {100, 50}}, {50, 100, {50, 25}}, {33, 1000, {33, 17}},
  };
  for (Case const& c : cases) {
    LT::LBitmap bitmap(100, 50, true);
    ScaleProportional(bitmap, c.w, c.h, true);
    EXPECT_EQ(LT::LSize(bitmap.get_Width(), bitmap.get_Height()), c.expected) << c.w << "x" << c.h;
  }
  // With no width or height there is no aspect to keep, so an empty bitmap must come back empty.
  LT::LBitmap empty;
  ScaleProportional(empty, 10, 10, false);
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(WebBase, AttributeText) {
  struct Case {
    PropertyMap props;
    std::wstring expected;
  };
  // The two parts are joined by a single space, which must not appear when one of them is missing.
  Case const cases[] = {
      {{}, L""},
      {Props({{L"id", L"total"}}), L"id=\"total\""},
      {Props({{L"attributes", L"class=\"sum\""}}), L"class=\"sum\""},
      {Props({{L"id", L"total"}, {L"attributes", L"class=\"sum\""}}), L"id=\"total\" class=\"sum\""},
      // The id is data and is escaped; the attributes are raw HTML by design.
      {Props({{L"id", L"a\" onclick=\"x<"}}), L"id=\"a&quot; onclick=&quot;x&lt;\""},
  };
  for (Case const& c : cases) {
    StubReport report;
    PropertyMap props = c.props;
    ZControl_Rect rect(report, props);
    EXPECT_EQ(rect.get_AttributesHTML(), c.expected);
  }
  // A control that is no web control has none.
  StubReport report;
  // The same properties that give a rectangle its attributes are set here, so the empty result
  // comes from the kind of control.
  PropertyMap props = Props({{L"id", L"x"}, {L"attributes", L"y"}});
  ZControl_Circle circle(report, props);
  EXPECT_EQ(circle.get_AttributesHTML(), L"");
}

// What xmllint answers for an XPath over the HTML document.
std::string XPath(std::string const& path, std::string const& expression) {
  // The expression stands in single quotes for the shell, so it may use only double quotes inside.
  // Errors are merged into the output and show up as a wrong answer in the comparison.
  zrtest::CommandResult r = zrtest::Run("xmllint --html --xpath '" + expression + "' '" + path + "' 2>&1");
  // xmllint ends its answer with a newline, which would spoil the exact comparisons.
  if (!r.output.empty() && r.output.back() == '\n') r.output.pop_back();
  return r.output;
}

std::string SaveHTML(LT::LHTML_DC const& dc) {
  // The bytes are read below as a C string, so the converted text has to end with a zero and is
  // cut at the first one.
  std::vector<char> utf8 = LT::ConvertStringToUTF8(dc.get_HTML());
  std::string path = zrtest::TempDir() + "/page.html";
  zrtest::WriteFile(path, std::string(utf8.data()));
  return path;
}

TEST(HTMLDrawing, LinksWrapTheBackgroundAndTheTextWithEscapedURLs) {
  ZR_REQUIRE_TOOL("xmllint");
  // The quote and the angle brackets would end the href and open a script element if they were
  // written unescaped.
  std::wstring const url = L"https://example.org/?a=1&b=\"2\"><script>";
  StubReport report;
  PropertyMap labelProps = Props({{L"size", L"240;30"}, {L"label", L"Total <b> & more"}, {L"link", url},
                                  {L"id", L"lab\"el"}, {L"attributes", L"class=\"big\""}, {L"^border", L"15"},
                                  {L"transparent", L"0"}, {L"back_color", L"EEEEEE"}});
  ZControl_Label label(report, labelProps);
  PropertyMap rectProps = Props({{L"size", L"40;40"}, {L"link", url}, {L"id", L"box"}, {L"border_radius", L"5"}});
  ZControl_Rect rect(report, rectProps);
  // Has no link, so it serves as the counterexample for the last check.
  PropertyMap plainProps = Props({{L"size", L"40;40"}, {L"label", L"plain"}});
  ZControl_Label plain(report, plainProps);

  LT::LHTML_DC dc;
  dc.put_Size(LT::LSize(400, 300));
  ZControlInstance li(&label), ri(&rect), pi(&plain);
  label.OnPlaceOnPage(li);
  plain.OnPlaceOnPage(pi);
  EXPECT_EQ(label.RenderingOnDC(dc, LT::LPoint(10, 10), li), L"");
  EXPECT_EQ(rect.RenderingOnDC(dc, LT::LPoint(200, 10), ri), L"");
  EXPECT_EQ(plain.RenderingOnDC(dc, LT::LPoint(10, 100), pi), L"");
  std::string const path = SaveHTML(dc);

  // The parser reports its complaints as text, so empty output means that it accepted the page.
  zrtest::CommandResult lint = zrtest::Run("xmllint --html --noout '" + path + "' 2>&1");
  EXPECT_EQ(lint.output, "");
  // Background and text of the label, and the rectangle's fill: three links,
  // each href the URL itself once the entities are read back.
  EXPECT_EQ(XPath(path, "count(//a)"), "3");
  std::string const urlUtf8 = hkr::String(url).toUTF8();
  // The parentheses matter: (//a)[2] is the second link of the document, while //a[2] would be any
  // link that is the second among its siblings.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(XPath(path, "string((//a)[" + std::to_string(i) + "]/@href)"), urlUtf8);
  // A script element could come only from the URL leaking out of its attribute.
  EXPECT_EQ(XPath(path, "count(//script)"), "0");
  // The id reads back with its quote, so it was escaped once and not twice.
  EXPECT_EQ(XPath(path, "string(//*[@class=\"big\"]/@id)"), "lab\"el");
  EXPECT_EQ(XPath(path, "count(//a//*[@id=\"box\"])"), "1");
  // Border strips lie outside the links: each link holds one element.
  EXPECT_EQ(XPath(path, "count(//a[count(*) != 1])"), "0");
  EXPECT_NE(XPath(path, "string(//a[2])").find("Total <b> & more"), std::string::npos);
  EXPECT_EQ(XPath(path, "count(//a//*[contains(text(), \"plain\")])"), "0");
}

}  // namespace
