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
#include "bench/NumberFile.h"
#include "plot/data/datafile.h"
#include "plot/language/engine_session.h"
#include "plot/language/scanner.h"

namespace {

constexpr int kLines = 1000000;

std::string const& DataPath() {
  static zrbench::NumberFile const file("zr-bench-datafile", kLines, 7);
  return file.Path();
}

zplot::session_options LongRuns() {
  zplot::session_options options;
  options.time_limit = std::chrono::hours(24);
  return options;
}

double ReadWithReader(zplot::engine_session& session) {
  double sum = 0;
  session.run([&] {
    zplot::put_input_line("using 1:2", 9);
    zplot::num_tokens = zplot::scanner(&zplot::gp_input_line, &zplot::gp_input_line_len);
    zplot::c_token = 0;
    zplot::df_open(DataPath().c_str(), 7, nullptr);
    double v[zplot::MAXDATACOLS];
    for (int n; (n = zplot::df_readline(v, 2)) != zplot::DF_END;)
      if (n == 2) sum += v[0] + v[1];
    zplot::df_close();
  });
  return sum;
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
  zplot::engine_session session(LongRuns());
  zrbench::RunPaired(
      state, [&] { return ReadWithReader(session); }, [] { return ReadWithFgets(); }, "reader_s", "fgets_s", kLines);
}
BENCHMARK(BM_DfReadlineOverFgets)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
