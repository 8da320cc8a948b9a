#pragma once

// A colour with transparency, as layouts store it and the drawing surfaces use it.
#include <string>

#include "LT/LExport.h"
#include "LT/LString.h"

namespace LT {

class LT_EXPORT LColor {
public:
  // Byte order is part of the value: transparency, blue, green, red, flags.
  unsigned char a = 0;      // transparency: 0 opaque, 255 fully transparent
  unsigned char b = 0;
  unsigned char g = 0;
  unsigned char r = 0;
  unsigned char flags = 0;  // bit 0: valid

  static constexpr unsigned char kValid = 1;

  // Unset (valid bit clear), black, opaque.
  LColor() = default;
  // A valid colour.
  LColor(unsigned char red, unsigned char green, unsigned char blue,
         unsigned char transparency = 0)
      : a(transparency), b(blue), g(green), r(red), flags(kValid) {}

  bool IsValid() const { return (flags & kValid) != 0; }
  void SetValid(bool valid) { flags = valid ? (flags | kValid) : (flags & ~kValid); }

  unsigned char get_Red() const { return r; }
  unsigned char get_Green() const { return g; }
  unsigned char get_Blue() const { return b; }
  unsigned char get_Transparency() const { return a; }

  // Cairo's components: byte / 255, alpha = 1 - transparency / 255.
  double CairoRed() const { return r / 255.0; }
  double CairoGreen() const { return g / 255.0; }
  double CairoBlue() const { return b / 255.0; }
  double CairoAlpha() const { return 1.0 - a / 255.0; }

  // Text forms: [#]RRGGBB[AA]. The result is always valid. Both return *this.
  LColor& FromString(wchar_t const* text, unsigned length);
  LColor& FromString(LString const& text);
  // Eight upper-case hex digits RRGGBBAA; the valid bit is not shown.
  LString ToString() const;

  LColor GetDarker() const;        // c * 3 / 4
  LColor GetDoubleDarker() const;  // c / 2
  LColor GetHalfDarker() const;    // c * 7 / 8
  LColor GetLighter() const;       // c * 3 / 4 + 64
  LColor GetDoubleLighter() const; // c / 2 + 128
  LColor GetHalfLighter() const;   // c * 7 / 8 + 32
  LColor GetTransparent(unsigned char t) const;

  // Truncated mean of R, G, B; A and the valid bit of the left side kept.
  LColor operator+(LColor const& other) const;
  LColor& operator+=(LColor const& other);
  // R, G, B times k, truncated toward zero, modulo 256.
  LColor operator*(double k) const;

  // R, G, B and A; the valid bit is not compared.
  bool operator==(LColor const& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(LColor const& o) const { return !(*this == o); }
  bool operator<(LColor const& o) const;
  bool operator>(LColor const& o) const { return o < *this; }

  static LColor const& Black();
  static LColor const& Blue();
  static LColor const& Green();
  static LColor const& GreenDark();
  static LColor const& Red();
  static LColor const& RedDark();
  static LColor const& White();
  static LColor const& Transparent();  // black, fully transparent, valid
  static LColor const& Empty();        // black, opaque, not valid
};

static_assert(sizeof(LColor) == 5, "a colour is five bytes");

}  // namespace LT
