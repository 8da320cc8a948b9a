#pragma once

// cairo's text calls made safe. UTF-8 first: cairo refuses (and puts the context into a
// permanent error state for) any text holding a surrogate, a value above
// U+10FFFF, a noncharacter or a malformed sequence, all of which the engine's
// own encoder passes on. These helpers write such characters as U+FFFD instead.
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace LT {

// True when cairo accepts the code point.
inline bool IsCairoCodePoint(unsigned int c) {
  return c < 0x110000 && (c & 0xFFFFF800u) != 0xD800 && (c < 0xFDD0 || c > 0xFDEF) && (c & 0xFFFE) != 0xFFFE;
}

// The text as zero-terminated UTF-8. With offsets: the byte offset of every
// character, then one more entry holding the byte count (terminator excluded).
void CairoUTF8(std::wstring const& text, std::vector<char>& out, std::vector<int>* offsets = nullptr);

// True when the bytes (up to the first zero byte or n) are UTF-8 cairo accepts.
bool IsCairoUTF8(char const* bytes, std::size_t n);

// A zero-terminated copy of the bytes up to the first zero byte or n, every
// sequence cairo would refuse replaced by U+FFFD.
std::vector<char> MakeCairoUTF8(char const* bytes, std::size_t n);

// Held around cairo's font work (faces, scaled fonts, text extents, glyphs
// and the contexts that hold them): the cairo shipped here can abort in its
// scaled-font cache when threads share a scaled font. Recursive, and always
// taken after gLineMeasureMutex, never before it.
std::recursive_mutex& CairoFontMutex();

// Whether cairo can select the family (UTF-8) with that slant and weight: a
// surface and context of its own each time, so it may run on any thread.
bool CairoAcceptsFont(std::string const& family, bool bold, bool italic);

}  // namespace LT
