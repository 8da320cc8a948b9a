// The HTML control on its own: sources, growing, borders and the drawing
// inside them.
#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LT/LCairoDC.h"
#include "common/TestSupport.h"
#include "controls/ControlFixtures.h"
#include "controls/ZControlFactory.h"
#include "controls/ZControlInstance.h"
#include "controls/ZControlTypes.h"
#include "controls/ZControl_Text.h"
#include "controls/ZRP_Control_HTML.h"
#include "controls/html/HtmlFixture.h"
#include "controls/zsControlBase_HTML.h"

namespace {

using zrtest::Props;
using zrtest::StubReport;

// The report is declared before the control, so it is destroyed after it; the control is built on
// a reference to this report. The html pointer owns nothing: it is the same object as control,
// seen as its own class, and stays null if the factory gave something else.
struct Made {
  StubReport report;
  std::unique_ptr<ZControl> control;
  ZRP_Control_HTML* html = nullptr;
};

// The holder is made on the heap first, so the report keeps its address when the result is
// returned. OnInit runs only if the cast succeeded; a test that wants a clear failure checks html
// for null before using it.
std::unique_ptr<Made> Make(zrtest::PropertyMap props) {
  auto made = std::make_unique<Made>();
  made->control.reset(ZControlFactory::Create(eZControl_HTML, made->report, props));
  made->html = dynamic_cast<ZRP_Control_HTML*>(made->control.get());
  if (made->html) made->html->OnInit();
  return made;
}

// With no data property the control draws a placeholder, the bold word HTML in its default font.
TEST(HtmlControl, WithoutDataABoldWord) {
  auto m = Make(Props({{L"size", L"200;40"}}));
  ASSERT_NE(m->html, nullptr);
  EXPECT_EQ(m->html->get_Type(), 8015u);
  zrtest::RecordingDC dc(240, 80);
  ZControlInstance instance(m->control.get());
  m->html->OnPlaceOnPage(instance);
  EXPECT_EQ(m->html->RenderingOnDC(dc, LT::LPoint(10, 10), instance), L"");
  ASSERT_EQ(dc.mTexts.size(), 1u);
  EXPECT_EQ(dc.mTexts[0].text, L"HTML");
  EXPECT_TRUE(dc.mTexts[0].font.bold);
  EXPECT_EQ(dc.mTexts[0].font.family, L"Arial");
  EXPECT_EQ(dc.mTexts[0].font.size, 11);
  // A word's x is relative to the origin at the time of drawing, so the sum of both is its place
  // on the surface: the box starts at 10 and the text at 12.
  EXPECT_EQ(dc.mTexts[0].origin.x + dc.mTexts[0].x, 10 + 2);  // the default left indent
  // The origin is put back.
  EXPECT_EQ(dc.get_Origin(), LT::LPoint(0, 0));
}

// Prefixes are matched with their case: %FILE= names a file, but %file= is plain text. %FIELD=
// counts as text too, while %URL_FIELD= stands for a file named by a field. The kind does not
// depend on whether the file exists.
TEST(HtmlControl, SourceKindsInTheirOrder) {
  struct Case {
    wchar_t const* data;
    ZRP_Control_HTML::ESource kind;
  } const cases[] = {
      {L"%FILE=/no/such/file", ZRP_Control_HTML::kSourceFile},
      {L"%FIELD=html", ZRP_Control_HTML::kSourceText},
      {L"%URL_FIELD=path", ZRP_Control_HTML::kSourceFieldFile},
      {L"%file=x", ZRP_Control_HTML::kSourceText},
      {L"<P>inline</P>", ZRP_Control_HTML::kSourceText},
  };
  for (Case const& c : cases) {
    auto m = Make(Props({{L"size", L"200;40"}, {L"data", c.data}}));
    ASSERT_NE(m->html, nullptr);
    // The message shows the length of the data, which differs in every case (19, 11, 15, 7 and 13)
    // and so tells which one failed.
    EXPECT_EQ(m->html->get_SourceKind(), c.kind) << std::wstring(c.data).size();
  }
}

TEST(HtmlControl, FileTextIsReadOnceForTheControl) {
  std::string const dir = zrtest::TempDir();
  std::string const path = dir + "/page.html";
  // The two bytes C3 A9 are one character in UTF-8, so the value must come back with the single
  // U+00E9.
  zrtest::WriteFile(path, "<P>from \xC3\xA9 file</P>");
  auto m = Make(Props({{L"size", L"200;40"}, {L"data", L"%FILE=" + std::wstring(path.begin(), path.end())}}));
  EXPECT_EQ(m->html->get_FileValue(), L"<P>from \u00E9 file</P>");
  // The file is overwritten after the first read; a control that read it again for an instance
  // would now give the new text.
  zrtest::WriteFile(path, "changed");
  ZControlInstance a(m->control.get()), b(m->control.get());
  EXPECT_EQ(m->html->get_Value(a), L"<P>from \u00E9 file</P>");
  // The addresses are compared, not the texts: both instances must be given the one string the
  // control keeps.
  EXPECT_EQ(&m->html->get_Value(a), &m->html->get_Value(b));
  auto none = Make(Props({{L"size", L"200;40"}, {L"data", L"%FILE=/no/such/file.html"}}));
  EXPECT_EQ(none->html->get_FileValue(), L"");
}

// The 300 high box already has room for its short text and keeps its height. The forty paragraphs
// need more than 20 and grow the box only with can_grow set; empty data leaves it at 20.
TEST(HtmlControl, GrowingKeepsAtLeastItsHeight) {
  std::wstring const longText = L"<P>" + std::wstring(L"many words here ") + L"</P>";
  std::wstring text;
  for (int i = 0; i < 40; ++i) text += longText;
  struct Case {
    wchar_t const* grow;
    std::wstring data;
    int height;
    bool grows;
  } const cases[] = {
      {L"1", L"short", 300, false},
      {L"1", text, 20, true},
      {L"0", text, 20, false},
      {L"1", L"", 20, false},
  };
  for (Case const& c : cases) {
    auto m = Make(Props({{L"size", L"120;" + std::to_wstring(c.height)}, {L"can_grow", c.grow}, {L"data", c.data}}));
    ZControlInstance instance(m->control.get());
    int const h = m->html->get_Height(instance);
    if (c.grows) EXPECT_GT(h, c.height);
    else EXPECT_EQ(h, c.height);
    EXPECT_EQ(m->html->get_Height(instance), h);  // kept in the instance
  }
}

// Both indents are set to 0, so the whole difference between 200 and 194 comes from the borders: 3
// pixels on each side.
TEST(HtmlControl, LeftAndRightBorderOfSizeTwoNarrowTheLayoutBySix) {
  auto plain = Make(Props({{L"size", L"200;40"}, {L"left", L"0"}, {L"right", L"0"}}));
  auto bordered = Make(Props({{L"size", L"200;40"}, {L"left", L"0"}, {L"right", L"0"}, {L"^border", L"5"},
                              {L"border_size", L"2"}, {L"data", L"<P ALIGN=RIGHT>end</P>"}}));
  EXPECT_EQ(GetTextWidth(*plain->control), 200);
  EXPECT_EQ(GetTextWidth(*bordered->control), 194);
  zrtest::RecordingDC dc(240, 80);
  ZControlInstance instance(bordered->control.get());
  bordered->html->OnPlaceOnPage(instance);
  bordered->html->RenderingOnDC(dc, LT::LPoint(10, 10), instance);
  ASSERT_EQ(dc.mTexts.size(), 1u);
  LT::LFont const arial(L"Arial", 11, false, false);
  // Origin, x and the word's width add up to the word's right end. The line is right-aligned, so
  // it must end at 10 + 200 - 3 = 207, just inside the right border.
  EXPECT_EQ(dc.mTexts[0].origin.x + dc.mTexts[0].x + zrtest::Width(L"end", arial), 10 + 200 - 3);
  EXPECT_EQ(dc.mTexts[0].font, arial);
}

// fore_color colours the plain word, but the text inside the A element keeps the link blue.
TEST(HtmlControl, ForeColourIsTheDocumentColour) {
  auto m = Make(Props({{L"size", L"200;40"}, {L"fore_color", L"FF0000"}, {L"data", L"red <A>link</A>"}}));
  zrtest::RecordingDC dc(240, 80);
  ZControlInstance instance(m->control.get());
  m->html->OnPlaceOnPage(instance);
  m->html->RenderingOnDC(dc, LT::LPoint(0, 0), instance);
  ASSERT_EQ(dc.mTexts.size(), 2u);
  EXPECT_EQ(dc.mTexts[0].color, LT::LColor(255, 0, 0));
  EXPECT_EQ(dc.mTexts[1].color, LT::LColor(0, 0, 255));
}

}  // namespace

