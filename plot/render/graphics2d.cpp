/*
 * Draws one complete 2D page: do_plot checks the ranges, starts the terminal, has LayoutPage find
 * the plot box and text anchors, then paints from back to front. LayoutPage works out margins in
 * order of dependency and finishes by storing the axis scales, so mapped coordinates are valid
 * only after it. Control then passes through grid, border, texts and objects to DrawPlot, which
 * picks the style routines for a curve. These share globals: plot_bounds and the anchors, the key
 * box, the stack heights of histograms, and x_axis and y_axis. The last two choose the axes that
 * map_x and map_y use, so they must be set before a curve or tic is drawn.
 */
#include "plot/render/graphics2d.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "plot/data/plot_records.h"
#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/scanner.h"
#include "plot/language/set.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_key.h"
#include "plot/language/set_label.h"
#include "plot/language/set_object.h"
#include "plot/language/set_styles.h"
#include "plot/language/streams.h"
#include "plot/language/style.h"
#include "plot/language/time.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/clip2d.h"
#include "plot/render/color_mapping.h"
#include "plot/render/image.h"
#include "plot/render/key2d.h"
#include "plot/render/key_layout.h"
#include "plot/render/palette.h"
#include "plot/render/placed_items.h"
#include "plot/render/plot_state.h"
#include "plot/render/pm3d.h"
#include "plot/render/styles2d.h"
#include "plot/render/term.h"
#include "plot/render/term_draw.h"
#include "plot/render/term_layer.h"
#include "plot/render/tics.h"

