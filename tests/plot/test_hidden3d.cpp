// Hidden-line removal: surfaces built by hand on a flat view (view z is the
// data z, larger nearer), lines drawn through it on a recording row, and the
// option texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "TerminalTestSupport.h"
#include "plot/data/surface_records.h"
#include "plot/language/engine_session.h"
#include "plot/language/error.h"
#include "plot/render/axis.h"
#include "plot/render/graph3d_project.h"
#include "plot/render/hidden3d.h"
#include "plot/render/term.h"
#include "plot/render/term_draw.h"
#include "plot/render/term_layer.h"

namespace {

using zptest::RunEngine;
using zptest::RunScript;

std::vector<std::string> gCalls;

zplot::term_entry Recorder() {
  zplot::term_entry t = zptest::RecordingRow();
  t.pointsize = [](double) {};
  t.linewidth = [](double) {};
  t.linetype = [](int lt) { gCalls.push_back("lt " + std::to_string(lt)); };
  t.move = [](unsigned x, unsigned y) { gCalls.push_back("move " + std::to_string(x) + "," + std::to_string(y)); };
  t.vector = [](unsigned x, unsigned y) { gCalls.push_back("vector " + std::to_string(x) + "," + std::to_string(y)); };
  t.point = [](unsigned x, unsigned y, int n) {
    gCalls.push_back("point " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(n));
  };
  return t;
}

// Data x and y over [0:10] map to view [-1:1], z over [0:10] likewise, with
// no rotation; terminal x = 500 + 100 view x, y = 400 + 100 view y.
void FlatView() {
  using namespace zplot;
  for (int a : {FIRST_X_AXIS, FIRST_Y_AXIS, FIRST_Z_AXIS}) {
    axis_array[a].min = 0;
    axis_array[a].max = 10;
  }
  floor_z = 0;
  ceiling_z = 10;
  xscale3d = yscale3d = zscale3d = 0.2;
  xcenter3d = ycenter3d = zcenter3d = 0;
  xmiddle = 500;
  ymiddle = 400;
  xscaler = yscaler = 100;
  mat_unit(trans_mat);
}

// A grid surface of `rows` curves given point by point (x, y, z each).
struct Grid {
  std::vector<std::vector<zplot::coordinate>> curves;
};

zplot::surface_points* MakeSurface(Grid const& g, int style = zplot::LINES, int line_type = 0) {
  using namespace zplot;
  int const n = static_cast<int>(g.curves[0].size());
  int const m = static_cast<int>(g.curves.size());
  surface_points* sp = sp_alloc(n, 0, 0, m);
  sp->plot_type = DATA3D;
  sp->plot_style = style;
  sp->grid_topology = true;
  sp->iso_count = m;
  sp->lp_properties.l_type = line_type;
  iso_curve* c = sp->iso_curves;
  for (int j = 0; j < m; ++j, c = c->next) {
    c->p_count = n;
    for (int i = 0; i < n; ++i) c->points[i] = g.curves[static_cast<size_t>(j)][static_cast<size_t>(i)];
  }
  return sp;
}

zplot::coordinate Pt(double x, double y, double z, zplot::coord_type t = zplot::INRANGE) {
  zplot::coordinate c;
  c.x = x;
  c.y = y;
  c.z = z;
  c.type = t;
  return c;
}

// The square [2:8]^2 at height z as one quadrangle, its first curve at y 2;
// `flip` walks the curves the other way round (the back side faces us).
Grid Square(double z, bool flip = false) {
  Grid g;
  g.curves.push_back({Pt(2, 2, z), Pt(8, 2, z)});
  g.curves.push_back({Pt(2, 8, z), Pt(8, 8, z)});
  if (flip) std::swap(g.curves[0], g.curves[1]);
  return g;
}

using zptest::Recorded;

// After "reset" and the lines: the mesh of `surfaces` drawn, then `after`.
Recorded Draw(std::vector<std::string> lines, std::vector<Grid> const& surfaces, std::function<void()> const& after,
              int style = zplot::LINES) {
  lines.insert(lines.begin(), "reset");
  Recorded out;
  auto const set = RunScript(lines);
  EXPECT_TRUE(set.ok) << set.diagnostics;
  gCalls.clear();
  zplot::surface_points* chain = nullptr;
  for (auto it = surfaces.rbegin(); it != surfaces.rend(); ++it) {
    zplot::surface_points* sp = MakeSurface(*it, style, static_cast<int>(surfaces.rend() - it) - 1);
    sp->next = chain;
    chain = sp;
  }
  auto const r = RunEngine([&] {
    zplot::term_entry row = Recorder();
    zptest::ScopedTerminal const recording(&row);
    zplot::canvas = zplot::bounding_box{0, 999, 0, 999};
    zplot::plot_bounds = zplot::canvas;
    FlatView();
    zplot::init_hidden_line_removal();
    zplot::reset_hidden_line_removal();
    if (chain) zplot::plot3d_hidden(chain, static_cast<int>(surfaces.size()));
    gCalls.push_back("--");
    if (after) after();
    zplot::term_hidden_line_removal();
  });
  zplot::sp_free(chain);
  RunScript({"reset"});
  out.ok = r.ok;
  out.diagnostics = r.diagnostics;
  out.calls = gCalls;
  return out;
}

// The segments drawn after the mesh, as "x1,y1-x2,y2".
std::vector<std::string> Segments(std::vector<std::string> const& calls, bool mesh = false) {
  std::vector<std::string> out;
  bool in = mesh;
  std::string from;
  for (auto const& c : calls) {
    if (c == "--") {
      if (mesh) break;
      in = true;
      continue;
    }
    if (!in) continue;
    if (c.rfind("move ", 0) == 0) from = c.substr(5);
    if (c.rfind("vector ", 0) == 0) out.push_back(from + "-" + c.substr(7));
  }
  return out;
}

void Line(double x1, double y1, double z1, double x2, double y2, double z2, int lt = 5) {
  zplot::mesh_vertex a, b;
  zplot::map3d_xyz(x1, y1, z1, &a);
  zplot::map3d_xyz(x2, y2, z2, &b);
  static zplot::lp_style_type lp;
  lp = zplot::lp_style_type{};
  lp.l_type = lt;
  zplot::draw_line_hidden(&a, &b, &lp);
}

using Segs = std::vector<std::string>;

TEST(Hidden3d, LineBehindAPlaneIsCutWhereCoveredAndWholeInFront) {
  auto const r = Draw({"set hidden3d"}, {Square(5)}, [] {
    Line(0, 5, 2, 10, 5, 2);  // behind: the part over [2:8] is hidden
    Line(0, 2.5, 8, 10, 2.5, 8);      // in front: whole
    Line(2.5, 7.5, 5, 7.5, 7.5, 5);  // on the surface: not hidden by it
  });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(Segments(r.calls), (Segs{"400,400-440,400", "560,400-600,400", "400,350-600,350", "450,450-550,450"}));
}

TEST(Hidden3d, NoTrianglesDrawsStraightAndAnOpenMeshHidesNothing) {
  auto const r = Draw({"set hidden3d"}, {}, [] { Line(0, 5, 2, 10, 5, 2); });
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(Segments(r.calls), (Segs{"400,400-600,400"}));
}

TEST(Hidden3d, MeshLinesFollowTheTrianglePattern) {
  // One quadrangle: four sides along and across, one diagonal (8,8)-(2,2).
  auto const all = Draw({"set hidden3d trianglepattern 7"}, {Square(5)}, {});
  ASSERT_TRUE(all.ok) << all.diagnostics;
  EXPECT_EQ(Segments(all.calls, true).size(), 5u);
  auto const none = Draw({"set hidden3d trianglepattern 0"}, {Square(5)}, [] { Line(0, 5, 2, 10, 5, 2); });
  ASSERT_TRUE(none.ok) << none.diagnostics;
  EXPECT_TRUE(Segments(none.calls, true).empty());
  EXPECT_EQ(Segments(none.calls), (Segs{"400,400-440,400", "560,400-600,400"}));
  auto const sides = Draw({"set hidden3d"}, {Square(5)}, {});
  EXPECT_EQ(Segments(sides.calls, true).size(), 4u);
}

std::vector<std::string> LineTypes(std::vector<std::string> const& calls) {
  std::vector<std::string> out;
  for (auto const& c : calls) {
    if (c == "--") break;
    if (c.rfind("lt ", 0) == 0) out.push_back(c);
  }
  return out;
}

TEST(Hidden3d, BackSideTakesTheOffsetLineType) {
  auto const front = Draw({"set hidden3d"}, {Square(5)}, {});
  for (auto const& lt : LineTypes(front.calls)) EXPECT_EQ(lt, "lt 0");
  auto const back = Draw({"set hidden3d offset 3"}, {Square(5, true)}, {});
  ASSERT_FALSE(LineTypes(back.calls).empty());
  for (auto const& lt : LineTypes(back.calls)) EXPECT_EQ(lt, "lt 3");
  auto const same = Draw({"set hidden3d offset 0"}, {Square(5, true)}, {});
  for (auto const& lt : LineTypes(same.calls)) EXPECT_EQ(lt, "lt 0");
}

TEST(Hidden3d, OneLeftOutCornerKeepsATriangleUnlessNoAltDiagonal) {
  for (int corner : {0, 3}) {
    Grid g = Square(5);
    g.curves[static_cast<size_t>(corner / 2)][static_cast<size_t>(corner % 2)].type = zplot::OUTRANGE;
    // Corner (2,2) out: the triangle above x + y = 10 stays; corner (8,8)
    // out: the one below it.
    auto const behind = [corner] {
      if (corner == 0)
        Line(0, 7, 2, 10, 7, 2);
      else
        Line(0, 3, 2, 10, 3, 2);
    };
    auto const alt = Draw({"set hidden3d"}, {g}, behind);
    ASSERT_TRUE(alt.ok) << alt.diagnostics;
    if (corner == 0)
      EXPECT_EQ(Segments(alt.calls), (Segs{"400,440-460,440", "560,440-600,440"}));
    else  // view coordinates of 3 and 7 truncate toward the middle
      EXPECT_EQ(Segments(alt.calls), (Segs{"400,361-440,361", "539,361-600,361"}));
    auto const plain = Draw({"set hidden3d noaltdiagonal"}, {g}, behind);
    ASSERT_TRUE(plain.ok) << plain.diagnostics;
    EXPECT_EQ(Segments(plain.calls).size(), 1u) << corner;
  }
}

TEST(Hidden3d, NearerSurfaceHidesTheMeshBehind) {
  // A small square in front hides the middle of the far square's sides
  // at x 2 and 8? It covers [4:6]^2 only, so it hides the far diagonal's
  // middle.
  Grid nearer;
  nearer.curves.push_back({Pt(4, 4, 9), Pt(6, 4, 9)});
  nearer.curves.push_back({Pt(4, 6, 9), Pt(6, 6, 9)});
  auto const r = Draw({"set hidden3d trianglepattern 7"}, {Square(1), nearer}, {});
  ASSERT_TRUE(r.ok) << r.diagnostics;
  // Far square: 4 sides + its diagonal cut in two; near square: 4 sides and
  // a diagonal.
  auto const segs = Segments(r.calls, true);
  EXPECT_EQ(segs.size(), 11u);
}

TEST(Hidden3d, NothingDrawableIsAnError) {
  Grid g = Square(5);
  for (auto& c : g.curves)
    for (auto& p : c) p.type = zplot::OUTRANGE;
  auto const r = Draw({"set hidden3d"}, {g}, {});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.diagnostics.find("*All* edges undefined or out of range, thus no plot."), std::string::npos)
      << r.diagnostics;
  // With undefined 3 out-of-range points stay in, and an undefined point
  // whose coordinates are not numbers takes the axis minimum.
  g.curves[0][0] = Pt(std::nan(""), std::nan(""), std::nan(""), zplot::UNDEFINED);
  auto const kept = Draw({"set hidden3d undefined 3"}, {g}, {});
  EXPECT_TRUE(kept.ok) << kept.diagnostics;
  EXPECT_FALSE(Segments(kept.calls, true).empty());
}

