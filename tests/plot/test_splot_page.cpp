// Whole splot pages drawn by the 3D driver: what reaches a recording
// terminal (the drawing order, the style actions, the key entries), the
// errors raised before anything is drawn, and the single-scan warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "Styles2dSupport.h"
#include "plot/data/plot_request.h"
#include "plot/data/surface_records.h"
#include "plot/language/engine_session.h"
#include "plot/render/graph3d.h"
#include "plot/render/term.h"

namespace {

using Lines = std::vector<std::string>;
using zptest::gStyleCalls;
using zptest::Only;

struct PageRun {
  zptest::ScriptResult run;
  std::vector<std::string> calls;
};

// The recording row of the style tests with the page bracket, the layer
// codes and the palette's end recorded as well.
zplot::term_entry PageRecorder() {
  zptest::recorder_options options;
  zplot::term_entry t = zptest::StyleRecorder(options);
  t.name = "page-recorder";
  t.init = [] {};
  t.graphics = [] { zptest::StyleCall("graphics"); };
  t.text = [] { zptest::StyleCall("text-mode"); };
  t.layer = [](int code) { zptest::StyleCall("layer " + std::to_string(code)); };
  t.linetype = [](int lt) { zptest::StyleCall("linetype " + std::to_string(lt)); };
  t.previous_palette = [] { zptest::StyleCall("previous-palette"); };
  return t;
}

// The lines on a fresh state with the recording row as the terminal.
PageRun Record(Lines const& lines, zplot::term_entry row = PageRecorder()) {
  PageRun out;
  gStyleCalls.clear();
  zplot::engine_session session;
  EXPECT_TRUE(session.fresh_state().ok);
  zplot::term_entry* saved = nullptr;
  session.run([&] {
    saved = zplot::term;
    zplot::term = &row;
  });
  zplot::run_result const r = session.run_lines(lines);
  out.run = zptest::ScriptResult{r.ok, r.diagnostics, r.output};
  out.calls = gStyleCalls;
  session.run([&] { zplot::term = saved; });
  session.run_script({});
  return out;
}

std::vector<std::string> Layers(std::vector<std::string> const& calls) {
  std::vector<std::string> out;
  for (auto const& c : calls)
    if (c.rfind("layer ", 0) == 0 || c == "graphics" || c == "text-mode" || c == "previous-palette")
      out.push_back(c);
  return out;
}

TEST(SplotPage, RefusedBeforeAnythingIsDrawn) {
  struct Case {
    char const* name;
    Lines lines;
    char const* error;
  } const cases[] = {
      {"polar", {"set polar", "splot 1"}, "Cannot splot in polar coordinate system."},
      {"log base plane at 0", {"set logscale z", "set xyplane at 0", "splot [1:2][1:2] x*y"},
       "xyplane has z coord of 0; must be above 0 for log scale!"},
  };
  for (Case const& c : cases) {
    PageRun const r = Record(c.lines);
    EXPECT_EQ(zptest::ErrorOf(r.run), c.error) << c.name;
    EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "graphics"), 0) << c.name;
    EXPECT_TRUE(Only(r.calls, "vector").empty() && Only(r.calls, "text ").empty()) << c.name;
  }
}

// Empty ranges cannot come out of the splot command (it widens or refuses
// them first), so the driver is handed one directly.
TEST(SplotPage, EmptyRangesStopTheDriver) {
  struct Case {
    int axis;
    char const* error;
  } const cases[] = {
      {zplot::FIRST_X_AXIS, "x_min3d should not equal x_max3d!"},
      {zplot::FIRST_Y_AXIS, "y_min3d should not equal y_max3d!"},
      {zplot::FIRST_Z_AXIS, "z_min3d should not equal z_max3d!"},
  };
  for (Case const& c : cases) {
    gStyleCalls.clear();
    zplot::term_entry row = PageRecorder();
    zplot::engine_session session;
    ASSERT_TRUE(session.fresh_state().ok);
    ASSERT_TRUE(session.run_lines({"set isosamples 2,2", "set samples 2,2", "splot [0:1][0:1] x+y"}).ok);
    zplot::term_entry* saved = nullptr;
    zplot::run_result const r = session.run([&] {
      saved = zplot::term;
      zplot::term = &row;
      zplot::axis& a = zplot::axis_array[c.axis];
      a.max = a.min;
      // The base plane below the z range makes the box tall all the same.
      zplot::do_3dplot(zplot::first_3dplot, 1, 0);
    });
    session.run([&] { zplot::term = saved; });
    session.run_script({});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(std::count(gStyleCalls.begin(), gStyleCalls.end(), "graphics"), 0) << c.error;
  }
}

