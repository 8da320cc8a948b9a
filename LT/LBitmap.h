#pragma once

// The system's raster image: a copy-on-write value on one 32-bit cairo image surface.
#include <map>
#include <memory>
#include <vector>

#include "LT/LCairoFwd.h"
#include "LT/LColor.h"
#include "LT/LExport.h"
#include "LT/LGeometry.h"
#include "LT/LString.h"

namespace LT {

class I_LDC;

// Owns one image surface (may be null); destroys it with itself.
class LT_EXPORT LBitmapData {
public:
  explicit LBitmapData(cairo_surface_t* s = nullptr) : surface(s) {}
  ~LBitmapData();
  LBitmapData(LBitmapData const&) = delete;
  LBitmapData& operator=(LBitmapData const&) = delete;

  cairo_surface_t* surface = nullptr;
};

class LT_EXPORT LBitmap_Private {
public:
  LBitmap_Private();
  // Equal when both surfaces are the same or both null; otherwise same size and
  // same pixel bytes, the unused fourth byte of RGB24 pixels set to 255 first.
  bool operator==(LBitmap_Private const& other) const;

  // Makes the data private before a change: a shared record is replaced by a
  // fresh one holding a copy of the surface. Call it before writing pixels
  // through get_Data() of a bitmap that may have copies.
  void OnChange();

protected:
  // Replaces the surface of the (private) record; takes over s.
  void SetSurface(cairo_surface_t* s);

  std::shared_ptr<LBitmapData> mData;
};

class LT_EXPORT LBitmap : public LBitmap_Private {
public:
  enum BitmapFormat : int {
    FormatByName = 0,  // SaveToFile only: from the file name's extension
    FormatBMP = 1,
    FormatGIF = 2,     // not written
    FormatJPEG = 3,
    FormatPNG = 4,
    FormatTIFF = 5,    // not written
  };

  // Largest width or height accepted anywhere (decoders, constructors, scaling).
  static constexpr unsigned kMaxDimension = 32767;
  // Largest width * height decoded or made; a 300-dpi A4 page is 2^23.
  static constexpr unsigned long long kMaxPixels = 1ull << 26;

  LBitmap();
  explicit LBitmap(std::vector<char> const& bytes);   // LoadData
  explicit LBitmap(LString const& name);              // LoadFile
  explicit LBitmap(wchar_t const* name);              // LoadFile
  explicit LBitmap(char const* base64);               // image data as 8-bit base64, not a name
  // ARGB32 when alpha, else RGB24; empty when either size is 0 or too large.
  LBitmap(unsigned width, unsigned height, bool alpha = true);
  // A copy of the given image surface; the caller keeps its own.
  explicit LBitmap(cairo_surface_t* surface);

  static LBitmap const& Empty();

  unsigned get_Width() const;
  unsigned get_Height() const;
  unsigned get_Stride() const;  // bytes per row (width * 4 for every surface made here)
  // The pixel memory (flushed); after writing to it call cairo_surface_mark_dirty.
  unsigned char* get_Data() const;
  bool HasAlpha() const;
  bool IsEmpty() const { return get_Surface() == nullptr; }
  // The image surface the drawing surfaces paint from and draw on (null when empty).
  cairo_surface_t* get_Surface() const { return mData ? mData->surface : nullptr; }
  // Pixel bytes as stored; fourth byte: alpha for ARGB32, 0 for RGB24; never valid.
  LColor get_Color(unsigned x, unsigned y) const;
  bool Equal(LBitmap const& other) const;

  bool LoadData(char const* data, unsigned size);
  bool LoadString(LString const& base64);
  // A readable file, or else a name with an http:// or https:// scheme downloaded.
  bool LoadFile(LString const& name);

  void SaveData(std::vector<char>& out, BitmapFormat format) const;
  void SaveToString(LString& out) const;  // base64 of the PNG bytes
  void SaveToFile(LString const& path, BitmapFormat format) const;  // JPEG and PNG only
  static BitmapFormat FormatFromName(LString const& path);

  LBitmap& ConvertToDisabled();
  LBitmap& ConvertToHighlighted();
  LBitmap& ConvertToPressed();
  void MirrorHorizontal();
  void ScaleSelf(unsigned width, unsigned height, bool fast);
  void Clear();
  void Fill(int x, int y, int width, int height, LColor const& color);
  // width or height (unsigned)-1: the source's.
  void Paste(LBitmap const& source, int x, int y, unsigned width, unsigned height, bool replace);
  void Replace(LColor const& from, LColor const& to);

  LBitmap GetTransparent(unsigned percent) const;
  LBitmap GetSubBitmap(LRect const& rect) const;
  LBitmap Rotate90() const;  // a quarter turn anticlockwise
  LBitmap Scale(unsigned width, unsigned height, bool fast) const;
  LBitmap operator+(LBitmap const& other) const;

  // A drawing surface on this bitmap's own surface; copies sharing the data see the drawing.
  std::shared_ptr<I_LDC> CreateDC();

private:
  void ApplyLook(int mul, int shift, int add);
};

// Loaded bitmaps by file name or URL; a failed load is kept as an empty bitmap.
class LT_EXPORT LBitmapCache {
public:
  LBitmap const& get_Bitmap(LString const& name) const;

private:
  mutable std::map<LString, LBitmap> mCache;
};

}  // namespace LT
