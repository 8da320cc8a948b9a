// Filled curves on a recording terminal over a prepared plot area: x maps v
// to 100 + 80 v, y maps v to 50 + 70 v; the area is [100:900] × [50:750].
#include <gtest/gtest.h>

#include "Styles2dSupport.h"
#include "plot/language/set_geometry.h"
#include "plot/render/styles2d.h"

namespace {

using namespace zptest;
using zplot::coordinate;
using zplot::curve_points;

// opts is a by-value copy, so setting opt_given here does not touch the caller's record. The curve
// is made, drawn and freed inside the callback, and only the recorded calls outlive it.
StyleRun Fill(std::vector<coordinate> points, zplot::filledcurves_opts opts, recorder_options const& o = {},
              std::vector<std::string> lines = {}) {
  return DrawStyle(lines, [&] {
    curve_points* plot = MakePlot(zplot::FILLEDCURVES, points);
    opts.opt_given = true;
    plot->filledcurves_options = opts;
    zplot::plot_filledcurves(plot);
    zplot::cp_free(plot);
  }, o);
}

// The tests here use closeto 0 for a closed curve, 6 for a horizontal line at y = at, and 12 for
// the area between y and yhigh. A side of 1 keeps what lies above the line, -1 what lies below,
// and 0 both.
zplot::filledcurves_opts Target(int closeto, double at = 0, int side = 0) {
  zplot::filledcurves_opts o;
  o.closeto = closeto;
  o.at = at;
  o.oneside = side;
  return o;
}

// The spaces on both sides make the match a whole corner, so "100,750" is not found in "1100,750".
// The space added to the polygon lets its last corner match too.
bool Has(std::string const& polygon, std::string const& corner) {
  return (polygon + " ").find(" " + corner + " ") != std::string::npos;
}

TEST(FilledCurves, ClosedCurveIsOnePolygonStartingWithItsFirstPointTwice) {
  auto const r = Fill({Pt(2, 2), Pt(8, 2), Pt(5, 8)}, Target(0));
  ASSERT_TRUE(r.ok) << r.diagnostics;
  auto const polygons = Only(r.calls, "polygon");
  ASSERT_EQ(polygons.size(), 1u) << Joined(r.calls);
  // Searched as one run, so order and the doubled first point count: (2,2) maps to 260,190, (8,2)
  // to 740,190 and (5,8) to 500,610.
  EXPECT_NE(polygons[0].find("260,190 260,190 740,190 500,610"), std::string::npos) << polygons[0];
}

TEST(FilledCurves, LeavingAtTheTopAndComingBackOnTheLeftTakesTheCorner) {
  // Out across y = 10, back across x = 0; the segment between passes
  // outside the top-left corner.
  auto const r = Fill({Pt(1, 8), Pt(3, 12), Pt(-2, 9), Pt(1, 4)}, Target(0));
  ASSERT_TRUE(r.ok) << r.diagnostics;
  auto const polygons = Only(r.calls, "polygon");
  ASSERT_EQ(polygons.size(), 1u) << Joined(r.calls);
  // The curve leaves at (2,10) and returns at about (0,5.67). Between them it crosses x = 0 at y =
  // 10.2, above the area, so the corner (0,10) must be added or the fill would be cut off
  // diagonally.
  EXPECT_TRUE(Has(polygons[0], "100,750")) << polygons[0];
}

TEST(FilledCurves, BetweenCrossingCurvesFillsTwoTriangles) {
  coordinate a = Pt(0, 0), b = Pt(4, 4);
  // y rises from 0 to 4 while yhigh falls from 4 to 0, which makes them cross halfway.
  a.yhigh = 4;
  b.yhigh = 0;
  auto const r = Fill({a, b}, Target(12));
  ASSERT_TRUE(r.ok) << r.diagnostics;
  auto const polygons = Only(r.calls, "polygon");
  ASSERT_EQ(polygons.size(), 2u) << Joined(r.calls);
  // They meet at the crossing (2, 2).
  EXPECT_TRUE(Has(polygons[0], "260,190")) << polygons[0];
  EXPECT_TRUE(Has(polygons[1], "260,190")) << polygons[1];
}

TEST(FilledCurves, ASideSplitsAtTheTargetLine) {
  // (1,2) to (3,8) crosses y = 5 at x = 2.
  std::vector<coordinate> const points = {Pt(1, 2), Pt(3, 8)};
  auto const above = Only(Fill(points, Target(6, 5, 1)).calls, "polygon");
  ASSERT_EQ(above.size(), 1u);
  // The crossing (2,5) maps to 260,400 and belongs to the upper part together with (3,8) at
  // 340,610.
  EXPECT_TRUE(Has(above[0], "260,400") && Has(above[0], "340,610")) << above[0];
  auto const below = Only(Fill(points, Target(6, 5, -1)).calls, "polygon");
  ASSERT_EQ(below.size(), 1u);
  EXPECT_TRUE(Has(below[0], "180,190") && !Has(below[0], "340,610")) << below[0];
  // A point on the line does not split the curve.
  auto const on = Only(Fill({Pt(1, 2), Pt(2, 5), Pt(3, 2)}, Target(6, 5, 0)).calls, "polygon");
  // The middle point only touches y = 5, so both halves stay in one polygon.
  EXPECT_EQ(on.size(), 1u);
}

TEST(FilledCurves, TargetOutsideItsAxisIsMovedToTheNearerEnd) {
  auto const r = Fill({Pt(1, 2), Pt(3, 4)}, Target(6, 50));
  auto const polygons = Only(r.calls, "polygon");
  ASSERT_EQ(polygons.size(), 1u) << Joined(r.calls);
  // y = 50 is pulled back to the axis end 10, so the edge below x = 3 closes at 340,750.
  EXPECT_TRUE(Has(polygons[0], "340,750")) << polygons[0];
}

TEST(FilledCurves, WithoutFilledPolygonsLinesOrErrorBars) {
  recorder_options no_fill;
  no_fill.fill = false;
  auto const lines = Fill({Pt(2, 2), Pt(8, 2)}, Target(0), no_fill);
  ASSERT_TRUE(lines.ok) << lines.diagnostics;
  EXPECT_TRUE(Only(lines.calls, "polygon").empty());
  // The outline is stroked instead, and the doubled first point shows up as a vector of zero
  // length.
  EXPECT_NE(Joined(lines.calls).find("move 260,190\nvector 260,190\nvector 740,190\n"), std::string::npos)
      << Joined(lines.calls);

  coordinate a = Pt(2, 2), b = Pt(4, 3);
  a.yhigh = 6;
  b.yhigh = 7;
  auto const bars = Fill({a, b}, Target(12), no_fill);
  ASSERT_TRUE(bars.ok) << bars.diagnostics;
  EXPECT_TRUE(Only(bars.calls, "polygon").empty());
  EXPECT_FALSE(bars.calls.empty());
}

TEST(FilledCurves, ManyCornersGrowTheArray) {
  // A zigzag in and out of the area: every point appends up to four corners.
  std::vector<coordinate> points;
  // x alternates between 11 and -1 while y stays within 0 to 9.9, so every segment crosses the
  // area from side to side with both ends outside.
  for (int i = 0; i < 2000; ++i) points.push_back(Pt(i % 2 ? -1 : 11, (i % 100) * 0.1));
  auto const r = Fill(points, Target(0));
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_FALSE(Only(r.calls, "polygon").empty());
}

}  // namespace
