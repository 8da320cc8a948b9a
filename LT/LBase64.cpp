/*
 * Turns bytes into base64 text and back, three bytes to four characters at a time. The wide and
 * narrow decoders share one template, and the encoders share one routine, so the public functions
 * differ only in how they take their input and return their result. Text passes through UTF-8 on
 * its way in and out.
 */
#include "LT/LBase64.h"

#include <array>
#include <cstring>

#include "LT/LUnicode.h"

namespace LT {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts the alphabet at compile time, so the two directions cannot drift apart: "B" gives 1, "/"
// gives 63.
constexpr std::array<unsigned char, 256> MakeDecodeTable() {
  std::array<unsigned char, 256> table{};
  for (auto& v : table) v = 64;
  for (unsigned i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned char>(i);
  return table;
}

constexpr std::array<unsigned char, 256> kDecode = MakeDecodeTable();

// Values 0-63, or 64 for a character outside the alphabet; the bits of 64
// go into the bytes like any other (that is what stored texts were read with).
template <class Char>
std::vector<char> Decode(Char const* text, std::size_t n) {
  while (n > 0 && text[n - 1] == Char('=')) --n;
  std::vector<char> out;
  out.reserve(n / 4 * 3 + 2);
  auto value = [&](std::size_t i) -> unsigned { return kDecode[static_cast<unsigned>(text[i]) & 0xFF]; };
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    unsigned const a = value(i), b = value(i + 1), c = value(i + 2), d = value(i + 3);
    // An outside character still takes up its place in the group. As a first character its 64 is
    // masked away, while as a second it adds 4 to the first byte.
    out.push_back(static_cast<char>((a << 2 | b >> 4) & 0xFF));
    out.push_back(static_cast<char>((b << 4 | c >> 2) & 0xFF));
    out.push_back(static_cast<char>((c << 6 | d) & 0xFF));
  }
  // Two leftover characters hold one byte and three hold two: "TWE=" loses its "=" and gives "Ma".
  // A single one carries only six bits, too few for a byte, and is dropped.
  std::size_t const rest = n - i;
  if (rest >= 2) {
    unsigned const a = value(i), b = value(i + 1);
    out.push_back(static_cast<char>((a << 2 | b >> 4) & 0xFF));
    if (rest == 3) {
      unsigned const c = value(i + 2);
      out.push_back(static_cast<char>((b << 4 | c >> 2) & 0xFF));
    }
  }
  return out;
}

LString Encode(void const* data, std::size_t size) {
  LString out;
  if (!data || size == 0) return out;
  auto const* p = static_cast<unsigned char const*>(data);
  out.reserve((size + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    // "Man" is 0x4D616E, which splits into 19, 22, 5 and 46: "TWFu".
    unsigned const v = p[i] << 16 | p[i + 1] << 8 | p[i + 2];
    out.push_back(kAlphabet[v >> 18]);
    out.push_back(kAlphabet[v >> 12 & 63]);
    out.push_back(kAlphabet[v >> 6 & 63]);
    out.push_back(kAlphabet[v & 63]);
  }
  if (size - i == 1) {
    unsigned const v = p[i] << 16;
    out.push_back(kAlphabet[v >> 18]);
    out.push_back(kAlphabet[v >> 12 & 63]);
    out.append(L"==");
  } else if (size - i == 2) {
    unsigned const v = p[i] << 16 | p[i + 1] << 8;
    out.push_back(kAlphabet[v >> 18]);
    out.push_back(kAlphabet[v >> 12 & 63]);
    out.push_back(kAlphabet[v >> 6 & 63]);
    out.push_back(L'=');
  }
  return out;
}

}  // namespace

LString base64encode(void const* data, unsigned size) { return Encode(data, size); }

LString base64encode(std::wstring const& text) {
  std::vector<char> const bytes = ConvertStringToUTF8(text);
  // The converted bytes end in a zero that must not be encoded, hence one fewer.
  return Encode(bytes.data(), bytes.size() - 1);
}

std::vector<char> base64decode(std::wstring const& text) { return Decode(text.data(), text.size()); }

std::vector<char> base64decode(char const* text) {
  if (!text) return {};
  return Decode(text, std::strlen(text));
}

LString base64decode2wstring(std::wstring const& text) {
  std::size_t const skip = !text.empty() && text[0] == L'%' ? 1 : 0;
  std::vector<char> const bytes = Decode(text.data() + skip, text.size() - skip);
  LString out;
  if (!bytes.empty()) out.fromUtf8(bytes.data(), bytes.size());
  return out;
}

}  // namespace LT
