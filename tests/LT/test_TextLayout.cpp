// Text measuring, wrapping, labels and the nine-part fill, with the pinned fonts.
#include "LT/LDrawing.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "LT/CairoProbe.h"
#include "LT/LBitmap.h"
#include "LT/LCairoDC.h"
#include "LT/LUnicode.h"

using namespace LT;
using zrtest::CairoMeasure;

namespace {

std::string Utf8(std::wstring const& s) {
  std::vector<char> v = ConvertStringToUTF8(s);
  return std::string(v.data());
}

// Records what a label asks of its surface. Every character is 7 pixels wide.
class RecordingDC : public I_LDC {
public:
  struct Text {
    std::wstring text;
    int x, y;
  };
  std::vector<Text> texts;
  std::vector<LRect> clips;
  int pops = 0;
  LFont font{L"Arial", 12};

  LBrush const& get_Brush() override { return brush_; }
  void put_Brush(LBrush const&) override {}
  LFont const& get_Font() override { return font; }
  void put_Font(LFont const& f) override { font = f; }
  LPoint const& get_Origin() override { return origin_; }
  void put_Origin(int, int) override {}
  LPen const& get_Pen() override { return pen_; }
  void put_Pen(LPen const&) override {}
  void get_Scale(double*, double*) override {}
  void put_Scale(double, double) override {}
  LSize get_Size() override { return LSize(); }
  void put_Size(LSize const&) override {}
  LColor const& get_TextColor() override { return color_; }
  void put_TextColor(LColor const&) override {}
  LSize get_TextSize(LString const& text) override { return LSize(7 * static_cast<int>(text.size()), 10); }
  void AddPage() override {}
  void Clear() override {}
  void DrawBitmap(LBitmap const&, int, int) override {}
  bool DrawLabel(LString const& text, LRect const& box, int align, float spacing) override {
    return LT::DrawLabel(this, text, box, align, spacing);
  }
  void DrawLine(int, int, int, int) override {}
  void DrawLine(LPoint const&, LPoint const&) override {}
  void DrawLine(LVector<LPoint> const&) override {}
  void DrawPoint(int, int) override {}
  void DrawEllipse(int, int, int, int) override {}
  void DrawPolygon(LVector<LPoint> const&) override {}
  void DrawRectangle(int, int, int, int) override {}
  void DrawRectangle(LRect const&) override {}
  void DrawRoundedRectangle(int, int, int, int, double) override {}
  void DrawText(LString const& text, int x, int y) override { texts.push_back({text, x, y}); }
  void FillEllipse(int, int, int, int) override {}
  void FillGradient(LRect const&, LColor const&, LColor const&, ELOrientation) override {}
  void FillPolygon(LVector<LPoint> const&) override {}
  void FillRectangle(int, int, int, int) override {}
  void FillRectangle(LRect const&) override {}
  void FillRectangles(LVector<LRect> const&) override {}
  void FillRoundedRectangle(int, int, int, int, double) override {}
  void PopClip() override { ++pops; }
  void PushClip(LRect const& r) override { clips.push_back(r); }
  void PushClip(int x, int y, int w, int h) override { clips.push_back(LRect(x, y, w, h)); }

private:
  LBrush brush_;
  LPoint origin_;
  LPen pen_;
  LColor color_;
};

// A surface that aligns text itself, as the HTML writer does.
class AligningDC : public RecordingDC, public I_LAlignedTextDC {
public:
  struct Aligned {
    std::wstring text;
    int x, width, y, align;
  };
  std::vector<Aligned> aligned;
  void DrawTextAligned(LString const& text, int x, int width, int y, int align) override {
    aligned.push_back({text, x, width, y, align});
  }
};

}  // namespace

