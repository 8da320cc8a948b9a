// Placing one band on the pages (AddArea). A band is one unit: its parts go
// where their anchors say; when it does not fit in the current column
// everything it placed is rolled back and it is tried again in the next
// column or on a new page.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>

#include "controls/ZControl.h"
#include "LT/zsControlProperties.h"
#include "report/ZArea.h"
#include "report/ZAreaInstance.h"
#include "report/ZPage.h"
#include "report/ZPageRun.h"
#include "controls/ZControlTypes.h"
#include "controls/I_ZPlacementParts.h"
#include "report/ZReport.h"
#include "report/ZReportTransaction.h"

namespace {

std::int64_t BottomOf(ZControl const& c) { return std::int64_t(c.get_Top()) + c.get_Size().height - 1; }

// The page of the top run's list with that index, or null.
std::shared_ptr<ZPage> PageOfList(ZPageRun const& top, int index) {
  LT::LVector<std::shared_ptr<ZPage>> const& pages = top.get_Pages();
  // A page's index is its place in the list (an empty last page that is
  // dropped gives its index to the next one).
  if (index >= 0 && static_cast<std::size_t>(index) < pages.size() && pages[index] &&
      pages[index]->get_PageIndex() == index)
    return pages[index];
  for (std::shared_ptr<ZPage> const& page : pages)
    if (page && page->get_PageIndex() == index) return page;
  return nullptr;
}

// SetCurrentPage(PageOfList(top, index)) of the run, without a copy of the
// page pointer when that page is the current one, as it is for nearly
// every part a band places.
void GoToPageOfList(ZPageRun& run, int index) {
  ZPageRun& top = run.Top();
  ZPage* const current = top.get_CurrentPage().get();
  LT::LVector<std::shared_ptr<ZPage>> const& pages = top.get_Pages();
  if (current && index >= 0 && static_cast<std::size_t>(index) < pages.size() && pages[index].get() == current &&
      current->get_PageIndex() == index) {
    current->Thaw();
    return;
  }
  run.SetCurrentPage(PageOfList(top, index));
}

// A hidden control with remove_empty_line gives its line back only when it
// is the leftmost of a line whose other controls are all like it. Returns
// the height given back with the gap above the line (up to the nearest
// control above, or to the band's top), or -1 when the line stays.
std::int64_t CollapsedLine(ZArea const& area, ZAreaInstance& instance, std::size_t index) {
  ZControl const& c = *area.get_Controls()[index];
  std::int64_t const x = c.get_Position().x, y = c.get_Top(), h = c.get_Size().height;
  ZControl const& band = area.get_BandControl();
  std::int64_t gap = std::max<std::int64_t>(y - (std::int64_t(band.get_Top()) + band.get_Size().height), 0);
  bool above = false;
  for (std::size_t i = 0; i < area.get_Controls().size(); ++i) {
    if (i == index) continue;
    ZControl const& d = *area.get_Controls()[i];
    std::int64_t const top = d.get_Top(), bottom = BottomOf(d);
    if (bottom > y && top < y + h - 1) {
      bool const alike = d.get_Position().x > x && top == y && d.get_Size().height == h && d.get_RemoveLineIfEmpty() &&
                         i < instance.mInstances.size() && !d.get_IsShown(*instance.mInstances[i]);
      if (!alike) return -1;
    } else if (bottom < y) {
      std::int64_t const g = y - bottom - 1;
      gap = above ? std::min(gap, g) : g;
      above = true;
    }
  }
  return h + gap;
}

// Values that show the column number are computed again in the new column.
void ResetColumnDependent(ZArea const& area, ZAreaInstance& instance) {
  for (std::size_t i = 0; i < area.get_Controls().size() && i < instance.mInstances.size(); ++i) {
    ZControl const* control = area.get_Controls()[i];
    if (!control || !instance.mInstances[i] || control->get_Type() != eZControl_Expression) continue;
    auto const* dependent = dynamic_cast<I_ZColumnDependent const*>(control);
    if (dependent && dependent->get_UsesColumnMacro()) instance.mInstances[i]->Reset();
  }
  instance.mBandInstance.Reset();
}

}  // namespace

std::unique_ptr<ZAreaInstance> ZPageRun::TakeAreaInstance(ZArea& area) {
  auto const spare = std::find_if(mSpareAreaInstances.begin(), mSpareAreaInstances.end(),
                                  [&area](std::unique_ptr<ZAreaInstance> const& s) { return s->mArea == &area; });
  if (spare == mSpareAreaInstances.end() && mSpareAreaInstances.empty()) return std::make_unique<ZAreaInstance>(area);
  auto const taken = spare != mSpareAreaInstances.end() ? spare : mSpareAreaInstances.end() - 1;
  std::unique_ptr<ZAreaInstance> instance = std::move(*taken);
  mSpareAreaInstances.erase(taken);
  instance->Renew(area);
  return instance;
}

