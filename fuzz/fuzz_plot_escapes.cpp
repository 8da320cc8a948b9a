// Backslash escapes (parse_esc) on raw text, and quoted tokens of a scanned
// line copied out without their quotes (quote_str) into small and large buffers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/PlotFuzz.h"
#include "plot/language/util.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  std::string const text = zrfuzz::Text(data, size).c_str();
  std::vector<char> copy(text.begin(), text.end());
  copy.push_back('\0');
  zplot::parse_esc(copy.data());
  zrfuzz::RunPlot([&] {
    zrfuzz::Scan(text);
    for (int t = 0; t < zplot::num_tokens; ++t) {
      if (!zplot::isstring(t)) continue;
      for (int room : {1, 3, zplot::token_len(t) + 1}) {
        std::vector<char> out(static_cast<std::size_t>(room));
        zplot::quote_str(out.data(), t, room);
      }
      char* captured = nullptr;
      zplot::m_quote_capture(&captured, t, t);
      std::free(captured);
    }
  });
  return 0;
}
