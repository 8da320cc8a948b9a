// Labels, arrows and objects placed on a 2D page: positions in every
// coordinate system against numpy, what a recording terminal is handed,
// golden dumb pages and a cairo bitmap probed with ImageMagick.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CairoPageSupport.h"
#include "PlotTestSupport.h"
#include "Styles2dSupport.h"
#include "TerminalTestSupport.h"
#include "common/TestSupport.h"
#include "plot/language/set_label.h"
#include "plot/language/set_object.h"
#include "plot/language/set_styles.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/placed_items.h"
#include "plot/render/term.h"
#include "plot/render/term_draw.h"

namespace {

using zptest::RunEngine;
using zptest::RunScript;

// A recording row 1000 × 800 units, characters 10 × 20, tics 8 × 6.
std::vector<std::string> gCalls;
// Builds a terminal entry whose callbacks append one line of text per drawing call to gCalls, so
// the tests can compare a whole drawing as a string. The list is a template argument, which is why
// it has to be a namespace-scope object and cannot be a local of the test.
zplot::term_entry Recorder() {
  zplot::term_entry t = zptest::DrawingRecorder<gCalls>();
  t.h_tic = 8;
  t.v_tic = 6;
  t.arrow = [](unsigned sx, unsigned sy, unsigned ex, unsigned ey, int head) {
    // The head length is not an argument of the callback. It is read from the global at the moment
    // of the call, so the recorded line shows what was in force for this very arrow.
    gCalls.push_back("arrow " + std::to_string(sx) + "," + std::to_string(sy) + " " + std::to_string(ex) + "," +
                     std::to_string(ey) + " head " + std::to_string(head) + " length " +
                     std::to_string(zplot::curr_arrow_headlength));
  };
  zptest::RecordFills<gCalls>(t);
  // Without a path callback, outlines arrive as plain move and vector lines, which is the form the
  // expected strings use.
  t.path = nullptr;
  return t;
}

using zptest::Joined;
using zptest::Recorded;

// After "reset" and the lines, `draw` on the recording row over the plot
// area [100:900] × [50:750].
Recorded Record(std::vector<std::string> lines, std::function<void()> const& draw) {
  return zptest::RecordDrawing(gCalls, Recorder(), std::move(lines), [&] {
    // The limits are inclusive, so 0 to 999 stands for 1000 units. An arrow that leaves the page
    // is cut at 999, not at 1000.
    zplot::canvas = zplot::bounding_box{0, 999, 0, 799};
    // The order is left, right, bottom, top. The first axes run from 0 to 10, so one x unit is 800
    // / 10 = 80 and one y unit is 700 / 10 = 70. The point (1, 1) therefore lands on 180,120, and
    // the expected strings below follow from this scale.
    zptest::PrepareAxes({100, 900, 50, 750});
    draw();
  });
}

// Maps the same rows twice, once in a generated Python script and once in the engine, and compares
// the numbers pairwise. Both sides must emit four values per row in the same order: absolute x,
// absolute y, relative x, relative y.
TEST(PlacedPositions, EverySystemAgreesWithNumpy) {
  // (x system, x, y system, y) rows; x2 is logarithmic to base 10 over 1..1000.
  struct Row {
    // The codes are those of comp in the script: 0 first axes, 1 second axes, 2 graph, 3 screen, 4
    // character. They are cast straight to position_type below, so the two numberings have to stay
    // equal.
    int sx;
    double x;
    int sy;
    double y;
  } const rows[] = {{0, 2.5, 0, 7.25}, {1, 10, 1, 3.3}, {1, 31.6, 0, -1},  {2, 0, 2, 0},   {2, 0.37, 2, 1.2},
                    {3, 1, 3, 1},      {3, 0.25, 4, 3}, {4, -2.5, 3, 0.5}, {0, 10, 2, 0.5}, {1, 1000, 1, 0}};
  std::ostringstream script;
  // Seventeen significant digits carry a double through decimal text unchanged, so both sides
  // start from identical inputs.
  script.precision(17);
  // Axis positions are rounded to whole units while graph, screen and character positions keep
  // their fraction; the 0.5 added on printing applies to both kinds. For first x = 2.5 the sum is
  // 2.5 * 80 + 100 + 0.5 = 300.5, truncated to 300 and printed as 300.5, with a relative value of
  // 200.
  script << "import numpy as np\n"
            "xl, xr, yb, yt, xmax, ymax, hc, vc = 100, 900, 50, 750, 1000, 800, 10, 20\n"
            "def comp(s, v, x):\n"
            "    lo, hi = (xl, xr) if x else (yb, yt)\n"
            "    if s == 0: return float(np.trunc((v - 0) * (hi - lo) / 10.0 + lo + 0.5)), v * (hi - lo) / 10.0\n"
            "    if s == 1 and x: return float(np.trunc((np.log10(v) - 0) * (hi - lo) / 3.0 + lo + 0.5)), "
            "np.log10(v) * (hi - lo) / 3.0\n"
            "    if s == 1: return float(np.trunc(v * (hi - lo) / 10.0 + lo + 0.5)), v * (hi - lo) / 10.0\n"
            "    if s == 2: return lo + v * (hi - lo), v * (hi - lo)\n"
            "    if s == 3: return v * ((xmax if x else ymax) - 1), v * ((xmax if x else ymax) - 1)\n"
            "    return v * (hc if x else vc), v * (hc if x else vc)\n"
            "for sx, x, sy, y in [";
  for (Row const& r : rows) script << "(" << r.sx << "," << r.x << "," << r.sy << "," << r.y << "),";
  script << "]:\n"
            "    ax, rx = comp(sx, x, True); ay, ry = comp(sy, y, False)\n"
            "    print(repr(ax + 0.5), repr(ay + 0.5), repr(rx), repr(ry))\n";
  std::string const dir = zrtest::TempDir();
  zrtest::WriteFile(dir + "/positions.py", script.str());
  auto const oracle = zrtest::Run("/usr/bin/python3 " + dir + "/positions.py");
  ASSERT_EQ(oracle.status, 0) << oracle.output;

  std::vector<double> got;
  Recorded const r = Record({"set logscale x2"}, [&] {
    zplot::axis& x2 = zplot::axis_array[zplot::SECOND_X_AXIS];
    // The axis holds its range in logarithms, so the scale is 800 / 3 units per decade. For 31.6
    // the logarithm is about 1.4997, which gives 399.9 + 100.5 = 500.4, truncated to 500 and
    // reported as 500.5.
    x2.max = 3;  // internal: 10^3
    x2.term_per_unit = 800 / 3.0;
    for (Row const& row : rows) {
      zplot::position p;
      p.scalex = static_cast<zplot::position_type>(row.sx);
      p.scaley = static_cast<zplot::position_type>(row.sy);
      p.x = row.x;
      p.y = row.y;
      double x, y, rx, ry;
      zplot::map_position_double(&p, &x, &y, "test");
      zplot::map_position_r(&p, &rx, &ry, "test");
      got.insert(got.end(), {x, y, rx, ry});
    }
  });
  // This has to come before the loop: a run that broke off early would leave got short, and the
  // loop would then pass over the rows that are absent.
  ASSERT_TRUE(r.ok) << r.diagnostics;
  std::istringstream expected(oracle.output);
  for (std::size_t i = 0; i < got.size(); ++i) {
    double want = 0;
    ASSERT_TRUE(expected >> want) << oracle.output;
    // The tolerance is relative for values above 1 and absolute below, so a wanted 0 still has a
    // usable margin of 1e-9. The message turns the flat index back into the row and one of its
    // four values.
    EXPECT_NEAR(got[i], want, 1e-9 * std::max(1.0, std::fabs(want))) << "row " << i / 4 << " value " << i % 4;
  }
}

TEST(PlacedPositions, CornersOfGraphAndScreenAndRelativeEnds) {
  double gx = 0, gy = 0, sx = 0, sy = 0, ex = 0;
  int first_x = 0;
  Recorded const r = Record({}, [&] {
    // A fresh position has both coordinates at 0, so this maps the lower left corner of the plot
    // area, 100 and 50 plus the half unit.
    zplot::position p;
    p.scalex = p.scaley = zplot::graph;
    zplot::map_position_double(&p, &gx, &gy, "test");
    p.scalex = p.scaley = zplot::screen;
    // Screen 1 is the last unit of the page and not one past it: 1 * (1000 - 1) + 0.5 = 999.5.
    p.x = p.y = 1;
    zplot::map_position_double(&p, &sx, &sy, "test");
    zplot::position offset;
    offset.scalex = offset.scaley = zplot::graph;
    offset.x = 0.1;
    double dx, dy;
    zplot::map_position_r(&offset, &dx, &dy, "arrow");
    // map_position_r yields a displacement without origin or half unit, so it can be added to an
    // absolute start: 100.5 + 80 = 180.5.
    ex = 100.5 + dx;
    zplot::position first;
    first.x = 3.3;
    int y = 0;
    zplot::map_position(&first, &first_x, &y, "test");
  });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(gx, 100.5);
  EXPECT_EQ(gy, 50.5);
  EXPECT_EQ(sx, 999.5);
  EXPECT_EQ(sy, 799.5);
  EXPECT_EQ(ex, 100.5 + 0.1 * 800);
  EXPECT_EQ(first_x, 364);  // trunc(3.3 * 80 + 100 + 0.5) + 0.5, truncated
}

// A logarithm exists only above 0, so both 0 and a negative coordinate have to end the run with an
// error. The message names the kind of item and the axis, which is why one case uses a label on x
// and the other an arrow on y.
TEST(PlacedPositions, LogAxisZeroIsTheCallersError) {
  Recorded const label = Record({"set logscale x", "set label 1 'a' at 0, 1"},
                                [] { zplot::place_labels(zplot::first_label, 0, false); });
  EXPECT_FALSE(label.ok);
  EXPECT_NE(label.diagnostics.find("label has x coord of 0; must be above 0 for log scale!"), std::string::npos)
      << label.diagnostics;
  Recorded const arrow = Record({"set logscale y", "set arrow 1 from 1, -1 to 2, 2"}, [] { zplot::place_arrows(0); });
  EXPECT_FALSE(arrow.ok);
  EXPECT_NE(arrow.diagnostics.find("arrow has y coord of -1; must be above 0 for log scale!"), std::string::npos)
      << arrow.diagnostics;
}

// The script creates the items with ordinary coordinates so that the lists are well formed, then
// the lambda overwrites the stored values. At 80 units per x unit, 1e308 already overflows a
// double to infinity, so both infinity and NaN reach the placing code, and neither may turn into a
// page position.
TEST(PlacedPositions, FarAndUndefinedPositionsStayOffThePage) {
  Recorded const r = Record({"set label 1 'far' at 1, 1 point", "set label 2 'nan' at 1, 1 point",
                             "set label 3 'neg' at 1, 5", "set arrow 1 from 1, 0 to 1, 1",
                             "set object 1 rect from 1, 1 to 2, 2 fs solid",
                             "set object 2 polygon from 0, 0 to 1, 5 to 3, 1"},
                            [] {
                              using zplot::first_label;
                              first_label->place.x = first_label->place.y = 1e308;
                              first_label->next->place.x = NAN;
                              first_label->next->next->place.x = -1e308;
                              // Start and end lie at opposite extremes, so even their difference
                              // has no finite value. The arrow has no expected line; it is enough
                              // that the run succeeds.
                              zplot::first_arrow->start.x = 1e308;
                              zplot::first_arrow->end.x = -1e308;
                              zplot::first_arrow->end.y = 1e308;
                              zplot::t_object* const rect = zplot::first_object;
                              zplot::t_object* const polygon = rect->next;
                              // The opposite corners enclose the whole plane, so clipping has to
                              // leave exactly the plot area, 800 by 700 from 100,50.
                              rect->bl.x = rect->bl.y = -1e308;
                              rect->tr.x = rect->tr.y = 1e308;
                              polygon->vertex[0].x = NAN;
                              polygon->vertex[1].x = 1e308;
                              polygon->vertex[2].y = 1e300;
                              // Clipping to the plot area is off here, so it cannot be what keeps
                              // these labels from being drawn.
                              zplot::place_labels(zplot::first_label, 0, false);
                              zplot::place_arrows(0);
                              zplot::place_objects(zplot::first_object, 0, 2);
                            });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  for (std::string const& c : r.calls) EXPECT_EQ(c.find("text"), std::string::npos) << c;
  for (std::string const& c : r.calls) EXPECT_EQ(c.find("point"), std::string::npos) << c;
  // The rectangle is cut to the plot area.
  EXPECT_NE(Joined(r.calls).find("box 1601 100,50 800x700"), std::string::npos) << Joined(r.calls);
}

TEST(PlacedArrows, HeadKindsLengthsAndClipping) {
  // Heads are coded as two bits: 1 at the end, 2 at the start, 3 for both. Arrow 5 ends at screen
  // 1.5, about x = 1499, and is cut at 999, where y has risen to 294; losing the end head turns 3
  // into 2. Arrow 7 belongs to the front layer, so six lines are expected and not seven.
  Recorded const r = Record(
      {"set arrow 1 from 1,1 to 2,2 nohead", "set arrow 2 from 1,1 to 2,2 head size character 2, 30",
       "set arrow 3 from 1,1 to 2,2 backhead size first 1, 20, 60", "set arrow 4 from 1,1 to 2,2 heads",
       "set arrow 5 from 1,1 to screen 1.5, 0.5 heads", "set arrow 6 from graph 0, 0 rto graph 0.1, 0",
       "set arrow 7 from 1,1 to 2,2 front"},
      [] { zplot::place_arrows(0); });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(Joined(r.calls),
            "arrow 180,120 260,190 head 0 length 0\n"
            "arrow 180,120 260,190 head 1 length 20\n"   // two characters of 10
            "arrow 180,120 260,190 head 2 length 80\n"   // one x unit: 80
            "arrow 180,120 260,190 head 3 length 0\n"
            "arrow 180,120 999,294 head 2 length 0\n"    // the end beyond the canvas loses its head
            "arrow 100,50 180,50 head 1 length 0\n");
  // Layer 1 draws the arrow that layer 0 left out. Record resets first, so it is the only one
  // defined.
  Recorded const front = Record({"set arrow 7 from 1,1 to 2,2 front"}, [] { zplot::place_arrows(1); });
  EXPECT_EQ(front.calls.size(), 1u);
}

// A style without a head length sets the length to 0 and passes on the fill, but leaves both angle
// globals as they were.
TEST(PlacedArrows, HeadPropertiesOnlyForAGivenLength) {
  double angle = 0, back = 0;
  int length = -1, filled = -1;
  Recorded const r = Record({}, [&] {
    // These odd values serve as markers: 11 and 22 must survive, although the style itself carries
    // an angle of 40.
    zplot::curr_arrow_headangle = 11;
    zplot::curr_arrow_headbackangle = 22;
    zplot::arrow_style_type style;
    style.head_angle = 40;
    style.head_filled = 2;
    zplot::apply_head_properties(&style);
    angle = zplot::curr_arrow_headangle;
    back = zplot::curr_arrow_headbackangle;
    length = zplot::curr_arrow_headlength;
    filled = zplot::curr_arrow_headfilled;
  });
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(filled, 2);
  EXPECT_EQ(angle, 11);
  EXPECT_EQ(back, 22);
}

TEST(PlacedLabels, PointAtTheAnchorTextAtTheOffsetAndClipping) {
  // With clipping on, an axis position outside the plot area drops the label: x = 11 maps to 980,
  // past 900, and second y = 10.5 maps to 785, past 750. Graph coordinates are exempt, so 1.05 is
  // drawn at 940. Label 5 waits for the front layer.
  Recorded const r = Record({"set label 1 'pt' at 5, 5 point pt 3 offset 2, 1", "set label 2 'out' at 11, 5",
                             "set label 3 'g' at graph 1.05, 0.5", "set label 4 'y2' at 5, second 10.5",
                             "set label 5 'front' at 1, 1 front"},
                            [] { zplot::place_labels(zplot::first_label, 0, true); });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  // Anchor (500, 400); offset 2 characters of 10 and 1 of 20, plus half a
  // point (pointsize 1 × tic / 2: 4, 3).
  EXPECT_EQ(Joined(r.calls),
            "text 524,423 pt\n"
            "point 500,400 2\n"  // point type 3 is the terminal's 2
            "text 940,400 g\n");
  Recorded const unclipped = Record({"set label 2 'out' at 11, 5", "set label 4 'y2' at 5, second 10.5"},
                                    [] { zplot::place_labels(zplot::first_label, 0, false); });
  EXPECT_EQ(Joined(unclipped.calls), "text 980,400 out\ntext 500,785 y2\n");
}

TEST(PlacedObjects, RectanglesClippedInFirstAndWholeOnTheScreen) {
  // Rectangle 1 would reach x = 1220 and is cut at 900. Rectangle 2 is given in screen coordinates
  // and may leave the plot area. Rectangle 3 has no fill, so only its border appears. Rectangle 4
  // lies wholly to the right of the plot and rectangle 5 has no width, so neither produces a call.
  Recorded const r = Record({"set object 1 rect from 8, 2 to 14, 4 fs solid border",
                             "set object 2 rect from screen 0.8, 0.1 to screen 1.0, 0.2 fs solid noborder",
                             "set object 3 rect center 5, 5 size 2, 2 fs empty border",
                             "set object 4 rect from 11, 2 to 14, 4 fs solid", "set object 5 rect from 1, 1 to 1, 4"},
                            [] { zplot::place_objects(zplot::first_object, 0, 2); });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(Joined(r.calls),
            // x from 740.5 to the plot's edge at 900: (int)159.5
            "box 1601 740,190 159x140\n"
            "move 740,190\nvector 740,330\nvector 899,330\nvector 899,190\nvector 740,190\n"
            "box 1601 799,80 199x79\n"
            "move 420,330\nvector 420,470\nvector 580,470\nvector 580,330\nvector 420,330\n");
}

TEST(PlacedObjects, PolygonsOpenClosedFilledAndDegenerate) {
  // The set command closes its polygons; an open one is made by hand.
  Recorded const r = Record({"set object 1 polygon from 1,1 to 3,1 to 3,3 fs empty noborder",
                             "set object 2 polygon from 5,5 to 15,5 to 5,8 fs solid noborder",
                             "set object 3 polygon from 1,1 fs solid border"},
                            [] {
                              zplot::place_objects(zplot::first_object, 0, 2);
                              // The list's object stays as it is; only the vertex count of this
                              // copy changes. Dropping from four vertices to three removes the
                              // closing one, which repeats the first.
                              zplot::t_object open = *zplot::first_object;
                              open.vertices = 3;
                              zplot::do_polygon(2, &open, 0);
                              // One vertex, or none with a fill style, has to draw nothing, so
                              // these calls add no line to the expected text.
                              open.vertices = 1;
                              zplot::do_polygon(2, &open, 0);
                              open.vertices = 0;
                              zplot::do_polygon(2, &open, 1601);
                              // The vertex array stays with the object in the list, so the copy
                              // lets go of the pointer before it is destroyed.
                              open.vertex = nullptr;
                            });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  // Each edge is a move and a vector of its own, so an edge can be clipped without regard to the
  // one before it.
  std::string const triangle = "move 180,120\nvector 340,120\nmove 340,120\nvector 340,260\nmove 340,260\nvector 180,120\n";
  EXPECT_EQ(Joined(r.calls),
            // closed by its last vertex: no extra edge
            triangle +
            // filled and cut at the plot's right edge (x = 900)
            "polygon 1601 500,400 900,400 900,505 500,610 500,610 500,400\n" +
            // open: the closing edge is added
            triangle);
}

// The turn swaps the extents: unturned, the ellipse would be 2 * 80 = 160 wide and 1 * 70 = 70
// high, while upright it is 80 wide and 140 high. The axis scales are applied after the turn.
TEST(PlacedObjects, EllipseOfTwoByOneTurnedUpright) {
  Recorded const r = Record({"set object 1 ellipse center 5, 5 size 2, 1 angle 90 fs solid noborder"},
                            [] { zplot::place_objects(zplot::first_object, 0, 2); });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  ASSERT_EQ(r.calls.size(), 1u);
  std::istringstream fields(r.calls[0].substr(std::string("polygon ").size()));
  int style = 0;
  fields >> style;
  EXPECT_EQ(style, 1601);
  // The start values lie outside any page position, so the first corner read replaces all four
  // limits.
  int min_x = 1 << 30, max_x = -1, min_y = 1 << 30, max_y = -1, n = 0;
  std::string corner;
  while (fields >> corner) {
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(corner.c_str(), "%d,%d", &x, &y), 2);
    min_x = std::min(min_x, x);
    max_x = std::max(max_x, x);
    min_y = std::min(min_y, y);
    max_y = std::max(max_y, y);
    ++n;
  }
  EXPECT_EQ(n, 72);
  // Long axis vertical: 2 units of 70 tall, 1 unit of 80 wide.
  EXPECT_NEAR(max_y - min_y, 140, 2);
  // Two units of slack allow for corners cut to whole units and for corners that miss the exact
  // extremes.
  EXPECT_NEAR(max_x - min_x, 80, 2);
}

