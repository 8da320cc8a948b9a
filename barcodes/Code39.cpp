/*
 * Turns text into element widths, bar first, for Code 39, its full-ASCII form, Code 32, PZN and
 * Code 93, and hands them to expand(). The full-ASCII, Code 32 and PZN encoders only rewrite their
 * input and pass it to c39, so its character set and 45-character limit bind them too. They set
 * symbol.text after c39 succeeds, because c39 writes a text of its own. Code 93 uses another table
 * and two check characters, and calls expand() itself.
 */
#include <string>

#include "barcodes/BarcodeEncoders.h"
#include "barcodes/BarcodeRows.h"
#include "barcodes/Code39Tables.h"

namespace zsbar {

namespace {

constexpr std::size_t kMaxCode39 = 45;
constexpr char kCode32Alphabet[] = "0123456789BCDFGHJKLMNPQRSTUVWXYZ";

// The byte string as the full-ASCII characters standing for it, or empty
// when a byte is past 127.
std::string FullAscii(std::string const& data, char const* const* table) {
  std::string out;
  for (char c : data) {
    // Plain char may be signed; without the cast a byte past 127 could become a negative index.
    unsigned char const byte = static_cast<unsigned char>(c);
    if (byte >= 128) return {};
    out += table[byte];
  }
  return out;
}

int Value93(char c) { return static_cast<int>(std::string_view(kCode93Set).find(c)); }

// Weights run 1, 2, 3 from the last character backwards and restart at 1 after cycle. For "AB"
// (values 10 and 11) the sum is 11 * 1 + 10 * 2 = 31, which is V.
int Check93(std::string const& chars, int cycle) {
  int sum = 0;
  int weight = 1;
  for (std::size_t i = chars.size(); i-- > 0;) {
    sum += Value93(chars[i]) * weight;
    weight = weight == cycle ? 1 : weight + 1;
  }
  return sum % 47;
}

}  // namespace

int c39(zsBarSymbology& symbol, std::string const& source) {
  if (symbol.variant < 0 || symbol.variant > 1) symbol.variant = 0;
  std::string data = source;
  to_upper(data);
  if (data.size() > kMaxCode39 || data.empty() || is_sane(kCode39Set, data)) return 1;
  // The start character with its closing gap; the stop below is the same pattern without the gap.
  std::string widths = "1211212111";
  int sum = 0;
  for (char c : data) {
    lookup(kCode39Set, kCode39Table, c, widths);
    sum += static_cast<int>(std::string_view(kCode39Set).find(c));
  }
  if (symbol.symbology == 36 || symbol.variant == 1) {
    // The values are summed modulo 43: "A1" gives 10 + 1 = 11, so B.
    char const check = kCode39Set[sum % 43];
    lookup(kCode39Set, kCode39Table, check, widths);
    data += check == ' ' ? '_' : check;
  }
  widths += "121121211";
  if (symbol.symbology == 36)
    for (char& w : widths)
      if (w == '2') w = '3';
  if (expand(symbol, widths)) return 1;
  symbol.text = symbol.symbology == 17 ? "*" + data + "*" : data;
  return 0;
}

int extended_code_39(zsBarSymbology& symbol, std::string const& data) {
  if (data.size() > kMaxCode39) return 1;
  std::string const expanded = FullAscii(data, kCode39Ascii);
  // An empty expansion means empty data or a byte past 127; both are refused.
  if (expanded.empty() || c39(symbol, expanded)) return 1;
  symbol.text = data;
  return 0;
}

int code_32(zsBarSymbology& symbol, std::string const& data) {
  if (data.size() > 8 || is_sane(kDigits, data)) return 1;
  std::string digits = pad_left(data, 8);
  int sum = 0;
  for (int pair = 0; pair < 4; ++pair) {
    sum += digits[2 * pair] - '0';
    int doubled = 2 * (digits[2 * pair + 1] - '0');
    if (doubled >= 10) doubled -= 9;
    sum += doubled;
  }
  digits += static_cast<char>('0' + sum % 10);
  long value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  // Six places are enough, as 999999999 is below 32^6 = 1073741824. "01234567" gets check digit 6,
  // and 12345676 becomes "0CSSBD".
  std::string base32(6, '0');
  for (int i = 5; i >= 0; --i) {
    base32[static_cast<std::size_t>(i)] = kCode32Alphabet[value % 32];
    value /= 32;
  }
  if (c39(symbol, base32)) return 1;
  symbol.text = "A" + digits;
  return 0;
}

int pzn(zsBarSymbology& symbol, std::string const& data) {
  if (data.size() > 6 || is_sane(kDigits, data)) return 1;
  std::string const digits = pad_left(data, 6);
  int sum = 0;
  for (std::size_t i = 0; i < 6; ++i) sum += (digits[i] - '0') * static_cast<int>(i + 2);
  // A remainder of 10 has no single digit, so such a number is refused. "123456" sums to 112,
  // remainder 2, giving "-1234562".
  if (sum % 11 == 10) return 1;
  std::string const code = "-" + digits + static_cast<char>('0' + sum % 11);
  if (c39(symbol, code)) return 1;
  symbol.text = "PZN" + code;
  return 0;
}

int code_93(zsBarSymbology& symbol, std::string const& data) {
  if (data.size() > kMaxCode39) return 1;
  std::string chars = FullAscii(data, kCode93Ascii);
  if (chars.empty() || chars.size() > kMaxCode39) return 1;
  chars += kCode93Set[Check93(chars, 20)];
  // The second check character also covers the first, so the two lines can't be swapped.
  chars += kCode93Set[Check93(chars, 15)];
  std::string widths = "111141";
  for (char c : chars) lookup(kCode93Set, kCode93Table, c, widths);
  widths += "1111411";
  if (expand(symbol, widths)) return 1;
  symbol.text = "*" + data + "*";
  return 0;
}

}  // namespace zsbar
