// The clipping computations of 2D plot data at the plot area, as tables.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "plot/data/plot_records.h"
#include "plot/language/set_geometry.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/clip2d.h"
#include "plot/render/term.h"

namespace {

using zplot::coordinate;
using zplot::HUGE_COORD;

// The recording functions in ClipFixture capture nothing, so they reach their log through this
// variable. Run clears it at the start, and tests with several cases clear it again before each.
std::vector<std::string> gCalls;

// A row recording moves, vectors and polygons; the area [0:10]x[0:10] maps
// to terminal 0..1000 on both axes.
struct ClipFixture : ::testing::Test {
  // Run fills in just the name and the three drawing entries; the other members keep their initial
  // values, so code under test that needs another terminal entry needs it added there.
  zplot::term_entry row{};
  zplot::term_entry* saved = nullptr;

  // Runs `body` inside the engine with the recorder as the current terminal and the two first axes
  // set to known ranges. The result carries an error raised by the body, which a test can inspect;
  // gCalls stays readable afterwards.
  template <class F>
  zptest::RunResult Run(F&& body) {
    zptest::RunScript({});
    return zptest::RunEngine([&] {
      saved = zplot::term;
      row.name = "recorder";
      row.move = [](unsigned x, unsigned y) { gCalls.push_back("m " + Pair(x, y)); };
      row.vector = [](unsigned x, unsigned y) { gCalls.push_back("v " + Pair(x, y)); };
      row.filled_polygon = [](int n, zplot::corner_point* c) {
        std::string s = "poly";
        for (int i = 0; i < n; ++i) s += " " + std::to_string(c[i].x) + "," + std::to_string(c[i].y);
        gCalls.push_back(s);
      };
      zplot::term = &row;
      gCalls.clear();
      zplot::x_axis = zplot::FIRST_X_AXIS;
      zplot::y_axis = zplot::FIRST_Y_AXIS;
      for (int ax : {zplot::FIRST_X_AXIS, zplot::FIRST_Y_AXIS}) {
        zplot::axis& a = zplot::axis_array[ax];
        // The five values must agree: term_per_unit is (1000 - 0) / (10 - 0) = 100, so an axis
        // value of 7 lands at 700. Changing a range means changing the expected strings of the
        // tables below.
        a.min = 0;
        a.max = 10;
        a.term_low = 0;
        a.term_high = 1000;
        a.term_per_unit = 100;
      }
      try {
        body();
      } catch (...) {
        // `row` is a member of the fixture and dies with it, so the engine's terminal is put back
        // on the error path as well. The rethrow lets RunEngine turn the error into its result.
        zplot::term = saved;
        throw;
      }
      zplot::term = saved;
    });
  }
  static std::string Pair(unsigned x, unsigned y) { return std::to_string(x) + "," + std::to_string(y); }
};

// The type is derived from the coordinates, with the borders counting as inside: (10, 5) is
// INRANGE. A huge coordinate comes out as OUTRANGE by the same comparison.
coordinate Pt(double x, double y) {
  coordinate c;
  c.x = x;
  c.y = y;
  c.type = (x >= 0 && x <= 10 && y >= 0 && y <= 10) ? zplot::INRANGE : zplot::OUTRANGE;
  return c;
}

TEST_F(ClipFixture, EdgeIntersectFindsTheSideCrossedFirstInItsOrder) {
  struct Case {
    coordinate a, b;
    // Expected side and crossing point. From (5, 5) to (15, 0) the border x = 10 is reached
    // halfway, so y = 2.5. With one huge coordinate the other end's remaining value is ignored and
    // the crossing keeps the inside point's level; with both huge the inside point itself comes
    // back.
    int code;
    double x, y;
  } const cases[] = {
      {Pt(5, 5), Pt(15, 5), zplot::EDGE_X_MAX, 10, 5},
      {Pt(5, 5), Pt(5, -3), zplot::EDGE_Y_MIN, 5, 0},
      {Pt(5, 5), Pt(20, 20), zplot::EDGE_Y_MAX, 10, 10},  // y max is tried before x max
      {Pt(-5, 5), Pt(5, 5), zplot::EDGE_X_MIN, 0, 5},     // the in-range point second
      {Pt(5, 5), Pt(15, 0), zplot::EDGE_X_MAX, 10, 2.5},
      {Pt(5, 5), Pt(-HUGE_COORD, 3), zplot::EDGE_X_MIN, 0, 5},
      {Pt(5, 5), Pt(3, -HUGE_COORD), zplot::EDGE_Y_MIN, 5, 0},
      {Pt(5, 5), Pt(-HUGE_COORD, -HUGE_COORD), zplot::EDGE_BOTH_HUGE, 5, 5},
  };
  Run([&] {
    for (Case const& c : cases) {
      // The functions take an array and the index of the segment's second point, so index 1 means
      // the segment from pts[0] to pts[1].
      coordinate const pts[] = {c.a, c.b};
      // No expected crossing has a coordinate of -1, so an output left unwritten fails the
      // comparison.
      double x = -1, y = -1;
      EXPECT_EQ(zplot::edge_intersect(pts, 1, &x, &y), c.code) << c.b.x << "," << c.b.y;
      EXPECT_DOUBLE_EQ(x, c.x);
      EXPECT_DOUBLE_EQ(y, c.y);
    }
  });
}

TEST_F(ClipFixture, EdgeIntersectOnAStraightSegmentThatMissesTheBorderIsADrawingError) {
  zplot::term_entry* before = nullptr;
  // Reads the terminal in force before the recorder is installed, to compare it with the one found
  // after the error.
  zptest::RunEngine([&] { before = zplot::term; });
  zptest::RunResult const r = Run([&] {
    // Ranges that do not match the point's state: both points inside, one marked out.
    coordinate pts[] = {Pt(5, 5), Pt(6, 5)};
    // Overrides what Pt worked out. The segment from x = 5 to 6 meets no border, yet its type
    // claims that it leaves the area, so the search for a crossing comes up empty.
    pts[1].type = zplot::OUTRANGE;
    double x, y;
    zplot::edge_intersect(pts, 1, &x, &y);
  });
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.diagnostics.find("error in edge_intersect"), std::string::npos) << r.diagnostics;
  zplot::term_entry* after = nullptr;
  zptest::RunEngine([&] { after = zplot::term; });
  // Shows that the error went through the catch in Run and left the engine's own terminal in
  // place.
  EXPECT_EQ(after, before);
}