TEST(TextMeasure, TextSizeMatchesCairo) {
  struct Case {
    wchar_t const* family;
    char const* cairoFamily;
    int size;
    bool bold, italic;
  };
  Case const fonts[] = {{L"Arial", "Arial", 12, false, false},
                        {L"Courier", "Courier", 10, true, false},
                        {L"Sans", "Sans", 14, false, true}};
  LCairoDC dc(1, 1);
  for (Case const& c : fonts) {
    SCOPED_TRACE(c.cairoFamily);
    LFont font(c.family, c.size, c.bold, c.italic);
    CairoMeasure cm(c.cairoFamily, c.size, c.bold, c.italic);
    for (std::wstring text : {L"Hello, World", L"gjpqy", L"\u00e9t\u00e9 \u20ac"}) {
      cairo_text_extents_t te = cm.Text(Utf8(text));
      LSize s = dc.get_TextSize(text, &font);
      EXPECT_EQ(s.width, static_cast<int>(te.x_bearing + te.width + 0.5));
      EXPECT_EQ(s.height, static_cast<int>(te.height - te.y_bearing + 0.5));
      EXPECT_EQ(MeasureSingleLineText(text, font), s);
      EXPECT_EQ(dc.get_TextExtents(ConvertStringToUTF8(text), &font),
                static_cast<int>(te.x_advance + 0.5));
    }
    // A lone blank measures its advance, a blank among others only ink.
    EXPECT_EQ(dc.get_TextSize(std::wstring(L" "), &font).width,
              static_cast<int>(cm.Text(" ").x_advance + 0.5));
    EXPECT_GT(dc.get_TextSize(std::wstring(L" "), &font).width, 0);
    EXPECT_EQ(dc.get_TextSize(std::wstring(L"  "), &font).width, 0);
    EXPECT_EQ(dc.get_TextSize(std::wstring(), &font), LSize());
    EXPECT_EQ(dc.get_TextSize(LVector<char>(), &font), LSize());

    int h = 0, gap = 0;
    dc.get_FontExtents(h, gap, &font);
    cairo_font_extents_t fe = cm.Font();
    EXPECT_EQ(h, cm.LineHeight());
    EXPECT_EQ(gap, static_cast<int>(fe.height - h + 0.5));
    EXPECT_EQ(GetLineHeight(font), cm.LineHeight());
  }
  // The current font serves when none is given.
  dc.put_Font(LFont(L"Courier", 20));
  CairoMeasure courier("Courier", 20);
  EXPECT_EQ(dc.get_TextSize(LString(L"abc")).width, courier.InkWidth("abc"));
}

TEST(TextMeasure, LineHeightOfAFontWithoutFamilyIsCairosDefault) {
  // Measured after other fonts on the shared surface, it must not take theirs.
  GetLineHeight(LFont(L"Courier", 30));
  CairoMeasure def(nullptr, 0);
  EXPECT_EQ(GetLineHeight(LFont()), def.LineHeight());
}

TEST(TextMeasure, HeightsCountLines) {
  LFont font(L"Arial", 13);
  int const h = GetLineHeight(font);
  ASSERT_GT(h, 10);
  struct Case {
    std::wstring text;
    int breaks;
  };
  Case const cases[] = {{L"", 0}, {L"one", 0}, {L"a\r\nb", 1}, {L"a\rb\nc", 2},
                        {L"a\n", 1}, {L"\r\n\r\n", 2}, {L"a\n\rb", 2}};
  for (Case const& c : cases)
    for (double spacing : {1.0, 1.5, 0.7}) {
      SCOPED_TRACE(testing::Message() << c.breaks << " " << spacing);
      EXPECT_EQ(MeasureTextHeight(c.text, font, spacing), static_cast<int>(c.breaks * h * spacing) + h);
    }
  LFont underlined = font;
  underlined.underline = true;
  EXPECT_EQ(MeasureTextHeight(L"a\nb", underlined, 1.0), 2 * h);  // no underline allowance here
}

