// The plot command over a 1,000,000-line two-column file, written as a table
// to a discarding stream, beside df_readline alone over the same file, timed
// back to back in each iteration: "ratio" is the plot's summed time over the
// reader's, "ratio_median" the median of the iterations' own ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <type_traits>
#include <unistd.h>
#include <vector>

#include "bench/PairTiming.h"
#include "bench/NumberFile.h"
#include "bench/PlotBench.h"
#include "plot/data/datafile.h"
#include "plot/data/table.h"
#include "plot/language/command.h"
#include "plot/language/engine_session.h"
#include "plot/language/scanner.h"
#include "plot/render/term.h"

namespace {

constexpr int kLines = 1000000;

std::string const& DataPath() {
  static zrbench::NumberFile const file("zr-bench-table", kLines, 11);
  return file.Path();
}

void Plot(zplot::engine_session& session, std::string const& command) {
  auto const r = session.run([&] { zplot::do_string(command.c_str()); });
  if (!r.ok) std::abort();
}

double ReadAlone(zplot::engine_session& session) {
  double sum = 0;
  session.run([&] {
    zplot::put_input_line("using 1:2", 9);
    zplot::num_tokens = zplot::scanner(&zplot::gp_input_line, &zplot::gp_input_line_len);
    zplot::c_token = 0;
    zplot::df_open(DataPath().c_str(), 7, nullptr);
    double v[zplot::MAXDATACOLS];
    for (int n; (n = zplot::df_readline(v, zplot::MAXDATACOLS)) != zplot::DF_END;)
      if (n == 2) sum += v[0] + v[1];
    zplot::df_close();
  });
  return sum;
}

void BM_PlotTableOverDfReadline(benchmark::State& state) {
  DataPath();
  zplot::session_options options;
  options.time_limit = std::chrono::hours(24);
  zplot::engine_session session(options);
  zrbench::DiscardTables(session);
  std::string const command = "plot '" + DataPath() + "' using 1:2 with lines";
  zrbench::RunPaired(
      state,
      [&] {
        Plot(session, command);
        return 0;
      },
      [&] { return ReadAlone(session); }, "plot_s", "reader_s", kLines);
  session.fresh_state();  // closes the table stream
}
BENCHMARK(BM_PlotTableOverDfReadline)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
