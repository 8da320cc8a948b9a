// Binary and matrix data through the reader: the first byte picks the plot
// mode, binary defaults and the file's extension (so "filetype=auto" finds
// EDF, AVS and gpbin readers), the first line is a plot element's
// data-source options, the rest are the file's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "fuzz/PlotFuzz.h"
#include "plot/data/datafile.h"
#include "plot/data/plot_records.h"
#include "plot/language/command.h"

namespace {

char const* const kExtensions[] = {".dat", ".edf", ".avs", ".gpbin"};

// One scratch folder for the process, removed with its files when it ends.
struct ScratchFolder {
  ScratchFolder() {
    char const* const tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/zr-fuzz-binary-XXXXXX";
    if (mkdtemp(name.data())) path = name;
  }
  ~ScratchFolder() {
    if (path.empty()) return;
    for (char const* e : kExtensions) unlink((path + "/data" + e).c_str());
    rmdir(path.c_str());
  }
  std::string path;
};

std::string const& Folder() {
  static ScratchFolder const folder;
  return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  if (size == 0 || Folder().empty()) return 0;
  unsigned const settings = data[0];
  std::string const rest(reinterpret_cast<char const*>(data + 1), size - 1);
  std::size_t const newline = rest.find('\n');
  std::string const options = rest.substr(0, newline).c_str();
  std::string const bytes = newline == std::string::npos ? std::string() : rest.substr(newline + 1);
  std::string const path = Folder() + "/data" + kExtensions[(settings >> 3) & 3];
  FILE* const f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);

  zrfuzz::RunPlot([&] {
    zplot::do_string("reset");
    if (settings & 2) zplot::do_string("set datafile binary endian=big");
    if (settings & 4) zplot::do_string("set datafile binary array=4x4 format='%short'");
    if (settings & 32) zplot::do_string("set datafile missing 'NaN'");
    zrfuzz::DataPlot const owner;
    zplot::curve_points* const plot = owner.plot;
    zplot::df_set_plot_mode((settings & 1) ? zplot::MODE_SPLOT : zplot::MODE_PLOT);
    zrfuzz::Scan(options);
    if (zplot::df_open(path.c_str(), 7, plot) < 0) return;
    double v[zplot::MAXDATACOLS];
    for (int points = 0; points < 100000; ++points)
      if (zplot::df_readline(v, 7) == zplot::DF_END) break;
    zplot::df_close();
  });
  return 0;
}
