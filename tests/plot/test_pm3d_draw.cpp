// Colour surfaces on a recording terminal with the projection set by hand:
// quadrangle corners and grays against numpy for each corner rule, the
// bottom, surface and top, interpolation, scans of unequal length, clipping,
// scan order, the depth queue, filled contour levels and palette lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CairoPageSupport.h"
#include "PlotTestSupport.h"
#include "Styles2dSupport.h"
#include "common/TestSupport.h"
#include "plot/data/contour.h"
#include "plot/data/plot_records.h"
#include "plot/data/surface_records.h"
#include "plot/render/axis.h"
#include "plot/render/filled3d.h"
#include "plot/render/graph3d_project.h"
#include "plot/render/pm3d.h"
#include "plot/render/plot_state.h"
#include "plot/render/pm3d_draw.h"
#include "plot/render/term.h"
#include "plot/language/engine_session.h"
#include "plot/language/set_styles.h"

namespace {

using zptest::DrawStyle;
using zptest::StyleRun;

// The box x, y over [0:10], z over [-5:10] (the base at -5), cb over
// [-2:8], seen at rot_x, rot_z with scale 1 on a page centred at (500, 400),
// 300 × 250 units per view unit.
void Page(double rot_x, double rot_z) {
  using namespace zplot;
  for (int ax : {FIRST_X_AXIS, FIRST_Y_AXIS}) {
    axis_array[ax].min = 0;
    axis_array[ax].max = 10;
  }
  axis_array[FIRST_Z_AXIS].min = -5;
  axis_array[FIRST_Z_AXIS].max = 10;
  axis_array[COLOR_AXIS].min = -2;
  axis_array[COLOR_AXIS].max = 8;
  x_axis = FIRST_X_AXIS;
  y_axis = FIRST_Y_AXIS;
  floor_z = -5;
  ceiling_z = 10;
  base_z = -5;
  xscale3d = yscale3d = 0.2;
  zscale3d = 2.0 / 15;
  xcenter3d = ycenter3d = zcenter3d = 0;
  xmiddle = 500;
  ymiddle = 400;
  xscaler = 300;
  yscaler = 250;
  view_transform(rot_x, rot_z, 1, trans_mat);
  canvas = bounding_box{0, 999, 0, 799};
  plot_bounds = canvas;
  clip_area = &plot_bounds;
}

// Seen from straight above: x to 500 + 75 (x / 5 - 1), y to 400 + 62.5 (y / 5 - 1).
void MapPage() { Page(0, 0); }

zplot::coordinate P(double x, double y, double z, zplot::coord_type type = zplot::INRANGE, double colour = 0) {
  return zptest::SurfacePoint(x, y, z, type, colour);
}

// A surface record the test owns; scans in the order they were made (the
// record lists them newest first).
struct Grid {
  std::vector<std::vector<zplot::coordinate>> scans;
  std::vector<zplot::iso_curve> curves;
  zplot::surface_points sp;
  explicit Grid(std::vector<std::vector<zplot::coordinate>> s, int iso_count = -1) : scans(std::move(s)) {
    curves.resize(scans.size());
    zplot::iso_curve* head = nullptr;
    for (std::size_t k = 0; k < scans.size(); ++k) {
      curves[k].points = scans[k].data();
      curves[k].p_count = curves[k].p_max = static_cast<int>(scans[k].size());
      curves[k].next = head;
      head = &curves[k];
    }
    sp.iso_curves = head;
    sp.iso_count = iso_count < 0 ? static_cast<int>(scans.size()) : iso_count;
    sp.plot_style = zplot::PM3DSURFACE;
  }
  ~Grid() {
    sp.iso_curves = nullptr;
    sp.contours = nullptr;
  }
  Grid(Grid const&) = delete;
  Grid& operator=(Grid const&) = delete;
};

// Scans along x (x = 1 + 2i) at y = 2 + 3k with these heights.
Grid HeightGrid(std::vector<std::vector<double>> const& z) {
  std::vector<std::vector<zplot::coordinate>> scans;
  for (std::size_t k = 0; k < z.size(); ++k) {
    scans.emplace_back();
    for (std::size_t i = 0; i < z[k].size(); ++i)
      scans.back().push_back(P(1 + 2.0 * double(i), 2 + 3.0 * double(k), z[k][i]));
  }
  return Grid(std::move(scans));
}

std::vector<std::vector<double>> const kHeights = {{1, 4, -1, 6}, {2, 0, 3, 7}, {-1.5, -2, 5, 9}};

struct Quad {
  double gray = -1;
  std::vector<std::pair<int, int>> corners;
};

// Each polygon with the gray set before it.
std::vector<Quad> Quads(std::vector<std::string> const& calls) {
  std::vector<Quad> out;
  double gray = -1;
  for (auto const& c : calls) {
    if (c.rfind("gray ", 0) == 0) gray = std::stod(c.substr(5));
    if (c.rfind("polygon ", 0) != 0) continue;
    Quad q;
    q.gray = gray;
    std::istringstream in(c.substr(8));
    int style = 0;
    in >> style;
    std::string xy;
    while (in >> xy) {
      auto const comma = xy.find(',');
      q.corners.emplace_back(std::stoi(xy.substr(0, comma)), std::stoi(xy.substr(comma + 1)));
    }
    out.push_back(q);
  }
  return out;
}

// The quadrangles of forward scans (or in depth order) of equal length, computed from the
// drawing rules with numpy: gray, then four truncated corners.
char const* const kOracle = R"(
import sys, numpy as np
blocks = [[l.split() for l in b.splitlines() if l.strip()] for b in open(sys.argv[1]).read().split('--\n')]
def view(p):
    r = np.array([p[0] * 0.2 - 1, p[1] * 0.2 - 1, (p[2] + 5) * 2 / 15 - 1, 1]) @ M
    return r[:3] / r[3]
def gray(v):
    return min(max((v + 2) / 10, 0), 1)
def combine(v):
    v = np.array(v)
    if rule < 4: return v[rule]
    if rule == 4: return v.mean()
    if rule == 5:
        p = np.prod(v)
        if p == 0: return 0.0
        g = abs(p) ** 0.25
        return -g if (v < 0).sum() >= 3 else g
    if rule == 6: return np.median(v)
    return v.min() if rule == 7 else v.max()
def at(p):
    q = p.copy()
    if height == 'b': q[2] = -5
    if height == 't': q[2] = 10
    return q
for rows in blocks:
    if not rows: continue
    ax, az, rule, I, J, depth = map(float, rows[0][:6])
    height = rows[0][6]
    rule, I, J = int(rule), int(I), int(J)
    scans = [np.array(list(map(float, r))).reshape(-1, 3) for r in rows[1:]]
    if depth: scans.reverse()  # depth order takes the scans newest first
    M = rz(az) @ rx(ax) @ np.diag([0.5, 0.5, 0.5, 1])
    out = []
    for A, B in zip(scans, scans[1:]):
        for m in range(len(A) - 1):
            C = [A[m], B[m], B[m + 1], A[m + 1]]
            if I == 1 and J == 1:
                quads = [([A[m], B[m], B[m + 1], A[m + 1]], [A[m][2], A[m + 1][2], B[m][2], B[m + 1][2]])]
            else:
                G = np.zeros((I + 1, J + 1, 3))
                for r in range(I + 1):
                    G[r][0] = (C[3] - C[0]) / I * r + C[0]
                    G[r][J] = (C[2] - C[1]) / I * r + C[1]
                    for c in range(1, J):
                        G[r][c] = (G[r][J] - G[r][0]) / J * c + G[r][0]
                quads = []
                for r in range(I):
                    for c in range(J):
                        s = [G[r][c], G[r + 1][c], G[r + 1][c + 1], G[r][c + 1]]
                        quads.append((s, [p[2] for p in s]))
            for corners, values in quads:
                v = [view(at(p)) for p in corners]
                out.append((max(p[2] for p in v), gray(combine(values)),
                            [(int(np.trunc(500 + 300 * p[0])), int(np.trunc(400 + 250 * p[1]))) for p in v]))
    if depth: out.sort(key=lambda q: q[0])
    for d, g, c in out:
        print('%.17g' % g, ' '.join('%d %d' % p for p in c))
    print(-1)  # the end of a case
)";

