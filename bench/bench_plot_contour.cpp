// Contouring a 400 x 400 grid of a wavy surface at 10 automatic levels, for
// each smoothing kind: the mesh, the level scans, tracing and the records.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "plot/data/contour.h"
#include "plot/data/plot_records.h"
#include "plot/language/command.h"
#include "plot/language/engine_session.h"

namespace {

// Measures contouring of one fixed grid, once for each smoothing kind. The settings and the grid
// are prepared in a session run before the timed loop; each iteration then contours the grid,
// walks the resulting chain to count it and frees it. The grid is reused throughout and freed in a
// last run, which also resets the settings.
constexpr int kSide = 400;

zplot::iso_curve* Grid() {
  zplot::iso_curve* head = nullptr;
  zplot::iso_curve** tail = &head;
  for (int i = 0; i < kSide; ++i) {
    zplot::iso_curve* const c = zplot::iso_alloc(kSide);
    c->p_count = kSide;
    for (int j = 0; j < kSide; ++j) {
      // y also grows slightly with j, so the rows slant: at i = 1, j = 100 the point has x = 5 and
      // y = 0.35, not 0.05.
      double const x = j * 0.05, y = i * 0.05 + 0.003 * j;
      c->points[j].x = x;
      c->points[j].y = y;
      c->points[j].z = std::sin(x) * std::cos(0.7 * y) + 0.1 * std::sin(3.1 * x * y);
    }
    *tail = c;
    tail = &c->next;
  }
  return head;
}

void BM_Contour(benchmark::State& state, char const* kind) {
  zplot::engine_session session;
  zplot::iso_curve* grid = nullptr;
  auto ok = [](zplot::run_result const& r) {
    if (!r.ok) std::abort();
  };
  ok(session.run([&] {
    zplot::do_string((std::string("set cntrparam ") + kind).c_str());
    zplot::do_string("set cntrparam levels auto 10");
    grid = Grid();
  }));
  long records = 0, levels = 0;
  for (auto _ : state) {
    ok(session.run([&] {
      zplot::contour_line* const chain = zplot::contour(kSide, grid);
      // Cleared in each iteration, so the counters describe one contouring and not the sum over
      // iterations.
      records = levels = 0;
      for (auto const* c = chain; c; c = c->next) {
        ++records;
        levels += c->new_level;
      }
      zplot::contour_free(chain);
    }));
  }
  state.counters["records"] = static_cast<double>(records);
  state.counters["levels"] = static_cast<double>(levels);
  ok(session.run([&] {
    while (grid) {
      // Read before the curve that holds it is freed.
      zplot::iso_curve* const next = grid->next;
      zplot::iso_free(grid);
      grid = next;
    }
    zplot::do_string("reset");
  }));
}

BENCHMARK_CAPTURE(BM_Contour, linear, "linear")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Contour, cubicspline, "cubicspline")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Contour, bspline, "bspline")->Unit(benchmark::kMillisecond);

}  // namespace
