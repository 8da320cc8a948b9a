/*
 * Draws shapes, bitmaps and text through one cairo context on an image made here, a bitmap's
 * surface or a surface handed in, and encodes the result as PNG, JPEG or BMP. Drawing methods get
 * the context from Cr(), which gives null once it has failed, so later calls do nothing. Strokes
 * load the pen with ApplyPen, fills take the brush as source, and far points are clamped or
 * skipped. Text runs under the font mutex with a remembered font, which must be forgotten whenever
 * the context's own font may have changed.
 */
#include "LT/LCairoDC.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <new>

#include "LT/LBitmap.h"
#include "LT/LCairoText_p.h"
#include "LT/LDrawing.h"
#include "LT/LImageCodec.h"

namespace LT {

namespace {

// Cairo holds device coordinates in 24.8 fixed point, where a point past
// 2^23 pixels wraps around onto the surface. Every surface is far smaller
// than this, so points are clamped to it.
constexpr double kFarDevice = 4194304.0;

// Dash tables, alternating on and off lengths, scaled by the pen width.
double const gDash[] = {4};
// Cairo uses a single entry for both the on and the off length, so a pen 2 wide gives dashes of 16
// with gaps of 16.
double const gLongDash[] = {8};
double const gDot[] = {1, 3};
double const gDashDot[] = {4, 4, 1, 4};
double const gDashDotDot[] = {4, 4, 1, 2, 1, 4};

// Control-point distance of a quarter circle drawn as one cubic Bezier segment.
double const kKappa = 0.55228475;

constexpr long kMaxImageSide = 32767;

// A new ARGB32 image surface with a context, or both null when cairo cannot
// hold that size or refuses.
void CreateImage(long width, long height, cairo_surface_t*& surface, cairo_t*& context) {
  surface = nullptr;
  context = nullptr;
  if (width < 0 || height < 0 || width > kMaxImageSide || height > kMaxImageSide) return;
  int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, static_cast<int>(width));
  // The whole image must fit an int in bytes: 32767 by 32767 passes the side check, but with a
  // stride of 131068 it needs about 4.29 billion bytes and is refused.
  if (stride < 0 || static_cast<long long>(stride) * height > INT_MAX) return;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                                  static_cast<int>(height));
  // Cairo reports failure through the status of a non-null surface, which still has to be
  // destroyed.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return;
  }
  cairo_t* cr = cairo_create(s);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return;
  }
  // Set only when both exist, so the caller gets either a complete pair or two nulls.
  surface = s;
  context = cr;
}

// A zero-terminated text cairo accepts: the vector itself when it is one,
// else a repaired copy in scratch.
char const* CairoText(LVector<char> const& utf8, std::vector<char>& scratch) {
  // The returned pointer lies in utf8 or in scratch, so the caller must keep both unchanged while
  // cairo reads the text.
  if (!utf8.empty() && utf8.back() == '\0' && IsCairoUTF8(utf8.data(), utf8.size()))
    return utf8.data();
  scratch = MakeCairoUTF8(utf8.data(), utf8.size());
  return scratch.data();
}

// Cairo calls this for each piece of the encoded PNG, with closure as the vector that collects
// them. A failed allocation becomes a cairo status, because an exception must not pass through
// cairo's C code.
cairo_status_t AppendPNG(void* closure, unsigned char const* data, unsigned int length) {
  try {
    auto* out = static_cast<std::vector<unsigned char>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
  } catch (...) {
    return CAIRO_STATUS_NO_MEMORY;
  }
}

}  // namespace

// --- construction ---

LCairoDC::LCairoDC(long width, long height) : mHeight(height), mWidth(width), mOwnsSurface(true) {
  mPen.color.SetValid(false);
  mTextColor = LColor(0, 0, 0);
  // When no image can be made both pointers stay null: drawing then does nothing, while get_Size
  // still reports the size asked for.
  CreateImage(width, height, mCairo.surface, mCairo.context);
}

// Takes over both pointers, which ReleaseCairo later destroys. Passing 0 for both width and height
// makes get_Size ask an image surface for its own size.
LCairoDC::LCairoDC(cairo_surface_t* surface, cairo_t* context, long width, long height)
    : mHeight(height), mWidth(width), mOwnsSurface(true) {
  mPen.color.SetValid(false);
  mTextColor = LColor(0, 0, 0);
  mCairo.surface = surface;
  mCairo.context = context;
}

// Draws straight on the bitmap's pixels, so other bitmaps sharing them change too. With
// mOwnsSurface false, the surface is left for the bitmap's data to destroy. An empty bitmap gives
// an object without a context.
LCairoDC::LCairoDC(LBitmap& bitmap)
    : mHeight(bitmap.get_Height()), mWidth(bitmap.get_Width()), mOwnsSurface(false) {
  mPen.color.SetValid(false);
  mTextColor = LColor(0, 0, 0);
  cairo_surface_t* s = bitmap.get_Surface();
  if (!s || cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return;
  cairo_t* cr = cairo_create(s);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    return;
  }
  // The context holds its own reference to the bitmap's surface.
  mCairo.surface = s;
  mCairo.context = cr;
}

