// The 3D drawing routines on a recording terminal: scan lines clipped
// against the box, points, contours on the base and the surface, key
// samples, and positions in the 3D view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "PlotTestSupport.h"
#include "TerminalTestSupport.h"
#include "plot/data/contour.h"
#include "plot/data/plot_records.h"
#include "plot/data/surface_records.h"
#include "plot/language/set_geometry.h"
#include "plot/language/set_key.h"
#include "plot/language/set_label.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/graph3d_draw.h"
#include "plot/render/graph3d_project.h"
#include "plot/render/pm3d.h"
#include "plot/render/term.h"
#include "plot/render/term_draw.h"
#include "plot/render/term_layer.h"

namespace {

using zptest::RunEngine;
using zptest::RunScript;

// Shared by the whole file: the terminal callbacks append here, and RecordDrawing gets the same
// vector. It has to be a namespace-scope object because DrawingRecorder takes it as a template
// argument, which a local vector could not be.
std::vector<std::string> gCalls;

// Starts from the shared drawing recorder and replaces two callbacks, so that point size and
// colour changes also leave a line in gCalls. Both lambdas capture nothing and write to the global
// directly.
zplot::term_entry Recorder() {
  zplot::term_entry t = zptest::DrawingRecorder<gCalls>();
  t.pointsize = [](double s) { gCalls.push_back("pointsize " + std::to_string(s)); };
  t.set_color = [](zplot::colorspec const* c) {
    char line[80];
    // The conditional turns either branch into a floating value, so one format fits both. Ten
    // significant digits print 0xff0000 in full as 16711680 and hide binary rounding, so a grey of
    // 0.4 reads "0.4".
    std::snprintf(line, sizeof line, "colour %d %.10g", c->type, c->type == zplot::TC_RGB ? c->lt : c->value);
    gCalls.push_back(line);
  };
  return t;
}

// The box [0:10]^3 seen from straight above (no rotation, scale 1): x maps
// to 500 + 300 (x / 5 - 1) / 2, y to 400 + 250 (y / 5 - 1) / 2, truncated;
// z does not move a point. The page is 1000 × 800, the plot area all of it.
int Tx(double x) { return static_cast<int>(500 + 300 * ((x * 0.2 - 1) * 0.5)); }
// Uses the same formula and truncation as Tx, with y 0, 5 and 10 landing on 275, 400 and 525.
// Expected values go through these helpers, so a change to the view set in Page must be made here
// too.
int Ty(double y) { return static_cast<int>(400 + 250 * ((y * 0.2 - 1) * 0.5)); }
// Builds the text of an expected call from box coordinates: At("move", 10, 5) gives "move
// 650,400".
std::string At(char const* what, double x, double y) {
  return std::string(what) + " " + std::to_string(Tx(x)) + "," + std::to_string(Ty(y));
}

// Sets the view globals directly instead of deriving them from a splot command. Record calls it
// just before the drawing callback, so a callback can still override a value, as the tests do with
// clip_area and plot_bounds.
void Page() {
  using namespace zplot;
  for (int ax : {FIRST_X_AXIS, FIRST_Y_AXIS, FIRST_Z_AXIS, COLOR_AXIS}) {
    axis_array[ax].min = 0;
    axis_array[ax].max = 10;
    axis_array[ax].range_flags = 0;
  }
  x_axis = FIRST_X_AXIS;
  y_axis = FIRST_Y_AXIS;
  floor_z = 0;
  ceiling_z = 10;
  base_z = -5;
  // With a centre of 0, a scale of 0.2 takes 0..10 to -1..1 (10 * 0.2 - 1 = 1). The 0.5 in
  // trans_mat then halves that, so the box spans 300 pixels across, from 350 to 650.
  xscale3d = yscale3d = zscale3d = 0.2;
  xcenter3d = ycenter3d = zcenter3d = 0;
  xmiddle = 500;
  ymiddle = 400;
  xscaler = 300;
  yscaler = 250;
  mat_scale(0.5, 0.5, 0.5, trans_mat);
  canvas = bounding_box{0, 999, 0, 799};
  plot_bounds = canvas;
  clip_area = &plot_bounds;
}

using zptest::Recorded;

// Runs one drawing under the given settings and returns the recorded calls, a success flag and the
// diagnostics. An engine error shows up as ok being false, so tests can check for expected
// failures as well.
Recorded Record(std::vector<std::string> lines, std::function<void()> const& draw) {
  return zptest::RecordDrawing(gCalls, Recorder(), std::move(lines), [&] {
    Page();
    draw();
  });
}

// Keeps the calls that put something on the page and drops colour and size changes. The blank in
// "point " matters: without it the "pointsize" lines would match as well.
std::vector<std::string> Drawing(std::vector<std::string> const& calls) {
  std::vector<std::string> out;
  for (auto const& c : calls)
    if (c.rfind("move", 0) == 0 || c.rfind("vector", 0) == 0 || c.rfind("point ", 0) == 0 ||
        c.rfind("arrow", 0) == 0 || c.rfind("text", 0) == 0)
      out.push_back(c);
  return out;
}

zplot::coordinate P(double x, double y, double z, zplot::coord_type type = zplot::INRANGE, double colour = 0) {
  return zptest::SurfacePoint(x, y, z, type, colour);
}

// One scan line in a surface record the test owns.
struct Surface {
  std::vector<zplot::coordinate> points;
  zplot::iso_curve curve;
  zplot::surface_points sp;
  // Links the records by address: sp points to curve, and curve points into the vector's storage.
  // The points vector must therefore not grow or be reassigned once the object is built.
  explicit Surface(std::vector<zplot::coordinate> p) : points(std::move(p)) {
    curve.points = points.data();
    curve.p_count = curve.p_max = static_cast<int>(points.size());
    sp.iso_curves = &curve;
    sp.iso_count = 1;
  }
  // Runs before the members are destroyed. sp goes first and by then no longer refers to curve,
  // which is a member here and not a separately allocated record.
  ~Surface() { sp.iso_curves = nullptr; }
  // A copy would carry pointers into the source object's curve and points, so copying is ruled
  // out.
  Surface(Surface const&) = delete;
  Surface& operator=(Surface const&) = delete;
};

TEST(Graph3dLines, ScanLinesAreClippedAtTheBox) {
  using zplot::OUTRANGE;
  using zplot::UNDEFINED;
  // Each case gives the settings to run first, the scan line, and the exact moves and vectors
  // expected. In the second case the segment from x 5 to x 15 is cut at x = 10, pixel 650, the
  // piece wholly outside draws nothing, and a new move starts where the line comes back in.
  struct Case {
    char const* what;
    std::vector<std::string> settings;
    std::vector<zplot::coordinate> points;
    std::vector<std::string> drawn;
  } const cases[] = {
      {"inside, a gap, inside",
       {},
       {P(1, 1, 1), P(4, 2, 1), P(5, 5, 5, UNDEFINED), P(6, 6, 1), P(7, 8, 2)},
       {At("move", 1, 1), At("vector", 4, 2), At("move", 6, 6), At("vector", 7, 8)}},
      {"leaving and entering through x = 10",
       {},
       {P(5, 5, 5), P(15, 5, 5, OUTRANGE), P(15, 8, 5, OUTRANGE), P(5, 8, 5)},
       {At("move", 5, 5), At("vector", 10, 5), At("move", 10, 8), At("vector", 5, 8)}},
      {"from outside without clipping starts at the inside point",
       {"unset clip one"},
       {P(15, 5, 5, OUTRANGE), P(5, 5, 5), P(6, 6, 6)},
       {At("move", 5, 5), At("vector", 6, 6)}},
      {"two outside points need clip two",
       {},
       {P(-5, 5, 5, OUTRANGE), P(15, 5, 5, OUTRANGE)},
       {}},
      {"two outside points with clip two: only the part inside",
       {"set clip two"},
       {P(-5, 5, 5, OUTRANGE), P(15, 5, 5, OUTRANGE)},
       {At("move", 0, 5), At("vector", 10, 5)}},
  };
  for (Case const& c : cases) {
    // Built afresh for each case from a copy of the points, since the table is const and the
    // drawing code takes a pointer to a mutable record.
    Surface s(c.points);
    Recorded const r = Record(c.settings, [&] { zplot::plot3d_lines(&s.sp); });
    ASSERT_TRUE(r.ok) << c.what << ": " << r.diagnostics;
    EXPECT_EQ(Drawing(r.calls), c.drawn) << c.what;
  }
  // The second point carries a type that matches none of the named ones. The drawing must end in
  // an engine error that names the routine instead of treating the point as valid.
  Surface bad({P(1, 1, 1), P(2, 2, 2, static_cast<zplot::coord_type>(3))});
  Recorded const r = Record({}, [&] { zplot::plot3d_lines(&bad.sp); });
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.diagnostics.find("Unknown point type in plot3d_lines"), std::string::npos) << r.diagnostics;
}

