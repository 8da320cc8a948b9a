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

// One iteration of a pair: the engine's seconds and the other program's.
struct pair_times {
  double engine = 0, other = 0;
  std::vector<double> ratios;
  void Add(double engine_seconds, double other_seconds) {
    engine += engine_seconds;
    other += other_seconds;
    ratios.push_back(engine_seconds / other_seconds);
  }
  // "ratio" (summed times), "ratio_median" and the mean seconds of each
  // side under the names given.
  template <class State>
  void Report(State& state, char const* engine_name, char const* other_name) const {
    double const n = static_cast<double>(ratios.size());
    state.counters["ratio"] = other > 0 ? engine / other : 0;
    state.counters["ratio_median"] = Median(ratios);
    state.counters[engine_name] = n > 0 ? engine / n : 0;
    state.counters[other_name] = n > 0 ? other / n : 0;
  }
};

// Runs `engine` and then `straight` in each iteration, reports as pair_times
// does and counts `items` per iteration.
template <class Engine, class Straight>
void RunPaired(benchmark::State& state, Engine&& engine, Straight&& straight, std::string const& engine_name,
               std::string const& straight_name, long items) {
  pair_times times;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(engine());
    double const e = Seconds(start);
    start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(straight());
    times.Add(e, Seconds(start));
  }
  times.Report(state, engine_name.c_str(), straight_name.c_str());
  state.SetItemsProcessed(state.iterations() * items);
}

}  // namespace zrbench
