// The 3D view transform, projection and box clipping: matrices and
// projected points against numpy's products, clipping tables by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "plot/data/plot_records.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/graph3d_project.h"

namespace {

using zptest::RunEngine;
using zptest::RunScript;

// Checks where data points land after the view matrix, the division by the weight and the terminal
// scaling, and where segments are cut at the axis box. The projection tests fill the renderer's
// globals through Page, then compare the map3d functions with a numpy script or with values worked
// out by hand. The clipping tests set the axis ranges through Box and pass hand-made points to the
// two edge functions. Both helpers write state the engine shares, so they run inside RunEngine
// ahead of the calls they prepare; an engine error comes back from there as a failed result with
// diagnostics.
struct View {
  double rot_x, rot_z, scale, zscale;
};

// The page a 3D layout would give: x over [-3:5], y over [1:4], z from -2
// to 6, the centre at (500, 400), 300 × 250 units per view unit.
void Page(View const& v) {
  using namespace zplot;
  axis_array[FIRST_X_AXIS].min = -3;
  axis_array[FIRST_X_AXIS].max = 5;
  axis_array[FIRST_Y_AXIS].min = 1;
  axis_array[FIRST_Y_AXIS].max = 4;
  x_axis = FIRST_X_AXIS;
  y_axis = FIRST_Y_AXIS;
  floor_z = -2;
  ceiling_z = 6;
  xscale3d = 2.0 / 8;
  yscale3d = 2.0 / 3;
  // The 2 over the range maps a full axis onto [-1:1], and zscale shortens z from the bottom up:
  // 0.5 * 2 / 8 = 0.125 takes z from -2 to 6 onto -1 to 0. The oracle repeats these factors as
  // literals, so a range changed here must change there too.
  zscale3d = v.zscale * 2 / (ceiling_z - floor_z);
  xcenter3d = ycenter3d = zcenter3d = 0;
  xmiddle = 500;
  ymiddle = 400;
  xscaler = 300;
  yscaler = 250;
  view_transform(v.rot_x, v.rot_z, v.scale, trans_mat);
}

std::string Python() { return zptest::PythonWith("numpy"); }

std::vector<std::vector<double>> Numbers(std::string const& text) { return zptest::NumberRows(text); }

// Needs rz and rx from the rotation text written ahead of it. Points are row vectors, so the z
// rotation acts first, then x, then the scale. Each output row holds 21 numbers: 0 to 15 the
// matrix by rows, 16 to 18 the view point after the division, 19 and 20 the unrounded terminal
// position.
char const* const kOracle = R"(
import sys, numpy as np
for line in open(sys.argv[1]):
    ax, az, sc, zs, x, y, z = map(float, line.split())
    m = rz(az) @ rx(ax) @ np.diag([sc / 2, sc / 2, sc / 2, 1])
    v = np.array([(x + 3) * 0.25 - 1, (y - 1) * 2 / 3 - 1, (z + 2) * zs * 0.25 - 1, 1])
    r = v @ m
    w = r[3] if r[3] != 0 else 1e-05
    print(' '.join('%.17g' % t for t in list(m.ravel()) +
                   [r[0] / w, r[1] / w, r[2] / w, 500 + 300 * r[0] / w, 400 + 250 * r[1] / w]))
)";

