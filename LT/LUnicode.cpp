// Unicode conversions. Standard library only: the host stand-in library
// compiles this file into itself as well.
#include "LT/LUnicode.h"

#include <cstdint>
#include <cstring>
#include <cwchar>

namespace LT {
namespace {

constexpr unsigned long kUpToZero = static_cast<unsigned long>(-1);
constexpr std::uint32_t kReplacement = 0xFFFD;

// Trailing-byte count of a UTF-8 lead byte. Bytes 0x80-0xBF count as
// single-byte sequences: stored files rely on that lenient reading.
struct TrailTable {
  unsigned char count[256];
  constexpr TrailTable() : count() {
    for (int b = 0; b < 256; ++b)
      count[b] = b < 0xC0 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : b < 0xF8 ? 3 : b < 0xFC ? 4 : 5;
  }
};
constexpr TrailTable kTrail;
// Indexed by trailing-byte count: the sum that the marker bits of lead and trailing bytes add up
// to, modulo 2^32. For two bytes it is (0xC0 << 6) + 0x80 = 0x3080, so C3 A9 gives (0xC3 << 6) +
// 0xA9 = 0x3169, and less 0x3080 that is 0xE9.
constexpr std::uint32_t kOffset[6] = {0, 0x3080, 0xE2080, 0x3C82080, 0xFA082080u, 0x82082080u};

// Overload resolution prefers this one for char; the template below serves the wider units.
std::size_t UnitLength(char const* s) { return std::strlen(s); }
template <class U>
std::size_t UnitLength(U const* s) {
  std::size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// Stores one decoded UTF-8 value (never below 0x80 here).
struct PutUTF32 {
  // A value with the top bit set becomes U+FFFD. That includes a subtraction that wrapped below
  // zero: C0 00 gives 0x3000 - 0x3080. Values above 0x10FFFF without that bit are stored as they
  // are.
  template <class U>
  static U* put(U* o, std::uint32_t v) {
    *o++ = static_cast<U>(static_cast<std::int32_t>(v) < 0 ? kReplacement : v);
    return o;
  }
};
struct PutUTF16 {
  // Surrogates come out in pairs: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give D83D,
  // and the low ten bits 0x200 give DE00. The low half needs no subtraction, since 0x10000 does
  // not touch those bits.
  static unsigned short* put(unsigned short* o, std::uint32_t v) {
    if (v <= 0xFFFF) {
      *o++ = static_cast<unsigned short>(v);
    } else if (v <= 0x10FFFF) {
      *o++ = static_cast<unsigned short>(0xD800 + ((v - 0x10000) >> 10));
      *o++ = static_cast<unsigned short>(0xDC00 + (v & 0x3FF));
    } else {
      *o++ = static_cast<unsigned short>(kReplacement);
    }
    return o;
  }
};

// Lenient UTF-8 decoder: lead byte plus its trailing bytes, accumulated by
// shift-and-add minus a fixed offset, no continuation checks; an incomplete
// last sequence is dropped. Writes at most one unit per input byte (two for
// a four-byte sequence), so n output units always suffice.
template <class Put, class U>
U* DecodeUTF8(unsigned char const* s, std::size_t n, U* o) {
  std::size_t i = 0;
  while (i < n) {
    // Takes eight bytes at a time while none has its high bit set, so plain ASCII skips the table
    // lookup. The memcpy allows a load from any alignment.
    while (n - i >= 8) {
      std::uint64_t w;
      std::memcpy(&w, s + i, 8);
      if (w & 0x8080808080808080ull) break;
      for (int k = 0; k < 8; ++k) o[k] = static_cast<U>(s[i + k]);
      o += 8;
      i += 8;
    }
    // The block loop may have used up the input exactly; s[i] would then lie past the end.
    if (i >= n) break;
    std::uint32_t v = s[i];
    unsigned t = kTrail.count[v];
    if (t == 0) {
      *o++ = static_cast<U>(v);
      ++i;
      continue;
    }
    // The sequence needs t + 1 bytes. With a three-byte lead (t = 2) and only two bytes left, 2 >=
    // 2 ends the decoding.
    if (t >= n - i) break;
    unsigned char const* q = s + i + 1;
    // Enters at the trailing-byte count and falls through, so exactly t bytes are added in.
    switch (t) {
      case 5: v = (v << 6) + *q++; [[fallthrough]];
      case 4: v = (v << 6) + *q++; [[fallthrough]];
      case 3: v = (v << 6) + *q++; [[fallthrough]];
      case 2: v = (v << 6) + *q++; [[fallthrough]];
      default: v = (v << 6) + *q++;
    }
    // Removes the marker bits of all bytes at once; unsigned wrap-around is part of the scheme for
    // the five- and six-byte forms.
    v -= kOffset[t];
    i += t + 1;
    o = Put::put(o, v);
  }
  return o;
}

// Must agree with EncodeUTF8 for each value: output buffers and the offsets of
// ConvertStringToUTF8WithOffsets are computed from it. The last 3 is the size of U+FFFD, which
// replaces values from 0x200000 up.
inline std::size_t UTF8Size(std::uint32_t v) {
  return v < 0x80 ? 1 : v < 0x800 ? 2 : v < 0x10000 ? 3 : v < 0x200000 ? 4 : 3;
}

// Values up to 0x1FFFFF keep their bits (four bytes at most); anything
// larger becomes U+FFFD.
inline char* EncodeUTF8(char* o, std::uint32_t v) {
  if (v < 0x80) {
    *o++ = static_cast<char>(v);
  } else if (v < 0x800) {
    *o++ = static_cast<char>(0xC0 | (v >> 6));
    *o++ = static_cast<char>(0x80 | (v & 0x3F));
  } else if (v < 0x10000 || v >= 0x200000) {
    // Replacements share the three-byte branch because U+FFFD itself takes three bytes: EF BF BD.
    if (v >= 0x200000) v = kReplacement;
    *o++ = static_cast<char>(0xE0 | (v >> 12));
    *o++ = static_cast<char>(0x80 | ((v >> 6) & 0x3F));
    *o++ = static_cast<char>(0x80 | (v & 0x3F));
  } else {
    *o++ = static_cast<char>(0xF0 | (v >> 18));
    *o++ = static_cast<char>(0x80 | ((v >> 12) & 0x3F));
    *o++ = static_cast<char>(0x80 | ((v >> 6) & 0x3F));
    *o++ = static_cast<char>(0x80 | (v & 0x3F));
  }
  return o;
}

// Joins a high surrogate with a following low one; anything else is
// passed on as its own unit value. Never reads beyond end.
inline std::uint32_t NextUTF16(unsigned short const*& p, unsigned short const* end) {
  std::uint32_t u = *p++;
  // The p != end test comes before *p is read. D83D DE00 gives (0x3D << 10) + 0x200 + 0x10000 =
  // 0x1F600; a lone D83D is returned as 0xD83D, and EncodeUTF8 later writes it as three bytes.
  if (u >= 0xD800 && u <= 0xDBFF && p != end && *p >= 0xDC00 && *p <= 0xDFFF) {
    u = ((u - 0xD800) << 10) + (static_cast<std::uint32_t>(*p++) - 0xDC00) + 0x10000;
  }
  return u;
}

// Output vectors are sized once, filled through a pointer and cut back to
// what was written; the reservation is at least input length + 1.
template <class V>
typename V::value_type* Prepare(V& out, std::size_t needed) {
  // Emptying first means a reallocation has no old elements to carry over, while room already held
  // is used again.
  out.clear();
  out.resize(needed);
  return out.data();
}
template <class V>
void Finish(V& out, typename V::value_type* end) {
  *end++ = 0;
  // The end has moved past the zero, so the resulting size counts it: three units written give a
  // size of four. The caller must have left one free element for it.
  out.resize(static_cast<std::size_t>(end - out.data()));
}

void UTF8ToUTF16(char const* s, std::size_t n, std::vector<unsigned short>& out) {
  unsigned short* o = Prepare(out, n + 1);
  Finish(out, DecodeUTF8<PutUTF16>(reinterpret_cast<unsigned char const*>(s), n, o));
}

void UTF8ToUTF32(char const* s, std::size_t n, std::vector<unsigned int>& out) {
  unsigned int* o = Prepare(out, n + 1);
  Finish(out, DecodeUTF8<PutUTF32>(reinterpret_cast<unsigned char const*>(s), n, o));
}

// Needs no extra element, as the string keeps its own terminator. One wide character per input
// byte is enough, because PutUTF32 writes one value per sequence.
std::wstring UTF8ToString(char const* s, std::size_t n) {
  std::wstring out;
  out.resize(n);
  wchar_t* b = out.data();
  wchar_t* e = DecodeUTF8<PutUTF32>(reinterpret_cast<unsigned char const*>(s), n, b);
  out.resize(static_cast<std::size_t>(e - b));
  return out;
}

void UTF16ToUTF8(unsigned short const* s, std::size_t n, std::vector<char>& out) {
  unsigned short const* end = s + n;
  std::size_t bytes = 0;
  // A first pass adds up the encoded sizes with the same pairing of surrogates as the second, so
  // the second cannot outrun the buffer.
  for (unsigned short const* p = s; p != end;) bytes += UTF8Size(NextUTF16(p, end));
  char* o = Prepare(out, (bytes > n ? bytes : n) + 1);
  for (unsigned short const* p = s; p != end;) {
    // ASCII units are never half of a pair and skip the joining and encoding.
    if (*p < 0x80) {
      *o++ = static_cast<char>(*p++);
      continue;
    }
    o = EncodeUTF8(o, NextUTF16(p, end));
  }
  Finish(out, o);
}

template <class U>
U* UTF16ToValues(unsigned short const* s, std::size_t n, U* o) {
  unsigned short const* end = s + n;
  // A joined pair turns two units into one value, so n places at o are enough.
  for (unsigned short const* p = s; p != end;) *o++ = static_cast<U>(NextUTF16(p, end));
  return o;
}

void UTF16ToUTF32(unsigned short const* s, std::size_t n, std::vector<unsigned int>& out) {
  unsigned int* o = Prepare(out, n + 1);
  Finish(out, UTF16ToValues(s, n, o));
}

void UTF16ToString(unsigned short const* s, std::size_t n, std::wstring& out) {
  out.clear();
  out.resize(n);
  wchar_t* b = out.data();
  out.resize(static_cast<std::size_t>(UTF16ToValues(s, n, b) - b));
}

template <class V>
void ValuesToUTF8(V const* s, std::size_t n, std::vector<char>& out) {
  std::size_t bytes = 0;
  // The cast turns a negative wchar_t into a value above 0x200000, which is counted and written as
  // U+FFFD.
  for (std::size_t i = 0; i < n; ++i) bytes += UTF8Size(static_cast<std::uint32_t>(s[i]));
  char* o = Prepare(out, (bytes > n ? bytes : n) + 1);
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t v = static_cast<std::uint32_t>(s[i]);
    if (v < 0x80)
      *o++ = static_cast<char>(v);
    else
      o = EncodeUTF8(o, v);
  }
  Finish(out, o);
}

template <class V>
void ValuesToUTF16(V const* s, std::size_t n, std::vector<unsigned short>& out) {
  // One unit per value, plus one more for those PutUTF16 splits into a pair. Values above 0x10FFFF
  // stay at one, since they become a single U+FFFD.
  std::size_t units = n;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t v = static_cast<std::uint32_t>(s[i]);
    units += v >= 0x10000 && v <= 0x10FFFF;
  }
  unsigned short* o = Prepare(out, units + 1);
  for (std::size_t i = 0; i < n; ++i) o = PutUTF16::put(o, static_cast<std::uint32_t>(s[i]));
  Finish(out, o);
}

// The pointer forms: a null input empties the result, a count of
// (unsigned long)-1 means "up to the zero unit".
template <class U, class Out, class Convert>
void ConvertCounted(U const* s, unsigned long count, Out& out, Convert convert) {
  // Null leaves a vector without even the closing zero, whereas a non-null input with count 0
  // yields a vector holding just that zero.
  if (!s) {
    out.clear();
    return;
  }
  convert(s, count == kUpToZero ? UnitLength(s) : count, out);
}

}  // namespace

