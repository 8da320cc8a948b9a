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

// True only while ShowAll runs; show_leading_newline reads it to leave out the blank line before
// each section.
bool var_show_all = false;

namespace {

// The thread's locale as it was when the latest show command began. It is borrowed and never freed
// here.
locale_t gRunLocale = nullptr;

}  // namespace

// Lets code that runs under show_command's c_numbers go back to the run's own locale for a while.
// Before the first show command there is no stored locale; mPrevious is then null and the
// destructor changes nothing.
run_locale_scope::run_locale_scope() : mPrevious(gRunLocale ? uselocale(gRunLocale) : nullptr) {}

run_locale_scope::~run_locale_scope() {
  if (mPrevious) uselocale(static_cast<locale_t>(mPrevious));
}

FILE* show_stream() { return engine_diagnostics(); }

void show_leading_newline() {
  if (!var_show_all) std::fputc('\n', show_stream());
}

// Returns 0 when no tag is given, which the printers take as every item. A typed 0 is therefore
// rejected: "show arrow" returns 0, "show arrow 3" returns 3, and "show arrow 0" is an error.
int show_tag() {
  if (END_OF_COMMAND()) return 0;
  int const tag = int_expression();
  if (tag <= 0) int_error(c_token, "tag must be > zero");
  return tag;
}

