// Contour lines through iso-curve grids built by hand: points on their
// level's line, the traced vertices against matplotlib's triangle contours on
// the same triangles, the B-spline against scipy's, the cubic spline against
// a dense solve of its equations, records of at most 99 points, labels, and
// settings that must not hang or misread.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "plot/data/contour.h"
#include "plot/data/plot_records.h"
#include "plot/language/alloc.h"
#include "plot/language/set_geometry.h"

namespace {

using zptest::RunScript;

struct Point {
  double x, y;
};

// A copy of one contour_line, so that the checks can go on after the chain has been freed. A level
// may span several records, and only the first of them in the chain carries new_level and a label.
struct Record {
  bool new_level = false;
  std::string label;
  // Taken from the engine's record when that record starts a level, otherwise from the z of its
  // first point.
  double level = 0;
  std::vector<Point> points;
  bool all_z_at_level = true;  // every point's z is the record's level
};

// A recipe for a rectangular grid: the curves share the same xs, and z is evaluated at each
// crossing. The entries in types are applied last and are not range-checked, so row and column
// must lie inside the grid.
struct Grid {
  std::vector<double> xs;  // along each curve
  std::vector<double> ys;  // one curve per value
  std::function<double(double, double)> z;
  std::vector<std::tuple<int, int, zplot::coord_type>> types;  // curve, point, type
};

struct Traced {
  bool ok = false;
  std::string diagnostics;
  // The newest line comes first, so tests that care about tracing order walk this from the back.
  std::vector<Record> records;  // in chain order
};

// The chain's records; z of each point is checked against the level of the
// run of records it belongs to.
std::vector<Record> Copy(zplot::contour_line const* chain) {
  std::vector<Record> out;
  for (auto const* c = chain; c; c = c->next) {
    Record r;
    r.new_level = c->new_level;
    r.label = c->label;
    r.level = c->level;
    for (int i = 0; i < c->num_pts; ++i) {
      r.points.push_back({c->coords[i].x, c->coords[i].y});
      if (c->coords[i].z != c->coords[0].z) r.all_z_at_level = false;
    }
    // A record inside a level need not carry the level itself, so its z stands in. For the first
    // record of a level both are known, and the next line compares them exactly: z has to be the
    // stored level, not a value interpolated close to it.
    if (!r.points.empty()) r.level = c->new_level ? c->level : c->coords[0].z;
    if (c->new_level && c->num_pts > 0 && c->coords[0].z != c->level) r.all_z_at_level = false;
    out.push_back(r);
  }
  return out;
}

// Frees the curves however the run ends.
struct CurveChain {
  zplot::iso_curve* head = nullptr;
  // The next pointer is read before iso_free, since the node is gone afterwards.
  ~CurveChain() {
    while (head) {
      zplot::iso_curve* const next = head->next;
      zplot::iso_free(head);
      head = next;
    }
  }
};

// Appends through a pointer to the last link, so the list keeps the order of ys. That order
// matters because neighbouring curves in the list form the cells the contours run through.
void Build(Grid const& grid, CurveChain* chain) {
  zplot::iso_curve** tail = &chain->head;
  for (double y : grid.ys) {
    // The new curve is linked in before anything else happens. If a later allocation ends the run,
    // the CurveChain destructor can still reach and free it.
    zplot::iso_curve* const c = zplot::iso_alloc(static_cast<int>(grid.xs.size()));
    *tail = c;
    tail = &c->next;
    c->p_count = c->p_max;
    for (std::size_t j = 0; j < grid.xs.size(); ++j) {
      c->points[j].x = grid.xs[j];
      c->points[j].y = y;
      c->points[j].z = grid.z(grid.xs[j], y);
    }
  }
  // Types are set once the coordinates are in place, by walking the list to the wanted row. An
  // OUTRANGE or UNDEFINED point therefore still has a finite z here, and only its type tells the
  // tracer to leave it out.
  for (auto const& [row, column, type] : grid.types) {
    zplot::iso_curve* c = chain->head;
    for (int i = 0; i < row; ++i) c = c->next;
    c->points[column].type = type;
  }
}

// After "reset" and the settings, the contours of the grid in a run of
// their own.
Traced Trace(Grid const& grid, std::vector<std::string> settings, zplot::session_options const& options = {}) {
  // Settings survive from one run to the next, so without the reset a level list or logarithmic
  // axis from an earlier test would change this one.
  settings.insert(settings.begin(), "reset");
  auto const set = RunScript(settings);
  EXPECT_TRUE(set.ok) << set.diagnostics;
  Traced out;
  // The options, such as a time limit, bound only the tracing run; the settings above ran in a
  // separate one and still apply here.
  zplot::engine_session session(options);
  zplot::run_result const run = session.run([&] {
    CurveChain curves;
    Build(grid, &curves);
    zplot::contour_line* const chain = zplot::contour(static_cast<int>(grid.ys.size()), curves.head);
    out.records = Copy(chain);
    // The chain is copied and freed within the run. When contour fails, control never gets here
    // and records stays empty, so callers look at ok first.
    zplot::contour_free(chain);
  });
  out.ok = run.ok;
  out.diagnostics = run.diagnostics;
  return out;
}

// Multiplies instead of adding up, so rounding does not build up along the grid. Steps(-1, 0.25,
// 9) runs from -1 to 1 inclusive.
std::vector<double> Steps(double from, double step, int count) {
  std::vector<double> v;
  for (int i = 0; i < count; ++i) v.push_back(from + step * i);
  return v;
}

// The level of each record: the one its run of records starts with.
std::vector<double> LevelsOf(std::vector<Record> const& records) {
  // Carries the last started level forward: records that start 3, continue, then start 1 give 3,
  // 3, 1. The result is meaningful only if the first record starts a level, since the carry begins
  // at 0.
  std::vector<double> levels;
  double current = 0;
  for (auto const& r : records) {
    if (r.new_level) current = r.level;
    levels.push_back(current);
  }
  return levels;
}

// An empty string means that no suitable interpreter was found, which the callers assert against.
std::string Python() { return zptest::PythonWith("numpy, scipy, matplotlib"); }

std::vector<std::vector<double>> Numbers(std::string const& text) { return zptest::NumberRows(text); }

// Seventeen significant digits are enough to read back the same double, so the Python scripts work
// on exactly the values the tracer had.
std::string Text(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Linear interpolation along an edge is exact on a plane apart from rounding, so each vertex must
// satisfy 2x + 3y = level. The grid's z runs from -12 to 12.02, which puts the five discrete
// levels inside it.
TEST(Contour, LinearPointsLieOnThePlaneLevels) {
  Grid const plane{Steps(-3, 0.37, 17), Steps(-2, 0.29, 15), [](double x, double y) { return 2 * x + 3 * y; }, {}};
  for (std::string const levels : {"auto 10", "discrete -7.5, -1, 0.25, 3, 9.9", "incremental -8, 1.5, 10"}) {
    Traced const t = Trace(plane, {"set cntrparam levels " + levels});
    ASSERT_TRUE(t.ok) << t.diagnostics;
    ASSERT_FALSE(t.records.empty()) << levels;
    EXPECT_TRUE(t.records.front().new_level);
    std::vector<double> const level_of = LevelsOf(t.records);
    // Levels that have already started. A failed insert means the records of one level were not
    // adjacent in the chain, or that it was labelled twice.
    std::set<double> seen;
    for (std::size_t i = 0; i < t.records.size(); ++i) {
      Record const& r = t.records[i];
      EXPECT_TRUE(r.all_z_at_level);
      if (r.new_level) {
        EXPECT_TRUE(seen.insert(r.level).second) << "a level labelled twice: " << r.level;
        char label[32];
        std::snprintf(label, sizeof label, "%8.3g", r.level);
        EXPECT_EQ(r.label, label);
      } else {
        EXPECT_EQ(r.label, "");
      }
      for (Point const& p : r.points)
        EXPECT_NEAR(2 * p.x + 3 * p.y, level_of[i], 1e-12 * std::max(1.0, std::fabs(level_of[i])))
            << levels << " at " << p.x << ", " << p.y;
    }
    if (levels.rfind("discrete", 0) == 0) {
      // Newest level first.
      EXPECT_EQ(seen, (std::set<double>{-7.5, -1, 0.25, 3, 9.9}));
      // The list was given in rising order and the chain is built newest first, so the last level,
      // 9.9, is at the front.
      EXPECT_EQ(t.records.front().level, 9.9);
    }
  }
}

TEST(Contour, AutomaticLevelsStartOneStepAboveTheLowestMultiple) {
  // z from 0 to 10 wanting 5 levels: a step of 2, no level at z_min itself,
  // and the top level at z_max counts its vertices as reached.
  Grid const ramp{Steps(0, 1, 11), Steps(0, 1, 3), [](double x, double) { return x; }, {}};
  // No settings follow the reset, so this pins the default choice of levels.
  Traced const t = Trace(ramp, {});
  ASSERT_TRUE(t.ok) << t.diagnostics;
  std::vector<double> levels;
  for (auto const& r : t.records)
    if (r.new_level) levels.push_back(r.level);
  EXPECT_EQ(levels, (std::vector<double>{10, 8, 6, 4, 2}));
}

TEST(Contour, GridsThatGiveNoLines) {
  // Each grid must give a clean empty result, with neither an error nor a warning. The reasons
  // differ: no z range, no cells at all, levels outside the ramp's 0 to 6, an end below the start,
  // and no usable corner.
  struct Case {
    char const* name;
    Grid grid;
    std::vector<std::string> settings;
  };
  auto const ramp = [](double x, double y) { return x + y; };
  std::vector<Case> const cases = {
      {"flat surface, automatic levels", {Steps(0, 1, 5), Steps(0, 1, 5), [](double, double) { return 4.0; }, {}}, {}},
      {"one iso-curve", {Steps(0, 1, 8), {0}, ramp, {}}, {"set cntrparam levels discrete 3"}},
      {"one point per curve", {{0}, Steps(0, 1, 8), ramp, {}}, {"set cntrparam levels discrete 3"}},
      {"no level crosses", {Steps(0, 1, 4), Steps(0, 1, 4), ramp, {}}, {"set cntrparam levels discrete 50, -3"}},
      {"fewer than one level", {Steps(0, 1, 4), Steps(0, 1, 4), ramp, {}}, {"set cntrparam levels incremental 1, 1, 0"}},
      {"every point out of range",
       {Steps(0, 1, 2), Steps(0, 1, 2), ramp, {{0, 0, zplot::OUTRANGE}, {0, 1, zplot::OUTRANGE}, {1, 0, zplot::OUTRANGE}, {1, 1, zplot::UNDEFINED}}},
       {"set cntrparam levels discrete 1"}},
  };
  for (auto const& c : cases) {
    Traced const t = Trace(c.grid, c.settings);
    EXPECT_TRUE(t.ok) << c.name << ": " << t.diagnostics;
    EXPECT_TRUE(t.records.empty()) << c.name;
    EXPECT_EQ(t.diagnostics, "") << c.name;
  }
}

TEST(Contour, AShorterCurveShortensTheGridInsteadOfBeingReadPast) {
  // Curves of 8, 3 and 8 points: only the first 3 columns form the grid.
  RunScript({"reset"});
  // Set up by hand instead of through Build, which gives all curves the same length.
  zplot::engine_session session;
  zplot::run_result const run = session.run([] {
    CurveChain curves;
    zplot::iso_curve** tail = &curves.head;
    for (int n : {8, 3, 8}) {
      zplot::iso_curve* const c = zplot::iso_alloc(n);
      c->p_count = n;
      for (int j = 0; j < n; ++j) {
        c->points[j].x = j;
        c->points[j].y = 0;
        c->points[j].z = j;
      }
      *tail = c;
      tail = &c->next;
    }
    // x and z equal the column number and y is filled in here as the row number. A point traced
    // beyond the third column would thus show up as x above 2.
    int row = 0;
    for (zplot::iso_curve* c = curves.head; c; c = c->next, ++row)
      for (int j = 0; j < c->p_count; ++j) c->points[j].y = row;
    zplot::contour_line* const chain = zplot::contour(3, curves.head);
    std::vector<Record> const records = Copy(chain);
    zplot::contour_free(chain);
    ASSERT_FALSE(records.empty());
    for (auto const& r : records)
      for (Point const& p : r.points) EXPECT_LE(p.x, 2);
  });
  EXPECT_TRUE(run.ok) << run.diagnostics;
}

// A vertex exactly at the level belongs to the upper side. With z = -1, 0, -1 across each curve, a
// strict comparison would find nothing at level 0; counting 0 as reached puts both crossings of a
// curve on the middle vertex, at exactly x = 1.
TEST(Contour, ALevelAtAVertexCountsItAsReached) {
  // z = -|x - 1|: only the middle column reaches level 0.
  Grid const ridge{{0, 1, 2}, Steps(0, 1, 4), [](double x, double) { return -std::fabs(x - 1); }, {}};
  Traced const t = Trace(ridge, {"set cntrparam levels discrete 0"});
  ASSERT_TRUE(t.ok) << t.diagnostics;
  ASSERT_FALSE(t.records.empty());
  for (auto const& r : t.records)
    for (Point const& p : r.points) EXPECT_EQ(p.x, 1);
}

TEST(Contour, HolesEndTheLinesThatCrossThem) {
  // The line x = 2.5 runs up the grid; points out of range (and undefined)
  // at x = 2 and 3 in the middle rows cut it in two open lines.
  for (zplot::coord_type type : {zplot::OUTRANGE, zplot::UNDEFINED}) {
    // The two marked points are the ends of the edge that the line crosses in row 4. Cells
    // touching that row at this place lose a corner, so the line has nowhere to continue between
    // rows 3 and 5.
    Grid const ramp{Steps(0, 1, 6), Steps(0, 1, 9), [](double x, double) { return x; }, {{4, 2, type}, {4, 3, type}}};
    Traced const t = Trace(ramp, {"set cntrparam levels discrete 2.5"});
    ASSERT_TRUE(t.ok) << t.diagnostics;
    ASSERT_EQ(t.records.size(), 2u);
    // Start values that no line can have. If the piece beginning at y = 0 or the one ending at y =
    // 8 is not found, they stay and the comparisons below fail.
    double lowest_top = 1e9, highest_bottom = -1e9;
    for (auto const& r : t.records) {
      double const top = std::max(r.points.front().y, r.points.back().y);
      double const bottom = std::min(r.points.front().y, r.points.back().y);
      if (bottom == 0) lowest_top = std::min(lowest_top, top);
      if (top == 8) highest_bottom = std::max(highest_bottom, bottom);
      for (Point const& p : r.points) EXPECT_EQ(p.x, 2.5);
      EXPECT_NE(r.points.front().y, r.points.back().y) << "an open line";
    }
    // The edges beside the hole end the lines, at rows 3 and 5.
    EXPECT_EQ(lowest_top, 3);
    EXPECT_EQ(highest_bottom, 5);
    // Lines start at the first free boundary edge in row order and run up;
    // the newest comes first.
    EXPECT_EQ(t.records.back().points.front().y, 0);
    EXPECT_EQ(t.records.front().points.front().y, 5);
  }
}

// A full record is closed at 99 points and the next one repeats its last point, so that the drawn
// line has no gap. With 100 curves that gives 99 + 2 points for 100 distinct ones; with 250 it is
// 99 + 99 + 54, less the two repeats.
TEST(Contour, LongLinesGoInRecordsOfNinetyNineSharingEnds) {
  // One crossing per curve: an open line of as many points as curves.
  struct Case {
    int curves;
    std::vector<int> sizes;  // first record emitted first
  };
  for (Case const& c : {Case{99, {99}}, Case{100, {99, 2}}, Case{250, {99, 99, 54}}, Case{251, {99, 99, 55}}}) {
    Grid const strip{{0, 1}, Steps(0, 1, c.curves), [](double x, double) { return x; }, {}};
    Traced const t = Trace(strip, {"set cntrparam levels discrete 0.5"});
    ASSERT_TRUE(t.ok) << t.diagnostics;
    std::vector<int> sizes;
    // The chain is newest first, so walking it backwards gives the sizes in the order the records
    // were written.
    for (auto it = t.records.rbegin(); it != t.records.rend(); ++it) sizes.push_back(static_cast<int>(it->points.size()));
    EXPECT_EQ(sizes, c.sizes) << c.curves << " curves";
    // Counts i from the last index down to 1 and pairs record i with i - 1, which was written
    // right after it. For three records the pairs are 2 with 1 and 1 with 0; a single record gives
    // none.
    for (std::size_t i = t.records.size(); i-- > 1;) {
      Point const end = t.records[i].points.back();
      Point const start = t.records[i - 1].points.front();
      EXPECT_EQ(end.x, start.x);
      EXPECT_EQ(end.y, start.y);
    }
    // One level: only the chain's head carries it.
    for (std::size_t i = 0; i < t.records.size(); ++i) EXPECT_EQ(t.records[i].new_level, i == 0);
  }
}

// The ramp covers logarithms -1 to 3, that is data from 0.1 to 1000. The levels 1, 10 and 100
// become 0, 1 and 2, and -5 and 0 are dropped without an error.
TEST(Contour, LabelsOnALogarithmicZAxis) {
  // z holds log10 of the data; the labels show the data values, the levels
  // the logarithms; levels of 0 or below have no place on the axis.
  Grid const ramp{Steps(-1, 0.5, 9), Steps(0, 1, 3), [](double x, double) { return x; }, {}};
  // Shifted so that the lowest level, log10 of 0.1 = -1, falls between columns and not on the
  // grid's edge. The top is then 2.8, below log10 of 1000.
  Grid const wide{Steps(-1.2, 0.5, 9), Steps(0, 1, 3), [](double x, double) { return x; }, {}};
  Traced const t = Trace(ramp, {"set logscale z", "set cntrparam levels discrete 1, -5, 0, 10, 100"});
  ASSERT_TRUE(t.ok) << t.diagnostics;
  std::vector<std::pair<std::string, double>> labels;
  for (auto const& r : t.records)
    if (r.new_level) labels.emplace_back(r.label, r.level);
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].first, "     100");
  EXPECT_NEAR(labels[0].second, 2, 1e-15);
  EXPECT_EQ(labels[1].first, "      10");
  EXPECT_NEAR(labels[1].second, 1, 1e-15);
  EXPECT_EQ(labels[2].first, "       1");
  EXPECT_EQ(labels[2].second, 0);