TEST(Graph3dLines, PointsAndPerPointColours) {
  // The middle point is outside the range and must leave neither a point nor a colour change.
  Surface s({P(1, 1, 1, zplot::INRANGE, 0xff0000), P(20, 1, 1, zplot::OUTRANGE), P(9, 9, 9, zplot::INRANGE, 0x00ff00)});
  s.sp.color_from_column = true;
  s.sp.lp_properties.pm3d_color.type = zplot::TC_RGB;
  s.sp.lp_properties.pm3d_color.value = -1;
  Recorded const r = Record({}, [&] { zplot::plot3d_points(&s.sp, 5); });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  std::vector<std::string> const expected = {"colour 3 16711680", At("point", 1, 1) + " 5", "colour 3 65280",
                                             At("point", 9, 9) + " 5"};
  // Compares the unfiltered calls, so a stray colour or point size change would fail here too. The
  // colours are the points' own, 0xff0000 and 0x00ff00, in decimal.
  EXPECT_EQ(r.calls, expected);

  // Unclipped points left of the page are not handed to the unsigned terminal.
  Surface off({P(-40, 5, 5), P(5, 5, 5)});
  Recorded const o = Record({}, [&] {
    // Page has just set clip_area, so it is cleared here, inside the callback, to turn clipping
    // off.
    zplot::clip_area = nullptr;
    zplot::plot3d_points(&off.sp, 1);
  });
  ASSERT_TRUE(o.ok) << o.diagnostics;
  EXPECT_EQ(Drawing(o.calls), std::vector<std::string>{At("point", 5, 5) + " 1"});
}

