// The recorded-drawing text, byte for byte.
#include "LT/LRecordDC.h"

#include <gtest/gtest.h>

#include <string>

#include "LT/LBitmap.h"
#include "LT/LDrawing.h"

using namespace LT;

namespace {

// A new or cleared recording consists of exactly this line, so the tests compare the full text
// with it to show that nothing was recorded.
std::wstring const kHeader = L"%LRecordDC\n";

// The header is cut off by its length and not compared, so a test that cares about the header
// itself checks get_Text().
std::wstring Body(LRecordDC const& dc) { return dc.get_Text().substr(kHeader.size()); }

}  // namespace

// All calls go into one recording and are compared as a single string, so a new call here needs
// its text at the matching place in the expected value.
TEST(LRecordDC, EveryCommandGolden) {
  LRecordDC dc;
  EXPECT_EQ(dc.get_Text(), kHeader);

  // The saved form of this one-pixel bitmap is spliced into the expected text, so the test does
  // not depend on how the image is encoded.
  LBitmap dot(1, 1, true);
  LString png;
  dot.SaveToString(png);
  LFont font(L"Arial", 12);

  // Colours are written as eight hex digits, red, green, blue and then the fourth value: this one
  // gives FF000000, and LColor(0, 128, 0, 16) below gives 00800010.
  dc.put_Brush(LBrush(LColor(255, 0, 0)));
  dc.put_Brush(LBrush(true));
  dc.put_Font(font);
  dc.put_Origin(3, -4);
  dc.put_Pen(LPen(LColor(0, 0, 255), 2, kPenDash));
  dc.put_Scale(1.0, 0.5);
  dc.put_TextColor(LColor(0, 128, 0, 16));
  // The size adds no line to the text; it is read back through get_Size at the end.
  dc.put_Size(LSize(10, 20));
  dc.AddPage();
  dc.DrawBitmap(dot, 1, 2);
  // An empty bitmap leaves no record, so a single /image is expected for the two calls.
  dc.DrawBitmap(LBitmap(), 1, 2);
  dc.DrawLine(1, 2, 3, 4);
  dc.DrawLine(LPoint(5, 6), LPoint(7, 8));
  // A run of points becomes one /line per neighbouring pair: three points give 0,0 to 1,1 and 1,1
  // to 2,0. The single point in the next call has no pair and gives nothing.
  dc.DrawLine(LVector<LPoint>{LPoint(0, 0), LPoint(1, 1), LPoint(2, 0)});
  dc.DrawLine(LVector<LPoint>{LPoint(9, 9)});
  dc.DrawPoint(-1, -2);
  dc.DrawText(L"", 0, 0);
  dc.DrawText(L"a\nb\rc", 5, 6);
  dc.DrawEllipse(1, 2, 3, 4);
  // No record is expected for this call: /ellipse is followed directly by /rect.
  dc.DrawPolygon(LVector<LPoint>{LPoint(0, 0), LPoint(1, 0), LPoint(1, 1)});
  dc.DrawRectangle(LRect(1, 2, 3, 4));
  dc.DrawRoundedRectangle(1, 2, 3, 4, 2.5);
  dc.FillEllipse(1, 2, 3, 4);
  dc.FillGradient(LRect(1, 2, 3, 4), LColor(255, 0, 0), LColor(0, 0, 255), kOrientationLeftToRight);
  // An empty polygon is still recorded, with a count of 0, unlike the empty text above, which is
  // dropped.
  dc.FillPolygon(LVector<LPoint>());
  dc.FillPolygon(LVector<LPoint>{LPoint(1, 2), LPoint(3, 4)});
  dc.FillRectangles(LVector<LRect>{LRect(1, 2, 3, 4), LRect(5, 6, 7, 8)});
  dc.FillRoundedRectangle(1, 2, 3, 4, 1.0);
  dc.PushClip(LRect(1, 2, 3, 4));
  dc.PopClip();
  // An empty label counts as fitting, yet leaves no record.
  EXPECT_TRUE(dc.DrawLabel(L"", LRect(0, 0, 1, 1), 0, 1.0f));
  // The alignment flags are written as one decimal number, 34 here. The label's scale is written
  // in short form, 1 or 1.5, while put_Scale writes six decimals.
  dc.DrawLabel(L"x\ny", LRect(1, 2, 300, 400), kAlignCenter | kAlignBottom, 1.0f);
  dc.DrawLabel(L"x", LRect(1, 2, 300, 400), 0, 1.5f);
  // The kind starts at 0, so this call changes nothing, and of the two calls with 8 just the first
  // is written.
  dc.SetKind(0);
  dc.SetKind(8);
  dc.SetKind(8);
  EXPECT_EQ(dc.AddObject(1, 2, 3, 4, L"cap\ntion"), 1);

  // Line feeds inside texts, labels and object names are written as this character, because a line
  // feed ends a field. A carriage return is kept as it is.
  std::wstring const us = L"\x1f";
  std::wstring const expected =
      L"/brush\n0\nFF000000\n"
      L"/brush\n1\n"
      L"/font\n" + font.ToString() + L"\n"
      L"/orig\n3;-4\n"
      L"/pen\n1\n0000FF00\n2\n"
      L"/scale\n1.000000\n0.500000\n"
      L"/textcolor\n00800010\n"
      L"/newpage\n"
      L"/image\n1\n2\n" + png + L"\n"
      L"/line\n1\n2\n3\n4\n"
      L"/line\n5\n6\n7\n8\n"
      L"/line\n0\n0\n1\n1\n"
      L"/line\n1\n1\n2\n0\n"
      L"/point\n-1\n-2\n"
      L"/text\n5\n6\na" + us + L"b\rc\n"
      L"/ellipse\n1\n2\n3\n4\n"
      L"/rect\n1\n2\n3\n4\n"
      L"/rrect\n1\n2\n3\n4\n2.500000\n"
      L"/fellipse\n1\n2\n3\n4\n"
      L"/fgradient\n1\n2\n3\n4\nFF000000\n0000FF00\n1\n"
      L"/fpolygon\n0\n"
      L"/fpolygon\n2\n1\n2\n3\n4\n"
      L"/frect\n1\n2\n3\n4\n"
      L"/frect\n5\n6\n7\n8\n"
      L"/frrect\n1\n2\n3\n4\n1.000000\n"
      L"/clip\n1\n2\n3\n4\n"
      L"/unclip\n"
      L"/label\n1\n2\n300\n400\n34\n1\nx" + us + L"y\n"
      L"/label\n1\n2\n300\n400\n0\n1.5\nx\n"
      L"/kind\n8\n"
      L"/object\n1\n2\n3\n4\ncap" + us + L"tion\n";
  EXPECT_EQ(Body(dc), expected);
  EXPECT_EQ(dc.get_Size(), LSize(10, 20));
}

