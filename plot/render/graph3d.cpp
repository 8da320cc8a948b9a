/*
 * Draws one 3D page from a linked list of surface records. do_3dplot fixes the view, the base
 * plane and the height of the box, opens the page, then paints from back to front: the back
 * objects and box parts, the surfaces with their key entries and contours, and last the front
 * layer. The corners and heights of the box lie in variables shared with the box drawing, so they
 * must be set before the first box pass. One key cursor goes by reference through the surfaces,
 * and the code that writes an entry also moves it on.
 */
#include "plot/render/graph3d.h"

#include <cmath>
#include <cstdio>

#include "plot/data/contour.h"
#include "plot/data/surface_records.h"
#include "plot/language/error.h"
#include "plot/language/scanner.h"
#include "plot/language/set.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_key.h"
#include "plot/language/set_label.h"
#include "plot/language/set_object.h"
#include "plot/language/streams.h"
#include "plot/language/style.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/color_mapping.h"
#include "plot/render/graph3d_box.h"
#include "plot/render/graph3d_draw.h"
#include "plot/render/graph3d_project.h"
#include "plot/render/hidden3d.h"
#include "plot/render/image.h"
#include "plot/render/key_layout.h"
#include "plot/render/layout3d.h"
#include "plot/render/palette.h"
#include "plot/render/placed_items.h"
#include "plot/render/pm3d.h"
#include "plot/render/pm3d_draw.h"
#include "plot/render/styles2d.h"
#include "plot/render/term.h"
#include "plot/render/term_layer.h"

namespace zplot {

// These belong to the view of one page. SetBoxCorners overwrites them during do_3dplot, so code
// that reads them earlier sees the corners of the previous page, or zeros on the first.
double zaxis_x = 0, zaxis_y = 0;
double right_x = 0, right_y = 0;
double back_x = 0, back_y = 0;
double front_x = 0, front_y = 0;
double xaxis_y = 0, yaxis_x = 0;

namespace {

// Codes of the terminal's layer handler.
enum page_layer { LAYER_PAGE_START = 1, LAYER_BACK_DONE = 2, LAYER_BEFORE_PLOT = 6, LAYER_AFTER_PLOT = 7 };

// The layer of labels drawn as a plot style: they have no layer of their own.
constexpr int LABELS_AS_PLOT = 99;

char const kSingleScanWarning[] =
    "  Warning: Single isoline (scan) is not enough for a pm3d plot.\n"
    "\t   Hint: Missing blank lines in the data file? See 'help pm3d' and FAQ.\n";

// The handler is optional: a terminal without one gets no layer notices.
void Layer(int code) {
  if (term->layer) term->layer(code);
}

bool HasTitle(surface_points const* plot) {
  return plot->title && *plot->title && !plot->title_is_suppressed;
}

// The key's reference point for the next entry and the row it is in.
struct key_cursor {
  int xl = 0, yl = 0, row = 0;

