// The layout pass: block positions and line starts for the edge cases of
// the vocabulary, with widths measured in the same pinned fonts.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "controls/html/HtmlFixture.h"

namespace {

using LT::LColor;
using LT::LHTML_Block;
using LT::LHTML_Renderer;
using zrtest::Find;
using zrtest::Render;
using zrtest::Width;

// The renderer's starting font, also the default of Width. Many numbers below follow from its size
// of 12: lines are 14 apart and a list indents by 48.
LT::LFont const kBase(L"Sans", 12, false, false);

TEST(HtmlLayout, OneWordIsOneBlockAtTheTopLeft) {
  // Paint is not called, so these blocks come from put_HTML alone.
  auto const r = Render(L"Hello", 300, 200, false);
  ASSERT_EQ(r.r->mBlocks.size(), 1u);
  LHTML_Block const& b = r.r->mBlocks[0];
  EXPECT_EQ(b.x, 0);
  EXPECT_EQ(b.y, 14);  // base size + 2
  EXPECT_EQ(b.right, 300);
  EXPECT_EQ(b.lines[0], 0);
  EXPECT_EQ(b.height, 14);
  EXPECT_EQ(r.r->mLayoutWidth, 300);
}

// Line starts of a one-line paragraph for each alignment.
TEST(HtmlLayout, AlignmentSetsTheLineStart) {
  // The space is measured between two exclamation marks, whose own width is then taken off. That
  // gives its width even if a measure drops blanks at the ends of a text.
  int const w = Width(L"Hello") + LT::MeasureSingleLineText(L"! !", kBase).width -
                LT::MeasureSingleLineText(L"!!", kBase).width + Width(L"world");
  struct Case {
    wchar_t const* align;
    int start;
  } const cases[] = {
      {L"RIGHT", 300 - w}, {L"right", 300 - w}, {L"CENTER", (300 - w) / 2}, {L"LEFT", 0}, {L"justify", 0},
  };
  for (Case const& c : cases) {
    auto const r = Render(std::wstring(L"<P ALIGN=") + c.align + L">Hello world</P>");
    ASSERT_GE(r.r->mBlocks.size(), 2u);
    // The P tag opens the second block; the first one stands for the text before it, which is
    // empty here.
    LHTML_Block const& p = r.r->mBlocks[1];
    EXPECT_EQ(p.lines[0], c.start) << c.align;
    // The painting draws from that start: the line ends at the right edge.
    auto const* world = Find(r, L"world");
    ASSERT_NE(world, nullptr);
    if (std::wstring(c.align) == L"RIGHT") {
      EXPECT_EQ(world->x + Width(L"world"), 300);
    }
  }
}

// Five words at two a line make lines of two, two and one. Only the first word of a line is drawn
// at x = 0, so those words give the tops of the lines.
TEST(HtmlLayout, WordsWrapAtTheRightEdgeAndStartAtTheBlockLeft) {
  int const one = Width(L"aaaa");
  auto const r = Render(L"aaaa aaaa aaaa aaaa aaaa", one * 2 + 8);
  std::vector<int> tops;
  for (auto const& t : r.dc->mTexts) {
    if (t.x == 0) tops.push_back(t.y);
  }
  // Two words a line (the space fits, a third does not): three lines.
  ASSERT_EQ(tops.size(), 3u);
  EXPECT_EQ(tops[1] - tops[0], 14);
  EXPECT_EQ(tops[2] - tops[1], 14);
}

TEST(HtmlLayout, AWordWiderThanTheWidthWidensTheLayout) {
  int const wide = Width(L"Extraordinarily");
  // The wide word comes last, in the middle and alone. Each time the layout must end up as wide as
  // that word, not as the 40 asked for, and not wider because of its neighbours.
  for (std::wstring const text : {L"a Extraordinarily", L"a Extraordinarily b c", L"Extraordinarily"}) {
    auto const r = Render(text, 40);
    EXPECT_EQ(r.r->mLayoutWidth, wide) << std::string(text.begin(), text.end());
    auto const* word = Find(r, L"Extraordinarily");
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->x, 0);  // on a line of its own
  }
  // Two wide items in one text: one restart to the widest.
  auto const r = Render(L"Extraordinarily <IMG WIDTH=500 HEIGHT=4> x", 40);
  EXPECT_EQ(r.r->mLayoutWidth, 500);
}