TEST(LRecordDC, StateIsWrittenOnlyWhenItChanges) {
  LRecordDC dc;
  LPen pen(LColor(1, 2, 3), 1, kPenSolid);
  dc.put_Pen(pen);
  dc.put_Pen(pen);
  // A null pen is written as its style alone, 6, without the colour and width given here.
  dc.put_Pen(LPen(LColor(9, 9, 9), 4, kPenNull));
  dc.put_Scale(2, 2);
  dc.put_Scale(2, 2);
  LBrush brush(LColor(5, 5, 5));
  dc.put_Brush(brush);
  dc.put_Brush(brush);  // the same pattern
  dc.put_TextColor(LColor(0, 0, 0));
  dc.put_TextColor(LColor(0, 0, 0));
  // The first origin is written even though it is 0;0; the repeat is what gets dropped. The black
  // text colour above behaves the same way.
  dc.put_Origin(0, 0);
  dc.put_Origin(0, 0);
  LFont font(L"Arial", 10);
  dc.put_Font(font);
  // An unset font is ignored and does not replace the current one, so putting the same font again
  // afterwards still counts as a repeat and adds no second /font.
  dc.put_Font(LFont());
  dc.put_Font(font);
  EXPECT_EQ(Body(dc), L"/pen\n0\n01020300\n1\n"
                      L"/pen\n6\n"
                      L"/scale\n2.000000\n2.000000\n"
                      L"/brush\n0\n05050500\n"
                      L"/textcolor\n00000000\n"
                      L"/orig\n0;0\n"
                      L"/font\n" + font.ToString() + L"\n");
  double sx = 0, sy = 0;
  dc.get_Scale(&sx, &sy);
  EXPECT_EQ(sx, 2.0);
  EXPECT_EQ(sy, 2.0);
  EXPECT_EQ(dc.get_Font(), font);  // the unset font left it alone

  // A cleared text is read from the start: its state is written anew.
  dc.Clear();
  dc.put_Scale(2, 2);
  dc.put_Font(font);
  EXPECT_EQ(Body(dc), L"/scale\n2.000000\n2.000000\n/font\n" + font.ToString() + L"\n");
}