TEST_F(ClipFixture, TwoEdgeIntersectGivesTheVisibleChord) {
  struct Case {
    coordinate a, b;
    // When this is false the four numbers after it are fillers and are not compared.
    bool visible;
    // The chord's end at the lower x or y comes first here, even if the segment runs the other
    // way: (15, 5) towards huge negative x gives (0, 5), then (10, 5). For the cut corner the line
    // is x + y = 2, which meets the borders at (0, 2) and (2, 0).
    double x0, y0, x1, y1;
  } const cases[] = {
      {Pt(-5, 5), Pt(15, 5), true, 0, 5, 10, 5},       // opposite sides, horizontal
      {Pt(5, -5), Pt(5, 15), true, 5, 0, 5, 10},       // opposite sides, vertical
      {Pt(-5, -5), Pt(15, 15), true, 0, 0, 10, 10},    // diagonal through the corners
      {Pt(-2, 4), Pt(4, -2), true, 0, 2, 2, 0},        // cuts a corner
      {Pt(-5, -5), Pt(-1, 15), false, 0, 0, 0, 0},     // same side
      {Pt(11, 12), Pt(15, 11), false, 0, 0, 0, 0},     // wholly beyond
      {Pt(12, 12), Pt(12, 12), false, 0, 0, 0, 0},     // one point
      {Pt(-10, 8), Pt(8, -10), false, 0, 0, 0, 0},     // misses the corner
      {Pt(5, 15), Pt(5, -HUGE_COORD), true, 5, 0, 5, 10},
      {Pt(15, 5), Pt(-HUGE_COORD, 5), true, 0, 5, 10, 5},
      {Pt(5, -3), Pt(5, -HUGE_COORD), false, 0, 0, 0, 0},
      {Pt(-HUGE_COORD, 15), Pt(5, -HUGE_COORD), false, 0, 0, 0, 0},
  };
  Run([&] {
    for (Case const& c : cases) {
      coordinate const pts[] = {c.a, c.b};
      double lx[2] = {}, ly[2] = {};
      bool const got = zplot::two_edge_intersect(pts, 1, lx, ly);
      EXPECT_EQ(got, c.visible) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
      // The ends are compared when both sides agree that there is a chord; a disagreement has been
      // reported just above.
      if (!got || !c.visible) continue;
      EXPECT_NEAR(lx[0], c.x0, 1e-12);
      EXPECT_NEAR(ly[0], c.y0, 1e-12);
      EXPECT_NEAR(lx[1], c.x1, 1e-12);
      EXPECT_NEAR(ly[1], c.y1, 1e-12);
    }
  });
}

