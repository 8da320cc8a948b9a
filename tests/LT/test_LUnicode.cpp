/*
 * Checks the conversions between UTF-8, UTF-16, UTF-32 and wide strings, and the detection of a
 * Unicode signature at the start of a text. One test compares a mixed text with Python's codecs;
 * the others compare tables or literal inputs with fixed results. For non-null input the vector
 * outputs end in a zero element while wide strings gain none, so the helpers add or skip that
 * element before comparing. Output variables often start with leftover values, which shows that a
 * conversion replaces its target.
 */
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LT/LUnicode.h"
#include "tests/common/TestSupport.h"

namespace {

using Bytes = std::vector<char>;
using U16 = std::vector<unsigned short>;
using U32 = std::vector<unsigned int>;

// Reads blank-separated hex bytes until extraction fails at the end of the text. "C3 A9" gives two
// chars, negative where char is signed, which does not matter when two Bytes are compared.
Bytes HexBytes(std::string const& hex) {
  Bytes out;
  std::istringstream in(hex);
  unsigned v;
  while (in >> std::hex >> v) out.push_back(static_cast<char>(v));
  return out;
}

// Works on its own copy, so the case tables stay unchanged: {0xE9} becomes {0xE9, 0}, the form in
// which the vector conversions return it.
template <class V>
V WithZero(V v) {
  v.push_back(0);
  return v;
}

std::string ToHex(unsigned char const* p, std::size_t n) {
  static char const digits[] = "0123456789abcdef";
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}
// Leaves out the last element, so v must hold at least the terminator; on an empty vector size() -
// 1 would wrap. The unit 0xD83D prints as 3dd8 on a little-endian host, as in Python's utf-16-le
// output.
template <class V>
std::string ToHex(V const& v) {  // little-endian element bytes, no terminator
  return ToHex(reinterpret_cast<unsigned char const*>(v.data()), (v.size() - 1) * sizeof(v[0]));
}

std::vector<unsigned char> FromHex(std::string const& hex) {
  std::vector<unsigned char> out;
  // Stops before an incomplete pair, so an odd last digit is ignored.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Mixed scripts, combining marks, emoji sequences, astral characters and the
// boundaries of every UTF-8 / UTF-16 length class.
std::wstring const kMixed =
    L"Grüße, Ελληνικά, Русский, עברית, العربية, हिन्दी, 日本語の文章, 한국어, "
    L"e\u0301 \u00A0\u200D \U0001F600\U0001F468\u200D\U0001F469\u200D\U0001F467 "
    L"\U0001D11E\U00020000\U0010FFFF\U00010000\uFFFF\uE000\u0800\u07FF\u0080\u007F\u0001 end";

}  // namespace

// Our conversions against an independent encoder, in every direction.
TEST(LUnicode, AgreesWithIndependentEncoder) {
  ZR_REQUIRE_TOOL("python3");
  std::string cps;
  // Decimal code points keep the shell command plain ASCII; U+1F600 goes as 128512. This needs a
  // wchar_t wide enough for a whole code point.
  for (wchar_t c : kMixed) cps += std::to_string(static_cast<unsigned>(c)) + ",";
  // The codecs named with -le write no byte order mark, so the hex holds the text alone.
  auto r = zrtest::Run("python3 -c \"import sys; t=''.join(map(chr,[" + cps +
                       "])); print(t.encode('utf-8').hex()); print(t.encode('utf-16-le').hex()); "
                       "print(t.encode('utf-32-le').hex())\"");
  ASSERT_EQ(r.status, 0) << r.output;
  std::istringstream lines(r.output);
  std::string hex8, hex16, hex32;
  lines >> hex8 >> hex16 >> hex32;
  // If the third word was read, the first two were as well.
  ASSERT_FALSE(hex32.empty());

  auto b8 = FromHex(hex8), b16 = FromHex(hex16), b32 = FromHex(hex32);
  Bytes utf8(b8.begin(), b8.end());
  U16 utf16(b16.size() / 2);
  // Copying regroups the bytes in host order: 3d d8 becomes 0xD83D on a little-endian host. No
  // terminator is added to these arrays.
  std::memcpy(utf16.data(), b16.data(), b16.size());
  U32 utf32(b32.size() / 4);
  std::memcpy(utf32.data(), b32.data(), b32.size());

  // Encoders.
  EXPECT_EQ(ToHex(LT::ConvertStringToUTF8(kMixed)), hex8);
  U16 o16;
  LT::ConvertStringToUTF16(kMixed, o16);
  EXPECT_EQ(ToHex(o16), hex16);
  U32 o32;
  LT::ConvertStringToUTF32(kMixed, o32);
  EXPECT_EQ(ToHex(o32), hex32);
  Bytes o8;
  // The input has no zero at its end, so the element that ToHex leaves out is the one the
  // conversion added.
  LT::ConvertUTF32ToUTF8(utf32, o8);
  EXPECT_EQ(ToHex(o8), hex8);
  LT::ConvertUTF32ToUTF16(utf32, o16);
  EXPECT_EQ(ToHex(o16), hex16);
  LT::ConvertUTF16ToUTF8(utf16, o8);
  EXPECT_EQ(ToHex(o8), hex8);

  // Decoders (pointer forms, so no input terminator is involved).
  EXPECT_EQ(LT::ConvertUTF8ToString(utf8.data(), utf8.size()), kMixed);
  LT::ConvertUTF8ToUTF32(utf8.data(), utf8.size(), o32);
  EXPECT_EQ(o32, WithZero(utf32));
  LT::ConvertUTF8ToUTF16(utf8.data(), utf8.size(), o16);
  EXPECT_EQ(o16, WithZero(utf16));
  LT::ConvertUTF16ToUTF32(utf16.data(), utf16.size(), o32);
  EXPECT_EQ(o32, WithZero(utf32));
  std::wstring w = L"old";
  LT::ConvertUTF16ToString(utf16.data(), utf16.size(), w);
  EXPECT_EQ(w, kMixed);
  LT::ConvertUTF32ToString(utf32.data(), utf32.size(), w);
  EXPECT_EQ(w, kMixed);
}

// The lenient decoder that stored files rely on: no continuation checks,
// overlong forms and surrogates accepted, incomplete tails dropped.
TEST(LUnicode, LenientUTF8Decoding) {
  struct Case {
    char const* bytes;
    U32 utf32;  // values without the terminator
    U16 utf16;
  };
  // The values follow from subtracting 0x80 from a trail byte, not masking it: C3 41 gives 3 * 64
  // + (0x41 - 0x80) = 192 - 63 = 0x81, and C0 00 gives -128, hence U+FFFD. Six FF bytes sum to
  // 0x14104103F, of which 32 bits remain. UTF-16 cannot hold values above 0x10FFFF and gets
  // U+FFFD, while UTF-32 keeps them if they are not negative.
  Case const cases[] = {
      {"C3 A9", {0xE9}, {0xE9}},
      {"E2 82", {}, {}},                                    // incomplete tail
      {"61 E2 82", {0x61}, {0x61}},
      {"61 F0 9F 98", {0x61}, {0x61}},
      {"80", {0x80}, {0x80}},                               // stray trail byte
      {"BF 41", {0xBF, 0x41}, {0xBF, 0x41}},
      {"C0 00", {0xFFFD}, {0xFFFD}},                        // negative result
      {"C0 80", {0}, {0}},                                  // overlong zero
      {"C3 41", {0x81}, {0x81}},                            // trail not checked
      {"41 00 42", {0x41, 0, 0x42}, {0x41, 0, 0x42}},       // zero byte kept
      {"ED A0 BD", {0xD83D}, {0xD83D}},                     // surrogate accepted
      {"F0 9F 98 80", {0x1F600}, {0xD83D, 0xDE00}},
      {"F4 8F BF BF", {0x10FFFF}, {0xDBFF, 0xDFFF}},
      {"F4 90 80 80", {0x110000}, {0xFFFD}},
      {"F7 BF BF BF", {0x1FFFFF}, {0xFFFD}},
      {"F8 88 80 80 80", {0x200000}, {0xFFFD}},
      {"FC 84 80 80 80 80", {0x4000000}, {0xFFFD}},
      {"FF FF FF FF FF FF", {0x4104103F}, {0xFFFD}},
      {"FE 80 80 80 80 80", {0xFFFD}, {0xFFFD}},
      {"FC 80 80 80 80", {}, {}},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.bytes);
    Bytes in = HexBytes(c.bytes);
    // Exact-sized heap copy: the sanitizer catches any read past the end.
    std::unique_ptr<char[]> heap(new char[in.size()]);
    std::memcpy(heap.get(), in.data(), in.size());

    // The two leftover values must vanish even when the input yields nothing: "E2 82" leaves just
    // the terminator.
    U32 o32 = {7, 7};
    LT::ConvertUTF8ToUTF32(heap.get(), in.size(), o32);
    EXPECT_EQ(o32, WithZero(c.utf32));
    U16 o16 = {7, 7};
    LT::ConvertUTF8ToUTF16(heap.get(), in.size(), o16);
    EXPECT_EQ(o16, WithZero(c.utf16));
    std::wstring w = LT::ConvertUTF8ToString(heap.get(), in.size());
    // The wide result matches the UTF-32 values one for one, lone surrogates and values past
    // 0x10FFFF included.
    EXPECT_EQ(w, std::wstring(c.utf32.begin(), c.utf32.end()));
  }
}

