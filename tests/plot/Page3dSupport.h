#pragma once

// A 3D page set by hand on the recording terminal of the style tests: the
// box [0:8]^3 centred at (500, 400) with 300 × 250 units per view unit,
// seen at an angle (projected by numpy for the expectations) or as a map.
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "PlotTestSupport.h"
#include "Styles2dSupport.h"
#include "common/TestSupport.h"
#include "plot/language/set_geometry.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/graph3d_project.h"
#include "plot/render/plot_state.h"
#include "plot/render/term_draw.h"

namespace zptest {

struct view3d {
  double rot_x = 60, rot_z = 30, scale = 1;
  bool map = false;
};

// In the map view the y axis runs reversed (max 0, min 8) and the view
// flips it back: x lands on 350 + 37.5 x, y on 275 + 31.25 y (exact in
// binary), z nowhere.

inline void SetView(view3d const& v) {
  using namespace zplot;
  for (int ax : {FIRST_X_AXIS, FIRST_Y_AXIS, FIRST_Z_AXIS, COLOR_AXIS}) {
    axis_array[ax].min = 0;
    axis_array[ax].max = 8;
  }
  x_axis = FIRST_X_AXIS;
  y_axis = FIRST_Y_AXIS;
  floor_z = 0;
  ceiling_z = 8;
  base_z = 0;
  xscale3d = yscale3d = zscale3d = 0.25;
  xcenter3d = ycenter3d = zcenter3d = 0;
  xmiddle = 500;
  ymiddle = 400;
  xscaler = 300;
  yscaler = 250;
  if (v.map) {
    axis_array[FIRST_Y_AXIS].min = 8;
    axis_array[FIRST_Y_AXIS].max = 0;
    yscale3d = -0.25;
    // Exactly what rotating by 180 degrees about x gives, without the
    // rounding of the sine.
    mat_scale(0.5, -0.5, -0.5, trans_mat);
  } else {
    view_transform(v.rot_x, v.rot_z, v.scale, trans_mat);
  }
  splot_map = v.map ? 1 : 0;
  canvas = bounding_box{0, 999, 0, 799};
  plot_bounds = bounding_box{100, 900, 50, 750};
  clip_area = &canvas;
}

// `draw` on the recording row over the page of `v`, after "reset" and the
// lines; the drawing is a 3D page while it runs.
inline StyleRun Draw3d(view3d const& v, std::vector<std::string> lines, std::function<void()> const& draw,
                       recorder_options const& options = {}) {
  if (v.map) lines.push_back("set view map");
  return RecordDrawing(gStyleCalls, StyleRecorder(options), std::move(lines), [&] {
    struct page_kind {
      page_kind() { zplot::is_3d_plot = true; }
      ~page_kind() { zplot::is_3d_plot = false; }
    } const kind;
    SetView(v);
    draw();
  });
}

// numpy's projection of each (x, y, z) in the view: terminal x and y
// before truncation.
inline std::vector<std::vector<double>> Projected(view3d const& v, std::vector<std::vector<double>> const& points) {
  std::string const python = PythonWith("numpy");
  if (python.empty()) return {};
  std::string const dir = zrtest::TempDir();
  std::string const table = dir + "/points.txt", script = dir + "/project.py";
  {
    std::ofstream out(table);
    out.precision(17);
    for (auto const& p : points) out << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
  }
  std::ofstream(script) << "import sys, numpy as np\n"
                           "ax, az, sc = " << v.rot_x << ", " << v.rot_z << ", " << v.scale << "\n"
                           "c, s = np.cos(np.radians(az)), np.sin(np.radians(az))\n"
                           "rz = np.array([[c, -s, 0, 0], [s, c, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]])\n"
                           "c, s = np.cos(np.radians(ax)), np.sin(np.radians(ax))\n"
                           "rx = np.array([[1, 0, 0, 0], [0, c, -s, 0], [0, s, c, 0], [0, 0, 0, 1]])\n"
                           "m = rz @ rx @ np.diag([sc / 2, sc / 2, sc / 2, 1])\n"
                           "for line in open(sys.argv[1]):\n"
                           "    x, y, z = map(float, line.split())\n"
                           "    r = np.array([x * 0.25 - 1, y * 0.25 - 1, z * 0.25 - 1, 1]) @ m\n"
                           "    print('%.17g %.17g' % (500 + 300 * r[0] / r[3], 400 + 250 * r[1] / r[3]))\n";
  auto const run = zrtest::Run(python + " " + script + " " + table);
  if (run.status != 0) return {};
  return NumberRows(run.output);
}

// "x,y" of the truncated numpy projection.
inline std::string TermPoint(std::vector<double> const& p) {
  return std::to_string(static_cast<int>(p[0])) + "," + std::to_string(static_cast<int>(p[1]));
}

}  // namespace zptest
