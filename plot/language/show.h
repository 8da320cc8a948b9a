#pragma once

// The show command: settings and the language's own objects as prose on the
// diagnostics stream. The printers of the settings live beside it, grouped as
// the set handlers are (axes, styles and annotations, the rest).
#include <cstdio>

#include "LT/LExport.h"
#include "plot/language/eval.h"
#include "plot/render/position.h"

namespace zplot {

// Set while "show all" runs: the printers then leave out their leading newline.
LT_HIDDEN extern bool var_show_all;

// The run's own locale for the calling thread while it lives: show writes its
// numbers in the C locale, the printers of the locale itself read the run's.
class LT_HIDDEN run_locale_scope {
 public:
  run_locale_scope();
  ~run_locale_scope();
  run_locale_scope(run_locale_scope const&) = delete;
  run_locale_scope& operator=(run_locale_scope const&) = delete;

 private:
  void* mPrevious;
};

// Where every printer writes.
LT_HIDDEN FILE* show_stream();
// The newline most printers start with, left out during "show all".
LT_HIDDEN void show_leading_newline();
// An optional tag at the cursor for the list printers: 0 (all) at the end of
// the command, else a number above zero.
LT_HIDDEN int show_tag();

// The language's own objects.
LT_HIDDEN void show_variables();
LT_HIDDEN void show_functions();
LT_HIDDEN void show_plot();
// A compiled expression, one instruction per line; the bodies of called
// functions follow two blanks deeper, down to depth 6.
LT_HIDDEN void disp_at(at_type const* table, int depth);

// Axes, tics, ranges, grid and margins.
LT_HIDDEN void show_autoscale();
LT_HIDDEN void show_range(int axis);
LT_HIDDEN void show_data_is_timedate(int axis);
LT_HIDDEN void show_timefmt();
LT_HIDDEN void show_format();
// Flags in the order x, y, z, x2, y2, cb.
LT_HIDDEN void show_tics(bool x, bool y, bool z, bool x2, bool y2, bool cb);
LT_HIDDEN void show_mtics(int axis);
LT_HIDDEN void show_logscale();
LT_HIDDEN void show_grid();
// A first axis (x, y, z) shows its second axis after it.
LT_HIDDEN void show_zeroaxis(int axis);
struct text_label;
LT_HIDDEN void show_xyzlabel(char const* name, char const* word, text_label const* label);
LT_HIDDEN void show_title();
LT_HIDDEN void show_axislabel(int axis);
LT_HIDDEN void show_offsets();
LT_HIDDEN void show_margin();
LT_HIDDEN void show_angles();
LT_HIDDEN void show_zero();
LT_HIDDEN void show_timestamp();

// Styles, labels, arrows and the key.
LT_HIDDEN void show_style();
LT_HIDDEN void show_data_style();
LT_HIDDEN void show_linestyle(int tag);
LT_HIDDEN void show_arrowstyle(int tag);
LT_HIDDEN void show_fillstyle();
LT_HIDDEN void show_increment();
LT_HIDDEN void show_histogram();
LT_HIDDEN void show_label(int tag);
LT_HIDDEN void show_arrow(int tag);
LT_HIDDEN void show_key();
LT_HIDDEN void show_keytitle();
LT_HIDDEN void show_bars();
LT_HIDDEN void show_border();
LT_HIDDEN void show_boxwidth();
LT_HIDDEN void show_clip();
LT_HIDDEN void show_pointsize();

// The remaining settings.
LT_HIDDEN void show_samples();
LT_HIDDEN void show_isosamples();
LT_HIDDEN void show_macros();
LT_HIDDEN void show_output();
LT_HIDDEN void show_print();
LT_HIDDEN void show_term();
LT_HIDDEN void show_datafile();
LT_HIDDEN void show_fontpath();
LT_HIDDEN void show_loadpath();
LT_HIDDEN void show_locale();
LT_HIDDEN void show_encoding();
LT_HIDDEN void show_decimalsign();
LT_HIDDEN void show_contour();
LT_HIDDEN void show_label_contours();
LT_HIDDEN void show_dgrid3d();
LT_HIDDEN void show_mapping();
LT_HIDDEN void show_dummy();
LT_HIDDEN void show_parametric();
LT_HIDDEN void show_polar();
LT_HIDDEN void show_fit();
LT_HIDDEN void show_view();
LT_HIDDEN void show_surface();
LT_HIDDEN void show_hidden3d();
LT_HIDDEN void show_size();
LT_HIDDEN void show_origin();

// Colour mapping.
LT_HIDDEN void show_palette();
LT_HIDDEN void show_colorbox();
// Steps past the current token (the keyword) when done.
LT_HIDDEN void show_palette_colornames();
LT_HIDDEN void show_pm3d();

}  // namespace zplot
