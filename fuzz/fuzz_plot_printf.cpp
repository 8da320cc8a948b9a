// Number formats: tic formats through gprintf at several values and buffer
// sizes, and the same text as the format of the sprintf function.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/PlotFuzz.h"
#include "plot/language/eval.h"
#include "plot/language/gprintf.h"
#include "plot/language/parse.h"
#include "plot/language/util.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  std::string const format = zrfuzz::Text(data, size).c_str();
  zrfuzz::RunPlot([&] {
    char buffer[128];
    for (double x : {0.0, -1.5, 123456.789, 1e-300, 1e300, std::nan(""), HUGE_VAL})
      for (std::size_t room : {std::size_t(1), std::size_t(5), sizeof buffer})
        zplot::gprintf(buffer, room, format.c_str(), x == 0.0 ? 0.30103 : 1.0, x);
  });
  zrfuzz::RunPlot([&] {
    zplot::fill_gpval_string("GPVAL_fuzz_format", format.c_str());
    zrfuzz::Scan("sprintf(GPVAL_fuzz_format, 1, 2.5, 'x', {1,2}, -7)");
    zplot::value_holder result;
    zplot::evaluate_at(zplot::temp_at(), result.get());
  });
  return 0;
}
