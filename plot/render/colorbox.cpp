// The colour box: the palette's legend with its border, tics and label.
#include <algorithm>
#include <cmath>

#include "plot/data/datafile.h"
#include "plot/language/reset_steps.h"
#include "plot/language/set.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_label.h"
#include "plot/language/set_styles.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/color_mapping.h"
#include "plot/render/graph3d_draw.h"
#include "plot/render/graph3d_project.h"
#include "plot/render/palette.h"
#include "plot/render/placed_items.h"
#include "plot/render/styles2d.h"
#include "plot/render/term.h"
#include "plot/render/tics.h"

namespace zplot {

namespace {

// Where the box of the page being drawn lies, for the tic callback.
bounding_box box;

// Number of strips the colour range is painted in.
constexpr int kSteps = 128;

// A negative position would wrap to a huge one in the unsigned terminal calls, so it is held at 0.
unsigned U(int v) { return static_cast<unsigned>(std::max(v, 0)); }

bool Vertical() { return color_box.rotation != 'h'; }

// Outward tics point away from the box: +1, inward -1.
double Outward(axis const& a) { return a.tic_in ? -1.0 : 1.0; }

// The box is on a 3D page; the map view places it through the projection.
bool gOn3dPage = false;
reset_default const on_3d_page_default(gOn3dPage, reset_kind::run_end);

// An offset in terminal units: on a 3D page through its view.
void MapOffset(position const* pos, double* x, double* y, char const* what) {
  // The 3D branch delivers whole terminal units, which are widened to double so that callers can
  // treat both kinds of page alike.
  if (!gOn3dPage) {
    map_position_r(pos, x, y, what);
    return;
  }
  int ix = 0, iy = 0;
  map3d_position_r(pos, &ix, &iy, what);
  *x = ix;
  *y = iy;
}

void PlaceUser() {
  double w = 0, h = 0;
  // Three ways to read the user's position: through the 2D coordinate systems, as plain fractions
  // of the page on a 3D plot, or through the projection on a map. Size is added to the origin
  // afterwards, so a negative size can turn the box over.
  if (!gOn3dPage) {
    map_position(&color_box.origin, &box.xleft, &box.ybot, "cbox");
    map_position_r(&color_box.size, &w, &h, "cbox");
  } else if (!splot_map) {
    // Page fractions whatever the positions' coordinate systems.
    box.xleft = term_coord(term->xmax * color_box.origin.x + 0.5);
    box.ybot = term_coord(term->ymax * color_box.origin.y + 0.5);
    w = term_coord((term->xmax - 1.0) * color_box.size.x + 0.5);
    h = term_coord((term->ymax - 1.0) * color_box.size.y + 0.5);
  } else {
    double x = 0, y = 0;
    map3d_position_double(&color_box.origin, &x, &y, "cbox");
    box.xleft = term_coord(x);
    box.ybot = term_coord(y);
    MapOffset(&color_box.size, &w, &h, "cbox");
  }
  box.xright = term_coord(box.xleft + w);
  box.ytop = term_coord(box.ybot + h);
}

void PlaceDefault() {
  if (gOn3dPage && !splot_map) {
    box.xleft = term_coord(0.709 * xscaler + xmiddle);
    box.xright = term_coord(0.778 * xscaler + xmiddle);
    box.ybot = term_coord(-0.147 * yscaler + ymiddle);
    box.ytop = term_coord(0.497 * yscaler + ymiddle);
  } else if (gOn3dPage) {
    // Beside the map: a twentieth of the x range wide, a fortieth away.
    axis const& xa = axis_array[FIRST_X_AXIS];
    axis const& ya = axis_array[FIRST_Y_AXIS];
    // On a reversed axis range is negative, so the box still lands beyond the max end. An x range
    // of 0 to 200 puts it between 205 and 215.
    double const range = xa.max - xa.min;
    map3d_xy(xa.max + 0.025 * range, ya.min, base_z, &box.xleft, &box.ybot);
    map3d_xy(xa.max + 0.075 * range, ya.max, ceiling_z, &box.xright, &box.ytop);
  } else {
    position origin;
    origin.scalex = origin.scaley = graph;
    origin.x = 1.025;
    map_position(&origin, &box.xleft, &box.ybot, "cbox");
    box.xleft = term_coord(static_cast<double>(box.xleft) + color_box.xoffset);
    position size;
    size.scalex = size.scaley = graph;
    size.x = 0.05;
    size.y = 1.0;
    double w = 0, h = 0;
    map_position_r(&size, &w, &h, "cbox");
    box.xright = term_coord(box.xleft + w);
    box.ytop = term_coord(box.ybot + h);
  }
  if (!Vertical()) return;
  axis const& cb = axis_array[COLOR_AXIS];
  // Mirrored outward tics stick out of the box's left side, towards the plot, so the box moves
  // right by their length. Inward tics give d < 0 and need no room. The same is then done for the
  // mirrored tics of the first y axis.
  int d = term_coord(Outward(cb) * cb.ticscale * term->h_tic);
  if (d > 0 && (cb.ticmode & TICS_MIRROR)) {
    box.xleft += d;
    box.xright += d;
  }
  axis const& ya = axis_array[FIRST_Y_AXIS];
  d = term_coord(term->h_tic * Outward(ya) * ya.ticscale);
  if (d > 0 && (ya.ticmode & TICS_MIRROR)) {
    box.xleft += d;
    box.xright += d;
  }
}

void FillSteps() {
  bool const vertical = Vertical();
  int const start = vertical ? box.ybot : box.xleft;
  int const end = vertical ? box.ytop : box.xright;
  double const span = static_cast<double>(end) - start;
  int style = style_from_fill(&default_fillstyle);
  if (style == 0) style = 1601;
  bool const negative = sm_palette.positive == 'n';
  for (int i = 0; i < kSteps; ++i) {
    // Strip i shows gray i / 128, taken at its lower end: strip 64 shows 0.5 and the last one 127
    // / 128, just short of 1. A negative palette runs the other way, from 1 down.
    double const gray = i * (1.0 / kSteps);
    if (term->set_color) set_color(negative ? 1 - gray : gray);
    int const s = start + term_coord(span * i / kSteps);
    // This is the next strip's start formula, so strips meet without gaps, and the last one ends
    // exactly on the box edge whatever the rounding.
    int const e = i == kSteps - 1 ? end : start + term_coord((i + 1) * span / kSteps);
    corner_point c[4];
    if (vertical) {
      c[0] = {box.xleft, s, style};
      c[1] = {box.xright, s, 0};
      c[2] = {box.xright, e, 0};
      c[3] = {box.xleft, e, 0};
    } else {
      c[0] = {s, box.ybot, style};
      c[1] = {e, box.ybot, 0};
      c[2] = {e, box.ytop, 0};
      c[3] = {s, box.ytop, 0};
    }
    term->filled_polygon(4, c);
  }
}

void Border() {
  lp_style_type lp = border_lp;
  // A negative tag means the box uses the plain border style.
  if (color_box.border_lt_tag >= 0) lp_use_properties(&lp, color_box.border_lt_tag);
  term_apply_lp_properties(&lp);
  newpath();
  term->move(U(box.xleft), U(box.ybot));
  term->vector(U(box.xright), U(box.ybot));
  term->vector(U(box.xright), U(box.ytop));
  term->vector(U(box.xleft), U(box.ytop));
  term->vector(U(box.xleft), U(box.ybot));
  closepath();
  // Puts the plot's border style back for what is drawn next.
  term_apply_lp_properties(&border_lp);
}

void Line(int x1, int y1, int x2, int y2) {
  term->move(U(x1), U(y1));
  term->vector(U(x2), U(y2));
}

void Label() {
  text_label const& label = axis_label(COLOR_AXIS);
  if (!label.text) return;
  apply_pm3dcolor(&label.textcolor);
  double ox = 0, oy = 0;
  MapOffset(&label.offset, &ox, &oy, "smooth_box");
  axis const& cb = axis_array[COLOR_AXIS];
  if (!Vertical()) {
    // Negative for outward tics, which point down from the box, so only they push the label lower:
    // a tic of 10 units gives -10, an inward one +10, and the latter is cut to 0.
    int const len = term_coord(term->v_tic * cb.ticscale * -Outward(cb));
    int const x = std::max(0, term_coord((box.xleft + box.xright) / 2 + ox));
    int const y = std::max(0, term_coord(oy - 2.7 * term->v_char + box.ybot) + std::min(len, 0));
    write_multiline(U(x), U(y), label.text, 1, 1, 0, label.font);
  } else {
    int const len = term_coord(term->h_tic * cb.ticscale * Outward(cb));
    // The width is measured by running the tics through a callback that draws nothing here, so it
    // must restart from 0. With labels 4 characters wide the title stands 5.5 character widths to
    // the right of the box.
    widest_tic_strlen = 0;
    if (cb.ticmode & TICS_ON_BORDER) gen_tics(COLOR_AXIS, widest_tic_callback);
    int const x =
        std::max(0, term_coord(ox + term->h_char * (widest_tic_strlen + 1.5) + box.xright) + std::max(len, 0));
    int const y = std::max(0, term_coord((box.ytop + box.ybot) / 2 + oy));
    // A terminal that cannot rotate gets the label horizontally at the same place. After rotated
    // text the angle goes back to 0 for later output.
    if (term->text_angle(label.rotate)) {
      write_multiline(U(x), U(y), label.text, 1, 0, label.rotate, label.font);
      term->text_angle(0);
    } else {
      write_multiline(U(x), U(y), label.text, 0, 0, 0, label.font);
    }
  }
  reset_textcolor(&label.textcolor);
}

void cbtick_callback(int, double place, char const* text, lp_style_type grid, ticmark const*) {
  axis const& cb = axis_array[COLOR_AXIS];
  // A tic without text is a minor one and takes the minor scale.
  double const scale = text ? cb.ticscale : cb.miniticscale;
  int const len = term_coord(term->h_tic * scale * Outward(cb));
  // Position along the box as a fraction of the colour range; the caller has ruled out max == min.
  // For a range of 0 to 50, a tic at 20 gives 0.4, which is y = 180 in a box from 100 to 300.
  double const f = (place - cb.min) / (cb.max - cb.min);
  bool const vertical = Vertical();
  int x = 0, y = 0;
  if (vertical) {
    y = term_coord(f * (box.ytop - box.ybot) + box.ybot);
  } else {
    x = term_coord(f * (box.xright - box.xleft) + box.xleft);
  }
  // Grid lines cross the box in their own style, so the border style has to return before the tic
  // mark is drawn.
  if (grid.l_type > LT_NODRAW) {
    term_apply_lp_properties(&grid);
    if (vertical)
      Line(box.xleft, y, box.xright, y);
    else
      Line(x, box.ybot, x, box.ytop);
    term_apply_lp_properties(&border_lp);
  }
  if (vertical)
    Line(box.xright, y, box.xright + len, y);
  else
    Line(x, box.ybot, x, box.ybot - len);
  if (text) {
    double ox = 0, oy = 0;
    MapOffset(&cb.ticdef_.offset, &ox, &oy, "cbtics");
    if (cb.ticdef_.textcolor.type != TC_DEFAULT) apply_pm3dcolor(&cb.ticdef_.textcolor);
    if (vertical) {
      int const tx = term_coord(std::max(len, 0) + box.xright + term->h_char + ox);
      write_multiline(U(tx), U(term_coord(y + oy)), text, 0, 1, 0, cb.ticdef_.font);
    } else {
      // One character height below the box, and further down by the length of an outward tic; the
      // result is kept from going below the page.
      int const ty = std::max(0, static_cast<int>(box.ybot - static_cast<int>(term->v_char) + (len > 0 ? -len : 0)));
      bool const rotated = cb.tic_rotate != 0 && term->text_angle(cb.tic_rotate);
      write_multiline(U(term_coord(x + ox)), U(term_coord(ty + oy)), text, rotated ? 0 : 1, 1,
                      rotated ? cb.tic_rotate : 0, cb.ticdef_.font);
      if (rotated) term->text_angle(0);
    }
    // The label may have changed the colour, and the mirrored tic below and the next tics need the
    // border style.
    term_apply_lp_properties(&border_lp);
  }
  if (cb.ticmode & TICS_MIRROR) {
    if (vertical)
      Line(box.xleft, y, box.xleft - len, y);
    else
      Line(x, box.ytop, x, box.ytop + len);
  }
}

}  // namespace

void draw_color_smooth_box(int plot_mode) {
  if (color_box.where == 'n' || !term->filled_polygon) return;
  // Set before anything is placed, because the placement and each offset for tics and label read
  // it.
  gOn3dPage = plot_mode == MODE_SPLOT;
  if (color_box.where == 'u')
    PlaceUser();
  else
    PlaceDefault();
  // FillSteps can run in either direction, but tics and label expect ybot to be the lower edge.
  if (box.ytop < box.ybot) std::swap(box.ytop, box.ybot);
  // The strips go first, so that border, tics and grid lines end up on top of them.
  FillSteps();
  if (color_box.border) Border();
  axis const& cb = axis_array[COLOR_AXIS];
  // An empty colour range has no place for a tic: the box goes without.
  bool const has_range = std::isfinite(cb.max - cb.min) && cb.max != cb.min;
  if (cb.ticmode && has_range) {
    // The strips changed the colour, and Border, which would have restored the style, may have
    // been skipped.
    term_apply_lp_properties(&border_lp);
    gen_tics(COLOR_AXIS, cbtick_callback);
  }
  Label();
}

}  // namespace zplot