LCairoDC::~LCairoDC() { ReleaseCairo(); }

// Swaps in a new pair that this object then owns. The remembered font goes because mApplied
// describes the old context. The stored size and scale factors stay as they were.
void LCairoDC::AttachCairo(cairo_surface_t* surface, cairo_t* context) {
  ReleaseCairo();
  mFontApplied = false;
  mScaledFont = nullptr;
  mCairo.surface = surface;
  mCairo.context = context;
  mOwnsSurface = true;
}

void LCairoDC::ReleaseCairo() {
  // Destroying a context also drops its fonts, so this holds the same lock as the text methods.
  std::lock_guard<std::recursive_mutex> lock(CairoFontMutex());
  if (mCairo.context) {
    // A borrowed surface lives on after the context, so pending drawing is completed for code that
    // reads its pixels directly.
    if (!mOwnsSurface && mCairo.surface) cairo_surface_flush(mCairo.surface);
    cairo_destroy(mCairo.context);
  }
  if (mCairo.surface && mOwnsSurface) cairo_surface_destroy(mCairo.surface);
  mCairo.context = nullptr;
  mCairo.surface = nullptr;
  mClipDepth = 0;
  mScaledFont = nullptr;
}

// A cairo context keeps its first error for good, so one check here stops all later drawing. The
// helpers that use mCairo.context directly rely on their caller having checked it this way.
cairo_t* LCairoDC::Cr() const {
  cairo_t* cr = mCairo.context;
  return cr && cairo_status(cr) == CAIRO_STATUS_SUCCESS ? cr : nullptr;
}

cairo_surface_t* LCairoDC::get_CairoSurface() const { return mCairo.surface; }
cairo_t* LCairoDC::get_Target() const {
  // Whoever draws with the context directly may change its font.
  mFontApplied = false;
  mScaledFont = nullptr;
  return mCairo.context;
}

// --- state ---

void LCairoDC::get_Scale(double* sx, double* sy) {
  if (sx) *sx = mScaleX;
  if (sy) *sy = mScaleY;
}

// Factors multiply onto the scale already set: 2 and then 1.5 leaves 3. Zero or non-finite factors
// are refused, since a matrix that cannot be inverted would put the context into its error state.
void LCairoDC::put_Scale(double sx, double sy) {
  if (!std::isfinite(sx) || !std::isfinite(sy) || sx == 0.0 || sy == 0.0) return;
  if (cairo_t* cr = Cr()) cairo_scale(cr, sx, sy);
  // A scaled font belongs to the matrix it was fetched under, while the selected face and size
  // remain valid.
  mScaledFont = nullptr;
  mScaleX *= sx;
  mScaleY *= sy;
}

LSize LCairoDC::get_Size() {
  if (mWidth == 0 && mHeight == 0 && mCairo.surface &&
      cairo_surface_get_type(mCairo.surface) == CAIRO_SURFACE_TYPE_IMAGE)
    return LSize(cairo_image_surface_get_width(mCairo.surface),
                 cairo_image_surface_get_height(mCairo.surface));
  return LSize(static_cast<int>(mWidth), static_cast<int>(mHeight));
}

void LCairoDC::AddPage() {
  if (cairo_t* cr = Cr()) cairo_show_page(cr);
}

// --- cairo state from the value types ---

void LCairoDC::SetSource(LColor const& color, bool withAlpha) {
  // Without withAlpha the colour is painted fully opaque, whatever its own alpha.
  cairo_set_source_rgba(mCairo.context, color.CairoRed(), color.CairoGreen(), color.CairoBlue(),
                        withAlpha ? color.CairoAlpha() : 1.0);
}