TEST_F(ClipFixture, StepCrossingsFollowThePathsFirstLeg) {
  struct Case {
    // Selects the function: steps go across first and then up or down, fsteps the other way round.
    // From (-5, 3) to (5, 7) steps therefore cross x = 0 at y = 3, and fsteps at y = 7.
    bool fsteps;
    coordinate a, b;
    double x, y;
  } const cases[] = {
      {false, Pt(-5, 3), Pt(5, 7), 0, 3},    // steps in: level of the first point at the x border
      {false, Pt(3, 15), Pt(5, 7), 5, 10},   // steps in from above: down the second point's x
      {false, Pt(5, 7), Pt(15, 2), 10, 7},   // steps out to the right
      {false, Pt(5, 7), Pt(8, -4), 8, 0},    // steps out below
      {true, Pt(-5, 3), Pt(5, 7), 0, 7},     // fsteps in from the left: the in-range point's level
      {true, Pt(3, 15), Pt(5, 7), 3, 10},    // fsteps in from above
      {true, Pt(5, 7), Pt(15, 2), 10, 2},    // fsteps out to the right
      {true, Pt(5, 7), Pt(8, -4), 5, 0},     // fsteps out below: down the first point's x
  };
  Run([&] {
    for (Case const& c : cases) {
      coordinate const pts[] = {c.a, c.b};
      double x = -1, y = -1;
      if (c.fsteps)
        zplot::edge_intersect_fsteps(pts, 1, &x, &y);
      else
        zplot::edge_intersect_steps(pts, 1, &x, &y);
      EXPECT_DOUBLE_EQ(x, c.x) << c.fsteps << " " << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
      EXPECT_DOUBLE_EQ(y, c.y);
    }
  });
}

TEST_F(ClipFixture, HistepsPiecesAreClippedAndJoined) {
  Run([&] {
    // The pen's last terminal position, passed on from call to call. No piece starts at (-1, -1),
    // so the first visible one begins with a move.
    int lx = -1, ly = -1;
    // Clipped to y = 0..5, which records a move to (200, 0) and a vector to (200, 500).
    zplot::histeps_vertical(&lx, &ly, 2, -5, 5);  // from below the range
    // Its start maps to (200, 500), where the pen already is, so a vector alone is recorded,
    // ending at the border x = 1000.
    zplot::histeps_horizontal(&lx, &ly, 2, 15, 5);  // leaves on the right
    zplot::histeps_vertical(&lx, &ly, 5, 12, 20);   // wholly above: nothing, position kept
    EXPECT_EQ(lx, 1000);
    EXPECT_EQ(ly, 500);
    zplot::histeps_horizontal(&lx, &ly, -4, -1, 5);  // wholly left: nothing
    zplot::histeps_vertical(&lx, &ly, 11, 2, 3);     // x outside: nothing
    // The pen is still at (1000, 500) because the two skipped pieces did not touch it; this piece
    // starts at (400, 200), so a move is needed.
    zplot::histeps_vertical(&lx, &ly, 4, 2, 3);      // a new start moves
  });
  std::vector<std::string> const want = {"m 200,0", "v 200,500", "v 1000,500", "m 400,200", "v 400,300"};
  EXPECT_EQ(gCalls, want);
}

