#pragma once

// One output page of a report. Page building places the bands on the
// current page; every placed control becomes a ZControlInstance in the
// page's list with its position fixed in page pixels; a page left far
// behind keeps them as compact records instead (ZFrozenPage). The page
// also carries the column machinery of multi-column and nested reports,
// the page headers and footers of every report printing on it, the filler
// rectangles that paint band backgrounds, and the layout-debug overlay.
// RenderingOnDC draws it all on any surface.
//
// ZPageData is the undoable content of a page: keep-together transactions
// save and restore whole copies of it. All lengths are integer page pixels;
// y values of the page record count from the top margin.
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "LT/LColor.h"
#include "LT/LVector.h"
#include "controls/ZControlInstance.h"
#include "report/ZFrozenPage.h"
#include "report/ZRP_DebugInfo.h"

class ZArea;
struct ZAreaPart;
class ZPage;
class ZReport;

namespace LT {
class I_LDC;
class LRecordDC;
}  // namespace LT

// A filler rectangle painted behind the bands.
struct ZSpace {
  LT::LColor mColor;
  int mHeight = 0;
  int mTop = 0;    // page pixels, top margin included
  int mWidth = 0;
  int mLeft = 0;   // from the left edge of the printable area (left margin and gutter)
};

// How a band is placed; the modes combine.
enum EZPlacement : int {
  ePlacement_Normal = 0,
  // Controls are placed whether they fit or not.
  ePlacement_Unchecked = 1,
  // A trial: a band that does not fit is refused (false) rather than moved.
  ePlacement_Trial = 2,
  ePlacement_UncheckedTrial = ePlacement_Unchecked | ePlacement_Trial,
};

// The most columns a report may have: column indices are one byte per
// report depth.
inline constexpr int kMaxColumns = 255;

// A band does not fit in the current column.
class ZColumnFullException : public std::exception {
 public:
  char const* what() const noexcept override { return "Column is full"; }
};

// The report's page limit is reached.
class ZPagesLimitEception : public std::exception {
 public:
  char const* what() const noexcept override { return "Pages limit reached"; }
};

class ZPageData {
 public:
  // A record whose overlay is bound to the source's page, holding a copy of
  // every field (the instances are shared). To copy a page's content, pass
  // it as ZPageData const&: a ZPage& chooses the empty record below.
  ZPageData(ZPageData const& other);
  // The same without the instance list, for a trial that only appends to
  // it: the list is undone by its length (RollBackTo).
  struct WithoutInstances {};
  ZPageData(ZPageData const& other, WithoutInstances);
  ZPageData& operator=(ZPageData const&) = delete;
  virtual ~ZPageData() = default;

  void CopyFrom(ZPageData const& other);
  // Makes this record what the WithoutInstances constructor makes of the
  // other, keeping the room of its lists.
  void CopyWithoutInstances(ZPageData const& other);
  // Takes the source's content; the source is left with the target's
  // former lists and overlay.
  void MoveFrom(ZPageData&& other);
  // Takes a record made WithoutInstances back, and drops the instances
  // placed since it was made.
  void RollBackTo(ZPageData&& record);

  // The column index of a nesting depth: one byte each, depth 0 in the most
  // significant byte; depths 8 and deeper share the byte of depth 7.
  int get_ColumnIndex(std::size_t depth) const;
  void set_ColumnIndex(std::size_t depth, int index);
  static int ColumnKeyShift(std::size_t depth);

  // The fields are described where they are declared below.
  std::vector<bool> const& get_ColumnFooterFlags() const { return mColumnFooterFlags; }
  std::vector<bool>& ColumnFooterFlags() { return mColumnFooterFlags; }
  std::uint64_t get_ColumnKey() const { return mColumnKey; }
  LT::LVector<ZReport*> const& get_PendingColumnHeaders() const { return mPendingColumnHeaders; }
  std::vector<int> const& get_ColumnStartY() const { return mColumnStartY; }
  bool get_NestedColumns() const { return mNestedColumns; }
  void set_NestedColumns(bool nested) { mNestedColumns = nested; }
  bool get_ColumnHeaderPrinted() const { return mColumnHeaderPrinted; }
  void set_ColumnHeaderPrinted(bool printed) { mColumnHeaderPrinted = printed; }
  bool get_HasData() const { return mHasData; }
  LT::LVector<std::shared_ptr<ZControlInstance>> const& get_Instances() const { return mInstances; }
  LT::LVector<std::shared_ptr<ZControlInstance>>& Instances() { return mInstances; }
  ZDebugInfo const& get_DebugInfo() const { return mDebugInfo; }
  ZDebugInfo& DebugInfo() { return mDebugInfo; }
  std::vector<ZSpace> const& get_Fillers() const { return mFillers; }
  std::vector<ZSpace>& Fillers() { return mFillers; }
  std::vector<ZArea*> const& get_PageFooters() const { return mPageFooters; }
  int get_ReservedBottom() const { return mReservedBottom; }
  int get_CurrentY() const { return mCurrentY; }
  void set_CurrentY(int y) { mCurrentY = y; }
  LT::LVector<ZReport*> const& get_ReportStack() const { return mReportStack; }
  LT::LVector<ZReport*>& ReportStack() { return mReportStack; }