struct OracleCase {
  double rot_x = 60, rot_z = 30;
  int rule = 4;
  int I = 1, J = 1;
  char height = 's';
  bool depth = false;
};

// The oracle's quadrangles of each case over the heights, in one run.
std::vector<std::vector<Quad>> Oracle(std::vector<OracleCase> const& cases, std::vector<std::vector<double>> const& z) {
  std::string const python = zptest::PythonWith("numpy");
  EXPECT_FALSE(python.empty()) << "python3 with numpy is missing";
  std::string const dir = zrtest::TempDir();
  std::string const input = dir + "/grid.txt", script = dir + "/oracle.py";
  {
    std::ofstream out(input);
    out.precision(17);
    for (OracleCase const& c : cases) {
      out << c.rot_x << ' ' << c.rot_z << ' ' << c.rule << ' ' << c.I << ' ' << c.J << ' ' << int(c.depth) << ' '
          << c.height << '\n';
      for (std::size_t k = 0; k < z.size(); ++k) {
        for (std::size_t i = 0; i < z[k].size(); ++i)
          out << 1 + 2.0 * double(i) << ' ' << 2 + 3.0 * double(k) << ' ' << z[k][i] << ' ';
        out << '\n';
      }
      out << "--\n";
    }
  }
  std::ofstream(script) << zptest::kNumpyViewRotations << kOracle;
  auto const r = zrtest::Run(python + " " + script + " " + input);
  EXPECT_EQ(r.status, 0) << r.output;
  std::vector<std::vector<Quad>> out(1);
  for (auto const& row : zptest::NumberRows(r.output)) {
    if (row.size() == 1) {
      out.emplace_back();
      continue;
    }
    Quad q;
    q.gray = row[0];
    for (std::size_t i = 1; i + 1 < row.size(); i += 2) q.corners.emplace_back(int(row[i]), int(row[i + 1]));
    out.back().push_back(q);
  }
  out.pop_back();
  EXPECT_EQ(out.size(), cases.size()) << r.output;
  out.resize(cases.size());
  return out;
}

void ExpectSameQuads(std::vector<Quad> const& got, std::vector<Quad> const& want, std::string const& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t k = 0; k < got.size(); ++k) {
    EXPECT_NEAR(got[k].gray, want[k].gray, 2e-6) << what << " quadrangle " << k;
    ASSERT_EQ(got[k].corners.size(), 4u) << what;
    for (std::size_t i = 0; i < 4; ++i) {
      // Truncation may fall either side of an integer the two computations
      // reach by different roundings.
      EXPECT_LE(std::abs(got[k].corners[i].first - want[k].corners[i].first), 1)
          << what << " quadrangle " << k << " corner " << i << ": " << got[k].corners[i].first << ","
          << got[k].corners[i].second << " against " << want[k].corners[i].first << "," << want[k].corners[i].second;
      EXPECT_LE(std::abs(got[k].corners[i].second - want[k].corners[i].second), 1) << what << " quadrangle " << k;
    }
  }
}

char const* const kRuleNames[] = {"c1", "c2", "c3", "c4", "mean", "geomean", "median", "min", "max"};

std::vector<std::string> Settings(OracleCase const& c) {
  std::vector<std::string> lines = {"set pm3d scansforward", std::string("set pm3d corners2color ") + kRuleNames[c.rule],
                                    std::string("set pm3d at ") + c.height};
  if (c.I != 1 || c.J != 1) lines.push_back("set pm3d interpolate " + std::to_string(c.I) + "," + std::to_string(c.J));
  if (c.depth) lines.push_back("set pm3d depthorder");
  return lines;
}

