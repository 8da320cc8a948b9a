/*
 * Renders terminal drawing calls through cairo, holding back work that looks better drawn
 * together. Line segments gather in one open path and filled polygons in a linked list, both kept
 * in the plot structure beside the pen position, colour and font. Primitives flush whichever of
 * the two they don't extend, path first, so output keeps the order of the calls. Pending lines
 * take their style when stroked, which is why the style setters flush before storing a new value,
 * while polygons carry their own colour. The context must be initialised before drawing, and the
 * font set before its metrics are taken.
 */
#include "plot/render/gp_cairo.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "plot/language/engine_session.h"
#include "plot/language/error.h"
#include "plot/render/color_mapping.h"
#include "plot/render/term.h"

namespace zplot {

// A node owns `corners`, a malloc'ed copy. `next` leads to the polygon queued before it, so a list
// runs from newest to oldest. `count` is at least 1, which lets the fill code read `corners[0]`
// without a check.
struct gp_cairo_polygon {
  corner_point* corners;
  int count;
  gp_cairo_rgb color;
  gp_cairo_polygon* next;
};

gp_cairo_plot plot;
// Stays 0 until gp_cairo_set_termvar runs; gp_cairo_draw_text uses half of it to centre text
// vertically.
int avg_vchar = 0;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Cairo keeps coordinates in 24.8 fixed point: far larger sizes overflow.
constexpr double kMaxFontSize = 10000;

// Indexed by line type plus 3, so the first three entries serve types -3 to -1 and the other nine
// repeat for types from 0 up.
gp_cairo_rgb const kColors[12] = {{1, 1, 1}, {0, 0, 0},   {0, 0, 0}, {1, 0, 0}, {0, 1, 0},       {0, 0, 1},
                                  {1, 0, 1}, {0, 1, 1},   {1, 1, 0}, {0, 0, 0}, {1, 0.3, 0},     {0.5, 0.5, 0.5}};

// Blends a coordinate with the nearest multiple of the oversampling scale, `hinting` being the
// percentage of snapping. At scale 20, 47 becomes 40 with hinting 100 and 43.5 with hinting 50.
// Multiples of the scale fall on pixel centres because of the half-pixel shift in
// gp_cairo_initialize_context.
double Snap(gp_cairo_plot const* p, double c) {
  double const w = p->hinting / 100.0;
  double const s = p->oversampling_scale;
  return (1 - w) * c + w * s * std::rint(c / s);
}

void SetSource(gp_cairo_plot const* p) { cairo_set_source_rgb(p->cr, p->color_r, p->color_g, p->color_b); }

// Frees one node and not its successors, so callers must read `next` beforehand.
void FreePolygon(gp_cairo_polygon* node) {
  std::free(node->corners);
  std::free(node);
}

void PolygonPath(cairo_t* cr, gp_cairo_polygon const* node) {
  cairo_move_to(cr, node->corners[0].x, node->corners[0].y);
  for (int i = 1; i < node->count; ++i) cairo_line_to(cr, node->corners[i].x, node->corners[i].y);
  cairo_close_path(cr);
}

// Fills one collected polygon on the current `cr` with its own colour.
void FillPolygon(gp_cairo_plot* p, gp_cairo_polygon const* node) {
  PolygonPath(p->cr, node);
  // gp_cairo_fill takes its colour from the plot, so the node's colour is put there;
  // gp_cairo_end_polygon puts the earlier one back after the batch.
  p->color_r = node->color.r;
  p->color_g = node->color.g;
  p->color_b = node->color.b;
  // The first corner's style holds for the whole polygon: the low four bits are the fill kind, the
  // rest its parameter. 801 is 50 * 16 + 1, hence kind 1 with parameter 50.
  int const style = node->corners[0].style;
  gp_cairo_fill(p, style & 15, style >> 4);
  cairo_fill(p->cr);
}

void SelectFont(gp_cairo_plot const* p) {
  cairo_select_font_face(p->cr, p->fontname, p->fontstyle ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         p->fontweight ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  // The context's matrix divides by the scale, so the size is multiplied by it first: 10 points
  // become 200 user units. Text extents measured afterwards are in user units too.
  cairo_set_font_size(p->cr, p->fontsize * p->oversampling_scale);
}

// The length of the valid UTF-8 sequence at `s`, 0 when it is not one.
size_t Utf8Length(unsigned char const* s) {
  unsigned char const c = s[0];
  if (c < 0x80) return 1;
  size_t n;
  unsigned min;
  unsigned cp;
  if ((c & 0xE0) == 0xC0) { n = 2; min = 0x80; cp = c & 0x1Fu; }
  else if ((c & 0xF0) == 0xE0) { n = 3; min = 0x800; cp = c & 0x0Fu; }
  else if ((c & 0xF8) == 0xF0) { n = 4; min = 0x10000; cp = c & 0x07u; }
  else return 0;
  for (size_t i = 1; i < n; ++i) {
    // A terminating NUL is no continuation byte, so a sequence cut off by the end of the string
    // stops here and nothing beyond it is read.
    if ((s[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (s[i] & 0x3Fu);
  }
  // `min` rejects overlong forms: C0 80 decodes to 0, below the 0x80 that needs two bytes.
  // Surrogates and values above 0x10FFFF are refused as well.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::string valid_utf8(char const* text) {
  std::string out;
  auto const* s = reinterpret_cast<unsigned char const*>(text);
  while (*s) {
    size_t const n = Utf8Length(s);
    if (n == 0) {
      // Skips a single byte per replacement, so a valid character right after a broken lead byte
      // survives: E2 82 41 gives two replacement characters and then "A".
      out += "\xEF\xBF\xBD";
      ++s;
    } else {
      out.append(reinterpret_cast<char const*>(s), n);
      s += n;
    }
  }
  return out;
}

// Resets the settings to their defaults but carries over the size, the context and the queued
// polygons, whose nodes would leak if the list head were lost.
void gp_cairo_initialize_plot(gp_cairo_plot* p) {
  gp_cairo_plot fresh;
  fresh.width = p->width;
  fresh.height = p->height;
  fresh.cr = p->cr;
  fresh.polygon_path = p->polygon_path;
  *p = fresh;
}

void gp_cairo_initialize_context(gp_cairo_plot* p) {
  p->oversampling_scale = 20;
  cairo_set_antialias(p->cr, CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_operator(p->cr, CAIRO_OPERATOR_OVER);
  // Shift before scale: user coordinate u lands on u / 20 + 0.5, so 40 maps to 2.5, the centre of
  // pixel 2. In the other order the half pixel would itself be divided by 20. Both calls multiply
  // into the existing matrix, so a second run on the same context would shrink the drawing again.
  cairo_translate(p->cr, 0.5, 0.5);
  cairo_scale(p->cr, 1.0 / p->oversampling_scale, 1.0 / p->oversampling_scale);
  cairo_set_line_cap(p->cr, p->rounded ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(p->cr, p->rounded ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
}

// The remainder keeps the sign of its operand, so -2 and -1 select entries 1 and 2. From 0 up the
// colours repeat every nine types: 0 and 9 both give entry 3, and 8 gives entry 11.
gp_cairo_rgb gp_cairo_linetype2color(int linetype) {
  if (linetype <= -3) return kColors[0];
  return kColors[linetype % 9 + 3];
}

// Only records the pen; cairo gets the point once a vector starts from it. `orig` holds the raw
// position, while `current` may later be snapped.
void gp_cairo_move(gp_cairo_plot* p, int x, int y) {
  gp_cairo_stroke(p);
  gp_cairo_end_polygon(p);
  p->current_x = p->orig_x = x;
  p->current_y = p->orig_y = y;
}

// Adds the start of the new segment to the path and keeps its end pending in `current`. That delay
// lets a following horizontal or vertical segment still snap the shared point. The last end is
// added by gp_cairo_stroke.
void gp_cairo_vector(gp_cairo_plot* p, int x, int y) {
  gp_cairo_end_polygon(p);
  double nx = x, ny = y;
  double const s = p->oversampling_scale;
  // Compares raw positions, since snapping may have moved `current`. Vertical segments longer than
  // a pixel are snapped, and the end reuses the start's x so the line stays exactly vertical. At
  // scale 20 with full hinting, (103, 47) to (103, 247) becomes (100, 40) to (100, 240).
  if (p->orig_x == nx && std::fabs(p->orig_y - ny) > s) {
    p->current_x = Snap(p, p->current_x);
    p->current_y = Snap(p, p->current_y);
    nx = p->current_x;
    ny = Snap(p, ny);
  }
  if (p->orig_y == ny && std::fabs(p->orig_x - nx) > s) {
    p->current_y = Snap(p, p->current_y);
    p->current_x = Snap(p, p->current_x);
    ny = p->current_y;
    nx = Snap(p, nx);
  }
  if (p->opened_path) {
    cairo_line_to(p->cr, p->current_x, p->current_y);
  } else {
    cairo_move_to(p->cr, p->current_x, p->current_y);
    p->opened_path = true;
  }
  p->current_x = nx;
  p->current_y = ny;
  p->orig_x = x;
  p->orig_y = y;
}

void gp_cairo_stroke(gp_cairo_plot* p) {
  if (!p->opened_path) return;
  // Supplies the end point that gp_cairo_vector left pending; without it the last segment would be
  // missing.
  cairo_line_to(p->cr, p->current_x, p->current_y);
  // Keeps the operator, dashes and width set below from leaking into later drawing.
  cairo_save(p->cr);
  double const s = p->oversampling_scale;
  double width = s * p->linewidth;
  if (p->linetype == -3) {
    cairo_set_operator(p->cr, CAIRO_OPERATOR_XOR);
  } else if (p->linetype == -1) {
    // At scale 20 and dash length 1 this is 8 units on and 80 off, or 0.4 and 4 pixels.
    double const dashes[2] = {0.4 * s * p->dashlength, 4.0 * s * p->dashlength};
    cairo_set_dash(p->cr, dashes, 2, 0);
    width *= 0.6;
  }
  SetSource(p);
  cairo_set_line_width(p->cr, width);
  cairo_stroke(p->cr);
  cairo_restore(p->cr);
  p->opened_path = false;
}

// Queues a copy of the corners with the current colour, so the caller may reuse its array and
// change colour before the batch is drawn. A count below 1 still strokes the pending line but
// queues nothing.
void gp_cairo_draw_polygon(gp_cairo_plot* p, int count, corner_point const* corners) {
  gp_cairo_stroke(p);
  if (count < 1) return;
  auto* node = static_cast<gp_cairo_polygon*>(std::malloc(sizeof(gp_cairo_polygon)));
  auto* copy = static_cast<corner_point*>(std::malloc(sizeof(corner_point) * static_cast<size_t>(count)));
  if (!node || !copy) {
    std::free(node);
    std::free(copy);
    throw std::bad_alloc();
  }
  std::memcpy(copy, corners, sizeof(corner_point) * static_cast<size_t>(count));
  *node = gp_cairo_polygon{copy, count, {p->color_r, p->color_g, p->color_b}, p->polygon_path};
  p->polygon_path = node;
}

namespace {

// The whole plot pixels a batch covers, with a pixel of margin for the
// antialiased edges, within the plot area: the offscreen surface needs no
// more, and its pixel grid stays the page's.
struct BatchArea {
  int left, top, columns, rows;
};

BatchArea AreaOf(gp_cairo_plot const* p, gp_cairo_polygon const* node) {
  // Inverted bounds, so the first corner replaces all four.
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  for (; node; node = node->next) {
    for (int i = 0; i < node->count; ++i) {
      x0 = std::fmin(x0, node->corners[i].x);
      x1 = std::fmax(x1, node->corners[i].x);
      y0 = std::fmin(y0, node->corners[i].y);
      y1 = std::fmax(y1, node->corners[i].y);
    }
  }
  // Applies the page transform, x / s + 0.5, before rounding outwards. At scale 20, x from 100 to
  // 300 covers pixels 5.5 to 15.5, giving left 4, right 17 and 13 columns, if the plot is wide
  // enough.
  double const s = p->oversampling_scale;
  double const left = std::fmax(0, std::floor(x0 / s + 0.5) - 1);
  double const top = std::fmax(0, std::floor(y0 / s + 0.5) - 1);
  double const right = std::fmin(p->width, std::ceil(x1 / s + 0.5) + 1);
  double const bottom = std::fmin(p->height, std::ceil(y1 / s + 0.5) + 1);
  if (!(right > left) || !(bottom > top)) return BatchArea{0, 0, 0, 0};
  return BatchArea{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                   static_cast<int>(bottom - top)};
}

}  // namespace

void gp_cairo_end_polygon(gp_cairo_plot* p) {
  gp_cairo_polygon* node = p->polygon_path;
  if (!node) return;
  // The list is detached first, so each way out leaves an empty queue and the nodes belong to this
  // function alone.
  p->polygon_path = nullptr;
  gp_cairo_rgb const saved{p->color_r, p->color_g, p->color_b};
  cairo_t* const page = p->cr;
  cairo_surface_t* surface = nullptr;
  BatchArea area{};
  // Two or more polygons may share edges. Drawn with OVER, two half-covered edge pixels add up to
  // 0.75 and the background shows as a seam; SATURATE on an empty surface adds them to 1. A lone
  // polygon has no such seam and goes straight to the page.
  if (node->next) {
    area = AreaOf(p, node);
    if (area.columns < 1 || area.rows < 1) {
      // Wholly off the plot area, where the batch is clipped.
      while (node) {
        gp_cairo_polygon* const next = node->next;
        FreePolygon(node);
        node = next;
      }
      return;
    }
    surface = cairo_surface_create_similar(cairo_get_target(page), CAIRO_CONTENT_COLOR_ALPHA, area.columns, area.rows);
    // Cairo reports failure through an error object instead of null, so the status is tested and
    // the object still has to be destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      surface = nullptr;
    }
  }
  cairo_t* off = surface ? cairo_create(surface) : nullptr;
  if (off && cairo_status(off) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(off);
    off = nullptr;
  }
  if (off) {
    // Newest first under SATURATE: where polygons overlap the newer one shows.
    cairo_set_operator(off, CAIRO_OPERATOR_SATURATE);
    cairo_set_antialias(off, CAIRO_ANTIALIAS_DEFAULT);
    // The page's own half-pixel shift, less the area's origin, so the offscreen pixels line up
    // with those of the page.
    cairo_translate(off, 0.5 - area.left, 0.5 - area.top);
    cairo_scale(off, 1.0 / p->oversampling_scale, 1.0 / p->oversampling_scale);
    // FillPolygon draws on `p->cr`, so the offscreen context stands in for the page during the
    // loop.
    p->cr = off;
    while (node) {
      gp_cairo_polygon* const next = node->next;
      FillPolygon(p, node);
      FreePolygon(node);
      node = next;
    }
    p->cr = page;
    cairo_destroy(off);
    cairo_pattern_t* const pattern = cairo_pattern_create_for_surface(surface);
    cairo_matrix_t m;
    // A pattern matrix maps user space to surface pixels, here with the same transform the
    // offscreen context used, so pixels are copied one to one. With left 4, user x 100 gives 5 +
    // 0.5 - 4 = 1.5, offscreen column 1, which is page column 5.
    cairo_matrix_init(&m, 1.0 / p->oversampling_scale, 0, 0, 1.0 / p->oversampling_scale, 0.5 - area.left,
                      0.5 - area.top);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(page, pattern);
    cairo_paint(page);
    cairo_pattern_destroy(pattern);
  } else {
    // Without an offscreen surface the batch is filled straight on the page,
    // oldest last so that the newer colour still shows on top.
    gp_cairo_polygon* reversed = nullptr;
    // Turns the newest-first list round: A, B, C are queued as C, B, A and get filled as A, B, C,
    // with C on top. Lone polygons take this path as well.
    while (node) {
      gp_cairo_polygon* const next = node->next;
      node->next = reversed;
      reversed = node;
      node = next;
    }
    for (node = reversed; node;) {
      gp_cairo_polygon* const next = node->next;
      FillPolygon(p, node);
      FreePolygon(node);
      node = next;
    }
  }
  if (surface) cairo_surface_destroy(surface);
  p->color_r = saved.r;
  p->color_g = saved.g;
  p->color_b = saved.b;
}

// Sets only the source on `p->cr`; the caller fills. A path already built there is kept, because
// the pattern tile is drawn on a context of its own.
void gp_cairo_fill(gp_cairo_plot* p, int kind, int parameter) {
  switch (kind) {
    case 0:
      cairo_set_source_rgb(p->cr, 1, 1, 1);
      return;
    case 1: {
      // Tints towards white as the parameter falls: black at 50 becomes 0.5 grey, and 0 gives
      // white. At 100, or outside 0 to 100, the plain colour is used.
      double const f = (100 - parameter) / 100.0;
      if (parameter != 100 && f >= 0 && f <= 1) {
        cairo_set_source_rgb(p->cr, p->color_r + f * (1 - p->color_r), p->color_g + f * (1 - p->color_g),
                             p->color_b + f * (1 - p->color_b));
      } else {
        SetSource(p);
      }
      return;
    }
    case 4:
      cairo_set_source_rgba(p->cr, p->color_r, p->color_g, p->color_b, parameter / 100.0);
      return;
    case 2:
    case 5:
      break;
    default:
      SetSource(p);
      return;
  }
  cairo_surface_t* const tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* const t = cairo_create(tile);
  if (cairo_status(t) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(t);
    cairo_surface_destroy(tile);
    SetSource(p);
    return;
  }
  cairo_scale(t, 8, 8);
  // Kind 2 has an opaque white background; kind 5 lets what lies beneath show between the strokes.
  cairo_set_source_rgba(t, 1, 1, 1, kind == 2 ? 1.0 : 0.0);
  cairo_paint(t);
  cairo_set_line_width(t, 0.16);
  cairo_set_line_cap(t, CAIRO_LINE_CAP_BUTT);
  cairo_set_source_rgb(t, p->color_r, p->color_g, p->color_b);
  // Pattern 0 leaves just the background and 3 is solid. From 4 up the tile holds one vertical
  // line, which the matrix below slants.
  int const pattern = parameter % 8;
  if (pattern == 1 || pattern == 2) {
    cairo_move_to(t, 0, 0);
    cairo_line_to(t, 1, 1);
    cairo_move_to(t, 0, 1);
    cairo_line_to(t, 1, 0);
    cairo_stroke(t);
  } else if (pattern == 3) {
    cairo_rectangle(t, 0, 0, 1, 1);
    cairo_fill(t);
  } else if (pattern >= 4) {
    cairo_move_to(t, 0.5, 0);
    cairo_line_to(t, 0.5, 1);
    cairo_stroke(t);
  }
  cairo_destroy(t);
  cairo_pattern_t* const source = cairo_pattern_create_for_surface(tile);
  cairo_pattern_set_extend(source, CAIRO_EXTEND_REPEAT);
  cairo_matrix_t m;
  // Maps user space to tile pixels, so one tile pixel equals one device pixel and the tile repeats
  // every 160 units at scale 20. Scaling this matrix by 2 makes the pattern denser, not larger: it
  // then repeats every 80 units.
  cairo_matrix_init_scale(&m, 1.0 / p->oversampling_scale, 1.0 / p->oversampling_scale);
  switch (pattern) {
    case 2: cairo_matrix_scale(&m, 2, 2); break;
    case 4: cairo_matrix_rotate(&m, kPi / 4); break;
    case 5: cairo_matrix_rotate(&m, -kPi / 4); break;
    case 6: cairo_matrix_rotate(&m, kPi / 4); cairo_matrix_scale(&m, 2, 2); break;
    case 7: cairo_matrix_rotate(&m, -kPi / 4); cairo_matrix_scale(&m, 2, 2); break;
    default: break;
  }
  cairo_pattern_set_matrix(source, &m);
  cairo_set_source(p->cr, source);
  // The context holds a reference to the pattern and the pattern one to the tile, so both local
  // references can be dropped.
  cairo_pattern_destroy(source);
  cairo_surface_destroy(tile);
}

void gp_cairo_draw_fillbox(gp_cairo_plot* p, int x, int y, unsigned width, int height, int style) {
  gp_cairo_stroke(p);
  gp_cairo_end_polygon(p);
  gp_cairo_fill(p, style & 15, style >> 4);
  // Converted before the subtraction, because an unsigned width of 0 would wrap round to a huge
  // value instead of giving -1.
  double const w = static_cast<double>(width) - 1;
  cairo_move_to(p->cr, x, y);
  // (x, y) is the lower left corner: y grows downwards, so the box rises by a negative step.
  cairo_rel_line_to(p->cr, 0, -static_cast<double>(height));
  cairo_rel_line_to(p->cr, w, 0);
  cairo_rel_line_to(p->cr, 0, height);
  cairo_rel_line_to(p->cr, -w, 0);
  cairo_close_path(p->cr);
  cairo_fill(p->cr);
}

void gp_cairo_draw_point(gp_cairo_plot* p, int xi, int yi, int number) {
  gp_cairo_stroke(p);
  gp_cairo_end_polygon(p);
  double const x = Snap(p, xi), y = Snap(p, yi);
  double const s = p->oversampling_scale;
  cairo_t* const cr = p->cr;
  cairo_save(cr);
  cairo_set_line_width(cr, s * p->linewidth);
  SetSource(p);
  // A dot one pixel across marks the centre for every point number, including those for which the
  // switch draws nothing.
  cairo_arc(cr, x, y, s / 2, 0, 2 * kPi);
  cairo_fill(cr);
  // Half the symbol's size: point size 1 gives 60 units at scale 20, or 3 pixels.
  double const r = p->pointsize * 3.0 * s;
  auto polygon = [&](std::initializer_list<double> xy, bool fill) {
    auto it = xy.begin();
    cairo_move_to(cr, it[0], it[1]);
    for (it += 2; it != xy.end(); it += 2) cairo_line_to(cr, it[0], it[1]);
    cairo_close_path(cr);
    // Filled shapes are outlined too, so they reach as far as their hollow counterparts.
    if (fill) cairo_fill_preserve(cr);
    cairo_stroke(cr);
  };
  // Numbers repeat every 13. 0 is a plus, 1 a cross and 2 both; after that odd numbers are hollow
  // and even ones filled. A negative remainder reaches the default case.
  int const n = number % 13;
  switch (n) {
    case 0:
    case 1:
    case 2:
      if (n != 1) {
        cairo_move_to(cr, x - r, y);
        cairo_line_to(cr, x + r, y);
        cairo_move_to(cr, x, y - r);
        cairo_line_to(cr, x, y + r);
      }
      if (n != 0) {
        cairo_move_to(cr, x - r, y - r);
        cairo_line_to(cr, x + r, y + r);
        cairo_move_to(cr, x - r, y + r);
        cairo_line_to(cr, x + r, y - r);
      }
      cairo_stroke(cr);
      break;
    case 3:
    case 4:
      polygon({x - r, y - r, x + r, y - r, x + r, y + r, x - r, y + r}, n == 4);
      break;
    case 5:
    case 6:
      cairo_new_sub_path(cr);
      cairo_arc(cr, x, y, r, 0, 2 * kPi);
      if (n == 6) cairo_fill_preserve(cr);
      cairo_stroke(cr);
      break;
    case 7:
    case 8:
      polygon({x - r, y + r - s, x, y - r, x + r, y + r - s}, n == 8);
      break;
    case 9:
    case 10:
      polygon({x - r, y - r + s, x, y + r, x + r, y - r + s}, n == 10);
      break;
    case 11:
    case 12:
      polygon({x - r, y, x, y + r, x + r, y, x, y - r}, n == 12);
      break;
    default:
      break;
  }
  cairo_restore(cr);
}

void gp_cairo_draw_text(gp_cairo_plot* p, int x, int y, char const* text) {
  double const a = p->text_angle * kPi / 180;
  gp_cairo_stroke(p);
  gp_cairo_end_polygon(p);
  SelectFont(p);
  std::string const utf8 = valid_utf8(text);
  double const h = avg_vchar / 2;
  // Moves the anchor half a character height at right angles to the text: straight up at angle 0,
  // to the left at 90 degrees.
  double vx = x - h * std::sin(a);
  double vy = y - h * std::cos(a);
  if (p->text_angle != 0) vx += p->fontsize * 20;
  cairo_text_extents_t te;
  cairo_text_extents(p->cr, utf8.c_str(), &te);
  double const half = te.x_advance / 2;
  // Steps back along the text's direction, which is (cos a, -sin a) with y downwards, by half the
  // advance to centre or all of it to align right.
  if (p->justify == 1) {
    vx -= std::cos(a) * half;
    vy += std::sin(a) * half;
  } else if (p->justify == 2) {
    vx -= 2 * std::cos(a) * half;
    vy += 2 * std::sin(a) * half;
  }
  cairo_font_extents_t fe;
  cairo_font_extents(p->cr, &fe);
  cairo_save(p->cr);
  SetSource(p);
  cairo_move_to(p->cr, vx - 0.5, vy - fe.descent + fe.height);
  // The start point is set before this turn, so it stays in page coordinates and the text swings
  // around it. The angle is negated because positive cairo rotation runs clockwise when y points
  // down.
  cairo_rotate(p->cr, -a);
  cairo_show_text(p->cr, utf8.c_str());
  cairo_stroke(p->cr);
  cairo_new_path(p->cr);
  cairo_restore(p->cr);
}

void gp_cairo_draw_image(gp_cairo_plot* p, unsigned* pixels, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                         int y4, int columns, int rows) {
  gp_cairo_stroke(p);
  gp_cairo_end_polygon(p);
  if (x1 == x2 || y1 == y2) return;  // placed with no width: nothing to show
  // Cairo draws from the caller's buffer without copying it, so `pixels` must stay valid
  // throughout the call and is not freed here.
  cairo_surface_t* const image = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, columns, rows, 4 * columns);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return;
  }
  // Image pixels per user unit: 4 columns across 200 units give 0.02, so a point 100 units right
  // of x1 reads column 2. The first two corners place the image; the last two merely clip it.
  double const sx = columns / std::fabs(static_cast<double>(x2) - x1);
  double const sy = rows / std::fabs(static_cast<double>(y2) - y1);
  cairo_save(p->cr);
  cairo_rectangle(p->cr, x3, y3, static_cast<double>(x4) - x3, static_cast<double>(y4) - y3);
  cairo_clip(p->cr);
  cairo_pattern_t* const pattern = cairo_pattern_create_for_surface(image);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_FAST);
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, sx, sy);
  cairo_matrix_translate(&m, -x1, -y1);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_set_source(p->cr, pattern);
  cairo_paint(p->cr);
  cairo_restore(p->cr);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(image);
}

void gp_cairo_enhanced_init(gp_cairo_plot* p) {
  gp_cairo_stroke(p);
  gp_cairo_end_polygon(p);
}

// Clears any path left behind, so the next primitive does not join onto it.
void gp_cairo_enhanced_finish(gp_cairo_plot* p, int, int) { cairo_new_path(p->cr); }

// Strokes the pending line, which would otherwise take the new colour, but leaves queued polygons
// alone: they hold their own colours, so one batch can mix several. A non-finite component keeps
// the old colour entirely.
void gp_cairo_set_color(gp_cairo_plot* p, gp_cairo_rgb color) {
  gp_cairo_stroke(p);
  if (!std::isfinite(color.r) || !std::isfinite(color.g) || !std::isfinite(color.b)) return;
  p->color_r = std::fmin(1, std::fmax(0, color.r));
  p->color_g = std::fmin(1, std::fmax(0, color.g));
  p->color_b = std::fmin(1, std::fmax(0, color.b));
}

void gp_cairo_set_linetype(gp_cairo_plot* p, int linetype) {
  gp_cairo_stroke(p);
  gp_cairo_end_polygon(p);
  p->linetype = linetype;
}

void gp_cairo_set_linestyle(gp_cairo_plot* p, int linestyle) {
  gp_cairo_stroke(p);
  gp_cairo_end_polygon(p);
  p->linestyle = linestyle;
}

void gp_cairo_set_linewidth(gp_cairo_plot* p, double linewidth) {
  gp_cairo_stroke(p);
  gp_cairo_end_polygon(p);
  // Cairo's fixed-point coordinates hold about ±8 million user units.
  if (std::isfinite(linewidth) && linewidth >= 0) p->linewidth = std::fmin(linewidth, 1000);
}

// Needs no flush, since points are drawn at once and pending lines and polygons do not use this
// size.
void gp_cairo_set_pointsize(gp_cairo_plot* p, double pointsize) {
  if (std::isfinite(pointsize) && pointsize >= 0) p->pointsize = std::fmin(pointsize, 1000);
}

void gp_cairo_set_textangle(gp_cairo_plot* p, double angle) {
  // The remainder keeps its sign: 450 becomes 90 and -450 becomes -90.
  if (std::isfinite(angle)) p->text_angle = std::fmod(angle, 360);
}

void gp_cairo_set_justify(gp_cairo_plot* p, int justify) { p->justify = justify; }

gp_cairo_face gp_cairo_parse_font(char const* name) {
  gp_cairo_face face;
  std::string& family = face.family;
  family = valid_utf8(name ? name : "");
  for (char& c : family)
    if (c == '-' || c == ':') c = ' ';
  // `length` must equal the length of `word`. The leading blank in the words means a family called
  // just "Bold" is kept as a name. "DejaVu-Sans:Bold" first becomes "DejaVu Sans Bold", then bold
  // with family "DejaVu Sans".
  auto take = [&family](char const* word, std::size_t length) {
    std::size_t const at = family.find(word);
    if (at == std::string::npos) return false;
    family.erase(at, length);
    return true;
  };
  face.bold = take(" Bold", 5);
  face.italic = take(" Italic", 7);
  while (!family.empty() && family.back() == ' ') family.pop_back();
  // Cut at a character boundary within the 50-byte field.
  size_t keep = family.size() < 50 ? family.size() : 50;
  while (keep > 0 && keep < family.size() && (static_cast<unsigned char>(family[keep]) & 0xC0) == 0x80) --keep;
  family.resize(keep);
  return face;
}

void gp_cairo_set_font(gp_cairo_plot* p, char const* name, int size) {
  gp_cairo_face face = gp_cairo_parse_font(name);
  p->fontweight = face.bold;
  p->fontstyle = face.italic;
  if (face.family.empty()) face.family = "Sans";
  // The family is at most 50 bytes, so with its terminator it fits the 51-byte field.
  std::memcpy(p->fontname, face.family.c_str(), face.family.size() + 1);
  double points = size;
  if (points < 1) {
    terminal_context const* const t = session_terminal();
    points = t ? t->font_size : 10;
    if (points < 1) points = 10;
  }
  p->fontsize = std::fmin(points, kMaxFontSize);
}

// Reports metrics in user units for the font set before: 12 points give a character height of 240
// and a line height of 288. The width is the average advance of the ten digits, at least 1;
// without a context `*h_char` is left untouched.
void gp_cairo_set_termvar(gp_cairo_plot* p, unsigned* v_char, unsigned* h_char) {
  auto const points = static_cast<unsigned>(p->fontsize);
  avg_vchar = static_cast<int>(points) * 20;
  if (v_char) *v_char = points * 240 / 10;
  if (h_char && p->cr) {
    SelectFont(p);
    cairo_text_extents_t te;
    cairo_text_extents(p->cr, "0123456789", &te);
    auto const width = static_cast<unsigned>(te.x_advance > 0 ? te.x_advance : 0) / 10;
    *h_char = width > 0 ? width : 1;
  }
}

// Mode 1 reads three doubles per pixel as opaque RGB, mode 2 four with alpha from 0 to 255. Other
// modes read one grey value and colour it through the palette, NaN becoming fully transparent.
unsigned* gp_cairo_helper_coordval_to_chars(double const* values, unsigned columns, unsigned rows, int mode) {
  if (columns > 32767 || rows > 32767) int_error(NO_CARET, "cairo terminal: image of %u x %u is too large", columns, rows);
  size_t const count = static_cast<size_t>(columns) * rows;
  // Asks for one byte when there are no pixels, so that null can only mean failure.
  auto* const pixels = static_cast<unsigned*>(std::malloc(count ? count * sizeof(unsigned) : 1));
  if (!pixels) int_error(NO_CARET, "cairo terminal: out of memory!");
  auto byte = [](double v) {
    if (!(v >= 0)) v = 0;  // NaN too
    if (v > 1) v = 1;
    return static_cast<unsigned>(255 * v + 0.5);
  };
  for (size_t i = 0; i < count; ++i) {
    if (mode == 1) {
      double const* v = values + 3 * i;
      pixels[i] = 0xFF000000u | byte(v[0]) << 16 | byte(v[1]) << 8 | byte(v[2]);
    } else if (mode == 2) {
      double const* v = values + 4 * i;
      // Converting a double outside the range of long long is undefined, so huge and non-finite
      // alphas become 0. Others are cut to their low eight bits: 256 gives 0.
      double const a4 = std::isfinite(v[3]) && std::fabs(v[3]) < 1e18 ? std::trunc(v[3]) : 0;
      unsigned const alpha = static_cast<unsigned>(static_cast<long long>(a4)) & 0xFFu;
      double const f = alpha / 255.0;
      // Colours are premultiplied, as cairo's ARGB32 requires: red 0.5 at alpha 128 is stored as
      // 64.
      pixels[i] = alpha << 24 | byte(v[0] * f) << 16 | byte(v[1] * f) << 8 | byte(v[2] * f);
    } else if (std::isnan(values[i])) {
      pixels[i] = 0;
    } else {
      rgb_color c{};
      try {
        rgb1_from_gray(values[i], &c);
      } catch (...) {
        // The buffer has no owner yet, so it is freed before the error travels on.
        std::free(pixels);
        throw;
      }
      pixels[i] = 0xFF000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
    }
  }
  return pixels;
}

}  // namespace zplot
