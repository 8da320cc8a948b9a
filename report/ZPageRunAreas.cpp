// The run's side of the area model: where a band's parts go, the band
// background, the new-page flags and the lazy column headers.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "controls/ZControl.h"
#include "report/ZArea.h"
#include "report/ZAreaInstance.h"
#include "report/ZPage.h"
#include "report/ZPageRun.h"
#include "controls/ZControlTypes.h"
#include "report/ZReport.h"

// Takes the position from the anchor that opened the section, then lets the lowest part above push
// it further down. AddArea moves the page's position only when the result names a page.
ZAnchorPosition ZPageRun::GetAreaPartPosition(ZAreaInstance& instance, ZAnchorPosition& bandStart, ZAreaPart& part,
                                             int collapsed, int firstOffset) {
  ZAnchorPosition result;
  // Asking where a part goes changes no page.
  ZPage* const page = Top().mCurrentPage.get();
  if (!page) return result;
  // A negative firstOffset takes nothing off. With firstOffset 20 and collapsed 15 the shift is
  // -35, so an opener distance of 50 from a band start at 100 gives 115.
  std::int64_t const shift = (firstOffset >= 0 ? -std::int64_t(firstOffset) : 0) - collapsed;
  ZArea& area = *instance.mArea;
  std::vector<ZAreaPart> const& parts = area.get_Parts();

  bool bandAnchorTaken = false;
  if (part.mAnchorCount > 0) {
    ZAnchor const opener = area.get_Anchor(part, 0);
    ZControlInstance* own = nullptr;
    if (opener.mControl == &area.get_BandControl())
      own = &instance.mBandInstance;
    else if (opener.mControlIndex >= 0 && std::size_t(opener.mControlIndex) < instance.mInstances.size())
      own = instance.mInstances[opener.mControlIndex].get();
    // The band control, or the page break that opened this section.
    if (own && opener.mControl->get_IsShown(*own) && page->get_PageIndex() == bandStart.mPage) {
      result = bandStart;
      result.mY = LT::SaturatedInt(std::int64_t(bandStart.mY) + shift + opener.mDistance);
      bandAnchorTaken = true;
    }
  }
  // The other anchors: the parts above this one in its section.
  bool const ofThisBand = !parts.empty() && !std::less<>()(&part, parts.data()) &&
                          std::less<>()(&part, parts.data() + parts.size());
  if (ofThisBand) {
    std::size_t const partIndex = static_cast<std::size_t>(&part - parts.data());
    int const lowest = instance.mAnchorScan.LowestAnchor(area, instance, partIndex);
    if (lowest >= 0) {
      ZAreaPart const& above = parts[lowest];
      // A part above with 2 anchors of its own is read as anchor 2 of this part; anchor 0 is the
      // opener.
      int const anchorIndex = above.mAnchorCount;  // its place in the section's list
      ZAnchor const anchor = area.get_Anchor(part, anchorIndex);
      ZAnchorPosition candidate = anchor.mKind == ZAnchor::eFromBottom ? above.mEnd : above.mStart;
      // AddArea keeps these positions with the collapsed height added back, so it comes off here
      // once. A part placed at 85 after 15 collapsed is kept as 100, and 30 below that start gives
      // 115.
      candidate.mY = LT::SaturatedInt(std::int64_t(candidate.mY) + anchor.mDistance - collapsed);
      result = GetBottomAnchor(result, candidate);
    }
  }

  bool const debug = mReport.get_TopReport()->get_DebugInfo();
  if (debug && part.mControl && result.mPage >= 0 && result.mY >= 0 && bandAnchorTaken) {
    std::int64_t const columnX = std::int64_t(mHorizontalOffset) + page->GetColumnsHorizontalOffset(mReport);
    LT::LPoint const from(LT::SaturatedInt(page->get_MarginLeft() + columnX),
                          LT::SaturatedInt(std::int64_t(bandStart.mY) + page->get_MarginTop()));
    LT::LPoint const to(
        LT::SaturatedInt(part.mControl->get_Position().x + std::int64_t(part.mControl->get_Size().width) / 2 + columnX),
        LT::SaturatedInt(std::int64_t(result.mY) + page->get_MarginTop()));
    page->DebugInfo().AddArrow(from, to);
  }
  return result;
}

