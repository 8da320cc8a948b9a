// Labels, fields and the text base: values taken per placed instance from a
// real SQLite cursor, measured heights, wrapping, and drawing on the
// recorded-drawing and PDF surfaces (read back by pdftotext).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LT/LDocumentDC.h"
#include "LT/LDrawing.h"
#include "LT/LRecordDC.h"
#include "common/TestSupport.h"
#include "controls/ControlFixtures.h"
#include "controls/ZControlFactory.h"
#include "controls/ZControl_Field.h"
#include "controls/ZControl_Text.h"
#include "controls/ZControlTypes.h"

namespace {

using zrtest::PropertyMap;
using zrtest::Props;
using zrtest::StubReport;

// Row 1's note carries its own line breaks, so it gives three lines however wide the box is. Row
// 2's note has none, so a line break found in its text later can only come from wrapping.
char const kScript[] =
    "CREATE TABLE t(id INTEGER, name TEXT, price REAL, note TEXT);\n"
    "INSERT INTO t VALUES (1, 'nut', 2.5, 'one' || char(10) || 'two' || char(10) || 'three');\n"
    "INSERT INTO t VALUES (2, 'bolt', 1234.125, 'a rather long note that needs several lines to be read');\n";

class TextControls : public testing::Test {
 protected:
  // Record 1 ('nut') is current when a test starts; a test that needs the long note calls
  // NextRecord first. The fatal ASSERT keeps the test body from running with a null cursor.
  void SetUp() override {
    ZR_REQUIRE_TOOL("sqlite3");
    mReport.mCursor = zrtest::SqliteCursor(kScript, "SELECT id, name, price, note FROM t ORDER BY id");
    ASSERT_TRUE(mReport.mCursor);
  }

  // The factory returns a raw pointer, which the unique_ptr owns from here on. It also empties the
  // map it is given when it succeeds, so props is a copy that may be used up.
  std::unique_ptr<ZControl> Make(unsigned long type, PropertyMap props) {
    return std::unique_ptr<ZControl>(ZControlFactory::Create(type, mReport, props));
  }

  std::unique_ptr<ZRP_Control_FieldLabel> Field(PropertyMap props) {
    return std::unique_ptr<ZRP_Control_FieldLabel>(new ZRP_Control_FieldLabel(mReport, props));
  }

