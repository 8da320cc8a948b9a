/*
 * Turns a band's controls into the margins, width and anchored parts that placement works from.
 * Init runs the three calculations over the control list; ParseArea opens a section for the band
 * control and another at each accepted page break, and AddPart and AddAnchor fill the current one.
 * A part stores only its section and an anchor count, from which get_Anchor works out kind and
 * distance on request. get_IsShown keeps its answer in the band instance, while the functions at
 * the end follow a report's chain of parents.
 */
#include "report/ZArea.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "controls/ZControl.h"
#include "LT/zsControlProperties.h"
#include "report/ZAreaInstance.h"
#include "report/ZPage.h"
#include "controls/ZControlTypes.h"
#include "report/ZReport.h"

namespace {

bool FlagOf(ZControl const& control, std::wstring const& name, bool absent) {
  LT::LSceneProperty const* p = control.get_PropertyValuePtr(name);
  return p ? p->ToBool() : absent;
}

// Layout coordinates come from outside; arithmetic on them must not wrap.

std::int64_t TopOf(ZControl const& control) { return control.get_Position().y; }
std::int64_t HeightOf(ZControl const& control) { return control.get_Size().height; }
// The last row the control covers, not the one after it: top 10 and height 5 give 14.
std::int64_t BottomOf(ZControl const& control) { return TopOf(control) + HeightOf(control) - 1; }

}  // namespace

ZAnchorPosition::ZAnchorPosition(ZPage& page)
    : mColumnKey(page.get_ColumnKey()), mPage(page.get_PageIndex()), mY(page.get_CurrentY()) {}

ZArea::ZArea(ZControl const& bandControl)
    : mBandControl(&bandControl),
      mReport(dynamic_cast<ZReport*>(&bandControl.get_Report())),
      mAutoSize(FlagOf(bandControl, gProp_AutoSize_Name, false)),
      mKeepBodyTogether(FlagOf(bandControl, gProp_Together_Name, true)),
      mOnEachPage(FlagOf(bandControl, gProp_OnEach_Name, false)),
      mOnSeparatePage(FlagOf(bandControl, gProp_OnPage_Name, false)),
      mNewPage(FlagOf(bandControl, gProp_NewPage_Name, false)),
      mAlwaysAtBottom(FlagOf(bandControl, gProp_ABS_Name, true)) {
  // The 4.0 applies when the band control's report is not a ZReport.
  double const scale = mReport ? mReport->get_ScaleY() : 4.0;
  auto pixels = [&](std::wstring const& name) {
    LT::LSceneProperty const* p = bandControl.get_PropertyValuePtr(name);
    double const px = p ? p->ToInt() * scale : 0.0;
    // The clamp comes before the cast because converting an out-of-range double to int is
    // undefined; fractions are cut towards zero.
    return static_cast<int>(std::clamp<double>(px, INT_MIN, INT_MAX));
  };
  mMarginBottom = pixels(gProp_MB_Name);
  mMarginTop = pixels(gProp_MT_Name);
}

unsigned long ZArea::get_Type() const { return mBandControl->get_Type(); }

void ZArea::Init() {
  CalcMargins();
  CalcWidth();
  ParseArea();
}

void ZArea::CalcMargins() {
  mBottomGaps.clear();
  // The gaps stay empty for an auto-sized band; otherwise they match the controls index by index.
  if (mAutoSize) return;
  // The content lies below the band control: with top 100, height 20 and content height 50 the
  // band ends at row 169, and a control ending at 149 has a gap of 20.
  std::int64_t const bandBottom = BottomOf(*mBandControl) + mContentHeight;
  mBottomGaps.reserve(mControls.size());
  for (ZControl const* control : mControls) mBottomGaps.push_back(LT::SaturatedInt(bandBottom - BottomOf(*control)));
}

void ZArea::CalcWidth() {
  // Without controls, left and right would keep their extreme start values and the subtraction
  // below would overflow.
  if (mControls.empty()) {
    mWidth = 0;
    return;
  }
  std::int64_t left = INT64_MAX;
  std::int64_t right = INT64_MIN;
  for (ZControl const* control : mControls) {
    std::int64_t const x = control->get_Position().x;
    left = std::min(left, x);
    right = std::max(right, x + control->get_Size().width - 1);
  }
  // Both edges are inclusive, hence the 1: controls at x 10 with width 30 and x 50 with width 20
  // span 10 to 69, so 60.
  mWidth = LT::SaturatedInt(std::max<std::int64_t>(right - left + 1, 0));
}

void ZArea::ParseArea() {
  mParts.clear();
  mSections.clear();
  mParts.reserve(mControls.size());
  mSections.emplace_back().mAnchors.reserve(mControls.size() + 1);
  // No part exists yet, so this anchor gets part index -1, which marks the band control.
  AddAnchor(*mBandControl, -1);

  unsigned long const bandType = get_Type();
  for (std::size_t i = 0; i < mControls.size(); ++i) {
    ZControl const& control = *mControls[i];
    int const index = static_cast<int>(i);
    unsigned long const type = control.get_Type();
    if (type == eZControl_SubReport) {
      ZAreaPart part(&control, index, ZAreaPart::eSubReport);
      AddPart(part);
    } else if (type == eZControl_Break) {
      if (bandType == eZControl_ColumnFooter || bandType == eZControl_ColumnHeader ||
          bandType == eZControl_PageFooter || bandType == eZControl_PageHeader) {
        if (mReport)
          mReport->Log(LT::eLogFlag_Error, L"PageBreak was ignored into " + GetControlDisplayTypeNameByType(bandType));
        // An ignored break makes no part and opens no section, so the controls after it keep the
        // anchors above it.
        continue;
      }
      // What follows a break is anchored to the break and what comes after.
      mParts.emplace_back(&control, index, ZAreaPart::ePageBreak);
      // The first section reserved room for every control; the unused rest is given back.
      mSections.back().mAnchors.shrink_to_fit();
      mSections.emplace_back();
      // The break's part and the new section must both exist by now, since the anchor takes the
      // index of the last part and goes into the last section. The break's own part keeps section
      // -1.
      AddAnchor(control, index);
    } else {
      ZAreaPart part(&control, index, ZAreaPart::eControl);
      AddPart(part);
    }
  }
  mSections.back().mAnchors.shrink_to_fit();
}

