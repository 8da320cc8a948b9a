// Attribute values: names, colours, sizes, alignments.
#include <algorithm>
#include <cstdint>
#include <cwchar>

#include "controls/html/LHTML_Renderer.h"
#include "controls/html/LHTML_Scanner.h"
#include "controls/html/LHTML_Tags.h"

namespace LT {

namespace {

wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c + 32) : c; }

bool EqualNoCase(std::wstring const& a, wchar_t const* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  // Both must end together, so a mere prefix does not count as equal.
  return i == a.size() && !b[i];
}

struct NamedColor {
  wchar_t const* name;
  unsigned char r, g, b;
};

NamedColor const gPredefinedColors[] = {
    {L"aqua", 0, 255, 255},     {L"black", 0, 0, 0},       {L"blue", 0, 0, 255},      {L"cyan", 0, 255, 255},
    {L"fuchsia", 255, 0, 255},  {L"gray", 128, 128, 128},  {L"green", 0, 128, 0},     {L"lime", 0, 255, 0},
    {L"magenta", 255, 0, 255},  {L"maroon", 128, 0, 0},    {L"navy", 0, 0, 128},      {L"olive", 128, 128, 0},
    {L"purple", 128, 0, 128},   {L"red", 255, 0, 0},       {L"silver", 192, 192, 192}, {L"teal", 0, 128, 128},
    {L"white", 255, 255, 255},  {L"yellow", 255, 255, 0},
};

// Leading hexadecimal digits; stops growing at 32 bits.
std::uint32_t ReadHex(wchar_t const* p) {
  std::uint64_t n = 0;
  for (;; ++p) {
    int d;
    if (*p >= L'0' && *p <= L'9') d = *p - L'0';
    else if (*p >= L'a' && *p <= L'f') d = *p - L'a' + 10;
    else if (*p >= L'A' && *p <= L'F') d = *p - L'A' + 10;
    else break;
    // Taking the minimum at each digit keeps n * 16 within 64 bits.
    n = std::min<std::uint64_t>(n * 16 + d, 0xFFFFFFFFu);
  }
  return static_cast<std::uint32_t>(n);
}

}  // namespace

// Walks the attributes from left to right and returns the first of that name, compared without
// case. An attribute without a value gives an empty string and a missing one nullopt, so callers
// can tell the two apart.
std::optional<std::wstring> LHTML_Renderer::ReadAttr(wchar_t const* tag, wchar_t const* end, wchar_t const* name,
                                                     int size) {
  if (!tag || !name) return std::nullopt;
  // A size of 1 or less leaves no room, so an attribute that is found reads as empty.
  std::size_t const keep = size > 1 ? static_cast<std::size_t>(size - 1) : 0;
  auto const at_end = [&](wchar_t const* p) { return p >= end || !*p; };
  wchar_t const* p = tag;
  std::wstring attr, value;
  for (;;) {
    if (at_end(p) || *p == L'>') return std::nullopt;
    while (!at_end(p) && IsHTMLSpace(*p)) ++p;
    if (at_end(p) || *p == L'>') return std::nullopt;
    attr.clear();
    value.clear();
    while (!at_end(p) && !IsHTMLSpace(*p) && *p != L'=' && *p != L'>') {
      if (attr.size() < 255) attr += *p;
      ++p;
    }
    if (!at_end(p) && *p == L'=') {
      ++p;
      // Quotes may start anywhere in a value and hide white space and ">" until the same quote
      // returns: a"b c"d reads as ab cd. An unclosed quote runs on to the end.
      while (!at_end(p) && !IsHTMLSpace(*p) && *p != L'>') {
        if (*p == L'"' || *p == L'\'') {
          wchar_t const quote = *p++;
          for (; !at_end(p) && *p != quote; ++p)
            if (value.size() < keep) value += *p;
          if (!at_end(p)) ++p;
        } else {
          if (value.size() < keep) value += *p;
          ++p;
        }
      }
    }
    if (EqualNoCase(attr, name)) return value;
  }
}

LColor LHTML_Renderer::ReadColor(wchar_t const* text, LColor const& fallback) {
  if (!text || !*text) return fallback;
  if (*text == L'#') {
    std::uint32_t const n = ReadHex(text + 1);
    // Up to three digits count as one per channel, and the factor 17 turns f into 255: "#fa0"
    // gives 255, 170, 0. Longer values use the low 24 bits, so "#336699" gives 51, 102, 153.
    if (std::wcslen(text) < 5)
      return LColor(((n >> 8) & 15) * 17, ((n >> 4) & 15) * 17, (n & 15) * 17);
    return LColor((n >> 16) & 255, (n >> 8) & 255, n & 255);
  }
  std::wstring const name(text);
  for (NamedColor const& c : gPredefinedColors)
    if (EqualNoCase(name, c.name)) return LColor(c.r, c.g, c.b);
  return fallback;
}

int LHTML_Renderer::ReadSize(wchar_t const* text) const {
  if (!text || !*text) return 0;
  std::int64_t const n = LeadingNumber(text, 0, 32767);
  // The last character alone decides: with mWidth at 408, "50%" is half of 400, or 200. An mWidth
  // below 8 makes the product zero or negative, and the clamp returns 0.
  if (text[std::wcslen(text) - 1] != L'%') return static_cast<int>(n);
  std::int64_t const percent = std::min<std::int64_t>(n, 100);
  return static_cast<int>(std::clamp<std::int64_t>((std::int64_t(mWidth) - 8) * percent / 100, 0, 32767));
}

int LHTML_Renderer::ReadAlign(wchar_t const* tag, wchar_t const* end, int fallback) {
  std::optional<std::wstring> const value = ReadAttr(tag, end, L"ALIGN", 255);
  // fallback is for a missing ALIGN only; an unknown or empty value gives 1.
  if (!value) return fallback;
  if (EqualNoCase(*value, L"CENTER")) return 16;
  if (EqualNoCase(*value, L"RIGHT")) return 4;
  return 1;
}

}  // namespace LT
