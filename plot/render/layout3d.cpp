/*
 * Works out where a 3D plot, its title, its time stamp and its key go on the page, and draws the
 * title, the stamp and the key's heading and frame. layout3d_page counts and sizes the key
 * entries, sets plot_bounds from the margins, makes room for the key and derives the projection
 * scales. layout3d_title_and_timestamp refits plot_bounds to the projected box, so it needs those
 * scales first, and layout3d_key places the key against plot_bounds as it then stands. The steps
 * hand values on through globals such as plot_bounds, key_rows and ktitle_lines, so their order
 * matters.
 */
#include "plot/render/layout3d.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "plot/data/contour.h"
#include "plot/data/surface_records.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_key.h"
#include "plot/language/set_label.h"
#include "plot/language/set_styles.h"
#include "plot/language/time.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/graph3d.h"
#include "plot/render/graph3d_draw.h"
#include "plot/render/graph3d_project.h"
#include "plot/render/graphics2d.h"
#include "plot/render/key_layout.h"
#include "plot/render/term.h"
#include "plot/render/term_draw.h"
#include "plot/render/term_layer.h"
#include "plot/render/tics.h"

namespace zplot {

namespace {

// Selected once the key title is written, so that the lines drawn next do not take on the title's
// text colour.
constexpr int kBlackLine = -2;

// The terminal's sizes as signed numbers for the arithmetic below.
struct units {
  int XM, YM, V, H, VT, HT;
};
units Units() {
  // Capped at INT_MAX before the cast, so a huge unsigned size cannot turn into a negative number.
  auto const s = [](unsigned v) { return static_cast<int>(std::min<unsigned>(v, INT_MAX)); };
  return {s(term->xmax), s(term->ymax), s(term->v_char), s(term->h_char), s(term->v_tic), s(term->h_tic)};
}

// A margin is a single number kept in x, so its unit is read from scalex alone.
bool Screen(position const& margin) { return margin.scalex == screen; }

// The 3D layout treats a key outside the plot and a key in a margin alike.
bool KeyOutside() { return keyT.region == GPKEY_AUTO_EXTERIOR || keyT.region == GPKEY_MARGIN; }
bool KeyOutsideAt(int side) { return KeyOutside() && keyT.margin == side; }

// Lengths the layout divides by are at least one unit.
int AtLeastOne(int v) { return std::max(1, v); }

int LeadingBlanks(char const* s) {
  int n = 0;
  while (s[n] == ' ') ++n;
  return n;
}

// Each backslash counts as one line break, so a title with one backslash takes two lines in
// titlelin.
int Backslashes(char const* s) {
  int n = 0;
  for (; *s; ++s) n += *s == '\\';
  return n;
}

// Surface titles and contour level labels share one count and one maximum, since both become rows
// of the key. Both totals start again from 0 here, so the key title's width can be merged in only
// afterwards.
void CountKeyEntries(surface_points* plots, int count) {
  ptitl_cnt = 0;
  max_ptitl_len = 0;
  surface_points* sp = plots;
  for (int i = 0; i < count && sp; ++i, sp = sp->next) {
    if (sp->title && *sp->title && !sp->title_is_suppressed) {
      ++ptitl_cnt;
      max_ptitl_len = std::max(max_ptitl_len, estimate_strlen(sp->title));
    }
    if (!draw_contour || !label_contours) continue;
    for (contour_line const* c = sp->contours; c; c = c->next) {
      // Contour pieces that do not start a new level add no row of their own.
      if (!c->new_level) continue;
      // The copy stops at the end of the label array even if no terminator is found there.
      std::string const label(c->label, strnlen(c->label, sizeof c->label));
      // Leading blanks take no width: three blanks and "10" count as 2. A label of nothing but
      // blanks comes to 0 and gets no row.
      int const length = estimate_strlen(label.c_str()) - LeadingBlanks(label.c_str());
      if (length == 0) continue;
      ++ptitl_cnt;
      max_ptitl_len = std::max(max_ptitl_len, length);
    }
  }
}

void KeySizes(units const& u) {
  // A negative sample width setting leaves the sample no room at all.
  key_sample_width = keyT.swidth >= 0 ? term_coord(keyT.swidth * u.H + pointsize * u.HT) : 0;
  key_entry_height = term_coord(u.VT * pointsize * 1.25 * keyT.vert_factor);
  // A row sized from the point symbol can be lower than the text. With v_tic 10, pointsize 1 and
  // vert_factor 1 it is about 12 units, so a character height of 20 takes over and the row becomes
  // 20.
  if (static_cast<unsigned>(key_entry_height) < term->v_char) key_entry_height = term_coord(keyT.vert_factor * u.V);
}

void KeyTitleAndColumnWidth(units const& u) {
  int lines = 0;
  // The key title may run over the sample as well as the text, so the sample width and two more
  // characters are taken off before it is compared with the entries. A title of 30 characters with
  // swidth 4 asks for 24, which replaces a widest entry of 10 and makes the column 28 characters
  // plus the sample.
  int const width = term_coord(label_width(keyT.title, &lines) - (keyT.swidth + 2));
  ktitle_lines = lines;
  if (width > max_ptitl_len) max_ptitl_len = width;
  key_col_wth = term_coord((max_ptitl_len + 4.0) * u.H + key_sample_width);
}

// Also settles the first guess at rows and columns, because a key in the bottom margin depends on
// the width found here and BottomAndTopEdges needs its row count.
void SideEdges(units const& u) {
  bounding_box& b = plot_bounds;
  // A screen margin is a fraction of the page width and other non-negative margins count
  // characters. A negative one leaves the choice to the layout, which takes two characters and a
  // tic.
  if (Screen(lmargin))
    b.xleft = term_coord(lmargin.x * u.XM + 0.5);
  else
    b.xleft = lmargin.x >= 0 ? term_coord(lmargin.x * u.H + 0.5) : 2 * u.H + u.HT;
  if (Screen(rmargin))
    b.xright = term_coord(rmargin.x * u.XM + 0.5);
  else
    b.xright = term_coord(u.XM * static_cast<double>(xsize) - 2.0 * u.H - u.HT);

  key_rows = ptitl_cnt;
  key_cols = 1;
  if (!keyT.visible || !KeyOutsideAt(GPKEY_BMARGIN)) return;
  // Without entries the key takes no space, and returning here keeps the count of 0 out of the
  // rounding-up divisions below.
  if (ptitl_cnt == 0) {
    key_rows = key_cols = key_col_wth = 0;
    return;
  }
  unsigned const across = static_cast<unsigned>(b.xright - b.xleft) / std::max(1u, static_cast<unsigned>(key_col_wth));
  int const fit = static_cast<int>(std::clamp<unsigned>(across, 1, INT_MAX));
  // Both divisions round up. With 1000 units across, columns of 300 and 7 entries, 3 columns fit,
  // giving 3 rows and 3 columns, and each column is then widened to 333.
  key_rows = (ptitl_cnt - 1) / fit + 1;
  key_cols = (ptitl_cnt - 1) / key_rows + 1;
  key_col_wth = (b.xright - b.xleft) / key_cols;
}

void BottomAndTopEdges(units const& u) {
  bounding_box& b = plot_bounds;
  // In the map view a non-negative bottom margin counts text lines. Otherwise the edge stands two
  // and a half lines up, plus one unit.
  if (Screen(bmargin))
    b.ybot = term_coord(bmargin.x * u.YM + 0.5);
  else if (splot_map && bmargin.x >= 0)
    b.ybot = term_coord(bmargin.x * u.V);
  else
    b.ybot = term_coord(u.V * 2.5 + 1);
  // Raises the plot above the key: with 20-unit lines, one title line and 3 rows of 20 the edge
  // moves up by 80. An empty key has key_rows 0 and moves nothing.
  if (keyT.visible && key_rows != 0 && KeyOutsideAt(GPKEY_BMARGIN))
    b.ybot = term_coord(b.ybot + u.V * ktitle_lines + static_cast<double>(key_rows) * key_entry_height);

  titlelin = title.text ? 1 + Backslashes(title.text) : 0;
  if (Screen(tmargin))
    b.ytop = term_coord(tmargin.x * u.YM + 0.5);
  else
    b.ytop = term_coord(u.YM * static_cast<double>(ysize) - (titlelin + 1.5) * u.V - 1);
}

// Handles keys that grow downwards, inside the plot or in the right margin, and takes the room for
// side keys from the plot's width. It needs the top and bottom edges, which limit the rows.
void FitKey(units const& u) {
  if (!keyT.visible) return;
  bounding_box& b = plot_bounds;
  if (keyT.region == GPKEY_AUTO_INTERIOR || KeyOutsideAt(GPKEY_RMARGIN)) {
    unsigned const lines = static_cast<unsigned>(b.ytop - b.ybot) / std::max(1u, term->v_char) - 1u;
    int const fit = std::max(1, term_coord(static_cast<double>(lines) - ktitle_lines));
    // Entries that do not fit in one column wrap into more. Ten entries with room for 4 rows give
    // 9 / 4 + 1 = 3 columns, then 9 / 3 + 1 = 4 rows.
    if (ptitl_cnt > fit) {
      key_cols = (ptitl_cnt - 1) / fit + 1;
      key_rows = (ptitl_cnt - 1) / key_cols + 1;
    }
  }
  double const columns = static_cast<double>(key_cols) * key_col_wth;
  // The two characters already set aside at the edge count towards the key's room, so they are
  // given back. A screen margin is an explicit position and stays put, whatever the key needs.
  if (KeyOutsideAt(GPKEY_RMARGIN) && !Screen(rmargin)) b.xright = term_coord(b.xright + 2.0 * u.H - columns);
  if (KeyOutsideAt(GPKEY_LMARGIN) && !Screen(lmargin)) b.xleft = term_coord(b.xleft + columns - 2.0 * u.H);
}

// Both edges of a pair move in by half the excess, truncated.
void Shrink(int* low, int* high, std::int64_t excess) {
  std::int64_t const half = excess / 2;
  *low = term_coord(static_cast<double>(*low + half));
  *high = term_coord(static_cast<double>(*high - half));
}

int Offset(int edge, unsigned size, float fraction) {
  return term_coord(static_cast<float>(edge) + static_cast<float>(size) * fraction);
}

// Turns plot_bounds into the centre and scalers of the projection and chooses the clip area. The
// order matters: the bounds are squared first, then shifted by the page offset, and measured only
// after that. Edges set by screen margins do not follow the offset.
void ProjectionConstants(units const& u) {
  bounding_box& b = plot_bounds;
  // Makes the drawing area square around its centre by cutting the longer side. An area of 800 by
  // 600 loses 100 units at the left and 100 at the right.
  if (!splot_map && aspect_ratio_3D > 0) {
    std::int64_t const h = std::int64_t{b.ytop} - b.ybot, w = std::int64_t{b.xright} - b.xleft;
    if (h <= w)
      Shrink(&b.xleft, &b.xright, w - h);
    else
      Shrink(&b.ybot, &b.ytop, h - w);
  }
  // In single precision, as the page offsets are floats.
  if (!Screen(lmargin)) b.xleft = Offset(b.xleft, term->xmax, xoffset);
  if (!Screen(rmargin)) b.xright = Offset(b.xright, term->xmax, xoffset);
  if (!Screen(tmargin)) b.ytop = Offset(b.ytop, term->ymax, yoffset);
  if (!Screen(bmargin)) b.ybot = Offset(b.ybot, term->ymax, yoffset);

  // Sums and products are taken in 64 bits, as coordinates near the int limits would overflow.
  std::int64_t const width = std::int64_t{b.xright} - b.xleft, height = std::int64_t{b.ytop} - b.ybot;
  xmiddle = term_coord(static_cast<double>((std::int64_t{b.xright} + b.xleft) / 2));
  ymiddle = term_coord(static_cast<double>((std::int64_t{b.ybot} + b.ytop) / 2));
  xscaler = term_coord(static_cast<double>(width * 4 / 7));
  yscaler = term_coord(static_cast<double>(height * 4 / 7));
  // A screen margin fixes the edge exactly, so the scaler on that axis comes from the measured
  // size and surface_scale, replacing the four sevenths above.
  if (Screen(tmargin) || Screen(bmargin)) yscaler = term_coord(static_cast<float>(height) / surface_scale);
  if (Screen(lmargin) || Screen(rmargin)) xscaler = term_coord(static_cast<float>(width) / surface_scale);
  auto const raise_zero = [] {
    if (xscaler == 0) xscaler = 1;
    if (yscaler == 0) yscaler = 1;
  };
  // The aspect ratio step divides by xscaler, so a very small plot must not leave it at 0.
  raise_zero();

  if (splot_map) {
    if (aspect_ratio != 0) {
      axis const& xa = axis_array[FIRST_X_AXIS];
      axis const& ya = axis_array[FIRST_Y_AXIS];
      // A negative ratio is a multiple of the ratio between the axis ranges. With x from 0 to 10,
      // y from 0 to 5 and a setting of -1, r becomes 0.5. If the x range is empty r stays
      // negative, fails the range test and changes nothing.
      double r = aspect_ratio;
      if (aspect_ratio < 0 && xa.max - xa.min != 0)
        r = std::fabs((ya.max - ya.min) / (xa.max - xa.min)) * -static_cast<double>(aspect_ratio);
      if (r >= 0.01 && r <= 100) {
        // Corrects for terminals whose units differ in size across and up, as seen in the tic
        // lengths.
        r = r * u.VT / AtLeastOne(u.HT);
        // Only the scaler that is too large shrinks, so the plot stays within its area. From 400
        // by 400, r of 0.5 cuts yscaler to 200, while r of 2 cuts xscaler to 200.
        if (static_cast<double>(yscaler) / xscaler <= r)
          xscaler = term_coord(yscaler / r);
        else
          yscaler = term_coord(xscaler * r);
      }
    }
    // The map view's adjustment may truncate a small scaler to 0 again.
    raise_zero();
    // The map view is cut at the plot's edges. A true 3D view may use the whole canvas, and a null
    // area leaves the clipping to a terminal that can do it.
    clip_area = &plot_bounds;
  } else {
    clip_area = (term->flags & TERM_CAN_CLIP) ? nullptr : &canvas;
  }
}

// Scales the x and y ranges to a length of 2, so x from 0 to 10 gets 0.2 per unit. The x and y
// ranges must not be empty and floor_z must differ from ceiling_z, since each difference is a
// divisor.
void ScalesOfTheBox() {
  bounding_box const& b = plot_bounds;
  axis_set_graphical_range(FIRST_X_AXIS, b.xleft, b.xright);
  axis_set_graphical_range(FIRST_Y_AXIS, b.ybot, b.ytop);
  axis_set_graphical_range(FIRST_Z_AXIS, term_coord(floor_z), term_coord(ceiling_z));

  axis const& xa = axis_array[FIRST_X_AXIS];
  axis const& ya = axis_array[FIRST_Y_AXIS];
  zscale3d = surface_zscale * 2.0 / (ceiling_z - floor_z);
  xscale3d = 2.0 / (xa.max - xa.min);
  yscale3d = 2.0 / (ya.max - ya.min);
  xcenter3d = ycenter3d = zcenter3d = 0;
  // Gives x and y the same length per unit by shrinking the axis with the shorter range. With x 10
  // long and y 20 long the scales start at 0.2 and 0.1. x drops to 0.1 and spans 1 in place of 2,
  // and xcenter3d becomes 0.5, half of what was lost.
  if (aspect_ratio_3D >= 2) {
    if (yscale3d < xscale3d) {
      xcenter3d = 1 - yscale3d / xscale3d;
      xscale3d = yscale3d;
    } else if (xscale3d < yscale3d) {
      ycenter3d = 1 - xscale3d / yscale3d;
      yscale3d = xscale3d;
    }
    // z follows after x and y have been made equal, so it takes the shared scale and
    // surface_zscale no longer counts.
    if (aspect_ratio_3D >= 3) zscale3d = xscale3d;
  }
}

void WriteTitle(units const& u) {
  if (!title.text || !*title.text) return;
  int dx = 0, dy = 0;
  map3d_position_r(&title.offset, &dx, &dy, "3dplot");
  bounding_box const& b = plot_bounds;
  // Added as doubles, so the sum of the two edges cannot overflow.
  double const middle = (static_cast<double>(b.xleft) + b.xright) / 2;
  int const x = term_coord(std::trunc(middle) + dx);
  int y = 0;
  if (splot_map) {
    // Mirrored x tics pointing out of the plot stand above its top edge.
    axis const& xa = axis_array[FIRST_X_AXIS];
    int const tics =
        (xa.ticmode & TICS_MIRROR) ? std::max(0, term_coord(u.VT * xa.ticscale * (xa.tic_in ? -1 : 1))) : 0;
    y = term_coord(u.V * (titlelin + 0.5) + tics + b.ytop + dy);
  } else {
    y = term_coord(static_cast<double>(b.ytop) + static_cast<double>(titlelin) * u.H + dy);
  }
  // This switch is global and would carry over to later text, so it is turned off again after the
  // title.
  ignore_enhanced(title.noenhanced);
  apply_pm3dcolor(&title.textcolor);
  write_multiline(static_cast<unsigned>(x), static_cast<unsigned>(y), title.text, CENTRE, 0, 0, title.font);
  reset_textcolor(&title.textcolor);
  ignore_enhanced(false);
}

void WriteTimeStamp(units const& u) {
  if (!timelabel.text || !*timelabel.text) return;
  int dx = 0, dy = 0;
  map3d_position_r(&timelabel.offset, &dx, &dy, "3dplot");
  int const x = term_coord(static_cast<double>(u.V) + dx);
  // At the bottom the stamp follows the page offset as the plot area does.
  int const y = timelabel_bottom ? term_coord(u.V + dy + static_cast<double>(yoffset) * u.YM)
                                 : term_coord(static_cast<double>(plot_bounds.ytop) - u.V + dy);
  char text[1024];
  // A result of 0 leaves nothing dependable in the buffer, so an empty string is written instead.
  if (format_time_stamp(text, sizeof text, timelabel.text) == 0) text[0] = '\0';
  unsigned const ux = static_cast<unsigned>(x), uy = static_cast<unsigned>(y);
  // Rotates only if the terminal accepts the angle, otherwise the stamp is written level. The
  // angle goes back to 0 for the text that follows.
  if (timelabel_rotate && term->text_angle(-270)) {
    write_multiline(ux, uy, text, timelabel_bottom ? LEFT : RIGHT, 0, -270, timelabel.font);
    term->text_angle(0);
  } else {
    write_multiline(ux, uy, text, LEFT, timelabel_bottom ? 2 : 0, 0, timelabel.font);
  }
}

// Sets the offsets around the reference x: normally the text ends one character to its left and
// the sample starts on it, and reverse swaps the sides. With 10-unit characters, a widest title of
// 8 and a sample of 40, text runs from -90 to -10, the sample from 0 to 40, and the column reaches
// 100 left and 50 right when width_fix is 0.
void KeyGeometry(units const& u) {
  if (keyT.reverse) {
    key_sample_left = -key_sample_width;
    key_sample_right = 0;
    key_text_left = u.H;
    key_text_right = term_coord((max_ptitl_len + 1.0) * u.H);
    key_size_right = term_coord((max_ptitl_len + 2 + keyT.width_fix) * u.H);
    key_size_left = term_coord(static_cast<double>(key_sample_width) + u.H);
  } else {
    key_sample_left = 0;
    key_sample_right = key_sample_width;
    key_text_left = term_coord(-(u.H * (max_ptitl_len + 1.0)));
    key_text_right = -u.H;
    key_size_left = term_coord((max_ptitl_len + 2 + keyT.width_fix) * u.H);
    key_size_right = term_coord(static_cast<double>(key_sample_width) + u.H);
  }
  key_point_offset = term_coord((static_cast<double>(key_sample_left) + key_sample_right) / 2);
}

// The first entry's reference point of a key in the bottom margin, its
// entries spread over the plot's width in as many columns as fit.
void BottomKeyPosition(units const& u, int* xl, int* yl) {
  bounding_box const& b = plot_bounds;
  std::int64_t const w = std::int64_t{b.xright} - b.xleft;
  if (ptitl_cnt > 0) {
    // Rows and columns are worked out again from the present width, because plot_bounds may have
    // been refitted since SideEdges did so.
    std::int64_t const fit = key_col_wth == 0 ? 1 : std::max<std::int64_t>(1, w / key_col_wth);
    key_rows = static_cast<int>((ptitl_cnt + fit - 1) / fit);
    key_cols = (ptitl_cnt + key_rows - 1) / key_rows;
    key_col_wth = term_coord(static_cast<double>(w / key_cols));
    // Places the reference point within the first column in proportion to the parts left and right
    // of it. With a width of 900, 3 columns and parts of 100 and 50, it lies 900 * 100 / 450 = 200
    // units in, two thirds of a 300-unit column.
    std::int64_t const sides = std::int64_t{AtLeastOne(key_size_left + key_size_right)} * key_cols;
    *xl = term_coord(static_cast<double>(b.xleft + w * key_size_left / sides));
  } else {
    // No entries: the reference point of an empty first column.
    *xl = term_coord(static_cast<double>(b.xleft) + key_size_left);
  }
  // The row area and the page offset are added in single precision, like the other uses of the
  // offset.
  float const rows = static_cast<float>(static_cast<double>(key_rows) * key_entry_height) +
                     static_cast<float>(term->ymax) * yoffset;
  *yl = term_coord(u.V * (ktitle_lines + 2) + static_cast<double>(rows));
}

void KeyPosition(units const& u, int* xl, int* yl) {
  // A position given by the user wins over the other cases, and is worked out even for a key that
  // is not visible.
  if (keyT.region == GPKEY_USER) {
    double x = 0, y = 0;
    map3d_position_double(&keyT.user_pos, &x, &y, "key");
    *xl = term_coord(x);
    *yl = term_coord(y);
    return;
  }
  if (!keyT.visible) {
    *xl = *yl = 0;
    return;
  }
  if (KeyOutsideAt(GPKEY_BMARGIN)) {
    BottomKeyPosition(u, xl, yl);
    return;
  }
  bounding_box const& b = plot_bounds;
  // A key at the bottom has its first row a full stack of rows above the edge, as rows are counted
  // downwards from the reference point.
  double const rows = static_cast<double>(key_rows) * key_entry_height;
  *yl = keyT.vpos != 0 ? term_coord(u.V * ktitle_lines + (static_cast<double>(b.ybot) + u.VT + rows))
                       : term_coord(static_cast<double>(b.ytop) - u.VT - u.V);
  // Further columns extend to the right of the first, so a key held against the right edge starts
  // that much further left.
  double const more_columns = (key_cols - 1.0) * key_col_wth;
  if (KeyOutsideAt(GPKEY_RMARGIN))
    *xl = term_coord(static_cast<double>(b.xright) + u.HT + key_size_left);
  else if (KeyOutsideAt(GPKEY_LMARGIN))
    *xl = term_coord(static_cast<double>(key_size_left) + 2 * u.H);
  else if (keyT.hpos == 0)
    *xl = term_coord(static_cast<double>(b.xleft) + u.HT + key_size_left);
  else if (Screen(rmargin) && KeyOutside())
    *xl = term_coord(static_cast<double>(b.xright) - key_size_right + key_col_wth - 2 * u.H);
  else
    *xl = term_coord(static_cast<double>(b.xright) - key_size_right - more_columns);
}

// The frame before KeyTitle and KeyBox adjust it. With yl at 500, 20-unit lines, one title line
// and 3 rows of 20, it reaches from 440 up to 520.
void KeyBounds(units const& u, int xl, int yl) {
  bounding_box& k = key_bounds;
  k.xright = term_coord(static_cast<double>(xl) + key_size_right + (key_cols - 1.0) * key_col_wth);
  k.xleft = term_coord(static_cast<double>(xl) - key_size_left);
  k.ytop = term_coord(yl + u.V * ktitle_lines);
  k.ybot = term_coord(yl - static_cast<double>(key_rows) * key_entry_height);
}

void KeyTitle(units const& u, int* yl) {
  if (!keyT.visible || !keyT.title[0]) return;
  // "textcolor variable" takes the colour of the key's box.
  bool const from_box = keyT.textcolor.type == TC_RGB && keyT.textcolor.value < 0;
  apply_pm3dcolor(from_box ? &keyT.box.pm3d_color : &keyT.textcolor);
  bool const enhanced = (term->flags & TERM_ENHANCED_TEXT) != 0;
  bounding_box& k = key_bounds;
  double shift = enhanced && std::strchr(keyT.title, '^') ? 0.51 : 0;
  int const x = term_coord((static_cast<double>(k.xleft) + k.xright) / 2);
  // Room for a superscript lowers the title by half the shift. Room for a subscript is added after
  // this line, so it moves the rows below and leaves the title where it is.
  int const y = term_coord(k.ytop - u.V * (0.5 + shift / 2));
  write_multiline(static_cast<unsigned>(x), static_cast<unsigned>(y), keyT.title, CENTRE, 0, 0, keyT.font);
  if (enhanced && std::strchr(keyT.title, '_')) shift += 0.3;
  // Added to the line count as well, because KeyBox finds the line under the title from it. With
  // both '^' and '_' the shift is 0.81 lines, about 16 units at a line height of 20.
  ktitle_lines += shift;
  *yl = term_coord(*yl - u.V * shift);
  k.ybot = term_coord(k.ybot - u.V * shift);
  term->linetype(kBlackLine);
}

// Negative coordinates stop at 0, as the cast alone would wrap them to huge values.
unsigned Unsigned(int v) { return static_cast<unsigned>(std::max(0, v)); }
void Move(int x, int y) { term->move(Unsigned(x), Unsigned(y)); }
void Vector(int x, int y) { term->vector(Unsigned(x), Unsigned(y)); }

void KeyBox(units const& u, int* yl) {
  if (!keyT.visible || keyT.box.l_type <= LT_NODRAW) return;
  bounding_box& k = key_bounds;
  // Half of the extra height goes above the rows and half below. With 20-unit lines and height_fix
  // 1, d is 10: the bottom edge drops by 20 and the first row by 10.
  int const d = term_coord(u.V * keyT.height_fix * 0.5);
  k.ybot = term_coord(k.ybot - 2.0 * d);
  *yl = term_coord(static_cast<double>(*yl) - d);
  term_apply_lp_properties(&keyT.box);
  newpath();
  Move(k.xleft, k.ybot);
  Vector(k.xleft, k.ytop);
  Vector(k.xright, k.ytop);
  Vector(k.xright, k.ybot);
  Vector(k.xleft, k.ybot);
  closepath();
  // Under the key title; on the top edge when there is none.
  int const y = term_coord(k.ytop - u.V * ktitle_lines);
  Move(k.xleft, y);
  Vector(k.xright, y);
}

}  // namespace

// CountKeyEntries must run before KeyTitleAndColumnWidth, which raises its maximum and also uses
// the sample width from KeySizes. The scales come last, since they read the finished bounds.
void layout3d_page(surface_points* plots, int count) {
  units const u = Units();
  titlelin = 0;
  KeySizes(u);
  CountKeyEntries(plots, count);
  KeyTitleAndColumnWidth(u);
  SideEdges(u);
  BottomAndTopEdges(u);
  FitKey(u);
  ProjectionConstants(u);
  ScalesOfTheBox();
}

void layout3d_title_and_timestamp() {
  units const u = Units();
  axis const& xa = axis_array[FIRST_X_AXIS];
  axis const& ya = axis_array[FIRST_Y_AXIS];
  bounding_box& b = plot_bounds;
  if (splot_map) {
    map3d_xy(xa.min, ya.min, base_z, &b.xleft, &b.ytop);
    map3d_xy(xa.max, ya.max, base_z, &b.xright, &b.ybot);
  } else {
    // Only the x values of the three base corners are wanted. The shared y is overwritten by each
    // call and dropped, so the top and bottom edges keep their laid-out places.
    int zx = 0, bx = 0, rx = 0, y = 0;
    map3d_xy(zaxis_x, zaxis_y, base_z, &zx, &y);
    map3d_xy(back_x, back_y, base_z, &bx, &y);
    map3d_xy(right_x, right_y, base_z, &rx, &y);
    b.xleft = std::min(zx, bx);
    b.xright = std::max(bx, rx);
  }
  WriteTitle(u);
  WriteTimeStamp(u);
}

// KeyTitle and KeyBox both lower yl and the frame, so the caller's reference point is final only
// on return. KeyBox must follow KeyTitle, which may still raise ktitle_lines.
void layout3d_key(int* xl, int* yl) {
  units const u = Units();
  KeyGeometry(u);
  KeyPosition(u, xl, yl);
  KeyBounds(u, *xl, *yl);
  KeyTitle(u, yl);
  KeyBox(u, yl);
}

}  // namespace zplot
