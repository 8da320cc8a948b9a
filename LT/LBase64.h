#pragma once

// Base64 with the standard alphabet and "=" padding, no line breaks.
// Decoding is lenient on purpose (stored texts rely on it): trailing "=" are
// dropped and any character outside the alphabet counts as the value 64.
#include <string>
#include <vector>

#include "LT/LString.h"

namespace LT {

LString base64encode(void const* data, unsigned size);
// The text's UTF-8 bytes, without a terminating zero.
LString base64encode(std::wstring const& text);

// Wide characters are looked up by their low 8 bits.
std::vector<char> base64decode(std::wstring const& text);
std::vector<char> base64decode(char const* text);

// A leading "%" is dropped; the decoded bytes are read as UTF-8.
LString base64decode2wstring(std::wstring const& text);

}  // namespace LT