void ConvertUTF8ToUTF16(std::vector<char> const& utf8, std::vector<unsigned short>& out) {
  UTF8ToUTF16(utf8.data(), utf8.size(), out);
}
void ConvertUTF8ToUTF16(char const* utf8, unsigned long length, std::vector<unsigned short>& out) {
  ConvertCounted(utf8, length, out, UTF8ToUTF16);
}

void ConvertUTF8ToUTF32(std::vector<char> const& utf8, std::vector<unsigned int>& out) {
  UTF8ToUTF32(utf8.data(), utf8.size(), out);
}
void ConvertUTF8ToUTF32(char const* utf8, unsigned long length, std::vector<unsigned int>& out) {
  ConvertCounted(utf8, length, out, UTF8ToUTF32);
}

std::wstring ConvertUTF8ToString(std::vector<char> const& utf8) {
  return UTF8ToString(utf8.data(), utf8.size());
}
std::wstring ConvertUTF8ToString(char const* utf8, unsigned long length) {
  // Null and a zero length both give an empty string; the length is looked at before the "up to
  // zero" value is resolved.
  if (!utf8 || length == 0) return std::wstring();
  return UTF8ToString(utf8, length == kUpToZero ? UnitLength(utf8) : length);
}

void ConvertUTF16ToUTF8(std::vector<unsigned short> const& utf16, std::vector<char>& out) {
  UTF16ToUTF8(utf16.data(), utf16.size(), out);
}
void ConvertUTF16ToUTF8(unsigned short const* utf16, unsigned long count, std::vector<char>& out) {
  ConvertCounted(utf16, count, out, UTF16ToUTF8);
}

