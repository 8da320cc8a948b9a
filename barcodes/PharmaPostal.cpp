/*
 * Encodes pharmacode, two-track pharmacode, POSTNET and PLANET. One-track pharmacode goes through
 * expand() as widths, while the others write modules directly into two rows, one for the upper and
 * one for the lower half of the bars. Those set the bar cells first, then fill the gaps with
 * FillSpaces, and only then raise symbol.rows and the width, so a failure on the way leaves the
 * row count unchanged.
 */
#include <string>

#include "barcodes/BarcodeEncoders.h"
#include "barcodes/BarcodeRows.h"

namespace zsbar {

namespace {

// Five bars per digit, tall (L) or short (S), weighted 7 4 2 1 0 by the
// tall ones (0 as 11); PLANET is the complement.
char const* const kPostnetTable[10] = {"LLSSS", "SSSLL", "SSLSL", "SSLLS", "SLSSL",
                                       "SLSLS", "SLLSS", "LSSSL", "LSSLS", "LSLSS"};
char const* const kPlanetTable[10] = {"SSLLL", "LLLSS", "LLSLS", "LLSSL", "LSLLS",
                                      "LSLSL", "LSSLL", "SLLLS", "SLLSL", "SLSLL"};

// The decimal value of at most nine digits.
long ValueOf(std::string const& digits) {
  long value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

int set_module(zsBarSymbology& symbol, int row, int column) {
  // Bounds are checked here, so a caller can pass a computed column and test the result.
  if (row < 0 || row >= kBarMaxRows || column < 0 || column >= kBarMaxColumns) return 1;
  symbol.modules[row][column] = '1';
  return 0;
}

// Space cells between the bars of a directly written row, so every cell up
// to the width is written.
static int FillSpaces(zsBarSymbology& symbol, int row, int width) {
  if (row < 0 || row >= kBarMaxRows || width > kBarMaxColumns) return 1;
  for (int c = 0; c < width; ++c)
    if (symbol.modules[row][c] != '1') symbol.modules[row][c] = '0';
  return 0;
}

int pharmacode(zsBarSymbology& symbol, std::string const& data) {
  if (data.size() > 6 || is_sane(kDigits, data)) return 1;
  long value = ValueOf(data);
  // The limits are two narrow bars (3) and sixteen wide ones, 2 * (2^16 - 1) = 131070.
  if (value < 3 || value > 131070) return 1;
  std::string notes;
  // Each step takes off 1 for a narrow bar or 2 for a wide one, then halves, giving a binary form
  // without a zero digit. 5 gives N, then (5 - 1) / 2 = 2 gives W. The last bar comes first, so
  // the widths are built backwards: "3212".
  while (value != 0) {
    if (value % 2) {
      notes += 'N';
      value -= 1;
    } else {
      notes += 'W';
      value -= 2;
    }
    value /= 2;
  }
  std::string widths;
  for (std::size_t i = notes.size(); i-- > 0;) widths += notes[i] == 'W' ? "32" : "12";
  if (expand(symbol, widths)) return 1;
  symbol.text = data;
  return 0;
}

int pharmacode_two_track(zsBarSymbology& symbol, std::string const& data) {
  if (data.size() > 8 || is_sane(kDigits, data)) return 1;
  long value = ValueOf(data);
  // The limits are two bars (4) and sixteen full-height ones, 3 * (3^16 - 1) / 2 = 64570080.
  if (value < 4 || value > 64570080) return 1;
  std::string notes;
  // Base three with digits 1 to 3 instead of 0 to 2: a multiple of three takes off 3, never 0. 6
  // gives 3, then (6 - 3) / 3 = 1 gives 1, read backwards as 1, 3.
  while (value != 0) {
    switch (value % 3) {
      case 0:
        notes += '3';
        value -= 3;
        break;
      case 1:
        notes += '1';
        value -= 1;
        break;
      default:
        notes += '2';
        value -= 2;
        break;
    }
    value /= 3;
  }
  if (symbol.rows + 2 > kBarMaxRows) return 1;
  int const top = symbol.rows;
  int const positions = static_cast<int>(notes.size());
  for (int i = 0; i < positions; ++i) {
    char const note = notes[static_cast<std::size_t>(positions - 1 - i)];
    // 1 marks the lower track, 2 the upper and 3 both; bars sit on even columns with one space
    // between.
    if ((note == '2' || note == '3') && set_module(symbol, top, 2 * i)) return 1;
    if ((note == '1' || note == '3') && set_module(symbol, top + 1, 2 * i)) return 1;
  }
  int const width = 2 * positions - 1;
  if (FillSpaces(symbol, top, width) || FillSpaces(symbol, top + 1, width)) return 1;
  symbol.rows += 2;
  if (width > symbol.width) symbol.width = width;
  symbol.text = data;
  return 0;
}

int postnet_planet(zsBarSymbology& symbol, std::string const& data) {
  if (data.size() > 38 || is_sane(kDigits, data)) return 1;
  char const* const* table = symbol.symbology == 47 ? kPlanetTable : kPostnetTable;
  int sum = 0;
  for (char c : data) sum += c - '0';
  // The check digit brings the digit sum to a multiple of ten: "12345" sums to 15, so 5 is added.
  std::string const text = data + static_cast<char>('0' + (10 - sum % 10) % 10);
  std::string bars = "L";
  for (char c : text) bars += table[c - '0'];
  bars += "L";
  if (symbol.rows + 2 > kBarMaxRows) return 1;
  int const top = symbol.rows;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    int const column = 3 * static_cast<int>(i);
    // Short and tall bars share the lower row; only tall ones reach the upper.
    if (set_module(symbol, top + 1, column)) return 1;
    if (bars[i] == 'L' && set_module(symbol, top, column)) return 1;
  }
  // Each bar takes three columns; the last needs only two of them, hence the minus one.
  int const width = 3 * static_cast<int>(bars.size()) - 1;
  if (FillSpaces(symbol, top, width) || FillSpaces(symbol, top + 1, width)) return 1;
  // Fixed heights make PrintBarcode ignore the record's height and use the sum, 12.
  symbol.row_heights[top] = 6;
  symbol.row_heights[top + 1] = 6;
  symbol.rows += 2;
  if (width > symbol.width) symbol.width = width;
  symbol.text = text;
  return 0;
}

}  // namespace zsbar
