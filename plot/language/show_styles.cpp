// The show printers of the style family, line and arrow styles, labels,
// arrows, the key, error bars, border, box width, clipping and point size.
#include "plot/language/error.h"
#include "plot/language/parse.h"
#include "plot/language/setting_writers.h"
#include "plot/language/scanner.h"
#include "plot/language/set.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_key.h"
#include "plot/language/set_label.h"
#include "plot/language/set_object.h"
#include "plot/language/set_styles.h"
#include "plot/language/show.h"
#include "plot/language/tables.h"
#include "plot/language/util.h"
#include "plot/language/value_text.h"

namespace zplot {

namespace {

// SHOW_STYLE_NONE belongs to the null entry that closes the table below. show_style has no case
// for it, so it falls to the default branch that prints everything.
enum { SHOW_STYLE_NONE = 0, SHOW_STYLE_DATA, SHOW_STYLE_FUNCTION, SHOW_STYLE_LINE, SHOW_STYLE_FILLING,
       SHOW_STYLE_ARROW, SHOW_STYLE_CIRCLE, SHOW_STYLE_RECTANGLE, SHOW_STYLE_INCREMENT, SHOW_STYLE_HISTOGRAM };

// "fill" and "fs" share one code and so are synonyms. The null keyword has to stay last, as it
// ends the table.
keyword_table const show_style_tbl[] = {
    {"d$ata", SHOW_STYLE_DATA},           {"f$unction", SHOW_STYLE_FUNCTION},
    {"l$ines", SHOW_STYLE_LINE},          {"fill", SHOW_STYLE_FILLING},
    {"fs", SHOW_STYLE_FILLING},           {"ar$row", SHOW_STYLE_ARROW},
    {"circ$le", SHOW_STYLE_CIRCLE},       {"rect$angle", SHOW_STYLE_RECTANGLE},
    {"incr$ement", SHOW_STYLE_INCREMENT}, {"hist$ogram", SHOW_STYLE_HISTOGRAM},
    {nullptr, SHOW_STYLE_NONE},
};

// The unit of an arrow head's length as show writes it.
char const* HeadUnit(int unit) {
  // Each unit text ends in a space because callers print the length directly after it, as in
  // "(graph units) 0.1". Units not listed give an empty string, leaving the bare number.
  switch (unit) {
    case second_axes: return "(second x axis) ";
    case graph: return "(graph units) ";
    case screen: return "(screen units) ";
    case character: return "(character units) ";
    default: return "";
  }
}

// Only 1 and 2 have words of their own; every other value reads as "nofilled".
char const* FilledWord(int filled) { return filled == 2 ? "filled" : filled == 1 ? "empty" : "nofilled"; }

// A style tag after "lines" or "arrow": a number, truncated.
int StyleTag() {
  // No tag gives 0, which show_linestyle and show_arrowstyle take as a request for the whole list.
  if (END_OF_COMMAND()) return 0;
  int const tag = int_from_double(real_expression());
  // The check comes after truncation, so 2.9 selects tag 2 while 0.5 becomes 0 and is refused. A
  // typed tag therefore can never turn into the 0 that means all.
  if (tag < 1) int_error(c_token, "tag must be > zero");
  return tag;
}

// The first letter of what decides the keyword handed to the style writer: a text starting with
// 'D' is the data style, anything else the function style.
void PlottedWith(char const* what, int style) {
  std::fprintf(show_stream(), "\t%s are plotted with ", what);
  save_data_func_style(show_stream(), what[0] == 'D' ? "data" : "function", style);
}

void RectangleLine() {
  FILE* const f = show_stream();
  t_object const& r = default_rectangle;
  // The sign of the layer gives the word: positive is front, negative is behind, zero is back.
  std::fprintf(f, "\tRectangle style is %s, fill color ", r.layer > 0 ? "front" : r.layer < 0 ? "behind" : "back");
  // A palette colour takes precedence over the line type, and the background type has a word
  // instead of a number. Other line types are stored one lower than shown, so a stored 0 prints as
  // "lt 1".
  if (r.lp_properties.use_palette)
    save_pm3dcolor(f, &r.lp_properties.pm3d_color);
  else if (r.lp_properties.l_type == LT_BACKGROUND)
    std::fputs("background", f);
  else
    std::fprintf(f, "lt %d", r.lp_properties.l_type + 1);
  std::fprintf(f, ", lw %.1f ", r.lp_properties.l_width);
  std::fputs(", fillstyle", f);
  save_fillstyle(f, &r.fillstyle);
}

void CircleLine() {
  std::fputs("\tCircle style has default radius ", show_stream());
  show_position(&default_circle_radius);
}

// Prints where the key stands, for show_key. A user position is complete in itself and returns
// early; the automatic and margin regions are built up word by word.
void KeyPlacement() {
  FILE* const f = show_stream();
  legend_key const& k = keyT;
  if (k.region == GPKEY_USER) {
    std::fputs("\tkey is at ", f);
    show_position(&k.user_pos);
    std::fputc('\n', f);
    return;
  }
  // A region outside the known ones prints nothing at all, not even the start of the line.
  if (k.region != GPKEY_AUTO_INTERIOR && k.region != GPKEY_AUTO_EXTERIOR && k.region != GPKEY_MARGIN) return;
  bool const margin = k.region == GPKEY_MARGIN;
  std::fputs("\tkey is ON, position: ", f);
  // In the top or bottom margin the vertical place is already given by the margin, so the word is
  // left out.
  if (!(margin && (k.margin == GPKEY_TMARGIN || k.margin == GPKEY_BMARGIN)))
    std::fputs(k.vpos == 0 ? "top" : k.vpos == 2 ? "bottom" : "center", f);
  // Likewise the horizontal word is dropped for the left and right margins. Elsewhere a centred
  // hpos is written only if vpos is not centred too: a key inside the plot centred both ways
  // prints "center" once, and one at the top prints "top center".
  if (!(margin && (k.margin == GPKEY_LMARGIN || k.margin == GPKEY_RMARGIN))) {
    if (k.hpos == 2)
      std::fputs(" right", f);
    else if (k.hpos == 0)
      std::fputs(" left", f);
    else if (k.vpos != 1)
      std::fputs(" center", f);
  }
  std::fputs(k.stack_dir == 0 ? " vertical" : " horizontal", f);
  if (k.region == GPKEY_AUTO_EXTERIOR) {
    std::fputs(" outside", f);
  } else if (k.region == GPKEY_AUTO_INTERIOR) {
    std::fputs(" inside", f);
  } else {
    // Indexed by the margin code, so the order of these words has to match the order of the margin
    // constants.
    static char const* const words[] = {" tmargin", " bmargin", " lmargin", " rmargin"};
    if (k.margin >= 0 && k.margin < 4) std::fputs(words[k.margin], f);
  }
  std::fputc('\n', f);
}

}  // namespace

// Adds no leading newline of its own, which is why show_style writes one before each call.
void show_data_style() { PlottedWith("Data", data_style); }

void show_style() {
  // The lookup leaves c_token on the keyword, so every named case has to step over it itself. The
  // default branch consumes nothing.
  switch (lookup_table(show_style_tbl, c_token)) {
    case SHOW_STYLE_DATA:
      show_leading_newline();
      show_data_style();
      ++c_token;
      break;
    case SHOW_STYLE_FUNCTION:
      show_leading_newline();
      PlottedWith("Functions", func_style);
      ++c_token;
      break;
    case SHOW_STYLE_LINE: {
      // The keyword must be passed before StyleTag runs, because StyleTag reads its number from
      // the current token.
      ++c_token;
      show_linestyle(StyleTag());
      break;
    }
    case SHOW_STYLE_FILLING:
      show_fillstyle();
      ++c_token;
      break;
    case SHOW_STYLE_INCREMENT:
      show_increment();
      ++c_token;
      break;
    case SHOW_STYLE_HISTOGRAM:
      show_histogram();
      ++c_token;
      break;
    case SHOW_STYLE_ARROW: {
      ++c_token;
      show_arrowstyle(StyleTag());
      break;
    }
    // Asking for rectangles also prints the circle default, whereas asking for circles prints only
    // that.
    case SHOW_STYLE_RECTANGLE:
      RectangleLine();
      CircleLine();
      ++c_token;
      break;
    case SHOW_STYLE_CIRCLE:
      CircleLine();
      ++c_token;
      break;
    default:
      show_leading_newline();
      show_data_style();
      show_leading_newline();
      PlottedWith("Functions", func_style);
      // Tag 0 lists all line styles, and likewise all arrow styles further down, without an error
      // if there are none.
      show_linestyle(0);
      show_fillstyle();
      show_increment();
      show_histogram();
      show_arrowstyle(0);
      RectangleLine();
      CircleLine();
  }
}

// Walks the linked list and prints the entries whose tag matches, or every entry for tag 0. The
// found flag separates an empty listing, which is fine for tag 0, from a requested tag that does
// not exist, which raises an error. The arrow style, label and arrow printers below follow the
// same pattern.
void show_linestyle(int tag) {
  FILE* const f = show_stream();
  bool found = false;
  for (linestyle_def const* s = first_linestyle; s; s = s->next) {
    if (tag != 0 && s->tag != tag) continue;
    found = true;
    std::fprintf(f, "\tlinestyle %d, ", s->tag);
    save_linetype(f, &s->lp_properties, true);
    std::fputc('\n', f);
  }
  if (tag > 0 && !found) int_error(c_token, "linestyle not found");
}

void show_arrowstyle(int tag) {
  FILE* const f = show_stream();
  bool found = false;
  for (arrowstyle_def const* s = first_arrowstyle; s; s = s->next) {
    if (tag != 0 && s->tag != tag) continue;
    found = true;
    arrow_style_type const& a = s->arrow_properties;
    std::fprintf(f, "\tarrowstyle %d, ", s->tag);
    std::fflush(f);
    // 0 means no head and 3 heads at both ends; other values are shown as one head.
    std::fprintf(f, "\t %s %s", a.head == 0 ? " nohead" : a.head == 3 ? " both heads " : " one head ",
                 a.layer ? "front" : "back");
    save_linetype(f, &a.lp_properties, false);
    std::fputc('\n', f);
    // A style without heads has no head details to print, so the loop moves on to the next entry.
    if (a.head == 0) continue;
    std::fprintf(f, "\t  arrow heads: %s, ", FilledWord(a.head_filled));
    // A length of zero or less means the default head, for which the stored length and angles are
    // not shown.
    if (a.head_length > 0) {
      std::fprintf(f, " length %s%g, angle %g deg", HeadUnit(a.head_lengthunit), a.head_length, a.head_angle);
      // The back angle is given only for heads with a nonzero fill setting.
      if (a.head_filled) std::fprintf(f, ", backangle %g deg", a.head_backangle);
      std::fputc('\n', f);
    } else {
      std::fputs(" (default length and angles)\n", f);
    }
  }
  if (tag > 0 && !found) int_error(c_token, "arrowstyle not found");
}

void show_fillstyle() {
  show_leading_newline();
  FILE* const f = show_stream();
  fill_style_type const& fs = default_fillstyle;
  // The solid and pattern styles each pair with a transparent variant that differs by one word.
  // Density is stored in percent and printed as a fraction, so 50 appears as 0.500.
  switch (fs.fillstyle) {
    case FS_SOLID:
    case FS_TRANSPARENT_SOLID:
      std::fprintf(f, "\tFill style uses %s solid colour with density %.3f",
                   fs.fillstyle == FS_SOLID ? "" : "transparent", fs.filldensity / 100.0);
      break;
    case FS_PATTERN:
    case FS_TRANSPARENT_PATTERN:
      std::fprintf(f, "\tFill style uses %s patterns starting at %d", fs.fillstyle == FS_PATTERN ? "" : "transparent",
                   fs.fillpattern);
      break;
    default: std::fputs("\tFill style is empty", f);
  }
  // A missing border is encoded as a line type colour with the type LT_NODRAW, so both fields have
  // to be compared.
  if (fs.border_color.type == TC_LT && fs.border_color.lt == LT_NODRAW) {
    std::fputs(" with no border\n", f);
  } else {
    std::fputs(" with border ", f);
    save_pm3dcolor(f, &fs.border_color);
    std::fputc('\n', f);
  }
}

void show_increment() {
  std::fprintf(show_stream(), "\tPlot lines increment over %s",
               prefer_line_styles ? "user-defined line styles rather than default line types\n" : "default linetypes\n");
}

void show_histogram() {
  FILE* const f = show_stream();
  histogram_style const& h = histogram_opts;
  // The gap is printed for types 3 and 4 only, and the line width for type 4 only. An unlisted
  // type goes straight to the title offset.
  switch (h.type) {
    case 1: std::fputs("\tHistogram style is rowstacked ", f); break;
    case 2: std::fputs("\tHistogram style is columnstacked ", f); break;
    case 3: std::fprintf(f, "\tHistogram style is clustered with gap %d ", h.gap); break;
    case 4: std::fprintf(f, "\tHistogram style is errorbars with gap %d lw %g ", h.gap, h.bar_lw); break;
    default: break;
  }
  std::fputs(" title offset ", f);
  show_position(&h.title_offset);
  // A title colour is mentioned only when it is a line type, shown one higher than stored.
  if (h.title_color.type == TC_LT) std::fprintf(f, " textcolor lt %d", h.title_color.lt + 1);
  std::fputc('\n', f);
}

void show_label(int tag) {
  FILE* const f = show_stream();
  bool found = false;
  for (text_label const* l = first_label; l; l = l->next) {
    if (tag != 0 && l->tag != tag) continue;
    found = true;
    // A label may have no text; it is then shown as an empty pair of quotes.
    std::fprintf(f, "\tlabel %d \"%s\" at ", l->tag, l->text ? conv_text(l->text) : "");
    show_position(&l->place);
    std::fputs(l->pos == LEFT ? " left" : l->pos == CENTRE ? " centre" : " right", f);
    if (l->rotate)
      std::fprintf(f, " rotated by %d degrees (if possible)", l->rotate);
    else
      std::fputs(" not rotated", f);
    std::fprintf(f, " %s ", l->layer ? "front" : "back");
    if (l->font && *l->font) std::fprintf(f, " font \"%s\"", conv_text(l->font));
    // The default colour is left unsaid, so a colour in the output means one was chosen.
    if (l->textcolor.type != TC_DEFAULT) save_textcolor(f, &l->textcolor);
    if (l->noenhanced) std::fputs(" noenhanced", f);
    if (l->lp_properties.pointflag == 0) {
      std::fputs(" nopoint", f);
    } else {
      std::fputs(" point with color of", f);
      save_linetype(f, &l->lp_properties, true);
      // The offset is printed only for labels that draw a point.
      show_position(&l->offset);
    }
    std::fputc('\n', f);
  }
  if (tag > 0 && !found) int_error(c_token, "label not found");
}

void show_arrow(int tag) {
  FILE* const f = show_stream();
  bool found = false;
  // Indexed by the head value, where 1 is the end head, 2 the back head and 3 both. A value
  // outside 0 to 3 is printed as "head".
  static char const* const heads[] = {"nohead", "head", "backhead", "heads"};
  for (arrow_def const* a = first_arrow; a; a = a->next) {
    if (tag != 0 && a->tag != tag) continue;
    found = true;
    arrow_style_type const& s = a->arrow_properties;
    std::fprintf(f, "\tarrow %d, %s %s %s", a->tag, s.head >= 0 && s.head < 4 ? heads[s.head] : "head",
                 FilledWord(s.head_filled), s.layer ? "front" : "back");
    save_linetype(f, &s.lp_properties, false);
    std::fputs("\n\t  from ", f);
    show_position(&a->start);
    // For a relative arrow the end is an offset from the start, which "rto" tells the reader.
    std::fputs(a->relative ? " rto " : " to ", f);
    show_position(&a->end);
    // The default head length is passed over in silence here, unlike in show_arrowstyle, which
    // prints a note for it.
    if (s.head_length > 0) {
      std::fprintf(f, "\n\t  arrow head: length %s%g, angle %g deg", HeadUnit(s.head_lengthunit), s.head_length,
                   s.head_angle);
      if (s.head_filled) std::fprintf(f, ", backangle %g deg", s.head_backangle);
    }
    std::fputc('\n', f);
  }
  if (tag > 0 && !found) int_error(c_token, "arrow not found");
}

void show_key() {
  show_leading_newline();
  FILE* const f = show_stream();
  legend_key const& k = keyT;
  // A hidden key reports just that; its placement, box and title are not printed.
  if (!k.visible) {
    std::fputs("\tkey is OFF\n", f);
    return;
  }
  KeyPlacement();
  std::fprintf(f, "\tkey is %s justified, %sreversed, %sinverted, %senhanced and ", k.just == 0 ? "left" : "right",
               k.reverse ? "" : "not ", k.invert ? "" : "not ", k.enhanced ? "" : "not ");
  // A box line type below -2 marks a key without a box.
  if (k.box.l_type < -2) {
    std::fputs("not boxed\n", f);
  } else {
    std::fputs("boxed\n\twith ", f);
    save_linetype(f, &k.box, false);
    std::fputc('\n', f);
  }
  // Titles are off at 0, come from the file name at 1 and from the column header at 2. Any other
  // nonzero value prints as automatic with no source named.
  std::fprintf(f,
               "\tsample length is %g characters\n\tvertical spacing is %g characters\n\twidth adjustment is %g "
               "characters\n\theight adjustment is %g characters\n\tcurves are%s automatically titled %s\n",
               k.swidth, k.vert_factor, k.width_fix, k.height_fix, k.auto_titles ? "" : " not",
               k.auto_titles == 1 ? "with filename" : k.auto_titles == 2 ? "with column header" : "");
  show_keytitle();
}

// Prints the title, then its font and colour where they are set apart from the defaults. show_key
// ends with this call, so the title also closes the full key listing.
void show_keytitle() {
  show_leading_newline();
  FILE* const f = show_stream();
  std::fprintf(f, "\tkey title is \"%s\"\n", conv_text(keyT.title));
  if (keyT.font && *keyT.font) std::fprintf(f, "\t  font \"%s\"\n", keyT.font);
  // A line type colour of -2 is treated as the default and left out.
  if (!(keyT.textcolor.type == TC_LT && keyT.textcolor.lt == -2)) {
    std::fputs("\t ", f);
    save_textcolor(f, &keyT.textcolor);
    std::fputc('\n', f);
  }
}

void show_bars() {
  show_leading_newline();
  // A size of zero or less is how switched-off bars are stored.
  if (bar_size <= 0)
    std::fputs("\terrors are plotted without bars\n", show_stream());
  else
    std::fprintf(show_stream(), "\terrorbars are plotted in %s with bars of size %f\n", bar_layer == 0 ? "back" : "front",
                 bar_size);
}

void show_border() {
  show_leading_newline();
  FILE* const f = show_stream();
  if (draw_border == 0) {
    std::fputs("\tborder is not drawn\n", f);
    return;
  }
  std::fprintf(f, "\tborder %d is drawn in %s of the plot elements with\n\t ", draw_border,
               border_layer == 0 ? "back" : "front");
  save_linetype(f, &border_lp, false);
  std::fputc('\n', f);
}

void show_boxwidth() {
  show_leading_newline();
  // Any negative width means automatic, so zero still counts as a width that was set.
  if (boxwidth < 0)
    std::fputs("\tboxwidth is auto\n", show_stream());
  else
    std::fprintf(show_stream(), "\tboxwidth is %g %s\n", boxwidth, boxwidth_is_absolute ? "absolute" : "relative");
}

// The three clip settings are independent of each other, so each gets its own line whatever the
// others say.
void show_clip() {
  show_leading_newline();
  FILE* const f = show_stream();
  std::fprintf(f, "\tpoint clip is %s\n", clip_points ? "ON" : "OFF");
  std::fputs(clip_lines1 ? "\tdrawing and clipping lines between inrange and outrange points\n"
                         : "\tnot drawing lines between inrange and outrange points\n",
             f);
  std::fputs(clip_lines2 ? "\tdrawing and clipping lines between two outrange points\n"
                         : "\tnot drawing lines between two outrange points\n",
             f);
}


void show_pointsize() {
  show_leading_newline();
  std::fprintf(show_stream(), "\tpointsize is %g\n", pointsize);
}

}  // namespace zplot
