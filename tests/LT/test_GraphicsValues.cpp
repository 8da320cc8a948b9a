// Colours, brushes, pens, fonts and geometry: text forms and value rules.
#include <cairo.h>
#include <gtest/gtest.h>

#include <map>

#include "LT/LBrush.h"
#include "LT/LColor.h"
#include "LT/LFont.h"
#include "LT/LGeometry.h"
#include "LT/LPen.h"

using LT::LBrush;
using LT::LColor;
using LT::LFont;
using LT::LPoint;
using LT::LRect;
using LT::LSize;
using LT::LString;

namespace {

// Checks the value types for colours, brushes, pens, fonts and geometry: how they read and write
// text, calculate, compare and share data. The reading tests walk tables of a text and the fields
// it must give, malformed texts included, because reading is lenient and reports no error. In
// colours the fourth byte is transparency, so 0 is opaque and 255 invisible, the reverse of
// cairo's alpha. Colours and fonts also carry a set or valid state, which the tests check apart
// from the other fields.
struct ColorCase {
  wchar_t const* text;
  int r, g, b, a;
};

// Compares the four bytes only; the valid bit is left to the caller.
void ExpectRGBA(LColor const& c, int r, int g, int b, int a) {
  EXPECT_EQ(c.r, r);
  EXPECT_EQ(c.g, g);
  EXPECT_EQ(c.b, b);
  EXPECT_EQ(c.a, a);
}

}  // namespace

TEST(LColorText, ReadsTheTable) {
  // The length decides the reading. Six digits give three colour bytes, exactly eight add
  // transparency, and three characters or none give black. "FF800080" splits into FF, 80, 00 and
  // 80, which is 255, 128, 0 and transparency 128.
  ColorCase const cases[] = {
      {L"#FF8000", 255, 128, 0, 0},   {L"FF800080", 255, 128, 0, 128},
      {L"#FF800080", 255, 128, 0, 128}, {L"ff8000", 255, 128, 0, 0},
      {L"F80", 0, 0, 0, 0},           {L"", 0, 0, 0, 0},
      {L"#12345", 0, 0x23, 0x45, 0},  // too short to skip the "#": first pair "#1" reads 0
      {L"1GZZ0A", 1, 0, 10, 0},       // a pair reads its valid leading digit, or 0
      {L"123456789", 0x12, 0x34, 0x56, 0},  // nine characters: no transparency byte
      {L"#0000FF7", 0, 0, 255, 0},    // seven after "#": no transparency byte
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message() << "text " << LString(c.text).size());
    // Starting from an invalid colour shows that FromString sets the valid bit even when the text
    // holds nothing readable.
    LColor col = LColor::Empty();
    col.FromString(LString(c.text));
    EXPECT_TRUE(col.IsValid());
    ExpectRGBA(col, c.r, c.g, c.b, c.a);
  }
  LColor fromNull;
  // A null pointer reads like an empty text, whatever length comes with it.
  EXPECT_TRUE(fromNull.FromString(nullptr, 8).IsValid());
  ExpectRGBA(fromNull, 0, 0, 0, 0);
}

TEST(LColorText, RoundTripsAndStatics) {
  for (wchar_t const* t : {L"00000000", L"FFFFFF00", L"12AB9CFF", L"0102037F", L"A0000000"}) {
    EXPECT_EQ(LColor().FromString(LString(t)).ToString(), LString(t));
  }
  EXPECT_EQ(LColor::White().ToString(), LString(L"FFFFFF00"));
  EXPECT_EQ(LColor::Empty().ToString(), LString(L"00000000"));
  // Empty and Black write the same text; the valid bit is all that tells them apart.
  EXPECT_FALSE(LColor::Empty().IsValid());
  struct { LColor const& c; wchar_t const* text; } statics[] = {
      {LColor::Black(), L"00000000"}, {LColor::Blue(), L"0000FF00"},
      {LColor::Green(), L"00FF0000"}, {LColor::GreenDark(), L"00A00000"},
      {LColor::Red(), L"FF000000"},   {LColor::RedDark(), L"A0000000"},
      {LColor::Transparent(), L"000000FF"}};
  for (auto const& s : statics) {
    EXPECT_EQ(s.c.ToString(), LString(s.text));
    EXPECT_TRUE(s.c.IsValid());
  }
  // Equality ignores the valid bit.
  EXPECT_EQ(LColor::Empty(), LColor::Black());
}

