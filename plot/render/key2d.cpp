/*
 * Lays out and draws the plot key in stages that share the key_layout globals. Sizing counts the
 * entries, derives the sample, text, row and column measures, and shrinks plot_bounds for a margin
 * key. Placing turns those measures into key_bounds, so it needs the final plot_bounds. Drawing
 * the frame sets yl_ref, the top row each new column returns to, and yields the cursor that the
 * begin and end steps of each entry then advance. The frame must therefore come before the first
 * entry, and the same cursor must pass through them all.
 */
#include "plot/render/key2d.h"

#include <algorithm>
#include <cstring>

#include "plot/data/plot_records.h"
#include "plot/language/error.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_key.h"
#include "plot/language/set_label.h"
#include "plot/language/set_styles.h"
#include "plot/language/style.h"
#include "plot/render/axis_range.h"
#include "plot/render/graphics2d.h"
#include "plot/render/key_layout.h"
#include "plot/render/placed_items.h"
#include "plot/render/term.h"
#include "plot/render/term_draw.h"
#include "plot/render/term_layer.h"
#include "plot/render/tics.h"

namespace zplot {

namespace {

// The terminal's text colour.
constexpr int kBlack = -2;
// Tested against the numeric value of plot_style, so they must agree with how the style constants
// are composed.
constexpr int kLineBit = 1, kPointBit = 2, kErrorBarBit = 4, kFillBit = 8;

int V() { return static_cast<int>(term->v_char); }
int H() { return static_cast<int>(term->h_char); }

// Key sizes saturate at the terminal's coordinate limit: sums of them must
// not overflow an int, however wide or tall the settings make the key.
int Sat(long long v) { return static_cast<int>(std::clamp<long long>(v, -TERM_COORD_LIMIT, TERM_COORD_LIMIT)); }

bool HasStyle(curve_points const* plot, int bit) { return (plot->plot_style & bit) != 0; }

// An empty title still passes here; CountEntries drops it by its zero width and begin_key_entry_2d
// by a test of its own.
bool Titled(curve_points const* plot) { return plot->title && !plot->title_is_suppressed; }

// Such a plot gets one entry for each label in its list rather than a single one.
bool ColumnStacked(curve_points const* plot) {
  return plot->plot_style == HISTOGRAMS && histogram_opts.type == 2;
}

// An RGB key text colour with a negative value stands for "the box's colour".
bool TextColourFromBox() { return keyT.textcolor.type == TC_RGB && keyT.textcolor.value < 0; }

bool BorderHidden(fill_style_type const& fill) {
  return fill.border_color.type == TC_LT && fill.border_color.lt == LT_NODRAW;
}

// Rows of entries and the title's lines, in terminal units.
int KeyHeight(double title_lines) {
  // title_lines may be fractional, as draw_key_frame_2d adds to it. With 3 rows of 20, one title
  // line of 12 and no height_fix, the key is 72 high.
  return Sat(static_cast<long long>(term_coord(static_cast<double>(key_entry_height) * key_rows + title_lines * V())) +
             term_coord(V() * keyT.height_fix));
}

// Clipping at the canvas, or none where the terminal clips by itself.
class key_clip {
 public:
  // A null clip_area turns clipping off. The old area comes back in the destructor, on whichever
  // path the scope is left; a copy would restore it twice, hence no copying.
  key_clip() : mSaved(clip_area) { clip_area = (term->flags & TERM_CAN_CLIP) ? nullptr : &canvas; }
  ~key_clip() { clip_area = mSaved; }
  key_clip(key_clip const&) = delete;
  key_clip& operator=(key_clip const&) = delete;