TEST(LUnicode, UTF16Decoding) {
  struct Case {
    U16 units;
    U32 utf32;
    char const* utf8;
  };
  // A pair joins as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high unit without a low one after
  // it stands alone and does not swallow its neighbour, so in D83D D83D DE00 the second high unit
  // still finds its partner.
  Case const cases[] = {
      {{0xD83D, 0xDE00}, {0x1F600}, "F0 9F 98 80"},  // pair at the very end
      {{0xD83D}, {0xD83D}, "ED A0 BD"},              // lone high at the end
      {{0xDE00}, {0xDE00}, "ED B8 80"},              // lone low
      {{0xD83D, 0x41}, {0xD83D, 0x41}, "ED A0 BD 41"},
      {{0xDE00, 0xD83D}, {0xDE00, 0xD83D}, "ED B8 80 ED A0 BD"},
      {{0xD83D, 0xD83D, 0xDE00}, {0xD83D, 0x1F600}, "ED A0 BD F0 9F 98 80"},
      {{0x7FF, 0x800}, {0x7FF, 0x800}, "DF BF E0 A0 80"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.utf8);
    // The block ends with the last unit, so looking for a low half after a final high unit would
    // read outside it.
    std::unique_ptr<unsigned short[]> heap(new unsigned short[c.units.size()]);
    std::memcpy(heap.get(), c.units.data(), c.units.size() * 2);
    U32 o32 = {7};
    LT::ConvertUTF16ToUTF32(heap.get(), c.units.size(), o32);
    EXPECT_EQ(o32, WithZero(c.utf32));
    Bytes o8 = {'x'};
    LT::ConvertUTF16ToUTF8(heap.get(), c.units.size(), o8);
    EXPECT_EQ(o8, WithZero(HexBytes(c.utf8)));
    std::wstring w = L"old";
    LT::ConvertUTF16ToString(heap.get(), c.units.size(), w);
    EXPECT_EQ(w, std::wstring(c.utf32.begin(), c.utf32.end()));
  }
}