TEST(Hidden3d, TooLargeASurfaceIsRefusedBeforeAllocating) {
  ASSERT_TRUE(RunScript({}).ok);
  // 1500 curves of 1500 points sharing one row: nothing is read before the
  // size check.
  std::vector<zplot::coordinate> row(1500);
  std::vector<zplot::iso_curve> curves(1500);
  for (size_t i = 0; i < curves.size(); ++i) {
    curves[i].p_count = 1500;
    curves[i].points = row.data();
    curves[i].next = i + 1 < curves.size() ? &curves[i + 1] : nullptr;
  }
  zplot::surface_points sp;
  sp.plot_type = zplot::DATA3D;
  sp.plot_style = zplot::LINES;
  sp.grid_topology = true;
  sp.iso_count = 1500;
  sp.iso_curves = curves.data();
  auto const r = RunEngine([&] {
    FlatView();
    zplot::init_hidden_line_removal();
    zplot::plot3d_hidden(&sp, 1);
  });
  sp.iso_curves = nullptr;
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.diagnostics.find("surface too large for hidden3d"), std::string::npos) << r.diagnostics;
}

// The line the save command writes for the current options.
std::string SavedOptions() {
  std::string saved;
  auto const r = RunEngine([&] {
    char* text = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&text, &size);
    zplot::save_hidden3doptions(f);
    std::fclose(f);
    saved.assign(text, size);
    std::free(text);
  });
  EXPECT_TRUE(r.ok) << r.diagnostics;
  return saved;
}

