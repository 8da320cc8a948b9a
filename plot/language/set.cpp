/*
 * Runs the set command and holds the starting values of sampling, box width, border, grid and plot
 * styles. set_command handles the old spellings and the "no" words first, then looks the option up
 * in set_tbl and passes its row number to RunRow. RunRow asks axis_row_of whether the row belongs
 * to an axis and otherwise picks a handler by number. The handlers share the cursor c_token: each
 * reads from it and moves it on, and a cursor left unmoved is how some of them learn that a parser
 * found nothing.
 */
#include "plot/language/set.h"

#include <climits>
#include <cmath>
#include <string>

#include "plot/data/plot_records.h"
#include "plot/data/plot_request.h"
#include "plot/language/command.h"
#include "plot/language/commands.h"
#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/functions.h"
#include "plot/language/iteration.h"
#include "plot/language/parse.h"
#include "plot/language/reset_steps.h"
#include "plot/language/scanner.h"
#include "plot/language/set_axes.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_output.h"
#include "plot/language/set_palette.h"
#include "plot/language/set_key.h"
#include "plot/language/set_label.h"
#include "plot/language/set_object.h"
#include "plot/language/set_styles.h"
#include "plot/language/set_tics.h"
#include "plot/language/util.h"
#include "plot/render/axis.h"
#include "plot/render/startup.h"

