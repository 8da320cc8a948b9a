// Tic generation: the step and outward rounding of setup_tics and every tic
// gen_tics hands its callback, recorded and compared with lists worked out
// by hand; explicit tics; the warnings and the bounds on hostile requests.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "TerminalTestSupport.h"
#include "plot/language/time.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/term.h"
#include "plot/render/tic_step.h"
#include "plot/render/tics.h"

namespace {

using zptest::RunEngine;
using zptest::RunScript;

// One call of the tic callback, kept so that a test can compare it after the engine has finished.
// The label is copied into a string, so the entry does not depend on the engine's text buffer.
struct Tic {
  double place;
  std::string label;  // "-" for none
  bool grid;
};
// Shared by all tests because the callback is a plain function and has nowhere else to put its
// results. Generate empties it before a run; Place does not, so a test that checks it after Place
// must clear it first.
std::vector<Tic> gTics;

// Fits the callback type of gen_tics and axis_output_tics. A null text becomes "-", and that mark
// alone is how Majors and Minors tell the two kinds apart, so no test may use "-" as a real label.
void Record(int, double place, char const* text, zplot::lp_style_type grid, zplot::ticmark const*) {
  gTics.push_back(Tic{place, text ? text : "-", grid.l_type != zplot::LT_NODRAW});
}

// The state after setup_tics plus the tics of gen_tics. If the set commands fail, Generate returns
// early with ok false, their diagnostics and no tics, so tests check ok before they trust the
// rest.
struct Generated {
  bool ok = false;
  std::string diagnostics;
  double min = 0, max = 0, step = 0;
  int level = 0;
  std::string format;
  std::vector<Tic> tics;
};

// On axis x after "reset" and the lines: the live range set by `prepare`,
// setup_tics with guide 20, gen_tics, on a terminal 1,000 units wide.
Generated Generate(std::vector<std::string> lines, std::function<void(zplot::axis&)> const& prepare) {
  // Starts from the defaults, so settings left by an earlier test cannot change the result.
  lines.insert(lines.begin(), "reset");
  Generated g;
  auto const set = RunScript(lines);
  if (!set.ok) {
    g.diagnostics = set.diagnostics;
    return g;
  }
  gTics.clear();
  auto const r = RunEngine([&] {
    // Works on a copy of the terminal entry, so the width of 1,000 is never written into the entry
    // that other tests use.
    zplot::term_entry row = *zplot::term;
    row.xmax = 1000;
    zptest::ScopedTerminal const recording(&row);
    zplot::axis& a = zplot::axis_array[zplot::FIRST_X_AXIS];
    // Turned off before prepare runs, so a callback that sets only min and max gets fixed ends;
    // one that wants rounding, such as Range, sets the mode itself.
    a.autoscale = zplot::AUTOSCALE_NONE;
    prepare(a);
    zplot::setup_tics(zplot::FIRST_X_AXIS, 20);
    // Read after setup_tics, which may have moved the ends outward: 0.3 and 9.7 come back as 0 and
    // 10 when both ends are autoscaled.
    g.min = a.min;
    g.max = a.max;
    g.step = zplot::ticstep[zplot::FIRST_X_AXIS];
    g.level = zplot::timelevel[zplot::FIRST_X_AXIS];
    g.format = zplot::ticfmt[zplot::FIRST_X_AXIS];
    zplot::gen_tics(zplot::FIRST_X_AXIS, Record);
  });
  // Puts the time settings back as well, since the time axis tests change xdata and timefmt. It
  // runs after the engine values are copied into g, and its own result is ignored.
  RunScript({"reset", "set xdata", "set timefmt '%d/%m/%y,%H:%M'"});
  g.ok = r.ok;
  g.diagnostics = r.diagnostics;
  g.tics = gTics;
  return g;
}

// Builds the prepare step for Generate. The values are captured by copy because the returned
// lambda outlives this call. A min above max is allowed and gives a reversed axis.
auto Range(double min, double max, int autoscale = zplot::AUTOSCALE_NONE) {
  return [=](zplot::axis& a) {
    a.min = min;
    a.max = max;
    a.autoscale = autoscale;
  };
}

// "place:label" for major tics, "place" for minor ones, with %g places.
std::string Majors(Generated const& g) {
  std::string out;
  for (Tic const& t : g.tics)
    if (t.label != "-") {
      char place[40];
      // Six digits hide the rounding error of summed steps, so a place of 0.30000000000000004
      // prints as 0.3 and the lists can be compared as text.
      std::snprintf(place, sizeof place, "%.6g", t.place);
      // The default format "% g" puts a blank before a positive number, which is why the expected
      // lists read "1: 1" for default labels but "1:a" for explicit ones.
      out += (out.empty() ? "" : " ") + std::string(place) + ":" + t.label;
    }
  return out;
}
// Keeps the places as doubles, unlike Majors, so a test can choose between an exact comparison and
// a tolerance.
std::vector<double> Minors(Generated const& g) {
  std::vector<double> out;
  for (Tic const& t : g.tics)
    if (t.label == "-") out.push_back(t.place);
  return out;
}

// The base-twelve steps the time axes refine with (guide 12 = 3 × 20 / 5),
// worked out from the rule in python.
TEST(TicStep, DuodecimalStepsOfTheTimeAxes) {
  // Each expected step is a whole number times a power of twelve: 432 is 3 × 144, 1008 is 7 × 144,
  // 1/6 is 2/12 and 1/864 is 2/1728.
  struct Case {
    double range, guide, step;
  } const cases[] = {{90, 12, 12},  {1.5, 12, 1.0 / 6},     {4320, 12, 432},       {72, 12, 12}, {3, 12, 0.5},
                     {1, 12, 1.0 / 6}, {1000, 1, 1008}, {0.01, 12, 1.0 / 864}};
  for (auto const& c : cases)
    EXPECT_DOUBLE_EQ(zplot::quantize_duodecimal_tics(c.range, c.guide), c.step) << c.range << " " << c.guide;
}

TEST(Tics, LinearAutoscaledEndsGoOutToWholeSteps) {
  std::string const labels = "0: 0 1: 1 2: 2 3: 3 4: 4 5: 5 6: 6 7: 7 8: 8 9: 9 10: 10";
  Generated const both = Generate({}, Range(0.3, 9.7, zplot::AUTOSCALE_BOTH));
  ASSERT_TRUE(both.ok) << both.diagnostics;
  EXPECT_EQ(both.min, 0);
  EXPECT_EQ(both.max, 10);
  EXPECT_EQ(both.step, 1);
  EXPECT_EQ(both.format, "% g");
  EXPECT_EQ(Majors(both), labels);
  EXPECT_TRUE(Minors(both).empty());

  // FIXMIN holds the lower end at 0.3 while the upper one still goes out to 10, so the first whole
  // step inside the range is 1.
  Generated const fixed_min = Generate({}, Range(0.3, 9.7, zplot::AUTOSCALE_BOTH | zplot::AUTOSCALE_FIXMIN));
  EXPECT_EQ(fixed_min.min, 0.3);
  EXPECT_EQ(fixed_min.max, 10);
  // Skipping five characters drops the leading "0: 0 " and leaves the list starting at 1.
  EXPECT_EQ(Majors(fixed_min), labels.substr(5));

  // With min above max the rounding still goes outward, to 10 and 0, and the callback still
  // receives the tics in ascending order.
  Generated const reversed = Generate({}, Range(9.7, 0.3, zplot::AUTOSCALE_BOTH));
  EXPECT_EQ(reversed.min, 10);
  EXPECT_EQ(reversed.max, 0);
  EXPECT_EQ(Majors(reversed), labels);

  Generated const fixed = Generate({}, Range(0.3, 9.7));
  EXPECT_EQ(fixed.min, 0.3);
  EXPECT_EQ(fixed.max, 9.7);
  EXPECT_EQ(Majors(fixed), "1: 1 2: 2 3: 3 4: 4 5: 5 6: 6 7: 7 8: 8 9: 9");
}

TEST(Tics, MinorTicsByModeAndGrid) {
  Generated const m4 = Generate({"set mxtics 4", "set grid mxtics"}, Range(0, 1));
  ASSERT_TRUE(m4.ok) << m4.diagnostics;
  EXPECT_NEAR(m4.step, 0.2, 1e-15);
  std::vector<double> const minors = Minors(m4);
  ASSERT_EQ(minors.size(), 15u);  // 3 per major interval, 5 intervals
  EXPECT_NEAR(minors[0], 0.05, 1e-12);
  EXPECT_NEAR(minors[2], 0.15, 1e-12);
  // Only the minor grid is switched on, so minor tics must carry a drawable line type and major
  // tics LT_NODRAW.
  for (Tic const& t : m4.tics) EXPECT_EQ(t.grid, t.label == "-") << t.place;
  // Automatic on a linear axis: a leading 2 halves, others fifths.
  Generated const automatic = Generate({"set mxtics"}, Range(0, 1));
  // The step is 0.2, so halving gives one minor tic in each of 5 intervals.
  EXPECT_EQ(Minors(automatic).size(), 5u);
  Generated const fifths = Generate({"set mxtics"}, Range(0, 5));
  // With a step of 1 there are 5 intervals, and dividing each into fifths gives 4 minor tics, 20
  // in all.
  EXPECT_EQ(Minors(fifths).size(), 20u);
  Generated const off = Generate({"unset mxtics"}, Range(0, 10));
  EXPECT_TRUE(Minors(off).empty());
}

TEST(Tics, LogAxesOverThreeSevenAndTwelveDecades) {
  // The live range of a log axis holds exponents, so 0 to 3 stands for 1 to 1000. Places are
  // exponents too, while labels show the value: place 2 is labelled 100.
  Generated const three = Generate({"set logscale x"}, Range(0, 3));
  ASSERT_TRUE(three.ok) << three.diagnostics;
  EXPECT_EQ(three.step, 1);  // raised from 0.5: at least a decade
  EXPECT_EQ(Majors(three), "0: 1 1: 10 2: 100 3: 1000");
  std::vector<double> const m3 = Minors(three);
  ASSERT_EQ(m3.size(), 24u);
  // Eight minor tics, at 2 to 9 times the power, belong to each decade. For decade 1 and k = 2 the
  // index is 8 and the place is 1 + log10(2), about 1.301.
  for (int decade = 0; decade < 3; ++decade)
    for (int k = 2; k <= 9; ++k) EXPECT_NEAR(m3[static_cast<std::size_t>(decade * 8 + k - 2)], decade + std::log10(k), 1e-12);

  Generated const seven = Generate({"set logscale x"}, Range(0, 7));
  std::vector<double> const m7 = Minors(seven);
  ASSERT_EQ(m7.size(), 21u);  // 2, 5 and 8 times each power
  EXPECT_NEAR(m7[0], std::log10(2), 1e-12);
  EXPECT_NEAR(m7[1], std::log10(5), 1e-12);
  EXPECT_NEAR(m7[2], std::log10(8), 1e-12);

  Generated const twelve = Generate({"set logscale x"}, Range(0, 12));
  EXPECT_EQ(twelve.step, 2);
  EXPECT_EQ(Majors(twelve), "0: 1 2: 100 4: 10000 6: 1e+06 8: 1e+08 10: 1e+10 12: 1e+12");
  // Major tics are two decades apart here, so the minor tics fall on the odd powers between them
  // rather than on multiples within a decade.
  EXPECT_EQ(Minors(twelve), (std::vector<double>{1, 3, 5, 7, 9, 11}));
}

double Time(int year, int month, int day, int hour = 0, int minute = 0) {
  std::tm t{};
  t.tm_year = year;  // the engine's calendar records hold the full year
  // Callers pass months from 1 to 12, while struct tm counts them from 0.
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  return zplot::gtimegm(&t);
}

TEST(Tics, TimeAxesStepInClockAndCalendarUnits) {
  std::vector<std::string> const time_axis = {"set xdata time", "set timefmt '%m/%d/%y,%H:%M'"};
  // Ninety minutes at 600 s per step make 9 intervals and 10 major tics.
  Generated const minutes = Generate(time_axis, Range(Time(2000, 3, 1, 10), Time(2000, 3, 1, 11, 30)));
  ASSERT_TRUE(minutes.ok) << minutes.diagnostics;
  EXPECT_EQ(minutes.step, 600);
  EXPECT_EQ(minutes.level, zplot::TIMELEVEL_MINUTES);
  EXPECT_EQ(minutes.format, "%H:%M:%S");
  std::string const first = Majors(minutes);
  // The place before the colon is a large count of seconds cut to six digits, so only the label is
  // searched. The trailing blank also demands that another tic follows this one.
  EXPECT_NE(first.find(":10:00:00 "), std::string::npos) << first;
  EXPECT_NE(first.find(":11:30:00"), std::string::npos) << first;
  EXPECT_EQ(Minors(minutes).size(), 9u * 4);  // every 120 s inside each 600 s

  Generated const days = Generate(time_axis, Range(Time(2000, 3, 1), Time(2000, 3, 4)));
  // 43200 s is twelve hours, which is why the level is hours and the format shows a clock time
  // under the date.
  EXPECT_EQ(days.step, 43200);
  EXPECT_EQ(days.level, zplot::TIMELEVEL_HOURS);
  EXPECT_EQ(days.format, "%m/%d\n%H:%M");
  // No timefmt is given here, and the day comes before the month in the label; the month-first
  // axes above set a month-first timefmt.
  Generated const day_first = Generate({"set xdata time"}, Range(Time(2000, 3, 1), Time(2000, 3, 4)));
  EXPECT_EQ(day_first.format, "%d/%m\n%H:%M");

  Generated const years = Generate(time_axis, Range(Time(2000, 1, 1), Time(2010, 1, 1)));
  // This is 365.25 days of 86400 s. A plain sum of such steps would drift away from midnight on 1
  // January, yet the labels below must still read 01/01.
  EXPECT_EQ(years.step, 31557600);
  EXPECT_EQ(years.level, zplot::TIMELEVEL_YEARS);
  EXPECT_EQ(years.format, "%m/%d/%y");
  std::string const year_labels = Majors(years);
  EXPECT_NE(year_labels.find(":01/01/00"), std::string::npos) << year_labels;
  EXPECT_NE(year_labels.find(":01/01/05"), std::string::npos) << year_labels;
  Generated const century = Generate(time_axis, Range(Time(1995, 1, 1), Time(2005, 1, 1)));
  // The range runs from 1995 to 2005, across a change of century, and the label then carries the
  // year in four digits.
  EXPECT_EQ(century.format, "%m/%d/%Y");
}

TEST(Tics, MonthsDaysAndSeries) {
  Generated const months = Generate({"set xmtics"}, Range(1, 12));
  ASSERT_TRUE(months.ok) << months.diagnostics;
  EXPECT_EQ(Majors(months),
            "1:Jan 2:Feb 3:Mar 4:Apr 5:May 6:Jun 7:Jul 8:Aug 9:Sep 10:Oct 11:Nov 12:Dec");
  Generated const days = Generate({"set xdtics"}, Range(0, 6));
  EXPECT_EQ(Majors(days), "0:Sun 1:Mon 2:Tue 3:Wed 4:Thu 5:Fri 6:Sat");

  Generated const series = Generate({"set xtics 0, 2.5"}, Range(0, 10, zplot::AUTOSCALE_BOTH));
  // -0.0 compares equal to 0, so this check accepts either sign.
  EXPECT_EQ(series.min, -0.0);  // the start given: no extension of the minimum
  EXPECT_EQ(series.max, 10);
  EXPECT_EQ(Majors(series), "0: 0 2.5: 2.5 5: 5 7.5: 7.5 10: 10");
  // Start 1, step 2 and end 5: the series stops at 5 although the axis runs on to 10.
  Generated const ended = Generate({"set xtics 1, 2, 5"}, Range(0, 10));
  EXPECT_EQ(Majors(ended), "1: 1 3: 3 5: 5");
  // Start and increment are given as plain values, 1 and a factor of 10, but come out at the
  // exponents 0, 1, 2 and 3.
  Generated const log_series = Generate({"set logscale x", "set xtics 1, 10"}, Range(0, 3));
  EXPECT_EQ(Majors(log_series), "0: 1 1: 10 2: 100 3: 1000");
  // The set command refuses such steps; the generator still draws nothing.
  Generated const bad_log = Generate({"set logscale x", "set xtics 1, 2"}, [](zplot::axis& a) {
    a.min = 0;
    a.max = 3;
    a.ticdef_.incr = -2;
  });
  EXPECT_TRUE(bad_log.ok) << bad_log.diagnostics;
  EXPECT_EQ(Majors(bad_log), "");
}

TEST(Tics, ExplicitTicsAloneAndMixedIn) {
  // The entry 'm' 3 1 has level 1, so it arrives as a minor tic without text. The 4 has no label
  // and takes the default format, and 20 lies outside the range. The output follows position, not
  // the order written.
  Generated const user = Generate({"set xtics ('a' 1, 'b' 5, 'm' 3 1, 4, 'out' 20)"}, Range(0, 10));
  ASSERT_TRUE(user.ok) << user.diagnostics;
  EXPECT_EQ(Majors(user), "1:a 4: 4 5:b");
  EXPECT_EQ(Minors(user), std::vector<double>{3});

  Generated const mixed = Generate({"set xtics 5", "set xtics add ('half' 2.5)"}, Range(0, 10));
  // Explicit tics reach the callback before the series, so 2.5 comes ahead of 0.
  EXPECT_EQ(Majors(mixed), "2.5:half 0: 0 5: 5 10: 10");

  Generated const formatted = Generate({"set xtics ('%.2f' 1)"}, Range(0, 10));
  // An explicit label is used as a number format for its own position, so '%.2f' at 1 prints 1.00.
  EXPECT_EQ(Majors(formatted), "1:1.00");
}

TEST(Tics, RangeLimitedTicsStayInsideTheData) {
  Generated const g = Generate({"set xtics rangelimited", "set mxtics 2"}, [](zplot::axis& a) {
    a.min = 0;
    a.max = 9.4;
    a.data_min = 2;
    a.data_max = 5;
  });
  ASSERT_TRUE(g.ok) << g.diagnostics;
  EXPECT_EQ(Majors(g), "2: 2 3: 3 4: 4 5: 5");
  // Each major tic drawn, 2 to 5, is followed by the minor tic half a step on. So 1.5 is absent
  // and 5.5 is present, although data_max is 5.
  EXPECT_EQ(Minors(g), (std::vector<double>{2.5, 3.5, 4.5, 5.5}));
}

TEST(Tics, LabelsNearZeroAreZero) {
  Generated const g = Generate({"set xtics -1, 0.1"}, Range(-1, 1));
  ASSERT_TRUE(g.ok);
  // From -1 to 1 in steps of 0.1 there are 20 intervals and 21 tics, which puts the middle one at
  // index 10.
  ASSERT_EQ(g.tics.size(), 21u);
  EXPECT_NEAR(g.tics[10].place, 0, 1e-15);  // a sum of steps, not exactly 0
  EXPECT_EQ(g.tics[10].label, " 0");
}

TEST(Tics, WarningsAndErrors) {
  // Ten units at 1e-6 each ask for about ten million tics. The request ends in a warning, not an
  // error: ok stays true and the callback is never called.
  Generated const many = Generate({"set xtics 1e-6"}, Range(0, 10));
  EXPECT_TRUE(many.ok);
  EXPECT_NE(many.diagnostics.find("Too many axis ticks requested (>1e+07)"), std::string::npos) << many.diagnostics;
  EXPECT_TRUE(many.tics.empty());

  // Near 1e16 neighbouring doubles are 2 apart, so adding a step of 1 to 1e16 gives 1e16 again and
  // a loop that relied on the sum would not advance.
  Generated const precision = Generate({"set xtics 1"}, Range(1e16, 1e16 + 8));
  EXPECT_TRUE(precision.ok);
  EXPECT_NE(precision.diagnostics.find("tick interval too small for machine precision"), std::string::npos)
      << precision.diagnostics;
  EXPECT_LE(precision.tics.size(), 2u);

  for (double bad : {NAN, INFINITY}) {
    Generated const undefined = Generate({}, Range(0, bad));
    EXPECT_FALSE(undefined.ok);
    EXPECT_NE(undefined.diagnostics.find("x axis range undefined or overflow"), std::string::npos)
        << undefined.diagnostics;
  }
  // Both ends are finite, but their distance of 2e308 is beyond the largest double, about 1.8e308,
  // and becomes infinite.
  Generated const huge = Generate({}, Range(-1e308, 1e308));
  EXPECT_FALSE(huge.ok);
}

TEST(Tics, HostileRequestsEndQuickly) {
  // One time budget covers all the requests in this test. The steady clock is used because a
  // change of the system time cannot disturb it.
  auto const start = std::chrono::steady_clock::now();
  Generated const minors = Generate({"set mxtics 1e9"}, Range(0, 10));
  EXPECT_TRUE(minors.ok);
  EXPECT_TRUE(Minors(minors).empty());
  EXPECT_NE(minors.diagnostics.find("Too many axis ticks requested"), std::string::npos);
  Generated const base = Generate({"set logscale x 1e300"}, Range(0, 1));
  EXPECT_TRUE(base.ok);
  EXPECT_TRUE(Minors(base).empty());
  // A series starting far below the range walks only the range.
  Generated const far = Generate({"set xtics -1e12, 1, 1e12"}, Range(0, 10));
  EXPECT_TRUE(far.ok);
  EXPECT_EQ(Majors(far), "0: 0 1: 1 2: 2 3: 3 4: 4 5: 5 6: 6 7: 7 8: 8 9: 9 10: 10");
  Generated const nan_series = Generate({"set xtics 0, NaN"}, Range(0, 10));
  EXPECT_TRUE(nan_series.tics.empty());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

// The placement values that axis_output_tics leaves in the engine's globals. It is filled by
// position in Place and in the expected values, so a change in the order of the fields must be
// made there too. A mirror of -1 means no opposite row.
struct Placement {
  int start, direction, mirror, text, hjust, vjust, rotate;
  friend bool operator==(Placement const&, Placement const&) = default;
};
// Lets gtest print the seven numbers when a comparison fails.
std::ostream& operator<<(std::ostream& o, Placement const& p) {
  return o << p.start << " " << p.direction << " " << p.mirror << " " << p.text << " " << p.hjust << " " << p.vjust
           << " " << p.rotate;
}

// axis_output_tics of `ax` across `basis` on a recording row (characters
// 4 × 10, tics 8 × 6): x and x2 over [100:900], y and y2 over [50:750]
// for [-10:10], with the caller's label coordinate 30.
Placement Place(std::vector<std::string> lines, int ax, int basis) {
  lines.insert(lines.begin(), "reset");
  EXPECT_TRUE(RunScript(lines).ok);
  Placement p{};
  auto const r = RunEngine([&] {
    zplot::term_entry row = zptest::RecordingRow();
    row.h_tic = 8;
    row.v_tic = 6;
    zplot::term_entry* const saved = zplot::term;
    zplot::term = &row;
    for (int a : {zplot::FIRST_X_AXIS, zplot::SECOND_X_AXIS, zplot::FIRST_Y_AXIS, zplot::SECOND_Y_AXIS}) {
      zplot::axis& axis = zplot::axis_array[a];
      // The low two bits are the same for both x axes and for both y axes, so one test picks the
      // extent for all four.
      bool const x = (a & 3) == zplot::FIRST_X_AXIS;
      axis.min = -10;
      axis.max = 10;
      axis.term_low = x ? 100 : 50;
      axis.term_high = x ? 900 : 750;
      // This gives 800 / 20 = 40 units per step on x and 700 / 20 = 35 on y, so y = 0 lies at 50 +
      // 10 × 35 = 400.
      axis.term_per_unit = (axis.term_high - axis.term_low) / 20.0;
    }
    int label = 30;
    zplot::axis_output_tics(ax, &label, basis, Record);
    // The row is local to this lambda, so the global pointer has to leave it before the lambda
    // returns.
    zplot::term = saved;
    using namespace zplot;
    p = Placement{tic_start, tic_direction, tic_mirror, tic_text, tic_hjust, tic_vjust, rotate_tics};
  });
  EXPECT_TRUE(r.ok) << r.diagnostics;
  RunScript({"reset"});
  return p;
}

TEST(Tics, TwoDimensionalPlacementOnBordersAndTheZeroAxis) {
  using zplot::FIRST_X_AXIS;
  using zplot::FIRST_Y_AXIS;
  using zplot::SECOND_X_AXIS;
  using zplot::SECOND_Y_AXIS;
  // x on the bottom border, inward, mirrored at the top; labels centred below.
  EXPECT_EQ(Place({}, FIRST_X_AXIS, FIRST_Y_AXIS), (Placement{50, 1, 750, 30, 1, 0, 0}));
  // Compared with the case above, only the direction and the mirror change; the label position and
  // justification stay.
  EXPECT_EQ(Place({"set xtics out nomirror"}, FIRST_X_AXIS, FIRST_Y_AXIS), (Placement{50, -1, -1, 30, 1, 0, 0}));
  // On the zero axis (y = 0 at 400): marks point down, labels a tic and a
  // character below it.
  EXPECT_EQ(Place({"set xtics axis nomirror"}, FIRST_X_AXIS, FIRST_Y_AXIS), (Placement{400, -1, -1, 384, 1, 0, 0}));
  // y rotated upright: centred, bottom-justified, half a character further.
  EXPECT_EQ(Place({"set ytics rotate"}, FIRST_Y_AXIS, FIRST_X_AXIS), (Placement{100, 1, 900, 35, 1, 2, -270}));
  EXPECT_EQ(Place({"set ytics rotate by 45"}, FIRST_Y_AXIS, FIRST_X_AXIS), (Placement{100, 1, 900, 40, 2, 1, 45}));
  // y2 at the right border, pointing left, labels left-justified.
  EXPECT_EQ(Place({"set y2tics"}, SECOND_Y_AXIS, SECOND_X_AXIS), (Placement{900, -1, -1, 30, 0, 1, 0}));
  // No tics: nothing is placed or generated.
  gTics.clear();
  // Place hands Record to the engine, so an empty list shows that the callback was not called. The
  // returned placement does not matter here.
  Place({"unset xtics"}, FIRST_X_AXIS, FIRST_Y_AXIS);
  EXPECT_TRUE(gTics.empty());
}

TEST(Tics, ZeroAxisPositionFollowsTheCrossRange) {
  // With 100 units for the range, -10 to 10 puts zero at 100 + 10 × 5 = 150. A range without zero
  // pins it to the nearer end; for the reversed 10 to 2 that is the end holding 2, at 200.
  struct Case {
    double min, max;
    int want;
  } const cases[] = {{-10, 10, 150}, {2, 10, 100}, {-10, -2, 200}, {10, 2, 200}};
  for (Case const& c : cases) {
    // No case expects 0, so an engine run that fails before reading the position shows up as a
    // mismatch.
    int got = 0;
    RunEngine([&] {
      zplot::axis& y = zplot::axis_array[zplot::FIRST_Y_AXIS];
      y.min = c.min;
      y.max = c.max;
      y.term_low = 100;
      y.term_high = 200;
      // Negative for the reversed range: 100 / (2 - 10) = -12.5.
      y.term_per_unit = 100 / (c.max - c.min);
      zplot::axis_draw_2d_zeroaxis(zplot::FIRST_X_AXIS, zplot::FIRST_Y_AXIS);
      got = y.term_zero_pos;
    });
    EXPECT_EQ(got, c.want) << c.min << ":" << c.max;
  }
  RunScript({"reset"});
}

TEST(TicLabels, LabelWidthAndWidestTic) {
  int lines = 0;
  int width = 0;
  RunEngine([&] { width = zplot::label_width("a\nabc", &lines); });
  EXPECT_EQ(width, 3);
  EXPECT_EQ(lines, 2);
  // A newline at the end or at the start still opens a line of its own, so both labels count as
  // two lines, whereas the empty label below counts none.
  RunEngine([&] { width = zplot::label_width("abc\n", &lines); });
  EXPECT_EQ(lines, 2);
  RunEngine([&] { width = zplot::label_width("\nab", &lines); });
  EXPECT_EQ(lines, 2);
  RunEngine([&] { width = zplot::label_width("", &lines); });
  EXPECT_EQ(width, 0);
  EXPECT_EQ(lines, 0);
  RunEngine([&] {
    // The callback keeps a running maximum in this global, so it must start from zero. A null text
    // and the shorter "12" leave the 5 in place.
    zplot::widest_tic_strlen = 0;
    zplot::widest_tic_callback(0, 0, "12345", {}, nullptr);
    zplot::widest_tic_callback(0, 0, nullptr, {}, nullptr);
    zplot::widest_tic_callback(0, 0, "12", {}, nullptr);
    width = zplot::widest_tic_strlen;
  });
  EXPECT_EQ(width, 5);
}

// The user list of axis x as "position:label:level".
std::string UserList() {
  std::string out;
  // Positions are cut to whole numbers and a missing label shows as "-", which is enough for the
  // integer positions used in these tests.
  for (zplot::ticmark const* m = zplot::axis_array[zplot::FIRST_X_AXIS].ticdef_.user; m; m = m->next)
    out += (out.empty() ? "" : " ") + std::to_string(static_cast<int>(m->position)) + ":" +
           (m->label ? m->label : "-") + ":" + std::to_string(m->level);
  return out;
}

TEST(AddTicUser, InsertsKeepsOrReplacesByLevel) {
  std::string list;
  RunScript({"reset"});
  auto const r = RunEngine([&] {
    using zplot::add_tic_user;
    int const x = zplot::FIRST_X_AXIS;
    add_tic_user(x, "c", 3, 0);
    add_tic_user(x, "a", 1, 0);      // before the first
    add_tic_user(x, "e", 5, 0);      // appended
    add_tic_user(x, "b", 2, 1);      // between
    add_tic_user(x, "C", 3, 1);      // a lower level stays: no change
    add_tic_user(x, "E", 5, 0);      // same level: the label changes
    add_tic_user(x, "B", 2, 0);      // higher (minor) level: its label changes, level stays
    add_tic_user(x, nullptr, 9, -1);  // no text from a data file: nothing
    add_tic_user(x, "f", 6, -1);
    add_tic_user(x, "F", 6, -1);     // at the tail, equal: replaced without a walk
    list = UserList();
  });
  // Clears the list before the assertion, because a failing ASSERT leaves the test at once and
  // would otherwise hand these tics to the next one.
  RunScript({"reset"});
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(list, "1:a:0 2:B:1 3:c:0 5:E:0 6:F:-1");
}

TEST(AddTicUser, NotANumberWarnsAndUpdates) {
  std::string list;
  RunScript({"reset"});
  auto const r = RunEngine([&] {
    zplot::add_tic_user(zplot::FIRST_X_AXIS, "a", 1, 0);
    // Comparisons with NaN are false, so no sorted place exists for it. The expected result is a
    // warning and a new label on the existing entry, which keeps position 1.
    zplot::add_tic_user(zplot::FIRST_X_AXIS, "n", NAN, 0);
    list = UserList();
  });
  RunScript({"reset"});
  EXPECT_NE(r.diagnostics.find("add_tic_user: list sort error"), std::string::npos);
  EXPECT_EQ(list, "1:n:0");
}

TEST(AddTicUser, ManyAscendingDataLabelsAndAPruneInBetween) {
  std::size_t count = 0;
  bool sorted = true;
  RunScript({"reset"});
  auto const r = RunEngine([&] {
    int const x = zplot::FIRST_X_AXIS;
    // Walking from the head for each insertion would visit about five thousand million nodes, so
    // this loop depends on the remembered tail.
    for (int i = 0; i < 100000; ++i) zplot::add_tic_user(x, "l", i, -1);
    // A prune rebuilds the list: the remembered tail must not be used.
    zplot::axis& a = zplot::axis_array[x];
    // The call returns the new head, which must be stored. The labels of level -1 go, here all
    // 100,000, and that leaves 3 + 1000 entries at the end.
    a.ticdef_.user = zplot::prune_dataticks(a.ticdef_.user);
    zplot::add_tic_user(x, "k", 5, 0);
    zplot::add_tic_user(x, "m", 7, 0);
    zplot::add_tic_user(x, "j", 1, 0);
    for (int i = 0; i < 1000; ++i) zplot::add_tic_user(x, "d", 10 + i, -1);
    double last = -1;
    for (zplot::ticmark const* m = a.ticdef_.user; m; m = m->next, ++count) {
      // Using <= rejects duplicates as well as wrong order. The start value of -1 lies below the
      // first position, 1.
      if (m->position <= last) sorted = false;
      last = m->position;
    }
  });
  RunScript({"reset"});
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(count, 1003u);
  EXPECT_TRUE(sorted);
}

TEST(TicLabels, DataLabelsCutAt63BytesOnACharacterBoundary) {
  // 62 letters and a two-byte UTF-8 character make 64 bytes. A cut at 63 would split that
  // character, so the label must end at 62, while the plain 100-letter one keeps its full 63.
  std::string const long_label = std::string(62, 'a') + "\xC3\xA9" + std::string(40, 'b');
  std::string const exact = std::string(100, 'x');
  Generated const g = Generate({}, [&](zplot::axis& a) {
    a.min = 0;
    a.max = 10;
    // Added inside prepare because Generate runs "reset" first, which would clear labels added
    // earlier. Level -1 marks them as coming from data.
    zplot::add_tic_user(zplot::FIRST_X_AXIS, long_label.c_str(), 1, -1);
    zplot::add_tic_user(zplot::FIRST_X_AXIS, exact.c_str(), 2, -1);
  });
  ASSERT_TRUE(g.ok) << g.diagnostics;
  // Just the two data labels arrive; no automatic series is drawn beside them.
  ASSERT_EQ(g.tics.size(), 2u);
  EXPECT_EQ(g.tics[0].label, std::string(62, 'a'));
  EXPECT_EQ(g.tics[1].label, std::string(63, 'x'));
}

}  // namespace
