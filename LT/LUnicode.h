#pragma once

// Conversions between UTF-8 (files, XML), UTF-16 (the host) and UTF-32
// (the engine's own strings). Every vector result is emptied first and
// ends with one zero element; a null input pointer leaves it empty.
// For the UTF-8 pointer forms a length of (unsigned long)-1 means "up to
// the first zero byte".

#include <string>
#include <vector>

#include "LT/LExport.h"

namespace LT {

LT_EXPORT void ConvertUTF8ToUTF16(std::vector<char> const& utf8, std::vector<unsigned short>& out);
LT_EXPORT void ConvertUTF8ToUTF16(char const* utf8, unsigned long length, std::vector<unsigned short>& out);

LT_EXPORT void ConvertUTF8ToUTF32(std::vector<char> const& utf8, std::vector<unsigned int>& out);
LT_EXPORT void ConvertUTF8ToUTF32(char const* utf8, unsigned long length, std::vector<unsigned int>& out);

LT_EXPORT std::wstring ConvertUTF8ToString(std::vector<char> const& utf8);
LT_EXPORT std::wstring ConvertUTF8ToString(char const* utf8, unsigned long length);

LT_EXPORT void ConvertUTF16ToUTF8(std::vector<unsigned short> const& utf16, std::vector<char>& out);
LT_EXPORT void ConvertUTF16ToUTF8(unsigned short const* utf16, unsigned long count, std::vector<char>& out);

LT_EXPORT void ConvertUTF16ToUTF32(std::vector<unsigned short> const& utf16, std::vector<unsigned int>& out);
LT_EXPORT void ConvertUTF16ToUTF32(unsigned short const* utf16, unsigned long count, std::vector<unsigned int>& out);

// The string is replaced (no terminator beyond the string's own).
LT_EXPORT void ConvertUTF16ToString(std::vector<unsigned short> const& utf16, std::wstring& out);
LT_EXPORT void ConvertUTF16ToString(unsigned short const* utf16, unsigned long count, std::wstring& out);

LT_EXPORT void ConvertUTF32ToUTF8(std::vector<unsigned int> const& utf32, std::vector<char>& out);
LT_EXPORT void ConvertUTF32ToUTF8(unsigned int const* utf32, unsigned long count, std::vector<char>& out);

LT_EXPORT void ConvertUTF32ToUTF16(std::vector<unsigned int> const& utf32, std::vector<unsigned short>& out);
LT_EXPORT void ConvertUTF32ToUTF16(unsigned int const* utf32, unsigned long count, std::vector<unsigned short>& out);

// Values are copied as they are (no validation).
LT_EXPORT void ConvertUTF32ToString(std::vector<unsigned int> const& utf32, std::wstring& out);
LT_EXPORT void ConvertUTF32ToString(unsigned int const* utf32, unsigned long count, std::wstring& out);

LT_EXPORT std::vector<char> ConvertStringToUTF8(std::wstring const& text);
// The same into out, whose room is used again.
LT_EXPORT void ConvertStringToUTF8(std::wstring const& text, std::vector<char>& out);
// offsets: the byte offset at which each character's encoding starts, then
// the total byte count (the terminating zero not counted).
LT_EXPORT void ConvertStringToUTF8WithOffsets(std::wstring const& text, std::vector<char>& out,
                                              std::vector<int>& offsets);
LT_EXPORT void ConvertStringToUTF16(std::wstring const& text, std::vector<unsigned short>& out);
LT_EXPORT void ConvertStringToUTF32(std::wstring const& text, std::vector<unsigned int>& out);

// Name of the byte-order mark at the head of the bytes ("UTF-8",
// "UTF-16LE", ...), or "" when there is none. Never null.
LT_EXPORT char const* DetectUnicodeSignature(char const* bytes, unsigned int length);

}  // namespace LT
