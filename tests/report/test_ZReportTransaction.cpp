// Trial placement: what a snapshot records and puts back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PageFixture.h"
#include "report/ZArea.h"
#include "report/ZPage.h"
#include "report/ZReport.h"
#include "report/ZReportData.h"
#include "report/ZReportTransaction.h"

namespace {

using zrtest::AddFixed;
using zrtest::Item;
using zrtest::Layout;
using zrtest::Prop;
using zrtest::ReportItem;

// Every field of a page record, the instances by identity.
void ExpectSameContent(ZPageData const& page, ZPageData const& recorded) {
  // The checks up to the filler count are non-fatal, so one run lists each of these fields that
  // differs.
  EXPECT_EQ(page.get_ColumnFooterFlags(), recorded.get_ColumnFooterFlags());
  EXPECT_EQ(page.get_ColumnKey(), recorded.get_ColumnKey());
  EXPECT_EQ(page.get_PendingColumnHeaders(), recorded.get_PendingColumnHeaders());
  EXPECT_EQ(page.get_ColumnStartY(), recorded.get_ColumnStartY());
  EXPECT_EQ(page.get_NestedColumns(), recorded.get_NestedColumns());
  EXPECT_EQ(page.get_ColumnHeaderPrinted(), recorded.get_ColumnHeaderPrinted());
  EXPECT_EQ(page.get_HasData(), recorded.get_HasData());
  EXPECT_EQ(page.get_Instances(), recorded.get_Instances());
  // This has to be fatal, because the loop below indexes both lists by the page's count. On a
  // mismatch the function returns here, and the fields after the fillers are not compared.
  ASSERT_EQ(page.get_Fillers().size(), recorded.get_Fillers().size());
  for (std::size_t i = 0; i < page.get_Fillers().size(); ++i) {
    ZSpace const& a = page.get_Fillers()[i];
    ZSpace const& b = recorded.get_Fillers()[i];
    EXPECT_TRUE(a.mColor == b.mColor && a.mHeight == b.mHeight && a.mTop == b.mTop && a.mWidth == b.mWidth &&
                a.mLeft == b.mLeft)
        << "filler " << i;
  }
  EXPECT_EQ(page.get_PageFooters(), recorded.get_PageFooters());
  EXPECT_EQ(page.get_ReservedBottom(), recorded.get_ReservedBottom());
  EXPECT_EQ(page.get_CurrentY(), recorded.get_CurrentY());
  EXPECT_EQ(page.get_ReportStack(), recorded.get_ReportStack());
}

class Transactions : public zrtest::SqliteReportTest {
 protected:
  // A body (30) with its own background under a page header (20) and footer
  // (30); a sub-report with a page footer (10) and a column header.
  void SetUp() override {
    // The base fixture is set up first, since MakeReport and the helpers after it build on it.
    zrtest::SqliteReportTest::SetUp();
    mReport = MakeReport(Layout(Item(L"pageheader", L"ph", 0, 2) +
                                Item(L"reportbody", L"body", 22, 2, Prop(L"back_color", L"CCCCFF00")) +
                                Item(L"pagefooter", L"pf", 54, 2) + ReportItem(86)));
    ZReportData& data = *mReport->get_ReportData();
    ASSERT_TRUE(data.mPageHeader && data.mReportBody && data.mPageFooter);
    AddFixed(*mReport, *data.mPageHeader, L"ph1", 0, 0, 360, 20);
    AddFixed(*mReport, *data.mReportBody, L"b1", 0, 0, 360, 30);
    AddFixed(*mReport, *data.mPageFooter, L"pf1", 0, 0, 360, 30);
    // Init runs on each band only after its fixed control has been added; the child's bands below
    // follow the same order.
    for (ZArea* band : {data.mPageHeader, data.mReportBody, data.mPageFooter}) band->Init();
    mBody = data.mReportBody;

    // The child is created from mReport, which makes mReport the top report that the child's
    // transactions register with.
    mChild = zrtest::MakeChild(*mReport, Layout(Item(L"columnheader", L"chb", 0, 2) +
                                                Item(L"pagefooter", L"cpf", 12, 2) + ReportItem(24)));
    ZReportData& child = *mChild->get_ReportData();
    ASSERT_TRUE(child.mColumnHeader && child.mPageFooter);
    AddFixed(*mChild, *child.mColumnHeader, L"ch1", 0, 0, 360, 10);
    AddFixed(*mChild, *child.mPageFooter, L"cpf1", 0, 0, 360, 10);
    child.mColumnHeader->Init();
    child.mPageFooter->Init();

    // One group and one summary give a transaction report state to record besides the page. "a" is
    // the value a rollback has to bring back.
    ZReportGroup group;
    group.mHeaderLastValue = hkr::String(u"a");
    mReport->get_Groups().push_back(group);
    mReport->get_Summaries().push_back(ZReportSummary());

    mReport->StartNewPage();
    mPage = mReport->get_CurrentPage();
    ASSERT_TRUE(mPage);
    // Two bodies of 30 below the header of 20 leave the current Y at 80, and each body adds one
    // filler for its background.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(mReport->AddArea(*mBody, 0));
  }

  // Changes every part of the page and of the report state that a
  // transaction records.
  void ChangeEverything() {
    // Three more bodies raise the instances from 4 to 7 and the fillers from 2 to 5. Starting the
    // child then adds one instance, a second page footer and a pending column header.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(mReport->AddArea(*mBody, 0));
    ASSERT_TRUE(mPage->StartPrintingReport(*mChild));
    mPage->set_NestedColumns(true);
    mPage->set_ColumnHeaderPrinted(true);
    mPage->set_ColumnIndex(1, 1);
    mPage->ColumnFooterFlags()[0] = true;
    mReport->get_Groups()[0].mHeaderLastValue = hkr::String(u"b");
    mReport->get_Summaries()[0].mCount = 99;
    // Toggled rather than set, so the value differs from the recorded one whatever it was before.
    mReport->set_SummariesDone(!mReport->get_SummariesDone());
  }

