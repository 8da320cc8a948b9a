#pragma once

// cairo's opaque handle types, declared as cairo.h declares them, for headers
// that hold or pass a handle but call nothing of cairo: such a header stays
// free of cairo.h, and a source that draws includes cairo.h itself.
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;
typedef struct _cairo_font_face cairo_font_face_t;
typedef struct _cairo_scaled_font cairo_scaled_font_t;
