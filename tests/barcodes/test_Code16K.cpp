// Code 16K, which no decoder here reads: rows read back into symbol values
// through the Code 128 table (checked by the decoders in its own test), the
// mode value and both checks against values worked out by hand from the
// published formulas, and the row start/stop patterns typed from the
// published table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BarcodeFixture.h"
#include "barcodes/Code128Table.h"

namespace {

using namespace zrtest;

std::string WidthsOf(std::string const& cells) {
  std::string out;
  for (std::size_t i = 0; i < cells.size();) {
    std::size_t n = 1;
    while (i + n < cells.size() && cells[i + n] == cells[i]) ++n;
    out += static_cast<char>('0' + n);
    i += n;
  }
  return out;
}

// Every symbol value of the symbol, row by row; -1 for a pattern that is
// none.
std::vector<int> ValuesOf(zsBarSymbology const& symbol) {
  std::vector<int> values;
  for (int r = 0; r < symbol.rows; ++r) {
    std::string const row(reinterpret_cast<char const*>(symbol.modules[r]), 70);
    for (int j = 0; j < 5; ++j) {
      std::string const widths = WidthsOf(row.substr(static_cast<std::size_t>(8 + 11 * j), 11));
      int value = widths == "211133" ? 106 : -1;
      for (int v = 0; v < 106 && value < 0; ++v)
        if (widths == zsbar::kCode128Table[v]) value = v;
      values.push_back(value);
    }
  }
  return values;
}

TEST(Code16K, ModeValueChecksAndRowsByHand) {
  struct Case {
    std::string data;
    int rows;
    std::vector<int> leading;  // the mode value and the data values
    int c1, c2;
  } const cases[] = {
      {"AB", 2, {1, 33, 34, 106}, 95, 31},                                   // set B, padded to two rows
      {"12345678901234567890", 3, {9, 12, 34, 56, 78, 90, 12, 34, 56, 78, 90}, 54, 49},  // set C, mode 2
      {"A1234", 2, {5, 33, 12, 34, 106}, 83, 1},                             // B then C: no Code C
      {"\tb", 2, {0, 73, 98, 66, 106}, 55, 103},                            // set A, a shifted letter
      {"\xE9\xE9\xE9\xE9\xE9\xE9x", 3, {8, 100, 100, 73, 73, 73, 73, 73, 73, 100, 100, 88, 106}, 48, 1},
  };
  for (Case const& c : cases) {
    auto symbol = NewSymbol(15);
    ASSERT_EQ(Encode(*symbol, c.data), 0) << c.data;
    EXPECT_EQ(symbol->rows, c.rows) << c.data;
    EXPECT_EQ(symbol->width, 70);
    std::vector<int> const values = ValuesOf(*symbol);
    ASSERT_EQ(values.size(), static_cast<std::size_t>(5 * c.rows));
    EXPECT_EQ(std::vector<int>(values.begin(), values.begin() + static_cast<long>(c.leading.size())), c.leading)
        << c.data;
    EXPECT_EQ(values[values.size() - 2], c.c1) << c.data;
    EXPECT_EQ(values.back(), c.c2) << c.data;
    EXPECT_EQ(symbol->text, "");
    for (int r = 0; r < c.rows; ++r) EXPECT_EQ(symbol->row_heights[r], 10);
  }
}

TEST(Code16K, RowsStartAndStopWithThePublishedPatterns) {
  char const* const patterns[8] = {"3211", "2221", "2122", "1411", "1132", "1231", "1114", "3112"};
  int const stops[16] = {0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6, 7, 0, 1, 2, 3};
  auto symbol = NewSymbol(15);
  ASSERT_EQ(Encode(*symbol, std::string(76, 'x')), 0) << "76 letters and the mode value are 77";
  ASSERT_EQ(symbol->rows, 16);
  for (int r = 0; r < 16; ++r) {
    std::string const row(reinterpret_cast<char const*>(symbol->modules[r]), 70);
    EXPECT_EQ(row.substr(0, 8), Cells(patterns[r % 8]) + "1") << r;
    // The colours keep alternating through the row: after the separator bar
    // and five characters the stop pattern starts with a space.
    std::string stop = Cells(patterns[stops[r]]);
    for (char& cell : stop) cell = cell == '1' ? '0' : '1';
    EXPECT_EQ(row.substr(63), stop) << r;
  }
  auto over = NewSymbol(15);
  EXPECT_EQ(Encode(*over, std::string(77, 'x')), 1) << "a count of 78";
  over = NewSymbol(15);
  EXPECT_EQ(Encode(*over, std::string(158, '1')), 1) << "more than 157 bytes";
  over = NewSymbol(15);
  EXPECT_EQ(Encode(*over, std::string(152, '1')), 0) << "76 set-C pairs";
}

TEST(Code16K, DrawsAFramedSymbolWithoutText) {
  auto symbol = NewSymbol(15);
  ASSERT_EQ(Encode(*symbol, "Code 16K"), 0);
  ASSERT_EQ(symbol->rows, 3) << "the mode value, eight characters, four pads and two checks";
  EXPECT_EQ(symbol->quiet_zone, 16);
  EXPECT_EQ(symbol->border_width, 2);
  EXPECT_EQ(symbol->frame, 2);
  LT::LCairoDC dc(200, 100);
  dc.put_Brush(LT::LBrush(LT::LColor::White()));
  dc.FillRectangle(0, 0, 200, 100);
  auto const extent = PrintBarcode(dc, symbol.get());
  EXPECT_EQ(symbol->height, 30) << "three rows of ten";
  EXPECT_EQ(extent.second, 2 * (30 + 4));
  EXPECT_TRUE(IsDark(dc, 5, 1)) << "the top frame bar crosses the quiet zone";
  EXPECT_TRUE(IsDark(dc, 5, 2 * 32 + 1)) << "the bottom frame bar";
  EXPECT_FALSE(IsDark(dc, 5, 2 * 12)) << "row separators run over the symbol only";
  EXPECT_TRUE(IsDark(dc, 60, 2 * (34 - 2) - 2 * (10 + 2 - 1) + 1)) << "the separator between rows 2 and 3";
  EXPECT_FALSE(IsDark(dc, 5, 10)) << "the quiet zone between them";
  EXPECT_TRUE(IsDark(dc, 18, 10)) << "the first row's start bar after 18 modules";
  EXPECT_FALSE(IsDark(dc, 100, 2 * 34 + 2)) << "no text band under the frame";
}

}  // namespace