// One step is a factor of 1.2 from size 3, which is 12 pixels, and fractions are cut off. Size 5
// is 12 * 1.44 = 17.28, so 17; size 1 is 12 / 1.44 = 8.33, so 8; size 7 is 24.88, so 24. Results
// are held between 1 and 1000.
TEST(HtmlLayout, FontSizes) {
  struct Case {
    wchar_t const* size;
    int pixels;
  } const cases[] = {
      {L"5", 17}, {L"3", 12}, {L"+1", 14}, {L"-1", 10}, {L"1", 8}, {L"7", 24}, {L"99999", 1000}, {L"-99999", 1},
  };
  for (Case const& c : cases) {
    auto const r = Render(std::wstring(L"a <FONT SIZE=") + c.size + L">word</FONT> b");
    auto const* word = Find(r, L"word");
    ASSERT_NE(word, nullptr) << c.size;
    EXPECT_EQ(word->font.size, c.pixels) << std::wstring(c.size).size();
    EXPECT_EQ(Find(r, L"b")->font.size, 12);
  }
  // "+1" nests on the current size.
  auto const r = Render(L"<FONT SIZE=+1><FONT SIZE=+1>x</FONT></FONT>");
  // Nested steps are cut to whole pixels at each tag, so two times +1 gives 16 where SIZE=5 gives
  // 17.
  EXPECT_EQ(Find(r, L"x")->font.size, 16);  // 14.4 -> 14, then 16.8 -> 16
}

TEST(HtmlLayout, HeadingsAndBlocksStackDownwards) {
  auto const r = Render(L"<H1>Title</H1><P>Body</P>");
  auto const* title = Find(r, L"Title");
  auto const* body = Find(r, L"Body");
  ASSERT_TRUE(title && body);
  EXPECT_EQ(title->font.size, 18);
  EXPECT_TRUE(title->font.bold);
  EXPECT_EQ(body->font.size, 12);
  EXPECT_GT(body->y, title->y + 18);
}

// Three digits are doubled, so #abc is AA BB CC, or 170, 187, 204. Other lengths are read as one
// number: #12345 is 01 23 45, or 1, 35, 69. Too large a number gives white and a negative one
// black. Colour names ignore case.
TEST(HtmlLayout, Colours) {
  struct Case {
    wchar_t const* text;
    unsigned char r, g, b;
  } const cases[] = {
      {L"#abc", 170, 187, 204}, {L"#ff8000", 255, 128, 0}, {L"Purple", 128, 0, 128}, {L"PURPLE", 128, 0, 128},
      {L"#12345", 1, 35, 69},   {L"#fffffffffff", 255, 255, 255}, {L"#-1", 0, 0, 0}, {L"silver", 192, 192, 192},
  };
  for (Case const& c : cases) {
    // The fallback of 1, 2, 3 is the result of none of the cases, so a text that was not
    // understood cannot pass by chance.
    LColor const got = LHTML_Renderer::ReadColor(c.text, LColor(1, 2, 3));
    EXPECT_EQ(got, LColor(c.r, c.g, c.b)) << std::wstring(c.text).size();
    EXPECT_TRUE(got.IsValid());
  }
  EXPECT_EQ(LHTML_Renderer::ReadColor(L"nonsense", LColor(1, 2, 3)), LColor(1, 2, 3));
  EXPECT_EQ(LHTML_Renderer::ReadColor(L"", LColor(1, 2, 3)), LColor(1, 2, 3));
  // FONT COLOR reaches the drawing; the end tag restores the document colour.
  auto const r = Render(L"<BODY TEXT=#00ff00>a <FONT COLOR=red>b</FONT> c");
  EXPECT_EQ(Find(r, L"a")->color, LColor(0, 255, 0));
  EXPECT_EQ(Find(r, L"b")->color, LColor(255, 0, 0));
  EXPECT_EQ(Find(r, L"c")->color, LColor(0, 255, 0));
}

