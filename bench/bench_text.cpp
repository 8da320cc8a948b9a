// Text layout speed: labels measured, wrapped and drawn per second, against
// the same measuring done straight with cairo on one long-lived context.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>
#include <vector>

#include "LT/LCairoDC.h"
#include "LT/LDrawing.h"
#include "LT/LUnicode.h"

namespace {

// Built at the first call and shared from then on. Initialization of a local static is
// thread-safe, which the threaded benchmarks rely on when they call this at the same time.
std::vector<std::wstring> const& Labels() {
  static std::vector<std::wstring> const labels = {
      L"Invoice 2024-0117",
      L"Customer:\nNorthwind Traders\n12 Harbour Road",
      L"Total due within 30 days",
      L"Quantity",
      L"Unit price (excl. VAT)",
      L"Page 3 of 17",
      L"Délai de paiement : 30 jours\nMerci de votre confiance",
      L"Subtotal\nTax\nTotal",
  };
  return labels;
}

std::wstring const kParagraph =
    L"A report lays its text out before it draws it: the height of a label decides how much "
    L"of a page a band takes, and word wrapping decides where its lines break. This paragraph "
    L"is long enough to need several lines at the widths that report columns usually have.";

// Face and size have to match those set in BM_CairoDirectMeasure, or the two measurements no
// longer compare.
LT::LFont const kFont(L"Arial", 11);

void BM_MeasureMultiLineText(benchmark::State& state) {
  auto const& labels = Labels();
  // Each pass takes the next label and starts over after the eighth, so the reported time is an
  // average over short, accented and multi-line labels.
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LT::MeasureMultiLineText(labels[i++ % labels.size()], kFont, 1.0));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeasureMultiLineText);

void BM_MeasureTextHeight(benchmark::State& state) {
  auto const& labels = Labels();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LT::MeasureTextHeight(labels[i++ % labels.size()], kFont, 1.2));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeasureTextHeight);

void BM_WrapText(benchmark::State& state) {
  // The width comes from the Arg values of the registration: 120 breaks the paragraph into more
  // lines than 400.
  int const width = static_cast<int>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(LT::WrapText(kParagraph, width, kFont));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WrapText)->Arg(120)->Arg(400);

void BM_DrawLabel(benchmark::State& state) {
  // One context serves the whole run, so its creation is not timed; labels are drawn over one
  // another.
  LT::LCairoDC dc(400, 120);
  dc.put_Font(kFont);
  auto const& labels = Labels();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        dc.DrawLabel(labels[i++ % labels.size()], LT::LRect(0, 0, 400, 120), LT::kAlignCenter, 1.0f));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawLabel);

void BM_MeasureLabelsFromThreads(benchmark::State& state) {
  auto const& labels = Labels();
  // Each of the eight threads starts at a different label, thread 3 at the fourth one. The counter
  // is local; the threads share just the constant labels and font.
  std::size_t i = static_cast<std::size_t>(state.thread_index());
  for (auto _ : state) {
    benchmark::DoNotOptimize(LT::MeasureMultiLineText(labels[i++ % labels.size()], kFont, 1.0));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeasureLabelsFromThreads)->Threads(8);

// The same lines measured with cairo directly: one context kept for the whole
// run (one per thread in the threaded form).
void BM_CairoDirectMeasure(benchmark::State& state) {
  // Nothing is drawn, so one pixel is enough to carry a context for measuring.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(s);
  cairo_select_font_face(cr, "Arial", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);
  std::vector<std::vector<std::string>> lines;
  for (auto const& label : Labels()) {
    // Conversion to UTF-8 and splitting at line breaks happen before the timed loop, which leaves
    // cairo's measuring alone in it.
    std::vector<char> utf8 = LT::ConvertStringToUTF8(label);
    // Starts with one empty line so that back() is valid at the first character;
    // "Subtotal\nTax\nTotal" ends up as three.
    std::vector<std::string> split(1);
    for (char c : std::string(utf8.data())) {
      if (c == '\n')
        split.emplace_back();
      else
        split.back() += c;
    }
    lines.push_back(split);
  }
  std::size_t i = static_cast<std::size_t>(state.thread_index());
  for (auto _ : state) {
    int widest = 0;
    for (std::string const& line : lines[i++ % lines.size()]) {
      cairo_text_extents_t te;
      cairo_text_extents(cr, line.c_str(), &te);
      // The right edge of the ink, rounded to the nearest pixel: a bearing of 1.2 and a width of
      // 40.6 give 42.
      widest = std::max(widest, static_cast<int>(te.x_bearing + te.width + 0.5));
    }
    benchmark::DoNotOptimize(widest);
  }
  state.SetItemsProcessed(state.iterations());
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
BENCHMARK(BM_CairoDirectMeasure);
// The single-threaded form stands beside BM_MeasureMultiLineText, this one beside
// BM_MeasureLabelsFromThreads.
BENCHMARK(BM_CairoDirectMeasure)->Threads(8);

}  // namespace