  // Multiplicative steps from 0.1 by a factor of 10 (1000 lies above the
  // grid); a non-positive factor gives no levels.
  Traced const steps = Trace(wide, {"set logscale z", "set cntrparam levels incremental 0.1, 10, 1000"});
  ASSERT_TRUE(steps.ok) << steps.diagnostics;
  std::vector<std::string> texts;
  for (auto const& r : steps.records)
    if (r.new_level) texts.push_back(r.label);
  EXPECT_EQ(texts, (std::vector<std::string>{"     100", "      10", "       1", "     0.1"}));
  // The first triple has a negative factor; the other two start at 0 or below, where there is no
  // logarithm to step from. None of them may loop or fail.
  for (char const* levels : {"1, -10, -1000", "0, 10, 1000", "-1, 10, 1000"}) {
    Traced const none = Trace(wide, {"set logscale z", std::string("set cntrparam levels incremental ") + levels});
    EXPECT_TRUE(none.ok && none.records.empty()) << levels << ": " << none.diagnostics;
  }
  // The logarithmic axis would otherwise stay on for tests that do not begin with a reset.
  RunScript({"reset"});
}

// A label is made from one double, so a format is used only if it holds exactly one conversion for
// that. %d, %s and %Lg expect another type, %*g and a second %g need a further argument, and %n
// writes through a pointer. These give the "%8.3g" text instead.
TEST(Contour, LabelFormatsOtherThanOneFloatConversionFallBack) {
  Grid const ramp{Steps(0, 1, 3), Steps(0, 1, 3), [](double x, double) { return x; }, {}};
  // 1.25 is exact in binary and halfway between 1.2 and 1.3, so one decimal rounds to the even
  // digit, 1.2. In the last case eight blanks and 22 characters of number fill the width of 30,
  // which leaves room for just one of the blanks after it.
  std::vector<std::pair<std::string, std::string>> const cases = {
      {"%8.3g", "    1.25"},     {"%.2f m", "1.25 m"},       {"%%%-6.1e|", "%1.2e+00|"}, {"z=%+G", "z=+1.25"},
      {"%'.1lf", "1.2"},          {"%a", "0x1.4p+0"},         {"%s%n", "    1.25"},     {"%d", "    1.25"},
      {"%g %g", "    1.25"},      {"%*g", "    1.25"},        {"%Lg", "    1.25"},     {"%100f", "    1.25"},
      {"%", "    1.25"},          {"level", "    1.25"},      {"%.99g", "1.25"},
      {"%30.20f and more text", "        1.25000000000000000000 "},  // cut to 31 bytes
  };
  for (auto const& [format, label] : cases) {
    // The format goes in double quotes because one of the cases contains a single quote.
    Traced const t = Trace(ramp, {"set clabel \"" + format + "\"", "set cntrparam levels discrete 1.25"});
    ASSERT_TRUE(t.ok) << format << ": " << t.diagnostics;
    ASSERT_FALSE(t.records.empty()) << format;
    EXPECT_EQ(t.records.front().label, label) << format;
  }
}

