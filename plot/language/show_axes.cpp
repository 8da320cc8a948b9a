// The show printers of the axes: autoscaling, ranges, time data, formats,
// tics, log scales, grid, zero axes, axis labels, offsets and margins.
#include <cfloat>
#include <cstring>
#include <initializer_list>

#include "plot/language/error.h"
#include "plot/language/functions.h"
#include "plot/language/setting_writers.h"
#include "plot/language/scanner.h"
#include "plot/language/set.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_label.h"
#include "plot/language/show.h"
#include "plot/language/tables.h"
#include "plot/language/util.h"
#include "plot/language/value_text.h"
#include "plot/render/axis.h"
#include "plot/render/plot_state.h"

namespace zplot {

namespace {

// A series start of exactly minus this value, or an end of exactly plus it, marks that side as
// open. ShowTicdef compares with == and !=, so whatever stores an open end must store this very
// number and not some other huge one.
constexpr double kOpenEnd = DBL_MAX / 2;

char const* Name(int axis) { return axis_defaults[axis].name; }

// The on/off word depends on either of the two autoscale bits, and the note in brackets appears
// when just one of them is set: the min bit alone gives "ON (min)", both bits give a plain "ON".
// The fix bits are read separately and can be printed after "OFF" too. The entry ends in a comma,
// so line breaks are up to show_autoscale.
void AutoscaleEntry(int axis) {
  int const bits = axis_array[axis].set_autoscale;
  int const both = bits & AUTOSCALE_BOTH;
  std::fprintf(show_stream(), "\t%s: %s%s%s%s%s, ", Name(axis), both ? "ON" : "OFF",
               both == AUTOSCALE_MIN ? " (min)" : "", both == AUTOSCALE_MAX ? " (max)" : "",
               (bits & AUTOSCALE_FIXMIN) ? " (fixmin)" : "", (bits & AUTOSCALE_FIXMAX) ? " (fixmax)" : "");
}

// Reports one axis for show_tics, from placement down to spacing, explicit marks, colour and font.
// Tics that are neither on the border nor on the axis end the report at "OFF", so an axis without
// tics never shows its format or its list.
void ShowTicdef(int ax) {
  FILE* const f = show_stream();
  axis const& a = axis_array[ax];
  ticdef const& t = a.ticdef_;
  std::fprintf(f, "\t%s-axis tics are %s, \tmajor ticscale is %g and minor ticscale is %g\n", Name(ax),
               a.tic_in ? "IN" : "OUT", a.ticscale, a.miniticscale);
  std::fprintf(f, "\t%s-axis tics:\t", Name(ax));
  // The mask keeps just the two placement bits; otherwise a set mirror bit would match none of the
  // cases. Mirroring is tested again inside the two cases it applies to.
  switch (a.ticmode & (TICS_ON_BORDER | TICS_ON_AXIS)) {
    case TICS_ON_AXIS:
      std::fputs("on axis", f);
      // Tics on the axis are mirrored across the axis line itself, so the mirrored half points the
      // other way: tics that go in are mirrored out.
      if (a.ticmode & TICS_MIRROR) std::fprintf(f, " and mirrored %s", a.tic_in ? "OUT" : "IN");
      break;
    case TICS_ON_BORDER:
      std::fputs("on border", f);
      if (a.ticmode & TICS_MIRROR) std::fputs(" and mirrored on opposite border", f);
      break;
    case 0: std::fputs("OFF\n", f); return;
    default: break;
  }
  if (t.rangelimited) std::fputs("\n\t  tics are limited to data range", f);
  // The newline at the start closes the placement line, which the cases above leave open so that
  // the mirror words can join it.
  std::fprintf(f, "\n\t  labels are format \"%s\"", conv_text(a.formatstring));
  if (a.tic_rotate)
    std::fprintf(f, " rotated by %d in 2D mode, terminal permitting,\n\t", a.tic_rotate);
  else
    std::fputs(" and are not rotated,\n\t", f);
  std::fputs("    offset ", f);
  show_position(&t.offset);
  std::fputs("\n\t", f);
  switch (t.type) {
    case TIC_COMPUTED: std::fputs("  intervals computed automatically\n", f); break;
    case TIC_SERIES:
      std::fputs("  series", f);
      // Open ends are left out of the text. A start of 0, a step of 5 and an open end give a
      // "from" part and "by 5", with no "until" part.
      if (t.start != -kOpenEnd) {
        std::fputs(" from ", f);
        // The start and end go through save_axis_value with the axis, since they are positions on
        // it. The step is a distance, so it is printed as a plain number, with "secs" added on a
        // time axis.
        save_axis_value(f, ax, t.start);
      }
      std::fprintf(f, " by %g%s", t.incr, a.is_time ? " secs" : "");
      if (t.end != kOpenEnd) {
        std::fputs(" until ", f);
        save_axis_value(f, ax, t.end);
      }
      std::fputc('\n', f);
      break;
    case TIC_USER: std::fputs("  no auto-generated tics\n", f); break;
    case TIC_MONTH: std::fputs("  Months computed automatically\n", f); break;
    case TIC_DAY: std::fputs("  Days computed automatically\n", f); break;
    default: int_error(NO_CARET, "unknown ticdef type in show_ticdef()");
  }
  // The explicit list is independent of the spacing type printed above: an axis can have computed
  // tics and hand-placed ones, and then both are shown.
  if (t.user) {
    std::fputs("\t  explicit list (", f);
    for (ticmark const* m = t.user; m; m = m->next) {
      if (m->label) std::fprintf(f, "\"%s\" ", conv_text(m->label));
      save_axis_value(f, ax, m->position);
      // Level 0 is left unwritten, so a number after the position appears just for marks of
      // another level.
      if (m->level) std::fprintf(f, " %d", m->level);
      if (m->next) std::fputs(", ", f);
    }
    std::fputs(")\n", f);
  }
  if (t.textcolor.type != TC_DEFAULT) {
    std::fputs("\t ", f);
    save_textcolor(f, &t.textcolor);
    std::fputc('\n', f);
  }
  // A null font and an empty font name both count as no font.
  if (t.font && *t.font) std::fprintf(f, "\t  font \"%s\"\n", t.font);
}

// A line type below -2 means the zero axis is off. The values -2 and -1 are still line types and
// are reported as drawn.
void ZeroaxisOf(int axis) {
  show_leading_newline();
  FILE* const f = show_stream();
  lp_style_type const& lp = axis_array[axis].zeroaxis;
  if (lp.l_type < -2) {
    std::fprintf(f, "\t%szeroaxis is OFF\n", Name(axis));
  } else {
    std::fprintf(f, "\t%szeroaxis is drawn with", Name(axis));
    save_linetype(f, &lp, false);
    std::fputc('\n', f);
  }
}


}  // namespace

void show_autoscale() {
  show_leading_newline();
  std::fputs("\tautoscaling is ", show_stream());
  // The parameters come first because they exist just in these modes: u and v for a parametric 3D
  // plot, t for a parametric 2D plot, and r in polar mode whether or not parametric is set.
  if (parametric) {
    if (is_3d_plot) {
      AutoscaleEntry(U_AXIS);
      AutoscaleEntry(V_AXIS);
    } else {
      AutoscaleEntry(T_AXIS);
    }
  }
  if (polar) AutoscaleEntry(R_AXIS);
  AutoscaleEntry(FIRST_X_AXIS);
  AutoscaleEntry(FIRST_Y_AXIS);
  // The blanks after the tab are as wide as "autoscaling is ", so the entries of this row line up
  // under those of the first.
  std::fputs("\n\t               ", show_stream());
  AutoscaleEntry(SECOND_X_AXIS);
  AutoscaleEntry(SECOND_Y_AXIS);
  std::fputs("\n\t               ", show_stream());
  AutoscaleEntry(FIRST_Z_AXIS);
  AutoscaleEntry(COLOR_AXIS);
}

// save_range writes the range itself and only the tab before it comes from here. A time axis gets
// its "set ... data time" line first.
void show_range(int axis) {
  show_leading_newline();
  FILE* const f = show_stream();
  if (axis_array[axis].is_time) std::fprintf(f, "\tset %sdata time\n", Name(axis));
  std::fputc('\t', f);
  save_range(f, axis);
}

void show_data_is_timedate(int axis) {
  show_leading_newline();
  std::fprintf(show_stream(), "\t%s is set to %s\n", Name(axis), axis_array[axis].is_time ? "time" : "numerical");
}

// With an axis name at the cursor the format of that axis is shown even if it holds no time data.
// Without one the list covers just the time axes, and may therefore be empty.
void show_timefmt() {
  show_leading_newline();
  FILE* const f = show_stream();
  // The end of the command is tested first so that the lookup never reads a token beyond it. A
  // negative result stands for "no axis named" in both cases.
  int const named = END_OF_COMMAND() ? -1 : lookup_table(axisname_tbl, c_token);
  auto line = [f](int axis) {
    std::fprintf(f, "\tread format for time on %s axis is \"%s\"\n", Name(axis), conv_text(axis_array[axis].timefmt));
  };
  if (named >= 0) {
    // The cursor moves only after a match; a word that is no axis name stays in place for the
    // caller.
    ++c_token;
    line(named);
    return;
  }
  for (int axis = 0; axis < AXIS_ARRAY_SIZE; ++axis)
    if (axis_array[axis].is_time) line(axis);
}

void show_format() {
  show_leading_newline();
  FILE* const f = show_stream();
  std::fputs("\ttic format is:\n", f);
  for (int axis : {FIRST_X_AXIS, FIRST_Y_AXIS, SECOND_X_AXIS, SECOND_Y_AXIS, FIRST_Z_AXIS, COLOR_AXIS})
    std::fprintf(f, "\t  %s-axis: \"%s\"\n", Name(axis), conv_text(axis_array[axis].formatstring));
}

// The lines about the xyplane and the layer are printed whatever the flags say. The axes then
// follow with each second axis right after its first (x, x2, y, y2, z, cb), which is not the order
// of the parameters.
void show_tics(bool x, bool y, bool z, bool x2, bool y2, bool cb) {
  show_leading_newline();
  FILE* const f = show_stream();
  // The same field z has two meanings: a z coordinate when absolute is set, otherwise a relative
  // tics level.
  if (xyplane.absolute)
    std::fprintf(f, "\txyplane intercepts z axis at %g\n", xyplane.z);
  else
    std::fprintf(f, "\txyplane ticslevel is %g\n", xyplane.z);
  // A negative layer is the default one, as show_grid words it for -1, and gets no line here.
  if (grid_layer >= 0) std::fprintf(f, "tics are in %s of plot\n", grid_layer == 0 ? "back" : "front");
  if (x) ShowTicdef(FIRST_X_AXIS);
  if (x2) ShowTicdef(SECOND_X_AXIS);
  if (y) ShowTicdef(FIRST_Y_AXIS);
  if (y2) ShowTicdef(SECOND_Y_AXIS);
  if (z) ShowTicdef(FIRST_Z_AXIS);
  if (cb) ShowTicdef(COLOR_AXIS);
  screen_ok = false;
}

// Unlike most printers here this one starts without the leading newline, so calls for several axes
// in a row give adjacent lines.
void show_mtics(int axis) {
  FILE* const f = show_stream();
  char const* const name = Name(axis);
  switch (axis_array[axis].minitics) {
    case MINI_OFF: std::fprintf(f, "\tminor %stics are off\n", name); break;
    case MINI_DEFAULT:
      std::fprintf(f, "\tminor %stics are off for linear scales\n\tminor %stics are computed automatically for log scales\n",
                   name, name);
      break;
    case MINI_USER:
      std::fprintf(f, "\tminor %stics are drawn with %d subintervals between major xtic marks\n", name,
                   int_from_double(axis_array[axis].mtic_freq));
      break;
    case MINI_AUTO: std::fprintf(f, "\tminor %stics are computed automatically\n", name); break;
    default: int_error(NO_CARET, "Unknown minitic type in show_mtics()");
  }
}

void show_logscale() {
  show_leading_newline();
  FILE* const f = show_stream();
  int count = 0;
  for (int axis : {FIRST_X_AXIS, FIRST_Y_AXIS, FIRST_Z_AXIS, SECOND_X_AXIS, SECOND_Y_AXIS, COLOR_AXIS}) {
    if (!axis_array[axis].log) continue;
    // The counter picks the joining word and, after the loop, the ending. With x alone in base 10
    // the line reads "logscaling x (base 10) only"; with x and y it reads "logscaling x (base 10)
    // and y (base 10)".
    std::fprintf(f, "%s %s (base %g)", count++ ? " and" : "\tlogscaling", Name(axis), axis_array[axis].base);
  }
  if (count == 0)
    std::fputs("\tno logscaling\n", f);
  else if (count == 1)
    std::fputs(" only\n", f);
  else
    std::fputc('\n', f);
}

void show_grid() {
  show_leading_newline();
  FILE* const f = show_stream();
  if (!some_grid_selected()) {
    std::fputs("\tgrid is OFF\n", f);
    return;
  }
  std::fprintf(f, "\t%s grid drawn at", polar_grid_angle != 0 ? "Polar" : "Rectangular");
  for (int axis : {FIRST_X_AXIS, FIRST_Y_AXIS, SECOND_X_AXIS, SECOND_Y_AXIS, FIRST_Z_AXIS, COLOR_AXIS}) {
    // An axis can have both grids and is then listed twice, for example as "x mx".
    if (axis_array[axis].gridmajor) std::fprintf(f, " %s", Name(axis));
    if (axis_array[axis].gridminor) std::fprintf(f, " m%s", Name(axis));
  }
  std::fputs(" tics\n", f);
  std::fputs("\tMajor grid drawn with", f);
  save_linetype(f, &grid_lp, false);
  std::fputs("\n\tMinor grid drawn with", f);
  save_linetype(f, &mgrid_lp, false);
  std::fputc('\n', f);
  // The angle is kept in radians and ang2rad is the number of radians in the user's unit, so the
  // division gives back what the user works in: about 0.5236 / 0.01745 is 30 degrees. An angle of
  // 0 means that the grid is not polar.
  if (polar_grid_angle != 0)
    std::fprintf(f, "\tGrid radii drawn every %f %s\n", polar_grid_angle / ang2rad, ang2rad == 1.0 ? "radians" : "degrees");
  std::fprintf(f, "\tGrid drawn at %s\n", grid_layer == -1 ? "default layer" : grid_layer == 0 ? "back" : "front");
}

// Passing a second axis directly shows that axis alone.
void show_zeroaxis(int axis) {
  ZeroaxisOf(axis);
  if (axis == FIRST_X_AXIS) ZeroaxisOf(SECOND_X_AXIS);
  if (axis == FIRST_Y_AXIS) ZeroaxisOf(SECOND_Y_AXIS);
  if (axis == FIRST_Z_AXIS) ZeroaxisOf(SECOND_Z_AXIS);
}

// Writes one line for a title, an axis label or the time stamp, adding only the attributes that
// are set. A null label writes nothing at all, while a label with null text is shown as empty
// quotes. The leading newline is left to the callers.
void show_xyzlabel(char const* name, char const* word, text_label const* label) {
  if (!label) return;
  FILE* const f = show_stream();
  std::fprintf(f, "\t%s%s is \"%s\", offset at ", name, word, label->text ? conv_text(label->text) : "");
  show_position(&label->offset);
  // An empty font name is no font, as a saved and loaded label has it.
  if (label->font && *label->font) std::fprintf(f, ", using font \"%s\"", conv_text(label->font));
  if (label->rotate) std::fprintf(f, ", rotated by %d degrees", label->rotate);
  if (label->textcolor.type != TC_DEFAULT) save_textcolor(f, &label->textcolor);
  if (label->noenhanced) std::fputs(" noenhanced", f);
  std::fputc('\n', f);
}

void show_title() {
  show_leading_newline();
  show_xyzlabel("", "title", &title);
}

void show_axislabel(int axis) {
  show_leading_newline();
  show_xyzlabel(Name(axis), "label", &axis_label(axis));
}

void show_timestamp() {
  show_leading_newline();
  FILE* const f = show_stream();
  show_xyzlabel("", "time", &timelabel);
  std::fprintf(f, "\twritten in %s corner\n", timelabel_bottom ? "bottom" : "top");
  std::fputs(timelabel_rotate ? "\trotated if the terminal allows it\n\t" : "\tnot rotated\n\t", f);
}

namespace {

// The screen test has to come first: a margin in screen coordinates is printed as it stands,
// whatever its sign. In other units a negative value means automatic, so -1 is "computed
// automatically" but 0 is a margin set to 0.
void MarginLine(char const* name, position const& margin) {
  FILE* const f = show_stream();
  if (margin.scalex == screen)
    std::fprintf(f, "\t%s is set to screen %g\n", name, margin.x);
  else if (margin.x >= 0)
    std::fprintf(f, "\t%s is set to %g\n", name, margin.x);
  else
    std::fprintf(f, "\t%s is computed automatically\n", name);
}

}  // namespace

void show_offsets() {
  show_leading_newline();
  save_offsets(show_stream(), "\toffsets are");
}

void show_margin() {
  show_leading_newline();
  MarginLine("lmargin", lmargin);
  MarginLine("bmargin", bmargin);
  MarginLine("rmargin", rmargin);
  MarginLine("tmargin", tmargin);
}


// One unit of angle is exactly 1 radian when the unit is the radian, so the exact comparison
// works; every other factor is reported as degrees.
void show_angles() {
  show_leading_newline();
  std::fprintf(show_stream(), "\tAngles are in %s", ang2rad == 1.0 ? "radians\n" : "degrees\n");
}

void show_zero() {
  show_leading_newline();
  std::fprintf(show_stream(), "\tzero is %g\n", zero);
}

}  // namespace zplot
