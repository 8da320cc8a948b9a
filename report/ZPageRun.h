#pragma once

// One report's page generation: the record loop, the placing of bands and
// the pages it fills. Every report of a tree has its own run; the page list,
// the page being built, the live transactions and the page-start guard are
// used in the top report's run only (a sub-report places on its top
// report's pages). The report's operations of the same names forward here
// and say what each step does.
#include <memory>
#include <vector>

#include "LT/LVector.h"
#include "report/ZAnchorScan.h"

class ZArea;
class ZAreaInstance;
class ZPage;
class ZReport;
class ZReportTransaction;
struct ZTransactionRoom;
struct ZAnchorPosition;
struct ZAreaPart;

class ZPageRun {
 public:
  explicit ZPageRun(ZReport& report);
  ~ZPageRun();
  ZPageRun(ZPageRun const&) = delete;
  ZPageRun& operator=(ZPageRun const&) = delete;

  ZReport& get_Report() const { return mReport; }
  // The run of the top report, which holds the pages; set once, when the
  // report learns its place in the tree.
  ZPageRun& Top() const { return *mTop; }
  void set_Top(ZPageRun& top) { mTop = &top; }

  std::shared_ptr<ZPage> const& get_CurrentPage() const { return mCurrentPage; }
  // The index of the page being built, -1 when there is none.
  int get_CurrentPageIndex() const { return mCurrentPage ? mCurrentPageIndex : -1; }
  LT::LVector<std::shared_ptr<ZPage>>& Pages() { return mPages; }
  LT::LVector<std::shared_ptr<ZPage>> const& get_Pages() const { return mPages; }
  std::vector<ZReportTransaction*>& Transactions() { return mTransactions; }
  // The lists ended transactions leave to the next ones: a list report
  // makes one or two for every record, and copying into lists that have
  // their room already costs no allocation.
  std::vector<std::unique_ptr<ZTransactionRoom>>& SpareTransactionRoom() { return mSpareTransactionRoom; }
  std::vector<ZReportTransaction*> const& get_Transactions() const { return mTransactions; }
  // The x added to every control the report places.
  int get_HorizontalOffset() const { return mHorizontalOffset; }
  bool get_SummariesDone() const { return mSummariesDone; }
  void set_SummariesDone(bool done) { mSummariesDone = done; }
  // The bands the report is printing, innermost last.
  std::vector<ZArea*>& PrintingAreas() { return mPrintingAreas; }
  std::vector<ZArea*> const& get_PrintingAreas() const { return mPrintingAreas; }

  // ---- generation (ZPageRun.cpp) ----
  // Builds the report's pages from nothing (a sub-report: its part for the
  // current master record), logging what stops it.
  void Generate(int horizontalOffset);
  void AddGroupsFooters();
  void AddGroupsHeadersAndBody(ZAreaInstance& bodyInstance);
  void ProcessSummaries();
  void StartNewPage();
  void SetCurrentPage(std::shared_ptr<ZPage> page);
  // Starts the report's chain on the top run's current page.
  void StartReportOnPage();

  // ---- placing bands (ZPageRunPlacement.cpp, ZPageRunAreas.cpp) ----
  bool AddArea(ZArea& area, int flags);
  bool ProcessAreasFlags(ZArea& area, int flags);
  bool PasteColumnHeadersIfNeed(ZArea& area, int flags);
  ZAnchorPosition GetAreaPartPosition(ZAreaInstance& instance, ZAnchorPosition& bandStart, ZAreaPart& part,
                                      int collapsed, int firstOffset);
  static ZAnchorPosition GetBottomAnchor(ZAnchorPosition const& a, ZAnchorPosition const& b);
  void FillAreaBack(ZArea& area, ZAnchorPosition const& bandStart, int extra);

 private:
  // Band printings are made for every record several times over: they take
  // the room a finished one of the same band left, where no page holds it.
  ZAreaInstance& Probe(std::unique_ptr<ZAreaInstance>& slot, ZArea& area);
  std::unique_ptr<ZAreaInstance> TakeAreaInstance(ZArea& area);
  void GiveBackAreaInstance(std::unique_ptr<ZAreaInstance> instance) noexcept;

  // A page left far behind keeps its instances as compact records.
  void FreezeOldPage();

  ZReport& mReport;
  ZPageRun* mTop = this;
  std::shared_ptr<ZPage> mCurrentPage;
  int mCurrentPageIndex = -1;
  LT::LVector<std::shared_ptr<ZPage>> mPages;
  std::vector<ZReportTransaction*> mTransactions;
  std::vector<std::unique_ptr<ZTransactionRoom>> mSpareTransactionRoom;
  // The lists of the anchor scan of the band placed last.
  ZAnchorScan mSpareAnchorScan;
  // What the record loop asks whether the body shows with, before the
  // group footers and before the headers.
  std::unique_ptr<ZAreaInstance> mFooterProbe;
  std::unique_ptr<ZAreaInstance> mBodyProbe;
  // Finished band printings, for the bands placed next.
  std::vector<std::unique_ptr<ZAreaInstance>> mSpareAreaInstances;
  // Set while StartNewPage runs, so page starts it causes do nothing.
  bool mStartingPage = false;
  int mHorizontalOffset = 0;
  bool mSummariesDone = false;
  std::vector<ZArea*> mPrintingAreas;
  // The number of records the record loop processes; the closing pass of
  // the group footers stands past it.
  int mLastRecord = 0;
  // The last record whose body was placed, 0 before the first: what group
  // changes are measured from and where the cursor stands for the footers
  // of the groups it ends.
  int mLastBodyRecord = 0;
};
