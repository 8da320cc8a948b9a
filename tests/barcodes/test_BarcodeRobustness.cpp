// Outside data of every kind through every symbology number: encoding
// either succeeds or refuses, and a symbol that encoded draws, all under the
// sanitizers. A fixed seed keeps failures repeatable.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "BarcodeFixture.h"
#include "LT/LRecordDC.h"

namespace {

using namespace zrtest;

TEST(BarcodeRobustness, RandomDataNeverBreaksEncodingOrDrawing) {
  std::mt19937 random(20261227);
  std::string const alphabets[] = {"0123456789", "0123456789+-X", "[]()0123456789ABCabc", "ABCDabcd-$:/.+0123"};
  int encoded = 0;
  for (int symbology = -2; symbology <= 100; ++symbology) {
    for (int round = 0; round < 150; ++round) {
      std::size_t const length = 1 + random() % (round < 75 ? 24 : 200);
      std::string data;
      for (std::size_t i = 0; i < length; ++i) {
        char c;
        if (round % 3 == 0) {
          c = static_cast<char>(1 + random() % 255);  // any byte but NUL
        } else {
          std::string const& set = alphabets[random() % 4];
          c = set[random() % set.size()];
        }
        data += c;
      }
      auto symbol = NewSymbol(symbology, round % 2 == 0);
      symbol->variant = static_cast<int>(random() % 12) - 3;
      int const result = Encode(*symbol, data);
      ASSERT_TRUE(result == 0 || result == 1 || result == 2 || result == 4 || result == 6) << result;
      ASSERT_LE(symbol->rows, kBarMaxRows);
      ASSERT_LE(symbol->width, kBarMaxColumns);
      if (result != 0) continue;
      ++encoded;
      if (random() % 3 == 0) symbol->text.clear();
      LT::LRecordDC dc;
      auto const extent = PrintBarcode(dc, symbol.get());
      EXPECT_GE(extent.first, 0) << symbology;
      EXPECT_GT(extent.second, 0) << symbology;
    }
  }
  EXPECT_GT(encoded, 500) << "enough of the inputs reached the drawing";
}

}  // namespace
