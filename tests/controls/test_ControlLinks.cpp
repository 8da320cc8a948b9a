// Links whose macros follow the record: every row of a band links to its own
// record, although the pages are drawn only after the last record was read.
// A link showing the page total is the exception: it waits for the final
// count.
#include <gtest/gtest.h>

#include <string>

#include "report/ReportFixture.h"

namespace {

using zrtest::Layout;

class ControlLinks : public zrtest::SqliteReportTest {};

// A body band of a label, a field and two rectangles, each with its own
// link and a class to find it by, on pages short enough for two of them.
std::wstring const kLinkLayout = Layout(
    LR"xml(<a><Type value="ReportBody"/><Properties><name value="body"/><position value="0;0"/><size value="800;5"/></Properties></a>
<b><Type value="label"/><Properties><name value="lab"/><label value="open"/><attributes value="class=&quot;lab&quot;"/><link value="item.html?id=$F(id)&amp;row=$(record)"/><position value="10;10"/><size value="100;20"/></Properties></b>
<c><Type value="field"/><Properties><name value="fld"/><field value="name"/><attributes value="class=&quot;fld&quot;"/><link value="$E(qty * 2)"/><position value="200;10"/><size value="100;20"/></Properties></c>
<d><Type value="rect"/><Properties><name value="box"/><attributes value="class=&quot;box&quot;"/><link value="$F(name)"/><position value="400;10"/><size value="40;20"/></Properties></d>
<e><Type value="rect"/><Properties><name value="all"/><attributes value="class=&quot;all&quot;"/><link value="list.html?of=$(paget)"/><position value="500;10"/><size value="40;20"/></Properties></e>
<rep><Type value="report"/><Properties><name value="R"/><size value="800;20"/><^paper_width value="220"/><^paper_height value="30"/><orientation value="1"/><margin_top value="5"/><margin_bottom value="5"/></Properties></rep>)xml");

std::string XPath(std::string const& file, std::string const& expression) {
  zrtest::CommandResult r = zrtest::Run("xmllint --html --xpath '" + expression + "' '" + file + "' 2>&1");
  EXPECT_EQ(r.status, 0) << expression << "\n" << r.output;
  std::string out = r.output;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST_F(ControlLinks, EachRowLinksToItsOwnRecord) {
  ZR_REQUIRE_TOOL("xmllint");
  hkr::smart_ptr<ZReport> report = MakeReport(kLinkLayout, L"select id, cat, name, qty from items order by id");
  ASSERT_TRUE(report);
  unsigned int const pages = report->get_PageCount();
  ASSERT_GE(pages, 2u);
  std::string const html = mDir + "/links.html";
  report->PrintToDisk(hkr::CreateDiskLocation(html.c_str()), hkr::ReportPrintType(4), 1, pages);
  zrtest::CommandResult lint = zrtest::Run("xmllint --html --noout '" + html + "' 2>&1");
  EXPECT_EQ(lint.output, "");

  zrtest::Rows const rows = ToolRows(L"select id, name, qty * 2 from items order by id");
  ASSERT_EQ(rows.size(), 6u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string const& id = rows[i][0];
    std::string const& name = rows[i][1];
    std::string const& twice = rows[i][2];
    std::string const row = std::to_string(i + 1);
    SCOPED_TRACE(name);
    // The field's link beside the value it shows, from the same record.
    EXPECT_EQ(XPath(html, "string(//a[div[@class=\"fld\"][.=\"" + name + "\"]]/@href)"), twice);
    EXPECT_EQ(XPath(html, "count(//a[div[@class=\"lab\"]][@href=\"item.html?id=" + id + "&row=" + row + "\"])"),
              "1");
    EXPECT_EQ(XPath(html, "count(//a[div[@class=\"box\"]][@href=\"" + name + "\"])"), "1");
  }
  // Rows placed on the first page link to the count of every page.
  std::string const total = "list.html?of=" + std::to_string(pages);
  EXPECT_EQ(XPath(html, "count(//a[div[@class=\"all\"]])"), "6");
  EXPECT_EQ(XPath(html, "count(//a[div[@class=\"all\"]][@href=\"" + total + "\"])"), "6");
}

}  // namespace