void ConvertUTF16ToUTF32(std::vector<unsigned short> const& utf16, std::vector<unsigned int>& out) {
  UTF16ToUTF32(utf16.data(), utf16.size(), out);
}
void ConvertUTF16ToUTF32(unsigned short const* utf16, unsigned long count, std::vector<unsigned int>& out) {
  ConvertCounted(utf16, count, out, UTF16ToUTF32);
}

void ConvertUTF16ToString(std::vector<unsigned short> const& utf16, std::wstring& out) {
  UTF16ToString(utf16.data(), utf16.size(), out);
}
void ConvertUTF16ToString(unsigned short const* utf16, unsigned long count, std::wstring& out) {
  ConvertCounted(utf16, count, out, UTF16ToString);
}

void ConvertUTF32ToUTF8(std::vector<unsigned int> const& utf32, std::vector<char>& out) {
  ValuesToUTF8(utf32.data(), utf32.size(), out);
}
void ConvertUTF32ToUTF8(unsigned int const* utf32, unsigned long count, std::vector<char>& out) {
  ConvertCounted(utf32, count, out, ValuesToUTF8<unsigned int>);
}

void ConvertUTF32ToUTF16(std::vector<unsigned int> const& utf32, std::vector<unsigned short>& out) {
  ValuesToUTF16(utf32.data(), utf32.size(), out);
}
void ConvertUTF32ToUTF16(unsigned int const* utf32, unsigned long count, std::vector<unsigned short>& out) {
  ConvertCounted(utf32, count, out, ValuesToUTF16<unsigned int>);
}

