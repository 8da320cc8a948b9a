// 10,000 labels with enhanced markup written on the dumb page through the
// enhanced-text parser, beside the same texts written plainly
// (DUMB_put_text); a page of 200 x 100 cells is drawn and printed for each
// batch. The ratio of the two is the parser's cost per label.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "plot/language/engine_session.h"
#include "plot/render/dumb.h"
#include "plot/render/term.h"

namespace {

std::vector<std::string> const& Labels() {
  static std::vector<std::string> const labels = [] {
    std::vector<std::string> out;
    char const* const forms[] = {"x^{%d}_i", "{/Symbol a}_{%d} + b^2", "value %d @^{+}_{-} e&{nn}d",
                                 "{/=12 T}{/*0.8 emp %d}", "a~b{.5-} %d"};
    for (int i = 0; i < 10000; ++i) {
      char text[64];
      std::snprintf(text, sizeof text, forms[i % 5], i);
      out.push_back(text);
    }
    return out;
  }();
  return labels;
}

void DrawLabels(benchmark::State& state, char const* options) {
  zplot::engine_session session;
  session.do_string(std::string("set terminal dumb size 200, 100 ") + options);
  session.run([&] {
    for (auto _ : state) {
      zplot::term_start_plot();
      unsigned y = 0;
      for (std::string const& label : Labels()) {
        zplot::term->put_text(y % 180, y % 100, label.c_str());
        ++y;
      }
      zplot::term_end_plot();
    }
  });
  session.run_script({});
  state.SetItemsProcessed(state.iterations() * static_cast<long>(Labels().size()));
}

void BM_EnhancedLabels(benchmark::State& state) { DrawLabels(state, "enhanced"); }
BENCHMARK(BM_EnhancedLabels)->Unit(benchmark::kMillisecond);

void BM_PlainLabels(benchmark::State& state) { DrawLabels(state, "noenhanced"); }
BENCHMARK(BM_PlainLabels)->Unit(benchmark::kMillisecond);

}  // namespace
