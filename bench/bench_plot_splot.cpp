// A 200 x 200 function surface written by splot as a table to a discarding
// stream, beside evaluating the same compiled function at the same points
// through evaluate_at, timed back to back in each iteration: "ratio" is the
// splot's summed time over the evaluations', "ratio_median" the median of
// the iterations' own ratios.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "bench/PairTiming.h"
#include "plot/data/table.h"
#include "plot/language/command.h"
#include "plot/language/engine_session.h"
#include "plot/language/eval.h"
#include "plot/language/parse.h"
#include "plot/language/scanner.h"
#include "plot/render/term.h"

namespace {

constexpr int kSide = 200;
constexpr char kFunction[] = "sin(x)*cos(y)+x*y/7";

std::remove_pointer_t<decltype(zplot::term)> gBareTerminal{};

// The function compiled once, as splot compiles it, and evaluated over the
// grid splot samples.
double EvaluateAlone(zplot::engine_session& session) {
  double sum = 0;
  session.run([&] {
    zplot::udf_entry function;
    std::strcpy(zplot::c_dummy_var[0], "x");
    std::strcpy(zplot::c_dummy_var[1], "y");
    zplot::put_input_line(kFunction, std::strlen(kFunction));
    zplot::num_tokens = zplot::scanner(&zplot::gp_input_line, &zplot::gp_input_line_len);
    zplot::c_token = 0;
    zplot::dummy_func = &function;
    zplot::at_type* const at = zplot::perm_at();
    zplot::dummy_func = nullptr;
    double const step = 2.0 / (kSide - 1);
    for (int i = 0; i < kSide; ++i) {
      zplot::Gcomplex(&function.dummy_values[1], -1.0 + i * step, 0.0);
      for (int j = 0; j < kSide; ++j) {
        zplot::Gcomplex(&function.dummy_values[0], -1.0 + j * step, 0.0);
        zplot::gp_value v;
        zplot::evaluate_at(at, &v);
        sum += zplot::real(&v);
      }
    }
    zplot::free_at(at);
  });
  return sum;
}

void BM_SplotTableOverEvaluateAt(benchmark::State& state) {
  zplot::session_options options;
  options.time_limit = std::chrono::hours(24);
  zplot::engine_session session(options);
  auto const setup = session.run_lines({"set hidden3d", "set isosamples 200, 200"});
  if (!setup.ok) std::abort();
  session.run([] {
    zplot::term = &gBareTerminal;
    zplot::table_mode = true;
    zplot::table_outfile = std::fopen("/dev/null", "w");
  });
  std::string const command = std::string("splot [-1:1][-1:1] ") + kFunction;
  double splot = 0, alone = 0;
  std::vector<double> ratios;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (!session.run([&] { zplot::do_string(command.c_str()); }).ok) std::abort();
    double const s = zrbench::Seconds(start);
    start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(EvaluateAlone(session));
    double const e = zrbench::Seconds(start);
    splot += s;
    alone += e;
    ratios.push_back(s / e);
  }
  session.fresh_state();  // closes the table stream
  std::size_t const n = ratios.size();
  state.counters["ratio"] = alone > 0 ? splot / alone : 0;
  state.counters["ratio_median"] = zrbench::Median(ratios);
  state.counters["splot_s"] = n ? splot / static_cast<double>(n) : 0;
  state.counters["evaluate_s"] = n ? alone / static_cast<double>(n) : 0;
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_SplotTableOverEvaluateAt)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
