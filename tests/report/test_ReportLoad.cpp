// Layouts loaded into controls, bands and report settings, and the
// expressions gathered from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportFixture.h"
#include "controls/ZControl.h"
#include "report/ZArea.h"
#include "controls/ZControlTypes.h"
#include "report/ZReportData.h"

namespace {

using zrtest::Layout;
using zrtest::Nested;

// Reads the "name" property straight through the pointer, with no null check, so tests assert a
// control is there before asking for its name.
std::wstring NameOf(ZControl const* control) { return control->get_PropertyValue(L"name").ToString(); }

// Turns a control list into its names, in list order, so that one EXPECT_EQ checks both membership
// and order and a failure prints readable text.
std::vector<std::wstring> NamesOf(std::vector<ZControl*> const& controls) {
  std::vector<std::wstring> names;
  for (ZControl const* c : controls) names.push_back(NameOf(c));
  return names;
}

// Does the same for the controls of one band. A null band gives an empty list, so a band that was
// not built shows up as a mismatch instead of a crash.
std::vector<std::wstring> NamesOf(ZArea const* area) {
  std::vector<std::wstring> names;
  if (area)
    for (ZControl const* c : area->get_Controls()) names.push_back(NameOf(c));
  return names;
}

// Item groups are created in path order; "name" tells the controls apart.
std::wstring const kBandsLayout = Layout(
    LR"(<a_orphan><Type value="label"/><Properties><name value="orphan"/><position value="0;0"/><size value="50;5"/></Properties></a_orphan>
<a_same><Type value="label"/><Properties><name value="same-before"/><position value="0;50"/><size value="50;5"/></Properties></a_same>
<b_ph><Type value="pageheader"/><Properties><name value="ph"/><position value="0;10"/><size value="800;5"/></Properties></b_ph>
<c_l1><Type value="label"/><Properties><name value="l1"/><position value="10;20"/><size value="100;10"/></Properties></c_l1>
<d_body><Type value="ReportBody"/><Properties><name value="body"/><position value="0;50"/><size value="800;5"/></Properties></d_body>
<e_same><Type value="label"/><Properties><name value="same-after"/><position value="5;50"/><size value="40;5"/></Properties></e_same>
<f_l2><Type value="label"/><Properties><name value="l2"/><position value="30;60"/><size value="200;10"/></Properties></f_l2>
<g_pf><Type value="pagefooter"/><Properties><name value="pf"/><position value="0;100"/><size value="800;8"/><print_on_title_page value="0"/></Properties></g_pf>
<h_l3><Type value="label"/><Properties><name value="l3"/><position value="0;110"/><size value="10;4"/></Properties></h_l3>
<rep><Type value="report"/><Properties><name value="R"/><size value="800;300"/></Properties></rep>)");

// Adds nothing to the fixture; it gives these tests a suite name of their own while MakeReport and
// Select come from the base class.
class LayoutLoading : public zrtest::SqliteReportTest {};

// Sorts by the second number of "position", the top edge. The item paths start with a_orphan,
// a_same and b_ph, but same-before has top 50 and so moves behind ph (10) and l1 (20). It stays
// ahead of body, also at 50, because its item was created first.
TEST_F(LayoutLoading, BuildsControlsAndBandsInTopEdgeOrder) {
  // The layout is loaded twice into separate reports, so an order among equal tops that varied
  // from one load to the next has a chance to show.
  for (int round = 0; round < 2; ++round) {
    hkr::smart_ptr<ZReport> report = MakeReport(kBandsLayout);
    ZReportData const& data = *report->get_ReportData();
    // The report item is kept apart from mControls: R is found here and is missing from the list
    // of names below.
    ASSERT_NE(data.mReportControl, nullptr);
    EXPECT_EQ(NameOf(data.mReportControl), L"R");
    EXPECT_FALSE(report->get_IsLabel());
    // Equal tops keep their creation order, so a control on a band's bar
    // falls on the side its item path puts it, every time.
    EXPECT_EQ(NamesOf(data.mControls),
              (std::vector<std::wstring>{L"orphan", L"ph", L"l1", L"same-before", L"body", L"same-after", L"l2",
                                         L"pf", L"l3"}));

    // ASSERT rather than EXPECT, since the lines below dereference these bands.
    ASSERT_NE(data.mPageHeader, nullptr);
    ASSERT_NE(data.mReportBody, nullptr);
    ASSERT_NE(data.mPageFooter, nullptr);
    EXPECT_EQ(NameOf(&data.mPageHeader->get_BandControl()), L"ph");
    // A band takes the controls that follow its bar in sorted order, up to the next bar. The
    // orphan at top 0 comes before the first bar, so it stays in mControls but belongs to no band.
    EXPECT_EQ(NamesOf(data.mPageHeader), (std::vector<std::wstring>{L"l1", L"same-before"}));
    // same-before and same-after share the body bar's top of 50, yet only same-after lands here;
    // creation order puts the other one ahead of the bar, in the page header.
    EXPECT_EQ(NamesOf(data.mReportBody), (std::vector<std::wstring>{L"same-after", L"l2"}));
    EXPECT_EQ(NamesOf(data.mPageFooter), (std::vector<std::wstring>{L"l3"}));
    EXPECT_EQ(data.mReportHeader, nullptr);
    EXPECT_TRUE(data.mGroupHeaders.empty());

    // Up to the next bar, less that bar's height; the last band runs to the
    // report item's height.
    EXPECT_EQ(data.mPageHeader->get_ContentHeight(), 50 - 10 - 5);
    // This gives 42. The 8 is the footer bar's height, not the body's own 5; the page header
    // cannot tell the two apart, because both bars there are 5 high.
    EXPECT_EQ(data.mReportBody->get_ContentHeight(), 100 - 50 - 8);
    // No bar follows, so the 8 taken off here is the footer's own height: 300 - 100 - 8 = 192.
    EXPECT_EQ(data.mPageFooter->get_ContentHeight(), 300 - 100 - 8);
    // The width spans the band's controls, not its 800 wide bar: from the leftmost edge,
    // same-after at 5, to the rightmost, l2 at 30 + 200 = 230, which makes 225.
    EXPECT_EQ(data.mReportBody->get_Width(), 230 - 5);

    // The ph item has no print_on_title_page entry and prints there by default; pf turns it off
    // with an explicit 0.
    EXPECT_TRUE(report->get_PageHeaderOnTitle());
    EXPECT_FALSE(report->get_PageFooterOnTitle());
    // A control outside all bands is no error, so the orphan leaves no log entry.
    EXPECT_EQ(report->get_Logs().toWString(), L"");
  }
}

// An item whose type is not recognised costs one log entry and is skipped, and loading goes on
// with the next. An item with no Type is handled the same way, with an empty name in its entry.
TEST_F(LayoutLoading, UnknownTypesAreLoggedAndDropped) {
  hkr::smart_ptr<ZReport> report = MakeReport(Layout(
      LR"(<i1><Type value="Barcode"/><Properties><name value="bc"/></Properties></i1>
<i2><Type value="BUTTON"/><Properties><name value="b"/></Properties></i2>
<i3><Properties><name value="no type"/></Properties></i3>
<i4><Type value="panel"/></i4>
<i5><Type value="nonsense"/></i5>
<i6><Type value="form"/></i6>)"));
  ZReportData const& data = *report->get_ReportData();
  // Must hold before the first element is read below.
  ASSERT_EQ(data.mControls.size(), 1u);
  EXPECT_EQ(data.mControls[0]->get_Type(), eZControl_BarCode);
  EXPECT_EQ(data.mReportControl, nullptr);
  // Entries follow item order and repeat the type text as the layout spells it. There is no report
  // item here, so no report header precedes them.
  EXPECT_EQ(report->get_Logs().toWString(),
            L"!Unknown control type: BUTTON\n!Unknown control type: \n!Unknown control type: panel\n"
            L"!Unknown control type: nonsense\n!Unknown control type: form\n");
}

// A report can have one body. Meeting a second one ends the building of bands but not the loading
// of controls: all four stay in mControls, while l2, placed after the second bar, joins no band.
TEST_F(LayoutLoading, SecondSingleBandStopsBandBuilding) {
  hkr::smart_ptr<ZReport> report = MakeReport(Layout(
      LR"(<a><Type value="report"/><Properties><name value="R"/><size value="800;300"/></Properties></a>
<b><Type value="reportbody"/><Properties><name value="body1"/><position value="0;10"/><size value="800;5"/></Properties></b>
<c><Type value="label"/><Properties><name value="l1"/><position value="0;20"/></Properties></c>
<d><Type value="reportbody"/><Properties><name value="body2"/><position value="0;40"/><size value="800;5"/></Properties></d>
<e><Type value="label"/><Properties><name value="l2"/><position value="0;50"/></Properties></e>)"));
  ZReportData const& data = *report->get_ReportData();
  EXPECT_EQ(NamesOf(data.mControls), (std::vector<std::wstring>{L"body1", L"l1", L"body2", L"l2"}));
  ASSERT_NE(data.mReportBody, nullptr);
  EXPECT_EQ(NameOf(&data.mReportBody->get_BandControl()), L"body1");
  EXPECT_EQ(NamesOf(data.mReportBody), (std::vector<std::wstring>{L"l1"}));
  // The height stays at 0 because building stopped at body2; a normal next bar at 40 would have
  // given 40 - 10 - 5 = 25.
  EXPECT_EQ(data.mReportBody->get_ContentHeight(), 0);
  // Written with logging off.
  EXPECT_EQ(report->get_Logs().toWString(), L"====== R ======\n!Unsupported area type or mailformer report!\n");
}

// Each report item replaces the one before it, and neither enters mControls. A "reportlabel" item
// has the same control type as "report"; the difference shows in get_IsLabel.
TEST_F(LayoutLoading, LastReportItemWins) {
  hkr::smart_ptr<ZReport> report = MakeReport(Layout(
      LR"(<r1><Type value="report"/><Properties><name value="first"/></Properties></r1>
<r2><Type value="reportlabel"/><Properties><name value="second"/><size value="300;100"/></Properties></r2>)"));
  ZReportData const& data = *report->get_ReportData();
  ASSERT_NE(data.mReportControl, nullptr);
  EXPECT_EQ(NameOf(data.mReportControl), L"second");
  EXPECT_EQ(data.mReportControl->get_Type(), eZControl_Report);
  EXPECT_TRUE(data.mControls.empty());
  EXPECT_TRUE(report->get_IsLabel());
  // Taken from the second item's size, the first having none.
  EXPECT_EQ(report->get_DesignWidth(), 300);
}

// The properties element is never closed. Loading must still leave a usable report: no controls,
// default settings and the cursor it was given.
TEST_F(LayoutLoading, MalformedLayoutLoadsNothing) {
  hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor = Select(L"select * from items");
  // Built directly rather than through MakeReport, so that the broken text reaches the constructor
  // as it stands.
  hkr::smart_ptr<ZReport> report(new ZReport(nullptr, cursor, LT::LString(L"<properties><PMX value=\"2\"/>"), nullptr));
  EXPECT_EQ(report->get_ReportData()->mReportControl, nullptr);
  EXPECT_TRUE(report->get_ReportData()->mControls.empty());
  // The default scale, not the 2 in the text: nothing is taken from the part before the error.
  EXPECT_EQ(report->get_ScaleX(), 4.0);
  EXPECT_EQ(report->get_Cursor().get(), cursor.get());
  EXPECT_TRUE(report->get_Groups().empty());
}

// Checks defaults, scaling and limits row by row. Lengths are multiplied by the scale, so a left
// margin of 10 becomes 40 at the default 4. Columns are held to 1 through 255, pages to at most
// 32768, and paper sides to 1 through 5000.
TEST_F(LayoutLoading, ReportSettings) {
  struct Case {
    char const* what;
    // Goes to Layout's second argument, outside the report item, where the scale entries belong;
    // the next field goes inside the report item's Properties.
    std::wstring head;
    std::wstring properties;
    // Expected values after scaling and limiting. With PMX 2.5 both margins of 10 become 25,
    // although PMY 3 would make the top one 30, and a spacing of 3 gives 7.5, cut to 7.
    int marginLeft, marginTop, columns, spacing, pageLimit, recordLimit;
    unsigned long paperW, paperH;  // 0: not checked
    bool landscape;
    // The complete log, not an extract. Zero or negative columns and too many pages are corrected
    // silently, so those rows expect an empty log; a bad scale, bad paper size or too many columns
    // is reported.
    std::wstring log;
  } const cases[] = {
      {"defaults", L"", L"", 0, 0, 1, 20, 10000, 0, 297, 210, false, L""},
      {"horizontal scale for every length", L"<PMX value=\"2.5\"/><PMY value=\"3\"/>",
       L"<margin_left value=\"10\"/><margin_top value=\"10\"/><column_spacing value=\"3\"/>", 25, 25, 1, 7, 10000,
       0, 0, 0, false, L""},
      {"limits and counts", L"",
       L"<columns value=\"0\"/><max_pages value=\"50000\"/><max_records value=\"7\"/>"
       L"<^paper_width value=\"100\"/><^paper_height value=\"150\"/><orientation value=\"1\"/>",
       0, 0, 1, 20, 32768, 7, 100, 150, true, L""},
      {"negative columns", L"", L"<columns value=\"-3\"/><max_pages value=\"3\"/>", 0, 0, 1, 20, 3, 0, 297, 210,
       false, L""},
      {"bad scale", L"<PMX value=\"0\"/><PMY value=\"-2\"/>", L"<margin_left value=\"10\"/>", 40, 0, 1, 20, 10000, 0,
       297, 210, false,
       L"!Invalid layout scale /PMX \"0\", 4 pixels per millimetre used\n"
       L"!Invalid layout scale /PMY \"-2\", 4 pixels per millimetre used\n"},
      {"too many columns, absurd paper", L"",
       L"<columns value=\"1000\"/><^paper_width value=\"0\"/><^paper_height value=\"99999\"/>", 0, 0, 255, 20, 10000,
       0, 1, 5000, false,
       L"====== R ======\n!Paper size out of range, 1 x 5000 mm used\n!Too many columns (1000), 255 used\n"},
  };
  for (Case const& c : cases) {
    // Names the table row in a failure message, as all rows share the same checks.
    SCOPED_TRACE(c.what);
    hkr::smart_ptr<ZReport> report = MakeReport(Layout(
        L"<r><Type value=\"report\"/><Properties><name value=\"R\"/><size value=\"800;400\"/>" + c.properties +
            L"</Properties></r>",
        c.head));
    EXPECT_EQ(report->get_MarginLeft(), c.marginLeft);
    EXPECT_EQ(report->get_MarginTop(), c.marginTop);
    EXPECT_EQ(report->get_ColumnCount(), c.columns);
    EXPECT_EQ(report->get_ColumnSpacing(), c.spacing);
    EXPECT_EQ(report->get_PageLimit(), c.pageLimit);
    EXPECT_EQ(report->get_RecordLimit(), c.recordLimit);
    EXPECT_EQ(report->get_DesignWidth(), 800);
    if (c.paperW) {
      unsigned long w = 0, h = 0;
      // The size comes back as the layout gives it: the landscape row still expects 100 by 150,
      // not swapped.
      report->get_PaperSize(w, h);
      EXPECT_EQ(w, c.paperW);
      EXPECT_EQ(h, c.paperH);
    }
    EXPECT_EQ(report->get_PaperOrientationLandscape(), c.landscape);
    // No bands: nothing prints on the title page.
    EXPECT_FALSE(report->get_PageHeaderOnTitle());
    EXPECT_FALSE(report->get_PageFooterOnTitle());
    // Read after the getters above, so an extra entry added by one of them would break the match
    // too.
    std::wstring log = report->get_Logs().toWString();
    // The scale entries come before the report item exists, so without a
    // header.
    EXPECT_EQ(log, c.log);
  }
}

// With more than one column, the width comes from the controls and not from the 800 wide bars or
// report. The column header's label covers 20 to 120, 100 wide; the body's labels cover 10 to 350,
// which is wider and decides.
TEST_F(LayoutLoading, SeveralColumnsTakeTheWidestBand) {
  hkr::smart_ptr<ZReport> report = MakeReport(Layout(
      LR"(<a><Type value="report"/><Properties><name value="R"/><size value="800;300"/><columns value="2"/></Properties></a>
<b><Type value="columnheader"/><Properties><position value="0;10"/><size value="800;5"/></Properties></b>
<c><Type value="label"/><Properties><position value="20;20"/><size value="100;5"/></Properties></c>
<d><Type value="reportbody"/><Properties><position value="0;40"/><size value="800;5"/></Properties></d>
<e><Type value="label"/><Properties><position value="10;50"/><size value="100;5"/></Properties></e>
<f><Type value="label"/><Properties><position value="200;50"/><size value="150;5"/></Properties></f>)"));
  EXPECT_EQ(report->get_ColumnCount(), 2);
  EXPECT_EQ(report->get_ColumnWidth(), 350 - 10);
}

// Cursor columns: id, cat, name, qty.
TEST_F(LayoutLoading, GathersExpressionsUnderSharedAliases) {
  // Four entries, two styles: EXP1 has a condition and EXP3 is a kind that needs none. EXP2 is
  // disabled, and EXP4 is enabled but has no expression, so both are dropped.
  std::wstring const styles = Nested(
      LR"(<p><EXP1><Enabled value="1"/><Expression value="qty > 2"/><Back value="FF0000"/><Bold value="1"/></EXP1>
<EXP2><Enabled value="0"/><Expression value="qty > 3"/></EXP2>
<EXP3><Enabled value="1"/><Kind value="1"/><Fore value="00FF00"/></EXP3>
<EXP4><Enabled value="1"/><Kind value="0"/></EXP4></p>)");
  std::wstring const fieldStyle =
      Nested(LR"(<p><EXP1><Enabled value="1"/><Expression value="name"/></EXP1></p>)");
  // None of the items has a position, so they keep their item order, which the indexing below
  // relies on. The print_if of a, once unescaped, is the same text as its EXP1 expression.
  hkr::smart_ptr<ZReport> report = MakeReport(Layout(
      L"<a><Type value=\"label\"/><Properties><name value=\"a\"/><^cond value=\"" + styles +
      L"\"/><print_if value=\"qty &gt; 2\"/></Properties></a>"
      L"<b><Type value=\"label\"/><Properties><name value=\"b\"/><print_if value=\"name\"/></Properties></b>"
      L"<c><Type value=\"label\"/><Properties><name value=\"c\"/><print_if value=\"NAME\"/></Properties></c>"
      L"<d><Type value=\"label\"/><Properties><name value=\"d\"/><^cond value=\"" + fieldStyle +
      L"\"/></Properties></d>"));
  ZReportData const& data = *report->get_ReportData();
  ASSERT_EQ(data.mControls.size(), 4u);
  ZControl const& a = *data.mControls[0];
  ZControl const& b = *data.mControls[1];
  ZControl const& c = *data.mControls[2];
  ZControl const& d = *data.mControls[3];

  std::map<std::wstring, std::wstring> const expected = {
      {L"InternalReportField0", L"CASE WHEN (qty > 2) THEN 1 ELSE 0 END"},
      {L"InternalReportField1", L"CASE WHEN (NAME) THEN 1 ELSE 0 END"},
  };
  // Comparing the whole map also proves what was not registered: the disabled "qty > 3" and the
  // plain column "name".
  EXPECT_EQ(report->get_Expressions(), expected);

  ASSERT_EQ(a.get_ConditionalStyles().size(), 2u);
  ZConditionalStyle const& s1 = a.get_ConditionalStyles()[0];
  // EXP1 gives no Kind, and a condition is the default.
  EXPECT_EQ(s1.mKind, eZStyle_Condition);
  EXPECT_EQ(s1.mColumn.toWString(), L"InternalReportField0");
  EXPECT_EQ(s1.mBackground.get_Red(), 255);
  EXPECT_TRUE(s1.mBold);
  ZConditionalStyle const& s2 = a.get_ConditionalStyles()[1];
  EXPECT_EQ(s2.mKind, eZStyle_Even);
  // An even-row style is not tied to any expression, so it has no column to read.
  EXPECT_TRUE(s2.mColumn.isEmpty());
  EXPECT_EQ(s2.mForeground.get_Green(), 255);
  // The print condition is the same condition: the same alias.
  EXPECT_EQ(a.get_PrintCondition().toWString(), L"InternalReportField0");
  // A plain column is used as it is; the match is exact.
  EXPECT_EQ(b.get_PrintCondition().toWString(), L"name");
  // "NAME" differs from the column "name" in case, so it is treated as an expression and gets the
  // next alias.
  EXPECT_EQ(c.get_PrintCondition().toWString(), L"InternalReportField1");
  ASSERT_EQ(d.get_ConditionalStyles().size(), 1u);
  // Conditional styles follow the same rule as print conditions: a bare column name needs no
  // alias.
  EXPECT_EQ(d.get_ConditionalStyles()[0].mColumn.toWString(), L"name");

  // Later registrations (the text macros) reuse aliases the same way; a
  // condition and the same text as a value are different columns.
  EXPECT_EQ(report->AddExpression(L"qty * 2", {}), L"InternalReportField2");
  EXPECT_EQ(report->AddExpression(L"qty * 2", {}), L"InternalReportField2");
  // The boolean form wraps the text in CASE WHEN before looking it up, so it does not match the
  // plain "qty * 2" held under alias 2.
  EXPECT_EQ(report->AddBooleanExpression(L"qty * 2", {}), L"InternalReportField3");
  // Lookup goes by the final SQL text, so spelling out the wrapped condition by hand finds the
  // alias made for control a.
  EXPECT_EQ(report->AddExpression(L"CASE WHEN (qty > 2) THEN 1 ELSE 0 END", {}), L"InternalReportField0");
  // The second argument lists the known columns; text equal to one of them is returned unchanged
  // and uses up no alias.
  EXPECT_EQ(report->AddExpression(L"qty", {L"id", L"qty"}), L"qty");
  EXPECT_EQ(report->get_Logs().toWString(), L"");
}

}  // namespace