void ZArea::AddAnchor(ZControl const& control, int controlIndex) {
  ZAnchor anchor;
  anchor.mPartIndex = static_cast<int>(mParts.size()) - 1;
  anchor.mControl = &control;
  anchor.mControlIndex = controlIndex;
  Section& section = mSections.back();
  // The opener's end is the row after its last one, unlike a part's mBottom: an opener with top
  // 100 and height 20 ends at 120, so a control with top 130 is 10 away.
  if (section.mAnchors.empty()) section.mOpenerEnd = TopOf(control) + HeightOf(control);
  section.mAnchors.push_back(anchor);
}

void ZArea::AddPart(ZAreaPart& part) {
  ZControl const& control = *part.mControl;
  LT::LSceneProperty const* positionType = control.get_PropertyValuePtr(gProp_Position_Type_Name);
  part.mSection = static_cast<int>(mSections.size()) - 1;
  // Counted before the part's own anchor is added, so a part sees the opener and earlier parts but
  // never itself.
  part.mAnchorCount = static_cast<int>(mSections.back().mAnchors.size());
  part.mTop = TopOf(control);
  part.mBottom = BottomOf(control);
  part.mTopsOnly = positionType && positionType->ToInt() == 1;
  mParts.push_back(part);
  // This must follow the push, because the anchor records the index of the last part.
  AddAnchor(*part.mControl, part.mControlIndex);
}

// The index must be below the part's mAnchorCount: the shared list also holds the part itself and
// later ones. A page break part has no section and must not be passed.
ZAnchor ZArea::get_Anchor(ZAreaPart const& part, int index) const {
  Section const& section = mSections[part.mSection];
  ZAnchor anchor = section.mAnchors[index];
  std::int64_t const top = part.mTop;
  if (index == 0) {
    // The band control or the page break that opened the section: for the
    // band control, the offset inside the band's content.
    anchor.mKind = ZAnchor::eFromTop;
    anchor.mDistance = LT::SaturatedInt(top - section.mOpenerEnd);
    return anchor;
  }
  ZAreaPart const& above = mParts[anchor.mPartIndex];
  // With an anchor on rows 100 to 119, a top of 110 is 10 from its top, while 119 is 0 and 120 is
  // 1 from its bottom.
  if (top < above.mBottom || part.mTopsOnly) {
    // Beside the anchor rather than below it.
    anchor.mKind = ZAnchor::eFromTop;
    anchor.mDistance = LT::SaturatedInt(top - above.mTop);
  } else {
    anchor.mKind = ZAnchor::eFromBottom;
    anchor.mDistance = LT::SaturatedInt(top - above.mBottom);
  }
  return anchor;
}

std::vector<ZAnchor> ZArea::get_Anchors(ZAreaPart const& part) const {
  std::vector<ZAnchor> anchors;
  anchors.reserve(part.mAnchorCount);
  for (int i = 0; i < part.mAnchorCount; ++i) anchors.push_back(get_Anchor(part, i));
  return anchors;
}

bool ZArea::get_IsShown(ZAreaInstance& instance) const {
  if (instance.mKnownShown) return true;
  if (instance.mKnownHidden) return false;
  bool shown = mBandControl->get_IsShown(instance.mBandInstance);
  // A band that does not print when empty needs at least one shown control, so without controls it
  // stays hidden.
  if (shown && !mBandControl->get_PrintIfEmpty()) {
    instance.mControlsAsked = true;
    shown = false;
    for (std::size_t i = 0; i < mControls.size() && i < instance.mInstances.size(); ++i)
      if (mControls[i]->get_IsShown(*instance.mInstances[i])) {
        shown = true;
        break;
      }
  }
  // One of the two flags is now set, so later calls return at once even if a control's visibility
  // has changed since.
  instance.mKnownShown = shown;
  instance.mKnownHidden = !shown;
  return shown;
}

bool IsPrintingArea(ZReport& report, unsigned long type) {
  for (ZReport* r = &report; r; r = r->get_Parent())
    if (r->get_PrintingAreaType() == type) return true;
  return false;
}

std::vector<ZReport*> GetReportStack(ZReport& report) {
  std::vector<ZReport*> chain;
  for (ZReport* r = &report; r; r = r->get_Parent()) chain.push_back(r);
  // The walk goes upwards from the report, so the chain is turned round to put the top report
  // first; it holds at least the report itself.
  std::reverse(chain.begin(), chain.end());
  return chain;
}

std::wstring GetAreaLogName(ZArea const& area) {
  return GetControlDisplayTypeNameByType(area.get_Type()) + L" '" +
         area.get_BandControl().get_PropertyValue(LT::gProp_Name_Name).ToString() + L"'";
}