TEST_F(ClipFixture, FinishFilledCurveClosesByItsTarget) {
  struct Case {
    int closeto;
    // Given in axis units: at = 2 closes the curve at terminal 200. The closing corners go back
    // from the last point to the first, as in "500,0 100,0", so the outline does not cross itself.
    double at, aty;
    int oneside;
    std::string want;
  } const cases[] = {
      {0, 0, 0, 0, "poly 100,200 300,400 500,300"},
      {1, 0, 0, 0, "poly 100,200 300,400 500,300 500,0 100,0"},
      {2, 0, 0, 0, "poly 100,200 300,400 500,300 0,300 0,200"},
      {3, 0, 0, 0, "poly 100,200 300,400 500,300 500,1000 100,1000"},
      {4, 0, 0, 0, "poly 100,200 300,400 500,300 1000,300 1000,200"},
      {5, 2, 0, 0, "poly 100,200 300,400 500,300 200,300 200,200"},
      {6, 1, 0, 0, "poly 100,200 300,400 500,300 500,100 100,100"},
      {9, 7, 8, 0, "poly 100,200 300,400 500,300 700,800"},
      {6, 1, 0, 1, "poly 100,200 300,400 500,300 500,100 100,100"},  // above y = 1: filled
      {6, 1, 0, -1, ""},                                              // below y = 1: nothing
      {5, 9, 0, 1, ""},                                               // right of x = 9: nothing
  };
  Run([&] {
    for (Case const& c : cases) {
      zplot::curve_points plot;
      plot.x_axis = zplot::FIRST_X_AXIS;
      plot.y_axis = zplot::FIRST_Y_AXIS;
      plot.filledcurves_options.closeto = c.closeto;
      plot.filledcurves_options.at = c.at;
      plot.filledcurves_options.aty = c.aty;
      plot.filledcurves_options.oneside = c.oneside;
      // Room for the three curve points and the two closing corners that a line or axis target
      // needs.
      zplot::corner_point corners[5];
      corners[0].x = 100, corners[0].y = 200;
      corners[1].x = 300, corners[1].y = 400;
      corners[2].x = 500, corners[2].y = 300;
      gCalls.clear();
      zplot::finish_filled_curve(3, corners, 5, &plot);
      // No recorded call counts as an empty string, which is how the table states that nothing is
      // filled.
      std::string const got = gCalls.empty() ? "" : gCalls[0];
      EXPECT_EQ(got, c.want) << "closeto " << c.closeto << " side " << c.oneside;
    }
    // No room for the closing corners: only what fits is appended.
    zplot::curve_points plot;
    plot.filledcurves_options.closeto = 1;
    zplot::corner_point corners[4];
    // The y values are left at their initial 0. With room for four corners the first closing
    // corner (300, 0) is appended and the second, (100, 0), is left out, yet the polygon is still
    // drawn.
    corners[0].x = 100, corners[1].x = 200, corners[2].x = 300;
    gCalls.clear();
    zplot::finish_filled_curve(3, corners, 4, &plot);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0], "poly 100,0 200,0 300,0 300,0");
    gCalls.clear();
    zplot::finish_filled_curve(0, corners, 4, &plot);
    zplot::finish_filled_curve(5, corners, 4, &plot);  // more corners than room: refused
    EXPECT_TRUE(gCalls.empty());
  });
}

