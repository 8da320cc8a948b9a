#pragma once

// The state of one report's page generation. The page list, the page being
// built, the live transactions and the page-start guard are used in the top
// report only (a sub-report places on its top report's pages); the record
// loop's marks and the summaries flag belong to every report's own run.
#include <memory>
#include <vector>

#include "LT/LVector.h"

class ZPage;
class ZReportTransaction;

struct ZPageRun {
  std::shared_ptr<ZPage> mCurrentPage;
  int mCurrentPageIndex = -1;
  LT::LVector<std::shared_ptr<ZPage>> mPages;
  std::vector<ZReportTransaction*> mTransactions;
  // Set while StartNewPage runs, so page starts it causes do nothing.
  bool mStartingPage = false;
  // The x added to every control the report places.
  int mHorizontalOffset = 0;
  bool mSummariesDone = false;
  // The number of records the record loop processes; the closing pass of
  // the group footers stands past it.
  int mLastRecord = 0;
  // The last record whose body was placed, 0 before the first: what group
  // changes are measured from and where the cursor stands for the footers
  // of the groups it ends.
  int mLastBodyRecord = 0;
};
