#pragma once

// What the plot and chart benchmarks share: a session drawing on a cairo
// context or writing tables nowhere, a smooth surface record, and a chart
// control holding properties.
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>

#include "LT/LContainer.h"
#include "LT/zsControlProperties.h"
#include "plot/data/surface_records.h"
#include "plot/data/table.h"
#include "plot/language/engine_session.h"
#include "plot/language/style.h"
#include "plot/render/term.h"
#include "tests/common/MapControl.h"

namespace zrbench {

// A session whose terminal draws on `cr`, a page of width × height pixels,
// with time enough for any benchmark run.
inline zplot::session_options CairoSessionOptions(cairo_t* cr, int width, int height) {
  zplot::session_options options;
  options.time_limit = std::chrono::hours(1);
  options.terminal.cairo = cr;
  options.terminal.width = width;
  options.terminal.height = height;
  return options;
}

// A terminal record with no operations: table mode draws nothing.
inline std::remove_pointer_t<decltype(zplot::term)> gBareTerminal{};

// From now on the session's plots write their tables to a discarding stream
// (its next fresh state closes it) and draw nothing.
inline void DiscardTables(zplot::engine_session& session) {
  session.run([] {
    zplot::term = &gBareTerminal;
    zplot::table_mode = true;
    zplot::table_outfile = std::fopen("/dev/null", "w");
  });
}

// A side × side grid over [0:0.1 side)² of 5 + 4 sin x cos 0.7y, in `style`
// (made inside a run: the engine allocates it).
inline zplot::surface_points* SmoothSurface(int side, zplot::PLOT_STYLE style) {
  zplot::surface_points* sp = zplot::sp_alloc(side, 0, 0, side);
  sp->plot_type = zplot::DATA3D;
  sp->plot_style = style;
  sp->grid_topology = true;
  sp->iso_count = side;
  int j = 0;
  for (zplot::iso_curve* c = sp->iso_curves; c; c = c->next, ++j) {
    c->p_count = side;
    for (int i = 0; i < side; ++i) {
      double const x = i * 0.1, y = j * 0.1;
      c->points[i].x = x;
      c->points[i].y = y;
      c->points[i].z = 5 + 4 * std::sin(x) * std::cos(0.7 * y);
    }
  }
  return sp;
}


// The description of a chart with one data plot of `query`, titled `title`.
inline std::wstring OneDataPlot(char const* query, std::wstring const& title) {
  LT::LContainer plot;
  plot.Write(L"/Enabled", true);
  plot.Write(L"/Query", std::wstring(query, query + std::char_traits<char>::length(query)));
  plot.Write(L"/Title", title);
  std::wstring plotXml, xml;
  plot.SaveToXML(plotXml);
  LT::LContainer data;
  data.Write(L"/Data0", plotXml);
  data.SaveToXML(xml);
  return xml;
}

}  // namespace zrbench
