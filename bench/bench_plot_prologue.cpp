// The set lines a chart script starts with, run through the interpreter
// 10,000 times, against only scanning the same lines.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "plot/language/command.h"
#include "plot/language/run_scope.h"
#include "plot/language/scanner.h"

namespace {

std::vector<std::string> const kPrologue = {
    "set samples 200, 200;",
    "set isosamples 20, 20;",
    "set grid;",
    "set boxwidth 0.8 relative;",
    "set style fill transparent solid 0.50 border;",
    "set border 3 front linetype -1 linewidth 1.000;",
    "set title 'Sales by region' font 'Sans,12';",
    "set key outside right top vertical box;",
    "set xrange [0:12];",
    "set yrange [*:1000];",
};

void BM_RunPrologue(benchmark::State& state) {
  zplot::run_scope scope;
  scope.Run([&] {
    for (auto _ : state)
      for (int i = 0; i < 10000; ++i)
        for (std::string const& line : kPrologue) zplot::do_string(line.c_str());
  });
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RunPrologue)->Unit(benchmark::kMillisecond);

void BM_ScanPrologue(benchmark::State& state) {
  zplot::run_scope scope;
  scope.Run([&] {
    for (auto _ : state)
      for (int i = 0; i < 10000; ++i)
        for (std::string const& line : kPrologue) {
          zplot::put_input_line(line.c_str(), line.size());
          benchmark::DoNotOptimize(zplot::scanner(&zplot::gp_input_line, &zplot::gp_input_line_len));
        }
  });
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ScanPrologue)->Unit(benchmark::kMillisecond);

}  // namespace
