// The set command's dispatch and the settings of the chart prologue:
// sampling, box width, border and grid, checked on the settings records.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "plot/language/functions.h"
#include "plot/language/reset.h"
#include "plot/language/set.h"
#include "plot/language/set_label.h"
#include "plot/render/axis.h"

namespace {

using zptest::RunScript;

// Runs set commands and reads the result from the engine's global settings instead of from any
// output. Those globals outlive a run, so FreshSettings puts the ones under test to known values
// before the script lines run; Settings and Grids then print them as one line to compare with a
// table. The later tests walk the table of option words and check what iterations leave behind,
// with the label list and the loop variable as witnesses.
void FreshSettings() {
  RunScript({});  // the engine's start-up first: it sets these too
  zplot::reset_axes();
  zplot::samples_1 = zplot::samples_2 = 100;
  zplot::iso_samples_1 = zplot::iso_samples_2 = 10;
  zplot::boxwidth = -1;
  zplot::boxwidth_is_absolute = true;
  zplot::draw_border = zplot::user_border = 31;
  zplot::border_layer = 1;
  zplot::border_lp = zplot::default_border_lp;
  zplot::grid_layer = -1;
  zplot::polar_grid_angle = 0;
  zplot::ang2rad = 1;
}

std::string Grids() {
  std::string out;
  // Indexed like axis_array, so the order and number of names have to follow the engine's axis
  // numbering; a shifted name would report the wrong axis.
  static char const* const names[] = {"z", "y", "x", "t", "z2", "y2", "x2", "r", "u", "v", "cb"};
  for (int i = 0; i < zplot::AXIS_ARRAY_SIZE; ++i) {
    if (zplot::axis_array[i].gridmajor) out += std::string(names[i]) + " ";
    if (zplot::axis_array[i].gridminor) out += std::string("m") + names[i] + " ";
  }
  return out;
}

std::string Settings() {
  char text[256];
  // The order of the fields matters: the tables compare from the left, so a row can stop early but
  // cannot skip a field.
  std::snprintf(text, sizeof text, "samples %d,%d iso %d,%d box %g%s border %d/%d layer %d lt %d lw %g | grid %s layer %d polar %.6f",
                zplot::samples_1, zplot::samples_2, zplot::iso_samples_1, zplot::iso_samples_2, zplot::boxwidth,
                zplot::boxwidth_is_absolute ? "abs" : "rel", zplot::draw_border, zplot::user_border,
                zplot::border_layer, zplot::border_lp.l_type, zplot::border_lp.l_width, Grids().c_str(),
                zplot::grid_layer, zplot::polar_grid_angle);
  return text;
}

struct Case {
  std::vector<std::string> lines;
  // Compared as a prefix, so a row states as much of the line as it cares about.
  std::string expected;  // the settings, or "error: <message>"
};

TEST(Set, PrologueSettingsAsOneTable) {
  std::string const fresh = "samples 100,100 iso 10,10 box -1abs border 31/31 layer 1 lt -2 lw 1 | grid  layer -1 polar 0.000000";
  // Line types are stored one lower than written, so linetype -1 shows as -2. The magnitude of
  // -2147483648 does not fit an int and ends at 2147483647. An iteration leaves its last pass, i =
  // 4, hence samples 4,8. The default polar angle is pi/6 = 0.523599, while a given 45 stays 45
  // because ang2rad is 1 here. The first 70 characters of fresh end just before the word grid.
  std::vector<Case> const cases = {
      {{"set samples 1"}, "error: sampling rate must be > 1; sampling unchanged"},
      {{"set samples 100,1"}, "error: sampling rate must be > 1; sampling unchanged"},
      {{"set samples -50"}, "samples 50,50 iso 10,10"},
      {{"set samples 10 20"}, "error: ',' expected"},
      {{"set samples -2147483648"}, "samples 2147483647,2147483647"},
      {{"set isosamples 20, 30"}, "samples 100,100 iso 20,30"},
      {{"set for [i=2:4] samples i, 2*i"}, "samples 4,8 iso 10,10"},
      {{"set boxwidth"}, "samples 100,100 iso 10,10 box -1abs"},
      {{"set boxwidth 0.8 relative"}, "samples 100,100 iso 10,10 box 0.8rel"},
      {{"set boxwidth 0.8 relative", "set boxwidth 0.5"}, "samples 100,100 iso 10,10 box 0.5rel"},
      {{"set boxwidth 2 sideways"}, "error: expecting 'absolute' or 'relative' "},
      {{"set border 3 front linetype -1 linewidth 1.000"}, "samples 100,100 iso 10,10 box -1abs border 3/3 layer 1 lt -2 lw 1 "},
      {{"set border 3 back", "set border front"}, "samples 100,100 iso 10,10 box -1abs border 3/3 layer 1"},
      {{"set border 3 lw 2", "set border"}, fresh.substr(0, 70)},
      {{"set grid"}, "samples 100,100 iso 10,10 box -1abs border 31/31 layer 1 lt -2 lw 1 | grid y x  layer -1"},
      {{"set grid front"}, "samples 100,100 iso 10,10 box -1abs border 31/31 layer 1 lt -2 lw 1 | grid y x  layer 1"},
      {{"set grid x2tics"}, "samples 100,100 iso 10,10 box -1abs border 31/31 layer 1 lt -2 lw 1 | grid x2  layer -1"},
      {{"set grid mytics nox2tics cbtics"}, "samples 100,100 iso 10,10 box -1abs border 31/31 layer 1 lt -2 lw 1 | grid my cb  layer -1"},
      {{"set grid polar"}, "samples 100,100 iso 10,10 box -1abs border 31/31 layer 1 lt -2 lw 1 | grid x  layer -1 polar 0.523599"},
      {{"set grid polar 45"}, "samples 100,100 iso 10,10 box -1abs border 31/31 layer 1 lt -2 lw 1 | grid x  layer -1 polar 45.000000"},
      {{"set xyzzy"}, "error: Unrecognized option.  See 'help set'."},
      {{"set version"}, "error: Unrecognized option.  See 'help set'."},
      {{"set plot"}, "error: Unrecognized option.  See 'help set'."},
      {{"set margin"}, "error: Unrecognized option.  See 'help set'."},
      {{"set functions"}, "error: Unrecognized option.  See 'help set'."},
      {{"set function style yerrorbars"}, "error: style not usable for function plots, left unchanged"},
      {{"set data lines"}, "error: expecting keyword 'style'"},
      {{"set palette"}, fresh},
      {{"set grid", "set nogrid"}, fresh},
  };
  for (Case const& c : cases) {
    FreshSettings();
    auto const r = RunScript(c.lines);
    std::string got = Settings();
    if (!r.ok) {
      std::size_t const at = r.diagnostics.rfind("line 0: ");
      got = "error: " + r.diagnostics.substr(at + 8, r.diagnostics.size() - at - 10);
    }
    EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.lines.back() << "\n  got: " << got;
  }
  FreshSettings();
}

TEST(Set, DegreesAndGridLines) {
  FreshSettings();
  // Switches angles to degrees, so the 45 below is stored as 45 * pi/180 = pi/4.
  zplot::ang2rad = M_PI / 180;
  // The part before the comma styles the major grid lines, the part after it the minor ones; types
  // 3 and 5 are stored as 2 and 4.
  auto const r = RunScript({"set grid polar 45 lt 3 lw 2, lt 5"});
  EXPECT_TRUE(r.ok) << r.diagnostics;
  EXPECT_NEAR(zplot::polar_grid_angle, M_PI / 4, 1e-15);
  EXPECT_EQ(zplot::grid_lp.l_type, 2);
  EXPECT_EQ(zplot::grid_lp.l_width, 2);
  EXPECT_EQ(zplot::mgrid_lp.l_type, 4);
  // A bare number is a line type too, and without a comma it goes to both major and minor lines.
  auto const bare = RunScript({"set grid 7"});
  EXPECT_EQ(zplot::grid_lp.l_type, 6);
  EXPECT_EQ(zplot::mgrid_lp.l_type, 6);
  auto const styles = RunScript({"set data style lines", "set function style points"});
  EXPECT_TRUE(styles.ok) << styles.diagnostics;
  EXPECT_EQ(zplot::data_style, zplot::LINES);
  EXPECT_EQ(zplot::func_style, zplot::POINTSTYLE);
  FreshSettings();
}

}  // namespace

