#pragma once

// Plot commands run in table mode: the table text is the oracle, with the
// records under first_plot for what a table omits.
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "PlotTestSupport.h"
#include "plot/data/plot_request.h"
#include "plot/data/table.h"
#include "plot/render/axis.h"
#include "plot/render/term.h"

namespace zptest {

// A terminal record with no operations: table mode draws nothing.
inline std::remove_pointer_t<decltype(zplot::term)> gTableTerm{};

struct TableOutcome {
  ScriptResult run;
  std::string records;  // what the inspection wrote, inside the same session
};

// After a fresh state, with the table on and `term` a minimal record: the
// lines, then `inspect` in the same session.
inline TableOutcome Table(std::vector<std::string> lines, std::function<std::string()> const& inspect = {}) {
  zplot::engine_session session;
  TableOutcome out;
  if (!session.fresh_state().ok) return out;
  zplot::term = &gTableTerm;
  lines.insert(lines.begin(), "set table");
  zplot::run_result const run = session.run_lines(lines);
  out.run = {run.ok, run.diagnostics, run.output};
  if (inspect) session.run([&] { out.records = inspect(); });
  zplot::term = nullptr;
  return out;
}

// `command` in table mode with the table going to a full device: the error
// it ends with, and whether the next fresh state, which closes the table,
// comes about.
struct FullTableOutcome {
  std::string error;
  bool closed = false;
};

inline FullTableOutcome TableOntoFullDevice(std::string const& command) {
  zplot::engine_session session;
  FullTableOutcome out;
  if (!session.fresh_state().ok) return out;
  zplot::term = &gTableTerm;
  zplot::run_result const r = session.run([&] {
    zplot::table_mode = true;
    zplot::table_outfile = std::fopen("/dev/full", "w");
    zplot::do_string(command.c_str());
  });
  zplot::term = nullptr;
  out.error = r.error;
  out.closed = session.fresh_state().ok;
  return out;
}

// "[min:max]" of the axis's last live range.
inline std::string Range(int ax) {
  std::ostringstream s;
  s << "[" << zplot::axis_array[ax].min << ":" << zplot::axis_array[ax].max << "]";
  return s.str();
}

// The lines a table writes before a curve's points.
inline std::string Header(int i, int n, int points, std::string const& title, std::string const& columns = "") {
  std::string h = "\n# Curve " + std::to_string(i) + " of " + std::to_string(n) + ", " + std::to_string(points) +
                  " points";
  if (!title.empty()) h += "\n# Curve title: \"" + title + "\"";
  return h + "\n# x y" + columns + " type\n";
}

}  // namespace zptest
