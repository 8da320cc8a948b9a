// Whole chart scripts through the command interpreter, line by line as the
// plotter bridge feeds them, with the write gate closed.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "fuzz/PlotFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  zplot::session_options options = zrfuzz::FuzzOptions();
  options.writable_folder = "";
  zplot::engine_session session(options);
  session.run_lines(zrfuzz::Lines(zrfuzz::Text(data, size)));
  // Each input starts from the start-up state, and memory does not grow
  // with the names earlier inputs defined.
  session.fresh_state();
  session.clear_user_variables();
  return 0;
}
