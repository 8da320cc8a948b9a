#pragma once

// Drawing through the terminal layer in tests: a dumb page of a given size,
// and a terminal row that records what the layer and the enhanced-text
// parser hand it.
#include <functional>
#include <string>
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

}  // namespace zptest