TEST(LColorArithmetic, VariantsKeepTransparencyAndValidity) {
  // The results fit three quarters of each byte plus 64, so black becomes 64.
  ExpectRGBA(LColor::Black().GetLighter(), 64, 64, 64, 0);
  ExpectRGBA(LColor::White().GetDoubleLighter(), 255, 255, 255, 0);
  ExpectRGBA(LColor::White().GetHalfLighter(), 255, 255, 255, 0);
  LColor c(200, 101, 9, 77);
  // Darkening keeps three quarters, a half or seven eighths of each byte and drops the fraction:
  // 101 gives 75, 50 or 88. Transparency 77 is left as it is.
  ExpectRGBA(c.GetDarker(), 150, 75, 6, 77);
  ExpectRGBA(c.GetDoubleDarker(), 100, 50, 4, 77);
  ExpectRGBA(c.GetHalfDarker(), 175, 88, 7, 77);
  // Seven eighths plus 32: 101 gives 88 + 32 = 120. White gives 223 + 32 = 255, so the sum just
  // fits a byte.
  ExpectRGBA(c.GetHalfLighter(), 207, 120, 39, 77);
  LColor unset = LColor::Empty().GetLighter();
  EXPECT_FALSE(unset.IsValid());

  // Mean of the two, left side's transparency kept.
  ExpectRGBA(LColor(255, 0, 10, 5) + LColor(0, 255, 11, 99), 127, 127, 10, 5);
  LColor sum(10, 20, 30);
  sum += LColor(11, 21, 31);
  ExpectRGBA(sum, 10, 20, 30, 0);
  // Multiplication wraps modulo 256 and truncates toward zero.
  ExpectRGBA(LColor(200, 100, 3, 9) * 2.0, 144, 200, 6, 9);
  ExpectRGBA(LColor(200, 100, 3) * -1.0, 56, 156, 253, 0);
  ExpectRGBA(LColor(10, 10, 10) * 0.55, 5, 5, 5, 0);
  ExpectRGBA(LColor(10, 10, 10) * 1e300, 0, 0, 0, 0);  // no overflow into undefined values

  EXPECT_EQ(LColor(1, 2, 3).GetTransparent(128).a, 128);
  // Two transparencies combine: 128 + 127 * 128 / 255.
  EXPECT_EQ(LColor(1, 2, 3, 128).GetTransparent(128).a, 191);
  EXPECT_EQ(LColor(1, 2, 3, 255).GetTransparent(255).a, 255);

  // Red is compared first, then green, blue and transparency, so a higher red outweighs full green
  // and blue.
  EXPECT_LT(LColor(1, 255, 255), LColor(2, 0, 0));
  EXPECT_LT(LColor(1, 2, 3, 4), LColor(1, 2, 3, 5));
  EXPECT_GT(LColor(1, 3, 0), LColor(1, 2, 255));
  EXPECT_FALSE(LColor(1, 2, 3) < LColor(1, 2, 3));
}

