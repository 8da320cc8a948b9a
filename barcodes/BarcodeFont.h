#pragma once

// The bitmap font of barcode texts: 7 x 14 pixel glyphs for the bytes 33 to
// 127 and 161 to 255 (Latin-1). Row r of a glyph has bit (0x40 >> c) set for
// an on-pixel in column c.
namespace zsbar {

inline constexpr int kGlyphWidth = 7;
inline constexpr int kGlyphHeight = 14;

// The glyph rows of a byte, or null for one that draws nothing.
unsigned char const* GlyphOf(unsigned char byte);

}  // namespace zsbar
