#pragma once

// What the paired benchmarks (the engine beside a straight program, run in
// turn in each iteration) measure and report.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace zrbench {

// Seconds of wall time since `start`.
inline double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The median of the iterations' own ratios; 0 without any.
inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t const n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs `engine` and then `straight` in each iteration and reports "ratio"
// (summed times), "ratio_median" (the iterations' own ratios), the mean
// seconds of each ("<engine_name>", "<straight_name>") and `items` per
// iteration.
template <class Engine, class Straight>
void RunPaired(benchmark::State& state, Engine&& engine, Straight&& straight, std::string const& engine_name,
               std::string const& straight_name, long items) {
  double engine_total = 0, straight_total = 0;
  std::vector<double> ratios;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(engine());
    double const e = Seconds(start);
    start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(straight());
    double const s = Seconds(start);
    engine_total += e;
    straight_total += s;
    ratios.push_back(e / s);
  }
  std::size_t const n = ratios.size();
  state.counters["ratio"] = straight_total > 0 ? engine_total / straight_total : 0;
  state.counters["ratio_median"] = Median(ratios);
  state.counters[engine_name] = n ? engine_total / static_cast<double>(n) : 0;
  state.counters[straight_name] = n ? straight_total / static_cast<double>(n) : 0;
  state.SetItemsProcessed(state.iterations() * items);
}

}  // namespace zrbench
