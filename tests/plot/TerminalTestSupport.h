#pragma once

// Drawing through the terminal layer in tests: a dumb page of a given size,
// and a terminal row that records what the layer and the enhanced-text
// parser hand it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "PlotTestSupport.h"
#include "plot/render/term.h"

namespace zptest {

// The page the drawing makes on "dumb" with `options`, through a page
// bracket of the terminal layer; the session's script run afterwards puts
// the start-up terminal back.
struct DrawnPage {
  bool ok = false;
  std::string page;         // the engine's output
  std::string diagnostics;  // warnings of the drawing
};

inline DrawnPage DumbPage(std::string const& options, std::function<void()> const& draw) {
  zplot::engine_session session;
  DrawnPage d;
  zplot::run_result const chosen = session.do_string("set terminal dumb " + options);
  if (!chosen.ok) {
    d.diagnostics = chosen.diagnostics;
    return d;
  }
  zplot::run_result const r = session.run([&] {
    zplot::term_start_plot();
    draw();
    zplot::term_end_plot();
  });
  session.run_script({});
  d.ok = r.ok;
  d.page = r.output;
  d.diagnostics = r.diagnostics;
  return d;
}

// What a recording row was handed, one line per call.
inline std::vector<std::string> gRecorded;

inline zplot::term_entry RecordingRow() {
  zplot::term_entry t{};
  t.name = "recorder";
  t.xmax = t.ymax = 1000;
  t.v_char = 10;
  t.h_char = 4;
  t.put_text = [](unsigned x, unsigned y, char const* text) {
    gRecorded.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + text);
  };
  t.justify_text = [](int) { return false; };
  t.text_angle = [](int) { return true; };
  t.linetype = [](int lt) { gRecorded.push_back("linetype " + std::to_string(lt)); };
  t.enhanced_open = [](char const* font, double size, double base, bool width, bool show, int overprint) {
    char line[200];
    std::snprintf(line, sizeof line, "open '%s' %g %g %d %d %d", font, size, base, width, show, overprint);
    gRecorded.push_back(line);
  };
  t.enhanced_writec = [](int c) { gRecorded.push_back(std::string("c ") + static_cast<char>(c)); };
  t.enhanced_flush = [] { gRecorded.push_back("flush"); };
  return t;
}

// A recording row of 1000 × 800 units, characters 10 × 20, that logs each
// move, vector, point, arrow and text to `Log`, one line a call; pen
// changes go nowhere.
template <std::vector<std::string>& Log>
zplot::term_entry DrawingRecorder() {
  zplot::term_entry t = RecordingRow();
  t.xmax = 1000;
  t.ymax = 800;
  t.h_char = 10;
  t.v_char = 20;
  t.flags = 0;
  t.pointsize = [](double) {};
  t.linewidth = [](double) {};
  t.linetype = [](int) {};
  t.move = [](unsigned x, unsigned y) { Log.push_back("move " + std::to_string(x) + "," + std::to_string(y)); };
  t.vector = [](unsigned x, unsigned y) { Log.push_back("vector " + std::to_string(x) + "," + std::to_string(y)); };
  t.point = [](unsigned x, unsigned y, int n) {
    Log.push_back("point " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(n));
  };
  t.arrow = [](unsigned sx, unsigned sy, unsigned ex, unsigned ey, int head) {
    Log.push_back("arrow " + std::to_string(sx) + "," + std::to_string(sy) + " " + std::to_string(ex) + "," +
                  std::to_string(ey) + " head " + std::to_string(head));
  };
  t.put_text = [](unsigned x, unsigned y, char const* text) {
    Log.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + text);
  };
  return t;
}

// Gives the row filled polygons and boxes that log to `Log`.
template <std::vector<std::string>& Log>
void RecordFills(zplot::term_entry& t) {
  t.filled_polygon = [](int n, zplot::corner_point* c) {
    std::string line = "polygon " + std::to_string(c[0].style);
    for (int i = 0; i < n; ++i) line += " " + std::to_string(c[i].x) + "," + std::to_string(c[i].y);
    Log.push_back(line);
  };
  t.fillbox = [](int style, unsigned x, unsigned y, unsigned w, unsigned h) {
    Log.push_back("box " + std::to_string(style) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                  std::to_string(w) + "x" + std::to_string(h));
  };
}

struct Recorded {
  bool ok = false;
  std::string diagnostics;
  std::vector<std::string> calls;
};

// After "reset" and the lines, `draw` on `row` in a run of its own: what
// `log` gathered meanwhile.
inline Recorded RecordDrawing(std::vector<std::string>& log, zplot::term_entry row, std::vector<std::string> lines,
                              std::function<void()> const& draw) {
  log.clear();
  RunResult const r = DrawAfter(std::move(lines), [&] {
    ScopedTerminal const recording(&row);
    draw();
  });
  return Recorded{r.ok, r.diagnostics, log};
}

}  // namespace zptest