  // Rows count from 0, so with key_rows 3 the third call raises row to 3, fails the test and
  // starts the next column at row 0. yl_ref must hold the height of the first row by then;
  // do_3dplot sets it before it draws the surfaces.
  void Advance() {
    // Saturated: a key of huge rows or columns must not overflow.
    if (++row < key_rows) {
      yl = term_coord(static_cast<double>(yl) - key_entry_height);
    } else {
      yl = yl_ref;
      xl = term_coord(static_cast<double>(xl) + key_col_wth);
      row = 0;
    }
  }
};

// What every surface of the page shares.
struct page_flags {
  bool depth_queue = false;  // pm3d quadrangles wait in the depth queue
};

// Must run before SetBoxHeight, which compares base_z with the z range.
void SetBasePlane() {
  axis const& z = axis_array[FIRST_Z_AXIS];
  if (xyplane.absolute) {
    // A base plane at or below 0 has no place on a log axis.
    base_z = axis_log_value_checked(FIRST_Z_AXIS, xyplane.z, "xyplane");
  } else {
    // A relative plane lies beyond the min end by a fraction of the range. With z from 0 to 100
    // and a fraction of 0.5 the base is at -50; with min 100 and max 0 it is at 150, again past
    // the min end.
    base_z = z.min - (z.max - z.min) * xyplane.z;
  }
}

void SetBoxHeight() {
  axis const& z = axis_array[FIRST_Z_AXIS];
  bool const framed = axis_array[FIRST_X_AXIS].ticmode || axis_array[FIRST_Y_AXIS].ticmode || some_grid_selected();
  // Without x tics, y tics or a grid nothing ties the box to the base plane, so it spans just the
  // z range.
  if (!framed) {
    floor_z = z.min;
    ceiling_z = z.max;
  } else if (z.range_flags & RANGE_REVERSE) {
    // On a reversed axis min is the larger number, so fmax and fmin trade places. With min 100,
    // max 0 and the base at 150 the floor is 150 and the ceiling 0.
    floor_z = std::fmax(z.min, base_z);
    ceiling_z = std::fmin(z.max, base_z);
  } else {
    floor_z = std::fmin(z.min, base_z);
    ceiling_z = std::fmax(z.max, base_z);
  }
}

// The box drawing divides by max - min to find the corner a point belongs to, so a range of no
// width must be stopped here.
void CheckRanges() {
  if (axis_array[FIRST_X_AXIS].min == axis_array[FIRST_X_AXIS].max) graph_error("x_min3d should not equal x_max3d!");
  if (axis_array[FIRST_Y_AXIS].min == axis_array[FIRST_Y_AXIS].max) graph_error("y_min3d should not equal y_max3d!");
  if (axis_array[FIRST_Z_AXIS].min == axis_array[FIRST_Z_AXIS].max) graph_error("z_min3d should not equal z_max3d!");
}

// The corners of the base seen from the current view: which quarter turn
// the view is in decides which corner stands nearest.
void SetBoxCorners() {
  double const x0 = axis_array[FIRST_X_AXIS].min, x1 = axis_array[FIRST_X_AXIS].max;
  double const y0 = axis_array[FIRST_Y_AXIS].min, y1 = axis_array[FIRST_Y_AXIS].max;
  // Whole quarter turns, cut toward zero: 200 degrees gives 2. A view angle that is not finite
  // counts as no turn, and fmod brings a huge count into range before the cast to int, which would
  // otherwise be undefined.
  double const turns = std::isfinite(surface_rot_z) ? std::trunc(surface_rot_z / 90.0) : 0.0;
  int const q = ((static_cast<int>(std::fmod(turns, 4.0)) % 4) + 4) % 4;
  bool const x_near_min = q == 0 || q == 3;
  bool const y_near_min = q == 0 || q == 1;
  // At 30 degrees q is 0, so the z axis stands at (x min, y min), the right corner is (x max, y
  // max), the back one (x min, y max) and the front one (x max, y min). At 120 degrees q is 1 and
  // the z axis moves to (x max, y min).
  zaxis_x = x_near_min ? x0 : x1;
  right_x = x_near_min ? x1 : x0;
  back_y = x_near_min ? y1 : y0;
  front_y = x_near_min ? y0 : y1;
  zaxis_y = y_near_min ? y0 : y1;
  right_y = y_near_min ? y1 : y0;
  back_x = y_near_min ? x0 : x1;
  front_x = y_near_min ? x1 : x0;
  // Past 90 degrees the base is seen from below, so the x and y tics move from the edges at the
  // front corner to those at the back corner.
  if (surface_rot_x > 90) {
    yaxis_x = back_x;
    xaxis_y = back_y;
  } else {
    yaxis_x = front_x;
    xaxis_y = front_y;
  }
}

// With hidden line removal on, a record is left to the plot3d_hidden pass unless it opts out. The
// style code still writes its key sample, which that choice does not affect.
bool DrawsDirectly(surface_points const* plot) { return !hidden3d || plot->no_hidden3d; }

bool PaletteLines(surface_points const* plot) { return can_pm3d && plot->lp_properties.use_palette; }

void LineSample(surface_points const* plot, key_cursor const& key) {
  if (plot->lp_properties.use_palette)
    key_sample_line_pm3d(plot, key.xl, key.yl);
  else
    draw_key_sample_line(key.xl, key.yl);
}

void PointSample(surface_points const* plot, key_cursor const& key, int pointtype) {
  if (plot->lp_properties.use_palette)
    key_sample_point_pm3d(plot, key.xl, key.yl, pointtype);
  else
    key_sample_point(key.xl, key.yl, pointtype);
}

void SurfaceLines(surface_points* plot) {
  if (PaletteLines(plot))
    plot3d_lines_pm3d(plot);
  else
    plot3d_lines(plot);
}

// DOTS is left out because it is drawn with point type -1 instead of the record's own type. The
// error bar, box error and finance styles are drawn as plain points here.
bool IsPointStyle(int style) {
  switch (style) {
    case POINTSTYLE: case XERRORBARS: case YERRORBARS: case XYERRORBARS: case BOXXYERROR: case BOXERROR:
    case CANDLESTICKS: case FINANCEBARS: case XERRORLINES: case YERRORLINES: case XYERRORLINES: case CIRCLES:
      return true;
    default:
      return false;
  }
}

// LINESPOINTS is left out because its callers must add the points after the lines.
bool IsLineStyle(int style) { return style == LINES || style == STEPS || style == FSTEPS || style == HISTEPS; }

// The plot style's drawing and key sample (the key entry's text is written).
void DrawSurfaceStyle(surface_points* plot, key_cursor const& key, bool keyed, page_flags const& page) {
  // When the surface is off, line and point styles return without a sample, but DrawSurface has
  // already written the title and still moves the cursor past that row.
  bool const surface = draw_surface && !plot->no_surface;
  bool const direct = DrawsDirectly(plot);
  int const style = plot->plot_style;
  lp_style_type& lp = plot->lp_properties;
  if (IsLineStyle(style) || style == LINESPOINTS) {
    if (!surface) return;
    if (keyed) LineSample(plot, key);
    if (direct) SurfaceLines(plot);
    if (style == LINESPOINTS) {
      if (keyed) PointSample(plot, key, lp.p_type);
      if (direct) plot3d_points(plot, lp.p_type);
    }
  } else if (IsPointStyle(style) || style == DOTS) {
    if (!surface) return;
    if (style == DOTS) {
      // Kept in the record, so that a refresh draws dots again.
      lp.p_type = -1;
      lp.pointflag = 1;
    }
    if (keyed) PointSample(plot, key, lp.p_type);
    if (direct) plot3d_points(plot, lp.p_type);
  } else if (style == IMPULSES || style == BOXES || style == FILLEDCURVES) {
    if (keyed) draw_key_sample_line(key.xl, key.yl);
    if (!(hidden3d && draw_surface && !plot->no_surface)) plot3d_impulses(plot);
  } else if (style == VECTOR) {
    if (keyed) LineSample(plot, key);
    if (direct) plot3d_vectors(plot);
  } else if (style == PM3DSURFACE) {
    // With implicit pm3d, DrawSurface has already painted this record, and a second call would
    // paint it twice.
    if (!surface || !can_pm3d || pm3d.implicit) return;
    pm3d_draw_one(plot);
    // Without the page's depth queue each surface is flushed at once; with it, do_3dplot flushes
    // after the last surface, so that the quadrangles of all surfaces are handled together.
    if (!page.depth_queue) pm3d_depth_queue_flush();
  } else if (style == LABELPOINTS) {
    // Drawing starts at the node after the list's head.
    if (direct && plot->labels) place_labels3d(plot->labels->next, LABELS_AS_PLOT);
  } else if (style == IMAGE || style == RGBIMAGE || style == RGBA_IMAGE) {
    plot->image_mode = style == IMAGE ? 0 : style == RGBIMAGE ? 1 : 2;
    plot_image_or_update_axes(plot, false);
  }
}

// Without the surface and without level labels the contours carry the
// record's title with their own sample.
bool ContoursCarryTheTitle(surface_points const* plot) {
  return draw_contour && plot->contours && !draw_surface && !label_contours;
}

// Contour key samples: the title entry's and a level entry's.
void ContourSample(surface_points const* plot, key_cursor const& key, bool level_entry) {
  // level_entry matters for PM3DSURFACE alone: its level entries get a line, its title entry no
  // sample.
  int const style = plot->plot_style;
  if (IsLineStyle(style) || style == LINESPOINTS || style == IMPULSES || style == BOXES || style == VECTOR ||
      style == FILLEDCURVES || (style == PM3DSURFACE && level_entry))
    draw_key_sample_line(key.xl, key.yl);
  else if (IsPointStyle(style))
    key_sample_point(key.xl, key.yl, plot->lp_properties.p_type);
  else if (style == DOTS)
    key_sample_point(key.xl, key.yl, -1);
}

void ContourPoints(contour_line const* cntr, lp_style_type const& contour_lp) {
  // Works on a copy, because the caller's l_type is the running count of levels. The + 1 matches
  // the style that StartContourLevel applies to the same level, so points and lines agree.
  lp_style_type lp = contour_lp;
  if (prefer_line_styles && label_contours) lp_use_properties(&lp, lp.l_type + 1);
  cntr3d_points(cntr, &lp);
}

void ContourImpulses(contour_line const* cntr, lp_style_type& contour_lp) {
  // Without this bit the contours lie on the base only and have no height to drop from, so points
  // stand in for the impulses.
  if (!(draw_contour & 2)) {
    cntr3d_points(cntr, &contour_lp);
    return;
  }
  for (int i = 0; i < cntr->num_pts; ++i) {
    coordinate const& p = cntr->coords[i];
    mesh_vertex top, bottom;
    map3d_xyz(p.x, p.y, p.z, &top);
    map3d_xyz(p.x, p.y, 0.0, &bottom);
    // The foot is projected at z 0 but keeps the contour's own z in real_z.
    bottom.real_z = p.z;
    draw3d_line(&top, &bottom, &contour_lp);
  }
}

void DrawContourLine(surface_points const* plot, contour_line const* cntr, lp_style_type& contour_lp) {
  int const style = plot->plot_style;
  if (IsLineStyle(style) || style == PM3DSURFACE) {
    cntr3d_lines(cntr, &contour_lp);
  } else if (style == LINESPOINTS) {
    cntr3d_lines(cntr, &contour_lp);
    ContourPoints(cntr, contour_lp);
  } else if (style == IMPULSES || style == BOXES || style == VECTOR || style == FILLEDCURVES) {
    ContourImpulses(cntr, contour_lp);
  } else if (IsPointStyle(style) || style == DOTS) {
    ContourPoints(cntr, contour_lp);
  }
}

// A new level's line properties, and its key entry when the key is shown.
void StartContourLevel(surface_points const* plot, contour_line const* cntr, lp_style_type& contour_lp,
                       key_cursor& key) {
  // The text comes before the level's colour is chosen, so the line type set for it is replaced
  // below, before the sample and the contour are drawn.
  if (keyT.visible) {
    term->linetype(-2);
    key_text(key.xl, key.yl, cntr->label);
  }
  // A colour taken from a data column is no number to count levels from. Counting restarts at 0,
  // so the first level gets line type 1 unless the palette colours it.
  if (contour_lp.l_type == LT_COLORFROMCOLUMN) contour_lp.l_type = 0;
  if (contour_lp.pm3d_color.type == TC_Z && PaletteLines(plot)) {
    set_color(cb2gray(z2cb(cntr->level)));
  } else if (prefer_line_styles && label_contours) {
    ++contour_lp.l_type;
    lp_style_type style = contour_lp;
    lp_use_properties(&style, contour_lp.l_type + 1);
    term_apply_lp_properties(&style);
  } else {
    // contour_lp is the caller's, so the count carries over: from l_type 0 the levels get 1, 2, 3
    // and so on. The palette branch leaves the count alone.
    ++contour_lp.l_type;
    term->linetype(contour_lp.l_type);
    contour_lp.use_palette = false;
  }
  if (keyT.visible) {
    ContourSample(plot, key, true);
    key.Advance();
  }
}

void DrawContours(surface_points const* plot, key_cursor& key) {
  // A copy, so that counting levels does not change the stored record.
  lp_style_type contour_lp = plot->lp_properties;
  // Under hidden line removal the contours start one line type past the surface.
  if (hidden3d) ++contour_lp.l_type;
  term_apply_lp_properties(&contour_lp);
  if (keyT.visible && HasTitle(plot) && ContoursCarryTheTitle(plot)) {
    term->linetype(-2);
    key_text(key.xl, key.yl, plot->title);
    // Writing the title changed the line type, so the contour's properties are applied again
    // before the sample.
    term_apply_lp_properties(&contour_lp);
    ContourSample(plot, key, false);
    key.Advance();
  }
  for (contour_line const* cntr = plot->contours; cntr; cntr = cntr->next) {
    // Several pieces can share one level; only the piece flagged new_level changes the line type
    // and adds a key entry. Without level labels the pieces all keep the properties applied above.
    if (label_contours && cntr->new_level) StartContourLevel(plot, cntr, contour_lp, key);
    DrawContourLine(plot, cntr, contour_lp);
  }
}

void DrawSurface(surface_points* plot, key_cursor& key, page_flags const& page) {
  if (plot->plot_type == NODATA) return;
  // Painted before the record's lines and contours, so that those lie on top of the colour.
  if (can_pm3d && pm3d.implicit) pm3d_draw_one(plot);
  Layer(LAYER_BEFORE_PLOT);
  // One entry per title: the contours' entry would write it a second time.
  bool const keyed = keyT.visible && HasTitle(plot) && !ContoursCarryTheTitle(plot);
  if (keyed) {
    term->linetype(-2);
    ignore_enhanced(plot->title_no_enhanced);
    key_text(key.xl, key.yl, plot->title);
    ignore_enhanced(false);
  }
  term_apply_lp_properties(&plot->lp_properties);
  DrawSurfaceStyle(plot, key, keyed, page);
  // A record without a title entry uses no row, so the key has no gaps. The contour entries follow
  // below the title.
  if (keyed) key.Advance();
  if (draw_contour && plot->contours) DrawContours(plot, key);
  Layer(LAYER_AFTER_PLOT);
}

void WarnOfSingleScan(surface_points const* plots, int count) {
  // can_pm3d must already be decided for this page, so the call comes after the palette is made.
  if (count != 1 || !plots || plots->iso_count != 1 || !can_pm3d) return;
  if (plots->plot_style != PM3DSURFACE && !pm3d.implicit) return;
  std::fputs(kSingleScanWarning, engine_diagnostics());
}

}  // namespace

void do_3dplot(surface_points* plots, int count, int /*quick*/) {
  view_transform(surface_rot_x, surface_rot_z, surface_scale, trans_mat);
  if (polar) graph_error("Cannot splot in polar coordinate system.");
  // The order matters: the box height needs base_z, and the range checks come before
  // term_start_plot so that a bad range is reported before a page is opened.
  SetBasePlane();
  SetBoxHeight();
  CheckRanges();

  term_start_plot();
  screen_ok = false;
  Layer(LAYER_PAGE_START);

  layout3d_page(plots, count);
  // Palette colour needs a plot that uses it, a palette that was built (0 means success) and a
  // terminal that can set colours. The surfaces and the colour box below rely on this flag.
  can_pm3d = is_plot_with_palette() && make_palette() == 0 && term->set_color != nullptr;

  place_objects(first_object, -1, 3);
  term_apply_lp_properties(&border_lp);
  SetBoxCorners();
  // Every pass of the box draws the map view's border of its layer, so the
  // border alone is drawn only by a layer that has no other pass (twice
  // would put a second outline in the page).
  bool const all_back = !hidden3d && grid_layer == 0;
  // A grid layer of -1 splits the box: its back part is drawn here and its front part after the
  // surfaces. Hidden line removal overrides this and puts the whole box in the front pass.
  bool const half_back = !hidden3d && grid_layer == -1;
  if (all_back)
    draw_3d_graphbox(plots, count, GRIDPART_ALL, BOXLAYER_BACK);
  else if (splot_map && border_layer == 0 && !half_back)
    draw_3d_graphbox(plots, count, GRIDPART_BORDER, BOXLAYER_BACK);
  if (half_back) draw_3d_graphbox(plots, count, GRIDPART_BACK, BOXLAYER_BACK);

  layout3d_title_and_timestamp();
  bool const colour_box = can_pm3d && is_plot_with_colorbox();
  if (colour_box && color_box.layer == 0) draw_color_smooth_box(2);
  place_objects(first_object, 0, 3);
  place_labels3d(first_label, 0);
  place_arrows3d(0);
  Layer(LAYER_BACK_DONE);

  bool const hidden_surfaces = hidden3d && draw_surface;
  // The tables must be ready before either plot3d_hidden call below. The same condition guards the
  // release after the page ends, so the two stay paired.
  if (hidden_surfaces) {
    init_hidden_line_removal();
    reset_hidden_line_removal();
  }

  key_cursor key;
  layout3d_key(&key.xl, &key.yl);
  if (hidden_surfaces && hidden3d_layer == 0) plot3d_hidden(plots, count);
  // Moves from the top of the first row to its middle. If the layout gives 1000 and an entry is 40
  // high, the rows lie at 980, 940 and so on. yl_ref takes the shifted value, so later columns
  // start at 980 too.
  key.yl = term_coord(static_cast<double>(key.yl) - key_entry_height / 2);
  yl_ref = key.yl;

  WarnOfSingleScan(plots, count);
  page_flags page;
  // Contours rule the queue out: they are drawn surface by surface, and quadrangles flushed after
  // the loop would be painted over them.
  if (!draw_contour && can_pm3d && pm3d.direction == 'd') {
    pm3d_depth_queue_clear();
    page.depth_queue = true;
  }
  surface_points* plot = plots;
  for (int i = 0; i < count && plot; ++i, plot = plot->next) DrawSurface(plot, key, page);
  if (page.depth_queue) pm3d_depth_queue_flush();
  if (hidden_surfaces && hidden3d_layer == 1) plot3d_hidden(plots, count);

  bool const all_front = hidden3d || grid_layer == 1;
  bool const half_front = !all_front && grid_layer == -1;
  if (all_front)
    draw_3d_graphbox(plots, count, GRIDPART_ALL, BOXLAYER_FRONT);
  else if (half_front)
    draw_3d_graphbox(plots, count, GRIDPART_FRONT, BOXLAYER_FRONT);
  if (splot_map && border_layer == 1 && !all_front && !half_front)
    draw_3d_graphbox(plots, count, GRIDPART_BORDER, BOXLAYER_FRONT);
  if (colour_box && color_box.layer == 1) draw_color_smooth_box(2);
  place_objects(first_object, 1, 3);
  place_labels3d(first_label, 1);
  place_arrows3d(1);

  if (is_plot_with_palette() && term->previous_palette) term->previous_palette();
  term_end_plot();
  if (hidden_surfaces) term_hidden_line_removal();
}

}  // namespace zplot
