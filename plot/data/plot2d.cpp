/*
 * Turns a plot command into a chain of point records with settled axis ranges, then draws or
 * tabulates it. plot2d_request readies the axes and leading ranges and calls eval_plots, which
 * walks the command text twice. ParseList creates the records and reads data files at once, so the
 * x range is known before SampleFunctions replays the same tokens and fills the function records
 * in chain order. Values reach a point through StoreValue, which applies log scaling, marks the
 * point's state and widens autoscaled ends. The passes share first_plot, the axis array, c_token
 * and a plot_list.
 */
#include "plot/data/plot2d.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "plot/data/datafile.h"
#include "plot/data/interpol.h"
#include "plot/data/plot_records.h"
#include "plot/data/plot_request.h"
#include "plot/data/table.h"
#include "plot/language/command.h"
#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/functions.h"
#include "plot/language/gprintf.h"
#include "plot/language/iteration.h"
#include "plot/language/parse.h"
#include "plot/language/reset_steps.h"
#include "plot/language/scanner.h"
#include "plot/language/set.h"
#include "plot/language/streams.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_key.h"
#include "plot/language/set_label.h"
#include "plot/language/set_styles.h"
#include "plot/language/style.h"
#include "plot/language/tables.h"
#include "plot/language/util.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/image.h"
#include "plot/render/plot_state.h"
#include "plot/render/term.h"