// The later of two positions: page decides first, then column, then y, so y 10 on page 2 beats y
// 700 on page 1. A negative page means no position, and the other one wins.
ZAnchorPosition ZPageRun::GetBottomAnchor(ZAnchorPosition const& a, ZAnchorPosition const& b) {
  if (a.mPage < 0) return b;
  if (b.mPage < 0) return a;
  if (a.mPage != b.mPage) return a.mPage > b.mPage ? a : b;
  if (a.mColumnKey != b.mColumnKey) return a.mColumnKey > b.mColumnKey ? a : b;
  return a.mY > b.mY ? a : b;
}

// Paints only while the page and column of bandStart are still current. AddArea moves bandStart
// along after page breaks and sub-report moves, so the filler covers the piece since then.
void ZPageRun::FillAreaBack(ZArea& area, ZAnchorPosition const& bandStart, int extra) {
  std::shared_ptr<ZPage> const page = Top().mCurrentPage;
  if (!page || page->get_PageIndex() != bandStart.mPage || page->get_ColumnKey() != bandStart.mColumnKey) return;
  LT::LColor const& color = area.get_BandControl().get_BackgroundActual(nullptr);
  if (color == mReport.get_Background()) return;
  // A start at 100, a current Y of 160 and an extra of 5 give a filler 65 high.
  std::int64_t const height = std::int64_t(page->get_CurrentY()) - bandStart.mY + extra;
  if (height <= 0) return;
  ZSpace space;
  space.mColor = color;
  space.mHeight = LT::SaturatedInt(height);
  space.mTop = LT::SaturatedInt(std::int64_t(bandStart.mY) + page->get_MarginTop());
  space.mWidth = mReport.get_ColumnWidth();
  space.mLeft = LT::SaturatedInt(std::int64_t(page->GetColumnsHorizontalOffset(mReport)) + mHorizontalOffset);
  page->Fillers().push_back(space);
}

// Returns false when a trial would need a page start it may not make. A group header with the
// new-page flag is let through and starts its page even in a trial.
bool ZPageRun::ProcessAreasFlags(ZArea& area, int flags) {
  bool const trial = (flags & ePlacement_Trial) != 0;
  ZPageRun const& top = Top();
  if (area.get_NewPage() && top.mCurrentPage && top.mCurrentPage->get_HasData()) {
    if (trial && area.get_Type() != eZControl_GroupHeader) {
      mReport.Log(LT::eLogFlag_Error, L"Unable to print this area to a new page, check it properties");
      return false;
    }
    StartNewPage();
  }
  // Tested again because StartNewPage above may have changed the page: one without data already
  // counts as separate and is not left.
  if (!top.mCurrentPage || !top.mCurrentPage->get_HasData() || !area.get_OnSeparatePage()) return true;
  if (!trial) {
    StartNewPage();
    return true;
  }
  mReport.Log(LT::eLogFlag_Error, L"Unable to print this area on separate page, check it properties");
  return false;
}

// True lets the band go on, also where no headers are called for. A trial asks the current column
// only, and its false makes AddArea roll back unless the placement is unchecked.
bool ZPageRun::PasteColumnHeadersIfNeed(ZArea& area, int flags) {
  unsigned long const type = area.get_Type();
  ZPageRun const& top = Top();
  if (type != eZControl_GroupFooter && type != eZControl_GroupHeader && type != eZControl_ReportBody) return true;
  if (!top.mCurrentPage) return true;
  if (flags & ePlacement_Trial) return top.mCurrentPage->PasteColumnHeaders();
  while (top.mCurrentPage) {
    if (top.mCurrentPage->PasteColumnHeaders()) return true;
    if (!top.mCurrentPage->GoToNextColumn()) break;
  }
  StartNewPage();
  // Headers that fail on the new page too are only logged: returning true places the band without
  // them instead of starting page after page.
  if (!top.mCurrentPage || !top.mCurrentPage->PasteColumnHeaders())
    mReport.Log(LT::eLogFlag_Error, L"Column header(s) too big to fit in page!");
  return true;
}
