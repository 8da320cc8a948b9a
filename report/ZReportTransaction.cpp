#include "report/ZReportTransaction.h"

#include <algorithm>
#include <utility>

#include "report/ZPageRun.h"
#include "report/ZReport.h"

ZReportTransaction::ZReportTransaction(ZReport& report)
    : mReport(&report),
      mGroups(report.get_Groups()),
      mSummariesDone(report.get_Run().get_SummariesDone()),
      mSummaries(report.get_Summaries()) {
  ZPageRun& top = report.get_Run().Top();
  AddPage(top.get_CurrentPage());
  top.Transactions().push_back(this);
}

ZReportTransaction::~ZReportTransaction() {
  std::vector<ZReportTransaction*>& live = mReport->get_Run().Top().Transactions();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void ZReportTransaction::AddPage(std::shared_ptr<ZPage> page) {
  if (!page || std::find(mPages.begin(), mPages.end(), page) != mPages.end()) return;
  // The list is recorded by its length: it must hold every instance.
  page->Thaw();
  // Placement only appends instances: the list is undone by its length.
  mPageContents.emplace_back(static_cast<ZPageData const&>(*page), ZPageData::WithoutInstances{});
  mPages.push_back(std::move(page));
}

bool ZReportTransaction::Holds(ZPage const* page) const {
  for (std::shared_ptr<ZPage> const& held : mPages)
    if (held.get() == page) return true;
  return false;
}

void ZReportTransaction::Rollback() {
  // The state is exchanged, not copied: a second rollback would undo the
  // first.
  if (mRolledBack) return;
  mRolledBack = true;
  for (std::size_t i = 0; i < mPages.size(); ++i) mPages[i]->RollBackTo(std::move(mPageContents[i]));
  mReport->get_Groups().swap(mGroups);
  mReport->get_Run().set_SummariesDone(mSummariesDone);
  mReport->get_Summaries().swap(mSummaries);
}