TEST(Graph3dLines, ImpulsesAndVectors) {
  // z over [0:10] holds 0: impulses rise from z = 0, seen from above a dot.
  Surface s({P(2, 3, 4), P(4, 4, 30, zplot::OUTRANGE), P(40, 4, 30, zplot::OUTRANGE), P(1, 1, 1, zplot::UNDEFINED)});
  Recorded const r = Record({}, [&] { zplot::plot3d_impulses(&s.sp); });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  std::vector<std::string> const impulses = {At("move", 2, 3), At("vector", 2, 3), At("move", 4, 4),
                                             At("vector", 4, 4)};
  EXPECT_EQ(Drawing(r.calls), impulses);

  // Heads are a second curve, missing or shorter than the tails.
  Surface v({P(1, 1, 1), P(2, 2, 2), P(3, 3, 3, zplot::OUTRANGE), P(4, 4, 4)});
  std::vector<zplot::coordinate> head_points = {P(5, 1, 1), P(2, 2, 2, zplot::UNDEFINED), P(3, 9, 3)};
  zplot::iso_curve heads;
  heads.points = head_points.data();
  heads.p_count = heads.p_max = 3;
  Recorded const none = Record({}, [&] { zplot::plot3d_vectors(&v.sp); });
  ASSERT_TRUE(none.ok) << none.diagnostics;
  EXPECT_EQ(Drawing(none.calls), std::vector<std::string>{});
  v.curve.next = &heads;
  Recorded const drawn = Record({}, [&] { zplot::plot3d_vectors(&v.sp); });
  // heads is declared after v and is destroyed before it, so the link is cut here. Doing it ahead
  // of the assertion keeps an early return from leaving it in place.
  v.curve.next = nullptr;
  ASSERT_TRUE(drawn.ok) << drawn.diagnostics;
  std::vector<std::string> const arrows = {"arrow " + std::to_string(Tx(1)) + "," + std::to_string(Ty(1)) + " " +
                                           std::to_string(Tx(5)) + "," + std::to_string(Ty(1)) + " head 1"};
  EXPECT_EQ(Drawing(drawn.calls), arrows);
}

