/*
 * Builds a page by placing control instances from the top margin downwards, and later draws it.
 * Every placement goes through AddControl, which fixes a pixel position and advances the current
 * y. StartPrintingReport and StopPrintingReport push and cut the report stack, and the column
 * indices, start heights and footer flags are kept per depth of that stack. Column and page bands
 * are printed through the report's run, often inside a ZSnapshot that undoes a trial.
 * RenderingOnDC sorts the instances if needed and paints background, fillers and controls, while
 * Freeze and Thaw switch the instances between a list and compact records.
 */
#include "report/ZPage.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <utility>
#include <vector>

#include "LT/I_LDC.h"
#include "LT/LBrush.h"
#include "LT/LRecordDC.h"
#include "controls/ZControl.h"
#include "LT/zsControlProperties.h"
#include "report/ZArea.h"
#include "controls/ZControlTypes.h"
#include "report/ZPageRun.h"
#include "report/ZReport.h"
#include "report/ZReportData.h"
#include "report/ZReportTransaction.h"

namespace {

// Column headers are printed only while one of these bands is in progress, and only these make a
// column footer necessary.
bool IsDataBand(unsigned long type) {
  return type == eZControl_GroupFooter || type == eZControl_GroupHeader || type == eZControl_ReportBody;
}

// The bands whose controls set the has-data flag.
bool IsContentBand(unsigned long type) {
  return IsDataBand(type) || type == eZControl_ReportHeader || type == eZControl_ReportFooter;
}

bool IsPageBand(unsigned long type) { return type == eZControl_PageFooter || type == eZControl_PageHeader; }

// SortByLevel's order, stable, with each instance's level and place read
// once: comparing through the instances and their controls cost more than
// the rest of freezing a page.
void SortForDrawing(LT::LVector<std::shared_ptr<ZControlInstance>>& instances) {
  struct Key {
    int level, y;
    std::size_t index;
  };
  // Both buffers keep their capacity between calls, so freezing page after page on one thread does
  // not allocate each time.
  thread_local std::vector<Key> keys;
  thread_local std::vector<std::shared_ptr<ZControlInstance>> sorted;
  std::size_t const n = instances.size();
  keys.clear();
  keys.reserve(n);
  bool ordered = true;
  for (std::size_t i = 0; i < n; ++i) {
    // A null instance, or one without a control, counts as level 0, just as in SortByLevel; the
    // two must stay in step.
    ZControlInstance const* instance = instances[i].get();
    Key const key{instance && instance->mControl ? instance->mControl->get_Level() : 0,
                  instance ? instance->mPosition.y : 0, i};
    // Each key is compared only with the one before it. One rising level, or a rising y within a
    // level, is enough to require the sort; equal keys are already in order.
    if (i > 0 && (key.level > keys.back().level || (key.level == keys.back().level && key.y > keys.back().y)))
      ordered = false;
    keys.push_back(key);
  }
  if (ordered) return;
  // The index breaks ties: a plain sort gives the stable order.
  std::sort(keys.begin(), keys.end(), [](Key const& a, Key const& b) {
    // Both keys run downwards: (level 2, y 100), (5, 40), (2, 300) becomes (5, 40), (2, 300), (2,
    // 100).
    if (a.level != b.level) return a.level > b.level;
    if (a.y != b.y) return a.y > b.y;
    return a.index < b.index;
  });
  sorted.clear();
  sorted.reserve(n);
  // The pointers are moved out and back, so no reference count changes. The list itself cannot be
  // the target, since a slot may still hold an instance not yet taken.
  for (Key const& key : keys) sorted.push_back(std::move(instances[key.index]));
  for (std::size_t i = 0; i < n; ++i) instances[i] = std::move(sorted[i]);
  sorted.clear();
}


}  // namespace

// ---- page record ----

ZPageData::ZPageData(ZPage& page) : mDebugInfo(page) {}

ZPageData::ZPageData(ZPageData const& other) : mDebugInfo(*other.mDebugInfo.get_Page()) { CopyFrom(other); }

