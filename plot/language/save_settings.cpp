// The settings section of a saved file: one script line (or a few) per
// setting, in a fixed order, such that loading the lines recreates the state.
#include <cstring>
#include <initializer_list>

#include "plot/language/command.h"
#include "plot/language/functions.h"
#include "plot/language/paths.h"
#include "plot/language/gprintf.h"
#include "plot/language/save.h"
#include "plot/language/save_settings_p.h"
#include "plot/language/set.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_key.h"
#include "plot/language/set_label.h"
#include "plot/language/set_object.h"
#include "plot/language/set_output.h"
#include "plot/language/set_styles.h"
#include "plot/language/setting_writers.h"
#include "plot/language/util.h"
#include "plot/render/axis.h"
#include "plot/render/term.h"

namespace zplot {

namespace {

// The axes of the per-axis lines, in the order the file lists them.
int const kFormatAxes[] = {FIRST_X_AXIS, FIRST_Y_AXIS, SECOND_X_AXIS, SECOND_Y_AXIS, FIRST_Z_AXIS, COLOR_AXIS};

char const* Name(int ax) { return axis_word(ax); }
// Gives the prefix of a flag word, so one format string serves both the on and the off form.
char const* On(bool on) { return save_no(on); }
char const* Text(char const* s) { return save_text(s); }

void Border(FILE* f) {
  std::fprintf(f, "%sset clip points\n%sset clip one\n%sset clip two\nset bar %f %s\n", save_un(clip_points),
               save_un(clip_lines1), save_un(clip_lines2), bar_size, bar_layer == 0 ? "back" : "front");
  // Zero means no border, so there is no layer or line type to write.
  if (!draw_border) {
    std::fputs("unset border\n", f);
    return;
  }
  std::fprintf(f, "set border %d %s", draw_border, border_layer == 0 ? "back" : "front");
  save_linetype(f, &border_lp, false);
  std::fputc('\n', f);
}

void TimeAxes(FILE* f) {
  // Each axis gets a line either way: the bare form without "time" switches time data off again on
  // loading.
  for (int ax : {FIRST_X_AXIS, FIRST_Y_AXIS, FIRST_Z_AXIS, SECOND_X_AXIS, SECOND_Y_AXIS})
    std::fprintf(f, "set %sdata%s\n", Name(ax), axis_array[ax].is_time ? " time" : "");
  for (int ax : kSaveDataAxes)
    if (axis_array[ax].timefmt[0]) std::fprintf(f, "set timefmt %s \"%s\"\n", Name(ax), Text(axis_array[ax].timefmt));
}

void Boxes(FILE* f) {
  // A negative width stands for the automatic one, which is written as the command without a
  // number.
  if (boxwidth < 0)
    std::fputs("set boxwidth\n", f);
  else
    std::fprintf(f, "set boxwidth %g %s\n", boxwidth, boxwidth_is_absolute ? "absolute" : "relative");
  std::fputs("set style fill ", f);
  save_fillstyle(f, &default_fillstyle);
  t_object const& r = default_rectangle;
  // The sign of the layer picks the word: positive is front, negative behind, zero back.
  std::fprintf(f, "set style rectangle %s fc ", r.layer > 0 ? "front" : r.layer < 0 ? "behind" : "back");
  save_fill_color(f, &r.lp_properties);
  std::fputs(" fillstyle ", f);
  save_fillstyle(f, &r.fillstyle);
  std::fputs("set style circle radius ", f);
  save_position(f, &default_circle_radius, false);
  std::fputs(" \n", f);
  if (dgrid3d) {
    // Each mode has its own argument list: qnorm takes the norm as a third number, splines take no
    // more than the grid size, and the rest take a kernel name with two scales. A 10 by 20 grid
    // with norm 4 gives "set dgrid3d 10,20, 4".
    if (dgrid3d_mode == DGRID3D_QNORM)
      std::fprintf(f, "set dgrid3d %d,%d, %d\n", dgrid3d_row_fineness, dgrid3d_col_fineness, dgrid3d_norm_value);
    else if (dgrid3d_mode == DGRID3D_SPLINES)
      std::fprintf(f, "set dgrid3d %d,%d splines\n", dgrid3d_row_fineness, dgrid3d_col_fineness);
    else {
      // A mode missing from the table gives null, which is written as an empty word rather than
      // passed to the format.
      char const* const mode = reverse_table_lookup(dgrid3d_mode_tbl, dgrid3d_mode);
      std::fprintf(f, "set dgrid3d %d,%d %s %f,%f\n", dgrid3d_row_fineness, dgrid3d_col_fineness, mode ? mode : "",
                   dgrid3d_x_scale, dgrid3d_y_scale);
    }
  }
}

void Formats(FILE* f) {
  for (int ax : kFormatAxes) std::fprintf(f, "set format %s \"%s\"\n", Name(ax), Text(axis_array[ax].formatstring));
  // Written before the grid, whose polar angle is given in this unit.
  std::fprintf(f, "set angles %s\n", ang2rad == 1.0 ? "radians" : "degrees");
}

void Grid(FILE* f) {
  // A negative layer means the default one. It has no tics line and appears as "layerdefault"
  // further down.
  if (grid_layer >= 0) std::fprintf(f, "set tics %s\n", grid_layer == 0 ? "back" : "front");
  if (!some_grid_selected()) {
    std::fputs("unset grid\n", f);
    return;
  }
  // The angle is held in radians and divided back into the user's unit. With degrees, ang2rad is
  // about 0.0174533, so 0.523599 is written as 30.
  if (polar_grid_angle != 0)
    std::fprintf(f, "set grid polar %f\n", polar_grid_angle / ang2rad);
  else
    std::fputs("set grid nopolar\n", f);
  std::fputs("set grid", f);
  auto axis_words = [f](int ax) {
    std::fprintf(f, " %s%stics %sm%stics", On(axis_array[ax].gridmajor), Name(ax), On(axis_array[ax].gridminor),
                 Name(ax));
  };
  for (int ax : {FIRST_X_AXIS, FIRST_Y_AXIS, FIRST_Z_AXIS}) axis_words(ax);
  // The backslash must be the last character before the line break, so that the second group of
  // axes continues the same command.
  std::fputs(" \\\n", f);
  for (int ax : {SECOND_X_AXIS, SECOND_Y_AXIS, COLOR_AXIS}) axis_words(ax);
  std::fputc('\n', f);
  // A second grid command carries the layer and the two line types, major before minor, with the
  // comma separating them.
  std::fprintf(f, "set grid %s  ", grid_layer == -1 ? "layerdefault" : grid_layer == 0 ? "back" : "front");
  save_linetype(f, &grid_lp, false);
  std::fputs(", ", f);
  save_linetype(f, &mgrid_lp, false);
  std::fputc('\n', f);
}

void Key(FILE* f) {
  legend_key const& k = keyT;
  std::fprintf(f, "set key title \"%s\"", Text(k.title));
  if (k.font) std::fprintf(f, " font \"%s\"", Text(k.font));
  // Line type -2 is taken as the default text colour and left out.
  if (!(k.textcolor.type == TC_LT && k.textcolor.lt == -2)) save_textcolor(f, &k.textcolor);
  std::fputc('\n', f);
  std::fputs("set key ", f);
  static char const* const margins[] = {"tmargin", "bmargin", "lmargin", "rmargin"};
  switch (k.region) {
    case GPKEY_AUTO_INTERIOR: std::fputs("inside", f); break;
    case GPKEY_AUTO_EXTERIOR: std::fputs("outside", f); break;
    // The mask keeps the index within the four names whatever the field holds.
    case GPKEY_MARGIN: std::fputs(margins[k.margin & 3], f); break;
    default:
      std::fputs("at ", f);
      save_position(f, &k.user_pos, false);
      break;
  }
  static char const* const hwords[] = {" left", " center", " right"};
  static char const* const vwords[] = {" top", " center", " bottom"};
  bool const in_margin = k.region == GPKEY_MARGIN;
  // A left or right margin already fixes the horizontal place, so only the vertical word follows;
  // for a top or bottom margin it is the other way round. A key in the left margin with vpos 0
  // gives "lmargin top". Values outside 0 to 2 write no word.
  if (!(in_margin && (k.margin == GPKEY_LMARGIN || k.margin == GPKEY_RMARGIN)) && k.hpos >= 0 && k.hpos <= 2)
    std::fputs(hwords[k.hpos], f);
  if (!(in_margin && (k.margin == GPKEY_TMARGIN || k.margin == GPKEY_BMARGIN)) && k.vpos >= 0 && k.vpos <= 2)
    std::fputs(vwords[k.vpos], f);
  std::fprintf(f, " %s %s %sreverse %senhanced %s ", k.stack_dir == 0 ? "vertical" : "horizontal",
               k.just == 0 ? "Left" : "Right", On(k.reverse), On(k.enhanced),
               k.auto_titles == 2 ? "autotitles columnhead" : k.auto_titles == 1 ? "autotitles" : "noautotitles");
  // Types below -2 mean that no box is drawn; -2 and above are real line types.
  if (k.box.l_type < -2) {
    std::fputs("nobox", f);
  } else {
    std::fputs("box", f);
    save_linetype(f, &k.box, false);
  }
  std::fprintf(f, "\nset key %sinvert samplen %g spacing %g width %g height %g \n", On(k.invert), k.swidth,
               k.vert_factor, k.width_fix, k.height_fix);
  // Comes after the other key lines, so a hidden key keeps its settings and is not switched on
  // again by them.
  if (!k.visible) std::fputs("unset key\n", f);
}

void Labels(FILE* f) {
  static char const* const just[] = {" left", " centre", " right"};
  // Clears the labels present at loading, so the saved list replaces them instead of mixing with
  // them by tag.
  std::fputs("unset label\n", f);
  for (text_label const* l = first_label; l; l = l->next) {
    std::fprintf(f, "set label %d \"%s\" at ", l->tag, Text(l->text));
    save_position(f, &l->place, false);
    if (l->pos >= 0 && l->pos <= 2) std::fputs(just[l->pos], f);
    if (l->rotate)
      std::fprintf(f, " rotate by %d", l->rotate);
    else
      std::fputs(" norotate", f);
    if (l->font) std::fprintf(f, " font \"%s\"", Text(l->font));
    std::fprintf(f, " %s", l->layer ? "front" : "back");
    if (l->noenhanced) std::fputs(" noenhanced", f);
    save_textcolor(f, &l->textcolor);
    if (l->lp_properties.pointflag == 0) {
      std::fputs(" nopoint", f);
    } else {
      std::fputs(" point", f);
      save_linetype(f, &l->lp_properties, true);
    }
    // The last argument marks this position as an offset, unlike the label's place above.
    save_position(f, &l->offset, true);
    std::fputc('\n', f);
  }
}

// Head, layer, fill, line and size of an arrow or an arrow style.
void ArrowProperties(FILE* f, arrow_style_type const& a) {
  static char const* const heads[] = {"nohead", "head", "backhead", "heads"};
  // A head value outside 0 to 3 is written as a plain head, which keeps the index inside the
  // table.
  std::fprintf(f, " %s %s %s", a.head >= 0 && a.head <= 3 ? heads[a.head] : "head", a.layer ? "front" : "back",
               a.head_filled == 2 ? "filled" : a.head_filled == 1 ? "empty" : "nofilled");
  save_linetype(f, &a.lp_properties, false);
  // A length of zero means the default head size, so no size is written. Length 0.5, angles 20 and
  // 45 and unit 3 give " size screen 0.500,20.000,45.000". A unit outside the table falls back to
  // the first one.
  if (a.head_length > 0) {
    int const unit = a.head_lengthunit >= 0 && a.head_lengthunit <= 4 ? a.head_lengthunit : 0;
    static char const* const units[] = {"first", "second", "graph", "screen", "character"};
    std::fprintf(f, " size %s %.3f,%.3f,%.3f", units[unit], a.head_length, a.head_angle, a.head_backangle);
  }
}

void Arrows(FILE* f) {
  std::fputs("unset arrow\n", f);
  for (arrow_def const* a = first_arrow; a; a = a->next) {
    std::fprintf(f, "set arrow %d from ", a->tag);
    save_position(f, &a->start, false);
    // With "rto" the end is read as a distance from the start, so the stored end must be written
    // under the same word.
    std::fputs(a->relative ? " rto " : " to ", f);
    save_position(f, &a->end, false);
    ArrowProperties(f, a->arrow_properties);
    std::fputc('\n', f);
  }
}

void Styles(FILE* f) {
  std::fprintf(f, "set style increment %s\n", prefer_line_styles ? "userstyles" : "default");
  std::fputs("unset style line\n", f);
  for (linestyle_def const* s = first_linestyle; s; s = s->next) {
    std::fprintf(f, "set style line %d ", s->tag);
    // Line styles are written with their point properties, which arrow styles and borders leave
    // out.
    save_linetype(f, &s->lp_properties, true);
    std::fputc('\n', f);
  }
  std::fputs("unset style arrow\n", f);
  for (arrowstyle_def const* s = first_arrowstyle; s; s = s->next) {
    std::fprintf(f, "set style arrow %d", s->tag);
    ArrowProperties(f, s->arrow_properties);
    std::fputc('\n', f);
  }
  histogram_style const& h = histogram_opts;
  std::fputs("set style histogram ", f);
  // Only the clustered and errorbars types carry a gap; an unknown type is written as clustered.
  switch (h.type) {
    case 1: std::fputs("rowstacked ", f); break;
    case 2: std::fputs("columnstacked ", f); break;
    case 4: std::fprintf(f, "errorbars gap %d lw %g ", h.gap, h.bar_lw); break;
    default: std::fprintf(f, "clustered gap %d ", h.gap); break;
  }
  std::fputs("title ", f);
  save_position(f, &h.title_offset, true);
  // The title's font and colour too, which the style line can set.
  if (h.title_font) std::fprintf(f, " font \"%s\"", Text(h.title_font));
  save_textcolor(f, &h.title_color);
  std::fputc('\n', f);
}

void LogScales(FILE* f) {
  // Switches the log scale off everywhere first, so the lines below need to name only the axes
  // that have one, each with its base.
  std::fputs("unset logscale\n", f);
  for (int ax : kFormatAxes)
    if (axis_array[ax].log) std::fprintf(f, "set logscale %s %g\n", Name(ax), axis_array[ax].base);
}

void PointsAndNumbers(FILE* f) {
  // The range check guards the table of names; a value outside it is written as "default".
  char const* const enc = encoding >= 0 && encoding < S_ENC_INVALID ? encoding_names[encoding] : "default";
  std::fprintf(f, "set pointsize %g\nset encoding %s\n%sset polar\n%sset parametric\n", pointsize, enc,
               save_un(polar), save_un(parametric));
  // After the modes, whose set and unset put the dummy names back.
  std::fprintf(f, "set dummy %s,%s\n", set_dummy_var[0], set_dummy_var[1]);
  // The locale and the sign are independent and both may be written. The unset line appears only
  // when neither is set, because it would undo them.
  if (numeric_locale) std::fprintf(f, "set decimalsign locale \"%s\"\n", Text(numeric_locale));
  if (decimalsign) {
    std::fputs("set decimalsign ", f);
    save_quoted(f, decimalsign);
    std::fputc('\n', f);
  }
  if (!numeric_locale && !decimalsign) std::fputs("unset decimalsign\n", f);
}

}  // namespace

char const* axis_word(int axis) { return axis_defaults[axis].name; }

// Null counts as an empty text, so callers may pass optional strings directly.
char const* save_text(char const* text) { return conv_text(text ? text : ""); }

// Prefers single quotes, where backslashes stand for themselves and nothing needs escaping. A
// single quote or a control character in the text forces the double-quoted, escaped form: a comma
// is written as ',' but an apostrophe as "'".
void save_quoted(FILE* f, char const* text) {
  if (!text) text = "";
  bool plain = true;
  // Read as unsigned, since bytes from 0x80 up, as in UTF-8 text, could otherwise be negative and
  // count as control characters.
  for (unsigned char const* p = reinterpret_cast<unsigned char const*>(text); *p; ++p)
    if (*p == '\'' || *p < 0x20 || *p == 0x7f) plain = false;
  if (plain)
    std::fprintf(f, "'%s'", text);
  else
    std::fprintf(f, "\"%s\"", conv_text(text));
}

void save_set_all(FILE* f) {
  // Holds for the whole section, so every writer below prints its numbers in the same form,
  // whatever decimal sign is set.
  c_numbers const c;
  save_terminal_lines(f, true);
  Border(f);
  TimeAxes(f);
  Boxes(f);
  Formats(f);
  Grid(f);
  Key(f);
  Labels(f);
  Arrows(f);
  Styles(f);
  save_object(f, 0, writer_form::save);
  LogScales(f);
  save_offsets(f, "set offsets");
  PointsAndNumbers(f);
  save_set_view_and_after(f);
}

}  // namespace zplot