TEST(Graph3dLines, PaletteSegmentsTakeTheMeanOfTheirEnds) {
  // The ends have z 2 and 6, so the segment takes the colour of their mean, 4, and the point drawn
  // at b takes that of 6. On a colour axis of 0 to 10 these are greys 0.4 and 0.6.
  Recorded const r = Record({"set pm3d implicit"}, [&] {
    using namespace zplot;
    set_plot_with_palette(0, 2);
    mesh_vertex a, b;
    map3d_xyz(2, 2, 2, &a);
    map3d_xyz(8, 8, 6, &b);
    lp_style_type lp;
    lp.use_palette = true;
    lp.pm3d_color.type = TC_Z;
    lp.p_type = 7;
    polyline3d_start(&a);
    polyline3d_next(&b, &lp);
    draw3d_point(&b, &lp);
  });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  // The segment in the palette colour of z 4 (cb [0:10]: grey 0.4), the
  // point in that of its own z.
  std::vector<std::string> colours, drawn = Drawing(r.calls);
  for (auto const& c : r.calls)
    if (c.rfind("colour", 0) == 0) colours.push_back(c);
  ASSERT_FALSE(colours.empty());
  EXPECT_NE(std::find(colours.begin(), colours.end(), "colour 5 0.4"), colours.end()) << colours.size();
  // The point is drawn last, so the last colour set must be its own and not the segment's.
  EXPECT_EQ(colours.back(), "colour 5 0.6");
  // The move appears twice because starting the polyline moves to a, and each following segment
  // then makes its own move before its vector.
  std::vector<std::string> const expected = {At("move", 2, 2), At("move", 2, 2), At("vector", 8, 8),
                                             At("point", 8, 8) + " 7"};
  EXPECT_EQ(drawn, expected);
  // The palette decision outlives "reset": put it back for later tests.
  EXPECT_TRUE(Record({}, [] { zplot::set_plot_with_palette(0, 2); }).ok);
}

TEST(Graph3dLabels, LabelsAndArrowsAtTheirProjections) {
  Recorded const r = Record({"set label 1 'here' at 5, 5, 5", "set label 2 'page' at screen 0.5, 0.25",
                             "set arrow 1 from 2, 2, 2 to 8, 2, 2", "set arrow 2 from 2, 2, 2 rto 0, 4, 0 nohead"},
                            [&] {
                              zplot::place_labels3d(zplot::first_label, 0);
                              zplot::place_arrows3d(0);
                            });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  // The screen label is a fraction of the 1000 × 800 page, hence 500,200. The rto arrow adds a
  // projected distance to its start: 4 in y is 375 - 275 = 100 pixels, so it ends at 325 + 100 =
  // 425.
  std::vector<std::string> const expected = {
      "text 500,400 here", "text 500,200 page",
      "arrow " + std::to_string(Tx(2)) + "," + std::to_string(Ty(2)) + " " + std::to_string(Tx(8)) + "," +
          std::to_string(Ty(2)) + " head 1",
      "arrow " + std::to_string(Tx(2)) + "," + std::to_string(Ty(2)) + " " + std::to_string(Tx(2)) + "," +
          std::to_string(Ty(2) + Ty(4) - Ty(0)) + " head 0"};
  EXPECT_EQ(Drawing(r.calls), expected);
}

TEST(Graph3dContours, OnTheBaseAndOnTheSurface) {
  std::vector<zplot::coordinate> points = {P(1, 1, 3), P(5, 2, 3), P(8, 8, 3)};
  zplot::contour_line line;
  line.coords = points.data();
  line.num_pts = 3;
  zplot::lp_style_type lp;
  lp.p_type = 4;
  for (char const* where : {"base", "surface", "both"}) {
    Recorded const r = Record({std::string("set contour ") + where}, [&] {
      zplot::cntr3d_lines(&line, &lp);
      zplot::cntr3d_points(&line, &lp);
    });
    line.coords = points.data();
    ASSERT_TRUE(r.ok) << r.diagnostics;
    // Seen from above the base and the surface pass coincide.
    std::vector<std::string> pass = {At("move", 1, 1), At("move", 1, 1), At("vector", 5, 2), At("move", 5, 2),
                                     At("vector", 8, 8)};
    std::vector<std::string> expected;
    // With "both", the lines are drawn twice before any point appears, because cntr3d_lines
    // finishes before cntr3d_points is called. That is why the expected list has two separate
    // loops.
    int const passes = std::string(where) == "both" ? 2 : 1;
    for (int i = 0; i < passes; ++i) expected.insert(expected.end(), pass.begin(), pass.end());
    for (int i = 0; i < passes; ++i)
      for (auto const& p : points) expected.push_back(At("point", p.x, p.y) + " 4");
    EXPECT_EQ(Drawing(r.calls), expected) << where;
  }
  // The coordinates belong to the vector, so line gives up its pointer before it is destroyed.
  line.coords = nullptr;
}

