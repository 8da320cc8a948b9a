// Plotting-language expressions: each line is a definition ("f(x) = ...",
// "a = ...") or an expression, compiled and evaluated.
#include <cstddef>
#include <cstdint>

#include "fuzz/PlotFuzz.h"
#include "plot/language/eval.h"
#include "plot/language/parse.h"
#include "plot/language/util.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  for (std::string const& line : zrfuzz::Lines(zrfuzz::Text(data, size))) {
    zrfuzz::RunPlot([&] {
      zrfuzz::Scan(line);
      if (zplot::num_tokens == 0) return;
      if (zplot::is_definition(0)) {
        zplot::define();
        return;
      }
      zplot::value_holder result;
      zplot::evaluate_at(zplot::temp_at(), result.get());
    });
  }
  return 0;
}