// Loads the complete pen before each stroke, because fills, text and earlier pens leave their own
// source, dashes and line width in the context.
void LCairoDC::ApplyPen() {
  cairo_t* cr = Cr();
  if (!cr) return;
  SetSource(mPen.color, true);
  double const* table = nullptr;
  int count = 0;
  switch (mPen.style) {
    case kPenDash: table = gDash; count = 1; break;
    case kPenLongDash: table = gLongDash; count = 1; break;
    case kPenDot: table = gDot; count = 2; break;
    case kPenDashDot: table = gDashDot; count = 4; break;
    case kPenDashDotDot: table = gDashDotDot; count = 6; break;
    default: break;
  }
  double width = mPen.width > 0 ? mPen.width : 0.0;
  // A zero width would make every dash zero, which cairo treats as an error.
  if (table && width > 0) {
    // Lengths grow with the pen: a dash-dot pen 3 wide gives 12, 12, 3, 12.
    double dashes[6];
    for (int i = 0; i < count; ++i) dashes[i] = table[i] * width;
    cairo_set_dash(cr, dashes, count, 0);
  } else {
    // Clears dashes that an earlier pen may have left.
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  cairo_set_line_width(cr, width);
}

void LCairoDC::ApplyFont(LFont const& font) {
  std::lock_guard<std::recursive_mutex> lock(CairoFontMutex());
  SelectFont(font);
}

// The caller must hold the font mutex. An empty family leaves the context's font as it is.
void LCairoDC::SelectFont(LFont const& font) {
  cairo_t* cr = Cr();
  if (!cr || font.family.empty()) return;
  // Setting the same face and size again still makes cairo look the scaled
  // font up anew for the next text.
  if (mFontApplied && mApplied.size == font.size && mApplied.bold == font.bold &&
      mApplied.italic == font.italic && mApplied.family == font.family)
    return;
  if (!mFaces) mFaces = std::make_unique<LCairoFaceCache>();
  mScaledFont = nullptr;
  // The font is remembered only when Select reports success, otherwise the next text selects it
  // again.
  mFontApplied = mFaces->Select(cr, font);
  cairo_set_font_size(cr, font.size);
  if (mFontApplied) mApplied = font;
}

// The pointer is borrowed, as cairo_get_scaled_font adds no reference. It is kept only while the
// applied font is known, and every change of face, size or matrix made here clears it; otherwise
// it is fetched anew for each call.
cairo_scaled_font_t* LCairoDC::ScaledFont(cairo_t* cr) {
  if (!mFontApplied) return cairo_get_scaled_font(cr);
  if (!mScaledFont) mScaledFont = cairo_get_scaled_font(cr);
  return mScaledFont;
}

// --- measuring ---

LSize const& LCairoDC::get_TextSize(LVector<char> const& utf8, LFont const* font) {
  std::lock_guard<std::recursive_mutex> lock(CairoFontMutex());
  // The result is returned by reference to this member, so it holds only until the next
  // measurement. Clearing it first makes the early returns give 0 by 0.
  mTextSize = LSize();
  cairo_t* cr = Cr();
  if (!cr) return mTextSize;
  SelectFont(font ? *font : mFont);
  if (utf8.empty()) return mTextSize;
  std::vector<char> scratch;
  char const* text = CairoText(utf8, scratch);
  cairo_text_extents_t te;
  if (!mFaces) mFaces = std::make_unique<LCairoFaceCache>();
  if (!mFaces->Extents().Measure(cr, text, te)) return mTextSize;
  // A blank has no ink and would measure 0 wide, so its advance is used. The size of 2 counts the
  // terminating zero.
  bool loneBlank = utf8.size() == 2 && utf8[0] == ' ' && utf8[1] == '\0';
  // Adding 0.5 before the cut rounds to the nearest pixel: a bearing of 0.6 and an ink width of
  // 20.2 give 21.3, stored as 21.
  mTextSize.width = static_cast<int>(loneBlank ? te.x_advance + 0.5 : te.x_bearing + te.width + 0.5);
  mTextSize.height = static_cast<int>(te.height - te.y_bearing + 0.5);
  return mTextSize;
}

// Measures from the glyph table first. An empty text, a lone blank or a failed table lookup goes
// through UTF-8 to the other overload, which takes the lock again for itself.
LSize const& LCairoDC::get_TextSize(std::wstring const& text, LFont const* font) {
  {
    std::lock_guard<std::recursive_mutex> lock(CairoFontMutex());
    cairo_t* cr = Cr();
    // A lone blank measures its advance, which the table does not give.
    if (cr && !text.empty() && !(text.size() == 1 && text[0] == L' ')) {
      SelectFont(font ? *font : mFont);
      if (!mFaces) mFaces = std::make_unique<LCairoFaceCache>();
      int width = 0, height = 0;
      if (mFaces->Glyphs().Measure(ScaledFont(cr), text.data(), text.size(), width, height, true)) {
        mTextSize = LSize(width, height);
        return mTextSize;
      }
    }
  }
  thread_local LVector<char> utf8;
  CairoUTF8(text, utf8);
  return get_TextSize(utf8, font);
}

LSize LCairoDC::get_TextSize(LString const& text) { return get_TextSize(text, nullptr); }

// Gives the rounded advance, which unlike an ink width includes trailing blanks; 0 for an empty
// text or a failed context.
int LCairoDC::get_TextExtents(LVector<char> const& utf8, LFont const* font) {
  std::lock_guard<std::recursive_mutex> lock(CairoFontMutex());
  cairo_t* cr = Cr();
  if (!cr) return 0;
  SelectFont(font ? *font : mFont);
  if (utf8.empty()) return 0;
  std::vector<char> scratch;
  cairo_text_extents_t te;
  cairo_text_extents(cr, CairoText(utf8, scratch), &te);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) return 0;
  return static_cast<int>(te.x_advance + 0.5);
}

