/*
 * Converts colours to and from hex text, derives shades, mixes and transparencies, orders colours
 * and hands out the shared constants. Text is parsed pair by pair through one hex reader, and the
 * fixed darker and lighter shades share one integer mapping that leaves transparency and the valid
 * bit alone. The constants are function-local statics, which an object at the end forces into
 * being during static initialisation.
 */
#include "LT/LColor.h"

#include <cmath>
#include <cwchar>

namespace LT {

namespace {

// One pair of characters as wcstol reads it in base 16, low 8 bits kept.
unsigned char ReadHexPair(wchar_t const* p) {
  // The copy ends each pair with a zero, since wcstol would otherwise read on into the next
  // channel. Parsing stops at the first non-hex character: "1G" gives 1 and "GG" gives 0.
  wchar_t pair[3] = {p[0], p[1], L'\0'};
  return static_cast<unsigned char>(std::wcstol(pair, nullptr, 16) & 0xFF);
}

unsigned char Clamp255(int v) { return static_cast<unsigned char>(v > 255 ? 255 : v); }

// Multiplies before dividing, in int, so only the fraction of the quotient is lost: 255 * 3 / 4 +
// 64 is 191 + 64 = 255.
LColor MapRGB(LColor c, int mul, int div, int add) {
  c.r = Clamp255(c.r * mul / div + add);
  c.g = Clamp255(c.g * mul / div + add);
  c.b = Clamp255(c.b * mul / div + add);
  return c;
}

unsigned char ScaleChannel(unsigned char c, double k) {
  double v = std::trunc(c * k);
  if (!std::isfinite(v)) return 0;
  // The remainder brings the value into byte range before the cast, as converting an out-of-range
  // double is undefined: 200 * 1.5 = 300 becomes 44, and -10 becomes 246.
  v = std::fmod(v, 256.0);
  if (v < 0) v += 256.0;
  return static_cast<unsigned char>(v);
}

}  // namespace

LColor& LColor::FromString(wchar_t const* text, unsigned length) {
  *this = LColor(0, 0, 0, 0);
  if (!text || length < 6) return *this;
  if (text[0] == L'#' && length >= 7) {
    ++text;
    --length;
  }
  r = ReadHexPair(text);
  g = ReadHexPair(text + 2);
  b = ReadHexPair(text + 4);
  // The length no longer counts a leading "#", so "FF000080" and "#FF000080" both set a to 128;
  // with any other length it stays 0.
  if (length == 8) a = ReadHexPair(text + 6);
  return *this;
}

LColor& LColor::FromString(LString const& text) {
  return FromString(text.c_str(), static_cast<unsigned>(text.size()));
}

LString LColor::ToString() const {
  static wchar_t const kDigits[] = L"0123456789ABCDEF";
  unsigned char const bytes[4] = {r, g, b, a};
  LString out;
  out.reserve(8);
  for (unsigned char v : bytes) {
    out.push_back(kDigits[v >> 4]);
    out.push_back(kDigits[v & 0xF]);
  }
  return out;
}

LColor LColor::GetDarker() const { return MapRGB(*this, 3, 4, 0); }
LColor LColor::GetDoubleDarker() const { return MapRGB(*this, 1, 2, 0); }
LColor LColor::GetHalfDarker() const { return MapRGB(*this, 7, 8, 0); }
LColor LColor::GetLighter() const { return MapRGB(*this, 3, 4, 64); }
LColor LColor::GetDoubleLighter() const { return MapRGB(*this, 1, 2, 128); }
LColor LColor::GetHalfLighter() const { return MapRGB(*this, 7, 8, 32); }

// Two transparencies combine as A + (255 - A) * t / 255: an opaque colour takes
// t as it is, and the result never passes 255.
LColor LColor::GetTransparent(unsigned char t) const {
  LColor c = *this;
  c.a = static_cast<unsigned char>(a + (255 - a) * t / 255);
  return c;
}

LColor LColor::operator+(LColor const& other) const {
  LColor c = *this;
  c += other;
  return c;
}

LColor& LColor::operator+=(LColor const& other) {
  r = static_cast<unsigned char>((r + other.r) / 2);
  g = static_cast<unsigned char>((g + other.g) / 2);
  b = static_cast<unsigned char>((b + other.b) / 2);
  return *this;
}

LColor LColor::operator*(double k) const {
  LColor c = *this;
  c.r = ScaleChannel(r, k);
  c.g = ScaleChannel(g, k);
  c.b = ScaleChannel(b, k);
  return c;
}

// Leaves out the valid bit just as operator== does, so Empty() and Black() count as the same key
// in an ordered set.
bool LColor::operator<(LColor const& o) const {
  if (r != o.r) return r < o.r;
  if (g != o.g) return g < o.g;
  if (b != o.b) return b < o.b;
  return a < o.a;
}

LColor const& LColor::Black() { static LColor const c(0, 0, 0); return c; }
LColor const& LColor::Blue() { static LColor const c(0, 0, 255); return c; }
LColor const& LColor::Green() { static LColor const c(0, 255, 0); return c; }
LColor const& LColor::GreenDark() { static LColor const c(0, 160, 0); return c; }
LColor const& LColor::Red() { static LColor const c(255, 0, 0); return c; }
LColor const& LColor::RedDark() { static LColor const c(160, 0, 0); return c; }
LColor const& LColor::White() { static LColor const c(255, 255, 255); return c; }
LColor const& LColor::Transparent() { static LColor const c(0, 0, 0, 255); return c; }
LColor const& LColor::Empty() { static LColor const c; return c; }

// Builds the shared colours when the library is loaded, before any caller runs.
struct LT_HIDDEN LColorStaticInit {
  // Each accessor builds its colour on the first call, so a colour added above needs a call here
  // too to exist by load time.
  LColorStaticInit() {
    LColor::Black();
    LColor::Blue();
    LColor::Green();
    LColor::GreenDark();
    LColor::Red();
    LColor::RedDark();
    LColor::White();
    LColor::Transparent();
    LColor::Empty();
  }
};
static LColorStaticInit gColorStaticInit;

}  // namespace LT
