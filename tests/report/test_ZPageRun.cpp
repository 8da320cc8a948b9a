// The run object of page generation: every report of a tree has its own,
// and a sub-report's run places on its top run's pages and registers its
// transactions there, while its record-loop state stays its own.
#include <gtest/gtest.h>

#include "PageFixture.h"
#include "report/ZArea.h"
#include "report/ZPage.h"
#include "report/ZPageRun.h"
#include "report/ZReport.h"
#include "report/ZReportData.h"
#include "report/ZReportTransaction.h"

namespace {

namespace z = zrtest;

class PageRun : public z::SqliteReportTest {};

TEST_F(PageRun, ASubReportPlacesOnItsTopRunsPages) {
  hkr::smart_ptr<ZReport> top = MakeReport(z::Layout(z::Item(L"reportbody", L"tbody", 0, 2) + z::ReportItem(102)));
  hkr::smart_ptr<ZReport> child =
      z::MakeChild(*top, z::Layout(z::Item(L"reportbody", L"cbody", 0, 2) + z::ReportItem(102)));
  ZPageRun& topRun = top->get_Run();
  ZPageRun& childRun = child->get_Run();
  EXPECT_EQ(&topRun.Top(), &topRun);
  EXPECT_EQ(&childRun.Top(), &topRun);
  EXPECT_EQ(&childRun.get_Report(), child.get());

  ZReportData& data = *child->get_ReportData();
  ASSERT_TRUE(data.mReportBody);
  z::AddFixed(*child, *data.mReportBody, L"c1", 0, 0, 50, 100);
  data.mReportBody->Init();

  top->StartNewPage();
  ASSERT_EQ(topRun.get_Pages().size(), 1u);
  std::shared_ptr<ZPage> const page = topRun.get_CurrentPage();
  ASSERT_TRUE(page && page->StartPrintingReport(*child));
  ASSERT_TRUE(childRun.AddArea(*data.mReportBody, ePlacement_Normal));
  EXPECT_EQ(z::PlacedOn(*page), (z::Placed{{L"c1", 0, 20}}));
  EXPECT_TRUE(childRun.get_Pages().empty());
  EXPECT_FALSE(childRun.get_CurrentPage());

  {
    ZReportTransaction transaction(*child);
    EXPECT_EQ(topRun.get_Transactions(), (std::vector<ZReportTransaction*>{&transaction}));
    EXPECT_TRUE(childRun.get_Transactions().empty());
  }
  EXPECT_TRUE(topRun.get_Transactions().empty());

  // A body placed counts once for its own report's summaries.
  childRun.set_SummariesDone(true);
  EXPECT_FALSE(topRun.get_SummariesDone());
  EXPECT_EQ(top->get_Logs().toWString(), L"");
}

}  // namespace
