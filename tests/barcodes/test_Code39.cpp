// Code 39, LOGMARS, Extended Code 39, Code 32, PZN and Code 93, read back by
// both decoders (which check Code 93's C and K themselves), with the check
// characters worked out from the published formulas.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "BarcodeFixture.h"
#include "barcodes/Code39Tables.h"

namespace {

using namespace zrtest;
using Code39Decode = DecoderTest;

// A Code 39 entry has nine elements and the narrow gap to the next character, with "2" for a wide
// element. A Code 93 entry gives real widths in modules, so there the digits are summed.
TEST(Code39Tables, ThreeOfNineWideAndNineModuleCode93) {
  std::set<std::string> seen;
  for (char const* p : zsbar::kCode39Table) {
    std::string const s = p;
    ASSERT_EQ(s.size(), 10u);
    // The count stops before the last digit, which is the gap and no part of the three-of-nine
    // rule.
    EXPECT_EQ(std::count(s.begin(), s.end() - 1, '2'), 3) << s;
    EXPECT_EQ(s.back(), '1') << "the closing gap";
    EXPECT_TRUE(seen.insert(s).second) << s;
  }
  seen.clear();
  for (char const* p : zsbar::kCode93Table) {
    std::string const s = p;
    ASSERT_EQ(s.size(), 6u);
    int modules = 0;
    for (char c : s) modules += c - '0';
    EXPECT_EQ(modules, 9) << s;
    EXPECT_TRUE(seen.insert(s).second) << s;
  }
  // Full ASCII: the letters, digits and "-." stand for themselves, the rest
  // are pairs led by a shift.
  for (int b = 0; b < 128; ++b) {
    std::string const e39 = zsbar::kCode39Ascii[b], e93 = zsbar::kCode93Ascii[b];
    bool const plain = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || b == ' ' || b == '-' || b == '.';
    EXPECT_EQ(e39.size(), plain ? 1u : 2u) << b;
    EXPECT_EQ(e93.size(), e39.size()) << b;
    if (!plain) {
      // Only the Code 39 pairs are held to these four lead characters. Code 93 has shift
      // characters of its own, written in lower case in its table, as in "aI" for a tab.
      EXPECT_NE(std::string("$%/+").find(e39[0]), std::string::npos) << b;
    }
  }
  EXPECT_STREQ(zsbar::kCode39Ascii[0], "%U");
  EXPECT_STREQ(zsbar::kCode39Ascii['a'], "+A");
  EXPECT_STREQ(zsbar::kCode93Ascii['\t'], "aI");
}

// The checks can be followed by hand. LOGMARS1 sums to 149, which leaves 20 modulo 43: "K". Code
// 32 fills 123 to eight digits, doubles every second one (2 + 2 + 6 = 10, check 0) and writes 1230
// in base 32 without vowels: 1, 6, 14 is "16G", filled to "00016G". PZN 123456 weighs its digits 2
// to 7: 112 leaves 2 modulo 11.
TEST_F(Code39Decode, Code39FamilyReadsBackWithItsChecks) {
  struct Case {
    int symbology;
    int variant;
    std::string data;
    std::string text;
    std::string read;  // what both decoders read
  } const cases[] = {
      {17, 0, "CODE39 TEST", "*CODE39 TEST*", "CODE39 TEST"},
      {17, 0, "abc-123", "*ABC-123*", "ABC-123"},
      {17, 1, "ABC", "*ABCX*", "ABCX"},  // 10 + 11 + 12 = 33: "X"
      {17, 1, "Z3", "*Z3_*", "Z3 "},     // 35 + 3 = 38: a space, shown "_"
      {17, 3, "ABC", "*ABC*", "ABC"},    // variant 3 acts as 0
      {36, 0, "LOGMARS1", "LOGMARS1K", "LOGMARS1K"},
      {29, 0, "Hello\tworld!", "Hello\tworld!", "H+E+L+L+O$I+W+O+R+L+D/A"},
      {16, 0, "123", "A000001230", "00016G"},
      {16, 0, "12345678", "A123456788", "3PRM8N"},
      {50, 0, "123456", "PZN-1234562", "-1234562"},
      {50, 0, "1", "PZN-0000017", "-0000017"},  // 1 x 7
  };
  for (Case const& c : cases) {
    auto symbol = NewSymbol(c.symbology, false);
    symbol->variant = c.variant;
    ASSERT_EQ(Encode(*symbol, c.data), 0) << c.data;
    EXPECT_EQ(symbol->text, c.text) << c.data;
    std::string const png = DrawPng(*symbol, mDir + "/c39.png");
    // For symbology 29 the readers return the shift pairs and not the characters they stand for,
    // so the expected reading differs from the text there.
    EXPECT_EQ(Zbar(png), std::vector<std::string>{"CODE-39:" + c.read}) << c.data;
    EXPECT_EQ(ZxingBytes(png, "Code39"), c.read) << c.data;
  }
  auto three = NewSymbol(17);
  three->variant = 3;
  Encode(*three, "A");
  // The encoder changes the caller's record, so code that reuses it finds 0 and no longer the 3 it
  // set.
  EXPECT_EQ(three->variant, 0) << "written back";
}

TEST(Code39Symbols, LogmarsWideElementsAreThreeModules) {
  auto logmars = NewSymbol(36);
  ASSERT_EQ(Encode(*logmars, "A"), 0);
  auto plain = NewSymbol(17);
  // Variant 1 adds the check that LOGMARS carries without being asked. Without it the plain symbol
  // would be one character shorter and the widths could not be compared.
  plain->variant = 1;
  ASSERT_EQ(Encode(*plain, "A"), 0);
  // Start, "A", its check "A", stop: four characters with three wide
  // elements each, one module more per wide element.
  EXPECT_EQ(logmars->width, plain->width + 4 * 3);
  std::string const row = RowOf(*logmars);
  // One cell for the bar, three for the wide space, then a narrow bar and a narrow space. A wide
  // space of two modules would put the second bar in the fourth cell.
  EXPECT_EQ(row.substr(0, 6), "100010") << "the start: narrow bar, wide space";
}

// The limit of 45 applies after full-ASCII expansion: 22 lower-case letters become 44 characters
// and pass, 23 become 46 and are refused. A PZN of "3" gives 3 x 7 = 21, which leaves 10 modulo
// 11, and no single digit can carry that. "*" is refused as data because it is the start and stop
// character.
TEST(Code39Symbols, LimitsAndCharacterSets) {
  struct Case {
    int symbology;
    std::string data;
    int result;
  } const cases[] = {
      {17, std::string(45, 'A'), 0}, {17, std::string(46, 'A'), 1}, {17, "A*B", 1},   {17, "A\xE9", 1},
      {36, std::string(45, 'A'), 0}, {36, "a!", 1},
      {29, std::string(22, 'a'), 0}, {29, std::string(23, 'a'), 1}, {29, "\xE9", 1},
      {29, std::string(45, 'A'), 0}, {29, std::string(46, 'A'), 1},
      {16, "12345678", 0},           {16, "123456789", 1},          {16, "12A", 1},
      {50, "123456", 0},             {50, "1234567", 1},            {50, "3", 1},  // modulo-11 sum 10
      {50, "12a", 1},
      {19, std::string(45, 'A'), 0}, {19, std::string(46, 'A'), 1}, {19, std::string(22, 'a'), 0},
      {19, std::string(23, 'a'), 1}, {19, "\xE9", 1},
  };
  for (Case const& c : cases) {
    auto symbol = NewSymbol(c.symbology);
    EXPECT_EQ(Encode(*symbol, c.data), c.result) << c.symbology << " " << c.data.size() << " " << c.data;
    if (c.result) {
      EXPECT_EQ(symbol->rows, 0);
    }
  }
}

// The readings hold the data alone, while C and K stand in the symbol between the data and the
// stop.
TEST_F(Code39Decode, Code93ReadsBackWithBothDecodersCheckingCAndK) {
  for (std::string const data : {"TEST93", "CODE93 Test\t!", "\t", "a-z $%/+ 0123456789", "~\x01"}) {
    auto symbol = NewSymbol(19, false);
    ASSERT_EQ(Encode(*symbol, data), 0) << data;
    EXPECT_EQ(symbol->text, "*" + data + "*");
    std::string const png = DrawPng(*symbol, mDir + "/c93.png");
    EXPECT_EQ(ZxingBytes(png, "Code93"), data) << data;
    if (data != "~\x01") {
      EXPECT_EQ(Zbar(png), std::vector<std::string>{"CODE-93:" + data}) << data;
    }
  }
  // A tab is the shift pair (%) I: start, two characters, C, K, stop.
  auto tab = NewSymbol(19);
  ASSERT_EQ(Encode(*tab, "\t"), 0);
  // Start, the two characters of the pair, C and K take nine modules each. The stop takes ten, as
  // a closing bar follows it: 55 in all.
  EXPECT_EQ(tab->width, 9 * 5 + 10);
}

}  // namespace