// Non-positive point counts and an order far above the length of the lines must still give records
// of 1 to 99 points. The expected label is the fallback or default "%8.3g" text in all three
// settings.
TEST(Contour, SettingsThatCouldHangOrMisreadEndCleanly) {
  Grid const bowl{Steps(-1, 0.25, 9), Steps(-1, 0.25, 9), [](double x, double y) { return x * x + y * y; }, {}};
  std::vector<std::vector<std::string>> const settings = {
      {"set cntrparam points -5", "set cntrparam cubicspline", "set clabel '%s%n'"},
      {"set cntrparam points -5", "set cntrparam bspline", "set clabel '%s%n'"},
      {"set cntrparam points 0", "set cntrparam bspline", "set cntrparam order 10"},
  };
  for (auto const& s : settings) {
    Traced const t = Trace(bowl, s);
    ASSERT_TRUE(t.ok) << s[1] << ": " << t.diagnostics;
    EXPECT_FALSE(t.records.empty()) << s[1];
    for (auto const& r : t.records) {
      EXPECT_GE(r.points.size(), 1u);
      EXPECT_LE(r.points.size(), 99u);
      if (r.new_level) {
        char label[32];
        std::snprintf(label, sizeof label, "%8.3g", r.level);
        EXPECT_EQ(r.label, label);
      }
    }
  }
  // A discrete list cut short by an error keeps its count to what it holds.
  auto const cut = RunScript({"reset", "set cntrparam levels 1000", "set cntrparam levels discrete 0.5, 0.7, nosuchvar"});
  // The count is first raised to 1000 and then the list fails at its third entry. If the old count
  // survived, the tracer would read 998 levels that were never given.
  EXPECT_FALSE(cut.ok);
  // Opened directly, because Trace starts with a reset and would wipe the state that the failed
  // script left behind.
  zplot::engine_session session;
  zplot::run_result const run = session.run([&] {
    EXPECT_EQ(zplot::contour_levels, 2);
    CurveChain curves;
    Build(bowl, &curves);
    zplot::contour_line* const chain = zplot::contour(9, curves.head);
    std::set<double> levels;
    for (auto const& r : Copy(chain))
      if (r.new_level) levels.insert(r.level);
    EXPECT_EQ(levels, (std::set<double>{0.5, 0.7}));
    zplot::contour_free(chain);
  });
  EXPECT_TRUE(run.ok) << run.diagnostics;
}

