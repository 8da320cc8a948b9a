#pragma once

// What the paired benchmarks (the engine beside a straight program, run in
// turn in each iteration) measure and report.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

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

}  // namespace zrbench