TEST(PlacedItems, GoldenDumbPage) {
  ASSERT_TRUE(RunScript({"reset", "set object 1 rect from 8, 2 to 14, 6 fs empty border lt 1",
                         "set object 2 rect from screen 0.8, 0.75 to screen 1, 1 fs empty border lt 1",
                         "set label 1 'L' at 2, 8 point pt 1 offset 1, 0", "set label 2 'X' at 20, 8",
                         "set object 3 polygon from 1,1 to 4,1 to 1,4 fs empty noborder"})
                  .ok);
  auto const d = zptest::DumbPage("size 31, 13", [] {
    // One unit is one character cell here. The plot area spans 20 columns and 10 rows, so an x
    // unit takes two columns and a y unit one row: the label at (2, 8) has its point in column 5 +
    // 4 = 9 and row 1 + 8 = 9 counted from the bottom.
    zplot::canvas = zplot::bounding_box{0, 30, 0, 12};
    zptest::PrepareAxes({5, 25, 1, 11});
    zplot::place_objects(zplot::first_object, 0, 2);
    zplot::place_labels(zplot::first_label, 0, true);
  });
  // The reset comes before the assertions because a failing ASSERT returns at once and would leave
  // the labels and objects to the next test.
  RunScript({"reset"});
  ASSERT_TRUE(d.ok) << d.diagnostics;
  // The first rectangle is cut at the plot's right edge (column 25), the
  // screen one reaches the corner; the label's point at its anchor, its
  // text a character to the right; the label at x = 20 is clipped.
  EXPECT_EQ(d.page,
            "\f"
            "                        *******\n"
            "                        *     *\n"
            "                        *     *\n"
            "         AL             *******\n"
            "\n"
            "                     ****\n"
            "                     *  *\n"
            "       +-            *  *\n"
            "       | --          *  *\n"
            "       |   --        ****\n"
            "       +-----+\n"
            "\n"
            "\n");
}

