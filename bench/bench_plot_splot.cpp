// Two roads of splot, each beside a straight program timed back to back in
// each iteration ("ratio" is the engine's summed time over the straight
// one's, "ratio_median" the median of the iterations' own ratios):
// - a 200 x 200 function surface written as a table to a discarding stream,
//   beside evaluating the same compiled function at the same points through
//   evaluate_at;
// - a 50 x 50 and a 200 x 200 function surface drawn with lines on a PNG
//   page through the cairo terminal, beside straight cairo stroking the same
//   iso curves, projected once by the engine, on a page of the same size.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PairTiming.h"
#include "bench/PlotBench.h"
#include "plot/data/plot_request.h"
#include "plot/data/surface_records.h"
#include "plot/data/table.h"
#include "plot/language/command.h"
#include "plot/language/engine_session.h"
#include "plot/language/eval.h"
#include "plot/language/parse.h"
#include "plot/language/scanner.h"
#include "plot/render/graph3d_project.h"
#include "plot/render/term.h"

namespace {

constexpr int kSide = 200;
constexpr char kFunction[] = "sin(x)*cos(y)+x*y/7";

// The function compiled once, as splot compiles it, and evaluated over the
// grid splot samples.
double EvaluateAlone(zplot::engine_session& session) {
  double sum = 0;
  session.run([&] {
    zplot::udf_entry function;
    std::strcpy(zplot::c_dummy_var[0], "x");
    std::strcpy(zplot::c_dummy_var[1], "y");
    zplot::put_input_line(kFunction, std::strlen(kFunction));
    zplot::num_tokens = zplot::scanner(&zplot::gp_input_line, &zplot::gp_input_line_len);
    zplot::c_token = 0;
    zplot::dummy_func = &function;
    zplot::at_type* const at = zplot::perm_at();
    zplot::dummy_func = nullptr;
    double const step = 2.0 / (kSide - 1);
    for (int i = 0; i < kSide; ++i) {
      zplot::Gcomplex(&function.dummy_values[1], -1.0 + i * step, 0.0);
      for (int j = 0; j < kSide; ++j) {
        zplot::Gcomplex(&function.dummy_values[0], -1.0 + j * step, 0.0);
        zplot::gp_value v;
        zplot::evaluate_at(at, &v);
        sum += zplot::real(&v);
      }
    }
    zplot::free_at(at);
  });
  return sum;
}

void BM_SplotTableOverEvaluateAt(benchmark::State& state) {
  zplot::session_options options;
  options.time_limit = std::chrono::hours(24);
  zplot::engine_session session(options);
  auto const setup = session.run_lines({"set hidden3d", "set isosamples 200, 200"});
  if (!setup.ok) std::abort();
  zrbench::DiscardTables(session);
  std::string const command = std::string("splot [-1:1][-1:1] ") + kFunction;
  zrbench::RunPaired(
      state,
      [&] {
        if (!session.run([&] { zplot::do_string(command.c_str()); }).ok) std::abort();
        return 0;
      },
      [&] { return EvaluateAlone(session); }, "splot_s", "evaluate_s", kSide * kSide);
  session.fresh_state();  // closes the table stream
}
BENCHMARK(BM_SplotTableOverEvaluateAt)->Unit(benchmark::kMillisecond)->MinTime(3);

constexpr int kWidth = 800, kHeight = 600;

using surface_ptr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using context_ptr = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

surface_ptr NewPage() {
  return surface_ptr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight), cairo_surface_destroy);
}

void PaintWhite(cairo_t* cr) {
  cairo_save(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_restore(cr);
}

// The page's iso curves as device pixels, projected once by the engine
// after it drew them.
std::vector<std::vector<double>> ProjectedCurves(zplot::engine_session& session) {
  std::vector<std::vector<double>> curves;
  session.run([&] {
    double const sx = static_cast<double>(kWidth) / zplot::term->xmax;
    double const sy = static_cast<double>(kHeight) / zplot::term->ymax;
    for (zplot::iso_curve const* c = zplot::first_3dplot->iso_curves; c; c = c->next) {
      std::vector<double> xy;
      for (int i = 0; i < c->p_count; ++i) {
        double x = 0, y = 0;
        zplot::map3d_xy_double(c->points[i].x, c->points[i].y, c->points[i].z, &x, &y);
        xy.push_back(x * sx);
        xy.push_back(kHeight - y * sy);
      }
      curves.push_back(std::move(xy));
    }
  });
  return curves;
}

void BM_SplotPageOverStraightCairo(benchmark::State& state) {
  long const page_side = state.range(0);
  surface_ptr const engine_page = NewPage(), straight_page = NewPage();
  context_ptr const engine_cr(cairo_create(engine_page.get()), cairo_destroy);
  context_ptr const straight_cr(cairo_create(straight_page.get()), cairo_destroy);
  zplot::session_options options;
  options.time_limit = std::chrono::hours(1);
  options.terminal.cairo = engine_cr.get();
  options.terminal.width = kWidth;
  options.terminal.height = kHeight;
  zplot::engine_session session(options);
  session.do_string("set terminal cairo");
  std::string const side = std::to_string(page_side);
  std::vector<std::string> const script = {"set isosamples " + side + "," + side, "set samples " + side + "," + side,
                                           "splot [-1:1][-1:1] sin(3*x)*cos(3*y) notitle"};
  if (!session.run_lines(script).ok) std::abort();
  std::vector<std::vector<double>> const curves = ProjectedCurves(session);
  session.run_script({});
  std::string const engine_out = zrbench::TempRoot() + "/bench_splot_engine.png";
  std::string const straight_out = zrbench::TempRoot() + "/bench_splot_straight.png";
  zrbench::RunPaired(
      state,
      [&] {
        PaintWhite(engine_cr.get());
        bool const ok = session.run_script(script).ok;
        cairo_surface_flush(engine_page.get());
        cairo_surface_write_to_png(engine_page.get(), engine_out.c_str());
        return ok;
      },
      [&] {
        cairo_t* const cr = straight_cr.get();
        PaintWhite(cr);
        cairo_save(cr);
        cairo_set_line_width(cr, 1);
        cairo_set_source_rgb(cr, 0.58, 0, 0.83);
        for (auto const& xy : curves) {
          if (xy.size() < 4) continue;
          cairo_move_to(cr, xy[0], xy[1]);
          for (std::size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, xy[i], xy[i + 1]);
          cairo_stroke(cr);
        }
        cairo_restore(cr);
        cairo_surface_flush(straight_page.get());
        cairo_surface_write_to_png(straight_page.get(), straight_out.c_str());
        return true;
      },
      "engine_s", "straight_s", 2L * page_side * page_side);
}
BENCHMARK(BM_SplotPageOverStraightCairo)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
