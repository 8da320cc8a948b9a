// The report's side of the area model: where a band's parts go, the band
// background, the new-page flags, the lazy column headers and the
// current-page switch.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "controls/ZControl.h"
#include "report/ZArea.h"
#include "report/ZAreaInstance.h"
#include "report/ZPage.h"
#include "controls/ZControlTypes.h"
#include "report/ZReport.h"

// Takes the lower of two anchors by GetBottomAnchor: the one that opens the section, used only
// while the band's start is on the current page, and the one given by a part above. With no
// current page it returns a default-built position.
ZAnchorPosition ZReport::GetAreaPartPosition(ZAreaInstance& instance, ZAnchorPosition& bandStart, ZAreaPart& part,
                                             int collapsed, int firstOffset) {
  ZAnchorPosition result;
  std::shared_ptr<ZPage> const page = mTop->mRun.mCurrentPage;
  if (!page) return result;
  // A negative firstOffset counts as zero. With firstOffset 30 and collapsed 10 the shift is -40,
  // so a band start at 200 and a distance of 50 give 210. Sums stay 64-bit until SaturatedInt
  // narrows them.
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
  // std::less orders unrelated pointers too, so the test holds for a part that is not in this
  // vector; the subtraction below is defined only for one that is.
  if (ofThisBand) {
    std::size_t const partIndex = static_cast<std::size_t>(&part - parts.data());
    int const lowest = instance.mAnchorScan.LowestAnchor(area, instance, partIndex);
    if (lowest >= 0) {
      ZAreaPart const& above = parts[lowest];
      int const anchorIndex = above.mAnchorCount;  // its place in the section's list
      ZAnchor const anchor = area.get_Anchor(part, anchorIndex);
      // Distance runs from the end or the start of the part above. An end at 120, a distance of 15
      // and 5 collapsed give 130; firstOffset plays no role here.
      ZAnchorPosition candidate = anchor.mKind == ZAnchor::eFromBottom ? above.mEnd : above.mStart;
      candidate.mY = LT::SaturatedInt(std::int64_t(candidate.mY) + anchor.mDistance - collapsed);
      result = GetBottomAnchor(result, candidate);
    }
  }

  if (mTop->mDebugInfo && part.mControl && result.mPage >= 0 && result.mY >= 0 && bandAnchorTaken) {
    std::int64_t const columnX = std::int64_t(mRun.mHorizontalOffset) + page->GetColumnsHorizontalOffset(*this);
    LT::LPoint const from(LT::SaturatedInt(page->get_MarginLeft() + columnX),
                          LT::SaturatedInt(std::int64_t(bandStart.mY) + page->get_MarginTop()));
    LT::LPoint const to(
        LT::SaturatedInt(part.mControl->get_Position().x + std::int64_t(part.mControl->get_Size().width) / 2 + columnX),
        LT::SaturatedInt(std::int64_t(result.mY) + page->get_MarginTop()));
    page->DebugInfo().AddArrow(from, to);
  }
  return result;
}

// Page decides first, then column key, then height: page 2 at 10 beats page 1 at 500. A negative
// page means no position, so the other argument wins.
ZAnchorPosition ZReport::GetBottomAnchor(ZAnchorPosition const& a, ZAnchorPosition const& b) {
  if (a.mPage < 0) return b;
  if (b.mPage < 0) return a;
  if (a.mPage != b.mPage) return a.mPage > b.mPage ? a : b;
  if (a.mColumnKey != b.mColumnKey) return a.mColumnKey > b.mColumnKey ? a : b;
  return a.mY > b.mY ? a : b;
}

void ZReport::FillAreaBack(ZArea& area, ZAnchorPosition const& bandStart, int extra) {
  std::shared_ptr<ZPage> const page = mTop->mRun.mCurrentPage;
  // A band that has run on to another page or column gets no filler, as its start and the current
  // height can't be subtracted across them.
  if (!page || page->get_PageIndex() != bandStart.mPage || page->get_ColumnKey() != bandStart.mColumnKey) return;
  LT::LColor const& color = area.get_BandControl().get_BackgroundActual(nullptr);
  if (color == get_Background()) return;
  // With the current height at 300, the start at 120 and an extra of 10, the filler is 190 high.
  std::int64_t const height = std::int64_t(page->get_CurrentY()) - bandStart.mY + extra;
  if (height <= 0) return;
  ZSpace space;
  space.mColor = color;
  space.mHeight = LT::SaturatedInt(height);
  space.mTop = LT::SaturatedInt(std::int64_t(bandStart.mY) + page->get_MarginTop());
  space.mWidth = get_ColumnWidth();
  space.mLeft = LT::SaturatedInt(std::int64_t(page->GetColumnsHorizontalOffset(*this)) + mRun.mHorizontalOffset);
  page->Fillers().push_back(space);
}

bool ZReport::ProcessAreasFlags(ZArea& area, int flags) {
  bool const trial = (flags & ePlacement_Trial) != 0;
  // A page without data already serves as the new page, so breaking again would leave a blank one.
  if (area.get_NewPage() && mTop->mRun.mCurrentPage && mTop->mRun.mCurrentPage->get_HasData()) {
    // A trial may break the page only for a group header; for other bands it logs and returns
    // false.
    if (trial && area.get_Type() != eZControl_GroupHeader) {
      Log(LT::eLogFlag_Error, L"Unable to print this area to a new page, check it properties");
      return false;
    }
    StartNewPage();
  }
  // The page is read again because StartNewPage may have replaced it; if the new one is still
  // without data, the separate-page wish is met too.
  if (!mTop->mRun.mCurrentPage || !mTop->mRun.mCurrentPage->get_HasData() || !area.get_OnSeparatePage()) return true;
  if (!trial) {
    StartNewPage();
    return true;
  }
  Log(LT::eLogFlag_Error, L"Unable to print this area on separate page, check it properties");
  return false;
}

bool ZReport::PasteColumnHeadersIfNeed(ZArea& area, int flags) {
  unsigned long const type = area.get_Type();
  if (type != eZControl_GroupFooter && type != eZControl_GroupHeader && type != eZControl_ReportBody) return true;
  if (!mTop->mRun.mCurrentPage) return true;
  // A trial only asks whether the headers go in here; it never moves to another column or page.
  if (flags & ePlacement_Trial) return mTop->mRun.mCurrentPage->PasteColumnHeaders();
  // Walks the remaining columns of the page until the headers go in or no column is left.
  while (mTop->mRun.mCurrentPage) {
    if (mTop->mRun.mCurrentPage->PasteColumnHeaders()) return true;
    if (!mTop->mRun.mCurrentPage->GoToNextColumn()) break;
  }
  // One new page is tried, not a loop, since headers too big for an empty page would never fit.
  // The band then goes on without them, hence the true below.
  StartNewPage();
  if (!mTop->mRun.mCurrentPage || !mTop->mRun.mCurrentPage->PasteColumnHeaders())
    Log(LT::eLogFlag_Error, L"Column header(s) too big to fit in page!");
  return true;
}

void ZReport::SetCurrentPage(std::shared_ptr<ZPage> page) {
  if (!page) return;
  page->Thaw();
  // The index must be read before the move below empties the pointer.
  mTop->mRun.mCurrentPageIndex = page->get_PageIndex();
  mTop->mRun.mCurrentPage = std::move(page);
}