TEST(SplotPage, LayersBracketTheBackTheSurfacesAndTheFront) {
  PageRun const r = Record({"set isosamples 2,2", "set samples 2,2", "splot [0:1][0:1] x+y, x*y, 1/0 notitle"});
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  // Three records: the last one has no point in range, yet it is a surface.
  EXPECT_EQ(Layers(r.calls), (std::vector<std::string>{"graphics", "layer 1", "layer 2", "layer 6", "layer 7",
                                                       "layer 6", "layer 7", "layer 6", "layer 7", "text-mode"}));
}

std::size_t Count(std::vector<std::string> const& calls, std::string const& prefix) {
  return Only(calls, prefix).size();
}

// The calls between the first "layer 6" and the last "layer 7": the
// surfaces' own drawing.
std::vector<std::string> SurfaceCalls(std::vector<std::string> const& calls) {
  auto const first = std::find(calls.begin(), calls.end(), "layer 6");
  auto const last = std::find(calls.rbegin(), calls.rend(), "layer 7");
  if (first == calls.end() || last == calls.rend()) return {};
  return std::vector<std::string>(first, last.base());
}

TEST(SplotPage, TheMapBorderIsDrawnOncePerPage) {
  // Every pass of the box draws the map view's border of its own layer; the
  // border-only pass must not add a second outline (four vectors each).
  for (char const* grid : {"set grid back", "set grid front", "set grid layerdefault", "unset grid"})
    for (char const* border : {"set border back", "set border front"})
      for (char const* hidden : {"unset hidden3d", "set hidden3d"}) {
        PageRun const r = Record({"set view map", "unset xtics", "unset ytics", "unset ztics", "unset surface",
                                  "unset key", grid, border, hidden, "set isosamples 2,2", "splot [0:1][0:1] x+y"});
        ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
        EXPECT_EQ(Count(r.calls, "vector"), 4u) << grid << ", " << border << ", " << hidden;
      }
}

// A 2 x 2 grid of four points, drawn as two iso curves each way.
Lines Grid(std::string const& with, Lines before = {}) {
  before.insert(before.end(), {"set isosamples 2,2", "set samples 2,2", "splot [0:1][0:1] x+y " + with});
  return before;
}

TEST(SplotPage, EachStyleHasItsDrawing) {
  struct Case {
    char const* with;
    Lines before;
    std::size_t vectors, points, arrows;
  } const cases[] = {
      {"with lines notitle", {}, 4, 0, 0},
      {"with linespoints notitle", {}, 4, 8, 0},
      {"with points notitle", {}, 0, 8, 0},
      {"with impulses notitle", {}, 8, 0, 0},
      // Under hidden-line removal (which samples only the curves along
      // x) impulses are left to it unless the surface is not drawn at all,
      // and only a surface out of it is drawn here.
      {"with impulses notitle", {"set hidden3d"}, 0, 0, 0},
      {"with impulses notitle", {"set hidden3d", "unset surface"}, 4, 0, 0},
      {"with lines notitle, x*y with points notitle nohidden3d", {"set hidden3d"}, 0, 4, 0},
      {"with lines notitle", {"unset surface"}, 0, 0, 0},
      {"with lines notitle nosurface", {}, 0, 0, 0},
  };
  for (Case const& c : cases) {
    PageRun const r = Record(Grid(c.with, c.before));
    ASSERT_TRUE(r.run.ok) << c.with << r.run.diagnostics;
    std::vector<std::string> const calls = SurfaceCalls(r.calls);
    std::string const what = std::string(c.with) + " after " + std::to_string(c.before.size()) + " settings";
    // A line of n points is one move and n - 1 vectors, each impulse one of each.
    EXPECT_EQ(Count(calls, "vector"), c.vectors) << what << "\n" << zptest::Joined(calls);
    EXPECT_EQ(Count(calls, "point"), c.points) << what;
    EXPECT_EQ(Count(calls, "arrow"), c.arrows) << what;
  }
}

