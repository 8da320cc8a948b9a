#pragma once

// Integer geometry of layouts and drawing surfaces (pixels, y grows downwards).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "LT/LExport.h"
#include "LT/LString.h"

namespace LT {

// Pixel arithmetic on layout numbers is done in 64 bits and saturated into int,
// so an absurd size or border gives an absurd but defined box.
inline int SaturatedInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// A position moved by an offset (an origin, a size), saturated the same way.
inline int SaturatedSum(int a, int b) { return SaturatedInt(std::int64_t(a) + b); }

// The same for a computed length: truncated towards zero, NaN as 0.
inline int TruncatedInt(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::clamp(std::trunc(value), double(INT_MIN), double(INT_MAX)));
}

class LT_EXPORT LPoint {
public:
  int x = 0;
  int y = 0;

  LPoint() = default;
  LPoint(int px, int py) : x(px), y(py) {}

  // "x;y" or "x,y"; a "-" anywhere makes its number negative; other characters are ignored.
  LPoint& FromString(wchar_t const* text, unsigned length);
  LPoint& FromString(std::wstring const& text);
  LString ToString() const;  // "%d;%d"

  bool operator==(LPoint const& o) const { return x == o.x && y == o.y; }
  bool operator!=(LPoint const& o) const { return !(*this == o); }
};

class LT_EXPORT LSize {
public:
  int width = 0;
  int height = 0;

  LSize() = default;
  LSize(int w, int h) : width(w), height(h) {}

  // Same rules as LPoint::FromString.
  LSize& FromString(std::wstring const& text);
  LSize& FromString(wchar_t const* text, unsigned length);

  bool operator==(LSize const& o) const { return width == o.width && height == o.height; }
  bool operator!=(LSize const& o) const { return !(*this == o); }
};

class LT_EXPORT LRect {
public:
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  LRect() = default;
  LRect(int px, int py, int w, int h) : x(px), y(py), width(w), height(h) {}
  LRect(LPoint const& p, LSize const& s) : x(p.x), y(p.y), width(s.width), height(s.height) {}

  LPoint get_Origin() const { return LPoint(x, y); }
  LSize get_Size() const { return LSize(width, height); }

  // Cut to other in place (inclusive edges); an empty overlap leaves width and
  // height 0 with x and y at the larger values.
  void Intersect(LRect const& other);

  bool operator==(LRect const& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
  bool operator!=(LRect const& o) const { return !(*this == o); }
};

}  // namespace LT
