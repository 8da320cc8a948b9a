// The show printers of the plot geometry, 3D and contour settings, output,
// data files and the engine's environment.
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>

#include "plot/data/datafile.h"
#include "plot/data/binary_show.h"
#include "plot/data/fit.h"
#include "plot/data/fit_log.h"
#include "plot/language/command.h"
#include "plot/language/dynarray.h"
#include "plot/language/error.h"
#include "plot/language/functions.h"
#include "plot/language/gprintf.h"
#include "plot/language/paths.h"
#include "plot/language/run_scope.h"
#include "plot/language/scanner.h"
#include "plot/language/set.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_output.h"
#include "plot/language/show.h"
#include "plot/language/tables.h"
#include "plot/language/util.h"
#include "plot/render/hidden3d.h"
#include "plot/render/term.h"

namespace zplot {

namespace {

// Runs a path handler in its show mode, with a null argument. The flush pushes out text still
// buffered on the show stream first, so anything the handler prints by another route cannot land
// ahead of the leading newline. The locale scope lasts until this method returns, so the whole
// handler call runs inside it.
void PathShow(char* (*handler)(int, char const*)) {
  show_leading_newline();
  std::fflush(show_stream());
  run_locale_scope const run;
  handler(ACTION_SHOW, nullptr);
}

}  // namespace

void show_macros() {
  show_leading_newline();
  std::fprintf(show_stream(), "\tcommand line macros will %sbe expanded\n", expand_macros ? "" : "not ");
}

void show_output() {
  show_leading_newline();
  // A null outstr stands for standard output.
  if (outstr)
    std::fprintf(show_stream(), "\toutput is sent to '%s'\n", outstr);
  else
    std::fputs("\toutput is sent to STDOUT\n", show_stream());
}

void show_print() {
  show_leading_newline();
  std::fprintf(show_stream(), "\tprint output is sent to '%s'\n", print_show_output());
}

void show_samples() {
  show_leading_newline();
  std::fprintf(show_stream(), "\tsampling rate is %d, %d\n", samples_1, samples_2);
}

void show_isosamples() {
  show_leading_newline();
  std::fprintf(show_stream(), "\tiso sampling rate is %d, %d\n", iso_samples_1, iso_samples_2);
}

void show_decimalsign() {
  show_leading_newline();
  FILE* const f = show_stream();
  // Numbers are read in the C locale unless a number locale is set; its
  // decimal point comes from a locale object, never from the process.
  char const* point = ".";
  // Stays null when no number locale is set, when it is "C", or when newlocale fails. In all three
  // cases the point remains "." and there is nothing to free at the end.
  locale_t numbers = nullptr;
  if (numeric_locale && std::strcmp(numeric_locale, "C") != 0) {
    numbers = newlocale(LC_NUMERIC_MASK, numeric_locale, static_cast<locale_t>(nullptr));
    // The returned string belongs to the locale object, so the object may only be freed after the
    // string has been printed.
    if (numbers) point = nl_langinfo_l(RADIXCHAR, numbers);
  }
  std::fprintf(f, "\tdecimalsign for input is  %s \n", point);
  if (numbers) freelocale(numbers);
  // A null decimalsign means no output sign has been set.
  if (!decimalsign)
    std::fputs("\tdecimalsign for output has default value (normally '.')\n", f);
  else
    std::fprintf(f, "\tdecimalsign for output is %s \n", decimalsign);
}

void show_fontpath() { PathShow(fontpath_handler); }
void show_loadpath() { PathShow(loadpath_handler); }
void show_locale() { PathShow(locale_handler); }


void show_contour() {
  show_leading_newline();
  FILE* const f = show_stream();
  // With contours off the text carries its own newline and the method ends. With contours on the
  // line is left open for the level count and the placement that follow.
  std::fprintf(f, "\tcontour for surfaces are %s", draw_contour ? "drawn" : "not drawn\n");
  if (!draw_contour) return;
  std::fprintf(f, " in %d levels on ", contour_levels);
  // 1 is the base, 2 the surface, and any other nonzero value counts as both.
  std::fputs(draw_contour == 1 ? "grid base\n" : draw_contour == 2 ? "surface\n" : "grid base and surface\n", f);
  switch (contour_kind) {
    case 0: std::fputs("\t\tas linear segments\n", f); break;
    case 1: std::fprintf(f, "\t\tas cubic spline interpolation segments with %d pts\n", contour_pts); break;
    case 2:
      std::fprintf(f, "\t\tas bspline approximation segments of order %d with %d pts\n", contour_order, contour_pts);
      break;
    default: break;
  }
  // The level values sit in a dynamic array of untyped storage, and its end field is taken as the
  // number of doubles stored there.
  auto const* levels = static_cast<double const*>(dyn_contour_levels_list.v);
  int const stored = static_cast<int>(dyn_contour_levels_list.end);
  // Reads a level without running past the stored values; a missing one reads as 0. This matters
  // because contour_levels is a separate count and may be larger than what is stored.
  auto level = [&](int i) { return i < stored ? levels[i] : 0.0; };
  switch (contour_levels_kind) {
    case 0: std::fprintf(f, "\t\tapprox. %d automatic levels\n", contour_levels); break;
    // Here the list holds no levels but a start in slot 0 and a step in slot 1. The end is
    // derived: start 0, step 0.5 and 5 levels give 0 + 4 * 0.5 = 2.
    case 1:
      std::fprintf(f, "\t\t%d incremental levels starting at %g, step %g, end %g\n", contour_levels, level(0),
                   level(1), level(0) + (contour_levels - 1) * level(1));
      break;
    case 2:
      std::fprintf(f, "\t\t%d discrete levels at ", contour_levels);
      // The first level is printed outside the loop so that each later one can bring its own
      // comma. Levels 1, 2 and 3 come out as "1,2 ,3 ".
      std::fprintf(f, "%g", level(0));
      // Bounded by both counts, because the loop reads the array directly and not through the
      // checked lambda.
      for (int i = 1; i < contour_levels && i < stored; ++i) {
        check_deadline();
        std::fprintf(f, ",%g ", levels[i]);
      }
      std::fputc('\n', f);
      break;
    default: break;
  }
  // Reached only when contours are drawn, since the method has returned above otherwise.
  show_label_contours();
}

// Writes no leading newline, so show_contour can add this line straight below its own output.
void show_label_contours() {
  if (label_contours)
    std::fprintf(show_stream(), "\tcontour line types are varied & labeled with format '%s'\n", contour_format);
  else
    std::fputs("\tcontour line types are all the same\n", show_stream());
}

void show_dgrid3d() {
  show_leading_newline();
  FILE* const f = show_stream();
  // Each mode prints just the parameters it uses: the norm for qnorm, nothing more for splines,
  // and a kernel name with two scale factors for the remaining modes.
  if (!dgrid3d) {
    std::fputs("\tdata grid3d is disabled\n", f);
  } else if (dgrid3d_mode == DGRID3D_QNORM) {
    std::fprintf(f, "\tdata grid3d is enabled for mesh of size %dx%d, norm=%d\n", dgrid3d_row_fineness,
                 dgrid3d_col_fineness, dgrid3d_norm_value);
  } else if (dgrid3d_mode == DGRID3D_SPLINES) {
    std::fprintf(f, "\tdata grid3d is enabled for mesh of size %dx%d, splines\n", dgrid3d_row_fineness,
                 dgrid3d_col_fineness);
  } else {
    // The lookup can yield null for a mode that is not in the table. An empty string is printed
    // then, because passing null to %s is undefined.
    char const* const mode = reverse_table_lookup(dgrid3d_mode_tbl, dgrid3d_mode);
    std::fprintf(f, "\tdata grid3d is enabled for mesh of size %dx%d, kernel=%s, scale factors x=%f, y=%f\n",
                 dgrid3d_row_fineness, dgrid3d_col_fineness, mode ? mode : "", dgrid3d_x_scale, dgrid3d_y_scale);
  }
}


void show_mapping() {
  show_leading_newline();
  // Any value other than 1 or 2 is shown as cartesian.
  std::fprintf(show_stream(), "\tmapping for 3-d data is %s",
               mapping3d == 1 ? "spherical\n" : mapping3d == 2 ? "cylindrical\n" : "cartesian\n");
}

void show_dummy() {
  show_leading_newline();
  std::fprintf(show_stream(), "\tdummy variables are \"%s\" and \"%s\"\n", set_dummy_var[0], set_dummy_var[1]);
}


void show_parametric() {
  show_leading_newline();
  std::fprintf(show_stream(), "\tparametric is %s\n", parametric ? "ON" : "OFF");
}

void show_polar() {
  show_leading_newline();
  std::fprintf(show_stream(), "\tpolar is %s\n", polar ? "ON" : "OFF");
}


void show_encoding() {
  show_leading_newline();
  FILE* const f = show_stream();
  // The range check guards the index into encoding_names; a value outside it prints "default".
  std::fprintf(f, "\tnominal character encoding is %s\n",
               encoding >= 0 && encoding < S_ENC_INVALID ? encoding_names[encoding] : "default");
  // Opened before the query below, so the locale reported is the one in force inside this scope.
  run_locale_scope const run;
  // Calling uselocale with a null locale only asks for the thread's current locale and changes
  // nothing.
  locale_t const current = uselocale(static_cast<locale_t>(nullptr));
  // nl_langinfo_l must not be given LC_GLOBAL_LOCALE, for which its behaviour is undefined, so
  // that case is reported as "C" without a call.
  char const* const ctype =
      current == LC_GLOBAL_LOCALE ? "C" : nl_langinfo_l(NL_LOCALE_NAME(LC_CTYPE), current);
  std::fprintf(f, "\thowever LC_CTYPE in current locale is %s\n", ctype && *ctype ? ctype : "C");
}

void show_fit() {
  show_leading_newline();
  FILE* const f = show_stream();
  std::fprintf(f, "\tfit will%s place parameter errors in variables\n", fit_errorvariables ? "" : " not");
  // A log file set by the user wins. Otherwise the default name is fetched as a heap string that
  // this method owns and frees; if that is null, no log line is printed.
  if (fitlogfile) {
    std::fprintf(f, "\tlog-file for fits is was set by the user to be \n\t'%s'\n", fitlogfile);
  } else if (char* const name = getfitlogfile()) {
    std::fprintf(f, "\tlog-file for fits is unchanged from the environment default of\n\t'%s'\n", name);
    std::free(name);
  }
}





void show_view() {
  show_leading_newline();
  FILE* const f = show_stream();
  std::fputs("\tview is ", f);
  // A map view has no angles or scales to report, so the method stops after this word.
  if (splot_map) {
    std::fputs("map\n", f);
    return;
  }
  std::fprintf(f, "%g rot_x, %g rot_z, %g scale, %g scale_z\n", surface_rot_x, surface_rot_z, surface_scale,
               surface_zscale);
  // Only 2 (x and y) and 3 (x, y and z) tie the axis scales together. Any other value leaves the
  // axis names empty and reports independent scaling.
  bool const equal = aspect_ratio_3D == 2 || aspect_ratio_3D == 3;
  std::fprintf(f, "\t\t%s axes are %s\n", aspect_ratio_3D == 2 ? "x/y" : aspect_ratio_3D == 3 ? "x/y/z" : "",
               equal ? "on the same scale" : "independently scaled");
}

void show_surface() {
  show_leading_newline();
  std::fprintf(show_stream(), "\tsurface is %sdrawn\n", draw_surface ? "" : "not ");
}

void show_hidden3d() {
  show_leading_newline();
  std::fprintf(show_stream(), "\thidden surface is %s\n", hidden3d ? "removed" : "drawn");
  show_hidden3doptions();
}

void show_size() {
  show_leading_newline();
  FILE* const f = show_stream();
  std::fprintf(f, "\tsize is scaled by %g,%g\n", xsize, ysize);
  // The sign selects the meaning: positive is a plain ratio, zero means no control, and negative
  // is a locked ratio stored negated, so -1 prints as 1:1.0.
  if (aspect_ratio > 0)
    std::fprintf(f, "\tTry to set aspect ratio to %g:1.0\n", aspect_ratio);
  else if (aspect_ratio == 0)
    std::fputs("\tNo attempt to control aspect ratio\n", f);
  else
    std::fprintf(f, "\tTry to set LOCKED aspect ratio to %g:1.0\n", -aspect_ratio);
}

void show_origin() {
  show_leading_newline();
  std::fprintf(show_stream(), "\torigin is set to %g,%g\n", xoffset, yoffset);
}

void show_term() {
  show_leading_newline();
  if (term)
    std::fprintf(show_stream(), "   terminal type is %s %s\n", term->name, term_options);
  else
    std::fputs("\tterminal type is unknown\n", show_stream());
}

// Parses its own optional keyword at c_token. With none, the missing, separator and comments parts
// are all printed; with one, only the matching part is.
void show_datafile() {
  show_leading_newline();
  FILE* const f = show_stream();
  if (END_OF_COMMAND() || almost_equals(c_token, "miss$ing")) {
    if (!missing_val)
      std::fputs("\tNo missing data string set for datafile\n", f);
    else
      std::fprintf(f, "\t\"%s\" in datafile is interpreted as missing value\n", missing_val);
  }
  if (END_OF_COMMAND() || almost_equals(c_token, "sep$arator")) {
    // A zero separator character stands for whitespace.
    if (!df_separator)
      std::fputs("\tdatafile fields separated by whitespace\n", f);
    else
      std::fprintf(f, "\tdatafile fields separated by \"%c\"\n", df_separator);
  }
  if (END_OF_COMMAND() || almost_equals(c_token, "com$ments"))
    std::fprintf(f, "\tComments chars are \"%s\"\n", df_commentschars ? df_commentschars : "");
  // These two notes depend on their flags alone, so they appear whichever keyword was given.
  if (df_fortran_constants) std::fputs("\tDatafile parsing will accept Fortran D or Q constants\n", f);
  if (df_nofpe_trap) std::fputs("\tNo floating point exception handler during data input\n", f);
  // The binary tables are printed only when asked for by name; a bare command leaves them out.
  if (almost_equals(c_token, "bin$ary")) {
    // Steps over "binary" so that the checks below see the word after it. If the command ends
    // there, all three parts are printed; "datasizes" or "filetypes" picks a single one.
    if (!END_OF_COMMAND()) ++c_token;
    if (END_OF_COMMAND()) {
      df_show_binary(f);
      std::fputc('\n', f);
    }
    if (END_OF_COMMAND() || almost_equals(c_token, "datas$izes")) df_show_datasizes(f);
    if (END_OF_COMMAND()) std::fputc('\n', f);
    if (END_OF_COMMAND() || almost_equals(c_token, "filet$ypes")) df_show_filetypes(f);
  }
  // Consumes the one word still pending, either the keyword tested above or the word after
  // "binary", so the caller resumes behind it.
  if (!END_OF_COMMAND()) ++c_token;
}


}  // namespace zplot
