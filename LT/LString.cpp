/*
 * Implements editing, searching, case mapping and conversion on top of std::wstring, turning
 * positions past the end into empty results or discarded writes where the standard string would
 * throw or be undefined. Searches translate npos into -1 and narrow the index to int. Replacements
 * that can change the length build the result in a second buffer and move it in, and removing a
 * text runs through the same replacement. Encoding is handed to the Convert functions, decimal
 * number text to FormatFixed6 and ParseDoubleC.
 */
#include "LT/LString.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <utility>

#include "LT/LNumberText.h"

namespace LT {

wchar_t const gEmptyWChar = 0;

LString::LString(wchar_t const* text) {
  if (text) assign(text);
}

LString::LString(wchar_t const* text, int length) {
  if (!text) return;
  if (length < 0)
    assign(text);
  else
    assign(text, static_cast<size_type>(length));
}

LString& LString::operator=(wchar_t const* text) {
  if (text)
    assign(text);
  else
    clear();
  return *this;
}

LString const& LString::Empty() {
  static LString const empty;
  return empty;
}

namespace {

// Case mapping: the calling thread's locale first; a character beyond ASCII
// that it leaves alone (the plain C locale maps ASCII only) gets the full
// Unicode simple mapping of the built-in UTF-8 locale.
locale_t UnicodeCaseLocale() {
  // Created once, on the first call that needs it, and kept for the life of the process. The
  // handle is null when the system has no such locale, so callers test it and otherwise keep the
  // first mapping.
  static locale_t const loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
  return loc;
}

// With the thread in the plain C locale, U+00E9 comes back unchanged from towupper, is not below
// 0x80, and so gets U+00C9 from the second lookup.
wchar_t ToUpperChar(wchar_t c) {
  wint_t u = std::towupper(static_cast<wint_t>(c));
  if (u == static_cast<wint_t>(c) && static_cast<std::uint32_t>(c) >= 0x80)
    if (locale_t loc = UnicodeCaseLocale()) u = towupper_l(static_cast<wint_t>(c), loc);
  return static_cast<wchar_t>(u);
}

wchar_t ToLowerChar(wchar_t c) {
  wint_t u = std::towlower(static_cast<wint_t>(c));
  if (u == static_cast<wint_t>(c) && static_cast<std::uint32_t>(c) >= 0x80)
    if (locale_t loc = UnicodeCaseLocale()) u = towlower_l(static_cast<wint_t>(c), loc);
  return static_cast<wchar_t>(u);
}

}  // namespace

// The test on pos comes first because std::wstring::erase throws for a position past the end, and
// size() - pos would wrap.
LString& LString::erase(unsigned long pos, unsigned long count) {
  if (pos < size()) std::wstring::erase(pos, std::min<size_type>(count, size() - pos));
  return *this;
}

LString LString::substr(unsigned long pos, unsigned long count) const {
  if (pos >= size()) return LString();
  return LString(std::wstring::substr(pos, count));
}

wchar_t const& LString::operator[](unsigned long index) const {
  return index < size() ? data()[index] : gEmptyWChar;
}

// The scratch character is zeroed on each miss, so a value written through an earlier out-of-range
// reference is not read back. There is one per thread: two such references taken on the same
// thread name the same character.
wchar_t& LString::operator[](unsigned long index) {
  if (index < size()) return data()[index];
  thread_local wchar_t scratch;
  scratch = 0;
  return scratch;
}

bool LString::startsWith(LString const& prefix) const {
  return prefix.size() <= size() && traits_type::compare(data(), prefix.data(), prefix.size()) == 0;
}

// The size test must come first: with a longer suffix, size() - suffix.size() would wrap and point
// outside the text.
bool LString::endsWith(LString const& suffix) const {
  return suffix.size() <= size() &&
         traits_type::compare(data() + size() - suffix.size(), suffix.data(), suffix.size()) == 0;
}

int LString::find(std::wstring const& text) const {
  if (text.empty()) return 0;
  if (text.size() > size()) return -1;
  size_type at = std::wstring::find(text);
  return at == npos ? -1 : static_cast<int>(at);
}

// An empty text is found at from itself as long as from is not past the end; beyond that the
// result is -1.
int LString::find(std::wstring const& text, unsigned long from) const {
  size_type at = std::wstring::find(text, from);
  return at == npos ? -1 : static_cast<int>(at);
}

int LString::find(wchar_t ch, unsigned long from) const {
  size_type at = std::wstring::find(ch, from);
  return at == npos ? -1 : static_cast<int>(at);
}

LString LString::afterLast(wchar_t ch) const {
  size_type at = rfind(ch);
  return at == npos ? LString() : LString(std::wstring::substr(at + 1));
}

unsigned long LString::replace(wchar_t from, wchar_t to) {
  unsigned long n = 0;
  for (wchar_t& c : static_cast<std::wstring&>(*this))
    if (c == from) {
      c = to;
      ++n;
    }
  return n;
}

// `to` is read only while this string is still unchanged, so it may be this very string.
unsigned long LString::replace(wchar_t from, LString const& to) {
  size_type at = std::wstring::find(from);
  if (at == npos) return 0;
  std::wstring out;
  out.reserve(size() + to.size());
  unsigned long n = 0;
  size_type start = 0;
  for (; at != npos; at = std::wstring::find(from, start)) {
    out.append(*this, start, at - start).append(to);
    start = at + 1;
    ++n;
  }
  out.append(*this, start, npos);
  std::wstring::operator=(std::move(out));
  return n;
}

// Removing is replacing by nothing: a search that resumes where the
// removed text stood only ever sees what followed it.
unsigned long LString::replace(LString const& from, LString const& to) {
  if (from.empty() || from.size() > size()) return 0;
  size_type at = std::wstring::find(from);
  if (at == npos) return 0;
  std::wstring out;
  // Room for the growth of four replacements, only a first guess: 10 characters with a 2-character
  // text becoming 5 reserve 10 + 3 * 4 = 22.
  out.reserve(size() + (to.size() > from.size() ? to.size() - from.size() : 0) * 4);
  unsigned long n = 0;
  size_type start = 0;
  for (; at != npos; at = std::wstring::find(from, start)) {
    out.append(*this, start, at - start).append(to);
    // Resuming behind the whole match keeps matches from overlapping: replacing "aa" by "b" in
    // "aaa" gives "ba" and a count of 1.
    start = at + from.size();
    ++n;
  }
  out.append(*this, start, npos);
  std::wstring::operator=(std::move(out));
  return n;
}

LString& LString::removeAll(wchar_t ch) {
  std::erase(static_cast<std::wstring&>(*this), ch);
  return *this;
}

LString& LString::removeAll(LString const& text) {
  replace(text, LString());
  return *this;
}

LString& LString::removeLast(unsigned long count) {
  // A count at or above the size empties the string; the subtraction would otherwise wrap to a
  // huge length.
  resize(count >= size() ? 0 : size() - count);
  return *this;
}

LString& LString::trim() {
  size_type end = size();
  while (end > 0 && std::iswspace(static_cast<wint_t>(data()[end - 1]))) --end;
  size_type begin = 0;
  while (begin < end && std::iswspace(static_cast<wint_t>(data()[begin]))) ++begin;
  // The tail goes first, so the front erase moves only characters that stay. A text of white space
  // alone arrives here with end and begin both 0.
  resize(end);
  std::wstring::erase(0, begin);
  return *this;
}

// Only the very first character is raised and the others are lowered, whatever words follow:
// "hELLO wORLD" gives "Hello world".
LString LString::toUpperFirst() const {
  LString out(*this);
  for (size_type i = 0; i < out.size(); ++i) {
    wchar_t c = out.data()[i];
    out.data()[i] = i == 0 ? ToUpperChar(c) : ToLowerChar(c);
  }
  return out;
}

LString& LString::makeUpper() {
  for (wchar_t& c : static_cast<std::wstring&>(*this))
    c = ToUpperChar(c);
  return *this;
}

LString& LString::makeLower() {
  for (wchar_t& c : static_cast<std::wstring&>(*this))
    c = ToLowerChar(c);
  return *this;
}

LString LString::toUpper() const {
  LString out(*this);
  out.makeUpper();
  return out;
}

LString LString::toLower() const {
  LString out(*this);
  out.makeLower();
  return out;
}

LString& LString::fromUtf8(char const* utf8, unsigned long length) {
  std::wstring::operator=(ConvertUTF8ToString(utf8, length));
  return *this;
}

LString& LString::fromUtf16(char const* bytes, unsigned long byteLength) {
  if (!bytes) {
    clear();
    return *this;
  }
  // Copied out first: the bytes need not be aligned for 16-bit reads.
  std::vector<unsigned short> units(byteLength / 2);
  // The division drops an odd last byte, 5 bytes giving 2 units. With no units the copy is
  // skipped, as data() may then be null.
  if (!units.empty()) std::memcpy(units.data(), bytes, units.size() * 2);
  ConvertUTF16ToString(units.data(), units.size(), *this);
  return *this;
}

LString& LString::fromUtf32(char const* bytes, unsigned long byteLength) {
  clear();
  if (!bytes) return *this;
  // Every 4 bytes fill one element directly, so this relies on a 4-byte wchar_t.
  resize(byteLength / 4);
  if (!empty()) std::memcpy(data(), bytes, size() * 4);
  return *this;
}

void LString::toUtf8(std::vector<char>& out) const { out = ConvertStringToUTF8(*this); }
void LString::toUtf16(std::vector<unsigned short>& out) const { ConvertStringToUTF16(*this, out); }
void LString::toUtf32(std::vector<unsigned int>& out) const { ConvertStringToUTF32(*this, out); }

LMemBuf<char> LString::toUtf8() const { return LMemBuf<char>(ConvertStringToUTF8(*this)); }

LMemBuf<unsigned short> LString::toUtf16() const {
  LMemBuf<unsigned short> out;
  toUtf16(*out);
  return out;
}

LMemBuf<unsigned int> LString::toUtf32() const {
  LMemBuf<unsigned int> out;
  toUtf32(*out);
  return out;
}

double LString::toDouble() const { return WStringToDouble(*this); }

// Base 10 keeps a leading zero from meaning octal: "010" is 10. Reading stops at the first
// character that does not fit, so "12ab" gives 12, and a number out of range gives LONG_MAX or
// LONG_MIN.
long LString::toLong() const { return std::wcstol(c_str(), nullptr, 10); }

// Stored texts: the C locale's point whatever locale the host runs under.
std::wstring DoubleToWString(double value) {
  std::wstring text = FormatFixed6(value);
  // Without a point nothing may be stripped, or a whole number such as 100 would lose its zeros.
  // With one, "100.000000" shrinks to "100." and then to "100".
  if (text.find(L'.') == std::wstring::npos) return text;
  while (!text.empty() && text.back() == L'0') text.pop_back();
  if (!text.empty() && text.back() == L'.') text.pop_back();
  return text;
}

// Either separator reads as the decimal point, in every locale.
double WStringToDouble(std::wstring const& text) {
  std::wstring copy(text);
  // A comma is never a thousands separator here: "1,234" is read as 1.234.
  std::replace(copy.begin(), copy.end(), L',', L'.');
  return ParseDoubleC(copy);
}

std::vector<std::wstring> Split(std::wstring const& text, wchar_t separator) {
  std::vector<std::wstring> pieces;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::wstring::npos; start = at + 1)
    pieces.emplace_back(text, start, at - start);
  // For "a,,b," start equals the size after the last comma, so the pieces are "a", "" and "b".
  if (start < text.size()) pieces.emplace_back(text, start, std::wstring::npos);
  return pieces;
}

bool StartsWith(std::wstring const& text, std::wstring const& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace LT
