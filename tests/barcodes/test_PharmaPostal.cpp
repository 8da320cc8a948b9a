// Pharmacode on one and two tracks, POSTNET and PLANET, which no decoder here
// reads: every symbol is read back from its bars by the standards'
// definitions, apart from the encoder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BarcodeFixture.h"

namespace {

using namespace zrtest;

// One-track: bars narrow (1 module) worth 1 and wide (3) worth 2, times 2^i
// from the right.
long ReadPharmacode(zsBarSymbology const& symbol) {
  std::string const row = RowOf(symbol);
  std::vector<int> bars;
  for (std::size_t i = 0; i < row.size();) {
    std::size_t n = 1;
    while (i + n < row.size() && row[i + n] == row[i]) ++n;
    // Spaces carry no value and are skipped. A bar of any other width adds a huge negative number,
    // so the total cannot match the expected value and the caller's comparison fails.
    if (row[i] == '1') bars.push_back(n == 1 ? 1 : n == 3 ? 2 : -1000000);
    i += n;
  }
  long value = 0, weight = 1;
  // The index is unsigned, so it is tested before it is lowered; a test for i >= 0 would never
  // end. For "10011100" the wide bar on the right gives 2 and the narrow one 1 * 2, together 4.
  for (std::size_t i = bars.size(); i-- > 0;) {
    value += bars[i] * weight;
    weight *= 2;
  }
  return value;
}

// Two-track: every second column, lower half (row 1) 1, upper (row 0) 2,
// both 3, times 3^i from the right.
long ReadTwoTrack(zsBarSymbology const& symbol) {
  std::vector<int> positions;
  for (int c = 0; c < symbol.width; c += 2) {
    int const v = (symbol.modules[1][c] == '1' ? 1 : 0) + (symbol.modules[0][c] == '1' ? 2 : 0);
    positions.push_back(v);
  }
  long value = 0, weight = 1;
  // Each position is worth 1 to 3, never 0 in a valid symbol. Two lower bars read 1 + 1 * 3 = 4,
  // the smallest value the encoder takes.
  for (std::size_t i = positions.size(); i-- > 0;) {
    value += positions[i] * weight;
    weight *= 3;
  }
  return value;
}

// POSTNET digits from bar heights: five bars a digit between the frame
// bars, tall ones weighted 7 4 2 1 0 (11 for 0). PLANET reads its short
// bars that way.
std::string ReadPostal(zsBarSymbology const& symbol, bool planet) {
  std::string tall;
  for (int c = 0; c < symbol.width; c += 3) {
    // EXPECT is used here rather than ASSERT because a fatal gtest assertion returns without a
    // value and so needs a void function.
    EXPECT_EQ(symbol.modules[1][c], '1') << "every bar reaches the bottom row";
    tall += symbol.modules[0][c] == '1' ? 'L' : 'S';
  }
  EXPECT_EQ(tall.front(), 'L');
  EXPECT_EQ(tall.back(), 'L');
  std::string digits;
  int const weights[5] = {7, 4, 2, 1, 0};
  // The walk starts after the opening frame bar, and the strict comparison leaves out the closing
  // one. With 32 bars the groups start at 1, 6 and so on up to 26, which makes six digits.
  for (std::size_t i = 1; i + 5 < tall.size(); i += 5) {
    int sum = 0, count = 0;
    for (int b = 0; b < 5; ++b) {
      // The comparison with planet flips the meaning: tall bars count for POSTNET, short ones for
      // PLANET.
      bool const weighted = (tall[i + b] == 'L') != planet;
      if (weighted) sum += weights[b], ++count;
    }
    EXPECT_EQ(count, 2) << "two weighted bars a digit";
    // Zero is coded as 7 + 4, so a sum of 11 has to be turned back into 0; other sums are the
    // digit itself.
    digits += static_cast<char>('0' + (sum == 11 ? 0 : sum));
  }
  return digits;
}

TEST(Pharmacode, ValuesReadBackFromTheirBars) {
  // 3 and 131070 are the ends of the range: two narrow bars give 1 + 2, and sixteen wide ones give
  // 2 * 65535.
  for (std::string const data : {"3", "4", "5", "91", "1234", "131070"}) {
    auto symbol = NewSymbol(45);
    ASSERT_EQ(Encode(*symbol, data), 0) << data;
    EXPECT_EQ(ReadPharmacode(*symbol), std::stol(data)) << data;
    EXPECT_EQ(symbol->text, data);
  }
  auto three = NewSymbol(45);
  ASSERT_EQ(Encode(*three, "3"), 0);
  EXPECT_EQ(RowOf(*three), "100100") << "two narrow bars";
  auto four = NewSymbol(45);
  ASSERT_EQ(Encode(*four, "4"), 0);
  EXPECT_EQ(RowOf(*four), "10011100") << "a narrow and a wide bar";
  // "0000003" is refused although its value is in range, so the number of digits is limited as
  // well as the value.
  for (std::string const data : {"2", "131071", "1000000", "0000003", "12a"}) {
    auto symbol = NewSymbol(45);
    EXPECT_EQ(Encode(*symbol, data), 1) << data;
    EXPECT_EQ(symbol->rows, 0);
  }
}

TEST(Pharmacode, TwoTrackReadsBackFromItsPositions) {
  // 64570080 is the largest value, sixteen full bars: 3 * (3^16 - 1) / 2.
  for (std::string const data : {"4", "5", "6", "100", "123456", "64570080"}) {
    auto symbol = NewSymbol(46);
    ASSERT_EQ(Encode(*symbol, data), 0) << data;
    EXPECT_EQ(symbol->rows, 2);
    // Bars and gaps alternate one column each, and the symbol ends on a bar, so the width is odd.
    EXPECT_EQ(symbol->width % 2, 1);
    EXPECT_EQ(ReadTwoTrack(*symbol), std::stol(data)) << data;
    // ReadTwoTrack skips the odd columns, so ink there would go unnoticed without this loop.
    for (int c = 1; c < symbol->width; c += 2) EXPECT_NE(symbol->modules[0][c], '1') << "gaps are blank";
  }
  for (std::string const data : {"3", "64570081", "123456789", "1a"}) {
    auto symbol = NewSymbol(46);
    EXPECT_EQ(Encode(*symbol, data), 1) << data;
    EXPECT_EQ(symbol->rows, 0);
  }
}

TEST(Postal, PostnetAndPlanetReadBackWithTheirCheckDigit) {
  for (std::string const& data : std::vector<std::string>{"12345", "0", "555551237", std::string(38, '9')}) {
    int sum = 0;
    for (char c : data) sum += c - '0';
    // The check digit raises the digit sum to a multiple of ten: 12345 adds up to 15 and gets 5.
    // The outer modulo turns 10 into 0 when the sum is already a multiple, as for "0".
    std::string const expected = data + static_cast<char>('0' + (10 - sum % 10) % 10);
    for (int symbology : {49, 47}) {
      auto symbol = NewSymbol(symbology);
      ASSERT_EQ(Encode(*symbol, data), 0) << data;
      EXPECT_EQ(symbol->text, expected);
      EXPECT_EQ(ReadPostal(*symbol, symbology == 47), expected) << symbology << " " << data;
    }
  }
  auto postnet = NewSymbol(49);
  ASSERT_EQ(Encode(*postnet, "12345"), 0);
  EXPECT_EQ(postnet->text, "123455");
  EXPECT_EQ((postnet->width + 1) / 3, 32) << "frame bars, 25 data bars, five check bars";
  auto planet = NewSymbol(47);
  ASSERT_EQ(Encode(*planet, "12345"), 0);
  // Both frame bars are tall in either code, so the loop leaves them out. Both symbols carry the
  // same digits and the same check digit, so their bars line up one to one.
  for (int c = 3; c < postnet->width - 3; c += 3)
    EXPECT_NE(postnet->modules[0][c], planet->modules[0][c]) << "complementary tall and short bars at " << c;
  for (int symbology : {49, 47}) {
    auto symbol = NewSymbol(symbology);
    EXPECT_EQ(Encode(*symbol, std::string(39, '1')), 1);
    EXPECT_EQ(Encode(*symbol, "123-4"), 1);
  }
}

TEST(Postal, DrawnHeightIgnoresTheCallersBarHeight) {
  auto symbol = NewSymbol(49);
  ASSERT_EQ(Encode(*symbol, "12345"), 0);
  // This is set after encoding and before drawing; the encoder's fixed row heights win, and
  // PrintBarcode writes the real 12 back.
  symbol->height = 30;
  LT::LCairoDC dc(200, 80);
  dc.put_Brush(LT::LBrush(LT::LColor::White()));
  dc.FillRectangle(0, 0, 200, 80);
  auto const extent = PrintBarcode(dc, symbol.get());
  // A height unit is two pixels: 12 units of bars and 9 for the text band make 42. The bars
  // therefore end at pixel 23, and a short one covers 12 to 23.
  EXPECT_EQ(extent.second, 2 * (12 + 9));
  EXPECT_EQ(symbol->height, 12);
  EXPECT_TRUE(IsDark(dc, 0, 0)) << "the tall frame bar from the top";
  EXPECT_TRUE(IsDark(dc, 0, 23));
  EXPECT_FALSE(IsDark(dc, 0, 24));
  EXPECT_FALSE(IsDark(dc, 3, 11)) << "a short bar starts half way";
  EXPECT_TRUE(IsDark(dc, 3, 12));
}

}  // namespace
