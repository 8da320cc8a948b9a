/*
 * Reads single pixels out of cairo image surfaces, counts the inked ones, and measures text on a
 * private cairo context. Counting goes through the same pixel reader, so both agree on what ink
 * is: alpha above zero. The measuring results give drawing tests a reference that does not pass
 * through the surface classes.
 */
#pragma once

// Reading pixels back from cairo image surfaces, and measuring text with cairo
// directly, for the drawing tests.
#include <cairo.h>

#include <cstdint>
#include <string>

#include "LT/LCairoDC.h"

namespace zrtest {

// One pixel, straight (not premultiplied) colour, alpha 0..255.
struct Pixel {
  int a = 0, r = 0, g = 0, b = 0;
  bool Ink() const { return a > 0; }
};

inline Pixel PixelAt(cairo_surface_t* s, int x, int y) {
  Pixel p;
  if (!s || x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) ||
      y >= cairo_image_surface_get_height(s))
    return p;
  // Cairo may still hold drawing back; it must be flushed before the memory is read directly.
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  // The stride is in bytes and can exceed four times the width, so it is added before the cast to
  // 32-bit pixels.
  uint32_t v = *reinterpret_cast<uint32_t*>(data + y * stride + x * 4);
  p.a = (v >> 24) & 0xFF;
  int r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
  // RGB24 leaves the top byte undefined. Its pixels count as opaque, so CountInk on such a surface
  // returns its whole area.
  if (cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24) p.a = 255;
  if (p.a > 0) {
    // Undoes the premultiplication, rounding to nearest: alpha 128 with stored red 64 gives (16320
    // + 64) / 128 = 128.
    p.r = (r * 255 + p.a / 2) / p.a;
    p.g = (g * 255 + p.a / 2) / p.a;
    p.b = (b * 255 + p.a / 2) / p.a;
  }
  return p;
}

inline Pixel PixelAt(LT::LCairoDC& dc, int x, int y) { return PixelAt(dc.get_CairoSurface(), x, y); }

inline int CountInk(cairo_surface_t* s) {
  int n = 0;
  for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
    for (int x = 0; x < cairo_image_surface_get_width(s); ++x) n += PixelAt(s, x, y).Ink();
  return n;
}

// A scratch cairo context with the family, slant, weight and size selected,
// for measuring with cairo itself.
class CairoMeasure {
public:
  CairoMeasure(char const* family, double size, bool bold = false, bool italic = false) {
    s_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cr_ = cairo_create(s_);
    // Without a family cairo's default face stays, and bold and italic have no effect.
    if (family)
      cairo_select_font_face(cr_, family, italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                             bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    if (size > 0) cairo_set_font_size(cr_, size);
  }
  ~CairoMeasure() {
    cairo_destroy(cr_);
    cairo_surface_destroy(s_);
  }
  CairoMeasure(CairoMeasure const&) = delete;
  CairoMeasure& operator=(CairoMeasure const&) = delete;

  cairo_text_extents_t Text(std::string const& utf8) const {
    cairo_text_extents_t te;
    cairo_text_extents(cr_, utf8.c_str(), &te);
    return te;
  }
  cairo_font_extents_t Font() const {
    cairo_font_extents_t fe;
    cairo_font_extents(cr_, &fe);
    return fe;
  }
  // Ink width as the surfaces round it.
  int InkWidth(std::string const& utf8) const {
    cairo_text_extents_t te = Text(utf8);
    // Measured from the origin to the ink's right edge: bearing 1.2 and width 10.4 give 12.
    return static_cast<int>(te.x_bearing + te.width + 0.5);
  }
  int LineHeight() const {
    cairo_font_extents_t fe = Font();
    return static_cast<int>(fe.ascent + fe.descent + 0.5);
  }

private:
  cairo_surface_t* s_;
  cairo_t* cr_;
};

}  // namespace zrtest
