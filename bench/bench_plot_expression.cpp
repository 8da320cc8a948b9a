// Evaluating one compiled expression of the plotting language at a million
// points, against the same expression written in C++.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>

#include "plot/language/parse.h"
#include "plot/language/engine_session.h"
#include "plot/language/scanner.h"

namespace {

// Compares the engine's evaluator with compiled C++ on the same x values, from 0 to 9.99999. The
// engine side scans and defines bench_fn once, finds its entry in the list of user functions, then
// evaluates it for each point inside the timed loop. Both sides sum their results and hand the sum
// to the benchmark library, so the work cannot be dropped.
constexpr int kPoints = 1000000;

void BM_EngineExpression(benchmark::State& state) {
  zplot::engine_session session;
  session.run([&] {
    std::string const line = "bench_fn(x) = sin(x)*exp(-x/10)+x**2";
    while (zplot::gp_input_line_len < line.size() + 1) zplot::extend_input_line();
    // The extra byte is the terminating zero, for which the loop above made room.
    std::memcpy(zplot::gp_input_line, line.c_str(), line.size() + 1);
    zplot::num_tokens = zplot::scanner(&zplot::gp_input_line, &zplot::gp_input_line_len);
    zplot::c_token = 0;
    zplot::define();
    zplot::udf_entry* f = zplot::first_udf;
    while (std::strcmp(f->udf_name, "bench_fn") != 0) f = f->next_udf;
    for (auto _ : state) {
      double sum = 0;
      for (int i = 0; i < kPoints; ++i) {
        // The argument is written straight into the function's own slot, so nothing is parsed
        // again per point.
        zplot::Gcomplex(&f->dummy_values[0], i * 1e-5, 0.0);
        zplot::gp_value result;
        zplot::evaluate_at(f->at, &result);
        sum += result.v.cmplx_val.real;
      }
      benchmark::DoNotOptimize(sum);
    }
  });
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_EngineExpression)->Unit(benchmark::kMillisecond);

void BM_PlainExpression(benchmark::State& state) {
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kPoints; ++i) {
      double const x = i * 1e-5;
      // Keeps the compiler from working out the loop from known x values.
      benchmark::DoNotOptimize(x);
      sum += std::sin(x) * std::exp(-x / 10) + x * x;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_PlainExpression)->Unit(benchmark::kMillisecond);

}  // namespace
