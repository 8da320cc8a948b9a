/*
 * Implements a UTF-16 text that lives in the object while short and in one heap block once it
 * outgrows that. Constructors and conversions end in Assign, and growth goes through Reserve,
 * which moves the old text to a larger block. Code that changes the length first makes room, then
 * writes the units, then calls SetLength, which stores the size and the closing zero; a pointer
 * from Data() taken before Reserve may dangle afterwards. UTF-8 and UTF-32 pass through the LT
 * converters, while plain ASCII input and case mapping take a direct path.
 */
#include "host/shared/hkrString.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "LT/LUnicode.h"
#include "host/shared/hkrUnicodeLocale.h"

namespace hkr {
namespace {

// char16_t and unsigned short are the same 16-bit unit; the compiler lets
// them alias, so the converters work straight on our storage.
unsigned short const* Units(char16_t const* p) { return reinterpret_cast<unsigned short const*>(p); }

bool AllAscii(unsigned short const* units, unsigned long n) {
  for (unsigned long i = 0; i < n; ++i)
    if (units[i] >= 0x80) return false;
  return true;
}

}  // namespace

void String::Reserve(unsigned long n) {
  // Strictly less, because the capacity counts the terminator: 19 units fit the inline 20, while
  // 20 units move to a block of max(21, 20 + 10) = 30.
  if (n < mCapacity) return;
  if (n >= UINT32_MAX - 1) throw std::bad_alloc();
  // Grown by half again at least, so that appending one by one stays linear.
  std::uint64_t const wanted = std::max<std::uint64_t>(n + 1, mCapacity + mCapacity / 2);
  auto const capacity = static_cast<std::uint32_t>(std::min<std::uint64_t>(wanted, UINT32_MAX));
  // Allocated before anything changes, so a throwing new leaves the text as it was.
  auto* const units = new unsigned short[capacity];
  std::memcpy(units, Data(), (mSize + 1) * sizeof *units);
  delete[] mHeap;
  mHeap = units;
  mCapacity = capacity;
}

void String::Assign(unsigned short const* units, unsigned long n) {
  if (n >= mCapacity) {
    // Nothing of the old text is kept: no copy of it into the new room.
    SetLength(0);
    Reserve(n);
  }
  // An empty vector's data() may be null, which memmove must not be given even for zero bytes.
  if (n) std::memmove(Data(), units, n * sizeof *units);
  SetLength(n);
}

// The last element is the converter's terminator and is not counted: 4 elements make a text of 3
// units. The test keeps an empty vector from wrapping size() - 1 to a huge count.
void String::AssignConverted(std::vector<unsigned short> const& converted) {
  Assign(converted.data(), converted.size() <= 1 ? 0 : converted.size() - 1);
}

String::String(char16_t const* units, long count) {
  if (!units) return;
  unsigned long n = 0;
  if (count < 0)
    while (units[n]) ++n;
  else
    n = static_cast<unsigned long>(count);
  Assign(Units(units), n);
}

String::String(char const* text, long length, I_Localizable const*, int) {
  if (!text) return;
  unsigned long n = length < 0 ? std::strlen(text) : static_cast<unsigned long>(length);
  if (n == 0) return;
  // Through unsigned char, since a signed char of 0x80 or more would be negative and pass the
  // ASCII test.
  auto const* const bytes = reinterpret_cast<unsigned char const*>(text);
  if (std::all_of(bytes, bytes + n, [](unsigned char b) { return b < 0x80; })) {
    // Each byte its own unit, as the converter makes it.
    Reserve(n);
    std::copy(bytes, bytes + n, Data());
    SetLength(n);
    return;
  }
  std::vector<unsigned short> converted;
  LT::ConvertUTF8ToUTF16(text, n, converted);
  AssignConverted(converted);
}

String::String(std::u16string const& units) : String(units.data(), static_cast<long>(units.size())) {}

String::String(std::wstring const& text) {
  if (text.empty()) return;
  static_assert(sizeof(wchar_t) == sizeof(unsigned int));
  std::vector<unsigned short> converted;
  LT::ConvertUTF32ToUTF16(reinterpret_cast<unsigned int const*>(text.data()), text.size(), converted);
  AssignConverted(converted);
}

char16_t const* String::c_str() const { return reinterpret_cast<char16_t const*>(Data()); }

char16_t String::operator[](unsigned long index) const {
  return index < length() ? static_cast<char16_t>(Data()[index]) : u'\0';
}

String& String::operator+=(String const& other) {
  if (other.isEmpty()) return *this;
  if (this == &other) {
    String const copy(other);
    return *this += copy;
  }
  unsigned long const n = mSize + static_cast<unsigned long>(other.mSize);
  Reserve(n);
  std::memcpy(Data() + mSize, other.Data(), other.mSize * sizeof(unsigned short));
  SetLength(n);
  return *this;
}

String& String::operator+=(char16_t unit) {
  unsigned long const n = mSize + 1ul;
  Reserve(n);
  Data()[mSize] = unit;
  SetLength(n);
  return *this;
}

// The order is by unit, not by code point: U+1F600 starts with the surrogate 0xD83D and so sorts
// before U+FF5E. A text that is a prefix of the other sorts first.
int String::compare(String const& other) const {
  unsigned long a = length(), b = other.length(), n = a < b ? a : b;
  unsigned short const* const x = Data();
  unsigned short const* const y = other.Data();
  for (unsigned long i = 0; i < n; ++i)
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  return a == b ? 0 : (a < b ? -1 : 1);
}

bool String::startsWith(String const& prefix) const {
  unsigned long n = prefix.length();
  if (n > length()) return false;
  return std::equal(prefix.Data(), prefix.Data() + n, Data());
}

namespace {

// Maps the units in place when all are ASCII; else fills `converted` with
// the mapped text and returns true.
template <class Map>
bool MapCase(unsigned short* units, unsigned long n, Map map, std::vector<unsigned short>& converted) {
  if (n == 0) return false;
  if (AllAscii(units, n)) {
    for (unsigned long i = 0; i < n; ++i) units[i] = static_cast<unsigned short>(map(units[i]));
    return false;
  }
  // Whole code points are mapped, so a surrogate pair is treated as one character. The result may
  // differ in length, which is why it goes to a separate vector for AssignConverted.
  std::vector<unsigned int> points;
  LT::ConvertUTF16ToUTF32(units, n, points);
  for (unsigned int& c : points) c = map(c);
  // The terminator in points is left out of the count; n is not 0 here.
  LT::ConvertUTF32ToUTF16(points.data(), points.size() - 1, converted);
  return true;
}

}  // namespace

String& String::toUpper() {
  std::vector<unsigned short> converted;
  if (MapCase(Data(), length(), [](unsigned int c) { return UnicodeToUpper(c); }, converted))
    AssignConverted(converted);
  return *this;
}

String& String::toLower() {
  std::vector<unsigned short> converted;
  if (MapCase(Data(), length(), [](unsigned int c) { return UnicodeToLower(c); }, converted))
    AssignConverted(converted);
  return *this;
}

String& String::trim() {
  unsigned long n = length(), first = 0, last = n;
  unsigned short* const units = Data();
  while (first < n && UnicodeIsSpace(units[first])) ++first;
  while (last > first && UnicodeIsSpace(units[last - 1])) --last;
  if (first == 0 && last == n) return *this;
  // The ranges may overlap, hence memmove. For " ab " first is 1 and last is 3, so two units move
  // down; a text of white space only has first == last and becomes empty.
  if (first != last) std::memmove(units, units + first, (last - first) * sizeof *units);
  SetLength(last - first);
  return *this;
}

int String::parseInt() const {
  unsigned long i = 0, n = length();
  unsigned short const* const units = Data();
  while (i < n && UnicodeIsSpace(units[i])) ++i;
  bool negative = false;
  if (i < n && (units[i] == '+' || units[i] == '-')) negative = units[i++] == '-';
  long long value = 0;
  for (; i < n && units[i] >= '0' && units[i] <= '9'; ++i) {
    value = value * 10 + (units[i] - '0');
    // Holding the value at 2147483648 keeps the next multiplication far from overflow, however
    // many digits follow, and still lets "-2147483648" come out exactly; without the minus sign it
    // is cut to INT_MAX below.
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
  // The vector ends with a zero byte that the std::string must not contain as text.
  return bytes.empty() ? std::string() : std::string(bytes.data(), bytes.size() - 1);
}

void String::toUTF8(std::vector<char>& out) const {
  LT::ConvertUTF16ToUTF8(Data(), length(), out);
}

std::wstring String::toWString() const {
  std::wstring out;
  if (mSize) LT::ConvertUTF16ToString(Data(), length(), out);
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