StyleRun DrawGrid(std::vector<std::string> const& lines, Grid& g, bool flush = false, double rot_x = 60,
                  double rot_z = 30, zptest::recorder_options const& options = {}) {
  return DrawStyle(
      lines,
      [&] {
        Page(rot_x, rot_z);
        zplot::pm3d_draw_one(&g.sp);
        if (flush) zplot::pm3d_depth_queue_flush();
      },
      options);
}

TEST(Pm3dQuadrangles, CornerRulesHeightsAndInterpolationEqualNumpy) {
  std::vector<OracleCase> cases;
  for (int rule = 0; rule < 9; ++rule) cases.push_back({60, 30, rule, 1, 1, 's', false});
  cases.push_back({60, 30, 4, 1, 1, 'b', false});
  cases.push_back({60, 30, 8, 1, 1, 't', false});
  cases.push_back({60, 30, 4, 2, 3, 's', false});  // interpolated: sub-corners in drawing order are c1..c4
  cases.push_back({60, 30, 0, 3, 2, 's', false});
  cases.push_back({60, 30, 2, 2, 2, 'b', false});
  cases.push_back({50, 120, 6, 1, 1, 's', false});
  auto const want = Oracle(cases, kHeights);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    OracleCase const& c = cases[k];
    std::string const what = std::string(kRuleNames[c.rule]) + " at " + c.height + " interpolate " +
                             std::to_string(c.I) + "," + std::to_string(c.J);
    Grid g = HeightGrid(kHeights);
    StyleRun const r = DrawGrid(Settings(c), g, false, c.rot_x, c.rot_z);
    ASSERT_TRUE(r.ok) << what << ": " << r.diagnostics;
    ExpectSameQuads(Quads(r.calls), want[k], what);
  }
}

TEST(Pm3dQuadrangles, GeomeanAndMedianValues) {
  // One quadrangle whose four corner heights are the values; cb over
  // [-2:8] makes gray = (value + 2) / 10.
  struct Case {
    char const* rule;
    double v[4];  // c1 A[0], c2 A[1], c3 B[0], c4 B[1]
    double value;
  } const cases[] = {
      {"geomean", {1, 1, 1, 16}, 2},   {"geomean", {-1, 1, 1, 16}, 2}, {"geomean", {-1, -1, -1, 16}, -2},
      {"geomean", {0, 3, 4, 5}, 0},    {"median", {1, 2, 3, 4}, 2.5},  {"median", {4, -1, 3, 2}, 2.5},
      {"min", {3, 0.5, 2, 7}, 0.5},    {"max", {3, 0.5, 2, 7}, 7},     {"c3", {1, 2, 3, 4}, 3},
  };
  for (Case const& c : cases) {
    Grid g = HeightGrid({{c.v[0], c.v[1]}, {c.v[2], c.v[3]}});
    StyleRun const r = DrawGrid({"set pm3d scansforward", std::string("set pm3d corners2color ") + c.rule}, g);
    ASSERT_TRUE(r.ok) << r.diagnostics;
    auto const quads = Quads(r.calls);
    ASSERT_EQ(quads.size(), 1u) << c.rule;
    EXPECT_NEAR(quads[0].gray, (c.value + 2) / 10, 1e-6) << c.rule << " " << c.v[0] << "," << c.v[1] << "," << c.v[2];
  }
}

// Scans in the map view with x the point index and y the scan index, so
// each corner shows which point it was.
Grid IndexGrid(std::vector<int> counts, std::vector<std::vector<zplot::coord_type>> types = {}) {
  std::vector<std::vector<zplot::coordinate>> scans;
  for (std::size_t k = 0; k < counts.size(); ++k) {
    scans.emplace_back();
    for (int i = 0; i < counts[k]; ++i) {
      zplot::coord_type const t = k < types.size() ? types[k][std::size_t(i)] : zplot::INRANGE;
      scans.back().push_back(P(i, double(k), 5, t));
    }
  }
  return Grid(std::move(scans));
}

// "scan:index" of each corner of each quadrangle, in drawing order.
std::vector<std::string> CornerIndices(std::vector<Quad> const& quads) {
  std::vector<std::string> out;
  for (Quad const& q : quads) {
    std::string s;
    for (auto const& [x, y] : q.corners) {
      for (int i = 0; i <= 10; ++i)
        for (int k = 0; k <= 10; ++k) {
          int const tx = int(500 + 300 * ((i * 0.2 - 1) * 0.5)), ty = int(400 + 250 * ((k * 0.2 - 1) * 0.5));
          if (tx == x && ty == y) s += (s.empty() ? "" : " ") + std::to_string(k) + ":" + std::to_string(i);
        }
    }
    out.push_back(s);
  }
  return out;
}

