#pragma once

// Number texts that belong to a stored format (property trees, layouts):
// read and written in the C locale whatever locale the host has set, with
// the 32-bit integers those formats were made with.
#include <cstdint>
#include <string>

namespace LT {

// The decimal integer at the head of the text as wcstol reads it (leading
// white space, a sign; 0 when there is none), kept to 32 bits: a value that
// fits 32 bits signed or unsigned keeps its bit pattern (so 4294967295 reads
// as -1, the bits an unsigned write stored), anything further out saturates.
int32_t ParseInt32(wchar_t const* text);
inline int32_t ParseInt32(std::wstring const& text) { return ParseInt32(text.c_str()); }

// wcstod in the C locale; 0 when the text is no number.
double ParseDoubleC(wchar_t const* text);
inline double ParseDoubleC(std::wstring const& text) { return ParseDoubleC(text.c_str()); }

// printf's %f in the C locale: six decimals, no exponent (1.5 -> 1.500000).
std::wstring FormatFixed6(double value);

// The low 32 bits as a signed number, the way the formats store every
// integer type.
template <class T>
constexpr int32_t ToInt32Bits(T value) {
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

}  // namespace LT