void ConvertUTF32ToString(std::vector<unsigned int> const& utf32, std::wstring& out) {
  ConvertUTF32ToString(utf32.data(), utf32.size(), out);
}
void ConvertUTF32ToString(unsigned int const* utf32, unsigned long count, std::wstring& out) {
  out.clear();
  if (!utf32) return;
  if (count == kUpToZero) count = UnitLength(utf32);
  out.resize(count);
  // A raw copy, which relies on wchar_t being as wide as unsigned int, as it is on Linux. Zero
  // values within the count are copied too.
  if (count) std::memcpy(out.data(), utf32, count * sizeof(wchar_t));
}

std::vector<char> ConvertStringToUTF8(std::wstring const& text) {
  std::vector<char> out;
  ValuesToUTF8(text.data(), text.size(), out);
  return out;
}

void ConvertStringToUTF8(std::wstring const& text, std::vector<char>& out) {
  ValuesToUTF8(text.data(), text.size(), out);
}

void ConvertStringToUTF8WithOffsets(std::wstring const& text, std::vector<char>& out,
                                    std::vector<int>& offsets) {
  ValuesToUTF8(text.data(), text.size(), out);
  offsets.clear();
  // One entry more than there are characters, so the bytes of character i run from offsets[i] to
  // offsets[i + 1], also for the last one.
  offsets.resize(text.size() + 1);
  int at = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    offsets[i] = at;
    // Follows the sizes ValuesToUTF8 has just written. For the characters U+0061, U+00E9 and
    // U+20AC the offsets are 0, 1, 3 and the total 6.
    at += static_cast<int>(UTF8Size(static_cast<std::uint32_t>(text[i])));
  }
  offsets[text.size()] = at;
}