TEST(Pm3dQuadrangles, ScansOfUnequalLengthFlushAndTriangles) {
  struct Case {
    std::vector<std::string> settings;
    std::vector<int> counts;
    std::vector<std::string> corners;
  } const cases[] = {
      // A (first) is the long scan of 5, B the short one of 3.
      {{"set pm3d flush begin"}, {5, 3}, {"0:0 1:0 1:1 0:1", "0:1 1:1 1:2 0:2"}},
      {{"set pm3d flush end"}, {5, 3}, {"0:2 1:0 1:1 0:3", "0:3 1:1 1:2 0:4"}},
      {{"set pm3d flush center"}, {5, 3}, {"0:1 1:0 1:1 0:2", "0:2 1:1 1:2 0:3"}},
      {{"set pm3d flush begin", "set pm3d ftriangles"},
       {5, 3},
       {"0:0 1:0 1:1 0:1", "0:1 1:1 1:2 0:2", "0:2 1:2 1:2 0:3", "0:3 1:2 1:2 0:4"}},
      {{"set pm3d flush end", "set pm3d ftriangles"},
       {5, 3},
       {"0:0 1:0 1:0 0:1", "0:1 1:0 1:0 0:2", "0:2 1:0 1:1 0:3", "0:3 1:1 1:2 0:4"}},
      {{"set pm3d flush center", "set pm3d ftriangles"},
       {3, 5},  // now A is the short scan
       {"0:0 1:0 1:1 0:0", "0:0 1:1 1:2 0:1", "0:1 1:2 1:3 0:2", "0:2 1:3 1:4 0:2"}},
      // A single point against a scan: only triangles, all meeting at it.
      {{"set pm3d ftriangles"}, {1, 3}, {"0:0 1:0 1:1 0:0", "0:0 1:1 1:2 0:0"}},
      {{}, {1, 3}, {}},
      // An empty scan gives nothing, also with triangles.
      {{"set pm3d ftriangles"}, {0, 3}, {}},
  };
  for (Case const& c : cases) {
    Grid g = IndexGrid(c.counts);
    std::vector<std::string> lines = {"set pm3d scansforward"};
    lines.insert(lines.end(), c.settings.begin(), c.settings.end());
    StyleRun const r = DrawStyle(lines, [&] {
      MapPage();
      zplot::pm3d_draw_one(&g.sp);
    });
    ASSERT_TRUE(r.ok) << r.diagnostics;
    EXPECT_EQ(CornerIndices(Quads(r.calls)), c.corners) << c.settings.back();
  }
}

TEST(Pm3dQuadrangles, ClipFourOrOne) {
  using zplot::INRANGE;
  using zplot::OUTRANGE;
  using zplot::UNDEFINED;
  struct Case {
    char const* what;
    std::vector<std::vector<zplot::coord_type>> types;
    int with_four, with_one;
  } const cases[] = {
      {"all in", {{INRANGE, INRANGE}, {INRANGE, INRANGE}}, 1, 1},
      {"three out, one in", {{OUTRANGE, INRANGE}, {OUTRANGE, OUTRANGE}}, 0, 1},
      {"four out", {{OUTRANGE, OUTRANGE}, {OUTRANGE, OUTRANGE}}, 0, 0},
      {"one undefined", {{INRANGE, INRANGE}, {UNDEFINED, INRANGE}}, 0, 0},
  };
  for (Case const& c : cases)
    for (char const* clip : {"clip4in", "clip1in"}) {
      Grid g = IndexGrid({2, 2}, c.types);
      StyleRun const r = DrawStyle({std::string("set pm3d ") + clip}, [&] {
        MapPage();
        zplot::pm3d_draw_one(&g.sp);
      });
      ASSERT_TRUE(r.ok) << r.diagnostics;
      EXPECT_EQ(int(Quads(r.calls).size()), clip[4] == '4' ? c.with_four : c.with_one) << c.what << " " << clip;
    }
}

TEST(Pm3dQuadrangles, AutomaticInterpolationSteps) {
  // 21 scans of 10 in-range points: 200 / 10 + 1 = 21 steps along a scan,
  // 200 / 20 + 1 = 11 between scans (the last scan is not counted).
  Grid g = IndexGrid(std::vector<int>(21, 10));
  for (auto& scan : g.scans)
    for (auto& p : scan) p.x *= 0.5, p.y *= 0.25;
  StyleRun r = DrawStyle({"set pm3d interpolate 0,0"}, [&] {
    MapPage();
    zplot::pm3d_draw_one(&g.sp);
  });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(Quads(r.calls).size(), 20u * 9u * 21u * 11u);
  // A budget of its own: -40 gives 40 / 10 + 1 = 5 and 40 / 20 + 1 = 3.
  r = DrawStyle({"set pm3d interpolate -40,-40"}, [&] {
    MapPage();
    zplot::pm3d_draw_one(&g.sp);
  });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(Quads(r.calls).size(), 20u * 9u * 5u * 3u);

  // Only the last scan in range: nothing to share the budget over, one step.
  using zplot::INRANGE;
  using zplot::OUTRANGE;
  Grid last = IndexGrid({3, 3, 3}, {{OUTRANGE, OUTRANGE, OUTRANGE}, {OUTRANGE, OUTRANGE, OUTRANGE}, {INRANGE, INRANGE, INRANGE}});
  r = DrawStyle({"set pm3d interpolate 0,0 clip1in"}, [&] {
    MapPage();
    zplot::pm3d_draw_one(&last.sp);
  });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(Quads(r.calls).size(), 2u);
}

std::size_t gCounted = 0;

TEST(Pm3dQuadrangles, TooManyQuadranglesIsRefusedBeforeDrawing) {
  struct Case {
    std::vector<std::string> settings;
    std::size_t drawn;  // 0: refused
  } const cases[] = {
      {{"set pm3d interpolate 10000,10000"}, 0},
      {{"set pm3d interpolate 10000,10000 depthorder"}, 0},
      {{"set pm3d interpolate -2147483647,-2147483647"}, 0},
      {{"set pm3d interpolate 2147483647,1"}, 0},
      {{"set pm3d interpolate 2000,2001"}, 0},
      {{"set pm3d interpolate 2000,2000"}, 4000000},  // the most one pass may make
  };
  for (Case const& c : cases) {
    Grid g = HeightGrid({{1, 2}, {3, 4}});
    gCounted = 0;
    StyleRun const r = DrawStyle(c.settings, [&] {
      Page(60, 30);
      // Count instead of recording: millions of quadrangles.
      zplot::term->filled_polygon = [](int, zplot::corner_point*) { ++gCounted; };
      zplot::term->set_color = nullptr;
      zplot::pm3d_draw_one(&g.sp);
      zplot::pm3d_depth_queue_flush();
    });
    EXPECT_EQ(r.ok, c.drawn > 0) << c.settings[0];
    EXPECT_EQ(gCounted, c.drawn) << c.settings[0];
    if (c.drawn == 0) {
      EXPECT_NE(r.diagnostics.find("pm3d: too many quadrangles (reduce the interpolation)"), std::string::npos)
          << r.diagnostics;
    }
  }
}

