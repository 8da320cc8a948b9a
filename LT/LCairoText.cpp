/*
 * Turns text into UTF-8 that cairo accepts and puts font faces on cairo contexts. Wide text has
 * its refused characters replaced before conversion; raw bytes go through one strict decoder,
 * which serves both the check and the repair, and end at their first zero. The face functions hold
 * CairoFontMutex while they call cairo and fall back to "Sans", except CairoAcceptsFont, which
 * reports on the family itself.
 */
#include "LT/LCairoText_p.h"

#include "LT/LFont.h"
#include "LT/LUnicode.h"

namespace LT {

namespace {

constexpr wchar_t kReplacement = 0xFFFD;
constexpr char kReplacementUTF8[] = "\xEF\xBF\xBD";

// Decodes one strict UTF-8 sequence at p (n bytes available, n >= 1).
// Returns its length, or 0 when it is malformed, overlong or refused.
std::size_t DecodeOne(unsigned char const* p, std::size_t n, unsigned int& c) {
  // The lead byte gives the length, the first bits and the smallest value that needs that length.
  // E2 82 AC starts with c = 2, becomes 0x82 and then 0x20AC.
  unsigned char b = p[0];
  std::size_t len;
  unsigned int min;
  if (b < 0x80) { c = b; return 1; }
  // C0 and C1 could only begin overlong forms, and anything above F4 would pass U+10FFFF, so
  // neither is a lead byte here.
  if (b >= 0xC2 && b <= 0xDF) { len = 2; c = b & 0x1F; min = 0x80; }
  else if (b >= 0xE0 && b <= 0xEF) { len = 3; c = b & 0x0F; min = 0x800; }
  else if (b >= 0xF0 && b <= 0xF4) { len = 4; c = b & 0x07; min = 0x10000; }
  else return 0;
  // A sequence cut off by the end of the text is malformed; this also keeps the loop inside the
  // buffer.
  if (n < len) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    c = (c << 6) | (p[i] & 0x3F);
  }
  // E0 80 AF decodes to 0x2F, below the 0x800 that three bytes require, and is refused as
  // overlong.
  if (c < min || !IsCairoCodePoint(c)) return 0;
  return len;
}

std::size_t Length(char const* bytes, std::size_t n) {
  std::size_t len = 0;
  while (len < n && bytes[len] != 0) ++len;
  return len;
}

}  // namespace

// Each refused character is replaced by exactly one other, so the length stays the same and the
// offsets still fit the positions in text.
void CairoUTF8(std::wstring const& text, std::vector<char>& out, std::vector<int>* offsets) {
  // Copied only when some character needs replacing.
  std::wstring cleaned;
  std::wstring const* source = &text;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsCairoCodePoint(static_cast<unsigned int>(text[i]))) continue;
    if (source == &text) {
      cleaned = text;
      source = &cleaned;
    }
    cleaned[i] = kReplacement;
  }
  if (offsets)
    ConvertStringToUTF8WithOffsets(*source, out, *offsets);
  else
    ConvertStringToUTF8(*source, out);
}

// Null and empty input count as valid. Bytes after the first zero are not looked at.
bool IsCairoUTF8(char const* bytes, std::size_t n) {
  if (!bytes) return true;
  std::size_t len = Length(bytes, n);
  auto const* p = reinterpret_cast<unsigned char const*>(bytes);
  for (std::size_t i = 0; i < len;) {
    unsigned int c;
    std::size_t k = DecodeOne(p + i, len - i, c);
    if (k == 0) return false;
    i += k;
  }
  return true;
}

// The result always ends in a zero, and valid input comes back unchanged up to its first zero.
// Null gives an empty string.
std::vector<char> MakeCairoUTF8(char const* bytes, std::size_t n) {
  std::vector<char> out;
  if (!bytes) {
    out.push_back('\0');
    return out;
  }
  std::size_t len = Length(bytes, n);
  out.reserve(len + 1);
  auto const* p = reinterpret_cast<unsigned char const*>(bytes);
  for (std::size_t i = 0; i < len;) {
    unsigned int c;
    std::size_t k = DecodeOne(p + i, len - i, c);
    if (k == 0) {
      out.insert(out.end(), kReplacementUTF8, kReplacementUTF8 + 3);
      // Only one byte is skipped, so a good character after a broken sequence survives: E2 82 41
      // becomes two replacements followed by "A".
      i += 1;
    } else {
      out.insert(out.end(), bytes + i, bytes + i + k);
      i += k;
    }
  }
  out.push_back('\0');
  return out;
}

namespace {

// A new reference to the font's face, or null when cairo refuses it and "Sans".
cairo_font_face_t* MakeFace(LFont const& font) {
  cairo_font_slant_t slant = font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL;
  cairo_font_weight_t weight = font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL;
  std::vector<char> family;
  CairoUTF8(font.family, family);
  // A refused family yields a face object in an error state, not null, hence the status checks.
  // That object is released before "Sans" is tried.
  cairo_font_face_t* face = cairo_toy_font_face_create(family.data(), slant, weight);
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    face = cairo_toy_font_face_create("Sans", slant, weight);
  }
  if (cairo_font_face_status(face) == CAIRO_STATUS_SUCCESS) return face;
  cairo_font_face_destroy(face);
  return nullptr;
}

}  // namespace

// Recursive because holders call functions that lock it again, as LCairoGlyphTable::Find does
// through Clear.
std::recursive_mutex& CairoFontMutex() {
  static auto* mutex = new std::recursive_mutex;  // never destroyed: threads may draw at exit
  return *mutex;
}

// Makes a face for this one call. If even "Sans" is refused, the context keeps the face it had.
void SelectCairoFace(cairo_t* cr, LFont const& font) {
  std::lock_guard<std::recursive_mutex> lock(CairoFontMutex());
  cairo_font_face_t* face = MakeFace(font);
  if (!face) return;
  cairo_set_font_face(cr, face);
  // The context holds its own reference, so the one from MakeFace is given back.
  cairo_font_face_destroy(face);
}

LCairoFaceCache::~LCairoFaceCache() {
  std::lock_guard<std::recursive_mutex> lock(CairoFontMutex());
  for (Entry const& e : mFaces)
    if (e.face) cairo_font_face_destroy(e.face);
}

// Keyed by family and the two style flags; size plays no part and has to be set separately. False
// means that the context's face was left alone.
bool LCairoFaceCache::Select(cairo_t* cr, LFont const& font) {
  std::lock_guard<std::recursive_mutex> lock(CairoFontMutex());
  // A report uses a handful of faces: a short list searched from the front.
  Entry const* found = nullptr;
  for (Entry const& e : mFaces)
    if (e.bold == font.bold && e.italic == font.italic && e.family == font.family) {
      found = &e;
      break;
    }
  if (!found) {
    // A null face is stored too, so a font that cairo refuses is not tried again on every call.
    mFaces.push_back(Entry{font.family, font.bold, font.italic, MakeFace(font)});
    found = &mFaces.back();
  }
  if (found->face) cairo_set_font_face(cr, found->face);
  return found->face != nullptr;
}

}  // namespace LT

// Tries the family on a throwaway context, because a refusal puts a cairo context into a lasting
// error state. The one-pixel surface is there only because a context needs one; nothing is drawn.
bool LT::CairoAcceptsFont(std::string const& family, bool bold, bool italic) {
  std::lock_guard<std::recursive_mutex> lock(LT::CairoFontMutex());
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, family.c_str(), italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  // Read before the context is destroyed. A failure to create the surface or context also shows up
  // here and gives false.
  bool const ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return ok;
}