void LCairoDC::get_FontExtents(int& height, int& gap, LFont const* font) {
  std::lock_guard<std::recursive_mutex> lock(CairoFontMutex());
  height = 0;
  gap = 0;
  cairo_t* cr = Cr();
  if (!cr) return;
  SelectFont(font ? *font : mFont);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) return;
  height = static_cast<int>(fe.ascent + fe.descent + 0.5);
  // Taken from the rounded height so that the two add up to the rounded line height: ascent 11.6,
  // descent 3.1 and line height 16.4 give a height of 15 and a gap of 1.
  gap = static_cast<int>(fe.height - height + 0.5);
}

// --- device range ---

bool LCairoDC::Near(double x, double y) const {
  // The limit applies after the matrix: at a scale of 2, x = 3000000 lands on 6000000 and is not
  // near. NaN fails the comparison and counts as far.
  cairo_user_to_device(mCairo.context, &x, &y);
  return std::fabs(x) < kFarDevice && std::fabs(y) < kFarDevice;
}

// A near point stays exactly as given.
void LCairoDC::Clamp(double& x, double& y) const {
  cairo_t* cr = mCairo.context;
  // Clamping happens in device pixels and is converted back, so at a scale of 2, x = 3000000
  // returns as 2097152.
  double dx = x, dy = y;
  cairo_user_to_device(cr, &dx, &dy);
  if (std::fabs(dx) < kFarDevice && std::fabs(dy) < kFarDevice) return;
  dx = std::clamp(dx, -kFarDevice, kFarDevice);
  dy = std::clamp(dy, -kFarDevice, kFarDevice);
  cairo_device_to_user(cr, &dx, &dy);
  x = dx;
  y = dy;
}

void LCairoDC::MoveTo(double x, double y) {
  Clamp(x, y);
  cairo_move_to(mCairo.context, x, y);
}

void LCairoDC::LineTo(double x, double y) {
  Clamp(x, y);
  cairo_line_to(mCairo.context, x, y);
}

// Clamps two opposite corners rather than position and size, so a box reaching far out on both
// sides still covers the surface. It adds to the current path, which lets callers collect several
// boxes.
void LCairoDC::Rectangle(double x, double y, double w, double h) {
  double x1 = x + w, y1 = y + h;
  Clamp(x, y);
  Clamp(x1, y1);
  cairo_rectangle(mCairo.context, x, y, x1 - x, y1 - y);
}

// --- strokes ---

void LCairoDC::DrawLine(int x1, int y1, int x2, int y2) {
  cairo_t* cr = Cr();
  if (!cr || mPen.style == kPenNull) return;
  ApplyPen();
  double h = mPen.width / 2.0;
  cairo_new_path(cr);
  MoveTo(DeviceX(x1) + h, DeviceY(y1) + h);
  LineTo(DeviceX(x2) + h, DeviceY(y2) + h);
  cairo_stroke(cr);
}

void LCairoDC::DrawLine(LPoint const& from, LPoint const& to) { DrawLine(from.x, from.y, to.x, to.y); }

// Builds an open path from the points, moved by shift on both axes; closing it is left to the
// caller.
void LCairoDC::PolylinePath(LVector<LPoint> const& points, double shift) {
  cairo_t* cr = mCairo.context;
  cairo_new_path(cr);
  for (std::size_t i = 0; i < points.size(); ++i) {
    double x = DeviceX(points[i].x) + shift;
    double y = DeviceY(points[i].y) + shift;
    if (i == 0)
      MoveTo(x, y);
    else
      LineTo(x, y);
  }
}

void LCairoDC::DrawLine(LVector<LPoint> const& points) {
  cairo_t* cr = Cr();
  if (!cr || mPen.style == kPenNull || points.size() < 2) return;
  ApplyPen();
  PolylinePath(points, mPen.width / 2.0);
  cairo_stroke(cr);
}

void LCairoDC::DrawPolygon(LVector<LPoint> const& points) {
  cairo_t* cr = Cr();
  if (!cr || mPen.style == kPenNull || points.size() < 3) return;
  ApplyPen();
  double h = mPen.width / 2.0;
  PolylinePath(points, h);
  // The path stays open even though it returns to its start, so cairo draws caps rather than a
  // join at this corner.
  LineTo(DeviceX(points[0].x) + h, DeviceY(points[0].y) + h);
  cairo_stroke(cr);
}

void LCairoDC::DrawRectangle(int x, int y, int width, int height) {
  cairo_t* cr = Cr();
  if (!cr || mPen.style == kPenNull) return;
  ApplyPen();
  double pw = mPen.width;
  cairo_new_path(cr);
  // Insetting by half the pen keeps the ink inside the box: with a pen 4 wide, a box 100 wide gets
  // a path 96 wide, and the ink spans 100.
  Rectangle(DeviceX(x) + pw / 2, DeviceY(y) + pw / 2, width - pw, height - pw);
  cairo_stroke(cr);
}

