// The text and shape kinds as a layout makes them inside a real report, their
// links, whose macros take the values of the moment they are drawn, and a
// report of them printed to PDF and HTML.
#include <gtest/gtest.h>

#include <string>

#include "controls/ZControl_Field.h"
#include "controls/ZControl_SimpleShapes.h"
#include "controls/ZControl_Text.h"
#include "report/ReportFixture.h"
#include "report/ZReportData.h"

namespace {

using zrtest::Layout;

// The label's link takes the id of the current record and the number of records, and the field's
// link is an expression over qty. Each item carries a name because the test finds its controls by
// name only.
std::wstring const kLayout = Layout(
    LR"xml(<a><Type value="label"/><Properties><name value="lab"/><size value="100;20"/><link value="https://shop.example/item?id=$F(id)&amp;of=$(recordt)"/></Properties></a>
<b><Type value="field"/><Properties><name value="fld"/><field value="name"/><size value="100;20"/><link value="$E(qty * 2)"/></Properties></b>
<c><Type value="rect"/><Properties><name value="box"/><size value="100;20"/></Properties></c>
<d><Type value="line"/><Properties><name value="rule"/><size value="100;20"/></Properties></d>
<e><Type value="circle"/><Properties><name value="dot"/><size value="10;10"/></Properties></e>
<rep><Type value="report"/><Properties><name value="R"/><size value="800;300"/></Properties></rep>)xml");

// Takes the fixture as it is, under a suite name of its own.
class ReportControls : public zrtest::SqliteReportTest {};

// Gives the first control with this name, or null when the layout made none. The pointer belongs
// to the report data, so it must not outlive the report.
ZControl* Named(ZReportData const& data, std::wstring const& name) {
  for (ZControl* c : data.mControls)
    if (c->get_PropertyValue(L"name").ToString() == name) return c;
  return nullptr;
}

TEST_F(ReportControls, LayoutsMakeTheKindsAndLinksFollowTheRecord) {
  hkr::smart_ptr<ZReport> report = MakeReport(kLayout, L"select id, cat, name, qty from items order by id");
  ASSERT_TRUE(report);
  ZReportData const& data = *report->get_ReportData();
  // The casts tell both that the name was found and that the type word in the layout made the
  // right class, since a null from either ends as null here.
  EXPECT_NE(dynamic_cast<ZControl_Label*>(Named(data, L"lab")), nullptr);
  EXPECT_NE(dynamic_cast<ZRP_Control_FieldLabel*>(Named(data, L"fld")), nullptr);
  EXPECT_NE(dynamic_cast<ZControl_Rect*>(Named(data, L"box")), nullptr);
  EXPECT_NE(dynamic_cast<ZControl_Line*>(Named(data, L"rule")), nullptr);
  EXPECT_NE(dynamic_cast<ZControl_Circle*>(Named(data, L"dot")), nullptr);

  ZControl const& label = *Named(data, L"lab");
  ZControl const& field = *Named(data, L"fld");
  // The links are worked out on each call from the record the report's cursor stands on, so moving
  // this cursor is all that changes them.
  hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> cursor = report->get_Cursor();
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  // 6 is the number of records in the whole query, so it stays the same for the second record
  // while the id changes. The &amp; of the layout is a plain ampersand once the XML is read.
  EXPECT_EQ(label.get_URL(), L"https://shop.example/item?id=1&of=6");
  // The link's expression became a column of the report's cursor.
  EXPECT_EQ(field.get_URL(), L"6");
  ASSERT_TRUE(cursor->NextRecord());
  EXPECT_EQ(label.get_URL(), L"https://shop.example/item?id=2&of=6");
  // The expression doubles qty, which is 3 in the first record and 1 in the second.
  EXPECT_EQ(field.get_URL(), L"2");
}

// A body band of a field, a label too long for its box, and the shapes.
std::wstring const kBodyLayout = Layout(
    LR"xml(<a><Type value="ReportBody"/><Properties><name value="body"/><position value="0;0"/><size value="800;5"/></Properties></a>
<b><Type value="field"/><Properties><name value="fld"/><field value="name"/><position value="10;10"/><size value="200;20"/></Properties></b>
<c><Type value="label"/><Properties><name value="tight"/><label value="much too long for this box"/><wrap_text value="0"/><position value="300;10"/><size value="30;20"/></Properties></c>
<d><Type value="rect"/><Properties><name value="box"/><link value="list.html?pages=$(paget)&amp;x=&quot;1&quot;"/><position value="400;10"/><size value="40;20"/></Properties></d>
<e><Type value="line"/><Properties><name value="rule"/><position value="450;10"/><size value="100;1"/></Properties></e>
<f><Type value="circle"/><Properties><name value="dot"/><position value="600;10"/><size value="20;20"/></Properties></f>
<rep><Type value="report"/><Properties><name value="R"/><size value="800;40"/></Properties></rep>)xml");

TEST_F(ReportControls, PrintedPagesShowTheValuesAndLogWhatDoesNotFit) {
  ZR_REQUIRE_TOOL("pdftotext");
  hkr::smart_ptr<ZReport> report = MakeReport(kBodyLayout, L"select id, cat, name, qty from items order by id");
  ASSERT_TRUE(report);
  report->get_Logs();
  // Six records in sections 40 high fit on one page, so printing page 1 alone covers them all.
  ASSERT_EQ(report->get_PageCount(), 1u);
  std::string const path = mDir + "/body.pdf";
  // Print type 3 writes PDF, and type 4 further down writes HTML.
  report->PrintToDisk(hkr::CreateDiskLocation(path.c_str()), hkr::ReportPrintType(3), 1, 1);
  zrtest::CommandResult text = zrtest::Run("pdftotext -layout '" + path + "' - 2>&1");
  ASSERT_EQ(text.status, 0) << text.output;
  std::size_t at = 0;
  // The names stand in id order, and each search starts where the last name was found, so the
  // order on the page is checked too. A missing name leaves the position alone, and the rest are
  // still looked for.
  for (char const* name : {"nut", "bolt", "axle", "gear", "cog", "pin"}) {
    std::size_t found = text.output.find(name, at);
    EXPECT_NE(found, std::string::npos) << name << " after " << at << " in\n" << text.output;
    if (found != std::string::npos) at = found;
  }
  std::wstring const logs = report->get_Logs().toWString();
  // The label may not wrap and its box is 30 wide. The log names the control, so the message can
  // be traced back to the layout.
  EXPECT_NE(logs.find(L"tight: text too big"), std::wstring::npos) << testing::PrintToString(logs);
  // Asked for only here, so the checks of text and log have already run where qpdf is not
  // installed.
  ZR_REQUIRE_TOOL("qpdf");
  zrtest::CommandResult check = zrtest::Run("qpdf --check '" + path + "' 2>&1");
  EXPECT_EQ(check.status, 0) << check.output;

  // The HTML road: a sound document whose links are the substituted URLs.
  ZR_REQUIRE_TOOL("xmllint");
  std::string const html = mDir + "/body.html";
  report->PrintToDisk(hkr::CreateDiskLocation(html.c_str()), hkr::ReportPrintType(4), 1, 1);
  zrtest::CommandResult lint = zrtest::Run("xmllint --html --noout '" + html + "' 2>&1");
  EXPECT_EQ(lint.status, 0) << lint.output;
  EXPECT_EQ(lint.output, "");
  zrtest::CommandResult links = zrtest::Run("xmllint --html --xpath '//a/@href' '" + html + "' 2>&1");
  // xmllint prints the attribute as it is written in the document, so the ampersand and the quotes
  // appear here in their escaped form. The page total has already become 1.
  std::string const href = " href=\"list.html?pages=1&amp;x=&quot;1&quot;\"\n";
  std::string all;
  // The rectangle is the only control with a link and is drawn once for each of the six records.
  // The comparison is exact, so one link more or less fails.
  for (int i = 0; i < 6; ++i) all += href;
  EXPECT_EQ(links.output, all);
}

}  // namespace
