/*
 * Turns settings records into the text of set commands, for the save file and, with small
 * differences in layout, for the show command. Small writers emit fragments such as a position, a
 * colour or a fill style, and the writers of whole lines for ranges, tics and objects are put
 * together from them. The text has to follow the grammar of the set command, so defaults are left
 * out only where the reader supplies the same ones. Numbers are formatted while a c_numbers object
 * holds the calling thread in the C locale; the writers nest these freely.
 */
#include "plot/language/setting_writers.h"

#include <cstring>
#include <locale.h>

#include "plot/language/error.h"
#include "plot/language/scanner.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_object.h"
#include "plot/language/set_styles.h"
#include "plot/language/streams.h"
#include "plot/language/tables.h"
#include "plot/language/time.h"
#include "plot/render/axis.h"

namespace zplot {

// Indexed by the numeric value of position_type, so the order must follow that enumeration. Each
// word ends in a blank because the number is printed directly behind it.
char const* const coord_msg[5] = {"first ", "second ", "graph ", "screen ", "character "};

namespace {

// Same order as coord_msg; WritePosition takes either table.
char const* const kShowCoordWords[5] = {"(first axes) ", "(second axes) ", "(graph units) ", "(screen units) ",
                                        "(character units) "};

// A value outside the table gives an empty word, so a bad type cannot index past the five entries.
char const* Word(char const* const* words, position_type type) {
  int const i = static_cast<int>(type);
  return i >= 0 && i < 5 ? words[i] : "";
}

// A word is printed only where the system changes, starting from first axes. Graph 0.5, graph 0.2,
// first 0 comes out through coord_msg as "graph 0.5, 0.2, first 0". The format is a parameter and
// must take a string and a double three times over.
void WritePosition(FILE* f, char const* format, char const* const* words, position const* pos) {
  char const* const wx = pos->scalex == first_axes ? "" : Word(words, pos->scalex);
  char const* const wy = pos->scaley == pos->scalex ? "" : Word(words, pos->scaley);
  char const* const wz = pos->scalez == pos->scaley ? "" : Word(words, pos->scalez);
  std::fprintf(f, format, wx, pos->x, wy, pos->y, wz, pos->z);
}

char const* LayerWord(int layer) { return layer > 0 ? "front" : layer < 0 ? "behind" : "back"; }

struct style_name {
  int code;
  char const* name;
};

// FILLEDCURVES has no row because save_data_func_style writes it separately with its options. A
// style missing here is saved as the error line.
style_name const kStyleNames[] = {
    {LINES, "lines"},         {POINTSTYLE, "points"},     {IMPULSES, "impulses"},
    {LINESPOINTS, "linespoints"}, {DOTS, "dots"},          {XERRORBARS, "xerrorbars"},
    {YERRORBARS, "yerrorbars"}, {XYERRORBARS, "xyerrorbars"}, {BOXXYERROR, "boxxyerrorbars"},
    {BOXES, "boxes"},         {BOXERROR, "boxerrorbars"}, {STEPS, "steps"},
    {FSTEPS, "fsteps"},       {HISTEPS, "histeps"},       {VECTOR, "vector"},
    {CANDLESTICKS, "candlesticks"}, {FINANCEBARS, "financebars"}, {XERRORLINES, "xerrorlines"},
    {YERRORLINES, "yerrorlines"}, {XYERRORLINES, "xyerrorlines"}, {PM3DSURFACE, "pm3d"},
    {LABELPOINTS, "labels"},  {HISTOGRAMS, "histograms"}, {IMAGE, "image"},
    {RGBIMAGE, "rgbimage"},   {RGBA_IMAGE, "rgbalpha"},   {CIRCLES, "circles"},
};

// "center" and the centre, " size" and the extent's x with its word.
void CentreAndWidth(FILE* f, t_object const* o) {
  std::fputs("center ", f);
  save_position(f, &o->center, false);
  std::fputs(" size ", f);
  // Only the x part of the extent is written: a circle needs no more, and the ellipse case adds
  // the y part itself.
  std::fprintf(f, "%s%g", o->extent.scalex == first_axes ? "" : Word(coord_msg, o->extent.scalex), o->extent.x);
}

// Writes the geometry without a closing newline; save_object ends the line and puts the style on a
// second one.
void SaveObjectShape(FILE* f, t_object const* o, char const* prefix, writer_form form) {
  switch (o->object_type) {
    case OBJ_RECTANGLE:
      std::fprintf(f, "%sobject %2d rect ", prefix, o->tag);
      // A rectangle keeps the form it is described by: kind 1 uses centre and size, other kinds
      // use the two corners.
      if (o->kind == 1) {
        std::fputs("center ", f);
        save_position(f, &o->center, false);
        std::fputs(" size ", f);
        save_position(f, &o->extent, false);
      } else {
        std::fputs("from ", f);
        save_position(f, &o->bl, false);
        std::fputs(" to ", f);
        save_position(f, &o->tr, false);
      }
      break;
    case OBJ_CIRCLE:
      std::fprintf(f, "%sobject %2d circle ", prefix, o->tag);
      CentreAndWidth(f, o);
      std::fprintf(f, " arc [%g:%g] ", o->arc_begin, o->arc_end);
      break;
    case OBJ_ELLIPSE:
      std::fprintf(f, "%sobject %2d ellipse ", prefix, o->tag);
      CentreAndWidth(f, o);
      // The height names its system only if it differs from the width's, by the same carry-over
      // rule as in WritePosition.
      std::fprintf(f, ", %s%g", o->extent.scaley == o->extent.scalex ? "" : Word(coord_msg, o->extent.scaley),
                   o->extent.y);
      std::fprintf(f, "  angle %g", o->orientation);
      break;
    case OBJ_POLYGON:
      std::fprintf(f, "%sobject %2d polygon ", prefix, o->tag);
      // A polygon without vertices gets its heading alone, so vertex[0] is read only when it
      // exists.
      if (o->vertex && o->vertices > 0) {
        std::fputs("from ", f);
        save_position(f, &o->vertex[0], false);
        for (int i = 1; i < o->vertices; ++i) {
          // The show form breaks the line before each further vertex; the save form keeps the
          // whole polygon on one line, as a single command.
          std::fputs(form == writer_form::show ? "\n\t\t\t    to " : " to ", f);
          save_position(f, &o->vertex[i], false);
        }
      }
      break;
    default: break;
  }
}

}  // namespace

// uselocale returns the locale it replaces, and the destructor puts that one back, so an inner
// object restores the C locale of the outer one. Under a locale with a decimal comma, 0.5 would
// otherwise print as "0,5" and the comma would read as a separator.
c_numbers::c_numbers() : mPrevious(uselocale(c_locale())) {}

c_numbers::~c_numbers() { uselocale(static_cast<locale_t>(mPrevious)); }

void save_position(FILE* f, position const* pos, bool offset) {
  c_numbers const c;
  if (offset) std::fputs(" offset ", f);
  WritePosition(f, "%s%g, %s%g, %s%g", coord_msg, pos);
}

void show_position(position const* pos) {
  c_numbers const c;
  WritePosition(engine_diagnostics(), "(%s%g, %s%g, %s%g)", kShowCoordWords, pos);
}

// Line and point types are stored from zero but written from one: l_type 0 becomes "linetype 1".
void save_linetype(FILE* f, lp_style_type const* lp, bool show_point) {
  c_numbers const c;
  std::fprintf(f, " linetype %d", lp->l_type + 1);
  if (lp->use_palette) {
    std::fputs(" linecolor", f);
    // A colour taken from a line type is written as the bare number behind "linecolor"; other
    // kinds bring their own keyword from save_pm3dcolor.
    if (lp->pm3d_color.type == TC_LT)
      std::fprintf(f, " %d", lp->pm3d_color.lt + 1);
    else
      save_pm3dcolor(f, &lp->pm3d_color);
  }
  std::fprintf(f, " linewidth %.3f", lp->l_width);
  if (!show_point) return;
  std::fprintf(f, " pointtype %d", lp->p_type + 1);
  // PTSZ_VARIABLE and PTSZ_DEFAULT are marker values rather than sizes, so they must be tested
  // before the number is printed.
  if (lp->p_size == PTSZ_VARIABLE)
    std::fputs(" pointsize variable", f);
  else if (lp->p_size == PTSZ_DEFAULT)
    std::fputs(" pointsize default", f);
  else
    std::fprintf(f, " pointsize %.3f", lp->p_size);
  std::fprintf(f, " pointinterval %d", lp->p_interval);
}

void save_pm3dcolor(FILE* f, colorspec const* c) {
  c_numbers const numbers;
  switch (c->type) {
    case TC_LT: std::fprintf(f, " lt %d", c->lt + 1); break;
    // Unlike the line type above, a line style number is written as stored, without adding one.
    case TC_LINESTYLE: std::fprintf(f, " linestyle %d", c->lt); break;
    case TC_RGB:
      // For an RGB colour a negative value marks it as variable. Otherwise lt holds the colour
      // itself, written by name if the table knows it.
      if (c->value < 0) {
        std::fputs(" rgb variable ", f);
      } else if (char const* const name = reverse_table_lookup(pm3d_color_names_tbl, c->lt)) {
        std::fprintf(f, " rgb \"%s\" ", name);
      } else {
        // Padded to six hex digits so that leading zeros survive: 255 is written as "#0000ff".
        std::fprintf(f, " rgb \"#%6.6x\" ", static_cast<unsigned>(c->lt));
      }
      break;
    case TC_CB: std::fprintf(f, " palette cb %g", c->value); break;
    case TC_FRAC: std::fprintf(f, " palette fraction %4.2f", c->value); break;
    case TC_Z: std::fputs(" palette z", f); break;
    default: break;
  }
}

void save_fill_color(FILE* f, lp_style_type const* lp) {
  // A line-type colour reads back as a palette colour of that line type:
  // both are written alike, so a loaded file saves the same again.
  if (lp->use_palette && lp->pm3d_color.type == TC_LT)
    std::fprintf(f, "lt %d", lp->pm3d_color.lt + 1);
  else if (lp->use_palette)
    save_pm3dcolor(f, &lp->pm3d_color);
  else
    std::fprintf(f, "lt %d", lp->l_type + 1);
}

void save_textcolor(FILE* f, colorspec const* c) {
  // Returning before the keyword matters: " textcolor" without a colour behind it would not be a
  // complete option.
  if (c->type == TC_DEFAULT) return;
  std::fputs(" textcolor", f);
  save_pm3dcolor(f, c);
}

void save_fillstyle(FILE* f, fill_style_type const* fs) {
  c_numbers const c;
  switch (fs->fillstyle) {
    case FS_SOLID:
    case FS_TRANSPARENT_SOLID:
      // The density is stored in percent and written as a fraction, so 35 becomes 0.35.
      std::fprintf(f, " %s solid %.2f ", fs->fillstyle == FS_SOLID ? "" : "transparent", fs->filldensity / 100.0);
      break;
    case FS_PATTERN:
    case FS_TRANSPARENT_PATTERN:
      std::fprintf(f, " %s pattern %d ", fs->fillstyle == FS_PATTERN ? "" : "transparent", fs->fillpattern);
      break;
    // The default style ends the line here, without a border part.
    case FS_DEFAULT: std::fputs(" default\n", f); return;
    default: std::fputs(" empty ", f); break;
  }
  // LT_NODRAW as the border's line type means no border, so it gets its own word and no colour.
  if (fs->border_color.type == TC_LT && fs->border_color.lt == LT_NODRAW) {
    std::fputs("noborder\n", f);
    return;
  }
  std::fputs("border", f);
  save_pm3dcolor(f, &fs->border_color);
  std::fputc('\n', f);
}

void save_data_func_style(FILE* f, char const* which, int style) {
  if (style == FILLEDCURVES) {
    std::fputs("filledcurves ", f);
    // Both spellings choose the options for data; any other word chooses those for functions.
    bool const data = std::strcmp(which, "data") == 0 || std::strcmp(which, "Data") == 0;
    c_numbers const c;
    filledcurves_options_tofile(data ? &filledcurves_opts_data : &filledcurves_opts_func, f);
    std::fputc('\n', f);
    return;
  }
  for (style_name const& s : kStyleNames)
    if (s.code == style) {
      std::fprintf(f, "%s\n", s.name);
      return;
    }
  std::fputs("---error!---\n", f);
}

void save_axis_value(FILE* f, int ax, double value) {
  c_numbers const c;
  if (!axis_array[ax].is_time) {
    // The # flag keeps the decimal point and trailing zeros, so 5 is written as 5.00000 and reads
    // back as a real number.
    std::fprintf(f, "%#g", value);
    return;
  }
  char text[80];
  gstrftime(text, sizeof text, axis_array[ax].timefmt, value);
  std::fprintf(f, "\"%s\"", conv_text(text));
}

// An autoscaled end is written as "*" and a set end as its value, so that loading the line
// restores the mode as well as the limits.
void save_range(FILE* f, int ax) {
  axis const& a = axis_array[ax];
  char const* const name = axis_defaults[ax].name;
  std::fprintf(f, "set %srange [ ", name);
  if (a.set_autoscale & AUTOSCALE_MIN)
    std::fputc('*', f);
  else
    save_axis_value(f, ax, a.set_min);
  std::fputs(" : ", f);
  if (a.set_autoscale & AUTOSCALE_MAX)
    std::fputc('*', f);
  else
    save_axis_value(f, ax, a.set_max);
  std::fprintf(f, " ] %sreverse %swriteback", (a.range_flags & RANGE_REVERSE) ? "" : "no",
               (a.range_flags & RANGE_WRITEBACK) ? "" : "no");
  if (a.set_autoscale == AUTOSCALE_NONE) {
    std::fputc('\n', f);
    return;
  }
  // The current limits of autoscaled ends stand behind a "#", where they inform a person but are
  // skipped as a comment when the file is loaded.
  std::fputs("  # (currently [", f);
  if (a.set_autoscale & AUTOSCALE_MIN) save_axis_value(f, ax, a.min);
  std::fputc(':', f);
  if (a.set_autoscale & AUTOSCALE_MAX) save_axis_value(f, ax, a.max);
  std::fputs("] )\n", f);
  // The fixed-end flags have no place in the range line, so each needs a command of its own after
  // it.
  if (a.set_autoscale & AUTOSCALE_FIXMIN) std::fprintf(f, "set autoscale %sfixmin\n", name);
  if (a.set_autoscale & AUTOSCALE_FIXMAX) std::fprintf(f, "set autoscale %sfixmax\n", name);
}

void save_tics(FILE* f, int ax) {
  axis const& a = axis_array[ax];
  char const* const name = axis_defaults[ax].name;
  // The two low bits of ticmode hold the place of the tics. With neither set the axis has no tics,
  // and its series and marks are not written.
  if ((a.ticmode & 3) == 0) {
    std::fprintf(f, "set no%stics\n", name);
    return;
  }
  c_numbers const c;
  std::fprintf(f, "set %stics %s %s scale %g,%g %smirror %s ", name, (a.ticmode & 3) == TICS_ON_AXIS ? "axis" : "border",
               a.tic_in ? "in" : "out", a.ticscale, a.miniticscale, (a.ticmode & TICS_MIRROR) ? "" : "no",
               a.tic_rotate ? "rotate" : "norotate");
  // The angle follows "rotate" on the same line, which is the form ReadRotation accepts; an angle
  // of 0 was written as "norotate".
  if (a.tic_rotate) std::fprintf(f, "by %d ", a.tic_rotate);
  save_position(f, &a.ticdef_.offset, true);
  std::fprintf(f, "\nset %stics ", name);
  switch (a.ticdef_.type) {
    case TIC_COMPUTED: std::fputs("autofreq ", f); break;
    case TIC_SERIES:
      // Open ends are left out, which gives the forms Series accepts. It stores a set end only
      // together with a set start, so a number standing alone is the increment.
      if (a.ticdef_.start != -TIC_OPEN_END) {
        save_axis_value(f, ax, a.ticdef_.start);
        std::fputc(',', f);
      }
      std::fprintf(f, "%g", a.ticdef_.incr);
      if (a.ticdef_.end != TIC_OPEN_END) {
        std::fputc(',', f);
        save_axis_value(f, ax, a.ticdef_.end);
      }
      break;
    case TIC_MONTH: std::fprintf(f, "\nset %smtics", name); break;
    case TIC_DAY: std::fprintf(f, "\nset %sdtics", name); break;
    default: break;
  }
  std::fputs(a.ticdef_.rangelimited ? " rangelimit" : " norangelimit", f);
  if (a.ticdef_.font && *a.ticdef_.font) std::fprintf(f, " font \"%s\"", conv_text(a.ticdef_.font));
  if (a.ticdef_.textcolor.type != TC_DEFAULT) save_textcolor(f, &a.ticdef_.textcolor);
  std::fputc('\n', f);
  if (!a.ticdef_.user) return;
  // Marks beside computed or series tics need "add", or reading the list back would replace what
  // the line before has set up. Marks that are the only tics go without it.
  std::fprintf(f, "set %stics %s ", name, a.ticdef_.type == TIC_USER ? "" : "add");
  std::fputs(" (", f);
  // Marks read from data files are not saved; the separator goes only
  // between marks that are, so the list always reads back.
  bool first = true;
  for (ticmark const* t = a.ticdef_.user; t; t = t->next) {
    if (t->level < 0) continue;
    if (!first) std::fputs(", ", f);
    first = false;
    // Label, position and level come in the order in which UserList reads them, and a level of 0
    // is left out because it is the reader's default.
    if (t->label) std::fprintf(f, "\"%s\" ", conv_text(t->label));
    save_axis_value(f, ax, t->position);
    if (t->level != 0) std::fprintf(f, " %d", t->level);
  }
  std::fputs(")\n", f);
}

void save_zeroaxis(FILE* f, int ax) {
  std::fprintf(f, "set %szeroaxis", axis_defaults[ax].name);
  save_linetype(f, &axis_array[ax].zeroaxis, false);
  std::fputc('\n', f);
}

void save_offsets(FILE* f, char const* lead) {
  c_numbers const c;
  // Only the graph system gets a word here. Left and right offsets use their x parts, top and
  // bottom their y parts.
  auto word = [](position_type type) { return type == graph ? "graph " : ""; };
  std::fprintf(f, "%s %s%g, %s%g, %s%g, %s%g\n", lead, word(loff.scalex), loff.x, word(roff.scalex), roff.x,
               word(toff.scaley), toff.y, word(boff.scaley), boff.y);
}

void save_object(FILE* f, int tag, writer_form form) {
  c_numbers const c;
  char const* const prefix = form == writer_form::show ? "\t" : "set ";
  bool found = false;
  for (t_object const* o = first_object; o; o = o->next) {
    if (tag != 0 && o->tag != tag) continue;
    found = true;
    SaveObjectShape(f, o, prefix, form);
    // The second line repeats the object's tag, so layer, line width, colour and fill form a
    // command of their own. save_fillstyle supplies its newline.
    std::fprintf(f, "\n%sobject %2d ", prefix, o->tag);
    std::fprintf(f, "%s ", LayerWord(o->layer));
    if (o->lp_properties.l_width != 0) std::fprintf(f, "lw %.1f ", o->lp_properties.l_width);
    std::fputs("fc ", f);
    if (o->lp_properties.l_type == LT_DEFAULT)
      std::fputs("default", f);
    else
      save_fill_color(f, &o->lp_properties);
    std::fputs(" fillstyle ", f);
    save_fillstyle(f, &o->fillstyle);
  }
  // With tag 0 an empty object list is no error and writes nothing.
  if (tag > 0 && !found) int_error(c_token, "object not found");
}

}  // namespace zplot
