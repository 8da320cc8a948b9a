// The settings section from the view on: 3D, contours, data files, the
// axis ranges and labels, margins, pm3d, palette, colour box, paths and fit.
#include <cstring>
#include <initializer_list>

#include "plot/data/datafile.h"
#include "plot/data/fit.h"
#include "plot/language/command.h"
#include "plot/language/functions.h"
#include "plot/language/paths.h"
#include "plot/language/save_settings_p.h"
#include "plot/language/set.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_label.h"
#include "plot/language/setting_writers.h"
#include "plot/language/streams.h"
#include "plot/render/axis.h"
#include "plot/render/hidden3d.h"
#include "plot/render/palette.h"
#include "plot/render/pm3d.h"

namespace zplot {

namespace {


char const* Name(int ax) { return axis_word(ax); }
char const* Text(char const* s) { return save_text(s); }

// Writes the view, sampling, surface, contour, label and mapping lines in turn. Several commands
// are put together from more than one write, so a new line added here must go after a completed
// line end.
void View(FILE* f) {
  std::fputs("set view ", f);
  if (splot_map)
    std::fputs("map", f);
  else
    std::fprintf(f, "%g, %g, %g, %g", surface_rot_x, surface_rot_z, surface_scale, surface_zscale);
  // The view reads "equal" only as its first word: a line of its own.
  std::fputs("  ", f);
  if (aspect_ratio_3D == 2 || aspect_ratio_3D == 3)
    std::fprintf(f, "\nset view equal %s", aspect_ratio_3D == 2 ? "xy" : "xyz");
  // The line end that begins this format closes the view line, or the "equal" line if there is
  // one. The contour command is left open here for the entry of places that follows: draw_contour
  // 0 gives "unset contour" and a bare line end, 2 gives "set contour surface".
  std::fprintf(f, "\nset samples %d, %d\nset isosamples %d, %d\n%sset surface\n%sset contour", samples_1, samples_2,
               iso_samples_1, iso_samples_2, save_un(draw_surface), save_un(draw_contour != 0));
  static char const* const places[] = {"\n", " base\n", " surface\n", " both\n"};
  // A value outside 0 to 3 takes entry 0, so the open command still gets its line end and the
  // index stays inside the table.
  std::fputs(places[draw_contour >= 0 && draw_contour <= 3 ? draw_contour : 0], f);
  if (label_contours) {
    std::fputs("set clabel ", f);
    save_quoted(f, contour_format);
    std::fputc('\n', f);
  } else {
    std::fputs("unset clabel\n", f);
  }
  if (expand_macros) std::fputs("set macros\n", f);
  static char const* const mappings[] = {"cartesian\n", "spherical\n", "cylindrical\n"};
  std::fprintf(f, "set mapping %s", mappings[mapping3d >= 0 && mapping3d <= 2 ? mapping3d : 0]);
}

// A missing-value text, comment characters other than "#" and the two number flags get a line only
// when set. The separator gets a line in both of its cases.
void DataFiles(FILE* f) {
  if (missing_val) {
    std::fputs("set datafile missing ", f);
    save_quoted(f, missing_val);
    std::fputc('\n', f);
  }
  // A zero byte stands for whitespace, so it has to be caught before the byte is made into a
  // string, which would come out empty.
  if (!df_separator) {
    std::fputs("set datafile separator whitespace\n", f);
  } else {
    // save_text takes a terminated string, hence the second byte. Escaping matters even for one
    // character: a double quote as separator would otherwise end the string on the saved line.
    char const one[2] = {df_separator, '\0'};
    std::fprintf(f, "set datafile separator \"%s\"\n", Text(one));
  }
  if (df_commentschars && std::strcmp(df_commentschars, "#") != 0) {
    std::fputs("set datafile commentschars ", f);
    save_quoted(f, df_commentschars);
    std::fputc('\n', f);
  }
  if (df_fortran_constants) std::fputs("set datafile fortran\n", f);
  if (df_nofpe_trap) std::fputs("set datafile nofpe_trap\n", f);
  save_hidden3doptions(f);
}

// An index at or past the end of the list reads as 0, so a contour_levels larger than the list
// does not read beyond it. The index must not be negative.
double Level(int i) {
  return i < dyn_contour_levels_list.end ? static_cast<double const*>(dyn_contour_levels_list.v)[i] : 0.0;
}

void Contours(FILE* f) {
  std::fprintf(f, "set cntrparam order %d\n", contour_order);
  static char const* const kinds[] = {"linear\n", "cubicspline\n", "bspline\n"};
  std::fprintf(f, "set cntrparam %s", kinds[contour_kind >= 0 && contour_kind <= 2 ? contour_kind : 0]);
  std::fputs("set cntrparam levels ", f);
  switch (contour_levels_kind) {
    case 1:
      // The list holds the start and the step; the end is worked out from the count. Start 0, step
      // 0.5 and 5 levels give 0 + 4 * 0.5, so the line reads "incremental 0,0.5,2".
      std::fprintf(f, "incremental %g,%g,%g\n", Level(0), Level(1), Level(0) + (contour_levels - 1) * Level(1));
      break;
    case 2:
      std::fprintf(f, "discrete %g", Level(0));
      // The first level is written ahead of the loop, so that each later one can bring its own
      // comma. Levels 1, 2 and 3 come out as "discrete 1,2 ,3 ".
      for (int i = 1; i < contour_levels; ++i) std::fprintf(f, ",%g ", Level(i));
      std::fputc('\n', f);
      break;
    default: std::fprintf(f, "auto %d\n", contour_levels); break;
  }
  std::fprintf(f, "set cntrparam points %d\nset size ratio %g %g,%g\nset origin %g,%g\n", contour_pts, aspect_ratio,
               xsize, ysize, xoffset, yoffset);
}

void Styles2(FILE* f) {
  std::fputs("set style data ", f);
  save_data_func_style(f, "data", data_style);
  std::fputs("set style function ", f);
  save_data_func_style(f, "function", func_style);
  for (int ax : {FIRST_X_AXIS, FIRST_Y_AXIS, FIRST_Z_AXIS, SECOND_X_AXIS, SECOND_Y_AXIS}) save_zeroaxis(f, ax);
  // The one field xyplane.z holds either a position on the z axis or a tics level. The flag tells
  // which, and so which of the two commands brings the number back with its meaning.
  if (xyplane.absolute)
    std::fprintf(f, "set xyplane at %g\n", xyplane.z);
  else
    std::fprintf(f, "set ticslevel %g\n", xyplane.z);
}

void MinorTics(FILE* f) {
  for (int ax : kSaveDataAxes) {
    axis const& a = axis_array[ax];
    // Only the low two bits choose the line; higher bits are masked off, so they cannot send a
    // known mode to the default case.
    switch (a.minitics & 3) {
      case MINI_OFF: std::fprintf(f, "set nom%stics\n", Name(ax)); break;
      case MINI_DEFAULT: std::fprintf(f, "set m%stics default\n", Name(ax)); break;
      case MINI_USER: std::fprintf(f, "set m%stics %f\n", Name(ax), a.mtic_freq); break;
      default: std::fprintf(f, "set m%stics\n", Name(ax)); break;
    }
  }
  // A second walk over the axes, so the minor tic lines of all six stand before the first major
  // tic line.
  for (int ax : kSaveDataAxes) save_tics(f, ax);
}

// The two lines of a title, an axis label or the time stamp.
void LabelForm(FILE* f, char const* name, char const* word, text_label const& l, bool timestamp) {
  // The name and the word are joined without a blank, so an axis word runs straight into "label",
  // while the title and the time stamp pass an empty name. The text goes in a command of its own;
  // the next write ends that line and opens a second command with the same name for offset, font,
  // colour and angle.
  std::fprintf(f, "set %s%s \"%s\" ", name, word, Text(l.text));
  std::fprintf(f, "\nset %s%s ", name, word);
  save_position(f, &l.offset, true);
  std::fprintf(f, " font \"%s\"", Text(l.font));
  // The time stamp takes no colour and no enhanced switch, and keeps its
  // turn in a flag of its own without an angle.
  if (timestamp) {
    std::fputs(timelabel_rotate ? " rotate\n" : " norotate\n", f);
    return;
  }
  save_textcolor(f, &l.textcolor);
  // An angle of 0 counts as no rotation; any other is written in full, as in "rotate by 90".
  if (l.rotate)
    std::fprintf(f, " rotate by %d", l.rotate);
  else
    std::fputs(" norotate", f);
  std::fprintf(f, "%s\n", l.noenhanced ? " noenhanced" : "");
}

void TitlesAndRanges(FILE* f) {
  LabelForm(f, "", "title", title, false);
  std::fprintf(f, "set timestamp %s \n", timelabel_bottom ? "bottom" : "top");
  LabelForm(f, "", "timestamp", timelabel, true);
  for (int ax : {R_AXIS, T_AXIS, U_AXIS, V_AXIS}) save_range(f, ax);
  for (int ax : {FIRST_X_AXIS, SECOND_X_AXIS}) LabelForm(f, Name(ax), "label", axis_label(ax), false);
  for (int ax : {FIRST_X_AXIS, SECOND_X_AXIS}) save_range(f, ax);
  for (int ax : {FIRST_Y_AXIS, SECOND_Y_AXIS}) LabelForm(f, Name(ax), "label", axis_label(ax), false);
  // The map view flips the y ranges; they are saved as set.
  bool const map = splot_map != 0;
  // The flag was copied before this call, so the activation after the loop runs exactly when the
  // deactivation did. Both y ranges have to be saved between the two calls, and an early exit from
  // there would leave the map view off.
  if (map) splot_map_deactivate();
  for (int ax : {FIRST_Y_AXIS, SECOND_Y_AXIS}) save_range(f, ax);
  if (map) splot_map_activate();
  for (int ax : {FIRST_Z_AXIS, COLOR_AXIS}) {
    LabelForm(f, Name(ax), "label", axis_label(ax), false);
    save_range(f, ax);
  }
}

// Every entry the user gave, without the system part.
void PathLine(FILE* f, char const* word, char* (*handler)(int, char const*)) {
  std::fprintf(f, "set %s ", word);
  // ACTION_SAVE is sent once before the walk. After that each ACTION_GET gives one directory, and
  // null ends the list; with no directory at all the line is just the command word.
  handler(ACTION_SAVE, nullptr);
  while (char const* const dir = handler(ACTION_GET, nullptr)) std::fprintf(f, "\"%s\" ", Text(dir));
  std::fputc('\n', f);
}



void Margins(FILE* f) {
  std::fprintf(f, "set zero %g\n", zero);
  // Only a margin in screen units gets the "at screen" words: 0.1 gives "set lmargin at screen
  // 0.1". In other units the number follows after two blanks.
  auto one = [f](char const* which, position const& m) {
    std::fprintf(f, "set %smargin %s %g\n", which, m.scalex == screen ? "at screen" : "", m.x);
  };
  one("l", lmargin);
  one("b", bmargin);
  one("r", rmargin);
  one("t", tmargin);
}

// The words are indexed by distance from PM3D_MEAN, so the constants up to PM3D_MAX must stay
// consecutive and in the order of the table. Other modes are corner numbers counted from 0 and
// written from 1: mode 0 gives "c1". That text lives in the caller's buffer, which needs 16 bytes
// and must outlast the use of the result.
char const* CornerWord(int mode, char* buffer) {
  static char const* const words[] = {"mean", "geomean", "median", "min", "max"};
  if (mode >= PM3D_MEAN && mode <= PM3D_MAX) return words[mode - PM3D_MEAN];
  std::snprintf(buffer, 16, "c%i", mode + 1);
  return buffer;
}

void Pm3d(FILE* f) {
  std::fprintf(f, "set pm3d %s at %s\n", pm3d.implicit ? "implicit" : "explicit", pm3d.where);
  std::fputs("set pm3d ", f);
  switch (pm3d.direction) {
    case 'b': std::fputs("scansbackward\n", f); break;
    case 'd': std::fputs("depthorder\n", f); break;
    case 'f': std::fputs("scansforward\n", f); break;
    default: std::fputs("scansautomatic\n", f); break;
  }
  // From here to the corners2color write it is one command built in pieces. Each later piece
  // brings its own leading blank, and only the last one ends the line.
  std::fprintf(f, "set pm3d interpolate %d,%d", pm3d.interp_along_scan, pm3d.interp_between_scans);
  std::fprintf(f, " flush %s", pm3d.flush == 'r' ? "end" : pm3d.flush == 'c' ? "center" : "begin");
  std::fprintf(f, "%sftriangles", pm3d.ftriangles ? " " : " no");
  // Which corners must lie in range, so the line brings it back too.
  std::fputs(pm3d.clip == '1' ? " clip1in" : " clip4in", f);
  if (pm3d.hidden3d_style)
    std::fprintf(f, " hidden3d %d", pm3d.hidden3d_style);
  else
    std::fputs(" nohidden3d", f);
  char corner[16];
  std::fprintf(f, " corners2color %s\n", CornerWord(pm3d.corners2color, corner));
}

void Palette(FILE* f) {
  sm_palette_type const& p = sm_palette;
  std::fprintf(f, "set palette %s %s maxcolors %d ", p.positive == 'n' ? "negative" : "positive",
               p.ps_allcF ? "ps_allcF" : "nops_allcF", p.use_maxcolors);
  std::fprintf(f, "gamma %g ", p.gamma);
  // A gray palette is complete with this word. The colour model and the second palette command are
  // for colour palettes only.
  if (p.colorMode == 'g') {
    std::fputs("gray\n", f);
    return;
  }
  std::fputs("color model ", f);
  switch (p.cmodel) {
    case 'r': std::fputs("RGB ", f); break;
    case 'h': std::fputs("HSV ", f); break;
    case 'c': std::fputs("CMY ", f); break;
    case 'y': std::fputs("YIQ ", f); break;
    case 'x': std::fputs("XYZ ", f); break;
    default: diag_printf("%s:%d ooops: Unknown color model '%c'.\n", "save_settings_view.cpp", 1, p.cmodel);
  }
  std::fputs("\nset palette ", f);
  switch (p.colorMode) {
    case 'r': std::fprintf(f, "rgbformulae %d, %d, %d\n", p.formulaR, p.formulaG, p.formulaB); break;
    case 'f':
      // A null definition is saved as an empty text. The temporary strings live until fprintf
      // returns, so their c_str pointers hold for the whole call.
      std::fprintf(f, "functions %s, %s, %s\n", save_one_line(p.Afunc.definition ? p.Afunc.definition : "").c_str(),
                   save_one_line(p.Bfunc.definition ? p.Bfunc.definition : "").c_str(),
                   save_one_line(p.Cfunc.definition ? p.Cfunc.definition : "").c_str());
      break;
    case 'd':
      std::fputs("defined (", f);
      for (int i = 0; i < p.gradient_num; ++i) {
        gradient_struct const& g = p.gradient[i];
        std::fprintf(f, " %.4g %.4g %.4g %.4g", g.pos, g.col.r, g.col.g, g.col.b);
        if (i < p.gradient_num - 1) {
          std::fputc(',', f);
          // A continuation goes after the third stop, the seventh and so on: with 8 stops, i is 2
          // and then 6. It sits inside the comma branch, so the last stop is never followed by a
          // backslash.
          if (i % 4 == 2) std::fputs("\\\n    ", f);
        }
      }
      std::fputs(" )\n", f);
      break;
    default: diag_printf("%s:%d ooops: Unknown color mode '%c'.\n", "save_settings_view.cpp", 2, p.colorMode);
  }
}

void ColorBox(FILE* f) {
  color_box_struct const& b = color_box;
  if (b.where != 'n') std::fprintf(f, "set colorbox %s\n", b.where == 'd' ? "default" : "user");
  std::fprintf(f, "set colorbox %sal origin ", b.rotation == 'v' ? "vertic" : "horizont");
  save_position(f, &b.origin, false);
  std::fputs(" size ", f);
  save_position(f, &b.size, false);
  std::fprintf(f, " %s ", b.layer == 1 ? "front" : "back");
  // A border with a tag of 0 or more names its line type; a negative tag means the default border
  // line.
  if (!b.border)
    std::fputs("noborder", f);
  else if (b.border_lt_tag >= 0)
    std::fprintf(f, "border %d", b.border_lt_tag);
  else
    std::fputs("bdefault", f);
  // The hidden box is unset last because the geometry line above is itself a "set colorbox"
  // command. Its origin, size and border are kept in this way even when the box is not shown.
  std::fputs(b.where == 'n' ? "\nunset colorbox\n" : "\n", f);
}

void Fit(FILE* f) {
  std::fprintf(f, "set fit %serrorvariables", save_no(fit_errorvariables));
  if (fitlogfile) {
    std::fputs(" logfile ", f);
    save_quoted(f, fitlogfile);
  }
  std::fputc('\n', f);
}

}  // namespace

void save_set_view_and_after(FILE* f) {
  // A named object lives until the function returns, so what it sets up covers each writer below;
  // an unnamed one would end on this line.
  c_numbers const c;
  View(f);
  DataFiles(f);
  Contours(f);
  Styles2(f);
  MinorTics(f);
  TitlesAndRanges(f);
  Margins(f);
  std::fprintf(f, "set locale \"%s\"\n", Text(locale_handler(ACTION_GET, nullptr)));
  Pm3d(f);
  Palette(f);
  ColorBox(f);
  PathLine(f, "loadpath", loadpath_handler);
  PathLine(f, "fontpath", fontpath_handler);
  Fit(f);
}

}  // namespace zplot
