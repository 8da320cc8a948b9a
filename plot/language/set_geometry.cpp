/*
 * Holds the settings for margins, size, view, contours and gridding, and the handlers that parse
 * commands into them. Most settings are paired with a reset_default object, through which the
 * reset functions put groups of them back; ResetGeometry handles the modes and the level list,
 * which need more than a copied value. The map view is a state laid over the view settings and the
 * y axes' reverse bits: activation saves and replaces them, deactivation puts them back. Code that
 * changes the view or those bits should therefore leave the map first.
 */
#include "plot/language/set_geometry.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "plot/language/dynarray.h"
#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/functions.h"
#include "plot/language/iteration.h"
#include "plot/language/reset_steps.h"
#include "plot/language/scanner.h"
#include "plot/language/streams.h"
#include "plot/language/tables.h"
#include "plot/language/unset.h"
#include "plot/language/util.h"
#include "plot/render/axis.h"
#include "plot/render/hidden3d.h"
#include "plot/render/startup.h"
#include "plot/render/term.h"

namespace zplot {

bool clip_points = false, clip_lines1 = true, clip_lines2 = false;
// An x of -1 in character units is also what set_margin stores for a margin given without a value.
// This must be defined before the four margins, which copy it during initialisation.
position const default_margin = [] {
  position p;
  p.scalex = p.scaley = p.scalez = character;
  p.x = p.y = p.z = -1;
  return p;
}();
position lmargin = default_margin, rmargin = default_margin, tmargin = default_margin, bmargin = default_margin;
position loff, roff, toff, boff;
float xoffset = 0, yoffset = 0;
float xsize = 1, ysize = 1;
float aspect_ratio = 0;
bool polar = false, parametric = false;
// Slots 0 and 1 start as "x" and "y", the rest as empty strings. The parametric and polar commands
// and set_dummy overwrite the first two.
char set_dummy_var[MAX_NUM_VAR][MAX_ID_LEN] = {"x", "y"};

float surface_rot_x = 60, surface_rot_z = 30, surface_scale = 1, surface_zscale = 1;
// 0 leaves the axes unequal, 2 is chosen by "equal xy" and 3 by "equal xyz".
int aspect_ratio_3D = 0;
int splot_map = 0;
bool draw_surface = true;
// 0 cartesian, 1 spherical, 2 cylindrical.
int mapping3d = 0;
xyplane_struct xyplane;

// 0 draws none, 1 on the base, 2 on the surface, 3 on both.
int draw_contour = 0;
bool label_contours = true;
char contour_format[32] = "%8.3g";
int contour_pts = 5;
// 0 linear, 1 cubic spline, 2 B-spline.
int contour_kind = 0;
int contour_order = 4;
int contour_levels = 5;
// 0 automatic, 1 incremental, 2 discrete. It decides how dyn_contour_levels_list is to be read:
// for 1 it holds the start and the increment, for 2 the levels themselves.
int contour_levels_kind = 0;
dynarray dyn_contour_levels_list;

bool dgrid3d = false;
int dgrid3d_row_fineness = 10, dgrid3d_col_fineness = 10, dgrid3d_norm_value = 1;
double dgrid3d_x_scale = 1, dgrid3d_y_scale = 1;
int dgrid3d_mode = DGRID3D_QNORM;

namespace {

// These objects must stay below the settings they name. Initialisation within a file runs from top
// to bottom, so the margins, for example, already hold default_margin when their objects are
// built. A new setting needs its own object here to be restored by address.
reset_default const clip_points_default(clip_points);
reset_default const clip_lines1_default(clip_lines1);
reset_default const clip_lines2_default(clip_lines2);
reset_default const lmargin_default(lmargin);
reset_default const rmargin_default(rmargin);
reset_default const tmargin_default(tmargin);
reset_default const bmargin_default(bmargin);
reset_default const loff_default(loff);
reset_default const roff_default(roff);
reset_default const toff_default(toff);
reset_default const boff_default(boff);
reset_default const xoffset_default(xoffset);
reset_default const yoffset_default(yoffset);
reset_default const xsize_default(xsize);
reset_default const ysize_default(ysize);
reset_default const aspect_ratio_default(aspect_ratio);
reset_default const set_dummy_var_default(set_dummy_var);
reset_default const draw_surface_default(draw_surface);
reset_default const mapping3d_default(mapping3d);
reset_default const xyplane_default(xyplane);
reset_default const draw_contour_default(draw_contour);
reset_default const label_contours_default(label_contours);
reset_default const contour_format_default(contour_format);
reset_default const splot_map_default(splot_map);
reset_default const aspect_ratio_3D_default(aspect_ratio_3D);
reset_default const surface_rot_x_default(surface_rot_x);
reset_default const surface_rot_z_default(surface_rot_z);
reset_default const surface_scale_default(surface_scale);
reset_default const surface_zscale_default(surface_zscale);
reset_default const contour_pts_default(contour_pts);
reset_default const contour_kind_default(contour_kind);
reset_default const contour_order_default(contour_order);
reset_default const contour_levels_default(contour_levels);
reset_default const contour_levels_kind_default(contour_levels_kind);
reset_default const dgrid3d_default(dgrid3d);
reset_default const dgrid3d_row_fineness_default(dgrid3d_row_fineness);
reset_default const dgrid3d_col_fineness_default(dgrid3d_col_fineness);
reset_default const dgrid3d_norm_value_default(dgrid3d_norm_value);
reset_default const dgrid3d_x_scale_default(dgrid3d_x_scale);
reset_default const dgrid3d_y_scale_default(dgrid3d_y_scale);
reset_default const dgrid3d_mode_default(dgrid3d_mode);

// Takes the settings by reference because restore_default is given their addresses; by-value
// parameters would hand it the addresses of copies.
template <class... Settings>
void RestoreDefaults(Settings const&... settings) {
  (restore_default(&settings), ...);
}

// The modes first: unsetting them puts back the dummy names and the t range.
void ResetGeometry() {
  unset_polar();
  unset_parametric();
  splot_map_deactivate();
  reset_hidden3doptions();
  // The list owns memory, so it is released and then replaced by an empty one, leaving no old
  // pointer behind.
  free_dynarray(&dyn_contour_levels_list);
  dyn_contour_levels_list = dynarray();
}
reset_step const geometry_reset(reset_kind::settings, reset_rank::geometry, ResetGeometry);

// While this is true, the surface_ angles and scale hold the map's values, the user's are in the
// gMapSaved variables, and the y axes' reverse bits are toggled. The two functions below change
// these together.
bool gMapActive = false;
float gMapSavedRotX = 60, gMapSavedRotZ = 30, gMapSavedScale = 1;

// Toggling is its own inverse, so a second call restores the first. An axis that was already
// reversed runs the normal way while the map is active.
void FlipYAxes() {
  axis_array[FIRST_Y_AXIS].range_flags ^= RANGE_REVERSE;
  axis_array[SECOND_Y_AXIS].range_flags ^= RANGE_REVERSE;
}

// The t range of a polar plot: one full circle in the angle unit.
void PolarTRange() {
  axis& t = axis_array[T_AXIS];
  // Either autoscale bit is enough to let the range be replaced; a t range fixed at both ends is
  // the user's and stays.
  if (!polar || !(t.set_autoscale & AUTOSCALE_BOTH)) return;
  t.set_min = 0;
  // With ang2rad at 1 this gives 2 pi; with degrees, where ang2rad is pi/180, it gives 360.
  t.set_max = 2 * M_PI / ang2rad;
}

}  // namespace

void splot_map_activate() {
  if (gMapActive) return;
  gMapActive = true;
  gMapSavedRotX = surface_rot_x;
  gMapSavedRotZ = surface_rot_z;
  gMapSavedScale = surface_scale;
  surface_rot_x = 180;
  surface_rot_z = 0;
  surface_scale = 1.3f;
  FlipYAxes();
}

// Writes the saved view over the current one and leaves splot_map alone, so that a pause can enter
// the map again. Callers that give up the map for good clear splot_map themselves.
void splot_map_deactivate() {
  if (!gMapActive) return;
  gMapActive = false;
  surface_rot_x = gMapSavedRotX;
  surface_rot_z = gMapSavedRotZ;
  surface_scale = gMapSavedScale;
  FlipYAxes();
}

bool splot_map_is_active() { return gMapActive; }

void reset_view() {
  // Has to come before the defaults: a later deactivation would otherwise overwrite them with the
  // saved view.
  splot_map_deactivate();
  RestoreDefaults(splot_map, aspect_ratio_3D, surface_rot_x, surface_rot_z, surface_scale, surface_zscale);
}

// Puts back the interpolation and level settings only; the level list, the label format and the
// choice of where contours are drawn stay.
void reset_cntrparam() {
  RestoreDefaults(contour_pts, contour_kind, contour_order, contour_levels, contour_levels_kind);
}

// The switch dgrid3d is among the restored settings, so this also turns gridding off.
void reset_dgrid3d() {
  RestoreDefaults(dgrid3d, dgrid3d_row_fineness, dgrid3d_col_fineness, dgrid3d_norm_value, dgrid3d_x_scale,
                  dgrid3d_y_scale, dgrid3d_mode);
}

// Uses only the x part of the position, also for the top and bottom margins. The margin is first
// set to -1 character units, which is the result of the bare command.
void set_margin(position* margin) {
  margin->scalex = character;
  margin->x = -1;
  ++c_token;
  if (END_OF_COMMAND()) return;
  // "at" is an optional lead-in but commits the user to "screen"; without it, "screen" or a plain
  // character count may follow.
  if (equals(c_token, "at")) {
    ++c_token;
    if (!almost_equals(c_token, "sc$reen")) int_error(c_token, "expecting 'screen <fraction>'");
  }
  if (almost_equals(c_token, "sc$reen")) {
    margin->scalex = screen;
    ++c_token;
  }
  double const v = real_expression();
  // A screen fraction is held in 0 to 1, so 1.2 becomes 1. In character units a negative value
  // such as -3 becomes -1, the value of an unset margin.
  if (margin->scalex == screen)
    margin->x = v < 0 ? 0 : v > 1 ? 1 : v;
  else
    margin->x = v < 0 ? -1 : v;
}

void set_angles() {
  ++c_token;
  if (END_OF_COMMAND() || almost_equals(c_token, "r$adians")) {
    ang2rad = 1;
  } else if (almost_equals(c_token, "d$egrees")) {
    ang2rad = M_PI / 180;
  } else {
    int_error(c_token, "expecting 'radians' or 'degrees'");
  }
  // The bare command has no argument to step over, so the cursor moves only when there was one.
  if (!END_OF_COMMAND()) ++c_token;
  // The polar t range is stored in angle units, so it is worked out again after ang2rad has
  // changed.
  PolarTRange();
}

// Only switches clipping on, one kind per command; the other kinds keep their state. The bare
// command means points.
void set_clip() {
  ++c_token;
  if (END_OF_COMMAND()) {
    clip_points = true;
    return;
  }
  if (almost_equals(c_token, "p$oints"))
    clip_points = true;
  else if (almost_equals(c_token, "o$ne"))
    clip_lines1 = true;
  else if (almost_equals(c_token, "t$wo"))
    clip_lines2 = true;
  else
    int_error(c_token, "expecting 'points', 'one', or 'two'");
  ++c_token;
}

// Reads up to four values in the order left, right, top, bottom and stops at the first missing
// comma, leaving the later ones as they were. "graph 0.1, 2" sets the left offset to 0.1 of the
// graph and the right one to 2 in first axes units.
void set_offsets() {
  ++c_token;
  if (END_OF_COMMAND()) {
    loff.x = roff.x = toff.y = boff.y = 0;
    return;
  }
  struct slot {
    position* p;
    bool use_x;
  };
  // Left and right offsets live in the x part of their position, top and bottom in the y part.
  slot const slots[] = {{&loff, true}, {&roff, true}, {&toff, false}, {&boff, false}};
  for (slot const& s : slots) {
    position_type& system = s.use_x ? s.p->scalex : s.p->scaley;
    // Each value starts again in axis units, so a "graph" given for one does not carry over to the
    // next.
    system = first_axes;
    if (almost_equals(c_token, "gr$aph")) {
      system = graph;
      ++c_token;
    }
    (s.use_x ? s.p->x : s.p->y) = real_expression();
    if (!equals(c_token, ",")) return;
    ++c_token;
  }
}

void set_origin() {
  ++c_token;
  if (END_OF_COMMAND()) {
    xoffset = yoffset = 0;
    return;
  }
  xoffset = static_cast<float>(real_expression());
  if (!equals(c_token, ",")) int_error(c_token, "',' expected");
  ++c_token;
  yoffset = static_cast<float>(real_expression());
}

// An optional aspect ratio comes first, then an optional size. The bare command resets the size
// but not the ratio, and a single number sets both directions: 0.5 gives 0.5 by 0.5.
void set_size() {
  ++c_token;
  if (END_OF_COMMAND()) {
    xsize = ysize = 1;
    return;
  }
  if (almost_equals(c_token, "sq$uare")) {
    aspect_ratio = 1;
    ++c_token;
  } else if (almost_equals(c_token, "ra$tio")) {
    ++c_token;
    aspect_ratio = static_cast<float>(real_expression());
  } else if (almost_equals(c_token, "nora$tio") || almost_equals(c_token, "nosq$uare")) {
    aspect_ratio = 0;
    ++c_token;
  }
  if (!END_OF_COMMAND()) {
    xsize = static_cast<float>(real_expression());
    if (equals(c_token, ",")) {
      ++c_token;
      ysize = static_cast<float>(real_expression());
    } else {
      ysize = xsize;
    }
  }
  // Also NaN: a size must be a positive number.
  if (!(xsize > 0) || !(ysize > 0)) {
    // The parsed values are already in the globals, so a valid size is put back before the error
    // leaves the function.
    xsize = ysize = 1;
    int_error(NO_CARET, "Illegal value for size");
  }
}

// The cursor is still on the keyword when control passes on, unlike in the other handlers here.
void set_multiplot() { term_start_multiplot(); }

void set_parametric() {
  ++c_token;
  // Repeating the command must not overwrite dummy names chosen since the first time.
  if (parametric) return;
  parametric = true;
  // In polar mode the switch to "t" has already been made, so the names are left alone.
  if (!polar) {
    std::strcpy(set_dummy_var[0], "t");
    std::strcpy(set_dummy_var[1], "y");
    if (interactive) diag_puts("\n\tdummy variable is t for curves, u/v for surfaces\n");
  }
}

void set_polar() {
  ++c_token;
  if (polar) return;
  if (!parametric) {
    if (interactive) diag_puts("\n\tdummy variable is t for curves\n");
    std::strcpy(set_dummy_var[0], "t");
  }
  // Must be set before PolarTRange, which returns at once when polar is off.
  polar = true;
  PolarTRange();
}

void set_dummy() {
  ++c_token;
  if (END_OF_COMMAND()) int_error(c_token, "expecting dummy variable name");
  // A leading comma skips the first name, so ",v" changes only the second.
  if (!equals(c_token, ",")) copy_str(set_dummy_var[0], c_token++, MAX_ID_LEN);
  if (!equals(c_token, ",")) return;
  ++c_token;
  if (END_OF_COMMAND()) int_error(c_token, "expecting second dummy variable name");
  copy_str(set_dummy_var[1], c_token++, MAX_ID_LEN);
}

// Choosing the map only records the wish in splot_map; the angles and axes change in
// splot_map_activate. Any other form of the command gives up the map, even if it goes on to set
// nothing but the axis ratio.
void set_view() {
  ++c_token;
  if (equals(c_token, "map")) {
    splot_map = 1;
    ++c_token;
    return;
  }
  if (splot_map) {
    // Done before the current view is read below, so values the user omits come from the saved
    // view and not from the map's 180, 0 and 1.3.
    splot_map_deactivate();
    splot_map = 0;
  }
  if (almost_equals(c_token, "equal$_axes")) {
    ++c_token;
    if (END_OF_COMMAND() || equals(c_token, "xy")) {
      aspect_ratio_3D = 2;
      if (!END_OF_COMMAND()) ++c_token;
    } else if (equals(c_token, "xyz")) {
      aspect_ratio_3D = 3;
      ++c_token;
    }
    return;
  }
  if (almost_equals(c_token, "noequal$_axes")) {
    aspect_ratio_3D = 0;
    ++c_token;
    return;
  }
  // Works on copies that start from the current view, so skipped places keep their value. For
  // ",,2" the two commas move the index to 2, and only the overall scale becomes 2.
  double v[4] = {surface_rot_x, surface_rot_z, surface_scale, surface_zscale};
  for (int i = 0; i < 4 && !END_OF_COMMAND(); ++i) {
    if (equals(c_token, ",")) {
      ++c_token;
      continue;
    }
    v[i] = real_expression();
    if (END_OF_COMMAND()) break;
    if (!equals(c_token, ",")) int_error(c_token, "',' expected");
    ++c_token;
  }
  // Written so that NaN fails the checks as well.
  for (int i = 0; i < 2; ++i)
    if (!(v[i] >= 0 && v[i] <= 360))
      int_error(c_token, "rot_%c must be in [0:%d] degrees range; view unchanged", i ? 'z' : 'x', 360);
  // The upper bound matters because the value is stored in a float, which could not hold a larger
  // double.
  for (int i = 2; i < 4; ++i)
    if (!(v[i] >= 1e-6) || v[i] > FLT_MAX) int_error(c_token, "%sscale must be > 0; view unchanged", i == 3 ? "z" : "");
  // Nothing is stored until all four values have passed, which is what makes "view unchanged"
  // true.
  surface_rot_x = static_cast<float>(v[0]);
  surface_rot_z = static_cast<float>(v[1]);
  surface_scale = static_cast<float>(v[2]);
  surface_zscale = static_cast<float>(v[3]);
}

void set_surface() {
  ++c_token;
  draw_surface = true;
}

void set_hidden3d() {
  ++c_token;
  // The options are read first, so an error in them leaves hidden3d as it was.
  set_hidden3doptions();
  hidden3d = true;
}

void set_mapping() {
  ++c_token;
  if (END_OF_COMMAND()) {
    mapping3d = 0;
    return;
  }
  if (almost_equals(c_token, "ca$rtesian"))
    mapping3d = 0;
  else if (almost_equals(c_token, "s$pherical"))
    mapping3d = 1;
  else if (almost_equals(c_token, "cy$lindrical"))
    mapping3d = 2;
  else
    int_error(c_token, "expecting 'cartesian', 'spherical', or 'cylindrical'");
  ++c_token;
}

// Equivalent to the relative form of set_xyplane, without its optional word.
void set_ticslevel() {
  ++c_token;
  xyplane.z = real_expression();
  xyplane.absolute = false;
}

// After "at" the number is an absolute z position; otherwise it is relative, whether or not the
// word "relative" is given.
void set_xyplane() {
  ++c_token;
  if (equals(c_token, "at")) {
    ++c_token;
    xyplane.z = real_expression();
    xyplane.absolute = true;
    return;
  }
  if (almost_equals(c_token, "rel$ative")) ++c_token;
  xyplane.z = real_expression();
  xyplane.absolute = false;
}

void set_contour() {
  ++c_token;
  if (END_OF_COMMAND()) {
    draw_contour = 1;
    return;
  }
  if (almost_equals(c_token, "ba$se"))
    draw_contour = 1;
  else if (almost_equals(c_token, "s$urface"))
    draw_contour = 2;
  else if (almost_equals(c_token, "bo$th"))
    draw_contour = 3;
  else
    int_error(c_token, "expecting 'base', 'surface', or 'both'");
  ++c_token;
}

// Labels are switched on even without an argument, in which case the current format stays.
void set_clabel() {
  ++c_token;
  label_contours = true;
  if (char* const text = try_to_get_string()) {
    // The text is cut to fit the fixed buffer, and the string must be freed here after the copy.
    copy_utf8_cut(contour_format, sizeof contour_format, text);
    std::free(text);
  }
}

namespace {

// An int from a double without overflow.
int SaturatedInt(double v) {
  // NaN has to be caught first: it fails both comparisons below, and converting it to int is
  // undefined, as it is for values out of range.
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

// Writes a double into the next slot, so the list must have been initialised with sizeof(double)
// as its element size.
void AppendLevel(double v) { *static_cast<double*>(nextfrom_dynarray(&dyn_contour_levels_list)) = v; }

// The discrete count follows the list at every step, so a list cut short by
// an error is never read past its end.
void AppendDiscreteLevel(double v) {
  AppendLevel(v);
  contour_levels = static_cast<int>(dyn_contour_levels_list.end);
}

void ContourLevels() {
  ++c_token;
  // The list is emptied only on the first pass of an iterated command; later passes add to it.
  // Three passes that each give one discrete level leave three levels in the list.
  if (iteration == 0) {
    free_dynarray(&dyn_contour_levels_list);
    init_dynarray(&dyn_contour_levels_list, sizeof(double), 5, 10);
  }
  if (almost_equals(c_token, "di$screte")) {
    contour_levels_kind = 2;
    ++c_token;
    contour_levels = static_cast<int>(dyn_contour_levels_list.end);
    if (END_OF_COMMAND()) int_error(c_token, "expecting discrete level");
    AppendDiscreteLevel(real_expression());
    while (!END_OF_COMMAND()) {
      if (!equals(c_token, ",")) int_error(c_token, "expecting comma to separate discrete levels");
      ++c_token;
      AppendDiscreteLevel(real_expression());
    }
  } else if (almost_equals(c_token, "in$cremental")) {
    contour_levels_kind = 1;
    ++c_token;
    double const start = real_expression();
    if (!equals(c_token, ",")) int_error(c_token, "expecting comma to separate start,incr levels");
    ++c_token;
    double const incr = real_expression();
    if (incr == 0) int_error(c_token, "increment cannot be 0");
    // Start and increment must be elements 0 and 1, so anything from an earlier pass is dropped.
    // Both were read and checked before this point.
    dyn_contour_levels_list.end = 0;
    AppendLevel(start);
    AppendLevel(incr);
    if (!END_OF_COMMAND()) {
      if (!equals(c_token, ",")) int_error(c_token, "expecting comma to separate incr,stop levels");
      ++c_token;
      double const stop = real_expression();
      // Counts both ends and drops a partial step: start 0, increment 10, stop 45 gives 4.5 + 1,
      // cut to 5, for levels 0 to 40. Without a stop, the earlier count remains.
      contour_levels = SaturatedInt(std::trunc((stop - start) / incr) + 1);
    }
  } else if (almost_equals(c_token, "au$to")) {
    contour_levels_kind = 0;
    ++c_token;
    if (!END_OF_COMMAND()) contour_levels = int_expression();
  } else if (!END_OF_COMMAND()) {
    if (contour_levels_kind == 2) {
      int_warn(c_token, "Levels type is discrete, ignoring new number of contour levels");
      // Evaluated only to move the cursor past the number; the result is dropped because a
      // discrete count comes from the list.
      int_expression();
    } else {
      contour_levels = int_expression();
    }
  }
}

}  // namespace

void set_cntrparam() {
  ++c_token;
  if (END_OF_COMMAND()) {
    reset_cntrparam();
    return;
  }
  if (almost_equals(c_token, "p$oints")) {
    ++c_token;
    contour_pts = int_expression();
  } else if (almost_equals(c_token, "li$near")) {
    contour_kind = 0;
    ++c_token;
  } else if (almost_equals(c_token, "c$ubicspline")) {
    contour_kind = 1;
    ++c_token;
  } else if (almost_equals(c_token, "b$spline")) {
    contour_kind = 2;
    ++c_token;
  } else if (almost_equals(c_token, "le$vels")) {
    ContourLevels();
  } else if (almost_equals(c_token, "o$rder")) {
    ++c_token;
    int const order = int_expression();
    // Checked on a local copy, so an order outside 2 to 10 leaves contour_order unchanged.
    if (order < 2 || order > 10) int_error(c_token, "bspline order must be in [2..10] range.");
    contour_order = order;
  } else {
    int_error(c_token, "expecting 'linear', 'cubicspline', 'bspline', 'points', 'levels' or 'order'");
  }
}

// The value of the closing row, DGRID3D_OTHER, is what a lookup yields for a word that is no mode;
// the parser below depends on that to tell modes from numbers.
keyword_table const dgrid3d_mode_tbl[] = {
    {"qnorm", DGRID3D_QNORM}, {"spline$s", DGRID3D_SPLINES}, {"gauss", DGRID3D_GAUSS}, {"exp", DGRID3D_EXP},
    {"cauchy", DGRID3D_CAUCHY}, {"box", DGRID3D_BOX},        {"hann", DGRID3D_HANN},   {nullptr, DGRID3D_OTHER},
};

namespace {

// A value follows: not the end, not a comma, not a mode word.
bool ValueFollows() {
  return !END_OF_COMMAND() && !equals(c_token, ",") && lookup_table(dgrid3d_mode_tbl, c_token) == DGRID3D_OTHER;
}

}  // namespace

// Collects everything in locals that start from the current settings and stores them after the
// checks, so a failing command changes nothing. The mode is the exception: it is not carried over,
// and when none is named it becomes DGRID3D_QNORM. For "20,30,4", 20 sets rows and columns, 30
// then replaces the columns, and 4 is the norm.
void set_dgrid3d() {
  int rows = dgrid3d_row_fineness, cols = dgrid3d_col_fineness, norm = dgrid3d_norm_value;
  double xs = dgrid3d_x_scale, ys = dgrid3d_y_scale;
  int mode = DGRID3D_DEFAULT;
  int field = 0;
  ++c_token;
  while (!END_OF_COMMAND()) {
    int const m = lookup_table(dgrid3d_mode_tbl, c_token);
    if (m != DGRID3D_OTHER) {
      mode = m;
      ++c_token;
      // What may follow depends on the mode: qnorm takes its norm, splines takes nothing, and the
      // others take one or two scales. "gauss 0.5" sets both scales to 0.5.
      if (m == DGRID3D_QNORM) {
        if (ValueFollows()) norm = int_expression();
      } else if (m != DGRID3D_SPLINES && ValueFollows()) {
        xs = ys = real_expression();
        // This comma separates the two scales and is consumed here, so it does not advance the
        // field counter.
        if (equals(c_token, ",")) {
          ++c_token;
          ys = real_expression();
        }
      }
      continue;
    }
    if (equals(c_token, ",")) {
      ++c_token;
      // Empty places count too, so ",40" changes only the number of columns.
      ++field;
      continue;
    }
    switch (field) {
      case 0: rows = cols = int_expression(); break;
      case 1: cols = int_expression(); break;
      case 2: norm = int_expression(); break;
      default: int_error(c_token, "Unrecognize keyword or unexpected value");
    }
  }
  if (rows < 2 || rows > 1000 || cols < 2 || cols > 1000)
    int_error(NO_CARET, "Number of grid points must be in [2:1000] - not changed!");
  if (mode == DGRID3D_DEFAULT) mode = DGRID3D_QNORM;
  if (!(xs >= 0) || !(ys >= 0)) int_error(NO_CARET, "Scale factors must be greater than zero - not changed!");
  dgrid3d_row_fineness = rows;
  dgrid3d_col_fineness = cols;
  dgrid3d_norm_value = norm;
  dgrid3d_x_scale = xs;
  dgrid3d_y_scale = ys;
  dgrid3d_mode = mode;
  dgrid3d = true;
}

// Stores the magnitude, so a negative or complex argument gives a threshold that is not negative:
// -1e-8 becomes 1e-8. The value is released afterwards in case the expression produced a string.
void set_zero() {
  ++c_token;
  gp_value v;
  const_express(&v);
  zero = magnitude(&v);
  gpfree_string(&v);
}

}  // namespace zplot