TEST(LBrush, TextFormsAndPatterns) {
  double r, g, b, a;
  LBrush empty;
  empty.FromString(LString(L"empty"));
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.ToString(), LString(L"empty"));

  LBrush black;
  black.FromString(LString(L"000000"));
  EXPECT_FALSE(black.IsEmpty());
  EXPECT_TRUE(black.get_Color().IsValid());
  EXPECT_EQ(black.ToString(), LString(L"00000000"));
  // Transparency 0 has to arrive in cairo as alpha 1.
  ASSERT_EQ(cairo_pattern_get_rgba(black.get_Pattern(), &r, &g, &b, &a), CAIRO_STATUS_SUCCESS);
  EXPECT_DOUBLE_EQ(a, 1.0);

  // 51 / 255 is 0.2, so blue becomes 0.2 and transparency 51 becomes alpha 0.8. In the text both
  // appear as hexadecimal 33.
  LBrush tinted(LColor(255, 0, 51, 51));
  ASSERT_EQ(cairo_pattern_get_rgba(tinted.get_Pattern(), &r, &g, &b, &a), CAIRO_STATUS_SUCCESS);
  EXPECT_DOUBLE_EQ(r, 1.0);
  EXPECT_DOUBLE_EQ(b, 0.2);
  EXPECT_DOUBLE_EQ(a, 0.8);
  EXPECT_EQ(tinted.ToString(), LString(L"FF003333"));

  LBrush byDefault;
  EXPECT_FALSE(byDefault.IsEmpty());
  // A default brush has no valid colour of its own and still paints opaquely.
  EXPECT_FALSE(byDefault.get_Color().IsValid());
  ASSERT_EQ(cairo_pattern_get_rgba(byDefault.get_Pattern(), &r, &g, &b, &a), CAIRO_STATUS_SUCCESS);
  EXPECT_DOUBLE_EQ(a, 1.0);

  // Not empty, yet its pattern is fully transparent: being empty and being invisible are separate
  // states.
  LBrush notEmpty(false);
  EXPECT_FALSE(notEmpty.IsEmpty());
  ASSERT_EQ(cairo_pattern_get_rgba(notEmpty.get_Pattern(), &r, &g, &b, &a), CAIRO_STATUS_SUCCESS);
  EXPECT_DOUBLE_EQ(a, 0.0);

  EXPECT_TRUE(LBrush::Transparent().IsEmpty());
  // Each call has to return the same shared object.
  EXPECT_EQ(&LBrush::Transparent(), &LBrush::Transparent());
}

TEST(LBrush, CopiesSharePatternByReference) {
  LBrush a(LColor(1, 2, 3));
  cairo_pattern_t* p = a.get_Pattern();
  unsigned before = cairo_pattern_get_reference_count(p);
  {
    LBrush b(a);
    LBrush c;
    c = b;
    c = c;  // self-assignment keeps the reference
    EXPECT_EQ(b.get_Pattern(), p);
    EXPECT_EQ(c.get_Pattern(), p);
    // b and c hold one reference each. The self-assignment must neither add one nor lose one, and
    // leaving the block gives both back.
    EXPECT_EQ(cairo_pattern_get_reference_count(p), before + 2);
    EXPECT_EQ(c.get_Color(), a.get_Color());
  }
  EXPECT_EQ(cairo_pattern_get_reference_count(p), before);
}

TEST(LPen, SharedTransparentPen) {
  LT::LPen const& pen = LT::LPen::Transparent();
  EXPECT_EQ(pen.style, LT::kPenNull);
  EXPECT_EQ(pen.width, 1);
  EXPECT_EQ(pen.color, LColor::Black());
  LT::LPen dashed(LColor::Red(), 3, LT::kPenDashDot);
  EXPECT_EQ(dashed.get_Width(), 3);
  // The number itself is checked, so renumbering the pen styles would fail here.
  EXPECT_EQ(static_cast<int>(dashed.get_Style()), 4);
}

