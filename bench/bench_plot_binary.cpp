// The binary road of the data-file reader over 10,000,000 records of two
// floats ('%float%float', using 1:2), beside one fread of the same file and
// a conversion loop, timed back to back in each iteration: "ratio" is the
// reader's summed time over the loop's, "ratio_median" the median of the
// iterations' own ratios.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PairTiming.h"
#include "bench/ReaderSum.h"

namespace {

constexpr int kRecords = 10000000;

// Written once for the program into the temp root, removed when it ends.
class FloatPairs {
 public:
  FloatPairs() {
    std::string name = zrbench::TempRoot() + "/zr-bench-binary-XXXXXX";
    int const fd = mkstemp(name.data());
    if (fd < 0) std::abort();
    FILE* const f = fdopen(fd, "wb");
    std::mt19937 random(11);
    std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
    std::vector<float> block(2 * 65536);
    for (int done = 0; done < kRecords;) {
      int const n = kRecords - done < 65536 ? kRecords - done : 65536;
      for (int i = 0; i < 2 * n; ++i) block[i] = value(random);
      std::fwrite(block.data(), sizeof(float), 2 * static_cast<std::size_t>(n), f);
      done += n;
    }
    std::fclose(f);
    mPath = name;
  }
  ~FloatPairs() { unlink(mPath.c_str()); }
  FloatPairs(FloatPairs const&) = delete;
  FloatPairs& operator=(FloatPairs const&) = delete;
  std::string const& Path() const { return mPath; }

 private:
  std::string mPath;
};

std::string const& DataPath() {
  static FloatPairs const file;
  return file.Path();
}

double ReadWithFread() {
  std::vector<float> values(2 * static_cast<std::size_t>(kRecords));
  FILE* const f = std::fopen(DataPath().c_str(), "rb");
  std::size_t const got = std::fread(values.data(), sizeof(float), values.size(), f);
  std::fclose(f);
  double sum = 0;
  for (std::size_t i = 0; i + 1 < got; i += 2) {
    float x, y;
    std::memcpy(&x, &values[i], sizeof x);
    std::memcpy(&y, &values[i + 1], sizeof y);
    sum += static_cast<double>(x) + static_cast<double>(y);
  }
  return sum;
}

void BM_BinaryReadlineOverFread(benchmark::State& state) {
  DataPath();
  zplot::engine_session session(zrbench::LongRuns());
  auto const reader = [&] {
    return zrbench::SumOfPairs(session, DataPath(), "binary format='%float%float' using 1:2", zplot::MODE_PLOT);
  };
  zrbench::RunPaired(state, reader, ReadWithFread, "reader_s", "fread_s", kRecords);
}
BENCHMARK(BM_BinaryReadlineOverFread)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
