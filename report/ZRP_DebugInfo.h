#pragma once

// The layout-debug overlay of one page: frames, captions and dimensions of
// the placed controls and bands, anchor arrows and warning badges, recorded
// on a recorder of its own so the page can lay the overlay's text over its
// own content. It exists in every page record; it records only when the top
// report's debug information is on, and keep-together transactions copy and
// exchange it with the rest of the page.
//
// Every element is tagged with a kind (LRecordDC::SetKind) so that a host
// can show or hide each category: 1 anchor arrows, 2 band frames and
// captions, 4 object rectangles, 8 object corners, 16 inserted spaces and
// band top margins, 32 dimensions, 128 object captions, 256 warnings.
// Dimensions are labelled in millimetres of the top report's vertical factor.
#include "LT/ELAlign.h"
#include "LT/LGeometry.h"
#include "LT/LString.h"

class ZArea;
class ZPage;
class ZReport;

namespace LT {
class LRecordDC;
}  // namespace LT

class ZDebugInfo {
 public:
  explicit ZDebugInfo(ZPage& page);
  ~ZDebugInfo();
  ZDebugInfo(ZDebugInfo const&) = delete;
  // Takes a copy of the other's recorder (none when it has none) and its
  // last area line; the page binding stays.
  ZDebugInfo& operator=(ZDebugInfo const& other);
  // Exchanges recorders and last area lines, not pages.
  void Swap(ZDebugInfo& other);

  // Makes the recorder on first need, with an empty text so that it can be
  // appended to a page's text.
  void InitDC();

  void AddSpaceBack(ZReport& report, int height, LT::ELAlign align);
  void AddAreaFull(ZArea& area);
  void AddArrow(LT::LPoint const& a, LT::LPoint const& b);
  void AddMeasure(LT::LPoint const& a, LT::LPoint const& b);
  void AddMeasureDist(LT::LPoint const& a, LT::LPoint const& b);
  void AddMeasureDistAfter(LT::LPoint const& a, LT::LPoint const& b);
  // The recorder's object count after this object.
  int AddObject(LT::LRect const& rect, LT::LString const& caption);
  // Whether the text fitted its box.
  bool AddWarning(LT::LRect const& rect, LT::LString const& text);

  ZPage* get_Page() const { return mPage; }
  // Binds the info to another page, as a record made for it is.
  void set_Page(ZPage& page) { mPage = &page; }
  // Null until something was recorded.
  LT::LRecordDC const* get_DC() const { return mDC; }
  int get_LastAreaLine() const { return mLastAreaLine; }

 private:
  // Where a band of the report starts on the page: its column's left and
  // right pixel, its width, and the row where the next band starts.
  struct Band {
    int x = 0;
    int width = 0;
    int right = 0;
    int bottom = 0;
  };
  Band BandOf(ZReport& report) const;
  // A dimension with 8-pixel extension lines on one side of the measured
  // edge: left of or above it (side -1), right of or below it (side 1).
  void AddMeasureBeside(LT::LPoint const& a, LT::LPoint const& b, int side);
  // A band-wide gradient ending at the band's bottom row.
  void Gradient(Band const& band, int height, bool strongFirst);

  ZPage* mPage;
  LT::LRecordDC* mDC = nullptr;
  int mLastAreaLine = -9999;
};