  StubReport mReport;
};

// Placing an instance stores the value of the record current at that moment, and later reads
// return the stored text. One field control can therefore serve several instances: the first keeps
// 'nut' after the cursor moves on, the second gets 'bolt'.
TEST_F(TextControls, FieldValuesAreTakenOncePerInstance) {
  auto field = Field(Props({{L"field", L"name"}, {L"size", L"100;20"}}));
  ZControlInstance first(field.get());
  field->OnPlaceOnPage(first);
  EXPECT_EQ(field->get_Value(first), L"nut");
  ASSERT_TRUE(mReport.mCursor->NextRecord());
  // The first instance keeps the record it was placed for.
  EXPECT_EQ(field->get_Value(first), L"nut");
  EXPECT_EQ(field->get_StoredValue(first), L"nut");
  ZControlInstance second(field.get());
  field->OnPlaceOnPage(second);
  EXPECT_EQ(field->get_StoredValue(second), L"bolt");
}

TEST_F(TextControls, FieldFormatting) {
  struct Case {
    PropertyMap props;
    std::wstring expected;
  };
  // The price 2.5 prints as it is without a pattern and as 2.50 with 0.00. A leading space in the
  // field name is not trimmed, so it matches no column; an unknown or absent field gives empty
  // text, not an error.
  Case const cases[] = {
      {Props({{L"field", L"price"}}), L"2.5"},
      {Props({{L"field", L"price"}, {L"pattern", L"0.00"}}), L"2.50"},
      {Props({{L"field", L" name"}}), L""},
      {Props({{L"field", L"missing"}}), L""},
      {{}, L""},
  };
  for (Case const& c : cases) {
    auto field = Field(c.props);
    EXPECT_EQ(field->FormatFieldValue(), c.expected) << testing::PrintToString(c.props);
  }
  // No cursor: no value, no type.
  StubReport bare;
  PropertyMap props = Props({{L"field", L"name"}});
  ZRP_Control_FieldLabel alone(bare, props);
  EXPECT_EQ(alone.GetFieldIndex(), -1);
  EXPECT_EQ(alone.get_FieldType(), LT::eFieldType_None);
  EXPECT_EQ(alone.FormatFieldValue(), L"");
}

TEST_F(TextControls, AMissingColumnIsEmptyAndMayBeHidden) {
  auto shown = Field(Props({{L"field", L"missing"}, {L"size", L"100;20"}}));
  auto hidden = Field(Props({{L"field", L"missing"}, {L"size", L"100;20"}, {L"print_if_empty", L"0"}}));
  // Neither instance is placed first: emptiness and visibility are worked out on demand. The two
  // fields differ only in print_if_empty, and setting it to 0 is what hides the second one.
  ZControlInstance a(shown.get()), b(hidden.get());
  EXPECT_TRUE(shown->get_IsEmpty(a));
  EXPECT_TRUE(shown->get_IsShown(a));
  EXPECT_FALSE(hidden->get_IsShown(b));
}

TEST_F(TextControls, GrowingFieldsMeasureTheirText) {
  LT::LFont const font(L"Arial", 11, false, false);
  double const interval = LT::LineIntervalByIndex(1);
  int const threeLines = LT::MeasureTextHeight(L"one\ntwo\nthree", font, interval);
  ASSERT_GT(threeLines + 4, 20);

  struct Case {
    char const* name;
    PropertyMap props;
    int expected;
  };
  // A growing field takes the larger of its designed height and its text height plus 4: the note
  // in a box of 20 becomes threeLines + 4, while 'nut' needs less than 60 and stays at 60. Without
  // can_grow the text has no say.
  Case const cases[] = {
      {"fixed height whatever the text", Props({{L"field", L"note"}, {L"size", L"100;20"}}), 20},
      {"grown to three lines and a millimetre", Props({{L"field", L"note"}, {L"size", L"100;20"}, {L"can_grow", L"1"}}),
       threeLines + 4},
      {"never below the designed height",
       Props({{L"field", L"name"}, {L"size", L"100;60"}, {L"can_grow", L"1"}}), 60},
  };
  for (Case const& c : cases) {
    auto field = Field(c.props);
    ZControlInstance instance(field.get());
    field->OnPlaceOnPage(instance);
    EXPECT_EQ(instance.mHeight, c.expected) << c.name;
    EXPECT_EQ(field->get_SizeActual(&instance).height, c.expected) << c.name;
  }
}

// A field that cannot grow is wrapped when placed, not at every drawing; a
// value that stays one line is kept once.
TEST_F(TextControls, PlacedFieldsKeepTheirWrappedLines) {
  ASSERT_TRUE(mReport.mCursor->NextRecord());
  LT::LFont const font(L"Arial", 11, false, false);
  // At a width of 4000 the long note stays on one line, so wrapping changes nothing and no second
  // copy of the text is needed.
  auto wide = Field(Props({{L"field", L"note"}, {L"size", L"4000;20"}}));
  ZControlInstance one(wide.get());
  wide->OnPlaceOnPage(one);
  ASSERT_TRUE(one.mWrappedText);
  EXPECT_EQ(one.mWrappedText, one.mValue) << "one line: the value itself";

  auto narrow = Field(Props({{L"field", L"note"}, {L"size", L"60;20"}}));
  ZControlInstance lines(narrow.get());
  narrow->OnPlaceOnPage(lines);
  ASSERT_TRUE(lines.mWrappedText);
  // The expected text is built with the field's own get_WrapWidth, so this checks that placement
  // uses that width; the next test pins the width to a number.
  EXPECT_EQ(*lines.mWrappedText, LT::WrapText(narrow->get_StoredValue(lines), narrow->get_WrapWidth(), font));
  EXPECT_NE(lines.mWrappedText->find(L'\n'), std::wstring::npos);
  EXPECT_EQ(lines.mHeight, 20) << "it still does not grow";
}

TEST_F(TextControls, GrowingFieldsWrapToTheRoomInsideIndentsAndBorders) {
  ASSERT_TRUE(mReport.mCursor->NextRecord());
  LT::LFont const font(L"Arial", 11, false, false);
  // Width 120, indents 2 and 2, border sides of thickness 3: 120 - 1 - 4 - 6.
  auto field = Field(Props({{L"field", L"note"}, {L"size", L"120;20"}, {L"can_grow", L"1"}, {L"^border", L"5"},
                            {L"border_size", L"2"}}));
  ZControlInstance instance(field.get());
  field->OnPlaceOnPage(instance);
  ASSERT_TRUE(instance.mWrappedText);
  std::wstring const wrapped = *instance.mWrappedText;
  EXPECT_EQ(wrapped, LT::WrapText(field->get_StoredValue(instance), 109, font));
  EXPECT_NE(wrapped.find(L'\n'), std::wstring::npos);
  // The value 5 for ^border gives left and right sides only, so the border narrows the text but
  // adds nothing to the height.
  EXPECT_EQ(instance.mHeight, LT::MeasureTextHeight(wrapped, font, LT::LineIntervalByIndex(1)) + 4);

  // No room after indents: measured as it is.
  auto narrow = Field(Props({{L"field", L"note"}, {L"size", L"5;10"}, {L"can_grow", L"1"}}));
  // 5 - 1 - 4 leaves a width of 0, so no wrapped text is kept and the value is measured with just
  // its own line breaks. The height still grows to that text plus 4.
  ZControlInstance n(narrow.get());
  narrow->OnPlaceOnPage(n);
  EXPECT_FALSE(n.mWrappedText);
  EXPECT_EQ(n.mHeight, LT::MeasureTextHeight(narrow->get_StoredValue(n), font, LT::LineIntervalByIndex(1)) + 4);
}

// Text wrapped to the control's full width can be wider than the box inside
// the indents; drawing wraps to the width the value was measured with.
TEST_F(TextControls, DrawingWrapsToTheRoomInsideTheIndents) {
  ASSERT_TRUE(mReport.mCursor->NextRecord());
  LT::LFont const font(L"Arial", 11, false, false);
  std::wstring const value = L"a rather long note that needs several lines to be read";
  int width = 0;
  // Finds the narrowest box from 60 to 299 where wrapping at the full width w leaves a line wider
  // than the w - 4 between the indents. The loop stops at the first hit, as width is then no
  // longer 0. Searching avoids a fixed number that would depend on the metrics of the installed
  // font.
  for (int w = 60; w < 300 && width == 0; ++w)
    if (LT::MeasureMultiLineText(LT::WrapText(value, w, font), font, 1.05).width > w - 4) width = w;
  ASSERT_NE(width, 0) << "no width where a full-width wrap overflows";

  auto field = Field(Props({{L"field", L"note"}, {L"size", std::to_wstring(width) + L";300"}}));
  ZControlInstance instance(field.get());
  field->OnPlaceOnPage(instance);
  LT::LRecordDC dc;
  EXPECT_EQ(field->RenderingOnDC(dc, LT::LPoint(0, 0), instance), L"") << "width " << width;
  // The room is the width less 1 and less two indents of 2, so a box of 80 would wrap at 75.
  std::wstring wrapped = LT::WrapText(value, width - 5, font);
  // The recording surface puts its items on separate lines, so a line break inside a text is
  // recorded as 0x1f instead.
  for (wchar_t& c : wrapped)
    if (c == L'\n') c = L'\x1f';
  EXPECT_NE(dc.get_Text().find(L"\n" + wrapped + L"\n"), std::wstring::npos);
}

TEST_F(TextControls, LabelsWrapAndGrow) {
  LT::LFont const font(L"Arial", 11, false, false);
  std::wstring const text = L"a label text long enough to need a few lines";
  // A border of size 2 left and right and the default indents: 100 - 3 - 3 - 2 - 2.
  auto label = Make(eZControl_Label, Props({{L"label", text}, {L"size", L"100;20"}, {L"can_grow", L"1"},
                                            {L"^border", L"5"}, {L"border_size", L"2"}}));
  ASSERT_NE(dynamic_cast<ZControl_Label*>(label.get()), nullptr);
  auto& l = static_cast<ZControl_Label&>(*label);
  ZControlInstance instance(label.get());
  l.OnPlaceOnPage(instance);
  // A label does not lose the extra 1 that a field does: 100 - 6 - 4 gives 90, where a field with
  // the same borders and indents would get 89.
  std::wstring const wrapped = LT::WrapText(text, 90, font);
  EXPECT_EQ(l.get_DisplayText(), wrapped);
  int const need = LT::MeasureTextHeight(wrapped, font, LT::LineIntervalByIndex(1)) + 0 + 0 + 4;
  ASSERT_GT(need, 20);
  EXPECT_EQ(l.get_Height(instance), need);
  // A label's growth also shows in the control's own size, so code that reads get_Size after
  // placement sees the grown height, not the designed 20.
  EXPECT_EQ(l.get_Size().height, need);
  EXPECT_FALSE(l.get_IsEmpty(instance));

  auto empty = Make(eZControl_Label, Props({{L"size", L"100;20"}, {L"can_grow", L"1"}}));
  ZControlInstance e(empty.get());
  empty->OnPlaceOnPage(e);
  EXPECT_EQ(empty->get_Height(e), 20);
  EXPECT_TRUE(empty->get_IsEmpty(e));

  auto unwrapped = Make(eZControl_Label, Props({{L"label", text}, {L"size", L"100;20"}, {L"wrap_text", L"0"}}));
  ZControlInstance u(unwrapped.get());
  unwrapped->OnPlaceOnPage(u);
  EXPECT_EQ(static_cast<ZControl_Label&>(*unwrapped).get_DisplayText(), text);
  EXPECT_EQ(unwrapped->get_Height(u), 20);
}

TEST_F(TextControls, TextThatDoesNotFitIsReported) {
  // Rendering reports a misfit through its returned text, which is empty when the text fitted.
  // With wrapping off, the long label cannot be broken to suit its 30 by 12 box, and both surfaces
  // must give the same answer.
  auto label = Make(eZControl_Label, Props({{L"label", L"far too long for its box"}, {L"size", L"30;12"},
                                            {L"wrap_text", L"0"}}));
  auto fits = Make(eZControl_Label, Props({{L"label", L"ok"}, {L"size", L"60;20"}}));
  ZControlInstance a(label.get()), b(fits.get());
  label->OnPlaceOnPage(a);
  fits->OnPlaceOnPage(b);
  LT::LRecordDC record;
  EXPECT_EQ(label->RenderingOnDC(record, LT::LPoint(0, 0), a), L"text too big");
  EXPECT_EQ(fits->RenderingOnDC(record, LT::LPoint(0, 40), b), L"");
  LT::LPDF_DC pdf(200, 200);
  EXPECT_EQ(label->RenderingOnDC(pdf, LT::LPoint(0, 0), a), L"text too big");
  pdf.Finish();
}

TEST_F(TextControls, RecordedLabelGolden) {
  auto field = Field(Props({{L"field", L"name"}, {L"size", L"80;20"}, {L"position", L"0;0"}, {L"^border", L"15"},
                            {L"align_horizontal", L"2"}, {L"fore_color", L"0000FF"}, {L"font", L"Arial#000#12#0"}}));
  ZControlInstance instance(field.get());
  field->OnPlaceOnPage(instance);
  LT::LRecordDC dc;
  // The box starts at (10, 30) and measures 80 by 20. The right strip is at 10 + 80 - 1 = 89 and
  // the bottom one at 30 + 20 - 1 = 49, around a background of 78 by 18. The text starts at 10 + 1
  // + 2 = 13 and is 80 - 2 - 4 = 74 wide.
  EXPECT_EQ(field->RenderingOnDC(dc, LT::LPoint(10, 30), instance), L"");
  std::wstring const font = field->get_FontActual(&instance).ToString();
  // Background inside the one-pixel border, four strips, then the text in
  // the box left by the border and the indents (2 left and right).
  std::wstring const expected = L"%LRecordDC\n/brush\n1\n/frect\n11\n31\n78\n18\n/brush\n0\n00000000\n"
                                L"/frect\n10\n30\n1\n20\n/frect\n11\n30\n78\n1\n/frect\n89\n30\n1\n20\n"
                                L"/frect\n11\n49\n78\n1\n/textcolor\n0000FF00\n/font\n" +
                                font + L"\n/label\n13\n31\n74\n18\n" + std::to_wstring(4 + 16) + L"\n1.05\nnut\n";
  EXPECT_EQ(dc.get_Text(), expected);
}

TEST_F(TextControls, PdfShowsLabelsAndFieldValues) {
  ZR_REQUIRE_TOOL("pdftotext");
  auto label = Make(eZControl_Label, Props({{L"label", L"Item name:"}, {L"size", L"120;20"}}));
  auto field = Field(Props({{L"field", L"name"}, {L"size", L"120;20"}}));
  auto price = Field(Props({{L"field", L"price"}, {L"size", L"120;20"}, {L"pattern", L"0.00"}}));
  auto note = Field(Props({{L"field", L"note"}, {L"size", L"120;20"}, {L"can_grow", L"1"}}));
  LT::LPDF_DC pdf(300, 300);
  int y = 10;
  // The list type is spelled out because the elements are pointers to different classes, from
  // which a plain braced list could not deduce one type.
  for (ZControl* c : std::initializer_list<ZControl*>{label.get(), field.get(), price.get(), note.get()}) {
    ZControlInstance instance(c);
    c->OnPlaceOnPage(instance);
    EXPECT_EQ(c->RenderingOnDC(pdf, LT::LPoint(10, y), instance), L"");
    y += c->get_Height(instance) + 5;
  }
  // A PDF ends with its cross-reference table and trailer, so the data is read only after Finish.
  pdf.Finish();
  std::string const path = zrtest::TempDir() + "/fields.pdf";
  zrtest::WriteFile(path, std::string(pdf.get_Data().begin(), pdf.get_Data().end()));
  zrtest::CommandResult text = zrtest::Run("pdftotext -layout '" + path + "' - 2>&1");
  EXPECT_EQ(text.status, 0) << text.output;
  // Finding 2.50 shows that the pattern was applied, as the column holds 2.5. The order checks
  // below rely on this loop: find returns npos, the largest value, for a missing word, which would
  // then count as coming later.
  for (char const* expected : {"Item name:", "nut", "2.50", "one", "two", "three"})
    EXPECT_NE(text.output.find(expected), std::string::npos) << expected << " in\n" << text.output;
  // The grown field shows all three lines, one under the other.
  EXPECT_LT(text.output.find("one"), text.output.find("two"));
  EXPECT_LT(text.output.find("two"), text.output.find("three"));
}

}  // namespace