void ZPageRun::GiveBackAreaInstance(std::unique_ptr<ZAreaInstance> instance) noexcept {
  // Instances a page holds are the page's alone from here on.
  if (instance->get_IsKept()) instance->mInstances.clear();
  try {
    mSpareAreaInstances.push_back(std::move(instance));
  } catch (...) {
    // Without room to keep it, the next band makes its own.
  }
}

bool ZPageRun::AddArea(ZArea& area, int flags) {
  ZReport& report = mReport;
  ZPageRun& top = Top();
  ZReport const& topReport = top.mReport;
  if (!top.mCurrentPage) return false;
  AreaPrintingScope printing(mPrintingAreas, area);
  // The printing and its scan's lists go back to the run for the next band,
  // however the placement ends.
  struct Lease {
    ZPageRun& mRun;
    std::unique_ptr<ZAreaInstance> mInstance;
    ~Lease() {
      mRun.mSpareAnchorScan.TakeRoomOf(mInstance->mAnchorScan);
      mRun.GiveBackAreaInstance(std::move(mInstance));
    }
  } const lease{*this, TakeAreaInstance(area)};
  ZAreaInstance& instance = *lease.mInstance;
  instance.mAnchorScan.TakeRoomOf(mSpareAnchorScan);
  if (!area.get_IsShown(instance)) return true;
  if (!ProcessAreasFlags(area, flags)) return false;
  if (!top.mCurrentPage) return false;

  bool const unchecked = (flags & ePlacement_Unchecked) != 0;
  bool const trial = (flags & ePlacement_Trial) != 0;
  unsigned long const type = area.get_Type();
  bool mayStartPage = top.mCurrentPage->get_HasData();
  std::size_t firstPart = 0;
  std::optional<ZReportTransaction> transaction;
  std::vector<ZAreaPart>& parts = area.get_Parts();

  for (;;) {
    std::shared_ptr<ZPage> attemptPage;
    try {
      transaction.emplace(report);
      // Once per record: a rollback of this attempt takes the flag back
      // with the summaries, so a body that moves is counted where it stays.
      if (!mSummariesDone && type == eZControl_ReportBody) ProcessSummaries();
      attemptPage = top.mCurrentPage;
      bool const headers = PasteColumnHeadersIfNeed(area, flags);
      if (!unchecked && !headers) throw ZColumnFullException();

      int bandStartPage = top.mCurrentPage->get_PageIndex();
      ZPage& current = *top.mCurrentPage;
      current.set_CurrentY(LT::SaturatedInt(std::int64_t(current.get_CurrentY()) + area.get_MarginTop()));
      if (!unchecked && top.mCurrentPage->get_FreeSpace() < 0) throw ZColumnFullException();
      if (topReport.get_DebugInfo()) top.mCurrentPage->DebugInfo().AddAreaFull(area);
      ZAnchorPosition bandStart(*top.mCurrentPage);
      // What the parts of the current section are placed from: the band
      // start, or where a refused page break stood.
      ZAnchorPosition sectionStart = bandStart;
      int collapsed = 0;
      int firstShown = -1;
      int smallestGap = -1;

      for (std::size_t p = firstPart; p < parts.size(); ++p) {
        ZAreaPart& part = parts[p];
        ZControl const* control = part.mControl;
        std::size_t const index = static_cast<std::size_t>(part.mControlIndex);
        bool const hasInstance = control && part.mControlIndex >= 0 && index < instance.mInstances.size();
        if (hasInstance) {
          if (control->get_IsShown(*instance.mInstances[index])) {
            if (!area.get_AutoSize()) {
              int const gap = index < area.get_BottomGaps().size() ? area.get_BottomGaps()[index] : 0;
              smallestGap = smallestGap >= 0 ? std::min(smallestGap, gap) : gap;
            } else if (firstShown < 0 && part.mAnchorCount > 0) {
              firstShown = area.get_Anchor(part, 0).mDistance;
            }
          } else {
            if (area.get_AutoSize() && firstShown < 0) continue;
            if (!control->get_RemoveLineIfEmpty()) continue;
            std::int64_t const back = CollapsedLine(area, instance, index);
            if (back >= 0) collapsed = LT::SaturatedInt(std::int64_t(collapsed) + back);
            continue;
          }
        }

        ZAnchorPosition const before(*top.mCurrentPage);
        ZAnchorPosition const target = GetAreaPartPosition(instance, sectionStart, part, collapsed, firstShown);
        if (target.mPage >= 0 && target.mPage >= bandStartPage) {
          GoToPageOfList(*this, target.mPage);
          top.mCurrentPage->set_CurrentY(target.mY);
        }
        part.mStart = ZAnchorPosition(*top.mCurrentPage);

        if (part.mKind == ZAreaPart::eControl) {
          if (hasInstance) top.mCurrentPage->AddControl(area, part, instance.mInstances[index], flags);
        } else if (part.mKind == ZAreaPart::ePageBreak) {
          if (!trial) {
            StartNewPage();
            bandStart = ZAnchorPosition(*top.mCurrentPage);
            sectionStart = bandStart;
            bandStartPage = bandStart.mPage;
            firstPart = p + 1;
            mayStartPage = true;
            // What the band placed so far stays when a later part fails.
            transaction.emplace(report);
            collapsed = 0;
            firstShown = -1;
          } else {
            report.Log(LT::eLogFlag_Error, std::wstring(type == eZControl_GroupHeader
                                                     ? L"Unable to use page break into group header with "
                                                       L"'keep_body_together' flag enabled: "
                                                     : L"Unable to use page break with this area: ") +
                                        GetAreaLogName(area));
            // What follows the break is laid out from it: it goes on below
            // what the band placed so far rather than over it.
            sectionStart = ZAnchorPosition(*top.mCurrentPage);
            collapsed = 0;
            firstShown = -1;
          }
        } else {
          auto const* sub = control && control->get_Type() == eZControl_SubReport
                                ? dynamic_cast<I_ZSubReportPart const*>(control)
                                : nullptr;
          if (sub) {
            int const pageBefore = top.mCurrentPage->get_PageIndex();
            std::uint64_t const keyBefore = top.mCurrentPage->get_ColumnKey();
            sub->PasteForRecord(static_cast<unsigned long>(report.get_RecordIndex()));
            if (!top.mCurrentPage) return false;
            ZPage const& now = *top.mCurrentPage;
            if (now.get_PageIndex() != pageBefore || now.get_ColumnKey() != keyBefore) {
              bandStart = ZAnchorPosition(*top.mCurrentPage);
              sectionStart = bandStart;
              bandStartPage = bandStart.mPage;
              collapsed = 0;
              firstShown = -1;
            }
          }
          firstPart = p + 1;
          mayStartPage = true;
          transaction.emplace(report);
          if (top.mCurrentPage->get_NestedColumns()) throw ZColumnFullException();
        }

        part.mEnd = ZAnchorPosition(*top.mCurrentPage);
        part.mEnd.mY = LT::SaturatedInt(std::int64_t(part.mEnd.mY) - 1);
        // Anchors take the band's collapsed height off the positions they
        // read. A part placed after lines collapsed already stands that
        // much higher, so its positions are kept as if they had not.
        part.mStart.mY = LT::SaturatedInt(std::int64_t(part.mStart.mY) + collapsed);
        part.mEnd.mY = LT::SaturatedInt(std::int64_t(part.mEnd.mY) + collapsed);
        ZAnchorPosition const latest = GetBottomAnchor(ZAnchorPosition(*top.mCurrentPage), before);
        GoToPageOfList(*this, latest.mPage);
        top.mCurrentPage->set_CurrentY(latest.mY);
      }

      ZPage& page = *top.mCurrentPage;
      if (!unchecked && !IsPrintingArea(report, eZControl_ColumnFooter) && !page.CanFitColumnFootersAfter(area))
        throw ZColumnFullException();
      if (!IsPrintingArea(report, eZControl_ColumnHeader)) page.set_ColumnHeaderPrinted(false);
      if (type == eZControl_GroupFooter || type == eZControl_GroupHeader || type == eZControl_ReportBody)
        page.ColumnFooterFlags().assign(page.get_ColumnFooterFlags().size(), true);
      int const gap = std::max(smallestGap, 0);
      FillAreaBack(area, bandStart, gap);
      page.Space(LT::SaturatedInt(std::int64_t(area.get_MarginBottom()) + gap), LT::LColor::Transparent());
      if (page.get_FreeSpace() < 0) throw ZColumnFullException();
      if (topReport.get_DebugInfo())
        page.DebugInfo().AddSpaceBack(report, std::min(page.get_FreeSpace(), area.get_MarginBottom()),
                                      LT::eAlign_Bottom);
      if (area.get_OnSeparatePage()) StartNewPage();
      return true;
    } catch (ZColumnFullException const&) {
      if (transaction) transaction->Rollback();
      if (trial) return false;
      ResetColumnDependent(area, instance);
      if (attemptPage && attemptPage->GoToNextColumn()) continue;
      if (attemptPage && attemptPage->get_ColumnHeaderPrinted() && top.mTransactions.size() >= 2) throw;
      if (top.mCurrentPage && mayStartPage) {
        StartNewPage();
        mayStartPage = false;
        continue;
      }
      report.Log(LT::eLogFlag_Error, L"Area " + GetAreaLogName(area) + L" too big to fit in page");
      if (area.get_OnSeparatePage()) StartNewPage();
      return true;
    }
  }
}
