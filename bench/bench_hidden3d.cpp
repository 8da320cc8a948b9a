// A 100 x 100 surface drawn with hidden-line removal beside the same mesh
// lines projected and drawn straight, both to a terminal that discards; and
// whole splot pages on the cairo terminal, each beside another page run in
// turn in each iteration: a 100 x 100 function surface with hidden3d beside
// the same lines without it, and the surface in pm3d colours in depth order
// beside scan order.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/PairTiming.h"

#include "bench/PlotBench.h"
#include "plot/data/surface_records.h"
#include "plot/language/engine_session.h"
#include "plot/render/axis.h"
#include "plot/render/graph3d_project.h"
#include "plot/render/hidden3d.h"
#include "plot/render/term.h"
#include "plot/render/term_draw.h"
#include "plot/render/term_layer.h"

namespace {

constexpr int kSide = 100;

zplot::surface_points* Surface() { return zrbench::SmoothSurface(kSide, zplot::LINES); }

zplot::term_entry Discard() {
  zplot::term_entry t{};
  t.name = "discard";
  t.xmax = t.ymax = 1000;
  t.move = [](unsigned, unsigned) {};
  t.vector = [](unsigned, unsigned) {};
  t.linetype = [](int) {};
  t.linewidth = [](double) {};
  t.pointsize = [](double) {};
  t.point = [](unsigned, unsigned, int) {};
  return t;
}

// The default view (60, 30) of the box [0:10]^3 on a 1000 x 1000 page.
void View() {
  using namespace zplot;
  for (int a : {FIRST_X_AXIS, FIRST_Y_AXIS, FIRST_Z_AXIS}) {
    axis_array[a].min = 0;
    axis_array[a].max = 10;
  }
  floor_z = 0;
  ceiling_z = 10;
  xscale3d = yscale3d = zscale3d = 0.2;
  xcenter3d = ycenter3d = zcenter3d = 0;
  xmiddle = ymiddle = 500;
  xscaler = yscaler = 400;
  view_transform(60, 30, 1, trans_mat);
  canvas = bounding_box{0, 999, 0, 999};
  plot_bounds = canvas;
}

// Every along and across line of the grid, projected and drawn.
void Straight(zplot::surface_points* sp) {
  using namespace zplot;
  iso_curve* previous = nullptr;
  for (iso_curve* c = sp->iso_curves; c; previous = c, c = c->next) {
    for (int i = 0; i < c->p_count; ++i) {
      mesh_vertex a, b;
      map3d_xyz(c->points[i].x, c->points[i].y, c->points[i].z, &a);
      if (i > 0) {
        map3d_xyz(c->points[i - 1].x, c->points[i - 1].y, c->points[i - 1].z, &b);
        draw3d_line_unconditional(&a, &b, &sp->lp_properties, 0);
      }
      if (previous) {
        map3d_xyz(previous->points[i].x, previous->points[i].y, previous->points[i].z, &b);
        draw3d_line_unconditional(&a, &b, &sp->lp_properties, 0);
      }
    }
  }
}

void BM_Surface(benchmark::State& state, bool hidden) {
  zplot::engine_session session;
  zplot::term_entry row = Discard();
  zplot::surface_points* sp = nullptr;
  auto ok = [](zplot::run_result const& r) {
    if (!r.ok) std::abort();
  };
  ok(session.run([&] { sp = Surface(); }));
  for (auto _ : state) {
    ok(session.run([&] {
      zplot::term_entry* const saved = zplot::term;
      zplot::term = &row;
      View();
      if (hidden) {
        zplot::init_hidden_line_removal();
        zplot::reset_hidden_line_removal();
        zplot::plot3d_hidden(sp, 1);
        zplot::term_hidden_line_removal();
      } else {
        Straight(sp);
      }
      zplot::term = saved;
    }));
  }
  ok(session.run([&] { zplot::sp_free(sp); }));
}

BENCHMARK_CAPTURE(BM_Surface, hidden3d, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Surface, straight, false)->Unit(benchmark::kMillisecond);

constexpr int kWidth = 800, kHeight = 600;

// The two scripts in turn on one 800 x 600 image page each, in one session
// per page; "ratio" is the first script's time over the second's.
void BM_SplotPagePair(benchmark::State& state, std::vector<std::string> const& first,
                      std::vector<std::string> const& second) {
  using surface_ptr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
  using context_ptr = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;
  struct page {
    surface_ptr surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight), cairo_surface_destroy};
    context_ptr cr{cairo_create(surface.get()), cairo_destroy};
    std::unique_ptr<zplot::engine_session> session;
    std::vector<std::string> script;
    bool Draw() {
      cairo_save(cr.get());
      cairo_set_source_rgb(cr.get(), 1, 1, 1);
      cairo_paint(cr.get());
      cairo_restore(cr.get());
      bool const ok = session->run_script(script).ok;
      cairo_surface_flush(surface.get());
      return ok;
    }
  };
  page pages[2];
  for (int i = 0; i < 2; ++i) {
    zplot::session_options options;
    options.time_limit = std::chrono::hours(1);
    options.terminal.cairo = pages[i].cr.get();
    options.terminal.width = kWidth;
    options.terminal.height = kHeight;
    pages[i].session = std::make_unique<zplot::engine_session>(options);
    pages[i].script = {"reset", "set isosamples 100,100", "set samples 100,100"};
    auto const& own = i == 0 ? first : second;
    pages[i].script.insert(pages[i].script.end(), own.begin(), own.end());
    if (!pages[i].Draw()) std::abort();
  }
  zrbench::RunPaired(
      state, [&] { return pages[0].Draw(); }, [&] { return pages[1].Draw(); }, "first_s", "second_s",
      100L * 100L);
}

std::string const kFunctionSurface = "splot [-1:1][-1:1] sin(3*x)*cos(3*y) notitle";

BENCHMARK_CAPTURE(BM_SplotPagePair, hidden3d_over_plain_lines,
                  std::vector<std::string>{"set hidden3d", kFunctionSurface},
                  std::vector<std::string>{kFunctionSurface})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_SplotPagePair, pm3d_depthorder_over_scans,
                  std::vector<std::string>{"set pm3d depthorder", kFunctionSurface + " with pm3d"},
                  std::vector<std::string>{"set pm3d scansautomatic", kFunctionSurface + " with pm3d"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

}  // namespace
