// Data files through the reader: the first byte picks data-file settings,
// the first line is a plot element's data-source options (using, index,
// every, thru, a scanf format), the rest is the file's text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/PlotFuzz.h"
#include "plot/data/datafile.h"
#include "plot/data/plot_records.h"
#include "plot/language/command.h"
#include "plot/render/axis.h"

namespace {

std::string const& DataPath() {
  static zrfuzz::ScratchFile const file("zr-fuzz-datafile");
  return file.path;
}

char const* const kSettings[] = {
    "set datafile separator ','", "set datafile separator \"\\t\"", "set datafile missing '?'",
    "set datafile fortran",       "set key autotitle columnhead",    "set datafile commentschars '#!'",
    "set timefmt '%Y-%m-%d'",     "set samples 7; set isosamples 3",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  if (size == 0) return 0;
  unsigned const settings = data[0];
  std::string const rest = zrfuzz::Text(data + 1, size - 1);
  std::size_t const newline = rest.find('\n');
  std::string const options = rest.substr(0, newline).c_str();
  std::string const text = newline == std::string::npos ? std::string() : rest.substr(newline + 1);
  if (DataPath().empty()) return 0;
  FILE* const f = std::fopen(DataPath().c_str(), "wb");
  if (!f) return 0;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  // "+" and "++" when the text asks for them, else the file.
  std::string const name = text == "+" || text == "++" ? text : DataPath();

  zrfuzz::RunPlot([&] {
    zplot::do_string("reset");
    for (unsigned bit = 0; bit < 8; ++bit)
      if (settings & (1u << bit)) zplot::do_string(kSettings[bit]);
    zrfuzz::DataPlot const owner;
    zplot::curve_points* const plot = owner.plot;
    zrfuzz::Scan(options);
    if (zplot::df_open(name.c_str(), 7, plot) < 0) return;
    if (settings & 0x40) zplot::df_axis[0] = zplot::FIRST_X_AXIS;
    double v[zplot::MAXDATACOLS];
    for (int lines = 0; lines < 10000; ++lines) {
      int const n = zplot::df_readline(v, 7);
      if (n == zplot::DF_END) break;
      if (n == zplot::DF_KEY_TITLE_FOUND) zplot::df_set_key_title(plot);
      for (char* const token : zplot::df_tokens) std::free(zplot::df_parse_string_field(token));
    }
    zplot::df_close();
  });
  return 0;
}
