// A 1,000 × 1,000 palette image drawn by the image plot style through the
// cairo terminal onto a host's 800 × 600 surface, beside painting the same
// picture, its ARGB pixels computed once, straight with cairo. The engine's
// side maps every value through the palette on each drawing.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/PairTiming.h"
#include "bench/PlotBench.h"
#include "plot/data/plot_records.h"
#include "plot/language/engine_session.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/color_mapping.h"
#include "plot/render/image.h"
#include "plot/render/term.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kSide = 1000;

double Value(int column, int row) { return std::sin(column * 0.013) * std::cos(row * 0.007); }

// The plot record of the image, pixel centres 0..999 on both axes.
zplot::curve_points* ImagePlot() {
  zplot::curve_points* plot = zplot::cp_alloc(kSide * kSide);
  plot->plot_style = zplot::IMAGE;
  plot->x_axis = zplot::FIRST_X_AXIS;
  plot->y_axis = zplot::FIRST_Y_AXIS;
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c) {
      zplot::coordinate& p = plot->points[r * kSide + c];
      p.x = c;
      p.y = r;
      p.ylow = Value(c, r);
    }
  plot->p_count = kSide * kSide;
  return plot;
}

// The axes over the image's extent on the whole page (terminal units of
// the cairo terminal are 20 per pixel).
void PrepareAxes() {
  using namespace zplot;
  plot_bounds = {0, kWidth * 20 - 1, 0, kHeight * 20 - 1};
  clip_area = &plot_bounds;
  for (int ax : {FIRST_X_AXIS, FIRST_Y_AXIS}) {
    axis& a = axis_array[ax];
    bool const x = ax == FIRST_X_AXIS;
    a.min = -0.5;
    a.max = kSide - 0.5;
    a.term_low = 0;
    a.term_high = x ? plot_bounds.xright : plot_bounds.ytop;
    a.term_per_unit = a.term_high / static_cast<double>(kSide);
  }
  axis_array[COLOR_AXIS].min = -1;
  axis_array[COLOR_AXIS].max = 1;
}

// The same picture as ARGB pixels, rows from the top, palette colours taken
// once from the engine.
std::vector<std::uint32_t> StraightPixels(zplot::engine_session& session) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kSide) * kSide);
  session.run([&] {
    zplot::axis_array[zplot::COLOR_AXIS].min = -1;
    zplot::axis_array[zplot::COLOR_AXIS].max = 1;
    for (int r = 0; r < kSide; ++r)
      for (int c = 0; c < kSide; ++c) {
        zplot::rgb255_color rgb;
        zplot::rgb255maxcolors_from_gray((Value(c, r) + 1) / 2, &rgb);
        pixels[static_cast<std::size_t>(kSide - 1 - r) * kSide + c] =
            0xFF000000u | (std::uint32_t(rgb.r) << 16) | (std::uint32_t(rgb.g) << 8) | rgb.b;
      }
  });
  return pixels;
}

void BM_ImagePlotOverStraightCairo(benchmark::State& state) {
  cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* const cr = cairo_create(surface);
  zplot::engine_session session(zrbench::CairoSessionOptions(cr, kWidth, kHeight));
  session.do_string("set terminal cairo");
  zplot::curve_points* plot = nullptr;
  session.run([&] { plot = ImagePlot(); });
  std::vector<std::uint32_t> pixels = StraightPixels(session);
  cairo_surface_t* const picture = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, kSide, kSide, kSide * 4);

  zrbench::pair_times times;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    session.run([&] {
      zplot::term_start_plot();
      PrepareAxes();
      zplot::plot_image_or_update_axes(plot, false);
      zplot::term_end_plot();
    });
    cairo_surface_flush(surface);
    double const engine = zrbench::Seconds(start);
    start = std::chrono::steady_clock::now();
    cairo_save(cr);
    cairo_scale(cr, static_cast<double>(kWidth) / kSide, static_cast<double>(kHeight) / kSide);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_flush(surface);
    times.Add(engine, zrbench::Seconds(start));
  }
  times.Report(state, "engine_s", "straight_s");
  session.run([&] { zplot::cp_free(plot); });
  session.run_script({});
  cairo_surface_destroy(picture);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_ImagePlotOverStraightCairo)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
