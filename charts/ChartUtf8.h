#pragma once

#include <string>
#include <vector>

#include "LT/LUnicode.h"

namespace zschart {

// The UTF-8 bytes of the text, without the terminating zero the
// conversion adds.
inline std::string Utf8(std::wstring const& text) {
  std::vector<char> const bytes = LT::ConvertStringToUTF8(text);
  std::size_t n = bytes.size();
  if (n > 0 && bytes[n - 1] == '\0') --n;
  return std::string(bytes.data(), n);
}

}  // namespace zschart
