// A chart's whole settings state saved to a memory stream and loaded back,
// against one "reset" statement, in the same program.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/PlotPrologue.h"
#include "plot/language/command.h"
#include "plot/language/load_file.h"
#include "plot/language/engine_session.h"
#include "plot/language/save.h"
#include "plot/language/util.h"

namespace {

// A typical chart's prologue, with tics, a label, an arrow, line styles, an
// object, a palette and a few user functions and variables.
std::vector<std::string> const kChartExtras = {
    "set xtics ('Jan' 1, 'Feb' 2, 'Mar' 3, 'Apr' 4)", "set label 1 'peak' at 6, 900",
    "set arrow 1 from 5,800 to 6,880 head filled", "set style line 1 lt 1 lw 2 pt 7",
    "set style line 2 lt 2 lw 2 pt 5", "set object 1 rect from 0,0 to 3,1000 behind fc rgb '#eeeeee'",
    "set palette defined (0 'white', 1 'blue')", "set format y '%.0f'",
    "f(x) = a*x + b", "a = 2.5", "b = 10", "name = 'north'",
};

void Prepare() {
  for (std::string const& line : zrbench::kPlotPrologue) zplot::do_string(line.c_str());
  for (std::string const& line : kChartExtras) zplot::do_string((line + ";").c_str());
}

// The whole state as a saved file in memory; the caller frees the bytes.
std::size_t SaveToMemory(char** data) {
  std::size_t size = 0;
  FILE* out = open_memstream(data, &size);
  zplot::save_all(out);
  std::fclose(out);
  return size;
}

void BM_SaveAndLoadBack(benchmark::State& state) {
  zplot::engine_session session;
  std::size_t bytes = 0;
  bool const ok = session.run([&] {
    Prepare();
    for (auto _ : state) {
      char* data = nullptr;
      bytes = SaveToMemory(&data);
      FILE* in = fmemopen(data, bytes, "r");
      zplot::load_file(in, zplot::gp_strdup("saved state"), false);
      std::free(data);
    }
  }).ok;
  if (!ok) state.SkipWithError("the engine failed");
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveAndLoadBack)->Unit(benchmark::kMicrosecond);

// The writing half alone.
void BM_SaveOnly(benchmark::State& state) {
  zplot::engine_session session;
  bool const ok = session.run([&] {
    Prepare();
    for (auto _ : state) {
      char* data = nullptr;
      benchmark::DoNotOptimize(SaveToMemory(&data));
      std::free(data);
    }
  }).ok;
  if (!ok) state.SkipWithError("the engine failed");
}
BENCHMARK(BM_SaveOnly)->Unit(benchmark::kMicrosecond);

void BM_Reset(benchmark::State& state) {
  zplot::engine_session session;
  bool const ok = session.run([&] {
    Prepare();
    for (auto _ : state) zplot::do_string("reset;");
  }).ok;
  if (!ok) state.SkipWithError("the engine failed");
}
BENCHMARK(BM_Reset)->Unit(benchmark::kMicrosecond);

}  // namespace
