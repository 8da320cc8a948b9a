#include "report/ZReportTransaction.h"

#include <algorithm>
#include <utility>

#include "report/ZPageRun.h"
#include "report/ZReport.h"

namespace {

std::unique_ptr<ZTransactionRoom> TakeRoom(ZReport& report) {
  std::vector<std::unique_ptr<ZTransactionRoom>>& spare = report.get_Run().Top().SpareTransactionRoom();
  if (spare.empty()) return std::make_unique<ZTransactionRoom>();
  std::unique_ptr<ZTransactionRoom> room = std::move(spare.back());
  spare.pop_back();
  return room;
}

}  // namespace

ZReportTransaction::ZReportTransaction(ZReport& report)
    : mReport(&report),
      mSummariesDone(report.get_Run().get_SummariesDone()),
      mRoom(TakeRoom(report)),
      mGroups(mRoom->mGroups),
      mSummaries(mRoom->mSummaries),
      mPages(mRoom->mPages),
      mPageContents(mRoom->mPageContents) {
  mGroups = report.get_Groups();
  mSummaries = report.get_Summaries();
  ZPageRun& top = report.get_Run().Top();
  AddPage(top.get_CurrentPage());
  top.Transactions().push_back(this);
}

ZReportTransaction::~ZReportTransaction() {
  ZPageRun& top = mReport->get_Run().Top();
  std::vector<ZReportTransaction*>& live = top.Transactions();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  // The pages are not held past the transaction.
  mPages.clear();
  try {
    top.SpareTransactionRoom().push_back(std::move(mRoom));
  } catch (...) {
    // Without room to keep it, the next transaction makes its own.
  }
}

void ZReportTransaction::AddPage(std::shared_ptr<ZPage> page) {
  if (!page || std::find(mPages.begin(), mPages.end(), page) != mPages.end()) return;
  // The list is recorded by its length: it must hold every instance.
  page->Thaw();
  // Placement only appends instances: the list is undone by its length.
  if (mPageContents.size() > mPages.size())
    mPageContents[mPages.size()].CopyWithoutInstances(*page);
  else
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