// Stores only the length of the source's list. RollBackTo later cuts the list to that length, so
// between the two calls instances may only be appended.
ZPageData::ZPageData(ZPageData const& other, WithoutInstances) : mDebugInfo(*other.mDebugInfo.get_Page()) {
  CopyAllButInstances(other);
  mInstanceMark = other.mInstances.size();
}

void ZPageData::CopyWithoutInstances(ZPageData const& other) {
  // A reused record may have belonged to another page, so its overlay is bound to the source's
  // page before the content is copied.
  mDebugInfo.set_Page(*other.mDebugInfo.get_Page());
  CopyAllButInstances(other);
  mInstances.clear();
  mInstanceMark = other.mInstances.size();
}

void ZPageData::CopyFrom(ZPageData const& other) {
  if (this == &other) return;
  CopyAllButInstances(other);
  mInstances = other.mInstances;
}

// A new undoable field has to be added both here and in MoveFrom, or a rollback would leave it at
// its trial value. The instance list and its mark are left to the callers.
void ZPageData::CopyAllButInstances(ZPageData const& other) {
  mColumnFooterFlags = other.mColumnFooterFlags;
  mColumnKey = other.mColumnKey;
  mPendingColumnHeaders = other.mPendingColumnHeaders;
  mColumnStartY = other.mColumnStartY;
  mNestedColumns = other.mNestedColumns;
  mColumnHeaderPrinted = other.mColumnHeaderPrinted;
  mHasData = other.mHasData;
  mDebugInfo = other.mDebugInfo;
  mFillers = other.mFillers;
  mPageFooters = other.mPageFooters;
  mReservedBottom = other.mReservedBottom;
  mCurrentY = other.mCurrentY;
  mReportStack = other.mReportStack;
}

// Lists are swapped rather than copied, so taking a record back costs little; the flags and plain
// numbers are copied. mInstanceMark is not taken over, which is why RollBackTo reads it from the
// record.
void ZPageData::MoveFrom(ZPageData&& other) {
  if (this == &other) return;
  mColumnFooterFlags = other.mColumnFooterFlags;
  mColumnKey = other.mColumnKey;
  mPendingColumnHeaders.swap(other.mPendingColumnHeaders);
  mColumnStartY.swap(other.mColumnStartY);
  mNestedColumns = other.mNestedColumns;
  mColumnHeaderPrinted = other.mColumnHeaderPrinted;
  mHasData = other.mHasData;
  mInstances.swap(other.mInstances);
  mDebugInfo.Swap(other.mDebugInfo);
  mFillers.swap(other.mFillers);
  mPageFooters.swap(other.mPageFooters);
  mReservedBottom = other.mReservedBottom;
  mCurrentY = other.mCurrentY;
  mReportStack.swap(other.mReportStack);
}

// With a mark of 40 and 43 instances now, the last three are dropped and the first 40 stay as they
// are.
void ZPageData::RollBackTo(ZPageData&& record) {
  LT::LVector<std::shared_ptr<ZControlInstance>> kept;
  kept.swap(mInstances);
  if (record.mInstanceMark < kept.size())
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(record.mInstanceMark), kept.end());
  // MoveFrom swaps in the record's own instance list, which is empty. The real list is therefore
  // held in kept during the move and put back afterwards.
  MoveFrom(std::move(record));
  mInstances.swap(kept);
}

void ZPage::RollBackTo(ZPageData&& record) {
  // The mark counts positions in the full list, and a frozen page has its instances elsewhere, so
  // they must be back before the cut.
  Thaw();
  ZPageData::RollBackTo(std::move(record));
  mInstancesSorted = false;
}

// Depth 0 gives a shift of 56, depth 2 gives 40, and depth 7 or more gives 0.
int ZPageData::ColumnKeyShift(std::size_t depth) { return static_cast<int>(7 - std::min<std::size_t>(depth, 7)) * 8; }

int ZPageData::get_ColumnIndex(std::size_t depth) const {
  return static_cast<int>((mColumnKey >> ColumnKeyShift(depth)) & 0xFFu);
}

