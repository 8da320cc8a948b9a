/*
 * Draws the engine's terminal operations on a cairo context that belongs to the host.
 * cairotrm_graphics saves that context's state and opens the page by setting gHost and plot.cr;
 * drawing operations do nothing while plot.cr is null, and ClosePage finishes pending work,
 * restores the state and clears both. Callers count y upwards, so it passes through Flip on the
 * way to cairo. Text with markup is collected as fragments in gEnhanced through open, write and
 * flush calls, and DrawEnhanced then paints them together.
 */
#include "plot/render/cairo_term.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plot/language/engine_session.h"
#include "plot/language/error.h"
#include "plot/language/reset_steps.h"
#include "plot/language/style.h"
#include "plot/render/color_mapping.h"
#include "plot/render/enhanced.h"
#include "plot/render/gp_cairo.h"
#include "plot/render/startup.h"
#include "plot/render/term.h"
#include "plot/render/term_layer.h"

namespace zplot {

namespace {

// The host's context while a page is open on it: the page start saved its
// state and the page end puts it back. Null otherwise, and every operation
// then does nothing.
cairo_t* gHost = nullptr;

bool Drawing() { return plot.cr != nullptr; }

// Enhanced text: the parser's fragments are measured as they are flushed and
// drawn together when the text ends, so the whole is justified and rotated
// as one. Positions are user units along the base line from the text's start.
struct Fragment {
  std::string text;
  std::string font;
  double size;  // points
  double x;
  double rise;  // user units, upwards
};
// Layout state of one text. open marks a fragment being collected, pen is where the next one
// starts, saved_pen is a remembered pen, and extent is the furthest pen reached, which
// justification uses as the text's width.
struct EnhancedLayout {
  bool open = false;
  std::string font;
  double size = 0, base = 0;
  bool width = true, show = true;
  int overprint = 0;
  double pen = 0, saved_pen = 0, extent = 0;
  std::vector<Fragment> fragments;
} gEnhanced;

void SelectFragmentFont(std::string const& font, double size) {
  // A fragment's font ("Family", "Family:Bold", "Family-Italic", ":Bold")
  // adds its weight and slant to the terminal font's; no family keeps the
  // terminal's.
  gp_cairo_face face = gp_cairo_parse_font(font.c_str());
  if (face.family.empty()) face.family = plot.fontname;
  bool const bold = face.bold || plot.fontweight;
  bool const italic = face.italic || plot.fontstyle;
  double points = size >= 1 ? size : plot.fontsize;
  if (points > 10000) points = 10000;
  cairo_select_font_face(plot.cr, face.family.c_str(), italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(plot.cr, points * plot.oversampling_scale);
}

void DrawEnhanced(int x, int y) {
  constexpr double kPi = 3.14159265358979323846;
  double const a = plot.text_angle * kPi / 180;
  // Shifts the anchor by half a character height at right angles to the base line: at 0 degrees vy
  // shrinks by h, at 90 degrees vx does.
  double const h = avg_vchar / 2;
  double vx = x - h * std::sin(a);
  double vy = y - h * std::cos(a);
  if (plot.text_angle != 0) vx += plot.fontsize * 20;
  double const half = gEnhanced.extent / 2;
  // Steps back along the base line by half the extent for mode 1 and all of it for mode 2. With an
  // extent of 100, mode 1 moves vx by -50 at 0 degrees, or vy by +50 at 90, since y grows
  // downwards here.
  if (plot.justify == 1) {
    vx -= std::cos(a) * half;
    vy += std::sin(a) * half;
  } else if (plot.justify == 2) {
    vx -= 2 * std::cos(a) * half;
    vy += 2 * std::sin(a) * half;
  }
  // The terminal's font, not a fragment's, places the base line, so a large or small fragment
  // doesn't move the whole text.
  SelectFragmentFont("", plot.fontsize);
  cairo_font_extents_t fe;
  cairo_font_extents(plot.cr, &fe);
  cairo_save(plot.cr);
  cairo_set_source_rgb(plot.cr, plot.color_r, plot.color_g, plot.color_b);
  cairo_translate(plot.cr, vx - 0.5, vy - fe.descent + fe.height);
  // Negative because positive angles turn clockwise in cairo when y grows downwards.
  cairo_rotate(plot.cr, -a);
  for (Fragment const& f : gEnhanced.fragments) {
    SelectFragmentFont(f.font, f.size);
    cairo_move_to(plot.cr, f.x, -f.rise);
    cairo_show_text(plot.cr, f.text.c_str());
  }
  // The path isn't part of what cairo_save keeps, so the current point left by the last fragment
  // is dropped by hand.
  cairo_new_path(plot.cr);
  cairo_restore(plot.cr);
}

// With a ymax of 600, 0 becomes 600 and 600 becomes 0, so the page start must have set ymax first.
int Flip(unsigned y) { return static_cast<int>(term->ymax) - static_cast<int>(y); }

// Pending lines and polygons are finished while plot.cr is still set and before the host's state
// returns; the leftover path is then cleared because cairo_restore wouldn't do it. With no page
// open it returns at once, so the page end, the next page start and the end of a run can each call
// it.
void ClosePage() {
  if (!gHost) return;
  gp_cairo_stroke(&plot);
  gp_cairo_end_polygon(&plot);
  cairo_new_path(gHost);
  // The host ends its own pages: no show_page here.
  cairo_restore(gHost);
  gHost = nullptr;
  plot.cr = nullptr;
}

// No engine state stays on the host's page after a run, also one that ended
// in an error before the page end.
reset_step const cairo_run_end(reset_kind::run_end, reset_rank::unwind, ClosePage);

}  // namespace

void cairotrm_options() { term->flags |= TERM_ENHANCED_TEXT; }

void cairotrm_init() {
  gp_cairo_initialize_plot(&plot);
  plot.dashlength = 1.0;
  plot.hinting = 100;
  plot.polygons_saturate = true;
}

void cairotrm_reset() {}

void cairotrm_graphics() {
  ClosePage();
  plot_target const& target = current_plot_target();
  if (!target.cairo) return;
  // Checked before cairo_save, so an error leaves the host's context as it was.
  if (target.width < 1 || target.width > 32767 || target.height < 1 || target.height > 32767)
    int_error(NO_CARET, "cairo terminal: plot size %d x %d pixels is out of range", target.width, target.height);
  auto* const host = static_cast<cairo_t*>(target.cairo);
  // A context already in an error state ignores drawing, so the page stays closed.
  if (cairo_status(host) != CAIRO_STATUS_SUCCESS) return;
  cairo_save(host);
  gHost = host;
  plot.cr = host;
  plot.width = target.width;
  plot.height = target.height;
  plot.opened_path = false;
  plot.rounded = true;
  gp_cairo_initialize_context(&plot);
  cairo_new_path(host);
  // Terminal units are finer than pixels by this factor: at a scale of 2, 800 pixels give an xmax
  // of 1600.
  auto const scale = static_cast<unsigned>(plot.oversampling_scale);
  term->xmax = static_cast<unsigned>(plot.width) * scale;
  term->ymax = static_cast<unsigned>(plot.height) * scale;
  term->tscale = plot.oversampling_scale;
  // An empty name selects the session's font and refreshes v_char, from which the tic length below
  // is derived: 25 gives 10.
  cairotrm_set_font("");
  term->v_tic = term->h_tic = static_cast<unsigned>(term->v_char / 2.5);
}

void cairotrm_text() { ClosePage(); }

void cairotrm_move(unsigned x, unsigned y) {
  if (Drawing()) gp_cairo_move(&plot, static_cast<int>(x), Flip(y));
}

void cairotrm_vector(unsigned x, unsigned y) {
  if (Drawing()) gp_cairo_vector(&plot, static_cast<int>(x), Flip(y));
}

void cairotrm_linetype(int lt) {
  if (!Drawing()) return;
  gp_cairo_set_linetype(&plot, lt);
  gp_cairo_set_linestyle(&plot, lt == -1 ? 1 : 0);
  gp_cairo_set_color(&plot, gp_cairo_linetype2color(lt));
}

void cairotrm_put_text(unsigned x, unsigned y, char const* text) {
  if (!Drawing() || !text || !*text) return;
  if (!ignore_enhanced_text && std::strpbrk(text, "{}^_@&~")) {
    gp_cairo_enhanced_init(&plot);
    enhanced_fontscale = 1.0;
    std::snprintf(enhanced_escape_format, sizeof enhanced_escape_format, "%%c");
    gEnhanced = EnhancedLayout{};
    enhanced_put(text, plot.fontname, plot.fontsize, false);
    // The last fragment may still be open when the parser returns; if none is, this does nothing.
    cairotrm_enhanced_flush();
    DrawEnhanced(static_cast<int>(x), Flip(y));
    gEnhanced.fragments.clear();
    gp_cairo_enhanced_finish(&plot, static_cast<int>(x), Flip(y));
    return;
  }
  gp_cairo_draw_text(&plot, static_cast<int>(x), Flip(y), text);
}

bool cairotrm_text_angle(int angle) {
  gp_cairo_set_textangle(&plot, angle);
  return true;
}

bool cairotrm_justify_text(int mode) {
  gp_cairo_set_justify(&plot, mode);
  return true;
}

void cairotrm_point(unsigned x, unsigned y, int number) {
  if (Drawing()) gp_cairo_draw_point(&plot, static_cast<int>(x), Flip(y), number);
}

// Takes "Name,size" with either part optional: ",14" uses the session's font name, while "Sans" or
// "Sans,0" uses its size. Without a session terminal the fallbacks are Sans and 10. A size that
// doesn't start with a number from 1 to 100000 counts as missing.
bool cairotrm_set_font(char const* font) {
  std::string name;
  int size = 0;
  if (font && *font) {
    char const* const comma = std::strchr(font, ',');
    name.assign(font, comma ? static_cast<size_t>(comma - font) : std::strlen(font));
    if (comma) {
      char* end = nullptr;
      long const value = std::strtol(comma + 1, &end, 10);
      if (end != comma + 1 && value > 0 && value <= 100000) size = static_cast<int>(value);
    }
  }
  terminal_context const* const t = session_terminal();
  if (name.empty()) name = t ? t->font_name : "Sans";
  if (size == 0) size = t ? t->font_size : 10;
  if (Drawing()) gp_cairo_stroke(&plot);
  gp_cairo_set_font(&plot, name.c_str(), size);
  gp_cairo_set_termvar(&plot, &term->v_char, &term->h_char);
  if (term->v_char < 1) term->v_char = 1;
  if (term->h_char < 1) term->h_char = 1;
  return true;
}

void cairotrm_pointsize(double size) { gp_cairo_set_pointsize(&plot, size < 0 ? 1.0 : size); }

void cairotrm_fillbox(int style, unsigned x, unsigned y, unsigned width, unsigned height) {
  if (Drawing()) gp_cairo_draw_fillbox(&plot, static_cast<int>(x), Flip(y), width, static_cast<int>(height), style);
}

void cairotrm_linewidth(double width) {
  if (Drawing()) gp_cairo_set_linewidth(&plot, width);
}

int cairotrm_make_palette(sm_palette_type*) { return 0; }

void cairotrm_set_color(colorspec const* color) {
  if (!Drawing() || !color) return;
  switch (color->type) {
    case TC_FRAC: {
      rgb_color c{};
      rgb1maxcolors_from_gray(color->value, &c);
      gp_cairo_set_color(&plot, {c.r, c.g, c.b});
      break;
    }
    case TC_RGB: {
      auto const v = static_cast<unsigned>(color->lt);
      // 0xFF8000 gives 1.0, about 0.5 and 0; bits above the lowest 24 are ignored.
      gp_cairo_set_color(&plot, {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0});
      break;
    }
    case TC_LT:
      gp_cairo_set_color(&plot, gp_cairo_linetype2color(color->lt));
      break;
    default:
      break;
  }
}

void cairotrm_filled_polygon(int count, corner_point* corners) {
  if (!Drawing() || count < 1 || !corners) return;
  std::vector<corner_point> mirrored(corners, corners + count);
  for (corner_point& c : mirrored) c.y = Flip(static_cast<unsigned>(c.y));
  gp_cairo_draw_polygon(&plot, count, mirrored.data());
}

void cairotrm_image(unsigned columns, unsigned rows, double* values, corner_point* corners, int mode) {
  if (!Drawing()) return;
  // The buffer is owned here and freed once drawn. The call below reads four corners.
  unsigned* const pixels = gp_cairo_helper_coordval_to_chars(values, columns, rows, mode);
  gp_cairo_draw_image(&plot, pixels, corners[0].x, Flip(static_cast<unsigned>(corners[0].y)), corners[1].x,
                      Flip(static_cast<unsigned>(corners[1].y)), corners[2].x,
                      Flip(static_cast<unsigned>(corners[2].y)), corners[3].x,
                      Flip(static_cast<unsigned>(corners[3].y)), static_cast<int>(columns), static_cast<int>(rows));
  std::free(pixels);
}

void cairotrm_enhanced_open(char const* font, double size, double base, bool width, bool show, int overprint) {
  // 3 remembers the pen and 4 returns to it; neither starts a fragment. Other calls are ignored
  // while a fragment is open, until the flush closes it.
  if (overprint == 3) {
    gEnhanced.saved_pen = gEnhanced.pen;
  } else if (overprint == 4) {
    gEnhanced.pen = gEnhanced.saved_pen;
  } else if (!gEnhanced.open) {
    gEnhanced.open = true;
    gEnhanced.font = font ? font : "";
    gEnhanced.size = std::isfinite(size) ? size : 0;
    gEnhanced.base = std::isfinite(base) ? base : 0;
    gEnhanced.width = width;
    gEnhanced.show = show;
    gEnhanced.overprint = overprint;
    enhanced_cur_text = enhanced_text;
  }
}

void cairotrm_enhanced_flush() {
  if (!gEnhanced.open) return;
  gEnhanced.open = false;
  *enhanced_cur_text = '\0';
  if (!Drawing()) return;
  // Invalid UTF-8 would put the cairo context into a lasting error state and stop later drawing on
  // it, the host's included.
  std::string text = valid_utf8(enhanced_text);
  SelectFragmentFont(gEnhanced.font, gEnhanced.size);
  cairo_text_extents_t te;
  cairo_text_extents(plot.cr, text.c_str(), &te);
  double const advance = std::isfinite(te.x_advance) ? te.x_advance : 0;
  double x = gEnhanced.pen;
  // The second of an overprinted pair is centred on the first.
  if (gEnhanced.overprint == 2) x -= advance / 2;
  if (gEnhanced.show && !text.empty())
    gEnhanced.fragments.push_back(
        Fragment{std::move(text), gEnhanced.font, gEnhanced.size, x, gEnhanced.base * plot.oversampling_scale});
  // Hidden text can still take up room, as width and show are separate. An overprint of 1 moves
  // the pen half its advance, to its own middle: a first text 30 wide from 0 leaves the pen at 15,
  // and a second 10 wide then starts at 10.
  if (gEnhanced.width) gEnhanced.pen += gEnhanced.overprint == 1 ? advance / 2 : advance;
  // The pen can jump back to saved_pen, so the furthest point is kept rather than the last.
  if (gEnhanced.pen > gEnhanced.extent) gEnhanced.extent = gEnhanced.pen;
}

void cairotrm_enhanced_writec(int c) { do_enh_writec(c); }

}  // namespace zplot
