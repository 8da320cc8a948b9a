// The set lines a chart script starts with, run through the interpreter
// 10,000 times, against only scanning the same lines.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/PlotPrologue.h"
#include "plot/language/command.h"
#include "plot/language/engine_session.h"
#include "plot/language/scanner.h"

namespace {

// Separates the cost of running a chart's opening lines from the cost of merely splitting them
// into tokens. Both benchmarks repeat the same lines inside a single session run, so entering the
// session is not paid again per line.
std::vector<std::string> const& kPrologue = zrbench::kPlotPrologue;

void BM_RunPrologue(benchmark::State& state) {
  zplot::engine_session session;
  session.run([&] {
    for (auto _ : state)
      for (int i = 0; i < 10000; ++i)
        for (std::string const& line : kPrologue) zplot::do_string(line.c_str());
  });
  // One item is a pass over the whole prologue, not a single line.
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RunPrologue)->Unit(benchmark::kMillisecond);

void BM_ScanPrologue(benchmark::State& state) {
  zplot::engine_session session;
  session.run([&] {
    for (auto _ : state)
      for (int i = 0; i < 10000; ++i)
        for (std::string const& line : kPrologue) {
          // The scanner works on the shared input buffer, so each line must be put there first.
          zplot::put_input_line(line.c_str(), line.size());
          benchmark::DoNotOptimize(zplot::scanner(&zplot::gp_input_line, &zplot::gp_input_line_len));
        }
  });
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ScanPrologue)->Unit(benchmark::kMillisecond);

}  // namespace
