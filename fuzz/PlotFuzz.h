#pragma once
// Runs fuzzer input through the plotting engine: always through a session
// with a short deadline, the run's texts dropped with its result.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "plot/data/plot_records.h"
#include "plot/language/engine_session.h"
#include "plot/language/scanner.h"
#include "plot/language/streams.h"

namespace zrfuzz {

inline zplot::session_options FuzzOptions() {
  zplot::session_options options;
  options.time_limit = std::chrono::milliseconds(300);
  return options;
}

template <class F>
void RunPlot(F&& body) {
  zplot::engine_session session(FuzzOptions());
  session.run(body);
}

inline std::string Text(std::uint8_t const* data, std::size_t size) {
  return std::string(reinterpret_cast<char const*>(data), size);
}

// The input split at line feeds (NUL bytes end a piece's text early).
inline std::vector<std::string> Lines(std::string const& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t const end = text.find('\n', start);
    std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    out.push_back(piece.c_str());
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

// A data plot record for df_open, freed with the object (inside a run).
struct DataPlot {
  DataPlot() : plot(zplot::cp_alloc(0)) { plot->plot_type = zplot::DATA; }
  ~DataPlot() { zplot::cp_free(plot); }
  DataPlot(DataPlot const&) = delete;
  DataPlot& operator=(DataPlot const&) = delete;
  zplot::curve_points* const plot;
};

// A scratch file for the process (in TMPDIR, else /tmp), removed when it
// ends; an empty path when none could be made.
struct ScratchFile {
  explicit ScratchFile(char const* prefix) {
    char const* const tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    int const fd = mkstemp(name.data());
    if (fd >= 0) {
      close(fd);
      path = name;
    }
  }
  ~ScratchFile() {
    if (!path.empty()) unlink(path.c_str());
  }
  ScratchFile(ScratchFile const&) = delete;
  ScratchFile& operator=(ScratchFile const&) = delete;
  std::string path;
};

// Puts a line into the input buffer and scans it (inside a run).
inline void Scan(std::string const& line) {
  zplot::put_input_line(line.c_str(), line.size());
  zplot::num_tokens = 0;
  zplot::num_tokens = zplot::scanner(&zplot::gp_input_line, &zplot::gp_input_line_len);
  zplot::c_token = 0;
}

}  // namespace zrfuzz
