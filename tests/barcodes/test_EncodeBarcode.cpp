// The encoding entry: the reset, the symbology numbers and their folds, the
// refusals, the bounds of the module matrix, and symbols made on several
// threads at once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "BarcodeFixture.h"
#include "barcodes/BarcodeRows.h"

namespace {

using namespace zrtest;

// The fields are first given values that differ from the defaults, so a field the reset misses
// shows up. Text and the thin flag must survive it, so a caller may set them before the reset.
TEST(InitBarcode, ResetsAllButTextAndThin) {
  auto symbol = std::make_unique<zsBarSymbology>();
  std::memset(symbol->modules, '1', sizeof symbol->modules);
  symbol->text = "kept";
  symbol->thin = true;
  symbol->rows = 5;
  symbol->row_heights[177] = 3;
  symbol->frame = 4;
  InitBarcode(*symbol);
  EXPECT_EQ(symbol->text, "kept");
  EXPECT_TRUE(symbol->thin);
  EXPECT_EQ(symbol->symbology, 13);
  EXPECT_EQ(symbol->option, -1);
  EXPECT_EQ(symbol->rows, 0);
  EXPECT_EQ(symbol->row_heights[177], 0);
  EXPECT_EQ(symbol->frame, 0);
  // This is the last cell of the matrix. The memset above filled every cell, so a reset that stops
  // short leaves a "1" here.
  EXPECT_EQ(symbol->modules[177][999], 0);
  EXPECT_EQ(symbol->background, LT::LColor::White());
  EXPECT_EQ(symbol->foreground, LT::LColor::Black());
}

// Empty data and a null pointer both give 1. The symbology stays at the caller's 27 and does not
// return to the default 13.
TEST(EncodeBarcode, EmptyDataLeavesTheRecordAsReset) {
  auto symbol = NewSymbol(27);
  EXPECT_EQ(Encode(*symbol, ""), 1);
  EXPECT_EQ(symbol->rows, 0);
  EXPECT_EQ(symbol->width, 0);
  EXPECT_EQ(symbol->symbology, 27);
  EXPECT_EQ(EncodeBarcode(symbol.get(), nullptr), 1);
}

// The folded number is written back into the record, so afterwards it names the encoder that ran.
// Each case needs data its target accepts: 11 folds onto 27, where seven digits make an EAN-8.
TEST(EncodeBarcode, NumbersFoldOntoTheirEncoders) {
  struct Case {
    int given;
    int folded;
    std::string data;
  } const cases[] = {
      {0, 13, "AB12"},   {-5, 13, "AB12"},  {91, 13, "AB12"},          {54, 13, "AB12"},  {59, 13, "AB12"},
      {61, 13, "AB12"},  {11, 27, "1234567"}, {35, 67, "03600029145"}, {39, 69, "0425261"}, {48, 41, "123"},
      {88, 24, "[10]AB"}, {24, 24, "[10]AB"}, {62, 19, "AB12"},     {83, 47, "1234"},  {12, 12, "1234"},
      {10, 10, "A12B"},   {65, 65, "AB12"},  {15, 15, "AB12"},
  };
  for (Case const& c : cases) {
    auto symbol = NewSymbol(c.given);
    EXPECT_EQ(Encode(*symbol, c.data), 0) << c.given;
    EXPECT_EQ(symbol->symbology, c.folded) << c.given;
    EXPECT_GE(symbol->rows, 1) << c.given;
  }
}

TEST(EncodeBarcode, RefusedAndPendingNumbersReturnOne) {
  // Refused outright, unknown, and the families still to come.
  for (int number : {64, 73, 76, 77, 78, 1, 2, 3, 4, 18, 100, 38, 42, 43, 44}) {
    auto symbol = NewSymbol(number);
    // "1234" is valid data for symbology 13, so a number that wrongly fell back to the default
    // would return 0 here.
    EXPECT_EQ(Encode(*symbol, "1234"), 1) << number;
    EXPECT_EQ(symbol->rows, 0) << number;
  }
}

// The cases cover encoders that fill up with zeros, add check digits or accept a lower-case "x".
// Such work has to be done on a copy, as the buffer belongs to the caller.
TEST(EncodeBarcode, TheCallersBytesStayUnchanged) {
  for (auto const& [symbology, data] : std::vector<std::pair<int, std::string>>{
           {7, "123"}, {22, "12345"}, {23, "123"}, {33, "12"}, {41, "1"}, {26, "1"}, {32, "080442957x"}}) {
    std::vector<unsigned char> bytes(data.begin(), data.end());
    // EncodeBarcode gets a pointer and no length, so the zero byte must end the data. It is
    // compared afterwards along with the rest.
    bytes.push_back(0);
    std::vector<unsigned char> const before = bytes;
    auto symbol = NewSymbol(symbology);
    EXPECT_EQ(EncodeBarcode(symbol.get(), bytes.data()), 0) << symbology;
    EXPECT_EQ(bytes, before) << symbology;
  }
}

TEST(EncodeBarcode, TheMatrixBoundsRefuseInsteadOfWritingOutside) {
  auto symbol = NewSymbol(13);
  // A second encoding into the same record appends a row; the 179th has no
  // room.
  for (int i = 0; i < kBarMaxRows; ++i) ASSERT_EQ(Encode(*symbol, "A"), 0) << i;
  EXPECT_EQ(symbol->rows, kBarMaxRows);
  EXPECT_EQ(Encode(*symbol, "A"), 1);
  // The refused call must leave the 178 finished rows as they were, without counting a row that
  // has no place in the matrix.
  EXPECT_EQ(symbol->rows, kBarMaxRows);

  auto wide = NewSymbol(13);
  // 111 nines are 999 modules, so a final 2 makes 1001 and a final 1 exactly fills the row. The
  // refusal adds no row, which lets the same record be used for the second call.
  EXPECT_EQ(zsbar::expand(*wide, std::string(111, '9') + "2"), 1) << "999 modules and a bar past column 1000";
  EXPECT_EQ(wide->rows, 0);
  EXPECT_EQ(zsbar::expand(*wide, std::string(111, '9') + "1"), 0) << "exactly 1000 modules";
  EXPECT_EQ(wide->width, kBarMaxColumns);
}

// Each drawing has its own record and its own surface, so the threads can disturb each other only
// through state shared inside the encoders or the drawing code. The images drawn by one thread
// beforehand are the reference.
TEST(EncodeBarcode, SymbolsEncodeAndDrawOnEightThreadsAtOnce) {
  struct Job {
    int symbology;
    std::string data;
  } const jobs[] = {{13, "Thread 12345678"}, {27, "400638133393+12"}, {7, "12345678"}, {24, "[10]AB[21]CD"},
                    {33, "1234567890123"},   {67, "03600029145"},      {69, "0425261"},  {41, "12345678901234567"}};
  // What one thread alone draws, as the image's bytes.
  auto draw = [](Job const& job) {
    auto symbol = NewSymbol(job.symbology);
    if (Encode(*symbol, job.data) != 0) return std::string("refused");
    LT::LCairoDC dc(600, 160);
    dc.put_Brush(LT::LBrush(LT::LColor::White()));
    dc.FillRectangle(0, 0, 600, 160);
    PrintBarcode(dc, symbol.get());
    cairo_surface_t* surface = dc.get_CairoSurface();
    // Cairo may hold back drawing, so the surface has to be flushed before its bytes are read
    // directly.
    cairo_surface_flush(surface);
    return std::string(reinterpret_cast<char const*>(cairo_image_surface_get_data(surface)),
                       static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) * 160);
  };
  std::vector<std::string> alone;
  for (Job const& job : jobs) alone.push_back(draw(job));
  std::vector<std::string> together(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // The index t is captured by value because the loop changes it while threads run. Each thread
    // writes only its own element of a vector that already has its full size, so no lock is
    // needed.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        std::string const image = draw(jobs[t]);
        if (round == 0 || image != together[t]) together[t] = image;
      }
    });
  }
  // The vectors are captured by reference, so the threads must have ended before the results are
  // read or the vectors go out of scope.
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < 8; ++t) {
    // Without this line a job refused both alone and on its thread would compare equal and pass.
    EXPECT_NE(alone[t], "refused") << t;
    EXPECT_EQ(together[t], alone[t]) << "thread " << t;
  }
}

}  // namespace