TEST(LUnicode, EncodingLimits) {
  struct Case {
    unsigned int value;
    char const* utf8;
    U16 utf16;
  };
  // The two encoders have different limits: UTF-8 goes on to 0x1FFFFF, the most that four bytes
  // carry, while UTF-16 stops at 0x10FFFF. Past its limit each writes U+FFFD, which is EF BF BD in
  // UTF-8.
  Case const cases[] = {
      {0x1F600, "F0 9F 98 80", {0xD83D, 0xDE00}},
      {0xD800, "ED A0 80", {0xD800}},  // surrogate code point kept
      {0x10FFFF, "F4 8F BF BF", {0xDBFF, 0xDFFF}},
      {0x110000, "F4 90 80 80", {0xFFFD}},
      {0x1FFFFF, "F7 BF BF BF", {0xFFFD}},
      {0x200000, "EF BF BD", {0xFFFD}},
      {0xFFFFFFFF, "EF BF BD", {0xFFFD}},  // negative as a wchar_t
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.utf8);
    Bytes o8 = {'x'};
    LT::ConvertUTF32ToUTF8(&c.value, 1, o8);
    EXPECT_EQ(o8, WithZero(HexBytes(c.utf8)));
    U16 o16 = {7};
    LT::ConvertUTF32ToUTF16(&c.value, 1, o16);
    EXPECT_EQ(o16, WithZero(c.utf16));

    // The same value goes through the wide string encoders, which must treat it exactly as the
    // UTF-32 ones do.
    std::wstring w(1, static_cast<wchar_t>(c.value));
    EXPECT_EQ(LT::ConvertStringToUTF8(w), WithZero(HexBytes(c.utf8)));
    LT::ConvertStringToUTF16(w, o16);
    EXPECT_EQ(o16, WithZero(c.utf16));
  }
}

