#pragma once

// JPEG decoding and JPEG/BMP encoding of cairo image surfaces.
#include "LT/LCairoFwd.h"

namespace LT {

// A new RGB24 surface, or null (bad data, unsupported colour space, too large).
cairo_surface_t* cairo_image_surface_create_from_jpeg(char const* data, int size);

// Baseline JPEG, quality 100. *out is malloc-allocated (free it); null and 0 on failure.
bool cairo_image_surface_save_to_jpeg(cairo_surface_t* surface, unsigned char** out,
                                                unsigned long* size);

// 24-bit bottom-up BMP. *out is malloc-allocated (free it); null and 0 on failure.
bool cairo_image_surface_save_to_bmp(cairo_surface_t* surface, unsigned char** out,
                                               unsigned long* size);

}  // namespace LT
