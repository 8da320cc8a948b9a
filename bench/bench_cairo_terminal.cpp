// A 10,000-segment polyline and 1,000 filled polygons drawn through the
// cairo terminal onto a host's 800 × 600 image surface, beside the same
// drawing made straight with cairo, timed back to back in each iteration:
// "ratio" is the terminal's summed time over the straight drawing's.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/PairTiming.h"
#include "bench/PlotBench.h"
#include "plot/language/engine_session.h"
#include "plot/render/term.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kSegments = 10000;
constexpr int kPolygons = 1000;

// Both sides read these same coordinates, held in pixels; only ThroughTerminal converts them to
// the terminal's units.
struct Shapes {
  std::vector<double> line_x, line_y;   // pixels, y down
  std::vector<double> poly_x, poly_y;   // four corners per polygon
};

// Built on the first call and kept for the life of the process, so later iterations only read it.
Shapes const& TheShapes() {
  static Shapes const shapes = [] {
    Shapes s;
    // The loop includes kSegments itself, since 10,000 segments need 10,001 points. x runs from 10
    // to 790 and y stays between 50 and 550, inside the page.
    for (int i = 0; i <= kSegments; ++i) {
      s.line_x.push_back(10 + 780.0 * i / kSegments);
      s.line_y.push_back(300 + 250 * std::sin(i * 0.01) * std::cos(i * 0.0007));
    }
    for (int i = 0; i < kPolygons; ++i) {
      // The remainders scatter the polygons and keep them on the page: x is at most 759 and y at
      // most 559, so the farthest corners reach 794 and 589. For i = 20 the corner is at 20, 540.
      double const x = 20 + (i * 37) % 740, y = 20 + (i * 53) % 540;
      double const cx[4] = {x, x + 30, x + 35, x + 5}, cy[4] = {y, y + 3, y + 30, y + 28};
      for (int k = 0; k < 4; ++k) {
        s.poly_x.push_back(cx[k]);
        s.poly_y.push_back(cy[k]);
      }
    }
    return s;
  }();
  return shapes;
}

void Straight(cairo_t* cr) {
  Shapes const& s = TheShapes();
  // The terminal draws on the same context, so the pen and colour set here are put back at the
  // end.
  cairo_save(cr);
  cairo_set_line_width(cr, 1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_move_to(cr, s.line_x[0], s.line_y[0]);
  for (size_t i = 1; i < s.line_x.size(); ++i) cairo_line_to(cr, s.line_x[i], s.line_y[i]);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 0, 0, 1);
  // The corners lie flat in the arrays, four to a polygon, so i steps by four and k picks the
  // corner.
  for (size_t i = 0; i < s.poly_x.size(); i += 4) {
    cairo_move_to(cr, s.poly_x[i], s.poly_y[i]);
    for (size_t k = 1; k < 4; ++k) cairo_line_to(cr, s.poly_x[i + k], s.poly_y[i + k]);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void ThroughTerminal(zplot::engine_session& session) {
  Shapes const& s = TheShapes();
  session.run([&] {
    // Drawing through zplot::term happens between term_start_plot and term_end_plot, inside the
    // session's run.
    zplot::term_start_plot();
    // The terminal gets 20 units per pixel, with y counted from the bottom: pixel (10, 100)
    // becomes (200, 10000). The casts are to unsigned, so points must stay within the page, as
    // those of TheShapes do.
    auto tx = [](double x) { return static_cast<unsigned>(x * 20); };
    auto ty = [](double y) { return static_cast<unsigned>((kHeight - y) * 20); };
    zplot::term->linetype(0);
    zplot::term->move(tx(s.line_x[0]), ty(s.line_y[0]));
    for (size_t i = 1; i < s.line_x.size(); ++i) zplot::term->vector(tx(s.line_x[i]), ty(s.line_y[i]));
    zplot::term->linetype(2);
    for (size_t i = 0; i < s.poly_x.size(); i += 4) {
      zplot::corner_point corners[4];
      for (size_t k = 0; k < 4; ++k)
        corners[k] = {static_cast<int>(tx(s.poly_x[i + k])), static_cast<int>(ty(s.poly_y[i + k])), 100 << 4 | 1};
      zplot::term->filled_polygon(4, corners);
    }
    zplot::term_end_plot();
  });
  // The caller's clock is still running, so this empty script counts as the terminal's time.
  session.run_script({});
}

void BM_CairoTerminalOverStraightCairo(benchmark::State& state) {
  cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* const cr = cairo_create(surface);
  zplot::engine_session session(zrbench::CairoSessionOptions(cr, kWidth, kHeight));
  // Chosen once before the loop, so that setting up the terminal is not timed.
  session.do_string("set terminal cairo");
  double terminal = 0, straight = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    ThroughTerminal(session);
    terminal += zrbench::Seconds(start);
    start = std::chrono::steady_clock::now();
    Straight(cr);
    // Flushed before the clock is read, so that drawing still pending on the surface counts for
    // the straight side.
    cairo_surface_flush(surface);
    straight += zrbench::Seconds(start);
  }
  double const n = static_cast<double>(state.iterations());
  // Summed times are divided, not averaged ratios: 3 s against 2 s over 100 iterations gives a
  // ratio of 1.5, 30 ms and 20 ms.
  state.counters["ratio"] = straight > 0 ? terminal / straight : 0;
  state.counters["terminal_ms"] = n > 0 ? 1000 * terminal / n : 0;
  state.counters["straight_ms"] = n > 0 ? 1000 * straight / n : 0;
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoTerminalOverStraightCairo)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
