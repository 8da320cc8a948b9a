#include "plot/language/set.h"

#include <climits>
#include <cmath>
#include <string>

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
double boxwidth = -1.0;
bool boxwidth_is_absolute = true;
int draw_border = 31;
int user_border = 31;
int border_layer = 1;

namespace {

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
  lp_style_type lp;
  lp.l_type = type;
  lp.p_interval = 1;
  lp.p_size = 0;
  return lp;
}

}  // namespace

lp_style_type const default_border_lp = PlainLine(-2);
lp_style_type border_lp = default_border_lp;
lp_style_type const default_grid_lp = PlainLine(-1);
lp_style_type grid_lp = default_grid_lp;
lp_style_type mgrid_lp = default_grid_lp;
int grid_layer = -1;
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
    {"a$ll", 1}, {"ac$tion_table", 2}, {"at", 3}, {"an$gles", 4}, {"ar$row", 5}, {"au$toscale", 6},
    {"b$ars", 7}, {"bind", 8}, {"bor$der", 9}, {"box$width", 10}, {"cl$abel", 11}, {"c$lip", 12},
    {"cn$trparam", 13}, {"co$ntours", 14}, {"da$ta", 15}, {"data$file", 16}, {"dg$rid3d", 17}, {"du$mmy", 18},
    {"enc$oding", 19}, {"dec$imalsign", 20}, {"fit", 21}, {"font$path", 22}, {"fo$rmat", 23}, {"fu$nction", 24},
    {"fu$nctions", 25}, {"g$rid", 26}, {"hid$den3d", 27}, {"his$torysize", 28}, {"is$osamples", 29},
    {"k$ey", 30}, {"keyt$itle", 31}, {"la$bel", 32}, {"li$nestyle", 33}, {"ls", 34}, {"loa$dpath", 35},
    {"loc$ale", 36}, {"log$scale", 37}, {"mac$ros", 38}, {"map$ping", 39}, {"map$ping3d", 40}, {"mar$gin", 41},
    {"lmar$gin", 42}, {"rmar$gin", 43}, {"tmar$gin", 44}, {"bmar$gin", 45}, {"multi$plot", 46}, {"mxt$ics", 47},
    {"nomxt$ics", 48}, {"mx2t$ics", 49}, {"nomx2t$ics", 50}, {"myt$ics", 51}, {"nomyt$ics", 52},
    {"my2t$ics", 53}, {"nomy2t$ics", 54}, {"mzt$ics", 55}, {"nomzt$ics", 56}, {"mcbt$ics", 57},
    {"nomcbt$ics", 58}, {"of$fsets", 59}, {"or$igin", 60}, {"o$utput", 61}, {"pa$rametric", 62}, {"pm$3d", 63},
    {"pal$ette", 64}, {"colorb$ox", 65}, {"colorn$ames", 66}, {"colors", 67}, {"p$lot", 68}, {"poi$ntsize", 69},
    {"pol$ar", 70}, {"pr$int", 71}, {"obj$ect", 72}, {"sa$mples", 73}, {"si$ze", 74}, {"st$yle", 75},
    {"su$rface", 76}, {"table", 77}, {"t$erminal", 78}, {"termo$ptions", 79}, {"ti$cs", 80}, {"ticsc$ale", 81},
    {"ticsl$evel", 82}, {"timef$mt", 83}, {"tim$estamp", 84}, {"tit$le", 85}, {"v$ariables", 86},
    {"ve$rsion", 87}, {"vi$ew", 88}, {"xyp$lane", 89}, {"xda$ta", 90}, {"x2da$ta", 91}, {"yda$ta", 92},
    {"y2da$ta", 93}, {"zda$ta", 94}, {"cbda$ta", 95}, {"xl$abel", 96}, {"x2l$abel", 97}, {"yl$abel", 98},
    {"y2l$abel", 99}, {"zl$abel", 100}, {"cbl$abel", 101}, {"xti$cs", 102}, {"noxti$cs", 103}, {"x2ti$cs", 104},
    {"nox2ti$cs", 105}, {"yti$cs", 106}, {"noyti$cs", 107}, {"y2ti$cs", 108}, {"noy2ti$cs", 109},
    {"zti$cs", 110}, {"nozti$cs", 111}, {"cbti$cs", 112}, {"nocbti$cs", 113}, {"xdti$cs", 114},
    {"noxdti$cs", 115}, {"x2dti$cs", 116}, {"nox2dti$cs", 117}, {"ydti$cs", 118}, {"noydti$cs", 119},
    {"y2dti$cs", 120}, {"noy2dti$cs", 121}, {"zdti$cs", 122}, {"nozdti$cs", 123}, {"cbdti$cs", 124},
    {"nocbdti$cs", 125}, {"xmti$cs", 126}, {"noxmti$cs", 127}, {"x2mti$cs", 128}, {"nox2mti$cs", 129},
    {"ymti$cs", 130}, {"noymti$cs", 131}, {"y2mti$cs", 132}, {"noy2mti$cs", 133}, {"zmti$cs", 134},
    {"nozmti$cs", 135}, {"cbmti$cs", 136}, {"nocbmti$cs", 137}, {"xr$ange", 138}, {"x2r$ange", 139},
    {"yr$ange", 140}, {"y2r$ange", 141}, {"zr$ange", 142}, {"cbr$ange", 143}, {"rr$ange", 144},
    {"tr$ange", 145}, {"ur$ange", 146}, {"vr$ange", 147}, {"xzeroa$xis", 148}, {"x2zeroa$xis", 149},
    {"yzeroa$xis", 150}, {"y2zeroa$xis", 151}, {"zzeroa$xis", 152}, {"zeroa$xis", 153}, {"z$ero", 154},
    {nullptr, 0},
};