void LCairoDC::DrawRectangle(LRect const& rect) { DrawRectangle(rect.x, rect.y, rect.width, rect.height); }

void LCairoDC::RoundedPath(double x, double y, double w, double h, double r) {
  double x1 = x + w, y1 = y + h;
  Clamp(x, y);
  Clamp(x1, y1);
  w = x1 - x;
  h = y1 - y;
  // A radius that does not fit becomes half the side, first by width and then by height: 20 in a
  // box of 30 by 20 becomes 15 and then 10.
  if (r > w - r) r = w / 2;
  if (r > h - r) r = h / 2;
  // The negated test also catches NaN, and a negative radius from a box narrower than the pen;
  // both end as square corners.
  if (!(r > 0)) r = 0;
  double k = kKappa * r;
  cairo_t* cr = mCairo.context;
  cairo_new_path(cr);
  // Runs clockwise from the left end of the top edge, each edge followed by its corner curve. The
  // corners were clamped above, so cairo is called directly.
  cairo_move_to(cr, x + r, y);
  cairo_line_to(cr, x + w - r, y);
  cairo_curve_to(cr, x + w - r + k, y, x + w, y + r - k, x + w, y + r);
  cairo_line_to(cr, x + w, y + h - r);
  cairo_curve_to(cr, x + w, y + h - r + k, x + w - r + k, y + h, x + w - r, y + h);
  cairo_line_to(cr, x + r, y + h);
  cairo_curve_to(cr, x + r - k, y + h, x, y + h - r + k, x, y + h - r);
  cairo_line_to(cr, x, y + r);
  cairo_curve_to(cr, x, y + r - k, x + r - k, y, x + r, y);
  cairo_close_path(cr);
}

void LCairoDC::DrawRoundedRectangle(int x, int y, int width, int height, double radius) {
  cairo_t* cr = Cr();
  if (!cr || mPen.style == kPenNull || !std::isfinite(radius)) return;
  ApplyPen();
  double pw = mPen.width;
  RoundedPath(DeviceX(x) + pw / 2, DeviceY(y) + pw / 2, width - pw, height - pw, radius);
  cairo_stroke(cr);
}

void LCairoDC::DrawEllipse(int x, int y, int width, int height) {
  cairo_t* cr = Cr();
  if (!cr || mPen.style == kPenNull || width <= 0 || height <= 0) return;
  double pw = mPen.width;
  double rx = (width - pw) / 2, ry = (height - pw) / 2;
  // A pen as wide as the box leaves no radius; scaling by zero would break the context.
  if (rx <= 0 || ry <= 0 || !Near(DeviceX(x), DeviceY(y)) || !Near(DeviceX(x) + width, DeviceY(y) + height)) return;
  ApplyPen();
  cairo_new_path(cr);
  // The scale applies only while the unit circle is added to the path. Stroking after the restore
  // keeps the pen equally wide all round.
  cairo_save(cr);
  cairo_translate(cr, DeviceX(x) + width / 2.0, DeviceY(y) + height / 2.0);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_stroke(cr);
}

// --- fills ---

void LCairoDC::FillRectangle(int x, int y, int width, int height) {
  cairo_t* cr = Cr();
  if (!cr || mBrush.IsEmpty()) return;
  cairo_new_path(cr);
  Rectangle(DeviceX(x), DeviceY(y), width, height);
  // The pattern comes before the colour because a default brush has an opaque black pattern but an
  // unset colour.
  if (mBrush.get_Pattern())
    cairo_set_source(cr, mBrush.get_Pattern());
  else
    SetSource(mBrush.get_Color(), true);
  cairo_fill(cr);
}

void LCairoDC::FillRectangle(LRect const& rect) { FillRectangle(rect.x, rect.y, rect.width, rect.height); }

// All boxes go into one path with one fill, so where boxes of positive size overlap, a
// half-transparent brush is applied once, not twice.
void LCairoDC::FillRectangles(LVector<LRect> const& rects) {
  cairo_t* cr = Cr();
  if (!cr || mBrush.IsEmpty()) return;
  cairo_new_path(cr);
  for (LRect const& r : rects) Rectangle(DeviceX(r.x), DeviceY(r.y), r.width, r.height);
  if (mBrush.get_Pattern())
    cairo_set_source(cr, mBrush.get_Pattern());
  else
    SetSource(mBrush.get_Color(), true);
  cairo_fill(cr);
}

