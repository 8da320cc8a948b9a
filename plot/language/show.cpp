// The show command's dispatch over the set command's keywords, "show all"
// and the printers of the language's own objects.
#include "plot/language/show.h"

#include <locale.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "plot/language/command.h"
#include "plot/language/commands.h"
#include "plot/language/error.h"
#include "plot/language/parse.h"
#include "plot/language/run_scope.h"
#include "plot/language/save.h"
#include "plot/language/setting_writers.h"
#include "plot/language/scanner.h"
#include "plot/language/set.h"
#include "plot/language/set_label.h"
#include "plot/language/streams.h"
#include "plot/language/util.h"
#include "plot/language/value_text.h"
#include "plot/render/axis.h"
#include "plot/render/plot_state.h"
#include "plot/render/term.h"
#include "plot/language/set_geometry.h"

namespace zplot {

bool var_show_all = false;

namespace {

locale_t gRunLocale = nullptr;

}  // namespace

run_locale_scope::run_locale_scope() : mPrevious(gRunLocale ? uselocale(gRunLocale) : nullptr) {}

run_locale_scope::~run_locale_scope() {
  if (mPrevious) uselocale(static_cast<locale_t>(mPrevious));
}

FILE* show_stream() { return engine_diagnostics(); }

void show_leading_newline() {
  if (!var_show_all) std::fputc('\n', show_stream());
}

int show_tag() {
  if (END_OF_COMMAND()) return 0;
  int const tag = int_expression();
  if (tag <= 0) int_error(c_token, "tag must be > zero");
  return tag;
}

void show_variables() {
  FILE* const f = show_stream();
  show_leading_newline();
  bool all = false;
  std::string prefix;
  if (!END_OF_COMMAND()) {
    if (almost_equals(c_token, "all")) {
      all = true;
    } else {
      char text[MAX_ID_LEN + 1];
      copy_str(text, c_token, sizeof text);
      prefix = text;
    }
    ++c_token;
  }
  if (all)
    std::fputs("\n\tAll available variables:\n", f);
  else if (!prefix.empty())
    std::fprintf(f, "\n\tVariables beginning with %s:\n", prefix.c_str());
  else
    std::fputs("\n\tUser and default variables:\n", f);
  for (udv_entry const* u = first_udv; u; u = u->next_udv) {
    // Lists the script made can be long: they must not outlast the run.
    check_deadline();
    if (u->udv_undef) continue;
    char const* const name = u->udv_name;
    if (!prefix.empty()) {
      if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) continue;
    } else if (!all && std::strncmp(name, "GPVAL_", 6) == 0) {
      continue;
    }
    int const width = static_cast<int>(std::strcspn(name, " "));
    std::fprintf(f, "\t%-*s ", width, name);
    std::fputs("= ", f);
    disp_value(f, &u->udv_value, true);
    std::fputc('\n', f);
  }
}

void show_functions() {
  FILE* const f = show_stream();
  std::fputs("\n\tUser-Defined Functions:\n", f);
  for (udf_entry const* u = first_udf; u; u = u->next_udf) {
    check_deadline();
    if (u->definition)
      std::fprintf(f, "\t%s\n", u->definition);
    else
      std::fprintf(f, "\t%s is undefined\n", u->udf_name);
  }
}

void show_plot() {
  show_leading_newline();
  std::fprintf(show_stream(), "\tlast plot command was: %s\n", replot_line ? replot_line : "");
}

void disp_at(at_type const* table, int depth) {
  FILE* const f = show_stream();
  for (int i = 0; i < table->a_count; ++i) {
    check_deadline();
    at_entry const& e = table->actions[i];
    std::fprintf(f, "\t%*s%s", depth, "", ft[e.index].f_name);
    std::string const op = ft[e.index].f_name;
    if (op == "push") {
      std::fprintf(f, " %s\n", e.arg.udv_arg->udv_name);
    } else if (op == "pushc") {
      std::fputc(' ', f);
      disp_value(f, &e.arg.v_arg, true);
      std::fputc('\n', f);
    } else if (op == "pushd1" || op == "pushd2") {
      char const* const name = e.arg.udf_arg->udf_name;
      std::size_t const at = op == "pushd1" ? 0 : 1;
      std::fprintf(f, " %c dummy\n", at < std::strlen(name) ? name[at] : ' ');
    } else if (op == "call" || op == "calln") {
      udf_entry const* const u = e.arg.udf_arg;
      std::fprintf(f, " %s", u->udf_name);
      if (depth < 6) {
        if (!u->at) {
          std::fputs(" (undefined)\n", f);
        } else {
          std::fputc('\n', f);
          disp_at(u->at, depth + 2);
        }
      } else {
        std::fputc('\n', f);
      }
    } else if (op == "dollars") {
      std::fprintf(f, " %d\n", e.arg.v_arg.v.int_val);
    } else if (op == "jump" || op == "jumpz" || op == "jumpnz" || op == "jtern") {
      std::fprintf(f, " +%d\n", e.arg.j_arg);
    } else {
      std::fputc('\n', f);
    }
  }
}

