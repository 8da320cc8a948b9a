// Data surfaces through splot in table mode: the first byte picks settings
// (mappings, gridding modes, hidden lines, palette, log z), the first line
// is what follows the file name in the splot element (data-file options,
// plot options, further elements), the rest is the file's text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/PlotFuzz.h"
#include "plot/language/command.h"

namespace {

std::string const& DataPath() {
  static zrfuzz::ScratchFile const file("zr-fuzz-surface");
  return file.path;
}

char const* const kSettings[] = {
    "set mapping spherical",   "set mapping cylindrical", "set dgrid3d 6,5",   "set dgrid3d 4,4 splines",
    "set hidden3d",            "set pm3d implicit",       "set logscale z",    "set datafile missing '?'",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  if (size == 0 || DataPath().empty()) return 0;
  unsigned const settings = data[0];
  std::string const rest = zrfuzz::Text(data + 1, size - 1);
  std::size_t const newline = rest.find('\n');
  std::string const options = rest.substr(0, newline).c_str();
  std::string const text = newline == std::string::npos ? std::string() : rest.substr(newline + 1);
  FILE* const f = std::fopen(DataPath().c_str(), "wb");
  if (!f) return 0;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  zrfuzz::RunPlot([&] {
    zplot::do_string("reset");
    zplot::do_string("set table");
    zplot::do_string("set samples 5, 4; set isosamples 3, 3");
    for (unsigned bit = 0; bit < 8; ++bit)
      if (settings & (1u << bit)) zplot::do_string(kSettings[bit]);
    std::string const command = "splot '" + DataPath() + "' " + options;
    zplot::do_string(command.c_str());
  });
  return 0;
}
