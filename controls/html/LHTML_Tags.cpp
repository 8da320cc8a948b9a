/*
 * Decides which tags open and end blocks, which font a tag brings, and how numbers in attribute
 * values are read. The functions keep no state: the caller passes the base and the current font
 * and does its own pushing and popping. FontSizeOf takes its exponent from LeadingNumber, which
 * reports no failure but reads a text without digits as 0, moved into the bounds.
 */
#include "controls/html/LHTML_Tags.h"

#include <algorithm>
#include <cmath>

#include "LT/LGeometry.h"

namespace LT {

LFont const gBoldFont(L"Sans", 12, true, false);
LFont const gMonoFont(L"Courier", 12, false, false);

bool IsBlockStart(ELHTML_Tag tag) {
  switch (tag) {
    case kTagCenter: case kTagP: case kTagH: case kTagUl: case kTagOl: case kTagDl: case kTagLi:
    case kTagDd: case kTagDt: case kTagHr: case kTagPre: case kTagTable:
      return true;
    default:
      return false;
  }
}

bool IsBlockEnd(ELHTML_Tag tag) {
  switch (tag) {
    case kTagCenter: case kTagP: case kTagH: case kTagPre: case kTagUl: case kTagOl: case kTagDl: case kTagTable:
      return true;
    default:
      return false;
  }
}

LFont BlockFont(ELHTML_Tag tag, int level, LFont const& base) {
  switch (tag) {
    case kTagH: {
      LFont f = gBoldFont;
      // With a base size of 12, H1 gets 18 and H6 gets 13.
      f.size = SaturatedInt(std::int64_t(base.size) + 7 - level);
      return f;
    }
    case kTagDt:
      return base.ToItalic();
    case kTagPre:
      return gMonoFont;
    default:
      return base;
  }
}

bool InlineFont(ELHTML_Tag tag, LFont const& current, LFont const& base, LFont& out) {
  switch (tag) {
    case kTagB: case kTagStrong: out = base.ToBold(); break;
    case kTagI: case kTagEm: out = base.ToItalic(); break;
    case kTagCode: case kTagTt: out = gMonoFont; break;
    case kTagKbd: out = gMonoFont.ToBold(); break;
    case kTagVar: out = gMonoFont.ToItalic(); break;
    default: return false;
  }
  // Everything else comes from the base or the monospaced font, so only the size survives from the
  // surrounding one.
  out.size = current.size;
  return true;
}

std::int64_t LeadingNumber(wchar_t const* p, std::int64_t low, std::int64_t high) {
  if (!p) return std::clamp<std::int64_t>(0, low, high);
  while (IsHTMLSpace(*p)) ++p;
  bool negative = false;
  if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
  std::int64_t n = 0;
  // The cap keeps n * 10 within 64 bits however long the run of digits is.
  for (; *p >= L'0' && *p <= L'9'; ++p) n = std::min<std::int64_t>(n * 10 + (*p - L'0'), INT64_C(1) << 40);
  return std::clamp(negative ? -n : n, low, high);
}

int FontSizeOf(std::wstring const& value, int baseSize, int currentSize) {
  double const n = static_cast<double>(LeadingNumber(value.c_str(), -100000, 100000));
  bool const absolute = !value.empty() && value[0] >= L'0' && value[0] <= L'9';
  // With both sizes at 12, "4" and "+1" each give 14.4, cut to 14 below.
  double const size = absolute ? baseSize * std::pow(1.2, n - 3) : currentSize * std::pow(1.2, n);
  if (!(size >= 1.0)) return 1;  // NaN too
  return static_cast<int>(std::min(size, 1000.0));
}

}  // namespace LT