void ZPageData::set_ColumnIndex(std::size_t depth, int index) {
  int const shift = ColumnKeyShift(depth);
  // Clears the depth's byte, then sets it, leaving the other depths alone. Index 3 at depth 1 puts
  // 3 at bit 48. Only the low eight bits of the index are kept, which is why GoToNextColumn caps
  // the column count at kMaxColumns.
  mColumnKey = (mColumnKey & ~(std::uint64_t(0xFF) << shift)) | (std::uint64_t(index & 0xFF) << shift);
}

// ---- page ----

ZPage::ZPage(ZReport& report) : ZPageData(*this), mTopReport(report.get_TopReport()) {
  // A nested report may be passed in, but margins, size and page list are read from its top
  // report.
  ZReport& top = *mTopReport;
  mMarginBottom = top.get_MarginBottom();
  mMarginLeft = top.get_MarginLeft();
  mMarginRight = top.get_MarginRight();
  mMarginTop = top.get_MarginTop();
  LT::LSize const size = top.get_SizeInPixels();
  mPageHeight = size.height;
  mPageWidth = size.width;
  // The index is zero-based only if the page is constructed before it is added to the list: the
  // first page finds an empty list and gets 0.
  mPageIndex = static_cast<int>(top.get_Run().get_Pages().size());
}

int ZPage::get_FreeSpace() const {
  // Summed in 64 bits and then clamped, so extreme values cannot overflow. A height of 1000 with
  // margins of 50 and 50, 80 reserved and y at 700 leaves 120.
  return LT::SaturatedInt(std::int64_t(mPageHeight) - mMarginTop - mMarginBottom - mReservedBottom - mCurrentY);
}

int ZPage::DepthOf(ZReport const& report) const {
  for (std::size_t i = 0; i < mReportStack.size(); ++i)
    if (mReportStack[i] == &report) return static_cast<int>(i);
  return -1;
}

void ZPage::AddControl(ZArea& area, ZAreaPart const& part, std::shared_ptr<ZControlInstance>& instance, int flags) {
  ZControl const* control = part.mControl;
  // A missing or hidden control takes no space and is not an error: the page stays as it was.
  if (!control || !instance || !control->get_IsShown(*instance)) return;
  Thaw();
  int const h = control->get_Height(*instance);
  instance->mHeight = h;
  // A control exactly as high as the free space fits, and one of height 0 fits even in an overfull
  // column. The check comes before any position is set, so the throw leaves y and the list
  // unchanged.
  if (!(flags & ePlacement_Unchecked) && h >= 1 && get_FreeSpace() < h) throw ZColumnFullException();

  ZReport& report = *area.get_Report();
  // The offset uses the current column indices, so a column change must update them before
  // anything is placed in the new column.
  std::int64_t x = std::int64_t(report.get_HorizontalOffset()) + control->get_Position().x +
                   GetColumnsHorizontalOffset(report);
  if (mTopReport->get_IsLabel()) x += mMarginLeft;
  // The current y counts from the top margin but the instance needs page pixels: margin 50 and y
  // 200 give 250.
  instance->mPosition = LT::LPoint(LT::SaturatedInt(x), LT::SaturatedInt(std::int64_t(mMarginTop) + mCurrentY));
  mCurrentY = LT::SaturatedInt(std::int64_t(mCurrentY) + h);

  UpdateHasDataFlag(area);
  mInstances.push_back(instance);
  mInstancesSorted = false;
  // Page footer values wait until the page is complete (StopPrintingReport).
  if (area.get_Type() != eZControl_PageFooter) control->OnPlaceOnPage(*instance);
}

void ZPage::UpdateHasDataFlag(ZArea& area) {
  if (mHasData || !IsContentBand(area.get_Type())) return;
  // A report nested inside a page header or footer, at whatever depth, does not count as data, so
  // the parents are checked too.
  for (ZReport* r = area.get_Report(); r; r = r->get_Parent())
    if (IsPageBand(r->get_PrintingAreaType())) return;
  mHasData = true;
}