TEST(LFontText, ReadsTheTable) {
  // The text is family, three digits, size and effect, separated by "#". The digits are bold,
  // italic and a sum of underline 1 and strike-through 2, so "003" means both. In the row with
  // family "A" the size is read from "0" and "#": 0 * 10 + (35 - 48) = -13.
  struct Case {
    wchar_t const* text;
    wchar_t const* family;
    int size, effect;
    bool bold, italic, strike, underline;
  } const cases[] = {
      {L"Arial#000#11#0", L"Arial", 11, 0, false, false, false, false},
      {L"Arial#100#11#0", L"Arial", 11, 0, true, false, false, false},
      {L"Arial#001#08#0", L"Arial", 8, 0, false, false, false, true},
      {L"Arial#012#08#3", L"Arial", 8, 3, false, true, true, false},
      {L"Arial#003#24#4", L"Arial", 24, 4, false, false, true, true},
      // No effect part: the previous effect (7 below) stays.
      {L"Times New Roman#110#12", L"Times New Roman", 12, 7, true, true, false, false},
      // Cut at the first "#" with six or more characters after it.
      // After it, "B#000#10#1": bold "B", italic "#", size "0" and "#" taken as digits.
      {L"A#B#000#10#1", L"A", -13, 7, false, false, false, false},
      // No such "#": the whole text is the family, other fields as before.
      {L"Arial#1", L"Arial#1", 9, 7, true, true, true, true},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(testing::Message() << "case with size " << c.size);
    // Each field starts with a telling value, so a row shows what the text overwrites and what it
    // leaves.
    LFont f(LString(L"Old"), 9, true, true);
    f.effect = 7;
    f.strikeThrough = f.underline = true;
    f.FromString(LString(c.text));
    EXPECT_TRUE(f.IsSet());
    EXPECT_EQ(f.family, LString(c.family));
    EXPECT_EQ(f.bold, c.bold);
    EXPECT_EQ(f.italic, c.italic);
    EXPECT_EQ(f.strikeThrough, c.strike);
    EXPECT_EQ(f.underline, c.underline);
    EXPECT_EQ(f.effect, c.effect);
    EXPECT_EQ(f.size, c.size);
  }

  LFont untouched;
  untouched.FromString(nullptr, 5);
  // A length of 0 counts as no text even though the pointer is good; the font stays unset.
  untouched.FromString(L"Arial#000#11#0", 0);
  EXPECT_FALSE(untouched.IsSet());

  // Characters that are no digits must not overflow the size arithmetic.
  LFont wild;
  // 0x7FFFFFFF is the largest value of a signed 32-bit wchar_t, and ten times that does not fit an
  // int. Only the set state is checked, as the size itself has no meaning.
  wchar_t const text[] = {L'F', L'#', L'0', L'0', L'0', L'#', 0x7FFFFFFF, 0x7FFFFFFF, L'#', 0x7FFFFFFF};
  wild.FromString(text, 10);
  EXPECT_TRUE(wild.IsSet());
}

TEST(LFontText, WritesClampedFieldsAndRoundTrips) {
  EXPECT_EQ(LFont(LString(L"Arial"), 11, true, false).ToString(), LString(L"Arial#100#11#0"));
  LFont u(LString(L"Arial"), 8);
  u.underline = true;
  EXPECT_EQ(u.ToString(), LString(L"Arial#001#08#0"));
  LFont f(LString(L"Sans"), 150);
  // The text has two digits for the size and one for the effect, so 150 is written as 99, 12 as 9
  // and -1 as 0. The fields themselves are not clamped.
  EXPECT_EQ(f.ToString(), LString(L"Sans#000#99#0"));
  f.size = 5;
  f.effect = 12;
  EXPECT_EQ(f.ToString(), LString(L"Sans#000#05#9"));
  f.effect = -1;
  EXPECT_EQ(f.ToString(), LString(L"Sans#000#05#0"));

  for (wchar_t const* t : {L"Arial#000#11#0", L"Times New Roman#113#24#4", L"DejaVu Sans#012#07#9"}) {
    LFont g;
    g.FromString(LString(t));
    EXPECT_EQ(g.ToString(), LString(t));
  }

  LFont one(LString(L"X"), 1);
  // Sizes change in steps of 2, as 98 to 100 below shows, but the way down stops at 0: 1 gives 0,
  // not -1.
  EXPECT_EQ(one.ToSmaller().size, 0);
  LFont big(LString(L"X"), 98);
  EXPECT_EQ(big.ToBigger().size, 100);
  EXPECT_EQ(big.ToBigger().ToString(), LString(L"X#000#99#0"));
  EXPECT_TRUE(big.ToBold().bold);
  EXPECT_TRUE(big.ToItalic().italic);
  EXPECT_TRUE(big.ToUnderlined().underline);
  // The To functions return changed copies; the font they are called on stays as it was.
  EXPECT_FALSE(big.bold);
}

