#pragma once

// Trial placement: a transaction records, when it is made, the report state
// that placing bands changes (the groups with their remembered values, the
// summaries and the summaries-done flag) and the content of the top
// report's current page; Rollback puts them back. While it lives it is on
// the top report's list of live transactions, whose length tells area
// placement whether a full column belongs to an enclosing unit.
//
// A rollback does not take back pages made after the transaction began, the
// top report's current-page choice, values cached in control instances or
// log entries.
#include <memory>
#include <vector>

#include "report/ZPage.h"
#include "report/ZReportGroup.h"
#include "controls/ZReportSummary.h"

class ZReport;

// A transaction's lists, handed from one that ended to the next.
struct ZTransactionRoom {
  std::vector<ZReportGroup> mGroups;
  std::vector<ZReportSummary> mSummaries;
  std::vector<std::shared_ptr<ZPage>> mPages;
  // Records beyond the pages' count are room only.
  std::vector<ZPageData> mPageContents;
};

class ZReportTransaction {
 public:
  explicit ZReportTransaction(ZReport& report);
  // Leaves the live list; never rolls back.
  ~ZReportTransaction();
  ZReportTransaction(ZReportTransaction const&) = delete;
  ZReportTransaction& operator=(ZReportTransaction const&) = delete;

  // Records a page once; a null page is ignored.
  void AddPage(std::shared_ptr<ZPage> page);
  // Whether the page's content is recorded here.
  bool Holds(ZPage const* page) const;
  // Puts the recorded state back; only the first call does anything.
  void Rollback();

  ZReport* get_Report() const { return mReport; }

 private:
  ZReport* mReport;
  bool mSummariesDone;
  std::unique_ptr<ZTransactionRoom> mRoom;
  std::vector<ZReportGroup>& mGroups;
  std::vector<ZReportSummary>& mSummaries;
  std::vector<std::shared_ptr<ZPage>>& mPages;
  std::vector<ZPageData>& mPageContents;
  bool mRolledBack = false;
};

// Rolls its transaction back when it ends, unless the user clears the flag
// first (commit).
class ZSnapshot {
 public:
  explicit ZSnapshot(ZReport& report) : mTransaction(report) {}
  ~ZSnapshot() {
    if (mRollback) mTransaction.Rollback();
  }
  ZSnapshot(ZSnapshot const&) = delete;
  ZSnapshot& operator=(ZSnapshot const&) = delete;

  bool mRollback = true;
  ZReportTransaction mTransaction;
};
