/*
 * Helpers that check, translate and pad barcode data, then turn the resulting width string into
 * '1' and '0' modules; only expand changes the symbol, one row per successful call.
 */
#include "barcodes/BarcodeRows.h"

namespace zsbar {

void to_upper(std::string& text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

// Empty source gives 0, so a caller that needs data must test for that itself.
int is_sane(std::string_view allowed, std::string_view source) {
  for (char c : source) {
    if (static_cast<unsigned char>(c) >= 128 || allowed.find(c) == std::string_view::npos) return 1;
  }
  return 0;
}

void lookup(std::string_view set, char const* const* table, char character, std::string& destination) {
  std::size_t const at = set.find(character);
  if (at != std::string_view::npos) destination += table[at];
}

int expand(zsBarSymbology& symbol, std::string_view widths) {
  if (symbol.rows < 0 || symbol.rows >= kBarMaxRows) return 1;
  unsigned char* row = symbol.modules[symbol.rows];
  int column = 0;
  bool bar = true;
  for (char c : widths) {
    int const width = c >= 'A' ? c - 'A' + 10 : c - '0';
    // Tested before the element is written, so no write passes the row's end; symbol.rows and
    // symbol.width are still unchanged on this return.
    if (width < 0 || column + width > kBarMaxColumns) return 1;
    for (int i = 0; i < width; ++i) row[column++] = bar ? '1' : '0';
    bar = !bar;
  }
  if (column > symbol.width) symbol.width = column;
  ++symbol.rows;
  return 0;
}

std::string pad_left(std::string_view digits, std::size_t length) {
  std::string out;
  if (digits.size() < length) out.assign(length - digits.size(), '0');
  out += digits;
  return out;
}

char gs1_check(std::string_view digits) {
  int sum = 0;
  int weight = 3;
  for (std::size_t i = digits.size(); i-- > 0;) {
    sum += (digits[i] - '0') * weight;
    weight = weight == 3 ? 1 : 3;
  }
  // The outer % 10 turns 10 into 0: "1234567" sums to 60, giving '0'.
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

}  // namespace zsbar
