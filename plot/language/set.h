#pragma once

// The set command: dispatch over set_tbl and the settings it writes.
#include "LT/LExport.h"
#include "plot/language/style.h"
#include "plot/language/tables.h"

namespace zplot {

LT_HIDDEN extern keyword_table const set_tbl[];

// The rows of set_tbl, in table order; the number selects the handler of
// set, unset and show.
enum set_row : int {
  S_NONE = 0, S_ALL = 1, S_ACTION_TABLE, S_AT, S_ANGLES, S_ARROW, S_AUTOSCALE, S_BARS, S_BIND, S_BORDER, S_BOXWIDTH,
  S_CLABEL, S_CLIP, S_CNTRPARAM, S_CONTOURS, S_DATA, S_DATAFILE, S_DGRID3D, S_DUMMY, S_ENCODING, S_DECIMALSIGN,
  S_FIT, S_FONTPATH, S_FORMAT, S_FUNCTION, S_FUNCTIONS, S_GRID, S_HIDDEN3D, S_HISTORYSIZE, S_ISOSAMPLES, S_KEY,
  S_KEYTITLE, S_LABEL, S_LINESTYLE, S_LS, S_LOADPATH, S_LOCALE, S_LOGSCALE, S_MACROS, S_MAPPING, S_MAPPING3D,
  S_MARGIN, S_LMARGIN, S_RMARGIN, S_TMARGIN, S_BMARGIN, S_MULTIPLOT, S_MXTICS, S_NOMXTICS, S_MX2TICS, S_NOMX2TICS,
  S_MYTICS, S_NOMYTICS, S_MY2TICS, S_NOMY2TICS, S_MZTICS, S_NOMZTICS, S_MCBTICS, S_NOMCBTICS, S_OFFSETS, S_ORIGIN,
  S_OUTPUT, S_PARAMETRIC, S_PM3D, S_PALETTE, S_COLORBOX, S_COLORNAMES, S_COLORS, S_PLOT, S_POINTSIZE, S_POLAR,
  S_PRINT, S_OBJECT, S_SAMPLES, S_SIZE, S_STYLE, S_SURFACE, S_TABLE, S_TERMINAL, S_TERMOPTIONS, S_TICS, S_TICSCALE,
  S_TICSLEVEL, S_TIMEFMT, S_TIMESTAMP, S_TITLE, S_VARIABLES, S_VERSION, S_VIEW, S_XYPLANE, S_XDATA, S_X2DATA,
  S_YDATA, S_Y2DATA, S_ZDATA, S_CBDATA, S_XLABEL, S_X2LABEL, S_YLABEL, S_Y2LABEL, S_ZLABEL, S_CBLABEL, S_XTICS,
  S_NOXTICS, S_X2TICS, S_NOX2TICS, S_YTICS, S_NOYTICS, S_Y2TICS, S_NOY2TICS, S_ZTICS, S_NOZTICS, S_CBTICS,
  S_NOCBTICS, S_XDTICS, S_NOXDTICS, S_X2DTICS, S_NOX2DTICS, S_YDTICS, S_NOYDTICS, S_Y2DTICS, S_NOY2DTICS, S_ZDTICS,
  S_NOZDTICS, S_CBDTICS, S_NOCBDTICS, S_XMTICS, S_NOXMTICS, S_X2MTICS, S_NOX2MTICS, S_YMTICS, S_NOYMTICS, S_Y2MTICS,
  S_NOY2MTICS, S_ZMTICS, S_NOZMTICS, S_CBMTICS, S_NOCBMTICS, S_XRANGE, S_X2RANGE, S_YRANGE, S_Y2RANGE, S_ZRANGE,
  S_CBRANGE, S_RRANGE, S_TRANGE, S_URANGE, S_VRANGE, S_XZEROAXIS, S_X2ZEROAXIS, S_YZEROAXIS, S_Y2ZEROAXIS,
  S_ZZEROAXIS, S_ZEROAXIS, S_ZERO,
};

// The rows that stand for one axis each, by group.
enum class axis_row_group { none, minor_tics, time_data, label, tics, day_tics, month_tics, range, zero_axis };

struct axis_row {
  axis_row_group group = axis_row_group::none;
  int axis = -1;
  bool negated = false;  // a "no..." tic or minor-tic row
};

// The group, axis and form of a row; group none for the other rows.
LT_HIDDEN axis_row axis_row_of(int row);

LT_HIDDEN extern int samples_1, samples_2;
LT_HIDDEN extern int iso_samples_1, iso_samples_2;
// -1 means automatic.
LT_HIDDEN extern double boxwidth;
LT_HIDDEN extern bool boxwidth_is_absolute;
// Sides of the border: 1 bottom, 2 left, 4 top, 8 right; higher bits 3D.
LT_HIDDEN extern int draw_border;
LT_HIDDEN extern int user_border;
LT_HIDDEN extern int border_layer;
LT_HIDDEN extern lp_style_type border_lp;
LT_HIDDEN extern lp_style_type const default_border_lp;
LT_HIDDEN extern lp_style_type const default_grid_lp;
LT_HIDDEN extern lp_style_type grid_lp;
LT_HIDDEN extern lp_style_type mgrid_lp;
// 1 front, 0 back, -1 the layer's default.
LT_HIDDEN extern int grid_layer;
// Radians; 0 draws no polar grid.
LT_HIDDEN extern double polar_grid_angle;
LT_HIDDEN extern int data_style;
LT_HIDDEN extern int func_style;

// The set options of where the engine writes and reads (print, table,
// locale, load and font paths, macros), each on its keyword.
LT_HIDDEN void set_print();
LT_HIDDEN void set_table();
LT_HIDDEN void set_locale();
LT_HIDDEN void set_loadpath();
LT_HIDDEN void set_fontpath();
LT_HIDDEN void set_macros();

}  // namespace zplot