TEST_F(ClipFixture, FillMissingCornersAddsTheAreaCorners) {
  struct Case {
    // `a` and `b` are the sides where the curve left and came back, `c` and `d` a further side for
    // each, or 0. Neighbouring sides share one corner: x min and y max give (0, 1000). Opposite
    // sides need two, and the further side tells which way round: from y min to y max by x min
    // gives (0, 0), then (0, 1000).
    int a, b, c, d;
    std::string want;
  } const cases[] = {
      {zplot::EDGE_X_MIN, zplot::EDGE_Y_MAX, 0, 0, " 0,1000"},
      {zplot::EDGE_X_MAX, zplot::EDGE_Y_MIN, 0, 0, " 1000,0"},
      {zplot::EDGE_Y_MIN, zplot::EDGE_Y_MAX, 0, zplot::EDGE_X_MIN, " 0,0 0,1000"},
      {zplot::EDGE_X_MIN, zplot::EDGE_X_MAX, zplot::EDGE_Y_MAX, 0, " 0,1000 1000,1000"},
  };
  Run([&] {
    for (Case const& c : cases) {
      zplot::corner_point corners[3];
      // The count is both input and output: corners are appended from index n onwards and n moves
      // past them.
      int n = 0;
      zplot::fill_missing_corners(corners, &n, 3, c.a, c.b, c.c, c.d);
      std::string got;
      for (int i = 0; i < n; ++i) got += " " + std::to_string(corners[i].x) + "," + std::to_string(corners[i].y);
      EXPECT_EQ(got, c.want);
    }
    zplot::corner_point one[1];
    int n = 1;
    // The array is already full, so nothing may be written and the count must stay at 1.
    zplot::fill_missing_corners(one, &n, 1, zplot::EDGE_Y_MIN, zplot::EDGE_Y_MAX, 0, 0);
    EXPECT_EQ(n, 1);
  });
}

TEST_F(ClipFixture, FillBetweenClipsTheBandToTheArea) {
  struct Case {
    // The band's two ends, each an x with its values on the first and the second curve. Starting
    // at x = -2 with 1 and 3 and ending at x = 2 with 3 and 5, the border x = 0 lies halfway,
    // which gives 2 and 4, or terminal 200 and 400. Where the second curve falls from 15 to 5
    // between x = 2 and 4, it meets y = 10 at x = 3, and that adds a fifth corner.
    double x1, yl1, yu1, x2, yl2, yu2;
    int oneside;
    std::string want;
  } const cases[] = {
      {2, 1, 3, 4, 1, 3, 0, "poly 200,100 200,300 400,300 400,100"},
      {-2, 1, 3, 2, 3, 5, 0, "poly 0,200 0,400 200,500 200,300"},     // starts left: interpolated at x min
      {2, 8, 12, 4, 8, 12, 0, "poly 200,800 200,1000 400,1000 400,800"},
      {2, 1, 15, 4, 1, 5, 0, "poly 200,100 200,1000 300,1000 400,500 400,100"},  // upper crosses y max
      {12, 1, 3, 14, 1, 3, 0, ""},   // wholly right
      {2, 11, 12, 4, 13, 12, 0, ""}, // wholly above
      {2, 1, 3, 4, 1, 3, 1, ""},     // side above with the first curve below the second
      {2, 3, 1, 4, 3, 1, 1, "poly 200,300 200,100 400,100 400,300"},
  };
  Run([&] {
    for (Case const& c : cases) {
      zplot::curve_points plot;
      plot.x_axis = zplot::FIRST_X_AXIS;
      plot.y_axis = zplot::FIRST_Y_AXIS;
      plot.filledcurves_options.closeto = zplot::FILLEDCURVES_BETWEEN;
      plot.filledcurves_options.oneside = c.oneside;
      gCalls.clear();
      // Both curves get the same x at each end here, so each is passed twice.
      zplot::fill_between(c.x1, c.x1, c.yl1, c.yu1, c.x2, c.x2, c.yl2, c.yu2, &plot);
      std::string const got = gCalls.empty() ? "" : gCalls[0];
      EXPECT_EQ(got, c.want) << c.x1 << " " << c.yl1 << " " << c.yu1;
    }
  });
}

}  // namespace
