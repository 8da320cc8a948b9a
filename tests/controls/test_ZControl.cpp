/*
 * Checks the behaviour that control kinds inherit from the base: taking over a property map,
 * remembering what was read from it, deciding whether to print, and choosing a conditional style.
 * A probe subclass supplies the emptiness and height that a real kind would compute, and counts
 * property lookups. The stub report provides the cursor and the record index that conditions and
 * styles depend on. A style choice is stored in the instance when it is first needed, so the tests
 * set the record first, then create an instance and ask; reusing an instance would return the
 * earlier record's choice.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "LT/LCairoDC.h"
#include "controls/ControlFixtures.h"
#include "controls/ZControl_Base.h"
#include "data/ZValueConvert.h"

namespace {

using zrtest::PropertyMap;
using zrtest::Props;
using zrtest::StubReport;

// A control whose emptiness the test sets, and which counts how often each
// property is looked up.
class ProbeControl final : public ZControl {
 public:
  ProbeControl(I_ZControlReport& report, PropertyMap& properties) : ZControl(report, properties) {}

  unsigned long get_Type() const override { return 8017; }
  bool get_IsEmpty(ZControlInstance&) const override { return mEmpty; }
  // A negative mHeight means that no height was set for this instance, and the designed height
  // applies; 0 counts as a real height.
  int get_Height(ZControlInstance& instance) const override {
    return instance.mHeight >= 0 ? instance.mHeight : ZControl::get_Height(instance);
  }
  // Both lookup routes count into the same map, so a property read once through each would show up
  // as 2. The counter is mutable because the lookups are const.
  LT::LSceneProperty const& get_PropertyValue(std::wstring const& name) const override {
    ++mLookups[name];
    return ZControl::get_PropertyValue(name);
  }
  LT::LSceneProperty const* get_PropertyValuePtr(std::wstring const& name) const override {
    ++mLookups[name];
    return ZControl::get_PropertyValuePtr(name);
  }

  bool mEmpty = false;
  mutable std::map<std::wstring, int> mLookups;
};

struct Fixture {
  StubReport report;
  // Make empties this map into the control, so a fixture is good for one control; a second one
  // would start without properties. The control also refers to report, so the fixture must outlive
  // it.
  PropertyMap props;
  explicit Fixture(PropertyMap p) : props(std::move(p)) {}
  // Returning the temporary directly builds the control in the caller's variable under C++17, so
  // its address is stable and no copy or move takes place.
  ProbeControl Make() { return ProbeControl(report, props); }
};

TEST(ZControl, TakesTheMapOverAndReadsEachPropertyOnce) {
  PropertyMap props = Props({{L"align_horizontal", L"2"}, {L"back_color", L"112233"}, {L"font", L"Sans#000#10#0"},
                             {L"label", L"x"}, {L"position", L"5;100"}, {L"size", L"50;20"}, {L"print", L"1"},
                             {L"pattern", L"0.00"}, {L"kind", L"2"}, {L"lines_interval", L"5"}});
  StubReport report;
  ProbeControl c(report, props);
  EXPECT_TRUE(props.empty());
  EXPECT_EQ(c.get_Properties().size(), 10u);

  for (int round = 0; round < 3; ++round) {
    c.get_Align();
    c.get_BackgroundActual(nullptr);
    c.get_FontActual(nullptr);
    c.get_Label();
    c.get_Position();
    c.get_Size();
    c.get_Print();
    c.get_Pattern();
    c.get_PatternKind();
    c.get_Interval();
    c.get_Border();
    c.get_CanGrow();
    c.get_Wrap();
    c.get_Transparent(nullptr);
    c.get_LeftIndent();
    c.get_RemoveLineIfEmpty();
    c.get_PrintIfEmpty();
  }
  // Three rounds with one lookup per name show that results are remembered. That includes names
  // missing from the map: 18 names are looked up but only 10 properties were given, so "not there"
  // has to be remembered as well.
  for (auto const& [name, count] : c.mLookups) EXPECT_EQ(count, 1) << testing::PrintToString(name);
  EXPECT_EQ(c.mLookups.size(), 18u);  // one name per getter above, two for get_Align
}

TEST(ZControl, PatternPositionsAndRendering) {
  Fixture f(Props({{L"pattern", L"#,##0.00 €"}, {L"kind", L"2"}, {L"position", L"7;100"}, {L"size", L"40;20"}}));
  ProbeControl c = f.Make();
  EXPECT_EQ(c.get_Pattern(), hkr::String(std::wstring(L"#,##0.00 €")));
  EXPECT_EQ(c.get_PatternKind(), hkr::zsql::GetFormatByIndex(2));
  EXPECT_EQ(c.get_Top(), 100);
  // The bottom is the last row inside the control, not the one after it: 100 + 20 - 1 = 119.
  EXPECT_EQ(c.get_Bottom(), 119);
  EXPECT_EQ(c.get_RemoveLineIfEmpty(), false);
  EXPECT_TRUE(c.get_Expression().empty());
  EXPECT_EQ(c.get_Summary(), nullptr);

  // Actual size: the kind's height for its own instances, the designed
  // height otherwise.
  ZControlInstance grown(&c);
  grown.mHeight = 55;
  // This is a plain base instance and not a ZControlInstance, so it has no height of its own to
  // offer and the designed 20 is used, as for a null pointer.
  LT::LControlInstance foreign;
  EXPECT_EQ(c.get_SizeActual(&grown), LT::LSize(40, 55));
  EXPECT_EQ(c.get_SizeActual(&foreign), LT::LSize(40, 20));
  EXPECT_EQ(c.get_SizeActual(nullptr), LT::LSize(40, 20));

  // The base has no drawing: one error entry per rendering, empty result.
  LT::LCairoDC dc(10, 10);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(c.RenderingOnDC(dc, LT::LPoint(0, 0), grown).empty());
  ASSERT_EQ(f.report.mEntries.size(), 2u);
  for (auto const& [flags, text] : f.report.mEntries) {
    EXPECT_EQ(flags, 4u);
    EXPECT_EQ(text, L"Not implemented rendering for control");
  }
}

TEST(ZControl, PrintSwitches) {
  struct Case {
    PropertyMap props;
    bool empty;
    bool shown;
  };
  // With print at 0 the control is hidden whether or not it is empty. With print_if_empty at 0 it
  // is hidden only when empty, so the two switches are tried with both states.
  Case const cases[] = {
      {{}, false, true},
      {{}, true, true},
      {Props({{L"print", L"0"}}), false, false},
      {Props({{L"print", L"0"}}), true, false},
      {Props({{L"print_if_empty", L"0"}}), false, true},
      {Props({{L"print_if_empty", L"0"}}), true, false},
      {Props({{L"print", L"true"}}), false, false},  // only "1" is true
  };
  for (Case const& k : cases) {
    Fixture f(k.props);
    ProbeControl c = f.Make();
    c.mEmpty = k.empty;
    ZControlInstance instance(&c);
    EXPECT_EQ(c.get_IsShown(instance), k.shown) << testing::PrintToString(k.props) << " empty " << k.empty;
  }
}

char const kRecords[] = R"(
CREATE TABLE t (id INTEGER, big INTEGER, flag INTEGER, other INTEGER);
INSERT INTO t VALUES (1, 1, 1, 1);
INSERT INTO t VALUES (2, 0, 0, 1);
INSERT INTO t VALUES (3, 0, NULL, 0);
)";
// The aliases give the columns the names that the conditions below look up. InternalReportField9
// is deliberately absent from the list.
char const kQuery[] = "SELECT id, big AS InternalReportField1, flag AS InternalReportField2, "
                      "other AS InternalReportField3 FROM t ORDER BY id";

TEST(ZControl, PrintConditionFollowsTheCurrentRecord) {
  Fixture f({});
  f.report.mCursor = zrtest::SqliteCursor(kRecords, kQuery);
  ASSERT_TRUE(f.report.mCursor);
  ProbeControl c = f.Make();
  c.set_PrintCondition(hkr::String("InternalReportField2"));
  bool const expected[] = {true, false, false};  // 1, 0, NULL
  for (unsigned record = 1; record <= 3; ++record) {
    // Positions count from 1, hence expected[record - 1]. A NULL flag hides the control just as 0
    // does.
    f.report.mCursor->put_Position(record);
    ZControlInstance instance(&c);
    EXPECT_EQ(c.get_IsShown(instance), expected[record - 1]) << record;
  }
  EXPECT_EQ(c.get_PrintCondition(), hkr::String("InternalReportField2"));
}

TEST(ZControl, PrintConditionOnAMissingColumnShowsAndIsDropped) {
  Fixture f({});
  f.report.mCursor = zrtest::SqliteCursor(kRecords, kQuery);
  ASSERT_TRUE(f.report.mCursor);
  ProbeControl c = f.Make();
  c.set_PrintCondition(hkr::String("InternalReportField9"));
  // A condition whose column cannot be found is not treated as false: the control is shown and the
  // condition is cleared, so later records do not search for it again.
  f.report.mCursor->put_Position(2);
  ZControlInstance instance(&c);
  EXPECT_TRUE(c.get_IsShown(instance));
  EXPECT_TRUE(c.get_PrintCondition().isEmpty());

  // Without a cursor the condition is kept for later and the control shown.
  Fixture g({});
  ProbeControl d = g.Make();
  d.set_PrintCondition(hkr::String("InternalReportField2"));
  EXPECT_TRUE(d.get_IsShown(instance));
  EXPECT_FALSE(d.get_PrintCondition().isEmpty());
}

LT::LColor const kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kGrey(128, 128, 128);

TEST(ZControl, OddAndEvenStylesFollowTheRecordIndex) {
  Fixture f(Props({{L"back_color", L"FFFFFF"}}));
  ProbeControl c = f.Make();
  // After the column name come the transparent flag, the background and the foreground, then bold,
  // italic, underline and strike. Odd and even styles need no column, so the name stays empty.
  c.AddConditionalStyle(eZStyle_Odd, hkr::String(), false, kRed, kBlue, false, false, false, false);
  c.AddConditionalStyle(eZStyle_Even, hkr::String(), false, kGreen, kBlue, false, false, false, false);
  struct Case {
    int index;
    ZConditionalStyle const* style;
  };
  // Index 0 counts as even and 1 as odd, while a negative index matches neither, not even -3. The
  // expected values are addresses inside the control's list, so they are taken after both styles
  // have been added.
  Case const cases[] = {{-1, nullptr}, {0, &c.get_ConditionalStyles()[1]}, {1, &c.get_ConditionalStyles()[0]},
                        {2, &c.get_ConditionalStyles()[1]}, {-3, nullptr}};
  for (Case const& k : cases) {
    f.report.mRecordIndex = k.index;
    ZControlInstance instance(&c);
    EXPECT_EQ(c.GetCurrentStyle(&instance), k.style) << k.index;
  }

  // The choice belongs to the record current when the instance was first asked.
  f.report.mRecordIndex = 1;
  ZControlInstance instance(&c);
  // Placement settles the style while index 1 is current, so the later change to 2 leaves the
  // instance red.
  c.OnPlaceOnPage(instance);
  f.report.mRecordIndex = 2;
  EXPECT_EQ(c.get_BackgroundActual(&instance), kRed);
  EXPECT_EQ(c.GetCurrentStyle(&instance), &c.get_ConditionalStyles()[0]);
  // The control's own values, for no instance.
  EXPECT_EQ(c.get_BackgroundActual(nullptr), LT::LColor::White());
  EXPECT_EQ(c.GetCurrentStyle(nullptr), nullptr);
}

TEST(ZControl, ConditionStylesReadTheirColumnAndTheFirstMatchWins) {
  Fixture f(Props({{L"back_color", L"808080"}, {L"transparent", L"0"}, {L"fore_color", L"000000"}}));
  f.report.mCursor = zrtest::SqliteCursor(kRecords, kQuery);
  ASSERT_TRUE(f.report.mCursor);
  ProbeControl c = f.Make();
  // Ignored: a condition style needs a column.
  c.AddConditionalStyle(eZStyle_Condition, hkr::String(), false, kRed, kRed, false, false, false, false);
  c.AddConditionalStyle(eZStyle_Condition, hkr::String("InternalReportField9"), false, kRed, kRed, false, false,
                        false, false);
  c.AddConditionalStyle(eZStyle_Condition, hkr::String("InternalReportField1"), false, kGreen, kBlue, false, false,
                        false, false);
  c.AddConditionalStyle(eZStyle_Condition, hkr::String("InternalReportField3"), true, LT::LColor().FromString(L""),
                        kRed, false, false, false, false);
  // Of four calls three are kept, so index 0 is the style with the missing column, 1 tests
  // InternalReportField1 and 2 tests InternalReportField3.
  ASSERT_EQ(c.get_ConditionalStyles().size(), 3u);

  // Record 1: columns 1 and 3 are both true; the first in list order wins.
  f.report.mCursor->put_Position(1);
  // The style at index 0 cannot match as its column does not exist, and the search goes on to the
  // next one instead of stopping there.
  ZControlInstance first(&c);
  EXPECT_EQ(c.get_BackgroundActual(&first), kGreen);
  EXPECT_EQ(c.get_ForegroundActual(&first), kBlue);
  EXPECT_FALSE(c.get_Transparent(&first));
  // The missing column was dropped on its first use.
  EXPECT_TRUE(c.get_ConditionalStyles()[0].mColumn.isEmpty());

  // Record 2: only column 3; its empty background text paints black and its
  // transparent flag wins over the control's own "transparent".
  f.report.mCursor->put_Position(2);
  ZControlInstance second(&c);
  EXPECT_EQ(c.get_BackgroundActual(&second), LT::LColor::Black());
  EXPECT_TRUE(c.get_BackgroundActual(&second).IsValid());
  EXPECT_TRUE(c.get_Transparent(&second));

  // Record 3: none applies; the control's own values.
  f.report.mCursor->put_Position(3);
  // Both tested columns are 0 in record 3, so the control falls back to its own 808080, which is
  // 128 in each channel.
  ZControlInstance third(&c);
  EXPECT_EQ(c.get_BackgroundActual(&third), kGrey);
  EXPECT_EQ(c.get_ForegroundActual(&third), LT::LColor::Black());
  EXPECT_FALSE(c.get_Transparent(&third));

  // Each instance keeps its record's choice.
  EXPECT_EQ(c.get_BackgroundActual(&first), kGreen);
}

TEST(ZControl, ConditionStylesWithoutACursorNeverApply) {
  Fixture f({});
  ProbeControl c = f.Make();
  c.AddConditionalStyle(eZStyle_Condition, hkr::String("InternalReportField1"), true, kRed, kRed, true, true, true,
                        true);
  ZControlInstance instance(&c);
  EXPECT_EQ(c.GetCurrentStyle(&instance), nullptr);
  // The instance is marked as resolved even though no style was found, so the search is not
  // repeated for it. The style also loses its column here, unlike a print condition, which
  // survives a missing cursor.
  EXPECT_TRUE(instance.mStyleResolved);
  EXPECT_TRUE(c.get_ConditionalStyles()[0].mColumn.isEmpty());
}

TEST(ZControl, StyledFontsPerInstance) {
  Fixture f({});
  ProbeControl c = f.Make();
  c.AddConditionalStyle(eZStyle_Odd, hkr::String(), false, kRed, kBlue, /*bold*/ true, /*italic*/ false,
                        /*underline*/ true, /*strike*/ false);
  f.report.mRecordIndex = 1;
  ZControlInstance styled(&c);
  c.OnPlaceOnPage(styled);
  f.report.mRecordIndex = 0;
  // Index 0 is even and there is only an odd style, so this instance gets the control's default
  // font, Arial 11.
  ZControlInstance plain(&c);
  c.OnPlaceOnPage(plain);

  LT::LFont expected(L"Arial", 11, true, false);
  expected.underline = true;
  EXPECT_EQ(c.get_FontActual(&styled), expected);
  EXPECT_EQ(c.get_FontActual(&plain), LT::LFont(L"Arial", 11, false, false));
  EXPECT_EQ(c.get_FontActual(nullptr), LT::LFont(L"Arial", 11, false, false));

  // The style's flags also clear what the control's font sets.
  Fixture g(Props({{L"font", L"Sans#111#12#0"}}));
  ProbeControl d = g.Make();
  d.AddConditionalStyle(eZStyle_Even, hkr::String(), false, kRed, kBlue, false, false, false, false);
  g.report.mRecordIndex = 4;
  ZControlInstance instance(&d);
  // The style decides the four font flags outright, while family and size still come from the
  // control: Sans 12 stays, bold goes. The control's own font is untouched, as asking without an
  // instance still gives bold.
  LT::LFont const& f2 = d.get_FontActual(&instance);
  EXPECT_EQ(f2.get_Family(), L"Sans");
  EXPECT_EQ(f2.get_Size(), 12);
  EXPECT_FALSE(f2.IsBold() || f2.IsItalic() || f2.IsUnderline() || f2.IsStrikeThrough());
  EXPECT_TRUE(d.get_FontActual(nullptr).IsBold());
}

}  // namespace