namespace {

// Rows of set_tbl, numbered in table order.
enum show_row {
  R_ALL = 1, R_ACTION_TABLE = 2, R_AT = 3, R_ANGLES = 4, R_ARROW = 5, R_AUTOSCALE = 6, R_BARS = 7, R_BIND = 8,
  R_BORDER = 9, R_BOXWIDTH = 10, R_CLABEL = 11, R_CLIP = 12, R_CNTRPARAM = 13, R_CONTOURS = 14, R_DATA = 15,
  R_DATAFILE = 16, R_DGRID3D = 17, R_DUMMY = 18, R_ENCODING = 19, R_DECIMALSIGN = 20, R_FIT = 21,
  R_FONTPATH = 22, R_FORMAT = 23, R_FUNCTION = 24, R_FUNCTIONS = 25, R_GRID = 26, R_HIDDEN3D = 27,
  R_HISTORYSIZE = 28, R_ISOSAMPLES = 29, R_KEY = 30, R_KEYTITLE = 31, R_LABEL = 32, R_LINESTYLE = 33, R_LS = 34,
  R_LOADPATH = 35, R_LOCALE = 36, R_LOGSCALE = 37, R_MACROS = 38, R_MAPPING = 39, R_MAPPING3D = 40,
  R_MARGIN = 41, R_LMARGIN = 42, R_RMARGIN = 43, R_TMARGIN = 44, R_BMARGIN = 45, R_MULTIPLOT = 46, R_OFFSETS = 59, R_ORIGIN = 60, R_OUTPUT = 61,
  R_PARAMETRIC = 62, R_PM3D = 63, R_PALETTE = 64, R_COLORBOX = 65, R_COLORNAMES = 66, R_COLORS = 67,
  R_PLOT = 68, R_POINTSIZE = 69, R_POLAR = 70, R_PRINT = 71, R_OBJECT = 72, R_SAMPLES = 73, R_SIZE = 74,
  R_STYLE = 75, R_SURFACE = 76, R_TABLE = 77, R_TERMINAL = 78, R_TERMOPTIONS = 79, R_TICS = 80,
  R_TICSCALE = 81, R_TICSLEVEL = 82, R_TIMEFMT = 83, R_TIMESTAMP = 84, R_TITLE = 85, R_VARIABLES = 86,
  R_VERSION = 87, R_VIEW = 88, R_XYPLANE = 89, R_XDATA = 90, R_XLABEL = 96, R_XTICS = 102, R_XRANGE = 138,
  R_XZEROAXIS = 148, R_X2ZEROAXIS = 149, R_YZEROAXIS = 150, R_Y2ZEROAXIS = 151, R_ZZEROAXIS = 152,
  R_ZEROAXIS = 153, R_ZERO = 154,
};

// Axes of the per-axis rows, in table order.
int const kDataAxes[] = {FIRST_X_AXIS, SECOND_X_AXIS, FIRST_Y_AXIS, SECOND_Y_AXIS, FIRST_Z_AXIS, COLOR_AXIS};
int const kRangeAxes[] = {FIRST_X_AXIS, SECOND_X_AXIS, FIRST_Y_AXIS, SECOND_Y_AXIS, FIRST_Z_AXIS,
                          COLOR_AXIS,   R_AXIS,        T_AXIS,       U_AXIS,        V_AXIS};

[[noreturn]] void NoOption() { int_error(c_token, "'show' does not accept the 'no...' type of 'set' options"); }

// The rows of the per-axis tic keywords, in pairs: the keyword, then its
// "no" form.
void ShowAxisTics(int row) {
  if ((row - R_XTICS) % 2 == 1) NoOption();
  switch (((row - R_XTICS) / 2) % 6) {
    case 0: show_tics(true, false, false, true, false, false); break;
    case 1: show_tics(false, false, false, true, false, false); break;
    case 2: show_tics(false, true, false, false, true, false); break;
    case 3: show_tics(false, false, false, false, true, false); break;
    case 4: show_tics(false, false, true, false, false, false); break;
    default: show_tics(false, false, false, false, false, true); break;
  }
}

void ShowActionTable() {
  std::fputc('\n', show_stream());
  disp_at(temp_at(), 0);
  // The expression's end is the statement's end: a ";" there separates the
  // next statement and is not stepped over.
  if (!END_OF_COMMAND()) ++c_token;
}

void ShowBind() {
  while (!END_OF_COMMAND()) ++c_token;
}

void ShowObject() {
  if (almost_equals(c_token, "rect$angle")) ++c_token;
  int const tag = show_tag();
  std::fputc('\n', show_stream());
  save_object(show_stream(), tag, writer_form::show);
}

void ShowTermoptions() {
  std::fprintf(show_stream(), "Terminal options are '%s'\n", term_options[0] ? term_options : "[none]");
}

void ShowAll();


[[noreturn]] void NotYet(int row) {
  std::string name = std::string("show ") + set_tbl[row - 1].key;
  name.erase(name.find('$'), 1);
  not_available(name.c_str());
}

void RunRow(int row) {
  if (row == 0) int_error(c_token, "Unrecognized option. See 'help show'.");
  ++c_token;
  if (row >= 47 && row <= 58) {
    if ((row - 47) % 2 == 1) NoOption();
    return show_mtics(kDataAxes[(row - 47) / 2]);
  }
  if (row >= R_XTICS && row < R_XRANGE) return ShowAxisTics(row);
  if (row >= R_XDATA && row < R_XDATA + 6) return show_data_is_timedate(kDataAxes[row - R_XDATA]);
  if (row >= R_XLABEL && row < R_XLABEL + 6) return show_axislabel(kDataAxes[row - R_XLABEL]);
  if (row >= R_XRANGE && row < R_XZEROAXIS) return show_range(kRangeAxes[row - R_XRANGE]);
  switch (row) {
    case R_ALL: ShowAll(); break;
    case R_ACTION_TABLE:
    case R_AT: ShowActionTable(); break;
    case R_ANGLES: show_angles(); break;
    case R_ARROW: {
      int const tag = show_tag();
      std::fputc('\n', show_stream());
      show_arrow(tag);
      break;
    }
    case R_AUTOSCALE: show_autoscale(); break;
    case R_BARS: show_bars(); break;
    case R_BIND: ShowBind(); break;
    case R_BORDER: show_border(); break;
    case R_BOXWIDTH: show_boxwidth(); break;
    case R_DATA:
      if (!almost_equals(c_token, "st$yle")) int_error(c_token, "keyword 'style' expected after 'show data'");
      show_data_style();
      ++c_token;
      break;
    case R_FUNCTION:
    case R_FUNCTIONS: show_functions(); break;
    case R_DECIMALSIGN: show_decimalsign(); break;
    case R_FONTPATH: show_fontpath(); break;
    case R_FORMAT: show_format(); break;
    case R_GRID: show_grid(); break;
    case R_HISTORYSIZE:
    case R_TABLE: int_error(c_token, "invalid or deprecated syntax");
    case R_ISOSAMPLES: show_isosamples(); break;
    case R_KEY: show_key(); break;
    case R_KEYTITLE: show_keytitle(); break;
    case R_LABEL:
    case R_LINESTYLE:
    case R_LS: {
      int const tag = show_tag();
      std::fputc('\n', show_stream());
      if (row == R_LABEL)
        show_label(tag);
      else
        show_linestyle(tag);
      break;
    }
    case R_LOADPATH: show_loadpath(); break;
    case R_LOCALE: show_locale(); break;
    case R_LOGSCALE: show_logscale(); break;
    case R_MACROS: show_macros(); break;
    case R_MULTIPLOT: std::fprintf(show_stream(), "multiplot mode is %s\n", multiplot ? "on" : "off"); break;
    case R_OFFSETS: show_offsets(); break;
    case R_OUTPUT: show_output(); break;
    case R_OBJECT: ShowObject(); break;
    case R_PLOT: show_plot(); break;
    case R_POINTSIZE: show_pointsize(); break;
    case R_PRINT: show_print(); break;
    case R_SAMPLES: show_samples(); break;
    case R_STYLE: show_style(); break;
    case R_TERMOPTIONS: ShowTermoptions(); break;
    case R_TICS:
    case R_TICSCALE:
    case R_TICSLEVEL:
    case R_XYPLANE: show_tics(true, true, true, true, true, true); break;
    case R_TIMEFMT: show_timefmt(); break;
    case R_TIMESTAMP: show_timestamp(); break;
    case R_TITLE: show_title(); break;
    case R_VARIABLES: show_variables(); break;
    case R_VERSION: show_version(show_stream(), writer_form::show); break;
    case R_XZEROAXIS: show_zeroaxis(FIRST_X_AXIS); break;
    case R_X2ZEROAXIS: show_zeroaxis(SECOND_X_AXIS); break;
    case R_YZEROAXIS: show_zeroaxis(FIRST_Y_AXIS); break;
    case R_Y2ZEROAXIS: show_zeroaxis(SECOND_Y_AXIS); break;
    case R_ZZEROAXIS: show_zeroaxis(FIRST_Z_AXIS); break;
    case R_ZEROAXIS:
      show_zeroaxis(FIRST_X_AXIS);
      show_zeroaxis(FIRST_Y_AXIS);
      show_zeroaxis(FIRST_Z_AXIS);
      break;
    case R_ZERO: show_zero(); break;
    case R_CLABEL:
    case R_CNTRPARAM:
    case R_CONTOURS: show_contour(); break;
    case R_CLIP: show_clip(); break;
    case R_DATAFILE: show_datafile(); break;
    case R_DGRID3D: show_dgrid3d(); break;
    case R_DUMMY: show_dummy(); break;
    case R_ENCODING: show_encoding(); break;
    case R_FIT: show_fit(); break;
    case R_HIDDEN3D: show_hidden3d(); break;
    case R_MAPPING:
    case R_MAPPING3D: show_mapping(); break;
    case R_MARGIN:
    case R_LMARGIN:
    case R_RMARGIN:
    case R_TMARGIN:
    case R_BMARGIN: show_margin(); break;
    case R_ORIGIN: show_origin(); break;
    case R_PARAMETRIC: show_parametric(); break;
    case R_PM3D: show_pm3d(); break;
    case R_PALETTE: show_palette(); break;
    case R_COLORBOX: show_colorbox(); break;
    case R_COLORNAMES:
    case R_COLORS:
      // The printer steps past the keyword itself.
      --c_token;
      show_palette_colornames();
      break;
    case R_POLAR: show_polar(); break;
    case R_SIZE: show_size(); break;
    case R_SURFACE: show_surface(); break;
    case R_TERMINAL: show_term(); break;
    case R_VIEW: show_view(); break;
    default: NotYet(row);
  }
}

void ShowAll() {
  struct Flag {
    Flag() { var_show_all = true; }
    ~Flag() { var_show_all = false; }
  } flag;
  FILE* const f = show_stream();
  show_version(f, writer_form::show);
  show_autoscale();
  show_bars();
  show_border();
  show_boxwidth();
  show_clip();
  show_label_contours();
  show_contour();
  show_dgrid3d();
  show_macros();
  show_mapping();
  show_dummy();
  show_format();
  show_style();
  show_grid();
  show_zeroaxis(FIRST_X_AXIS);
  show_zeroaxis(FIRST_Y_AXIS);
  show_zeroaxis(FIRST_Z_AXIS);
  show_label(0);
  show_arrow(0);
  show_key();
  show_logscale();
  show_offsets();
  show_margin();
  show_output();
  show_print();
  show_parametric();
  show_palette();
  show_colorbox();
  show_pm3d();
  show_pointsize();
  show_encoding();
  show_decimalsign();
  show_fit();
  show_polar();
  show_angles();
  save_object(f, 0, writer_form::show);
  show_samples();
  show_isosamples();
  show_view();
  show_surface();
  show_hidden3d();
  show_size();
  show_origin();
  show_term();
  show_tics(true, true, true, true, true, true);
  for (int axis : {FIRST_X_AXIS, FIRST_Y_AXIS, FIRST_Z_AXIS, SECOND_X_AXIS, SECOND_Y_AXIS}) show_mtics(axis);
  show_xyzlabel("", "time", &timelabel);
  if (parametric || polar) {
    if (is_3d_plot) {
      show_range(U_AXIS);
      show_range(V_AXIS);
    } else {
      show_range(T_AXIS);
    }
  }
  for (int axis : {FIRST_X_AXIS, FIRST_Y_AXIS, SECOND_X_AXIS, SECOND_Y_AXIS, FIRST_Z_AXIS}) show_range(axis);
  show_title();
  for (int axis : {FIRST_X_AXIS, FIRST_Y_AXIS, FIRST_Z_AXIS, SECOND_X_AXIS, SECOND_Y_AXIS}) show_axislabel(axis);
  for (int axis : {FIRST_X_AXIS, FIRST_Y_AXIS, SECOND_X_AXIS, SECOND_Y_AXIS, FIRST_Z_AXIS})
    show_data_is_timedate(axis);
  show_timefmt();
  show_loadpath();
  show_fontpath();
  show_locale();
  show_zero();
  show_datafile();
  show_plot();
  show_variables();
  show_functions();
}

}  // namespace

void show_command() {
  ++c_token;
  gRunLocale = uselocale(static_cast<locale_t>(nullptr));
  c_numbers const numbers;
  RunRow(lookup_table(set_tbl, c_token));
  screen_ok = false;
  std::fputc('\n', show_stream());
  std::fflush(show_stream());
}

}  // namespace zplot
