/*
 * Reads points and sizes from text, writes points back and intersects rectangles; the FromString
 * methods end in ParsePair, which sets both numbers whatever the text holds.
 */
#include "LT/LGeometry.h"

#include <algorithm>
#include <cstdint>

namespace LT {

namespace {

// Two numbers split by "," or ";"; a "-" anywhere negates the number being read.
// Digits accumulate with 32-bit wrap-around, so long digit runs stay defined.
void ParsePair(wchar_t const* text, unsigned length, int& first, int& second) {
  uint32_t v[2] = {0, 0};
  bool neg[2] = {false, false};
  int k = 0;
  for (unsigned i = 0; text && i < length; ++i) {
    wchar_t c = text[i];
    // k never goes back to 0, so in "1;2;3" the later digits join up and the second number is 23.
    if (c == L',' || c == L';')
      k = 1;
    else if (c == L'-')
      neg[k] = true;
    else if (c >= L'0' && c <= L'9')
      v[k] = v[k] * 10u + static_cast<uint32_t>(c - L'0');
  }
  // Negated while unsigned, so "-2147483648" reaches INT_MIN without signed overflow.
  for (int j = 0; j < 2; ++j)
    if (neg[j]) v[j] = 0u - v[j];
  first = static_cast<int>(v[0]);
  second = static_cast<int>(v[1]);
}

}  // namespace

LPoint& LPoint::FromString(wchar_t const* text, unsigned length) {
  ParsePair(text, length, x, y);
  return *this;
}

LPoint& LPoint::FromString(std::wstring const& text) {
  return FromString(text.c_str(), static_cast<unsigned>(text.size()));
}

LString LPoint::ToString() const {
  return LString(std::to_wstring(x) + L";" + std::to_wstring(y));
}

LSize& LSize::FromString(wchar_t const* text, unsigned length) {
  ParsePair(text, length, width, height);
  return *this;
}

LSize& LSize::FromString(std::wstring const& text) {
  return FromString(text.c_str(), static_cast<unsigned>(text.size()));
}

void LRect::Intersect(LRect const& o) {
  // The far edges are taken before x and y change, in 64 bits so that the sums cannot overflow.
  // With x at 0 and 5, both 10 wide, right is min(9, 14) = 9, x becomes 5 and the width is 9 - 5 +
  // 1 = 5.
  int64_t right = std::min<int64_t>(int64_t(x) + width - 1, int64_t(o.x) + o.width - 1);
  int64_t bottom = std::min<int64_t>(int64_t(y) + height - 1, int64_t(o.y) + o.height - 1);
  x = std::max(x, o.x);
  y = std::max(y, o.y);
  int64_t w = right - x + 1;
  int64_t h = bottom - y + 1;
  if (w <= 0 || h <= 0) {
    width = 0;
    height = 0;
  } else {
    width = static_cast<int>(w);
    height = static_cast<int>(h);
  }
}

}  // namespace LT
