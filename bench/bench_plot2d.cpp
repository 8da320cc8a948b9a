// `plot` of 100,000 points with lines to a PNG through the cairo terminal,
// beside straight cairo stroking the same points, mapped once, into a PNG
// of the same size: "ratio" is the engine's time over the straight one's.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PairTiming.h"
#include "plot/language/engine_session.h"

namespace {

// Times two ways of drawing one curve to a PNG. Y supplies both the text file the engine reads and
// the pixel arrays cairo strokes, so the two sides draw the same data. Each side has its own page,
// which it paints white, draws on and writes out in every run, so both carry the cost of clearing
// and of PNG encoding.
constexpr int kWidth = 800, kHeight = 600;
constexpr int kPoints = 100000;

double Y(int i) { return std::sin(i * 0.001) + 0.3 * std::sin(i * 0.037); }

// The file is written on the first call and its path kept for later ones. The benchmark asks for
// it before the paired runs, so the writing stays out of the times.
std::string const& DataFile() {
  static std::string const path = [] {
    std::string p = zrbench::TempRoot() + "/bench_plot2d.dat";
    FILE* f = std::fopen(p.c_str(), "w");
    for (int i = 0; i < kPoints; ++i) std::fprintf(f, "%d %.9g\n", i, Y(i));
    std::fclose(f);
    return p;
  }();
  return path;
}

struct Png {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  // Members are initialised in declaration order, so surface must stay above cr.
  cairo_t* cr = cairo_create(surface);
  Png() = default;
  Png(Png const&) = delete;
  Png& operator=(Png const&) = delete;
  ~Png() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  void White() const {
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  void Write(std::string const& path) const {
    cairo_surface_flush(surface);
    cairo_surface_write_to_png(surface, path.c_str());
  }
};

void BM_Plot2dLinesOverStraightCairo(benchmark::State& state) {
  std::string const data = DataFile();
  std::string const out = zrbench::TempRoot() + "/bench_plot2d.png";
  std::string const engine_out = zrbench::TempRoot() + "/bench_plot2d_engine.png";
  // Declared before the session, so the page outlives the session that draws through its cr.
  Png engine_page, straight_page;
  zplot::session_options options;
  options.time_limit = std::chrono::hours(1);
  options.terminal.cairo = engine_page.cr;
  options.terminal.width = kWidth;
  options.terminal.height = kHeight;
  zplot::engine_session session(options);
  session.do_string("set terminal cairo");
  std::vector<std::string> const script = {"unset key", "set xrange [0:" + std::to_string(kPoints - 1) + "]",
                                           "set yrange [-1.5:1.5]", "plot '" + data + "' with lines"};
  // The straight side's points, mapped once into the same plot area.
  std::vector<double> px(kPoints), py(kPoints);
  double const left = 60, right = kWidth - 20, top = 20, bottom = kHeight - 40;
  for (int i = 0; i < kPoints; ++i) {
    px[i] = left + (right - left) * i / (kPoints - 1);
    // Image y grows downwards: a value of 1.5 maps to 20, 0 to 290 and -1.5 to 560, matching the
    // yrange set in the script.
    py[i] = bottom - (bottom - top) * (Y(i) + 1.5) / 3.0;
  }
  zrbench::RunPaired(
      state,
      [&] {
        engine_page.White();
        bool const ok = session.run_script(script).ok;
        engine_page.Write(engine_out);
        return ok;
      },
      [&] {
        straight_page.White();
        cairo_t* const cr = straight_page.cr;
        cairo_save(cr);
        cairo_rectangle(cr, left, top, right - left, bottom - top);
        cairo_set_line_width(cr, 1);
        cairo_set_source_rgb(cr, 0, 0, 0);
        // Stroking clears the path, so the frame keeps its own colour and is not drawn again with
        // the curve.
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.58, 0, 0.83);
        cairo_move_to(cr, px[0], py[0]);
        for (int i = 1; i < kPoints; ++i) cairo_line_to(cr, px[i], py[i]);
        cairo_stroke(cr);
        cairo_restore(cr);
        straight_page.Write(out);
        return true;
      },
      "engine_s", "straight_s", kPoints);
}
BENCHMARK(BM_Plot2dLinesOverStraightCairo)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
