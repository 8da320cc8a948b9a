// Barcode speed: 20-character Code 128 and Code 93, an EAN-13, a POSTNET and
// a 40-character Code 16K encoded and drawn per second on a cairo image,
// beside cairo alone filling the same rectangles.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "LT/LCairoDC.h"
#include "barcodes/zsBarSymbology.h"

namespace {

// One filled bar in image pixels. BarsOf collects these before the clock starts and CairoFill
// paints them, so the cairo baseline covers the bars of the encoded symbol without paying for
// encoding.
struct Rect {
  int x, y, w, h;
};

// The bars PrintBarcode draws for the data, as rectangles.
std::vector<Rect> BarsOf(int symbology, std::string const& data) {
  // Encoded once, with the same symbology number and data as the timed runs, so both sides of a
  // comparison draw the same symbol.
  auto symbol = std::make_unique<zsBarSymbology>();
  InitBarcode(*symbol);
  symbol->symbology = symbology;
  symbol->thin = false;
  EncodeBarcode(symbol.get(), reinterpret_cast<unsigned char const*>(data.c_str()));
  std::vector<Rect> bars;
  // The 100 pixels of height are shared among the rows by integer division: 3 rows get 33 each and
  // leave the last pixel unused. The row count is a divisor, so the data must have encoded to at
  // least one row.
  int const height = 100 / symbol->rows;
  for (int r = 0; r < symbol->rows; ++r) {
    unsigned char const* row = symbol->modules[r];
    for (int c = 0; c < symbol->width;) {
      // A run is the stretch of equal modules starting at c; it is at least 1 long, so the loop
      // advances through dark and light runs alike.
      int run = 1;
      while (c + run < symbol->width && row[c + run] == row[c]) ++run;
      // A module is 2 pixels wide and the quiet zone shifts the bars right. With a quiet zone of
      // 10, the row 1101 gives a bar at x 20 of width 4 and one at x 26 of width 2.
      if (row[c] == '1') bars.push_back({(c + symbol->quiet_zone) * 2, r * height, run * 2, height});
      c += run;
    }
  }
  return bars;
}

// With label false the text is emptied after encoding, as the control does
// for show_label off: bars only, like the cairo baseline.
void EncodeAndDraw(benchmark::State& state, int symbology, std::string const& data, bool label = true) {
  // The drawing context and the symbol are made once and reused, so their allocation stays out of
  // the timing.
  LT::LCairoDC dc(800, 200);
  auto symbol = std::make_unique<zsBarSymbology>();
  symbol->thin = false;
  for (auto _ : state) {
    // The symbol still holds the text of the previous iteration, so it is emptied and initialised
    // again before the next encoding.
    symbol->text.clear();
    InitBarcode(*symbol);
    symbol->symbology = symbology;
    benchmark::DoNotOptimize(EncodeBarcode(symbol.get(), reinterpret_cast<unsigned char const*>(data.c_str())));
    if (!label) symbol->text.clear();
    benchmark::DoNotOptimize(PrintBarcode(dc, symbol.get()));
  }
  // One barcode per iteration, so the items per second reported are barcodes per second.
  state.SetItemsProcessed(state.iterations());
}

void CairoFill(benchmark::State& state, int symbology, std::string const& data) {
  std::vector<Rect> const bars = BarsOf(symbology, data);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800, 200);
  cairo_t* cr = cairo_create(surface);
  for (auto _ : state) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    // cairo_fill clears the path, so each bar is filled by a call of its own and not as part of
    // one large path.
    for (Rect const& r : bars) {
      cairo_rectangle(cr, r.x, r.y, r.w, r.h);
      cairo_fill(cr);
    }
  }
  cairo_surface_flush(surface);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  state.SetItemsProcessed(state.iterations());
}

std::string const kCode128 = "SHIP-2024-0117-A9876";  // 20 characters
// The twelve digits before the check digit. By the EAN-13 rule their sum with weights 1 and 3 is
// 89, which makes the check digit 1.
std::string const kEan13 = "400638133393";
// Code 93 writes a lower-case letter as a shift and a capital, so o, t and a make these 20
// characters 23 symbol characters before the check characters.
std::string const kCode93 = "Lot 2024/0117 a-9876";  // 20 characters
std::string const kPostnet = "555551237";
std::string const kCode16K = "Order 2024-0117 / Lot A9876 / Bay 12-445";  // 40 characters

// The runs of one symbology must keep the same number and data; otherwise the cairo baseline would
// fill the bars of another symbol.
void BM_Code128EncodeAndDraw(benchmark::State& state) { EncodeAndDraw(state, 13, kCode128); }
void BM_Code128EncodeAndDrawBarsOnly(benchmark::State& state) { EncodeAndDraw(state, 13, kCode128, false); }
void BM_Code128CairoFillOnly(benchmark::State& state) { CairoFill(state, 13, kCode128); }
void BM_Ean13EncodeAndDraw(benchmark::State& state) { EncodeAndDraw(state, 27, kEan13); }
void BM_Ean13EncodeAndDrawBarsOnly(benchmark::State& state) { EncodeAndDraw(state, 27, kEan13, false); }
void BM_Ean13CairoFillOnly(benchmark::State& state) { CairoFill(state, 27, kEan13); }

void BM_Code93EncodeAndDraw(benchmark::State& state) { EncodeAndDraw(state, 19, kCode93); }
void BM_Code93EncodeAndDrawBarsOnly(benchmark::State& state) { EncodeAndDraw(state, 19, kCode93, false); }
void BM_Code93CairoFillOnly(benchmark::State& state) { CairoFill(state, 19, kCode93); }
void BM_PostnetEncodeAndDraw(benchmark::State& state) { EncodeAndDraw(state, 49, kPostnet); }
void BM_PostnetEncodeAndDrawBarsOnly(benchmark::State& state) { EncodeAndDraw(state, 49, kPostnet, false); }
void BM_PostnetCairoFillOnly(benchmark::State& state) { CairoFill(state, 49, kPostnet); }

// Code 16K is a stacked symbology, so here BarsOf divides the height among several rows.
void BM_Code16KEncodeAndDraw(benchmark::State& state) { EncodeAndDraw(state, 15, kCode16K); }
void BM_Code16KCairoFillOnly(benchmark::State& state) { CairoFill(state, 15, kCode16K); }

BENCHMARK(BM_Code128EncodeAndDraw);
BENCHMARK(BM_Code128EncodeAndDrawBarsOnly);
BENCHMARK(BM_Code128CairoFillOnly);
BENCHMARK(BM_Ean13EncodeAndDraw);
BENCHMARK(BM_Ean13EncodeAndDrawBarsOnly);
BENCHMARK(BM_Ean13CairoFillOnly);
BENCHMARK(BM_Code93EncodeAndDraw);
BENCHMARK(BM_Code93EncodeAndDrawBarsOnly);
BENCHMARK(BM_Code93CairoFillOnly);
BENCHMARK(BM_PostnetEncodeAndDraw);
BENCHMARK(BM_PostnetEncodeAndDrawBarsOnly);
BENCHMARK(BM_PostnetCairoFillOnly);
BENCHMARK(BM_Code16KEncodeAndDraw);
BENCHMARK(BM_Code16KCairoFillOnly);

}  // namespace
