#pragma once

// The host's text: UTF-16 code units on char16_t. Conversions to and from
// 8-bit text (UTF-8) and the engine's UTF-32 go through the LT Unicode
// functions, so a round trip is exact.

#include <string>
#include <vector>

#include "host/shared/hkrExport.h"

namespace hkr {

class I_Localizable;

class HKR_EXPORT String {
 public:
  String() = default;
  // `count` units without the terminating zero; a negative count reads up
  // to the first zero unit. A null pointer gives the empty text.
  String(char16_t const* units, long count = -1);
  // 8-bit text, read as UTF-8; a negative length reads up to the first zero
  // byte. The localiser and the flags are accepted for the host's calling
  // form and do not change the decoding.
  String(char const* text, long length = -1, I_Localizable const* localizer = nullptr,
         int flags = 0);
  explicit String(std::u16string const& units);
  // The engine's UTF-32 text.
  explicit String(std::wstring const& text);

  // Never null; the empty text gives a pointer to a zero unit.
  char16_t const* c_str() const;
  unsigned long length() const;
  bool isEmpty() const { return length() == 0; }
  void clear() { mUnits.clear(); }
  // The unit at the index, or 0 past the end.
  char16_t operator[](unsigned long index) const;

  String& operator+=(String const& other);
  String& operator+=(char16_t unit);

  // Ordinal comparison of the code units: <0, 0 (equal) or >0.
  int compare(String const& other) const;
  bool startsWith(String const& prefix) const;

  // In place. Case mapping and white space follow Unicode (the C.UTF-8
  // tables), whatever locale the process has set.
  String& toUpper();
  String& toLower();
  String& trim();

  // Leading white space, an optional sign and decimal digits; stops at the
  // first other character. 0 when there are no digits; clamped to the int
  // range.
  int parseInt() const;

  std::string toUTF8() const;
  // The UTF-8 bytes followed by one zero byte.
  void toUTF8(std::vector<char>& out) const;
  std::wstring toWString() const;
  std::u16string toU16String() const;

  static String const& Empty();

  friend bool operator==(String const& a, String const& b) { return a.compare(b) == 0; }
  friend bool operator!=(String const& a, String const& b) { return a.compare(b) != 0; }
  friend bool operator<(String const& a, String const& b) { return a.compare(b) < 0; }

 private:
  // Empty, or the units followed by one zero unit: the layout the LT
  // converters write, so conversions fill it without a second copy.
  std::vector<unsigned short> mUnits;
};

HKR_EXPORT String operator+(String const& a, String const& b);

}  // namespace hkr
