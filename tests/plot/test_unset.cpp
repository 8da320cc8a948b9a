// The unset command, one row per option, and the reset forms that touch only
// part of the settings.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "plot/data/datafile.h"
#include "plot/data/fit.h"
#include "plot/data/table.h"
#include "plot/language/functions.h"
#include "plot/language/command.h"
#include "plot/language/gprintf.h"
#include "plot/language/set.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_key.h"
#include "plot/language/set_label.h"
#include "plot/language/set_object.h"
#include "plot/language/set_output.h"
#include "plot/language/set_styles.h"
#include "plot/render/axis.h"
#include "plot/render/hidden3d.h"
#include "plot/render/palette.h"
#include "plot/render/pm3d.h"
#include "plot/render/term.h"

namespace {

using namespace zplot;
using zptest::SettingsAfter;

// %g drops trailing zeros, so a flag or enum prints as a bare integer and 0.5 stays "0.5". The
// table strings several results together without separators, and expected has to be split by the
// order of the N calls: "45050" for cntrparam is 4, 5, 0, 5, 0, and "010.022" for the rectangle
// style is 0, 1, 0.02, 2.
std::string N(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// Works on any list whose nodes have tag and next: arrows, labels, objects, line styles and arrow
// styles all go through it. Each tag is followed by a blank, so a list holding only 2 gives "2 "
// and an empty list gives "". The tags come out in list order, which makes the order part of what
// a row checks.
template <class Node>
std::string Tags(Node const* n) {
  std::string out;
  for (; n; n = n->next) out += std::to_string(n->tag) + " ";
  return out;
}

// Hands out a reference into the live settings and does no range check, so pass it only the
// engine's axis constants. What it shows is the state at the moment of the call, which is why the
// rows use it inside describe and not while the table is built.
axis const& A(int i) { return axis_array[i]; }

// One scenario and its outcome. The last two rows of the table end in a "set no..." line instead
// of an unset line, to check that this older spelling has the same effect.
struct Row {
  std::vector<std::string> lines;  // the set lines, then the unset line
  // Kept as a function because the settings are globals: evaluated while the table is being built,
  // it would show the state before any of the row's lines had run. The lambdas capture nothing and
  // read only engine globals.
  std::function<std::string()> describe;
  // Either the text that describe returns, or "error: " and the engine's message when a line
  // fails. In an error row describe plays no part in the result, so some of them simply return an
  // empty string.
  std::string expected;
};

// Rows count on default settings at their start, not on what the row before left behind: "unset
// autoscale" turns x off, yet the later "unset autoscale cb" row expects x back at 3. Most rows
// first move a setting away from its default, so that an unset which did nothing would show. Many
// also read a neighbouring setting, to prove that it was left alone.
TEST(Unset, EveryOptionAsOneTable) {
  // Similar options differ in ways worth knowing before a change. A missing tag is an error for
  // arrows and objects but passes quietly for labels and line styles. "unset xrange" clears the
  // range flags yet keeps the minimum of 1. "unset xdata" clears the time flag of T and U along
  // with x. "unset style" drops line style 1 but keeps arrow style 1. In the datafile row the 44
  // is the character code of the comma, still in place because only the fortran flag was unset.
  std::vector<Row> const rows = {
      {{"set angles degrees", "unset angles"}, [] { return N(ang2rad); }, "1"},
      {{"set arrow 1 to 1,1", "set arrow 2 to 2,2", "unset arrow 1"}, [] { return Tags(first_arrow); }, "2 "},
      {{"set arrow 1 to 1,1", "set arrow 2 to 2,2", "unset arrow"}, [] { return Tags(first_arrow); }, ""},
      {{"unset arrow 7"}, [] { return Tags(first_arrow); }, "error: arrow not found"},
      {{"set arrow 1 to 1,1", "unset arrow 1 2"}, [] { return Tags(first_arrow); }, "error: extraneous arguments to unset arrow"},
      {{"unset autoscale"}, [] { return N(A(FIRST_X_AXIS).set_autoscale) + N(A(COLOR_AXIS).set_autoscale); }, "00"},
      {{"unset autoscale yx"}, [] { return N(A(FIRST_X_AXIS).set_autoscale) + N(A(FIRST_Y_AXIS).set_autoscale) + N(A(FIRST_Z_AXIS).set_autoscale); }, "003"},
      {{"unset autoscale cb"}, [] { return N(A(FIRST_X_AXIS).set_autoscale) + N(A(COLOR_AXIS).set_autoscale); }, "30"},
      {{"unset autoscale xmax"}, [] { return N(A(FIRST_X_AXIS).set_autoscale); }, "error: ';' expected"},
      {{"set bars 3", "unset bars"}, [] { return N(bar_size); }, "0"},
      {{"unset border"}, [] { return N(draw_border); }, "0"},
      {{"set boxwidth 2 relative", "unset boxwidth"}, [] { return N(boxwidth) + (boxwidth_is_absolute ? "abs" : "rel"); }, "-1abs"},
      {{"unset clabel"}, [] { return N(label_contours); }, "0"},
      {{"set clip points", "set clip two", "unset clip"}, [] { return N(clip_points) + N(clip_lines1) + N(clip_lines2); }, "000"},
      {{"set clip two", "unset clip one; set samples 20"}, [] { return N(clip_lines1) + N(clip_lines2) + N(samples_1); }, "0120"},
      {{"unset clip three"}, [] { return N(clip_lines1); }, "error: expecting 'points', 'one', or 'two'"},
      {{"set cntrparam order 7", "set cntrparam levels 9", "set cntrparam bspline", "unset cntrparam"},
       [] { return N(contour_order) + N(contour_levels) + N(contour_kind) + N(contour_pts) + N(contour_levels_kind); }, "45050"},
      {{"set contour both", "unset contours"}, [] { return N(draw_contour); }, "0"},
      {{"set datafile fortran", "set datafile separator ','", "unset datafile fortran"},
       [] { return N(df_fortran_constants) + N(df_separator); }, "044"},
      {{"set datafile fortran", "set datafile separator ','", "set datafile missing 'm'", "set datafile commentschars '!'", "unset datafile"},
       [] { return N(df_fortran_constants) + N(df_separator) + (missing_val ? "m" : "-") + df_commentschars; }, "00-#"},
      {{"set dgrid3d 30,30 gauss", "unset dgrid3d"}, [] { return N(dgrid3d) + N(dgrid3d_row_fineness) + N(dgrid3d_mode); }, "0101"},
      {{"set dummy u,v", "unset dummy"}, [] { return std::string(set_dummy_var[0]) + set_dummy_var[1]; }, "xy"},
      {{"set encoding utf8", "unset encoding"}, [] { return N(encoding); }, "0"},
      {{"set decimalsign ','", "unset decimalsign"}, [] { return std::string(decimalsign ? "set" : "-") + (numeric_locale ? "set" : "-"); }, "--"},
      {{"set fit logfile 'l' errorvariables", "unset fit"}, [] { return std::string(fitlogfile ? "set" : "-") + N(fit_errorvariables); }, "-0"},
      {{"set format '%.2f'", "unset format x"}, [] { return std::string(A(FIRST_X_AXIS).formatstring) + "|" + A(FIRST_Y_AXIS).formatstring; }, "% g|%.2f"},
      {{"set format '%.2f'", "set format z '%.1f'", "set format x2 '%.1f'", "unset format"},
       [] { std::string o; for (int i : {FIRST_X_AXIS, FIRST_Y_AXIS, FIRST_Z_AXIS, SECOND_X_AXIS, SECOND_Y_AXIS, COLOR_AXIS}) o += A(i).formatstring; return o; },
       "% g% g% g% g% g% g"},
      {{"set format '%.2f'", "unset format yx"}, [] { return std::string(A(FIRST_X_AXIS).formatstring) + A(FIRST_Y_AXIS).formatstring + A(SECOND_X_AXIS).formatstring; }, "% g% g%.2f"},
      {{"set grid mxtics cbtics", "unset grid"}, [] { return N(some_grid_selected()); }, "0"},
      {{"set hidden3d", "unset hidden3d"}, [] { return N(hidden3d); }, "0"},
      {{"unset historysize"}, [] { return std::string(); }, "error: Command 'unset historysize' requires history support."},
      {{"set isosamples 30", "unset isosamples"}, [] { return N(iso_samples_1) + N(iso_samples_2); }, "1010"},
      {{"set key left box", "unset key"}, [] { return N(keyT.visible) + N(keyT.hpos) + N(keyT.box.l_type); }, "00-2"},
      {{"set key title 'T'", "unset keytitle"}, [] { return std::string(keyT.title) + "|"; }, "|"},
      {{"set label 1 'a'", "set label 2 'b'", "unset label 1"}, [] { return Tags(first_label); }, "2 "},
      {{"set label 1 'a'", "unset label 7"}, [] { return Tags(first_label); }, "1 "},
      {{"set label 1 'a'", "set label 2 'b'", "unset label"}, [] { return Tags(first_label); }, ""},
      {{"set label 1 'a'", "unset label 1 x"}, [] { return Tags(first_label); }, "error: extraneous arguments to unset label"},
      {{"set for [i=1:4] label i 'x'", "unset for [i=2:3] label i"}, [] { return Tags(first_label); }, "1 4 "},
      {{"set logscale xyx2", "unset logscale"}, [] { return N(A(FIRST_X_AXIS).log) + N(A(SECOND_X_AXIS).log); }, "00"},
      {{"set logscale xyx2cb", "unset logscale x2y"}, [] { return N(A(FIRST_X_AXIS).log) + N(A(FIRST_Y_AXIS).log) + N(A(SECOND_X_AXIS).log) + N(A(COLOR_AXIS).log); }, "1001"},
      {{"unset logscale xq"}, [] { return std::string(); }, "error: unknown axis"},
      {{"set macros", "unset macros"}, [] { return N(expand_macros); }, "0"},
      {{"set mapping spherical", "unset mapping"}, [] { return N(mapping3d); }, "0"},
      {{"set lmargin 3", "set bmargin at screen 0.1", "unset lmargin", "unset bmargin"},
       [] { return N(lmargin.scalex) + N(lmargin.x) + N(bmargin.scalex) + N(bmargin.x); }, "4-14-1"},
      {{"unset multiplot"}, [] { return N(multiplot); }, "0"},
      {{"set mytics 4", "unset mytics"}, [] { return N(A(FIRST_Y_AXIS).minitics) + N(A(FIRST_Y_AXIS).mtic_freq); }, "010"},
      {{"set xtics 1,2", "set ytics 1,2", "unset ydtics"}, [] { return N(A(FIRST_X_AXIS).ticdef_.type) + N(A(FIRST_Y_AXIS).ticdef_.type); }, "21"},
      {{"set cbtics 1,2", "unset cbmtics"}, [] { return N(A(COLOR_AXIS).ticdef_.type); }, "1"},
      {{"set offsets 1,2,3,4", "unset offsets"}, [] { return N(loff.x) + N(roff.x) + N(toff.y) + N(boff.y); }, "0000"},
      {{"set origin 0.1,0.2", "unset origin"}, [] { return N(xoffset) + N(yoffset); }, "00"},
      {{"unset output"}, [] { return std::string(outstr ? "set" : "-"); }, "-"},
      {{"set parametric", "unset parametric"}, [] { return N(parametric) + set_dummy_var[0] + set_dummy_var[1]; }, "0xy"},
      {{"set palette gamma 3", "unset palette"}, [] { return N(sm_palette.gamma); }, "3"},
      {{"set pm3d implicit", "set style data pm3d", "set style function pm3d", "unset pm3d"},
       [] { return N(pm3d.implicit) + "," + N(data_style) + "," + N(func_style); }, "0,18,1"},
      {{"set colorbox horizontal user", "unset colorbox"}, [] { return std::string(1, color_box.where) + color_box.rotation; }, "nv"},
      {{"set ylabel 'Y' font 'Sans' offset 1,1", "unset ylabel"},
       [] { text_label const& l = axis_label(FIRST_Y_AXIS); return std::string(l.text ? "text" : "-") + (l.font ? "font" : "-") + N(l.rotate) + N(l.offset.x); }, "---2700"},
      {{"set xlabel 'X' rotate", "unset xlabel"}, [] { return N(axis_label(FIRST_X_AXIS).rotate); }, "0"},
      {{"set xrange [1:2] reverse writeback", "unset xrange"}, [] { return N(A(FIRST_X_AXIS).range_flags) + "," + N(A(FIRST_X_AXIS).set_min); }, "0,1"},
      {{"set cbrange [1:2] reverse", "unset cbrange"}, [] { return N(A(COLOR_AXIS).range_flags); }, "0"},
      {{"set xtics rotate font 'Sans' scale 2 out", "set xtics add (\"a\" 1)", "unset xtics"},
       [] { axis const& a = A(FIRST_X_AXIS); return N(a.ticmode) + N(a.tic_rotate) + (a.ticdef_.font ? "font" : "-") + N(a.ticscale) + N(a.tic_in) + (a.ticdef_.user ? "marks" : "-"); }, "00-11-"},
      {{"unset tics"}, [] { std::string o; for (axis const& a : axis_array) o += N(a.ticmode); return o; }, "00000000000"},
      {{"set xdata time", "set ydata time", "unset xdata"},
       [] { return N(A(FIRST_X_AXIS).is_time) + N(A(T_AXIS).is_time) + N(A(U_AXIS).is_time) + N(A(FIRST_Y_AXIS).is_time) + N(A(V_AXIS).is_time); }, "00011"},
      {{"set object 1 rect from 0,0 to 1,1", "set object 2 circle at 0,0", "unset object 1"}, [] { return Tags(first_object); }, "2 "},
      {{"unset object 3"}, [] { return Tags(first_object); }, "error: object not found"},
      {{"set object 1 rect from 0,0 to 1,1", "unset object 1 2"}, [] { return Tags(first_object); }, "error: extraneous arguments to unset rectangle"},
      {{"set pointsize 3", "unset pointsize"}, [] { return N(pointsize); }, "1"},
      {{"set polar", "unset polar"}, [] { return N(polar) + set_dummy_var[0]; }, "0x"},
      {{"set parametric", "set polar", "unset polar"}, [] { return N(A(T_AXIS).set_min) + ":" + N(A(T_AXIS).set_max); }, "-5:5"},
      {{"set print '-'", "unset print"}, [] { return std::string(print_show_output()); }, "<stderr>"},
      {{"set samples 20", "set isosamples 30", "unset samples"}, [] { return N(samples_1) + N(samples_2) + N(iso_samples_1); }, "10010030"},
      {{"set size 0.5,0.4", "unset size"}, [] { return N(xsize) + N(ysize); }, "11"},
      {{"unset surface"}, [] { return N(draw_surface); }, "0"},
      {{"set style data lines", "unset style data"}, [] { return N(data_style); }, "18"},
      {{"set style function points", "unset style function"}, [] { return N(func_style); }, "1"},
      {{"set style line 1 lt 2", "set style line 2 lt 3", "unset style line 1"}, [] { return Tags(first_linestyle); }, "2 "},
      {{"set style line 1 lt 2", "unset style line 9"}, [] { return Tags(first_linestyle); }, "1 "},
      {{"set style fill solid 0.5", "unset style fill"}, [] { return N(default_fillstyle.fillstyle) + N(default_fillstyle.filldensity); }, "0100"},
      {{"set style arrow 1 nohead", "unset style arrow"}, [] { return Tags(first_arrowstyle); }, ""},
      {{"set style rectangle back fc rgb 'red'", "set style circle radius 0.5", "unset style rectangle"},
       [] { return N(default_rectangle.layer) + N(default_rectangle.fillstyle.fillstyle) + N(default_circle_radius.x) + N(default_circle_radius.scalex); }, "010.022"},
      {{"set style histogram rowstacked gap 4", "unset style histogram"}, [] { return N(histogram_opts.type) + N(histogram_opts.gap); }, "32"},
      {{"unset style circle"}, [] { return std::string(); }, "error: expecting 'data', 'function', 'line', 'fill' or 'arrow'"},
      {{"unset style increment"}, [] { return std::string(); }, "error: expecting 'data', 'function', 'line', 'fill' or 'arrow'"},
      {{"set style data lines", "set style line 1 lt 2", "set style arrow 1 nohead", "set style histogram rowstacked", "unset style"},
       [] { return N(data_style) + Tags(first_linestyle) + "|" + Tags(first_arrowstyle) + "|" + N(histogram_opts.type); }, "18|1 |3"},
      {{"set table", "unset table"}, [] { return N(table_mode); }, "0"},
      {{"unset terminal"}, [] { return N(screen_ok); }, "0"},
      {{"set xtics scale 3", "unset ticscale"}, [] { return N(A(FIRST_X_AXIS).ticscale) + N(A(FIRST_X_AXIS).miniticscale); }, "10.5"},
      {{"set xyplane at 3", "unset ticslevel"}, [] { return N(xyplane.z) + N(xyplane.absolute); }, "0.50"},
      {{"set ticslevel 3", "unset xyplane"}, [] { return N(xyplane.z) + N(xyplane.absolute); }, "0.50"},
      {{"set timefmt '%Y'", "unset timefmt"}, [] { return std::string(A(FIRST_X_AXIS).timefmt) + A(COLOR_AXIS).timefmt; }, "%d/%m/%y,%H:%M%d/%m/%y,%H:%M"},
      {{"set timefmt '%Y'", "unset timefmt y"}, [] { return std::string(A(FIRST_X_AXIS).timefmt) + "|" + A(FIRST_Y_AXIS).timefmt; }, "%Y|%d/%m/%y,%H:%M"},
      {{"set timestamp 'stamp' top rotate", "unset timestamp"},
       [] { return std::string(timelabel.text ? "text" : "-") + N(timelabel_rotate) + N(timelabel_bottom); }, "-01"},
      {{"set title 'T' offset 1,2", "unset title"}, [] { return std::string(title.text ? "text" : "-") + N(title.offset.y); }, "-0"},
      {{"set view 10,20,2,3", "set view equal xyz", "unset view"},
       [] { return N(surface_rot_x) + N(surface_rot_z) + N(surface_scale) + N(surface_zscale) + N(aspect_ratio_3D) + N(splot_map); }, "60301100"},
      {{"set zero 1", "unset zero"}, [] { return N(zero); }, "1e-08"},
      {{"set zeroaxis lt 3", "unset zeroaxis"}, [] { return N(A(FIRST_X_AXIS).zeroaxis.l_type) + N(A(FIRST_Y_AXIS).zeroaxis.l_type); }, "-3-3"},
      {{"set zeroaxis lt 3", "unset y2zeroaxis", "unset yzeroaxis"}, [] { return N(A(FIRST_X_AXIS).zeroaxis.l_type) + N(A(FIRST_Y_AXIS).zeroaxis.l_type); }, "2-3"},
      {{"set grid", "set nogrid"}, [] { return N(some_grid_selected()); }, "0"},
      {{"set xtics", "set noxtics"}, [] { return N(A(FIRST_X_AXIS).ticmode); }, "0"},
  };
  // Failures are labelled with the row's last line, the command under test. EXPECT_EQ lets the
  // loop go on, so one run lists every row that is off.
  for (Row const& r : rows) EXPECT_EQ(SettingsAfter(r.lines, r.describe), r.expected) << r.lines.back();
}

// A word may be refused here and still work in a longer or different form: "unset data" fails
// while "unset style data" is a row of the table above, and "unset noxtics" fails although "set
// noxtics" is accepted. The list also has a made-up word, which must get the same answer as the
// others.
TEST(Unset, WordsThatOnlySetTakes) {
  for (std::string const word : {"bind", "data", "function", "functions", "fontpath", "linestyle", "ls", "margin",
                                 "colornames", "colors", "plot", "termoptions", "variables", "version", "noxtics",
                                 "nomytics", "xyzzy", "all"}) {
    // Each word runs in a script of its own, so the error from one cannot keep the next from being
    // tried.
    auto const r = zptest::RunScript({"unset " + word});
    EXPECT_EQ(zptest::ErrorOf(r), "Unrecognized option.  See 'help unset'.") << word;
  }
}

// Covers commands whose effect is a message more than a change of settings. The palette row in
// EveryOptionAsOneTable is the other half of the first check: after "unset palette" the gamma set
// before it is still 3.
TEST(Unset, PaletteAndTimefmtWarnings) {
  auto const palette = zptest::RunScript({"reset", "unset palette"});
  // Compared as a whole, so this also checks that the message carries no line prefix and that the
  // reset before it prints nothing.
  EXPECT_EQ(palette.diagnostics, "you can't unset the palette.\n");
  auto const timefmt = zptest::RunScript({"reset", "set timefmt '%Y'", "unset timefmt q"});
  // Only part of the message is searched for, since the diagnostics may hold more text around it,
  // such as the position in the command.
  EXPECT_NE(timefmt.diagnostics.find("expected optional axis name"), std::string::npos) << timefmt.diagnostics;
  // q names no axis, so the command warns and leaves the format as it was. Without this line, a
  // version that warned and then cleared all axes would pass unnoticed.
  EXPECT_STREQ(axis_array[FIRST_X_AXIS].timefmt, "%Y");
  auto const ticscale = zptest::RunScript({"unset ticscale"});
  // The old spelling still takes effect besides printing this: the table row for ticscale expects
  // the scales to return to 1 and 0.5.
  EXPECT_NE(ticscale.diagnostics.find("Deprecated syntax - please use 'set tics scale default'"), std::string::npos);
}

// The scripts here build on one another, because engine settings outlive a RunScript call. Samples
// and time formats set by one script are what the next reset is measured against, so the order of
// the steps matters and a step cannot be moved or dropped alone.
TEST(Reset, ErrorStateAndTheTimeFormatOfOneAxis) {
  // The failing print comes last, so that the settings before it are already made when the error
  // stops the script. "set timefmt" without an axis reaches every axis checked below, and y's
  // format from this line is relied on until the end of the test.
  auto const kept = zptest::RunScript({"reset", "set samples 20", "set timefmt '%Y'", "print undefined_name"});
  EXPECT_FALSE(kept.ok);
  zptest::Evaluated const errno_after = zptest::Evaluate("GPVAL_ERRNO");
  // A failed command leaves 1 in GPVAL_ERRNO. Checking it first shows that the 0 expected after
  // "reset errorstate" is a real change.
  EXPECT_EQ(errno_after.value.v.int_val, 1);
  auto const r = zptest::RunScript({"reset errorstate"});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(zptest::Evaluate("GPVAL_ERRNO").value.v.int_val, 0);
  EXPECT_EQ(zptest::Evaluate("GPVAL_ERRMSG").text, "");
  // "reset errorstate" clears the error number and message and nothing else: samples stays at 20,
  // not the default 100, and the time format survives.
  EXPECT_EQ(samples_1, 20);
  EXPECT_STREQ(axis_array[FIRST_X_AXIS].timefmt, "%Y");

  // Naming an axis does not limit the whole reset to it. Samples goes back to 100 like other
  // settings, and the axis name only picks whose time format is restored: x returns to the default
  // while y keeps "%Y".
  zptest::RunScript({"reset x"});
  EXPECT_EQ(samples_1, 100);
  EXPECT_STREQ(axis_array[FIRST_X_AXIS].timefmt, "%d/%m/%y,%H:%M");
  EXPECT_STREQ(axis_array[FIRST_Y_AXIS].timefmt, "%Y");
  // A word that is no axis name brings a warning, but the reset still goes ahead: samples drops
  // from 30 to 100. With no axis picked, the time formats are left alone, so x keeps the "%H"
  // given in this script.
  auto const word = zptest::RunScript({"set timefmt x '%H'", "set samples 30", "reset nothing"});
  EXPECT_NE(word.diagnostics.find("expected optional axis name"), std::string::npos) << word.diagnostics;
  EXPECT_EQ(samples_1, 100);
  EXPECT_STREQ(axis_array[FIRST_X_AXIS].timefmt, "%H");
  // Only the bare form restores the formats of all axes. y has held "%Y" since the first script,
  // through "reset errorstate", "reset x" and "reset nothing", so its return to the default can
  // come only from this line.
  zptest::RunScript({"reset"});
  EXPECT_STREQ(axis_array[FIRST_Y_AXIS].timefmt, "%d/%m/%y,%H:%M");
}

}  // namespace
