#pragma once

// Renders SVG texts with the renderer onto fresh image surfaces, for the
// renderer's tests.
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "LT/CairoProbe.h"
#include "controls/svg/LSVG_Renderer.h"

namespace zrtest {

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

struct SvgResult {
  SurfacePtr surface{nullptr, &cairo_surface_destroy};
  cairo_status_t status = CAIRO_STATUS_SUCCESS;  // the renderer's context after drawing
};

// The text drawn on a transparent (or white) w x h surface; set, when given,
// adjusts the renderer before Render.
template <class Setup>
SvgResult RenderSvg(std::string const& svg, int w, int h, bool white, Setup setup) {
  SvgResult r;
  r.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  if (white) {
    cairo_t* cr = cairo_create(r.surface.get());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  std::vector<char> text(svg.begin(), svg.end());
  text.push_back('\0');
  {
    LSVG::LSVG_Renderer renderer(r.surface.get(), w, h);
    setup(renderer);
    renderer.Render(text.data());
    r.status = renderer.get_Status();
  }
  cairo_surface_flush(r.surface.get());
  return r;
}

inline SvgResult RenderSvg(std::string const& svg, int w, int h, bool white = false) {
  return RenderSvg(svg, w, h, white, [](LSVG::LSVG_Renderer&) {});
}

}  // namespace zrtest
