/*
 * Encodes EAN-13, EAN-8, UPC-A, UPC-E and ISBN, with an optional 2- or 5-digit add-on after a '+'.
 * eanx splits the input at the '+', picks a drawing function by symbology and length, appends the
 * add-on and passes the widths to expand(). The drawing functions append to one shared widths
 * string in which bars and spaces alternate, so the number of elements already written decides the
 * colour of the next one. They also compute the check digit and set symbol.text, to which eanx
 * adds the add-on.
 */
#include <string>

#include "barcodes/BarcodeEncoders.h"
#include "barcodes/BarcodeRows.h"

namespace zsbar {

namespace {

// Left-half digits: set A (odd parity) and set B (even parity); the right
// half reuses set A, bar first there because the colours alternate.
char const* const kSetA[10] = {"3211", "2221", "2122", "1411", "1132", "1231", "1114", "1312", "1213", "3112"};
char const* const kSetB[10] = {"1123", "1222", "2212", "1141", "2311", "1321", "4111", "2131", "3121", "2113"};

// Parities of EAN-13 digits 3 to 7 by the first digit.
char const* const kEan13Parity[10] = {"AAAAA", "ABABB", "ABBAB", "ABBBA", "BAABB",
                                      "BBAAB", "BBBAA", "BABAB", "BABBA", "BBABA"};
// UPC-E parities by the check digit, number system 0 (system 1 mirrors it).
char const* const kUpceParity[10] = {"BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA",
                                     "BAABBA", "BAAABB", "BABABA", "BABAAB", "BAABAB"};
char const* const kAddOn2Parity[4] = {"AA", "AB", "BA", "BB"};
char const* const kAddOn5Parity[10] = {"BBAAA", "BABAA", "BAABA", "BAAAB", "ABBAA",
                                       "AABBA", "AAABB", "ABABA", "ABAAB", "AABAB"};

// The digit must be '0' to '9', as it indexes the table directly; callers check their input first.
// A parity other than 'B' selects set A.
void Digit(char parity, char digit, std::string& widths) {
  widths += (parity == 'B' ? kSetB : kSetA)[digit - '0'];
}

// GS1 check digit weighting the first, third, ... digit from the left by 3.
char upc_check(std::string const& digits) {
  if (digits.empty()) return '0';
  int sum = 0;
  for (std::size_t i = 0; i < digits.size(); ++i) sum += (digits[i] - '0') * (i % 2 ? 1 : 3);
  // The outer % 10 turns a result of 10 into 0. "03600029145" gives 3 * 14 + 16 = 58, so the check
  // digit is 2.
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

char isbn_check(std::string const& digits) {
  int sum = 0;
  // The last character is the check character itself and stays out of the sum. For "0306406152"
  // the weights 1 to 9 give 145, and 145 % 11 = 2 matches the final 2.
  for (std::size_t i = 0; i + 1 < digits.size(); ++i) sum += (digits[i] - '0') * static_cast<int>(i + 1);
  int const check = sum % 11;
  return check == 10 ? 'X' : static_cast<char>('0' + check);
}

void upca_draw(std::string const& digits, std::string& widths) {
  std::size_t const half = digits.size() / 2;
  widths += "111";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // Five elements, starting and ending with a space, flip the colours: left digits start with a
    // space, right digits with a bar. The digit count must be even for the halves to match.
    if (i == half) widths += "11111";
    Digit('A', digits[i], widths);
  }
  widths += "111";
}

void ean13(zsBarSymbology& symbol, std::string digits, std::string& widths) {
  digits += gs1_check(digits);
  // The first digit gets no bars of its own; it is carried by the A/B pattern of digits[2] to
  // digits[6]. A leading 4, for example, selects "BAABB". digits[1] is drawn in set A regardless.
  char const* parity = kEan13Parity[digits[0] - '0'];
  widths += "111";
  Digit('A', digits[1], widths);
  for (int i = 2; i <= 6; ++i) Digit(parity[i - 2], digits[i], widths);
  widths += "11111";
  for (int i = 7; i <= 12; ++i) Digit('A', digits[i], widths);
  widths += "111";
  symbol.text = digits;
}

void ean8(zsBarSymbology& symbol, std::string digits, std::string& widths) {
  digits += upc_check(digits);
  upca_draw(digits, widths);
  symbol.text = digits;
}

void upca(zsBarSymbology& symbol, std::string digits, std::string& widths) {
  digits += upc_check(digits);
  upca_draw(digits, widths);
  symbol.text = digits;
}

void upce(zsBarSymbology& symbol, std::string const& digits, std::string& widths) {
  char system = '0';
  std::string data = digits;
  if (digits.size() == 7) {
    // With seven digits the first is the number system; a value other than 1 is treated as 0.
    system = digits[0] == '1' ? '1' : '0';
    data = digits.substr(1);
  }
  char const d1 = data[0], d2 = data[1], d3 = data[2], d4 = data[3], d5 = data[4], d6 = data[5];
  std::string equivalent(1, system);
  // The check digit belongs to the eleven-digit UPC-A number that the six digits abbreviate, and
  // the last of them tells where the zeros go. "123456" takes the default branch to "01234500006",
  // whose check digit is 5, so the parity is "BAABBA" and the text "01234565".
  switch (d6) {
    case '0':
    case '1':
    case '2': equivalent += {d1, d2, d6, '0', '0', '0', '0', d3, d4, d5}; break;
    case '3': equivalent += {d1, d2, d3, '0', '0', '0', '0', '0', d4, d5}; break;
    case '4': equivalent += {d1, d2, d3, d4, '0', '0', '0', '0', '0', d5}; break;
    default: equivalent += {d1, d2, d3, d4, d5, '0', '0', '0', '0', d6}; break;
  }
  char const check = upc_check(equivalent);
  char const* parity = kUpceParity[check - '0'];
  widths += "111";
  for (int i = 0; i < 6; ++i) {
    char p = parity[i];
    if (system == '1') p = p == 'A' ? 'B' : 'A';
    Digit(p, data[static_cast<std::size_t>(i)], widths);
  }
  // No centre guard is drawn: the closing guard starts with a space, since the last digit ends in
  // a bar.
  widths += "111111";
  symbol.text = system + data + check;
}

void add_on(std::string const& digits, std::string& widths, bool gap) {
  char const* parity;
  if (digits.size() == 2) {
    // The add-on has no check digit of its own; the parity pattern carries the check. "53" gives
    // 53 % 4 = 1, so "AB".
    parity = kAddOn2Parity[((digits[0] - '0') * 10 + (digits[1] - '0')) % 4];
  } else {
    // "12345" gives 3 * (1 + 3 + 5) + 9 * (2 + 4) = 81, so row 1, "BABAA".
    int const check =
        (3 * (digits[0] - '0' + digits[2] - '0' + digits[4] - '0') + 9 * (digits[1] - '0' + digits[3] - '0')) % 10;
    parity = kAddOn5Parity[check];
  }
  // A nine-module space after the main symbol's last bar; an add-on drawn alone has to start with
  // its bar instead.
  if (gap) widths += "9";
  widths += "112";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0) widths += "11";
    Digit(parity[i], digits[i], widths);
  }
}