TEST(LRecordDC, ObjectsKindsAndClear) {
  LRecordDC dc;
  dc.SetKind(4);
  EXPECT_EQ(dc.AddObject(0, 0, 1, 1, L"a"), 1);
  EXPECT_EQ(dc.AddObject(0, 0, 1, 1, L"b"), 2);
  EXPECT_EQ(dc.AddObject(0, 0, 1, 1, L"c"), 3);
  dc.Clear();
  EXPECT_EQ(dc.get_Text(), kHeader);
  EXPECT_EQ(dc.get_Kind(), 0);
  // Clear has put the kind back to 0, so this is no change. Object numbers start over as well,
  // which is why the next object is 1 and not 4.
  dc.SetKind(0);
  EXPECT_EQ(dc.get_Text(), kHeader);
  EXPECT_EQ(dc.AddObject(0, 0, 1, 1, L"d"), 1);
}

TEST(LRecordDC, LabelFitsAsMeasured) {
  LRecordDC dc;
  LFont font(L"Arial", 12);
  dc.put_Font(font);
  std::wstring text = L"Quarterly total\nsecond line";
  // The limit is measured with the same font and scale as the label, so no font metrics are fixed
  // here. The exact size must fit, and one unit less in either direction must not.
  LSize size = MeasureMultiLineText(text, font, 1.0);
  EXPECT_TRUE(dc.DrawLabel(text, LRect(0, 0, size.width, size.height), 0, 1.0f));
  EXPECT_FALSE(dc.DrawLabel(text, LRect(0, 0, size.width - 1, size.height), 0, 1.0f));
  EXPECT_FALSE(dc.DrawLabel(text, LRect(0, 0, size.width, size.height - 1), 0, 1.0f));
}

TEST(LRecordDC, FontTextCannotBreakTheLineFormat) {
  LRecordDC dc;
  // Written as it stands, the line feed in this name would make the rest of it look like a page
  // command to a reader of the text.
  LFont font(L"Evil\n/newpage", 10);
  dc.put_Font(font);
  std::wstring body = Body(dc);
  EXPECT_EQ(body.find(L"\n/newpage"), std::wstring::npos) << std::string(body.begin(), body.end());
  EXPECT_NE(body.find(L"Evil\x1f/newpage"), std::wstring::npos);
}

TEST(LRecordDC, CopyAndMoveContinueTheText) {
  LRecordDC dc;
  dc.put_Pen(LPen(LColor(1, 1, 1), 1, kPenSolid));
  dc.SetKind(8);
  dc.AddObject(0, 0, 1, 1, L"a");

  LRecordDC copy(dc);
  EXPECT_EQ(copy.get_Text(), dc.get_Text());
  EXPECT_EQ(copy.get_Kind(), 8);
  EXPECT_EQ(copy.get_ObjectCount(), 1);
  // The pen equals the last one in the copied text but is written again, so a copy takes over the
  // text, kind and object count, not the knowledge of which pen was last written.
  copy.put_Pen(LPen(LColor(1, 1, 1), 1, kPenSolid));  // the copy records its state anew
  EXPECT_EQ(copy.get_Text(), dc.get_Text() + L"/pen\n0\n01010100\n1\n");
  double sx = 0;
  // Either result may be left out by passing null.
  copy.get_Scale(&sx, nullptr);
  EXPECT_EQ(sx, 1.0);

  std::wstring before = dc.get_Text();
  LRecordDC moved(std::move(dc));
  EXPECT_EQ(moved.get_Text(), before);
  EXPECT_TRUE(dc.get_Text().empty());  // the moved-from text is left empty by design
  // The object count moves along with the text: one object was added before the move, so this one
  // is number 2.
  EXPECT_EQ(moved.AddObject(0, 0, 1, 1, L"b"), 2);
}