TEST(TextMeasure, MultiLineWidthAndHeight) {
  LFont font(L"Arial", 12);
  CairoMeasure cm("Arial", 12);
  int const h = cm.LineHeight();
  LSize s = MeasureMultiLineText(L"ab\nabcdef   \t\n\nx", font, 1.5);
  EXPECT_EQ(s.width, cm.InkWidth("abcdef"));  // trailing blanks do not widen a line
  EXPECT_EQ(s.height, static_cast<int>(3 * h * 1.5) + h);

  // Only line feeds split; a carriage return inside a line is measured with it.
  LSize cr = MeasureMultiLineText(L"abc\rdef", font, 1.0);
  EXPECT_EQ(cr.height, h);
  EXPECT_EQ(cr.width, cm.InkWidth("abc\rdef"));

  LFont big(L"Arial", 30);
  big.underline = true;
  EXPECT_EQ(MeasureMultiLineText(L"x", big, 1.0).height, GetLineHeight(big) + 2);
  EXPECT_EQ(MeasureMultiLineText(L"", font, 1.0), LSize(0, h));
}

TEST(TextLabel, LinesAlignmentAndFit) {
  LFont const font(L"Arial", 12);
  int const h = GetLineHeight(font);
  int const step = static_cast<int>(h * 1.5);
  LRect const box(10, 20, 100, 200);
  struct Case {
    char const* name;
    std::wstring text;
    int align;
    std::vector<int> dx;  // expected x offsets of the lines
    int dy;               // expected offset of the first line
  };
  int const total3 = h + 2 * step;
  Case const cases[] = {
      {"left top", L"a\nbb\r\nccc", 0, {0, 0, 0}, 0},
      {"centre", L"a\nbb\r\nccc", kAlignCenter, {(100 - 7) / 2, (100 - 14) / 2, (100 - 21) / 2}, 0},
      {"right", L"a\nbb\r\nccc", kAlignRight, {93, 86, 79}, 0},
      {"centre wins", L"a\nbb\r\nccc", kAlignCenter | kAlignRight, {46, 43, 39}, 0},
      {"vcentre", L"a\nbb\r\nccc", kAlignVCenter, {0, 0, 0}, (200 - total3 + 1) / 2},
      {"bottom", L"a\nbb\r\nccc", kAlignBottom, {0, 0, 0}, 200 - total3},
      {"trailing break adds a line", L"a\nbb\n", kAlignBottom, {0, 0, 0}, 200 - total3},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDC dc;
    dc.font = font;
    EXPECT_TRUE(DrawLabel(&dc, c.text, box, c.align, 1.5));
    ASSERT_EQ(dc.texts.size(), c.dx.size());
    for (std::size_t i = 0; i < c.dx.size(); ++i) {
      EXPECT_EQ(dc.texts[i].x, box.x + c.dx[i]) << i;
      EXPECT_EQ(dc.texts[i].y, box.y + c.dy + static_cast<int>(i) * step) << i;
    }
    ASSERT_EQ(dc.clips.size(), 1u);
    EXPECT_EQ(dc.clips[0], LRect(10, 20, 101, 200));  // one pixel wider than the box
    EXPECT_EQ(dc.pops, 1);
  }
}

TEST(TextLabel, UnfitLabelsAndEmptyText) {
  LFont font(L"Arial", 12);
  int const h = GetLineHeight(font);
  {
    RecordingDC dc;
    dc.font = font;
    EXPECT_TRUE(DrawLabel(&dc, L"", LRect(0, 0, 10, 10), 0, 1.0));
    EXPECT_TRUE(dc.clips.empty());
    EXPECT_EQ(dc.pops, 0);
  }
  {
    // Too tall: drawing stops after the first line whose next offset passes the box.
    RecordingDC dc;
    dc.font = font;
    EXPECT_FALSE(DrawLabel(&dc, L"1\n2\n3\n4\n5", LRect(0, 0, 100, h + 1), 0, 1.0));
    EXPECT_EQ(dc.texts.size(), 2u);
    EXPECT_EQ(dc.pops, 1);
  }
  {
    RecordingDC dc;  // too wide
    dc.font = font;
    EXPECT_FALSE(DrawLabel(&dc, L"abcd", LRect(0, 0, 27, 100), 0, 1.0));
    EXPECT_TRUE(DrawLabel(&dc, L"abcd", LRect(0, 0, 28, h), 0, 1.0));
  }
  {
    // Underlining adds max(1, size / 12) to the height.
    RecordingDC dc;
    dc.font = LFont(L"Arial", 36);
    dc.font.underline = true;
    int const hu = GetLineHeight(dc.font);
    EXPECT_FALSE(DrawLabel(&dc, L"x", LRect(0, 0, 100, hu + 2), 0, 1.0));
    EXPECT_TRUE(DrawLabel(&dc, L"x", LRect(0, 0, 100, hu + 3), kAlignBottom, 1.0));
    EXPECT_EQ(dc.texts.back().y, 0);
  }
}

