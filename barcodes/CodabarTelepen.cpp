#include <string>

#include "barcodes/BarcodeEncoders.h"
#include "barcodes/BarcodeRows.h"

namespace zsbar {

namespace {

constexpr char kCodabarSet[] = "0123456789-$:/.+ABCD";
// Four bars and three spaces, wide 2, and the closing one-module gap.
char const* const kCodabarTable[20] = {
    "11111221", "11112211", "11121121", "22111111", "11211211", "21111211", "12111121",
    "12112111", "12211111", "21121111", "11122111", "11221111", "21112121", "21211121",
    "21212111", "11212121", "11221211", "12121121", "11121221", "11122211"};

constexpr char kCode11Set[] = "0123456789-";
// Three bars and two spaces, wide 2, and the closing gap.
char const* const kCode11Table[11] = {"111121", "211121", "121121", "221111", "112121", "212111",
                                      "122111", "111221", "211211", "211111", "112111"};

// The four bits of a digit from the most significant: 0 "12", 1 "21".
char const* const kMsiTable[10] = {"12121212", "12121221", "12122112", "12122121", "12211212",
                                   "12211221", "12212112", "12212121", "21121212", "21121221"};

// Widths of one digit: 0-width elements only switch the colour.
char const* const kFlattermarkenTable[10] = {"0504", "18",   "0117", "0216", "0315",
                                             "0414", "0513", "0612", "0711", "0810"};

// A Telepen character: the byte with even parity, its eight bits from the
// least significant. A 1 is a narrow bar and space; the 0s go in pairs: two
// together are a wide bar and narrow space, 0 1 0 a wide bar and wide
// space, and 0 1...1 0 a wide bar, narrow space, narrow pairs, narrow bar
// and wide space. Sixteen modules every time.
std::string TelepenPattern(int value) {
  int bits = value & 0x7F;
  int ones = 0;
  for (int b = 0; b < 7; ++b) ones += (bits >> b) & 1;
  if (ones % 2) bits |= 0x80;
  std::string out;
  for (int b = 0; b < 8;) {
    if ((bits >> b) & 1) {
      out += "11";
      ++b;
      continue;
    }
    int next = b + 1;
    while (next < 8 && ((bits >> next) & 1)) ++next;
    int const between = next - b - 1;
    if (between == 0) out += "31";
    else if (between == 1) out += "33";
    else out += "31" + std::string(static_cast<std::size_t>(2 * (between - 2)), '1') + "13";
    b = next + 1;
  }
  return out;
}

int Code11Check(std::string const& data, int cycle) {
  int sum = 0;
  int weight = 1;
  for (std::size_t i = data.size(); i-- > 0;) {
    int const value = data[i] == '-' ? 10 : data[i] - '0';
    sum += value * weight;
    weight = weight == cycle ? 1 : weight + 1;
  }
  return sum % 11;
}

char Code11Char(int value) { return value == 10 ? '-' : static_cast<char>('0' + value); }

char MsiModulo10(std::string const& digits) {
  int sum = 0;
  bool doubled = true;
  for (std::size_t i = digits.size(); i-- > 0;) {
    int const d = digits[i] - '0';
    if (doubled) sum += (2 * d) / 10 + (2 * d) % 10;
    else sum += d;
    doubled = !doubled;
  }
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

std::string MsiModulo11(std::string const& digits) {
  int sum = 0;
  int weight = 2;
  for (std::size_t i = digits.size(); i-- > 0;) {
    sum += (digits[i] - '0') * weight;
    weight = weight == 7 ? 2 : weight + 1;
  }
  int const check = (11 - sum % 11) % 11;
  return check == 10 ? "10" : std::string(1, static_cast<char>('0' + check));
}

// Start, the patterns of the values and their check, stop.
int TelepenRow(zsBarSymbology& symbol, std::string const& values) {
  std::string widths = "111111111133";
  int sum = 0;
  for (char v : values) {
    widths += TelepenPattern(static_cast<unsigned char>(v));
    sum += static_cast<unsigned char>(v);
  }
  int check = 127 - sum % 127;
  if (check == 127) check = 0;
  widths += TelepenPattern(check);
  widths += "331111111111";
  return expand(symbol, widths);
}

}  // namespace

int codabar(zsBarSymbology& symbol, std::string const& data) {
  if (data.size() > 60) return 1;
  std::string text = data;
  to_upper(text);
  if (is_sane(kCodabarSet, text)) return 1;
  auto isStartStop = [](char c) { return c >= 'A' && c <= 'D'; };
  if (!isStartStop(text.front()) || !isStartStop(text.back())) return 6;
  // A start or stop letter inside the data would end the symbol there.
  if (text.size() < 2) return 6;
  for (std::size_t i = 1; i + 1 < text.size(); ++i)
    if (isStartStop(text[i])) return 1;
  std::string widths;
  for (char c : text) lookup(kCodabarSet, kCodabarTable, c, widths);
  if (expand(symbol, widths)) return 1;
  symbol.text = text;
  return 0;
}

int code_11(zsBarSymbology& symbol, std::string const& data) {
  if (data.size() > 80 || is_sane(kCode11Set, data)) return 1;
  std::string text = data;
  text += Code11Char(Code11Check(text, 10));
  text += Code11Char(Code11Check(text, 9));
  std::string widths = "112211";
  for (char c : text) lookup(kCode11Set, kCode11Table, c, widths);
  widths += "11221";
  if (expand(symbol, widths)) return 1;
  symbol.text = text;
  return 0;
}

int flattermarken(zsBarSymbology& symbol, std::string const& data) {
  if (data.size() > 90 || is_sane(kDigits, data)) return 1;
  std::string widths;
  for (char c : data) lookup(kDigits, kFlattermarkenTable, c, widths);
  if (expand(symbol, widths)) return 1;
  symbol.text = data;
  return 0;
}

int msi_plessey(zsBarSymbology& symbol, std::string const& data) {
  if (symbol.variant < 0 || symbol.variant > 4) symbol.variant = 0;
  if (data.size() > 55 || is_sane(kDigits, data)) return 1;
  std::string text = data;
  switch (symbol.variant) {
    case 1: text += MsiModulo10(text); break;
    case 2:
      text += MsiModulo10(text);
      text += MsiModulo10(text);
      break;
    case 3: text += MsiModulo11(text); break;
    case 4:
      text += MsiModulo11(text);
      text += MsiModulo10(text);
      break;
    default: break;
  }
  std::string widths = "21";
  for (char c : text) lookup(kDigits, kMsiTable, c, widths);
  widths += "121";
  if (expand(symbol, widths)) return 1;
  symbol.text = text;
  return 0;
}

int telepen(zsBarSymbology& symbol, std::string const& data) {
  if (data.size() > 30) return 1;
  for (char c : data)
    if (static_cast<unsigned char>(c) >= 128) return 1;
  if (TelepenRow(symbol, data)) return 1;
  symbol.text = data;
  return 0;
}

int telepen_numeric(zsBarSymbology& symbol, std::string const& data) {
  if (data.size() > 60) return 1;
  std::string text = data;
  to_upper(text);
  if (is_sane("0123456789X", text)) return 1;
  if (text.size() % 2) text = "0" + text;
  std::string values;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    char const a = text[i], b = text[i + 1];
    if (a == 'X') return 1;
    values += static_cast<char>(b == 'X' ? (a - '0') + 17 : 10 * (a - '0') + (b - '0') + 27);
  }
  if (TelepenRow(symbol, values)) return 1;
  symbol.text = text;
  return 0;
}

std::string telepen_pattern(int value) { return TelepenPattern(value); }

}  // namespace zsbar
