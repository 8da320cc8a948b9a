#pragma once

// The data-file reader's side of the reader benchmarks: sessions without a
// deadline, and the sum of the first two values of every point a source
// delivers.
#include <chrono>
#include <cstring>
#include <string>

#include "plot/data/datafile.h"
#include "plot/language/engine_session.h"
#include "plot/language/scanner.h"

namespace zrbench {

inline zplot::session_options LongRuns() {
  zplot::session_options options;
  options.time_limit = std::chrono::hours(24);
  return options;
}

// Opens `path` with the data-source options in `mode` and reads it to its end.
inline double SumOfPairs(zplot::engine_session& session, std::string const& path, char const* options,
                         int mode = zplot::MODE_QUERY) {
  double sum = 0;
  session.run([&] {
    zplot::put_input_line(options, std::strlen(options));
    zplot::num_tokens = zplot::scanner(&zplot::gp_input_line, &zplot::gp_input_line_len);
    zplot::c_token = 0;
    zplot::df_set_plot_mode(mode);
    zplot::df_open(path.c_str(), 7, nullptr);
    double v[zplot::MAXDATACOLS];
    for (int n; (n = zplot::df_readline(v, 2)) != zplot::DF_END;)
      if (n == 2) sum += v[0] + v[1];
    zplot::df_close();
  });
  return sum;
}

}  // namespace zrbench