TEST(Graph3dProjection, MatricesAndPointsEqualNumpy) {
  std::string const python = Python();
  ASSERT_FALSE(python.empty()) << "python3 with numpy is missing";
  std::vector<View> views;
  // Nine x angles, ten z angles and three scales give 270 views. Scale 1.0 is paired with zscale
  // 0.5, so mixing up the two factors shows.
  for (double rx = 0; rx <= 360; rx += 45)
    for (double rz = 0; rz <= 360; rz += 40)
      for (double const s : {0.5, 1.0, 2.0}) views.push_back({rx, rz, s, s == 1.0 ? 0.5 : 1.0});
  double const points[][3] = {{-3, 1, -2}, {5, 4, 6}, {1, 2.5, 2}, {0.3, 3.7, -1.25}, {40, -7, 1e3}};

  std::string const dir = zrtest::TempDir();
  std::string const table = dir + "/views.txt";
  {
    std::ofstream out(table);
    out.precision(17);
    for (View const& v : views)
      for (auto const& p : points)
        out << v.rot_x << ' ' << v.rot_z << ' ' << v.scale << ' ' << v.zscale << ' ' << p[0] << ' ' << p[1] << ' '
            << p[2] << '\n';
  }
  std::string const script = dir + "/oracle.py";
  // The unnamed stream closes at the end of this statement, so the script is complete before
  // Python starts.
  std::ofstream(script) << zptest::kNumpyViewRotations << kOracle;
  auto const oracle = zrtest::Run(python + " " + script + " " + table);
  ASSERT_EQ(oracle.status, 0) << oracle.output;
  auto const expected = Numbers(oracle.output);
  // 270 views by 5 points make 1350 rows. The loop below reads them with a running index and no
  // bounds check, so it relies on this count.
  ASSERT_EQ(expected.size(), views.size() * std::size(points));

  ASSERT_TRUE(RunScript({}).ok);
  auto const r = RunEngine([&] {
    using namespace zplot;
    size_t row = 0;
    for (View const& v : views) {
      Page(v);
      for (auto const& p : points) {
        auto const& e = expected[row++];
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(trans_mat[i / 4][i % 4], e[size_t(i)], 1e-12);
        mesh_vertex m;
        m.source = reinterpret_cast<coordinate*>(&m);  // stays as it was
        map3d_xyz(p[0], p[1], p[2], &m);
        EXPECT_NEAR(m.x, e[16], 1e-9);
        EXPECT_NEAR(m.y, e[17], 1e-9);
        EXPECT_NEAR(m.z, e[18], 1e-9);
        EXPECT_EQ(m.real_z, p[2]);
        EXPECT_EQ(m.source, reinterpret_cast<coordinate*>(&m));
        double xd = 0, yd = 0;
        map3d_xy_double(p[0], p[1], p[2], &xd, &yd);
        EXPECT_NEAR(xd, e[19], 1e-9);
        EXPECT_NEAR(yd, e[20], 1e-9);
        int xi = 0, yi = 0;
        map3d_xy(p[0], p[1], p[2], &xi, &yi);
        // Truncation jumps at whole numbers: 649.9999999 gives 649 but 650.0000001 gives 650, so
        // rounding noise alone can move the result by one.
        EXPECT_LE(std::abs(xi - std::trunc(e[19])), 1.0);
        EXPECT_LE(std::abs(yi - std::trunc(e[20])), 1.0);
      }
    }
  });
  ASSERT_TRUE(r.ok) << r.diagnostics;
}

TEST(Graph3dProjection, CentreAndCornerLandWhereTheLayoutPutsThem) {
  ASSERT_TRUE(RunScript({}).ok);
  auto const r = RunEngine([] {
    using namespace zplot;
    Page({60, 30, 1, 1});
    int x = 0, y = 0;
    // The middle of all three ranges is view (0, 0, 0), which no rotation or scale moves.
    map3d_xy(1, 2.5, 2, &x, &y);
    EXPECT_EQ(x, xmiddle);
    EXPECT_EQ(y, ymiddle);
    Page({0, 0, 1, 1});
    // The upper corner is view (1, 1, 1) and the matrix halves it at scale 1, giving 500 + 300 / 2
    // = 650 and 400 + 250 / 2 = 525.
    map3d_xy(5, 4, 6, &x, &y);
    EXPECT_EQ(x, xmiddle + xscaler / 2);
    EXPECT_EQ(y, ymiddle + yscaler / 2);
    mesh_vertex v;
    map3d_xyz(5, 4, 6, &v);
    EXPECT_EQ(vertex_term_x(v), xmiddle + xscaler / 2);
    EXPECT_EQ(vertex_term_y(v), ymiddle + yscaler / 2);
    // A zero weight is taken as 1e-05, and what does not fit an int saturates.
    trans_mat[3][3] = 0;
    map3d_xy(1, 2.5, 2, &x, &y);
    EXPECT_EQ(x, xmiddle);
    EXPECT_EQ(y, ymiddle);
    map3d_xy(5, 4, 6, &x, &y);
    // View x is 0.5, and 0.5 / 1e-05 * 300 = 15000000. The centre above did not move because its 0
    // stays 0 after the division.
    EXPECT_NEAR(x, xmiddle + 15000000, 1);
    mat_scale(0.5, 0.5, 0.5, trans_mat);
    map3d_xy(1e300, 2.5, 2, &x, &y);
    EXPECT_EQ(x, TERM_COORD_LIMIT);
    map3d_xyz(std::nan(""), 2.5, 2, &v);
    EXPECT_LE(vertex_term_x(v), -TERM_COORD_LIMIT + xmiddle);
  });
  ASSERT_TRUE(r.ok) << r.diagnostics;
}