TEST(Graph3dKey, PaletteSamples) {
  Surface s({P(1, 1, 2), P(5, 5, 8), P(6, 6, 30, zplot::OUTRANGE)});
  // Has no point in range and so no z span to sample. Its two calls at y = 400 must draw nothing.
  Surface none({P(6, 6, 30, zplot::OUTRANGE)});
  Recorded const r = Record({}, [&] {
    using namespace zplot;
    // A sample of zero width: the line shrinks to a single move at 100 + 40, while the point
    // sample still draws its three points, all on the same spot.
    key_sample_left = key_sample_right = 40;
    key_sample_line_pm3d(&s.sp, 100, 200);
    key_sample_point_pm3d(&s.sp, 100, 300, 2);
    key_sample_line_pm3d(&none.sp, 100, 400);
    key_sample_point_pm3d(&none.sp, 100, 400, 2);
  });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  std::vector<std::string> const expected = {"move 140,200", "point 140,300 2", "point 140,300 2",
                                             "point 140,300 2"};
  EXPECT_EQ(Drawing(r.calls), expected);

  // A point size of -1 makes the step negative: two intervals, no division by it.
  Recorded const n = Record({"set pointsize -1"}, [&] {
    using namespace zplot;
    key_sample_left = 0;
    key_sample_right = 60;
    key_sample_point_pm3d(&s.sp, 100, 300, 2);
  });
  ASSERT_TRUE(n.ok) << n.diagnostics;
  // Two intervals over a width of 60 give a step of 30, so the points stand at 100, 130 and 160.
  std::vector<std::string> const three = {"point 100,300 2", "point 130,300 2", "point 160,300 2"};
  EXPECT_EQ(Drawing(n.calls), three);

  // A gradient line: 24 steps at most, the greys of z 2 .. 8 on cb [0:10].
  Recorded const g = Record({}, [&] {
    using namespace zplot;
    key_sample_left = 0;
    key_sample_right = 48;
    key_sample_line_pm3d(&s.sp, 100, 200);
  });
  ASSERT_TRUE(g.ok) << g.diagnostics;
  // Guards the index size() - 3 below, which is unsigned and would wrap round on a shorter list.
  ASSERT_GE(g.calls.size(), 3u);
  // One opening move, then two drawing calls for each of the 24 steps, which are 2 pixels wide
  // over the 48 of the sample.
  EXPECT_EQ(Drawing(g.calls).size(), 1u + 2 * 24);
  EXPECT_EQ(Drawing(g.calls).back(), "vector 148,200");
  EXPECT_EQ(g.calls.back(), "vector 148,200");
  auto const last_colour = g.calls[g.calls.size() - 3];
  // The final step must reach the top of the z span: z 8 on 0 to 10 is grey 0.8.
  EXPECT_EQ(last_colour, "colour 5 0.8");
}

TEST(Graph3dKey, TextAndPlainSamples) {
  Recorded const r = Record({}, [&] {
    using namespace zplot;
    keyT.just = 0;
    key_text_left = 5;
    key_text_right = 50;
    key_sample_left = 60;
    key_sample_right = 100;
    key_point_offset = 80;
    key_text(10, 20, "left");
    keyT.just = 1;
    key_text(10, 40, "right");
    // The sample is clipped to the canvas, not the plot area.
    plot_bounds = bounding_box{200, 900, 100, 700};
    draw_key_sample_line(10, 60);
    key_sample_point(10, 60, 3);
    // The sample may switch the clip area while it draws, but must put it back for whatever is
    // drawn next.
    EXPECT_EQ(clip_area, &plot_bounds);
  });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  // The recorder cannot right-justify: the text is moved left by its width.
  std::vector<std::string> const expected = {"text 15,20 left", "text 10,40 right", "move 70,60", "vector 110,60",
                                             "point 90,60 3"};
  EXPECT_EQ(Drawing(r.calls), expected);
}

