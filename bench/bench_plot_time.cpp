// Reading time data: the engine's gstrptime + gtimegm against the C
// library's strptime + timegm on the same million texts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "plot/language/engine_session.h"
#include "plot/language/time.h"

namespace {

// One format serves strftime, which writes the texts, and both readers, so each text read has
// exactly this shape.
constexpr char kFormat[] = "%Y-%m-%d %H:%M:%S";

std::vector<std::string> const& Texts() {
  static std::vector<std::string> const texts = [] {
    std::vector<std::string> t;
    t.reserve(1000000);
    // The fixed seed makes repeated runs of one build time the same texts.
    std::mt19937_64 random(20261227);
    // 1901 to 2099: both readers take these years.
    std::uniform_int_distribution<long long> seconds(-3124137600LL, 3155673599LL);
    for (int i = 0; i < 1000000; ++i) {
      std::time_t const when = static_cast<std::time_t>(seconds(random));
      std::tm broken{};
      gmtime_r(&when, &broken);
      // With four-digit years a text has 19 characters and a terminator, so 32 bytes are enough.
      char text[32];
      std::strftime(text, sizeof text, kFormat, &broken);
      t.emplace_back(text);
    }
    return t;
  }();
  return texts;
}

void BM_EngineReadTime(benchmark::State& state) {
  auto const& texts = Texts();
  zplot::engine_session session;
  for (auto _ : state) {
    double sum = 0;
    // All the texts are read inside one run call, so the cost of entering the session is paid once
    // per iteration and not once per text.
    session.run([&] {
      for (auto const& text : texts) {
        // Cleared for each text, since the format names only date and time of day and a field it
        // leaves alone must not carry over from the text before.
        std::tm t{};
        zplot::gstrptime(text.c_str(), kFormat, &t);
        sum += zplot::gtimegm(&t);
      }
    });
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(texts.size()));
}
BENCHMARK(BM_EngineReadTime)->Unit(benchmark::kMillisecond);

void BM_CLibraryReadTime(benchmark::State& state) {
  auto const& texts = Texts();
  for (auto _ : state) {
    double sum = 0;
    for (auto const& text : texts) {
      std::tm t{};
      strptime(text.c_str(), kFormat, &t);
      sum += static_cast<double>(timegm(&t));
    }
    // Using the sum keeps the optimizer from dropping the parsing as dead work.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(texts.size()));
}
BENCHMARK(BM_CLibraryReadTime)->Unit(benchmark::kMillisecond);

}  // namespace
