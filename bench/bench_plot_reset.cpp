// Putting the engine back between charts: "reset" plus the fresh engine
// state after a typical chart's settings, against one "set samples 100"
// statement, in the same program.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/PlotPrologue.h"
#include "plot/language/command.h"
#include "plot/language/reset.h"
#include "plot/language/engine_session.h"

namespace {

// What a chart script leaves behind: its prologue, texts, key, ranges,
// formats, a few styles, labels and a palette.
std::vector<std::string> const kChartSettings = [] {
  std::vector<std::string> lines = zrbench::kPlotPrologue;
  lines.insert(lines.end(), {
                                "set format y '%.0f';",
    "set xtics ('Jan' 1, 'Feb' 2, 'Mar' 3, 'Apr' 4);",
    "set style line 1 lt 1 lw 2 pt 7;",
    "set style line 2 lt 2 lw 2 pt 5;",
    "set label 1 'peak' at 6, 900;",
    "set palette defined (0 'blue', 1 'red');",
  });
  return lines;
}();

// Both inside one run, as between the charts of a report: the session's
// own cost stays out of the figures.
void BM_ResetAndFreshState(benchmark::State& state) {
  zplot::engine_session session;
  session.run([&] {
    for (auto _ : state) {
      state.PauseTiming();
      for (std::string const& line : kChartSettings) zplot::do_string(line.c_str());
      state.ResumeTiming();
      zplot::do_string("reset;");
      zplot::fresh_engine_state();
    }
  });
}
BENCHMARK(BM_ResetAndFreshState)->Unit(benchmark::kMicrosecond);

void BM_OneSetSamples(benchmark::State& state) {
  zplot::engine_session session;
  session.run([&] {
    for (auto _ : state) zplot::do_string("set samples 100;");
  });
}
BENCHMARK(BM_OneSetSamples)->Unit(benchmark::kMicrosecond);

}  // namespace