 protected:
  // An empty record of the page (the page's own base).
  explicit ZPageData(ZPage& page);

 private:
  // The page's own operations keep the record consistent and work on the
  // fields directly.
  friend class ZPage;

  void CopyAllButInstances(ZPageData const& other);

  // One flag per entry of the report stack: the report at that depth, or
  // one nested in it, printed a body or group band in the current column.
  std::vector<bool> mColumnFooterFlags;
  std::uint64_t mColumnKey = 0;
  // Reports that started on this page, have a column header band and have
  // not printed it in the current column yet.
  LT::LVector<ZReport*> mPendingColumnHeaders;
  // Per depth: the y at which the report's current column started.
  std::vector<int> mColumnStartY;
  // A report stopped here while it or one inside it stood in a column
  // other than its first.
  bool mNestedColumns = false;
  bool mColumnHeaderPrinted = false;
  bool mHasData = false;
  LT::LVector<std::shared_ptr<ZControlInstance>> mInstances;
  // A record made WithoutInstances: the length of the list when it was made.
  std::size_t mInstanceMark = 0;
  ZDebugInfo mDebugInfo;
  std::vector<ZSpace> mFillers;
  // The page footer bands placed here, the most recent first.
  std::vector<ZArea*> mPageFooters;
  // The height the placed page footers take at the bottom.
  int mReservedBottom = 0;
  int mCurrentY = 0;
  // The reports printing on this page, the top report first.
  LT::LVector<ZReport*> mReportStack;
};

class ZPage : public ZPageData {
 public:
  // Takes geometry and index from the report's top report: the index is
  // the number of pages in its list.
  explicit ZPage(ZReport& report);
  ZPage(ZPage const&) = delete;
  ZPage& operator=(ZPage const&) = delete;

  // Page height − margins − reserved bottom − current y; may be negative.
  int get_FreeSpace() const;

  // Places one control instance at the current y (fit checks unless flags
  // include ePlacement_Unchecked); throws ZColumnFullException when it does not fit.
  void AddControl(ZArea& area, ZAreaPart const& part, std::shared_ptr<ZControlInstance>& instance, int flags);
  // As ZPageData's; the instances are then sorted again when drawn.
  void RollBackTo(ZPageData&& record);
  void UpdateHasDataFlag(ZArea& area);
  // Advances the current y, painting the space when the colour shows.
  void Space(int height, LT::LColor const& color);
  bool StartPrintingReport(ZReport& report);
  void StopPrintingReport(ZReport& report);
  bool AddPageFooter(ZArea& area);
  bool PasteColumnHeader(ZReport& report);
  bool PasteColumnHeaders();
  bool PasteColumnFooter(ZReport& report, int flags);
  bool PasteAllColumnFooters();
  bool CanFitColumnFootersAfter(ZArea& area);
  bool GoToFirstColumn();
  bool GoToNextColumn();
  int GetColumnsHorizontalOffset(ZReport& report);
  // Background, fillers, then the instances from the highest level down.
  // With the debug overlay on, the overlay goes onto the recorded drawing
  // that dc is, when the caller names it.
  void RenderingOnDC(LT::I_LDC& dc, LT::LRecordDC* recorded = nullptr);
  // A page left far behind keeps its instances as compact records (the
  // list is then empty); Thaw gives the list back, and every change to the
  // page calls it first.
  void Freeze();
  void Thaw();
  bool get_IsFrozen() const { return !mFrozen.IsEmpty(); }
  std::size_t get_FrozenKeptCount() const { return mFrozen.get_KeptCount(); }

  ZReport* get_TopReport() const { return mTopReport; }
  int get_PageIndex() const { return mPageIndex; }
  int get_PageHeight() const { return mPageHeight; }
  int get_PageWidth() const { return mPageWidth; }
  int get_MarginBottom() const { return mMarginBottom; }
  int get_MarginLeft() const { return mMarginLeft; }
  int get_MarginRight() const { return mMarginRight; }
  int get_MarginTop() const { return mMarginTop; }

 private:
  // Depth of the report in the report stack, -1 when absent.
  int DepthOf(ZReport const& report) const;
  // Adds the top margins of the bands the report is printing (column
  // changes start those bands again).
  void AddTopMarginsInProgress(ZReport& report);

  ZReport* mTopReport;
  int mMarginBottom;
  int mMarginLeft;
  int mMarginRight;
  int mMarginTop;
  int mPageHeight;
  int mPageIndex;
  int mPageWidth;
  // The instances are in drawing order: sorted by the first drawing after
  // the last placement, not again by every print.
  bool mInstancesSorted = false;
  ZFrozenPage mFrozen;
};

// The drawing order: the higher level first; within a level, the lower
// instance first.
bool SortByLevel(std::shared_ptr<ZControlInstance> const& a, std::shared_ptr<ZControlInstance> const& b);
