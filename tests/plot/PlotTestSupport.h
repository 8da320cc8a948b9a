#pragma once

// Running pieces of the plotting engine from tests: always through an engine
// session, which hands back the run's own texts.
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/TestSupport.h"
#include "plot/data/plot_records.h"
#include "plot/language/command.h"

#include "plot/language/engine_session.h"
#include "plot/language/scanner.h"
#include "plot/language/streams.h"
#include "plot/render/term.h"

namespace zptest {

struct RunResult {
  bool ok = false;
  std::string diagnostics;
};

template <class F>
RunResult RunEngine(F&& body) {
  zplot::engine_session session;
  zplot::run_result const run = session.run(std::forward<F>(body));
  return RunResult{run.ok, run.diagnostics};
}

// Puts the line into the input buffer and scans it (inside a run).
inline void ScanLine(std::string const& line) {
  zplot::put_input_line(line.c_str(), line.size());
  zplot::num_tokens = 0;
  zplot::num_tokens = zplot::scanner(&zplot::gp_input_line, &zplot::gp_input_line_len);
  zplot::c_token = 0;
}

struct ScriptResult {
  bool ok = false;
  std::string diagnostics;  // errors, warnings, print, show
  std::string output;       // the engine's standard output
};

// Runs the lines one by one through the interpreter in one run, as the
// plotter bridge does (each line ended by ";").
inline ScriptResult RunScript(std::vector<std::string> const& lines, zplot::session_options const& options = {}) {
  zplot::engine_session session(options);
  zplot::run_result const run = session.run_lines(lines);
  return ScriptResult{run.ok, run.diagnostics, run.output};
}

// Points the engine's terminal at `row` while it lives (inside a run).
class ScopedTerminal {
 public:
  explicit ScopedTerminal(zplot::term_entry* row) : mSaved(zplot::term) { zplot::term = row; }
  ~ScopedTerminal() { zplot::term = mSaved; }
  ScopedTerminal(ScopedTerminal const&) = delete;
  ScopedTerminal& operator=(ScopedTerminal const&) = delete;

 private:
  zplot::term_entry* mSaved;
};

// "reset" and the lines, then `draw` in a run of its own, then "reset"
// again. A script that fails is the result, and `draw` does not run.
template <class Draw>
RunResult DrawAfter(std::vector<std::string> lines, Draw&& draw) {
  lines.insert(lines.begin(), "reset");
  ScriptResult const set = RunScript(lines);
  if (!set.ok) return RunResult{false, set.diagnostics};
  RunResult const r = RunEngine(std::forward<Draw>(draw));
  RunScript({"reset"});
  return r;
}

// A python3 that imports the modules (as "numpy, scipy"), or "".
inline std::string PythonWith(std::string const& modules) {
  for (char const* candidate : {"python3", "/usr/bin/python3"})
    if (zrtest::Run(std::string(candidate) + " -c 'import " + modules + "' 2>/dev/null").status == 0)
      return candidate;
  return "";
}

// The numbers of each non-empty line, as an oracle prints them.
inline std::vector<std::vector<double>> NumberRows(std::string const& text) {
  std::vector<std::vector<double>> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::vector<double> row;
    for (double v; fields >> v;) row.push_back(v);
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

// The fresh engine state of a session of its own; false when it failed.
inline bool FreshState() { return zplot::engine_session().fresh_state().ok; }

// "ok", or the message of the error that ended the run.
inline std::string ErrorOf(ScriptResult const& r) {
  if (r.ok) return "ok";
  std::size_t const at = r.diagnostics.rfind("line 0: ");
  if (at == std::string::npos || r.diagnostics.size() < at + 10) return r.diagnostics;
  return r.diagnostics.substr(at + 8, r.diagnostics.size() - at - 10);
}

// After "reset" and the lines: the described settings, or "error: <message>".
template <class Describe>
std::string SettingsAfter(std::vector<std::string> lines, Describe describe) {
  lines.insert(lines.begin(), "reset");
  ScriptResult const r = RunScript(lines);
  return r.ok ? describe() : "error: " + ErrorOf(r);
}

// Sets an environment variable while it lives; the old value comes back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(char const* name, char const* value) : mName(name) {
    char const* const old = std::getenv(name);
    mHad = old != nullptr;
    if (old) mOld = old;
    setenv(name, value, 1);
  }
  ~ScopedEnvironment() {
    if (mHad)
      setenv(mName.c_str(), mOld.c_str(), 1);
    else
      unsetenv(mName.c_str());
  }
  ScopedEnvironment(ScopedEnvironment const&) = delete;
  ScopedEnvironment& operator=(ScopedEnvironment const&) = delete;

