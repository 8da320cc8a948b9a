// Tic work of a chart with a data file's tic labels: 100,000 labels added in
// ascending order and handed out by the tic generator, then setup and
// generation for 1,000 computed axes of different ranges; beside it, in the
// same iteration, formatting the same count of labels with gprintf alone.
// The "ratio" counter is the median of the iterations' own ratios.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "PairTiming.h"
#include "plot/language/engine_session.h"
#include "plot/language/gprintf.h"
#include "plot/render/axis.h"
#include "plot/render/tics.h"

namespace {

constexpr int kLabels = 100000;
constexpr int kAxes = 1000;

std::vector<std::string> const& Labels() {
  static std::vector<std::string> const labels = [] {
    std::vector<std::string> out;
    out.reserve(kLabels);
    for (int i = 0; i < kLabels; ++i) out.push_back("row " + std::to_string(i));
    return out;
  }();
  return labels;
}

std::vector<double> gValues;  // every tic the generator handed out
void Collect(int, double place, char const* text, zplot::lp_style_type, zplot::ticmark const*) {
  if (text) gValues.push_back(place);
}

void DataTics() {
  using namespace zplot;
  axis& x = axis_array[FIRST_X_AXIS];
  for (int i = 0; i < kLabels; ++i) add_tic_user(FIRST_X_AXIS, Labels()[static_cast<std::size_t>(i)].c_str(), i, -1);
  x.min = 0;
  x.max = kLabels - 1;
  x.autoscale = AUTOSCALE_NONE;
  setup_tics(FIRST_X_AXIS, 20);
  gen_tics(FIRST_X_AXIS, Collect);
  x.ticdef_.user = prune_dataticks(x.ticdef_.user);
  x.ticdef_.type = TIC_COMPUTED;
}

void ComputedAxes() {
  using namespace zplot;
  axis& y = axis_array[FIRST_Y_AXIS];
  for (int k = 0; k < kAxes; ++k) {
    y.min = -1.7 * k - 0.3;
    y.max = 3.1 * k + 1;
    y.autoscale = AUTOSCALE_BOTH;
    setup_tics(FIRST_Y_AXIS, 20);
    gen_tics(FIRST_Y_AXIS, Collect);
  }
}

void BM_TicsBesideGprintf(benchmark::State& state) {
  zplot::engine_session session;
  session.run_script({"reset", "set mytics"});
  std::vector<double> ratios;
  std::size_t tics = 0;
  session.run([&] {
    for (auto _ : state) {
      gValues.clear();
      auto const engine_start = std::chrono::steady_clock::now();
      DataTics();
      ComputedAxes();
      double const engine = zrbench::Seconds(engine_start);
      tics = gValues.size();

      auto const straight_start = std::chrono::steady_clock::now();
      char label[64];
      for (double v : gValues) {
        zplot::gprintf(label, sizeof label, "% g", 1.0, v);
        benchmark::DoNotOptimize(label);
      }
      double const straight = zrbench::Seconds(straight_start);
      ratios.push_back(engine / straight);
    }
  });
  session.run_script({"reset"});
  state.counters["ratio"] = zrbench::Median(ratios);
  state.counters["labels"] = static_cast<double>(tics);
}
BENCHMARK(BM_TicsBesideGprintf)->Unit(benchmark::kMillisecond);

}  // namespace
