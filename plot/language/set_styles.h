#pragma once

// Arrows, the style family, error bars and point size of the set command.
#include "LT/LExport.h"
#include "plot/language/style.h"
#include "plot/render/position.h"

namespace zplot {

struct arrow_def {
  arrow_def* next = nullptr;
  int tag = 0;
  position start;
  position end;
  bool relative = false;  // end is an offset from start
  arrow_style_type arrow_properties;
};

struct histogram_style {
  int type = 3;  // 1 rows stacked, 2 columns stacked, 3 clustered, 4 error bars
  int gap = 2;
  double bar_lw = 1.0;
  // The title's colour, offset and font; its text comes from the plot.
  colorspec title_color;
  position title_offset;
  char* title_font = nullptr;  // owned
  // The histograms of the last plot: a list after histogram_opts, each
  // record with its place on x, its first line type and pattern (-5 for
  // none), its plot count and its title text (owned).
  histogram_style* next = nullptr;
  int clusters = 1;
  double start = 0.0, end = 0.0;
  int startcolor = -5, startpattern = -5;
  char* title_text = nullptr;
  histogram_style() { title_offset.scalex = title_offset.scaley = title_offset.scalez = character; }
  friend bool operator==(histogram_style const&, histogram_style const&) = default;
};

LT_HIDDEN extern arrow_def* first_arrow;
LT_HIDDEN extern fill_style_type default_fillstyle;
LT_HIDDEN extern filledcurves_opts filledcurves_opts_data;
LT_HIDDEN extern filledcurves_opts filledcurves_opts_func;
LT_HIDDEN extern histogram_style histogram_opts;
// The default circle radius (only x is used).
LT_HIDDEN extern position default_circle_radius;
// Error-bar ends: 0 small, 1 large, -1 full width.
LT_HIDDEN extern double bar_size;
LT_HIDDEN extern int bar_layer;
LT_HIDDEN extern double pointsize;

LT_HIDDEN void set_arrow();
LT_HIDDEN void set_style();
LT_HIDDEN void set_linestyle();
LT_HIDDEN void set_bars();
LT_HIDDEN void set_pointsize();
// Unlinks and frees one line style.
LT_HIDDEN void delete_linestyle(linestyle_def** head, linestyle_def* prev, linestyle_def* node);

}  // namespace zplot