TEST(Pm3dQuadrangles, BadCornerRuleAndNoFilledPolygons) {
  Grid g = HeightGrid({{1, 2}, {3, 4}});
  StyleRun r = DrawStyle({}, [&] {
    Page(60, 30);
    zplot::pm3d.corners2color = 9;
    zplot::pm3d_draw_one(&g.sp);
  });
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.diagnostics.find("cannot be here"), std::string::npos) << r.diagnostics;

  // A terminal without filled polygons gets nothing, not even contours.
  zplot::contour_line level;
  std::vector<zplot::coordinate> ring = {P(1, 1, 2), P(4, 1, 2), P(4, 4, 2)};
  level.coords = ring.data();
  level.num_pts = 3;
  level.new_level = true;
  g.sp.contours = &level;
  zptest::recorder_options no_fill;
  no_fill.fill = false;
  r = DrawGrid({"set contour both", "set pm3d at bstC"}, g, false, 60, 30, no_fill);
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_TRUE(r.calls.empty()) << zptest::Joined(r.calls);
}

TEST(Pm3dQuadrangles, WhereLettersInOrder) {
  Grid g = HeightGrid(kHeights);
  auto pass = [&](char const* at) {
    StyleRun const r = DrawGrid({"set pm3d scansforward", std::string("set pm3d at ") + at}, g);
    EXPECT_TRUE(r.ok) << r.diagnostics;
    return Quads(r.calls);
  };
  auto const b = pass("b"), s = pass("s"), t = pass("t"), bst = pass("bst"), ss = pass("ss");
  ASSERT_EQ(b.size(), 6u);
  auto joined = [](std::vector<std::vector<Quad>> parts) {
    std::vector<std::vector<std::pair<int, int>>> out;
    for (auto const& p : parts)
      for (auto const& q : p) out.push_back(q.corners);
    return out;
  };
  EXPECT_EQ(joined({bst}), joined({b, s, t}));
  EXPECT_EQ(joined({ss}), joined({s, s}));
  EXPECT_NE(joined({b}), joined({t}));
  // The surface's own letters win over the settings' unless empty.
  std::snprintf(g.sp.pm3d_where, sizeof g.sp.pm3d_where, "t");
  EXPECT_EQ(joined({pass("b")}), joined({t}));
}

TEST(Pm3dScanOrder, DirectionsAndAutomaticOrder) {
  // Scans made at y = 0, 3, 6, 9 (the record lists y = 9 first).
  auto grid = [] {
    std::vector<std::vector<zplot::coordinate>> scans;
    for (int k = 0; k < 4; ++k) {
      scans.emplace_back();
      for (int i = 0; i < 5; ++i) scans.back().push_back(P(2.0 * i, 3.0 * k, 0));
    }
    return scans;
  };
  struct Case {
    char const* setting;
    double rot_z;
    std::vector<double> ys;  // y of the scans in drawing order
    bool invert;
  } const cases[] = {
      {"set pm3d scansforward", 30, {0, 3, 6, 9}, false},
      {"set pm3d scansbackward", 30, {9, 6, 3, 0}, false},
      {"set pm3d depthorder", 30, {9, 6, 3, 0}, false},
      // At rot_z 30 the view depth grows with x and falls with y: the far
      // scans (large y) first, each walked from x = 0.
      {"set pm3d scansautomatic", 30, {9, 6, 3, 0}, false},
      // Turned half round: small y is far, and x = 0 is the near end.
      {"set pm3d scansautomatic", 210, {0, 3, 6, 9}, true},
  };
  for (Case const& c : cases) {
    Grid g(grid());
    zplot::pm3d_scan_order order;
    auto const r = zptest::RunEngine([&] {
      zptest::RunScript({c.setting});
      Page(60, c.rot_z);
      order = zplot::pm3d_rearrange_part(g.sp.iso_curves, g.sp.iso_count);
    });
    std::vector<double> ys;
    for (auto const* s : order.scans) ys.push_back(s->points[0].y);
    EXPECT_EQ(ys, c.ys) << c.setting << " " << c.rot_z;
    EXPECT_EQ(order.invert, c.invert) << c.setting << " " << c.rot_z;
  }
  // A chain shorter than its count, and crossing curves after iso_count.
  Grid g(grid(), 2);
  zplot::pm3d_scan_order first, second;
  zptest::RunEngine([&] {
    zptest::RunScript({"set pm3d scansbackward"});
    Page(60, 30);
    zplot::pm3d_rearrange_scan_array(&g.sp, &first, &second);
    EXPECT_EQ(zplot::pm3d_rearrange_part(g.sp.iso_curves, 10).scans.size(), 4u);
  });
  ASSERT_EQ(first.scans.size(), 2u);
  ASSERT_EQ(second.scans.size(), 2u);
  EXPECT_EQ(first.scans[0]->points[0].y, 9);
  EXPECT_EQ(second.scans[1]->points[0].y, 0);
}