// Steps of 1e-9 from 0 to 1 make about a billion levels, so the tracer has to watch the clock
// while it goes through them. The 30 seconds are a generous bound on stopping at all, not a
// measure of speed.
TEST(Contour, ABillionLevelsMeetTheDeadline) {
  Grid const bowl{Steps(-1, 0.5, 5), Steps(-1, 0.5, 5), [](double x, double y) { return x * x + y * y; }, {}};
  zplot::session_options options;
  options.time_limit = std::chrono::seconds(1);
  auto const started = std::chrono::steady_clock::now();
  Traced const t = Trace(bowl, {"set cntrparam levels incremental 0, 1e-9, 1"}, options);
  EXPECT_FALSE(t.ok);
  EXPECT_NE(t.diagnostics.find("script time limit exceeded"), std::string::npos) << t.diagnostics;
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

// Fails the first allocation, then the second and so on, until a trace gets through without
// reaching the armed one. The session is shared by all rounds, so each round also shows that the
// engine recovered from the failure before it.
TEST(Contour, EveryAllocationFailureEndsInOutOfMemory) {
  Grid const bowl{Steps(-1, 0.25, 9), Steps(-1, 0.25, 9), [](double x, double y) { return x * x + y * y; }, {}};
  for (char const* kind : {"linear", "cubicspline", "bspline"}) {
    RunScript({"reset", std::string("set cntrparam ") + kind, "set cntrparam levels discrete 0.2, 0.5, 1.5"});
    zplot::engine_session session;
    for (std::uint64_t n = 1;; ++n) {
      // Set only after contour returns. It stays false when the failed allocation ends the run,
      // and it is what ends the loop.
      bool traced = false;
      zplot::run_result const r = session.run([&] {
        CurveChain curves;
        Build(bowl, &curves);
        // Armed after Build, so n counts the tracer's own allocations and not those of the grid.
        zplot::fail_allocation(n);
        zplot::contour_line* const chain = zplot::contour(9, curves.head);
        traced = true;
        zplot::contour_free(chain);
      });
      // In the last round the armed failure was never reached and would otherwise hit some later,
      // unrelated allocation.
      zplot::fail_allocation(0);
      if (traced) {
        EXPECT_TRUE(r.ok);
        // Guards against a loop that tests nothing: reaching n = 6 means that at least five
        // different allocations were made to fail.
        EXPECT_GT(n, 5u) << kind;
        break;
      }
      EXPECT_EQ(r.error.rfind("out of memory for contour", 0) == 0 || r.error.rfind("out of memory for zplot_contour", 0) == 0,
                true)
          << kind << ", allocation " << n << ": " << r.error;
    }
  }
}

// Points and triangles of the grid as the tracer splits it, for the oracles.
struct Mesh {
  std::string points, triangles;
};

// Points are numbered along the curves, so point j of curve i is i * nx + j. The triangle file
// refers to them by these numbers, which is why the two loops must use the same order.
Mesh MeshOf(Grid const& g) {
  std::ostringstream points, triangles;
  int const nx = static_cast<int>(g.xs.size());
  for (double y : g.ys)
    for (double x : g.xs) points << Text(x) << ' ' << Text(y) << ' ' << Text(g.z(x, y)) << '\n';
  for (int i = 1; i < static_cast<int>(g.ys.size()); ++i)
    for (int j = 0; j + 1 < nx; ++j) {
      // p is a corner of the cell and q the same column on the next curve; the two triangles share
      // the diagonal from q to p + 1. With nx = 3, the first cell gives 0 3 1 and 1 3 4. The other
      // diagonal would give different contours.
      int const p = (i - 1) * nx + j, q = i * nx + j;
      triangles << p << ' ' << q << ' ' << p + 1 << '\n' << p + 1 << ' ' << q << ' ' << q + 1 << '\n';
    }
  return {points.str(), triangles.str()};
}

// Takes the points file, the triangles file and the comma-separated levels, and prints one "level
// x y" row per vertex. The Agg backend needs no display, and repr keeps the full precision.
constexpr char kTriContour[] = R"PY(
import sys
import numpy as np
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
import matplotlib.tri as mtri
pts = np.loadtxt(sys.argv[1])
tris = np.loadtxt(sys.argv[2], dtype=int)
levels = [float(v) for v in sys.argv[3].split(",")]
tri = mtri.Triangulation(pts[:, 0], pts[:, 1], tris)
fig, ax = plt.subplots()
cs = ax.tricontour(tri, pts[:, 2], levels=levels)
for level, segs in zip(cs.levels, cs.allsegs):
    for seg in segs:
        for x, y in seg:
            print(repr(float(level)), repr(float(x)), repr(float(y)))
)PY";

