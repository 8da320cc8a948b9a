// Pages built band by band from fixed-height controls: page headers and
// footers, columns of nested reports with their column headers and footers,
// fillers, and drawing a page on the recorded-drawing surface.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "LT/LRecordDC.h"
#include "PageFixture.h"
#include "report/ZArea.h"
#include "report/ZPage.h"
#include "report/ZReport.h"
#include "report/ZReportData.h"

namespace {

using zrtest::AddFixed;
using zrtest::Item;
using zrtest::Layout;
using zrtest::Placed;
using zrtest::PlacedOn;
using zrtest::Prop;
using zrtest::ReportItem;

class PageModel : public zrtest::SqliteReportTest {};

// Page header (20), body (30) and page footer (30) on a 400 x 400 page
// with 20 pixel margins: 360 rows between the margins.
TEST_F(PageModel, PageHeadersAndFootersFrameEveryPage) {
  struct Case {
    bool onTitle;
    int bodies;
    int onFirstPage;  // bodies on the first page
  } const cases[] = {{true, 12, 10}, {false, 13, 12}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.onTitle ? "printed on the title page" : "not on the title page");
    std::wstring const title = Prop(L"print_on_title_page", c.onTitle ? L"1" : L"0");
    hkr::smart_ptr<ZReport> report =
        MakeReport(Layout(Item(L"pageheader", L"ph", 0, 2, title) + Item(L"reportbody", L"body", 22, 2) +
                          Item(L"pagefooter", L"pf", 54, 2, title) + ReportItem(86)));
    ZReportData& data = *report->get_ReportData();
    ASSERT_TRUE(data.mPageHeader && data.mReportBody && data.mPageFooter);
    AddFixed(*report, *data.mPageHeader, L"ph1", 0, 0, 360, 20);
    AddFixed(*report, *data.mReportBody, L"b1", 0, 0, 360, 30);
    zrtest::FixedControl& pf1 = AddFixed(*report, *data.mPageFooter, L"pf1", 0, 0, 360, 30);
    for (ZArea* band : {data.mPageHeader, data.mReportBody, data.mPageFooter}) band->Init();

    report->StartNewPage();
    for (int i = 0; i < c.bodies; ++i) ASSERT_TRUE(report->AddArea(*data.mReportBody, 0));

    auto const& pages = report->get_Pages();
    ASSERT_EQ(pages.size(), 2u);
    Placed first;
    int y = 20;
    if (c.onTitle) {
      first = {{L"ph1", 0, 20}, {L"pf1", 0, 350}};
      y = 40;
    }
    for (int i = 0; i < c.onFirstPage; ++i) first.emplace_back(L"b1", 0, y + 30 * i);
    EXPECT_EQ(PlacedOn(*pages[0]), first);
    Placed second = {{L"ph1", 0, 20}, {L"pf1", 0, 350}};
    for (int i = c.onFirstPage; i < c.bodies; ++i) second.emplace_back(L"b1", 0, 40 + 30 * (i - c.onFirstPage));
    EXPECT_EQ(PlacedOn(*pages[1]), second);
    EXPECT_EQ(pages[0]->get_ReservedBottom(), c.onTitle ? 30 : 0);
    EXPECT_EQ(pages[1]->get_ReservedBottom(), 30);
    EXPECT_EQ(pages[1]->get_FreeSpace(), 400 - 40 - 30 - 20 - 30 * (c.bodies - c.onFirstPage));

    // Placed once per page, however often it is asked for.
    EXPECT_TRUE(pages[1]->AddPageFooter(*data.mPageFooter));
    EXPECT_EQ(pages[1]->get_Instances().size(), second.size());
    EXPECT_EQ(pages[1]->get_ReservedBottom(), 30);

    // Footer values are computed when the page is complete: the first
    // page's on the page change, the second's when the report stops.
    EXPECT_EQ(pf1.mPlaced, c.onTitle ? 1 : 0);
    pages[1]->StopPrintingReport(*report);
    EXPECT_EQ(pf1.mPlaced, c.onTitle ? 2 : 1);
    EXPECT_EQ(report->get_Logs().toWString(), L"");
  }
}