TEST(Pm3dDepthQueue, FlushDrawsFarthestFirstAndEmptiesTheQueue) {
  OracleCase c;
  c.depth = true;
  std::size_t before_flush = 99;
  Grid a = HeightGrid(kHeights);
  StyleRun r = DrawStyle(Settings(c), [&] {
    Page(60, 30);
    zplot::pm3d_depth_queue_clear();
    zplot::pm3d_draw_one(&a.sp);
    before_flush = zptest::gStyleCalls.size();
    zplot::pm3d_depth_queue_flush();
    zplot::pm3d_depth_queue_flush();  // the first emptied the queue
  });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(before_flush, 0u);  // not even a colour before the flush
  ExpectSameQuads(Quads(r.calls), Oracle({c}, kHeights)[0], "depth order");

  // Quadrangles of two surfaces come out together, sorted across both: a
  // quadrangle in the near corner of the box (large x, small y at rot_z 30)
  // queued first is drawn last.
  Grid near = HeightGrid({{5, 5}, {5, 5}});
  for (auto& scan : near.scans)
    for (auto& p : scan) p.x += 7, p.y -= 2;
  r = DrawStyle(Settings(c), [&] {
    Page(60, 30);
    zplot::pm3d_depth_queue_clear();
    zplot::pm3d_draw_one(&near.sp);
    zplot::pm3d_draw_one(&a.sp);
    zplot::pm3d_depth_queue_flush();
  });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  auto const both = Quads(r.calls);
  ASSERT_EQ(both.size(), 7u);
  EXPECT_NEAR(both.back().gray, 0.7, 1e-6);  // drawn last, the nearest: z 5 gives (5 + 2) / 10

  // Outside depth order the quadrangles go out at once and the flush draws nothing.
  Grid d = HeightGrid(kHeights);
  r = DrawGrid({"set pm3d scansforward"}, d, true);
  EXPECT_EQ(Quads(r.calls).size(), 6u);
}

TEST(Pm3dDepthQueue, NothingQueuedReachesTheNextRun) {
  Grid g = HeightGrid(kHeights);
  StyleRun r = DrawGrid({"set pm3d depthorder"}, g, false);  // queued, never flushed
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_TRUE(Quads(r.calls).empty());
  {
    zplot::engine_session session;  // a chart script's run ends
    session.run_script({});
  }
  r = DrawStyle({"set pm3d depthorder"}, [&] {
    Page(60, 30);
    zplot::pm3d_depth_queue_flush();
  });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_TRUE(Quads(r.calls).empty());
}

TEST(Pm3dFilledContours, LevelsOnTheSurfaceThenTheBase) {
  // Two levels: z 2 (two polygons) and z 6 (one).
  std::vector<zplot::coordinate> r1 = {P(1, 1, 2), P(3, 1, 2), P(3, 3, 2)};
  std::vector<zplot::coordinate> r2 = {P(6, 6, 2), P(8, 6, 2), P(8, 8, 2), P(6, 8, 2)};
  std::vector<zplot::coordinate> r3 = {P(2, 5, 6), P(4, 5, 6), P(4, 7, 6)};
  zplot::contour_line l1, l2, l3;
  l1.coords = r1.data();
  l1.num_pts = 3;
  l1.new_level = true;
  l2.coords = r2.data();
  l2.num_pts = 4;
  l3.coords = r3.data();
  l3.num_pts = 3;
  l3.new_level = true;
  l1.next = &l2;
  l2.next = &l3;
  auto map = [](double x, double y) {
    return std::to_string(int(500 + 300 * ((x * 0.2 - 1) * 0.5))) + "," +
           std::to_string(int(400 + 250 * ((y * 0.2 - 1) * 0.5)));
  };
  for (bool const from_column : {false, true}) {
    Grid g = HeightGrid({{1, 2}, {3, 4}});
    g.sp.contours = &l1;
    g.sp.color_from_column = from_column;  // the level's z colours it all the same
    StyleRun const r = DrawStyle({"set contour both", "set pm3d at C"}, [&] {
      MapPage();
      zplot::pm3d_draw_one(&g.sp);
    });
    ASSERT_TRUE(r.ok) << r.diagnostics;
    std::vector<std::string> const level = {"gray 0.4",
                                            "polygon 1601 " + map(1, 1) + " " + map(3, 1) + " " + map(3, 3),
                                            "polygon 1601 " + map(6, 6) + " " + map(8, 6) + " " + map(8, 8) + " " + map(6, 8),
                                            "gray 0.8",
                                            "polygon 1601 " + map(2, 5) + " " + map(4, 5) + " " + map(4, 7)};
    std::vector<std::string> want = level;
    want.insert(want.end(), level.begin(), level.end());  // the surface, then the base
    std::vector<std::string> drawn;
    for (auto const& c : r.calls)
      if (c.rfind("gray", 0) == 0 || c.rfind("polygon", 0) == 0) drawn.push_back(c);
    EXPECT_EQ(drawn, want) << from_column;
  }

  // In a turned view the base copy lies at base_z, the surface copy at the level.
  Grid g = HeightGrid({{1, 2}, {3, 4}});
  g.sp.contours = &l3;
  l3.next = nullptr;
  int x_surface = 0, y_surface = 0, x_base = 0, y_base = 0;
  StyleRun const r = DrawStyle({"set contour both", "set pm3d at bC"}, [&] {
    Page(60, 30);
    zplot::map3d_xy(2, 5, 6, &x_surface, &y_surface);
    zplot::map3d_xy(2, 5, -5, &x_base, &y_base);
    zplot::pm3d_draw_one(&g.sp);
  });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  auto const polys = zptest::Only(r.calls, "polygon");
  ASSERT_EQ(polys.size(), 3u);  // the bottom quadrangle, then the level twice
  EXPECT_EQ(polys[1].rfind("polygon 1601 " + std::to_string(x_surface) + "," + std::to_string(y_surface) + " ", 0), 0u)
      << polys[1];
  EXPECT_EQ(polys[2].rfind("polygon 1601 " + std::to_string(x_base) + "," + std::to_string(y_base) + " ", 0), 0u)
      << polys[2];
}

