/*
 * Records a drawn overlay for one page that shows how its layout came about: band lines, object
 * frames, anchor arrows, gaps with their length in millimetres, and warnings. The Add methods
 * create the recorder on first use, set a kind for what follows, then draw. Lengths beside an edge
 * pass through AddMeasureBeside, which draws the guide lines, to AddMeasure, which draws the
 * labelled arrow. Bands and gaps are drawn at the page's current Y, so their calls must come right
 * after placement has moved it.
 */
#include "report/ZRP_DebugInfo.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>

#include "LT/LBitmap.h"
#include "LT/LBrush.h"
#include "LT/LColor.h"
#include "LT/LDrawing.h"
#include "LT/LFont.h"
#include "LT/LPen.h"
#include "LT/LRecordDC.h"
#include "LT/LVector.h"
#include "controls/ZControl.h"
#include "LT/zsControlProperties.h"
#include "report/ZArea.h"
#include "report/ZPage.h"
#include "controls/ZControlTypes.h"
#include "report/ZReport.h"

namespace {

// The kinds a host filters the overlay by.
enum Kind : int {
  // Single bits, so one mask can name several kinds: arrows and measures together are 1 + 32 = 33.
  kKindArrow = 1,
  kKindArea = 2,
  kKindObject = 4,
  kKindCorner = 8,
  kKindSpace = 16,
  kKindMeasure = 32,
  kKindCaption = 128,
  kKindWarning = 256,
};

// AddWarning measures its text height with the same factor that DrawLabel draws with; the two must
// stay equal.
constexpr float kSpacing = 1.05f;

LT::LPen Pen(LT::LColor const& color) { return LT::LPen(color, 1, LT::kPenSolid); }

LT::LFont const& OverlayFont() {
  static LT::LFont const font(L"Arial", 9);
  return font;
}

LT::LColor const kAreaPen(0, 58, 64, 122);
LT::LColor const kAreaText(0, 32, 37, 103);
LT::LColor const kGradientStrong(224, 0, 127, 0);
LT::LColor const kGradientWeak(127, 0, 127, 0);
LT::LColor const kObjectPen(0, 60, 89, 119);
LT::LColor const kCaptionPen(0, 26, 19, 127);
LT::LColor const kCaptionBrush(0, 30, 0, 200);
LT::LColor const kCaptionText(0, 100, 40, 60);
LT::LColor const kMeasurePen(0, 190, 181, 176);
LT::LColor const kMeasureText(0, 0, 0, 83);
LT::LColor const kArrowPen(0, 108, 208, 108);
LT::LColor const kArrowBrush(0, 90, 170, 90);
LT::LColor const kWarningPen(32, 38, 185, 218);
LT::LColor const kWarningBrush(160, 46, 222, 255);
LT::LColor const kWarningText(64, 0, 0, 127);

// Made once, so that a recorder sees the same brush again and does not
// record it anew.
struct Brushes {
  LT::LBrush measure{kMeasurePen};
  LT::LBrush arrow{kArrowBrush};
  LT::LBrush caption{kCaptionBrush};
  LT::LBrush warning{kWarningBrush};
};

Brushes const& Brush() {
  static Brushes const brushes;
  return brushes;
}

// The gradients run top to bottom; the recorded text carries this number.
LT::ELOrientation const kTopToBottom = static_cast<LT::ELOrientation>(2);

// Geometry comes from layouts: sums of coordinates must not wrap.
int C(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

// "%dmm" of the pixels over the factor, rounded half up; computed in
// floating point and clamped, so no distance or factor overflows it.
std::wstring Millimetres(std::int64_t pixels, double factor) {
  // At a factor of 4, 30 pixels give 7.5 + 0.5 = 8, so 8mm.
  double const mm = std::trunc(static_cast<double>(pixels) / factor + 0.5);
  int n = 0;
  // Casting a double outside the range of int is undefined, so both ends are caught first. A
  // factor of 0 gives infinity and ends at INT_MAX, or NaN for 0 pixels, which leaves n at 0.
  if (mm >= static_cast<double>(INT_MAX))
    n = INT_MAX;
  else if (mm <= static_cast<double>(INT_MIN))
    n = INT_MIN;
  else if (!std::isnan(mm))
    n = static_cast<int>(mm);
  return std::to_wstring(n) + L"mm";
}

void Triangle(LT::LRecordDC& dc, int x1, int y1, std::int64_t x2, std::int64_t y2, std::int64_t x3, std::int64_t y3) {
  LT::LVector<LT::LPoint> points;
  points.emplace_back(x1, y1);
  points.emplace_back(C(x2), C(y2));
  points.emplace_back(C(x3), C(y3));
  dc.FillPolygon(points);
}

void Line(LT::LRecordDC& dc, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  dc.DrawLine(C(x1), C(y1), C(x2), C(y2));
}

// Our own 13 x 13 warning sign: an amber triangle with a dark mark.
char const kWarningIconPng[] =
    "iVBORw0KGgoAAAANSUhEUgAAAA0AAAANCAYAAABy6+R8AAAASklEQVR42mNgwAG+LlP+z0AqIFkTSAMMk6RJQ4KBeE0wG2CaiNJIsiZkvyBrwqkR"
    "WQE2TVg1kqwJXRIfxqsJm01wTaTYAtdIjiYASZruviT/Fq4AAAAASUVORK5CYII=";

// Guards the icon's one decoding and every read of it: a bitmap's surface
// is not made for reads from several threads at once.
std::mutex gIconMutex;

void DrawWarningIcon(LT::LRecordDC& dc, LT::LRect const& rect) {
  std::lock_guard<std::mutex> lock(gIconMutex);
  static LT::LBitmap const icon(kWarningIconPng);
  // Leaves 3 pixels free at the right and bottom: in a rectangle at x 10, 100 wide, a 13 pixel
  // icon starts at 94. In a rectangle smaller than the icon it reaches out over the left or top
  // edge.
  int const x = C(std::int64_t(rect.x) + rect.width - 3 - std::int64_t(icon.get_Width()));
  int const y = C(std::int64_t(rect.y) + rect.height - 3 - std::int64_t(icon.get_Height()));
  dc.DrawBitmap(icon, x, y);
}

}  // namespace

ZDebugInfo::ZDebugInfo(ZPage& page) : mPage(&page) {}

ZDebugInfo::~ZDebugInfo() { delete mDC; }

// The copy is made before the old recorder is deleted, so a failed allocation leaves this object
// as it was. mPage is not taken over: the overlay keeps reading positions from its own page.
ZDebugInfo& ZDebugInfo::operator=(ZDebugInfo const& other) {
  if (this == &other) return *this;
  LT::LRecordDC* copy = other.mDC ? new LT::LRecordDC(*other.mDC) : nullptr;
  delete mDC;
  mDC = copy;
  mLastAreaLine = other.mLastAreaLine;
  return *this;
}

void ZDebugInfo::Swap(ZDebugInfo& other) {
  std::swap(mDC, other.mDC);
  std::swap(mLastAreaLine, other.mLastAreaLine);
}

void ZDebugInfo::InitDC() {
  if (mDC) return;
  mDC = new LT::LRecordDC();
  mDC->ClearText();
}

// The report's column at the current Y in page coordinates, margins included. The right edge is
// the last pixel inside: x 40 and width 200 give 239.
ZDebugInfo::Band ZDebugInfo::BandOf(ZReport& report) const {
  Band band;
  std::int64_t const x =
      std::int64_t(mPage->get_MarginLeft()) + mPage->GetColumnsHorizontalOffset(report) + report.get_HorizontalOffset();
  band.x = C(x);
  band.width = report.get_ColumnWidth();
  band.right = C(std::int64_t(band.x) + band.width - 1);
  band.bottom = C(std::int64_t(mPage->get_CurrentY()) + mPage->get_MarginTop());
  return band;
}

// Fills the rows just above band.bottom: a bottom of 300 and a height of 20 cover 280 to 299. The
// recorder must exist, and the kind is left at space, so callers set their own again before
// drawing anything else.
void ZDebugInfo::Gradient(Band const& band, int height, bool strongFirst) {
  mDC->SetKind(kKindSpace);
  LT::LRect const rect(band.x, C(std::int64_t(band.bottom) - height), band.width, height);
  mDC->FillGradient(rect, strongFirst ? kGradientStrong : kGradientWeak, strongFirst ? kGradientWeak : kGradientStrong,
                    kTopToBottom);
}

// Marks space already added, looking back from the current Y; AddArea calls it after the bottom
// margin has been spaced.
void ZDebugInfo::AddSpaceBack(ZReport& report, int height, LT::ELAlign align) {
  InitDC();
  if (height <= 0 || mPage->get_ReportStack().empty()) return;
  Band const band = BandOf(report);
  Gradient(band, height, align == LT::eAlign_Top);
  AddMeasureDistAfter(LT::LPoint(band.right, C(std::int64_t(band.bottom) - height + 1)),
                      LT::LPoint(band.right, band.bottom));
}

// AddArea calls this once the top margin is added to Y, so band.bottom is the line where the
// band's parts begin and the margin lies above it.
void ZDebugInfo::AddAreaFull(ZArea& area) {
  InitDC();
  ZReport* report = area.get_Report();
  if (!report) return;
  Band const band = BandOf(*report);
  mDC->SetKind(kKindArea);
  mDC->put_Font(OverlayFont());
  mDC->put_TextColor(kAreaText);

  bool const sub = report->get_Parent() != nullptr;
  LT::LString caption = GetControlDisplayTypeNameByType(area.get_Type());
  if (sub) {
    ZControl* control = report->get_ReportControl();
    caption += L" (" + (control ? control->get_PropertyValue(LT::gProp_Name_Name).ToString() : LT::LString()) + L")";
  }
  // Captions of bands that follow each other closely go to opposite sides.
  std::int64_t const gap = std::int64_t(band.bottom) - mLastAreaLine;
  // With the last line at 300, a band at 305 is labelled on the right and one at 320 after it on
  // the left. Sub-report bands always go right.
  bool const right = sub || (gap < 11 && gap > -11);
  LT::LRect const box(band.x, C(std::int64_t(band.bottom) - 15), band.width, 16);
  mDC->DrawLabel(caption, box, right ? LT::eAlign_Right | LT::eAlign_Bottom : LT::eAlign_Left | LT::eAlign_Bottom,
                 kSpacing);

  mDC->put_Pen(Pen(kAreaPen));
  Line(*mDC, band.x, band.bottom, band.right, band.bottom);
  Line(*mDC, band.x, band.bottom, band.x, std::int64_t(band.bottom) + 3);
  Line(*mDC, band.right, band.bottom, band.right, std::int64_t(band.bottom) + 3);

  int const margin = area.get_MarginTop();
  if (margin != 0) {
    Gradient(band, margin, true);
    // A margin of 12 above a line at 300 is measured from 288 to 299: 11 pixels, which reads 3mm
    // at a factor of 4.
    AddMeasureDistAfter(LT::LPoint(band.right, C(std::int64_t(band.bottom) - margin)),
                        LT::LPoint(band.right, C(std::int64_t(band.bottom) - 1)));
  }
  // Stored last, since the caption's side depends on the line before this one.
  mLastAreaLine = band.bottom;
}

void ZDebugInfo::AddArrow(LT::LPoint const& a, LT::LPoint const& b) {
  InitDC();
  mDC->SetKind(kKindArrow);
  mDC->put_Brush(Brush().arrow);
  mDC->put_Pen(Pen(kArrowPen));
  mDC->DrawLine(a.x, a.y, b.x, b.y);
  mDC->FillEllipse(C(std::int64_t(a.x) - 2), C(std::int64_t(a.y) - 2), 5, 5);
  mDC->FillEllipse(C(std::int64_t(b.x) - 2), C(std::int64_t(b.y) - 2), 5, 5);
}

// Equal x means vertical; anything else is treated as horizontal, with both heads at a.y. The
// first point must be the upper or left end: a horizontal length under 9, negative ones included,
// is dropped.
void ZDebugInfo::AddMeasure(LT::LPoint const& a, LT::LPoint const& b) {
  InitDC();
  bool const vertical = a.x == b.x;
  std::int64_t const d = vertical ? std::int64_t(b.y) - a.y : std::int64_t(b.x) - a.x;
  if (!vertical && d < 9) return;
  mDC->SetKind(kKindMeasure);
  mDC->put_Brush(Brush().measure);
  mDC->put_Pen(Pen(kMeasurePen));
  mDC->put_Font(OverlayFont());
  mDC->put_TextColor(kMeasureText);
  ZReport const* top = mPage->get_TopReport();
  std::wstring const text = Millimetres(d, top ? top->get_ScaleY() : 4.0);
  std::int64_t const ax = a.x, ay = a.y, by = b.y, bx = b.x;

  if (vertical && d >= 9) {
    mDC->DrawLabel(text, LT::LRect(C(ax - 50), a.y, 48, C(d)), LT::eAlign_Right | LT::eAlign_VCenter, kSpacing);
    mDC->DrawLine(a.x, a.y, b.x, b.y);
    Triangle(*mDC, a.x, a.y, ax - 2, ay + 6, ax + 2, ay + 6);
    Triangle(*mDC, a.x, b.y, ax - 2, by - 6, ax + 2, by - 6);
  } else if (vertical) {
    // Too short to hold its heads: labelled above, heads pointing in.
    mDC->DrawLabel(text, LT::LRect(C(ax + 2), C(ay - 17), 50, 18), LT::eAlign_Left | LT::eAlign_VCenter, kSpacing);
    // For ends at 100 and 105 the line runs from 82 to 113, with one head above 100 and the other
    // below 105.
    Line(*mDC, ax, ay - 18, bx, by + 8);
    Triangle(*mDC, a.x, a.y, ax - 2, ay - 6, ax + 2, ay - 6);
    Triangle(*mDC, a.x, b.y, ax - 2, by + 6, ax + 2, by + 6);
  } else {
    mDC->DrawLabel(text, LT::LRect(a.x, C(ay - 50), C(d), 50), LT::eAlign_HCenter | LT::eAlign_Bottom, kSpacing);
    mDC->DrawLine(a.x, a.y, b.x, b.y);
    Triangle(*mDC, a.x, a.y, ax + 6, ay - 2, ax + 6, ay + 2);
    Triangle(*mDC, b.x, a.y, bx - 6, ay - 2, bx - 6, ay + 2);
  }
}

void ZDebugInfo::AddMeasureDist(LT::LPoint const& a, LT::LPoint const& b) { AddMeasureBeside(a, b, -1); }

void ZDebugInfo::AddMeasureDistAfter(LT::LPoint const& a, LT::LPoint const& b) { AddMeasureBeside(a, b, 1); }

// A side of -1 means left or above, 1 right or below. Guides run 8 pixels out from both ends and
// the measure stands halfway: at x 100 and side -1 the guides reach 92 and the measure is at 96.
void ZDebugInfo::AddMeasureBeside(LT::LPoint const& a, LT::LPoint const& b, int side) {
  InitDC();
  mDC->SetKind(kKindMeasure);
  mDC->put_Brush(Brush().measure);
  mDC->put_Pen(Pen(kMeasurePen));
  std::int64_t const ax = a.x, ay = a.y, bx = b.x, by = b.y, out = 8 * side, mid = 4 * side;
  if (a.x == b.x) {
    // Before the edge the start's line comes first, after it the end's.
    std::int64_t const first = side < 0 ? ay : by, second = side < 0 ? by : ay;
    Line(*mDC, ax, first, ax + out, first);
    Line(*mDC, ax, second, ax + out, second);
    // Measured downwards whichever end comes first: upwards the length would
    // be negative and drawn as a short one.
    AddMeasure(LT::LPoint(C(ax + mid), std::min(a.y, b.y)), LT::LPoint(C(ax + mid), std::max(a.y, b.y)));
  } else {
    Line(*mDC, ax, ay + out, ax, ay);
    Line(*mDC, bx, ay + out, bx, ay);
    // The ends are not swapped here: with b left of a, or less than 9 pixels away, the guides are
    // drawn but AddMeasure leaves out the arrow.
    AddMeasure(LT::LPoint(a.x, C(ay + mid)), LT::LPoint(b.x, C(ay + mid)));
  }
}

int ZDebugInfo::AddObject(LT::LRect const& rect, LT::LString const& caption) {
  InitDC();
  std::int64_t const x = rect.x, y = rect.y, r = x + rect.width - 1, b = y + rect.height - 1;
  int const n = mDC->AddObject(rect.x, rect.y, rect.width, rect.height, caption);

  mDC->SetKind(kKindCorner);
  mDC->put_Pen(Pen(kAreaPen));
  Line(*mDC, x, y, x + 4, y);
  Line(*mDC, x, y, x, y + 4);
  Line(*mDC, r, y, r - 4, y);
  Line(*mDC, r, y, r, y + 4);
  Line(*mDC, x, b, x + 4, b);
  Line(*mDC, x, b, x, b - 4);
  Line(*mDC, r, b, r - 4, b);
  Line(*mDC, r, b, r, b - 4);

  // The first object is the page's printable area: corners only.
  if (n >= 2) {
    mDC->SetKind(kKindObject);
    mDC->put_Pen(Pen(kObjectPen));
    mDC->DrawRectangle(rect);
  }

  // Both measures run to the last pixel inside, so a height of 41 measures 40, 10mm at a factor of
  // 4. They leave the kind at measure, which is why the caption sets its own.
  AddMeasureDist(LT::LPoint(rect.x, rect.y), LT::LPoint(rect.x, C(b)));
  AddMeasureDist(LT::LPoint(rect.x, rect.y), LT::LPoint(C(r), rect.y));

  if (!caption.empty()) {
    mDC->SetKind(kKindCaption);
    mDC->put_Pen(Pen(kCaptionPen));
    mDC->put_Brush(Brush().caption);
    Triangle(*mDC, C(x + 5), rect.y, x, y - 2, x + 3, y - 5);
    Line(*mDC, x + 5, y, x - 3, y - 8);
    Line(*mDC, x - 3, y - 8, x - 9, y - 8);
    mDC->put_Font(OverlayFont());
    mDC->put_TextColor(kCaptionText);
    // The box ends at x - 12, clear of the leader that stops at x - 9, and its middle is at the
    // leader's height, y - 8.
    mDC->DrawLabel(caption, LT::LRect(C(x - 411), C(y - 17), 400, 18), LT::eAlign_Right | LT::eAlign_VCenter,
                   kSpacing);
  }
  return n;
}

bool ZDebugInfo::AddWarning(LT::LRect const& rect, LT::LString const& text) {
  InitDC();
  mDC->SetKind(kKindWarning);
  mDC->put_Font(OverlayFont());
  // Needs the font set above; the strip is as high as one line of text plus 2.
  int const th = LT::MeasureTextHeight(L"!", mDC->get_Font(), kSpacing);
  // A strip under the control.
  LT::LRect box(rect.x, C(std::int64_t(rect.y) + rect.height - 1), rect.width, C(std::int64_t(th) + 2));

  mDC->put_Brush(Brush().warning);
  mDC->put_Pen(Pen(kWarningPen));
  mDC->FillRectangle(rect);
  mDC->DrawRectangle(rect);
  DrawWarningIcon(*mDC, rect);
  mDC->FillRectangle(box);
  mDC->DrawRectangle(box);
  // Shortened only after the strip is drawn, so the text is centred a little higher: a text height
  // of 12 gives a 14 pixel strip and an 11 pixel label box.
  box.height = C(std::int64_t(box.height) - 3);

  mDC->put_TextColor(kWarningText);
  return mDC->DrawLabel(text, box, LT::eAlign_Right | LT::eAlign_VCenter, kSpacing);
}
