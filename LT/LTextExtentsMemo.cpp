#include "LT/LTextExtentsMemo.h"

#include <cstring>

namespace LT {

namespace {

// Enough for the repeated texts of a long list; a few hundred KB at most.
constexpr std::size_t kMaxTexts = 4096;
// Longer texts are rarely repeated and cost more to keep than to measure.
constexpr std::size_t kMaxLength = 256;

}  // namespace

LTextExtentsMemo::~LTextExtentsMemo() { Clear(); }

void LTextExtentsMemo::Clear() noexcept {
  for (Font& f : mFonts) cairo_scaled_font_destroy(f.font);
  mFonts.clear();
  mCount = 0;
}

bool LTextExtentsMemo::Measure(cairo_t* cr, char const* utf8, cairo_text_extents_t& extents) {
  std::string_view const text(utf8, std::strlen(utf8));
  cairo_scaled_font_t* const font =
      text.size() <= kMaxLength && !cairo_has_current_point(cr) ? cairo_get_scaled_font(cr) : nullptr;
  if (!font || cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) {
    cairo_text_extents(cr, utf8, &extents);
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  }
  Font* entry = nullptr;
  for (Font& f : mFonts)
    if (f.font == font) {
      entry = &f;
      break;
    }
  if (entry) {
    auto const found = entry->texts.find(text);
    if (found != entry->texts.end()) {
      extents = found->second;
      return true;
    }
  }
  cairo_text_extents_t measured;
  cairo_text_extents(cr, utf8, &measured);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) return false;
  extents = measured;
  try {
    if (mCount >= kMaxTexts) {
      Clear();
      entry = nullptr;
    }
    if (!entry) {
      mFonts.push_back(Font{font, {}});
      cairo_scaled_font_reference(font);
      entry = &mFonts.back();
    }
    entry->texts.emplace(std::string(text), measured);
    ++mCount;
  } catch (...) {
    // Not kept: measured again next time.
  }
  return true;
}

}  // namespace LT