// Compares both ways: each traced vertex must be among matplotlib's, and each of matplotlib's that
// lies on a grid line must have been traced. One direction alone would miss either extra or lost
// points.
TEST(Contour, TracedVerticesAreThoseOfMatplotlibOnTheSameTriangles) {
  std::string const python = Python();
  ASSERT_FALSE(python.empty()) << "python3 with numpy, scipy and matplotlib is missing";
  // Uneven spacing; the levels give closed rings round the bottom and open
  // lines across the corners.
  std::vector<double> xs, ys;
  for (int j = 0; j < 13; ++j) xs.push_back(-1.1 + 0.17 * j + 0.01 * std::sin(j));
  for (int i = 0; i < 11; ++i) ys.push_back(-0.93 + 0.19 * i + 0.013 * std::cos(i));
  Grid const bowl{xs, ys, [](double x, double y) { return x * x + 1.3 * y * y + 0.2 * x * y; }, {}};
  // The same text goes to the tracer and to the script, so both parse identical doubles and the
  // levels can be compared with ==.
  std::string const levels = "0.11,0.37,0.8,1.45,1.9";
  Traced const t = Trace(bowl, {"set cntrparam levels discrete " + levels});
  ASSERT_TRUE(t.ok) << t.diagnostics;

  std::string const dir = zrtest::TempDir();
  Mesh const mesh = MeshOf(bowl);
  zrtest::WriteFile(dir + "/points", mesh.points);
  zrtest::WriteFile(dir + "/triangles", mesh.triangles);
  zrtest::WriteFile(dir + "/tricontour.py", kTriContour);
  auto const out = zrtest::Run(python + " " + dir + "/tricontour.py " + dir + "/points " + dir + "/triangles " + levels);
  ASSERT_EQ(out.status, 0) << out.output;
  std::vector<std::vector<double>> const theirs = Numbers(out.output);
  ASSERT_GT(theirs.size(), 50u);

  auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-9; };
  std::vector<double> const level_of = LevelsOf(t.records);
  std::size_t ours = 0;
  for (std::size_t i = 0; i < t.records.size(); ++i)
    for (Point const& p : t.records[i].points) {
      ++ours;
      bool found = false;
      for (auto const& v : theirs) found = found || (v[0] == level_of[i] && near(v[1], p.x) && near(v[2], p.y));
      EXPECT_TRUE(found) << "level " << level_of[i] << ": " << p.x << ", " << p.y << " is no vertex of theirs";
    }
  std::size_t off_diagonals = 0;
  for (auto const& v : theirs) {
    // Matplotlib also puts a vertex where a line crosses a cell's diagonal, while the tracer's
    // records hold only the crossings of grid lines. Vertices on no grid line are therefore
    // skipped.
    bool on_grid_line = false;
    for (double x : xs) on_grid_line = on_grid_line || near(v[1], x);
    for (double y : ys) on_grid_line = on_grid_line || near(v[2], y);
    if (!on_grid_line) continue;
    ++off_diagonals;
    bool found = false;
    for (std::size_t i = 0; i < t.records.size() && !found; ++i)
      for (Point const& p : t.records[i].points) found = found || (level_of[i] == v[0] && near(v[1], p.x) && near(v[2], p.y));
    EXPECT_TRUE(found) << "level " << v[0] << ": their " << v[1] << ", " << v[2] << " is not traced";
  }
  // Keeps the loops above from passing on too few points to mean anything.
  EXPECT_GT(off_diagonals, 50u);
  EXPECT_GT(ours, 50u);
}

