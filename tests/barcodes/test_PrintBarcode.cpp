// Drawing an encoded symbol, probed pixel by pixel on a cairo image whose
// origin is the symbol's top-left corner.
#include <gtest/gtest.h>

#include <string>

#include "BarcodeFixture.h"

namespace {

using namespace zrtest;

struct Canvas {
  LT::LCairoDC dc{700, 200};
  Canvas() {
    dc.put_Brush(LT::LBrush(LT::LColor::White()));
    dc.FillRectangle(0, 0, 700, 200);
  }
  bool Dark(int x, int y) { return IsDark(dc, x, y); }
  // Dark pixels in the box.
  int Ink(int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Dark(x, y);
    return n;
  }
};

TEST(PrintBarcode, ThinOffDoublesEveryHorizontalMeasureOnly) {
  for (bool thin : {true, false}) {
    auto symbol = NewSymbol(13, thin);
    ASSERT_EQ(Encode(*symbol, "AB"), 0);
    symbol->height = 20;
    Canvas canvas;
    auto const [width, height] = PrintBarcode(canvas.dc, symbol.get());
    int const k = thin ? 1 : 2;
    // Start B is 2 1 1 2 1 4: a two-module bar, a one-module space.
    EXPECT_TRUE(canvas.Dark(0, 5));
    EXPECT_TRUE(canvas.Dark(2 * k - 1, 5));
    EXPECT_FALSE(canvas.Dark(2 * k, 5));
    EXPECT_TRUE(canvas.Dark(3 * k, 5));
    EXPECT_TRUE(canvas.Dark(0, 39));
    EXPECT_FALSE(canvas.Dark(0, 40)) << "bars are 2 x height tall either way";
    EXPECT_EQ(height, 2 * (20 + 9));
    EXPECT_EQ(width, k * symbol->width) << "the last bar ends the drawn width";
  }
}

TEST(PrintBarcode, HeightZeroDrawsOneHundredUnits) {
  auto symbol = NewSymbol(13);
  ASSERT_EQ(Encode(*symbol, "AB"), 0);
  Canvas canvas;
  auto const extent = PrintBarcode(canvas.dc, symbol.get());
  EXPECT_EQ(symbol->height, 50);
  EXPECT_TRUE(canvas.Dark(0, 99));
  EXPECT_FALSE(canvas.Dark(0, 100));
  EXPECT_EQ(extent.second, 118);
  // The text "AB" sits centred in the band under the bars.
  int const centre = symbol->width / 2;
  EXPECT_GT(canvas.Ink(centre - 7, 101, centre + 7, 118), 10);
  EXPECT_EQ(canvas.Ink(0, 101, centre - 8, 118), 0);
}

TEST(PrintBarcode, RowHeightsFixedByTheEncoderOverrideTheCallersHeight) {
  auto symbol = NewSymbol(13);
  ASSERT_EQ(Encode(*symbol, "AB"), 0);
  symbol->height = 30;
  symbol->row_heights[0] = 6;
  Canvas canvas;
  auto const extent = PrintBarcode(canvas.dc, symbol.get());
  EXPECT_EQ(symbol->height, 6);
  EXPECT_EQ(extent.second, 2 * (6 + 9));
  EXPECT_TRUE(canvas.Dark(0, 11));
  EXPECT_FALSE(canvas.Dark(0, 12));
}

TEST(PrintBarcode, NoRowsDrawsNothing) {
  auto symbol = NewSymbol(13);
  symbol->height = 40;
  Canvas canvas;
  auto const extent = PrintBarcode(canvas.dc, symbol.get());
  EXPECT_EQ(extent, std::make_pair(-1, -1));
  EXPECT_EQ(symbol->height, 0);
  EXPECT_EQ(canvas.Ink(0, 0, 200, 120), 0);
}

TEST(PrintBarcode, Ean13WithTwoDigitAddOn) {
  auto symbol = NewSymbol(27);
  ASSERT_EQ(Encode(*symbol, "400638133393+12"), 0);
  Canvas canvas;
  auto const extent = PrintBarcode(canvas.dc, symbol.get());
  EXPECT_EQ(symbol->quiet_zone, 10);
  int const total = 50 + 9;
  // Main bars from the top; the start guard reaches 5 height units into the
  // text band, its inner space does not.
  EXPECT_TRUE(canvas.Dark(10, 0));
  EXPECT_TRUE(canvas.Dark(10, 2 * total - 9));
  EXPECT_FALSE(canvas.Dark(11, 2 * total - 9));
  // Add-on start bar at column 95 + 9, lower by the line of its digits,
  // ending with the guards 5 height units into the text band.
  int const addOn = 10 + 104;
  EXPECT_FALSE(canvas.Dark(addOn, 19));
  EXPECT_TRUE(canvas.Dark(addOn, 20));
  EXPECT_TRUE(canvas.Dark(addOn, 2 * total - 9));
  EXPECT_FALSE(canvas.Dark(addOn, 2 * total - 8));
  // The first digit left of the start guard (centred on column -7), the
  // add-on digits above the add-on bars.
  EXPECT_GT(canvas.Ink(0, 2 * total - 17, 7, 2 * total), 5);
  int const addOnCentre = 10 + symbol->width - 10;
  EXPECT_GT(canvas.Ink(addOnCentre - 7, 3, addOnCentre + 7, 17), 5);
  EXPECT_EQ(canvas.Ink(addOnCentre - 7, 0, addOnCentre + 7, 3), 0);
  EXPECT_GE(extent.first, 10 + 124 - 1);
}

TEST(PrintBarcode, EanWithoutTextKeepsItsLayoutFromTheRowLength) {
  auto symbol = NewSymbol(27);
  ASSERT_EQ(Encode(*symbol, "400638133393+12"), 0);
  symbol->text.clear();
  Canvas canvas;
  PrintBarcode(canvas.dc, symbol.get());
  EXPECT_EQ(symbol->quiet_zone, 10) << "taken as EAN-13 from its 124 modules";
  EXPECT_FALSE(canvas.Dark(10 + 104, 19)) << "the add-on still starts lower";
  EXPECT_TRUE(canvas.Dark(10 + 104, 20));
  EXPECT_TRUE(canvas.Dark(10 + 94, 50)) << "the end guard stays whole";
}

TEST(PrintBarcode, Itf14DrawsAClosedBox) {
  auto symbol = NewSymbol(33);
  ASSERT_EQ(Encode(*symbol, "1234567890123"), 0);
  Canvas canvas;
  PrintBarcode(canvas.dc, symbol.get());
  int const right = 2 * 28 + symbol->width;  // k = 1
  int const bottom = 2 * (50 + 8);
  EXPECT_TRUE(canvas.Dark(3, 60)) << "left side";
  EXPECT_FALSE(canvas.Dark(9, 60));
  EXPECT_TRUE(canvas.Dark(right - 4, 60)) << "right side";
  EXPECT_FALSE(canvas.Dark(right + 1, 60));
  EXPECT_TRUE(canvas.Dark(right / 2, 5)) << "top";
  EXPECT_TRUE(canvas.Dark(right / 2, bottom + 5)) << "bottom";
  EXPECT_FALSE(canvas.Dark(20, 60)) << "quiet zone inside the box";
  EXPECT_TRUE(canvas.Dark(28, 60)) << "the first bar at column 0 after quiet zone and border";
}

TEST(PrintBarcode, SpacesAndUnmappedBytesAdvanceWithoutInk) {
  auto symbol = NewSymbol(13);
  ASSERT_EQ(Encode(*symbol, "AB"), 0);
  Canvas plain;
  PrintBarcode(plain.dc, symbol.get());
  for (char const* gap : {" ", "\x96"}) {
    auto spaced = NewSymbol(13);
    ASSERT_EQ(Encode(*spaced, "AB"), 0);
    spaced->text = std::string("A") + gap + "B";
    Canvas canvas;
    PrintBarcode(canvas.dc, spaced.get());
    int const centre = spaced->width / 2;
    // Three cells of seven from centre - 10: "A", nothing, "B".
    EXPECT_GT(canvas.Ink(centre - 10, 101, centre - 4, 118), 5);
    EXPECT_EQ(canvas.Ink(centre - 3, 101, centre + 4, 118), 0);
    EXPECT_GT(canvas.Ink(centre + 4, 101, centre + 11, 118), 5);
  }
}

}  // namespace
