// Whole chart scripts through the command interpreter, line by line as the
// plotter bridge feeds them, with the write gate closed.
#include <cstddef>
#include <cstdint>

#include "fuzz/PlotFuzz.h"
#include "plot/language/command.h"
#include "plot/language/reset.h"
#include "plot/language/write_gate.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  zplot::set_writable_folder("");
  std::vector<std::string> const lines = zrfuzz::Lines(zrfuzz::Text(data, size));
  zrfuzz::RunPlot([&] {
    for (std::string const& line : lines) zplot::do_string((line + ";").c_str());
  });
  // Each input starts from the start-up state, and memory does not grow
  // with the names earlier inputs defined.
  zplot::fresh_engine_state();
  zplot::ClearUserVariables();
  zplot::take_engine_diagnostics();
  zplot::take_engine_output();
  return 0;
}