void ZPage::Space(int height, LT::LColor const& color) {
  if (height <= 0) return;
  // A colour whose a is 255, or one equal to the report's background, would not show, so only the
  // y moves.
  if (color.a < 255 && !(color == mTopReport->get_Background())) {
    ZSpace space;
    space.mColor = color;
    // The painted part is cut to the free space, but y still advances by the whole height: with 30
    // left, a space of 50 paints 30 and leaves the free space at -20.
    space.mHeight = std::min(get_FreeSpace(), height);
    space.mTop = LT::SaturatedInt(std::int64_t(mMarginTop) + mCurrentY);
    if (mReportStack.empty()) {
      space.mWidth = LT::SaturatedInt(std::int64_t(mPageWidth) - mMarginLeft - mMarginRight);
      space.mLeft = 0;
    } else {
      // Inside a report the filler covers only the innermost report's current column, not the
      // whole printable width.
      ZReport& inner = *mReportStack.back();
      space.mWidth = inner.get_ColumnWidth();
      space.mLeft = GetColumnsHorizontalOffset(inner);
    }
    // A full column leaves no room to paint; a filler of no height would
    // only paint upwards over what is already placed.
    if (space.mHeight > 0) mFillers.push_back(space);
  }
  mCurrentY = LT::SaturatedInt(std::int64_t(mCurrentY) + height);
}

bool ZPage::StartPrintingReport(ZReport& report) {
  // Starting the innermost report again changes nothing, so its page header is not printed twice.
  if (!mReportStack.empty() && mReportStack.back() == &report) return true;
  std::size_t const depth = mReportStack.size();
  // The per-depth lists grow together with the stack, and before any band is added, because
  // placing the header already looks up the report's depth and column offset.
  mColumnFooterFlags.push_back(false);
  mColumnStartY.push_back(mCurrentY);
  set_ColumnIndex(depth, 0);
  mReportStack.push_back(&report);

  ZReportData const& data = *report.get_ReportData();
  // Only noted here; the header is printed once one of the report's body or group bands is in
  // progress.
  if (data.mColumnHeader) mPendingColumnHeaders.push_back(&report);
  // True while the run's list holds at most one page. On that page the header and the footer are
  // each left out unless the report asks for them.
  bool const titlePage = mTopReport->get_Run().get_Pages().size() < 2;
  if (data.mPageHeader && !(titlePage && !report.get_PageHeaderOnTitle()))
    report.get_Run().AddArea(*data.mPageHeader, ePlacement_Trial);
  // The report's columns start below its page header.
  if (depth < mColumnStartY.size()) mColumnStartY[depth] = mCurrentY;

  // From here the result tells whether the page footer fitted; having none to place counts as
  // success.
  if (!data.mPageFooter) return true;
  if (titlePage && !report.get_PageFooterOnTitle()) return true;
  return AddPageFooter(*data.mPageFooter);
}

// Also ends every report nested deeper than this one. Column footers are printed from the
// innermost outwards, while the stack and column indices still describe the columns they belong
// to.
void ZPage::StopPrintingReport(ZReport& report) {
  int const d = DepthOf(report);
  if (d < 0) return;
  Thaw();
  for (int k = static_cast<int>(mReportStack.size()) - 1; k >= d; --k) {
    if (static_cast<std::size_t>(k) >= mReportStack.size()) continue;
    // Placed without fit checks: the column is ending, and its footer can no longer move
    // elsewhere.
    PasteColumnFooter(*mReportStack[k], ePlacement_UncheckedTrial);
    // Must be read before the index is reset below, since the flag records that a report ended
    // outside its first column.
    if (get_ColumnIndex(k) != 0) mNestedColumns = true;
  }
  set_ColumnIndex(d, 0);
  std::size_t const keep = static_cast<std::size_t>(d);
  // The per-depth lists are cut to the same length: stopping depth 1 of a stack of three leaves
  // one entry in each.
  if (mColumnFooterFlags.size() > keep) mColumnFooterFlags.resize(keep);
  if (mColumnStartY.size() > keep) mColumnStartY.resize(keep);
  if (mReportStack.size() > keep) mReportStack.resize(keep);
  auto& pending = mPendingColumnHeaders;
  pending.erase(std::remove(pending.begin(), pending.end(), &report), pending.end());

  ZArea const* footer = report.get_ReportData()->mPageFooter;
  // Only the report at the bottom of the stack, depth 0, completes the page. AddControl skipped
  // OnPlaceOnPage for page footer controls, so it is called here.
  if (d != 0 || !footer) return;
  // Page footer values are computed now that the page is complete.
  std::vector<ZControl const*> const& controls = footer->get_Controls();
  for (std::shared_ptr<ZControlInstance> const& instance : mInstances) {
    if (!instance || !instance->mControl) continue;
    if (std::find(controls.begin(), controls.end(), instance->mControl) != controls.end())
      instance->mControl->OnPlaceOnPage(*instance);
  }
}

