// The boolean field: check boxes for the column's text in printed reports
// (pixel probes with ImageMagick, word boxes from pdftotext -bbox), the
// report's own check images, and the icon and label geometry recorded.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

#include "LT/LRecordDC.h"
#include "controls/ControlFixtures.h"
#include "controls/PictureFixture.h"
#include "controls/ZRP_Control_FieldBool.h"

namespace {

using zrtest::Item;
using zrtest::PixelAt;
using zrtest::Prop;

using zrtest::RGB;
using zrtest::kWhite;
// The grey of the built-in box outline and the dark colour of its tick; cyan marks the report's
// own image, so a probe tells which icon was drawn.
RGB const kFrame{112, 112, 112};
RGB const kInk{32, 32, 32};
RGB const kCyan{0, 255, 255};

// Callers count y from the top of the printed body, and the position written is 10 more: a box
// given y = 0 gets position 10, yet its icon is probed only 4 pixels down the page.
std::wstring Box(std::wstring const& tag, std::wstring const& type, std::wstring const& extra, int x, int y, int w,
                 int h) {
  return Item(tag, type,
              extra + Prop(L"position", std::to_wstring(x) + L";" + std::to_wstring(y + 10)) +
                  Prop(L"size", std::to_wstring(w) + L";" + std::to_wstring(h)) + zrtest::kNoIndents);
}

// Row 4 equals one as a number but not as text, and row 3 is empty; both must come out unchecked.
// Ordered by id, the record index in the tests is the id minus one.
char const kFlags[] = "create table f(id integer, flag text);\n"
                      "insert into f values (1, '1');\n"
                      "insert into f values (2, '0');\n"
                      "insert into f values (3, '');\n"
                      "insert into f values (4, '1.0');\n";

class BooleanFields : public zrtest::PictureTest {};

TEST_F(BooleanFields, OnlyTheExactTextOneIsChecked) {
  for (bool own : {false, true}) {
    std::wstring report;
    if (own) {
      // The image has the same 13 x 13 size as the built-in icon, so the same probes fit both
      // rounds. The -w0 keeps the base64 on one line.
      std::string const cyan = zrtest::Run("convert -size 13x13 xc:'#00ffff' png:- | base64 -w0").output;
      report = Prop(L"checkmark", zrtest::Wide(cyan));
    }
    // The body is 40 pixels high and is repeated for each row, which puts the records 40 pixels
    // apart.
    hkr::smart_ptr<ZReport> r =
        Report(zrtest::BodyLayout(Box(L"b", L"fieldbool", Prop(L"field", L"flag") + Prop(L"label", L"Paid"), 10, 0,
                                      100, 20),
                                  40, report),
               L"select id, flag from f order by id", kFlags);
    ASSERT_TRUE(r);
    std::string const png = Print(*r, hkr::kPrintPNG, own ? "own.png" : "builtin.png");
    // The icon: 13 high in a 20-pixel box, (20 + 1 - 13) / 2 = 4 down.
    for (int record = 0; record < 4; ++record) {
      // The icon of the third record, for example, starts at 40 * 2 + 4 = 84.
      int const top = 40 * record + 4;
      bool const checked = record == 0;
      RGB const tick = checked ? (own ? kCyan : kInk) : kWhite;
      // This point lies on the tick of the built-in checked icon, inside the solid cyan image, and
      // on the white inside of an unchecked box.
      EXPECT_EQ(PixelAt(png, 10 + 5, top + 8), tick) << "record " << record << (own ? " own" : "");
      // The report's "checkmark" has no "checkmark_empty": unchecked boxes stay built in.
      EXPECT_EQ(PixelAt(png, 10 + 6, top), checked && own ? kCyan : kFrame) << "record " << record;
      // White right above the coloured top row fixes the icon's vertical place to the exact pixel.
      EXPECT_EQ(PixelAt(png, 10 + 6, top - 1), kWhite) << "record " << record;
    }
  }
}

// The left edges (xMin) of a word in pdftotext's bounding-box output.
std::vector<double> WordLefts(std::string const& bbox, std::string const& word) {
  // Gives one entry for each occurrence, in the order of the output, and an empty list if the word
  // is not there.
  std::vector<double> lefts;
  // Matching from the ">" before the word to its closing tag finds whole words only, not words
  // that merely end in the text.
  std::string const end = ">" + word + "</word>";
  for (std::size_t at = bbox.find(end); at != std::string::npos; at = bbox.find(end, at + 1)) {
    // The nearest opening tag before the match belongs to this word. Its prefix is 12 characters
    // long, and stod stops at the quote after the number.
    std::size_t const open = bbox.rfind("<word xMin=\"", at);
    if (open != std::string::npos) lefts.push_back(std::stod(bbox.substr(open + 12)));
  }
  return lefts;
}

TEST_F(BooleanFields, TheLabelStartsSixteenPixelsRightAndNeverOverflows) {
  ZR_REQUIRE_TOOL("pdftotext");
  // The two Bravo labels are the yardstick: one starts at the field's own x of 10, the other at 26
  // and is 16 narrower, so both end at 130. The tiny field and the tight label share their text
  // and their 30 x 12 size.
  std::wstring const items =
      Box(L"b", L"fieldbool", Prop(L"field", L"flag") + Prop(L"label", L"Alpha"), 10, 0, 120, 20) +
      Box(L"shifted", L"label", Prop(L"label", L"Bravo"), 26, 20, 104, 20) +
      Box(L"plain", L"label", Prop(L"label", L"Bravo"), 10, 40, 120, 20) +
      Box(L"tiny", L"fieldbool", Prop(L"field", L"flag") + Prop(L"label", L"much too long for this box"), 200, 0,
          30, 12) +
      Box(L"tight", L"label", Prop(L"label", L"much too long for this box") + Prop(L"wrap_text", L"0"), 200, 20, 30,
          12);
  hkr::smart_ptr<ZReport> r =
      Report(zrtest::BodyLayout(items, 70), L"select id, flag from f where id = 1", kFlags);
  ASSERT_TRUE(r);
  std::string const pdf = Print(*r, hkr::kPrintPDF, "labels.pdf");
  std::string const bbox = zrtest::Run("pdftotext -bbox '" + pdf + "' - 2>&1").output;
  std::vector<double> const alpha = WordLefts(bbox, "Alpha");
  std::vector<double> const bravo = WordLefts(bbox, "Bravo");
  // The sizes are asserted first because the lines below index into both lists.
  ASSERT_EQ(alpha.size(), 1u) << bbox;
  ASSERT_EQ(bravo.size(), 2u) << bbox;
  // One layout pixel is about 0.709 points, so the 16 pixels come to about 11.34 points.
  double const point = 595.2756 / 840;  // PDF points per layout pixel on A4
  EXPECT_NEAR(alpha[0], bravo[0], 0.01) << "as a label placed 16 pixels right";
  // The shifted label stands higher on the page and comes first in the output, so bravo[1] is the
  // one at x = 10.
  EXPECT_NEAR(alpha[0] - bravo[1], 16 * point, 0.01);

  // The tight label shows that this text really is too big for such a box; only then does the
  // silence about the tiny field mean anything.
  std::wstring const logs = r->get_Logs().toWString();
  EXPECT_NE(logs.find(L"tight: text too big"), std::wstring::npos) << testing::PrintToString(logs);
  EXPECT_EQ(logs.find(L"tiny"), std::wstring::npos) << testing::PrintToString(logs);
}

// The drawing with images the test chooses.
class FixedBoxes : public zsControlBase_FieldBool {
 public:
  // Left empty by the test below, which makes the drawing run without an image. They are members
  // because the getters return references.
  LT::LBitmap mFalse, mTrue;
  LT::LBitmap const& get_BitmapFALSE() const override { return mFalse; }
  LT::LBitmap const& get_BitmapTRUE() const override { return mTrue; }
};

// The numbers after one command of a recording.
std::vector<std::wstring> After(std::wstring const& recorded, std::wstring const& command, int count) {
  // A recording holds the command on one line and each of its numbers on a line of its own. Only
  // the first occurrence of the command is read, and a command that was never recorded gives an
  // empty list.
  std::vector<std::wstring> lines;
  std::size_t at = recorded.find(command + L"\n");
  if (at == std::wstring::npos) return lines;
  at += command.size() + 1;
  for (int i = 0; i < count; ++i) {
    std::size_t const end = recorded.find(L'\n', at);
    lines.push_back(recorded.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The icon is centred on the space inside border and indents. In the last case the border is 1 + 1
// = 2 thick, so x = 5 + 2 + 3 = 10 and the space starts at y = 5 + 2 + 1 = 8 with a height of 20 -
// 4 - 1 = 15; the icon goes to 8 + (15 + 1 - 13) / 2 = 9. The label moves 16 right and loses 16 of
// its width: 100 - 4 - 3 - 16 = 77.
TEST(BooleanFieldDrawing, TheIconCentresOnTheBoxAndPushesTheLabel) {
  struct Case {
    wchar_t const* size;
    std::vector<std::pair<std::wstring, std::wstring>> extra;
    std::vector<std::wstring> image;  // x, y
    std::vector<std::wstring> label;  // x, y, width, height
  } const cases[] = {
      {L"100;9", {}, {L"5", L"4"}, {L"21", L"5", L"84", L"9"}},  // (9 + 1 - 13) / 2 = -1
      {L"100;27", {}, {L"5", L"12"}, {L"21", L"5", L"84", L"27"}},
      {L"100;20",
       {{L"^border", L"15"}, {L"border_size", L"1"}, {L"left", L"3"}, {L"top", L"1"}},
       {L"10", L"9"},
       {L"26", L"8", L"77", L"15"}},
  };
  zrtest::StubReport report;
  for (Case const& c : cases) {
    auto items = c.extra;
    items.emplace_back(L"size", c.size);
    // Sides that a case leaves out get an explicit zero, so the expected numbers do not depend on
    // default indents.
    for (wchar_t const* side : {L"left", L"top", L"right", L"bottom"})
      if (zrtest::Props(items).count(side) == 0) items.emplace_back(side, L"0");
    zrtest::PropertyMap props = zrtest::Props(items);
    ZRP_Control_FieldBool control(report, props);
    // Both states must give the same geometry, so ticking a box never moves its label.
    for (bool checked : {false, true}) {
      LT::LRecordDC dc;
      EXPECT_EQ(control.DrawSelf(control, dc, LT::LPoint(5, 5), L"x", checked, nullptr), LT::LString::Empty());
      EXPECT_EQ(After(dc.get_Text(), L"/image", 2), c.image) << testing::PrintToString(std::wstring(c.size));
      EXPECT_EQ(After(dc.get_Text(), L"/label", 4), c.label) << testing::PrintToString(std::wstring(c.size));
    }
  }
  // No image: the label keeps the whole box.
  zrtest::PropertyMap props = zrtest::Props({{L"size", L"100;20"}, {L"left", L"0"}, {L"top", L"0"},
                                             {L"right", L"0"}, {L"bottom", L"0"}});
  ZRP_Control_FieldBool control(report, props);
  // Its bitmaps are empty, so neither an image command nor the 16 pixel shift may appear.
  FixedBoxes none;
  LT::LRecordDC dc;
  none.DrawSelf(control, dc, LT::LPoint(5, 5), L"x", true, nullptr);
  EXPECT_EQ(dc.get_Text().find(L"/image"), std::wstring::npos);
  EXPECT_EQ(After(dc.get_Text(), L"/label", 4), (std::vector<std::wstring>{L"5", L"5", L"100", L"20"}));
}

TEST(BooleanFieldDrawing, BuiltInIconsAreDecodedOnceForEveryThread) {
  // The vector has its full size before the threads start and each thread writes only its own
  // slot, so the writes need no lock.
  std::vector<LT::LBitmap const*> seen(16);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] { seen[i] = &GetBuiltInCheckIcon(i % 2 == 1); });
  for (std::thread& t : threads) t.join();
  // Comparing addresses shows that all threads got the same object for a state, not equal copies.
  // Odd slots hold the checked icon.
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], &GetBuiltInCheckIcon(i % 2 == 1));
  for (bool checked : {false, true}) {
    LT::LBitmap const& icon = GetBuiltInCheckIcon(checked);
    EXPECT_EQ(icon.get_Width(), 13u);
    EXPECT_EQ(icon.get_Height(), 13u);
    EXPECT_TRUE(icon.HasAlpha());
  }
  EXPECT_FALSE(GetBuiltInCheckIcon(false).Equal(GetBuiltInCheckIcon(true)));
}

}  // namespace
