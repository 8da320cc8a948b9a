/*
 * Measures how fast text converts between UTF-8, UTF-32, UTF-16 and wide strings, over one shared
 * sample of about a megabyte. MixedUTF8 builds the sample at its first call and the benchmarks
 * read it by reference. Those that start from another encoding convert it once before their timed
 * loop. Output vectors are declared outside the loops and reused, whereas the conversion to a wide
 * string returns a new string in each pass, so its figure includes creating and destroying that
 * string.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "LT/LString.h"

namespace {

// About 1 MB of UTF-8: mostly ASCII with Latin accents, Cyrillic, CJK and
// emoji mixed in, as report texts are.
std::vector<char> const& MixedUTF8() {
  static std::vector<char> const bytes = [] {
    std::wstring piece =
        L"Invoice 2024-001: Grüße aus Köln, total 1.234,50 EUR. Москва, 東京都, "
        L"\U0001F600 ok \U0001F4C8 trend; ";
    // Whole pieces are added until there are at least 1000000 / 1.3, about 769,231, characters;
    // the divisor is the estimated number of UTF-8 bytes per character.
    std::wstring text;
    while (double(text.size()) < 1000000 / 1.3) text += piece;
    std::vector<char> out = LT::ConvertStringToUTF8(text);
    out.pop_back();  // no terminator in the input
    return out;
  }();
  return bytes;
}

void BM_UTF8ToUTF32(benchmark::State& state) {
  auto const& in = MixedUTF8();
  std::vector<unsigned int> out;
  for (auto _ : state) {
    LT::ConvertUTF8ToUTF32(in.data(), in.size(), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_UTF8ToUTF32);

void BM_UTF8ToString(benchmark::State& state) {
  auto const& in = MixedUTF8();
  for (auto _ : state) {
    std::wstring w = LT::ConvertUTF8ToString(in.data(), in.size());
    benchmark::DoNotOptimize(w.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_UTF8ToString);

void BM_UTF32ToUTF8(benchmark::State& state) {
  auto const& in = MixedUTF8();
  std::vector<unsigned int> utf32;
  LT::ConvertUTF8ToUTF32(in.data(), in.size(), utf32);
  // Drops the terminator, so that only text is encoded.
  utf32.pop_back();
  std::vector<char> out;
  for (auto _ : state) {
    LT::ConvertUTF32ToUTF8(utf32.data(), utf32.size(), out);
    benchmark::DoNotOptimize(out.data());
  }
  // Reported per UTF-8 byte produced, comparable with the decoder.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.size()));
}
BENCHMARK(BM_UTF32ToUTF8);

void BM_UTF16RoundTrip(benchmark::State& state) {
  auto const& in = MixedUTF8();
  std::wstring text = LT::ConvertUTF8ToString(in.data(), in.size());
  std::vector<unsigned short> utf16;
  std::vector<unsigned int> utf32;
  for (auto _ : state) {
    LT::ConvertStringToUTF16(text, utf16);
    // The size less one leaves out the terminator; the subtraction relies on the converter never
    // returning an empty vector.
    LT::ConvertUTF16ToUTF32(utf16.data(), utf16.size() - 1, utf32);
    benchmark::DoNotOptimize(utf32.data());
  }
  // Counts the wide source once per pass, though each pass converts twice. It depends on the size
  // of wchar_t, so figures from platforms with 2 and 4 bytes do not compare directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size() * sizeof(wchar_t)));
}
BENCHMARK(BM_UTF16RoundTrip);

}  // namespace