bool ZPage::AddPageFooter(ZArea& area) {
  // A footer already placed on this page is not placed again, and its height is not reserved
  // twice.
  if (std::find(mPageFooters.begin(), mPageFooters.end(), &area) != mPageFooters.end()) return true;
  int const y0 = mCurrentY;
  int height;
  {
    // Measured by a trial that is always undone.
    ZSnapshot trial(*area.get_Report());
    if (!area.get_Report()->get_Run().AddArea(area, ePlacement_Trial)) return false;
    height = LT::SaturatedInt(std::int64_t(mCurrentY) - y0);
  }
  // Footers stack upwards from the bottom margin. On a page of 1000 with margins of 50, a footer
  // of 60 starts at y 840; a second one of 40 then finds 60 reserved and starts at 800.
  mCurrentY = LT::SaturatedInt(std::int64_t(mPageHeight) - height - mMarginBottom - mReservedBottom - mMarginTop);
  area.get_Report()->get_Run().AddArea(area, ePlacement_UncheckedTrial);
  // Reserved only after placing, as the y above was computed without this footer's own height.
  mReservedBottom = LT::SaturatedInt(std::int64_t(mReservedBottom) + height);
  mPageFooters.insert(mPageFooters.begin(), &area);
  // Body bands go on where they were; the footer costs them free space but no y.
  mCurrentY = y0;
  return true;
}

bool ZPage::PasteColumnHeader(ZReport& report) {
  auto& pending = mPendingColumnHeaders;
  if (!IsDataBand(report.get_PrintingAreaType())) {
    // Printed before the report's next data band instead: a column that a
    // keep-together unit moved to has no band in progress yet.
    if (report.get_ReportData()->mColumnHeader && std::find(pending.begin(), pending.end(), &report) == pending.end())
      pending.push_back(&report);
    return true;
  }
  // Taken off the list before printing, so the header no longer counts as pending while its band
  // is being placed.
  pending.erase(std::remove(pending.begin(), pending.end(), &report), pending.end());
  ZArea* header = report.get_ReportData()->mColumnHeader;
  if (!header) return true;
  if (report.get_Run().AddArea(*header, ePlacement_Trial)) {
    mColumnHeaderPrinted = true;
    return true;
  }
  // Inside a keep-together transaction the exception lets the whole unit be undone. Outside one, y
  // is set to the page height, which leaves no free space, and false is returned.
  if (!mTopReport->get_Run().get_Transactions().empty()) throw ZColumnFullException();
  mCurrentY = mPageHeight;  // the column counts as full
  return false;
}

bool ZPage::PasteColumnHeaders() {
  if (mPendingColumnHeaders.empty()) return true;
  // All or nothing: unless mRollback is cleared at the end, the snapshot takes back the headers
  // already printed when a later one does not fit.
  ZSnapshot unit(*mPendingColumnHeaders.back());
  // Printing takes reports off the pending list.
  std::vector<ZReport*> const pending(mPendingColumnHeaders.begin(), mPendingColumnHeaders.end());
  try {
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
      if (!PasteColumnHeader(**it)) return false;
  } catch (ZColumnFullException const&) {
    return false;
  }
  unit.mRollback = false;
  return true;
}