namespace {

enum set_row {
  S_ARROW = 5, S_BARS = 7, S_OBJECT = 72, S_LABEL = 32, S_KEY = 30, S_KEYTITLE = 31, S_TIMESTAMP = 84, S_TITLE = 85, S_POINTSIZE = 69, S_STYLE = 75, S_BORDER = 9, S_BOXWIDTH = 10, S_FONTPATH = 22, S_GRID = 26, S_ISOSAMPLES = 29, S_LOADPATH = 35, S_LOCALE = 36,
  S_MACROS = 38, S_PRINT = 71, S_SAMPLES = 73, S_TABLE = 77,
};

[[noreturn]] void Unrecognized() { int_error(c_token, "Unrecognized option.  See 'help set'."); }

void ReadSampling(int* first, int* second) {
  ++c_token;
  int const n = saturating_abs(int_expression());
  int m = n;
  if (!END_OF_COMMAND()) {
    if (!equals(c_token, ",")) int_error(c_token, "',' expected");
    ++c_token;
    m = saturating_abs(int_expression());
  }
  if (n < 2 || m < 2) int_error(c_token, "sampling rate must be > 1; sampling unchanged");
  // The plot lists that depend on the sampling come with the plot commands;
  // until then there is nothing stored to free.
  *first = n;
  *second = m;
}

void SetSamples() { ReadSampling(&samples_1, &samples_2); }

void SetIsosamples() { ReadSampling(&iso_samples_1, &iso_samples_2); }

void SetBoxwidth() {
  ++c_token;
  if (END_OF_COMMAND()) {
    boxwidth = -1.0;
    boxwidth_is_absolute = true;
    return;
  }
  boxwidth = real_expression();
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
      if (c_token == before) draw_border = int_expression();
    }
  }
  user_border = draw_border;
}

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
  if (c_token == before) lp->l_type = style_index(int_expression());
}

void SetGrid() {
  ++c_token;
  bool explicit_axes = false;
  while (!END_OF_COMMAND()) {
    if (GridAxisWord()) {
      explicit_axes = true;
    } else if (almost_equals(c_token, "po$lar")) {
      if (!some_grid_selected()) axis_array[FIRST_X_AXIS].gridmajor = true;
      ++c_token;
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
      mgrid_lp = grid_lp;
    } else {
      if (equals(c_token, ",")) ++c_token;
      GridLine(&mgrid_lp);
    }
  }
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
  for (linestyle_def* s = first_linestyle; s; prev = s, s = s->next)
    if (s->tag == tag) {
      delete_linestyle(&first_linestyle, prev, s);
      return;
    }
  int_error(c_token, "linestyle not found");
}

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
  int const style = get_style();
  if ((style & 4) || style == HISTOGRAMS) int_error(c_token, "style not usable for function plots, left unchanged");
  func_style = style;
}