void LCairoDC::FillEllipse(int x, int y, int width, int height) {
  cairo_t* cr = Cr();
  if (!cr || mBrush.IsEmpty() || width < 1 || height < 1) return;
  // Clamping corners would change the shape, so an ellipse with a far corner is left out whole.
  if (!Near(DeviceX(x), DeviceY(y)) || !Near(DeviceX(x) + width, DeviceY(y) + height)) return;
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, DeviceX(x) + width / 2.0, DeviceY(y) + height / 2.0);
  cairo_scale(cr, width / 2.0, height / 2.0);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  if (mBrush.get_Pattern())
    cairo_set_source(cr, mBrush.get_Pattern());
  else
    SetSource(mBrush.get_Color(), true);
  cairo_fill(cr);
}

void LCairoDC::FillPolygon(LVector<LPoint> const& points) {
  cairo_t* cr = Cr();
  if (!cr || mBrush.IsEmpty() || points.size() < 3) return;
  // The same half-pen shift as in DrawPolygon, so filling and outline of the same points line up.
  PolylinePath(points, mPen.width / 2.0);
  cairo_close_path(cr);
  if (mBrush.get_Pattern())
    cairo_set_source(cr, mBrush.get_Pattern());
  else
    SetSource(mBrush.get_Color(), true);
  cairo_fill(cr);
}

void LCairoDC::FillRoundedRectangle(int x, int y, int width, int height, double radius) {
  cairo_t* cr = Cr();
  if (!cr || mBrush.IsEmpty() || !std::isfinite(radius)) return;
  RoundedPath(DeviceX(x), DeviceY(y), width, height, radius);
  if (mBrush.get_Pattern())
    cairo_set_source(cr, mBrush.get_Pattern());
  else
    SetSource(mBrush.get_Color(), true);
  cairo_fill(cr);
}

// A point is painted with the brush, not the pen, so an empty brush leaves no mark.
void LCairoDC::DrawPoint(int x, int y) { FillRectangle(x, y, 1, 1); }

void LCairoDC::FillGradient(LRect const& rect, LColor const& from, LColor const& to,
                            ELOrientation orientation) {
  cairo_t* cr = Cr();
  if (!cr) return;
  double x = DeviceX(rect.x), y = DeviceY(rect.y);
  // The end colour is reached one unit before the far edge: a box 100 wide starting at 0 reaches
  // it at 99, and cairo extends it over the rest. Other orientations run from top to bottom.
  cairo_pattern_t* p = orientation == kOrientationLeftToRight
                           ? cairo_pattern_create_linear(x, y, x + rect.width - 1, y)
                           : cairo_pattern_create_linear(x, y, x, y + rect.height - 1);
  if (cairo_pattern_status(p) == CAIRO_STATUS_SUCCESS) {
    cairo_pattern_add_color_stop_rgba(p, 0, from.CairoRed(), from.CairoGreen(), from.CairoBlue(),
                                      from.CairoAlpha());
    cairo_pattern_add_color_stop_rgba(p, 1, to.CairoRed(), to.CairoGreen(), to.CairoBlue(),
                                      to.CairoAlpha());
    cairo_new_path(cr);
    Rectangle(x, y, rect.width, rect.height);
    cairo_set_source(cr, p);
    cairo_fill(cr);
  }
  // The context holds its own reference while the pattern is its source, so this one can go.
  cairo_pattern_destroy(p);
}

// --- bitmaps ---

void LCairoDC::DrawBitmap(LBitmap const& bitmap, int x, int y) {
  cairo_t* cr = Cr();
  cairo_surface_t* s = bitmap.get_Surface();
  if (!cr || !s || !Near(DeviceX(x), DeviceY(y))) return;
  // The offset places the bitmap's top left corner. Outside the bitmap the source is transparent,
  // so painting the whole clip area changes nothing there.
  cairo_set_source_surface(cr, s, DeviceX(x), DeviceY(y));
  cairo_paint(cr);
}

void LCairoDC::DrawBitmapWithAlpha(LBitmap const& bitmap, int x, int y, unsigned char transparency) {
  cairo_t* cr = Cr();
  cairo_surface_t* s = bitmap.get_Surface();
  if (!cr || !s || !Near(DeviceX(x), DeviceY(y))) return;
  cairo_set_source_surface(cr, s, DeviceX(x), DeviceY(y));
  // Transparency runs against alpha: 0 draws the bitmap in full, 51 at 0.8 and 255 not at all.
  cairo_paint_with_alpha(cr, 1.0 - transparency / 255.0);
}

// --- text ---

