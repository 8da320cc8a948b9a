#pragma once

// Text extents a surface has measured, by scaled font and text: a long list
// measures the same customer, product or heading thousands of times, first
// when it is wrapped and again when it is drawn, and cairo maps every
// character to its glyph each time. Holds a reference to each scaled font it
// keeps results for, so a font pointer stands for that font alone. A text is
// kept once it is measured a second time (a list's numbers are measured
// once each and would only push the others out). Bounded: forgets
// everything once it holds too many texts. Not shared between threads;
// called with CairoFontMutex held.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace LT {

class LTextExtentsMemo {
 public:
  LTextExtentsMemo() = default;
  ~LTextExtentsMemo();
  LTextExtentsMemo(LTextExtentsMemo const&) = delete;
  LTextExtentsMemo& operator=(LTextExtentsMemo const&) = delete;

  // cairo_text_extents of the zero-terminated UTF-8 on the context, which
  // has no current point (the extents are then those of the text at the
  // origin). False, and extents untouched, when cairo failed.
  bool Measure(cairo_t* cr, char const* utf8, cairo_text_extents_t& extents);

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
  };
  using Texts = std::unordered_map<std::string, cairo_text_extents_t, Hash, std::equal_to<>>;
  struct Font {
    cairo_scaled_font_t* font;  // referenced
    Texts texts;
  };
  void Clear() noexcept;

  // Whether a text may have been measured before: a direct-mapped table
  // of hashes of the font and text, made at the first measuring.
  bool SeenBefore(cairo_scaled_font_t* font, std::string_view text);

  std::vector<Font> mFonts;
  std::size_t mCount = 0;
  std::vector<std::uint64_t> mSeen;
};

}  // namespace LT