// Names keep their case, so &AMP; stays as written, while the x of a hexadecimal number may be
// either case. An ampersand that starts no reference is drawn as it is. Zero, surrogates, numbers
// past 10FFFF and a missing number give U+FFFD.
TEST(HtmlLayout, CharacterReferences) {
  struct Case {
    wchar_t const* html;
    std::wstring word;
  } const cases[] = {
      {L"a&amp;b", L"a&b"},
      {L"a&AMP;b", L"a&AMP;b"},
      {L"&#65;&#x41;&#X41;", L"AAA"},
      {L"x&nbsp;y", L"x y"},
      {L"&lt;&gt;&quot;", L"<>\""},
      {L"a&b", L"a&b"},
      {L"&#0;", L"\uFFFD"},
      {L"&#xD800;", L"\uFFFD"},
      {L"&#99999999999;", L"\uFFFD"},
      {L"&#x110000;", L"\uFFFD"},
      {L"&#;", L"\uFFFD"},
      // A number without its own ";" runs to the next one.
      {L"&#66 skipped;c", L"Bc"},
  };
  for (Case const& c : cases) {
    auto const r = Render(c.html);
    // One drawn text per case also shows that &nbsp; does not split a word as a plain space would.
    ASSERT_EQ(r.dc->mTexts.size(), 1u) << r.dc->mTexts.size();
    EXPECT_EQ(r.dc->mTexts[0].text, c.word);
  }
  // The argument starts after the ampersand. 38 is the code of &, and what follows the semicolon
  // is ignored; without a semicolon, or for null, the result is -1.
  EXPECT_EQ(LT::QuoteHTMLChar(L"amp; more"), 38);
  EXPECT_EQ(LT::QuoteHTMLChar(L"amp"), -1);
  EXPECT_EQ(LT::QuoteHTMLChar(nullptr), -1);
}

TEST(HtmlLayout, AnUnclosedCommentEndsTheText) {
  auto const r = Render(L"one two <!-- three <P> four");
  ASSERT_EQ(r.dc->mTexts.size(), 2u);
  EXPECT_EQ(r.dc->mTexts[1].text, L"two");
  // The P inside the open comment must not start a second block. The one block ends at the < of
  // the comment.
  ASSERT_EQ(r.r->mBlocks.size(), 1u);
  EXPECT_EQ(*r.r->mBlocks[0].end, L'<');
  // A closed one is skipped.
  auto const closed = Render(L"one <!-- <P> two --> three");
  ASSERT_EQ(closed.dc->mTexts.size(), 2u);
  EXPECT_EQ(closed.dc->mTexts[1].text, L"three");
}

TEST(HtmlLayout, TableCellsAndColumnSpans) {
  auto const r = Render(L"<TABLE BORDER=1><TR><TD>first</TD><TD>second</TD></TR><TR><TD COLSPAN=2>both</TD></TR></TABLE>");
  std::vector<LHTML_Block> cells;
  for (auto const& b : r.r->mBlocks)
    if (b.border == 1) cells.push_back(b);
  ASSERT_EQ(cells.size(), 3u);
  int const first = Width(L"first"), second = Width(L"second");
  EXPECT_EQ(cells[0].y, cells[1].y);  // one row
  // A column is as wide as its widest word, and 6 pixels separate it from the next.
  EXPECT_EQ(cells[1].x, cells[0].x + first + 6);
  EXPECT_EQ(cells[0].right - cells[0].x, first);
  EXPECT_EQ(cells[2].x, cells[0].x);
  EXPECT_EQ(cells[2].right - cells[2].x, first + second + 6);  // two columns and one gap
  EXPECT_GT(cells[2].y, cells[0].y);
  EXPECT_EQ(cells[0].height, cells[1].height);  // a row's cells share its height
  EXPECT_EQ(Find(r, L"second")->x, cells[1].x);
}