void LCairoDC::ShowTextAt(std::wstring const& text, char const* utf8, double x, double y) {
  // text and utf8 must hold the same characters: glyphs are placed from text, while the fallback
  // and the clusters read utf8. The caller holds the font mutex and has checked the context.
  cairo_t* cr = mCairo.context;
  // Text that starts far out is placed from its own point (cairo's would
  // have wrapped), and only its glyphs near the surface are drawn.
  bool const nearStart = Near(x, y);
  if (nearStart) cairo_move_to(cr, x, y);
  if (!mFaces) mFaces = std::make_unique<LCairoFaceCache>();
  // The glyphs from the table rather than cairo mapping the text again, from
  // the current point as cairo keeps it; with the text and its clusters where
  // the surface writes them, as cairo_show_text does.
  std::vector<cairo_glyph_t>& glyphs = mFaces->GlyphBuffer();
  std::vector<cairo_text_cluster_t>& clusters = mFaces->ClusterBuffer();
  bool const withText = cairo_surface_has_show_text_glyphs(cairo_get_target(cr));
  double cx = x, cy = y;
  if (nearStart) cairo_get_current_point(cr, &cx, &cy);
  if (!mFaces->Glyphs().Place(ScaledFont(cr), text.data(), text.size(), cx, cy, glyphs,
                              withText ? &clusters : nullptr)) {
    // Cairo maps the text itself from the current point, which was set only for a near start; a
    // far text is dropped here.
    if (nearStart) cairo_show_text(cr, utf8);
    return;
  }
  auto const near = [this](cairo_glyph_t const& glyph) { return Near(glyph.x, glyph.y); };
  bool cut = false;
  // A line runs from its first glyph to its last: with both near, all are.
  if (!glyphs.empty() && (!near(glyphs.front()) || !near(glyphs.back()))) {
    auto const far = std::remove_if(glyphs.begin(), glyphs.end(), [&](cairo_glyph_t const& g) { return !near(g); });
    cut = far != glyphs.end();
    glyphs.erase(far, glyphs.end());
  }
  if (glyphs.empty()) return;
  // The clusters map the whole text: a cut text goes without them.
  if (!withText || cut) return cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
  // The -1 makes cairo find the end of utf8 by its terminating zero, and the flags of 0 say that
  // clusters run in glyph order.
  cairo_show_text_glyphs(cr, utf8, -1, glyphs.data(), static_cast<int>(glyphs.size()), clusters.data(),
                         static_cast<int>(clusters.size()), cairo_text_cluster_flags_t(0));
}

// Draws the offset copies of an effect first, then the text over them, then strike-through and
// underline. Only text without an effect uses the colour's alpha. The lock is held throughout, and
// the measuring call inside takes it again, which needs a recursive mutex.
void LCairoDC::DrawText(LString const& text, int x, int y) {
  std::lock_guard<std::recursive_mutex> lock(CairoFontMutex());
  cairo_t* cr = Cr();
  if (!cr) return;
  SelectFont(mFont);
  // A text just measured (as a label's is) kept its UTF-8 in the table.
  if (!mFaces) mFaces = std::make_unique<LCairoFaceCache>();
  char const* s = mFaces->Glyphs().KeptUTF8(ScaledFont(cr), text.data(), text.size());
  // One buffer for every text drawn on the thread, not one each.
  thread_local std::vector<char> utf8;
  if (!s) {
    CairoUTF8(text, utf8);
    s = utf8.data();
  }
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  double bx = DeviceX(x);
  // y is the top of the line while cairo wants the baseline: y = 100 with a line height of 18 and
  // a descent of 4 gives 114.
  double by = DeviceY(y) - fe.descent + fe.height;
  cairo_new_path(cr);
  switch (mFont.effect) {
    case 1:  // raised
    case 2: {  // sunken
      // Effect 1 puts light copies above and left and dark ones below and right; effect 2 swaps
      // the two greys.
      double first = mFont.effect == 1 ? 0.99 : 0.33;
      double second = mFont.effect == 1 ? 0.33 : 0.99;
      cairo_set_source_rgba(cr, first, first, first, 0.5);
      ShowTextAt(text, s, bx - 1.1, by);
      ShowTextAt(text, s, bx - 1.1, by - 1.1);
      ShowTextAt(text, s, bx, by - 1.1);
      cairo_set_source_rgba(cr, second, second, second, 0.5);
      ShowTextAt(text, s, bx + 1.1, by);
      ShowTextAt(text, s, bx + 1.1, by + 1.1);
      ShowTextAt(text, s, bx, by + 1.1);
      SetSource(mTextColor, false);
      ShowTextAt(text, s, bx, by);
      break;
    }
    case 3:  // outline
      // The outline is a stroke, so the width and dashes left by an earlier pen must be replaced.
      cairo_set_line_width(cr, 1.0);
      cairo_set_dash(cr, nullptr, 0, 0);
      SetSource(mTextColor, false);
      if (!Near(bx, by)) break;
      cairo_move_to(cr, bx, by);
      cairo_text_path(cr, s);
      cairo_stroke(cr);
      break;
    case 4: {  // shadow
      // The shadow moves further out as the font grows: size 20 gives an offset of 1.5.
      double d = mFont.size / 40.0 + 1.0;
      cairo_set_source_rgba(cr, 0.33, 0.33, 0.33, 0.5);
      ShowTextAt(text, s, bx + d, by + d);
      SetSource(mTextColor, false);
      ShowTextAt(text, s, bx, by);
      break;
    }
    default:
      SetSource(mTextColor, true);
      ShowTextAt(text, s, bx, by);
      break;
  }
  cairo_new_path(cr);

  if (!mFont.strikeThrough && !mFont.underline) return;
  int tw = get_TextSize(text, nullptr).width;
  LPen saved = mPen;
  // DrawLine works with mPen, so the pen is borrowed here and put back at the end. The thickness
  // is a twelfth of the font size but at least 1: size 36 gives 3.
  mPen = LPen(mTextColor, mFont.size / 12 > 1 ? mFont.size / 12 : 1, kPenSolid);
  if (mFont.strikeThrough) {
    int ym = SaturatedSum(y, static_cast<int>(fe.height * 0.5));
    // Summed in 64 bits, because x plus the text width may not fit an int.
    DrawLine(SaturatedSum(x, -2), ym, SaturatedInt(std::int64_t(x) + tw + 1), ym);
  }
  if (mFont.underline) {
    int yu = SaturatedSum(y, static_cast<int>(fe.height));
    DrawLine(x, yu, SaturatedInt(std::int64_t(x) + tw - 1), yu);
  }
  mPen = saved;
}

