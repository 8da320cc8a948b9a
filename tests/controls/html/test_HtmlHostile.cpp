// Texts built to break the renderer: each is laid out and painted to the
// end, under the sanitizers, with sound results.
#include <gtest/gtest.h>

#include <string>

#include "controls/html/HtmlFixture.h"

namespace {

using zrtest::Find;
using zrtest::Render;

std::wstring Repeat(std::wstring const& piece, int count) {
  std::wstring out;
  out.reserve(piece.size() * count);
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

// The spans are the largest int, a negative one, zero and a number past 64 bits. The cell after
// the span must still be drawn, and no block may reach further right than 1048576.
TEST(HtmlHostile, HugeColumnSpansStayInsideTheTable) {
  for (std::wstring const span : {L"2147483647", L"-5", L"0", L"99999999999999999999"}) {
    auto const r = Render(L"<TABLE BORDER=1><TR><TD>a</TD><TD COLSPAN=" + span + L">b</TD><TD>c</TD></TR></TABLE>");
    ASSERT_NE(Find(r, L"c"), nullptr);
    for (auto const& b : r.r->mBlocks) EXPECT_LE(b.right, 1 << 20);
  }
}

TEST(HtmlHostile, CellsPastTheLastColumnContinueTheLastCell) {
  std::wstring text = L"<TABLE BORDER=1><TR>";
  for (int i = 0; i < 300; ++i) text += L"<TD>c" + std::to_wstring(i) + L"</TD>";
  text += L"</TR></TABLE>after";
  auto const r = Render(text, 300, 200);
  int cells = 0;
  // The table's border is set on its cell blocks, so counting those with border 1 counts the
  // cells: c0 to c127 get their own, and c128 to c299 go on in the last one.
  for (auto const& b : r.r->mBlocks) cells += b.border == 1;
  EXPECT_EQ(cells, 128);
  auto const* last = Find(r, L"c127");
  auto const* later = Find(r, L"c299");
  ASSERT_TRUE(last && later);
  EXPECT_GE(later->x, last->x);  // in the same cell
  EXPECT_NE(Find(r, L"after"), nullptr);
}

TEST(HtmlHostile, FontSizesAreBounded) {
  auto const big = Render(L"<FONT SIZE=99999>x</FONT>");
  EXPECT_EQ(Find(big, L"x")->font.size, 1000);
  auto const nested = Render(Repeat(L"<FONT SIZE=+1>", 1000) + L"x");
  // Each +1 multiplies the current size, so a thousand of them would run far past the limit of
  // 1000 without a bound at every step.
  EXPECT_EQ(Find(nested, L"x")->font.size, 1000);
  auto const down = Render(Repeat(L"<FONT SIZE=-1>", 1000) + L"x");
  EXPECT_EQ(Find(down, L"x")->font.size, 1);
}

TEST(HtmlHostile, HugeImagesKeepTheirSpaceWithoutAPicture) {
  auto const r = Render(L"<IMG WIDTH=99999999 HEIGHT=99999999 SRC=nowhere.png>x", 100, 100);
  EXPECT_EQ(r.r->mLayoutWidth, 32767);
  // The picture is not made; its box is kept: the next word wraps below it.
  EXPECT_EQ(Find(r, L"x")->x, 0);
  EXPECT_GT(Find(r, L"x")->y, 32767);
}

TEST(HtmlHostile, BadCharacterReferencesGiveTheReplacementCharacter) {
  // In turn: zero, a lone surrogate, and two numbers too large for 32 bits.
  auto const r = Render(L"&#0; &#xD800; &#99999999999; &#xFFFFFFFFFFFF;");
  ASSERT_EQ(r.dc->mTexts.size(), 4u);
  for (auto const& t : r.dc->mTexts) EXPECT_EQ(t.text, L"\uFFFD");
}

TEST(HtmlHostile, AMillionAmpersandsWithoutSemicolon) {
  auto const r = Render(std::wstring(1000000, L'&'), 300, 200, true);
  ASSERT_FALSE(r.dc->mTexts.empty());
  EXPECT_EQ(r.dc->mTexts[0].text, std::wstring(1023, L'&'));  // words are cut
  // The only semicolon stands at the very end. Searching for it anew from each of the 50000
  // ampersands would take about 2.5 billion steps, so this case would show in the running time.
  auto const spaced = Render(Repeat(L"& ", 50000) + L";", 300, 200, false);
  EXPECT_GT(spaced.r->mBlocks.size(), 0u);
}

// The indent must come back to exactly 0 after 100000 levels, even though the levels are far more
// than any page can show.
TEST(HtmlHostile, DeeplyNestedLists) {
  auto const r = Render(Repeat(L"<UL>", 100000) + L"x" + Repeat(L"</UL>", 100000) + L"end", 300, 200);
  auto const* end = Find(r, L"end");
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->x, 0);
  for (auto const& b : r.r->mBlocks) EXPECT_GE(b.height, 0);
}

TEST(HtmlHostile, BlocksAndFontsAreBounded) {
  // Painting is left out, as the limits already apply while put_HTML lays the text out.
  auto const r = Render(Repeat(L"<P>", 600000) + L"x", 300, 200, false);
  EXPECT_EQ(r.r->mBlocks.size(), LT::LHTML_Renderer::kMaxBlocks);
  auto const fonts = Render(Repeat(L"<B>", 300000) + L"x", 300, 200, false);
  EXPECT_LE(fonts.r->mFontStack.size(), LT::LHTML_Renderer::kMaxFontDepth);
}

TEST(HtmlHostile, AFullWidthTableInsideAListSettles) {
  auto const r = Render(L"<UL><LI><TABLE WIDTH=100%><TR><TD>x</TD></TR></TABLE></UL>", 300, 200);
  // One widening: the list's indent plus the table (percentages are of the
  // caller's width, so a second pass fits).
  EXPECT_EQ(r.r->mLayoutWidth, 48 + 292);
  EXPECT_NE(Find(r, L"x"), nullptr);
}

TEST(HtmlHostile, UnbalancedAndBrokenMarkup) {
  // The text with a null character is built with its length of 3; without it the string would end
  // at the x.
  for (std::wstring const& text :
       {std::wstring(L"</B></FONT></TD></TR></TABLE></UL></PRE></H1>x"), std::wstring(L"<"), std::wstring(L"<!--"),
        std::wstring(L"<P ALIGN=\"never closed"), std::wstring(L"<TD>outside<TR>a"), std::wstring(L"&#"),
        std::wstring(L"<TABLE><TABLE><TR><TD>a<TABLE><TR><TD>b"), Repeat(L"<TR><TD>", 2000),
        std::wstring(L"x\0y", 3), Repeat(L"<PRE>\t\n", 1000), Repeat(L"<HR>", 1000)}) {
    // No result is compared: each text only has to get through layout, painting and the best size
    // without a crash or an endless loop.
    auto const r = Render(text);
    (void)r.r->get_BestSize();
  }
}

}  // namespace
