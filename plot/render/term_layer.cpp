/*
 * Keeps the state of the current terminal and its output stream and brackets what is drawn on it.
 * A page goes through term_initialise, term_start_plot and term_end_plot; the flags
 * term_initialised and term_graphics keep a repeated call from opening or ending it twice. While a
 * multiplot is on, ending a plot leaves the page open and moves mp_layout to the next panel, whose
 * size and offset go into the global xsize, ysize, xoffset and yoffset. The text, line and colour
 * helpers draw straight through term and need it to be set. The end of a run unwinds the multiplot
 * first, then the page, the output and the terminal.
 */
#include "plot/render/term_layer.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "plot/language/error.h"
#include "plot/language/load_file.h"
#include "plot/language/eval.h"
#include "plot/language/parse.h"
#include "plot/language/reset_steps.h"
#include "plot/language/scanner.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_styles.h"
#include "plot/language/streams.h"
#include "plot/language/style.h"
#include "plot/language/tables.h"
#include "plot/language/util.h"
#include "plot/language/write_gate.h"
#include "plot/render/color_mapping.h"
#include "plot/render/pm3d.h"
#include "plot/render/startup.h"
#include "plot/render/term.h"

namespace zplot {

FILE* gpoutfile = nullptr;
char* outstr = nullptr;
bool term_initialised = false;
bool term_graphics = false;
bool multiplot = false;
bounding_box canvas;
double term_pointsize = 1.0;
bool ignore_enhanced_text = false;
multiplot_layout mp_layout;

namespace {

// Mode the named output file was opened in; term_initialise compares it with the terminal's binary
// flag to see whether the file must be reopened.
bool gOpenedBinary = false;

enum { MP_LAYOUT, MP_COLUMNSFIRST, MP_ROWSFIRST, MP_SCALE, MP_DOWNWARDS, MP_UPWARDS, MP_OFFSET, MP_TITLE,
       MP_INVALID };
// Layout and title have entries here but no case in the switch of term_start_multiplot, which
// handles both words before it looks anything up.
keyword_table const set_multiplot_tbl[] = {
    {"lay$out", MP_LAYOUT},   {"col$umnsfirst", MP_COLUMNSFIRST}, {"row$sfirst", MP_ROWSFIRST},
    {"down$wards", MP_DOWNWARDS}, {"up$wards", MP_UPWARDS},       {"sca$le", MP_SCALE},
    {"off$set", MP_OFFSET},   {"ti$tle", MP_TITLE},               {nullptr, MP_INVALID}};

// Takes ownership of text, which may be null to clear the field. It must not be the pointer
// already held, since that one is freed first.
void ReplaceText(char** owned, char* text) {
  std::free(*owned);
  *owned = text;
}

// Reads "x [, y]" into both values; `missing` when a comma has no value.
void ReadPair(double* x, double* y, char const* missing) {
  *x = *y = real_expression();
  // Without a comma both values stay equal: "scale 2" scales by 2 in both directions.
  if (!equals(c_token, ",")) return;
  ++c_token;
  if (END_OF_COMMAND()) int_error(c_token, "%s", missing);
  *y = real_expression();
}

// Line breaks, not lines: a text of three lines gives 2.
int CountNewlines(char const* text) {
  int n = 0;
  for (char const* p = text; *p; ++p) n += *p == '\n';
  return n;
}

void WriteMultiplotTitle() {
  // The title's offset is zero in character units: set multiplot reads none.
  unsigned const x = term->xmax / 2;
  // One character height below the top edge, centred; further lines of the title run downwards
  // from here.
  unsigned const y = term->ymax - term->v_char;
  colorspec color;
  color.type = TC_LT;
  color.lt = -2;
  ignore_enhanced(mp_layout.title_noenhanced);
  apply_pm3dcolor(&color);
  write_multiline(x, y, mp_layout.title_text, 1, 0, 0, mp_layout.title_font);
  reset_textcolor(&color);
  ignore_enhanced_text = false;
}

}  // namespace

// Only a named file is closed. The engine's own stream is put back in its place and stays open,
// and without a name nothing but the mode flag changes.
void term_close_output() {
  gOpenedBinary = false;
  if (!outstr) return;
  if (gpoutfile && gpoutfile != engine_output()) std::fclose(gpoutfile);
  gpoutfile = engine_output();
  std::free(outstr);
  outstr = nullptr;
}

// Owns name from the call on: each path frees it, stores it in outstr or has none to keep. A
// multiplot refuses the change because its page is still being written to the present output.
void term_set_output(char* name) {
  if (multiplot) {
    diag_puts("In multiplot mode you can't change the output\n");
    std::free(name);
    return;
  }
  // The terminal is reset while the old stream is still open, so whatever it writes on reset lands
  // in the old output. The next plot initialises it again.
  if (term && term_initialised) {
    term->reset();
    term_initialised = false;
  }
  if (!name) {
    term_close_output();
    return;
  }
  bool const binary = term && (term->flags & TERM_BINARY);
  // Opened before the old output is closed, so that a refusal leaves gpoutfile and outstr as they
  // were.
  FILE* const f = gate_fopen(name, binary ? "wb" : "w");
  if (!f) {
    // Freed before the error is raised, as outstr has not taken the name over yet.
    std::free(name);
    os_error(c_token, "cannot open file; output not changed");
  }
  term_close_output();
  gpoutfile = f;
  outstr = name;
  gOpenedBinary = binary;
}

void term_initialise() {
  if (!term) int_error(NO_CARET, "No terminal defined");
  // A file opened in text mode for one terminal is reopened when a binary one follows, and the
  // other way round. The name is copied because term_close_output frees outstr before the new name
  // is stored.
  if (outstr && gOpenedBinary != ((term->flags & TERM_BINARY) != 0)) term_set_output(gp_strdup(outstr));
  if (!term_initialised) {
    term->init();
    term_initialised = true;
  }
}

// Inside a multiplot this runs for each panel; the page is opened for the first one only, while
// the canvas is set again each time.
void term_start_plot() {
  if (!term_initialised) term_initialise();
  if (!term_graphics) {
    term->graphics();
    term_graphics = true;
  }
  // The edges are inclusive: an xmax of 640 gives 0 to 639.
  canvas.xleft = 0;
  canvas.xright = static_cast<int>(term->xmax) - 1;
  canvas.ybot = 0;
  canvas.ytop = static_cast<int>(term->ymax) - 1;
}

// Outside a multiplot this ends the page. Inside one the page stays open and, with an automatic
// layout, the next panel is chosen.
void term_end_plot() {
  if (!term_initialised) return;
  // No page open: ending one again would hand the last page out twice (an
  // error raised before a page starts ends the page all the same).
  if (!term_graphics && !multiplot) return;
  if (!multiplot) {
    term->text();
    term_graphics = false;
  } else if (mp_layout.auto_layout) {
    multiplot_layout& l = mp_layout;
    // The inner index runs first and carries into the outer one; after the last panel both return
    // to 0. With 2 rows and 2 columns filled by rows, (row, column) goes (0,0), (0,1), (1,0),
    // (1,1), then (0,0) again.
    if (l.columnsfirst) {
      if (++l.act_row == l.num_rows) {
        l.act_row = 0;
        if (++l.act_col == l.num_cols) l.act_col = 0;
      }
    } else if (++l.act_col == l.num_cols) {
      l.act_col = 0;
      if (++l.act_row == l.num_rows) l.act_row = 0;
    }
    // The size and offset are set now, so that the next plot finds them in place when it starts.
    mp_layout_size_and_offset();
  }
  if (gpoutfile) std::fflush(gpoutfile);
}

// Parses the options with the page already open. The multiplot flag is set only after the whole
// command has been read, so an error in an option leaves multiplot off.
void term_start_multiplot() {
  ++c_token;
  if (multiplot) term_end_multiplot();
  term_start_plot();
  mp_layout.auto_layout = false;
  bool layout_given = false;
  while (!END_OF_COMMAND()) {
    if (almost_equals(c_token, "ti$tle")) {
      ++c_token;
      if (char* const text = try_to_get_string()) ReplaceText(&mp_layout.title_text, text);
      continue;
    }
    if (equals(c_token, "font")) {
      ++c_token;
      if (char* const font = try_to_get_string()) ReplaceText(&mp_layout.title_font, font);
      continue;
    }
    if (almost_equals(c_token, "lay$out")) {
      // A second layout would save the sizes again and restart the panel indices, so it is
      // refused.
      if (layout_given) int_error(c_token, "too many layout commands");
      layout_given = true;
      mp_layout.auto_layout = true;
      ++c_token;
      if (END_OF_COMMAND()) int_error(c_token, "expecting '<num_cols>,<num_rows>'");
      // The first number counts rows, the second columns: "layout 2,3" gives 2 rows of 3 panels.
      int const rows = int_expression();
      if (END_OF_COMMAND() || !equals(c_token, ",")) int_error(c_token, "expecting ', <num_cols>'");
      ++c_token;
      if (END_OF_COMMAND()) int_error(c_token, "expecting <num_cols>");
      int const cols = int_expression();
      // Each panel's share is 1 / count: a count below 1 has none.
      if (rows < 1 || cols < 1) {
        mp_layout.auto_layout = false;
        int_error(c_token - 1, "expecting '<num_cols>,<num_rows>'");
      }
      mp_layout.num_rows = rows;
      mp_layout.num_cols = cols;
      // Saved before mp_layout_size_and_offset overwrites the globals; term_end_multiplot puts
      // them back.
      mp_layout.prev_xsize = xsize;
      mp_layout.prev_ysize = ysize;
      mp_layout.prev_xoffset = xoffset;
      mp_layout.prev_yoffset = yoffset;
      mp_layout.act_row = mp_layout.act_col = 0;
      continue;
    }
    // The remaining options shape the automatic layout, so "layout" has to come before them in the
    // command.
    if (!mp_layout.auto_layout) int_error(c_token, "only valid as part of an auto-layout command");
    switch (lookup_table(set_multiplot_tbl, c_token)) {
      case MP_COLUMNSFIRST: mp_layout.columnsfirst = true; ++c_token; break;
      case MP_ROWSFIRST: mp_layout.columnsfirst = false; ++c_token; break;
      case MP_DOWNWARDS: mp_layout.downwards = true; ++c_token; break;
      case MP_UPWARDS: mp_layout.downwards = false; ++c_token; break;
      case MP_SCALE:
        ++c_token;
        ReadPair(&mp_layout.xscale, &mp_layout.yscale, "expecting <yscale>");
        break;
      case MP_OFFSET:
        ++c_token;
        ReadPair(&mp_layout.layout_xoffset, &mp_layout.layout_yoffset, "expecting <yoffset>");
        break;
      default: int_error(c_token, "invalid or duplicate option");
    }
  }
  // From here on term_end_plot keeps the page open and term_set_output refuses to switch files.
  multiplot = true;
  fill_gpval_integer("GPVAL_MULTIPLOT", 1);
  if (mp_layout.title_text && mp_layout.title_text[0]) {
    WriteMultiplotTitle();
    int const lines = 1 + CountNewlines(mp_layout.title_text);
    // Share of the page for the title's lines plus one spare line: one line at a character height
    // of 20 on a page 400 high takes 2 * 20 / 400 = 0.1.
    mp_layout.title_height = static_cast<double>(lines + 1) * term->v_char / term->ymax;
    // As laid down: an oversized title keeps a twentieth of the page.
    if (mp_layout.title_height > 0.9) mp_layout.title_height = 0.05;
  } else {
    mp_layout.title_height = 0.0;
  }
  // Has to follow the title height, which takes its share from the panels.
  mp_layout_size_and_offset();
}

// Works out the current panel in fractions of the page. With 2 rows and 2 columns, scale 1 and no
// title, row 0 and column 1 give a size of 0.5 by 0.5 at offset (0.5, 0.5). Without an automatic
// layout the globals are left alone.
void mp_layout_size_and_offset() {
  multiplot_layout const& l = mp_layout;
  if (!l.auto_layout) return;
  double const cols = l.num_cols, rows = l.num_rows;
  double xs = l.xscale / cols;
  double ys = l.yscale / rows;
  double xo = l.act_col / cols;
  // Offsets count from the bottom of the page, so filling downwards puts row 0 of 2 at 1 - 1/2 =
  // 0.5, and filling upwards puts it at 0.
  double yo = l.downwards ? 1.0 - (l.act_row + 1) / rows : l.act_row / rows;
  if (l.title_text && l.title_text[0]) {
    // Height and position shrink by the same factor, which fits all rows under the title: a title
    // height of 0.1 turns 0.5 into 0.45.
    ys *= 1.0 - l.title_height;
    yo *= 1.0 - l.title_height;
  }
  // Keeps a scaled panel centred on its cell. With 2 columns and a scale of 1.5 the width grows
  // from 0.5 to 0.75, so the left edge moves back by 0.5 / 4 = 0.125.
  xo = xo - (l.xscale - 1.0) / (2.0 * cols) + l.layout_xoffset;
  yo = yo - (l.yscale - 1.0) / (2.0 * rows) + l.layout_yoffset;
  xsize = static_cast<float>(xs);
  ysize = static_cast<float>(ys);
  xoffset = static_cast<float>(xo);
  yoffset = static_cast<float>(yo);
}

void term_end_multiplot() {
  if (!multiplot) return;
  // Cleared before term_end_plot is called below; with the flag still set that call would step to
  // another panel instead of ending the page.
  multiplot = false;
  fill_gpval_integer("GPVAL_MULTIPLOT", 0);
  // Only a layout saved the sizes, so only a layout restores them.
  if (mp_layout.auto_layout) {
    xsize = static_cast<float>(mp_layout.prev_xsize);
    ysize = static_cast<float>(mp_layout.prev_ysize);
    xoffset = static_cast<float>(mp_layout.prev_xoffset);
    yoffset = static_cast<float>(mp_layout.prev_yoffset);
  }
  // Scales, offsets and title return to their defaults here, while the fill order, the direction
  // and the title font are left as they are.
  mp_layout.auto_layout = false;
  mp_layout.xscale = mp_layout.yscale = 1.0;
  mp_layout.layout_xoffset = mp_layout.layout_yoffset = 0.0;
  ReplaceText(&mp_layout.title_text, nullptr);
  term_end_plot();
}

// A terminal that cannot take a multiplot line by line needs a named file when commands come
// interactively. The multiplot is ended before the error is raised, so its page and sizes do not
// stay behind.
void term_check_multiplot_okay(bool interactive_line) {
  if (!term_initialised || !interactive_line) return;
  if (!(term->flags & TERM_CAN_MULTIPLOT) && !outstr) {
    term_end_multiplot();
    int_error(NO_CARET, "Must set output to a file or put all multiplot commands on one input line");
  }
}

// Unlike term_end_plot this ends the page even inside a multiplot, and the multiplot flag is not
// touched.
void term_reset() {
  if (!term_initialised) return;
  if (term_graphics) {
    term->text();
    term_graphics = false;
  }
  term->reset();
  term_initialised = false;
}

bool on_page(int x, int y) {
  if (term->flags & TERM_CAN_CLIP) return true;
  // The limits are cast to a signed type so that a negative coordinate compares as negative.
  // Coordinates on the edges, 0 and xmax, count as off the page.
  return x > 0 && x < static_cast<long>(term->xmax) && y > 0 && y < static_cast<long>(term->ymax);
}

// Counts bytes, so a UTF-8 character of two bytes counts as 2 and makes the estimated width
// larger.
int estimate_strlen(char const* text) { return static_cast<int>(std::strlen(text)); }

// Draws the text line by line. Positions are kept in signed numbers, as justification can push
// them below 0, and a line off the page is skipped without stopping the ones after it.
void write_multiline(unsigned x, unsigned y, char const* text, int hor, int vert, int angle, char const* font) {
  if (!text) return;
  bool const with_font = font && *font;
  if (with_font && term->set_font) term->set_font(font);
  long px = x, py = y;
  if (vert != 0) {
    // Moves the whole block by half its height for centre and all of it for bottom: three centred
    // lines at a character height of 20 start 1 * 2 * 20 / 2 = 20 units higher. Turned text moves
    // sideways instead.
    long const shift = static_cast<long>(vert) * CountNewlines(text) * term->v_char / 2;
    if (angle != 0)
      px -= shift;
    else
      py += shift;
  }
  std::string line;
  for (char const* start = text;;) {
    char const* const end = std::strchr(start, '\n');
    line.assign(start, end ? static_cast<std::size_t>(end - start) : std::strlen(start));
    if (term->justify_text(hor)) {
      if (on_page(static_cast<int>(px), static_cast<int>(py)))
        term->put_text(static_cast<unsigned>(px), static_cast<unsigned>(py), line.c_str());
    } else {
      // The terminal cannot justify, so the start is moved back by the estimated width: 10 centred
      // characters of width 8 start 40 units earlier. For turned text the shift goes along y.
      long const w = static_cast<long>(hor) * estimate_strlen(line.c_str()) * term->h_char / 2;
      long const lx = angle != 0 ? px : px - w;
      long const ly = angle != 0 ? py - w : py;
      if (on_page(static_cast<int>(lx), static_cast<int>(ly)))
        term->put_text(static_cast<unsigned>(lx), static_cast<unsigned>(ly), line.c_str());
    }
    // The next line lies to the right for text reading upwards, to the left for text reading
    // downwards, and below otherwise.
    if (angle == 90 || angle == -270)
      px += term->v_char;
    else if (angle == -90 || angle == 270)
      px -= term->v_char;
    else
      py -= term->v_char;
    // Tested after drawing, so the last line, or an empty one after a final newline, still goes
    // through the loop.
    if (!end) break;
    start = end + 1;
  }
  if (with_font && term->set_font) term->set_font("");
}

// The font call is made only on the change from off to on; repeating the same setting just stores
// it.
void ignore_enhanced(bool flag) {
  if (flag && !ignore_enhanced_text && term->set_font) term->set_font("");
  ignore_enhanced_text = flag;
}

// A negative point size stands for the global one. The palette colour comes last, so that a colour
// set by the line type does not replace it.
void term_apply_lp_properties(lp_style_type const* lp) {
  if (lp->pointflag) term->pointsize(lp->p_size < 0 ? pointsize : lp->p_size);
  term->linewidth(lp->l_width);
  term->linetype(lp->l_type < -5 ? -2 : lp->l_type);
  if (lp->use_palette) apply_pm3dcolor(&lp->pm3d_color);
}

// The first style with a matching tag wins. The colour field is filled in either way, as
// apply_pm3dcolor reads only that field from the result.
void lp_use_properties(lp_style_type* lp, int n) {
  for (linestyle_def const* s = first_linestyle; s; s = s->next) {
    if (s->tag != n) continue;
    int const pointflag = lp->pointflag;
    *lp = s->lp_properties;
    lp->pointflag = pointflag;
    if (!lp->use_palette) {
      lp->pm3d_color.type = TC_LT;
      lp->pm3d_color.lt = lp->l_type;
    }
    return;
  }
  // Width, point size and the other fields keep what the caller had in them.
  lp->l_type = lp->p_type = style_index(n);
  lp->pm3d_color.type = TC_LT;
  lp->pm3d_color.lt = style_index(n);
}

// The low four bits hold the kind and the bits above the value: density 50 with a kind of value 1
// gives 50 * 16 + 1 = 801. Values above 4095 lose their upper bits.
int style_from_fill(fill_style_type const* fs) {
  unsigned value;
  switch (fs->fillstyle) {
    case FS_SOLID:
    case FS_TRANSPARENT_SOLID: value = static_cast<unsigned>(fs->filldensity); break;
    case FS_PATTERN:
    case FS_TRANSPARENT_PATTERN: value = static_cast<unsigned>(fs->fillpattern); break;
    default: return 0;
  }
  // Shifted unsigned: a negative or large density cannot overflow.
  return static_cast<int>(((value << 4) + static_cast<unsigned>(fs->fillstyle)) & 0xFFFFu);
}

void apply_pm3dcolor(colorspec const* color) {
  colorspec spec = *color;
  // A line style is replaced by its colour once, so the switch below works on that colour's type.
  if (spec.type == TC_LINESTYLE) {
    lp_style_type style;
    lp_use_properties(&style, spec.lt);
    spec = style.pm3d_color;
  }
  switch (spec.type) {
    case TC_DEFAULT: term->linetype(-2); return;
    case TC_LT:
      if (term->set_color)
        term->set_color(&spec);
      else
        term->linetype(spec.lt);
      return;
    case TC_RGB:
      if (term->set_color)
        term->set_color(&spec);
      else
        term->linetype(-2);
      return;
    case TC_CB:
    case TC_FRAC:
    case TC_Z: {
      // Without a palette in use or a colour function there is no gray to show, and line type -2
      // stands in.
      if (!is_plot_with_palette() || !term->set_color) {
        term->linetype(-2);
        return;
      }
      // A fraction is mirrored when the palette is not positive: 0.3 becomes 0.7. The other two
      // kinds go through cb2gray instead.
      double gray = spec.value;
      if (spec.type == TC_CB)
        gray = cb2gray(spec.value);
      else if (spec.type == TC_Z)
        gray = cb2gray(z2cb(spec.value));
      else if (sm_palette.positive != 'p')
        gray = 1 - spec.value;
      set_color(gray);
      return;
    }
    default: return;
  }
}

// A default colour needs no undoing, as apply_pm3dcolor already chose line type -2 for it.
void reset_textcolor(colorspec const* color) {
  if (color->type != TC_DEFAULT) term->linetype(-2);
}

void default_arrow_style(arrow_style_type* arrow) {
  *arrow = arrow_style_type();
  arrow->lp_properties.l_type = -2;
}

// The multiplot has to end first, because term_set_output refuses to close the file while one is
// on.
void term_end_of_run() {
  if (multiplot) term_end_multiplot();
  // Catches a single page left open; a multiplot ended above has already closed its own.
  if (term_graphics && term_initialised) {
    term->text();
    term_graphics = false;
  }
  term_set_output(nullptr);
  restore_startup_terminal();
  SetPlotContext(nullptr, 0, 0);
}

namespace {

// A run, and the fresh state, end what the script left open; first, so the
// settings steps after it see the sizes the multiplot saved.
reset_step const end_of_run(reset_kind::run_end, reset_rank::unwind, term_end_of_run);

void TerminalFreshState() {
  clear_pushed_terminal();
  push_terminal(false);
  // Both texts are freed before the struct is overwritten below, since that assignment only clears
  // the pointers.
  ReplaceText(&mp_layout.title_text, nullptr);
  ReplaceText(&mp_layout.title_font, nullptr);
  mp_layout = multiplot_layout();
  term_pointsize = 1.0;
  ignore_enhanced_text = false;
}
reset_step const terminal_fresh(reset_kind::fresh, reset_rank::environment, TerminalFreshState);

}  // namespace

}  // namespace zplot