TEST(LUnicode, OffsetsOfEachCharacter) {
  Bytes bytes = {'x'};
  std::vector<int> offsets = {9, 9};
  LT::ConvertStringToUTF8WithOffsets(L"a\u00E9\u20AC\U0001F600", bytes, offsets);
  EXPECT_EQ(bytes, WithZero(HexBytes("61 C3 A9 E2 82 AC F0 9F 98 80")));
  // There is one start offset for each character and then the total length: the characters take 1,
  // 2, 3 and 4 bytes, so the end is 10. The terminator is not counted.
  EXPECT_EQ(offsets, (std::vector<int>{0, 1, 3, 6, 10}));

  // Both vectors are still full from the call above and must shrink to a single zero.
  LT::ConvertStringToUTF8WithOffsets(L"", bytes, offsets);
  EXPECT_EQ(bytes, Bytes{0});
  EXPECT_EQ(offsets, std::vector<int>{0});
}

// Null inputs, C-string lengths, and vector inputs converted whole.
TEST(LUnicode, InputForms) {
  U16 o16 = {7};
  LT::ConvertUTF8ToUTF16(nullptr, 3, o16);
  // A null pointer gives a vector without even a terminator, whatever the count; an empty but
  // non-null text, as in the next call, gives the terminator alone.
  EXPECT_TRUE(o16.empty());
  LT::ConvertUTF8ToUTF16("", 0, o16);
  EXPECT_EQ(o16, U16{0});
  // A count of -1 means the length up to the first zero byte, so "cd" is not converted.
  LT::ConvertUTF8ToUTF16("ab\0cd", static_cast<unsigned long>(-1), o16);
  EXPECT_EQ(o16, (U16{'a', 'b', 0}));
  U32 o32 = {7};
  LT::ConvertUTF8ToUTF32(nullptr, 0, o32);
  EXPECT_TRUE(o32.empty());
  LT::ConvertUTF16ToUTF32(nullptr, 5, o32);
  EXPECT_TRUE(o32.empty());
  Bytes o8 = {'x'};
  LT::ConvertUTF32ToUTF8(nullptr, 5, o8);
  EXPECT_TRUE(o8.empty());
  LT::ConvertUTF16ToUTF8(nullptr, 5, o8);
  EXPECT_TRUE(o8.empty());
  std::wstring w = L"old";
  LT::ConvertUTF16ToString(nullptr, 2, w);
  EXPECT_TRUE(w.empty());
  w = L"old";
  LT::ConvertUTF32ToString(nullptr, 2, w);
  EXPECT_TRUE(w.empty());
  EXPECT_EQ(LT::ConvertUTF8ToString(nullptr, 4), L"");
  EXPECT_EQ(LT::ConvertUTF8ToString("abc", 0), L"");
  EXPECT_EQ(LT::ConvertUTF8ToString("h\xC3\xA9!", static_cast<unsigned long>(-1)), L"h\u00E9!");

  // A count of -1 on the 16/32-bit pointer forms reads up to the zero unit.
  unsigned short const z16[] = {0x48, 0xD83D, 0xDE00, 0, 0x49};
  // The final 0 is the added terminator, not the input's zero unit, and 0x49 behind it is left
  // out.
  LT::ConvertUTF16ToUTF32(z16, static_cast<unsigned long>(-1), o32);
  EXPECT_EQ(o32, (U32{0x48, 0x1F600, 0}));

  // Vector forms take every element, a trailing zero included.
  LT::ConvertUTF16ToString(U16{0x41, 0}, w);
  EXPECT_EQ(w, std::wstring(L"A\0", 2));
  EXPECT_EQ(LT::ConvertUTF8ToString(Bytes{'a', 0}), std::wstring(L"a\0", 2));
  // An empty vector may have a null data(), yet its result is the terminator and not the empty
  // vector that a null pointer gives.
  LT::ConvertUTF8ToUTF32(Bytes{}, o32);
  EXPECT_EQ(o32, U32{0});
  // Of the two zeros expected, the first is the input's own element and the second the terminator.
  LT::ConvertUTF32ToUTF16(U32{0x1F600, 0}, o16);
  EXPECT_EQ(o16, (U16{0xD83D, 0xDE00, 0, 0}));
  LT::ConvertUTF32ToString(U32{0x7FFFFFFF, 0x110000}, w);  // values kept as they are
  EXPECT_EQ(w, (std::wstring{wchar_t(0x7FFFFFFF), wchar_t(0x110000)}));
}

