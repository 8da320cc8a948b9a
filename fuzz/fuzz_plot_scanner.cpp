// Chart-script lines through the plotting language's scanner, and the token
// tests over every token it made.
#include <cstddef>
#include <cstdint>

#include "fuzz/PlotFuzz.h"
#include "plot/language/util.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  std::string const line = zrfuzz::Text(data, size).c_str();
  zrfuzz::RunPlot([&] {
    zrfuzz::Scan(line);
    char buffer[64];
    for (int t = 0; t <= zplot::num_tokens; ++t) {
      zplot::isstring(t);
      zplot::isletter(t);
      zplot::almost_equals(t, "pl$ot");
      zplot::copy_str(buffer, t, sizeof buffer);
      zplot::capture(buffer, 0, t, sizeof buffer);
    }
  });
  return 0;
}