bool LCairoDC::DrawLabel(LString const& text, LRect const& box, int align, float spacing) {
  return LT::DrawLabel(this, text, box, align, spacing, false);
}

// --- clip stack ---

void LCairoDC::PushClip(int x, int y, int width, int height) {
  cairo_t* cr = Cr();
  if (!cr) return;
  // Each counted push has one cairo_save behind it for PopClip to undo. A new clip is intersected
  // with the current one, so nesting can only shrink the area.
  ++mClipDepth;
  cairo_save(cr);
  cairo_new_path(cr);
  Rectangle(DeviceX(x), DeviceY(y), width, height);
  cairo_clip(cr);
}

void LCairoDC::PushClip(LRect const& rect) { PushClip(rect.x, rect.y, rect.width, rect.height); }

void LCairoDC::PushClip(LVector<LRect> const& rects) {
  cairo_t* cr = Cr();
  if (!cr) return;
  ++mClipDepth;
  cairo_save(cr);
  cairo_new_path(cr);
  // Boxes of positive size form one area, their union. An empty list leaves an empty path, which
  // clips everything away.
  for (LRect const& r : rects) Rectangle(DeviceX(r.x), DeviceY(r.y), r.width, r.height);
  cairo_clip(cr);
}

void LCairoDC::PopClip() {
  // A cairo_restore without a matching save would put the context into its error state, so surplus
  // calls are ignored.
  if (mClipDepth == 0) return;
  --mClipDepth;
  mFontApplied = false;  // the restored state has the font from before the clip
  mScaledFont = nullptr;
  if (mCairo.context) cairo_restore(mCairo.context);
}

// --- output ---

void LCairoDC::SaveToPNG(unsigned char*& data, unsigned int& size) {
  // Every failure leaves null and 0. On success the caller owns the array and must free it with
  // delete[].
  data = nullptr;
  size = 0;
  if (!mCairo.surface || cairo_surface_status(mCairo.surface) != CAIRO_STATUS_SUCCESS) return;
  std::vector<unsigned char> bytes;
  if (cairo_surface_write_to_png_stream(mCairo.surface, AppendPNG, &bytes) != CAIRO_STATUS_SUCCESS ||
      bytes.empty())
    return;
  data = new (std::nothrow) unsigned char[bytes.size()];
  if (!data) return;
  std::copy(bytes.begin(), bytes.end(), data);
  size = static_cast<unsigned int>(bytes.size());
}

LDocumentBytes LCairoDC::EncodeImage(ELImageFormat format) {
  cairo_surface_t* surface = mCairo.surface;
  if (!surface) return LDocumentBytes();
  // Completes pending drawing before the encoders read the surface.
  cairo_surface_flush(surface);
  unsigned char* data = nullptr;
  unsigned long size = 0;
  switch (format) {
    case kImagePNG: {
      unsigned int png = 0;
      SaveToPNG(data, png);
      // The buffer kind has to match the allocation: SaveToPNG uses new[], while the JPEG and BMP
      // buffers are passed on as malloc memory.
      return LDocumentBytes(data, png, kBufferNewArray);
    }
    case kImageJPEG:
      if (!cairo_image_surface_save_to_jpeg(surface, &data, &size)) size = 0;
      return LDocumentBytes(data, static_cast<unsigned int>(size), kBufferMalloc);
    case kImageBMP:
      if (!cairo_image_surface_save_to_bmp(surface, &data, &size)) size = 0;
      return LDocumentBytes(data, static_cast<unsigned int>(size), kBufferMalloc);
  }
  return LDocumentBytes();
}

}  // namespace LT
