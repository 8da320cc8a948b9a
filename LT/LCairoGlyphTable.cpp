/*
 * Measures and places text from remembered glyph metrics, asking cairo about a character when its
 * entry is not yet known. Measure and Place both cut the text at its first zero, find the font's
 * entry and walk the characters summing advances; false hands the text back to cairo. Measure with
 * keep leaves a record that KeptUTF8 and Place reuse for the same font and text, so drawing right
 * after measuring needs no lookups. A Run makes the same sums one character at a time. A later
 * Find or Lookup may move or drop entries, so their pointers are used at once.
 */
#include "LT/LCairoGlyphTable.h"

#include <algorithm>
#include <cmath>

#include "LT/LCairoText.h"

namespace LT {

namespace {

// kUnknown must stay 0: it is the state of a default-made Glyph.
enum : std::uint8_t { kUnknown, kKnown, kRefused };

// Code points below this are indexed directly in a vector made whole with the font; the rest go
// through a hash map.
constexpr std::uint32_t kLowCount = 0x250;  // Latin and its extensions
// Reaching either limit empties the container and starts over, which bounds memory without
// tracking what was used last.
constexpr std::size_t kMaxFonts = 32;
constexpr std::size_t kMaxHigh = 4096;
// Far longer than a field; cairo measures what is longer.
constexpr std::size_t kMaxText = 4096;
// The table's sums may differ from cairo's in the last bits; a rounded value
// this close to where rounding turns is left to cairo.
constexpr double kMargin = 1e-6;

// The cast to unsigned makes a negative wchar_t a huge value instead of a small index.
std::uint32_t CodePoint(wchar_t w) {
  auto const c = static_cast<std::uint32_t>(w);
  return IsCairoCodePoint(c) ? c : 0xFFFD;
}

int UTF8Length(std::uint32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Writes the sequence and a zero, so out needs up to five bytes. U+00E9 has length 2: the loop
// stores 0x80 | 0x29 = 0xA9 and leaves c = 3, then the lead byte becomes 0xC0 | 3 = 0xC3.
int EncodeUTF8(std::uint32_t c, char* out) {
  int const n = UTF8Length(c);
  if (n == 1) {
    out[0] = static_cast<char>(c);
  } else {
    static unsigned char const lead[] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (int i = n - 1; i > 0; --i, c >>= 6) out[i] = static_cast<char>(0x80 | (c & 0x3F));
    out[0] = static_cast<char>(lead[n] | c);
  }
  out[n] = '\0';
  return n;
}

// The int cast rounds v the same way whatever its last bits.
bool RoundsSafely(double v) {
  // Written as a negated comparison so that NaN fails too; the bound also keeps the later int cast
  // in range.
  if (!(std::fabs(v) < 1e9)) return false;
  // 42.3 has the fraction 0.3 and passes; 41.9999999 is within the margin of 42 and is refused,
  // since cairo's own sum might land on the other side.
  double const f = v - std::floor(v);
  return f > kMargin && f < 1 - kMargin;
}

std::size_t Length(wchar_t const* text, std::size_t n) {
  std::size_t len = 0;
  while (len < n && text[len] != 0) ++len;
  return len;
}

}  // namespace

LCairoGlyphTable::~LCairoGlyphTable() { Clear(); }

// Drops the kept text as well: without the table's reference a font may be freed and its address
// reused, and IsKept compares addresses.
void LCairoGlyphTable::Clear() noexcept {
  std::lock_guard<std::recursive_mutex> lock(CairoFontMutex());
  for (Font& f : mFonts) cairo_scaled_font_destroy(f.font);
  mFonts.clear();
  mLast = nullptr;
  mKept.font = nullptr;
}

// Returns the font's entry, adding one at first sight, or null when its texts have to be left to
// cairo. Adding may move the vector or empty it, so an earlier Font pointer is not valid after a
// call for another font.
LCairoGlyphTable::Font* LCairoGlyphTable::Find(cairo_scaled_font_t* font) {
  if (!font || cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) return nullptr;
  // The usual case, the same font again, needs neither the lock nor a search.
  if (mLast && mLast->font == font) return mLast;
  std::lock_guard<std::recursive_mutex> lock(CairoFontMutex());
  for (Font& f : mFonts)
    if (f.font == font) return mLast = &f;
  // Only toy faces map character by character; other fonts may shape.
  if (cairo_scaled_font_get_type(font) != CAIRO_FONT_TYPE_FT) return nullptr;
  // The face is borrowed from the scaled font and is not destroyed here.
  cairo_font_face_t* face = cairo_scaled_font_get_font_face(font);
  if (!face || cairo_font_face_get_type(face) != CAIRO_FONT_TYPE_TOY) return nullptr;
  try {
    if (mFonts.size() >= kMaxFonts) Clear();
    // The reference is taken only after push_back has succeeded, so a failed allocation leaves
    // nothing to release.
    mFonts.push_back(Font{font, std::vector<Glyph>(kLowCount), {}});
  } catch (...) {
    return nullptr;
  }
  cairo_scaled_font_reference(font);
  return mLast = &mFonts.back();
}

// Refusals are stored like successes, so cairo is not asked again while the entry lasts. A high
// character's result may sit in mSpare or in a map that a later call clears; read it before
// looking up another.
LCairoGlyphTable::Glyph const* LCairoGlyphTable::Lookup(Font& font, std::uint32_t c) {
  Glyph* entry = nullptr;
  if (c < kLowCount) {
    entry = &font.low[c];
  } else {
    auto const found = font.high.find(c);
    if (found != font.high.end()) entry = &found->second;
    else entry = &(mSpare = Glyph());
  }
  if (entry->state == kUnknown) {
    std::lock_guard<std::recursive_mutex> lock(CairoFontMutex());
    char utf8[5];
    int const bytes = EncodeUTF8(c, utf8);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    cairo_status_t const status =
        cairo_scaled_font_text_to_glyphs(font.font, 0, 0, utf8, bytes, &glyphs, &count, nullptr, nullptr, nullptr);
    // Refused until proven otherwise: every failed check below simply leaves this state.
    entry->state = kRefused;
    if (status == CAIRO_STATUS_SUCCESS && count == 1) {
      cairo_text_extents_t e;
      cairo_scaled_font_glyph_extents(font.font, glyphs, 1, &e);
      // A glyph either has ink in both directions or none; the extents of
      // one glyph at the origin give its own bearings and advance.
      if (cairo_scaled_font_status(font.font) == CAIRO_STATUS_SUCCESS && (e.width == 0) == (e.height == 0)) {
        entry->index = glyphs[0].index;
        entry->xBearing = e.x_bearing;
        entry->yBearing = e.y_bearing;
        entry->width = e.width;
        entry->height = e.height;
        entry->xAdvance = e.x_advance;
        entry->yAdvance = e.y_advance;
        entry->state = kKnown;
      }
    }
    cairo_glyph_free(glyphs);
    // A high character is filled in mSpare first and then copied into the map. If the copy fails,
    // entry still points to mSpare, which serves this one use.
    if (entry == &mSpare) {
      try {
        if (font.high.size() >= kMaxHigh) font.high.clear();
        entry = &font.high.emplace(c, mSpare).first->second;
      } catch (...) {
        // Not kept: looked up again next time.
      }
    }
  }
  return entry->state == kKnown ? entry : nullptr;
}

LCairoGlyphTable::Glyph const* LCairoGlyphTable::Known(Font& font, wchar_t w) {
  auto const c = static_cast<std::uint32_t>(w);
  // A low entry becomes known only under its own code point, so a hit here needs no check for
  // replacement. A refused character leaves its own slot unknown and goes on to U+FFFD.
  if (c < kLowCount && font.low[c].state == kKnown) return &font.low[c];
  return Lookup(font, CodePoint(w));
}

bool LCairoGlyphTable::Measure(cairo_scaled_font_t* scaled, wchar_t const* text, std::size_t n, int& width,
                               int& height, bool keep) {
  // Dropped before anything can fail, because the buffers below are overwritten in place and a
  // half-written record must not match.
  if (keep) mKept.font = nullptr;
  n = Length(text, n);
  if (n > kMaxText) return false;
  Font* font = Find(scaled);
  if (!font) return false;
  char* utf8 = nullptr;
  if (keep) {
    if (mKept.glyphs.size() < n) {
      mKept.glyphs.resize(n);
      mKept.clusters.resize(n);
    }
    // Four bytes is the longest sequence for one character; the extra byte is for the closing
    // zero.
    if (mKept.utf8.size() < 4 * n + 1) mKept.utf8.resize(4 * n + 1);
    utf8 = mKept.utf8.data();
  }
  // As cairo sums them: each glyph placed at the advances before it, the ink
  // box the union of the inked glyphs' boxes.
  double x = 0, y = 0;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool ink = false;
  for (std::size_t i = 0; i < n; ++i) {
    Glyph const* g = Known(*font, text[i]);
    if (!g) return false;
    if (utf8) {
      mKept.glyphs[i] = Placed{g->index, g->xAdvance, g->yAdvance};
      auto const c = static_cast<std::uint32_t>(text[i]);
      int const count = c < 0x80 ? (*utf8 = static_cast<char>(c), 1) : EncodeUTF8(CodePoint(text[i]), utf8);
      mKept.clusters[i] = cairo_text_cluster_t{count, 1};
      utf8 += count;
    }
    if (g->width != 0) {
      double const left = g->xBearing + x, top = g->yBearing + y;
      double const right = left + g->width, bottom = top + g->height;
      if (!ink) {
        minX = left, minY = top, maxX = right, maxY = bottom;
        ink = true;
      } else {
        if (left < minX) minX = left;
        if (top < minY) minY = top;
        if (right > maxX) maxX = right;
        if (bottom > maxY) maxY = bottom;
      }
    }
    x += g->xAdvance;
    y += g->yAdvance;
  }
  // Every glyph is known: the text can be drawn from what was kept, even
  // when cairo has to measure it.
  if (utf8) {
    *utf8 = '\0';
    mKept.text.assign(text, n);
    mKept.font = scaled;
  }
  if (!ink) {
    width = height = 0;
    return true;
  }
  // The terms are grouped as x_bearing + width and height - y_bearing, not simplified. An ink box
  // from (1.2, -9) to (41.7, 2) gives w = 1.2 + 40.5 + 0.5 = 42.2, so 42, and h = 11 + 9 + 0.5 =
  // 20.5, so 20.
  double const w = minX + (maxX - minX) + 0.5;
  double const h = (maxY - minY) - minY + 0.5;
  if (!RoundsSafely(w) || !RoundsSafely(h)) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// The first 63 calls for a font return false and only count; the 64th makes the lookups. With
// advance 10 and right 11, five characters reach at most 4 * 10 + 11 = 51.
bool LCairoGlyphTable::AsciiReach(cairo_scaled_font_t* scaled, double& advance, double& right) {
  Font* font = Find(scaled);
  if (!font) return false;
  // About a hundred lookups, once a font has measured this many texts.
  constexpr std::uint32_t kAskedBeforeLookup = 64;
  if (font->asciiState == 0) {
    if (++font->asciiAsked < kAskedBeforeLookup) return false;
    // Set to "none" first, so a character that fails the loop settles the answer and the lookups
    // are not repeated.
    font->asciiState = 2;
    double most = 0, reach = 0;
    bool known = true;
    for (wchar_t c = 0x20; c < 0x7F && known; ++c) {
      Glyph const* g = Known(*font, c);
      // A negative advance would break the bound, as the last glyph need not then be the furthest
      // right; the negated test also rejects NaN.
      if (!g || !(g->xAdvance >= 0)) {
        known = false;
        break;
      }
      most = std::max(most, g->xAdvance);
      if (g->width != 0) reach = std::max(reach, g->xBearing + g->width);
    }
    if (known) {
      font->asciiAdvance = most;
      font->asciiRight = reach;
      font->asciiState = 1;
    }
  }
  advance = font->asciiAdvance;
  right = font->asciiRight;
  return font->asciiState == 1;
}

void LCairoGlyphTable::Add(Run& run, wchar_t c) {
  // Measure's text ends at its first zero.
  if (run.mFailed || run.mEnded) return;
  if (c == 0) {
    run.mEnded = true;
    return;
  }
  // Counts before testing, so the run fails at the same length as Measure does. The font is found
  // again for each character because other fonts may have moved or emptied the table in between.
  Font* font = ++run.mCount > kMaxText ? nullptr : Find(run.mFont);
  Glyph const* g = font ? Known(*font, c) : nullptr;
  if (!g) {
    run.mFailed = true;
    return;
  }
  // The same sums as Measure's, in the same order.
  if (g->width != 0) {
    double const left = g->xBearing + run.mX, top = g->yBearing + run.mY;
    double const right = left + g->width, bottom = top + g->height;
    if (!run.mInk) {
      run.mMinX = left, run.mMinY = top, run.mMaxX = right, run.mMaxY = bottom;
      run.mInk = true;
    } else {
      if (left < run.mMinX) run.mMinX = left;
      if (top < run.mMinY) run.mMinY = top;
      if (right > run.mMaxX) run.mMaxX = right;
      if (bottom > run.mMaxY) run.mMaxY = bottom;
    }
  }
  run.mX += g->xAdvance;
  run.mY += g->yAdvance;
}

// The height is worked out only to be checked: Measure refuses a text when either value is too
// close to call, and Width has to refuse the same ones.
bool LCairoGlyphTable::Width(Run const& run, int& width) const {
  if (run.mFailed) return false;
  if (!run.mInk) {
    width = 0;
    return true;
  }
  double const w = run.mMinX + (run.mMaxX - run.mMinX) + 0.5;
  double const h = (run.mMaxY - run.mMinY) - run.mMinY + 0.5;
  if (!RoundsSafely(w) || !RoundsSafely(h)) return false;
  width = static_cast<int>(w);
  return true;
}

bool LCairoGlyphTable::IsKept(cairo_scaled_font_t* font, wchar_t const* text, std::size_t n) const {
  // Comparing the font's address is enough, since the table holds a reference to the font for as
  // long as the record stands.
  return mKept.font && mKept.font == font && mKept.text.size() == n &&
         std::char_traits<wchar_t>::compare(mKept.text.data(), text, n) == 0;
}

// The kept record is the table's own and asks nothing of cairo: no lock.
char const* LCairoGlyphTable::KeptUTF8(cairo_scaled_font_t* font, wchar_t const* text, std::size_t n) const {
  return IsKept(font, text, Length(text, n)) ? mKept.utf8.data() : nullptr;
}

// On false the output vectors may be partly filled and must be ignored.
bool LCairoGlyphTable::Place(cairo_scaled_font_t* scaled, wchar_t const* text, std::size_t n, double x, double y,
                             std::vector<cairo_glyph_t>& glyphs, std::vector<cairo_text_cluster_t>* clusters) {
  n = Length(text, n);
  if (n > kMaxText) return false;
  if (IsKept(scaled, text, n)) {
    // The same sums as below, from the glyphs Measure found.
    glyphs.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      Placed const& g = mKept.glyphs[i];
      glyphs[i].index = g.index;
      glyphs[i].x = x;
      glyphs[i].y = y;
      x += g.xAdvance;
      y += g.yAdvance;
    }
    // The kept vectors may be longer than this text, left so by an earlier one, so only the first
    // n clusters are taken.
    if (clusters) clusters->assign(mKept.clusters.begin(), mKept.clusters.begin() + static_cast<std::ptrdiff_t>(n));
    return true;
  }
  Font* font = Find(scaled);
  if (!font) return false;
  glyphs.resize(n);
  if (clusters) clusters->resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t const c = CodePoint(text[i]);
    Glyph const* g = Known(*font, text[i]);
    if (!g) return false;
    glyphs[i].index = g->index;
    glyphs[i].x = x;
    glyphs[i].y = y;
    // The length is that of the replaced code point: a refused character counts the three bytes of
    // U+FFFD, matching the UTF-8 it is drawn with.
    if (clusters) (*clusters)[i] = cairo_text_cluster_t{UTF8Length(c), 1};
    x += g->xAdvance;
    y += g->yAdvance;
  }
  return true;
}

}  // namespace LT
