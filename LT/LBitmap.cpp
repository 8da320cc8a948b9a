/*
 * Keeps a picture as a cairo image surface and loads, saves, edits and derives pictures from it.
 * The surface sits in a reference-counted record that several bitmaps may share, so editing
 * methods first call OnChange to get a record of their own and only then touch pixels, either
 * directly or through a cairo context. Deriving methods leave their source alone and hand a new
 * surface to a fresh bitmap. Loading ends in LoadData, which picks the decoder from the leading
 * bytes. A failed load or allocation shows as a bitmap without a surface.
 */
#include "LT/LBitmap.h"

#include <cairo.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "LT/LBase64.h"
#include "LT/LCairoDC.h"
#include "LT/LDownload.h"
#include "LT/LFile.h"
#include "LT/LFileRead.h"
#include "LT/LImageCodec.h"

namespace LT {

namespace {

// The parameters are 64 bits wide so that a large unsigned size arrives as it is instead of
// turning negative. Both sides are limited before the product is formed, which keeps the
// multiplication from overflowing.
bool SizeAcceptable(long long width, long long height) {
  return width > 0 && height > 0 && width <= LBitmap::kMaxDimension &&
         height <= LBitmap::kMaxDimension &&
         static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) <= LBitmap::kMaxPixels;
}

// A new image surface, or null when the size is refused or cairo fails.
cairo_surface_t* NewImage(cairo_format_t format, long long width, long long height) {
  if (!SizeAcceptable(width, height)) return nullptr;
  cairo_surface_t* s =
      cairo_image_surface_create(format, static_cast<int>(width), static_cast<int>(height));
  // Cairo reports failure through an error surface, not a null pointer, so the status decides, and
  // the error surface is released as well.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

bool IsImage(cairo_surface_t* s) {
  return s && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
         cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE;
}

// Every format but RGB24 is mapped to ARGB32. Copies therefore always have four bytes per pixel,
// which the row-editing code relies on.
cairo_format_t FormatOf(cairo_surface_t* s) {
  return cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24 ? CAIRO_FORMAT_RGB24
                                                                  : CAIRO_FORMAT_ARGB32;
}

// Paints src into dst; false when cairo reports an error.
bool PaintInto(cairo_surface_t* dst, cairo_surface_t* src, double x, double y,
               cairo_operator_t op, double alpha = 1.0) {
  cairo_t* cr = cairo_create(dst);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    return false;
  }
  // SOURCE overwrites the target, alpha included, while OVER blends onto what is there. The flush
  // at the end completes the drawing, so that code reading the pixels directly sees it.
  cairo_set_operator(cr, op);
  cairo_set_source_surface(cr, src, x, y);
  if (alpha >= 1.0)
    cairo_paint(cr);
  else
    cairo_paint_with_alpha(cr, alpha);
  bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_flush(dst);
  return ok;
}

// The same content kind (RGB24 or ARGB32) and size, with src's pixels; null on failure.
cairo_surface_t* CopyImage(cairo_surface_t* src) {
  // The width, height and format queries only make sense for image surfaces, so any other kind, a
  // null or a surface in error is turned away first. The caller owns the returned copy.
  if (!IsImage(src)) return nullptr;
  cairo_surface_t* dst = NewImage(FormatOf(src), cairo_image_surface_get_width(src),
                                  cairo_image_surface_get_height(src));
  if (!dst) return nullptr;
  if (!PaintInto(dst, src, 0, 0, CAIRO_OPERATOR_SOURCE)) {
    cairo_surface_destroy(dst);
    return nullptr;
  }
  return dst;
}

struct PngReader {
  unsigned char const* data;
  size_t left;
};

cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length) {
  PngReader* r = static_cast<PngReader*>(closure);
  // Cairo expects exactly the length it asks for. A truncated picture thus ends in a read error,
  // and the copy never runs past the buffer.
  if (length > r->left) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, r->data, length);
  r->data += length;
  r->left -= length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t WritePng(void* closure, unsigned char const* data, unsigned int length) {
  std::vector<char>* out = static_cast<std::vector<char>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

uint32_t BigEndian32(unsigned char const* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// A PNG starts with an 8-byte signature, then a 4-byte chunk length and the chunk name at offset
// 12, with width and height at 16 and 20, so 24 bytes are needed for the check. Shorter data or
// another first chunk goes on to cairo, which judges it.
cairo_surface_t* DecodePng(char const* data, unsigned size) {
  unsigned char const* u = reinterpret_cast<unsigned char const*>(data);
  // The size is in the header chunk: refuse a huge image before anything is allocated.
  if (size >= 24 && std::memcmp(u + 12, "IHDR", 4) == 0 &&
      !SizeAcceptable(BigEndian32(u + 16), BigEndian32(u + 20)))
    return nullptr;
  PngReader reader{u, size};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

// Runs edit(row, width) on each row of 4-byte pixels of the bitmap's own
// (unshared) surface, then tells cairo the pixels changed.
template <class Edit>
void EditPixelRows(LBitmap& bitmap, Edit edit) {
  // Detaching comes before the surface is fetched, because OnChange may replace the record. A
  // pointer taken earlier would lead to pixels that other bitmaps still show.
  bitmap.OnChange();
  cairo_surface_t* s = bitmap.get_Surface();
  if (!s) return;
  unsigned w = bitmap.get_Width(), h = bitmap.get_Height(), stride = bitmap.get_Stride();
  unsigned char* data = bitmap.get_Data();
  for (unsigned y = 0; y < h; ++y) edit(data + static_cast<size_t>(y) * stride, w);
  cairo_surface_mark_dirty(s);
}

// Runs draw(cr) on a cairo context over the bitmap's own (unshared) surface.
template <class Draw>
void DrawOnSurface(LBitmap& bitmap, Draw draw) {
  bitmap.OnChange();
  cairo_surface_t* s = bitmap.get_Surface();
  if (!s) return;
  cairo_t* cr = cairo_create(s);
  if (cairo_status(cr) == CAIRO_STATUS_SUCCESS) draw(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
}

bool HasHttpScheme(LString const& name) {
  LString lower = name.substr(0, 8).toLower();
  return lower.startsWith(LString(L"http://")) || lower.startsWith(LString(L"https://"));
}

}  // namespace

// --- data record ------------------------------------------------------------

LBitmapData::~LBitmapData() {
  if (surface) cairo_surface_destroy(surface);
}

LBitmap_Private::LBitmap_Private() : mData(std::make_shared<LBitmapData>()) {}

// Copy on write: a sole owner keeps its record, and a sharer gets a new one with copied pixels
// while the others keep the old. Afterwards the record is never null, but its surface is when
// there was none or the copy failed.
void LBitmap_Private::OnChange() {
  if (mData && mData.use_count() == 1) return;
  auto fresh = std::make_shared<LBitmapData>();
  if (mData && mData->surface) fresh->surface = CopyImage(mData->surface);
  mData = std::move(fresh);
}

// Takes ownership of s and releases the surface held before, so s must not be that same surface.
// The record is changed in place, and every bitmap sharing it would see the new picture; call
// OnChange first unless the record is new.
void LBitmap_Private::SetSurface(cairo_surface_t* s) {
  if (mData->surface) cairo_surface_destroy(mData->surface);
  mData->surface = s;
}

// Compares without writing: the unused fourth byte of an RGB24 pixel counts as
// 255, as if it had been set so, but shared pixels are left untouched.
bool LBitmap_Private::operator==(LBitmap_Private const& other) const {
  cairo_surface_t* a = mData ? mData->surface : nullptr;
  cairo_surface_t* b = other.mData ? other.mData->surface : nullptr;
  if (a == b) return true;
  if (!a || !b) return false;
  int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
  if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b))
    return false;
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  bool aRgb = cairo_image_surface_get_format(a) == CAIRO_FORMAT_RGB24;
  bool bRgb = cairo_image_surface_get_format(b) == CAIRO_FORMAT_RGB24;
  unsigned char const* pa = cairo_image_surface_get_data(a);
  unsigned char const* pb = cairo_image_surface_get_data(b);
  int sa = cairo_image_surface_get_stride(a), sb = cairo_image_surface_get_stride(b);
  for (int y = 0; y < h; ++y) {
    uint32_t const* ra = reinterpret_cast<uint32_t const*>(pa + static_cast<size_t>(y) * sa);
    uint32_t const* rb = reinterpret_cast<uint32_t const*>(pb + static_cast<size_t>(y) * sb);
    for (int x = 0; x < w; ++x) {
      // An RGB24 pixel stored as 0x00102030 thus equals an ARGB32 pixel 0xFF102030.
      uint32_t va = aRgb ? (ra[x] | 0xFF000000u) : ra[x];
      uint32_t vb = bRgb ? (rb[x] | 0xFF000000u) : rb[x];
      if (va != vb) return false;
    }
  }
  return true;
}

// --- construction -----------------------------------------------------------

LBitmap::LBitmap() = default;

LBitmap::LBitmap(std::vector<char> const& bytes) {
  LoadData(bytes.data(), static_cast<unsigned>(bytes.size()));
}

LBitmap::LBitmap(LString const& name) { LoadFile(name); }

LBitmap::LBitmap(wchar_t const* name) { LoadFile(LString(name)); }

LBitmap::LBitmap(char const* base64) {
  // A null pointer decodes to no bytes, which LoadData refuses, leaving the bitmap without a
  // surface.
  std::vector<char> bytes = base64decode(base64);
  LoadData(bytes.data(), static_cast<unsigned>(bytes.size()));
}

LBitmap::LBitmap(unsigned width, unsigned height, bool alpha) {
  // A refused size gives a null surface, so callers must be ready for a bitmap of width 0.
  SetSurface(NewImage(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height));
}

LBitmap::LBitmap(cairo_surface_t* surface) {
  // The pixels are copied, so the caller keeps its own reference to the surface and must still
  // release it.
  if (surface) SetSurface(CopyImage(surface));
}

LBitmap const& LBitmap::Empty() {
  static LBitmap const empty;
  return empty;
}

namespace {
// Builds the shared empty bitmap during static initialization instead of at some later first use.
// Should another initializer call Empty() sooner, the local static is simply built then.
struct LT_HIDDEN LBitmapStaticInit {
  LBitmapStaticInit() { LBitmap::Empty(); }
};
LBitmapStaticInit gBitmapStaticInit;
}  // namespace

// --- queries ----------------------------------------------------------------

unsigned LBitmap::get_Width() const {
  cairo_surface_t* s = get_Surface();
  return s ? static_cast<unsigned>(cairo_image_surface_get_width(s)) : 0;
}

unsigned LBitmap::get_Height() const {
  cairo_surface_t* s = get_Surface();
  return s ? static_cast<unsigned>(cairo_image_surface_get_height(s)) : 0;
}

unsigned LBitmap::get_Stride() const {
  cairo_surface_t* s = get_Surface();
  return s ? static_cast<unsigned>(cairo_image_surface_get_stride(s)) : 0;
}

// The flush brings pending cairo drawing into memory before the pointer is handed out. The pointer
// is writable although the method is const and the pixels may be shared: detach with OnChange
// before writing, and mark the surface dirty afterwards, as EditPixelRows does.
unsigned char* LBitmap::get_Data() const {
  cairo_surface_t* s = get_Surface();
  if (!s) return nullptr;
  cairo_surface_flush(s);
  return cairo_image_surface_get_data(s);
}

bool LBitmap::HasAlpha() const {
  cairo_surface_t* s = get_Surface();
  return s && cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
}

// Reads the bytes in the order blue, green, red, alpha. Colours of an ARGB32 image come back as
// stored, already multiplied by alpha: pure red at alpha 128 reads as red 128. An image without
// alpha reports a as 0, and a position outside the picture gives a default colour.
LColor LBitmap::get_Color(unsigned x, unsigned y) const {
  LColor c;
  if (x >= get_Width() || y >= get_Height()) return c;
  unsigned char const* p = get_Data() + static_cast<size_t>(y) * get_Stride() + 4u * x;
  c.b = p[0];
  c.g = p[1];
  c.r = p[2];
  c.a = HasAlpha() ? p[3] : 0;
  c.flags = 0;
  return c;
}

bool LBitmap::Equal(LBitmap const& other) const {
  if (IsEmpty() || other.IsEmpty()) return IsEmpty() == other.IsEmpty();
  unsigned w = get_Width(), h = get_Height();
  if (w != other.get_Width() || h != other.get_Height()) return false;
  unsigned char const* a = get_Data();
  unsigned char const* b = other.get_Data();
  // Only the 4 * w pixel bytes of a row are compared, so padding and differing strides do not
  // matter. Unlike operator==, this takes the fourth byte of an RGB24 pixel as it is stored.
  for (unsigned y = 0; y < h; ++y)
    if (std::memcmp(a + static_cast<size_t>(y) * get_Stride(),
                    b + static_cast<size_t>(y) * other.get_Stride(), 4u * w) != 0)
      return false;
  return true;
}

// --- loading ----------------------------------------------------------------

bool LBitmap::LoadData(char const* data, unsigned size) {
  // The old picture goes first, so a failed load leaves the bitmap without one instead of showing
  // stale pixels. Bitmaps that shared it are unaffected.
  OnChange();
  SetSurface(nullptr);
  if (!data || size == 0) return false;
  unsigned char const* u = reinterpret_cast<unsigned char const*>(data);
  cairo_surface_t* s = nullptr;
  // The content decides, not a file name: 0x89 "PNG" selects PNG, a leading 0xFF selects JPEG, and
  // anything else yields no surface.
  if (size >= 5 && u[0] == 0x89 && u[1] == 'P' && u[2] == 'N' && u[3] == 'G')
    s = DecodePng(data, size);
  else if (u[0] == 0xFF)
    s = cairo_image_surface_create_from_jpeg(data, static_cast<int>(size > INT_MAX ? INT_MAX : size));
  SetSurface(s);
  return s != nullptr;
}

bool LBitmap::LoadString(LString const& base64) {
  std::vector<char> bytes = base64decode(base64);
  return LoadData(bytes.data(), static_cast<unsigned>(bytes.size()));
}

bool LBitmap::LoadFile(LString const& name) {
  OnChange();
  std::vector<char> bytes;
  // A file that can be read settles the matter: if its bytes are no picture the load fails,
  // without trying the name as a web address.
  if (ReadWholeFile(name, bytes)) return LoadData(bytes.data(), static_cast<unsigned>(bytes.size()));
  // Only an explicit web address is fetched; any other unreadable name just fails.
  if (HasHttpScheme(name) &&
      DownloadFile(bytes, name, LString(), LString(), LString()) && !bytes.empty())
    return LoadData(bytes.data(), static_cast<unsigned>(bytes.size()));
  // A new record drops the old picture here, since LoadData, which normally does so, was not
  // reached.
  mData = std::make_shared<LBitmapData>();
  return false;
}

// --- saving -----------------------------------------------------------------

void LBitmap::SaveData(std::vector<char>& out, BitmapFormat format) const {
  out.clear();
  cairo_surface_t* s = get_Surface();
  if (!s) return;
  if (format == FormatBMP || format == FormatJPEG) {
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    bool ok = format == FormatBMP ? cairo_image_surface_save_to_bmp(s, &buf, &size)
                                  : cairo_image_surface_save_to_jpeg(s, &buf, &size);
    // The encoder's buffer comes from the C heap, so it is copied out and freed; freeing null
    // after a failure is harmless.
    if (ok && buf) out.assign(reinterpret_cast<char*>(buf), reinterpret_cast<char*>(buf) + size);
    free(buf);
  } else if (format == FormatPNG) {
    // A write that breaks off may already have appended bytes; clearing them makes an empty result
    // the one sign of failure.
    if (cairo_surface_write_to_png_stream(s, WritePng, &out) != CAIRO_STATUS_SUCCESS) out.clear();
  }
}

void LBitmap::SaveToString(LString& out) const {
  std::vector<char> png;
  SaveData(png, FormatPNG);
  out = png.empty() ? LString() : base64encode(png.data(), static_cast<unsigned>(png.size()));
}

// Looks only at the first letter after the last dot, in lower case: "a.jpg" and "a.jpeg" both give
// JPEG. With no dot, or nothing after it, the answer stays FormatByName.
LBitmap::BitmapFormat LBitmap::FormatFromName(LString const& path) {
  size_t dot = path.rfind(L'.');
  if (dot == LString::npos || dot + 1 >= path.size()) return FormatByName;
  switch (path[dot + 1]) {
    case L'g': return FormatGIF;
    case L'j': return FormatJPEG;
    case L'p': return FormatPNG;
    case L't': return FormatTIFF;
    default: return FormatByName;
  }
}

void LBitmap::SaveToFile(LString const& path, BitmapFormat format) const {
  cairo_surface_t* s = get_Surface();
  if (!s) return;
  if (format == FormatByName) format = FormatFromName(path);
  if (format == FormatJPEG) {
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    // Encoding finishes before the file is opened for writing, so a picture that cannot be encoded
    // does not wipe out an existing file.
    if (cairo_image_surface_save_to_jpeg(s, &buf, &size) && buf && size > 0) {
      LFile file(path, LString(L"wb"));
      if (file.IsOpened()) {
        file.Write(buf, static_cast<unsigned>(size));
        file.Flush();
        file.Close();
      }
    }
    free(buf);
  } else if (format == FormatPNG) {
    std::vector<char> utf8 = ConvertStringToUTF8(path);
    cairo_surface_write_to_png(s, utf8.data());
  }
}

// --- changing ---------------------------------------------------------------

// c' = (c * mul >> shift) + add on straight colour values.
void LBitmap::ApplyLook(int mul, int shift, int add) {
  // ARGB32 colours are stored multiplied by alpha, so each is divided out, changed and multiplied
  // back. With factors 7, 3 and 31, a stored 64 at alpha 128 becomes 127, then 111 + 31 = 142, and
  // is stored as 71.
  bool alpha = HasAlpha();
  EditPixelRows(*this, [&](unsigned char* p, unsigned w) {
    for (unsigned x = 0; x < w; ++x, p += 4) {
      unsigned a = alpha ? p[3] : 255;
      // A fully transparent pixel has no colour to recover, and dividing by its alpha would be a
      // division by zero.
      if (a == 0) {
        p[0] = p[1] = p[2] = 0;
        continue;
      }
      for (int k = 0; k < 3; ++k) {
        unsigned c = p[k];
        if (alpha) {
          c = c * 255 / a;
          // A stored colour can exceed its alpha, for instance after Replace: 200 at alpha 100
          // would give 510.
          if (c > 255) c = 255;
        }
        unsigned v = ((c * mul) >> shift) + add;
        if (v > 255) v = 255;
        p[k] = static_cast<unsigned char>(alpha ? v * a / 255 : v);
      }
    }
  });
}

LBitmap& LBitmap::ConvertToHighlighted() {
  // Lifts dark colours most: 0 becomes 31, 100 becomes 118 and 255 becomes 254.
  ApplyLook(7, 3, 31);
  return *this;
}

LBitmap& LBitmap::ConvertToPressed() {
  // Halves the contrast and darkens: 0 becomes 16 and 255 becomes 143.
  ApplyLook(1, 1, 16);
  return *this;
}

LBitmap& LBitmap::ConvertToDisabled() {
  if (IsEmpty()) return *this;
  // Squeezes the colours into 116 to 243, then cuts the opacity to 70 percent. The second step
  // returns a new ARGB32 picture, so an image without alpha gains it here.
  ApplyLook(1, 1, 116);
  *this = GetTransparent(70);
  return *this;
}

void LBitmap::MirrorHorizontal() {
  EditPixelRows(*this, [](unsigned char* p, unsigned w) {
    uint32_t* row = reinterpret_cast<uint32_t*>(p);
    // Stopping at half the width keeps pixels from being swapped back; with width 5, columns 0 and
    // 4 and then 1 and 3 change places, and column 2 stays.
    for (unsigned i = 0; i < w / 2; ++i) std::swap(row[i], row[w - 1 - i]);
  });
}

void LBitmap::ScaleSelf(unsigned width, unsigned height, bool fast) {
  // A size that Scale cannot create, such as width 0, leaves this bitmap without a picture.
  if (IsEmpty() || (width == get_Width() && height == get_Height())) return;
  *this = Scale(width, height, fast);
}

// Blanks the pixels (transparent black; black for an image without alpha).
void LBitmap::Clear() {
  DrawOnSurface(*this, [](cairo_t* cr) {
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
  });
}

void LBitmap::Fill(int x, int y, int width, int height, LColor const& color) {
  DrawOnSurface(*this, [&](cairo_t* cr) {
    // The colour's alpha is not used: the rectangle is painted opaque, and parts outside the
    // picture are clipped.
    cairo_set_source_rgb(cr, color.CairoRed(), color.CairoGreen(), color.CairoBlue());
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
  });
}

void LBitmap::Paste(LBitmap const& source, int x, int y, unsigned width, unsigned height,
                    bool replace) {
  // Hold the source's record, so a paste from a bitmap sharing (or being) this
  // one reads the pixels as they were.
  std::shared_ptr<LBitmapData> keep = source.mData;
  // In a paste onto itself, keep raises the owner count to two, so this call gives the bitmap a
  // copy to draw on while src stays the old surface.
  OnChange();
  cairo_surface_t* s = get_Surface();
  cairo_surface_t* src = keep ? keep->surface : nullptr;
  if (!s || !src) return;
  cairo_surface_t* copy = nullptr;
  if (src == s) src = copy = CopyImage(s);
  if (!src) return;
  // UINT_MAX stands for the source's own size. A smaller value cuts the source off; a larger one
  // reaches past it, where the source counts as transparent, so replace clears that part while
  // blending leaves it alone.
  if (width == UINT_MAX) width = static_cast<unsigned>(cairo_image_surface_get_width(src));
  if (height == UINT_MAX) height = static_cast<unsigned>(cairo_image_surface_get_height(src));
  cairo_t* cr = cairo_create(s);
  if (cairo_status(cr) == CAIRO_STATUS_SUCCESS) {
    cairo_set_operator(cr, replace ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, src, x, y);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(s);
  if (copy) cairo_surface_destroy(copy);
}

void LBitmap::Replace(LColor const& from, LColor const& to) {
  EditPixelRows(*this, [&](unsigned char* p, unsigned w) {
    for (unsigned x = 0; x < w; ++x, p += 4) {
      // Compares and writes the stored bytes. Alpha is neither tested nor changed, so in a
      // translucent pixel from has to match the colour already multiplied by alpha.
      if (p[0] == from.b && p[1] == from.g && p[2] == from.r) {
        p[0] = to.b;
        p[1] = to.g;
        p[2] = to.r;
      }
    }
  });
}

// --- deriving ---------------------------------------------------------------

LBitmap LBitmap::GetTransparent(unsigned percent) const {
  cairo_surface_t* s = get_Surface();
  if (!s) return *this;
  LBitmap out;
  // The target starts fully transparent and always has alpha, so painting at the given percentage
  // scales the source's opacity: alpha 200 at 50 percent becomes 100. From 100 percent up the
  // picture is painted unchanged.
  cairo_surface_t* dst = NewImage(CAIRO_FORMAT_ARGB32, get_Width(), get_Height());
  if (dst && !PaintInto(dst, s, 0, 0, CAIRO_OPERATOR_OVER, percent / 100.0)) {
    cairo_surface_destroy(dst);
    dst = nullptr;
  }
  out.SetSurface(dst);
  return out;
}

LBitmap LBitmap::GetSubBitmap(LRect const& rect) const {
  cairo_surface_t* s = get_Surface();
  LBitmap out;
  if (!s || rect.width <= 0 || rect.height <= 0) return out;
  cairo_surface_t* dst = NewImage(FormatOf(s), rect.width, rect.height);
  // The negative offset moves the rectangle's corner to the new origin. Where the rectangle
  // reaches outside the source, the result is transparent, or black without alpha.
  if (dst && !PaintInto(dst, s, -double(rect.x), -double(rect.y), CAIRO_OPERATOR_SOURCE)) {
    cairo_surface_destroy(dst);
    dst = nullptr;
  }
  out.SetSurface(dst);
  return out;
}

LBitmap LBitmap::Rotate90() const {
  cairo_surface_t* s = get_Surface();
  if (!s) return *this;
  unsigned w = get_Width(), h = get_Height();
  LBitmap out;
  cairo_surface_t* dst = NewImage(FormatOf(s), h, w);
  if (!dst) return out;
  unsigned char const* src = get_Data();
  unsigned sstride = get_Stride();
  cairo_surface_flush(dst);
  unsigned char* d = cairo_image_surface_get_data(dst);
  unsigned dstride = static_cast<unsigned>(cairo_image_surface_get_stride(dst));
  // A quarter turn counter-clockwise: column c of row r moves to row w - 1 - c, column r. In a
  // picture 3 wide and 2 high, the top right pixel (2, 0) lands at the top left and the old top
  // left at the bottom left.
  for (unsigned r = 0; r < h; ++r) {
    uint32_t const* row = reinterpret_cast<uint32_t const*>(src + static_cast<size_t>(r) * sstride);
    for (unsigned c = 0; c < w; ++c)
      reinterpret_cast<uint32_t*>(d + static_cast<size_t>(w - 1 - c) * dstride)[r] = row[c];
  }
  cairo_surface_mark_dirty(dst);
  out.SetSurface(dst);
  return out;
}

LBitmap LBitmap::Scale(unsigned width, unsigned height, bool fast) const {
  cairo_surface_t* s = get_Surface();
  unsigned sw = get_Width(), sh = get_Height();
  if (!s || sw == 0 || sh == 0 || (width == sw && height == sh)) return *this;
  LBitmap out;
  cairo_surface_t* dst = NewImage(FormatOf(s), width, height);
  if (!dst) return out;
  cairo_t* cr = cairo_create(dst);
  bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    // The context is scaled, not the source: going from 10 to 20 pixels wide sets a factor of 2,
    // and painting the source at its own size then fills the target exactly.
    cairo_scale(cr, double(width) / sw, double(height) / sh);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(s);
    cairo_pattern_set_filter(pattern, fast ? CAIRO_FILTER_FAST : CAIRO_FILTER_BEST);
    // Edge pixels repeat outwards, so the border does not fade into transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_pattern_destroy(pattern);
  }
  cairo_destroy(cr);
  cairo_surface_flush(dst);
  if (!ok) {
    cairo_surface_destroy(dst);
    return out;
  }
  out.SetSurface(dst);
  return out;
}

// The result has the left picture's size, with the right one blended over it from the top left
// corner and cut off where it is larger. Without a left picture the sum is empty, whatever the
// right one holds.
LBitmap LBitmap::operator+(LBitmap const& other) const {
  if (IsEmpty()) return LBitmap();
  LBitmap out(*this);
  out.Paste(other, 0, 0, get_Width(), get_Height(), false);
  return out;
}

std::shared_ptr<I_LDC> LBitmap::CreateDC() { return std::make_shared<LCairoDC>(*this); }

// --- cache ------------------------------------------------------------------

LBitmap const& LBitmapCache::get_Bitmap(LString const& name) const {
  auto it = mCache.find(name);
  if (it != mCache.end()) return it->second;
  // A failed load is stored as well, so a missing name is looked up or downloaded once per cache
  // and afterwards answered with the same empty bitmap.
  LBitmap bitmap;
  bitmap.LoadFile(name);
  return mCache.emplace(name, std::move(bitmap)).first->second;
}

}  // namespace LT