// Dots stay dots in the record, so that refresh draws them again.
TEST(SplotPage, DotsKeepTheirPointTypeForRefresh) {
  PageRun const r = Record(Grid("with dots notitle"));
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  std::vector<std::string> const points = Only(SurfaceCalls(r.calls), "point");
  ASSERT_EQ(points.size(), 8u);
  for (auto const& p : points) EXPECT_EQ(p.substr(p.size() - 3), " -1") << p;

  Lines again = Grid("with dots notitle");
  again.push_back("refresh");
  PageRun const refreshed = Record(again);
  ASSERT_TRUE(refreshed.run.ok) << refreshed.run.diagnostics;
  EXPECT_EQ(std::count(refreshed.calls.begin(), refreshed.calls.end(), "graphics"), 2);
  std::vector<std::string> const all = Only(refreshed.calls, "point");
  ASSERT_EQ(all.size(), 16u);
  EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](std::string const& p) { return p.substr(p.size() - 3) == " -1"; }));
}

std::string Data(std::string const& name, std::string const& text) {
  std::string const path = zrtest::TempDir() + "/" + name;
  zrtest::WriteFile(path, text);
  return "'" + path + "'";
}

TEST(SplotPage, OneScanOfColourSurfaceIsWarnedOf) {
  std::string const one = Data("one-scan.dat", "0 0 1\n1 0 2\n2 0 3\n");
  std::string const two = Data("two-scans.dat", "0 0 1\n1 0 2\n\n0 1 2\n1 1 3\n");
  std::string const warning =
      "  Warning: Single isoline (scan) is not enough for a pm3d plot.\n"
      "\t   Hint: Missing blank lines in the data file? See 'help pm3d' and FAQ.\n";
  ASSERT_EQ(warning.size(), 137u);
  struct Case {
    Lines lines;
    bool warned;
  } const cases[] = {
      {{"splot " + one + " with pm3d"}, true},
      {{"set pm3d implicit", "splot " + one + " with lines"}, true},
      {{"splot " + two + " with pm3d"}, false},
      {{"splot " + one + " with pm3d, " + two + " with pm3d"}, false},
      {{"splot " + one + " with lines"}, false},
  };
  for (Case const& c : cases) {
    PageRun const r = Record(c.lines);
    ASSERT_TRUE(r.run.ok) << c.lines.back() << r.run.diagnostics;
    EXPECT_EQ(r.run.diagnostics.find(warning) != std::string::npos, c.warned) << c.lines.back() << r.run.diagnostics;
    EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "text-mode"), 1) << "drawing goes on";
  }
}

// In depth order the quadrangles of all surfaces wait for the end of the
// surface loop; otherwise each surface fills its own between its layers.
TEST(SplotPage, DepthOrderFillsAfterTheLastSurface) {
  Lines const plot = {"unset colorbox", "set isosamples 3,3", "set samples 3,3", "splot [0:1][0:1] x+y with pm3d, x*y with pm3d"};
  auto polygons_after_last_surface = [](std::vector<std::string> const& calls) {
    auto const last = std::find(calls.rbegin(), calls.rend(), "layer 7");
    return Count(std::vector<std::string>(last.base(), calls.end()), "polygon");
  };
  PageRun const scan = Record(plot);
  ASSERT_TRUE(scan.run.ok) << scan.run.diagnostics;
  std::size_t const all = Count(scan.calls, "polygon");
  EXPECT_EQ(all, 8u);
  EXPECT_EQ(polygons_after_last_surface(scan.calls), 0u);

  Lines depth = plot;
  depth.insert(depth.begin(), "set pm3d depthorder");
  PageRun const sorted = Record(depth);
  ASSERT_TRUE(sorted.run.ok) << sorted.run.diagnostics;
  EXPECT_EQ(polygons_after_last_surface(sorted.calls), all);
}

}  // namespace

