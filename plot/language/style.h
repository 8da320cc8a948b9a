#pragma once

// Line, point, colour, fill and arrow properties and the plot styles, with
// the option parsers that read them from the command line.
#include <cstdio>

#include "LT/LExport.h"
#include "plot/language/tables.h"
#include "plot/render/position.h"

namespace zplot {

enum PLOT_STYLE {
  LINES = 1, IMPULSES = 33, POINTSTYLE = 18, LINESPOINTS = 51, DOTS = 64, YERRORLINES = 295,
  XERRORLINES = 279, XYERRORLINES = 311, YERRORBARS = 102, XERRORBARS = 86, XYERRORBARS = 118,
  BOXES = 153, HISTOGRAMS = 392, FILLEDCURVES = 345, BOXERROR = 169, BOXXYERROR = 137, STEPS = 177,
  FSTEPS = 193, HISTEPS = 209, VECTOR = 225, FINANCEBARS = 257, CANDLESTICKS = 252, PM3DSURFACE = 352,
  LABELPOINTS = 368, IMAGE = 400, RGBIMAGE = 416, RGBA_IMAGE = 432, CIRCLES = 457,
};

// Special line types (0-based line types are the script's number minus one).
// An object's fill colour taken from its style.
inline constexpr int LT_DEFAULT = -7;
inline constexpr int LT_COLORFROMCOLUMN = -6;
inline constexpr int LT_BACKGROUND = -4;
inline constexpr int LT_NODRAW = -3;
inline constexpr double PTSZ_DEFAULT = -2;
inline constexpr double PTSZ_VARIABLE = -3;

enum colortype { TC_DEFAULT = 0, TC_LT = 1, TC_LINESTYLE = 2, TC_RGB = 3, TC_CB = 4, TC_FRAC = 5, TC_Z = 6 };

struct colorspec {
  int type = TC_DEFAULT;
  int lt = 0;          // line type, line-style tag or 0xRRGGBB
  double value = 0.0;  // cb value or fraction; -1 for an RGB colour from a data column
  friend bool operator==(colorspec const&, colorspec const&) = default;
};

struct lp_style_type {
  int pointflag = 0;
  int l_type = 0;
  int p_type = 0;
  int p_interval = 0;
  double l_width = 1.0;
  double p_size = PTSZ_DEFAULT;
  bool use_palette = false;
  colorspec pm3d_color;
  friend bool operator==(lp_style_type const&, lp_style_type const&) = default;
};

enum fill_kind { FS_EMPTY = 0, FS_SOLID = 1, FS_PATTERN = 2, FS_DEFAULT = 3, FS_TRANSPARENT_SOLID = 4,
                 FS_TRANSPARENT_PATTERN = 5 };

struct fill_style_type {
  int fillstyle = FS_EMPTY;
  int filldensity = 100;
  int fillpattern = 0;
  colorspec border_color;
  friend bool operator==(fill_style_type const&, fill_style_type const&) = default;
};

struct arrow_style_type {
  int layer = 0;
  lp_style_type lp_properties;
  int head = 1;
  double head_length = 0.0;
  int head_lengthunit = first_axes;
  double head_angle = 15.0;
  double head_backangle = 90.0;
  int head_filled = 0;
  friend bool operator==(arrow_style_type const&, arrow_style_type const&) = default;
};

struct filledcurves_opts {
  bool opt_given = false;
  int closeto = 0;  // 0 closed, 1-4 x1 y1 x2 y2, 5-8 the same with a value, 9 xy
  double at = 0.0;
  double aty = 0.0;
  int oneside = 0;
  friend bool operator==(filledcurves_opts const&, filledcurves_opts const&) = default;
};

// The user's line and arrow styles ("set style line", "set style arrow").
struct linestyle_def {
  linestyle_def* next = nullptr;
  int tag = 0;
  lp_style_type lp_properties;
};
struct arrowstyle_def {
  arrowstyle_def* next = nullptr;
  int tag = 0;
  arrow_style_type arrow_properties;
};
LT_HIDDEN extern linestyle_def* first_linestyle;
LT_HIDDEN extern arrowstyle_def* first_arrowstyle;
// Successive plots take the user's line styles instead of line types.
LT_HIDDEN extern bool prefer_line_styles;

LT_HIDDEN extern keyword_table const plotstyle_tbl[];
LT_HIDDEN extern keyword_table const default_color_names_tbl[];
LT_HIDDEN extern keyword_table const* const pm3d_color_names_tbl;

LT_HIDDEN int get_style();
LT_HIDDEN void lp_parse(lp_style_type* lp, bool allow_ls, bool allow_point);
LT_HIDDEN void parse_colorspec(colorspec* tc, int options);
LT_HIDDEN void parse_fillstyle(fill_style_type* fs, int def_style, int def_density, int def_pattern,
                               colorspec def_border);
LT_HIDDEN void arrow_parse(arrow_style_type* arrow, bool allow_as);
LT_HIDDEN void get_filledcurves_style_options(filledcurves_opts* fco);
LT_HIDDEN void filledcurves_options_tofile(filledcurves_opts const* fco, FILE* fp);
// The image styles' option: "failsafe" (pixels drawn one by one) sets the flag.
LT_HIDDEN void get_image_options(int* failsafe);
LT_HIDDEN bool need_fill_border(fill_style_type const* fs);

// A script's style number n as a 0-based number (n - 1), saturating at INT_MIN.
LT_HIDDEN int style_index(int n);

}  // namespace zplot
