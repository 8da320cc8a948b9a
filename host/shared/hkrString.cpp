#include "host/shared/hkrString.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "LT/LUnicode.h"
#include "host/shared/hkrUnicodeLocale.h"

namespace hkr {
namespace {

// char16_t and unsigned short are the same 16-bit unit; the compiler lets
// them alias, so the converters work straight on our storage.
unsigned short const* Units(char16_t const* p) { return reinterpret_cast<unsigned short const*>(p); }

bool AllAscii(std::vector<unsigned short> const& units) {
  for (unsigned short u : units)
    if (u >= 0x80) return false;
  return true;
}

}  // namespace

String::String(char16_t const* units, long count) {
  if (!units) return;
  unsigned long n = 0;
  if (count < 0)
    while (units[n]) ++n;
  else
    n = static_cast<unsigned long>(count);
  if (n == 0) return;
  // Room for the terminator too: one allocation, not a second on push_back.
  mUnits.reserve(n + 1);
  mUnits.assign(Units(units), Units(units) + n);
  mUnits.push_back(0);
}

String::String(char const* text, long length, I_Localizable const*, int) {
  if (!text) return;
  unsigned long n = length < 0 ? std::strlen(text) : static_cast<unsigned long>(length);
  if (n == 0) return;
  LT::ConvertUTF8ToUTF16(text, n, mUnits);
  if (mUnits.size() <= 1) mUnits.clear();
}

String::String(std::u16string const& units) : String(units.data(), static_cast<long>(units.size())) {}

String::String(std::wstring const& text) {
  if (text.empty()) return;
  static_assert(sizeof(wchar_t) == sizeof(unsigned int));
  LT::ConvertUTF32ToUTF16(reinterpret_cast<unsigned int const*>(text.data()), text.size(), mUnits);
}

char16_t const* String::c_str() const {
  return mUnits.empty() ? u"" : reinterpret_cast<char16_t const*>(mUnits.data());
}

unsigned long String::length() const { return mUnits.empty() ? 0 : mUnits.size() - 1; }

char16_t String::operator[](unsigned long index) const {
  return index < length() ? static_cast<char16_t>(mUnits[index]) : u'\0';
}

String& String::operator+=(String const& other) {
  if (other.isEmpty()) return *this;
  if (mUnits.empty()) {
    mUnits = other.mUnits;
    return *this;
  }
  mUnits.pop_back();
  mUnits.insert(mUnits.end(), other.mUnits.begin(), other.mUnits.end());
  return *this;
}

String& String::operator+=(char16_t unit) {
  if (mUnits.empty())
    mUnits.push_back(unit);
  else
    mUnits.back() = unit;
  mUnits.push_back(0);
  return *this;
}

int String::compare(String const& other) const {
  unsigned long a = length(), b = other.length(), n = a < b ? a : b;
  for (unsigned long i = 0; i < n; ++i)
    if (mUnits[i] != other.mUnits[i]) return mUnits[i] < other.mUnits[i] ? -1 : 1;
  return a == b ? 0 : (a < b ? -1 : 1);
}

bool String::startsWith(String const& prefix) const {
  unsigned long n = prefix.length();
  if (n > length()) return false;
  return std::equal(prefix.mUnits.begin(), prefix.mUnits.begin() + static_cast<long>(n), mUnits.begin());
}

namespace {

template <class Map>
void MapCase(std::vector<unsigned short>& units, Map map) {
  if (units.empty()) return;
  if (AllAscii(units)) {
    for (unsigned short& u : units) u = static_cast<unsigned short>(map(u));
    return;
  }
  std::vector<unsigned int> points;
  LT::ConvertUTF16ToUTF32(units.data(), units.size() - 1, points);
  for (unsigned int& c : points) c = map(c);
  LT::ConvertUTF32ToUTF16(points.data(), points.size() - 1, units);
}

}  // namespace

String& String::toUpper() {
  MapCase(mUnits, [](unsigned int c) { return UnicodeToUpper(c); });
  return *this;
}

String& String::toLower() {
  MapCase(mUnits, [](unsigned int c) { return UnicodeToLower(c); });
  return *this;
}

String& String::trim() {
  unsigned long n = length(), first = 0, last = n;
  while (first < n && UnicodeIsSpace(mUnits[first])) ++first;
  while (last > first && UnicodeIsSpace(mUnits[last - 1])) --last;
  if (first == 0 && last == n) return *this;
  if (first == last) {
    mUnits.clear();
    return *this;
  }
  mUnits.erase(mUnits.begin() + static_cast<long>(last), mUnits.end() - 1);
  mUnits.erase(mUnits.begin(), mUnits.begin() + static_cast<long>(first));
  return *this;
}

int String::parseInt() const {
  unsigned long i = 0, n = length();
  while (i < n && UnicodeIsSpace(mUnits[i])) ++i;
  bool negative = false;
  if (i < n && (mUnits[i] == '+' || mUnits[i] == '-')) negative = mUnits[i++] == '-';
  long long value = 0;
  for (; i < n && mUnits[i] >= '0' && mUnits[i] <= '9'; ++i) {
    value = value * 10 + (mUnits[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::string String::toUTF8() const {
  std::vector<char> bytes;
  toUTF8(bytes);
  return bytes.empty() ? std::string() : std::string(bytes.data(), bytes.size() - 1);
}

void String::toUTF8(std::vector<char>& out) const {
  LT::ConvertUTF16ToUTF8(mUnits.empty() ? Units(u"") : mUnits.data(), length(), out);
}

std::wstring String::toWString() const {
  std::wstring out;
  if (!mUnits.empty()) LT::ConvertUTF16ToString(mUnits.data(), length(), out);
  return out;
}

std::u16string String::toU16String() const { return std::u16string(c_str(), length()); }

String const& String::Empty() {
  static String const empty;
  return empty;
}

String operator+(String const& a, String const& b) {
  String r(a);
  r += b;
  return r;
}

}  // namespace hkr
