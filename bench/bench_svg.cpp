// SVG speed: a 1,000-element drawing (rectangles, circles, lines, polygons
// and short paths) rendered per second on a cairo image, beside cairo alone
// drawing the same shapes from the numbers already parsed.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <numbers>
#include <string>
#include <vector>

#include "controls/svg/LSVG_Renderer.h"

namespace {

constexpr int kW = 400, kH = 300, kElements = 1000;

// The meaning of a and b depends on kind: width and height of a rectangle, the radius of a circle
// (b is unused), the offset to the far end of a line, the two legs of the triangle, the extent of
// the path.
struct Shape {
  int kind;  // 0 rect, 1 circle, 2 line, 3 triangle, 4 path with a curve
  double x, y, a, b;
};

std::vector<Shape> Shapes() {
  std::vector<Shape> shapes;
  // Kinds take turns, so there are 200 of each. Element 7 is a line at x = 259, y = 371 % 280 =
  // 91, with a = 12 and b = 4. All values are whole numbers, so the cast to int in Text loses
  // nothing and both benchmarks draw the same geometry.
  for (int i = 0; i < kElements; ++i)
    shapes.push_back({i % 5, double(i * 37 % 380), double(i * 53 % 280), double(5 + i % 13), double(4 + i % 7)});
  return shapes;
}

std::string Text(std::vector<Shape> const& shapes) {
  std::string svg = "<svg viewBox=\"0 0 400 300\">";
  auto n = [](double v) { return std::to_string(static_cast<int>(v)); };
  for (Shape const& s : shapes) {
    switch (s.kind) {
      case 0: svg += "<rect x=\"" + n(s.x) + "\" y=\"" + n(s.y) + "\" width=\"" + n(s.a) + "\" height=\"" + n(s.b) +
                     "\" fill=\"#3366cc\" stroke=\"#000000\"/>"; break;
      case 1: svg += "<circle cx=\"" + n(s.x) + "\" cy=\"" + n(s.y) + "\" r=\"" + n(s.a) +
                     "\" fill=\"orange\" stroke=\"#000000\"/>"; break;
      case 2: svg += "<line x1=\"" + n(s.x) + "\" y1=\"" + n(s.y) + "\" x2=\"" + n(s.x + s.a) + "\" y2=\"" +
                     n(s.y + s.b) + "\" stroke=\"#ff0000\"/>"; break;
      case 3: svg += "<polygon points=\"" + n(s.x) + "," + n(s.y) + " " + n(s.x + s.a) + "," + n(s.y) + " " +
                     n(s.x) + "," + n(s.y + s.b) + "\" fill=\"#00aa00\" stroke=\"#000000\"/>"; break;
      // Element 4 gives "M 148 212 l 9 0 c 0 8 9 8 0 8 z": the curve's points are relative to the
      // end of the line, not to the start of the path.
      default: svg += "<path d=\"M " + n(s.x) + " " + n(s.y) + " l " + n(s.a) + " 0 c 0 " + n(s.b) + " " +
                      n(s.a) + " " + n(s.b) + " 0 " + n(s.b) + " z\" fill=\"#cc3333\" stroke=\"#000000\"/>"; break;
    }
  }
  return svg + "</svg>";
}

void SvgRender(benchmark::State& state) {
  std::string const svg = Text(Shapes());
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  std::vector<char> text;
  for (auto _ : state) {
    // Render gets a writable, terminated buffer, so each pass starts from a fresh copy of the
    // text. The copy and the renderer's construction are part of the measured time.
    text.assign(svg.begin(), svg.end());
    text.push_back('\0');
    LSVG::LSVG_Renderer renderer(surface, kW, kH);
    renderer.Render(text.data());
  }
  cairo_surface_destroy(surface);
  // An item is one whole drawing, not one of its 1,000 elements.
  state.SetItemsProcessed(state.iterations());
  state.counters["renders/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void CairoDirect(benchmark::State& state) {
  std::vector<Shape> const shapes = Shapes();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  for (auto _ : state) {
    cairo_t* cr = cairo_create(surface);
    // With whole coordinates, a line one pixel wide would straddle two pixel columns; moved by
    // half, a line at x = 10 covers 10 to 11 exactly.
    cairo_translate(cr, 0.5, 0.5);
    cairo_set_line_width(cr, 1);
    for (Shape const& s : shapes) {
      cairo_new_path(cr);
      switch (s.kind) {
        case 0: cairo_rectangle(cr, s.x, s.y, s.a, s.b); cairo_set_source_rgb(cr, 0.2, 0.4, 0.8); break;
        case 1: cairo_arc(cr, s.x, s.y, s.a, 0, 2 * std::numbers::pi); cairo_set_source_rgb(cr, 1, 0.65, 0); break;
        case 2: cairo_move_to(cr, s.x, s.y); cairo_line_to(cr, s.x + s.a, s.y + s.b); break;
        case 3:
          cairo_move_to(cr, s.x, s.y); cairo_line_to(cr, s.x + s.a, s.y); cairo_line_to(cr, s.x, s.y + s.b);
          cairo_close_path(cr); cairo_set_source_rgb(cr, 0, 0.67, 0); break;
        default:
          // The relative calls continue from the current point, as the lower-case commands in Text
          // do.
          cairo_move_to(cr, s.x, s.y); cairo_rel_line_to(cr, s.a, 0);
          cairo_rel_curve_to(cr, 0, s.b, s.a, s.b, 0, s.b); cairo_close_path(cr);
          cairo_set_source_rgb(cr, 0.8, 0.2, 0.2); break;
      }
      // The fill must keep the path, because the stroke below outlines the same one. A line has no
      // area and set no fill colour.
      if (s.kind != 2) cairo_fill_preserve(cr);
      // Set after the fill, since it replaces the fill colour: red for lines, black outlines for
      // the rest.
      cairo_set_source_rgb(cr, s.kind == 2 ? 1 : 0, 0, 0);
      cairo_stroke(cr);
    }
    cairo_destroy(cr);
  }
  cairo_surface_destroy(surface);
  state.SetItemsProcessed(state.iterations());
  state.counters["renders/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(SvgRender)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoDirect)->Unit(benchmark::kMillisecond);

}  // namespace