// A sub-report of two 50-pixel columns inside a top report of two
// 150-pixel columns, both with 20 pixels between columns. The sub-report
// prints a column header (10) and footer (15) around its bodies (100).
TEST_F(PageModel, ColumnsAdvanceInnermostFirstAcrossNestedReports) {
  std::wstring const columns = Prop(L"columns", L"2") + Prop(L"column_spacing", L"5");
  hkr::smart_ptr<ZReport> top = MakeReport(Layout(Item(L"reportbody", L"tbody", 0, 2) + ReportItem(102, columns)));
  ZReportData& topData = *top->get_ReportData();
  ASSERT_TRUE(topData.mReportBody);
  AddFixed(*top, *topData.mReportBody, L"t1", 0, 0, 150, 100);
  topData.mReportBody->Init();

  hkr::smart_ptr<ZReport> child =
      zrtest::MakeChild(*top, Layout(Item(L"columnheader", L"chb", 0, 2) + Item(L"reportbody", L"cbody", 12, 2) +
                                     Item(L"columnfooter", L"cfb", 114, 2) + ReportItem(131, columns)));
  ZReportData& data = *child->get_ReportData();
  ASSERT_TRUE(data.mColumnHeader && data.mReportBody && data.mColumnFooter);
  AddFixed(*child, *data.mColumnHeader, L"ch", 0, 0, 50, 10);
  AddFixed(*child, *data.mReportBody, L"c1", 0, 0, 50, 100);
  AddFixed(*child, *data.mColumnFooter, L"cf", 0, 0, 50, 15);
  for (ZArea* band : {data.mColumnHeader, data.mReportBody, data.mColumnFooter}) band->Init();

  top->StartNewPage();
  std::shared_ptr<ZPage> first = top->get_CurrentPage();
  ASSERT_TRUE(first);
  ASSERT_TRUE(first->StartPrintingReport(*child));
  for (int i = 0; i < 13; ++i) ASSERT_TRUE(child->AddArea(*data.mReportBody, 0));

  // Three bodies fit under a header with room for the footer; the fourth
  // closes the column. The sub-report's columns go first, then the top
  // report's, then the page.
  Placed expected;
  for (int x : {0, 70, 170, 240}) {
    expected.emplace_back(L"ch", x, 20);
    for (int y : {30, 130, 230}) expected.emplace_back(L"c1", x, y);
    expected.emplace_back(L"cf", x, 330);
  }
  EXPECT_EQ(PlacedOn(*first), expected);
  EXPECT_TRUE(first->get_NestedColumns());
  EXPECT_TRUE(first->get_ReportStack().empty());

  auto const& pages = top->get_Pages();
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(top->get_CurrentPage(), pages[1]);
  EXPECT_EQ(PlacedOn(*pages[1]), (Placed{{L"ch", 0, 20}, {L"c1", 0, 30}}));
  EXPECT_EQ(pages[1]->get_ReportStack(), (LT::LVector<ZReport*>{top.get(), child.get()}));
  EXPECT_EQ(pages[1]->get_ColumnKey(), 0u);
  EXPECT_EQ(top->get_Logs().toWString(), L"");
}

TEST_F(PageModel, ColumnKeyHoldsOneBytePerDepthOuterFirst) {
  hkr::smart_ptr<ZReport> report = MakeReport(Layout(ReportItem(10)));
  struct Case {
    std::size_t depth;
    int index;
    std::uint64_t key;
  } const cases[] = {
      {0, 1, 0x0100000000000000ull},
      {1, 2, 0x0002000000000000ull},
      {6, 255, 0x000000000000FF00ull},
      {7, 3, 0x0000000000000003ull},
      // Deeper reports share the last byte.
      {8, 4, 0x0000000000000004ull},
      {9, 5, 0x0000000000000005ull},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.depth);
    ZPage page(*report);
    page.set_ColumnIndex(c.depth, c.index);
    EXPECT_EQ(page.get_ColumnKey(), c.key);
    EXPECT_EQ(page.get_ColumnIndex(c.depth), c.index);
  }
  ZPage page(*report);
  page.set_ColumnIndex(9, 6);
  EXPECT_EQ(page.get_ColumnIndex(7), 6);

  // Read as a number, the key orders positions column by column, outer
  // reports first.
  ZPage earlier(*report), later(*report);
  earlier.set_ColumnIndex(0, 1);
  earlier.set_ColumnIndex(1, 7);
  later.set_ColumnIndex(0, 2);
  EXPECT_LT(earlier.get_ColumnKey(), later.get_ColumnKey());
}

// Background, the band's filler, then the instances from the highest level
// down and, within a level, from the bottom up; instances that tie keep
// their placing order. A failing control is logged and the rest still draw.
TEST_F(PageModel, DrawsBackgroundFillersAndInstancesInLevelOrder) {
  hkr::smart_ptr<ZReport> report =
      MakeReport(Layout(Item(L"reportbody", L"body", 0, 2, Prop(L"back_color", L"CCCCFF00")) +
                        ReportItem(32, Prop(L"back_color", L"EEEEEE00"))));
  ZReportData& data = *report->get_ReportData();
  ASSERT_TRUE(data.mReportBody);
  ZArea& body = *data.mReportBody;
  AddFixed(*report, body, L"low", 0, 0, 90, 10);
  AddFixed(*report, body, L"high", 100, 0, 90, 10, {{L"^level", L"1"}});
  AddFixed(*report, body, L"twinA", 0, 10, 90, 10);
  AddFixed(*report, body, L"twinB", 100, 10, 90, 10);
  AddFixed(*report, body, L"bad", 0, 20, 90, 10).mError = L"boom";
  body.Init();

  report->StartNewPage();
  ASSERT_TRUE(report->AddArea(body, 0));
  std::shared_ptr<ZPage> page = report->get_CurrentPage();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->get_Fillers().size(), 1u);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    LT::LRecordDC dc;
    page->RenderingOnDC(dc);
    EXPECT_EQ(std::wstring(dc.get_Text()),
              L"%LRecordDC\n"
              L"/brush\n0\nEEEEEE00\n"
              L"/frect\n20\n20\n360\n360\n"
              L"/brush\n0\nCCCCFF00\n"
              L"/frect\n20\n20\n360\n30\n"
              L"/text\n100\n20\nhigh\n"
              L"/text\n0\n40\nbad\n"
              L"/text\n0\n30\ntwinA\n"
              L"/text\n100\n30\ntwinB\n"
              L"/text\n0\n20\nlow\n");
  }
  std::wstring const log = report->get_Logs().toWString();
  EXPECT_EQ(log, L"====== R ======\n!Page 0: bad: boom\n!Page 0: bad: boom\n");
}

}  // namespace
