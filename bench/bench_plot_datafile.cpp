// The data-file reader over a 1,000,000-line two-column file (using 1:2),
// beside the plain fgets + strtod loop over the same file, timed back to back
// in each iteration: "ratio" is the reader's summed time over the loop's,
// "ratio_median" the median of the iterations' own ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/PairTiming.h"
#include "bench/ReaderSum.h"
#include "bench/NumberFile.h"

namespace {

constexpr int kLines = 1000000;

std::string const& DataPath() {
  static zrbench::NumberFile const file("zr-bench-datafile", kLines, 7);
  return file.Path();
}

double ReadWithFgets() {
  double sum = 0;
  FILE* const f = std::fopen(DataPath().c_str(), "r");
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    char* end = nullptr;
    double const x = std::strtod(line, &end);
    double const y = std::strtod(end, &end);
    sum += x + y;
  }
  std::fclose(f);
  return sum;
}

void BM_DfReadlineOverFgets(benchmark::State& state) {
  DataPath();
  zplot::engine_session session(zrbench::LongRuns());
  auto const reader = [&] { return zrbench::SumOfPairs(session, DataPath(), "using 1:2"); };
  zrbench::RunPaired(state, reader, ReadWithFgets, "reader_s", "fgets_s", kLines);
}
BENCHMARK(BM_DfReadlineOverFgets)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