namespace {

// The lines on the 60 x 24 dumb page, after a fresh state.
zptest::ScriptResult DumbPage(Lines lines) {
  EXPECT_TRUE(zptest::FreshState());
  lines.insert(lines.begin(), "set terminal dumb size 60,24");
  return zptest::RunScript(lines);
}

// A 4 x 4 sampling over [0:1]^2 without border and tics, so that the page
// holds what the driver draws: the surfaces, their contours and key entries.
Lines Bare(Lines const& plot) {
  Lines lines = {"unset border", "unset xtics", "unset ytics", "unset ztics", "set isosamples 4,4", "set samples 4,4"};
  lines.insert(lines.end(), plot.begin(), plot.end());
  return lines;
}

// The page rows top down, after the form feed.
std::vector<std::string> Rows(std::string const& page) {
  std::vector<std::string> rows;
  std::size_t at = page.find('\f');
  if (at == std::string::npos) return rows;
  ++at;
  for (std::size_t end; (end = page.find('\n', at)) != std::string::npos; at = end + 1)
    rows.push_back(page.substr(at, end - at));
  return rows;
}

struct DumbGolden {
  char const* name;
  Lines plot;
  char const* page;  // after the form feed
};

// The default view (60, 30) over [0:1]^2 with z in [0:2]: the page lays the
// box out at xmiddle 30, ymiddle 12 with scalers 30 and 10; the key stands
// inside at the top right, one row per entry, its sample ending at the
// projected right corner (50). The map view looks from above.
TEST(SplotDumbPage, PagesMatchTheHandCheckedOnes) {
  std::string const grid = Data("grid.dat", "0 0 0\n0 1 1\n0 2 0\n\n1 0 1\n1 1 2\n1 2 1\n\n2 0 0\n2 1 1\n2 2 0\n");
  // The corners of the x + y box, one letter each.
  std::string const labels = Data("labels.dat", "0 0 0 A\n1 0 1 B\n\n0 1 1 C\n1 1 2 D\n");
  DumbGolden const cases[] = {
      {"LinesWithTheirKeyEntry", {"splot [0:1][0:1] x+y with lines title 'x+y'"}, R"(



                                        x+y ******

                                              *****
                             *****************  **
                        *****  **      **     **
                      **     **      **  *****
                    **  *****************  **
                   *****  **      **     **
                 **     **      **  *****
               **  *****************  **
              *****  **      **     **
            **     **      **  *****
          **  *****************
         *****






)"},
      {"Points", {"splot [0:1][0:1] x+y with points title 'P'"}, R"(



                                          P   A

                                                  A
                                 A       A
                        A
                                             A
                            A       A
                   A
                                        A
                       A       A
              A
                                   A
                  A       A
         A






)"},
      {"Impulses", {"splot [0:1][0:1] x+y with impulses title 'I'"}, R"(



                                          I ******

                                                  *
                                 *       *        *
                        *        *       *        *
                        *        *       *   *    *
                        *   *    *  *    *   *    *
                   *    *   *    *  *    *   *    *
                   *    *   *    *  *   **   *    *
                   *   *    *  * *  *   **   *    *
              *    *   *    *  *    *   **   *    *
              *        *    *  *   **   *    *    *
                  *    *  *    *   **   *    *
         *        *       *    *   *    *
                  *       *        *    *
                                   *




)"},
      {"ContoursOnBaseAndSurfaceWithLevelEntries", {"set contour both", "set cntrparam levels discrete 0.5, 1.5", "splot [0:1][0:1] x+y with lines title 'c'"}, R"(



                                          c ******
                                        1.5 ######
                                        0.5 $$*****
                             *****************  **
                        *****  **      **     **
                      **     **      **  *****
                    **  ***************** #**
                  $*****  **      **     **
                 **$    **      **  *****
               **  *****************  **
              *****  **      **     **
            **     **  $   **  *****
          **  *****************
         *****                       ##
                  $                    ##
                   $$                    #
                     $$                   #
                       $


)"},
      {"BaseContoursAloneCarryTheTitleOnce", {"set contour base", "unset surface", "set cntrparam levels discrete 0.5, 1.5", "unset clabel", "splot [0:1][0:1] x+y with lines title 'c'"}, R"(



                                          c ******












                                     **
                  *                    **
                   **                    *
                     **                   *
                       *


)"},
      {"MapView", {"set view map", "splot [0:1][0:1] x+y with points title 'P'"}, R"(




          A            A            A            A

                                         P   A

          A            A            A            A




          A            A            A            A



          A            A            A            A





)"},
      {"DataSurface", {"splot " + grid + " with lines title 'data'"}, R"(



                                       data ******


                        ************
                    ****     *  **  *
                  **        *  ********
                 ******   *****     ** **
                *      * **           ** **
               *        *               ** **
             **        *                  ******
            *   ********                 *     ***
           *****        **              *        **
          **              ***         **
         *                   ***     *
                                **  *
                                  **




)"},
      // Each letter centred on the cell of its corner, the cells the Points
      // page marks; the key has the title and no sample.
      {"DataLabels", {"splot " + labels + " using 1:2:3:4 with labels title 'L'"}, R"(



                                          L

                                                  D

                        C






                                   B

         A






)"},
      // The level's four points on the surface, each a stroke down to z = 0
      // (columns 37, 39, 41, 42; view offsets truncated before the centre is
      // added), beside the surface's impulses down to the base.
      {"SurfaceContoursWithImpulses", {"set contour surface", "set cntrparam levels discrete 1.5", "unset clabel", "splot [0:1][0:1] x+y with impulses title 'I'"}, R"(



                                          I ******

                                                  *
                                 *   *   *        *
                        *        *   * * *        *
                        *        *   * * *   *    *
                        *   *    *  ** * *   *    *
                   *    *   *    *  ** * **  *    *
                   *    *   *    *  ** ****  *    *
                   *   *    *  * *  ** ****  *    *
              *    *   *    *  *    *  ****  *    *
              *        *    *  *   **   ***  *    *
                  *    *  *    *   **   * *  *
         *        *       *    *   *    *
                  *       *        *    *
                                   *




)"},
  };
  for (DumbGolden const& c : cases) {
    zptest::ScriptResult const r = DumbPage(Bare(c.plot));
    ASSERT_TRUE(r.ok) << c.name << ": " << r.diagnostics;
    std::size_t const feed = r.output.find('\f');
    ASSERT_NE(feed, std::string::npos) << c.name;
    EXPECT_EQ(r.output.substr(feed + 1), c.page) << c.name << "\n" << r.output;
  }
}

// Every point of the 4 x 4 grid lands on the cell numpy's projection gives
// (the view matrices of the view, the box scaled into [-1, 1]^3, the laid
// out centre and scalers, truncated), and nothing else is drawn but the key
// sample.
TEST(SplotDumbPage, PointsLandWhereTheProjectionPutsThem) {
  std::string const python = zptest::PythonWith("numpy");
  ASSERT_FALSE(python.empty()) << "python3 with numpy is missing";
  std::string const script = zrtest::TempDir() + "/project.py";
  zrtest::WriteFile(script, R"(import numpy as np
d = np.pi / 180
def rot_z(a):
    m = np.eye(4); c, s = np.cos(a * d), np.sin(a * d)
    m[0, 0], m[0, 1], m[1, 0], m[1, 1] = c, -s, s, c
    return m
def rot_x(a):
    m = np.eye(4); c, s = np.cos(a * d), np.sin(a * d)
    m[1, 1], m[1, 2], m[2, 1], m[2, 2] = c, -s, s, c
    return m
view = rot_z(30) @ rot_x(60) @ np.diag([0.5, 0.5, 0.5, 1])
for x in np.linspace(0, 1, 4):
    for y in np.linspace(0, 1, 4):
        r = np.array([2 * x - 1, 2 * y - 1, (x + y) - 1, 1]) @ view
        print(int(30 + 30 * r[0] / r[3]), int(12 + 10 * r[1] / r[3]))
)");
  zrtest::CommandResult const oracle = zrtest::Run(python + " " + script);
  ASSERT_EQ(oracle.status, 0) << oracle.output;
  std::vector<std::vector<double>> const cells = zptest::NumberRows(oracle.output);
  ASSERT_EQ(cells.size(), 16u);

  zptest::ScriptResult const r = DumbPage(Bare({"splot [0:1][0:1] x+y with points title 'P'"}));
  ASSERT_TRUE(r.ok) << r.diagnostics;
  std::vector<std::string> const rows = Rows(r.output);
  ASSERT_EQ(rows.size(), 24u);
  std::vector<std::pair<int, int>> distinct;
  for (auto const& c : cells) {
    int const x = static_cast<int>(c[0]), y = static_cast<int>(c[1]);
    std::string const& row = rows[static_cast<std::size_t>(23 - y)];
    ASSERT_LT(static_cast<std::size_t>(x), row.size()) << x << "," << y;
    EXPECT_EQ(row[static_cast<std::size_t>(x)], 'A') << x << "," << y << "\n" << r.output;
    if (std::find(distinct.begin(), distinct.end(), std::make_pair(x, y)) == distinct.end()) distinct.emplace_back(x, y);
  }
  std::size_t marks = 0;
  for (auto const& row : rows) marks += static_cast<std::size_t>(std::count(row.begin(), row.end(), 'A'));
  EXPECT_EQ(marks, distinct.size() + 1) << r.output;
}

// refresh draws the kept records again, replot runs the command again:
// both give the page the splot gave.
TEST(SplotDumbPage, RefreshAndReplotDrawTheSamePage) {
  zptest::ScriptResult const once = DumbPage(Bare({"splot [0:1][0:1] x*y with linespoints title 'm'"}));
  ASSERT_TRUE(once.ok) << once.diagnostics;
  ASSERT_FALSE(once.output.empty());
  for (char const* again : {"refresh", "replot"}) {
    zptest::ScriptResult const twice = DumbPage(Bare({"splot [0:1][0:1] x*y with linespoints title 'm'", again}));
    ASSERT_TRUE(twice.ok) << again << ": " << twice.diagnostics;
    EXPECT_EQ(twice.output, once.output + once.output) << again;
  }
}

// More entries than the key's rows: the entries fold into columns of equal
// height, each new column starting at the first row.
TEST(SplotDumbPage, KeyEntriesFoldIntoColumns) {
  std::string plot = "splot [0:1][0:1] ";
  for (int i = 1; i <= 20; ++i) plot += std::string(i > 1 ? ", " : "") + std::to_string(i) + " title 'k" + (i < 10 ? "0" : "") + std::to_string(i) + "'";
  zptest::ScriptResult const r = DumbPage(Bare({"set zrange [0:21]", plot}));
  ASSERT_TRUE(r.ok) << r.diagnostics;
  std::vector<std::string> const rows = Rows(r.output);
  struct Where {
    std::size_t row = 0, column = std::string::npos;
  };
  std::vector<Where> at(21);
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (int i = 1; i <= 20; ++i) {
      std::string const title = std::string("k") + (i < 10 ? "0" : "") + std::to_string(i);
      std::size_t const x = rows[y].find(title);
      if (x != std::string::npos) at[static_cast<std::size_t>(i)] = Where{y, x};
    }
  // 17 rows fit between the top and the bottom: 20 entries make 2 columns of 10.
  for (int i = 1; i <= 20; ++i) ASSERT_NE(at[static_cast<std::size_t>(i)].column, std::string::npos) << i << "\n" << r.output;
  std::size_t const width = at[11].column - at[1].column;
  EXPECT_GT(width, 0u);
  for (std::size_t i = 1; i <= 10; ++i) {
    EXPECT_EQ(at[i].row, at[1].row + (i - 1)) << i;
    EXPECT_EQ(at[i].column, at[1].column) << i;
    EXPECT_EQ(at[i + 10].row, at[i].row) << i;
    EXPECT_EQ(at[i + 10].column, at[i].column + width) << i;
  }
}

// Hostile data and settings: a drawing or a clear error, never a crash.
TEST(SplotDumbPage, HostileDataDrawsOrFailsCleanly) {
  std::string big;
  for (int scan = 0; scan < 100; ++scan) {
    for (int i = 0; i < 1000; ++i) big += std::to_string(i) + " " + std::to_string(scan) + " " + std::to_string((i * scan) % 7) + "\n";
    big += "\n";
  }
  std::string const many = Data("many.dat", big);
  std::string const odd = Data("odd.dat", "0 0 1e-308\n1 0 1e308\n2 0 -1e308\n\n0 1 1\n1 1 1e308\n2 1 2\n");
  struct Case {
    char const* name;
    Lines lines;
    char const* error;  // "ok" for a drawing
  } const cases[] = {
      {"huge values", {"splot " + odd + " with linespoints title 'odd'"}, "ok"},
      {"undefined values", {"splot " + odd + " using 1:2:($3 > 1 ? 1/0 : $3) with impulses title 'odd'"}, "ok"},
      {"huge ranges", {"splot [-1e300:1e300][-1e300:1e300] 1 title 'f'"}, "ok"},
      {"overflowing function", {"splot [-1e308:1e308][-1e308:1e308] x*y title 'f'"}, "undefined value"},
      {"narrow key", {"set key width -100", "splot x*y title 'f', x+y title 'g'"}, "ok"},
      {"narrow key in the bottom margin", {"set key bmargin width -100", "splot x*y title 'f'"}, "ok"},
      {"no entries in the bottom margin", {"set key bmargin box", "splot x*y notitle"}, "ok"},
      {"a hundred thousand points", {"set contour base", "splot " + many + " with lines notitle"}, "ok"},
      {"mixed label", {"set label 'x' at screen 0.5, first 0.5, 1", "splot x*y"},
       "Cannot mix screen or character coords with plot coords"},
  };
  for (Case const& c : cases) {
    zptest::ScriptResult const r = DumbPage(c.lines);
    EXPECT_EQ(zptest::ErrorOf(r), c.error) << c.name;
    if (r.ok) {
      EXPECT_NE(r.output.find('\f'), std::string::npos) << c.name;
    }
  }
}

// An error before the page leaves the output alone (the last page is not
// handed out again), and one inside a multiplot ends the multiplot's page.
TEST(SplotDumbPage, AnErrorBeforeThePageWritesNothing) {
  zptest::ScriptResult const single = DumbPage({"splot x*y", "set polar", "splot 1"});
  EXPECT_EQ(zptest::ErrorOf(single), "Cannot splot in polar coordinate system.");
  EXPECT_EQ(std::count(single.output.begin(), single.output.end(), '\f'), 1) << single.output;
  zptest::ScriptResult const multi = DumbPage({"set multiplot", "splot x*y", "set polar", "splot 1"});
  EXPECT_EQ(zptest::ErrorOf(multi), "Cannot splot in polar coordinate system.");
  EXPECT_EQ(std::count(multi.output.begin(), multi.output.end(), '\f'), 1) << multi.output;
}

}  // namespace
