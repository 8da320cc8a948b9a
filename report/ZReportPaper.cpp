// Paper, margins, orientation, preview size and zoom.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "host/shared/hkrException.h"
#include "report/ZReport.h"

namespace {

// Cairo's image surfaces stop at this many pixels per side.
constexpr double kMaxPreviewSide = 32767;

// trunc toward zero, held inside int so that absurd sizes cannot overflow.
int TruncToInt(double value) {
  if (std::isnan(value)) return 0;
  value = std::trunc(value);
  if (value >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

int ToPixels(double mm, double factor) { return TruncToInt(mm * factor); }

// trunc(pixels / factor); what cannot be told in millimetres reads as 0.
template <class Unsigned>
Unsigned ToMillimetres(int pixels, double factor) {
  double mm = std::trunc(pixels / factor);
  if (!(mm > 0)) return 0;
  if (mm >= static_cast<double>(std::numeric_limits<Unsigned>::max())) return std::numeric_limits<Unsigned>::max();
  return static_cast<Unsigned>(mm);
}

// Numbers in the log are signed decimals, as the host passed them.
std::wstring Signed(unsigned int value) { return std::to_wstring(static_cast<std::int32_t>(value)); }

}  // namespace

LT::LSize ZReport::get_SizeInPixels() const {
  int shorter = std::min(mPaperWidth, mPaperHeight);
  int longer = std::max(mPaperWidth, mPaperHeight);
  if (mOrientation == LT::ePaperOrientation_Landscape) return LT::LSize(longer, shorter);
  return LT::LSize(shorter, longer);
}

void ZReport::get_PaperSize(unsigned long& width, unsigned long& height) const {
  width = ToMillimetres<unsigned long>(mPaperWidth, mScaleX);
  height = ToMillimetres<unsigned long>(mPaperHeight, mScaleY);
}

void ZReport::set_PaperSize(unsigned long width, unsigned long height) {
  // The loader's range: a document surface cannot hold far larger pages.
  if (width < kMinPaperMM || width > kMaxPaperMM || height < kMinPaperMM || height > kMaxPaperMM) {
    width = std::clamp<unsigned long>(width, kMinPaperMM, kMaxPaperMM);
    height = std::clamp<unsigned long>(height, kMinPaperMM, kMaxPaperMM);
    Log(LT::eLogFlag_Error, L"Paper size out of range, " + std::to_wstring(width) + L" x " + std::to_wstring(height) +
                                L" mm used");
  }
  int w = ToPixels(static_cast<double>(width), mScaleX);
  int h = ToPixels(static_cast<double>(height), mScaleY);
  if (w == mPaperWidth && h == mPaperHeight) return;
  mPaperWidth = w;
  mPaperHeight = h;
  UdatePreviewSize();
  mPagesDirty = true;
}

bool ZReport::get_PaperOrientationLandscape() const { return mOrientation == LT::ePaperOrientation_Landscape; }

void ZReport::set_PaperOrientationLandscape(bool landscape) {
  SetPaperOrientation(landscape ? LT::ePaperOrientation_Landscape : LT::ePaperOrientation_Portrait);
}

void ZReport::SetPaperOrientation(LT::ELPaperOrientation orientation) {
  // A layout may hold any integer here; negative ones are as invalid as 2.
  if (static_cast<unsigned int>(orientation) >= 2) {
    Log(LT::eLogFlag_Error, L"Invalid paper orientation");
    return;
  }
  if (orientation == mOrientation) return;
  mOrientation = orientation;
  UdatePreviewSize();
  mPagesDirty = true;
}

// Margins: every set marks the pages out of date, even with the same value.
unsigned int ZReport::get_TopMargin() const { return ToMillimetres<unsigned int>(mMarginTop, mScaleY); }
unsigned int ZReport::get_BottomMargin() const { return ToMillimetres<unsigned int>(mMarginBottom, mScaleY); }
unsigned int ZReport::get_LeftMargin() const { return ToMillimetres<unsigned int>(mMarginLeft, mScaleX); }
unsigned int ZReport::get_RightMargin() const { return ToMillimetres<unsigned int>(mMarginRight, mScaleX); }

void ZReport::set_TopMargin(unsigned int margin) {
  mMarginTop = ToPixels(margin, mScaleY);
  mPagesDirty = true;
}

void ZReport::set_BottomMargin(unsigned int margin) {
  mMarginBottom = ToPixels(margin, mScaleY);
  mPagesDirty = true;
}

void ZReport::set_LeftMargin(unsigned int margin) {
  mMarginLeft = ToPixels(margin, mScaleX);
  mPagesDirty = true;
}

void ZReport::set_RightMargin(unsigned int margin) {
  mMarginRight = ToPixels(margin, mScaleX);
  mPagesDirty = true;
}

// Preview: the pixel size pages are rendered at for images, SVG, HTML and
// the recorded drawing. These setters never mark the pages out of date.

void ZReport::UdatePreviewSize() {
  LT::LSize page = get_SizeInPixels();
  double zoom = mPreviewZoom / 100.0;
  mPreviewHeight = TruncToInt(page.height * zoom);
  mPreviewWidth = TruncToInt(page.width * zoom);
}

void ZReport::CalculateZoomForPicture() {
  LT::LSize page = get_SizeInPixels();
  if (page.width == 0 || page.height == 0) return;
  std::int64_t byWidth = std::int64_t(mPreviewWidth) * 100 / page.width;
  std::int64_t byHeight = std::int64_t(mPreviewHeight) * 100 / page.height;
  mPreviewZoom = TruncToInt(static_cast<double>(std::min(byWidth, byHeight)));
}

unsigned int ZReport::get_PreviewZoom() const { return static_cast<unsigned int>(mPreviewZoom); }
unsigned int ZReport::get_PreviewHeight() const { return static_cast<unsigned int>(mPreviewHeight); }
unsigned int ZReport::get_PreviewWidth() const { return static_cast<unsigned int>(mPreviewWidth); }

void ZReport::set_PreviewZoom(unsigned int zoom) {
  LT::LSize page = get_SizeInPixels();
  double z = zoom / 100.0;
  if (zoom < 1 || zoom > 400 || std::trunc(page.width * z) > kMaxPreviewSide ||
      std::trunc(page.height * z) > kMaxPreviewSide)
    Fail(kErrReportZoom, L"Invalid zoom value - " + Signed(zoom));
  mPreviewZoom = static_cast<int>(zoom);
  UdatePreviewSize();
}

void ZReport::set_PreviewHeight(unsigned int height) {
  LT::LSize page = get_SizeInPixels();
  // The page must have an area to derive the width from.
  bool valid = height >= 1 && height <= kMaxPreviewSide && page.width > 0 && page.height > 0;
  double width = valid ? std::trunc(page.width * (static_cast<double>(height) / page.height)) : 0;
  if (!valid || width > kMaxPreviewSide) Fail(kErrReportPreviewHeight, L"Invalid preview height - " + Signed(height));
  mPreviewHeight = static_cast<int>(height);
  mPreviewWidth = static_cast<int>(width);
  CalculateZoomForPicture();
}

void ZReport::set_PreviewWidth(unsigned int width) {
  LT::LSize page = get_SizeInPixels();
  bool valid = width >= 1 && width <= kMaxPreviewSide && page.width > 0 && page.height > 0;
  double height = valid ? std::trunc(page.height * (static_cast<double>(width) / page.width)) : 0;
  if (!valid || height > kMaxPreviewSide) Fail(kErrReportPreviewWidth, L"Invalid preview width - " + Signed(width));
  mPreviewWidth = static_cast<int>(width);
  mPreviewHeight = static_cast<int>(height);
  CalculateZoomForPicture();
}