 private:
  std::string mName;
  bool mHad = false;
  std::string mOld;
};

inline std::string TokenText(int t) {
  return std::string(zplot::gp_input_line + zplot::token[t].start_index, zplot::token[t].length);
}

}  // namespace zptest

#include "plot/language/eval.h"
#include "plot/language/parse.h"

namespace zptest {

// The value of one expression, evaluated in a run.
struct Evaluated {
  bool ok = false;           // no engine error
  bool undefined = false;    // the evaluator's undefined flag
  zplot::gp_value value;     // the result (texts copied into `text`)
  std::string text;
  std::string diagnostics;
};

inline Evaluated Evaluate(std::string const& expression) {
  Evaluated e;
  auto const r = RunEngine([&] {
    ScanLine(expression);
    zplot::gp_value v;
    zplot::evaluate_at(zplot::temp_at(), &v);
    e.undefined = zplot::undefined;
    if (v.type == zplot::STRING) {
      e.text = v.v.string_val ? v.v.string_val : "";
      zplot::gpfree_string(&v);
      v.type = zplot::STRING;
      v.v.string_val = nullptr;
    }
    e.value = v;
  });
  e.ok = r.ok;
  e.diagnostics = r.diagnostics;
  return e;
}

// Runs a definition statement such as "f(x) = x**2" or "a = 3".
inline RunResult Define(std::string const& statement) {
  return RunEngine([&] {
    ScanLine(statement);
    zplot::define();
  });
}

// "INT 3", "CMPLX 3.5 0", "STRING abc", with "undefined " in front when set.
inline std::string Describe(Evaluated const& e) {
  if (!e.ok) return "error: " + e.diagnostics;
  std::string out = e.undefined ? "undefined " : "";
  char text[96];
  switch (e.value.type) {
    case zplot::INT: std::snprintf(text, sizeof text, "INT %d", e.value.v.int_val); break;
    case zplot::CMPLX:
      std::snprintf(text, sizeof text, "CMPLX %.17g %.17g", e.value.v.cmplx_val.real, e.value.v.cmplx_val.imag);
      break;
    case zplot::STRING: return out + "STRING " + e.text;
    default: std::snprintf(text, sizeof text, "kind %d", e.value.type);
  }
  return out + text;
}

// numpy's rotations of the 3D view about z and x (row vectors on the left),
// the start of every projection oracle.
inline constexpr char kNumpyViewRotations[] = R"(import numpy as np
def rz(a):
    c, s = np.cos(np.radians(a)), np.sin(np.radians(a))
    return np.array([[c, -s, 0, 0], [s, c, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]])
def rx(a):
    c, s = np.cos(np.radians(a)), np.sin(np.radians(a))
    return np.array([[1, 0, 0, 0], [0, c, -s, 0], [0, s, c, 0], [0, 0, 0, 1]])
)";

// A point of a surface record the test builds; the colour slot is ylow.
inline zplot::coordinate SurfacePoint(double x, double y, double z, zplot::coord_type type = zplot::INRANGE,
                                      double colour = 0) {
  zplot::coordinate c;
  c.x = x;
  c.y = y;
  c.z = z;
  c.type = type;
  c.ylow = colour;
  return c;
}

}  // namespace zptest
