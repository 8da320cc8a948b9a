#include "LT/LTextExtentsMemo.h"

#include <cstring>

namespace LT {

namespace {

// Enough for the repeated texts of a long list; a few hundred KB at most.
constexpr std::size_t kMaxTexts = 4096;
// Longer texts are rarely repeated and cost more to keep than to measure.
constexpr std::size_t kMaxLength = 256;
constexpr std::size_t kSeenSlots = 1024;  // a power of two

}  // namespace

LTextExtentsMemo::~LTextExtentsMemo() { Clear(); }

void LTextExtentsMemo::Clear() noexcept {
  for (Font& f : mFonts) cairo_scaled_font_destroy(f.font);
  mFonts.clear();
  mCount = 0;
}

bool LTextExtentsMemo::SeenBefore(cairo_scaled_font_t* font, std::string_view text) {
  if (mSeen.empty()) mSeen.assign(kSeenSlots, 0);
  std::uint64_t const hash =
      (std::hash<std::string_view>()(text) ^ (reinterpret_cast<std::uintptr_t>(font) * 0x9E3779B97F4A7C15ull)) | 1;
  std::uint64_t& slot = mSeen[hash & (kSeenSlots - 1)];
  if (slot == hash) return true;
  slot = hash;
  return false;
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
    if (!SeenBefore(font, text)) return true;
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
