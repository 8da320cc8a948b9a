// Plot geometry, the 3D view, contours, gridding and the zero threshold,
// checked on the settings.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "plot/language/functions.h"
#include "plot/language/set_geometry.h"
#include "plot/render/axis.h"
#include "plot/render/hidden3d.h"

namespace {

using zptest::RunScript;
using zptest::SettingsAfter;

// Short scripts of set commands run, and a group of related global settings is then printed as one
// line and compared with an expected line. SettingsAfter takes the script lines and a printing
// function such as Frame or View, and gives back that function's text or "error: " with the
// message. As the whole group is printed, a row also proves that a command left its neighbours
// alone. Tests that call RunScript directly work on state that persists, so they begin with reset.
struct Case {
  std::vector<std::string> lines;
  std::string expected;
};

// The format attribute lets the compiler check the arguments against the format string. It stands
// on a separate declaration because GCC does not accept it in this place on a definition.
std::string Text(char const* format, ...) __attribute__((format(printf, 1, 2)));
std::string Text(char const* format, ...) {
  char text[400];
  va_list args;
  va_start(args, format);
  // Output beyond 399 characters is cut off rather than written past the buffer. The return then
  // copies the text into a std::string, so nothing points at the local array.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// The number before the colon is the coordinate system and the one after it the value. In the
// tables below, 4 goes with a plain margin and 3 with a screen fraction.
std::string Margin(zplot::position const& p) { return Text("%d:%g", p.scalex, p.x); }

std::string Frame() {
  using namespace zplot;
  // The strings made by Margin live until the end of this whole expression, so their c_str()
  // pointers are still valid while Text formats them. Left and right offsets are read from x, top
  // and bottom ones from y.
  return Text("margins %s %s %s %s offsets %d:%g %d:%g %d:%g %d:%g origin %g,%g size %g,%g ratio %g clip %d%d%d",
              Margin(lmargin).c_str(), Margin(rmargin).c_str(), Margin(tmargin).c_str(), Margin(bmargin).c_str(),
              loff.scalex, loff.x, roff.scalex, roff.x, toff.scaley, toff.y, boff.scaley, boff.y, xoffset, yoffset,
              xsize, ysize, aspect_ratio, clip_points, clip_lines1, clip_lines2);
}

TEST(SetGeometry, FrameAsOneTable) {
  // A margin value of -1 is the default, and a bare 'set lmargin' returns to it.
  std::string const fresh =
      "margins 4:-1 4:-1 4:-1 4:-1 offsets 0:0 0:0 0:0 0:0 origin 0,0 size 1,1 ratio 0 clip 010";
  // Screen fractions are clamped to 0 through 1, so 1.5 becomes 1 and -1 becomes 0, while a plain
  // margin of -3 falls back to -1. Offsets that a later line omits keep their values: after '1, 2,
  // 3, 4' the line 'graph 0.1, 0' changes the first two and leaves 3 and 4. A single size applies
  // to both directions, a ratio alone keeps the size, and 'square' is a ratio of 1. Zero and NaN
  // are both refused as sizes. A bare clip switches the points on and adds to the flags already
  // set.
  std::vector<Case> const cases = {
      {{"set lmargin 10", "set rmargin at screen 0.9", "set tmargin -3", "set bmargin screen -1"},
       "margins 4:10 3:0.9 4:-1 3:0 offsets 0:0 0:0 0:0 0:0 origin 0,0 size 1,1 ratio 0 clip 010"},
      {{"set lmargin at screen 1.5"}, "margins 3:1 4:-1 4:-1 4:-1 offsets 0:0 0:0 0:0 0:0 origin 0,0 size 1,1 ratio 0 clip 010"},
      {{"set lmargin at 0.2"}, "error: expecting 'screen <fraction>'"},
      {{"set lmargin 10", "set lmargin"}, fresh},
      {{"set offsets 1, 2, 3, 4", "set offsets graph 0.1, 0"},
       "margins 4:-1 4:-1 4:-1 4:-1 offsets 2:0.1 0:0 0:3 0:4 origin 0,0 size 1,1 ratio 0 clip 010"},
      {{"set offsets 1, 2, graph 3, 4", "set offsets"},
       "margins 4:-1 4:-1 4:-1 4:-1 offsets 0:0 0:0 2:0 0:0 origin 0,0 size 1,1 ratio 0 clip 010"},
      {{"set origin 0.1, 0.2"}, "margins 4:-1 4:-1 4:-1 4:-1 offsets 0:0 0:0 0:0 0:0 origin 0.1,0.2 size 1,1 ratio 0 clip 010"},
      {{"set origin 0.1 0.2"}, "error: ',' expected"},
      {{"set size 0.5", "set size ratio 0.5"}, "margins 4:-1 4:-1 4:-1 4:-1 offsets 0:0 0:0 0:0 0:0 origin 0,0 size 0.5,0.5 ratio 0.5 clip 010"},
      {{"set size square 0.5, 0.6"}, "margins 4:-1 4:-1 4:-1 4:-1 offsets 0:0 0:0 0:0 0:0 origin 0,0 size 0.5,0.6 ratio 1 clip 010"},
      {{"set size square", "set size noratio"}, fresh},
      {{"set size 0"}, "error: Illegal value for size"},
      {{"set size 0.5, GPVAL_NaN"}, "error: Illegal value for size"},
      {{"set clip", "set clip two"}, "margins 4:-1 4:-1 4:-1 4:-1 offsets 0:0 0:0 0:0 0:0 origin 0,0 size 1,1 ratio 0 clip 111"},
      {{"set clip three"}, "error: expecting 'points', 'one', or 'two'"},
  };
  // Each row is judged from default settings, and its last line labels a failure because that is
  // usually the command under test.
  for (Case const& c : cases) EXPECT_EQ(SettingsAfter(c.lines, Frame), c.expected) << c.lines.back();
  // An error row shows only the message, so the state after a refused size is checked here. Both
  // sizes end at 1, neither the refused 0 nor the earlier 0.5.
  RunScript({"reset", "set size 0.5", "set size 0"});
  EXPECT_EQ(zplot::xsize, 1);
  EXPECT_EQ(zplot::ysize, 1);
  // A statement after the clip runs as well.
  EXPECT_TRUE(RunScript({"reset", "set clip; set grid"}).ok);
  // The grid flag can only come from the second statement, so a bare clip must stop at the
  // semicolon and not take it for an option.
  EXPECT_TRUE(zplot::clip_points && zplot::axis_array[zplot::FIRST_X_AXIS].gridmajor);
}

std::string View() {
  using namespace zplot;
  return Text("view %g,%g,%g,%g equal %d map %d surface %d mapping %d hidden %d xyplane %g%s", surface_rot_x,
              surface_rot_z, surface_scale, surface_zscale, aspect_ratio_3D, splot_map, draw_surface, mapping3d,
              hidden3d, xyplane.z, xyplane.absolute ? " at" : "");
}

TEST(SetGeometry, ViewAsOneTable) {
  std::string const fresh = "view 60,30,1,1 equal 0 map 0 surface 1 mapping 0 hidden 0 xyplane 0.5";
  // Positions left empty or omitted keep their values: ',,2' changes only the scale, and '70,20'
  // after a scale of 1.5,2 keeps both scales. NaN must fail the range test although it compares
  // false with both limits. A zscale of 1e-7 is already too small to count as positive. Giving
  // angles also leaves the map view, so map goes from 1 back to 0. The spherical and cylindrical
  // mappings are 1 and 2, and 'cyl' shows that the keyword may be shortened.
  std::vector<Case> const cases = {
      {{"set view 70,20"}, "view 70,20,1,1 equal 0 map 0 surface 1 mapping 0 hidden 0 xyplane 0.5"},
      {{"set view 60,30,1.5,2", "set view 70,20"}, "view 70,20,1.5,2 equal 0 map 0 surface 1 mapping 0 hidden 0 xyplane 0.5"},
      {{"set view ,,2"}, "view 60,30,2,1 equal 0 map 0 surface 1 mapping 0 hidden 0 xyplane 0.5"},
      {{"set view 400,30"}, "error: rot_x must be in [0:360] degrees range; view unchanged"},
      {{"set view 60,-1"}, "error: rot_z must be in [0:360] degrees range; view unchanged"},
      {{"set view 60,30,0"}, "error: scale must be > 0; view unchanged"},
      {{"set view 60,30,1,1e-7"}, "error: zscale must be > 0; view unchanged"},
      {{"set view GPVAL_NaN"}, "error: rot_x must be in [0:360] degrees range; view unchanged"},
      {{"set view 60 30"}, "error: ',' expected"},
      {{"set view equal_axes"}, "view 60,30,1,1 equal 2 map 0 surface 1 mapping 0 hidden 0 xyplane 0.5"},
      {{"set view equal xyz"}, "view 60,30,1,1 equal 3 map 0 surface 1 mapping 0 hidden 0 xyplane 0.5"},
      {{"set view equal xyz", "set view noequal_axes"}, fresh},
      {{"set view map"}, "view 60,30,1,1 equal 0 map 1 surface 1 mapping 0 hidden 0 xyplane 0.5"},
      {{"set view map", "set view 50,40"}, "view 50,40,1,1 equal 0 map 0 surface 1 mapping 0 hidden 0 xyplane 0.5"},
      {{"unset surface", "set mapping spherical", "set hidden3d"}, "view 60,30,1,1 equal 0 map 0 surface 0 mapping 1 hidden 1 xyplane 0.5"},
      {{"set mapping cyl", "set surface"}, "view 60,30,1,1 equal 0 map 0 surface 1 mapping 2 hidden 0 xyplane 0.5"},
      {{"set mapping polar"}, "error: expecting 'cartesian', 'spherical', or 'cylindrical'"},
      {{"set ticslevel 0.2"}, "view 60,30,1,1 equal 0 map 0 surface 1 mapping 0 hidden 0 xyplane 0.2"},
      {{"set xyplane at -1"}, "view 60,30,1,1 equal 0 map 0 surface 1 mapping 0 hidden 0 xyplane -1 at"},
      {{"set xyplane at -1", "set xyplane relative 0.3"}, "view 60,30,1,1 equal 0 map 0 surface 1 mapping 0 hidden 0 xyplane 0.3"},
  };
  for (Case const& c : cases) EXPECT_EQ(SettingsAfter(c.lines, View), c.expected) << c.lines.back();
}

// An active map view replaces the user's rotation with 180 and reverses the y axis. Setting a
// range in that state must leave the map view in force afterwards and still let the user's own
// values come back on deactivation.
TEST(SetGeometry, MapViewIsLeftWhileARangeIsRead) {
  RunScript({"reset", "set view 50,40,2"});
  // Angles given to 'set view' clear this flag, so it is switched on only after the view of
  // 50,40,2 has been stored.
  zplot::splot_map = 1;
  // Activation and the commands share one engine run, and every line gets a closing semicolon
  // before do_string reads it. The second use activates a view that is already active; the 50
  // expected later shows that the saved rotation is not overwritten with 180.
  auto const run = [](std::vector<std::string> const& lines) {
    return zptest::RunEngine([&] {
      zplot::splot_map_activate();
      for (std::string const& l : lines) zplot::do_string((l + ";").c_str());
    });
  };
  run({"set yrange [0:5]"});
  EXPECT_EQ(zplot::surface_rot_x, 180);
  // The range [0:5] is ascending, so the reverse flag seen here belongs to the map view and not to
  // the command.
  EXPECT_EQ(zplot::axis_array[zplot::FIRST_Y_AXIS].range_flags & zplot::RANGE_REVERSE, zplot::RANGE_REVERSE);
  // Also a failing range puts the map view back.
  EXPECT_FALSE(run({"set yrange [0:"}).ok);
  EXPECT_EQ(zplot::surface_rot_x, 180);
  zptest::RunEngine([] { zplot::splot_map_deactivate(); });
  EXPECT_EQ(zplot::surface_rot_x, 50);
  EXPECT_EQ(zplot::surface_scale, 2);
  // Deactivation takes the flag away again because the range that was set while the map view was
  // active is not reversed.
  EXPECT_EQ(zplot::axis_array[zplot::FIRST_Y_AXIS].range_flags & zplot::RANGE_REVERSE, 0);
  // The stored view and the map flag are global and would otherwise reach the next test.
  RunScript({"reset"});
}

std::string Contours() {
  using namespace zplot;
  std::string levels;
  // The list keeps its items as untyped storage, read here as doubles, and end is the number of
  // items in use, not the index of the last one.
  for (long i = 0; i < dyn_contour_levels_list.end; ++i)
    levels += Text(" %g", static_cast<double const*>(dyn_contour_levels_list.v)[i]);
  // The levels are joined on outside Text, so a long list is not cut by its fixed buffer.
  return Text("contour %d label %d '%s' points %d kind %d order %d levels %d kind %d |", draw_contour,
              label_contours, contour_format, contour_pts, contour_kind, contour_order, contour_levels,
              contour_levels_kind) +
         levels;
}

// For incremental levels the list holds the start and the step, while the count is kept
// separately. For discrete levels the list holds the levels themselves.
TEST(SetGeometry, ContoursAsOneTable) {
  std::string const fresh = "contour 0 label 1 '%8.3g' points 5 kind 0 order 4 levels 5 kind 0 |";
  // Incremental 10,10,50 gives (50 - 10) / 10 + 1 = 5 levels. With a step of 1e-300 and an end of
  // 1e300 the quotient overflows, so the count is clamped to the largest int, or to the smallest
  // for a negative step. Inside one 'set for' the passes add to the list: three passes of two
  // levels give six. The label format is cut to 31 characters, and setting it turns labels on
  // again. Order, points and kind are independent of one another, and a bare cntrparam restores
  // them all.
  std::vector<Case> const cases = {
      {{"set contour"}, "contour 1 label 1 '%8.3g' points 5 kind 0 order 4 levels 5 kind 0 |"},
      {{"set contour both"}, "contour 3 label 1 '%8.3g' points 5 kind 0 order 4 levels 5 kind 0 |"},
      {{"set contour surface"}, "contour 2 label 1 '%8.3g' points 5 kind 0 order 4 levels 5 kind 0 |"},
      {{"set contour top"}, "error: expecting 'base', 'surface', or 'both'"},
      {{"unset clabel", "set clabel '%5.2f and a format much longer than the field holds'"},
       "contour 0 label 1 '%5.2f and a format much longer ' points 5 kind 0 order 4 levels 5 kind 0 |"},
      {{"set cntrparam levels incremental 10,10,50"}, "contour 0 label 1 '%8.3g' points 5 kind 0 order 4 levels 5 kind 1 | 10 10"},
      {{"set cntrparam levels incremental 0,1e-300,1e300"},
       "contour 0 label 1 '%8.3g' points 5 kind 0 order 4 levels 2147483647 kind 1 | 0 1e-300"},
      {{"set cntrparam levels incremental 0,-1e-300,1e300"},
       "contour 0 label 1 '%8.3g' points 5 kind 0 order 4 levels -2147483648 kind 1 | 0 -1e-300"},
      {{"set cntrparam levels incremental 10,0,50"}, "error: increment cannot be 0"},
      {{"set cntrparam levels incremental 10 10"}, "error: expecting comma to separate start,incr levels"},
      {{"set cntrparam levels discrete 1,2,4"}, "contour 0 label 1 '%8.3g' points 5 kind 0 order 4 levels 3 kind 2 | 1 2 4"},
      {{"set cntrparam levels discrete"}, "error: expecting discrete level"},
      {{"set cntrparam levels discrete 1 2"}, "error: expecting comma to separate discrete levels"},
      {{"set for [i=1:3] cntrparam levels discrete i, 10*i"},
       "contour 0 label 1 '%8.3g' points 5 kind 0 order 4 levels 6 kind 2 | 1 10 2 20 3 30"},
      {{"set cntrparam levels discrete 1,2", "set cntrparam levels 8"},
       "contour 0 label 1 '%8.3g' points 5 kind 0 order 4 levels 2 kind 2 |"},
      {{"set cntrparam levels auto 7"}, "contour 0 label 1 '%8.3g' points 5 kind 0 order 4 levels 7 kind 0 |"},
      {{"set cntrparam levels 10 bspline"}, "error: ';' expected"},
      {{"set cntrparam order 11"}, "error: bspline order must be in [2..10] range."},
      {{"set cntrparam order 6", "set cntrparam bspline", "set cntrparam points 9"},
       "contour 0 label 1 '%8.3g' points 9 kind 2 order 6 levels 5 kind 0 |"},
      {{"set cntrparam cubic", "set cntrparam order 6", "set cntrparam"}, fresh},
      {{"set cntrparam sideways"},
       "error: expecting 'linear', 'cubicspline', 'bspline', 'points', 'levels' or 'order'"},
  };
  for (Case const& c : cases) EXPECT_EQ(SettingsAfter(c.lines, Contours), c.expected) << c.lines.back();
}

// Mode is the weighting method, 1 by default. The scales are printed even when the current mode
// came without any, since they are kept between commands.
std::string Dgrid() {
  using namespace zplot;
  return Text("dgrid %d %dx%d norm %d scales %g,%g mode %d", dgrid3d, dgrid3d_row_fineness, dgrid3d_col_fineness,
              dgrid3d_norm_value, dgrid3d_x_scale, dgrid3d_y_scale, dgrid3d_mode);
}

TEST(SetGeometry, GriddingAsOneTable) {
  // One number serves both directions, so 20 means 20x20 and 'hann 5' means scales 5,5. Values
  // that are not named persist, but the mode does not: a bare 'set dgrid3d' after 'gauss 2,3'
  // keeps 30x40 and the scales and returns to mode 1. When several words compete the later one
  // wins, so qnorm 3 replaces the 4 in third place and splines replaces hann while its scales
  // stay. Switching gridding off restores the default 10x10.
  std::vector<Case> const cases = {
      {{"set dgrid3d"}, "dgrid 1 10x10 norm 1 scales 1,1 mode 1"},
      {{"set dgrid3d 30,40 gauss 2,3"}, "dgrid 1 30x40 norm 1 scales 2,3 mode 3"},
      {{"set dgrid3d 30,40 gauss 2,3", "set dgrid3d"}, "dgrid 1 30x40 norm 1 scales 2,3 mode 1"},
      {{"set dgrid3d 20"}, "dgrid 1 20x20 norm 1 scales 1,1 mode 1"},
      {{"set dgrid3d 20,30,4"}, "dgrid 1 20x30 norm 4 scales 1,1 mode 1"},
      {{"set dgrid3d ,,4 qnorm 3"}, "dgrid 1 10x10 norm 3 scales 1,1 mode 1"},
      {{"set dgrid3d hann 5 splines"}, "dgrid 1 10x10 norm 1 scales 5,5 mode 2"},
      {{"set dgrid3d 1"}, "error: Number of grid points must be in [2:1000] - not changed!"},
      {{"set dgrid3d 10,1001"}, "error: Number of grid points must be in [2:1000] - not changed!"},
      {{"set dgrid3d 10,10,1,1"}, "error: Unrecognize keyword or unexpected value"},
      {{"set dgrid3d exp -1"}, "error: Scale factors must be greater than zero - not changed!"},
      {{"set dgrid3d 30,40", "unset dgrid3d"}, "dgrid 0 10x10 norm 1 scales 1,1 mode 1"},
  };
  for (Case const& c : cases) EXPECT_EQ(SettingsAfter(c.lines, Dgrid), c.expected) << c.lines.back();
  // A refused value must leave everything as it was: after the failing line gridding is still on
  // and still 30x40.
  RunScript({"reset", "set dgrid3d 30,40", "set dgrid3d 1"});
  EXPECT_EQ(Dgrid(), "dgrid 1 30x40 norm 1 scales 1,1 mode 1");
}

// The range of the t axis is printed as well, because polar mode and the angle unit both change
// it.
std::string Modes() {
  using namespace zplot;
  axis const& t = axis_array[T_AXIS];
  return Text("dummy %s,%s polar %d parametric %d angles %g t %g:%g zero %g", set_dummy_var[0], set_dummy_var[1],
              polar, parametric, ang2rad, t.set_min, t.set_max, zero);
}

TEST(SetGeometry, ModesAndNamesAsOneTable) {
  // The threshold is stored as a magnitude: -1e-5 becomes 1e-05 and the complex {3,4} becomes
  // sqrt(9 + 16) = 5. Polar mode gives t a full turn, 0 to 6.28319, and changing to degrees while
  // polar is on rescales it to 0 to 360. Leaving polar restores -5 to 5, but the first dummy stays
  // t as long as parametric is still on. A dummy name is cut to 49 characters, and an empty first
  // place keeps the old name.
  std::vector<Case> const cases = {
      {{"set dummy u,v"}, "dummy u,v polar 0 parametric 0 angles 1 t -5:5 zero 1e-08"},
      {{"set dummy ,v"}, "dummy x,v polar 0 parametric 0 angles 1 t -5:5 zero 1e-08"},
      {{"set dummy"}, "error: expecting dummy variable name"},
      {{"set dummy a,"}, "error: expecting second dummy variable name"},
      {{"set dummy a_name_of_more_than_fifty_characters_is_cut_to_fit_the_field"},
       "dummy a_name_of_more_than_fifty_characters_is_cut_to_fi,y polar 0 parametric 0 angles 1 t -5:5 zero 1e-08"},
      {{"set zero 1e-10"}, "dummy x,y polar 0 parametric 0 angles 1 t -5:5 zero 1e-10"},
      {{"set zero -1e-5"}, "dummy x,y polar 0 parametric 0 angles 1 t -5:5 zero 1e-05"},
      {{"set zero {3,4}"}, "dummy x,y polar 0 parametric 0 angles 1 t -5:5 zero 5"},
      {{"set parametric"}, "dummy t,y polar 0 parametric 1 angles 1 t -5:5 zero 1e-08"},
      {{"set polar"}, "dummy t,y polar 1 parametric 0 angles 1 t 0:6.28319 zero 1e-08"},
      {{"set polar", "set angles degrees"}, "dummy t,y polar 1 parametric 0 angles 0.0174533 t 0:360 zero 1e-08"},
      {{"set angles degrees", "set angles"}, "dummy x,y polar 0 parametric 0 angles 1 t -5:5 zero 1e-08"},
      {{"set angles gradians"}, "error: expecting 'radians' or 'degrees'"},
      {{"set parametric", "set polar", "unset polar"}, "dummy t,y polar 0 parametric 1 angles 1 t -5:5 zero 1e-08"},
      {{"set parametric", "unset parametric"}, "dummy x,y polar 0 parametric 0 angles 1 t -5:5 zero 1e-08"},
  };
  for (Case const& c : cases) EXPECT_EQ(SettingsAfter(c.lines, Modes), c.expected) << c.lines.back();
}

// The alt and bent values are 1 for the 'no' form of their keyword and 0 for the plain form, which
// is also the default.
std::string HiddenOptions() {
  using namespace zplot;
  return Text("offset %d pattern %ld undefined %d alt %d bent %d layer %d", hiddenBacksideLinetypeOffset,
              hiddenTriangleLinesdrawnPattern, hiddenHandleUndefinedPoints, hiddenShowAlternativeDiagonal,
              hiddenHandleBentoverQuadrangles, hidden3d_layer);
}

TEST(SetGeometry, HiddenLineOptionsWithTheirShowAndSaveForms) {
  std::string const fresh = "offset 1 pattern 3 undefined 1 alt 0 bent 0 layer 0";
  // An undefined handling outside the known values is stored as 3, the same value that noundefined
  // gives, so 7 becomes 3. The word 'defaults' must stand alone, and a full reset also restores
  // the layer.
  std::vector<Case> const cases = {
      {{"set hidden3d"}, fresh},
      {{"set hidden3d offset 0 trianglepattern 7 undefined 2 noaltdiagonal nobentover front"},
       "offset 0 pattern 7 undefined 2 alt 1 bent 1 layer 1"},
      {{"set hidden3d undefined 7"}, "offset 1 pattern 3 undefined 3 alt 0 bent 0 layer 0"},
      {{"set hidden3d nooffset noundefined back altdiagonal bentover"}, "offset 0 pattern 3 undefined 3 alt 0 bent 0 layer 0"},
      {{"set hidden3d front offset 4", "set hidden3d defaults"}, fresh},
      {{"set hidden3d defaults front"}, "error: No further options allowed after 'defaults'"},
      {{"set hidden3d sideways"}, "error: No such option to hidden3d (or wrong order)"},
      {{"set hidden3d front", "reset"}, fresh},
  };
  for (Case const& c : cases) EXPECT_EQ(SettingsAfter(c.lines, HiddenOptions), c.expected) << c.lines.back();

  // The fields are written directly because the set command turns unknown values into 3 and could
  // never store the 9 that the second report needs.
  auto const shown = zptest::RunEngine([] {
    zplot::hiddenHandleUndefinedPoints = 3;
    zplot::hiddenShowAlternativeDiagonal = 1;
    zplot::show_hidden3doptions();
    zplot::hiddenHandleUndefinedPoints = 9;
    zplot::show_hidden3doptions();
  });
  EXPECT_EQ(shown.diagnostics,
            "\t  Hidden3d elements will be drawn in back of non-hidden3d elements\n"
            "\t  Back side of surfaces has linestyle offset of 1\n\t  Bit-Mask of Lines to draw in each triangle is 3\n"
            "\t  3: Will not check for undefined datapoints (may cause crashes).\n"
            "\t  Will not use other diagonal if it gives a less jaggy outline\n"
            "\t  Will draw diagonal visibly if quadrangle is 'bent over'\n"
            "\t  Hidden3d elements will be drawn in back of non-hidden3d elements\n"
            "\t  Back side of surfaces has linestyle offset of 1\n\t  Bit-Mask of Lines to draw in each triangle is 3\n"
            "\t  9: Value stored for undefined datapoint handling is illegal!!!\n"
            "\t  Will not use other diagonal if it gives a less jaggy outline\n"
            "\t  Will draw diagonal visibly if quadrangle is 'bent over'\n");

  std::string saved;
  // Each line starts from a reset, so the saved text holds the defaults plus just the options
  // named in that line.
  for (std::string const line : {"unset hidden3d", "set hidden3d front offset 2 nobentover"}) {
    RunScript({"reset", line});
    // The array is zeroed and the stream gets one byte less than its size, so the last byte stays
    // zero and the content can be read as a C string.
    char buffer[256] = {};
    FILE* const f = fmemopen(buffer, sizeof buffer - 1, "w");
    zplot::save_hidden3doptions(f);
    // The stream is buffered, so closing it is what puts the text into the array. The append has
    // to come after this.
    std::fclose(f);
    saved += buffer;
  }
  // With hidden lines off a single unset line is written. Otherwise every option is spelled out,
  // including those still at their defaults.
  EXPECT_EQ(saved,
            "unset hidden3d\n"
            "set hidden3d front offset 2 trianglepattern 3 undefined 1 altdiagonal nobentover\n");
  RunScript({"reset"});
}

}  // namespace
