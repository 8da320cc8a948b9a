// The painting pass on a cairo image: extents, links, rules, cells,
// bullets and images, probed in the pixels.
#include <gtest/gtest.h>

#include <string>

#include "LT/CairoProbe.h"
#include "LT/LBitmap.h"
#include "controls/html/HtmlFixture.h"

namespace {

using LT::LColor;
using zrtest::Find;
using zrtest::PixelAt;
using zrtest::Render;
using zrtest::Width;

bool Near(zrtest::Pixel const& p, int r, int g, int b, int tolerance = 8) {
  return p.a > 200 && std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

// A small PNG as inline data: a solid square of the colour.
std::wstring InlinePng(unsigned size, LColor const& color) {
  LT::LBitmap bitmap(size, size, false);
  bitmap.Fill(0, 0, size, size, color);
  LT::LString base64;
  bitmap.SaveToString(base64);
  return L"data:image/png;base64," + base64;
}

TEST(HtmlPaint, NoTextPaintsNothing) {
  zrtest::RecordingDC dc(50, 50);
  LT::LHTML_Renderer r(&dc, 50, 50);
  EXPECT_EQ(r.Paint(), LT::LSize(-1, -1));
  EXPECT_EQ(r.get_BestSize(), LT::LSize(-1, -1));
  r.put_HTML(L"");
  EXPECT_EQ(r.get_BestSize(), LT::LSize(-1, -1));
}

TEST(HtmlPaint, OneWordExtent) {
  auto const r = Render(L"Hello");
  EXPECT_EQ(r.extent, LT::LSize(Width(L"Hello"), 12 + 2 + 3));
  ASSERT_EQ(r.dc->mTexts.size(), 1u);
  EXPECT_EQ(r.dc->mTexts[0].y, 2);  // top one size above the baseline
  EXPECT_EQ(r.r->get_BestSize(), r.extent);
}

TEST(HtmlPaint, ALinkIsUnderlinedAcrossItsWordsInTheLinkColour) {
  auto const r = Render(L"<FONT COLOR=red>x <A HREF=u>two words</A> y</FONT>");
  auto const* two = Find(r, L"two");
  auto const* words = Find(r, L"words");
  ASSERT_TRUE(two && words);
  EXPECT_EQ(two->color, LColor(0, 0, 255));
  EXPECT_EQ(words->color, LColor(0, 0, 255));
  EXPECT_EQ(Find(r, L"y")->color, LColor(0, 0, 0));  // the document colour, not the FONT's
  // Underlines: the first runs on to where the second starts.
  ASSERT_EQ(r.dc->mLines.size(), 2u);
  EXPECT_EQ(r.dc->mLines[0].x1, two->x);
  EXPECT_EQ(r.dc->mLines[0].x2, words->x);
  EXPECT_EQ(r.dc->mLines[0].y1, 15);
  // Blue in the pixels under the first word.
  auto const under = PixelAt(*r.dc, two->x + 2, 15);
  EXPECT_GT(under.a, 60);
  EXPECT_GT(under.b, under.r + 100);
}

TEST(HtmlPaint, RulesAndCellBoxes) {
  auto const r = Render(L"<P>a</P><HR><TABLE BORDER=2><TR BGCOLOR=#00ff00><TD>cell</TD>"
                        L"<TD BGCOLOR=white>same</TD></TR></TABLE>");
  // Two rule lines, dark then light.
  ASSERT_GE(r.dc->mLines.size(), 2u);
  auto const dark = r.dc->mLines[0];
  EXPECT_EQ(dark.x1, 0);
  EXPECT_EQ(dark.x2, 300);
  EXPECT_EQ(r.dc->mLines[1].y1, dark.y1 + 1);
  auto const rule = PixelAt(*r.dc, 100, dark.y1);
  EXPECT_GT(rule.a, 60);
  EXPECT_NEAR(rule.r, 96, 24);
  // The cell's background inside its box, beside its word.
  auto const* cell = Find(r, L"cell");
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(Near(PixelAt(*r.dc, cell->x - 1, cell->y + 1), 0, 255, 0));
  // A cell whose colour is the document's is not filled.
  auto const* same = Find(r, L"same");
  EXPECT_EQ(PixelAt(*r.dc, same->x - 1, same->y + 1).a, 0);
}

TEST(HtmlPaint, BorderZeroDrawsNoBoxAndTheExtentIgnoresIt) {
  auto const none = Render(L"<TABLE BORDER=0><TR><TD>cell</TD></TR></TABLE>");
  auto const boxed = Render(L"<TABLE BORDER=1><TR><TD>cell</TD></TR></TABLE>");
  EXPECT_GT(boxed.extent.width, none.extent.width);
}

TEST(HtmlPaint, ImagesAtTheirSizeOrScaled) {
  std::wstring const src = InlinePng(10, LColor(255, 0, 0));
  auto const own = Render(L"<IMG SRC=\"" + src + L"\">", 100, 100);
  EXPECT_EQ(own.extent, LT::LSize(10 + 3, 14 + 10 + 3));
  EXPECT_TRUE(Near(PixelAt(*own.dc, 5, 14 - 12 + 5), 255, 0, 0));
  auto const scaled = Render(L"<IMG WIDTH=30 HEIGHT=20 SRC=\"" + src + L"\">", 100, 100);
  EXPECT_TRUE(Near(PixelAt(*scaled.dc, 28, 2 + 18), 255, 0, 0));
  EXPECT_EQ(PixelAt(*scaled.dc, 32, 2 + 10).a, 0);
  // Too large a copy: the icon stands in and the space is kept.
  auto const huge = Render(L"<IMG WIDTH=99999999 HEIGHT=99999999 SRC=\"" + src + L"\">x", 100, 100);
  EXPECT_EQ(huge.r->mLayoutWidth, 32767);
  EXPECT_TRUE(PixelAt(*huge.dc, 3, 4).a > 0);  // the icon's frame
}

TEST(HtmlPaint, MissingImagesDrawTheIcon) {
  // Without SRC the icon is drawn and WIDTH pixels taken.
  auto const bare = Render(L"<IMG WIDTH=40>x", 200, 100);
  EXPECT_EQ(Find(bare, L"x")->x, 40);
  EXPECT_TRUE(PixelAt(*bare.dc, 0, 2).a > 0);
  // A source that loads nothing takes 16 x 16.
  auto const missing = Render(L"<IMG SRC=/nonexistent/picture.png>x", 200, 100);
  EXPECT_EQ(Find(missing, L"x")->x, 16);
  EXPECT_EQ(LT::GetIconBroken().get_Width(), 14u);
  EXPECT_EQ(LT::GetIconBroken().get_Height(), 16u);
}

TEST(HtmlPaint, TextOutsideThePaintAreaIsClipped) {
  zrtest::RecordingDC dc(80, 80);
  LT::LHTML_Renderer r(&dc, 60, 20);
  r.put_HTML(L"<FONT SIZE=7>WWWW WWWW WWWW</FONT>");
  LT::LSize const extent = r.Paint();
  int ink = 0;
  for (int y = 20; y < 80; ++y)
    for (int x = 0; x < 80; ++x) ink += PixelAt(dc, x, y).a > 0;
  EXPECT_EQ(ink, 0);
  EXPECT_GT(extent.height, 20);
}

}  // namespace