TEST(Graph3dLines, HostileValuesDrawOrSkipWithoutFault) {
  double const nan = std::nan("");
  // Two ordinary points, (5, 5, 5) and (2, 2, 2), sit among the extreme ones so that some output
  // is certain. Note that (5, NaN, 5) is marked in range, so the type alone does not screen it
  // out.
  std::vector<zplot::coordinate> const points = {
      P(nan, 5, 5, zplot::OUTRANGE), P(5, 5, 5),       P(1e308, -1e308, 5, zplot::OUTRANGE),
      P(-1e308, 1e308, 1e308, zplot::OUTRANGE), P(5, nan, 5), P(-zplot::HUGE_COORD, 5, 5, zplot::OUTRANGE),
      P(5, 5, -zplot::HUGE_COORD, zplot::OUTRANGE), P(2, 2, 2)};
  Surface s(points);
  zplot::iso_curve heads;
  // Reversing the points for the heads pairs ordinary tails with extreme heads and the other way
  // round.
  std::vector<zplot::coordinate> head_points(points.rbegin(), points.rend());
  heads.points = head_points.data();
  heads.p_count = heads.p_max = static_cast<int>(head_points.size());
  s.curve.next = &heads;
  // A segment along a NaN coordinate crosses no end of its range: the
  // clipping's own error, not a crash.
  Recorded const lines = Record({"set clip two"}, [&] { zplot::plot3d_lines(&s.sp); });
  EXPECT_TRUE(lines.ok || lines.diagnostics.find("error in edge3d_intersect") != std::string::npos)
      << lines.diagnostics;
  // Unlike the clipped lines above, these three routines have no accepted error: they must skip
  // what they cannot draw and finish.
  Recorded const r = Record({}, [&] {
    zplot::plot3d_points(&s.sp, 1);
    zplot::plot3d_impulses(&s.sp);
    zplot::plot3d_vectors(&s.sp);
  });
  s.curve.next = nullptr;
  EXPECT_TRUE(r.ok) << r.diagnostics;
  EXPECT_FALSE(Drawing(r.calls).empty());
}

TEST(Graph3dPositions, SystemsOffsetsAndTheMixingError) {
  Recorded const r = Record({}, [&] {
    using namespace zplot;
    position p;
    p.x = 5;
    p.y = 5;
    p.z = 5;
    int x = 0, y = 0;
    map3d_position(&p, &x, &y, "label");
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 400);
    // Graph coordinates are fractions of each axis range, so 1 and 0 stand for x = 10 and y = 0.
    p.scalex = p.scaley = p.scalez = graph;
    p.x = 1;
    p.y = 0;
    p.z = 0.5;
    map3d_position(&p, &x, &y, "label");
    EXPECT_EQ(x, Tx(10));
    EXPECT_EQ(y, Ty(0));
    p.scalex = p.scaley = screen;
    p.scalez = screen;
    p.x = 0.5;
    p.y = 0.25;
    map3d_position(&p, &x, &y, "label");
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 200);
    position zero;
    // The _r variant gives a distance, not a place: the projected origin is subtracted, so a zero
    // offset gives 0,0 and (2, 4) gives 60,100.
    map3d_position_r(&zero, &x, &y, "arrow");
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    position offset;
    offset.x = 2;
    offset.y = 4;
    map3d_position_r(&offset, &x, &y, "arrow");
    EXPECT_EQ(x, Tx(2) - Tx(0));
    EXPECT_EQ(y, Ty(4) - Ty(0));
    // In the map view the y origin is the top of the y range.
    splot_map = 1;
    map3d_position_r(&zero, &x, &y, "arrow");
    EXPECT_EQ(x, 0);
    // Measured from the top of the range, y = 0 lies at 275 - 525 = -250 pixels, so even a zero
    // offset is not zero in y.
    EXPECT_EQ(y, Ty(0) - Ty(10));
    // Page does not set splot_map, so it is put back here before the next recording.
    splot_map = 0;
  });
  ASSERT_TRUE(r.ok) << r.diagnostics;

  Recorded const mixed = Record({}, [&] {
    zplot::position p;
    // Only x is in screen units while the other axes keep their default plot coordinates, which is
    // the mixture that must be refused with an error.
    p.scalex = zplot::screen;
    double x = 0, y = 0;
    zplot::map3d_position_double(&p, &x, &y, "label");
  });
  EXPECT_FALSE(mixed.ok);
  EXPECT_NE(mixed.diagnostics.find("Cannot mix screen or character coords with plot coords"), std::string::npos)
      << mixed.diagnostics;
}

}  // namespace
