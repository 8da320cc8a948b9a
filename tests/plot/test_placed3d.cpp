// Objects and label offsets on a 3D page: polygons projected (numpy), the
// flat objects only when placed on the screen, everything through the
// projection in the map view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Page3dSupport.h"
#include "plot/language/set_label.h"
#include "plot/language/set_object.h"
#include "plot/render/graph3d_draw.h"
#include "plot/render/placed_items.h"
#include "plot/render/term.h"

namespace {

using namespace zptest;

// The corners of a "polygon <style> x,y ..." call.
std::vector<std::string> Corners(std::string const& call) {
  std::vector<std::string> out;
  // Starts at the second space, just before the first corner, so the style is skipped. From
  // "polygon 3 10,20 30,40" come "10,20" and "30,40"; the last corner has no space after it and
  // takes the rest of the text.
  std::size_t at = call.find(' ', call.find(' ') + 1);
  while (at != std::string::npos) {
    std::size_t const next = call.find(' ', at + 1);
    out.push_back(call.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
    at = next;
  }
  return out;
}

// How far a circle's corners reach along x from (500, 400): its radius
// (the terminal's aspect shortens it along y).
double Reach(std::string const& polygon) {
  double reach = 0;
  for (std::string const& c : Corners(polygon)) {
    int x = 0, y = 0;
    // Only corners within 2 units of the centre's height count, since the distance along x equals
    // the radius only there. If none qualifies the result is 0, which the callers' comparisons
    // reject.
    if (std::sscanf(c.c_str(), "%d,%d", &x, &y) != 2 || std::abs(y - 400) > 2) continue;
    reach = std::max(reach, std::fabs(x - 500.0));
  }
  return reach;
}

// Lists where each line ends, in drawing order; the 7 characters cut off are the word vector and
// its space.
std::vector<std::string> Ends(std::vector<std::string> const& calls) {
  std::vector<std::string> out;
  for (auto const& c : Only(calls, "vector ")) out.push_back(c.substr(7));
  return out;
}

TEST(Placed3d, PolygonCornersAreProjected) {
  std::vector<std::vector<double>> const vertices = {{1.3, 2.2, 3.1}, {7.7, 1.4, 5.9}, {6.1, 7.3, 0.7}};
  // The views differ in both rotations and in the third value, so a projection right for one angle
  // only would not pass.
  for (view3d const v : {view3d{60, 30, 1}, view3d{130, 300, 1.5}, view3d{10, 95, 0.8}}) {
    auto const expected = Projected(v, vertices);
    // The projected points come from python, and an empty list here means that it could not run.
    // Stopping keeps the indexing below within bounds.
    ASSERT_EQ(expected.size(), 3u) << "python3 with numpy is missing";
    std::string polygon = "set object 1 polygon from ";
    for (auto const& p : vertices)
      polygon += std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + " to ";
    // Repeats the first vertex to close the polygon, so the numbers must stay equal to the first
    // entry of the vertices.
    polygon += "1.3,2.2,3.1 fs solid border";
    auto const r = Draw3d(v, {polygon}, [] { zplot::place_objects(zplot::first_object, 0, 3); });
    ASSERT_TRUE(r.ok) << r.diagnostics;
    auto const filled = Only(r.calls, "polygon");
    ASSERT_EQ(filled.size(), 1u) << Joined(r.calls);
    std::vector<std::string> const corners = {TermPoint(expected[0]), TermPoint(expected[1]), TermPoint(expected[2]),
                                              TermPoint(expected[0])};
    EXPECT_EQ(Corners(filled[0]), corners) << v.rot_x << "," << v.rot_z;
    // The outline's last vertex is its first: no extra closing line.
    EXPECT_EQ(Ends(r.calls), std::vector<std::string>(corners.begin() + 1, corners.end()));
  }
}

TEST(Placed3d, AnAngledPageDrawsOnlyScreenRectanglesAndCircles) {
  // Only objects 2 and 4 may appear. Objects 1, 3, 5 and 7 are placed by axis coordinates, and
  // object 6 shows that an ellipse is left out even on the screen. The two that are drawn have no
  // border, so any line found at the end must come from an object that should have been skipped.
  auto const r = Draw3d({}, {"set object 1 rect from 1, 1 to 4, 4 fs solid",
                            "set object 2 rect from screen 0.1, 0.1 to screen 0.2, 0.3 fs solid noborder",
                            "set object 3 circle at 5, 5 size 1 fs solid noborder",
                            "set object 4 circle at screen 0.5, 0.5 size screen 0.05 fs solid noborder",
                            "set object 5 ellipse at 5, 5 size 2, 1 fs solid",
                            "set object 6 ellipse at screen 0.5, 0.5 size screen 0.1, 0.1 fs solid",
                            "set object 7 rect center 5, 5 size 1, 1 fs solid"},
                        [] { zplot::place_objects(zplot::first_object, 0, 3); });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  // Screen (0.1, 0.1) is 0.1 × 999 + 0.5 and 0.1 × 799 + 0.5.
  auto const boxes = Only(r.calls, "box");
  ASSERT_EQ(boxes.size(), 1u) << Joined(r.calls);
  // The style is cut off before comparing. The size is 0.1 × 999 = 99.9 and 0.2 × 799 = 159.8,
  // both truncated.
  EXPECT_EQ(boxes[0].substr(boxes[0].find(' ', 4)), " 100,80 99x159");
  auto const polygons = Only(r.calls, "polygon");
  ASSERT_EQ(polygons.size(), 1u) << Joined(r.calls);
  // The radius is 0.05 × 999 = 49.95; the tolerance allows for corners on whole units.
  EXPECT_NEAR(Reach(polygons[0]), 49.95, 1) << polygons[0];
  EXPECT_TRUE(Only(r.calls, "vector").empty()) << Joined(r.calls);
}

// In this view (4, 4) lands on (500, 400), with 37.5 units to one x and 31.25 to one y. So x =
// 2.25 gives 500 - 1.75 × 37.5 = 434.375, drawn at 434, and a width of 4.5 gives 168.75, drawn as
// 168. The second rectangle names its corners in reverse and must give the same box.
TEST(Placed3d, TheMapViewPlacesObjectsThroughTheProjection) {
  struct Case {
    char const* object;
    std::vector<std::string> drawn;
  } const cases[] = {
      {"rect from 2.25, 3.5 to 6.75, 8.5 fs solid noborder", {"box 434,384 168x156"}},
      {"rect from 6.75, 8.5 to 2.25, 3.5 fs solid noborder", {"box 434,384 168x156"}},
      // The size is a difference of truncated projections: 75 × 62.
      {"rect center 5, 5 size 2, 2 fs solid noborder", {"box 500,400 75x62"}},
      // Cut at the plot's right edge, 900.
      {"rect from 8, 2 to 25, 4 fs solid noborder", {"box 650,337 250x62"}},
      {"rect from graph 0, 0 to graph 0.5, 0.5 fs solid noborder", {"box 350,275 150x125"}},
      {"polygon from 1, 1 to 3, 1 to 3, 3 fs solid noborder", {"polygon 387,306 462,306 462,368 387,306"}},
  };
  for (Case const& c : cases) {
    auto const r = Draw3d(view3d{0, 0, 1, true}, {std::string("set object 1 ") + c.object}, [] {
      // Sets the clipping area to the plot, which the rectangle reaching to x = 25 needs: it
      // starts at 650 and is cut to a width of 250.
      zplot::clip_area = &zplot::plot_bounds;
      zplot::place_objects(zplot::first_object, 0, 3);
    });
    ASSERT_TRUE(r.ok) << c.object << ": " << r.diagnostics;
    std::vector<std::string> drawn;
    for (auto const& call : r.calls) {
      // Rebuilds each call without its style, so the table holds positions and sizes only. The
      // whole list is compared, so an extra shape fails as well as a missing one.
      if (call.rfind("box ", 0) == 0) drawn.push_back("box" + call.substr(call.find(' ', 4)));
      if (call.rfind("polygon ", 0) == 0) {
        std::string line = "polygon";
        for (auto const& corner : Corners(call)) line += " " + corner;
        drawn.push_back(line);
      }
    }
    EXPECT_EQ(drawn, c.drawn) << c.object;
  }
}

TEST(Placed3d, MapViewCirclesAndEllipsesKeepTheirSizes) {
  auto const r = Draw3d({0, 0, 1, true},
                        {"set object 1 circle at 4, 4 size 1 fs solid noborder",
                         "set object 2 ellipse at 4, 4 size 2, 1 angle 0 fs empty noborder"},
                        [] { zplot::place_objects(zplot::first_object, 0, 3); });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  auto const polygons = Only(r.calls, "polygon");
  // Only the circle is filled; the empty ellipse shows up as lines.
  ASSERT_EQ(polygons.size(), 1u) << Joined(r.calls);
  EXPECT_NEAR(Reach(polygons[0]), 37, 1) << polygons[0];  // one x unit is 37.5
  // The ellipse's outline: 72 lines from (537, 400) round through
  // (500, 415): half a y unit is 15.625, truncated.
  auto const ends = Ends(r.calls);
  ASSERT_EQ(ends.size(), 72u) << Joined(r.calls);
  // 72 lines make steps of 5 degrees, so entry 17 ends at 90 degrees, entry 35 at 180 and entry 71
  // back at the start.
  EXPECT_EQ(ends[17], "500,415");
  EXPECT_EQ(ends[35], "462,400");
  EXPECT_EQ(ends[71], "537,400");
}

// A label at 4, 4 starts from (500, 400) in the map view. One unit along each axis adds 37.5 and
// 31.25, giving 537,431 after truncation. The graph offset of 0.1 and 0.2 adds 30 and 50, as the
// plot's axes span 300 by 250 there.
TEST(Placed3d, LabelOffsetsFollowThePage) {
  struct Case {
    char const* what;
    bool map;
    char const* label;
    std::string text;
  } const cases[] = {
      {"character offset, angled page", false, "set label 1 'A' at screen 0.5, 0.5 offset 2, 1", "text 520,420 A"},
      {"first-axis offset in the map view", true, "set label 1 'A' at 4, 4 offset first 1, first 1",
       "text 537,431 A"},
      {"graph offset in the map view", true, "set label 1 'A' at 4, 4 offset graph 0.1, graph 0.2",
       "text 530,450 A"},
      {"a point adds half its size", true, "set label 1 'A' at 4, 4 point offset first 1, first 1", "text 541,434 A"},
  };
  for (Case const& c : cases) {
    // The angles and the scale stay the same for all cases; only the map flag changes.
    auto const r = Draw3d({0, 0, 1, c.map}, {c.label}, [] { zplot::place_labels3d(zplot::first_label, 0); });
    ASSERT_TRUE(r.ok) << c.what << ": " << r.diagnostics;
    EXPECT_EQ(Only(r.calls, "text"), std::vector<std::string>{c.text}) << c.what;
  }
  // The same label on a flat page takes the 2D axes' scale (80 a unit).
  auto const flat = DrawStyle({"set label 1 'A' at 5, 5 offset first 1, first 1"},
                              [] { zplot::place_labels(zplot::first_label, 0, false); });
  ASSERT_TRUE(flat.ok) << flat.diagnostics;
  EXPECT_EQ(Only(flat.calls, "text"), std::vector<std::string>{"text 580,470 A"});
}

}  // namespace