TEST(Pm3dFilledQuadrangles, OutlineStyleAndFillStyle) {
  Grid g = HeightGrid({{1, 2}, {3, 4}});
  int fill_style = 0;
  StyleRun const r = DrawStyle({"set style line 3 lc rgb 'red'", "set pm3d hidden3d 3 scansforward",
                                "set style fill solid 0.5"},
                               [&] {
                                 MapPage();
                                 fill_style = zplot::style_from_fill(&zplot::default_fillstyle);
                                 zplot::pm3d_draw_one(&g.sp);
                               });
  EXPECT_NE(fill_style, 0);
  ASSERT_TRUE(r.ok) << r.diagnostics;
  auto map = [](double x, double y) {
    return std::to_string(int(500 + 300 * ((x * 0.2 - 1) * 0.5))) + "," +
           std::to_string(int(400 + 250 * ((y * 0.2 - 1) * 0.5)));
  };
  std::vector<std::string> drawn;
  for (auto const& c : r.calls)
    if (c.rfind("polygon", 0) == 0 || c.rfind("move", 0) == 0 || c.rfind("vector", 0) == 0 || c.rfind("rgb", 0) == 0)
      drawn.push_back(c);
  // Corners A0 B0 B1 A1, outlined back from A0 through A1, B1, B0.
  std::string const a0 = map(1, 2), b0 = map(1, 5), b1 = map(3, 5), a1 = map(3, 2);
  std::string const fill = std::to_string(fill_style);
  std::vector<std::string> const want = {"polygon " + std::string(fill) + " " + a0 + " " + b0 + " " + b1 + " " + a1,
                                         "rgb ff0000",
                                         "move " + a0, "vector " + a1, "move " + a1, "vector " + b1,
                                         "move " + b1, "vector " + b0, "move " + b0, "vector " + a0};
  EXPECT_EQ(drawn, want) << zptest::Joined(r.calls);
}

TEST(Pm3dFilledQuadrangles, PolygonsIn3dCoordinates) {
  std::vector<zplot::coordinate> pts = {P(1, 1, 2), P(5, 1, 8), P(5, 5, -3)};
  std::vector<std::pair<int, int>> own, fixed;
  StyleRun const r = DrawStyle({}, [&] {
    Page(60, 30);
    for (auto const& p : pts) {
      int x = 0, y = 0;
      zplot::map3d_xy(p.x, p.y, p.z, &x, &y);
      own.emplace_back(x, y);
      zplot::map3d_xy(p.x, p.y, 7, &x, &y);
      fixed.emplace_back(x, y);
    }
    zplot::filled_polygon_3dcoords(3, pts.data());
    zplot::filled_polygon_3dcoords_zfixed(3, pts.data(), 7);
    zplot::filled_polygon_3dcoords(0, pts.data());
  });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  auto const quads = Quads(r.calls);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].corners, own);
  EXPECT_EQ(quads[1].corners, fixed);
  EXPECT_EQ(r.calls[0].rfind("polygon 1601 ", 0), 0u);
}

TEST(Pm3dLines, SegmentsInThePaletteColourOfTheirEnds) {
  struct Case {
    char const* what;
    double rot_z;
    bool from_column;
    std::vector<std::string> want;
  };
  auto at = [](char const* what, double x, double y, double z, double rot_z) {
    int tx = 0, ty = 0;
    Page(60, rot_z);
    zplot::map3d_xy(x, y, z, &tx, &ty);
    return std::string(what) + " " + std::to_string(tx) + "," + std::to_string(ty);
  };
  for (bool const from_column : {false, true})
    for (double const rot_z : {30.0, 210.0}) {
      // One scan along x; colours (z + 2) / 10 from z, or the colour slot.
      // Made first, the crossing curve lies after the iso curve in the list.
      Grid g({{P(1, 8, 0), P(9, 8, 0)},
              {P(1, 5, 0, zplot::INRANGE, 3), P(5, 5, 4, zplot::INRANGE, 5), P(9, 5, 8, zplot::INRANGE, 8)}},
             1);
      g.sp.color_from_column = from_column;
      std::vector<std::string> want;
      std::vector<std::string> drawn;
      StyleRun const r = DrawStyle({"set pm3d scansautomatic"}, [&] {
        if (rot_z < 100) {
          double const g1 = from_column ? (3 + 5) * 0.5 : (0 + 4) * 0.5, g2 = from_column ? (5 + 8) * 0.5 : (4 + 8) * 0.5;
          char a[32], b[32];
          std::snprintf(a, sizeof a, "gray %.6g", (g1 + 2) / 10);
          std::snprintf(b, sizeof b, "gray %.6g", (g2 + 2) / 10);
          want = {a, at("move", 1, 5, 0, rot_z), at("vector", 5, 5, 4, rot_z),
                  b, at("move", 5, 5, 4, rot_z), at("vector", 9, 5, 8, rot_z)};
        } else {
          // Walked from the near end: the same segments backwards.
          double const g2 = from_column ? (8 + 5) * 0.5 : (8 + 4) * 0.5, g1 = from_column ? (5 + 3) * 0.5 : (4 + 0) * 0.5;
          char a[32], b[32];
          std::snprintf(a, sizeof a, "gray %.6g", (g2 + 2) / 10);
          std::snprintf(b, sizeof b, "gray %.6g", (g1 + 2) / 10);
          want = {a, at("move", 9, 5, 8, rot_z), at("vector", 5, 5, 4, rot_z),
                  b, at("move", 5, 5, 4, rot_z), at("vector", 1, 5, 0, rot_z)};
        }
        zptest::gStyleCalls.clear();
        Page(60, rot_z);
        zplot::plot3d_lines_pm3d(&g.sp);
      });
      ASSERT_TRUE(r.ok) << r.diagnostics;
      for (auto const& c : r.calls)
        if (c.rfind("gray", 0) == 0 || c.rfind("move", 0) == 0 || c.rfind("vector", 0) == 0) drawn.push_back(c);
      // Each segment is clipped on its own (a move and a vector), its colour set first.
      ASSERT_GE(drawn.size(), 6u) << zptest::Joined(r.calls);
      drawn.resize(6);  // then the crossing curve
      EXPECT_EQ(drawn, want) << from_column << " " << rot_z;
    }

  // A fixed RGB colour draws the plain lines in it.
  Grid g({{P(1, 5, 0), P(5, 5, 4)}});
  StyleRun const r = DrawStyle({}, [&] {
    Page(60, 30);
    g.sp.lp_properties.pm3d_color.type = zplot::TC_RGB;
    g.sp.lp_properties.pm3d_color.lt = 0x00ff00;
    zplot::plot3d_lines_pm3d(&g.sp);
  });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_TRUE(zptest::Only(r.calls, "gray").empty());
  EXPECT_EQ(zptest::Only(r.calls, "rgb"), std::vector<std::string>{"rgb 00ff00"});
  EXPECT_EQ(zptest::Only(r.calls, "vector").size(), 1u);
}

}  // namespace

