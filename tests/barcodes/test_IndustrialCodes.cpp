// Codabar (read back by both decoders), Code 11, MSI Plessey, Telepen and
// Flattermarken, which no decoder here reads: their tables are checked by
// their defining properties and their check characters against values
// worked out from the published formulas.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "BarcodeFixture.h"
#include "barcodes/BarcodeEncoders.h"

namespace {

using namespace zrtest;
using CodabarDecode = DecoderTest;

// Element widths of a row: runs of equal cells.
std::vector<int> Runs(std::string const& row) {
  // Only widths are kept, not colours: "110100" gives 2, 1, 1, 2. Position tells them apart, since
  // a symbol begins with a bar and so even indexes are bars.
  std::vector<int> runs;
  for (std::size_t i = 0; i < row.size();) {
    std::size_t n = 1;
    while (i + n < row.size() && row[i + n] == row[i]) ++n;
    runs.push_back(static_cast<int>(n));
    i += n;
  }
  return runs;
}

// Each character is encoded in a symbol of its own, so its elements sit at fixed run indexes and
// can be cut out by position. The widths, written as a digit string, become a key in a set, which
// shows that no two characters share a pattern.
TEST(IndustrialTables, CodabarAndCode11ElementsAndWideCounts) {
  // Codabar: seven elements and the gap; digits, "-" and "$" have two wide
  // elements (a bar and a space), the rest three. "ABCD" alone between
  // start and stop make the symbol.
  std::string const set = "0123456789-$:/.+";
  std::set<std::string> seen;
  for (char c : set) {
    auto symbol = NewSymbol(10);
    ASSERT_EQ(Encode(*symbol, std::string("A") + c + "A"), 0) << c;
    // The added space cell gives the stop character its closing gap, whether or not the row
    // already ends in one. Three characters of eight runs then make the 24 checked next.
    std::vector<int> const runs = Runs(RowOf(*symbol) + "0");
    ASSERT_EQ(runs.size(), 24u) << c;
    // Runs 0 to 7 are the start "A" and its gap, so the tested character takes runs 8 to 14 and
    // its own gap is run 15.
    std::vector<int> const mine(runs.begin() + 8, runs.begin() + 15);
    int const wide = static_cast<int>(std::count(mine.begin(), mine.end(), 2));
    // The order of the set matters: the digits, "-" and "$" fill positions 0 to 11, and ":" at 12
    // is the first character with three wide elements.
    EXPECT_EQ(wide, set.find(c) < 12 ? 2 : 3) << c;
    EXPECT_EQ(runs[15], 1) << "closing gap";
    std::string key;
    for (int w : mine) key += static_cast<char>('0' + w);
    // insert() reports false in its second member when the key is already there, so a repeated
    // pattern fails here.
    EXPECT_TRUE(seen.insert(key).second) << c;
  }
  // Code 11: five elements and the gap, one or two wide.
  seen.clear();
  for (char c : std::string("0123456789-")) {
    auto symbol = NewSymbol(12);
    ASSERT_EQ(Encode(*symbol, std::string(1, c)), 0) << c;
    std::vector<int> const runs = Runs(RowOf(*symbol));
    // The start character and its gap take runs 0 to 5. The data character comes next, ahead of
    // the check characters that the encoder adds.
    std::vector<int> const mine(runs.begin() + 6, runs.begin() + 11);
    int const wide = static_cast<int>(std::count(mine.begin(), mine.end(), 2));
    // One wide element gives 5 + 1 + 1 gap = 7 modules and two give 8, the same split that
    // Code11AddsCAndK uses for its widths.
    EXPECT_EQ(wide, c == '0' || c == '9' || c == '-' ? 1 : 2) << c;
    std::string key;
    for (int w : mine) key += static_cast<char>('0' + w);
    EXPECT_TRUE(seen.insert(key).second) << c;
  }
}

TEST(IndustrialTables, TelepenCharactersAreSixteenModulesAndDistinct) {
  std::set<std::string> seen;
  for (int v = 0; v < 128; ++v) {
    // The pattern is a string of element widths, not of cells, so its digits add up to the module
    // count: ten ones and two threes make 16.
    std::string const p = zsbar::telepen_pattern(v);
    int modules = 0;
    for (char c : p) modules += c - '0';
    EXPECT_EQ(modules, 16) << v;
    EXPECT_EQ(p.size() % 2, 0u) << "bar and space pairs";
    EXPECT_TRUE(seen.insert(p).second) << v;
  }
  // The start is the "_" character, the stop "z".
  EXPECT_EQ(zsbar::telepen_pattern('_'), "111111111133");
  // The stop pattern is the start pattern reversed.
  EXPECT_EQ(zsbar::telepen_pattern('z'), "331111111111");
}

TEST(IndustrialTables, FlattermarkenDigitsAreNineModules) {
  for (char d = '0'; d <= '9'; ++d) {
    auto symbol = NewSymbol(31);
    ASSERT_EQ(Encode(*symbol, std::string(1, d)), 0);
    EXPECT_EQ(symbol->width, 9) << d;
    std::string const row = RowOf(*symbol);
    // "0" is all space; "1" to "9" one module bar at column d - 1.
    EXPECT_EQ(std::count(row.begin(), row.end(), '1'), d == '0' ? 0 : 1) << d;
    // "0" has no bar, so find() would return npos and there is no column to compare. For "3" the
    // bar is at column 2.
    if (d != '0') {
      EXPECT_EQ(row.find('1'), static_cast<std::size_t>(d - '1')) << d;
    }
  }
}

TEST_F(CodabarDecode, CodabarReadsBack) {
  // The second value has lower-case start and stop letters, which the encoder accepts and turns
  // into capitals, so the expected text is raised in the same way below.
  for (std::string const data : {"A40156B", "c12-$:/.+34d", "D012345D"}) {
    std::string text;
    std::string const png = EncodedPng(10, data, mDir, &text);
    std::string upper = data;
    // The cast to unsigned char is needed because toupper() is undefined for negative values other
    // than EOF, and plain char may be signed.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(text, upper);
    EXPECT_EQ(Zbar(png), std::vector<std::string>{"Codabar:" + upper}) << data;
    // ZBar's result is compared with the start and stop letters, ZXing's without them: "A40156B"
    // is expected as "40156".
    EXPECT_EQ(ZxingBytes(png, "Codabar"), upper.substr(1, upper.size() - 2)) << data;
  }
}

// Result 6 means that a start or stop letter is missing, 1 that the content or length is refused.
// The limit of 60 characters counts both letters: 58 digits between them pass and 59 do not. Sixty
// letters "A" are within that limit, so they are refused for the letters inside.
TEST(CodabarSymbols, StartAndStopRules) {
  struct Case {
    std::string data;
    int result;
  } const cases[] = {{"40156", 6},  {"A40156", 6}, {"40156B", 6},          {"A", 6},
                     {"A4B5C", 1},  {"A4*5B", 1},  {std::string(60, 'A'), 1}, {"A" + std::string(58, '1') + "B", 0},
                     {"A" + std::string(59, '1') + "B", 1}};
  for (Case const& c : cases) {
    auto symbol = NewSymbol(10);
    EXPECT_EQ(Encode(*symbol, c.data), c.result) << c.data;
  }
}

// C is the weighted sum modulo 11 with weights 1, 2, 3 and so on from the right, and K repeats
// this with C included; a value of 10 is written "-". For "18", C is 8 + 2 = 10, so "-", and K is
// 10 + 16 + 3 = 29, which leaves 7. The twenty digits make the weights start again, after 10 for C
// and after 9 for K.
TEST(CheckCharacters, Code11AddsCAndK) {
  struct Case {
    std::string data;
    std::string text;
  } const cases[] = {{"123-45", "123-4552"}, {"18", "18-7"}, {"-", "--8"}, {"0", "000"},
                     {"12345678901234567890", "1234567890123456789023"}};
  for (Case const& c : cases) {
    auto symbol = NewSymbol(12);
    ASSERT_EQ(Encode(*symbol, c.data), 0) << c.data;
    EXPECT_EQ(symbol->text, c.text) << c.data;
    int expected = 8 + 7;
    // For "18-7" this adds 8 + 8 + 7 + 8 to the 15 of start and stop, 46 modules in all.
    for (char ch : c.text) expected += ch == '0' || ch == '9' || ch == '-' ? 7 : 8;
    EXPECT_EQ(symbol->width, expected)
        << "start 8, stop 7, seven or eight modules a character";
  }
  auto symbol = NewSymbol(12);
  EXPECT_EQ(Encode(*symbol, std::string(80, '1')), 0);
  symbol = NewSymbol(12);
  EXPECT_EQ(Encode(*symbol, std::string(81, '1')), 1);
  EXPECT_EQ(Encode(*symbol, "12A"), 1);
}

// Variant 1 adds a modulo 10 digit, 2 adds two of them, 3 a modulo 11 value and 4 a modulo 11
// value followed by a modulo 10 digit. With "6" the modulo 11 sum is 12, which leaves 1, so the
// check value is 10 and is written as two digits: "610". Modulo 10 over those three digits then
// gives the last 6 of "6106".
TEST(CheckCharacters, MsiPlesseyInEveryVariant) {
  struct Case {
    int variant;
    std::string data;
    std::string text;
  } const cases[] = {
      {0, "1234567", "1234567"},   {1, "1234567", "12345674"}, {2, "1234567", "123456741"},
      {3, "1234567", "12345674"},  {4, "1234567", "123456741"}, {3, "6", "610"},
      {4, "6", "6106"},            {7, "1234567", "1234567"},  {-2, "1234567", "1234567"},
      {1, "1234567890123456789012345678901234567890123456789012345", "12345678901234567890123456789012345678901234567890123450"},
  };
  for (Case const& c : cases) {
    auto symbol = NewSymbol(40);
    symbol->variant = c.variant;
    ASSERT_EQ(Encode(*symbol, c.data), 0) << c.variant << " " << c.data;
    EXPECT_EQ(symbol->text, c.text) << c.variant << " " << c.data;
    EXPECT_EQ(symbol->width, 3 + 12 * static_cast<int>(c.text.size()) + 4) << "start, twelve modules a digit, stop";
    // A variant outside 0 to 4 encodes as 0, without a check digit, and the symbol shows the value
    // really used.
    if (c.variant < 0 || c.variant > 4) {
      EXPECT_EQ(symbol->variant, 0) << "written back";
    }
  }
  auto symbol = NewSymbol(40);
  // The limit applies to the data alone: the 55 digits in the table pass although their check
  // digit makes the text 56 long.
  EXPECT_EQ(Encode(*symbol, std::string(56, '1')), 1);
  EXPECT_EQ(Encode(*symbol, "12-3"), 1);
}

// The check value of a Telepen row: the sixteen modules before the stop.
std::string TelepenCheck(zsBarSymbology const& symbol) {
  std::string const row = RowOf(symbol);
  // Counting from the end works for data of any length, because stop and check are sixteen modules
  // each.
  return row.substr(row.size() - 16 - 16, 16);
}

// Numeric mode packs two digits into one character, the pair's value plus 27, so an odd count gets
// a leading zero. "123" becomes 01 and 23, that is 28 + 50 = 78, and the check is 127 - 78 = 49.
TEST(CheckCharacters, TelepenAndTelepenNumeric) {
  struct Case {
    int symbology;
    std::string data;
    std::string text;
    int check;
  } const cases[] = {
      {65, "ABC", "ABC", 56},        // 127 - (65 + 66 + 67) mod 127
      {65, "~\x01", "~\x01", 0},     // a sum of 127 checks as 0
      {66, "123", "0123", 49},       // pairs 01 and 23 are 28 and 50
      {66, "1X", "1X", 109},         // 1 + 17
      {66, "1x", "1X", 109},
  };
  for (Case const& c : cases) {
    auto symbol = NewSymbol(c.symbology);
    ASSERT_EQ(Encode(*symbol, c.data), 0) << c.data;
    EXPECT_EQ(symbol->text, c.text);
    EXPECT_EQ(TelepenCheck(*symbol), Cells(zsbar::telepen_pattern(c.check))) << c.data;
    // Numeric text holds two characters for each encoded one, so "0123" counts as 2 and the symbol
    // is 16 * 5 = 80 modules wide.
    int const characters = c.symbology == 65 ? static_cast<int>(c.data.size())
                                             : static_cast<int>(c.text.size() + 1) / 2;
    EXPECT_EQ(symbol->width, 16 * (characters + 3)) << "start, characters, check, stop";
  }
  // Refused are one character over each limit, a byte above 127, an "X" in first place of a pair
  // and a letter other than "X". The longest accepted lengths, 30 characters and 60 digits, follow
  // below.
  for (auto const& [symbology, data] : std::vector<std::pair<int, std::string>>{
           {65, std::string(31, 'A')}, {65, "\xE9"}, {66, "X1"}, {66, std::string(61, '1')}, {66, "12A"}}) {
    auto symbol = NewSymbol(symbology);
    EXPECT_EQ(Encode(*symbol, data), 1) << symbology << " " << data;
  }
  auto symbol = NewSymbol(65);
  EXPECT_EQ(Encode(*symbol, std::string(30, 'A')), 0);
  symbol = NewSymbol(66);
  EXPECT_EQ(Encode(*symbol, std::string(60, '1')), 0);
}

TEST(CheckCharacters, FlattermarkenLimits) {
  auto symbol = NewSymbol(31);
  EXPECT_EQ(Encode(*symbol, std::string(90, '5')), 0);
  EXPECT_EQ(symbol->text, std::string(90, '5'));
  symbol = NewSymbol(31);
  EXPECT_EQ(Encode(*symbol, std::string(91, '5')), 1);
  EXPECT_EQ(Encode(*symbol, "5A"), 1);
}

}  // namespace
