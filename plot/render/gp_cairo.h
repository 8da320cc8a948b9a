#pragma once

// The cairo drawing layer: terminal primitives turned into cairo calls on
// the page's context. Works in user units (device pixels times the
// oversampling scale), y growing downwards. Lines collect into one path and
// polygons into one batch; the next primitive of another kind draws them.
#include <cairo.h>

#include <string>

#include "LT/LExport.h"

namespace zplot {

struct corner_point;

struct gp_cairo_polygon;

struct gp_cairo_plot {
  int width = 0, height = 0;  // device pixels
  int oversampling_scale = 20;
  double current_x = 0, current_y = 0;
  double orig_x = 0, orig_y = 0;
  int justify = 0;  // 0 left, 1 centre, 2 right
  int linetype = 1;
  double linewidth = 1.0;
  int linestyle = 1;
  double pointsize = 1.0;
  double dashlength = 1.0;
  double text_angle = 0;
  double color_r = 0, color_g = 0, color_b = 0;
  bool opened_path = false;
  char fontname[51] = {};
  int fontweight = 0;
  int fontstyle = 0;
  double fontsize = 1.0;
  bool antialiasing = true;
  bool oversampling = true;
  bool rounded = false;
  int hinting = 100;
  bool polygons_saturate = true;
  cairo_t* cr = nullptr;  // the page's context while a page is open, else null
  gp_cairo_polygon* polygon_path = nullptr;
};

LT_HIDDEN extern gp_cairo_plot plot;
// The font's character height in user units, measured with the font.
LT_HIDDEN extern int avg_vchar;

struct gp_cairo_rgb {
  double r, g, b;
};

LT_HIDDEN void gp_cairo_initialize_plot(gp_cairo_plot* p);
// Page set-up on the page's context: composes the page scale onto its matrix.
LT_HIDDEN void gp_cairo_initialize_context(gp_cairo_plot* p);
LT_HIDDEN gp_cairo_rgb gp_cairo_linetype2color(int linetype);
LT_HIDDEN void gp_cairo_move(gp_cairo_plot* p, int x, int y);
LT_HIDDEN void gp_cairo_vector(gp_cairo_plot* p, int x, int y);
LT_HIDDEN void gp_cairo_stroke(gp_cairo_plot* p);
LT_HIDDEN void gp_cairo_end_polygon(gp_cairo_plot* p);
LT_HIDDEN void gp_cairo_draw_polygon(gp_cairo_plot* p, int count, corner_point const* corners);
LT_HIDDEN void gp_cairo_draw_fillbox(gp_cairo_plot* p, int x, int y, unsigned width, int height, int style);
LT_HIDDEN void gp_cairo_fill(gp_cairo_plot* p, int kind, int parameter);
LT_HIDDEN void gp_cairo_draw_point(gp_cairo_plot* p, int x, int y, int number);
LT_HIDDEN void gp_cairo_draw_text(gp_cairo_plot* p, int x, int y, char const* text);
// `pixels`: columns × rows premultiplied ARGB32, row after row.
LT_HIDDEN void gp_cairo_draw_image(gp_cairo_plot* p, unsigned* pixels, int x1, int y1, int x2, int y2, int x3,
                                   int y3, int x4, int y4, int columns, int rows);
LT_HIDDEN void gp_cairo_enhanced_init(gp_cairo_plot* p);
LT_HIDDEN void gp_cairo_enhanced_finish(gp_cairo_plot* p, int x, int y);
LT_HIDDEN void gp_cairo_set_color(gp_cairo_plot* p, gp_cairo_rgb color);
LT_HIDDEN void gp_cairo_set_linetype(gp_cairo_plot* p, int linetype);
LT_HIDDEN void gp_cairo_set_linestyle(gp_cairo_plot* p, int linestyle);
LT_HIDDEN void gp_cairo_set_linewidth(gp_cairo_plot* p, double linewidth);
LT_HIDDEN void gp_cairo_set_pointsize(gp_cairo_plot* p, double pointsize);
LT_HIDDEN void gp_cairo_set_textangle(gp_cairo_plot* p, double angle);
LT_HIDDEN void gp_cairo_set_justify(gp_cairo_plot* p, int justify);
// A font name's family, weight and slant: "-" reads as a blank, " Bold" and
// " Italic" (also after ":") are taken out of the family; the family is
// valid UTF-8 of at most 50 bytes, cut at a character boundary, and may be
// empty.
struct gp_cairo_face {
  std::string family;
  bool bold = false, italic = false;
};
LT_HIDDEN gp_cairo_face gp_cairo_parse_font(char const* name);
// Sizes below 1 take the session's default (10 if that is below 1 too),
// large ones are clamped; a family cairo would reject becomes "Sans".
LT_HIDDEN void gp_cairo_set_font(gp_cairo_plot* p, char const* name, int size);
LT_HIDDEN void gp_cairo_set_termvar(gp_cairo_plot* p, unsigned* v_char, unsigned* h_char);
// A new buffer of columns × rows pixels (release with free); raises the
// engine's error when it cannot be had or a side is above 32767.
LT_HIDDEN unsigned* gp_cairo_helper_coordval_to_chars(double const* values, unsigned columns, unsigned rows,
                                                      int mode);

// `text` with every invalid UTF-8 sequence replaced by U+FFFD.
LT_HIDDEN std::string valid_utf8(char const* text);

}  // namespace zplot
