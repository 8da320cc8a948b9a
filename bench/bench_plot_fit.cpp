// A 3-parameter fit (a*exp(-b*x) + c) to 10,000 weighted points, beside
// evaluating the same compiled model as many times as the fit did through
// evaluate_at, timed back to back in each iteration: "ratio" is the fit's
// summed time over the evaluations', "ratio_median" the median of the
// iterations' own ratios. The fit's evaluations are (steps + 1) x (3 + 1) x
// 10,000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "bench/PairTiming.h"
#include "plot/language/engine_session.h"
#include "plot/language/eval.h"
#include "plot/language/parse.h"
#include "plot/language/scanner.h"

namespace {

constexpr int kPoints = 10000;
constexpr int kParameters = 3;

// The data file, removed when the program ends.
struct DataFile {
  DataFile() {
    char const* const tmp = std::getenv("TMPDIR");
    path = std::string(tmp && *tmp ? tmp : "/tmp") + "/zr-bench-fit-XXXXXX";
    int const fd = mkstemp(path.data());
    if (fd < 0) std::abort();
    FILE* const f = fdopen(fd, "w");
    for (int i = 0; i < kPoints; ++i) {
      double const x = 10.0 * i / kPoints;
      std::fprintf(f, "%.17g %.17g %g\n", x, 3 * std::exp(-0.5 * x) + 1 + 0.01 * std::sin(37.0 * i), 0.01 + 0.001 * (i % 5));
    }
    std::fclose(f);
  }
  ~DataFile() { unlink(path.c_str()); }
  std::string path;
};

DataFile const& Data() {
  static DataFile const file;
  return file;
}

zplot::session_options LongRuns() {
  zplot::session_options options;
  options.time_limit = std::chrono::hours(24);
  return options;
}

// Runs the fit from the same start; the number of model evaluations it made.
long Fit(zplot::engine_session& session) {
  zplot::run_result const r = session.run_lines(
      {"a = 1; b = 1; c = 0.5", "fit a*exp(-b*x) + c '" + Data().path + "' using 1:2:3 via a, b, c"});
  if (!r.ok) std::abort();
  // Each accepted step reports an iteration after the first report; each
  // rejected one prints "*".
  long steps = std::count(r.diagnostics.begin(), r.diagnostics.end(), '*') - 1;
  for (std::size_t at = 0; (at = r.diagnostics.find(" Iteration ", at)) != std::string::npos; ++at) ++steps;
  return (steps + 1) * (kParameters + 1) * kPoints;
}

// The same model, compiled as the fit compiles it, evaluated `count` times
// over the data's x values.
double Evaluate(zplot::engine_session& session, long count) {
  double sum = 0;
  session.run([&] {
    std::string const line = "bench_model(x) = a*exp(-b*x) + c";
    zplot::put_input_line(line.c_str(), line.size());
    zplot::num_tokens = zplot::scanner(&zplot::gp_input_line, &zplot::gp_input_line_len);
    zplot::c_token = 0;
    zplot::define();
    zplot::udf_entry* f = zplot::first_udf;
    while (std::strcmp(f->udf_name, "bench_model") != 0) f = f->next_udf;
    for (long i = 0; i < count; ++i) {
      zplot::Gcomplex(&f->dummy_values[0], 10.0 * static_cast<double>(i % kPoints) / kPoints, 0.0);
      zplot::gp_value result;
      zplot::evaluate_at(f->at, &result);
      sum += zplot::real(&result);
    }
  });
  return sum;
}

void BM_FitOverEvaluations(benchmark::State& state) {
  Data();
  zplot::engine_session session(LongRuns());
  session.fresh_state();
  zrbench::pair_times times;
  long evaluated = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    long const count = Fit(session);
    double const f = zrbench::Seconds(start);
    start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Evaluate(session, count));
    times.Add(f, zrbench::Seconds(start));
    evaluated = count;
  }
  times.Report(state, "fit_s", "evaluate_s");
  state.counters["evaluations"] = static_cast<double>(evaluated);
}
BENCHMARK(BM_FitOverEvaluations)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