void ConvertStringToUTF16(std::wstring const& text, std::vector<unsigned short>& out) {
  ValuesToUTF16(text.data(), text.size(), out);
}

void ConvertStringToUTF32(std::wstring const& text, std::vector<unsigned int>& out) {
  unsigned int* o = Prepare(out, text.size() + 1);
  // Copies the values unchecked, with the same reliance on a four-byte wchar_t; Finish then adds
  // the zero after them.
  if (!text.empty()) std::memcpy(o, text.data(), text.size() * sizeof(wchar_t));
  Finish(out, o + text.size());
}

char const* DetectUnicodeSignature(char const* bytes, unsigned int length) {
  if (!bytes || length == 0) return "";
  // The filler occurs in none of the marks tested below, so an input shorter than a mark cannot
  // match it by chance.
  unsigned char b[5] = {0xA5, 0xA5, 0xA5, 0xA5, 0xA5};
  std::memcpy(b, bytes, length < 5 ? length : 5);
  if (b[0] == 0xFE && b[1] == 0xFF) return "UTF-16BE";
  // The UTF-32LE mark FF FE 00 00 begins with the UTF-16LE one, so the longer is tried first.
  // Input of just FF FE has filler in b[2] and is reported as UTF-16LE.
  if (b[0] == 0xFF && b[1] == 0xFE) return b[2] == 0 && b[3] == 0 ? "UTF-32LE" : "UTF-16LE";
  if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return "UTF-8";
  if (b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) return "UTF-32BE";
  if (b[0] == 0x0E && b[1] == 0xFE && b[2] == 0xFF) return "SCSU";
  if (b[0] == 0xFB && b[1] == 0xEE && b[2] == 0x28) return "BOCU-1";
  if (b[0] == 0x2B && b[1] == 0x2F && b[2] == 0x76 &&
      (b[3] == 0x38 || b[3] == 0x39 || b[3] == 0x2B || b[3] == 0x2F))
    return "UTF-7";
  if (b[0] == 0xDD && b[1] == 0x73 && b[2] == 0x66 && b[3] == 0x73) return "UTF-EBCDIC";
  return "";
}

}  // namespace LT
