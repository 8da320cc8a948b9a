// Time texts read by a time format: the text, a NUL, then the format
// (a format letter it does not know ends the run with an engine error).
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "fuzz/PlotFuzz.h"
#include "plot/language/time.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  std::string const input(reinterpret_cast<char const*>(data), size);
  std::size_t const split = input.find('\0');
  std::string const text = input.substr(0, split);
  std::string const format = split == std::string::npos ? "%Y-%m-%d %H:%M:%S" : input.substr(split + 1).c_str();
  zrfuzz::RunPlot([&] {
    std::tm record{};
    if (zplot::gstrptime(text.c_str(), format.c_str(), &record)) zplot::gtimegm(&record);
  });
  return 0;
}
