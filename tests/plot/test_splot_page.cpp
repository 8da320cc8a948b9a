// Whole splot pages drawn by the 3D driver: what reaches a recording
// terminal (the drawing order, the style actions, the key entries), the
// errors raised before anything is drawn, and the single-scan warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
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