// True also when there is nothing to print: the report is not on this page, has no footer band, or
// no body or group band was printed in this column.
bool ZPage::PasteColumnFooter(ZReport& report, int flags) {
  int const d = DepthOf(report);
  if (d < 0) return true;
  ZArea* footer = report.get_ReportData()->mColumnFooter;
  if (!footer) return true;
  bool needed = false;
  // Deeper flags count too: if only the report at depth 2 printed data, the footer of the report
  // at depth 0 is still needed.
  for (std::size_t k = d; k < mColumnFooterFlags.size(); ++k)
    if (mColumnFooterFlags[k]) needed = true;
  return needed ? report.get_Run().AddArea(*footer, flags) : true;
}

bool ZPage::PasteAllColumnFooters() {
  for (int k = static_cast<int>(mReportStack.size()) - 1; k >= 0; --k) {
    // Printing a footer runs the report's own placement, so the stack is measured again rather
    // than assumed unchanged.
    if (static_cast<std::size_t>(k) >= mReportStack.size()) continue;
    ZReport& report = *mReportStack[k];
    std::vector<ZArea*> const& printing = report.get_PrintingAreas();
    // A report busy with its page header or footer is passed over; the others still get their
    // column footers.
    if (std::any_of(printing.begin(), printing.end(), [](ZArea* a) { return a && IsPageBand(a->get_Type()); }))
      continue;
    if (!PasteColumnFooter(report, ePlacement_Trial)) return false;
  }
  return true;
}

// Prints the column footers as a trial to see whether they fit below what is already placed; the
// snapshot undoes them on return, whatever the answer.
bool ZPage::CanFitColumnFootersAfter(ZArea& area) {
  unsigned long const type = area.get_Type();
  if (type == eZControl_ColumnFooter || type == eZControl_PageFooter) return true;
  // Without a column footer band on the stack the trial places nothing.
  if (std::none_of(mReportStack.begin(), mReportStack.end(),
                   [](ZReport* report) { return report && report->get_ReportData()->mColumnFooter; }))
    return true;
  ZSnapshot trial(*area.get_Report());
  std::size_t const inner = mColumnFooterFlags.size();
  bool const remembered = inner ? mColumnFooterFlags[inner - 1] : false;
  // The band being tested may not have set its flag yet, so it is raised for the trial; otherwise
  // a first data band would seem to need no footer.
  if (inner && IsDataBand(type)) mColumnFooterFlags[inner - 1] = true;
  bool const ok = PasteAllColumnFooters();
  if (inner && inner <= mColumnFooterFlags.size()) mColumnFooterFlags[inner - 1] = remembered;
  return ok;
}

void ZPage::AddTopMarginsInProgress(ZReport& report) {
  std::int64_t sum = 0;
  for (ZArea* area : report.get_PrintingAreas())
    if (area) sum += area->get_MarginTop();
  int const margins = LT::SaturatedInt(sum);
  mCurrentY = LT::SaturatedInt(std::int64_t(mCurrentY) + margins);
  // The overlay entry is made only with layout debugging on, and a sum of zero records nothing.
  if (margins != 0 && mTopReport->get_DebugInfo()) mDebugInfo.AddSpaceBack(report, margins, LT::eAlign_Top);
}

bool ZPage::GoToFirstColumn() {
  for (std::size_t k = 0; k < mReportStack.size(); ++k) {
    ZReport& report = *mReportStack[k];
    PasteColumnHeader(report);
    // The innermost report gets no margin here, only those that have another report printing
    // inside them.
    if (k + 1 < mReportStack.size()) AddTopMarginsInProgress(report);
  }
  return true;
}

