#pragma once

// What a scaled font makes of each character: its glyph and the glyph's
// metrics. cairo maps a text through a toy font face one character at a
// time, one glyph each, with no kerning, so a text's glyphs and ink box
// follow from its characters' entries: a long list's texts are then measured
// and drawn without cairo decoding the text and looking every character up
// again for each of the two. Holds a reference to each scaled font it keeps
// entries for. Not shared between threads; takes CairoFontMutex itself
// whenever it asks cairo (its own entries are read without it), as threads
// share cairo's scaled fonts.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace LT {

class LCairoGlyphTable {
 public:
  LCairoGlyphTable() = default;
  ~LCairoGlyphTable();
  LCairoGlyphTable(LCairoGlyphTable const&) = delete;
  LCairoGlyphTable& operator=(LCairoGlyphTable const&) = delete;

  // The text's ink width and height rounded as the drawing surfaces round
  // cairo's extents of it, (int)(x_bearing + width + 0.5) and
  // (int)(height - y_bearing + 0.5), when they follow for certain from the
  // table; false when cairo has to measure the text itself. The text ends
  // at n or at its first zero; characters cairo refuses count as U+FFFD.
  // With keep, the text's glyphs and its UTF-8 are kept as well, until the
  // next text measured so: a label is measured, then drawn.
  bool Measure(cairo_scaled_font_t* font, wchar_t const* text, std::size_t n, int& width, int& height,
               bool keep = false);
  // The kept text's UTF-8 (up to its first zero, U+FFFD for what cairo
  // refuses, as CairoUTF8 gives it), when this is the text kept for the
  // font; else null.
  char const* KeptUTF8(cairo_scaled_font_t* font, wchar_t const* text, std::size_t n) const;

  // How far right the ink of any printable ASCII text of n characters
  // (U+0020 to U+007E) can reach: (n - 1) * advance + right, from the
  // widest advance and the furthest right ink edge of those glyphs; false
  // when cairo does not give each one glyph with an advance that is not
  // negative. Looked up once for the font, after it has been asked often
  // enough for the lookups to pay: a short report never makes them.
  bool AsciiReach(cairo_scaled_font_t* font, double& advance, double& right);

  // A text measured as it grows by one character at a time, for what
  // Measure gives for each of its starts without summing them again.
  class Run {
   public:
    cairo_scaled_font_t* mFont = nullptr;

   private:
    friend class LCairoGlyphTable;
    double mX = 0, mY = 0, mMinX = 0, mMinY = 0, mMaxX = 0, mMaxY = 0;
    std::size_t mCount = 0;
    bool mInk = false, mEnded = false, mFailed = false;
  };
  // Appends a character to the run.
  void Add(Run& run, wchar_t c);
  // What Measure gives for the characters added to the run so far.
  bool Width(Run const& run, int& width) const;

  // The glyphs cairo_show_text would draw for the text from the point
  // (x, y) of user space, and, when clusters is given, the clusters that tie
  // them to the text's UTF-8 (one character, one glyph). False when cairo
  // has to map the text itself.
  bool Place(cairo_scaled_font_t* font, wchar_t const* text, std::size_t n, double x, double y,
             std::vector<cairo_glyph_t>& glyphs, std::vector<cairo_text_cluster_t>* clusters);

 private:
  struct Glyph {
    unsigned long index = 0;
    double xBearing = 0, yBearing = 0, width = 0, height = 0;  // zero width: no ink
    double xAdvance = 0, yAdvance = 0;
    std::uint8_t state = 0;  // kUnknown, kKnown or kRefused
  };
  struct Font {
    cairo_scaled_font_t* font;  // referenced
    std::vector<Glyph> low;     // the first code points, by value
    std::unordered_map<std::uint32_t, Glyph> high;
    // AsciiReach's answer: 0 not looked up yet, 1 known, 2 none.
    std::uint8_t asciiState = 0;
    std::uint32_t asciiAsked = 0;
    double asciiAdvance = 0, asciiRight = 0;
  };

  // What Place needs of a glyph.
  struct Placed {
    unsigned long index;
    double xAdvance, yAdvance;
  };
  // The last text measured with keep; font null when none is kept.
  // Its vectors only grow: the first count entries hold the text's glyphs.
  struct Kept {
    cairo_scaled_font_t* font = nullptr;
    std::wstring text;
    std::vector<Placed> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
    std::vector<char> utf8;  // zero-terminated
  };
  // The kept text is this one (already cut at its first zero).
  bool IsKept(cairo_scaled_font_t* font, wchar_t const* text, std::size_t n) const;

  Font* Find(cairo_scaled_font_t* font);
  // The character's entry, looked up in cairo the first time; null when cairo
  // does not map it to one glyph. Find and Lookup take the lock when they
  // ask cairo.
  Glyph const* Lookup(Font& font, std::uint32_t c);
  // The same for a character of a text, the common ones without a call.
  inline Glyph const* Known(Font& font, wchar_t c);
  void Clear() noexcept;

  std::vector<Font> mFonts;
  Font* mLast = nullptr;
  Glyph mSpare;  // a character's entry when the table has no room for it
  Kept mKept;
};

}  // namespace LT