// The degree is order - 1, lowered to points - 1 for short lines. An open line gets repeated end
// knots, so the curve starts and ends on its end points: 5 points at order 4 give 0 0 0 0 1 2 2 2
// 2. A closed line drops its repeated end, takes its first points again and uses evenly spaced
// knots.
constexpr char kBSpline[] = R"PY(
import sys
import numpy as np
from scipy.interpolate import BSpline
P = np.atleast_2d(np.loadtxt(sys.argv[1]))
closed, order, pts = sys.argv[2] == "closed", int(sys.argv[3]), int(sys.argv[4])
n = len(P)
o = min(order - 1, n - 1)
if closed:
    cycle = n - 1 if np.array_equal(P[0], P[-1]) else n
    N = cycle + o
    Q = np.array([P[i] if i < n else P[i % cycle] for i in range(N)])
    knots = np.arange(N + o + 1, dtype=float)
    start, span = float(o), cycle
else:
    Q = P
    knots = np.array([min(max(i - o, 0), n - o) for i in range(n + o + 1)], dtype=float)
    start, span = 0.0, n - o
spline = BSpline(knots, Q, o)
ts = list(start + np.arange(pts * span) / pts) + [start + span - 1e-05]
for x, y in spline(np.array(ts)):
    print(repr(float(x)), repr(float(y)))
)PY";