namespace {

TEST(Pm3dSplot, TheCommandEndsWithTheSizeErrorAndTheNextRunWorks) {
  auto const r = zptest::RunScript({"reset", "set terminal cairo", "set isosamples 3,3",
                                    "set pm3d interpolate 10000,10000 depthorder",
                                    "splot [0:1][0:1] x*y with pm3d"});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.diagnostics.find("pm3d: too many quadrangles (reduce the interpolation)"), std::string::npos)
      << r.diagnostics;
  auto const next = zptest::RunScript({"set pm3d interpolate 1,1", "splot [0:1][0:1] x*y with pm3d", "reset"});
  EXPECT_TRUE(next.ok) << next.diagnostics;
  zptest::RunEngine([] { zplot::is_3d_plot = false; });
}

}  // namespace

namespace {

constexpr int kPngWidth = 400, kPngHeight = 300;

class Pm3dCairoPage : public zrtest::FolderTest {
 protected:
  // The last plot stays a 3D one for replot and refresh; later tests expect
  // the 2D start.
  void TearDown() override {
    zptest::RunEngine([] { zplot::is_3d_plot = false; });
  }
  std::string Page(std::vector<std::string> lines) {
    // Settings outlive a session: each page starts from "reset".
    lines.insert(lines.begin(), {"reset", "set terminal cairo", "unset key", "unset colorbox", "unset border", "unset xtics",
                                 "unset ytics", "unset ztics", "set cbrange [0:10]"});
    std::string const png = mDir + "/page.png";
    zptest::CairoPagePng(lines, png, kPngWidth, kPngHeight);
    return png;
  }
};

TEST_F(Pm3dCairoPage, MapQuadrangleShowsThePaletteColourOfEachCornerRule) {
  ZR_REQUIRE_TOOL("convert");
  ZR_REQUIRE_TOOL("python3");
  // One quadrangle; scans forward, c1 (0,0) 1, c2 (1,0) 3, c3 (0,1) 6, c4
  // (1,1) 9; backward the scans trade places.
  std::string const data = Write("quad.dat", "0 0 1\n1 0 3\n\n0 1 6\n1 1 9\n");
  struct Case {
    char const* rule;
    double value;
    char const* direction = "scansforward";
  } const cases[] = {{"c1", 1}, {"c2", 3}, {"c3", 6}, {"c4", 9}, {"mean", 4.75},
                     {"geomean", std::pow(162.0, 0.25)}, {"median", 4.5}, {"min", 1}, {"max", 9},
                     {"c1", 6, "scansbackward"}, {"c4", 3, "scansbackward"}};
  std::vector<double> grays;
  for (Case const& c : cases) grays.push_back(c.value / 10);
  auto const want = zptest::IntsOf(zptest::DefaultPaletteRgb(grays, mDir + "/palette.py"));
  ASSERT_EQ(want.size(), 3 * std::size(cases));
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    std::string const png = Page({"set view map", std::string("set pm3d ") + cases[k].direction,
                                  std::string("set pm3d corners2color ") + cases[k].rule,
                                  "splot '" + data + "' with pm3d"});
    auto const got = zptest::IntsOf(zptest::ProbePng(png, {{kPngWidth / 2, kPngHeight / 2}, {kPngWidth / 2 - 20, kPngHeight / 2 + 15}}));
    ASSERT_EQ(got.size(), 6u) << cases[k].rule;
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[3 * k + i % 3], 2) << cases[k].rule << " component " << i;
  }
}

TEST_F(Pm3dCairoPage, InDepthOrderTheNearerOfTwoSurfacesShows) {
  ZR_REQUIRE_TOOL("convert");
  ZR_REQUIRE_TOOL("python3");
  // Two planes over the same square seen from above at 60 degrees: the upper
  // one (z 5.5) is nearer. Named first, it is overpainted by the lower one in
  // scan order; in depth order it shows.
  std::string const top = Write("top.dat", "0 0 5.5\n1 0 5.5\n\n0 1 5.5\n1 1 5.5\n");
  std::string const bottom = Write("bottom.dat", "0 0 4.5\n1 0 4.5\n\n0 1 4.5\n1 1 4.5\n");
  auto const want = zptest::IntsOf(zptest::DefaultPaletteRgb({0.55, 0.45}, mDir + "/palette.py"));
  ASSERT_EQ(want.size(), 6u);
  for (char const* order : {"depthorder", "scansautomatic"}) {
    std::string const png = Page({"set zrange [0:10]", std::string("set pm3d ") + order,
                                  "splot '" + top + "' with pm3d, '" + bottom + "' with pm3d"});
    auto const got = zptest::IntsOf(zptest::ProbePng(png, {{kPngWidth / 2, kPngHeight / 2}}));
    ASSERT_EQ(got.size(), 3u);
    std::size_t const shown = order[0] == 'd' ? 0 : 3;
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[shown + i], 2) << order << " component " << i;
  }
}

}  // namespace