void RunRow(int row) {
  // Rows of one handler per axis, in table order.
  static int const data_axes[] = {FIRST_X_AXIS, SECOND_X_AXIS, FIRST_Y_AXIS, SECOND_Y_AXIS, FIRST_Z_AXIS, COLOR_AXIS};
  static int const range_axes[] = {FIRST_X_AXIS, SECOND_X_AXIS, FIRST_Y_AXIS, SECOND_Y_AXIS, FIRST_Z_AXIS,
                                   COLOR_AXIS,   R_AXIS,        T_AXIS,       U_AXIS,        V_AXIS};
  if (row >= 90 && row <= 95) return set_timedata(data_axes[row - 90]);
  if (row >= 138 && row <= 147) return set_range(range_axes[row - 138]);
  if (row >= 148 && row <= 152) return set_zeroaxis(data_axes[row - 148]);
  if (row >= 47 && row <= 58) return set_tic_prop(data_axes[(row - 47) / 2]);
  if (row >= 102 && row <= 137) return set_tic_prop(data_axes[((row - 102) / 2) % 6]);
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
    case 6: set_autoscale(); break;
    case 80: set_tics(); break;
    case 81: set_ticscale(); break;
    case 23: set_format(); break;
    case 37: set_logscale(); break;
    case 83: set_timefmt(); break;
    case 153:
      set_zeroaxis(FIRST_X_AXIS);
      axis_array[FIRST_Y_AXIS].zeroaxis = axis_array[FIRST_X_AXIS].zeroaxis;
      break;
    case 4: set_angles(); break;
    case 11: set_clabel(); break;
    case 12: set_clip(); break;
    case 13: set_cntrparam(); break;
    case 14: set_contour(); break;
    case 16: set_datafile(); break;
    case 17: set_dgrid3d(); break;
    case 18: set_dummy(); break;
    case 19: set_encoding(); break;
    case 20: set_decimalsign(); break;
    case 21: set_fit(); break;
    case 27: set_hidden3d(); break;
    case 28: set_historysize(); break;
    case 39:
    case 40: set_mapping(); break;
    case 42: set_margin(&lmargin); break;
    case 43: set_margin(&rmargin); break;
    case 44: set_margin(&tmargin); break;
    case 45: set_margin(&bmargin); break;
    case 46: set_multiplot(); break;
    case 59: set_offsets(); break;
    case 60: set_origin(); break;
    case 61: set_output(); break;
    case 62: set_parametric(); break;
    case 63: set_pm3d(); break;
    case 64: set_palette(); break;
    case 65: set_colorbox(); break;
    case 70: set_polar(); break;
    case 74: set_size(); break;
    case 76: set_surface(); break;
    case 78: set_terminal(); break;
    case 79: set_termoptions(); break;
    case 82: set_ticslevel(); break;
    case 88: set_view(); break;
    case 89: set_xyplane(); break;
    case 154: set_zero(); break;
    case S_KEYTITLE: set_keytitle(); break;
    case S_TIMESTAMP: set_timestamp(); break;
    case S_TITLE: set_xyzlabel(&title); break;
    case 96: set_xyzlabel(&axis_label(FIRST_X_AXIS)); break;
    case 97: set_xyzlabel(&axis_label(SECOND_X_AXIS)); break;
    case 98: set_xyzlabel(&axis_label(FIRST_Y_AXIS)); break;
    case 99: set_xyzlabel(&axis_label(SECOND_Y_AXIS)); break;
    case 100: set_xyzlabel(&axis_label(FIRST_Z_AXIS)); break;
    case 101: set_xyzlabel(&axis_label(COLOR_AXIS)); break;
    // The old forms, also reached inside an iteration.
    case 15: SetDataStyle(); break;
    case 24: SetFunctionStyle(); break;
    case 33:
    case 34: set_linestyle(); break;
    default: Unrecognized();
  }
}

}  // namespace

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
    token[c_token].start_index += 2;
    token[c_token].length -= 2;
    --c_token;
    unset_command();
  } else if (almost_equals(c_token, "miss$ing")) {
    set_missing();
  } else {
    check_for_iteration();
    if (skip_empty_iteration()) {
      update_gpval_variables(0);
      return;
    }
    int const start = c_token;
    do {
      c_token = start;
      RunRow(lookup_table(set_tbl, c_token));
    } while (next_iteration());
  }
  update_gpval_variables(0);
}

}  // namespace zplot