namespace zplot {

namespace {

// The function being sampled; its first dummy value is the sample.
udf_entry plot_func;

// Bits tested in a plot_style value through HasBit: whether the style draws points, needs error
// columns, or takes a fill style.
enum { STYLE_POINT_BIT = 2, STYLE_ERROR_BIT = 4, STYLE_FILL_BIT = 8 };
// Bits kept per axis in plot_list::uses. Data use matters separately because data has already
// widened an x axis before functions are sampled over it.
enum { USED_BY_DATA = 1, USED_BY_FUNCTION = 2 };

bool HasBit(int style, int bit) { return (style & bit) != 0; }

bool IsImage(int style) { return style == IMAGE || style == RGBIMAGE || style == RGBA_IMAGE; }

// NaN fails both comparisons and infinities fail one, so these count as outside the band without a
// test of their own.
bool InBand(double v) { return v > -HUGE_COORD && v < HUGE_COORD; }

keyword_table const plot_smooth_tbl[] = {
    {"a$csplines", SMOOTH_ACSPLINES}, {"b$ezier", SMOOTH_BEZIER},       {"c$splines", SMOOTH_CSPLINES},
    {"s$bezier", SMOOTH_SBEZIER},     {"u$nique", SMOOTH_UNIQUE},       {"f$requency", SMOOTH_FREQUENCY},
    {"cum$ulative", SMOOTH_CUMULATIVE}, {"k$density", SMOOTH_KDENSITY}, {nullptr, -1}};

struct axis_pair {
  int x, y;
};
// The values are indexes into axis_pairs, so the two tables must keep the same order.
keyword_table const plot_axes_tbl[] = {{"x1y1", 0}, {"x2y2", 1}, {"x1y2", 2}, {"x2y1", 3}, {nullptr, -1}};
axis_pair const axis_pairs[] = {
    {FIRST_X_AXIS, FIRST_Y_AXIS}, {SECOND_X_AXIS, SECOND_Y_AXIS}, {FIRST_X_AXIS, SECOND_Y_AXIS},
    {SECOND_X_AXIS, FIRST_Y_AXIS}};

// The storage rule: v on axis ax into *field, with state *s. An undefined
// extent reads -HUGE_COORD; the point's own x and y are left unwritten.
void StoreValue(int ax, double v, double* field, coord_type* s, bool noautoscale, bool extent) {
  // Without an axis the value is kept raw, with no band test and no change to the state.
  if (ax == AXIS_NONE) {
    *field = v;
    return;
  }
  bool const on_axis = ax >= 0 && ax < AXIS_ARRAY_SIZE;
  bool const log = on_axis && axis_array[ax].log;
  // A negative value has no logarithm, so on a log axis it is undefined just like a value outside
  // the band. The state is overwritten even if it was OUTRANGE before.
  if (!InBand(v) || (log && v < 0.0)) {
    *s = UNDEFINED;
    if (extent) *field = -HUGE_COORD;
    return;
  }
  // Zero on a log axis lies at minus infinity. The point stays defined but out of range, so it
  // still belongs to its curve, whereas UNDEFINED would split it.
  if (log && v == 0.0) {
    *field = -HUGE_COORD;
    *s = OUTRANGE;
    return;
  }
  *field = log ? std::log(v) / axis_ln_base(ax) : v;
  // A point that is already out of range, perhaps on the other axis or by its radius, does not
  // widen this one. The caller's order of calls therefore decides which axes a point can affect.
  if (noautoscale || *s != INRANGE || !on_axis) return;
  axis& a = axis_array[ax];
  if (v < a.data_min) a.data_min = v;
  // With a fixed minimum of 0, a value of -1 marks the point OUTRANGE and leaves the axis alone;
  // with an autoscaled minimum the axis moves to -1 and the point stays in range.
  if (v < a.min) {
    if (a.autoscale & AUTOSCALE_MIN) {
      a.min = v;
    } else {
      *s = OUTRANGE;
      return;
    }
  }
  if (v > a.data_max) a.data_max = v;
  // Not an else of the minimum test: an empty axis starts with min at HUGE_COORD and max at
  // -HUGE_COORD, so its first value, say 5, has to set both ends.
  if (v > a.max) {
    if (a.autoscale & AUTOSCALE_MAX)
      a.max = v;
    else
      *s = OUTRANGE;
  }
}

// Runs a value through the expression in ydata_func and returns the real part, or 0 when the
// result is undefined. The caller must have checked that ydata_func.at is set.
double Thru(double v) {
  Gcomplex(&ydata_func.dummy_values[0], v, 0.0);
  gp_value result;
  evaluate_at(ydata_func.at, &result);
  if (undefined) return 0.0;
  double const r = real(&result);
  gpfree_string(&result);
  return r;
}

// A polar pair: the angle in *a, r in *r; afterwards x and y.
void PolarPair(double* a, double* r, coord_type* type) {
  axis const& raxis = axis_array[R_AXIS];
  double radius = *r;
  // The maximum is compared with the radius as given, before a fixed minimum is taken off. With a
  // fixed range of 1 to 5, a radius of 3 passes and is placed 2 from the centre.
  if (!(raxis.autoscale & AUTOSCALE_MAX) && radius > raxis.max) *type = OUTRANGE;
  if (!(raxis.autoscale & AUTOSCALE_MIN)) radius -= raxis.min;
  double const theta = *a * ang2rad;
  *a = radius * std::cos(theta);
  *r = radius * std::sin(theta);
}

// A colour value into cb-axis units, widening the axis's autoscaled ends
// when asked; a value outside the band stays raw.
void StoreOnCb(double* value, bool widen) {
  double const v = *value;
  // Leaves the function before any widening, as does a negative value on a log colour axis, so an
  // unusable colour cannot stretch the colour range.
  if (!InBand(v)) return;
  axis& cb = axis_array[COLOR_AXIS];
  if (cb.log) {
    if (v < 0.0) return;
    if (v == 0.0) {
      *value = -HUGE_COORD;
      return;
    }
    *value = std::log(v) / axis_ln_base(COLOR_AXIS);
  }
  // The log conversion above is applied even when no widening is wanted, because the stored value
  // must be in axis units either way.
  if (!widen) return;
  if (v < cb.data_min) cb.data_min = v;
  if (v > cb.data_max) cb.data_max = v;
  if ((cb.autoscale & AUTOSCALE_MIN) && v < cb.min) cb.min = v;
  if ((cb.autoscale & AUTOSCALE_MAX) && v > cb.max) cb.max = v;
}

// Here the colour travels in z, so this has to run after z was stored. Extents that fell out of
// range keep the colour axis from widening.
void StoreColour(curve_points* plot, coordinate* p, coord_type extent_state) {
  if (plot->lp_properties.pm3d_color.type == TC_Z) StoreOnCb(&p->z, !plot->noautoscale && extent_state == INRANGE);
}

}  // namespace

// Storage for callers outside this unit, with extent off: when the value is undefined *field keeps
// its old content, so *s has to be checked before the field is used.
void store_axis_value(int ax, double v, double* field, coord_type* s, bool noautoscale) {
  StoreValue(ax, v, field, s, noautoscale, false);
}

// Fills point i in a fixed order: the ydata expression, polar conversion, the point's own x and y,
// then the extents by style and last the width and colour. i must be below the record's capacity.
// When x or y is undefined it returns early and leaves the remaining fields as they were.
void store2d_point(curve_points* plot, int i, double x, double y, double xlow, double xhigh, double ylow, double yhigh,
                   double width) {
  coordinate* const p = &plot->points[i];
  // Applied to user values, before polar conversion turns the radius into a y coordinate.
  if (ydata_func.at) {
    y = Thru(y);
    ylow = Thru(ylow);
    yhigh = Thru(yhigh);
  }
  p->type = INRANGE;
  if (polar) {
    // All three pairs report into the point's own state, so an extent beyond the fixed radius also
    // marks the point OUTRANGE.
    PolarPair(&x, &y, &p->type);
    PolarPair(&xhigh, &yhigh, &p->type);
    PolarPair(&xlow, &ylow, &p->type);
  }
  bool const noauto = plot->noautoscale;
  StoreValue(plot->x_axis, x, &p->x, &p->type, noauto, false);
  if (p->type == UNDEFINED) return;
  // Kept because boxes and circles store the unmapped y as ylow, while p->y holds the log value on
  // a log axis.
  double const y_user = y;
  StoreValue(plot->y_axis, y, &p->y, &p->type, noauto, false);
  if (p->type == UNDEFINED) return;
  // The extents share a state separate from the point's. An extent off the axis leaves the point
  // in range, but it stops later extents from widening their axis.
  coord_type extent = INRANGE;
  switch (plot->plot_style) {
    case LINES: case POINTSTYLE: case IMPULSES: case LINESPOINTS: case DOTS: case STEPS: case FSTEPS:
    case HISTEPS: case LABELPOINTS:
      // These styles have no real extents. StoreColumns may pass a size or colour column through
      // yhigh, so the values stay raw; putting them on an axis would distort them and stretch its
      // range.
      p->xlow = xlow;
      p->xhigh = xhigh;
      p->ylow = ylow;
      p->yhigh = yhigh;
      break;
    case BOXES: case CIRCLES:
      p->ylow = y_user;
      p->yhigh = yhigh;
      StoreValue(plot->x_axis, xlow, &p->xlow, &extent, noauto, true);
      StoreValue(plot->x_axis, xhigh, &p->xhigh, &extent, noauto, true);
      break;
    default:
      StoreValue(plot->x_axis, xlow, &p->xlow, &extent, noauto, true);
      StoreValue(plot->x_axis, xhigh, &p->xhigh, &extent, noauto, true);
      StoreValue(plot->y_axis, ylow, &p->ylow, &extent, noauto, true);
      StoreValue(plot->y_axis, yhigh, &p->yhigh, &extent, noauto, true);
      break;
  }
  // width is a plain number unless ColumnsFor or ReadData gave the plot a z axis. Candlesticks set
  // it to the y axis, since their fifth column is a price-like y value that needs the same log
  // scaling.
  if (plot->z_axis == AXIS_NONE)
    p->z = width;
  else
    StoreValue(plot->z_axis, width, &p->z, &extent, noauto, true);
  StoreColour(plot, p, extent);
}

// Appends a label that takes its style from the last one in the list, so the template at the head
// passes down from label to label. The list must already hold that template. Finding the end walks
// the whole list.
void store_label(text_label* list, coordinate const* point, int i, char const* text, double colour) {
  if (!list) int_error(NO_CARET, "text_label list was not initialized");
  text_label* last = list;
  while (last->next) last = last->next;
  text_label* const label = new_text_label(i);
  // Frees the label if a later allocation fails; it is released only once the label is linked into
  // the list.
  std::unique_ptr<text_label, decltype(&free_label)> owned(label, &free_label);
  // The font is duplicated before the struct assignment below, which copies bare pointers. Without
  // its own font, and with text and next not cleared, two labels would own the same memory.
  char* const font = last->font ? gp_strdup(last->font) : nullptr;
  *label = *last;
  label->font = font;
  label->text = nullptr;
  label->next = nullptr;
  label->tag = i;
  label->place.x = point->x;
  label->place.y = point->y;
  label->place.z = point->z;
  // A negative RGB value marks a colour that comes from the data, so it is replaced by this line's
  // colour; a fixed colour is left as it was copied.
  if (label->textcolor.type == TC_RGB && label->textcolor.value < 0)
    label->textcolor.lt = static_cast<int>(colour);
  else if (label->textcolor.type == TC_Z)
    label->textcolor.value = colour;
  char const* const s = text ? text : "";
  std::size_t n = 0;
  // With a separator the field runs up to the next one outside quotes, and trailing blanks are
  // dropped. The text "a,b",c with a comma gives the five characters "a,b", which become a,b
  // below.
  if (df_separator) {
    bool quoted = false;
    for (; s[n] && (quoted || s[n] != df_separator); ++n)
      if (s[n] == '"') quoted = !quoted;
    while (n > 0 && std::isspace(static_cast<unsigned char>(s[n - 1]))) --n;
  } else {
    // Without a separator the field ends at white space, except that a leading quoted part is
    // stepped over whole, so quoted text may contain spaces.
    if (s[0] == '"') {
      n = 1;
      while (s[n] && s[n] != '"') ++n;
      if (s[n]) ++n;
    }
    while (s[n] && !std::isspace(static_cast<unsigned char>(s[n]))) ++n;
  }
  char const* start = s;
  // At least two characters are needed, so a lone quote mark is not taken as both the opening and
  // the closing one.
  if (n >= 2 && s[0] == '"' && s[n - 1] == '"') {
    ++start;
    n -= 2;
  }
  label->text = static_cast<char*>(gp_alloc(n + 1, "labelpoint text"));
  std::memcpy(label->text, start, n);
  label->text[n] = '\0';
  parse_esc(label->text);
  last->next = owned.release();
}

// Widens the axes again from the stored points and reassigns their states without reading any
// data. count matters because merged parametric halves hang behind the drawn records in the same
// chain.
void refresh_bounds(curve_points* first, int count) {
  for (curve_points* plot = first; plot && count > 0; plot = plot->next, --count) {
    if (plot->plot_style == IMAGE || plot->plot_style == RGBIMAGE) {
      // An image is handled through plot_image_or_update_axes instead of by its pixels' states,
      // and just when its x axis autoscales.
      if (axis_array[plot->x_axis].set_autoscale) plot_image_or_update_axes(plot, true);
      continue;
    }
    for (int i = 0; i < plot->p_count; ++i)
      refresh_point(&plot->points[i], plot->x_axis, plot->y_axis, plot->noautoscale);
  }
}

void refresh_point(coordinate* p, int x_ax, int y_ax, bool noautoscale) {
  if (p->type == UNDEFINED) return;
  auto const Check = [noautoscale](axis& a, double v) {
    if (!noautoscale && a.set_autoscale) {
      if ((a.set_autoscale & AUTOSCALE_MAX) && v > a.max) a.max = v;
      if ((a.set_autoscale & AUTOSCALE_MIN) && v < a.min) a.min = v;
      return true;
    }
    // Ordered here because an axis may hold min above max; a direct comparison would reject every
    // value on it.
    double const lo = a.min < a.max ? a.min : a.max;
    double const hi = a.min < a.max ? a.max : a.min;
    return v >= lo && v <= hi;
  };
  p->type = INRANGE;
  // The y check does not run once x has failed, so a point outside a fixed x range does not widen
  // the y axis.
  if (!Check(axis_array[x_ax], p->x) || !Check(axis_array[y_ax], p->y)) p->type = OUTRANGE;
}

namespace {

// One run of the plot list: counters, flags and axis use.
bool IsStringToken(int t) { return isstring(t) || type_udv(t) == STRING; }

// State of one plot command, shared by the two passes. The line, point and pattern numbers give
// successive plots different default looks, and the hist_ fields carry what a "newhistogram" set
// until the next histogram plot picks it up.
struct plot_list {
  int line_num = 0;
  int point_num = 0;
  int pattern_num = 0;
  int plot_num = 0;
  bool some_functions = false;
  bool in_parametric = false;     // the first function of a pair was read
  curve_points* first_half = nullptr;  // its record: the second may blank its title
  // First token of the current element. It is both where an iteration rewinds to and where an
  // automatic title begins.
  int start_token = 0;
  int uses[AXIS_ARRAY_SIZE] = {};
  // Address of the pointer that receives the next record. Starting at first_plot makes each new
  // record reachable at once, so after an error the next plot command can still free it.
  curve_points** tail = &first_plot;
  int hist_index = -1;  // -1: the next histogram plot opens a new histogram
  double hist_start = 0.0;
  int hist_start_lt = 0;
  // JoinHistogram takes -5 as "no pattern given" and then leaves the plot's own pattern alone.
  int hist_start_pattern = -5;
  std::vector<int> separator_ends;  // where each "newhistogram" ended
};

// Kept between commands: the right end of the last histogram, and a title
// waiting for the next new histogram (owned).
double histogram_rightmost = 0.0;
char* histogram_title = nullptr;

void FreeHistogramTitle() {
  std::free(histogram_title);
  histogram_title = nullptr;
}
reset_step const histogram_title_reset(reset_kind::settings, reset_rank::plain, FreeHistogramTitle);

// Attaches a histogram plot to the current histogram, or opens one when hist_index is -1. It
// overrides line type and fill pattern, so it has to run after the plot's own properties are
// settled.
void JoinHistogram(curve_points* plot, plot_list& list, bool set_lpstyle) {
  if (axis_array[plot->x_axis].log) int_error(c_token, "Log scale on X is incompatible with histogram plots\n");
  if ((histogram_opts.type == 1 || histogram_opts.type == 2) && axis_array[plot->y_axis].log)
    int_error(c_token, "Log scale on Y is incompatible with stacked histogram plot\n");
  plot->histogram_sequence = ++list.hist_index;
  if (list.hist_index == 0) {
    auto* const record = new (gp_alloc(sizeof(histogram_style), "New histogram")) histogram_style();
    init_histogram(record, histogram_title);
    // The title now belongs to the record; clearing the pointer keeps FreeHistogramTitle from
    // freeing it again.
    histogram_title = nullptr;
    record->start = list.hist_start;
    record->startcolor = list.hist_start_lt;
    record->startpattern = list.hist_start_pattern;
  } else {
    ++histogram_opts.next->clusters;
  }
  histogram_style const* const h = histogram_opts.next;
  plot->histogram = histogram_opts.next;
  // Colours count up from the histogram's start value: with a start colour of 3 the third member,
  // sequence 2, gets line type 5. An explicit line style on the plot wins.
  if (!set_lpstyle && h->startcolor != -5) plot->lp_properties.l_type = h->startcolor + list.hist_index;
  if (h->startpattern != -5) plot->fill_properties.fillpattern = h->startpattern + list.hist_index;
}

void HistogramSeparator(plot_list& list) {
  ++c_token;
  FreeHistogramTitle();
  // Leaves a gap after the previous histogram: one that ended at 4 makes the next start at 6. An
  // "at" below replaces this.
  if (histogram_rightmost > 0) list.hist_start = histogram_rightmost + 2;
  // Takes the position, title, line and fill options in whatever order they come, and stops after
  // a round that consumed no token.
  for (;;) {
    int const before = c_token;
    if (equals(c_token, "at")) {
      ++c_token;
      list.hist_start = real_expression();
    }
    if (!histogram_title && IsStringToken(c_token)) histogram_title = try_to_get_string();
    lp_style_type lp;
    lp.l_type = list.line_num;
    int const lp_start = c_token;
    lp_parse(&lp, false, false);
    // lp_parse may find nothing, so the start colour changes just when tokens were consumed.
    if (c_token != lp_start) list.hist_start_lt = lp.l_type;
    if (equals(c_token, "fs") || almost_equals(c_token, "fill$style")) {
      fill_style_type fs;
      parse_fillstyle(&fs, FS_SOLID, 100, -5, default_fillstyle.border_color);
      list.hist_start_pattern = fs.fillpattern;
    }
    if (c_token == before) break;
  }
  // The next histogram plot will open a new record. The stored token lets the second pass jump
  // over these options instead of evaluating them again.
  list.hist_index = -1;
  list.separator_ends.push_back(c_token);
}

void Duplicated() { int_error(c_token, "duplicated or contradicting arguments in plot options"); }

// Guards an option that may be given one time per plot: the first use sets the flag, a second is
// an error at the current token.
void Once(bool* seen) {
  if (*seen) Duplicated();
  *seen = true;
}

void BlankFirstHalfTitle(plot_list& list) {
  if (!list.first_half || !list.first_half->title) return;
  // Shortened to an empty string rather than freed, so the record still owns its title buffer.
  list.first_half->title[0] = '\0';
}


// The scratch line record of the style-dependent line properties.
lp_style_type ScratchLine(plot_list const& list, curve_points const* plot) {
  lp_style_type lp;
  lp.l_type = list.line_num;
  lp.p_type = list.point_num;
  lp.p_size = PTSZ_DEFAULT;
  // Line styles are numbered from 1 while line_num starts at 0, so the first plot takes style 1.
  if (prefer_line_styles) lp_use_properties(&lp, list.line_num + 1);
  lp.pointflag = 0;
  (void)plot;
  return lp;
}

// The style template at the head of a labels plot's list.
void LabelTemplate(curve_points* plot) {
  // Both ParseOptions and CompleteOptions call this, so a template that already holds parsed
  // options must survive the second call.
  if (plot->labels) return;
  plot->labels = new_text_label(-1);
  plot->labels->pos = CENTRE;
  plot->labels->layer = 99;
}

struct given_options {
  bool title = false, lpstyle = false, fill = false;
};

// Reads a plot's options in free order. Each round takes one keyword option or one group of style
// properties, and a round that consumes nothing ends the loop and leaves the token to the caller.
// What was given explicitly is reported in *given, so that CompleteOptions fills in just the rest.
void ParseOptions(curve_points* plot, plot_list& list, given_options* given) {
  bool const is_function = plot->plot_type == FUNC;
  bool* const set_title = &given->title;
  bool* const set_lpstyle = &given->lpstyle;
  bool& set_fill = given->fill;
  bool set_smooth = false, set_axes = false, set_with = false, set_labelstyle = false;
  while (!END_OF_COMMAND()) {
    if (almost_equals(c_token, "s$mooth")) {
      Once(&set_smooth);
      ++c_token;
      int const kind = lookup_table(plot_smooth_tbl, c_token);
      if (kind < 0)
        int_error(c_token,
                  "expecting 'unique', 'frequency', 'cumulative', 'kdensity', 'acsplines', 'csplines', 'bezier' or "
                  "'sbezier'");
      ++c_token;
      plot->plot_smooth = kind;
      // Smoothing switches the style to lines at this point, so "with" changes the result if it
      // follows "smooth" and is overridden if it precedes it.
      plot->plot_style = LINES;
      continue;
    }
    if (almost_equals(c_token, "ax$es") || almost_equals(c_token, "ax$is")) {
      if (list.in_parametric) int_error(c_token, "previous parametric function not fully specified");
      Once(&set_axes);
      ++c_token;
      int const pair = lookup_table(plot_axes_tbl, c_token);
      if (pair < 0) int_error(c_token, "axes must be x1y1, x1y2, x2y1 or x2y2");
      ++c_token;
      // Written to the globals rather than the record; CompleteOptions copies them over once the
      // options end.
      x_axis = axis_pairs[pair].x;
      y_axis = axis_pairs[pair].y;
      continue;
    }
    if (almost_equals(c_token, "t$itle")) {
      plot->title_no_enhanced = !keyT.enhanced;
      if (parametric) {
        if (list.in_parametric) int_error(c_token, "\"title\" allowed only after parametric function fully specified");
        BlankFirstHalfTitle(list);
      }
      Once(set_title);
      if (isanumber(c_token + 1)) {
        // "title 3" reads as "title columnheader 3": it steps over "title".
        df_set_key_title_columnhead(plot->plot_type);
        continue;
      }
      ++c_token;
      if (almost_equals(c_token, "col$umnheader")) {
        df_set_key_title_columnhead(plot->plot_type);
      } else {
        char* const text = try_to_get_string();
        if (!text) int_error(c_token, "expecting \"title\" for plot");
        std::free(plot->title);
        plot->title = text;
      }
      continue;
    }
    if (almost_equals(c_token, "not$itle")) {
      Once(set_title);
      ++c_token;
      // The text after "notitle" has no effect but must be consumed, or it would be left over as
      // an unexpected token.
      if (IsStringToken(c_token)) std::free(try_to_get_string());
      plot->title_is_suppressed = true;
      BlankFirstHalfTitle(list);
      continue;
    }
    if (almost_equals(c_token, "w$ith")) {
      if (list.in_parametric) int_error(c_token, "\"with\" allowed only after parametric function fully specified");
      Once(&set_with);
      plot->plot_style = get_style();
      if (plot->plot_style == FILLEDCURVES) get_filledcurves_style_options(&plot->filledcurves_options);
      if (IsImage(plot->plot_style)) get_image_options(&plot->image_failsafe);
      // A function has no columns to supply error values or label texts, so these styles fall back
      // to points with a warning.
      if (is_function && (HasBit(plot->plot_style, STYLE_ERROR_BIT) || plot->plot_style == LABELPOINTS)) {
        int_warn(c_token, "This plot style is only for datafiles, reverting to \"points\"");
        plot->plot_style = POINTSTYLE;
      }
      continue;
    }
    // Style-dependent properties; a step that consumes nothing ends the list.
    int const before = c_token;
    if (plot->plot_style == LABELPOINTS) {
      LabelTemplate(plot);
      int const start = c_token;
      parse_label_options(plot->labels);
      if (c_token != start) {
        Once(&set_labelstyle);
        continue;
      }
    }
    if (plot->plot_style == CANDLESTICKS && almost_equals(c_token, "whisker$bars")) {
      ++c_token;
      plot->arrow_properties.head = 3;
      if (isanumber(c_token) || type_udv(c_token) == INT || type_udv(c_token) == CMPLX)
        plot->arrow_properties.head_length = real_expression();
    }
    if (plot->plot_style == VECTOR) {
      int const start = c_token;
      // The loop comes through here again after an arrow style was parsed; setting the defaults
      // then would wipe out what was read.
      if (!*set_lpstyle) {
        default_arrow_style(&plot->arrow_properties);
        plot->arrow_properties.lp_properties.l_type = list.line_num;
        if (prefer_line_styles) lp_use_properties(&plot->arrow_properties.lp_properties, list.line_num + 1);
      }
      arrow_parse(&plot->arrow_properties, true);
      if (c_token != start) Once(set_lpstyle);
    } else {
      // Parsed into a scratch record and copied over if tokens were consumed, so a round that
      // finds no line properties leaves earlier ones intact.
      lp_style_type lp = ScratchLine(list, plot);
      int const start = c_token;
      lp_parse(&lp, true, HasBit(plot->plot_style, STYLE_POINT_BIT));
      if (c_token != start) {
        Once(set_lpstyle);
        plot->lp_properties = lp;
      }
    }
    if (HasBit(plot->plot_style, STYLE_FILL_BIT) && (equals(c_token, "fs") || almost_equals(c_token, "fill$style"))) {
      Once(&set_fill);
      parse_fillstyle(&plot->fill_properties, default_fillstyle.fillstyle, default_fillstyle.filldensity,
                      list.pattern_num, default_fillstyle.border_color);
      // An empty fill would leave a filled curve with nothing to show, so it becomes solid.
      // CompleteOptions repeats this for a fill taken from the defaults.
      if (plot->plot_style == FILLEDCURVES && plot->fill_properties.fillstyle == FS_EMPTY)
        plot->fill_properties.fillstyle = FS_SOLID;
    }
    if (c_token == before) break;
  }
}

// Supplies what the options left open: title, line and fill properties, axes and histogram
// membership. end_token is the last token of the expression or file name, so an automatic title
// does not include the options behind it.
void CompleteOptions(curve_points* plot, plot_list& list, given_options const& given, int end_token) {
  bool const set_title = given.title, set_lpstyle = given.lpstyle;
  plot->title_is_auto = false;
  if (!set_title) {
    plot->title_no_enhanced = true;
    if (keyT.auto_titles == 1) {
      // start_token stays on the first function of a parametric pair, so the title captured for
      // the second covers both, as in "cos(t),sin(t)".
      m_capture(&plot->title, list.start_token, end_token);
      plot->title_is_auto = true;
      if (list.in_parametric) list.first_half = plot;
    } else {
      BlankFirstHalfTitle(list);
    }
  }
  bool const point_style = HasBit(plot->plot_style, STYLE_POINT_BIT);
  if (plot->plot_style == VECTOR) {
    if (!set_lpstyle) {
      plot->arrow_properties.lp_properties.l_type = list.line_num;
      if (prefer_line_styles) lp_use_properties(&plot->arrow_properties.lp_properties, list.line_num + 1);
      arrow_parse(&plot->arrow_properties, true);
    }
    plot->lp_properties = plot->arrow_properties.lp_properties;
  } else if (!set_lpstyle) {
    // Reached when no line properties were given; it may still consume tokens, namely bare type
    // numbers behind the expression.
    parse_element_lp(&plot->lp_properties, list.line_num, list.point_num, point_style);
  }
  if (point_style) plot->lp_properties.pointflag = 1;
  // Variable point size comes from a data column, which a function does not have.
  if (plot->plot_type == FUNC && plot->lp_properties.p_size == PTSZ_VARIABLE) plot->lp_properties.p_size = 1.0;
  if (HasBit(plot->plot_style, STYLE_FILL_BIT)) {
    if (!given.fill)
      parse_fillstyle(&plot->fill_properties, default_fillstyle.fillstyle, default_fillstyle.filldensity,
                      list.pattern_num, default_fillstyle.border_color);
    int const kind = plot->fill_properties.fillstyle;
    // The next filled plot starts one pattern further: a plot that ended up with pattern 2 leaves
    // 3 as the default for the next.
    if (kind == FS_PATTERN || kind == FS_TRANSPARENT_PATTERN) list.pattern_num = plot->fill_properties.fillpattern + 1;
    if (plot->plot_style == FILLEDCURVES && kind == FS_EMPTY) plot->fill_properties.fillstyle = FS_SOLID;
  }
  plot->x_axis = x_axis;
  plot->y_axis = y_axis;
  if (plot->plot_style == LABELPOINTS) {
    LabelTemplate(plot);
    // The template's coordinate systems follow the plot's axes, so this must come after they were
    // assigned. store_label copies them on to the labels.
    plot->labels->place.scalex = plot->x_axis == SECOND_X_AXIS ? second_axes : first_axes;
    plot->labels->place.scaley = plot->y_axis == SECOND_Y_AXIS ? second_axes : first_axes;
  }
  if (plot->plot_style == HISTOGRAMS) JoinHistogram(plot, list, set_lpstyle);
  if (plot->plot_style == IMAGE) plot->lp_properties.use_palette = true;
}

// The extents of a box around x, width w, on the plot's x axis.
void BoxExtents(int ax, double x, double w, double* low, double* high) {
  // On a log axis the width is measured in axis units, so the box is even about x after scaling.
  // In base 10, x 10 and width 1 give f of about 3.16 and a box from about 3.16 to 31.6.
  if (axis_array[ax].log) {
    double const f = std::exp(0.5 * w * axis_ln_base(ax));
    *low = x / f;
    *high = x * f;
  } else {
    *low = x - 0.5 * w;
    *high = x + 0.5 * w;
  }
}

// x is the point number; the value (with its error or its low and high
// with the errorbars style) stands in a box on it.
void StoreHistogramPoint(curve_points* plot, int i, int j, double const* v) {
  double const x = v[0], y = v[1];
  double ylow = y, yhigh = y;
  // j counts the row number that ReadData put into v[0]. So 3 means a value with a symmetric
  // error, and 4 a value with its low and high ends.
  if (histogram_opts.type == 4) {
    if (j == 2) int_error(c_token, "Not enough columns in using specification");
    if (j == 3) {
      ylow = y - v[2];
      yhigh = y + v[2];
    } else {
      ylow = v[2];
      yhigh = v[3];
    }
  } else if (j > 2) {
    int_error(c_token, "Too many columns in using specification");
  }
  histogram_style* const h = plot->histogram;
  // In this type each plot forms one column, so the right end follows the plot's sequence number.
  // In the others it follows the largest row number seen so far.
  if (histogram_opts.type == 2) {
    h->end = plot->histogram_sequence + h->start;
    histogram_rightmost = h->end;
  } else if (x + h->start > histogram_rightmost) {
    histogram_rightmost = x + h->start;
    h->end = histogram_rightmost;
  }
  // Without a positive box width the box is one unit wide, so row 3 reaches from 2.5 to 3.5.
  double const half = boxwidth > 0 ? 0.5 * boxwidth : 0.5;
  store2d_point(plot, i, x, y, x - half, x + half, ylow, yhigh, 0);
}

// The axes after a histogram plot's points.
void SettleHistogram(curve_points* plot) {
  histogram_style const* const h = plot->histogram;
  axis& xa = axis_array[plot->x_axis];
  axis& ya = axis_array[plot->y_axis];
  coordinate const* const p = plot->points;
  if (histogram_opts.type == 2) {
    if (axis_array[FIRST_X_AXIS].set_autoscale) {
      axis& x = axis_array[FIRST_X_AXIS];
      if (x.min > -1.0) x.min = -1.0;
      // There is one column per plot, with one unit of room on the right: a histogram starting at
      // 0 whose third member has sequence 2 ends at 3.
      x.max = h->start + 1.0 + plot->histogram_sequence;
    }
    if (axis_array[FIRST_Y_AXIS].set_autoscale) {
      // Values above and below zero stack in opposite directions, so they are summed apart.
      // Heights 3, -1 and 4 need a range from -1 to 7.
      double positive = 0, negative = 0;
      for (int i = 0; i < plot->p_count; ++i) {
        if (p[i].type == UNDEFINED) continue;
        (p[i].y > 0 ? positive : negative) += p[i].y;
      }
      if ((ya.autoscale & AUTOSCALE_MAX) && positive > ya.max) ya.max = positive;
      if ((ya.autoscale & AUTOSCALE_MIN) && negative < ya.min) ya.min = negative;
    }
  } else if (histogram_opts.type == 1 && (ya.autoscale & AUTOSCALE_MAX)) {
    int const rows = plot->p_count;
    // The first member clears the totals of every row it has; a later one with more rows adds
    // zeroed entries for the extra rows and keeps the totals already built up.
    int const from = plot->histogram_sequence == 0 ? 0 : stack_count;
    if (rows > from || plot->histogram_sequence == 0) {
      if (plot->histogram_sequence == 0) init_histogram(nullptr, nullptr);
      if (rows > from) {
        stackheight = static_cast<coordinate*>(
            gp_realloc_array(stackheight, static_cast<std::size_t>(rows), sizeof(coordinate), "stackheight array"));
        for (int i = from; i < rows; ++i) stackheight[i] = coordinate{INRANGE, 0, 0, 0, 0, 0, 0, 0};
        stack_count = rows;
      }
    }
    int const n = rows < stack_count ? rows : stack_count;
    for (int i = 0; i < n; ++i) {
      // stackheight is indexed by point number. An undefined point keeps its place and adds
      // nothing, so the rows of different plots stay lined up.
      if (p[i].type == UNDEFINED) continue;
      if (p[i].y >= 0)
        stackheight[i].yhigh += p[i].y;
      else
        stackheight[i].ylow += p[i].y;
      // The running total, not the single value, has to fit: members of 3 and 4 in the same row
      // raise the maximum to 7.
      if (stackheight[i].yhigh > ya.max) ya.max = stackheight[i].yhigh;
      if (stackheight[i].ylow < ya.min) ya.min = stackheight[i].ylow;
    }
  }
  if ((xa.autoscale & AUTOSCALE_MIN) && h->start - 1.0 < xa.min) xa.min = h->start - 1.0;
  if (xa.autoscale & AUTOSCALE_MAX) {
    while (plot->p_count > 0 && p[plot->p_count - 1].type == UNDEFINED) --plot->p_count;
    // Trailing undefined points were just dropped, so the last point has a usable x. With nothing
    // left there is no right end to compute.
    if (plot->p_count == 0) int_error(NO_CARET, "All points in histogram UNDEFINED");
    // One unit of room beyond the last row: start 0 and last row 4 give 5.
    double const right = h->start + 1.0 + p[plot->p_count - 1].x;
    if (right > xa.max) xa.max = right;
  }
}

// A labels point: its text is the third using column.
void StoreLabelPoint(curve_points* plot, int i, double x, double y, double colour) {
  // The point comes first because store_label copies its axis coordinates. When the point is
  // undefined its x and y were not written, yet a label is still added.
  store2d_point(plot, i, x, y, x, x, y, y, -1);
  store_label(plot->labels, &plot->points[i], i, df_tokens[2], colour);
}

// An image pixel: its palette value in ylow on the cb axis.
void StoreImagePoint(curve_points* plot, int i, double const* v) {
  store2d_point(plot, i, v[0], v[1], v[0], v[0], v[1], v[1], v[2]);
  coordinate& p = plot->points[i];
  // Replaces the ylow that store2d_point mapped to the y axis; this field now holds a colour. A
  // pixel outside a fixed axis range leaves the colour range alone.
  p.ylow = v[2];
  StoreOnCb(&p.ylow, !plot->noautoscale && p.type == INRANGE);
}

// An RGB pixel: red, green, blue in yhigh, xlow, xhigh and the alpha in
// ylow, all raw; five columns have no alpha.
void StoreRgbPoint(curve_points* plot, int i, int j, double const* v) {
  store2d_point(plot, i, v[0], v[1], v[0], v[0], v[1], v[1], v[2]);
  coordinate& p = plot->points[i];
  // Done after store2d_point, which filled these fields with y and x extents.
  p.yhigh = v[2];
  p.xlow = v[3];
  p.xhigh = v[4];
  p.ylow = j >= 6 ? v[5] : 0.0;
}

// One line of values (j of them, 2 to 7) into point i by the column table.
void StoreColumns(curve_points* plot, int i, int j, double const* v, double k, int options_end) {
  // Columns beyond j may hold values from an earlier line, so each branch reads just the ones its
  // column count covers. k is the colour column that ReadData split off, or 0.
  double const c1 = v[0], c2 = v[1], c3 = v[2], c4 = v[3], c5 = v[4], c6 = v[5];
  double const w = boxwidth;
  int& style = plot->plot_style;
  // style refers to the record's own plot_style. The change therefore holds for the following
  // lines too, and the warning does not repeat for them.
  auto const Restyle = [&](char const* message, int to) {
    int_warn(options_end, "%s", message);
    style = to;
  };
  if (style == HISTOGRAMS) return StoreHistogramPoint(plot, i, j, v);
  if (j == 2) {
    // Without a weight column every point weighs 1: a weight of -1 would make
    // the spline refuse every two-column plot.
    if (plot->plot_smooth == SMOOTH_ACSPLINES) return store2d_point(plot, i, c1, c2, c1, c1, c2, c2, 1);
    // An absolute box width is known now, so the edges are worked out here and the width slot gets
    // 0. The general two-column case below passes -1 there and leaves both edges at x.
    if (style == BOXES && w > 0 && boxwidth_is_absolute) {
      double lo = 0, hi = 0;
      BoxExtents(plot->x_axis, c1, w, &lo, &hi);
      store2d_point(plot, i, c1, c2, lo, hi, c2, k, 0);
      return;
    }
    if (style == CANDLESTICKS || style == FINANCEBARS)
      Restyle("This plot style does not work with 1 or 2 cols. Setting to points", POINTSTYLE);
    if (style == CIRCLES)
      store2d_point(plot, i, c1, c2, c1 + 1, c1, 0, k, 360);
    else
      store2d_point(plot, i, c1, c2, c1, c1, c2, k, -1);
    return;
  }
  if (j == 3) {
    if (plot->plot_smooth == SMOOTH_ACSPLINES) return store2d_point(plot, i, c1, c2, c1, c1, c2, c2, c3);
    switch (style) {
      case CIRCLES: return store2d_point(plot, i, c1, c2, c1 - c3, c1 + c3, 0, k, 360);
      // The third column goes raw into both yhigh and the width slot.
      case LINES: case POINTSTYLE: case IMPULSES: case LINESPOINTS: case DOTS:
        return store2d_point(plot, i, c1, c2, c1, c1, c2, c3, c3);
      case XERRORBARS: case XERRORLINES: return store2d_point(plot, i, c1, c2, c1 - c3, c1 + c3, c2, c2, 0);
      case YERRORBARS: case YERRORLINES: case BOXERROR:
        return store2d_point(plot, i, c1, c2, c1, c1, c2 - c3, c2 + c3, -1);
      // Here the third column is the box width: 0.4 at x 2 gives a box from 1.8 to 2.2.
      case BOXES: return store2d_point(plot, i, c1, c2, c1 - 0.5 * c3, c1 + 0.5 * c3, c2, k, 0);
      case FILLEDCURVES:
        plot->filledcurves_options.closeto = 12;
        return store2d_point(plot, i, c1, c2, c1, c1, c2, c3, -1);
      case LABELPOINTS: return StoreLabelPoint(plot, i, c1, c2, 0.0);
      case IMAGE: return StoreImagePoint(plot, i, v);
      default:
        Restyle("This plot style does not work with 3 cols. Setting to yerrorbars", YERRORBARS);
        plot->filledcurves_options.closeto = 12;
        return store2d_point(plot, i, c1, c2, c1, c1, c2, c3, -1);
    }
  }
  if (j == 4) {
    switch (style) {
      case LABELPOINTS: return StoreLabelPoint(plot, i, c1, c2, c4);
      case POINTSTYLE: case LINESPOINTS: return store2d_point(plot, i, c1, c2, c1, c1, c2, c4, c3);
      case XERRORBARS: case XERRORLINES: return store2d_point(plot, i, c1, c2, c3, c4, c2, c2, 0);
      // Four columns give the low and high ends themselves, three give a distance from y.
      // ColumnsFor makes the same distinction when it assigns axes to the columns.
      case YERRORBARS: case YERRORLINES: return store2d_point(plot, i, c1, c2, c1, c1, c3, c4, -1);
      case XYERRORBARS: case BOXXYERROR: case XYERRORLINES:
        return store2d_point(plot, i, c1, c2, c1 - c3, c1 + c3, c2 - c4, c2 + c4, 0);
      case BOXES: return store2d_point(plot, i, c1, c2, c3, c4, c2, k, 0);
      case BOXERROR:
        // A boxwidth of -2 makes columns three and four the low and high y. Otherwise they are a y
        // distance and a box width. ColumnsFor tests the same value, and the two must agree.
        if (w == -2.0) return store2d_point(plot, i, c1, c2, c1, c1, c3, c4, -1);
        return store2d_point(plot, i, c1, c2, c1 - 0.5 * c4, c1 + 0.5 * c4, c2 - c3, c2 + c3, 0);
      // The data holds the arrow's length along x and y, and the point stores its tip.
      case VECTOR: return store2d_point(plot, i, c1, c2, c1, c1 + c3, c2, c2 + c4, k);
      default:
        Restyle("This plot style does not work with 4 cols. Setting to yerrorbars", YERRORBARS);
        return store2d_point(plot, i, c1, c2, c1, c1, c3, c4, -1);
    }
  }
  if (j == 5) {
    if (style == CANDLESTICKS || style == FINANCEBARS) return store2d_point(plot, i, c1, c2, c1, c1, c3, c4, c5);
    if (style == RGBIMAGE) return StoreRgbPoint(plot, i, j, v);
    if (style != BOXERROR) Restyle("Unrecognized 5 column plot style; resetting to boxerrorbars", BOXERROR);
    return store2d_point(plot, i, c1, c2, c1 - 0.5 * c5, c1 + 0.5 * c5, c3, c4, 0);
  }
  switch (style) {
    case XYERRORBARS: case BOXXYERROR: case XYERRORLINES: return store2d_point(plot, i, c1, c2, c3, c4, c5, c6, 0);
    // The sixth column is a box width and counts when positive; otherwise both x extents stay at
    // x, as in the five-column form.
    case CANDLESTICKS: return store2d_point(plot, i, c1, c2, c6 > 0 ? c1 - 0.5 * c6 : c1, c1, c3, c4, c5);
    case RGBIMAGE: case RGBA_IMAGE: return StoreRgbPoint(plot, i, j, v);
    default:
      Restyle("This plot style not work with 6 cols. Setting to xyerrorbars", XYERRORBARS);
      return store2d_point(plot, i, c1, c2, c3, c4, c5, c6, 0);
  }
}

struct column_limits {
  int most, fewest;
};

// Returns the accepted number of using entries and, as a side effect, assigns axes to the extra
// columns. A column gets an axis when it is a position, such as a high value, and not when it is a
// distance. The upper limits include room for a colour column, so boxes accept 4 although
// StoreColumns uses at most 3 for them.
column_limits ColumnsFor(curve_points* plot, int specs) {
  switch (plot->plot_style) {
    case LINES: case IMPULSES: case DOTS: case HISTOGRAMS: return {3, 1};
    case FILLEDCURVES: df_axis[2] = plot->y_axis; return {3, 1};
    case POINTSTYLE: case LINESPOINTS: case BOXES: return {4, 1};
    case XERRORBARS: case XERRORLINES:
      if (specs == 4) df_axis[2] = df_axis[3] = plot->x_axis;
      return {4, 3};
    case YERRORBARS: case YERRORLINES:
      if (specs == 4) df_axis[2] = df_axis[3] = plot->y_axis;
      return {4, 3};
    case XYERRORBARS: case BOXXYERROR: case XYERRORLINES:
      if (specs > 5) {
        df_axis[2] = df_axis[3] = plot->x_axis;
        df_axis[4] = df_axis[5] = plot->y_axis;
      }
      return {7, 4};
    case BOXERROR:
      if ((specs == 4 && boxwidth == -2.0) || specs == 5) df_axis[2] = df_axis[3] = plot->y_axis;
      return {5, 3};
    case VECTOR: return {5, 4};
    case CANDLESTICKS: case FINANCEBARS:
      df_axis[2] = df_axis[3] = df_axis[4] = plot->y_axis;
      // ReadData clears z_axis beforehand; clearing it after this call would lose the setting.
      plot->z_axis = plot->y_axis;
      return plot->plot_style == CANDLESTICKS ? column_limits{6, 5} : column_limits{5, 5};
    case LABELPOINTS: expect_string(3); return {4, 3};
    case IMAGE: return {3, 3};
    case RGBIMAGE: return {6, 5};
    case RGBA_IMAGE: return {6, 6};
    case CIRCLES: return {4, 2};
    default: return {2, 1};
  }
}

// Closes the file on every way out of the reading.
struct file_scope {
  file_scope() = default;
  file_scope(file_scope const&) = delete;
  file_scope& operator=(file_scope const&) = delete;
  ~file_scope() { df_close(); }
};

// The points of one data element (its file open, `specs` using entries).
void ReadData(curve_points* plot, plot_list& list, int specs) {
  int const options_end = c_token;
  axis& xa = axis_array[plot->x_axis];
  // The first data plot on an x axis empties its autoscaled ends, so the range comes from the data
  // and not from the preset values. Later plots on the axis must find the bit set and keep what
  // was collected.
  if (!(list.uses[plot->x_axis] & USED_BY_DATA)) {
    if (xa.autoscale & AUTOSCALE_MIN) xa.min = HUGE_COORD;
    if (xa.autoscale & AUTOSCALE_MAX) xa.max = -HUGE_COORD;
  }
  file_scope const closing;
  if (xa.is_time && specs < 2) int_error(c_token, "Need full using spec for x time data");
  if (axis_array[plot->y_axis].is_time && specs < 1) int_error(c_token, "Need using spec for y time data");
  df_axis[0] = plot->x_axis;
  df_axis[1] = plot->y_axis;
  list.uses[plot->x_axis] |= USED_BY_DATA;
  list.uses[plot->y_axis] |= USED_BY_DATA;
  colorspec const& colour = plot->lp_properties.pm3d_color;
  bool const variable_colour = plot->lp_properties.l_type == LT_COLORFROMCOLUMN || colour.type == TC_Z ||
                               (colour.type == TC_RGB && colour.value < 0);
  plot->z_axis = AXIS_NONE;
  // With a single using entry the first column is the y value, so it has to be read by the y
  // axis's rules.
  if (specs == 1) df_axis[0] = df_axis[1];
  column_limits limits = ColumnsFor(plot, specs);
  // Overrides what the style asked for: the third column is the spline weight, whatever the plot
  // is drawn with.
  if (plot->plot_smooth == SMOOTH_ACSPLINES) {
    plot->z_axis = FIRST_Z_AXIS;
    df_axis[2] = FIRST_Z_AXIS;
    limits.most = 3;
  }
  if (specs > limits.most) int_error(NO_CARET, "Too many using specs for this style");
  // No using entries means the columns come as the file has them, so there is nothing to check
  // yet.
  if (specs > 0 && specs < limits.fewest) int_error(NO_CARET, "Not enough columns for this style");

  double v[MAXDATACOLS] = {};
  int i = 0;
  for (;;) {
    int j = df_readline(v, MAXDATACOLS);
    if (j == DF_END) break;
    // Checked before the code in j is examined, because undefined values and blank lines may also
    // take up a point.
    if (i >= plot->p_max) {
      if (i == 2147483647) int_error(NO_CARET, "too many points in plot");
      cp_extend(plot, cp_next_capacity(i));
    }
    double k = 0.0;
    // For these styles the last column is the colour and is taken off, so StoreColumns sees a
    // plain line. Boxes with x, y and colour arrive with j 3 and go on with j 2 and k set to the
    // third value.
    if (j > 0 && variable_colour) {
      int const need = plot->plot_style == BOXES ? 3 : plot->plot_style == CIRCLES ? 4 :
                       plot->plot_style == VECTOR ? 5 : 0;
      if (need) {
        if (j < need) int_error(NO_CARET, "Not enough columns for variable color");
        k = v[j - 1];
        --j;
      }
    }
    switch (j) {
      case DF_UNDEFINED_VALUE: plot->points[i++].type = UNDEFINED; continue;
      case DF_FIRST_BLANK_LINE:
        // The undefined point ends the current curve, so lines do not connect across a blank line.
        // Images have no curves and just read on.
        if (!IsImage(plot->plot_style)) plot->points[i++].type = UNDEFINED;
        continue;
      case DF_SECOND_BLANK_LINE: continue;
      case DF_MISSING_VALUE:
        // A missing value in a histogram still takes its row; otherwise later rows would be
        // stacked against the wrong rows of other plots.
        if (plot->plot_style == HISTOGRAMS) plot->points[i++].type = UNDEFINED;
        continue;
      case DF_KEY_TITLE_FOUND: df_set_key_title(plot); continue;
      case DF_KEY_TITLE_ABSENT: diag_puts("get_data: key title not found in requested column\n"); continue;
      case 0: int_error(options_end, "Bad data on line %d", df_line_number);
      case 1:
        // A lone value is y, and its x becomes the point number, which makes it an ordinary
        // two-column line.
        v[1] = v[0];
        v[0] = df_datum;
        j = 2;
        break;
      case 2: case 3:
        if (plot->plot_style != HISTOGRAMS) break;
        // Every using column of a histogram is a value; x is the point number.
        for (int c = j; c > 0; --c) v[c] = v[c - 1];
        v[0] = df_datum;
        ++j;
        break;
      default:
        if (j < 0 || j > MAXDATACOLS)
          int_error(c_token, "internal error : df_readline returned %d : datafile line %d", j, df_line_number);
        break;
    }
    StoreColumns(plot, i++, j, v, k, options_end);
  }
  // A blank line at the end of the file left a separator with no curve behind it.
  if (i > 0 && plot->points[i - 1].type == UNDEFINED) --i;
  plot->p_count = i;
  cp_extend(plot, i);
  if (i == 0) {
    int_warn(c_token - 1, "Skipping data file with no valid points");
    plot->plot_type = NODATA;
  }
  if (plot->plot_style == HISTOGRAMS) SettleHistogram(plot);
  if (plot->plot_style == RGBIMAGE || plot->plot_style == RGBA_IMAGE) {
    axis& cb = axis_array[COLOR_AXIS];
    // The colour parts of these images run from 0 to 255, so the autoscaled ends take that range
    // instead of one found from the data.
    if (cb.autoscale & AUTOSCALE_MIN) cb.min = 0;
    if (cb.autoscale & AUTOSCALE_MAX) cb.max = 255;
  }
  if (plot->plot_style == BOXES && i >= 2) {
    coordinate const* p = plot->points;
    // The outer boxes extend half the spacing beyond their points: x values 1 and 2 move the
    // minimum to 0.5. Both neighbours must be defined for the spacing to mean something.
    if ((xa.autoscale & AUTOSCALE_MIN) && p[0].type != UNDEFINED && p[1].type != UNDEFINED) {
      double const lo = p[0].x - (p[1].x - p[0].x) / 2;
      if (lo < xa.min) xa.min = lo;
    }
    int const n = i - 1;
    if ((xa.autoscale & AUTOSCALE_MAX) && p[n].type != UNDEFINED && p[n - 1].type != UNDEFINED) {
      double const hi = p[n].x + (p[n].x - p[n - 1].x) / 2;
      if (hi > xa.max) xa.max = hi;
    }
  }
  // Smoothing needs the complete set of points, and this comes after the raw data has already
  // widened the axes.
  if (plot->plot_type != NODATA) smooth_points(plot);
  if (IsImage(plot->plot_style)) {
    plot->image_mode = 0;
    plot_image_or_update_axes(plot, true);
  }
}

// A new record linked at the end of the chain.
curve_points* NewRecord(plot_list& list, int points) {
  // The caller gets a pointer into the chain, not ownership; cp_free on first_plot releases the
  // record later.
  curve_points* const plot = cp_alloc(points);
  *list.tail = plot;
  list.tail = &plot->next;
  return plot;
}

// The first pass: every element parsed into a record, data files read.
void ParseList(plot_list& list) {
  // One turn per list element. The inner loop steps over leading definitions, and the checks at
  // the end decide between the second half of a pair, another iteration and the next element.
  for (;;) {
    if (END_OF_COMMAND()) int_error(c_token, "function to plot expected");
    bool after_definition = false;
    if (!list.in_parametric) list.start_token = c_token;
    curve_points* made = nullptr;
    for (;;) {
      if (almost_equals(c_token, "newhist$ogram")) {
        HistogramSeparator(list);
        break;
      }
      if (is_definition(c_token)) {
        define();
        // A definition followed by a comma is an element of its own; otherwise the plot it belongs
        // to follows directly.
        if (equals(c_token, ",")) break;
        after_definition = true;
        if (END_OF_COMMAND()) int_error(c_token, "function to plot expected");
        continue;
      }
      (void)after_definition;
      // Set while the expression is compiled so that the dummy variable resolves to plot_func, and
      // cleared straight after so that the option expressions are not bound to it.
      dummy_func = &plot_func;
      char* const name = string_or_express(nullptr);
      dummy_func = nullptr;
      ++list.plot_num;
      given_options given;
      int specs = 0;
      if (!name) {
        // Flips on every function, so it is true after the first of a pair and false again after
        // the second.
        if (parametric) list.in_parametric = !list.in_parametric;
        made = NewRecord(list, samples_1 + 1);
        made->plot_type = FUNC;
        made->plot_style = func_style;
        made->filledcurves_options = filledcurves_opts_func;
        made->filledcurves_options.opt_given = false;
        made->lp_properties.use_palette = false;
        list.some_functions = true;
      } else {
        if (list.in_parametric) int_error(c_token, "previous parametric function not fully specified");
        // Owned at once: the record's allocation may fail next.
        std::unique_ptr<char, decltype(&std::free)> const owned(gp_strdup(name), &std::free);
        char* const file = owned.get();
        made = NewRecord(list, 100);
        made->plot_type = DATA;
        made->plot_style = data_style;
        made->plot_smooth = SMOOTH_NONE;
        made->filledcurves_options = filledcurves_opts_data;
        made->filledcurves_options.opt_given = false;
        made->lp_properties.use_palette = false;
        df_set_plot_mode(MODE_PLOT);
        made->token = c_token - 1;
        specs = df_open(file, MAXDATACOLS, made);
      }
      int const end_token = c_token - 1;
      // Reset for each element, because an "axes" option writes these globals and would otherwise
      // carry over to the next plot.
      x_axis = FIRST_X_AXIS;
      y_axis = FIRST_Y_AXIS;
      if (!END_OF_COMMAND()) ParseOptions(made, list, &given);
      CompleteOptions(made, list, given, end_token);
      bool const point_bit = HasBit(made->plot_style, STYLE_POINT_BIT);
      // Images take no line or point number, unreadable files always do.
      bool counted = !list.in_parametric && !IsImage(made->plot_style);
      made->token = c_token;  // where the smoothing's errors point
      if (made->plot_type == DATA) {
        // A file that could not be opened keeps its record as NODATA, so the second pass still
        // finds one record per element.
        if (specs < 0) {
          made->plot_type = NODATA;
          counted = true;
        } else {
          ReadData(made, list, specs);
        }
      } else if (!list.in_parametric) {
        list.uses[made->x_axis] |= USED_BY_FUNCTION;
        list.uses[made->y_axis] |= USED_BY_FUNCTION;
      }
      if (counted) {
        if (point_bit) ++list.point_num;
        ++list.line_num;
      }
      break;
    }
    if (list.in_parametric) {
      if (!equals(c_token, ",")) int_error(c_token, "parametric function not fully specified");
      ++c_token;
      continue;
    }
    // With an empty iteration the element was still parsed to get past its tokens. The record
    // stays in the chain without data, and there is no rewind.
    if (made && empty_iteration()) {
      made->plot_type = NODATA;
    } else if (next_iteration()) {
      // The element is parsed again from its first token with the iteration variable advanced,
      // which adds another record.
      c_token = list.start_token;
      continue;
    }
    if (!equals(c_token, ",")) break;
    ++c_token;
    check_for_iteration();
  }
}

void Sample(curve_points* plot, at_type* table, double t_min, double t_step) {
  int const n = samples_1;
  axis const& xa = axis_array[plot->x_axis];
  // On a log axis t is already in axis units, and the function needs the user value: in base 10, t
  // 2 evaluates the function at 100 and stores 2 as x. Equal steps in t therefore look equally
  // spaced.
  bool const log_x = !parametric && !polar && xa.log;
  double const ln_base = axis_ln_base(plot->x_axis);
  bool const absolute_box = boxwidth >= 0 && boxwidth_is_absolute;
  for (int i = 0; i < n; ++i) {
    coordinate& p = plot->points[i];
    double const t = t_min + i * t_step;
    double const x = log_x ? std::exp(ln_base * t) : t;
    Gcomplex(&plot_func.dummy_values[0], x, 0.0);
    gp_value a;
    evaluate_at(table, &a);
    // A result with an imaginary part larger than zero's tolerance has no place on the curve. The
    // sample is marked undefined, which breaks the line there.
    if (undefined || std::fabs(imag(&a)) > zero) {
      if (!undefined) gpfree_string(&a);
      p.type = UNDEFINED;
      continue;
    }
    double r = real(&a);
    gpfree_string(&a);
    p.z = -1;
    p.type = INRANGE;
    // The value is kept raw with no axis involved, since one function of the pair alone does not
    // make a point. MergeParametric stores both values on their axes.
    if (parametric) {
      p.x = t;
      p.y = r;
      if (absolute_box) p.z = 0;
    } else if (polar) {
      axis const& raxis = axis_array[R_AXIS];
      if (!(raxis.autoscale & AUTOSCALE_MAX) && r > raxis.max) p.type = OUTRANGE;
      if (!(raxis.autoscale & AUTOSCALE_MIN)) r -= raxis.min;
      double const px = r * std::cos(t * ang2rad), py = r * std::sin(t * ang2rad);
      if (absolute_box) {
        p.z = 0;
        double lo = 0, hi = 0;
        BoxExtents(plot->x_axis, px, boxwidth, &lo, &hi);
        // The extents work on a copy, so an edge off the axis does not mark the point itself.
        // Starting from the point's state keeps an out-of-range point from widening the axis.
        coord_type ignored = p.type;
        StoreValue(plot->x_axis, lo, &p.xlow, &ignored, plot->noautoscale, true);
        ignored = p.type;
        StoreValue(plot->x_axis, hi, &p.xhigh, &ignored, plot->noautoscale, true);
      }
      StoreValue(plot->x_axis, px, &p.x, &p.type, plot->noautoscale, false);
      if (p.type != UNDEFINED) StoreValue(plot->y_axis, py, &p.y, &p.type, plot->noautoscale, false);
    } else {
      // No range check on x: the samples were spread over the x range itself.
      p.x = t;
      if (plot->plot_style == BOXES && absolute_box) {
        p.z = 0;
        double lo = 0, hi = 0;
        BoxExtents(plot->x_axis, x, boxwidth, &lo, &hi);
        coord_type ignored = p.type;
        StoreValue(plot->x_axis, lo, &p.xlow, &ignored, plot->noautoscale, true);
        ignored = p.type;
        StoreValue(plot->x_axis, hi, &p.xhigh, &ignored, plot->noautoscale, true);
      } else if (plot->plot_style == CIRCLES) {
        p.xlow = t + 1;
        p.ylow = 0;
        p.xhigh = 360;
      }
      StoreValue(plot->y_axis, r, &p.y, &p.type, plot->noautoscale, false);
    }
  }
  plot->p_count = n;
}

// The second pass: every function sampled over its range.
void SampleFunctions(plot_list& list, int command_start) {
  double t_min = 0, t_max = 0, t_step = 0;
  if (polar || parametric) {
    for (int ax : {FIRST_X_AXIS, SECOND_X_AXIS}) {
      // In these modes x comes out of the functions, so its autoscaled ends start empty, unless
      // data has already filled them.
      if (list.uses[ax] & USED_BY_DATA) continue;
      axis& a = axis_array[ax];
      if (a.autoscale & AUTOSCALE_MIN) a.min = HUGE_COORD;
      if (a.autoscale & AUTOSCALE_MAX) a.max = -HUGE_COORD;
    }
    t_min = axis_array[T_AXIS].min;
    t_max = axis_array[T_AXIS].max;
    // The step divides by one less than the sample count so that the last sample falls on the
    // upper end: 0 to 10 with 101 samples gives 0.1.
    t_step = (t_max - t_min) / (samples_1 - 1);
  }
  // Replays the command from its beginning. The walk has to take the same turns as ParseList,
  // because records are matched to elements by order alone.
  c_token = command_start;
  check_for_iteration();
  bool in_parametric = false;
  std::size_t separator = 0;
  curve_points* plot = first_plot;
  int start_token = c_token;
  for (;;) {
    if (!in_parametric) start_token = c_token;
    for (;;) {
      if (is_definition(c_token)) {
        // Assignments run again so that each function sees the values in force at its place in the
        // list.
        define();
        if (equals(c_token, ",")) break;
        continue;
      }
      if (almost_equals(c_token, "newhist$ogram")) {
        if (separator >= list.separator_ends.size()) int_error(c_token, "plot list changed between passes");
        c_token = list.separator_ends[separator++];
        break;
      }
      if (!plot) int_error(c_token, "plot list changed between passes");
      x_axis = plot->x_axis;
      y_axis = plot->y_axis;
      dummy_func = &plot_func;
      at_type* table = nullptr;
      // Also evaluated for data elements, to move past the file name; their result is dropped, as
      // the file was read in the first pass.
      char* const name = string_or_express(&table);
      dummy_func = nullptr;
      // A function left without data by an empty iteration has type NODATA and is passed over
      // here.
      if (!name && plot->plot_type == FUNC) {
        if (parametric) in_parametric = !in_parametric;
        // Done per plot, as two functions may use different x axes. Parametric and polar plots
        // share the t range worked out above.
        if (!parametric && !polar) {
          t_min = axis_array[plot->x_axis].min;
          t_max = axis_array[plot->x_axis].max;
          axis_unlog_interval(plot->x_axis, &t_min, &t_max, true);
          t_step = (t_max - t_min) / (samples_1 - 1);
        }
        Sample(plot, table, t_min, t_step);
      }
      // Jumps behind the options recorded in the first pass, so they are not parsed a second time.
      c_token = plot->token;
      plot = plot->next;
      break;
    }
    if (in_parametric) {
      ++c_token;
      continue;
    }
    if (next_iteration()) {
      c_token = start_token;
      continue;
    }
    if (!equals(c_token, ",")) break;
    ++c_token;
    check_for_iteration();
  }
}

// Parametric pairs into single curves; the x halves move behind the drawn
// records, so the chain still frees them.
void MergeParametric(plot_list& list) {
  curve_points** link = &first_plot;
  curve_points* removed = nullptr;
  // Counts original records, so a merged pair takes off 2 and a data plot 1. It stops the walk
  // after the records of this command's list.
  int remaining = list.plot_num;
  while (*link && remaining > 0) {
    curve_points* const first = *link;
    if (first->plot_type != FUNC || !first->next) {
      link = &first->next;
      --remaining;
      continue;
    }
    curve_points* const second = first->next;
    bool const absolute_box = boxwidth >= 0 && boxwidth_is_absolute;
    for (int i = 0; i < second->p_count && i < first->p_count; ++i) {
      coordinate& p = second->points[i];
      // A curve point needs both coordinates, so either half can make it undefined.
      if (first->points[i].type == UNDEFINED || p.type == UNDEFINED) {
        p.type = UNDEFINED;
        continue;
      }
      // The first function's value becomes x and the second's y; up to here both were kept in
      // their record's y field.
      double x = first->points[i].y, y = p.y;
      int xa = second->x_axis, ya = second->y_axis;
      p.type = INRANGE;
      if (polar) {
        // In polar mode the first function gives the angle and the second the radius.
        double const theta = x * ang2rad;
        double r = y;
        axis const& raxis = axis_array[R_AXIS];
        if (!(raxis.autoscale & AUTOSCALE_MAX) && r > raxis.max) p.type = OUTRANGE;
        if (!(raxis.autoscale & AUTOSCALE_MIN)) r -= raxis.min;
        x = r * std::cos(theta);
        y = r * std::sin(theta);
        xa = first->x_axis;
        ya = first->y_axis;
      }
      if (absolute_box) {
        coord_type ignored = p.type;
        StoreValue(xa, x - 0.5 * boxwidth, &p.xlow, &ignored, second->noautoscale, true);
        ignored = p.type;
        StoreValue(xa, x + 0.5 * boxwidth, &p.xhigh, &ignored, second->noautoscale, true);
      }
      StoreValue(xa, x, &p.x, &p.type, second->noautoscale, false);
      if (p.type != UNDEFINED) StoreValue(ya, y, &p.y, &p.type, second->noautoscale, false);
    }
    *link = second;
    // The first half is pushed on a list of its own. The count drops with it, so drawing by
    // plot_num stops before these records.
    first->next = removed;
    removed = first;
    --list.plot_num;
    remaining -= 2;
    link = &second->next;
  }
  // Found from the last link onwards, since undrawn records may still follow it.
  if (removed) {
    curve_points** end = link;
    while (*end) end = &(*end)->next;
    *end = removed;
  }
  // The x range of parametric curves is known just now, after the pairs were stored;
  // SettleXBeforeFunctions leaves these modes alone.
  axis_checked_extend_empty_range(FIRST_X_AXIS, nullptr);
  if (list.uses[SECOND_X_AXIS]) axis_checked_extend_empty_range(SECOND_X_AXIS, nullptr);
}

// Copies the ends that are autoscaled and leaves an end fixed by the user as it is.
void TakeAutoscaledEnds(int to, int from) {
  axis& a = axis_array[to];
  axis const& b = axis_array[from];
  if (a.autoscale & AUTOSCALE_MIN) a.min = b.min;
  if (a.autoscale & AUTOSCALE_MAX) a.max = b.max;
}

// An end still at its starting value means that no usable point reached the axis.
void CheckDefined(int ax) {
  if (axis_array[ax].max == -HUGE_COORD || axis_array[ax].min == HUGE_COORD)
    int_error(NO_CARET, "all points undefined!");
}

// Finishes the four ranges in an order that matters: a used axis is checked and converted first,
// and an unused partner then copies the finished ends. The later copies handle the opposite case,
// where the secondary axis alone was used.
void SettleRanges(plot_list const& list) {
  if (!first_plot || list.plot_num == 0) int_error(c_token, "no functions or data to plot");
  bool const x_used = list.uses[FIRST_X_AXIS] != 0, x2_used = list.uses[SECOND_X_AXIS] != 0;
  bool const y_used = list.uses[FIRST_Y_AXIS] != 0, y2_used = list.uses[SECOND_Y_AXIS] != 0;
  if (!x_used && !x2_used && first_plot->plot_type == NODATA) int_error(NO_CARET, "No data in plot");
  if (x_used) {
    CheckDefined(FIRST_X_AXIS);
    axis_revert_and_unlog_range(FIRST_X_AXIS);
  }
  if (!x2_used) {
    TakeAutoscaledEnds(SECOND_X_AXIS, FIRST_X_AXIS);
    if (axis_array[SECOND_X_AXIS].autoscale == AUTOSCALE_NONE) axis_revert_and_unlog_range(SECOND_X_AXIS);
  } else {
    CheckDefined(SECOND_X_AXIS);
    axis_revert_and_unlog_range(SECOND_X_AXIS);
  }
  if (!x_used) TakeAutoscaledEnds(FIRST_X_AXIS, SECOND_X_AXIS);
  if (y_used) {
    axis_checked_extend_empty_range(FIRST_Y_AXIS, "all points y value undefined!");
    axis_revert_and_unlog_range(FIRST_Y_AXIS);
  }
  if (!y2_used) {
    TakeAutoscaledEnds(SECOND_Y_AXIS, FIRST_Y_AXIS);
    if (axis_array[SECOND_Y_AXIS].autoscale == AUTOSCALE_NONE) axis_revert_and_unlog_range(SECOND_Y_AXIS);
  } else {
    axis_checked_extend_empty_range(SECOND_Y_AXIS, "all points y2 value undefined!");
    axis_revert_and_unlog_range(SECOND_Y_AXIS);
  }
  if (!y_used) TakeAutoscaledEnds(FIRST_Y_AXIS, SECOND_Y_AXIS);
}

void SettleXBeforeFunctions(plot_list const& list) {
  if (parametric || polar) return;
  axis& x = axis_array[FIRST_X_AXIS];
  // Functions are sampled over x, so the range must exist before the second pass. When no data
  // supplied one it becomes -10 to 10; an end that is already set on the other side is replaced as
  // well.
  if (list.some_functions && list.uses[FIRST_X_AXIS] && (x.max == -HUGE_COORD || x.min == HUGE_COORD)) {
    x.min = -10;
    x.max = 10;
  }
  axis_checked_extend_empty_range(FIRST_X_AXIS, "x range is invalid");
  // Data on x2 gives that axis a range of its own; without it, functions on x2 are sampled over
  // the range of x.
  if (list.uses[SECOND_X_AXIS] & USED_BY_DATA)
    axis_checked_extend_empty_range(SECOND_X_AXIS, "x2 range is invalid");
  else
    TakeAutoscaledEnds(SECOND_X_AXIS, FIRST_X_AXIS);
}

// Runs one plot command from its list to the finished drawing. Earlier histograms and records go
// first, then come the two passes with the x range settled between them, and then the final
// ranges.
void eval_plots() {
  dummy_func_scope const scope;
  plot_list list;
  list.pattern_num = default_fillstyle.fillpattern;
  x_axis = FIRST_X_AXIS;
  y_axis = FIRST_Y_AXIS;
  histogram_rightmost = 0.0;
  free_histlist(&histogram_opts);
  init_histogram(nullptr, nullptr);
  cp_free(first_plot);
  // Cleared right after freeing, because an error while parsing leaves the function and first_plot
  // must not point to released records.
  first_plot = nullptr;
  volatile_data = false;
  int const command_start = c_token;
  check_for_iteration();
  ParseList(list);
  SettleXBeforeFunctions(list);
  if (list.some_functions) {
    list.tail = nullptr;  // the chain is complete
    SampleFunctions(list, command_start);
    if (parametric) MergeParametric(list);
  }
  SettleRanges(list);
  // Reached after parsing, sampling and range checks succeeded, so a command that failed does not
  // replace the replot line. Setting -1 marks the text as captured.
  if (plot_token >= 0) {
    m_capture(&replot_line, plot_token, c_token - 1);
    plot_token = -1;
    fill_gpval_string("GPVAL_LAST_PLOT", replot_line);
  }
  if (table_mode) {
    print_table(first_plot, list.plot_num);
  } else {
    do_plot(first_plot, list.plot_num);
    // Ranges are written back after drawing, so the values stored are the ones do_plot worked
    // with.
    for (int ax = 0; ax < AXIS_ARRAY_SIZE; ++ax) {
      if (!(axis_array[ax].range_flags & RANGE_WRITEBACK)) continue;
      set_writeback_min(ax);
      set_writeback_max(ax);
    }
    // Set after drawing has returned; a tabulated plot leaves the refresh state as it was.
    refresh_nplots = list.plot_num;
    refresh_ok = 2;
  }
  update_gpval_variables(1);
}

void PrepareAxis(int ax) {
  axis& a = axis_array[ax];
  a.autoscale = a.set_autoscale;
  a.min = a.set_min;
  a.max = a.set_max;
  // These axes collect their range from points, so autoscaled ends start reversed and empty. The x
  // and t axes keep their set values, because functions are sampled over them; ReadData empties x
  // when data comes first.
  bool const starts_empty = ax == FIRST_Y_AXIS || ax == SECOND_Y_AXIS || ax == R_AXIS || ax == COLOR_AXIS;
  if (starts_empty && (a.autoscale & AUTOSCALE_MIN)) a.min = HUGE_COORD;
  if (starts_empty && (a.autoscale & AUTOSCALE_MAX)) a.max = -HUGE_COORD;
  a.data_min = HUGE_COORD;
  a.data_max = -HUGE_COORD;
  a.reversed = (a.range_flags & RANGE_REVERSE) != 0;
}

// "[...]" for the axis; the first may name the dummy variable ("[t=0:5]").
void LeadingRange(int ax, char* dummy) {
  // A missing range is not an error: the axis keeps what PrepareAxis gave it, and the caller tries
  // the next axis.
  if (!equals(c_token, "[")) return;
  ++c_token;
  if (dummy && isletter(c_token) && equals(c_token + 1, "=")) {
    // At most 50 characters are asked for, and the caller's buffer has 51 to leave room for the
    // terminator.
    copy_str(dummy, c_token, 50);
    c_token += 2;
  }
  axis& a = axis_array[ax];
  a.autoscale = load_range(ax, &a.min, &a.max, a.autoscale);
  if (!equals(c_token, "]")) int_error(c_token, "']' expected");
  ++c_token;
  // Swapping makes sense when both ends are fixed. The range [5:0] becomes min 0 and max 5 with
  // the reversed flag, so that the later comparisons can rely on min being below max.
  bool const fixed = !(a.autoscale & AUTOSCALE_MIN) && !(a.autoscale & AUTOSCALE_MAX);
  if (fixed && a.min > a.max) {
    std::swap(a.min, a.max);
    a.reversed = true;
  } else {
    a.reversed = (a.range_flags & RANGE_REVERSE) != 0;
  }
}

}  // namespace

// Sets up axes, leading ranges and the dummy variable name, then hands over to eval_plots. The
// axes must be prepared first, since the ranges in the command override parts of that setup.
void plot2d_request() {
  if (!term) int_error(c_token, "use 'set term' to set terminal type first");
  if (parametric && std::strcmp(set_dummy_var[0], "u") == 0) std::strcpy(set_dummy_var[0], "t");
  for (int ax : {FIRST_X_AXIS, FIRST_Y_AXIS, SECOND_X_AXIS, SECOND_Y_AXIS, T_AXIS, R_AXIS, COLOR_AXIS})
    PrepareAxis(ax);
  char dummy[51] = "";
  // The ranges are recognised by position: x, y, x2, y2, with t in front in parametric and polar
  // mode.
  LeadingRange(parametric || polar ? T_AXIS : FIRST_X_AXIS, dummy);
  if (parametric || polar) LeadingRange(FIRST_X_AXIS, nullptr);
  LeadingRange(FIRST_Y_AXIS, nullptr);
  LeadingRange(SECOND_X_AXIS, nullptr);
  LeadingRange(SECOND_Y_AXIS, nullptr);
  for (int ax = 0; ax < AXIS_ARRAY_SIZE; ++ax) {
    axis& a = axis_array[ax];
    a.ticdef_.user = prune_dataticks(a.ticdef_.user);
    // If pruning left no user tics, an axis set to user tics would have none to show, so it
    // returns to computed ones.
    if (!a.ticdef_.user && a.ticdef_.type == TIC_USER) a.ticdef_.type = TIC_COMPUTED;
  }
  // A name given in the first range wins over the one from the settings, for this command.
  safe_strncpy(c_dummy_var[0], dummy[0] ? dummy : set_dummy_var[0], MAX_ID_LEN);
  eval_plots();
}

void parse_element_lp(lp_style_type* lp, int line_num, int point_num, bool point_style) {
  *lp = lp_style_type();
  lp->l_type = line_num;
  lp->l_width = 1.0;
  lp->p_type = point_num;
  lp->p_size = pointsize;
  // Applied before lp_parse, so what the command says explicitly overrides the line style.
  if (prefer_line_styles) lp_use_properties(lp, line_num + 1);
  lp_parse(lp, true, point_style);
  if (!END_OF_COMMAND() && isanumber(c_token)) {
    // A bare number sets line and point type together, and a second one changes the point type
    // alone, so "3 4" takes the line type from 3 and the point type from 4.
    lp->l_type = lp->p_type = style_index(int_expression());
    if (!END_OF_COMMAND() && isanumber(c_token)) lp->p_type = style_index(int_expression());
  }
}

}  // namespace zplot