TEST(LFontCompare, UnsetFontsAndOrdering) {
  LFont unset1, unset2;
  // Unset fonts compare equal whatever their other fields hold, and they sort before set ones.
  unset2.family = LString(L"leftover");
  unset2.size = 40;
  EXPECT_EQ(unset1, unset2);
  EXPECT_FALSE(unset1 < unset2);
  EXPECT_FALSE(unset2 < unset1);

  LFont arial(LString(L"Arial"), 10);
  EXPECT_NE(unset1, arial);
  EXPECT_LT(unset1, arial);
  EXPECT_GT(arial, unset1);

  // A copy (or assignment) of an unset font is unset and equal to any unset font.
  LFont copy(unset2);
  EXPECT_FALSE(copy.IsSet());
  LFont assigned = arial;
  assigned = unset2;
  EXPECT_FALSE(assigned.IsSet());
  EXPECT_EQ(assigned, unset1);

  // Order: bold, italic, size (unsigned), effect, underline, strike-through, family.
  LFont a(LString(L"Z"), 30), b(LString(L"A"), 10, true);
  // Bold is compared first, so b is the larger although its size and its family are both smaller.
  EXPECT_LT(a, b);
  LFont small(LString(L"A"), 5), negative(LString(L"A"), -1);
  // Read as unsigned, -1 is 4294967295 and therefore larger than 5.
  EXPECT_LT(small, negative);
  LFont fa(LString(L"A"), 10), fb(LString(L"B"), 10);
  EXPECT_LT(fa, fb);
  fa.underline = true;
  EXPECT_LT(fb, fa);

  std::map<LFont, int> cache;
  cache[arial] = 1;
  cache[LFont(LString(L"Arial"), 10)] = 2;
  cache[unset1] = 3;
  cache[unset2] = 4;
  // Equal fonts have to share one map entry: both Arial fonts use the first, with 2 overwriting 1,
  // and both unset fonts the second.
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache[arial], 2);
}

TEST(LGeometryText, PointsAndSizes) {
  // The first ";" or "," separates the two numbers and later ones are skipped, so "1;2;3" gives 1
  // and 23. Characters that are no digits are skipped too, and a minus counts even behind its
  // digits: "5-" is -5.
  struct { wchar_t const* text; int x, y; } const cases[] = {
      {L"10;20", 10, 20}, {L"10,20", 10, 20}, {L"-3;-4", -3, -4}, {L"abc", 0, 0},
      {L"12;-5", 12, -5}, {L"12,5-", 12, -5}, {L"", 0, 0},        {L"1;2;3", 1, 23},
      {L"x=7 y=8", 78, 0}, {L"-5", -5, 0},
  };
  for (auto const& c : cases) {
    LPoint p;
    p.FromString(std::wstring(c.text));
    EXPECT_EQ(p, LPoint(c.x, c.y)) << p.x << ";" << p.y;
    LSize s;
    s.FromString(std::wstring(c.text));
    EXPECT_EQ(s, LSize(c.x, c.y));
  }
  EXPECT_EQ(LPoint(-3, 40).ToString(), LString(L"-3;40"));
  LPoint back;
  back.FromString(LPoint(-2147483647, 99).ToString());
  EXPECT_EQ(back, LPoint(-2147483647, 99));
  LPoint longRun;  // digits beyond 32 bits wrap instead of overflowing
  longRun.FromString(std::wstring(L"99999999999999999999;1"));
  // Only y is checked: the overlong first number must not disturb the second.
  EXPECT_EQ(longRun.y, 1);
}

TEST(LGeometry, Intersect) {
  // The result starts at the larger left and top edge and ends at the smaller right and bottom
  // one; without overlap the size is 0 and the position remains. In the last row b's right edge
  // lies beyond the int range, so it must not wrap: the width is 2147483647 - 2147483600 = 47.
  struct { LRect a, b, out; } const cases[] = {
      {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
      {{0, 0, 10, 10}, {20, 20, 5, 5}, {20, 20, 0, 0}},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
      {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 0}},  // touching edges do not overlap
      {{-5, -5, 10, 10}, {0, 0, 10, 10}, {0, 0, 5, 5}},
      {{0, 0, 2147483647, 10}, {2147483600, 0, 2147483647, 10}, {2147483600, 0, 47, 10}},
  };
  for (auto const& c : cases) {
    LRect r = c.a;
    r.Intersect(c.b);
    EXPECT_EQ(r, c.out) << r.x << "," << r.y << "," << r.width << "," << r.height;
  }
}