// Each line of the linear trace through an oracle script (its points file,
// "open" or "closed", then `arguments`), against the same line smoothed by
// the tracer. `closed_lines` counts the closed ones.
void ExpectSmoothedLikeTheOracle(char const* script, Grid const& grid, std::vector<std::string> const& settings,
                                 std::vector<std::string> const& smoothing, std::string const& arguments,
                                 std::string const& what, int* closed_lines) {
  // A failing ASSERT leaves only this helper, possibly before closed_lines is written, so callers
  // set that to 0 themselves.
  std::string const python = Python();
  ASSERT_FALSE(python.empty()) << "python3 with numpy, scipy and matplotlib is missing";
  std::string const dir = zrtest::TempDir();
  zrtest::WriteFile(dir + "/oracle.py", script);
  std::vector<std::string> smoothed = settings;
  // The smoothing is added after the same settings, so both traces find the same lines and differ
  // only in the smoothing.
  smoothed.insert(smoothed.end(), smoothing.begin(), smoothing.end());
  Traced const linear = Trace(grid, settings);
  Traced const spline = Trace(grid, smoothed);
  ASSERT_TRUE(linear.ok && spline.ok) << linear.diagnostics << spline.diagnostics;
  ASSERT_FALSE(linear.records.empty()) << what;
  // Lines short enough for one record each, so records and lines pair up.
  ASSERT_EQ(linear.records.size(), spline.records.size()) << what;
  *closed_lines = 0;
  for (std::size_t i = 0; i < linear.records.size(); ++i) {
    auto const& P = linear.records[i].points;
    auto const& got = spline.records[i].points;
    // A full record could mean that the line goes on in the next one, and the script would then
    // smooth only a part of it.
    ASSERT_LT(P.size(), 99u) << what;
    ASSERT_LT(got.size(), 99u) << what;
    // An exact test works because a traced ring ends on a copy of its first point.
    bool const closed = P.front().x == P.back().x && P.front().y == P.back().y;
    *closed_lines += closed;
    std::string points;
    for (Point const& p : P) points += Text(p.x) + " " + Text(p.y) + "\n";
    zrtest::WriteFile(dir + "/line", points);
    auto const out = zrtest::Run(python + " " + dir + "/oracle.py " + dir + "/line " + (closed ? "closed " : "open ") +
                                 arguments);
    ASSERT_EQ(out.status, 0) << out.output;
    auto const expected = Numbers(out.output);
    // The counts must agree before the loop, which indexes both lists by the same k.
    ASSERT_EQ(got.size(), expected.size()) << what << ", line " << i;
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_NEAR(got[k].x, expected[k][0], 1e-9) << what << ", line " << i << ", point " << k;
      EXPECT_NEAR(got[k].y, expected[k][1], 1e-9) << what << ", line " << i << ", point " << k;
    }
  }
}

// scipy's B-spline with the same knots, open and closed, and with an order
// above the number of points.
TEST(Contour, BSplinesMatchScipy) {
  // The last grid has only seven edges, so its line cannot have the 10 points that its order asks
  // for, and the degree must be lowered.
  struct Case {
    char const* name;
    Grid grid;
    char const* levels;
    int order, points;
  };
  std::vector<Case> const cases = {
      {"rings and corners",
       {Steps(-1, 0.25, 9), Steps(-1.05, 0.3, 8), [](double x, double y) { return x * x + y * y; }, {}},
       "0.3, 1.2",
       4,
       3},
      {"order 3", {Steps(-1, 0.4, 6), Steps(-1, 0.4, 6), [](double x, double y) { return x * x + 2 * y * y; }, {}}, "0.5", 3, 4},
      {"order above the points", {{0, 1}, {0, 0.7, 1.5}, [](double x, double y) { return x + 0.3 * y * y; }, {}}, "0.6", 10, 5},
  };
  for (Case const& c : cases) {
    int closed_lines = 0;
    ExpectSmoothedLikeTheOracle(kBSpline, c.grid, {"set cntrparam levels discrete " + std::string(c.levels)},
                                {"set cntrparam bspline", "set cntrparam order " + std::to_string(c.order),
                                 "set cntrparam points " + std::to_string(c.points)},
                                std::to_string(c.order) + " " + std::to_string(c.points), c.name, &closed_lines);
    // Level 0.3 makes a ring inside this grid. Without the check, a change of grid or levels could
    // leave the closed branch untested.
    if (std::string(c.name) == "rings and corners") {
      EXPECT_GT(closed_lines, 0);
    }
  }
}

