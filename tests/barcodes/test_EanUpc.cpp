// EAN-13, EAN-8, the add-ons, UPC-A, UPC-E and ISBN: symbols read back by
// both decoders with the check digits worked out from the standards'
// formulas, and every refusal leaving nothing to draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BarcodeFixture.h"

namespace {

using namespace zrtest;

using EanUpc = DecoderTest;

// EAN-13 weights its digits 1, 3, 1 from the left: 400638133393 sums to 89, so the check is 1.
// UPC-E takes its check from the UPC-A number it shortens: 0425261 stands for 04210000526, which
// sums to 3 x 13 + 7 = 46, check 4. Six digits get number system 0, and a leading 2 is replaced by
// 0. An ISBN-10 loses its own check, gains 978 and gets a new one: 978030640615 sums to 93, check
// 7.
TEST_F(EanUpc, SymbolsDecodeWithTheirCheckDigits) {
  struct Case {
    int symbology;
    std::string data;
    std::string text;
    std::vector<std::string> zbar;  // zbarimg's lines, sorted as it prints them
    std::string zxingFormat;
    std::string zxingText;
  } const cases[] = {
      {27, "400638133393", "4006381333931", {"EAN-13:4006381333931"}, "EAN-13", "4006381333931"},
      {27, "590123412345", "5901234123457", {"EAN-13:5901234123457"}, "EAN-13", "5901234123457"},
      {27, "9638507", "96385074", {"EAN-8:96385074"}, "EAN-8", "96385074"},
      {27, "400638133393+12", "4006381333931+12", {"EAN-13:4006381333931", "EAN-2:12"}, "EAN-13", ""},
      {27, "400638133393+52495", "4006381333931+52495", {"EAN-13:4006381333931", "EAN-5:52495"}, "EAN-13", ""},
      {27, "1234567+12", "12345670+12", {"EAN-2:12", "EAN-8:12345670"}, "EAN-8", ""},
      {67, "03600029145", "036000291452", {"UPC-A:036000291452"}, "UPC-A", "036000291452"},
      {69, "0425261", "04252614", {"UPC-E:04252614"}, "UPC-E", "04252614"},
      {69, "425261", "04252614", {"UPC-E:04252614"}, "UPC-E", "04252614"},
      // zbarimg reads number system 0 only.
      {69, "1123456", "11234562", {}, "UPC-E", "11234562"},
      {69, "2425261", "04252614", {"UPC-E:04252614"}, "UPC-E", "04252614"},
      {32, "306406152", "9780306406157", {"ISBN-13:9780306406157"}, "EAN-13", "9780306406157"},
      {32, "0306406152", "9780306406157", {"ISBN-13:9780306406157"}, "EAN-13", "9780306406157"},
      {32, "080442957X", "9780804429573", {"ISBN-13:9780804429573"}, "EAN-13", "9780804429573"},
      {32, "080442957x", "9780804429573", {"ISBN-13:9780804429573"}, "EAN-13", "9780804429573"},
      {32, "9780306406157", "9780306406157", {"ISBN-13:9780306406157"}, "EAN-13", "9780306406157"},
      {32, "340013818", "9780340013816", {"ISBN-13:9780340013816"}, "EAN-13", "9780340013816"},
      {32, "9780306406157+12", "9780306406157+12", {"EAN-2:12", "ISBN-13:9780306406157"}, "EAN-13", ""},
  };
  for (Case const& c : cases) {
    std::string text;
    std::string const png = EncodedPng(c.symbology, c.data, mDir, &text);
    EXPECT_EQ(text, c.text) << c.data;
    std::vector<std::string> lines = Zbar(png);
    // A symbol and its add-on come as separate lines. Sorting makes their order irrelevant, but
    // the expected lists must then be in byte order, with "EAN-13" before "EAN-2".
    std::sort(lines.begin(), lines.end());
    // An empty list is a check too: zbarimg must then report no symbol at all.
    EXPECT_EQ(lines, c.zbar) << c.data;
    // The cases with an add-on leave this text empty and so rely on zbarimg alone.
    if (!c.zxingText.empty()) {
      EXPECT_EQ(ZxingField(Zxing(png, c.zxingFormat), "Text"), "\"" + c.zxingText + "\"") << c.data;
    }
  }
}

// Symbology 27 chooses the layout by length, so two or five digits alone become an add-on. An
// add-on gets no check digit in its text, which stays equal to the data.
TEST_F(EanUpc, ALoneAddOnIsItsOwnSymbol) {
  for (std::string const data : {"12", "52495"}) {
    std::string text;
    std::string const png = EncodedPng(27, data, mDir, &text);
    EXPECT_EQ(text, data);
    EXPECT_EQ(Zbar(png), std::vector<std::string>{(data.size() == 2 ? "EAN-2:" : "EAN-5:") + data});
  }
}

// EAN and UPC data must come without a check digit, so a complete number is one digit too long.
// ISBN data must come with it, and it is verified: 0306406152 weighted 10 down to 1 sums to 132, a
// multiple of 11, while a final 3 gives 133 and is refused. X stands for 10 and is accepted only
// as the last character of the ten-digit form.
TEST_F(EanUpc, RefusalsDrawNothing) {
  struct Case {
    int symbology;
    std::string data;
    char const* why;
  } const cases[] = {
      {27, "4006381333931", "an EAN-13 that already carries its check digit"},
      {27, "40063813339", "eleven digits"},
      {27, "123456", "six digits"},
      {27, "12345678", "an EAN-8 with its check digit"},
      {27, "400638133393+123", "a three-digit add-on"},
      {27, "400638133393+1234", "a four-digit add-on"},
      {27, "400638133393+", "an empty add-on"},
      {27, "4006381333A3", "a letter"},
      {27, "400638133393+1+2", "a second plus"},
      {27, "12345678901234567890", "twenty characters"},
      {67, "0360002914", "a ten-digit UPC-A"},
      {67, "036000291452", "a UPC-A that carries its check digit"},
      {69, "12345", "five-digit UPC-E"},
      {69, "12345678", "eight-digit UPC-E"},
      {32, "9770306406157", "an ISBN-13 beginning 977"},
      {32, "9780306406158", "an ISBN-13 with a wrong check digit"},
      {32, "0306406153", "an ISBN-10 with a wrong check digit"},
      {32, "03064X6152", "X inside an ISBN-10"},
      {32, "97803064X6157", "X inside an ISBN-13"},
      {32, "978030640615X", "X as the check of an ISBN-13"},
      {32, "0306406152+1A", "letters in an ISBN add-on"},
      {32, "0-306-40615-2", "hyphens"},
      {32, "03064061", "eight characters"},
  };
  for (Case const& c : cases) {
    auto symbol = NewSymbol(c.symbology);
    EXPECT_EQ(Encode(*symbol, c.data), 1) << c.why;
    // Zero rows matter as much as the result, since a caller that ignores the result would
    // otherwise draw a partial symbol.
    EXPECT_EQ(symbol->rows, 0) << c.why;
  }
}

// EAN-13 is 3 + 42 + 5 + 42 + 3 = 95 modules, EAN-8 is 3 + 28 + 5 + 28 + 3 = 67 and UPC-E is 3 +
// 42 + 6 = 51. The add-ons take 20 and 47 modules and stand 9 away from the main symbol: 95 + 9 +
// 20 = 124.
TEST_F(EanUpc, WidthsOfEveryLayout) {
  struct Case {
    int symbology;
    std::string data;
    int width;
  } const cases[] = {{27, "400638133393", 95}, {27, "400638133393+12", 124}, {27, "400638133393+52495", 151},
                     {27, "9638507", 67},      {27, "9638507+12", 96},       {27, "9638507+52495", 123},
                     {67, "03600029145", 95},  {69, "0425261", 51},          {27, "12", 20},
                     {27, "52495", 47}};
  for (Case const& c : cases) {
    auto symbol = NewSymbol(c.symbology);
    ASSERT_EQ(Encode(*symbol, c.data), 0) << c.data;
    EXPECT_EQ(symbol->width, c.width) << c.data;
    // The add-on shares the row of the main symbol, which is why its modules and the gap count
    // towards the width.
    EXPECT_EQ(symbol->rows, 1);
  }
}

}  // namespace