// Moves the deepest report that still has a column left. With the outer report in column 0 of 2
// and the inner in column 2 of 3, the outer goes to column 1 and the inner back to 0. False means
// every report stands in its last column, and the page is unchanged.
bool ZPage::GoToNextColumn() {
  if (mReportStack.empty()) return false;
  int i = static_cast<int>(mReportStack.size()) - 1;
  for (; i >= 0; --i) {
    int const columns = std::min(mReportStack[i]->get_ColumnCount(), kMaxColumns);
    if (get_ColumnIndex(i) < columns - 1) break;
  }
  if (i < 0) return false;

  // The footers must be placed before the index changes, or they would land in the new column.
  for (int k = static_cast<int>(mReportStack.size()) - 1; k >= i; --k)
    if (static_cast<std::size_t>(k) < mReportStack.size() && !PasteColumnFooter(*mReportStack[k], ePlacement_UncheckedTrial))
      throw ZColumnFullException();
  if (i == 0) mNestedColumns = false;

  set_ColumnIndex(i, get_ColumnIndex(i) + 1);
  for (std::size_t k = i + 1; k < mReportStack.size(); ++k) {
    if (k < mColumnFooterFlags.size()) mColumnFooterFlags[k] = false;
    // Depths past 7 share depth 7's byte: resetting them there would take
    // back the move just made.
    if (ColumnKeyShift(k) != ColumnKeyShift(i)) set_ColumnIndex(k, 0);
  }
  // The new column starts at the height where this report's columns began, below its page header.
  if (static_cast<std::size_t>(i) < mColumnStartY.size()) mCurrentY = mColumnStartY[i];
  if (static_cast<std::size_t>(i) < mColumnFooterFlags.size()) mColumnFooterFlags[i] = false;

  // Reports outside the one that moved keep their column, so only this one and those inside it
  // print headers again.
  for (std::size_t k = i; k < mReportStack.size(); ++k) {
    ZReport& report = *mReportStack[k];
    PasteColumnHeader(report);
    if (k + 1 < mReportStack.size()) AddTopMarginsInProgress(report);
  }
  return true;
}

int ZPage::GetColumnsHorizontalOffset(ZReport& report) {
  if (mReportStack.empty()) return 0;
  int d = DepthOf(report);
  // A report not on the stack is placed as if it were the innermost one.
  if (d < 0) d = static_cast<int>(mReportStack.size()) - 1;
  std::int64_t sum = 0;
  for (int k = 0; k <= d; ++k) {
    ZReport& r = *mReportStack[k];
    // Each depth adds its index times column width plus spacing. Outer column 1 of width 300 and
    // spacing 20, with inner column 2 of width 90 and spacing 10, gives 320 + 200 = 520.
    sum += std::int64_t(get_ColumnIndex(k)) * (std::int64_t(r.get_ColumnWidth()) + r.get_ColumnSpacing());
  }
  return LT::SaturatedInt(sum);
}