TEST(HtmlLayout, HeaderCellsAreBoldAndCentred) {
  auto const r = Render(L"<TABLE><TR><TH WIDTH=100>Head</TH></TR><TR><TD>x</TD></TR></TABLE>");
  auto const* head = Find(r, L"Head");
  ASSERT_NE(head, nullptr);
  EXPECT_TRUE(head->font.bold);
  LT::LFont bold = kBase;
  bold.bold = true;
  // Both rows share the column, so the x of the plain cell below is the left edge of the header
  // cell. What remains is the offset of the centred word in the 100 pixels, measured in bold as it
  // is drawn.
  EXPECT_EQ(head->x - Find(r, L"x")->x, (100 - Width(L"Head", bold)) / 2);
}

TEST(HtmlLayout, TableWidthInPercent) {
  // Half of (width - 8): the one column grows to it.
  auto const r = Render(L"<TABLE WIDTH=50%><TR><TD>x</TD></TR></TABLE>", 208);
  LHTML_Block const* cell = nullptr;
  // The start of a block points into the HTML text, so the cell is found by the tag it begins
  // with; a block may have no start.
  for (auto const& b : r.r->mBlocks)
    if (b.start && std::wcsncmp(b.start, L"<TD", 3) == 0) cell = &b;
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->right - cell->x, 100);
  EXPECT_EQ(r.r->ReadSize(L"50%"), 100);
  // Percentages above 100 count as 100, here 208 - 8 = 200. Negative sizes give 0 and huge ones
  // 32767.
  EXPECT_EQ(r.r->ReadSize(L"150%"), 200);
  EXPECT_EQ(r.r->ReadSize(L"-5"), 0);
  EXPECT_EQ(r.r->ReadSize(L"99999999999"), 32767);
  EXPECT_EQ(r.r->ReadSize(L""), 0);
}

TEST(HtmlLayout, LinesPastThe32ndShareTheLastStart) {
  std::wstring text = L"<P ALIGN=RIGHT>";
  // Only the last line is wider than the others, so its start differs from theirs and shows which
  // line wrote the shared entry last.
  for (int i = 0; i < 40; ++i) text += (i < 39 ? L"w<BR>" : L"wwww");
  text += L"</P>";
  // Forty lines of 14 pixels need 560, so the height of 2000 keeps them all on the surface.
  auto const r = Render(text, 300, 2000);
  LHTML_Block const& p = r.r->mBlocks[1];
  EXPECT_EQ(p.lines[0], 300 - Width(L"w"));
  EXPECT_EQ(p.lines[31], 300 - Width(L"wwww"));  // written by every line from the 32nd on
  // The painting draws lines 32 to 40 all from that entry.
  int shared = 0;
  for (auto const& t : r.dc->mTexts) shared += t.x == p.lines[31];
  EXPECT_EQ(shared, 9);
}

TEST(HtmlLayout, SpacesAroundTheEqualsSignGiveAnEmptyValue) {
  // The attribute text begins right after the tag name. The space after ALIGN ends the attribute
  // before its equals sign is seen, so it is found but has no value.
  std::wstring const tag = L" ALIGN = RIGHT>";
  auto const value = LHTML_Renderer::ReadAttr(tag.c_str(), tag.c_str() + tag.size(), L"align");
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, L"");
  auto const r = Render(L"<P ALIGN = RIGHT>x</P>");
  EXPECT_EQ(r.r->mBlocks[1].lines[0], 0);  // read as no known value: left
}

