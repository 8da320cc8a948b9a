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
#include "plot/data/datafile.h"
#include "plot/data/table.h"
#include "plot/language/command.h"
#include "plot/language/engine_session.h"
#include "plot/language/scanner.h"
#include "plot/render/term.h"

namespace {

constexpr int kLines = 1000000;

// A terminal record with no operations: table mode draws nothing.
std::remove_pointer_t<decltype(zplot::term)> gBareTerminal{};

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
  session.run([] {
    zplot::term = &gBareTerminal;
    zplot::table_mode = true;
    zplot::table_outfile = std::fopen("/dev/null", "w");
  });
  std::string const command = "plot '" + DataPath() + "' using 1:2 with lines";
  double plot = 0, read = 0;
  std::vector<double> ratios;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    Plot(session, command);
    double const p = zrbench::Seconds(start);
    start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ReadAlone(session));
    double const r = zrbench::Seconds(start);
    plot += p;
    read += r;
    ratios.push_back(p / r);
  }
  session.fresh_state();  // closes the table stream
  std::size_t const n = ratios.size();
  state.counters["ratio"] = read > 0 ? plot / read : 0;
  state.counters["ratio_median"] = zrbench::Median(ratios);
  state.counters["plot_s"] = n ? plot / static_cast<double>(n) : 0;
  state.counters["reader_s"] = n ? read / static_cast<double>(n) : 0;
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_PlotTableOverDfReadline)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
