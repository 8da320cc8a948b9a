// SVG text as a shape control or a host hands it to the renderer. Beyond
// the sanitizers, a drawing that leaves cairo in an error state is a find.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "controls/svg/LSVG_Renderer.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 48);
  cairo_status_t status;
  {
    LSVG::LSVG_Renderer renderer(surface, 64, 48);
    // The shape control's defaults: fill and stroke on, a dashed outline.
    renderer.mAttrs.flags = 0;
    renderer.mAttrs.fill = LSVG::LRGBA(0, 1, 0, 1);
    renderer.mAttrs.strokeWidth = 2;
    double const dashes[] = {8, 8, 2, 8};
    renderer.SetDash(dashes, size % 2 ? 4 : 0, 0);
    renderer.Render(text.data());
    status = renderer.get_Status();
  }
  cairo_status_t const surfaceStatus = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS || surfaceStatus != CAIRO_STATUS_SUCCESS) std::abort();
  return 0;
}
