#pragma once

// The cairo-typed part of the text helpers (LCairoText.h), for the library's
// drawing sources.
#include <cairo.h>

#include <string>
#include <vector>

#include "LT/LCairoGlyphTable.h"
#include "LT/LCairoText.h"
#include "LT/LTextExtentsMemo.h"

namespace LT {

class LFont;

// Selects the font's family (as UTF-8; "Sans" when cairo refuses it), slant and
// weight on the context; the face is tried on its own first, so a refused name
// never puts the context into an error state. The size is left alone.
void SelectCairoFace(cairo_t* cr, LFont const& font);

// The faces a surface has selected, by family, weight and slant: making a
// face means converting the family and a look-up in cairo's own table, which
// a page of short texts would otherwise pay for every text. Holds a reference
// to each face until it goes. Not shared between threads.
class LCairoFaceCache {
 public:
  LCairoFaceCache() = default;
  ~LCairoFaceCache();
  LCairoFaceCache(LCairoFaceCache const&) = delete;
  LCairoFaceCache& operator=(LCairoFaceCache const&) = delete;

  // Selects the face on the context as SelectCairoFace does; false (and the
  // context left alone) when cairo refuses the face.
  bool Select(cairo_t* cr, LFont const& font);

  // The texts measured on the surface.
  LTextExtentsMemo& Extents() { return mExtents; }
  // What its scaled fonts make of each character.
  LCairoGlyphTable& Glyphs() { return mGlyphs; }
  // Room for the glyphs and clusters of the text being drawn.
  std::vector<cairo_glyph_t>& GlyphBuffer() { return mGlyphBuffer; }
  std::vector<cairo_text_cluster_t>& ClusterBuffer() { return mClusterBuffer; }

 private:
  struct Entry {
    std::wstring family;
    bool bold, italic;
    cairo_font_face_t* face;  // null: cairo refused both the family and "Sans"
  };
  std::vector<Entry> mFaces;
  LTextExtentsMemo mExtents;
  LCairoGlyphTable mGlyphs;
  std::vector<cairo_glyph_t> mGlyphBuffer;
  std::vector<cairo_text_cluster_t> mClusterBuffer;
};

}  // namespace LT