namespace zplot {

// Line counts of the page texts, refreshed by LayoutPage. They turn into room around the plot when
// multiplied by the character height.
int titlelin = 0, xlablin = 0, x2lablin = 0, ylablin = 0, y2lablin = 0, xticlin = 0, x2ticlin = 0;
// Text anchors in terminal units, set in step 22 of LayoutPage and read by WritePageTexts and
// WriteHistogramTitles. They stay valid only as long as plot_bounds does not move.
int title_y = 0, xlabel_y = 0, x2label_y = 0, ylabel_x = 0, ylabel_y = 0, y2label_x = 0, y2label_y = 0;
int time_x = 0, time_y = 0;
// Where the tic labels of the four axes sit, across the axis direction. place_grid hands them to
// axis_output_tics by address.
int xtic_y = 0, x2tic_y = 0, ytic_x = 0, y2tic_x = 0;
// Copied from keyT.visible for each page. It decides whether the key gets room, whether grid lines
// leave a gap for it and whether curves get entries.
bool lkey = false;
// The greatest radius reached by a polar tic circle, in data units. place_grid zeroes it,
// PolarCircle raises it, and the radial grid lines then use it as their length.
double largest_polar_circle = 0;

namespace {

constexpr double kPi = 3.14159265358979323846;

void Move(int x, int y) { term->move(static_cast<unsigned>(x), static_cast<unsigned>(y)); }
void Vector(int x, int y) { term->vector(static_cast<unsigned>(x), static_cast<unsigned>(y)); }
// The layer hook is optional: a terminal without layers leaves it null and simply paints in call
// order.
void Layer(int n) {
  if (term->layer) term->layer(n);
}


// Accepts a range in either direction, since min is greater than max on a reversed axis. Both ends
// count as inside, and a NaN is outside because every comparison with it fails.
bool InRange(int ax, double v) {
  axis const& a = axis_array[ax];
  return (v >= a.min && v <= a.max) || (v >= a.max && v <= a.min);
}

// The map of an extent value, or of the range end beyond which it lies.
int ClampedMap(int ax, double v) {
  axis const& a = axis_array[ax];
  if (InRange(ax, v)) return axis_map(ax, v);
  // The sign of the product tells which end was passed, also on reversed axes. For 0 to 10 and v =
  // 12 it is 2 * 10 = 20, so max is used. For the reversed range 10 to 0 it is 12 * -10 = -120, so
  // min is used, which is 10 there.
  return axis_map(ax, (v - a.max) * (a.max - a.min) >= 0 ? a.max : a.min);
}

// Unlike ClampedMap this stays in axis units, so plot_boxes can limit a value first and map it
// afterwards. A NaN passes through unchanged.
double ClampInto(int ax, double v) {
  axis const& a = axis_array[ax];
  double const lo = std::min(a.min, a.max);
  double const hi = std::max(a.min, a.max);
  return v < lo ? lo : (v > hi ? hi : v);
}

// A null pointer and an empty string both count as no text, so neither takes up room in the
// layout.
bool HasText(text_label const& l) { return l.text && *l.text; }

// ---- Layout ----

struct layout {
  // Terminal measures as whole numbers: page size, character cell height and width, and tic
  // lengths in the two directions.
  int XM, YM, V, H, VT, HT;
  bool can_rotate;
  // A rotated tic label counts as rotated only if the terminal can turn text; otherwise the layout
  // reserves room for a horizontal one.
  bool rot_x, rot_x2, rot_y, rot_y2;
  // Room needed by the page elements, in terminal units: heights for what lies above and below the
  // box, widths for what lies beside it. Zero means that the element is absent or takes no room.
  int title_h = 0, x2label_h = 0, x2ticlabel_h = 0, x2tic_h = 0, ttime_h = 0, ylabel_h = 0, y2label_h = 0;
  int xtic_h = 0, xticlabel_h = 0, xlabel_h = 0, btime_h = 0;
  int ytic_w = 0, ytic_h = 0, ylabel_w = 0, time_w = 0;
  int y2tic_w = 0, y2tic_h = 0, y2label_w = 0;
  int overhang = 0;
  int ytic_lines = 0, y2tic_lines = 0, time_lines = 0;
  bool vertical_time = false;
};

double OffsetY(position const& p, char const* what) {
  double x = 0, y = 0;
  map_position_r(&p, &x, &y, what);
  return y;
}
double OffsetX(position const& p, char const* what) {
  double x = 0, y = 0;
  map_position_r(&p, &x, &y, what);
  return x;
}

// Widens the first x and y ranges in axis_array itself, so a second call on the same ranges would
// widen them again. Offsets in graph units are fractions of the span: with y from 0 to 10, a
// bottom offset of 0.1 becomes 1 and min moves to -1. All four are converted before an edge moves,
// so they refer to the original span.
void ApplyAxisOffsets() {
  axis& xa = axis_array[FIRST_X_AXIS];
  axis& ya = axis_array[FIRST_Y_AXIS];
  double b = boff.y, t = toff.y, l = loff.x, r = roff.x;
  if (boff.scaley == graph) b *= std::fabs(ya.max - ya.min);
  if (toff.scaley == graph) t *= std::fabs(ya.max - ya.min);
  if (loff.scalex == graph) l *= std::fabs(xa.max - xa.min);
  if (roff.scalex == graph) r *= std::fabs(xa.max - xa.min);
  if (ya.max > ya.min) {
    ya.min -= b;
    ya.max += t;
  } else {
    // On a reversed axis max is the numerically lower end, so the bottom offset is taken from max
    // and the top offset is added to min. The range still grows at both ends.
    ya.max -= b;
    ya.min += t;
  }
  if (xa.max > xa.min) {
    xa.min -= l;
    xa.max += r;
  } else {
    xa.max -= l;
    xa.min += r;
  }
}

int TicFormatLines(int ax) {
  int lines = 0;
  label_width(axis_array[ax].formatstring, &lines);
  return lines;
}

// The callback has no return value to use, so the result comes back through the global
// widest_tic_strlen, which is zeroed first to drop the result of an earlier axis. The width is in
// characters; callers multiply it by the character width.
int WidestTicWidth(int ax) {
  widest_tic_strlen = 0;
  gen_tics(ax, widest_tic_callback);
  return widest_tic_strlen;
}

// Stores terminal units per axis unit: a range of 0 to 10 over 500 units gives 50. The span keeps
// its sign, so a reversed axis gets a negative scale. The second axes share the box of the first
// ones.
void SetAxisScales(bounding_box const& b) {
  for (int ax : {FIRST_Y_AXIS, SECOND_Y_AXIS}) {
    axis& a = axis_array[ax];
    a.term_per_unit = (b.ytop - b.ybot) / (a.max - a.min);
  }
  for (int ax : {FIRST_X_AXIS, SECOND_X_AXIS}) {
    axis& a = axis_array[ax];
    a.term_per_unit = (b.xright - b.xleft) / (a.max - a.min);
  }
  axis_set_graphical_range(FIRST_X_AXIS, b.xleft, b.xright);
  axis_set_graphical_range(FIRST_Y_AXIS, b.ybot, b.ytop);
  axis_set_graphical_range(SECOND_X_AXIS, b.xleft, b.xright);
  axis_set_graphical_range(SECOND_Y_AXIS, b.ybot, b.ytop);
}

// Estimates how far user tic labels stick out to the right of the box. Only user tics are
// examined, because their texts are already stored. With H = 10, an unrotated label of 10
// characters at x = 980 reaches 980 + 50 = 1030, so a right edge of 1000 gives an overhang of 30.
int XticOverhang(layout const& L) {
  axis& xa = axis_array[FIRST_X_AXIS];
  if (!xa.ticdef_.user) return 0;
  // The final scale is not set until step 23, so axis_map needs a provisional one from the current
  // edges. SetAxisScales overwrites it later.
  xa.term_per_unit = (plot_bounds.xright - plot_bounds.xleft) / (xa.max - xa.min);
  axis_set_graphical_range(FIRST_X_AXIS, plot_bounds.xleft, plot_bounds.xright);
  int widest = plot_bounds.xright;
  double const c = std::cos(xa.tic_rotate * kPi / 180.0);
  for (ticmark const* m = xa.ticdef_.user; m; m = m->next) {
    if (!m->label) continue;
    int half = term_coord(L.H * estimate_strlen(m->label) * c);
    if (!InRange(FIRST_X_AXIS, m->position)) continue;
    int const x = axis_map(FIRST_X_AXIS, axis_log_value_checked(FIRST_X_AXIS, m->position, "xtic"));
    // An unrotated label is taken as centred on its tic, so half of it lies to the right. A
    // rotated one counts with its full projection on the x direction.
    if (xa.tic_rotate == 0) half /= 2;
    // Limiting both terms to half of TERM_COORD_LIMIT keeps their sum from exceeding that limit,
    // even for a very long label.
    widest = std::max(widest, std::min(x, TERM_COORD_LIMIT / 2) + std::clamp(half, -TERM_COORD_LIMIT / 2, TERM_COORD_LIMIT / 2));
  }
  int overhang = widest - plot_bounds.xright;
  if (overhang > L.XM / 4) {
    int_warn(NO_CARET, "difficulty making room for xtic labels");
    // The overhang may take at most a quarter of the page width, so that one long label cannot
    // squeeze out the plot.
    overhang = L.XM / 4;
  }
  return overhang;
}

// Shrinks the box in one direction until height to width matches the requested ratio; it does not
// enlarge it. Zero means no request. An edge fixed by a screen margin stays put and the opposite
// edge moves; without one, both edges move inwards by the same amount.
void ApplyAspectRatio() {
  if (aspect_ratio == 0) return;
  axis const& xa = axis_array[FIRST_X_AXIS];
  axis const& ya = axis_array[FIRST_Y_AXIS];
  double required = aspect_ratio;
  // A negative ratio relates the lengths of the data units instead of the sides of the box. With
  // -1, x from 0 to 10 and y from 0 to 5, the sides must be as 5 to 10, so required becomes 0.5.
  if (required < 0 && xa.max != xa.min) required = -aspect_ratio * std::fabs((ya.max - ya.min) / (xa.max - xa.min));
  // Written as a negated test so that a NaN is refused along with ratios outside 0.01 to 100.
  if (!(required >= 0.01 && required <= 100.0)) return;
  bounding_box& b = plot_bounds;
  double const ratio = static_cast<double>(b.ytop - b.ybot) / (b.xright - b.xleft);
  // The tic sizes correct for terminals whose horizontal and vertical units differ in length.
  double const target = required * term->v_tic / term->h_tic;
  if (ratio > target) {
    int const height = term_coord((b.xright - b.xleft) * target);
    if (bmargin.scalex == screen)
      b.ytop = b.ybot + height;
    else if (tmargin.scalex == screen)
      b.ybot = b.ytop - height;
    else {
      // For a box of 400 by 400 and a target of 0.5, height is 200 and d is 100, so top and bottom
      // each move in by 100.
      int const d = (b.ytop - b.ybot - height) / 2;
      b.ybot += d;
      b.ytop -= d;
    }
  } else {
    int const width = term_coord((b.ytop - b.ybot) / target);
    if (lmargin.scalex == screen)
      b.xright = b.xleft + width;
    else if (rmargin.scalex == screen)
      b.xleft = b.xright - width;
    else {
      int const d = (b.xright - b.xleft - width) / 2;
      b.xleft += d;
      b.xright -= d;
    }
  }
}

// Reserves room for the page elements and sets plot_bounds, the text anchors and the axis scales.
// The order follows what depends on what: top and bottom come first, then the key and the y tics,
// then left and right from the width of the y tic labels, and only then the x tics. Some sizes are
// provisional and are corrected in a later step.
void LayoutPage(curve_points* plots, int count) {
  layout L;
  L.XM = static_cast<int>(term->xmax);
  L.YM = static_cast<int>(term->ymax);
  L.V = static_cast<int>(term->v_char);
  L.H = static_cast<int>(term->h_char);
  L.VT = static_cast<int>(term->v_tic);
  L.HT = static_cast<int>(term->h_tic);
  int const V = L.V, H = L.H, XM = L.XM, YM = L.YM;
  axis const& xa = axis_array[FIRST_X_AXIS];
  axis const& ya = axis_array[FIRST_Y_AXIS];
  axis const& x2a = axis_array[SECOND_X_AXIS];
  axis const& y2a = axis_array[SECOND_Y_AXIS];
  text_label const& xlabel = axis_label(FIRST_X_AXIS);
  text_label const& x2label = axis_label(SECOND_X_AXIS);
  text_label const& ylabel = axis_label(FIRST_Y_AXIS);
  text_label const& y2label = axis_label(SECOND_Y_AXIS);
  bounding_box& b = plot_bounds;

  // Step 4.
  L.can_rotate = term->text_angle(-270);
  L.rot_x = xa.tic_rotate != 0 && L.can_rotate;
  L.rot_x2 = x2a.tic_rotate != 0 && L.can_rotate;
  L.rot_y = ya.tic_rotate != 0 && L.can_rotate;
  L.rot_y2 = y2a.tic_rotate != 0 && L.can_rotate;
  lkey = keyT.visible;

  // Step 5.
  label_width(title.text, &titlelin);
  label_width(xlabel.text, &xlablin);
  label_width(x2label.text, &x2lablin);
  label_width(ylabel.text, &ylablin);
  label_width(y2label.text, &y2lablin);
  // A subscript or superscript in enhanced text reaches beyond the plain line, so the label gets
  // one extra line of room.
  if ((term->flags & TERM_ENHANCED_TEXT) && xlabel.text && std::strpbrk(xlabel.text, "_^")) ++xlablin;
  xticlin = xa.ticmode ? TicFormatLines(FIRST_X_AXIS) : 0;
  // User tics carry their own labels, so they need a line even where the axis format yields none.
  if (xticlin == 0 && xa.ticdef_.user) xticlin = 1;
  x2ticlin = x2a.ticmode ? TicFormatLines(SECOND_X_AXIS) : 0;
  L.ytic_lines = ya.ticmode ? TicFormatLines(FIRST_Y_AXIS) : 0;
  L.y2tic_lines = y2a.ticmode ? TicFormatLines(SECOND_Y_AXIS) : 0;
  label_width(timelabel.text, &L.time_lines);

  // Step 6: above the plot.
  if (titlelin) L.title_h = term_coord((titlelin + 1) * V + OffsetY(title.offset, "boundary"));
  if (x2lablin) {
    L.x2label_h = term_coord(x2lablin * V + OffsetY(x2label.offset, "boundary"));
    // Without tics there is no tic label row to separate this label from the border, so half a
    // line is added instead.
    if (!x2a.ticmode) L.x2label_h = term_coord(L.x2label_h + 0.5 * V);
  }
  // The width of rotated labels is not known yet, as the x2 tics are set up only in step 18. Five
  // characters stand in for it until step 20 puts in the measured width.
  if (x2a.ticmode & TICS_ON_BORDER) L.x2ticlabel_h = L.rot_x2 ? 5 * H : V * x2ticlin;
  // Only tics that point outwards take room here. They may belong to this axis or be the mirrored
  // tics of the opposite one.
  if (!x2a.tic_in && ((x2a.ticmode & TICS_ON_BORDER) ||
                      ((xa.ticmode & TICS_MIRROR) && (xa.ticmode & TICS_ON_BORDER))))
    L.x2tic_h = term_coord(L.VT * x2a.ticscale);
  if (HasText(timelabel) && !timelabel_bottom)
    L.ttime_h = term_coord((L.time_lines + 2) * V + OffsetY(timelabel.offset, "boundary"));
  if (!L.can_rotate && HasText(ylabel)) L.ylabel_h = term_coord(V * ylablin + OffsetY(ylabel.offset, "boundary"));
  if (!L.can_rotate && HasText(y2label)) L.y2label_h = term_coord(V * y2lablin + OffsetY(y2label.offset, "boundary"));

  // Step 7: top edge.
  b.ytop = static_cast<int>((ysize + yoffset) * static_cast<float>(YM - 1) + 0.5f);
  // Margins come in three kinds, here and on the other sides. A screen margin is a fraction of the
  // page and gives the edge directly: 0.9 with YM = 1001 puts the top at 900. Otherwise a value of
  // zero or more counts characters, and a negative one asks for the automatic size.
  if (tmargin.scalex == screen) {
    b.ytop = term_coord(tmargin.x * (YM - 1));
  } else if (tmargin.x >= 0) {
    b.ytop -= term_coord(tmargin.x * V + 0.5);
  } else {
    // Title and x2 label are stacked in the middle, y label and time stamp at the left, the y2
    // label at the right. These groups stand side by side, so only the tallest one decides the
    // room.
    int const room = std::max({L.title_h + L.x2label_h, L.ylabel_h + L.ttime_h, L.y2label_h});
    int total = L.x2tic_h + L.x2ticlabel_h + room;
    // A spare line is added only when there is text above the tics. A top with nothing at all gets
    // a small blank margin below instead.
    if (total > L.x2tic_h) total += V;
    b.ytop -= total;
    if (total == 0) b.ytop -= 2 * H;
  }

  // Step 8: first left and right edges.
  if (lmargin.scalex == screen)
    b.xleft = term_coord(lmargin.x * XM);
  else
    b.xleft = term_coord(static_cast<float>(XM) * xoffset + (lmargin.x >= 0 ? lmargin.x : 1.0) * H);
  // For automatic margins the left and right edges are only first estimates, with one and two
  // characters of space. They give the box a width to work with until steps 13 and 17 set the real
  // edges.
  if (rmargin.scalex == screen)
    b.xright = term_coord(rmargin.x * (XM - 1));
  else
    b.xright = term_coord(static_cast<float>(XM - 1) * (xsize + xoffset) - (rmargin.x >= 0 ? rmargin.x : 2.0) * H);

  // Step 9: below the plot.
  bool const x_zero_low = !InRange(FIRST_Y_AXIS, 0.0) || std::fabs(ya.min / (ya.max - ya.min)) < 0.05;
  // Tics drawn on the zero axis need room below the box only if that axis is at or near the
  // bottom. With y from -0.4 to 10 the share is 0.4 / 10.4 = 0.038, under 0.05, so room is kept;
  // from -1 to 9 it is 0.1 and none is.
  if ((xa.ticmode & TICS_ON_BORDER) || ((xa.ticmode & TICS_ON_AXIS) && x_zero_low))
    L.xticlabel_h = L.rot_x ? 5 * H : V * (xticlin + 1);
  if (!xa.tic_in && ((xa.ticmode & TICS_ON_BORDER) ||
                     ((x2a.ticmode & TICS_MIRROR) && (x2a.ticmode & TICS_ON_BORDER))))
    L.xtic_h = term_coord(L.VT * xa.ticscale);
  if (xlablin) {
    // The offset is subtracted because a positive one moves the label up towards the plot and so
    // reduces the room needed below.
    L.xlabel_h = term_coord((static_cast<float>(xlablin) + 0.2) * V - OffsetY(xlabel.offset, "boundary"));
    if (!xa.ticmode) L.xlabel_h = term_coord(L.xlabel_h + 0.5 * V);
  }
  if (HasText(timelabel) && timelabel_bottom)
    L.btime_h = term_coord(V * L.time_lines - OffsetY(timelabel.offset, "boundary"));
  b.ybot = static_cast<int>(static_cast<float>(YM) * yoffset);
  if (bmargin.scalex == screen) {
    b.ybot = term_coord(bmargin.x * YM);
  } else if (bmargin.x >= 0) {
    b.ybot = term_coord(b.ybot + bmargin.x * V + 0.5);
  } else {
    // A large upward offset can make the label or time height negative. Cutting these at zero
    // keeps them from eating into the room of the tics.
    int const total = L.xtic_h + L.xticlabel_h + std::max(L.xlabel_h, 0) + std::max(L.btime_h, 0);
    b.ybot += total;
    if (total == 0) b.ybot += 2 * H;
  }

  // Step 10.
  int const key_left_room = lkey ? size_key_2d(plots, count) : 0;

  // Step 11.
  setup_tics(FIRST_Y_AXIS, 20);
  // The y tics have to be set up before WidestTicWidth generates them in steps 12 and 14, and
  // after top and bottom are known.
  setup_tics(SECOND_Y_AXIS, 20);
  if (is_plot_with_palette()) {
    // The colour range is completed first and then checked for being empty, because the tics of
    // the colour axis are worked out from it.
    set_cbminmax();
    axis_checked_extend_empty_range(COLOR_AXIS, "All points of color axis undefined.");
    if (color_box.where != 'n') setup_tics(COLOR_AXIS, 20);
  }

  // Step 12: left of the plot.
  bool const y_zero_left = !InRange(FIRST_X_AXIS, 0.0) || std::fabs(xa.min / (xa.max - xa.min)) < 0.1;
  // The same test as for the bottom edge, with a limit of a tenth of the range. Rotated labels
  // take their line count as width; horizontal ones take the longest label plus two characters.
  if ((ya.ticmode & TICS_ON_BORDER) || ((ya.ticmode & TICS_ON_AXIS) && y_zero_left))
    L.ytic_w = L.rot_y ? (L.ytic_lines + 2) * V : (WidestTicWidth(FIRST_Y_AXIS) + 2) * H;
  if (!ya.tic_in && ((ya.ticmode & TICS_ON_BORDER) ||
                     ((y2a.ticmode & TICS_MIRROR) && (y2a.ticmode & TICS_ON_BORDER))))
    L.ytic_h = term_coord(L.HT * ya.ticscale);
  // The label is turned, so its lines add up to a width. The offset is subtracted since moving the
  // label right brings it closer to the plot.
  if (L.can_rotate && HasText(ylabel)) {
    L.ylabel_w = term_coord(ylablin * V - OffsetX(ylabel.offset, "boundary"));
    if (!ya.ticmode) L.ylabel_w = term_coord(L.ylabel_w + 0.5 * V);
  }
  L.vertical_time = L.can_rotate && timelabel_rotate;
  if (L.vertical_time && HasText(timelabel))
    L.time_w = term_coord((L.time_lines + 1.5) * V - OffsetX(timelabel.offset, "boundary"));

  // Step 13.
  if (lmargin.scalex != screen && lmargin.x < 0) {
    // The edge is computed afresh here: a key in the left margin keeps its room.
    int const bare = static_cast<int>(static_cast<float>(XM) * xoffset) + key_left_room;
    // The y label and a vertical time stamp share one column at the far left, so the wider of the
    // two is enough.
    b.xleft = bare + L.ytic_h + L.ytic_w + std::max(L.ylabel_w, L.time_w);
    if (!L.vertical_time) {
      int const off = term_coord(OffsetX(timelabel.offset, "boundary"));
      // A horizontal time stamp starts at the left end of the tic labels plus its offset, and this
      // keeps that start on the page. With tics 60 wide, an offset of -40 and xleft at 90 it would
      // start at -10; xleft becomes 60 + 40 = 100 and the start 0.
      if (b.xleft - (L.ytic_h + L.ytic_w) < -off) b.xleft = L.ytic_h + L.ytic_w - off;
    }
    // Nothing was reserved at the left, so a blank margin of two characters keeps the border off
    // the page edge or the key.
    if (b.xleft == bare) b.xleft += 2 * H;
    b.xleft = term_coord(b.xleft + 0.5 * H);
  }

  // Step 14.
  if (y2a.ticmode & TICS_ON_BORDER)
    L.y2tic_w = L.rot_y2 ? (L.y2tic_lines + 2) * V : (WidestTicWidth(SECOND_Y_AXIS) + 2) * H;

  // Step 15.
  L.overhang = XticOverhang(L);

  // Step 16.
  if (!y2a.tic_in && ((y2a.ticmode & TICS_ON_BORDER) ||
                      ((ya.ticmode & TICS_MIRROR) && (ya.ticmode & TICS_ON_BORDER))))
    L.y2tic_h = term_coord(L.HT * y2a.ticscale);
  if (L.can_rotate && HasText(y2label)) {
    L.y2label_w = term_coord(y2lablin * V + OffsetX(y2label.offset, "boundary"));
    if (!y2a.ticmode) L.y2label_w = term_coord(L.y2label_w + 0.5 * V);
  }

  // Step 17.
  if (rmargin.scalex != screen) {
    if (is_plot_with_colorbox()) {
      // The colour box takes a tenth of the current width plus three characters from the right
      // side. With where set to 'n' or 'u' no room is taken.
      if (color_box.where != 'n' && color_box.where != 'u')
        b.xright = term_coord(b.xright - 0.1 * (b.xright - b.xleft)) - 3 * H;
      color_box.xoffset = 0;
    }
    if (rmargin.x < 0) {
      // xoffset holds the old right edge for a moment, and subtracting the new one below leaves
      // the distance taken up by y2 tics and label. With xright at 900, tics of 60 and a label of
      // 20, the edge moves to 820 and xoffset becomes 80.
      color_box.xoffset = b.xright;
      b.xright -= L.y2tic_h + L.y2tic_w + std::max(L.y2label_w, 0);
      // The automatic edge stays at least two characters inside the right end of the plot's share
      // of the page.
      float const limit = static_cast<float>(XM - 1) * (xsize + xoffset) - static_cast<float>(2 * H);
      if (static_cast<float>(b.xright) > limit) b.xright = static_cast<int>(limit);
      color_box.xoffset -= b.xright;
      // Makes sure the space right of the box can hold the overhanging x tic labels.
      if (XM - b.xright < L.overhang) b.xright = XM - L.overhang;
      b.xright = term_coord(b.xright - H);
    }
  }

  // Step 18.
  setup_tics(FIRST_X_AXIS, 20);
  // Both x axes wait until the horizontal edges are found, just as the y axes waited for the
  // vertical ones.
  setup_tics(SECOND_X_AXIS, 20);

  // Step 19.
  ApplyAspectRatio();

  // Step 20: rotated tic labels from their real widths.
  if ((x2a.ticmode & TICS_ON_BORDER) && L.rot_x2) {
    double const s = std::sin(x2a.tic_rotate * kPi / 180.0);
    int const w = WidestTicWidth(SECOND_X_AXIS);
    bool const automatic = tmargin.scalex != screen && tmargin.x < 0;
    // The provisional height is given back before the measured one is taken. With H = 10, a widest
    // label of 8 characters and 90 degrees, 50 is returned and 80 taken, so the top drops by 30.
    // With a fixed margin the edge stays and only the height used for the anchors changes.
    if (automatic) b.ytop += L.x2ticlabel_h;
    L.x2ticlabel_h = s > 0 ? term_coord(s * w * H) : V;
    if (automatic) b.ytop -= L.x2ticlabel_h;
  }
  if ((xa.ticmode & TICS_ON_BORDER) && L.rot_x) {
    // For -270 and 90 degrees the formula would give -1, though both mean upright text, so the
    // full length is set directly. At -45 degrees it gives about 0.71. For s of zero or less the
    // provisional height is kept.
    double const s = (xa.tic_rotate == -270 || xa.tic_rotate == 90) ? 1.0 : std::sin(-xa.tic_rotate * kPi / 180.0);
    int const w = WidestTicWidth(FIRST_X_AXIS);
    bool const automatic = bmargin.scalex != screen && bmargin.x < 0;
    if (automatic) b.ybot -= L.xticlabel_h;
    if (s > 0) L.xticlabel_h = term_coord(V + s * w * H);
    if (automatic) b.ybot += L.xticlabel_h;
  }

  // Step 21.
  if (b.ytop < b.ybot) std::swap(b.ytop, b.ybot);

  // Step 22: anchors.
  x2label_y = b.ytop + L.x2tic_h + L.x2ticlabel_h + L.x2label_h;
  // When tic labels and some text both lie above the box, one more line separates them. The title
  // is placed relative to x2label_y and moves up with it.
  if (L.x2ticlabel_h && (L.x2label_h || L.title_h)) x2label_y += V;
  title_y = x2label_y + L.title_h;
  ylabel_y = b.ytop + L.x2tic_h + L.x2ticlabel_h + L.ylabel_h;
  y2label_y = b.ytop + L.x2tic_h + L.x2ticlabel_h + L.y2label_h;
  // Goes down to the lower end of the label area and back up by the label's own lines, which gives
  // the upper edge of the label. With ybot 100, V = 10, tic labels 20 high and a one-line label 12
  // high this is 100 - 32 + 12 = 80.
  xlabel_y = term_coord(b.ybot - (L.xtic_h + L.xlabel_h + L.xticlabel_h) + (xlablin + 0.2) * V);
  ylabel_x = b.xleft - L.ytic_h - L.ytic_w;
  if (L.can_rotate && HasText(ylabel)) ylabel_x -= L.ylabel_w;
  y2label_x = b.xright + L.y2tic_w + L.y2tic_h;
  // Taking the plain line height off y2label_w leaves just the offset and any half-line gap, so
  // the anchor is the near side of the text.
  if (L.can_rotate && HasText(y2label)) y2label_x += L.y2label_w - y2lablin * V;
  if (L.vertical_time) {
    time_x = b.xleft - (L.ytic_h + L.ytic_w + L.time_w);
    // A vertical stamp is aligned with the outer texts: at the bottom with the lower end of the x
    // label area, at the top with the title area.
    time_y = timelabel_bottom ? xlabel_y + L.xlabel_h - L.btime_h : x2label_y - L.x2label_h - L.title_h + L.ttime_h;
  } else {
    time_x = b.xleft - (L.ytic_h + L.ytic_w) + term_coord(OffsetX(timelabel.offset, "boundary"));
    if (timelabel_bottom)
      time_y = b.ybot - (L.btime_h + L.xtic_h + L.xlabel_h + L.xticlabel_h) + V;
    else if (L.ylabel_h > 0)
      time_y = ylabel_y + L.ttime_h;
    else
      time_y = b.ytop + L.x2tic_h + L.x2ticlabel_h + L.ttime_h + H;
  }
  xtic_y = b.ybot - L.xtic_h - (L.rot_x ? H : V);
  x2tic_y = b.ytop + L.x2tic_h + (L.rot_x2 ? H : L.x2ticlabel_h);
  ytic_x = b.xleft - L.ytic_h - (L.rot_y ? L.ytic_w - V : H);
  y2tic_x = b.xright + L.y2tic_h + (L.rot_y2 ? V : H);

  // Step 23.
  term->text_angle(0);
  // The scales are taken from the final edges. Moving plot_bounds after this line would leave
  // every mapped point out of step with the border.
  SetAxisScales(b);

  // Step 24.
  if (lkey) place_key_2d();
}

// ---- Texts of the page ----

struct text_colour {
  // A scope guard for one label: the constructor applies its colour and enhanced-text setting, the
  // destructor undoes both on any way out of the scope. It keeps a reference, so the label must
  // outlive it.
  explicit text_colour(text_label const& l) : label(l) {
    ignore_enhanced(l.noenhanced);
    apply_pm3dcolor(&l.textcolor);
  }
  ~text_colour() {
    reset_textcolor(&label.textcolor);
    ignore_enhanced(false);
  }
  // A copy would reset the colour a second time, while the first holder still needs it.
  text_colour(text_colour const&) = delete;
  text_colour& operator=(text_colour const&) = delete;
  text_label const& label;
};

void Write(int x, int y, char const* text, int hor, int vert, int angle, char const* font) {
  write_multiline(static_cast<unsigned>(x), static_cast<unsigned>(y), text, hor, vert, angle, font);
}

// Writes axis labels, title and time stamp at the anchors found by LayoutPage. Labels are centred
// on the box with their own offset added, and an absent text is skipped before any colour is
// touched.
void WritePageTexts() {
  bounding_box const& b = plot_bounds;
  int const half_v = static_cast<int>(term->v_char / 2);
  int const mid_y = (b.ybot + b.ytop) / 2;
  int const mid_x = (b.xleft + b.xright) / 2;
  auto offset = [](text_label const& l, double* x, double* y) { map_position_r(&l.offset, x, y, "doplot"); };

  if (text_label const& l = axis_label(FIRST_Y_AXIS); HasText(l)) {
    text_colour const c(l);
    double ox, oy;
    offset(l, &ox, &oy);
    // text_angle both tests and switches the terminal, so it must be set back to 0 after the
    // rotated text. If the terminal refuses, the label is written horizontally at ylabel_y, for
    // which LayoutPage kept room above the box.
    if (term->text_angle(l.rotate)) {
      Write(ylabel_x + half_v, term_coord(mid_y + oy), l.text, CENTRE, 0, l.rotate, l.font);
      term->text_angle(0);
    } else {
      Write(ylabel_x, ylabel_y, l.text, LEFT, 0, 0, l.font);
    }
  }
  if (text_label const& l = axis_label(SECOND_Y_AXIS); HasText(l)) {
    text_colour const c(l);
    double ox, oy;
    offset(l, &ox, &oy);
    if (term->text_angle(l.rotate)) {
      Write(y2label_x + half_v - 1, term_coord(mid_y + oy), l.text, CENTRE, 0, l.rotate, l.font);
      term->text_angle(0);
    } else {
      Write(y2label_x, y2label_y, l.text, RIGHT, 0, 0, l.font);
    }
  }
  auto centred = [&](text_label const& l, int y) {
    if (!HasText(l)) return;
    text_colour const c(l);
    double ox, oy;
    offset(l, &ox, &oy);
    Write(term_coord(mid_x + ox), y, l.text, CENTRE, 0, 0, l.font);
  };
  centred(axis_label(FIRST_X_AXIS), xlabel_y - half_v);
  centred(title, title_y - half_v);
  centred(axis_label(SECOND_X_AXIS), x2label_y - half_v - 1);

  if (HasText(timelabel)) {
    constexpr std::size_t size = 1025;
    // Freed also when writing it raises an engine error.
    std::unique_ptr<char, void (*)(void*)> const owned(static_cast<char*>(gp_alloc(size, "timelabel.text")), std::free);
    char* const text = owned.get();
    // A zero result is treated as no text: the buffer becomes an empty string before it is used
    // below.
    if (format_time_stamp(text, size, timelabel.text) == 0) text[0] = '\0';
    if (timelabel_rotate && term->text_angle(-270)) {
      // The upright stamp begins at the anchor when it belongs to the bottom and ends there when
      // it belongs to the top, so in both cases it runs along the plot.
      Write(time_x + half_v, time_y, text, timelabel_bottom ? LEFT : RIGHT, 0, -270, timelabel.font);
      term->text_angle(0);
    } else {
      Write(time_x, time_y - half_v, text, LEFT, timelabel_bottom ? 2 : 0, 0, timelabel.font);
    }
  }
}

// Puts the title of each histogram under the middle of its x extent: one from 0 to 4 is titled at
// 2. The head of the list, histogram_opts, holds the common offset and is not a histogram itself,
// so the walk starts at next.
void WriteHistogramTitles() {
  int const V = static_cast<int>(term->v_char);
  for (histogram_style* h = histogram_opts.next; h; h = h->next) {
    if (!h->title_text || !*h->title_text) continue;
    double ox = 0, oy = 0;
    map_position_r(&histogram_opts.title_offset, &ox, &oy, "histogram");
    int const x = map_x((h->start + h->end) * 0.5) + term_coord(ox);
    int const y = term_coord(xlabel_y + V * 0.25 + term_coord(oy));
    apply_pm3dcolor(&h->title_color);
    Write(x, y, h->title_text, CENTRE, 2, 0, h->title_font);
    reset_textcolor(&h->title_color);
  }
}

// Sorts the points of a noautoscale curve anew against the ranges as they stand after layout. The
// drawing routines rely on these types to decide what to clip. Undefined points keep their type,
// as they have no usable position.
void MarkAgainstFinalRanges(curve_points* plot) {
  for (int i = 0; i < plot->p_count; ++i) {
    coordinate& p = plot->points[i];
    if (p.type == UNDEFINED) continue;
    p.type = InRange(plot->x_axis, p.x) && InRange(plot->y_axis, p.y) ? INRANGE : OUTRANGE;
  }
}

// Expects x_axis, y_axis and the line properties to be set for this curve, as do_plot does. In the
// combined styles the order matters, since later strokes cover earlier ones: points go on top of
// their lines and bars.
void DrawPlot(curve_points* plot) {
  if (plot->plot_type == NODATA) return;
  switch (plot->plot_style) {
    case LINES: plot_lines(plot); break;
    case POINTSTYLE: plot_points(plot); break;
    case IMPULSES: plot_impulses(plot); break;
    case LINESPOINTS:
      plot_lines(plot);
      plot_points(plot);
      break;
    case DOTS: plot_dots(plot); break;
    case XERRORBARS:
    case YERRORBARS:
    case XYERRORBARS:
      plot_bars(plot);
      plot_points(plot);
      break;
    case BOXXYERROR:
    case BOXES: plot_boxes(plot, axis_array[y_axis].term_zero_pos); break;
    case BOXERROR:
      // With bar_layer 1 the error bars are drawn after the boxes and stay visible on a fill; with
      // other values the boxes cover them.
      if (bar_layer == 1) {
        plot_boxes(plot, axis_array[y_axis].term_zero_pos);
        plot_bars(plot);
      } else {
        plot_bars(plot);
        plot_boxes(plot, axis_array[y_axis].term_zero_pos);
      }
      break;
    case STEPS: plot_steps(plot); break;
    case FSTEPS: plot_fsteps(plot); break;
    case HISTEPS: plot_histeps(plot); break;
    case VECTOR: plot_vectors(plot); break;
    case CANDLESTICKS: plot_c_bars(plot); break;
    case FINANCEBARS: plot_f_bars(plot); break;
    case XERRORLINES:
    case YERRORLINES:
    case XYERRORLINES:
      plot_lines(plot);
      plot_bars(plot);
      plot_points(plot);
      break;
    case FILLEDCURVES: plot_filledcurves(plot); break;
    case PM3DSURFACE:
      std::fputs("** warning: can't use pm3d for 2d plots -- please unset pm3d\n", engine_diagnostics());
      break;
    case LABELPOINTS:
      // The first node of the list is passed over; the labels to draw begin at its successor.
      if (plot->labels) place_labels(plot->labels->next, 99, true);
      break;
    case HISTOGRAMS: plot_histogram(plot); break;
    case IMAGE:
    case RGBIMAGE:
    case RGBA_IMAGE:
      plot->image_mode = plot->plot_style == IMAGE ? 0 : (plot->plot_style == RGBIMAGE ? 1 : 2);
      plot_image_or_update_axes(plot, false);
      break;
    case CIRCLES: plot_circles(plot); break;
    default: break;
  }
}

}  // namespace

// ---- Tics, grid and border ----

namespace {

// The user tic nearest to `pos` lies within `limit` terminal units.
bool NearUserTic(int ax, int pos, ticmark const* user, int limit) {
  axis const& a = axis_array[ax];
  double const ln = axis_ln_base(ax);
  for (ticmark const* m = user; m; m = m->next) {
    double v = m->position;
    // On a log axis user tics are stored as plain values, while axis_map expects logarithms: 1000
    // with base 10 becomes 3. The check of ln guards the division.
    if (a.log && ln != 0) v = std::log(v) / ln;
    // The wider type keeps the difference of two extreme positions from overflowing.
    long long const d = static_cast<long long>(axis_map(ax, v)) - pos;
    // The limit itself is excluded, so a limit of 3 matches distances up to 2.
    if (d > -limit && d < limit) return true;
  }
  return false;
}

void TicLabel(int ax, int x, int y, char const* text, char const* what) {
  axis const& a = axis_array[ax];
  double ox = 0, oy = 0;
  map_position_r(&a.ticdef_.offset, &ox, &oy, what);
  if (a.ticdef_.textcolor.type != 0) apply_pm3dcolor(&a.ticdef_.textcolor);
  Write(x + term_coord(ox), y + term_coord(oy), text, tic_hjust, tic_vjust, rotate_tics, a.ticdef_.font);
  // The label may have changed the colour. The next tic mark is drawn with the border's
  // properties, so they are put back here.
  term_apply_lp_properties(&border_lp);
}

// The polar circle through (place, 0) or (0, place), in 63 steps of 0.1 rad.
void PolarCircle(double place, bool from_x) {
  // Cosine and sine of the 0.1 rad step. The point is turned by this fixed rotation again and
  // again, which saves calls to cos and sin; 63 steps make 6.3 rad, just past a full turn of about
  // 6.283, so the circle closes.
  constexpr double c = 0.9950041652780257, s = 0.09983341664682815;
  largest_polar_circle = std::max(largest_polar_circle, std::fabs(place));
  double px = from_x ? place : 0, py = from_x ? 0 : place;
  int lx = map_x(px), ly = map_y(py);
  if (from_x)
    ly = map_y(0);
  else
    lx = map_x(0);
  if (!from_x) clip_move(lx, ly);
  for (int i = 0; i < 63; ++i) {
    double const nx = px * c - py * s;
    double const ny = px * s + py * c;
    px = nx;
    py = ny;
    int const x = map_x(px), y = map_y(py);
    if (from_x)
      draw_clip_line(lx, ly, x, y);
    else
      clip_vector(x, y);
    lx = x;
    ly = y;
  }
}

// A grid line at `at` from `lo` to `hi`, left out where the key lies across
// it: `at` strictly inside [at_lo, at_hi], the key spanning [key_lo, key_hi].
void GridLine(bool vertical, int at, int lo, int hi, int at_lo, int at_hi, int key_lo, int key_hi) {
  auto segment = [&](int from, int to) {
    if (vertical) {
      Move(at, from);
      Vector(at, to);
    } else {
      Move(from, at);
      Vector(to, at);
    }
  };
  // The gap is made only if the key is shown, the line passes strictly between the key's sides and
  // the key overlaps the line's length.
  bool const across = lkey && at > at_lo && at < at_hi && key_hi > lo && key_lo < hi;
  if (!across) return segment(lo, hi);
  // For a line from 100 to 900 and a key from 600 to 800 the pieces are 100 to 600 and 800 to 900.
  // Where the key reaches past an end of the line, the piece on that side is dropped.
  if (key_lo > lo) segment(lo, key_lo);
  if (key_hi < hi) segment(key_hi, hi);
}

}  // namespace

// Draws one x tic with its grid line, mirror mark and label. A null text marks a minor tic, which
// uses the smaller scale. The caller must have set x_axis and y_axis to the pair being drawn,
// since map_x reads the current axis.
void xtick2d_callback(int ax, double place, char const* text, lp_style_type grid, ticmark const* userlist) {
  axis const& a = axis_array[ax];
  double const length = static_cast<double>(term->v_tic) * tic_direction * (text ? a.ticscale : a.miniticscale);
  int const x = map_x(place);
  // A user tic close by takes over the label. The length was computed before this line, so the
  // mark keeps its major size although its text is gone.
  if (userlist && NearUserTic(x_axis, x, userlist, 3)) text = nullptr;
  // The grid line goes to its own layer with its own properties. Layer and border properties are
  // restored afterwards, because the tic mark is drawn next.
  if (grid.l_type > LT_NODRAW) {
    Layer(3);
    term_apply_lp_properties(&grid);
    if (polar_grid_angle != 0)
      PolarCircle(place, true);
    else
      GridLine(true, x, plot_bounds.ybot, plot_bounds.ytop, key_bounds.xleft, key_bounds.xright, key_bounds.ybot,
               key_bounds.ytop);
    term_apply_lp_properties(&border_lp);
    Layer(4);
  }
  int const len = term_coord(length);
  Move(x, tic_start);
  Vector(x, tic_start + len);
  // A negative tic_mirror means no mirrored mark. The length is subtracted so that the mirrored
  // tic points the same way, inwards or outwards, relative to its own border.
  if (tic_mirror >= 0) {
    Move(x, tic_mirror);
    Vector(x, tic_mirror - len);
  }
  if (text) TicLabel(ax, x, tic_text, text, "xtics");
}

// The counterpart of xtick2d_callback with the directions exchanged: horizontal marks scaled by
// h_tic, and a label dropped when a user tic lies within one unit instead of two.
void ytick2d_callback(int ax, double place, char const* text, lp_style_type grid, ticmark const* userlist) {
  axis const& a = axis_array[ax];
  double const length = static_cast<double>(term->h_tic) * tic_direction * (text ? a.ticscale : a.miniticscale);
  int const y = map_y(place);
  if (userlist && NearUserTic(y_axis, y, userlist, 2)) text = nullptr;
  if (grid.l_type > LT_NODRAW) {
    Layer(3);
    term_apply_lp_properties(&grid);
    if (polar_grid_angle != 0)
      PolarCircle(place, false);
    else
      GridLine(false, y, plot_bounds.xleft, plot_bounds.xright, key_bounds.ybot, key_bounds.ytop, key_bounds.xleft,
               key_bounds.xright);
    term_apply_lp_properties(&border_lp);
    Layer(4);
  }
  int const len = term_coord(length);
  Move(tic_start, y);
  Vector(tic_start + len, y);
  if (tic_mirror >= 0) {
    Move(tic_mirror, y);
    Vector(tic_mirror - len, y);
  }
  if (text) {
    axis const& b = axis_array[ax];
    double ox = 0, oy = 0;
    map_position_r(&b.ticdef_.offset, &ox, &oy, "ytics");
    if (b.ticdef_.textcolor.type != 0) apply_pm3dcolor(&b.ticdef_.textcolor);
    Write(tic_text + term_coord(ox), y + term_coord(oy), text, tic_hjust, tic_vjust, rotate_tics, b.ticdef_.font);
    term_apply_lp_properties(&border_lp);
  }
}

// Draws tics and grid of the four axes. The current axes are switched to the second pair for its
// tics, as the callbacks map through them, and then set back to the first pair. The polar rays
// come last because their length is known only after the circles have been drawn.
void place_grid() {
  term_apply_lp_properties(&border_lp);
  largest_polar_circle = 0;
  x_axis = FIRST_X_AXIS;
  y_axis = FIRST_Y_AXIS;
  axis_output_tics(FIRST_Y_AXIS, &ytic_x, FIRST_X_AXIS, ytick2d_callback);
  axis_output_tics(FIRST_X_AXIS, &xtic_y, FIRST_Y_AXIS, xtick2d_callback);
  x_axis = SECOND_X_AXIS;
  y_axis = SECOND_Y_AXIS;
  axis_output_tics(SECOND_Y_AXIS, &y2tic_x, SECOND_X_AXIS, ytick2d_callback);
  axis_output_tics(SECOND_X_AXIS, &x2tic_y, SECOND_Y_AXIS, xtick2d_callback);
  x_axis = FIRST_X_AXIS;
  y_axis = FIRST_Y_AXIS;

  // A non-positive or non-finite angle would never reach a full turn.
  double const a = polar_grid_angle;
  if (a == 0 || !(a > 0) || !std::isfinite(a)) return;
  int const ox = map_x(0), oy = map_y(0);
  term_apply_lp_properties(&grid_lp);
  // Bounds the work for a very small angle, which would otherwise ask for a huge number of lines.
  constexpr int max_lines = 3600;
  double theta = 0;
  for (int n = 0; n < max_lines; ++n) {
    // The first angle at or past 6.29 is still drawn before the loop ends. A step of 0.1 thus
    // gives rays at 0, 0.1 and so on up to 6.3.
    bool const last = !(theta < 6.29);
    draw_clip_line(ox, oy, map_x(largest_polar_circle * std::cos(theta)), map_y(largest_polar_circle * std::sin(theta)));
    if (last) break;
    // Multiplying afresh instead of adding up keeps rounding errors from growing with the number
    // of rays.
    theta = (n + 1) * a;
  }
}

// Walks round the box from the top left corner: left side down, bottom, right side up, then top.
// The table lists the sides in this order with their bits in draw_border and the corner where each
// ends. Only with all four bits set is the border one closed path.
void plot_border() {
  bounding_box const& b = plot_bounds;
  term_apply_lp_properties(&border_lp);
  bool const all = (draw_border & 15) == 15;
  if (all) newpath();
  Move(b.xleft, b.ytop);
  struct side {
    int bit, axis;
    bool vertical;
    int fixed, ex, ey;
    bool use_max;
  } const sides[] = {
      {2, FIRST_Y_AXIS, true, b.xleft, b.xleft, b.ybot, true},
      {1, FIRST_X_AXIS, false, b.ybot, b.xright, b.ybot, false},
      {8, SECOND_Y_AXIS, true, b.xright, b.xright, b.ytop, true},
      {4, SECOND_X_AXIS, false, b.ytop, b.xleft, b.ytop, false},
  };
  for (side const& s : sides) {
    // For a side that is switched off the pen still moves to its end corner, because the next side
    // starts from wherever the pen is.
    if (!(draw_border & s.bit)) {
      Move(s.ex, s.ey);
      continue;
    }
    axis const& a = axis_array[s.axis];
    // A range-limited side covers only the span of the data. use_max picks the starting end so
    // that it is drawn in the direction of the walk, and the pen then goes on to the corner.
    if (a.ticdef_.rangelimited) {
      int const from = axis_map(s.axis, s.use_max ? a.data_max : a.data_min);
      int const to = axis_map(s.axis, s.use_max ? a.data_min : a.data_max);
      if (s.vertical) {
        Move(s.fixed, from);
        Vector(s.fixed, to);
      } else {
        Move(from, s.fixed);
        Vector(to, s.fixed);
      }
      Move(s.ex, s.ey);
    } else {
      Vector(s.ex, s.ey);
    }
  }
  if (all) closepath();
}

// ---- Styles ----

void plot_lines(curve_points* plot) {
  // Starting as undefined makes the first visible point begin a new line instead of joining to a
  // stale pen position.
  int prev = UNDEFINED;
  coordinate const* const pts = plot->points;
  for (int i = 0; i < plot->p_count; ++i) {
    coordinate const& p = pts[i];
    // Called for points of every type, so a colour change is taken up even when the point itself
    // is not drawn.
    check_for_variable_color(plot, &p);
    double ex, ey;
    switch (p.type) {
      case INRANGE: {
        int const x = map_x(p.x), y = map_y(p.y);
        if (prev == INRANGE) {
          Vector(x, y);
        } else if (prev == OUTRANGE) {
          if (clip_lines1) {
            // The line comes in from outside, so it starts where the segment from the previous
            // point crosses the border. Without clip_lines1 that segment is left out and the pen
            // just moves to the point.
            edge_intersect(pts, i, &ex, &ey);
            Move(map_x(ex), map_y(ey));
            Vector(x, y);
          } else {
            Move(x, y);
          }
        } else {
          Move(x, y);
          // A stroke of zero length, so that a lone point between gaps still produces a drawing
          // command.
          Vector(x, y);
        }
        break;
      }
      case OUTRANGE:
        if (prev == INRANGE) {
          if (clip_lines1) {
            edge_intersect(pts, i, &ex, &ey);
            Vector(map_x(ex), map_y(ey));
          }
        } else if (prev == OUTRANGE && clip_lines2) {
          // Both ends are outside, yet the segment may cross the box. lx and ly receive the two
          // crossings, and a miss draws nothing.
          double lx[2], ly[2];
          if (two_edge_intersect(pts, i, lx, ly)) {
            Move(map_x(lx[0]), map_y(ly[0]));
            Vector(map_x(lx[1]), map_y(ly[1]));
          }
        }
        break;
      default:
        break;
    }
    // Recording undefined points too is what breaks the line at a gap.
    prev = p.type;
  }
}

void plot_points(curve_points* plot) {
  int const interval = plot->lp_properties.p_interval;
  bool const every = plot->plot_style == LINESPOINTS && interval != 0;
  bool const own_size = plot->plot_style == POINTSTYLE || plot->plot_style == LINESPOINTS;
  bounding_box const& b = plot_bounds;
  for (int i = 0; i < plot->p_count; ++i) {
    // Keeps indices 0, 3, 6 for an interval of 3, and the same ones for -3, since a remainder of
    // zero does not depend on the sign. The index counts undefined points as well, so gaps do not
    // shift the pattern.
    if (every && i % interval != 0) continue;
    coordinate const& p = plot->points[i];
    if (p.type != INRANGE) continue;
    int const x = map_x(p.x), y = map_y(p.y);
    // With clip_points on, a symbol must fit entirely: its centre has to stay p_width and p_height
    // away from the border. do_plot sets both for the page.
    if (clip_points && (x < b.xleft + p_width || x > b.xright - p_width || y < b.ybot + p_height ||
                        y > b.ytop - p_height))
      continue;
    if (own_size) {
      if (plot->lp_properties.p_size == PTSZ_VARIABLE) term->pointsize(pointsize * p.z);
      // A negative interval first paints a symbol in the background colour to clear the line
      // behind the point, then restores the curve's properties for the real symbol.
      if (plot->plot_style == LINESPOINTS && interval < 0) {
        term->linetype(LT_BACKGROUND);
        term->point(static_cast<unsigned>(x), static_cast<unsigned>(y), 6);
        term_apply_lp_properties(&plot->lp_properties);
      }
    }
    check_for_variable_color(plot, &p);
    term->point(static_cast<unsigned>(x), static_cast<unsigned>(y), plot->lp_properties.p_type);
  }
}

namespace {

// Half a tic length, for example 5 for an h_tic of 10. Small terminals get 1, so the unit does not
// round down to zero.
int ErrorBarUnit() { return term->h_tic >= 4 ? static_cast<int>(term->h_tic / 2) : 1; }

void Segment(double x1, double y1, double x2, double y2) {
  Move(term_coord(x1), term_coord(y1));
  Vector(term_coord(x2), term_coord(y2));
}

void YErrorBar(curve_points const* plot, coordinate const& p, int index, int u, double bs) {
  double cx = p.x, half = 0;
  bool const hist = plot->plot_style == HISTOGRAMS && plot->histogram;
  if (hist) {
    histogram_style const& h = *plot->histogram;
    double const g = histogram_opts.gap, c = h.clusters;
    // Places the bar in its cluster by the same formula as plot_boxes, so the two must change
    // together. With gap 2, 2 clusters, start 0 and sequence 1, index 0 at x = 0 gives k = 1 and
    // cx = 0.5 + (0 + 1 + 1) / 4 = 1. Index 1 at x = 1 gives k = 4 and cx = 2, one unit further
    // on.
    double const k = (g + c - 1) * index + plot->histogram_sequence;
    cx = h.start + 0.5 + (p.x + k + std::trunc(g / 2)) / (g + c);
    half = (p.xhigh - p.xlow) / (2 * (g + c));
  }
  if (!InRange(x_axis, cx) || !InRange(y_axis, p.y)) return;
  int const X = map_x(cx), Y = map_y(p.y);
  if (!InRange(y_axis, p.yhigh) && !InRange(y_axis, p.ylow)) {
    // Both ends lie beyond the same border, so nothing of the bar is visible. Ends beyond opposite
    // borders map to different positions, and the bar is drawn across the box.
    if (ClampedMap(y_axis, p.yhigh) == ClampedMap(y_axis, p.ylow)) return;
  }
  int const high = ClampedMap(y_axis, p.yhigh), low = ClampedMap(y_axis, p.ylow);
  int left, right;
  if (hist) {
    left = map_x(cx - half);
    right = map_x(cx + half);
  } else {
    left = ClampedMap(x_axis, p.xlow);
    right = ClampedMap(x_axis, p.xhigh);
    if (!InRange(x_axis, p.xlow) && !InRange(x_axis, p.xhigh) && left == right) return;
  }
  if (polar) {
    double const dx = static_cast<double>(right) - left, dy = static_cast<double>(high) - low;
    double const r = u * pointsize;
    // In polar plots a bar shorter than about 2.1 symbol radii (the root of 4.5) is left out, as
    // the symbol would hide most of it.
    if (dx * dx + dy * dy <= 4.5 * r * r) return;
    if (left == right) {
      // An upright bar is drawn in two parts that leave a gap of one symbol radius on either side
      // of the point.
      Segment(X, low, X, Y - pointsize * u);
      Segment(X, Y + pointsize * u, X, high);
    } else {
      Segment(left, low, right, high);
    }
    if (bs > 0) {
      // The direction (1, s) is at right angles to the bar: the product with (right - left, high -
      // low) is zero. Dividing by the root of s * s + 1 gives the end marks a half length of bs *
      // u whatever the slope. The tiny addend avoids dividing by zero for a level bar.
      double const s = (static_cast<double>(left) - right) / (static_cast<double>(high) - low + 1e-10);
      double const d = bs * u / std::sqrt(s * s + 1);
      Segment(left + d, low + d * s, left - d, low - d * s);
      Segment(right + d, high + d * s, right - d, high - d * s);
    }
    return;
  }
  Move(X, low);
  Vector(X, high);
  // A negative bar size draws end marks over the full x extent of the point, a positive one marks
  // of fixed width, and zero none.
  if (bs < 0) {
    Segment(left, low, right, low);
    Segment(left, high, right, high);
  } else if (bs > 0) {
    double const w = bs * u;
    Segment(X - w, low, X + w, low);
    Segment(X - w, high, X + w, high);
  }
}

// The horizontal counterpart, without histogram or polar handling. End marks appear only for a
// positive bar size.
void XErrorBar(coordinate const& p, int u, double bs) {
  if (!InRange(y_axis, p.y)) return;
  int const Y = map_y(p.y);
  int const left = ClampedMap(x_axis, p.xlow), right = ClampedMap(x_axis, p.xhigh);
  if (!InRange(x_axis, p.xlow) && !InRange(x_axis, p.xhigh) && left == right) return;
  Move(left, Y);
  Vector(right, Y);
  if (bs > 0) {
    double const w = bs * u;
    Segment(left, Y - w, left, Y + w);
    Segment(right, Y - w, right, Y + w);
  }
}

}  // namespace

// Styles with errors in both directions make two full passes over the points, y bars first. Points
// marked out of range are passed on too, since the helpers test the ranges themselves. The index
// goes along because clustered histograms need it to find the bar's place.
void plot_bars(curve_points* plot) {
  int const s = plot->plot_style;
  bool const y_pass = s == YERRORBARS || s == XYERRORBARS || s == BOXERROR || s == YERRORLINES ||
                      s == XYERRORLINES || s == FILLEDCURVES || s == HISTOGRAMS;
  bool const x_pass = s == XERRORBARS || s == XYERRORBARS || s == XERRORLINES || s == XYERRORLINES;
  int const u = ErrorBarUnit();
  double const bs = bar_size;
  if (y_pass)
    for (int i = 0; i < plot->p_count; ++i)
      if (plot->points[i].type != UNDEFINED) YErrorBar(plot, plot->points[i], i, u, bs);
  if (x_pass)
    for (int i = 0; i < plot->p_count; ++i)
      if (plot->points[i].type != UNDEFINED) XErrorBar(plot->points[i], u, bs);
}

namespace {

// The stack heights ready for `count` stacks, the restarted ones zeroed.
void PrepareStacks(curve_points const* plot) {
  // Type 1 stacks the curves of a histogram on one another, so heights start again only with its
  // first curve. Type 2 piles the values of one curve into a single column and starts again for
  // every curve.
  if (histogram_opts.type == 1 && plot->histogram_sequence == 0) stack_count = 0;
  if (histogram_opts.type == 2) stack_count = 0;
  int const need = plot->p_count;
  if (need <= 0) return;
  if (!stackheight || need > stack_count) {
    std::size_t const bytes = static_cast<std::size_t>(need) * sizeof(coordinate);
    // Dividing back reveals a multiplication that wrapped round, before too small a block could be
    // requested.
    if (bytes / sizeof(coordinate) != static_cast<std::size_t>(need)) int_error(NO_CARET, "out of memory");
    auto* const grown = static_cast<coordinate*>(gp_realloc(stackheight, bytes, "stackheight array"));
    stackheight = grown;
  }
  // Only entries from stack_count upwards are cleared, which keeps the heights of earlier curves.
  // A restart works by setting the count to 0 above, so that the whole used part is zeroed here.
  for (int i = stack_count; i < need; ++i) {
    stackheight[i] = coordinate{};
  }
  stack_count = std::max(stack_count, need);
}

// Returns a signed distance from the point to a box side. delta is the signed distance to the
// neighbour: -1 with a relative width of 0.5 gives -0.25. An absolute width ignores delta, so left
// has to supply the sign. A negative width means none was set, and the box reaches halfway to the
// neighbour.
double HalfWidth(double w, double delta, bool absolute, bool left) {
  if (w < 0) return delta * 0.5;
  if (absolute) return (left ? -0.5 : 0.5) * w;
  return w * delta * 0.5;
}

}  // namespace

// For each point this finds the sides, then base and top, shifts them for histograms, clamps them
// to the ranges and finally fills and outlines the box. base_y is a terminal position, while top
// stays in axis units until it is clamped.
void plot_boxes(curve_points* plot, int base_y) {
  bool const hist = plot->plot_style == HISTOGRAMS && plot->histogram;
  int const type = histogram_opts.type;
  if (hist && (type == 1 || type == 2)) PrepareStacks(plot);
  double const w = boxwidth;
  bool const absolute = boxwidth_is_absolute;
  coordinate const* const pts = plot->points;
  int const n = plot->p_count;
  for (int i = 0; i < n; ++i) {
    coordinate const& p = pts[i];
    if (p.type == UNDEFINED) continue;
    double xl, xr;
    // A z of zero or more means that xlow and xhigh already hold the sides. A negative z has them
    // worked out from the neighbours.
    if (p.z >= 0) {
      xl = p.xlow;
      xr = p.xhigh;
    } else {
      bool const has_prev = i > 0 && pts[i - 1].type != UNDEFINED;
      bool const has_next = i + 1 < n && pts[i + 1].type != UNDEFINED;
      double dl = has_prev ? HalfWidth(w, pts[i - 1].x - p.x, absolute, true) : (absolute && w >= 0 ? w * -0.5 : 0);
      double const dr = has_next ? HalfWidth(w, pts[i + 1].x - p.x, absolute, false) : -dl;
      // A missing or undefined neighbour is replaced by mirroring the other side. For a first
      // point at 1 with the next at 3 and no width set, dr is 1 and dl becomes -1, so the box runs
      // from 0 to 2.
      if (!has_prev) dl = -dr;
      xl = p.x + dl;
      xr = p.x + dr;
    }
    int B;
    double top;
    if (plot->plot_style == BOXXYERROR) {
      B = ClampedMap(y_axis, p.ylow);
      top = p.yhigh;
    } else {
      B = base_y;
      top = p.y;
    }
    if (hist) {
      histogram_style const& h = *plot->histogram;
      int slot = -1;
      if (type == 3 || type == 4) {
        double const g = histogram_opts.gap, c = h.clusters;
        // Shifts both sides into the cluster slot with the formula used in YErrorBar, which keeps
        // error bars centred on their boxes.
        double const k = (g + c - 1) * i + plot->histogram_sequence;
        xl = h.start + 0.5 + (xl + k + std::trunc(g / 2)) / (g + c);
        xr = h.start + 0.5 + (xr + k + std::trunc(g / 2)) / (g + c);
      } else if (type == 1) {
        xl += h.start;
        xr += h.start;
        slot = i;
      } else if (type == 2) {
        // All values of the curve share one column at the histogram's start plus the curve's
        // sequence number, so the sides do not depend on the point.
        xl = h.start - 0.5 * boxwidth + plot->histogram_sequence;
        xr = h.start + 0.5 * boxwidth + plot->histogram_sequence;
        slot = 0;
        // Within one column the curve cannot tell the parts apart, so the colour follows the row
        // index i. A negative startcolor counts as 0 here.
        int const first = std::max(0, h.startcolor);
        if (prefer_line_styles) {
          lp_style_type ls;
          lp_use_properties(&ls, first + i + 1);
          apply_pm3dcolor(&ls.pm3d_color);
        } else {
          term->linetype(first + i);
        }
        plot->fill_properties.fillpattern = h.startcolor + i;
      }
      if (slot >= 0 && slot < stack_count) {
        double base;
        // Positive and negative values are stacked apart, upwards in yhigh and downwards in ylow.
        // The values 3, 2 and -1 give boxes from 0 to 3, 3 to 5 and 0 to -1.
        if (p.y >= 0) {
          base = stackheight[slot].yhigh;
          stackheight[slot].yhigh += p.y;
        } else {
          base = stackheight[slot].ylow;
          stackheight[slot].ylow += p.y;
        }
        top = p.y + base;
        B = map_y(ClampInto(y_axis, base));
      }
    }
    // Clamping comes before mapping, so a box that reaches past the range is cut off at the
    // border.
    int const T = map_y(ClampInto(y_axis, top));
    int const L = map_x(ClampInto(x_axis, xl));
    int const R = map_x(ClampInto(x_axis, xr));
    if (plot->plot_style == BOXES) check_for_variable_color(plot, &p);
    fill_style_type const& fs = plot->fill_properties;
    if (fs.fillstyle != FS_EMPTY && term->fillbox) {
      // fillbox wants a corner and sizes, so the smaller coordinates are chosen, which also suits
      // reversed axes. Both edges belong to the box, hence the added 1: 10 to 19 is 10 wide.
      term->fillbox(style_from_fill(&fs), static_cast<unsigned>(std::min(L, R)), static_cast<unsigned>(std::min(B, T)),
                    static_cast<unsigned>(std::abs(R - L) + 1), static_cast<unsigned>(std::abs(T - B) + 1));
      if (!need_fill_border(&fs)) continue;
    }
    newpath();
    Move(L, B);
    Vector(L, T);
    Vector(R, T);
    Vector(R, B);
    Vector(L, B);
    closepath();
    // The outline may have been drawn in its own border colour. The curve's line type and palette
    // colour are restored before the next box is filled.
    if (term->fillbox && fs.border_color.type != 0) {
      term->linetype(plot->lp_properties.l_type);
      if (plot->lp_properties.use_palette) apply_pm3dcolor(&plot->lp_properties.pm3d_color);
    }
  }
}

// ---- The page ----

void do_plot(curve_points* plots, int count) {
  // Layout, steps 1 to 3.
  x_axis = FIRST_X_AXIS;
  // The first pair is the default for everything that maps coordinates before a curve chooses its
  // own axes.
  y_axis = FIRST_Y_AXIS;
  ApplyAxisOffsets();
  // Tested after the offsets, which may have changed the ranges, and before the terminal starts,
  // so a failure leaves no half-open page. The layout divides by these spans.
  if (axis_array[FIRST_X_AXIS].min == axis_array[FIRST_X_AXIS].max) int_error(NO_CARET, "x_min should not equal x_max!");
  if (axis_array[FIRST_Y_AXIS].min == axis_array[FIRST_Y_AXIS].max) int_error(NO_CARET, "y_min should not equal y_max!");
  term_initialise();
  term_start_plot();
  // Has to come before LayoutPage, which asks whether the palette and colour box are in use when
  // it sets up tics and the right margin.
  set_plot_with_palette(0, 1);
  LayoutPage(plots, count);
  // The symbol size in terminal units, used by plot_points to keep symbols off the border.
  p_width = term_coord(pointsize * term->h_tic);
  p_height = term_coord(pointsize * term->v_tic);

  // Drawing.
  clip_area = &plot_bounds;
  bool const palette = is_plot_with_palette();
  if (palette) make_palette();
  place_objects(first_object, -1, 2);
  screen_ok = false;
  Layer(1);
  // Layers -1 and 0 put the grid behind the curves; layer 1 is handled after the curve loop.
  if (grid_layer == -1 || grid_layer == 0) place_grid();
  // The zero axes are drawn pair by pair, with the current axes switched to match. The first pair
  // is selected here whether or not the grid was drawn.
  x_axis = FIRST_X_AXIS;
  y_axis = FIRST_Y_AXIS;
  axis_draw_2d_zeroaxis(FIRST_X_AXIS, FIRST_Y_AXIS);
  axis_draw_2d_zeroaxis(FIRST_Y_AXIS, FIRST_X_AXIS);
  x_axis = SECOND_X_AXIS;
  y_axis = SECOND_Y_AXIS;
  axis_draw_2d_zeroaxis(SECOND_X_AXIS, SECOND_Y_AXIS);
  axis_draw_2d_zeroaxis(SECOND_Y_AXIS, SECOND_X_AXIS);
  if (draw_border) plot_border();
  WritePageTexts();
  // The colour box also needs a terminal that can set colours. Both places that draw it share this
  // condition.
  bool const colour_box = is_plot_with_colorbox() && term->set_color;
  if (colour_box && color_box.layer == 0) draw_color_smooth_box(0);
  place_objects(first_object, 0, 2);
  place_labels(first_label, 0, false);
  place_arrows(0);
  Layer(2);

  key_cursor key;
  // The cursor carries the position of the next key entry from curve to curve, so the frame must
  // be drawn before the loop begins.
  if (lkey) key = draw_key_frame_2d();
  curve_points* plot = plots;
  // Stops at whichever comes first, the count or the end of the list.
  for (int i = 0; i < count && plot; ++i, plot = plot->next) {
    Layer(6);
    x_axis = plot->x_axis;
    y_axis = plot->y_axis;
    if (plot->plot_style == HISTOGRAMS && prefer_line_styles)
      lp_use_properties(&plot->lp_properties, plot->lp_properties.l_type + 1);
    term_apply_lp_properties(&plot->lp_properties);
    bool const entry = lkey && begin_key_entry_2d(plot, key);
    // Done just before drawing, when the ranges no longer change.
    if (plot->noautoscale) MarkAgainstFinalRanges(plot);
    DrawPlot(plot);
    if (entry) end_key_entry_2d(plot, key);
    Layer(7);
  }

  // From here on come the items that belong in front of the curves. The border is drawn a second
  // time for border_layer 1, since curves and fills may have painted over the first one.
  if (grid_layer == 1) place_grid();
  if (draw_border && border_layer == 1) plot_border();
  if (colour_box && color_box.layer == 1) draw_color_smooth_box(0);
  place_objects(first_object, 1, 2);
  place_labels(first_label, 1, false);
  WriteHistogramTitles();
  place_arrows(1);
  if (palette && term->previous_palette) term->previous_palette();
  term_end_plot();
}

}  // namespace zplot