void ZPage::RenderingOnDC(LT::I_LDC& dc, LT::LRecordDC* recorded) {
  ZReport& top = *mTopReport;
  bool const odd = (mPageIndex % 2) != 0;
  // The page index counts from 0, so with the right start the gutter is on the left of pages 0, 2,
  // 4, and otherwise of pages 1, 3, 5.
  bool const gutterHere = top.get_GutterStartRight() ? !odd : odd;
  int const gutter = top.get_GutterWidth();
  int const g = gutterHere ? gutter : 0;
  // The whole gutter is taken off the width on every page, so all are equally wide and only the
  // left edge shifts. Width 800, margins 50 and gutter 20 give a width of 680, starting at 70 or
  // 50.
  LT::LRect const printable(LT::SaturatedInt(std::int64_t(mMarginLeft) + g), mMarginTop,
                            LT::SaturatedInt(std::int64_t(mPageWidth) - mMarginLeft - gutter - mMarginRight),
                            LT::SaturatedInt(std::int64_t(mPageHeight) - mMarginTop - mMarginBottom));

  LT::LRecordDC* recorder = top.get_DebugInfo() ? recorded : nullptr;
  // This drawing's elements go to a copy of what placement recorded, so
  // every drawing of the page shows the same overlay.
  ZDebugInfo overlay(*this);
  if (recorder) {
    overlay = mDebugInfo;
    overlay.AddObject(printable, LT::LString());
  }

  LT::LColor const& background = top.get_Background();
  // White is not painted, so the surface shows through as it is.
  if (background.IsValid() && !(background == LT::LColor::White())) {
    dc.put_Brush(LT::LBrush(background));
    dc.FillRectangle(printable);
  }

  if (recorder) {
    int const x = printable.x, y = printable.y, right = x + printable.width - 1, bottom = y + printable.height - 1;
    overlay.AddMeasure(LT::LPoint(x, 0), LT::LPoint(x, y));
    overlay.AddMeasure(LT::LPoint(0, y), LT::LPoint(x, y));
    overlay.AddMeasure(LT::LPoint(right, bottom), LT::LPoint(mPageWidth - 1, bottom));
    overlay.AddMeasure(LT::LPoint(right, bottom), LT::LPoint(right, mPageHeight - 1));
  }

  for (ZSpace const& filler : mFillers) {
    dc.put_Brush(LT::LBrush(filler.mColor));
    // The filler's left is relative to the printable area and gets margin and gutter here; its top
    // already includes the top margin.
    dc.FillRectangle(LT::SaturatedInt(std::int64_t(mMarginLeft) + g + filler.mLeft), filler.mTop, filler.mWidth,
                     filler.mHeight);
  }

  // Instances placed after freezing have to be sorted in among the frozen ones, so both are joined
  // into one list first.
  if (get_IsFrozen() && !mInstances.empty()) Thaw();
  // Stable, so instances that tie draw in placing order every time.
  if (!mInstancesSorted) {
    SortForDrawing(mInstances);
    mInstancesSorted = true;
  }

  auto const draw = [&](ZControlInstance const& instance) {
    if (!instance.mControl) return;
    ZControl const& control = *instance.mControl;
    LT::LString const& error = control.RenderingOnDC(dc, instance.mPosition, instance);
    // The name and the box are looked up only for a log entry or the overlay.
    if (!error.empty() || recorder) {
      LT::LString const& name = control.get_PropertyValue(LT::gProp_Name_Name).ToString();
      // A control that fails to draw is logged with its name, and the rest of the page is still
      // drawn.
      if (!error.empty()) top.Log(LT::eLogFlag_Error, name + L": " + error);
      if (recorder) {
        LT::LRect const rect(instance.mPosition, control.get_SizeActual(&instance));
        overlay.AddObject(rect, name);
        if (!error.empty()) overlay.AddWarning(rect, error);
      }
    }
    instance.ReleaseWideTexts();
  };
  // Frozen records were sorted before freezing, so they are drawn in order without rebuilding the
  // list.
  if (get_IsFrozen()) {
    mFrozen.ForEach(draw);
  } else {
    for (std::shared_ptr<ZControlInstance> const& instance : mInstances)
      if (instance) draw(*instance);
  }

  // The overlay lies over everything else.
  if (recorder && overlay.get_DC() && !overlay.get_DC()->get_Text().empty())
    recorder->AppendText(overlay.get_DC()->get_Text());
}

void ZPage::Freeze() {
  // An empty page stays as it is: being frozen means that there are records.
  if (get_IsFrozen() || mInstances.empty()) return;
  // Sorting has to come first, because the records are later drawn in the order in which they are
  // stored.
  if (!mInstancesSorted) SortForDrawing(mInstances);
  mInstancesSorted = true;
  mFrozen.Freeze(mInstances);
}

void ZPage::Thaw() {
  if (!get_IsFrozen()) return;
  LT::LVector<std::shared_ptr<ZControlInstance>> thawed;
  mFrozen.Thaw(thawed);
  // Instances placed since the freeze go after the thawed ones, so the stable sort still draws
  // ties in placing order.
  thawed.insert(thawed.end(), mInstances.begin(), mInstances.end());
  mInstances.swap(thawed);
  mInstancesSorted = false;
}

// A strict comparison: instances with equal level and y compare false both ways, so only a stable
// sort keeps their placing order.
bool SortByLevel(std::shared_ptr<ZControlInstance> const& a, std::shared_ptr<ZControlInstance> const& b) {
  int const la = a && a->mControl ? a->mControl->get_Level() : 0;
  int const lb = b && b->mControl ? b->mControl->get_Level() : 0;
  if (la != lb) return la > lb;
  int const ya = a ? a->mPosition.y : 0;
  int const yb = b ? b->mPosition.y : 0;
  return ya > yb;
}