TEST(Hidden3d, OptionTextsOfSetShowAndSave) {
  struct Case {
    char const* set;
    char const* show_tail;
    char const* save;
  };
  Case const cases[] = {
      {"set hidden3d",
       "\t  Hidden3d elements will be drawn in back of non-hidden3d elements\n"
       "\t  Back side of surfaces has linestyle offset of 1\n"
       "\t  Bit-Mask of Lines to draw in each triangle is 3\n"
       "\t  1: Outranged and undefined datapoints are omitted from the surface.\n"
       "\t  Will use other diagonal if it gives a less jaggy outline\n"
       "\t  Will draw diagonal visibly if quadrangle is 'bent over'\n",
       "set hidden3d back offset 1 trianglepattern 3 undefined 1 altdiagonal bentover\n"},
      {"set hidden3d front nooffset trianglepattern 7 undefined 7 noaltdiagonal nobentover",
       "\t  Hidden3d elements will be drawn in front of non-hidden3d elements\n"
       "\t  Back side of surfaces has linestyle offset of 0\n"
       "\t  Bit-Mask of Lines to draw in each triangle is 7\n"
       "\t  3: Will not check for undefined datapoints (may cause crashes).\n"
       "\t  Will not use other diagonal if it gives a less jaggy outline\n"
       "\t  Will not draw diagonal visibly if quadrangle is 'bent over'\n",
       "set hidden3d front offset 0 trianglepattern 7 undefined 3 noaltdiagonal nobentover\n"},
      {"set hidden3d undefined 2 offset 4", "\t  2: Only undefined datapoints", "undefined 2 "},
  };
  for (Case const& c : cases) {
    auto const shown = RunScript({"reset", c.set, "show hidden3d"});
    ASSERT_TRUE(shown.ok) << c.set << shown.diagnostics;
    EXPECT_NE(shown.diagnostics.find(c.show_tail), std::string::npos) << c.set << "\n" << shown.diagnostics;
    std::string const saved = SavedOptions();
    EXPECT_NE(saved.find(c.save), std::string::npos) << c.set << "\n" << saved;
  }
  ASSERT_TRUE(RunScript({"reset"}).ok);
  std::string const saved_off = SavedOptions();
  EXPECT_EQ(saved_off, "unset hidden3d\n");
  auto const bad = RunScript({"reset", "set hidden3d sideways"});
  EXPECT_NE(bad.diagnostics.find("No such option to hidden3d (or wrong order)"), std::string::npos);
  auto const late = RunScript({"reset", "set hidden3d defaults front"});
  EXPECT_NE(late.diagnostics.find("No further options allowed after 'defaults'"), std::string::npos);
  RunScript({"reset"});
}

}  // namespace

namespace {

TEST(Hidden3d, AMeshLeftByAFailedRunDoesNotReachTheNext) {
  // The first run stores a mesh and fails before its end.
  auto const failed = Draw({"set hidden3d"}, {Square(5)}, [] { zplot::graph_error("stop"); });
  EXPECT_FALSE(failed.ok);
  // The end of a script run frees it; the next run draws a line that the old square would have cut.
  ASSERT_TRUE(zplot::engine_session().run_script({}).ok);
  gCalls.clear();
  auto const next = RunEngine([] {
    zplot::term_entry row = Recorder();
    zplot::term_entry* const saved = zplot::term;
    zplot::term = &row;
    zplot::canvas = zplot::bounding_box{0, 999, 0, 999};
    zplot::plot_bounds = zplot::canvas;
    FlatView();
    gCalls.push_back("--");
    Line(0, 5, 2, 10, 5, 2);
    zplot::term = saved;
  });
  ASSERT_TRUE(next.ok) << next.diagnostics;
  EXPECT_EQ(Segments(gCalls), (Segs{"400,400-600,400"}));
}

}  // namespace
