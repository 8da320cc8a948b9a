#pragma once
// Turns fuzzer bytes into the texts the parsers take: UTF-8 read leniently,
// so every byte string reaches the parser as some text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "LT/LUnicode.h"

namespace zrfuzz {

inline std::wstring WideText(std::uint8_t const* data, std::size_t size) {
  return LT::ConvertUTF8ToString(reinterpret_cast<char const*>(data), size);
}

}  // namespace zrfuzz
