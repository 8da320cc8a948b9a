// Code 128, GS1-128, NVE-18 and EAN-14: the character table by its
// properties, then whole symbols drawn, saved and read back by both
// decoders, which must give the exact bytes and the check digits worked out
// from the standards' formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "BarcodeFixture.h"
#include "barcodes/Code128Table.h"

namespace {

using namespace zrtest;

// Entries 0 to 105 are strings of six digits, each the width of one element, beginning with a bar
// and alternating with spaces. A reader finds character borders by the fixed total of 11 modules,
// so a single wrong digit would shift everything after it. The stop is tested apart because it has
// seven elements and 13 modules.
TEST(Code128Table, EveryPatternIsElevenModulesWithEvenBarsAndAllDiffer) {
  std::set<std::string> seen;
  for (int v = 0; v < 106; ++v) {
    std::string const p = zsbar::kCode128Table[v];
    ASSERT_EQ(p.size(), 6u) << v;
    int modules = 0, bars = 0;
    for (std::size_t e = 0; e < p.size(); ++e) {
      int const w = p[e] - '0';
      EXPECT_GE(w, 1) << v;
      EXPECT_LE(w, 4) << v;
      modules += w;
      // Even positions are bars, since a pattern starts with one. For "211133" the bars are 2 + 1
      // + 3 = 6 and the whole is 11.
      if (e % 2 == 0) bars += w;
    }
    EXPECT_EQ(modules, 11) << v;
    EXPECT_EQ(bars % 2, 0) << v;
    // insert reports false in its second member when the pattern is already there, so the set
    // finds duplicates as it fills.
    EXPECT_TRUE(seen.insert(p).second) << "duplicate pattern at " << v;
  }
  std::string const stop = zsbar::kCode128Table[zsbar::kCode128Stop];
  ASSERT_EQ(stop.size(), 7u);
  int modules = 0;
  for (char c : stop) modules += c - '0';
  EXPECT_EQ(modules, 13);
  // The stop's first six elements must match no other entry, or a reader going by six elements at
  // a time could take the stop for a data character.
  EXPECT_EQ(seen.count(stop.substr(0, 6)), 0u);
}

using Code128Decode = DecoderTest;

// Symbol characters: the row holds 11 modules for each, 13 for the stop.
int Characters(zsBarSymbology const& symbol) { return (symbol.width - 13) / 11; }

// The character count pins the encoder's choice of sets, because a longer route through the sets
// would still decode to the same bytes. "AB12345" takes start B, A, B, 1, the latch to C, 23, 45
// and the check: 8 characters, so 8 x 11 + 13 = 101 modules. "12345" takes start C, 12, 34, the
// latch to B, 5 and the check: 6.
TEST_F(Code128Decode, SetChoicesGiveTheExactBytes) {
  struct Case {
    int symbology;
    std::string data;
    int characters;  // start, data characters, latches, shifts, FNC4s, check
    char const* why;
  } const cases[] = {
      {13, "AB12345", 8, "letters and the first digit in B, four digits in C"},
      {13, "1234", 4, "four digits alone are one set-C block"},
      {13, "12", 4, "two digits alone go in set B"},
      {14, "123456", 8, "without set C every digit is its own character"},
      {13, "12345", 6, "an odd digit run alone leaves its last digit to set B"},
      {13, std::string("AB\x01\x02", 4), 6, "control characters latch into set A"},
      {13, std::string("a\x01" "bc", 4), 7, "one control character among lower case is shifted"},
      {13, std::string("\x01" "a\x02", 3), 6, "one lower-case letter among control characters is shifted"},
      {13, "1234`5678", 9, "a character between set-C runs latches, it is never shifted in set C"},
      {13, "Hello, World! 0123456789", 22, "mixed text and a long digit run"},
      {13, "\xE9", 4, "one byte above 127 costs one FNC4"},
      {13, "x\xE9\xE9\xE9\xE9\xE9\xE9y", 14, "six such bytes are entered and left with two FNC4 each"},
      {13, "\x01\xE9\xE9\xE9\xE9\xE9\x01", 15, "the FNC4 follow the set in force (B after the latch), not the start set A"},
      {13, "ab\xE1\xE2\xE3", 9, "three extended bytes at the end latch"},
      {13, "12\xB1\xB2\xB3\xB4", 10, "extended bytes whose low bits are digits stay out of set C"},
  };
  for (Case const& c : cases) {
    auto symbol = NewSymbol(c.symbology, false);
    ASSERT_EQ(Encode(*symbol, c.data), 0) << c.why;
    EXPECT_EQ(symbol->text, c.data) << c.why;
    EXPECT_EQ(Characters(*symbol), c.characters) << c.why;
    std::string const png = DrawPng(*symbol, mDir + "/c.png");
    EXPECT_EQ(Hex(ZxingBytes(png, "Code128")), Hex(c.data)) << c.why;
    // Where char is signed, bytes above 127 are negative and fail this test along with the control
    // characters, so zbarimg is asked only about plain ASCII.
    bool const printable = std::all_of(c.data.begin(), c.data.end(), [](char b) { return b >= 32; });
    if (printable) {
      EXPECT_EQ(Zbar(png), std::vector<std::string>{"CODE-128:" + c.data}) << c.why;
    }
  }
}

// The limit of 80 counts the start but not the check, so 79 letters pass and give 81 characters by
// width. Digits pair up in set C: 158 make 79 + 1 = 80 and pass, 160 make 80 + 1 = 81 and are
// refused although they are only 160 bytes.
TEST_F(Code128Decode, LengthLimitsHoldToTheCharacter) {
  auto symbol = NewSymbol(13);
  EXPECT_EQ(Encode(*symbol, std::string(79, 'x')), 0) << "79 letters and the start are 80 characters";
  EXPECT_EQ(Characters(*symbol), 81);
  EXPECT_EQ(Hex(ZxingBytes(DrawPng(*symbol, mDir + "/l.png"), "Code128")), Hex(std::string(79, 'x')));
  // Each case needs a new record, because encoding again into a used one appends a row, and the
  // check for zero rows would then fail.
  symbol = NewSymbol(13);
  EXPECT_EQ(Encode(*symbol, std::string(80, 'x')), 1);
  EXPECT_EQ(symbol->rows, 0);
  symbol = NewSymbol(13);
  EXPECT_EQ(Encode(*symbol, std::string(158, '5')), 0) << "158 digits are 79 set-C characters and the start";
  symbol = NewSymbol(13);
  EXPECT_EQ(Encode(*symbol, std::string(160, '5')), 1) << "160 digits are 81 characters";
  symbol = NewSymbol(13);
  EXPECT_EQ(Encode(*symbol, std::string(161, '5')), 1) << "more than 160 bytes";
}

// Elements such as 00, 01 and 17 have a fixed length, so the next one can follow directly. 10, 21
// and 400 vary and need a separator unless they come last: in the fourth case 10 is followed by
// one, 17 and the final 400 are not.
TEST_F(Code128Decode, Gs1PlacesFnc1AfterVariableLengthElementsOnly) {
  struct Case {
    std::string data;
    std::string bytes;  // ZXingReader's bytes: FNC1 separators as GS
    std::string text;
  } const cases[] = {
      {"[01]12345678901231[10]ABC123", "011234567890123110ABC123", "(01)12345678901231(10)ABC123"},
      {"[10]ABC123[21]XYZ", "10ABC123\x1D" "21XYZ", "(10)ABC123(21)XYZ"},
      {"[00]123456789012345675", "00123456789012345675", "(00)123456789012345675"},
      {"[17]251231[10]7[400]9", "17251231107\x1D" "4009", "(17)251231(10)7(400)9"},
      // One pair around the whole value: the element strings given whole.
      {"[0112345678901231]", "0112345678901231", "(0112345678901231)"},
  };
  for (Case const& c : cases) {
    auto symbol = NewSymbol(24, false);
    ASSERT_EQ(Encode(*symbol, c.data), 0) << c.data;
    EXPECT_EQ(symbol->text, c.text);
    std::string const png = DrawPng(*symbol, mDir + "/g.png");
    EXPECT_EQ(Hex(ZxingBytes(png, "Code128")), Hex(c.bytes)) << c.data;
    // The FNC1 right after the start is not among the bytes read. It shows only in the symbology
    // identifier, where "]C1" marks GS1-128 as against plain Code 128.
    EXPECT_EQ(ZxingField(Zxing(png, "Code128"), "Identifier"), "]C1") << c.data;
  }
}

TEST_F(Code128Decode, Gs1RefusesDataThatIsNoElementStringList) {
  for (std::string const data : {"01]123", "12345", "[01", "[1]2", "[12345]6", "[0A]12", "[10]", "[10]A[21]",
                                 "[10]A]B", "[10]\xE9",
                                 "[1234]", "[AB123]", "[0112345678901231"}) {
    auto symbol = NewSymbol(24);
    EXPECT_EQ(Encode(*symbol, data), 1) << data;
  }
}

// The check digit weights the digits 3, 1, 3 and so on from the right. For 12345678901234567 that
// is 3 x 41 + 32 = 155, and 5 more reach the next multiple of ten. Shorter input is filled with
// zeros on the left, which leaves the sum as it was: "123" gives 9 + 2 + 3 = 14 and the check 6.
TEST_F(Code128Decode, Nve18AndEan14CarryTheirCheckDigits) {
  std::string text;
  std::string png = EncodedPng(41, "12345678901234567", mDir, &text);
  EXPECT_EQ(text, "(00)123456789012345675");
  EXPECT_EQ(text.size(), 22u);
  EXPECT_EQ(Hex(ZxingBytes(png, "Code128")), Hex("00123456789012345675"));
  EXPECT_EQ(ZxingField(Zxing(png, "Code128"), "Identifier"), "]C1");
  EXPECT_EQ(Zbar(png), std::vector<std::string>{"CODE-128:00123456789012345675"});

  png = EncodedPng(41, "123", mDir, &text);
  EXPECT_EQ(text, "(00)000000000000001236");

  png = EncodedPng(26, "1234567890123", mDir, &text);
  EXPECT_EQ(text, "(01)12345678901231");
  EXPECT_EQ(Hex(ZxingBytes(png, "Code128")), Hex("0112345678901231"));
  std::string shorter;
  EncodedPng(26, "123456789012", mDir, &shorter);
  EXPECT_EQ(shorter, "(01)01234567890128");
  std::string padded;
  EncodedPng(26, "0123456789012", mDir, &padded);
  // A leading zero typed by the caller and one added by the encoder must give the same symbol
  // text.
  EXPECT_EQ(padded, shorter);

  // The longest inputs are 17 digits for 41 and 13 for 26. One digit more, as when the check digit
  // is already there, is refused and not cut off.
  for (auto const& [symbology, data] : std::vector<std::pair<int, std::string>>{
           {41, "123456789012345678"}, {41, "1234A"}, {26, "12345678901234"}, {26, "12a"}}) {
    auto symbol = NewSymbol(symbology);
    EXPECT_EQ(Encode(*symbol, data), 1) << symbology << " " << data;
  }
}

}  // namespace
