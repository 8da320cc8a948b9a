#pragma once

// The host's text: UTF-16 code units on char16_t. Conversions to and from
// 8-bit text (UTF-8) and the engine's UTF-32 go through the LT Unicode
// functions, so a round trip is exact.

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/shared/hkrExport.h"

namespace hkr {

class I_Localizable;

class HKR_EXPORT String {
 public:
  String() = default;
  String(String const& other) { Assign(other.Data(), other.mSize); }
  String(String&& other) noexcept { Take(other); }
  String& operator=(String const& other) {
    if (this != &other) Assign(other.Data(), other.mSize);
    return *this;
  }
  String& operator=(String&& other) noexcept {
    if (this != &other) {
      delete[] mHeap;
      mHeap = nullptr;
      mCapacity = kInline;
      Take(other);
    }
    return *this;
  }
  ~String() { delete[] mHeap; }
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

  // Makes the text `count` units long and gives its units for the caller
  // to write, all `count` of them, before reading the text: filled so
  // without a copy from other room. A short text takes no heap block.
  char16_t* Overwrite(unsigned long count) {
    if (count >= mCapacity) {
      SetLength(0);
      Reserve(count);
    }
    SetLength(count);
    return reinterpret_cast<char16_t*>(Data());
  }

  // Never null; the empty text gives a pointer to a zero unit.
  char16_t const* c_str() const;
  unsigned long length() const { return mSize; }
  bool isEmpty() const { return mSize == 0; }
  void clear() { SetLength(0); }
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

  // Lengths first: names and group values are mostly told apart by them.
  friend bool operator==(String const& a, String const& b) {
    return a.mSize == b.mSize && std::memcmp(a.Data(), b.Data(), a.mSize * sizeof(unsigned short)) == 0;
  }
  friend bool operator!=(String const& a, String const& b) { return !(a == b); }
  friend bool operator<(String const& a, String const& b) { return a.compare(b) < 0; }

 private:
  // Texts shorter than kInline units live in the object itself, so that
  // the short texts of cells, names and labels never touch the heap.
  static constexpr std::uint32_t kInline = 20;

  unsigned short* Data() { return mHeap ? mHeap : mInline; }
  unsigned short const* Data() const { return mHeap ? mHeap : mInline; }
  void SetLength(unsigned long n) {
    mSize = static_cast<std::uint32_t>(n);
    Data()[n] = 0;
  }
  // Room for n units and the terminator; the content is kept.
  void Reserve(unsigned long n);
  void Assign(unsigned short const* units, unsigned long n);
  // Moves the other's text here (this holds no heap block) and empties it.
  void Take(String& other) noexcept {
    if (other.mHeap) {
      mHeap = other.mHeap;
      mCapacity = other.mCapacity;
      other.mHeap = nullptr;
      other.mCapacity = kInline;
    } else {
      std::memcpy(mInline, other.mInline, (other.mSize + 1) * sizeof *mInline);
    }
    mSize = other.mSize;
    other.mSize = 0;
    other.mInline[0] = 0;
  }
  void AssignConverted(std::vector<unsigned short> const& converted);

  // The units followed by one zero unit, in mHeap when set, else in mInline.
  unsigned short* mHeap = nullptr;
  std::uint32_t mSize = 0;
  // Units mHeap has room for, the terminator included.
  std::uint32_t mCapacity = kInline;
  unsigned short mInline[kInline] = {};
};

HKR_EXPORT String operator+(String const& a, String const& b);

}  // namespace hkr