// The ISBN's main part as the twelve digits EAN-13 takes; empty when it is
// no valid ISBN. "X" only stands as the check character.
std::string IsbnDigits(std::string isbn) {
  to_upper(isbn);
  if (is_sane("0123456789X", isbn)) return {};
  // A nine-character number is an ISBN-10 without its leading zero, which leaves the weighted
  // sum's validity to the check below.
  if (isbn.size() == 9) isbn = "0" + isbn;
  std::string const body = isbn.substr(0, isbn.size() - 1);
  if (is_sane(kDigits, body)) return {};
  if (isbn.size() == 13) {
    if ((body.compare(0, 3, "978") != 0 && body.compare(0, 3, "979") != 0) || gs1_check(body) != isbn.back())
      return {};
    return body;
  }
  if (isbn.size() == 10) {
    if (isbn_check(isbn) != isbn.back()) return {};
    // The old check character is dropped with the rest of the ten-digit form; ean13 appends a new
    // one.
    return "978" + body;
  }
  return {};
}

}  // namespace

int eanx(zsBarSymbology& symbol, std::string const& data) {
  int const kind = symbol.symbology;
  // Thirteen digits, the '+' and five add-on digits make 19.
  if (data.size() > 19) return 1;
  // ISBN input may hold an X, so its main part is checked in IsbnDigits instead.
  if (kind != 32 && is_sane("0123456789+", data)) return 1;
  std::size_t const plus = data.find('+');
  std::string main = data.substr(0, plus);
  std::string const addOn = plus == std::string::npos ? std::string() : data.substr(plus + 1);
  if (plus != std::string::npos && ((addOn.size() != 2 && addOn.size() != 5) || is_sane(kDigits, addOn))) return 1;

  std::string widths;
  switch (kind) {
    case 27:
      if (main.size() == 12) {
        ean13(symbol, main, widths);
      } else if (main.size() == 7) {
        ean8(symbol, main, widths);
      } else if (main.size() == 2 || main.size() == 5) {
        add_on(main, widths, false);
        symbol.text = main;
      } else {
        return 1;
      }
      break;
    case 67:
      if (main.size() != 11) return 1;
      upca(symbol, main, widths);
      break;
    case 69:
      if (main.size() != 6 && main.size() != 7) return 1;
      upce(symbol, main, widths);
      break;
    case 32: {
      std::string const digits = IsbnDigits(main);
      if (digits.empty()) return 1;
      ean13(symbol, digits, widths);
      break;
    }
    default:
      return 1;
  }
  if (!addOn.empty()) {
    add_on(addOn, widths, true);
    symbol.text += "+" + addOn;
  }
  return expand(symbol, widths);
}

}  // namespace zsbar
