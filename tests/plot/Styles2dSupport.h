#pragma once

// A recording terminal over a prepared plot area for the styles the 2D
// driver draws itself: axes x and y over [0:10] on [100:900] × [50:750],
// hand-made plot records, and the calls the terminal was handed.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "PlotTestSupport.h"
#include "TerminalTestSupport.h"
#include "plot/data/plot_records.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/term.h"

namespace zptest {

inline std::vector<std::string> gStyleCalls;

inline void StyleCall(std::string line) { gStyleCalls.push_back(std::move(line)); }

// What each optional operation of the row is; `fill` false takes away
// fillbox and filled_polygon, `image` false the image operation.
struct recorder_options {
  bool fill = true;
  bool image = true;
  int flags = 0;
  unsigned h_tic = 8;
};

inline zplot::term_entry StyleRecorder(recorder_options const& o) {
  zplot::term_entry t = DrawingRecorder<gStyleCalls>();
  t.h_tic = o.h_tic;
  t.v_tic = 6;
  t.flags = o.flags;
  t.move = [](unsigned x, unsigned y) { StyleCall("move " + std::to_string(int(x)) + "," + std::to_string(int(y))); };
  t.vector = [](unsigned x, unsigned y) {
    StyleCall("vector " + std::to_string(int(x)) + "," + std::to_string(int(y)));
  };
  t.set_color = [](zplot::colorspec const* c) {
    char line[80];
    if (c->type == zplot::TC_RGB)
      std::snprintf(line, sizeof line, "rgb %06x", static_cast<unsigned>(c->lt));
    else
      std::snprintf(line, sizeof line, "gray %.6g", c->value);
    StyleCall(line);
  };
  t.make_palette = [](zplot::sm_palette_type*) { return 0; };
  if (o.fill) RecordFills<gStyleCalls>(t);
  if (o.image) {
    t.image = [](unsigned cols, unsigned rows, double* v, zplot::corner_point* c, int mode) {
      std::string line = "image " + std::to_string(cols) + "x" + std::to_string(rows) + " mode " +
                         std::to_string(mode);
      for (int i = 0; i < 4; ++i) line += " " + std::to_string(c[i].x) + "," + std::to_string(c[i].y);
      int const planes = mode == 0 ? 1 : mode == 1 ? 3 : 4;
      char value[32];
      for (unsigned i = 0; i < cols * rows * unsigned(planes); ++i) {
        std::snprintf(value, sizeof value, " %.4g", v[i]);
        line += value;
      }
      StyleCall(line);
    };
  }
  t.path = nullptr;
  return t;
}

// Axes x, y, x2, y2 over [0:10] on the plot area; cb over [0:10].
inline void PrepareAxes(zplot::bounding_box const& area) {
  using namespace zplot;
  plot_bounds = area;
  clip_area = &plot_bounds;
  for (int ax : {FIRST_X_AXIS, SECOND_X_AXIS, FIRST_Y_AXIS, SECOND_Y_AXIS}) {
    axis& a = axis_array[ax];
    bool const x = (ax & 3) == FIRST_X_AXIS;
    a.min = 0;
    a.max = 10;
    a.term_low = x ? area.xleft : area.ybot;
    a.term_high = x ? area.xright : area.ytop;
    a.term_per_unit = (a.term_high - a.term_low) / 10.0;
    a.term_zero_pos = a.term_low;
  }
  axis_array[COLOR_AXIS].min = 0;
  axis_array[COLOR_AXIS].max = 10;
  x_axis = FIRST_X_AXIS;
  y_axis = FIRST_Y_AXIS;
}

// A data plot of the style over the points, each marked in or out of
// [0:10] × [0:10] unless it is undefined already.
inline zplot::curve_points* MakePlot(int style, std::vector<zplot::coordinate> points) {
  using namespace zplot;
  curve_points* plot = cp_alloc(static_cast<int>(points.size()) + 1);
  plot->plot_type = DATA;
  plot->plot_style = style;
  plot->x_axis = FIRST_X_AXIS;
  plot->y_axis = FIRST_Y_AXIS;
  for (coordinate& p : points) {
    if (p.type == UNDEFINED) continue;
    bool const in = p.x >= 0 && p.x <= 10 && p.y >= 0 && p.y <= 10;
    p.type = in ? INRANGE : OUTRANGE;
  }
  for (std::size_t i = 0; i < points.size(); ++i) plot->points[i] = points[i];
  plot->p_count = static_cast<int>(points.size());
  return plot;
}

inline zplot::coordinate Pt(double x, double y) {
  zplot::coordinate c;
  c.x = c.xlow = c.xhigh = x;
  c.y = c.ylow = c.yhigh = y;
  return c;
}

using StyleRun = Recorded;

// The lines (after "reset"), then `draw` on the recording row with the axes
// prepared; "reset" afterwards.
inline StyleRun DrawStyle(std::vector<std::string> lines, std::function<void()> const& draw,
                          recorder_options const& options = {}) {
  return RecordDrawing(gStyleCalls, StyleRecorder(options), std::move(lines), [&] {
    zplot::canvas = zplot::bounding_box{0, 999, 0, 799};
    PrepareAxes({100, 900, 50, 750});
    draw();
  });
}

inline std::string Joined(std::vector<std::string> const& calls) {
  std::string out;
  for (auto const& c : calls) out += c + "\n";
  return out;
}

// Only the calls that start with `prefix`.
inline std::vector<std::string> Only(std::vector<std::string> const& calls, std::string const& prefix) {
  std::vector<std::string> out;
  for (auto const& c : calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

}  // namespace zptest
