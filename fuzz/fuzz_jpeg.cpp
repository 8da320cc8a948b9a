// JPEG decoding.
#include <cairo.h>

#include <climits>
#include <cstddef>
#include <cstdint>

#include "LT/LImageCodec.h"

// Decodes the input into a cairo surface and releases it; sizes beyond INT_MAX are skipped because
// the length is passed as an int.
extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  if (size > INT_MAX) return 0;
  cairo_surface_t* s = LT::cairo_image_surface_create_from_jpeg(reinterpret_cast<char const*>(data),
                                                                static_cast<int>(size));
  if (s) cairo_surface_destroy(s);
  return 0;
}