 private:
  bounding_box* mSaved;
};

// The totals here must match the rows that the drawing steps use up, or entries run past the key's
// bounds.
void CountEntries(curve_points* plots, int count) {
  ptitl_cnt = 0;
  max_ptitl_len = 0;
  curve_points* plot = plots;
  for (int i = 0; i < count && plot; ++i, plot = plot->next) {
    if (Titled(plot)) {
      ignore_enhanced(plot->title_no_enhanced);
      int const width = estimate_strlen(plot->title);
      ignore_enhanced(false);
      if (width > 0) {
        ++ptitl_cnt;
        max_ptitl_len = std::max(max_ptitl_len, width);
      }
    }
    if (plot->plot_style != HISTOGRAMS) continue;
    // A blank row before every histogram but the first.
    if (plot->histogram_sequence == 0 && ptitl_cnt > 1) ++ptitl_cnt;
    if (!plot->labels) continue;
    // The list's first node is a head and holds no entry. A label without text still counts,
    // because ColumnStackedEntries leaves a row for it.
    for (text_label const* l = plot->labels->next; l; l = l->next) {
      ++ptitl_cnt;
      max_ptitl_len = std::max(max_ptitl_len, l->text ? estimate_strlen(l->text) : 0);
    }
  }
}

// Offsets are relative to an entry's reference x, with the text on one side and the sample on the
// other. With h 10, 8 characters, a sample of 40 and no width_fix, unreversed text spans -90 to
// -10, the sample 0 to 40, and the column is 90 + 50 = 140 wide.
void SetHorizontalGeometry() {
  int const h = H();
  int const text = term_coord(h * (max_ptitl_len + 1 + keyT.width_fix));
  if (keyT.reverse) {
    key_sample_left = -key_sample_width;
    key_sample_right = 0;
    key_text_left = h;
    key_text_right = text;
    key_size_left = key_sample_width + h;
    key_size_right = text;
  } else {
    key_sample_left = 0;
    key_sample_right = key_sample_width;
    key_text_left = -text;
    key_text_right = -h;
    key_size_left = text;
    key_size_right = h + key_sample_width;
  }
  key_point_offset = keyT.reverse ? -key_sample_width / 2 : key_sample_width / 2;
  // A divisor below: at least one unit, whatever the width adjustment.
  key_col_wth = std::max(1, term_coord(static_cast<double>(key_size_left) + key_size_right));
  key_rows = ptitl_cnt;
}

// Rows and columns; false when they do not fit.
bool SetRowsAndColumns() {
  bounding_box const& b = plot_bounds;
  bool fits = true;
  // Entries run in rows, so the width fixes the columns first. The second division drops columns
  // left empty: 3 possible columns and 4 entries give (4 + 2) / 3 = 2 rows, then (4 + 1) / 2 = 2
  // columns.
  if (keyT.stack_dir == 1) {
    key_cols = (b.xright - b.xleft) / key_col_wth;
    if (key_cols < 1) {
      fits = false;
      // Narrowed to the plot's width, so a single column is no wider than the plot.
      key_col_wth = std::max(1, b.xright - b.xleft);
      key_cols = 1;
    }
    key_rows = (ptitl_cnt + key_cols - 1) / key_cols;
    // Without entries there are no rows, and the division must be skipped.
    if (key_rows != 0) {
      key_cols = (ptitl_cnt + key_rows - 1) / key_rows;
      if (key_cols == 0) {
        key_cols = 1;
        fits = false;
      }
    } else {
      key_cols = 1;
    }
    return fits;
  }
  // One text line more than the title needs is held back, along with the height adjustment.
  int const room = term_coord(static_cast<double>(b.ytop - b.ybot) - keyT.height_fix * V() -
                              (ktitle_lines + 1.0) * V());
  int most_rows = room / key_entry_height;
  if (most_rows < 1) {
    fits = false;
    most_rows = 1;
  }
  // Rounding up twice evens out the columns. With at most 3 rows and 4 entries there are (3 + 4 -
  // 1) / 3 = 2 columns, then (2 + 4 - 1) / 2 = 2 rows: two and two rather than three and one.
  if (ptitl_cnt > most_rows) {
    key_cols = (most_rows + ptitl_cnt - 1) / most_rows;
    if (key_cols == 0) {
      key_cols = 1;
      fits = false;
    }
    key_rows = (key_cols + ptitl_cnt - 1) / key_cols;
  } else {
    key_cols = 1;
    key_rows = ptitl_cnt;
  }
  return fits;
}

// A margin set explicitly fixes the plot's edge, so the key takes no room there.
bool Automatic(position const& margin) { return margin.scalex != screen && margin.x < 0; }

// The room of a margin key; false when the plot would vanish. `left_room`
// gets what the left margin gave.
bool TakeMarginRoom(int* left_room) {
  bounding_box& b = plot_bounds;
  double const v = V();
  // Computed in double, so large row counts and sizes cannot overflow. The title gets one line
  // more than in KeyHeight, which leaves a gap between key and plot.
  double const height =
      static_cast<double>(key_rows) * key_entry_height + term_coord((ktitle_lines + 1.0) * v) + term_coord(v * keyT.height_fix);
  double const width = static_cast<double>(key_col_wth) * key_cols;
  switch (keyT.margin) {
    case GPKEY_BMARGIN:
      if (!Automatic(bmargin)) return true;
      // Each side is tested before its edge moves, so a failure leaves plot_bounds as it was.
      if (b.ybot + height > b.ytop) return false;
      b.ybot = term_coord(b.ybot + height);
      return true;
    case GPKEY_TMARGIN:
      if (!Automatic(tmargin)) return true;
      if (b.ytop - height < b.ybot) return false;
      b.ytop = term_coord(b.ytop - height);
      return true;
    case GPKEY_LMARGIN:
      if (!Automatic(lmargin)) return true;
      if (b.xleft + width > b.xright) return false;
      b.xleft = term_coord(b.xleft + width);
      *left_room = term_coord(width);
      return true;
    case GPKEY_RMARGIN:
      if (!Automatic(rmargin)) return true;
      if (b.xright - width < b.xleft) return false;
      b.xright = term_coord(b.xright - width);
      return true;
    default: return true;
  }
}

// An exterior key centred both ways has no side to go to, so InMargin treats it as an inside key.
bool BothCentred() { return keyT.vpos == 1 && keyT.hpos == 1; }

// Sizing and placing both ask this, so that room is taken for just those keys that are put in a
// margin.
bool InMargin() {
  return keyT.region == GPKEY_MARGIN || (keyT.region == GPKEY_AUTO_EXTERIOR && !BothCentred());
}

// From `low` up (or right) by `size`, by the alignment 0 low, 1 centre,
// 2 high over [plot_low, plot_high]; `inset` from the plot's edge.
void Align(int align, int plot_low, int plot_high, int size, int inset, int* low, int* high) {
  if (align == 1) {
    // The inset plays no part when centring. Over 100 to 500 a size of 80 gives 260 to 340; an odd
    // size of 81 gives the same, one unit short, because each half is rounded down.
    long long const mid = (static_cast<long long>(plot_low) + plot_high) / 2;
    *low = Sat(mid - size / 2);
    *high = Sat(mid + size / 2);
  } else if (align == 0) {
    *low = Sat(static_cast<long long>(plot_low) + inset);
    *high = Sat(static_cast<long long>(*low) + size);
  } else {
    *high = Sat(static_cast<long long>(plot_high) - inset);
    *low = Sat(static_cast<long long>(*high) - size);
  }
}

// Reaches q above and below the row's centre yl, across the width of the sample.
void SampleOutline(int xl, int yl, int q) {
  int const l = xl + key_sample_left, r = xl + key_sample_right;
  newpath();
  draw_clip_line(l, yl - q, r, yl - q);
  draw_clip_line(r, yl - q, r, yl + q);
  draw_clip_line(r, yl + q, l, yl + q);
  draw_clip_line(l, yl + q, l, yl - q);
  closepath();
}

// The palette colour comes second, since it has to override the colour of the line type.
void PlotColour(curve_points const* plot) {
  term->linetype(plot->lp_properties.l_type);
  if (plot->lp_properties.use_palette) apply_pm3dcolor(&plot->lp_properties.pm3d_color);
}

void FillSample(curve_points* plot, int xl, int yl) {
  int const fs = style_from_fill(&plot->fill_properties);
  // A quarter row each way makes the box half a row high: for rows of 20, from yl - 5 up by 10.
  // This leaves a gap between neighbouring samples.
  int const q = key_entry_height / 4;
  if (key_sample_right == key_sample_left) return;
  // A circle is centred on the sample and takes q as its radius, so it is as high as a box would
  // be.
  if (plot->plot_style == CIRCLES) {
    do_arc(static_cast<unsigned>(xl + key_point_offset), static_cast<unsigned>(yl), q, 0, 360, fs);
    return;
  }
  fill_style_type const& fill = plot->fill_properties;
  // Style 0 paints no box, and the outline below is then drawn regardless of the border settings,
  // so the entry still shows a sample.
  if (fs != 0)
    term->fillbox(fs, static_cast<unsigned>(xl + key_sample_left), static_cast<unsigned>(yl - q),
                  static_cast<unsigned>(key_sample_right - key_sample_left), static_cast<unsigned>(key_entry_height / 2));
  if ((plot->plot_style == CANDLESTICKS && BorderHidden(fill)) || fs == 0 || need_fill_border(&fill))
    SampleOutline(xl, yl, q);
  if (fill.fillstyle != FS_EMPTY && fill.fillstyle != FS_DEFAULT && !BorderHidden(fill)) PlotColour(plot);
}

// The row counted from the key's bottom instead of its top (it is its own
// inverse).
int Inverted(int yl) {
  // With yl_ref 400, rows of 20 and a bottom edge of 300, row 400 maps to 400 + 10 + 300 - 400 =
  // 310, the centre of the lowest row, and 310 maps back to 400.
  return Sat(static_cast<long long>(yl_ref) + key_entry_height / 2 + key_bounds.ybot - yl);
}

// The count must already include the entry just finished. With 3 rows, counts 1 and 2 step down,
// and 3 starts the next column at yl_ref with the count at zero.
void NextRow(key_cursor& at) {
  if (at.count < key_rows) {
    at.yl = Sat(static_cast<long long>(at.yl) - key_entry_height);
  } else {
    at.xl = Sat(static_cast<long long>(at.xl) + key_col_wth);
    at.count = 0;
    at.yl = yl_ref;
  }
}

// Column-stacked histograms take their entries from the plot's label list,
// which stays with the plot: refresh and replot draw the same key.
void ColumnStackedEntries(curve_points* plot, key_cursor& at) {
  // The loop lends the plot each label's line type and fill pattern, because do_key_sample reads
  // them from the plot; both are put back afterwards.
  lp_style_type const saved = plot->lp_properties;
  int const saved_pattern = plot->fill_properties.fillpattern;
  for (text_label const* l = plot->labels->next; l; l = l->next) {
    plot->lp_properties.l_type = l->tag;
    plot->fill_properties.fillpattern = l->tag;
    if (l->text) {
      if (prefer_line_styles) lp_use_properties(&plot->lp_properties, l->tag + 1);
      do_key_sample(plot, l->text, term, at.xl, at.yl);
    }
    // A label without text takes its row too, as it did in CountEntries.
    ++at.count;
    at.yl = Sat(static_cast<long long>(at.yl) - key_entry_height);
  }
  plot->lp_properties = saved;
  plot->fill_properties.fillpattern = saved_pattern;
}

}  // namespace

int size_key_2d(curve_points* plots, int count) {
  int const v = V(), h = H();
  p_width = term_coord(term->h_tic * pointsize);
  p_height = term_coord(term->v_tic * pointsize);
  // A negative swidth gives a sample of no width, which the drawing code takes as no sample at
  // all.
  key_sample_width = keyT.swidth >= 0 ? term_coord(p_width + keyT.swidth * h) : 0;
  // Rows follow the point symbol's height unless that is less than a character. A p_height of 8
  // with factor 1 gives 10; with characters 12 high, the row becomes 12.
  key_entry_height = term_coord(p_height * 1.25 * keyT.vert_factor);
  if (key_entry_height < v) key_entry_height = term_coord(keyT.vert_factor * v);
  // A divisor below: at least one unit, whatever the spacing.
  key_entry_height = std::max(1, key_entry_height);

  CountEntries(plots, count);
  int lines = 0;
  int const width = label_width(keyT.title, &lines);
  // The title may also spread over the sample and its gaps, so that width is deducted. A title of
  // 30 characters with swidth 4 asks for 24 characters of entry text. When entries run in rows
  // this is skipped, as it would widen every column.
  int const widened = term_coord(width - (keyT.swidth + 2.0));
  if (widened > max_ptitl_len && keyT.stack_dir != 1) max_ptitl_len = widened;
  ktitle_lines = lines;

  // The order matters: the column width needs the final max_ptitl_len, the rows and columns need
  // that width, and the margin room needs them all.
  SetHorizontalGeometry();
  bool fits = SetRowsAndColumns();
  int left_room = 0;
  if (InMargin() && !TakeMarginRoom(&left_room)) fits = false;
  // Only a warning: the sizes were forced to usable values, and the key is still laid out with
  // them.
  if (!fits) int_warn(NO_CARET, "Warning - difficulty fitting plot titles into key");
  return left_room;
}

void place_key_2d() {
  bounding_box const& p = plot_bounds;
  bounding_box& k = key_bounds;
  int const h = H();
  int const vt = static_cast<int>(term->v_tic);
  int const W = term_coord(static_cast<double>(key_cols) * key_col_wth);
  int const K = KeyHeight(ktitle_lines);
  float const xm = static_cast<float>(term->xmax), ym = static_cast<float>(term->ymax);
  // The alignment says which part of the key sits on the user's point: hpos 0, 1 and 2 put its
  // left edge, centre and right edge there, and vpos 0, 1 and 2 its top, centre and bottom.
  if (keyT.region == GPKEY_USER) {
    double x = 0, y = 0;
    map_position_double(&keyT.user_pos, &x, &y, "key");
    long long const kx = term_coord(x), ky = term_coord(y);
    k.xleft = Sat(keyT.hpos == 2 ? kx - W : (keyT.hpos == 1 ? kx - W / 2 : kx));
    k.xright = Sat(static_cast<long long>(k.xleft) + W);
    if (keyT.vpos == 0) {
      k.ytop = Sat(ky);
      k.ybot = Sat(ky - K);
    } else if (keyT.vpos == 1) {
      k.ytop = Sat(ky + K / 2);
      k.ybot = Sat(static_cast<long long>(k.ytop) - K);
    } else {
      k.ytop = Sat(ky + K);
      k.ybot = Sat(ky);
    }
    return;
  }
  if (!InMargin()) {
    // Inside; the vertical alignment counts from the top.
    Align(2 - keyT.vpos, p.ybot, p.ytop, K, vt, &k.ybot, &k.ytop);
    Align(keyT.hpos, p.xleft, p.xright, W, h, &k.xleft, &k.xright);
    return;
  }
  switch (keyT.margin) {
    case GPKEY_BMARGIN:
    case GPKEY_TMARGIN:
      // Across the margin the key is set from the edge of the page region, one tic or character
      // inwards, and not from the plot, whose edge has already moved. Along the margin it is
      // aligned with the plot.
      if (keyT.margin == GPKEY_BMARGIN) {
        k.ybot = term_coord(ym * yoffset + static_cast<float>(vt));
        k.ytop = Sat(static_cast<long long>(k.ybot) + K);
      } else {
        k.ytop = term_coord(ym * (ysize + yoffset) - static_cast<float>(vt));
        k.ybot = Sat(static_cast<long long>(k.ytop) - K);
      }
      Align(keyT.hpos, p.xleft, p.xright, W, 0, &k.xleft, &k.xright);
      break;
    default:
      Align(2 - keyT.vpos, p.ybot, p.ytop, K, 0, &k.ybot, &k.ytop);
      if (keyT.margin == GPKEY_RMARGIN) {
        k.xright = term_coord((xm - 1) * (xsize + xoffset) - static_cast<float>(h));
        k.xleft = Sat(static_cast<long long>(k.xright) - W);
      } else {
        k.xleft = term_coord(xm * xoffset + static_cast<float>(h));
        k.xright = Sat(static_cast<long long>(k.xleft) + W);
      }
      break;
  }
}

key_cursor draw_key_frame_2d() {
  bounding_box& k = key_bounds;
  int const v = V();
  key_cursor at;
  // Leaves key_size_left for what lies left of the reference point: with the key's edge at 50 and
  // 90 units on that side, entries are placed at 140 and reach back to 50.
  at.xl = Sat(static_cast<long long>(k.xleft) + key_size_left);
  at.yl = k.ytop;
  if (*keyT.title) {
    apply_pm3dcolor(TextColourFromBox() ? &keyT.box.pm3d_color : &keyT.textcolor);
    bool const enhanced = (term->flags & TERM_ENHANCED_TEXT) != 0;
    // A superscript needs extra height above the title's line, so the title is written a little
    // lower.
    double extra = enhanced && std::strchr(keyT.title, '^') ? 0.51 : 0.0;
    write_multiline(static_cast<unsigned>((k.xleft + k.xright) / 2),
                    static_cast<unsigned>(term_coord(k.ytop - v * (0.5 + 0.5 * extra))), keyT.title, CENTRE, 0, 0,
                    keyT.font);
    // Counted only after the title is written, since a subscript needs room below it and must not
    // shift the title itself.
    if (enhanced && std::strchr(keyT.title, '_')) extra += 0.3;
    // The growth was not known when the key was sized, so the title area and the bottom edge are
    // extended here. One line with both marks becomes 1.81 lines. As the globals change in place,
    // a new frame needs sizing and placing first.
    ktitle_lines += extra;
    k.ybot = term_coord(k.ybot - extra * v);
    at.yl = term_coord(k.ytop - v * ktitle_lines);
    term->linetype(kBlack);
  }
  // A row is addressed by its centre, hence the half row. Half of the height adjustment goes above
  // the rows, and the other half is left below them.
  at.yl = Sat(static_cast<long long>(at.yl) - term_coord(keyT.height_fix * 0.5 * v) - key_entry_height / 2);
  yl_ref = at.yl;

  // Line types below kBlack mean that the key has no box, and then no rule under the title either.
  if (keyT.box.l_type >= kBlack) {
    key_clip const clip;
    term_apply_lp_properties(&keyT.box);
    newpath();
    draw_clip_line(k.xleft, k.ybot, k.xleft, k.ytop);
    draw_clip_line(k.xleft, k.ytop, k.xright, k.ytop);
    draw_clip_line(k.xright, k.ytop, k.xright, k.ybot);
    draw_clip_line(k.xright, k.ybot, k.xleft, k.ybot);
    closepath();
    int const under_title = term_coord(k.ytop - v * ktitle_lines);
    draw_clip_line(k.xleft, under_title, k.xright, under_title);
  }
  return at;
}

bool begin_key_entry_2d(curve_points* plot, key_cursor& at) {
  // Leaves a blank row between histograms, counted like an entry because CountEntries counted it.
  // At the top of a column there is nothing to separate from, so it is left out.
  if (plot->plot_style == HISTOGRAMS && plot->histogram_sequence == 0 && at.yl != yl_ref) {
    ++at.count;
    NextRow(at);
  }
  // These entries are complete once drawn, so false keeps the caller from adding a point sample
  // and another step.
  if (ColumnStacked(plot)) {
    if (plot->labels) ColumnStackedEntries(plot, at);
    return false;
  }
  if (plot->title && !*plot->title) return false;
  if (plot->plot_type == NODATA || !Titled(plot)) return false;
  ignore_enhanced(plot->title_no_enhanced);
  // The cursor stays mirrored while the plot is drawn, so that the point sample lands on the same
  // row; end_key_entry_2d mirrors it back before stepping on.
  if (keyT.invert) at.yl = Inverted(at.yl);
  ++at.count;
  do_key_sample(plot, plot->title, term, at.xl, at.yl);
  ignore_enhanced(false);
  // Dots mark their entry with a dot before their points.
  if (plot->plot_style == DOTS && on_page(at.xl + key_point_offset, at.yl))
    term->point(static_cast<unsigned>(at.xl + key_point_offset), static_cast<unsigned>(at.yl), -1);
  return true;
}

void end_key_entry_2d(curve_points* plot, key_cursor& at) {
  int const x = at.xl + key_point_offset;
  lp_style_type const& lp = plot->lp_properties;
  // A negative interval first puts a point in the background colour, so the sample line does not
  // show through the symbol; the plot's own properties must then be set again.
  if (plot->plot_style == LINESPOINTS && lp.p_interval < 0) {
    term->linetype(LT_BACKGROUND);
    term->point(static_cast<unsigned>(x), static_cast<unsigned>(at.yl), 6);
    term_apply_lp_properties(&lp);
  }
  if (HasStyle(plot, kPointBit)) {
    // A size that varies from point to point has no single value to show, so the general pointsize
    // stands in.
    if (lp.p_size == PTSZ_VARIABLE) term->pointsize(pointsize);
    if (on_page(x, at.yl)) term->point(static_cast<unsigned>(x), static_cast<unsigned>(at.yl), lp.p_type);
  }
  if (keyT.invert) at.yl = Inverted(at.yl);
  NextRow(at);
}

void do_key_sample(curve_points* plot, char const* text, term_entry* t, int xl, int yl) {
  key_clip const clip;
  // When the text takes the box's colour nothing is set here, and the colour in force remains.
  if (!TextColourFromBox()) {
    if (keyT.textcolor.type == TC_DEFAULT)
      t->linetype(kBlack);
    else
      apply_pm3dcolor(&keyT.textcolor);
  }
  if (keyT.just != 0) {
    if (t->justify_text(RIGHT)) {
      write_multiline(static_cast<unsigned>(xl + key_text_right), static_cast<unsigned>(yl), text, RIGHT, 0, 0,
                      keyT.font);
    } else {
      // Where the terminal cannot right-justify, the start is moved left by the estimated width:
      // with the right edge at 190 and 5 characters of 10, the text starts at 140. For a key
      // inside the plot, text starting beyond the plot's sides is dropped.
      int const x = xl + key_text_right - H() * estimate_strlen(text);
      bool const skipped = !InMargin() && (x < std::min(plot_bounds.xleft, plot_bounds.xright) ||
                                           x > std::max(plot_bounds.xleft, plot_bounds.xright));
      if (!skipped)
        write_multiline(static_cast<unsigned>(x), static_cast<unsigned>(yl), text, LEFT, 0, 0, keyT.font);
    }
  } else {
    write_multiline(static_cast<unsigned>(xl + key_text_left), static_cast<unsigned>(yl), text, LEFT, 0, 0,
                    keyT.font);
  }
  // The text may have changed the colour, so the plot's own is set again before the sample.
  PlotColour(plot);

  bool const errorbars = plot->plot_type == DATA && HasStyle(plot, kErrorBarBit);
  // A sample of no width (samplen below 0) draws nothing, not a dot.
  bool const sample = key_sample_right != key_sample_left;
  // The first kind that applies wins: fill, then arrow, then plain line. Vectors fall back to a
  // line on a terminal without arrows.
  if (HasStyle(plot, kFillBit) && t->fillbox) {
    FillSample(plot, xl, yl);
  } else if (sample && plot->plot_style == VECTOR && t->arrow) {
    apply_head_properties(&plot->arrow_properties);
    curr_arrow_headlength = -1;
    draw_clip_arrow(xl + key_sample_left, yl, xl + key_sample_right, yl, plot->arrow_properties.head);
  } else if (sample && (HasStyle(plot, kLineBit) || errorbars || plot->plot_style == VECTOR)) {
    draw_clip_line(xl + key_sample_left, yl, xl + key_sample_right, yl);
  }

  if (errorbars && plot->plot_style != CANDLESTICKS && bar_size > 0) {
    // Half the length of the caps at both ends of the sample: a tic of 10 gives 5, and tics of 3
    // or less give 1, so the caps do not vanish.
    int const ht = static_cast<int>(t->h_tic);
    int const half = ht <= 3 ? 1 : ht / 2;
    for (int x : {xl + key_sample_left, xl + key_sample_right}) draw_clip_line(x, yl + half, x, yl - half);
  }
}

}  // namespace zplot
