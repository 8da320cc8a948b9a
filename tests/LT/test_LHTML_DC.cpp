// The HTML surface: golden element texts, page stacking, clipping, escaping,
// and the whole document through an independent HTML parser.
#include "LT/LHTML_DC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LT/LBitmap.h"
#include "LT/LDrawing.h"
#include "LT/LUnicode.h"
#include "common/TestSupport.h"

using namespace LT;

namespace {

// Must match the surface's opening text exactly, since Body() cuts off this many characters
// without comparing them.
std::wstring const kHead =
    L"<!doctype html>\n"
    L"<meta http-equiv=content-type content=\"text/html; charset=UTF-8\">\n"
    L"<title></title>\n";

// A surface of 600 x 800 pixels, not centred, drawing in 12 pixel Arial.
struct Surface {
  LHTML_DC dc;
  Surface(bool centered = false) {
    dc.put_Size(LSize(600, 800));
    dc.put_Centered(centered);
    dc.put_Font(LFont(L"Arial", 12));
  }
  // What the drawing added after the head.
  std::wstring Body() const { return dc.get_HTML().substr(kHead.size()); }
};

// Has to follow the font set in the Surface constructor, as the expected texts below are built
// from it.
std::wstring const kFont = L"font-family:Arial;font-size:12px;";

// The data URI of every img element, decoded.
std::vector<LBitmap> Images(std::wstring const& html) {
  std::vector<LBitmap> out;
  std::wstring const marker = L"data:image/png;base64,";
  for (std::size_t at = html.find(marker); at != std::wstring::npos; at = html.find(marker, at + 1)) {
    std::size_t start = at + marker.size();
    LBitmap b;
    // The Base64 text runs from the end of the marker to the quote that closes the src attribute.
    EXPECT_TRUE(b.LoadString(LString(html.substr(start, html.find(L'"', start) - start))));
    out.push_back(b);
  }
  return out;
}

std::size_t Count(std::wstring const& text, std::wstring const& piece) {
  std::size_t n = 0;
  // Moves on by one character, so overlapping matches count too: "aa" occurs twice in "aaa".
  for (std::size_t at = text.find(piece); at != std::wstring::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(LHTML_DC, TextElementsGolden) {
  struct Case {
    char const* name;
    bool centered;
    int pages;
    LColor color;
    std::wstring text;
    std::wstring expected;
  } const cases[] = {
      {"plain", false, 0, LColor(0, 0, 0), L"Hi",
       L"<div style=\"white-space:nowrap;" + kFont + L"position: absolute;left:110px;top:15px;\">Hi</div>\n"},
      {"centred on a 600 pixel page", true, 0, LColor(0, 0, 0), L"Hi",
       L"<div style=\"white-space:nowrap;" + kFont +
           L"position: absolute;left: 50%;margin-left:-190px;top:15px;\">Hi</div>\n"},
      {"third page of 800 pixels", false, 2, LColor(0, 0, 0), L"Hi",
       L"<div style=\"white-space:nowrap;" + kFont + L"position: absolute;left:110px;top:1655px;\">Hi</div>\n"},
      {"coloured", false, 0, LColor(0, 0, 128), L"Hi",
       L"<div style=\"white-space:nowrap;" + kFont +
           L"position: absolute;left:110px;top:15px;color:#000080;\">Hi</div>\n"},
      {"escaped", false, 0, LColor(0, 0, 0), L"a\nb & <c> \"d\" 'e'",
       L"<div style=\"white-space:nowrap;" + kFont +
           L"position: absolute;left:110px;top:15px;\">a<BR>b &amp; &lt;c&gt; &quot;d&quot; &apos;e&apos;</div>\n"},
  };
  for (Case const& c : cases) {
    Surface s(c.centered);
    // Added to each drawing position: text at (100, 10) lands at left 110, top 15. When centred,
    // left is given from the middle of the page, 110 - 600 / 2 = -190.
    s.dc.put_Origin(10, 5);
    // Each page moves the drawing down by its 800 pixels plus a gap of 20, so after two calls the
    // top is 2 * 820 + 15 = 1655.
    for (int i = 0; i < c.pages; ++i) s.dc.AddPage();
    // Black adds no color entry to the style; other colours do, such as #000080 for (0, 0, 128).
    s.dc.put_TextColor(c.color);
    s.dc.DrawText(LString(c.text), 100, 10);
    EXPECT_EQ(s.Body(), c.expected) << c.name;
  }
}

TEST(LHTML_DC, NewSurfaceAndClearHoldTheHeadOnly) {
  LHTML_DC dc;
  EXPECT_EQ(dc.get_HTML(), kHead);
  dc.put_Size(LSize(100, 50));
  dc.AddPage();
  dc.DrawText(L"x", 0, 0);
  dc.Clear();
  EXPECT_EQ(dc.get_HTML(), kHead);
  // One page of 50 pixels plus the gap of 20. Drawing after Clear therefore goes on at the second
  // page's position.
  EXPECT_EQ(dc.get_PageOffset(), 70);  // Clear keeps the page offset
}

TEST(LHTML_DC, FontStyleAndAttributeEscapedFamily) {
  Surface s;
  // The family name ends up inside a quoted style attribute, where a bare quote would end the
  // attribute early.
  LFont font(L"Ar\"ial<x>", 24, true, true);
  font.underline = true;
  font.strikeThrough = true;
  s.dc.put_Font(font);
  EXPECT_EQ(s.dc.GetFontStyle(),
            L"font-family:Ar&quot;ial&lt;x&gt;;font-size:24px;font-style:italic;font-weight:bold;"
            L"text-decoration:underline line-through;");
  font.strikeThrough = false;
  s.dc.put_Font(font);
  // The semicolon in the search text proves that line-through is gone and underline stands alone.
  EXPECT_NE(s.dc.GetFontStyle().find(L"text-decoration:underline;"), std::wstring::npos);
}

TEST(LHTML_DC, ClipIsOneRectangle) {
  Surface s;
  s.dc.put_Origin(5, 0);
  s.dc.PushClip(0, 0, 100, 50);  // stored at (5, 0)
  s.dc.DrawText(L"in", 20, 10);
  // Starts at 205, beyond the clip's right edge at 105. The element is still written, but with an
  // empty clip rectangle that hides it.
  s.dc.DrawText(L"right", 200, 10);
  s.dc.PushClip(0, 0, 10, 10);
  s.dc.PushClip(0, 0, 20, 20);
  // Clips do not nest. After three pushes a single pop removes clipping altogether, so the next
  // text carries no clip style.
  s.dc.PopClip();
  s.dc.DrawText(L"free", 20, 10);
  std::wstring body = s.Body();
  // The clip reaches to x 105 and y 50, and the text starts at (25, 10), which leaves 80 by 40
  // pixels.
  EXPECT_NE(body.find(L"top:10px;width:80px;height:40px;overflow:hidden;\">in<"), std::wstring::npos) << body;
  EXPECT_NE(body.find(L"top:10px;clip:rect(0,0,0,0);\">right<"), std::wstring::npos) << body;
  EXPECT_NE(body.find(L"top:10px;\">free<"), std::wstring::npos) << body;
}

TEST(LHTML_DC, LabelAttributesOnFirstLineAndAlignedLines) {
  Surface s;
  // Taken from the font in use, so the expected line positions hold whatever its metrics are.
  int h = GetLineHeight(s.dc.get_Font());
  EXPECT_TRUE(s.dc.DrawLabel(L"one\ntwo\nthree", LRect(0, 0, 200, 10 * h), 0, 1.0f, L"class=\"note\""));
  std::wstring body = s.Body();
  // Every line becomes its own element, but the attributes go on the first only, so an id would
  // not be repeated.
  EXPECT_EQ(Count(body, L"class=\"note\""), 1u);
  EXPECT_NE(body.find(L"class=\"note\">one</div>"), std::wstring::npos) << body;
  // The third line sits two line heights below the label's top at 0.
  EXPECT_NE(body.find(L"top:" + std::to_wstring(2 * h) + L"px;"), std::wstring::npos) << body;
  EXPECT_EQ(s.dc.get_Clip(), LRect());  // the label's clip is gone

  // When both alignment flags are set, centre wins over right.
  struct Case {
    int align;
    wchar_t const* attribute;
  } const cases[] = {{kAlignCenter, L" align=\"center\""},
                     {kAlignRight, L" align=\"right\""},
                     {kAlignCenter | kAlignRight, L" align=\"center\""}};
  for (Case const& c : cases) {
    Surface a;
    a.dc.DrawLabel(L"mid", LRect(10, 20, 100, 30), c.align, 1.0f);
    // The style names width twice, 100px from the label and then 101px with the clip. In CSS the
    // later declaration wins, so the order matters here.
    EXPECT_EQ(a.Body(), L"<div style=\"white-space:nowrap;width:100px;" + kFont +
                            L"position: absolute;left:10px;top:20px;width:101px;height:30px;overflow:hidden;\"" +
                            c.attribute + L">mid</div>\n")
        << c.align;
  }
}

TEST(LHTML_DC, RectanglesPointsAndGradient) {
  Surface s;
  s.dc.put_Brush(LBrush(LColor(0, 128, 0)));
  s.dc.FillRectangle(1, 2, 30, 40);
  // The attribute text goes into the tag as given, without added quotes or escaping, so the caller
  // must pass valid HTML.
  s.dc.FillRectangle(1, 2, 30, 40, L"id=r");
  s.dc.put_Brush(LBrush(true));
  // The corner radius leaves no trace in the output: the result is a plain box. A transparent
  // brush still writes its element.
  s.dc.FillRoundedRectangle(1, 2, 3, 4, 9.0);
  s.dc.put_Pen(LPen(LColor(255, 0, 255), 1, kPenSolid));
  s.dc.PushClip(0, 0, 100, 100);
  // Coloured by the pen, not the brush. The point's own 1 by 1 size is smaller than the 93 by 92
  // pixels left in the clip, so the overflow box is 1 by 1.
  s.dc.DrawPoint(7, 8);
  EXPECT_EQ(s.Body(),
            L"<div style=\"position: absolute;left:1px;top:2px;background:#008000;width:30px;height:40px;\"></div>\n"
            L"<div style=\"position: absolute;left:1px;top:2px;background:#008000;width:30px;height:40px;\" "
            L"id=r></div>\n"
            L"<div style=\"position: absolute;left:1px;top:2px;background-color:transparent;width:3px;height:4px;"
            L"\"></div>\n"
            L"<div style=\"position: absolute;left:7px;top:8px;width:1px;height:1px;overflow:hidden;"
            L"background:#FF00FF;width:1px;height:1px;\"></div>\n");

  Surface g;
  LBrush brush(LColor(1, 2, 3));
  g.dc.put_Brush(brush);
  // Drawn as a flat box in the first colour; the second colour and the direction do not show in
  // the HTML.
  g.dc.FillGradient(LRect(0, 0, 10, 10), LColor(255, 0, 0), LColor(0, 0, 255), kOrientationLeftToRight);
  EXPECT_EQ(g.Body(),
            L"<div style=\"position: absolute;left:0px;top:0px;background:#FF0000;width:10px;height:10px;\"></div>\n");
  // The fill colour used for the gradient must not stay behind as the surface's brush.
  EXPECT_EQ(g.dc.get_Brush().get_Color(), brush.get_Color());
}

TEST(LHTML_DC, LinesAndEllipsesBecomeImages) {
  Surface s;
  // The default pen does draw, as the rectangle further down shows, so it is the slant that leaves
  // this line out. Polygons write nothing either, outlined or filled.
  s.dc.DrawLine(0, 0, 10, 10);
  s.dc.DrawPolygon(LVector<LPoint>{LPoint(0, 0), LPoint(5, 0), LPoint(5, 5)});
  s.dc.FillPolygon(LVector<LPoint>{LPoint(0, 0), LPoint(5, 0), LPoint(5, 5)});
  EXPECT_EQ(s.Body(), L"");

  s.dc.put_Pen(LPen(LColor(255, 0, 0), 3, kPenSolid));
  s.dc.DrawLine(40, 5, 10, 5);  // written at the smaller x
  std::wstring body = s.Body();
  EXPECT_EQ(body.rfind(L"<img style=\"position: absolute;left:10px;top:5px;\"  src=\"data:image/png;base64,", 0), 0u)
      << body;
  std::vector<LBitmap> images = Images(body);
  ASSERT_EQ(images.size(), 1u);
  // The line spans 40 - 10 = 30 pixels and the pen adds its width of 3, giving 33 by 3. Pixel (16,
  // 1) below is the middle of that image.
  EXPECT_EQ(images[0].get_Width(), 33u);
  EXPECT_EQ(images[0].get_Height(), 3u);
  LColor mid = images[0].get_Color(16, 1);  // BGRA bytes: a = alpha here
  EXPECT_EQ(mid.r, 255);
  EXPECT_EQ(mid.a, 255);

  Surface r;
  r.dc.DrawRectangle(0, 0, 20, 10);
  // A rectangle outline is written as four separate line images, one for each side.
  EXPECT_EQ(Images(r.Body()).size(), 4u);

  Surface e;
  e.dc.put_Brush(LBrush(LColor(0, 0, 255)));
  e.dc.FillEllipse(3, 4, 20, 10);
  // An ellipse without width adds no image, so the one found below comes from the fill.
  e.dc.DrawEllipse(3, 4, 0, 10);
  images = Images(e.Body());
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].get_Width(), 20u);
  EXPECT_EQ(images[0].get_Height(), 10u);
  EXPECT_EQ(images[0].get_Color(10, 5).b, 255);  // the centre is filled blue
  // Transparent corners let whatever lies under the ellipse show through.
  EXPECT_EQ(images[0].get_Color(0, 0).a, 0);     // the corner stays transparent
}

TEST(LHTML_DC, BitmapsWithAndWithoutAttributes) {
  Surface s;
  s.dc.DrawBitmap(LBitmap(), 0, 0);
  EXPECT_EQ(s.Body(), L"");
  LBitmap dot(2, 2, true);
  dot.Fill(0, 0, 2, 2, LColor(10, 20, 30));
  s.dc.DrawBitmap(dot, 4, 5, L"alt=\"dot\"");
  LString png;
  // The expected text uses the bitmap's own PNG output, so the test does not depend on the exact
  // bytes the encoder produces.
  dot.SaveToString(png);
  EXPECT_EQ(s.Body(), L"<img style=\"position: absolute;left:4px;top:5px;\" alt=\"dot\"  src=\"data:image/png;base64," +
                          png + L"\">\n");
}

TEST(LHTML_DC, TwoPageDocumentParsesAsHtml) {
  ZR_REQUIRE_TOOL("xmllint");
  Surface s(true);
  for (int page = 1; page <= 2; ++page) {
    if (page > 1) s.dc.AddPage();
    s.dc.put_Brush(LBrush(LColor(240, 240, 240)));
    s.dc.FillRectangle(0, 0, 600, 800);
    // Quotes and angle brackets in the family give the parser a document that breaks if the style
    // attribute is not escaped.
    s.dc.put_Font(LFont(L"Courier \"New\" <b>", 10));
    s.dc.DrawLabel(L"Page " + std::to_wstring(page) + L"\n<total> & \u00e9", LRect(10, 10, 300, 60), kAlignCenter,
                   1.0f, L"class=\"label\"");
    s.dc.DrawRectangle(5, 5, 100, 50);
    s.dc.FillEllipse(200, 200, 30, 30);
    s.dc.DrawPoint(1, 1);
  }
  // The label's own top of 10 is added to the page start, 820 + 10 = 830.
  EXPECT_NE(s.dc.get_HTML().find(L"top:830px;"), std::wstring::npos);  // page 2 starts 800 + 20 down
  std::vector<char> utf8 = ConvertStringToUTF8(s.dc.get_HTML());
  std::string path = zrtest::TempDir() + "/doc.html";
  zrtest::WriteFile(path, std::string(utf8.data()));
  zrtest::CommandResult r = zrtest::Run("xmllint --html --noout '" + path + "' 2>&1");
  EXPECT_EQ(r.status, 0) << r.output;
  // With --noout, xmllint prints only its complaints, and 2>&1 brings them into the output. An
  // empty text therefore means no warnings at all, which is stricter than the exit status.
  EXPECT_EQ(r.output, "");
}

// A streamed document reaches the sink as the UTF-8 of the whole one, in
// pieces, and never waits whole in the surface; a sink that refuses a
// piece is told nothing more.
TEST(LHTML_DC, StreamedDocumentIsTheWholeOneInPieces) {
  // One drawing routine for all three surfaces, so the streamed bytes can be compared with the
  // whole document.
  auto draw = [](LHTML_DC& dc) {
    dc.put_Size(LSize(600, 800));
    for (int i = 0; i < 40000; ++i) {
      // The accented letter takes two bytes in UTF-8 and the emoji four, so a piece cut that
      // damaged a character would show in the comparison. The running number makes lost or swapped
      // elements show as well.
      dc.DrawText(L"word \u00e9\U0001F600 & <" + std::to_wstring(i), i % 500, i % 700);
      if (i % 1000 == 999) dc.AddPage();
    }
    dc.FillRectangle(1, 2, 3, 4);
  };
  LHTML_DC whole;
  draw(whole);
  LDocumentBytes const expected = LDocumentBytes::FromText(whole.get_HTML(), true);

  LHTML_DC streamed;
  std::string got;
  std::size_t pieces = 0, largest = 0, held = 0;
  streamed.StreamTo([&](char const* bytes, std::size_t count) {
    got.append(bytes, count);
    ++pieces;
    largest = std::max(largest, count);
    return true;
  });
  draw(streamed);
  // Read before Flush, so this is what the surface still holds after 40000 texts have gone through
  // it.
  held = streamed.get_HTML().size();
  EXPECT_TRUE(streamed.Flush());
  // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not both full
  // documents.
  EXPECT_TRUE(got == std::string(expected.data(), expected.size())) << got.size() << " of " << expected.size();
  EXPECT_GT(pieces, 10u);
  // Each piece, like the rest held back, must stay under a tenth of the document; otherwise the
  // surface would be collecting it and not streaming.
  EXPECT_LT(largest, expected.size() / 10);
  EXPECT_LT(held, expected.size() / 10);

  LHTML_DC refused;
  pieces = 0;
  refused.StreamTo([&](char const*, std::size_t) {
    ++pieces;
    return false;
  });
  draw(refused);
  // The refusal came during drawing, yet Flush still has to report it, since the drawing calls
  // themselves give the caller no sign.
  EXPECT_FALSE(refused.Flush());
  EXPECT_EQ(pieces, 1u);
  // After a refusal, later drawing is dropped and does not pile up in memory.
  EXPECT_TRUE(refused.get_HTML().empty());
}
