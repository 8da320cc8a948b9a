#pragma once

// Running pieces of the plotting engine from tests: always inside a run
// scope, with the diagnostics captured.
#include <cstring>
#include <string>
#include <utility>

#include "plot/language/run_scope.h"
#include "plot/language/scanner.h"
#include "plot/language/streams.h"

namespace zptest {

struct RunResult {
  bool ok = false;
  std::string diagnostics;
};

template <class F>
RunResult RunEngine(F&& body) {
  zplot::take_engine_diagnostics();
  RunResult r;
  {
    zplot::run_scope scope;
    r.ok = scope.Run(std::forward<F>(body));
  }
  r.diagnostics = zplot::take_engine_diagnostics();
  return r;
}

// Puts the line into the input buffer and scans it (inside a run).
inline void ScanLine(std::string const& line) {
  while (zplot::gp_input_line_len < line.size() + 1) zplot::extend_input_line();
  std::memcpy(zplot::gp_input_line, line.c_str(), line.size() + 1);
  zplot::num_tokens = 0;
  zplot::num_tokens = zplot::scanner(&zplot::gp_input_line, &zplot::gp_input_line_len);
  zplot::c_token = 0;
}

inline std::string TokenText(int t) {
  return std::string(zplot::gp_input_line + zplot::token[t].start_index, zplot::token[t].length);
}

}  // namespace zptest