// The box [0:10] × [0:10] × [0:10] of the first axes.
void Box(bool reverse_y = false) {
  using namespace zplot;
  for (int ax : {FIRST_X_AXIS, FIRST_Y_AXIS, FIRST_Z_AXIS}) {
    axis_array[ax].min = 0;
    axis_array[ax].max = 10;
    // Cleared on each call because the axes outlive a case, and a reversed y would otherwise reach
    // the next row. Reversing sets only the flag; min and max stay 0 and 10.
    axis_array[ax].range_flags = 0;
  }
  if (reverse_y) axis_array[FIRST_Y_AXIS].range_flags = RANGE_REVERSE;
}

// The type comes from the caller and is not worked out from the coordinates, so a case can pass a
// point whose mark disagrees with its position.
zplot::coordinate Point(double x, double y, double z, bool inside) {
  zplot::coordinate c;
  c.x = x;
  c.y = y;
  c.z = z;
  c.type = inside ? zplot::INRANGE : zplot::OUTRANGE;
  return c;
}

constexpr double H = zplot::HUGE_COORD;

// The expected point is the first face met on the way out. From (8, 8) to (14, 12), x reaches 10
// after a third of the way, at y = 8 + 4 / 3 = 28 / 3; y reaches 10 only at x = 11, outside the
// box. An infinite coordinate is replaced by a range limit while the others come from the finite
// end, hence z 4 and not 9. With two infinite coordinates the inside point itself is returned.
TEST(Graph3dClipping, SegmentLeavingTheBox) {
  struct Case {
    char const* what;
    zplot::coordinate prev, cur;
    double ex, ey, ez;
    bool reverse_y;
  } const cases[] = {
      {"to minus infinity in y", Point(2, 3, 4, true), Point(2, -H, 9, false), 2, 0, 4, false},
      {"minus infinity on a reversed axis", Point(2, 3, 4, true), Point(2, -H, 9, false), 2, 10, 4, true},
      {"two infinite coordinates", Point(-H, -H, 4, false), Point(2, 3, 4, true), 2, 3, 4, false},
      {"parallel to z, above", Point(2, 3, 4, true), Point(2, 3, 14, false), 2, 3, 10, false},
      {"parallel to z, below", Point(2, 3, -4, false), Point(2, 3, 4, true), 2, 3, 0, false},
      {"parallel to x", Point(5, 3, 4, true), Point(-5, 3, 4, false), 0, 3, 4, false},
      {"parallel to y", Point(5, 3, 4, true), Point(5, 13, 4, false), 5, 10, 4, false},
      {"in the plane z = 4", Point(5, 5, 4, true), Point(15, 10, 4, false), 10, 7.5, 4, false},
      {"in the plane, across a corner", Point(8, 8, 4, true), Point(14, 12, 4, false), 10, 28.0 / 3, 4, false},
      {"in the plane, the y end first", Point(8, 8, 4, true), Point(12, 14, 4, false), 28.0 / 3, 10, 4, false},
      {"general", Point(5, 5, 5, true), Point(15, 10, 0, false), 10, 7.5, 2.5, false},
      {"general, through z", Point(5, 5, 5, true), Point(6, 6, -5, false), 5.5, 5.5, 0, false},
      {"general, reversed y", Point(5, 5, 5, true), Point(5.5, -5, 6, false), 5.25, 0, 5.5, true},
  };
  ASSERT_TRUE(RunScript({}).ok);
  for (Case const& c : cases) {
    auto const r = RunEngine([&] {
      Box(c.reverse_y);
      // No row expects -1, so an output left unset fails the comparison.
      double ex = -1, ey = -1, ez = -1;
      zplot::edge3d_intersect(&c.prev, &c.cur, &ex, &ey, &ez);
      EXPECT_NEAR(ex, c.ex, 1e-12) << c.what;
      EXPECT_NEAR(ey, c.ey, 1e-12) << c.what;
      EXPECT_NEAR(ez, c.ez, 1e-12) << c.what;
    });
    EXPECT_TRUE(r.ok) << c.what << ": " << r.diagnostics;
  }
  // Parallel to z and never reaching the range: the projection's error.
  auto const r = RunEngine([] {
    Box();
    // b is marked inside although its z of 12 is above the box, so neither 0 nor 10 lies between
    // the ends and there is no crossing to return.
    zplot::coordinate const a = Point(2, 3, 14, false), b = Point(2, 3, 12, true);
    double ex, ey, ez;
    zplot::edge3d_intersect(&a, &b, &ex, &ey, &ez);
  });
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.diagnostics.find("error in edge3d_intersect"), std::string::npos) << r.diagnostics;
}

