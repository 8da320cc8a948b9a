#include "plot/language/reset.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <set>

#include "plot/data/datafile.h"
#include "plot/data/fit.h"
#include "plot/data/table.h"
#include "plot/language/command.h"
#include "plot/language/commands.h"
#include "plot/language/eval.h"
#include "plot/language/functions.h"
#include "plot/language/gprintf.h"
#include "plot/language/iteration.h"
#include "plot/language/load_file.h"
#include "plot/language/parse.h"
#include "plot/language/paths.h"
#include "plot/language/run_scope.h"
#include "plot/language/scanner.h"
#include "plot/language/set.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_key.h"
#include "plot/language/set_label.h"
#include "plot/language/set_object.h"
#include "plot/language/set_output.h"
#include "plot/language/set_palette.h"
#include "plot/language/set_styles.h"
#include "plot/language/streams.h"
#include "plot/language/unset.h"
#include "plot/language/util.h"
#include "plot/render/axis.h"
#include "plot/render/hidden3d.h"
#include "plot/render/palette.h"
#include "plot/render/pm3d.h"
#include "plot/render/term.h"

namespace zplot {

namespace {

void ResetLabels() {
  for (text_label* l : {&title, &timelabel}) {
    std::free(l->text);
    std::free(l->font);
    *l = default_axis_label();
  }
  timelabel_rotate = false;
  timelabel_bottom = true;
  for (int ax = 0; ax < AXIS_ARRAY_SIZE; ++ax) reset_axis_label(ax);
}

// Every axis record but its time input format, which unset_timefmt owns.
void ResetAxes() {
  char formats[AXIS_ARRAY_SIZE][sizeof axis_array[0].timefmt];
  for (int i = 0; i < AXIS_ARRAY_SIZE; ++i) std::memcpy(formats[i], axis_array[i].timefmt, sizeof formats[i]);
  reset_axes();
  for (int i = 0; i < AXIS_ARRAY_SIZE; ++i) {
    std::memcpy(axis_array[i].timefmt, formats[i], sizeof formats[i]);
    axis_array[i].base = 0;
  }
}

void ResetPalette() {
  if (!enable_reset_palette) return;
  free_palette_storage(&sm_palette);
  sm_palette = sm_palette_type();
  reset_palette();
}

void ResetStyles() {
  while (first_arrow) {
    arrow_def* const next = first_arrow->next;
    first_arrow->~arrow_def();
    std::free(first_arrow);
    first_arrow = next;
  }
  free_arrowstyle(first_arrowstyle);
  first_arrowstyle = nullptr;
  while (first_label) delete_label(nullptr, first_label);
  while (first_linestyle) delete_linestyle(&first_linestyle, nullptr, first_linestyle);
  while (first_object) delete_object(nullptr, first_object);
  reset_object_styles();
  prefer_line_styles = false;
  data_style = POINTSTYLE;
  func_style = LINES;
  filledcurves_opts_data = filledcurves_opts();
  filledcurves_opts_func = filledcurves_opts();
  bar_size = 1;
  bar_layer = 1;
  pointsize = 1;
  default_fillstyle = fill_style_type();
  std::free(histogram_opts.title_font);
  histogram_opts = histogram_style();
}

void ResetGeometry() {
  unset_polar();
  unset_parametric();
  std::memset(set_dummy_var, 0, sizeof set_dummy_var);
  std::strcpy(set_dummy_var[0], "x");
  std::strcpy(set_dummy_var[1], "y");
  reset_view();
  clip_points = false;
  clip_lines1 = true;
  clip_lines2 = false;
  draw_surface = true;
  hidden3d = false;
  reset_hidden3doptions();
  label_contours = true;
  copy_utf8_cut(contour_format, sizeof contour_format, "%8.3g");
  ang2rad = 1;
  mapping3d = 0;
  xsize = ysize = 1;
  aspect_ratio = 0;
  xoffset = yoffset = 0;
  loff = roff = toff = boff = position();
  draw_contour = 0;
  reset_cntrparam();
  free_dynarray(&dyn_contour_levels_list);
  dyn_contour_levels_list = dynarray();
  zero = 1e-8;
  reset_dgrid3d();
  xyplane = xyplane_struct();
  lmargin = rmargin = tmargin = bmargin = default_margin;
}

void ResetDataFiles() {
  df_unset_datafile_binary();
  std::free(missing_val);
  missing_val = nullptr;
  df_separator = 0;
  std::free(df_commentschars);
  df_commentschars = gp_strdup("#");
  df_nofpe_trap = false;
  std::free(fitlogfile);
  fitlogfile = nullptr;
  fit_errorvariables = false;
}

}  // namespace

void reset_settings() {
  samples_1 = samples_2 = 100;
  iso_samples_1 = iso_samples_2 = 10;
  ResetStyles();
  ResetGeometry();
  ResetLabels();
  reset_key();
  ResetAxes();
  boxwidth = -1;
  boxwidth_is_absolute = true;
  border_lp = default_border_lp;
  draw_border = user_border = 31;
  border_layer = 1;
  grid_lp = default_grid_lp;
  mgrid_lp = default_grid_lp;
  polar_grid_angle = 0;
  grid_layer = -1;
  pm3d_reset();
  color_box = default_color_box;
  ResetPalette();
  ResetDataFiles();
}

void reset_command() {
  ++c_token;
  update_gpval_variables(4);
  if (!END_OF_COMMAND() && almost_equals(c_token, "err$orstate")) {
    ++c_token;
    return;
  }
  reset_settings();
  unset_timefmt();
  update_gpval_variables(0);
}

void fresh_engine_state() {
  assert(in_engine_run());
  {
    lf_unwind_all();
    end_iteration();
    reset_settings();
    for (axis& a : axis_array) copy_utf8_cut(a.timefmt, sizeof a.timefmt, "%d/%m/%y,%H:%M");
    term_fresh_state();
    print_set_output(nullptr, false);
    if (table_outfile) std::fclose(table_outfile);
    table_outfile = nullptr;
    table_mode = false;
    encoding = S_ENC_DEFAULT;
    std::free(decimalsign);
    decimalsign = nullptr;
    std::free(numeric_locale);
    numeric_locale = nullptr;
    // Clear rebuilds the paths from the environment; init would keep the
    // script's entries, as system entries.
    loadpath_handler(ACTION_CLEAR, nullptr);
    fontpath_handler(ACTION_CLEAR, nullptr);
    locale_handler(ACTION_INIT, nullptr);
    expand_macros = false;
    df_fortran_constants = false;
    datafile_fresh_state();
    unset_random_seeds();
    command_reset_after_error();
    update_gpval_variables(4);
    update_gpval_variables(0);
    take_engine_output();
  }
}

namespace {

bool StartUpVariable(udv_entry const* v) {
  return v == &udv_pi || std::strncmp(v->udv_name, "GPVAL_", 6) == 0 || std::strcmp(v->udv_name, "ZPLOTTERM") == 0;
}

// The variables and functions that the palette's compiled functions use.
void PaletteReferences(std::set<void const*>* used) {
  for (udf_entry const* f : {&sm_palette.Afunc, &sm_palette.Bfunc, &sm_palette.Cfunc}) {
    if (!f->at) continue;
    for (int i = 0; i < f->at->a_count; ++i) {
      at_entry const& e = f->at->actions[i];
      if (e.index == PUSH) used->insert(e.arg.udv_arg);
      if (e.index == CALL || e.index == CALLN) used->insert(e.arg.udf_arg);
    }
  }
}

}  // namespace

void ClearUserVariables() {
  assert(in_engine_run());
  {
    std::set<void const*> used;
    PaletteReferences(&used);
    dummy_func = nullptr;
    for (udf_entry** link = &first_udf; *link;) {
      udf_entry* const f = *link;
      free_at(f->at);
      f->at = nullptr;
      std::free(f->definition);
      f->definition = nullptr;
      for (gp_value& v : f->dummy_values) gpfree_string(&v);
      if (used.count(f)) {
        link = &f->next_udf;
        continue;
      }
      *link = f->next_udf;
      std::free(f->udf_name);
      f->~udf_entry();
      std::free(f);
    }
    for (udv_entry** link = &first_udv; *link;) {
      udv_entry* const v = *link;
      if (StartUpVariable(v)) {
        link = &v->next_udv;
        continue;
      }
      gpfree_string(&v->udv_value);
      v->udv_undef = true;
      if (used.count(v)) {
        link = &v->next_udv;
        continue;
      }
      *link = v->next_udv;
      std::free(v->udv_name);
      v->~udv_entry();
      std::free(v);
    }
    gpfree_string(&udv_pi.udv_value);
    Gcomplex(&udv_pi.udv_value, 3.141592653589793, 0.0);
    udv_pi.udv_undef = false;
    update_gpval_variables(3);
  }
}

}  // namespace zplot
