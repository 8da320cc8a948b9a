// Connection-string parsing: a key list of the given size in bytes, read in
// one pass (the time should grow linearly with the size).
#include <benchmark/benchmark.h>

#include <string>

#include "data/ZConnectionString.h"

namespace {

void BM_ParseURL(benchmark::State& state) {
  std::string text;
  for (int i = 0; static_cast<long>(text.size()) < state.range(0); ++i)
    text += "key" + std::to_string(i) + "='v " + std::to_string(i) + "' ";
  hkr::String const input(text.c_str());
  for (auto _ : state) benchmark::DoNotOptimize(hkr::zsql::ParseURL(input));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseURL)->RangeMultiplier(4)->Range(1 << 12, 1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