// The fast ASCII path must stop exactly at the end for every length.
TEST(LUnicode, ASCIIRunsOfEveryLength) {
  // The lengths run from 0 to one past 32, so a run ends on, just before and just after each
  // multiple of 8 or 16 in that range.
  for (std::size_t n = 0; n <= 33; ++n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
    // The tails follow the ASCII run with nothing, a lone lead byte that is dropped, a two-byte
    // character and a four-byte one.
    for (char const* tail : {"", "\xC3", "\xC3\xA9", "\xF0\x9F\x98\x80"}) {
      std::string s = text + tail;
      std::unique_ptr<char[]> heap(new char[s.size()]);
      std::memcpy(heap.get(), s.data(), s.size());
      std::wstring w = LT::ConvertUTF8ToString(heap.get(), s.size());
      std::wstring want(text.begin(), text.end());
      // The tail's byte count tells which character to expect; lengths 0 and 1 add nothing.
      if (std::strlen(tail) == 2) want += L'\u00E9';
      if (std::strlen(tail) == 4) want += L'\U0001F600';
      ASSERT_EQ(w, want) << "length " << n;
    }
  }
}

TEST(LUnicode, DetectUnicodeSignature) {
  struct Case {
    char const* bytes;
    char const* name;
  };
  // The longer signature wins where one begins with another: FF FE 00 00 is UTF-32LE, but with
  // only three bytes, FF FE 00, the answer is UTF-16LE. After 2B 2F 76 the fourth byte decides: 38
  // and 2F are accepted, 41 is not.
  Case const cases[] = {
      {"FE FF 00 41", "UTF-16BE"},   {"FF FE 41 00", "UTF-16LE"},
      {"FF FE 00 00", "UTF-32LE"},   {"FF FE", "UTF-16LE"},
      {"FF FE 00", "UTF-16LE"},      {"EF BB BF 41", "UTF-8"},
      {"EF BB BF", "UTF-8"},         {"EF", ""},
      {"00 00 FE FF", "UTF-32BE"},   {"0E FE FF", "SCSU"},
      {"FB EE 28", "BOCU-1"},        {"2B 2F 76 38 2D", "UTF-7"},
      {"2B 2F 76 2F", "UTF-7"},      {"2B 2F 76 41", ""},
      {"DD 73 66 73", "UTF-EBCDIC"}, {"41 42 43", ""},
  };
  for (auto const& c : cases) {
    Bytes in = HexBytes(c.bytes);
    std::unique_ptr<char[]> heap(new char[in.size()]);
    std::memcpy(heap.get(), in.data(), in.size());
    // Compares the text of the names, so "no signature" has to be an empty string and not a null
    // pointer.
    EXPECT_STREQ(LT::DetectUnicodeSignature(heap.get(), static_cast<unsigned>(in.size())), c.name)
        << c.bytes;
  }
  // The bytes are a full UTF-8 signature, but a length of 0 means that none of them counts.
  EXPECT_STREQ(LT::DetectUnicodeSignature("\xEF\xBB\xBF", 0), "");
  EXPECT_STREQ(LT::DetectUnicodeSignature(nullptr, 4), "");
}