// Names ignore case. Quotes let a value hold spaces and >, and are left out of it wherever they
// stand, so 'q'r reads as qr; an unclosed quote runs to the end. The first > outside quotes ends
// the tag, so b=2 behind it is not found. A bare flag is found with an empty value, which differs
// from not being found.
TEST(HtmlLayout, AttributeValues) {
  struct Case {
    wchar_t const* tag;
    wchar_t const* name;
    bool found;
    wchar_t const* value;
  } const cases[] = {
      {L" a=1 b=2>", L"B", true, L"2"},
      {L" a=\"x y>z\">", L"a", true, L"x y>z"},
      {L" a='q'r>", L"a", true, L"qr"},
      {L" a=\"open", L"a", true, L"open"},
      {L" flag>", L"flag", true, L""},
      {L" a=1>b=2", L"b", false, L""},
      {L"", L"a", false, L""},
  };
  for (Case const& c : cases) {
    std::wstring const tag = c.tag;
    auto const v = LHTML_Renderer::ReadAttr(tag.c_str(), tag.c_str() + tag.size(), c.name);
    EXPECT_EQ(bool(v), c.found) << tag.size();
    if (v) {
      EXPECT_EQ(*v, c.value);
    }
  }
  std::wstring const longValue = L" a=" + std::wstring(2000, L'x') + L">";
  // Values are cut at 1023 characters, as words are.
  EXPECT_EQ(LHTML_Renderer::ReadAttr(longValue.c_str(), longValue.c_str() + longValue.size(), L"a")->size(), 1023u);
}

TEST(HtmlLayout, ListsIndentAndBulletSitsLeftOfTheLine) {
  auto const r = Render(L"<UL><LI>one<LI>two</UL>after");
  auto const* one = Find(r, L"one");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->x, 48);  // four font sizes
  ASSERT_EQ(r.dc->mEllipses.size(), 2u);
  // The bullet is 6 wide and starts 9 left of the text, which leaves a gap of 3 between them.
  EXPECT_EQ(r.dc->mEllipses[0].x, 48 - 9);
  EXPECT_EQ(r.dc->mEllipses[0].width, 6);
  EXPECT_EQ(r.dc->mEllipses[0].height, 6);
  EXPECT_EQ(Find(r, L"after")->x, 0);
}

TEST(HtmlLayout, PreformattedTextKeepsItsLinesAndTabs) {
  auto const r = Render(L"<PRE>\nab\tc\n\td</PRE>");
  ASSERT_GE(r.dc->mTexts.size(), 3u);
  // A tab fills up to the next multiple of eight columns: two letters and six spaces.
  EXPECT_EQ(r.dc->mTexts[0].text, L"ab      ");  // padded to eight
  EXPECT_EQ(r.dc->mTexts[0].font.family, L"Courier");
  auto const* c = Find(r, L"c");
  auto const* d = Find(r, L"d");
  ASSERT_TRUE(c && d);
  // The newline alone moves d one line down, by the size of 12 plus 2.
  EXPECT_EQ(d->y - c->y, 14);
  EXPECT_EQ(r.dc->mTexts[0].x, 0);
}

TEST(HtmlLayout, HeadIsNotShown) {
  auto const r = Render(L"<HEAD>title words</HEAD>body");
  ASSERT_EQ(r.dc->mTexts.size(), 1u);
  EXPECT_EQ(r.dc->mTexts[0].text, L"body");
}

TEST(HtmlLayout, InlineFontsArePaintedAsMeasured) {
  // Every word is a different letter, so Find cannot return the word of another tag.
  auto const r = Render(L"<B>b</B> <STRONG>s</STRONG> <I>i</I> <EM>e</EM> <CODE>c</CODE> <KBD>k</KBD> <VAR>v</VAR>");
  EXPECT_TRUE(Find(r, L"b")->font.bold);
  EXPECT_TRUE(Find(r, L"s")->font.bold);
  EXPECT_TRUE(Find(r, L"i")->font.italic);
  EXPECT_TRUE(Find(r, L"e")->font.italic);
  EXPECT_EQ(Find(r, L"c")->font.family, L"Courier");
  EXPECT_TRUE(Find(r, L"k")->font.bold);
  EXPECT_TRUE(Find(r, L"v")->font.italic);
  EXPECT_EQ(Find(r, L"v")->font.family, L"Courier");
}

}  // namespace