namespace zplot {

int samples_1 = 100, samples_2 = 100;
int iso_samples_1 = 10, iso_samples_2 = 10;
// This negative width together with the absolute flag is also what a bare "set boxwidth" goes back
// to, so the two places must agree.
double boxwidth = -1.0;
bool boxwidth_is_absolute = true;
int draw_border = 31;
// Starts equal to draw_border, and SetBorder makes the two equal again at the end of each border
// command.
int user_border = 31;
int border_layer = 1;

namespace {

// Objects at namespace scope in one file are initialised from top to bottom, so each of these is
// built after its variable has its starting value. Keep every one below the variable it is given.
reset_default const samples_1_default(samples_1);
reset_default const samples_2_default(samples_2);
reset_default const iso_samples_1_default(iso_samples_1);
reset_default const iso_samples_2_default(iso_samples_2);
reset_default const boxwidth_default(boxwidth);
reset_default const boxwidth_is_absolute_default(boxwidth_is_absolute);
reset_default const draw_border_default(draw_border);
reset_default const user_border_default(user_border);
reset_default const border_layer_default(border_layer);

// The lines of the border, the grid and the zero axes differ by line type.
lp_style_type PlainLine(int type) {
  // Only the type, interval and point size are set here; the other fields keep what the default
  // constructor gives them.
  lp_style_type lp;
  lp.l_type = type;
  lp.p_interval = 1;
  lp.p_size = 0;
  return lp;
}

}  // namespace

// The order of these definitions matters: the constants are filled by a function call, and the
// working copies below are taken from them. The border and both grid lines would start from
// unfilled values if they came first.
lp_style_type const default_border_lp = PlainLine(-2);
lp_style_type border_lp = default_border_lp;
lp_style_type const default_grid_lp = PlainLine(-1);
lp_style_type grid_lp = default_grid_lp;
lp_style_type mgrid_lp = default_grid_lp;
// -1 stands for the default layer, 0 for the back and 1 for the front, as the words read by
// SetGrid store them.
int grid_layer = -1;
// In radians; 0 means that no polar grid is asked for, which is what "nopolar" stores.
double polar_grid_angle = 0.0;
int data_style = POINTSTYLE;
int func_style = LINES;

namespace {

reset_default const border_lp_default(border_lp);
reset_default const grid_lp_default(grid_lp);
reset_default const mgrid_lp_default(mgrid_lp);
reset_default const grid_layer_default(grid_layer);
reset_default const polar_grid_angle_default(polar_grid_angle);
reset_default const data_style_default(data_style, reset_kind::settings, reset_rank::styles);
reset_default const func_style_default(func_style, reset_kind::settings, reset_rank::styles);

}  // namespace

// The rows are numbered in table order; the number selects the handler.
keyword_table const set_tbl[] = {
    {"a$ll", S_ALL}, {"ac$tion_table", S_ACTION_TABLE}, {"at", S_AT}, {"an$gles", S_ANGLES}, {"ar$row", S_ARROW},
    {"au$toscale", S_AUTOSCALE}, {"b$ars", S_BARS}, {"bind", S_BIND}, {"bor$der", S_BORDER},
    {"box$width", S_BOXWIDTH}, {"cl$abel", S_CLABEL}, {"c$lip", S_CLIP}, {"cn$trparam", S_CNTRPARAM},
    {"co$ntours", S_CONTOURS}, {"da$ta", S_DATA}, {"data$file", S_DATAFILE}, {"dg$rid3d", S_DGRID3D},
    {"du$mmy", S_DUMMY}, {"enc$oding", S_ENCODING}, {"dec$imalsign", S_DECIMALSIGN}, {"fit", S_FIT},
    {"font$path", S_FONTPATH}, {"fo$rmat", S_FORMAT}, {"fu$nction", S_FUNCTION}, {"fu$nctions", S_FUNCTIONS},
    {"g$rid", S_GRID}, {"hid$den3d", S_HIDDEN3D}, {"his$torysize", S_HISTORYSIZE}, {"is$osamples", S_ISOSAMPLES},
    {"k$ey", S_KEY}, {"keyt$itle", S_KEYTITLE}, {"la$bel", S_LABEL}, {"li$nestyle", S_LINESTYLE}, {"ls", S_LS},
    {"loa$dpath", S_LOADPATH}, {"loc$ale", S_LOCALE}, {"log$scale", S_LOGSCALE}, {"mac$ros", S_MACROS},
    {"map$ping", S_MAPPING}, {"map$ping3d", S_MAPPING3D}, {"mar$gin", S_MARGIN}, {"lmar$gin", S_LMARGIN},
    {"rmar$gin", S_RMARGIN}, {"tmar$gin", S_TMARGIN}, {"bmar$gin", S_BMARGIN}, {"multi$plot", S_MULTIPLOT},
    {"mxt$ics", S_MXTICS}, {"nomxt$ics", S_NOMXTICS}, {"mx2t$ics", S_MX2TICS}, {"nomx2t$ics", S_NOMX2TICS},
    {"myt$ics", S_MYTICS}, {"nomyt$ics", S_NOMYTICS}, {"my2t$ics", S_MY2TICS}, {"nomy2t$ics", S_NOMY2TICS},
    {"mzt$ics", S_MZTICS}, {"nomzt$ics", S_NOMZTICS}, {"mcbt$ics", S_MCBTICS}, {"nomcbt$ics", S_NOMCBTICS},
    {"of$fsets", S_OFFSETS}, {"or$igin", S_ORIGIN}, {"o$utput", S_OUTPUT}, {"pa$rametric", S_PARAMETRIC},
    {"pm$3d", S_PM3D}, {"pal$ette", S_PALETTE}, {"colorb$ox", S_COLORBOX}, {"colorn$ames", S_COLORNAMES},
    {"colors", S_COLORS}, {"p$lot", S_PLOT}, {"poi$ntsize", S_POINTSIZE}, {"pol$ar", S_POLAR}, {"pr$int", S_PRINT},
    {"obj$ect", S_OBJECT}, {"sa$mples", S_SAMPLES}, {"si$ze", S_SIZE}, {"st$yle", S_STYLE}, {"su$rface", S_SURFACE},
    {"table", S_TABLE}, {"t$erminal", S_TERMINAL}, {"termo$ptions", S_TERMOPTIONS}, {"ti$cs", S_TICS},
    {"ticsc$ale", S_TICSCALE}, {"ticsl$evel", S_TICSLEVEL}, {"timef$mt", S_TIMEFMT}, {"tim$estamp", S_TIMESTAMP},
    {"tit$le", S_TITLE}, {"v$ariables", S_VARIABLES}, {"ve$rsion", S_VERSION}, {"vi$ew", S_VIEW},
    {"xyp$lane", S_XYPLANE}, {"xda$ta", S_XDATA}, {"x2da$ta", S_X2DATA}, {"yda$ta", S_YDATA}, {"y2da$ta", S_Y2DATA},
    {"zda$ta", S_ZDATA}, {"cbda$ta", S_CBDATA}, {"xl$abel", S_XLABEL}, {"x2l$abel", S_X2LABEL},
    {"yl$abel", S_YLABEL}, {"y2l$abel", S_Y2LABEL}, {"zl$abel", S_ZLABEL}, {"cbl$abel", S_CBLABEL},
    {"xti$cs", S_XTICS}, {"noxti$cs", S_NOXTICS}, {"x2ti$cs", S_X2TICS}, {"nox2ti$cs", S_NOX2TICS},
    {"yti$cs", S_YTICS}, {"noyti$cs", S_NOYTICS}, {"y2ti$cs", S_Y2TICS}, {"noy2ti$cs", S_NOY2TICS},
    {"zti$cs", S_ZTICS}, {"nozti$cs", S_NOZTICS}, {"cbti$cs", S_CBTICS}, {"nocbti$cs", S_NOCBTICS},
    {"xdti$cs", S_XDTICS}, {"noxdti$cs", S_NOXDTICS}, {"x2dti$cs", S_X2DTICS}, {"nox2dti$cs", S_NOX2DTICS},
    {"ydti$cs", S_YDTICS}, {"noydti$cs", S_NOYDTICS}, {"y2dti$cs", S_Y2DTICS}, {"noy2dti$cs", S_NOY2DTICS},
    {"zdti$cs", S_ZDTICS}, {"nozdti$cs", S_NOZDTICS}, {"cbdti$cs", S_CBDTICS}, {"nocbdti$cs", S_NOCBDTICS},
    {"xmti$cs", S_XMTICS}, {"noxmti$cs", S_NOXMTICS}, {"x2mti$cs", S_X2MTICS}, {"nox2mti$cs", S_NOX2MTICS},
    {"ymti$cs", S_YMTICS}, {"noymti$cs", S_NOYMTICS}, {"y2mti$cs", S_Y2MTICS}, {"noy2mti$cs", S_NOY2MTICS},
    {"zmti$cs", S_ZMTICS}, {"nozmti$cs", S_NOZMTICS}, {"cbmti$cs", S_CBMTICS}, {"nocbmti$cs", S_NOCBMTICS},
    {"xr$ange", S_XRANGE}, {"x2r$ange", S_X2RANGE}, {"yr$ange", S_YRANGE}, {"y2r$ange", S_Y2RANGE},
    {"zr$ange", S_ZRANGE}, {"cbr$ange", S_CBRANGE}, {"rr$ange", S_RRANGE}, {"tr$ange", S_TRANGE},
    {"ur$ange", S_URANGE}, {"vr$ange", S_VRANGE}, {"xzeroa$xis", S_XZEROAXIS}, {"x2zeroa$xis", S_X2ZEROAXIS},
    {"yzeroa$xis", S_YZEROAXIS}, {"y2zeroa$xis", S_Y2ZEROAXIS}, {"zzeroa$xis", S_ZZEROAXIS},
    {"zeroa$xis", S_ZEROAXIS}, {"z$ero", S_ZERO},
    {nullptr, S_NONE},
};

namespace {

[[noreturn]] void Unrecognized() { int_error(c_token, "Unrecognized option.  See 'help set'."); }

// Reads one or two counts. Both go into locals and are checked before either variable is written,
// so an error leaves the old sampling whole. A single count serves for both: "set samples 50"
// stores 50 and 50, "set samples 50, 20" stores 50 and 20.
void ReadSampling(int* first, int* second) {
  ++c_token;
  // The sign is dropped, so -50 counts as 50. Only 0 and 1, with either sign, fail the check
  // below.
  int const n = saturating_abs(int_expression());
  int m = n;
  if (!END_OF_COMMAND()) {
    if (!equals(c_token, ",")) int_error(c_token, "',' expected");
    ++c_token;
    m = saturating_abs(int_expression());
  }
  if (n < 2 || m < 2) int_error(c_token, "sampling rate must be > 1; sampling unchanged");
  *first = n;
  *second = m;
}

void SetSamples() { ReadSampling(&samples_1, &samples_2); }

// The last plot's records were made with the old sampling: refresh cannot
// reuse them.
void SetIsosamples() {
  // Comes first because int_error does not return: a bad count leaves both the sampling and the
  // last plot's records as they were.
  ReadSampling(&iso_samples_1, &iso_samples_2);
  cp_free(first_plot);
  // Cleared right after the release, so nothing can follow the pointer to the freed records.
  first_plot = nullptr;
}

void SetBoxwidth() {
  ++c_token;
  if (END_OF_COMMAND()) {
    boxwidth = -1.0;
    boxwidth_is_absolute = true;
    return;
  }
  boxwidth = real_expression();
  // A width without a word after it leaves the absolute or relative choice as it was: after "set
  // boxwidth 0.5 relative", a plain "set boxwidth 2" is still relative.
  if (END_OF_COMMAND()) return;
  if (almost_equals(c_token, "a$bsolute"))
    boxwidth_is_absolute = true;
  else if (almost_equals(c_token, "r$elative"))
    boxwidth_is_absolute = false;
  else
    int_error(c_token, "expecting 'absolute' or 'relative' ");
  ++c_token;
}

void SetBorder() {
  ++c_token;
  // A bare command restores sides, layer and line together. With arguments only the named parts
  // change, and the loop takes them in any order.
  if (END_OF_COMMAND()) {
    draw_border = 31;
    border_layer = 1;
    border_lp = default_border_lp;
  }
  while (!END_OF_COMMAND()) {
    if (equals(c_token, "front")) {
      border_layer = 1;
      ++c_token;
    } else if (equals(c_token, "back")) {
      border_layer = 0;
      ++c_token;
    } else {
      int const before = c_token;
      lp_parse(&border_lp, true, false);
      // An unmoved cursor means that lp_parse found no line property, so the token must start the
      // number for the sides. Without this branch the loop would stay on the same token for ever.
      if (c_token == before) draw_border = int_expression();
    }
  }
  user_border = draw_border;
}

// One row of grid words: the spelling that turns a grid on, the one that turns it off, the axis,
// and whether the minor or the major grid is meant.
struct grid_word {
  char const* on;
  char const* off;
  int axis;
  bool minor;
};

grid_word const kGridWords[] = {
    {"x$tics", "nox$tics", FIRST_X_AXIS, false},     {"y$tics", "noy$tics", FIRST_Y_AXIS, false},
    {"z$tics", "noz$tics", FIRST_Z_AXIS, false},     {"x2$tics", "nox2$tics", SECOND_X_AXIS, false},
    {"y2$tics", "noy2$tics", SECOND_Y_AXIS, false},  {"mx$tics", "nomx$tics", FIRST_X_AXIS, true},
    {"my$tics", "nomy$tics", FIRST_Y_AXIS, true},    {"mz$tics", "nomz$tics", FIRST_Z_AXIS, true},
    {"mx2$tics", "nomx2$tics", SECOND_X_AXIS, true}, {"my2$tics", "nomy2$tics", SECOND_Y_AXIS, true},
    {"cb$tics", "nocb$tics", COLOR_AXIS, false},     {"mcb$tics", "nomcb$tics", COLOR_AXIS, true},
};

// An axis word of the grid; false when the token is none.
bool GridAxisWord() {
  // The flag takes the value of on, so a match with the "no" spelling stores false: "noy2tics"
  // clears the major grid of the second y axis. The cursor moves only on a match, which lets
  // SetGrid try its other words on the same token.
  for (grid_word const& w : kGridWords) {
    bool const on = almost_equals(c_token, w.on);
    if (!on && !almost_equals(c_token, w.off)) continue;
    (w.minor ? axis_array[w.axis].gridminor : axis_array[w.axis].gridmajor) = on;
    ++c_token;
    return true;
  }
  return false;
}

// Line properties, or a bare number for the line type.
void GridLine(lp_style_type* lp) {
  int const before = c_token;
  lp_parse(lp, true, false);
  // Reached with the cursor unmoved, so the token is taken as a number, which style_index turns
  // into the stored line type.
  if (c_token == before) lp->l_type = style_index(int_expression());
}

// Works in two parts: axis, polar and layer words in any order, then up to two line descriptions.
// The first token that is none of those words ends the first part, so a layer word after a line
// type is no longer read as one.
void SetGrid() {
  ++c_token;
  bool explicit_axes = false;
  while (!END_OF_COMMAND()) {
    if (GridAxisWord()) {
      explicit_axes = true;
    } else if (almost_equals(c_token, "po$lar")) {
      // A polar grid needs at least one grid switched on, so the x axis gets it when none is
      // selected yet.
      if (!some_grid_selected()) axis_array[FIRST_X_AXIS].gridmajor = true;
      ++c_token;
      // Without a number the angle is a sixth of pi, that is 30 degrees. A given number is in the
      // current angle unit and is scaled to radians by ang2rad.
      polar_grid_angle = END_OF_COMMAND() ? M_PI / 6 : ang2rad * real_expression();
    } else if (almost_equals(c_token, "nopo$lar")) {
      polar_grid_angle = 0.0;
      ++c_token;
    } else if (equals(c_token, "back")) {
      grid_layer = 0;
      ++c_token;
    } else if (equals(c_token, "front")) {
      grid_layer = 1;
      ++c_token;
    } else if (almost_equals(c_token, "layerd$efault")) {
      grid_layer = -1;
      ++c_token;
    } else {
      break;
    }
  }
  if (!END_OF_COMMAND()) {
    GridLine(&grid_lp);
    if (END_OF_COMMAND()) {
      // One line description serves the major and the minor grid alike. A second one, with or
      // without a comma before it, is for the minor grid only.
      mgrid_lp = grid_lp;
    } else {
      if (equals(c_token, ",")) ++c_token;
      GridLine(&mgrid_lp);
    }
  }
  // A bare "set grid" switches on x and y only if no grid was selected before. Any axis word
  // prevents this, so "set grid noxtics" does not bring back the grid it has just turned off.
  if (!explicit_axes && !some_grid_selected()) {
    axis_array[FIRST_X_AXIS].gridmajor = true;
    axis_array[FIRST_Y_AXIS].gridmajor = true;
  }
}

// The old "set nolinestyle [tag]".
void DeleteLineStyles() {
  ++c_token;
  if (END_OF_COMMAND()) {
    while (first_linestyle) delete_linestyle(&first_linestyle, nullptr, first_linestyle);
    return;
  }
  int const tag = int_expression();
  if (!END_OF_COMMAND()) int_error(c_token, "extraneous arguments to set nolinestyle");
  linestyle_def* prev = nullptr;
  // prev trails one entry behind and is null at the head, as the deletion needs it for relinking.
  // The return right after the deletion matters: the loop step would read s->next from the removed
  // entry.
  for (linestyle_def* s = first_linestyle; s; prev = s, s = s->next)
    if (s->tag == tag) {
      delete_linestyle(&first_linestyle, prev, s);
      return;
    }
  int_error(c_token, "linestyle not found");
}

// Leaves the cursor on the word "style" and not behind it; get_style is called from that position
// by both callers.
void ReadStyleWord() {
  ++c_token;
  if (!almost_equals(c_token, "s$tyle")) int_error(c_token, "expecting keyword 'style'");
}

void SetDataStyle() {
  ReadStyleWord();
  data_style = get_style();
}

void SetFunctionStyle() {
  ReadStyleWord();
  // Held in a local until the check has passed, so a style that cannot draw functions leaves
  // func_style alone.
  int const style = get_style();
  if ((style & 4) || style == HISTOGRAMS) int_error(c_token, "style not usable for function plots, left unchanged");
  func_style = style;
}

// Axis rows are settled by group in the first switch, which returns with the handler's work done.
// The rest fall through to the second switch. All four kinds of tic rows share set_tic_prop, which
// gets only the axis.
void RunRow(int row) {
  axis_row const a = axis_row_of(row);
  switch (a.group) {
    case axis_row_group::time_data: return set_timedata(a.axis);
    case axis_row_group::range: return set_range(a.axis);
    case axis_row_group::zero_axis: return set_zeroaxis(a.axis);
    case axis_row_group::label: return set_xyzlabel(&axis_label(a.axis));
    case axis_row_group::minor_tics:
    case axis_row_group::tics:
    case axis_row_group::day_tics:
    case axis_row_group::month_tics: return set_tic_prop(a.axis);
    case axis_row_group::none: break;
  }
  switch (row) {
    case S_SAMPLES: SetSamples(); break;
    case S_ISOSAMPLES: SetIsosamples(); break;
    case S_BOXWIDTH: SetBoxwidth(); break;
    case S_BORDER: SetBorder(); break;
    case S_GRID: SetGrid(); break;
    case S_PRINT: set_print(); break;
    case S_TABLE: set_table(); break;
    case S_LOCALE: set_locale(); break;
    case S_LOADPATH: set_loadpath(); break;
    case S_FONTPATH: set_fontpath(); break;
    case S_MACROS: set_macros(); break;
    case S_ARROW: set_arrow(); break;
    case S_BARS: set_bars(); break;
    case S_POINTSIZE: set_pointsize(); break;
    case S_STYLE: set_style(); break;
    case S_OBJECT: set_object(); break;
    case S_LABEL: set_label(); break;
    case S_KEY: set_key(); break;
    case S_AUTOSCALE: set_autoscale(); break;
    case S_TICS: set_tics(); break;
    case S_TICSCALE: set_ticscale(); break;
    case S_FORMAT: set_format(); break;
    case S_LOGSCALE: set_logscale(); break;
    case S_TIMEFMT: set_timefmt(); break;
    case S_ZEROAXIS:
      // The options are read once, for the x axis, and the result is copied to y. A second call
      // would find the cursor already past them.
      set_zeroaxis(FIRST_X_AXIS);
      axis_array[FIRST_Y_AXIS].zeroaxis = axis_array[FIRST_X_AXIS].zeroaxis;
      break;
    case S_ANGLES: set_angles(); break;
    case S_CLABEL: set_clabel(); break;
    case S_CLIP: set_clip(); break;
    case S_CNTRPARAM: set_cntrparam(); break;
    case S_CONTOURS: set_contour(); break;
    case S_DATAFILE: set_datafile(); break;
    case S_DGRID3D: set_dgrid3d(); break;
    case S_DUMMY: set_dummy(); break;
    case S_ENCODING: set_encoding(); break;
    case S_DECIMALSIGN: set_decimalsign(); break;
    case S_FIT: set_fit(); break;
    case S_HIDDEN3D: set_hidden3d(); break;
    case S_HISTORYSIZE: set_historysize(); break;
    case S_MAPPING:
    case S_MAPPING3D: set_mapping(); break;
    case S_LMARGIN: set_margin(&lmargin); break;
    case S_RMARGIN: set_margin(&rmargin); break;
    case S_TMARGIN: set_margin(&tmargin); break;
    case S_BMARGIN: set_margin(&bmargin); break;
    case S_MULTIPLOT: set_multiplot(); break;
    case S_OFFSETS: set_offsets(); break;
    case S_ORIGIN: set_origin(); break;
    case S_OUTPUT: set_output(); break;
    case S_PARAMETRIC: set_parametric(); break;
    case S_PM3D: set_pm3d(); break;
    case S_PALETTE: set_palette(); break;
    case S_COLORBOX: set_colorbox(); break;
    case S_POLAR: set_polar(); break;
    case S_SIZE: set_size(); break;
    case S_SURFACE: set_surface(); break;
    case S_TERMINAL: set_terminal(); break;
    case S_TERMOPTIONS: set_termoptions(); break;
    case S_TICSLEVEL: set_ticslevel(); break;
    case S_VIEW: set_view(); break;
    case S_XYPLANE: set_xyplane(); break;
    case S_ZERO: set_zero(); break;
    case S_KEYTITLE: set_keytitle(); break;
    case S_TIMESTAMP: set_timestamp(); break;
    case S_TITLE: set_xyzlabel(&title); break;
    // The old forms, also reached inside an iteration.
    case S_DATA: SetDataStyle(); break;
    case S_FUNCTION: SetFunctionStyle(); break;
    case S_LINESTYLE:
    case S_LS: set_linestyle(); break;
    // Several words of set_tbl have no case above, among them "all", "plot" and "version". They
    // are found in the table and still end here as unrecognized.
    default: Unrecognized();
  }
}

}  // namespace

// The per-axis rows name their axes in this order (time data, labels, tics
// and zero axes use the first six).
constexpr int kRowAxes[] = {FIRST_X_AXIS, SECOND_X_AXIS, FIRST_Y_AXIS, SECOND_Y_AXIS, FIRST_Z_AXIS,
                            COLOR_AXIS,   R_AXIS,        T_AXIS,       U_AXIS,        V_AXIS};

// Turns a row number into its group, axis and "no" flag by arithmetic alone. This holds only while
// each group's rows stay consecutive and name their axes in the order of kRowAxes; a row put in
// the middle of a group would shift the axis of those after it.
axis_row axis_row_of(int row) {
  // Tic rows come in pairs: the keyword, then its "no" form.
  auto paired = [row](axis_row_group group, int first) {
    // The halved distance from the first row picks the axis and the remainder tells the "no" form.
    // "nomx2tics" is 3 rows after "mxtics": 3 / 2 is 1, the second x axis, and 3 % 2 is 1, so it
    // is the "no" form.
    return axis_row{group, kRowAxes[(row - first) / 2], (row - first) % 2 == 1};
  };
  if (row >= S_MXTICS && row <= S_NOMCBTICS) return paired(axis_row_group::minor_tics, S_MXTICS);
  if (row >= S_XDATA && row <= S_CBDATA) return {axis_row_group::time_data, kRowAxes[row - S_XDATA]};
  if (row >= S_XLABEL && row <= S_CBLABEL) return {axis_row_group::label, kRowAxes[row - S_XLABEL]};
  if (row >= S_XTICS && row <= S_NOCBTICS) return paired(axis_row_group::tics, S_XTICS);
  if (row >= S_XDTICS && row <= S_NOCBDTICS) return paired(axis_row_group::day_tics, S_XDTICS);
  if (row >= S_XMTICS && row <= S_NOCBMTICS) return paired(axis_row_group::month_tics, S_XMTICS);
  // The ranges are the one group that uses all ten entries: "trange" is 7 rows after "xrange" and
  // so gets T_AXIS.
  if (row >= S_XRANGE && row <= S_VRANGE) return {axis_row_group::range, kRowAxes[row - S_XRANGE]};
  if (row >= S_XZEROAXIS && row <= S_ZZEROAXIS) return {axis_row_group::zero_axis, kRowAxes[row - S_XZEROAXIS]};
  return {};
}

// The order of the tests matters. "nolinestyle" and "nols" must be caught before the general "no"
// test, which would pass them on to unset_command. The option table is tried only when no special
// spelling fits.
void set_command() {
  ++c_token;
  if (almost_equals(c_token, "da$ta")) {
    SetDataStyle();
  } else if (almost_equals(c_token, "fu$nction")) {
    SetFunctionStyle();
  } else if (almost_equals(c_token, "li$nestyle") || equals(c_token, "ls")) {
    set_linestyle();
  } else if (almost_equals(c_token, "noli$nestyle") || equals(c_token, "nols")) {
    DeleteLineStyles();
  } else if (token_len(c_token) >= 2 && gp_input_line[token[c_token].start_index] == 'n' &&
             gp_input_line[token[c_token].start_index + 1] == 'o') {
    // Cuts the "no" off in the token itself: "noborder" with start 4 and length 8 becomes "border"
    // with start 6 and length 6. The cursor then steps back, so that the shortened word is the one
    // after it when unset_command starts.
    token[c_token].start_index += 2;
    token[c_token].length -= 2;
    --c_token;
    unset_command();
  } else if (almost_equals(c_token, "miss$ing")) {
    set_missing();
  } else {
    check_for_iteration();
    if (skip_empty_iteration()) {
      // The early return skips the update at the end of the function, so it is done here for an
      // iteration with nothing to run.
      update_gpval_variables(0);
      return;
    }
    // Taken after the iteration clause has been read. Each pass goes back to this token and parses
    // the option afresh, so expressions that use the iteration variable get its current value.
    // Without an iteration the body still runs once.
    int const start = c_token;
    do {
      c_token = start;
      RunRow(lookup_table(set_tbl, c_token));
    } while (next_iteration());
  }
  update_gpval_variables(0);
}

}  // namespace zplot