// Solves for the second derivatives M over chord lengths h measured in grid units. A closed line
// wraps around through the matrix corners; an open one gives each end the M of its neighbour.
// Sharp bends are limited by scaling down the right-hand side, and two points give a straight
// line. The total length is shortened slightly so that rounding cannot lose the last sample.
constexpr char kCubic[] = R"PY(
import sys
import numpy as np
P = [tuple(r) for r in np.atleast_2d(np.loadtxt(sys.argv[1]))]
closed_mode, pts = sys.argv[2] == "closed", int(sys.argv[3])
unit_x, unit_y = float(sys.argv[4]), float(sys.argv[5])
close = lambda p, q: abs(p[0] - q[0]) < 1e-05 * unit_x and abs(p[1] - q[1]) < 1e-05 * unit_y
closed = closed_mode or close(P[-1], P[0])
if closed and not close(P[-1], P[0]):
    P.append(P[0])
P = np.array(P)
n = len(P)
h = np.zeros(n); sx = np.zeros(n); sy = np.zeros(n)
for i in range(n - 1 if n > 2 else 0):
    dx, dy = P[i + 1] - P[i]
    h[i] = np.hypot(dx / unit_x, dy / unit_y)
    sx[i], sy[i] = dx / h[i], dy / h[i]
M = np.zeros((n, 2))
if n == 2:
    h[0] = 1
else:
    if closed:
        h[n - 1], sx[n - 1], sy[n - 1] = h[0], sx[0], sy[0]
    k = n - 1 if closed else n - 2
    A = np.zeros((k, k)); rx = np.zeros(k); ry = np.zeros(k)
    for i in range(k):
        A[i, i] = 2 * (h[i] + h[i + 1])
        if i > 0: A[i, i - 1] += h[i]
        if i + 1 < k: A[i, i + 1] += h[i + 1]
        rx[i] = 6 * (sx[i + 1] - sx[i]); ry[i] = 6 * (sy[i + 1] - sy[i])
        c = np.hypot(rx[i] / unit_x, ry[i] / unit_y) / 8.5
        if c > 1: rx[i] /= c; ry[i] /= c
    if closed:
        A[0, k - 1] += h[0]; A[k - 1, 0] += h[0]
    else:
        A[0, 0] += h[0]; A[k - 1, k - 1] += h[k]
    M[1:k + 1, 0] = np.linalg.solve(A, rx)
    M[1:k + 1, 1] = np.linalg.solve(A, ry)
    if closed: M[0] = M[k]
    else: M[0] = M[1]; M[k + 1] = M[k]
T = 0.9999999 * h[:n - 1].sum()
step = T / (pts * (n - 1))
out = [P[0]]
t = step
for i in range(n - 1):
    while t <= h[i]:
        out.append(P[i] + t * ((P[i + 1] - P[i]) / h[i] + (t - h[i]) * ((M[i + 1] - M[i]) / (6 * h[i]) * t + (2 * M[i] + M[i + 1]) / 6)))
        t += step
    t -= h[i]
for x, y in out:
    print(repr(float(x)), repr(float(y)))
)PY";

// The cubic spline of each traced line against a dense solve of the same
// cyclic (closed) or end-clamped (open) system; on a plane it keeps to the line.
TEST(Contour, CubicSplinesSolveTheirSystem) {
  // The grid's extents, 2 by 2.1, are the units of the parameter lengths.
  Grid const bowl{Steps(-1, 0.25, 9), Steps(-1.05, 0.3, 8), [](double x, double y) { return x * x + y * y; }, {}};
  int closed_lines = 0;
  // The last numbers are the samples per interval, which must equal the "points" setting, and the
  // two unit lengths.
  ExpectSmoothedLikeTheOracle(kCubic, bowl, {"set cntrparam levels discrete 0.3, 1.2"},
                              {"set cntrparam cubicspline", "set cntrparam points 2"}, "2 2 2.1", "cubic spline",
                              &closed_lines);
  EXPECT_GT(closed_lines, 0);

  // On a plane the traced line is straight, so the slope differences vanish and the spline must
  // not leave it. The tolerance is wider than in the linear test because the points now pass
  // through the solver.
  Grid const plane{Steps(-3, 0.37, 17), Steps(-2, 0.29, 15), [](double x, double y) { return 2 * x + 3 * y; }, {}};
  Traced const straight = Trace(plane, {"set cntrparam levels discrete -1, 4", "set cntrparam cubicspline"});
  ASSERT_TRUE(straight.ok) << straight.diagnostics;
  std::vector<double> const level_of = LevelsOf(straight.records);
  ASSERT_FALSE(straight.records.empty());
  for (std::size_t i = 0; i < straight.records.size(); ++i)
    for (Point const& p : straight.records[i].points) EXPECT_NEAR(2 * p.x + 3 * p.y, level_of[i], 1e-9);
}

}  // namespace