  hkr::smart_ptr<ZReport> mReport;
  hkr::smart_ptr<ZReport> mChild;
  ZArea* mBody = nullptr;
  // Holds the first page. It still refers to that page after a test has started another one and
  // the report's current page has moved on.
  std::shared_ptr<ZPage> mPage;
};

TEST_F(Transactions, RollbackRestoresThePageAndTheReportExactly) {
  // An independent copy of the page's data part, taken before the trial, so the later comparison
  // does not rely on what the transaction itself recorded.
  ZPageData const before(static_cast<ZPageData const&>(*mPage));
  unsigned const countBefore = mReport->get_Summaries()[0].mCount;
  bool const doneBefore = mReport->get_SummariesDone();
  // A started page already holds two instances, and the two bodies make four. Fatal checks,
  // because the sums further down start from these numbers.
  ASSERT_EQ(before.get_Instances().size(), 4u);
  ASSERT_EQ(before.get_Fillers().size(), 2u);
  {
    // mRollback is left as it is, so leaving the inner scope undoes the changes. The expectations
    // inside the scope prove that there was something to undo.
    ZSnapshot trial(*mReport);
    ChangeEverything();
    EXPECT_EQ(mPage->get_Instances().size(), 4u + 3u + 1u);
    EXPECT_EQ(mPage->get_PageFooters().size(), 2u);
    // The parent's footer of 30 plus the child's of 10.
    EXPECT_EQ(mPage->get_ReservedBottom(), 40);
    EXPECT_EQ(mPage->get_PendingColumnHeaders().size(), 1u);
  }
  ExpectSameContent(*mPage, before);
  EXPECT_EQ(mReport->get_Groups()[0].mHeaderLastValue, hkr::String(u"a"));
  EXPECT_EQ(mReport->get_Summaries()[0].mCount, countBefore);
  EXPECT_EQ(mReport->get_SummariesDone(), doneBefore);
  EXPECT_TRUE(mReport->get_Transactions().empty());

  // Placing goes on from the restored state.
  ASSERT_TRUE(mReport->AddArea(*mBody, 0));
  // The third body lands at 100, right below the two that were there before the trial. Had the
  // three trial bodies still counted, it would be 90 lower.
  EXPECT_EQ(mPage->get_Instances().back()->mPosition.y, 40 + 2 * 30);
}

TEST_F(Transactions, CommittedSnapshotKeepsWhatWasPlaced) {
  {
    ZSnapshot unit(*mReport);
    ChangeEverything();
    // Clearing the flag before the scope ends is what commits: the snapshot's end then leaves the
    // page and the report state as they are.
    unit.mRollback = false;
  }
  EXPECT_EQ(mPage->get_Instances().size(), 4u + 3u + 1u);
  EXPECT_EQ(mPage->get_Fillers().size(), 5u);
  // The parent and the child, which is still being printed because its start was kept.
  EXPECT_EQ(mPage->get_ReportStack().size(), 2u);
  EXPECT_EQ(mPage->get_ReservedBottom(), 40);
  EXPECT_EQ(mReport->get_Groups()[0].mHeaderLastValue, hkr::String(u"b"));
  EXPECT_EQ(mReport->get_Summaries()[0].mCount, 99u);
}

TEST_F(Transactions, LiveListAndPagesMadeDuringATrial) {
  // A reference, not a copy, so the checks below see transactions enter and leave the list as
  // their scopes open and close.
  auto& live = mReport->get_Transactions();
  {
    ZSnapshot outer(*mReport);
    ASSERT_EQ(live.size(), 1u);
    {
      // A sub-report's transaction registers with the top report.
      ZReportTransaction inner(*mChild);
      EXPECT_EQ(live.size(), 2u);
      // The newest transaction stands at the back. The inner one ends first, which leaves the
      // outer one as the only entry.
      EXPECT_EQ(live.back(), &inner);
    }
    EXPECT_EQ(live.size(), 1u);
    // A snapshot is listed through the transaction it holds, not by its own address.
    EXPECT_EQ(live.front(), &outer.mTransaction);

    mReport->StartNewPage();
    ASSERT_TRUE(mReport->AddArea(*mBody, 0));
  }
  EXPECT_TRUE(live.empty());
  // The page the trial started stays, and so does the current-page choice;
  // the recorded page got its content back.
  ASSERT_EQ(mReport->get_Pages().size(), 2u);
  EXPECT_EQ(mReport->get_CurrentPage(), mReport->get_Pages()[1]);
  // The two instances of a started page plus the one body placed during the trial: rolling back
  // does not remove them, as this page came after the recording.
  EXPECT_EQ(mReport->get_Pages()[1]->get_Instances().size(), 3u);
  EXPECT_EQ(mPage->get_Instances().size(), 4u);
  // The header of 20 and two bodies of 30, so 80, as SetUp left it.
  EXPECT_EQ(mPage->get_CurrentY(), 20 + 2 * 30);

  // A second rollback of the same transaction changes nothing.
  ZReportTransaction once(*mReport);
  // The transaction above recorded "a", so the first Rollback has a real change to undo and the
  // second finds the value already restored.
  mReport->get_Groups()[0].mHeaderLastValue = hkr::String(u"c");
  once.Rollback();
  once.Rollback();
  EXPECT_EQ(mReport->get_Groups()[0].mHeaderLastValue, hkr::String(u"a"));
}

}  // namespace