// The colour of pixel (x, y) from the top as ImageMagick reads the PNG.
std::string Pixel(std::string const& png, int x, int y) {
  // The text form of the image starts with a header line, so tail keeps just the line of the
  // single cropped pixel.
  auto const r = zrtest::Run("convert '" + png + "' -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) +
                             " -depth 8 txt:- | tail -n 1");
  std::size_t const hash = r.output.find('#');
  // Seven characters are the # and six hex digits, so an alpha pair after them is ignored. Without
  // a # the raw output is returned, and the failed comparison then shows what the tool said.
  return hash == std::string::npos ? r.output : r.output.substr(hash, 7);
}

TEST(PlacedItems, CairoBitmapProbedWithImageMagick) {
  ZR_REQUIRE_TOOL("convert");
  ASSERT_TRUE(RunScript({"reset", "set object 1 rect from 8, 2 to 14, 4 fc rgb 'red' fs solid noborder",
                         "set object 2 rect from screen 0.8, 0.8 to screen 1, 1 fc rgb 'blue' fs solid noborder",
                         "set object 3 ellipse center 3, 5 size 2, 1 angle 90 fc rgb '#00ff00' fs solid noborder"})
                  .ok);
  // The page is declared before the session that draws on it, so it is destroyed after the
  // session.
  zptest::HostPage page(200, 100);
  zplot::session_options options;
  options.terminal.cairo = page.cr;
  options.terminal.width = 200;
  options.terminal.height = 100;
  zplot::engine_session session(options);
  ASSERT_TRUE(session.do_string("set terminal cairo").ok);
  auto const r = session.run([] {
    zplot::term_start_plot();
    // Plot area: pixels 20..180 across, 10..90 down (terminal y is up).
    zptest::PrepareAxes({20 * 20, 180 * 20, 10 * 20, 90 * 20});
    zplot::place_objects(zplot::first_object, 0, 2);
    zplot::term_end_plot();
  });
  session.run_script({});
  RunScript({"reset"});
  ASSERT_TRUE(r.ok) << r.diagnostics;
  std::string const dir = zrtest::TempDir();
  std::string const png = dir + "/page.png";
  ASSERT_EQ(cairo_surface_write_to_png(page.surface, png.c_str()), CAIRO_STATUS_SUCCESS);
  // Red from x = 8 to the plot's right edge at x = 10 (pixel 180), none beyond.
  EXPECT_EQ(Pixel(png, 170, 70), "#FF0000");
  // The rectangle asks for x = 14, pixel 244, so white at 185 shows the cut at the plot's edge and
  // not the natural end of the shape.
  EXPECT_EQ(Pixel(png, 185, 70), "#FFFFFF");
  // The screen rectangle reaches the page corner.
  EXPECT_EQ(Pixel(png, 195, 5), "#0000FF");
  // Screen 0.8 is about pixel 160, and row 5 lies above the plot area, which starts at row 10.
  // Blue here means the plot area did not clip the rectangle.
  EXPECT_EQ(Pixel(png, 165, 5), "#0000FF");
  // Upright ellipse at (3, 5): pixel (68, 50); 0.8 units up is inside, across is not.
  EXPECT_EQ(Pixel(png, 68, 50 - 6), "#00FF00");
  // Upright, the ellipse reaches 8 pixels from its centre both up and across. Unturned it would
  // reach 4 up and 16 across, so the two probes together, 6 up inside and 11 across outside, fail
  // if the angle is ignored.
  EXPECT_EQ(Pixel(png, 68 + 11, 50), "#FFFFFF");
}

}  // namespace
