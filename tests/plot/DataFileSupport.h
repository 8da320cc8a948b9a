#pragma once

// Reading data files in tests: the options are scanned as a plot element's
// text, the file is opened and read to its end inside one session, and the
// results come back as text ("1 2|blank1|title|-", "-" for no values).
#include <charconv>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "plot/data/datafile.h"
#include "plot/data/plot_records.h"
#include "plot/language/util.h"
#include "plot/render/axis.h"

namespace zptest {

struct Reading {
  bool ok = false;
  std::string error;        // the message that ended the run
  std::string diagnostics;  // warnings and errors of the run
  int opened = 0;           // what df_open returned
  std::string lines;        // the df_readline results, "|"-separated
  std::string x_tics;       // "position:label,..." of the x axis's marks
  std::string key_title;    // the plot's title after df_set_key_title
  int key_entries = 0;      // per-point key labels of the plot
};

// Whatever the process's locale.
inline std::string Number(double v, int precision = 10) {
  char text[40];
  auto const end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, precision).ptr;
  return std::string(text, end);
}

inline std::string ResultText(int n, double const* v) {
  switch (n) {
    case zplot::DF_UNDEFINED_VALUE: return "undef";
    case zplot::DF_FIRST_BLANK_LINE: return "blank1";
    case zplot::DF_SECOND_BLANK_LINE: return "blank2";
    case zplot::DF_MISSING_VALUE: return "missing";
    case zplot::DF_KEY_TITLE_FOUND: return "title";
    case zplot::DF_KEY_TITLE_ABSENT: return "notitle";
    default: break;
  }
  if (n == 0) return "-";
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? " " : "") + Number(v[i]);
  return out;
}

inline std::string MarksText(zplot::ticmark const* mark) {
  std::string out;
  for (; mark; mark = mark->next) {
    out += (out.empty() ? "" : ",") + Number(mark->position, 6) + ":";
    out += mark->label ? mark->label : "(null)";
  }
  return out;
}

struct ReadOptions {
  std::vector<std::string> setup;  // script lines run first, after a fresh state
  int max = 7;                     // values wanted per line
  int max_using = 7;
  bool user_title = false;         // the plot's title was given, not made
  std::function<void()> before;    // engine code run just before df_open
  std::function<void()> after;     // and right after it
  ReadOptions& Max(int n) { max = n; return *this; }
  ReadOptions& MaxUsing(int n) { max_using = n; return *this; }
  ReadOptions& UserTitle() { user_title = true; return *this; }
  ReadOptions& Before(std::function<void()> f) { before = std::move(f); return *this; }
  ReadOptions& After(std::function<void()> f) { after = std::move(f); return *this; }
};

inline ReadOptions Setup(std::vector<std::string> lines) {
  ReadOptions o;
  o.setup = std::move(lines);
  return o;
}

// Opens `name` with the option text and reads it to the end.
inline Reading Read(std::string const& name, std::string const& options, ReadOptions const& how = {}) {
  Reading r;
  zplot::engine_session session;
  session.fresh_state();
  if (!how.setup.empty()) {
    zplot::run_result const set = session.run_lines(how.setup);
    if (!set.ok) {
      r.error = "setup: " + set.error;
      return r;
    }
  }
  zplot::curve_points* plot = nullptr;
  zplot::run_result const run = session.run([&] {
    {
      plot = zplot::cp_alloc(0);
      plot->plot_type = zplot::DATA;
      plot->title = zplot::gp_strdup(how.user_title ? "mine" : "auto");
      plot->title_is_auto = !how.user_title;
    }
    if (how.before) how.before();
    ScanLine(options);
    r.opened = zplot::df_open(name.c_str(), how.max_using, plot);
    if (how.after) how.after();
    for (int guard = 0; guard < 100000; ++guard) {
      double v[zplot::MAXDATACOLS] = {};
      int const n = zplot::df_readline(v, how.max);
      if (n == zplot::DF_END) break;
      if (n == zplot::DF_KEY_TITLE_FOUND && plot) zplot::df_set_key_title(plot);
      r.lines += (r.lines.empty() ? "" : "|") + ResultText(n, v);
    }
    zplot::df_close();
  });
  r.ok = run.ok;
  r.error = run.error;
  r.diagnostics = run.diagnostics;
  r.x_tics = MarksText(zplot::axis_array[zplot::FIRST_X_AXIS].ticdef_.user);
  if (plot) {
    r.key_title = plot->title ? plot->title : "";
    for (zplot::text_label const* l = plot->labels ? plot->labels->next : nullptr; l; l = l->next) ++r.key_entries;
    zplot::cp_free(plot);
  }
  return r;
}

// "ok" or the error.
inline std::string Outcome(Reading const& r) { return r.ok ? r.lines : "error: " + r.error; }

}  // namespace zptest
