// The two-of-five family. Interleaved 2 of 5 and its fixed-length forms are
// read back by both decoders; IATA, Industrial, Data Logic and Matrix 2 of 5
// have no decoder here, so their tables are checked by the 2-of-5 property
// and whole symbols against module strings worked out from the published
// narrow/wide tables.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "BarcodeFixture.h"

namespace {

using namespace zrtest;

// The bar/space pattern of the digit as narrow (N) and wide (W) elements,
// read from a symbol's width string: 1 module narrow, 3 wide.
std::string NarrowWide(std::string const& row, std::size_t from, std::size_t elements, std::size_t* end) {
  std::string out;
  std::size_t at = from;
  for (std::size_t e = 0; e < elements && at < row.size(); ++e) {
    std::size_t run = 1;
    while (at + run < row.size() && row[at + run] == row[at]) ++run;
    out += run == 1 ? 'N' : run == 3 ? 'W' : '?';
    at += run;
  }
  *end = at;
  return out;
}

TEST(TwoOfFiveTables, EveryDigitHasFiveElementsTwoOfThemWideAllDistinct) {
  // Each digit alone between the start and stop of each symbology; the
  // digit's elements sit at a known place after the start.
  struct Form {
    int symbology;
    std::size_t startModules;
    std::size_t elements;  // elements per digit in the row
    std::size_t step;      // which of them carry the code (every one or every other)
  } const forms[] = {{5, 4, 10, 2}, {6, 10, 10, 2}, {8, 4, 6, 1}, {9, 9, 6, 1}};
  for (Form const& f : forms) {
    std::set<std::string> seen;
    for (char d = '0'; d <= '9'; ++d) {
      auto symbol = NewSymbol(f.symbology);
      ASSERT_EQ(Encode(*symbol, std::string(1, d)), 0);
      std::string const row = RowOf(*symbol);
      std::size_t end = 0;
      std::string const all = NarrowWide(row, f.startModules, f.elements, &end);
      std::string code;
      for (std::size_t e = 0; e < all.size(); e += f.step) code += all[e];
      code = code.substr(0, 5);
      EXPECT_EQ(code.size(), 5u) << f.symbology << " " << d;
      EXPECT_EQ(std::count(code.begin(), code.end(), 'W'), 2) << f.symbology << " " << d << " " << code;
      EXPECT_EQ(std::count(code.begin(), code.end(), '?'), 0);
      if (f.step == 2) {
        // Industrial: the spaces between the bars are all narrow.
        for (std::size_t e = 1; e < all.size(); e += 2) EXPECT_EQ(all[e], 'N') << f.symbology << " " << d;
      } else {
        EXPECT_EQ(all[5], 'N') << "the sixth element of a matrix digit is a narrow space";
      }
      EXPECT_TRUE(seen.insert(code).second) << f.symbology << " " << d;
    }
  }
}

TEST(TwoOfFiveSymbols, WholeSymbolsMatchTheirModuleStrings) {
  // "12": start, 1 = W N N N W, 2 = N W N N W, stop; a bar module is 1.
  std::string const ind1 = "11101010101110", ind2 = "10111010101110";
  std::string const mat1 = "1110101110", mat2 = "1000101110";
  struct Case {
    int symbology;
    std::string modules;
  } const cases[] = {
      {5, "1010" + ind1 + ind2 + "11101"},
      {6, "1110111010" + ind1 + ind2 + "111010111"},
      {8, "1010" + mat1 + mat2 + "11101"},
      {9, "111101010" + mat1 + mat2 + "11110101"},
  };
  for (Case const& c : cases) {
    auto symbol = NewSymbol(c.symbology);
    ASSERT_EQ(Encode(*symbol, "12"), 0) << c.symbology;
    EXPECT_EQ(RowOf(*symbol), c.modules) << c.symbology;
    EXPECT_EQ(symbol->text, "12");
    EXPECT_EQ(symbol->row_heights[0], 0);
  }
}

TEST(TwoOfFiveSymbols, LengthLimitsAndLetters) {
  struct Case {
    int symbology;
    std::size_t longest;
  } const cases[] = {{5, 45}, {6, 45}, {8, 80}, {9, 80}, {7, 90}, {22, 11}, {23, 13}, {33, 13}};
  for (Case const& c : cases) {
    auto symbol = NewSymbol(c.symbology);
    EXPECT_EQ(Encode(*symbol, std::string(c.longest, '7')), 0) << c.symbology;
    symbol = NewSymbol(c.symbology);
    EXPECT_EQ(Encode(*symbol, std::string(c.longest + 1, '7')), 1) << c.symbology;
    EXPECT_EQ(symbol->rows, 0);
    symbol = NewSymbol(c.symbology);
    EXPECT_EQ(Encode(*symbol, "12A4"), 1) << c.symbology;
    EXPECT_EQ(symbol->rows, 0);
  }
}

using TwoOfFiveDecode = DecoderTest;

TEST_F(TwoOfFiveDecode, InterleavedFormsDecodeWithTheirCheckDigits) {
  struct Case {
    int symbology;
    std::string data;
    std::string text;
  } const cases[] = {
      {7, "123456", "123456"},
      {7, "1234567", "01234567"},  // a leading zero evens the count
      {7, "12345678901234567890", "12345678901234567890"},
      {22, "12345", "000000123450"},        // Identcode: padded, weights 4 and 9
      {22, "56310243031", "563102430313"},  //
      {23, "2132412345678", "21324123456783"},
      {33, "1234567890123", "12345678901231"},  // ITF-14: GS1 modulo 10
      {33, "123456789012", "01234567890128"},
      {33, "0123456789012", "01234567890128"},
  };
  for (Case const& c : cases) {
    std::string const data = c.data;
    std::string text;
    std::string const png = EncodedPng(c.symbology, data, mDir, &text);
    EXPECT_EQ(data, c.data) << "the caller's data stays as it was";
    EXPECT_EQ(text, c.text) << c.data;
    EXPECT_EQ(Zbar(png), std::vector<std::string>{"I2/5:" + c.text}) << c.data;
    EXPECT_EQ(ZxingField(Zxing(png, "ITF"), "Text"), "\"" + c.text + "\"") << c.data;
  }
}

TEST(TwoOfFiveSymbols, Itf14SetsItsBoxBeforeCheckingTheData) {
  auto symbol = NewSymbol(33);
  EXPECT_EQ(Encode(*symbol, "12X"), 1);
  EXPECT_EQ(symbol->quiet_zone, 20);
  EXPECT_EQ(symbol->border_width, 8);
  EXPECT_EQ(symbol->frame, 4);
}

}  // namespace
