#pragma once

// One band of a layout (report, page, column and group headers and footers,
// the body): its band control, the ordinary controls that follow it in
// top-edge order, and the settings read from the band control when the band
// is made. Before it is printed a band is split into parts, one per control,
// page break or sub-report, each anchored to the controls above it, so that
// a control that grows, a line that collapses or a sub-report that spans
// pages pushes everything below it down. Lengths are integer pixels.
//
// The layout loader makes the bands, assigns their controls and content
// heights, then calls Init once; the band is read-only afterwards but for
// the positions its parts reached when last placed.
#include <cstdint>
#include <string>
#include <vector>

class ZAreaInstance;
class ZControl;
class ZPage;
class ZReport;

// A place on the output: page, column and row. The column key orders
// positions column by column, outer reports first (see ZPageData).
struct ZAnchorPosition {
  ZAnchorPosition() = default;
  ZAnchorPosition(std::uint64_t columnKey, int page, int y) : mColumnKey(columnKey), mPage(page), mY(y) {}
  // The page's column key, index and current y.
  explicit ZAnchorPosition(ZPage& page);

  bool operator==(ZAnchorPosition const&) const = default;

  std::uint64_t mColumnKey = 0;
  int mPage = -1;  // -1: none
  int mY = -1;     // from the top margin, like a page's current y
};

// What a part's vertical place is measured from.
struct ZAnchor {
  enum EKind : int {
    eFromTop = 0,     // the anchor control's top: its part's start position
    eFromBottom = 1,  // its bottom: its part's end position
  };

  // The part made for the anchor's control; -1 for the band control.
  int mPartIndex = -1;
  ZControl const* mControl = nullptr;
  // Index in the band's controls; -1 for the band control.
  int mControlIndex = -1;
  int mKind = eFromTop;
  // The layout offset of the part's control from that edge.
  int mDistance = 0;
};

// A part sees the anchors of its section (the band control or a page break,
// then every part made before it in that section) through the section's one
// shared list: copying the list into each part costs memory quadratic in the
// band's controls. Kind and distance depend on the part and are worked out
// when asked (ZArea::get_Anchor).
struct ZAreaPart {
  enum EKind : int {
    eControl = 0,
    ePageBreak = 1,
    eSubReport = 2,
  };

  ZAreaPart() = default;
  ZAreaPart(ZControl const* control, int controlIndex, int kind)
      : mControl(control), mControlIndex(controlIndex), mKind(kind) {}

  ZControl const* mControl = nullptr;
  int mControlIndex = -1;
  int mKind = eControl;
  // The section's list in ZArea::get_Section and how many of its anchors
  // the part has (0 for a page break, which has none of its own).
  int mSection = -1;
  int mAnchorCount = 0;
  // The control's layout edges and position_type 1 when the band was
  // parsed: a growing control changes its size while it is placed.
  std::int64_t mTop = 0;
  std::int64_t mBottom = 0;
  bool mTopsOnly = false;
  // Where the part ended and began when last placed; the end is its last
  // row (the y after it minus 1).
  ZAnchorPosition mEnd;
  ZAnchorPosition mStart;
};

class ZArea {
 public:
  // Reads the flags and the margins from the band control's properties.
  explicit ZArea(ZControl const& bandControl);
  ZArea(ZArea const&) = delete;
  ZArea& operator=(ZArea const&) = delete;

  // CalcMargins, CalcWidth, then ParseArea.
  void Init();
  // Without auto_size: each control's distance from its bottom edge to the
  // band's bottom edge.
  void CalcMargins();
  // The horizontal extent of the controls; 0 without controls.
  void CalcWidth();
  // Splits the band into anchored parts.
  void ParseArea();
  void AddAnchor(ZControl const& control, int controlIndex);
  void AddPart(ZAreaPart& part);

  // The part's anchor (0 is its section's opener) with the kind and the
  // distance it has for that part.
  ZAnchor get_Anchor(ZAreaPart const& part, int anchor) const;
  // All of the part's anchors, in order.
  std::vector<ZAnchor> get_Anchors(ZAreaPart const& part) const;
  std::vector<ZAnchor> const& get_Section(int section) const { return mSections[section].mAnchors; }

  // Whether the band prints for this instance; the answer is kept in it.
  bool get_IsShown(ZAreaInstance& instance) const;

  ZControl const& get_BandControl() const { return *mBandControl; }
  // The band control's type code: the band's type.
  unsigned long get_Type() const;
  ZReport* get_Report() const { return mReport; }
  std::vector<ZControl const*> const& get_Controls() const { return mControls; }
  void AddControl(ZControl const* control) { mControls.push_back(control); }
  int get_ContentHeight() const { return mContentHeight; }
  void set_ContentHeight(int height) { mContentHeight = height; }
  int get_Width() const { return mWidth; }
  std::vector<ZAreaPart>& get_Parts() { return mParts; }
  std::vector<ZAreaPart> const& get_Parts() const { return mParts; }
  bool get_AutoSize() const { return mAutoSize; }
  bool get_KeepBodyTogether() const { return mKeepBodyTogether; }
  bool get_OnEachPage() const { return mOnEachPage; }
  bool get_OnSeparatePage() const { return mOnSeparatePage; }
  bool get_NewPage() const { return mNewPage; }
  // Without auto_size: each control's gap below it to the band's bottom.
  std::vector<int> const& get_BottomGaps() const { return mBottomGaps; }
  int get_MarginBottom() const { return mMarginBottom; }
  int get_MarginTop() const { return mMarginTop; }
  void set_MarginTop(int margin) { mMarginTop = margin; }

 private:
  std::vector<ZControl const*> mControls;
  ZControl const* mBandControl;
  ZReport* mReport;
  bool mAutoSize;
  bool mKeepBodyTogether;
  bool mOnEachPage;
  bool mOnSeparatePage;
  bool mNewPage;
  // Read for completeness; it has no effect.
  bool mAlwaysAtBottom;
  std::vector<int> mBottomGaps;
  int mContentHeight = 0;
  int mMarginBottom = 0;
  int mMarginTop = 0;
  int mWidth = -1;
  std::vector<ZAreaPart> mParts;
  // The anchors of each section: the band control or a page break first,
  // then the parts that follow it; and the opener's bottom edge (its top
  // plus its height) when the band was parsed.
  struct Section {
    std::vector<ZAnchor> mAnchors;
    std::int64_t mOpenerEnd = 0;
  };
  std::vector<Section> mSections;
};

// Keeps a band on its report's stack of bands being printed for a scope.
class AreaPrintingScope {
 public:
  AreaPrintingScope(std::vector<ZArea*>& stack, ZArea& area) : mStack(stack) { mStack.push_back(&area); }
  ~AreaPrintingScope() {
    if (!mStack.empty()) mStack.pop_back();
  }
  AreaPrintingScope(AreaPrintingScope const&) = delete;
  AreaPrintingScope& operator=(AreaPrintingScope const&) = delete;

 private:
  std::vector<ZArea*>& mStack;
};

// Whether the report or a report above it is printing a band of the type.
bool IsPrintingArea(ZReport& report, unsigned long type);
// The chain from the top report down to the report, top first.
std::vector<ZReport*> GetReportStack(ZReport& report);
// A band as log entries name it: its display type name and, in single
// quotes, its band control's "name" ("report body 'body'").
std::wstring GetAreaLogName(ZArea const& area);