// Between finite ends the hits run from p0 to p1. The space diagonal moves by (12, 24, 36): it
// enters after 1/12, where all three coordinates are 0, and leaves after 13/36, where z is 10 and
// x is 10/3. An infinite end gives the minimum face first, and hits only if the other end is
// beyond the maximum and the remaining coordinates are in range. The corner miss runs along x + y
// = 21, past the corner's 20.
TEST(Graph3dClipping, SegmentBetweenTwoOutsidePoints) {
  struct Case {
    char const* what;
    zplot::coordinate p0, p1;
    bool hit;
    double x0, y0, z0, x1, y1, z1;
  } const cases[] = {
      {"opposite sides along x", Point(-5, 3, 4, false), Point(15, 3, 4, false), true, 0, 3, 4, 10, 3, 4},
      {"opposite sides along y, backwards", Point(3, 15, 4, false), Point(3, -5, 4, false), true, 3, 10, 4, 3, 0, 4},
      {"opposite sides along z", Point(3, 4, 20, false), Point(3, 4, -1, false), true, 3, 4, 10, 3, 4, 0},
      {"diagonal through", Point(-5, -5, 5, false), Point(15, 15, 5, false), true, 0, 0, 5, 10, 10, 5},
      {"space diagonal", Point(-1, -2, -3, false), Point(11, 22, 33, false), true, 0, 0, 0, 10.0 / 3, 20.0 / 3, 10},
      {"minus infinity in x", Point(-H, 3, 4, false), Point(12, 3, 4, false), true, 0, 3, 4, 10, 3, 4},
      {"minus infinity in z", Point(3, 4, 12, false), Point(3, 4, -H, false), true, 3, 4, 0, 3, 4, 10},
      {"minus infinity, far end below max", Point(-H, 3, 4, false), Point(8, 3, 4, false), false, 0, 0, 0, 0, 0, 0},
      {"minus infinity, far end off in y", Point(-H, 30, 4, false), Point(12, 30, 4, false), false, 0, 0, 0, 0, 0, 0},
      {"two infinite coordinates", Point(-H, -H, 4, false), Point(12, 3, 4, false), false, 0, 0, 0, 0, 0, 0},
      {"both above in z", Point(-5, 3, 11, false), Point(15, 3, 12, false), false, 0, 0, 0, 0, 0, 0},
      {"both left in x", Point(-5, 3, 4, false), Point(-1, 30, 4, false), false, 0, 0, 0, 0, 0, 0},
      {"misses a corner", Point(8, 13, 4, false), Point(13, 8, 4, false), false, 0, 0, 0, 0, 0, 0},
      {"parallel outside in y", Point(-5, 12, 4, false), Point(15, 12, 4, false), false, 0, 0, 0, 0, 0, 0},
      {"same point", Point(-5, 3, 4, false), Point(-5, 3, 4, false), false, 0, 0, 0, 0, 0, 0},
  };
  ASSERT_TRUE(RunScript({}).ok);
  for (Case const& c : cases) {
    auto const r = RunEngine([&] {
      Box();
      double lx[2] = {}, ly[2] = {}, lz[2] = {};
      bool const hit = zplot::two_edge3d_intersect(&c.p0, &c.p1, lx, ly, lz);
      ASSERT_EQ(hit, c.hit) << c.what;
      if (!hit) return;
      EXPECT_NEAR(lx[0], c.x0, 1e-12) << c.what;
      EXPECT_NEAR(ly[0], c.y0, 1e-12) << c.what;
      EXPECT_NEAR(lz[0], c.z0, 1e-12) << c.what;
      EXPECT_NEAR(lx[1], c.x1, 1e-12) << c.what;
      EXPECT_NEAR(ly[1], c.y1, 1e-12) << c.what;
      EXPECT_NEAR(lz[1], c.z1, 1e-12) << c.what;
    });
    EXPECT_TRUE(r.ok) << c.what << ": " << r.diagnostics;
  }
}

}  // namespace
