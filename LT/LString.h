#pragma once

// The engine's string: a standard wide string (one UTF-32 code point per
// element) with editing and conversion members. It adds no data and no
// virtual functions, so it goes wherever a constant std::wstring does and
// a std::wstring converts into it.

#include <string>
#include <vector>

#include "LT/LExport.h"
#include "LT/LMemBuf.h"
#include "LT/LUnicode.h"

namespace LT {

// What LString::operator[] returns for an index out of range.
extern LT_EXPORT wchar_t const gEmptyWChar;

class LT_EXPORT LString : public std::wstring {
 public:
  using std::wstring::wstring;
  using std::wstring::erase;
  using std::wstring::replace;
  using std::wstring::operator+=;

  LString() = default;
  LString(LString const&) = default;
  LString(LString&&) noexcept = default;
  LString& operator=(LString const&) = default;
  LString& operator=(LString&&) noexcept = default;
  ~LString() = default;

  LString(std::wstring const& text) : std::wstring(text) {}
  LString(std::wstring&& text) noexcept : std::wstring(std::move(text)) {}
  // A null pointer gives an empty string.
  LString(wchar_t const* text);
  // Copies length characters; a negative length copies up to the zero
  // character; a null pointer gives an empty string.
  LString(wchar_t const* text, int length);

  LString& operator=(std::wstring const& text) { std::wstring::operator=(text); return *this; }
  LString& operator=(std::wstring&& text) noexcept { std::wstring::operator=(std::move(text)); return *this; }
  LString& operator=(wchar_t const* text);
  LString& operator=(wchar_t ch) { std::wstring::operator=(ch); return *this; }

  // The shared empty string.
  static LString const& Empty();

  // Positions past the end are clamped: nothing removed / empty result.
  LString& erase(unsigned long pos = 0, unsigned long count = npos);
  LString substr(unsigned long pos = 0, unsigned long count = npos) const;

  // Out of range: gEmptyWChar (const) or a scratch zero character whose
  // writes are discarded (non-const).
  wchar_t const& operator[](unsigned long index) const;
  wchar_t& operator[](unsigned long index);

  bool startsWith(LString const& prefix) const;
  bool endsWith(LString const& suffix) const;

  // Index of the first occurrence, -1 when absent; an empty text is at 0.
  int find(std::wstring const& text) const;
  int find(std::wstring const& text, unsigned long from) const;
  int find(wchar_t ch, unsigned long from = 0) const;

  // Text after the last occurrence; empty when it does not occur.
  LString afterLast(wchar_t ch) const;

  // In place; each returns the number of characters or texts replaced.
  // Inserted text is never rescanned.
  unsigned long replace(wchar_t from, wchar_t to);
  unsigned long replace(wchar_t from, LString const& to);
  unsigned long replace(LString const& from, LString const& to);

  LString& removeAll(wchar_t ch);
  LString& removeAll(LString const& text);
  LString& removeLast(unsigned long count);

  // White space (iswspace) off both ends.
  LString& trim();

  // Case mapping of the C library in the calling thread's locale.
  LString toUpperFirst() const;
  LString& makeUpper();
  LString& makeLower();
  LString toUpper() const;
  LString toLower() const;

  // Replace the string by decoded bytes. fromUtf8 takes (unsigned long)-1
  // for "up to the zero byte"; fromUtf16 / fromUtf32 take byte lengths in
  // native byte order (a partial last unit is ignored).
  LString& fromUtf8(char const* utf8, unsigned long length = static_cast<unsigned long>(-1));
  LString& fromUtf16(char const* bytes, unsigned long byteLength);
  LString& fromUtf32(char const* bytes, unsigned long byteLength);

  // The vector is replaced by the encoded form plus one zero element.
  void toUtf8(std::vector<char>& out) const;
  void toUtf16(std::vector<unsigned short>& out) const;
  void toUtf32(std::vector<unsigned int>& out) const;
  LMemBuf<char> toUtf8() const;
  LMemBuf<unsigned short> toUtf16() const;
  LMemBuf<unsigned int> toUtf32() const;

  // 0 when the text is no number; toDouble accepts "." and "," alike.
  double toDouble() const;
  long toLong() const;

  // ==, !=, < and > are the standard string's: ordinal on the character
  // values, a prefix sorting first. They are not redeclared here, as a
  // member form would make mixed comparisons with std::wstring ambiguous.

  LString& operator+=(LString const& other) {
    append(other);
    return *this;
  }
};

// Fixed-point text with six decimals (the C locale of the calling thread),
// trailing zeros and then a bare "." removed: 2.5, 100, 0.
LT_EXPORT std::wstring DoubleToWString(double value);
// wcstod, with "." and "," both accepted as the decimal separator; 0 when
// the text is no number.
LT_EXPORT double WStringToDouble(std::wstring const& text);
// Pieces between separators, empty ones included; an empty last piece is
// dropped, so an empty text gives no pieces.
LT_EXPORT std::vector<std::wstring> Split(std::wstring const& text, wchar_t separator);
LT_EXPORT bool StartsWith(std::wstring const& text, std::wstring const& prefix);

}  // namespace LT