namespace {

// A right-aligned line in a box as wide as int allows, at a moved origin:
// the line's place plus the origin is past int on the cairo surface.
TEST(HtmlControl, BoxesAtTheEndOfIntDrawWithoutOverflow) {
  // The largest and the smallest int as width: adding the origin of 362 to a line start near
  // either end must not wrap round to a place on the surface.
  for (std::wstring const size : {L"2147483647;60", L"-2147483648;60"}) {
    auto m = Make(Props({{L"size", size}, {L"data", L"<P ALIGN=RIGHT>r</P><P ALIGN=CENTER>c</P>"}}));
    ASSERT_NE(m->html, nullptr);
    ZControlInstance instance(m->control.get());
    m->html->OnPlaceOnPage(instance);
    LT::LCairoDC dc(400, 80);
    EXPECT_EQ(m->html->RenderingOnDC(dc, LT::LPoint(362, 10), instance), L"");
    EXPECT_EQ(dc.get_Origin(), LT::LPoint(0, 0));
    // Both lines lie far outside the surface: nothing of them wraps onto it.
    cairo_surface_t* surface = dc.get_CairoSurface();
    // Cairo may still hold back drawing; its pixels may be read directly only after a flush.
    cairo_surface_flush(surface);
    unsigned char const* data = cairo_image_surface_get_data(surface);
    // A row can be longer in memory than its 400 pixels, so rows are stepped by the stride and not
    // by the width.
    int const stride = cairo_image_surface_get_stride(surface);
    // Counts the pixels whose fourth byte is not zero. In cairo's ARGB32 format on a little-endian
    // machine that byte is the alpha, so ink of whatever colour is found.
    int inked = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 400; ++x) inked += data[y * stride + 4 * x + 3] != 0;
    EXPECT_EQ(inked, 0) << size;
  }
}

}  // namespace
