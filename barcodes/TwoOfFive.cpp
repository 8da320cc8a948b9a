/*
 * Encodes the 2 of 5 family as digit strings whose wide elements are three modules. two_of_five
 * takes start, stop, digit table and length limit from kForms, so a variant of that kind is one
 * more row there. deutsche_post and itf14 only pad their input and add a check digit, then call
 * interleaved_two_of_five, which sets the text including that digit.
 */
#include "barcodes/BarcodeEncoders.h"
#include "barcodes/BarcodeRows.h"

namespace zsbar {

namespace {

// Narrow 1, wide 3. Five bars with narrow spaces between them.
char const* const kIndustrialTable[10] = {"1111313111", "3111111131", "1131111131", "3131111111", "1111311131",
                                          "3111311111", "1131311111", "1111113131", "3111113111", "1131113111"};
// Three bars and three spaces, the last space narrow.
char const* const kMatrixTable[10] = {"113311", "311131", "131131", "331111", "113131",
                                      "313111", "133111", "111331", "311311", "131311"};
// Five elements, read once as bars and once as spaces.
char const* const kInterleavedTable[10] = {"11331", "31113", "13113", "33111", "11313",
                                           "31311", "13311", "11133", "31131", "13131"};

struct TwoOfFiveForm {
  int symbology;
  char const* start;
  char const* stop;
  char const* const* table;
  std::size_t longest;
};

TwoOfFiveForm const kForms[] = {
    {5, "1111", "311", kIndustrialTable, 45},
    {6, "313111", "31113", kIndustrialTable, 45},
    {8, "1111", "311", kMatrixTable, 80},
    {9, "411111", "41111", kMatrixTable, 80},
};

}  // namespace

int two_of_five(zsBarSymbology& symbol, std::string const& data) {
  TwoOfFiveForm const* form = nullptr;
  for (TwoOfFiveForm const& f : kForms)
    if (f.symbology == symbol.symbology) form = &f;
  // No matching form leaves the pointer null, so this test must come before its use.
  if (!form || data.size() > form->longest || is_sane(kDigits, data)) return 1;
  std::string widths = form->start;
  for (char c : data) lookup(kDigits, form->table, c, widths);
  widths += form->stop;
  if (expand(symbol, widths)) return 1;
  symbol.text = data;
  return 0;
}

int interleaved_two_of_five(zsBarSymbology& symbol, std::string const& data) {
  if (data.size() > 90 || is_sane(kDigits, data)) return 1;
  // Digits are drawn in pairs, so an odd count gets a leading zero, which also shows in the text.
  std::string const digits = data.size() % 2 ? "0" + data : data;
  std::string widths = "1111";
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    char const* bars = kInterleavedTable[digits[i] - '0'];
    char const* spaces = kInterleavedTable[digits[i + 1] - '0'];
    // The first digit of a pair sets the bars, the second the spaces between them. "12" mixes
    // 31113 and 13113 into "3113111133".
    for (int e = 0; e < 5; ++e) {
      widths += bars[e];
      widths += spaces[e];
    }
  }
  widths += "311";
  if (expand(symbol, widths)) return 1;
  symbol.text = digits;
  return 0;
}

int deutsche_post(zsBarSymbology& symbol, std::string const& data) {
  // Either length becomes even with the check digit, so no further zero is added in front.
  std::size_t const length = symbol.symbology == 22 ? 11 : 13;
  if (data.size() > length || is_sane(kDigits, data)) return 1;
  std::string digits = pad_left(data, length);
  int sum = 0;
  // Weights alternate 4 and 9 from the left. "12345678901" gives 4 * 26 + 9 * 20 = 284, so the
  // check digit is 6.
  for (std::size_t i = 0; i < digits.size(); ++i) sum += (digits[i] - '0') * (i % 2 ? 9 : 4);
  digits += static_cast<char>('0' + (10 - sum % 10) % 10);
  return interleaved_two_of_five(symbol, digits);
}

int itf14(zsBarSymbology& symbol, std::string const& data) {
  // The frame, its thickness and the quiet zone are set even when the data is then refused. Frame
  // 4 is the closed box, and these values replace the owner's.
  symbol.quiet_zone = 20;
  symbol.border_width = 8;
  symbol.frame = 4;
  if (data.size() > 13 || is_sane(kDigits, data)) return 1;
  // Thirteen digits plus the check digit make the fourteen that are drawn.
  std::string digits = pad_left(data, 13);
  digits += gs1_check(digits);
  return interleaved_two_of_five(symbol, digits);
}

}  // namespace zsbar