TEST(TextLabel, AligningSurfacesGetCentredAndRightLines) {
  AligningDC dc;
  int const h = GetLineHeight(dc.font);
  DrawLabel(&dc, L"one\ntwo", LRect(5, 6, 80, 100), kAlignRight | kAlignVCenter, 1.0);
  ASSERT_EQ(dc.aligned.size(), 2u);
  EXPECT_TRUE(dc.texts.empty());
  int const dy = (100 - 2 * h + 1) / 2;
  EXPECT_EQ(dc.aligned[1].text, L"two");
  EXPECT_EQ(dc.aligned[1].x, 5);
  EXPECT_EQ(dc.aligned[1].width, 80);
  EXPECT_EQ(dc.aligned[1].y, 6 + dy + h);
  EXPECT_EQ(dc.aligned[1].align, kAlignRight | kAlignVCenter);

  AligningDC left;  // left-aligned text is positioned as usual
  DrawLabel(&left, L"one", LRect(5, 6, 80, 100), 0, 1.0);
  EXPECT_TRUE(left.aligned.empty());
  EXPECT_EQ(left.texts.size(), 1u);
}

// A text that fits is drawn without a clip on a cairo surface: the pixels are
// those of the same text drawn inside its clip.
TEST(TextLabel, FittingTextOnCairoLooksAsClipped) {
  struct Case {
    wchar_t const* text;
    int align;
  } const cases[] = {{L"Page 12 of 251", kAlignCenter}, {L"1,036.00", kAlignRight}, {L"Customer 353", 0},
                     {L"one\ntwo", kAlignBottom}};
  for (Case const& c : cases) {
    LCairoDC unclipped(200, 80), clipped(200, 80);
    for (LCairoDC* dc : {&unclipped, &clipped}) {
      dc->put_Font(LFont(L"Liberation Sans", 14));
      dc->put_TextColor(LColor(0, 0, 0));
    }
    LRect const box(7, 5, 150, 60);
    EXPECT_TRUE(unclipped.DrawLabel(c.text, box, c.align, 1.0f)) << c.text;
    EXPECT_TRUE(LT::DrawLabel(&clipped, c.text, box, c.align, 1.0, true)) << c.text;
    int differing = 0, ink = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 200; ++x) {
        auto const a = zrtest::PixelAt(unclipped.get_CairoSurface(), x, y);
        auto const b = zrtest::PixelAt(clipped.get_CairoSurface(), x, y);
        differing += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
        ink += a.Ink();
      }
    EXPECT_EQ(differing, 0) << c.text;
    EXPECT_GT(ink, 20) << c.text;
    EXPECT_EQ(unclipped.get_ClipDepth(), 0);
  }
}

TEST(TextLabel, DrawsOnCairoInsideItsClip) {
  LCairoDC dc(200, 60);
  dc.put_Font(LFont(L"Arial", 20));
  dc.put_TextColor(LColor(0, 0, 0));
  LRect const box(10, 10, 40, 40);
  EXPECT_FALSE(dc.DrawLabel(L"WWWWWWWW", box, 0, 1.0f));
  cairo_surface_t* s = dc.get_CairoSurface();
  int inside = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      bool ink = zrtest::PixelAt(s, x, y).Ink();
      if (x < box.x || x > box.x + box.width || y < box.y || y >= box.y + box.height) {
        EXPECT_FALSE(ink) << x << "," << y;
      } else {
        inside += ink;
      }
    }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(dc.get_ClipDepth(), 0);

  // Right-aligned: the ink ends at the box's right edge.
  LCairoDC r(200, 60);
  r.put_Font(LFont(L"Arial", 20));
  EXPECT_TRUE(r.DrawLabel(L"ab", LRect(0, 0, 150, 40), kAlignRight, 1.0f));
  int rightmost = -1;
  for (int x = 0; x < 200; ++x)
    for (int y = 0; y < 60; ++y)
      if (zrtest::PixelAt(r.get_CairoSurface(), x, y).Ink()) rightmost = x;
  EXPECT_NEAR(rightmost, 149, 1);
}