// Lists the defined variables in one of three ways: all of them, those beginning with a given
// word, or, with no argument, all but the GPVAL_ ones.
void show_variables() {
  FILE* const f = show_stream();
  show_leading_newline();
  bool all = false;
  std::string prefix;
  if (!END_OF_COMMAND()) {
    if (almost_equals(c_token, "all")) {
      all = true;
    } else {
      // The word is copied with the buffer's size as limit, so a prefix longer than an identifier
      // may be is cut.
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
    // A prefix takes precedence over the hiding of GPVAL_ names, so "show variables GPVAL_" lists
    // exactly those.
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
    // A function can be in the list by name alone; without a definition only its name can be
    // printed.
    if (u->definition)
      std::fprintf(f, "\t%s\n", u->definition);
    else
      std::fprintf(f, "\t%s is undefined\n", u->udf_name);
  }
}

void show_plot() {
  show_leading_newline();
  // A null replot_line is replaced by an empty string, because passing null to %s is undefined.
  std::fprintf(show_stream(), "\tlast plot command was: %s\n", replot_line ? replot_line : "");
}

// Prints a compiled expression one action per line, and follows calls into the called function's
// own table, indented by two more columns. Each action's name decides which member of its argument
// is valid to read.
void disp_at(at_type const* table, int depth) {
  FILE* const f = show_stream();
  for (int i = 0; i < table->a_count; ++i) {
    check_deadline();
    at_entry const& e = table->actions[i];
    // Printing an empty string with a width of depth gives the indentation; at depth 0 it adds
    // nothing.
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
      // One character of the function's name is printed, the first for pushd1 and the second for
      // pushd2. The length test gives a blank when the name is too short.
      std::size_t const at = op == "pushd1" ? 0 : 1;
      std::fprintf(f, " %c dummy\n", at < std::strlen(name) ? name[at] : ' ');
    } else if (op == "call" || op == "calln") {
      udf_entry const* const u = e.arg.udf_arg;
      std::fprintf(f, " %s", u->udf_name);
      // Limits the descent, since a function that calls itself would otherwise never finish
      // printing. Depth grows by two, so calls found at 0, 2 and 4 are expanded, and at 6 only the
      // name is printed.
      if (depth < 6) {
        // A called function may have no body yet; its missing table must not be walked.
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

[[noreturn]] void NoOption() { int_error(c_token, "'show' does not accept the 'no...' type of 'set' options"); }

// The tic rows of one axis, the minor, day and month forms included.
void ShowAxisTics(int ax) {
  // The flags stand for x, y, z, second x, second y and the colour axis, in that order. The first
  // x and y axes bring their second axis along, while a second axis is shown alone.
  switch (ax) {
    case FIRST_X_AXIS: show_tics(true, false, false, true, false, false); break;
    case SECOND_X_AXIS: show_tics(false, false, false, true, false, false); break;
    case FIRST_Y_AXIS: show_tics(false, true, false, false, true, false); break;
    case SECOND_Y_AXIS: show_tics(false, false, false, false, true, false); break;
    case FIRST_Z_AXIS: show_tics(false, false, true, false, false, false); break;
    default: show_tics(false, false, false, false, false, true); break;
  }
}

void ShowActionTable() {
  std::fputc('\n', show_stream());
  // temp_at compiles the expression at the cursor, and the result is printed from depth 0 without
  // being evaluated here.
  disp_at(temp_at(), 0);
  // The expression's end is the statement's end: a ";" there separates the
  // next statement and is not stepped over.
  if (!END_OF_COMMAND()) ++c_token;
}

// Prints nothing but consumes the rest of the statement, so its words are not left over for
// whoever reads the cursor next.
void ShowBind() {
  while (!END_OF_COMMAND()) ++c_token;
}

void ShowObject() {
  // The shape word is optional and does not filter: the tag alone selects the object.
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
  // Row numbers start at one and follow the table's order, hence the index row - 1. The "$" in a
  // key marks its shortest abbreviation and is removed for the message.
  std::string name = std::string("show ") + set_tbl[row - 1].key;
  name.erase(name.find('$'), 1);
  not_available(name.c_str());
}

void RunRow(int row) {
  // Checked before the cursor moves, so the error points at the unknown word itself.
  if (row == S_NONE) int_error(c_token, "Unrecognized option. See 'help show'.");
  ++c_token;
  axis_row const a = axis_row_of(row);
  if (a.negated) NoOption();
  // Keywords that belong to an axis are handled by group and axis, and these cases return at once.
  // Only rows of group none go on to the switch on single keywords.
  switch (a.group) {
    case axis_row_group::minor_tics: return show_mtics(a.axis);
    // Tics, day tics and month tics share one printer, so "show xdtics" gives the same output as
    // "show xtics".
    case axis_row_group::tics:
    case axis_row_group::day_tics:
    case axis_row_group::month_tics: return ShowAxisTics(a.axis);
    case axis_row_group::time_data: return show_data_is_timedate(a.axis);
    case axis_row_group::label: return show_axislabel(a.axis);
    case axis_row_group::range: return show_range(a.axis);
    case axis_row_group::zero_axis: return show_zeroaxis(a.axis);
    case axis_row_group::none: break;
  }
  switch (row) {
    case S_ALL: ShowAll(); break;
    case S_ACTION_TABLE:
    case S_AT: ShowActionTable(); break;
    case S_ANGLES: show_angles(); break;
    case S_ARROW: {
      int const tag = show_tag();
      std::fputc('\n', show_stream());
      show_arrow(tag);
      break;
    }
    case S_AUTOSCALE: show_autoscale(); break;
    case S_BARS: show_bars(); break;
    case S_BIND: ShowBind(); break;
    case S_BORDER: show_border(); break;
    case S_BOXWIDTH: show_boxwidth(); break;
    case S_DATA:
      // The second word is tested before anything is printed, so a bare "show data" reports an
      // error and no partial output.
      if (!almost_equals(c_token, "st$yle")) int_error(c_token, "keyword 'style' expected after 'show data'");
      show_data_style();
      ++c_token;
      break;
    case S_FUNCTION:
    case S_FUNCTIONS: show_functions(); break;
    case S_DECIMALSIGN: show_decimalsign(); break;
    case S_FONTPATH: show_fontpath(); break;
    case S_FORMAT: show_format(); break;
    case S_GRID: show_grid(); break;
    // Both rows end in int_error, which does not return, so no break is needed before the next
    // case.
    case S_HISTORYSIZE:
    case S_TABLE: int_error(c_token, "invalid or deprecated syntax");
    case S_ISOSAMPLES: show_isosamples(); break;
    case S_KEY: show_key(); break;
    case S_KEYTITLE: show_keytitle(); break;
    case S_LABEL:
    case S_LINESTYLE:
    // Labels and line styles share the reading of the tag; the row then picks the printer.
    case S_LS: {
      int const tag = show_tag();
      std::fputc('\n', show_stream());
      if (row == S_LABEL)
        show_label(tag);
      else
        show_linestyle(tag);
      break;
    }
    case S_LOADPATH: show_loadpath(); break;
    case S_LOCALE: show_locale(); break;
    case S_LOGSCALE: show_logscale(); break;
    case S_MACROS: show_macros(); break;
    case S_MULTIPLOT: std::fprintf(show_stream(), "multiplot mode is %s\n", multiplot ? "on" : "off"); break;
    case S_OFFSETS: show_offsets(); break;
    case S_OUTPUT: show_output(); break;
    case S_OBJECT: ShowObject(); break;
    case S_PLOT: show_plot(); break;
    case S_POINTSIZE: show_pointsize(); break;
    case S_PRINT: show_print(); break;
    case S_SAMPLES: show_samples(); break;
    case S_STYLE: show_style(); break;
    case S_TERMOPTIONS: ShowTermoptions(); break;
    // These keywords have no printer of their own; each shows the tics of all axes.
    case S_TICS:
    case S_TICSCALE:
    case S_TICSLEVEL:
    case S_XYPLANE: show_tics(true, true, true, true, true, true); break;
    case S_TIMEFMT: show_timefmt(); break;
    case S_TIMESTAMP: show_timestamp(); break;
    case S_TITLE: show_title(); break;
    case S_VARIABLES: show_variables(); break;
    case S_VERSION: show_version(show_stream(), writer_form::show); break;
    case S_ZEROAXIS:
      show_zeroaxis(FIRST_X_AXIS);
      show_zeroaxis(FIRST_Y_AXIS);
      show_zeroaxis(FIRST_Z_AXIS);
      break;
    case S_ZERO: show_zero(); break;
    case S_CLABEL:
    case S_CNTRPARAM:
    case S_CONTOURS: show_contour(); break;
    case S_CLIP: show_clip(); break;
    case S_DATAFILE: show_datafile(); break;
    case S_DGRID3D: show_dgrid3d(); break;
    case S_DUMMY: show_dummy(); break;
    case S_ENCODING: show_encoding(); break;
    case S_FIT: show_fit(); break;
    case S_HIDDEN3D: show_hidden3d(); break;
    case S_MAPPING:
    case S_MAPPING3D: show_mapping(); break;
    // Asking for one margin runs the same printer as asking for all of them.
    case S_MARGIN:
    case S_LMARGIN:
    case S_RMARGIN:
    case S_TMARGIN:
    case S_BMARGIN: show_margin(); break;
    case S_ORIGIN: show_origin(); break;
    case S_PARAMETRIC: show_parametric(); break;
    case S_PM3D: show_pm3d(); break;
    case S_PALETTE: show_palette(); break;
    case S_COLORBOX: show_colorbox(); break;
    case S_COLORNAMES:
    case S_COLORS:
      // The printer steps past the keyword itself.
      --c_token;
      show_palette_colornames();
      break;
    case S_POLAR: show_polar(); break;
    case S_SIZE: show_size(); break;
    case S_SURFACE: show_surface(); break;
    case S_TERMINAL: show_term(); break;
    case S_VIEW: show_view(); break;
    // A row that set knows but that has no case above is reported by name as not available.
    default: NotYet(row);
  }
}

void ShowAll() {
  // The destructor resets the flag even when a printer raises an error. Were it left set, later
  // show commands would lose their leading blank line.
  struct Flag {
    Flag() { var_show_all = true; }
    ~Flag() { var_show_all = false; }
  } flag;
  // Sections are printed in a set order, which is the order the user sees. Printers that take a
  // tag are passed 0 directly, so none of them reads one from the command line.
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
  // The parameter ranges matter only in parametric or polar mode: u and v for a surface, t for a
  // plot in the plane.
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
  // Reads its argument at the cursor, which stands behind "all". At the end of the command it
  // finds none and lists the variables without the GPVAL_ ones.
  show_variables();
  show_functions();
}

}  // namespace

// Handles one show command, starting with the cursor on the word "show". An error raised in RunRow
// leaves before the closing newline and the flush.
void show_command() {
  ++c_token;
  // A null argument only asks for the current locale. This must come before c_numbers is
  // constructed, or the C locale would be recorded as the run's own.
  gRunLocale = uselocale(static_cast<locale_t>(nullptr));
  c_numbers const numbers;
  // The set command's table serves here too, so both commands accept the same keywords and
  // abbreviations.
  RunRow(lookup_table(set_tbl, c_token));
  screen_ok = false;
  std::fputc('\n', show_stream());
  std::fflush(show_stream());
}

}  // namespace zplot
