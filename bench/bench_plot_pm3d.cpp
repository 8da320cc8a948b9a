// A 100 x 100 colour surface drawn through the cairo terminal onto a host's
// 800 x 600 image surface (scan order, then depth order with the queue's
// sort), beside the same quadrangles projected once and filled straight
// with cairo in the same colours, timed back to back in each iteration:
// "ratio" is the engine's summed time over the straight drawing's. The same
// surface to a discarding terminal beside the bare projection measures the
// colour-surface work without the terminal's.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "bench/PairTiming.h"
#include "bench/PlotBench.h"
#include "plot/data/surface_records.h"
#include "plot/language/engine_session.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/color_mapping.h"
#include "plot/render/graph3d_project.h"
#include "plot/render/pm3d.h"
#include "plot/render/pm3d_draw.h"
#include "plot/render/term.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kSide = 100;

zplot::surface_points* Surface() { return zrbench::SmoothSurface(kSide, zplot::PM3DSURFACE); }

// The default view (60, 30) of the box [0:10]^3, cb over [0:10], on the
// cairo terminal's page (20 units a pixel).
void View() {
  using namespace zplot;
  for (int a : {FIRST_X_AXIS, FIRST_Y_AXIS, FIRST_Z_AXIS, COLOR_AXIS}) {
    axis_array[a].min = 0;
    axis_array[a].max = 10;
  }
  x_axis = FIRST_X_AXIS;
  y_axis = FIRST_Y_AXIS;
  floor_z = base_z = 0;
  ceiling_z = 10;
  xscale3d = yscale3d = zscale3d = 0.2;
  xcenter3d = ycenter3d = zcenter3d = 0;
  xmiddle = kWidth * 10;
  ymiddle = kHeight * 10;
  xscaler = yscaler = kHeight * 16;
  view_transform(60, 30, 1, trans_mat);
}

struct Straight {
  std::vector<double> x, y;  // four corners a quadrangle, pixels, y down
  std::vector<zplot::rgb_color> colour;
};

// The surface's quadrangles between neighbouring scans, projected, with the
// palette colour of their mean height (what pm3d draws by default).
Straight Project(zplot::surface_points const* sp) {
  using namespace zplot;
  Straight s;
  for (iso_curve const* a = sp->iso_curves; a && a->next; a = a->next) {
    iso_curve const* b = a->next;
    for (int i = 0; i + 1 < kSide; ++i) {
      coordinate const* q[4] = {&a->points[i], &b->points[i], &b->points[i + 1], &a->points[i + 1]};
      double mean = 0;
      for (coordinate const* p : q) {
        double tx = 0, ty = 0;
        map3d_xy_double(p->x, p->y, p->z, &tx, &ty);
        s.x.push_back(tx / 20);
        s.y.push_back(kHeight - ty / 20);
        mean += p->z * 0.25;
      }
      rgb_color c;
      rgb1_from_gray(cb2gray(mean), &c);
      s.colour.push_back(c);
    }
  }
  return s;
}

void FillStraight(cairo_t* cr, Straight const& s) {
  cairo_save(cr);
  for (std::size_t k = 0; k < s.colour.size(); ++k) {
    cairo_set_source_rgb(cr, s.colour[k].r, s.colour[k].g, s.colour[k].b);
    std::size_t const i = 4 * k;
    cairo_move_to(cr, s.x[i], s.y[i]);
    for (std::size_t c = 1; c < 4; ++c) cairo_line_to(cr, s.x[i + c], s.y[i + c]);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void BM_Pm3dOverStraightCairo(benchmark::State& state, char const* order) {
  cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* const cr = cairo_create(surface);
  zplot::engine_session session(zrbench::CairoSessionOptions(cr, kWidth, kHeight));
  auto ok = [](zplot::run_result const& r) {
    if (!r.ok) std::abort();
  };
  ok(session.run_lines({"set terminal cairo", std::string("set pm3d ") + order}));
  zplot::surface_points* sp = nullptr;
  Straight straight;
  ok(session.run([&] {
    sp = Surface();
    View();
    straight = Project(sp);
  }));
  zrbench::pair_times times;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    ok(session.run([&] {
      zplot::term_start_plot();
      View();
      zplot::pm3d_depth_queue_clear();
      zplot::pm3d_draw_one(sp);
      zplot::pm3d_depth_queue_flush();
      zplot::term_end_plot();
    }));
    session.run_script({});
    cairo_surface_flush(surface);
    double const engine = zrbench::Seconds(start);
    start = std::chrono::steady_clock::now();
    FillStraight(cr, straight);
    cairo_surface_flush(surface);
    times.Add(engine, zrbench::Seconds(start));
  }
  times.Report(state, "engine_s", "straight_s");
  ok(session.run([&] { zplot::sp_free(sp); }));
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

BENCHMARK_CAPTURE(BM_Pm3dOverStraightCairo, scans, "scansautomatic")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_Pm3dOverStraightCairo, depthorder, "depthorder")->Unit(benchmark::kMillisecond)->MinTime(2);

// The colour-surface work alone: pm3d to a terminal that discards, beside
// projecting the same quadrangles and looking up their colours.
void BM_Pm3dOverProjection(benchmark::State& state, char const* order) {
  zplot::engine_session session;
  auto ok = [](zplot::run_result const& r) {
    if (!r.ok) std::abort();
  };
  ok(session.run_lines({std::string("set pm3d ") + order}));
  zplot::term_entry row{};
  row.name = "discard";
  row.xmax = row.ymax = 20000;
  row.filled_polygon = [](int, zplot::corner_point*) {};
  row.set_color = [](zplot::colorspec const*) {};
  zplot::surface_points* sp = nullptr;
  ok(session.run([&] { sp = Surface(); }));
  zrbench::pair_times times;
  std::size_t quads = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    ok(session.run([&] {
      zplot::term_entry* const saved = zplot::term;
      zplot::term = &row;
      View();
      zplot::pm3d_depth_queue_clear();
      zplot::pm3d_draw_one(sp);
      zplot::pm3d_depth_queue_flush();
      zplot::term = saved;
    }));
    double const engine = zrbench::Seconds(start);
    start = std::chrono::steady_clock::now();
    ok(session.run([&] {
      View();
      quads += Project(sp).colour.size();
    }));
    times.Add(engine, zrbench::Seconds(start));
  }
  benchmark::DoNotOptimize(quads);
  times.Report(state, "pm3d_s", "projection_s");
  ok(session.run([&] { zplot::sp_free(sp); }));
}

BENCHMARK_CAPTURE(BM_Pm3dOverProjection, scans, "scansautomatic")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pm3dOverProjection, depthorder, "depthorder")->Unit(benchmark::kMillisecond);

}  // namespace