namespace {

std::vector<std::wstring> SplitAtLF(std::wstring const& s) {
  std::vector<std::wstring> out(1);
  for (wchar_t c : s) {
    if (c == L'\n')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

}  // namespace

TEST(TextWrap, WordsBreakAfterTheirBlank) {
  LFont font(L"Arial", 12);
  CairoMeasure cm("Arial", 12);
  // The first line holds one word; the second is measured from the blank it was cut at.
  int const width = std::max(cm.InkWidth("abcd"), cm.InkWidth(" efgh")) + 6;
  ASSERT_GT(cm.InkWidth("abcd e"), width - 2);
  EXPECT_EQ(WrapText(L"abcd efgh", width, font), L"abcd \nefgh");
  EXPECT_EQ(WrapText(L"abcd efgh", cm.InkWidth("abcd efgh") + 6, font), L"abcd efgh");
  // Line feeds of the text stay and start a new measure.
  EXPECT_EQ(WrapText(L"ab\ncd", 1000, font), L"ab\ncd");
  EXPECT_EQ(WrapText(L"", 10, font), L"");
}

TEST(TextWrap, LongWordsAreCutWhereTheyPassTheWidth) {
  LFont font(L"Arial", 12);
  CairoMeasure cm("Arial", 12);
  std::string const word = "abcdefghijklmnopqrstuvwxyz";
  for (int width : {40, 57, 90}) {
    SCOPED_TRACE(width);
    std::wstring wrapped = WrapText(std::wstring(word.begin(), word.end()), width, font);
    std::vector<std::wstring> lines = SplitAtLF(wrapped);
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string line = Utf8(lines[i]);
      bool const last = i + 1 == lines.size();
      ASSERT_FALSE(line.empty());
      // Each cut comes before the first character that passes width - 6
      // (width - 2 for the word's last character).
      EXPECT_LE(cm.InkWidth(line), last ? width - 2 : width - 6) << line;
      if (!last) {
        std::string longer = line + Utf8(lines[i + 1]).substr(0, 1);
        bool const nextIsLast = joined.size() + longer.size() == word.size();
        EXPECT_GT(cm.InkWidth(longer), nextIsLast ? width - 2 : width - 6) << longer;
      }
      joined += line;
    }
    EXPECT_EQ(joined, word);
  }
}

// A font that has wrapped many texts skips measuring the ones that fall
// short of the width even at its widest glyphs: a word is still cut exactly
// when a start of it passes width - 6 or the whole of it width - 2, at
// every width around those edges, for wide and narrow glyphs, in a font of
// its own size so that the table starts afresh.
TEST(TextWrap, WordsAreCutAtTheirEdgeOnceTheFontIsWarm) {
  LFont font(L"Arial", 13);
  CairoMeasure cm("Arial", 13);
  for (int i = 0; i < 100; ++i) WrapText(L"warm " + std::to_wstring(i), 500, font);
  for (std::string const word : {"WWWWWWWW", "iiiiiiiiiiii", "Mixed-Text_123", "MMM", "~|`{}"}) {
    int const ink = cm.InkWidth(word);
    int const start = cm.InkWidth(word.substr(0, word.size() - 1));
    for (int width = ink - 2; width <= ink + 40; ++width) {
      std::wstring const text(word.begin(), word.end());
      bool const cut = WrapText(text, width, font) != text;
      EXPECT_EQ(cut, start > width - 6 || ink > width - 2) << word << " in " << width;
    }
  }
}

TEST(TextWrap, NarrowWidthsNeverAddEmptyLines) {
  LFont font(L"Arial", 12);
  EXPECT_EQ(WrapText(L"abc", 0, font), L"a\nb\nc");
  // After a line feed of the text the next character starts its line as is.
  EXPECT_EQ(WrapText(L"a\nb", 1, font), L"a\nb");
  EXPECT_EQ(WrapText(L"ab\ncd", 1, font), L"a\nb\nc\nd");
  // A blank that is cut at ends its line; no empty line follows it.
  std::wstring w = WrapText(L"ab cd", 1, font);
  EXPECT_EQ(w.find(L"\n\n"), std::wstring::npos) << Utf8(w);
  std::wstring expectedChars = L"ab cd";
  std::wstring kept;
  for (wchar_t c : w)
    if (c != L'\n') kept += c;
  EXPECT_EQ(kept, expectedChars);
}

TEST(TextWrap, TextCairoWouldRefuseStillWraps) {
  LFont font(L"Arial", 12);
  std::wstring text = L"abcd ";
  text += static_cast<wchar_t>(0xD800);
  text += L"fgh";
  std::wstring wrapped = WrapText(text, 40, font);
  std::wstring kept;
  for (wchar_t c : wrapped)
    if (c != L'\n') kept += c;
  EXPECT_EQ(kept, text);
  EXPECT_NE(wrapped.find(L'\n'), std::wstring::npos);
}

TEST(TextMeasure, EightThreadsAtOnce) {
  // Many fonts new to the shared caches, measured and drawn from 8 threads.
  auto work = [](int seed, std::vector<int>& out) {
    LCairoDC dc(300, 100);
    for (int i = 0; i < 40; ++i) {
      LFont font(i % 2 ? L"Arial" : L"Courier", 50 + (seed + i) % 40, i % 3 == 0, i % 5 == 0);
      out.push_back(GetLineHeight(font));
      out.push_back(MeasureMultiLineText(L"alpha beta\ngamma", font, 1.2).width);
      out.push_back(MeasureTextHeight(L"a\nb", font, 1.0));
      out.push_back(static_cast<int>(WrapText(L"one two three four five six", 120, font).size()));
      dc.put_Font(font);
      out.push_back(dc.DrawLabel(L"label\ntext", LRect(0, 0, 300, 100), kAlignCenter, 1.0f));
    }
  };
  std::vector<std::vector<int>> results(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) threads.emplace_back(work, t, std::ref(results[t]));
  for (auto& t : threads) t.join();
  for (int t = 0; t < 8; ++t) {
    std::vector<int> again;
    work(t, again);
    EXPECT_EQ(results[t], again) << t;
  }
}

namespace {

// 6 x 6 source: 2-pixel corners red; top and bottom edge columns alternate
// green and yellow; left and right edge rows alternate cyan and magenta; the
// 2 x 2 centre is a blue and white checker.
LBitmap FrameSource() {
  LBitmap b(6, 6, true);
  LColor const red(255, 0, 0), green(0, 255, 0), yellow(255, 255, 0), cyan(0, 255, 255),
      magenta(255, 0, 255), blue(0, 0, 255), white(255, 255, 255);
  for (int y : {0, 4})
    for (int x : {0, 4}) b.Fill(x, y, 2, 2, red);
  for (int y : {0, 4}) {
    b.Fill(2, y, 1, 2, green);
    b.Fill(3, y, 1, 2, yellow);
  }
  for (int x : {0, 4}) {
    b.Fill(x, 2, 2, 1, cyan);
    b.Fill(x, 3, 2, 1, magenta);
  }
  b.Fill(2, 2, 1, 1, blue);
  b.Fill(3, 3, 1, 1, blue);
  b.Fill(3, 2, 1, 1, white);
  b.Fill(2, 3, 1, 1, white);
  return b;
}

std::string Name(zrtest::Pixel const& p) {
  if (!p.Ink()) return ".";
  if (p.r > 200 && p.g < 50 && p.b < 50) return "R";
  if (p.r < 50 && p.g > 200 && p.b < 50) return "G";
  if (p.r > 200 && p.g > 200 && p.b < 50) return "Y";
  if (p.r < 50 && p.g > 200 && p.b > 200) return "C";
  if (p.r > 200 && p.g < 50 && p.b > 200) return "M";
  if (p.r < 50 && p.g < 50 && p.b > 200) return "B";
  if (p.r > 200 && p.g > 200 && p.b > 200) return "W";
  return "?";
}

std::vector<std::string> Rows(LCairoDC& dc, int x0, int y0, int w, int h) {
  std::vector<std::string> rows;
  for (int y = y0; y < y0 + h; ++y) {
    std::string row;
    for (int x = x0; x < x0 + w; ++x) row += Name(zrtest::PixelAt(dc, x, y));
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

TEST(FillPixmap, NinePartFrame) {
  LBitmap const source = FrameSource();
  struct Case {
    bool skipCentre, tileCentre;
    std::vector<std::string> rows;
  };
  // Target 10 x 8: edges tiled along the frame, stretched across it; the centre
  // tiled on request, else stretched to its 6 x 4 size.
  Case const cases[] = {
      {false, false,
       {"RRGYGYGYRR", "RRGYGYGYRR", "CCBBBWWWCC", "CCBBBWWWCC", "MMWWWBBBMM", "MMWWWBBBMM",
        "RRGYGYGYRR", "RRGYGYGYRR"}},
      {false, true,
       {"RRGYGYGYRR", "RRGYGYGYRR", "CCBWBWBWCC", "CCWBWBWBCC", "MMBWBWBWMM", "MMWBWBWBMM",
        "RRGYGYGYRR", "RRGYGYGYRR"}},
      {true, false,
       {"RRGYGYGYRR", "RRGYGYGYRR", "CC......CC", "CC......CC", "MM......MM", "MM......MM",
        "RRGYGYGYRR", "RRGYGYGYRR"}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.skipCentre << c.tileCentre);
    LCairoDC dc(20, 12);
    LDrawingSetCache cache;
    FillPixmap(dc, source, LRect(3, 2, 10, 8), c.skipCentre, c.tileCentre, 2, 2, 2, 2, cache);
    EXPECT_EQ(Rows(dc, 3, 2, 10, 8), c.rows);
    EXPECT_EQ(Rows(dc, 0, 0, 20, 1)[0], std::string(20, '.'));
    EXPECT_EQ(cache.width, 10);
    EXPECT_EQ(cache.height, 8);
  }
}

TEST(FillPixmap, CacheIsReusedForTheSameSize) {
  LDrawingSetCache cache;
  LCairoDC first(12, 10);
  FillPixmap(first, FrameSource(), LRect(0, 0, 10, 8), false, false, 2, 2, 2, 2, cache);
  LBitmap* built = cache.bitmap.get();
  ASSERT_NE(built, nullptr);

  // Same size: the cached bitmap is drawn, the (now empty) source is not read.
  LCairoDC second(12, 10);
  FillPixmap(second, LBitmap(), LRect(1, 1, 10, 8), false, false, 2, 2, 2, 2, cache);
  EXPECT_EQ(cache.bitmap.get(), built);
  EXPECT_EQ(Rows(second, 1, 1, 10, 8), Rows(first, 0, 0, 10, 8));

  // Another size with an empty source draws nothing and keeps the cache.
  LCairoDC third(12, 10);
  FillPixmap(third, LBitmap(), LRect(0, 0, 6, 6), false, false, 2, 2, 2, 2, cache);
  EXPECT_EQ(zrtest::CountInk(third.get_CairoSurface()), 0);
  EXPECT_EQ(cache.width, 10);

  // Another size with a source rebuilds.
  FillPixmap(third, FrameSource(), LRect(0, 0, 4, 4), false, false, 2, 2, 2, 2, cache);
  EXPECT_EQ(cache.width, 4);
  EXPECT_EQ(Rows(third, 0, 0, 4, 4), (std::vector<std::string>{"RRRR", "RRRR", "RRRR", "RRRR"}));
}