namespace {

TEST(Set, EveryOptionWordReachesItsHandler) {
  for (zplot::keyword_table const* row = zplot::set_tbl; row->key; ++row) {
    std::string word = row->key;
    // A $ inside a key is not part of the word and is taken out; for a key without one, erasing at
    // the end position removes nothing.
    word.erase(word.find('$') == std::string::npos ? word.size() : word.find('$'), 1);
    auto const r = RunScript({"reset", "set " + word});
    // Many options need arguments and may fail here, so success is not asked for; the test looks
    // just for the message of a word without a handler.
    EXPECT_EQ(r.diagnostics.find("not available"), std::string::npos) << word << ": " << r.diagnostics;
  }
  zptest::FreshState();
}

}  // namespace

namespace {

std::string LabelTags() {
  std::string out;
  for (zplot::text_label const* l = zplot::first_label; l; l = l->next) out += std::to_string(l->tag) + " ";
  return out;
}

// An iteration without a pass runs nothing, in set as in unset, and the
// statement after it still runs.
TEST(Set, EmptyIterationsRunNothing) {
  // The loop variable ends one step past the last pass: 1:2 leaves 3. With no pass it keeps its
  // start value, so 3:1 leaves 3, and an empty word list leaves the earlier 0. In the last row i-2
  // is 3, which removes label 3.
  std::vector<Case> const cases = {
      {{"set for [i=3:1] label i 'E' at 0,0"}, "labels  i=3"},
      {{"set for [w in ''] label 1 'x' at 0,0"}, "labels  i=0"},
      {{"set for [i=1:3:-1] label i 'E' at 0,0; i = 7"}, "labels  i=7"},
      {{"set label 3 'keep' at 0,0", "unset for [i=5:4] label i-2"}, "labels 3  i=5"},
      {{"set for [i=1:2] label i 'E' at 0,0"}, "labels 1 2  i=3"},
      {{"set label 3 'keep' at 0,0", "unset for [i=5:5] label i-2"}, "labels  i=6"},
  };
  for (Case const& c : cases) {
    std::vector<std::string> lines = {"unset label", "i = 0"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    auto const r = RunScript(lines);
    ASSERT_TRUE(r.ok) << c.lines.back() << "\n" << r.diagnostics;
    // Tags carry a blank behind them, hence two blanks before i= with or without labels. Dropping
    // four characters of the described value has to leave the bare number.
    EXPECT_EQ("labels " + LabelTags() + " i=" + zptest::Describe(zptest::Evaluate("i")).substr(4), c.expected)
        << c.lines.back();
  }
  RunScript({"unset label"});
}

}  // namespace
