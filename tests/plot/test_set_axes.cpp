// Axis ranges, autoscaling, log scales, time data, time and tic formats and
// zero axes, checked on the axis records.
#include <gtest/gtest.h>

#include <string>

#include "PlotTestSupport.h"
#include "plot/language/set_axes.h"
#include "plot/render/axis.h"

namespace {

using zptest::ErrorOf;
using zptest::RunScript;
using zplot::axis_array;


// Scripts of set commands run through RunScript, and the tests compare the fields they leave in
// the global axis_array, or the message that ErrorOf takes from the result, with fixed values. The
// axis records outlive a script, so inside one test every call builds on the state left by the
// calls before it and the order of the lines matters. The fixture resets the axes before and after
// each test, which keeps that state from leaking in or out.
class SetAxes : public ::testing::Test {
 protected:
  void SetUp() override { zplot::reset_axes(); }
  void TearDown() override { zplot::reset_axes(); }
};

TEST_F(SetAxes, Ranges) {
  // A reference into the global array, so x shows the current record after each later script and
  // after reset_axes without being fetched again.
  zplot::axis const& x = axis_array[zplot::FIRST_X_AXIS];
  EXPECT_EQ(ErrorOf(RunScript({"set xrange [0:10] reverse writeback"})), "ok");
  EXPECT_EQ(x.set_min, 0);
  EXPECT_EQ(x.set_max, 10);
  EXPECT_EQ(x.set_autoscale, 0);
  EXPECT_EQ(x.range_flags, zplot::RANGE_REVERSE | zplot::RANGE_WRITEBACK);
  zplot::reset_axes();
  // The options have a fixed order, reverse before writeback. The range and writeback are stored
  // before the parser stumbles over the trailing word, so the failed line still leaves
  // RANGE_WRITEBACK behind.
  EXPECT_EQ(ErrorOf(RunScript({"set xrange [0:10] writeback reverse"})), "';' expected");
  EXPECT_EQ(x.range_flags, zplot::RANGE_WRITEBACK);
  // A descending range is stored in ascending order with a flag: [5:1] gives a minimum of 1 plus
  // RANGE_REVERSE.
  EXPECT_EQ(ErrorOf(RunScript({"set yrange [5:1]"})), "ok");
  EXPECT_EQ(axis_array[zplot::FIRST_Y_AXIS].set_min, 1);
  EXPECT_EQ(axis_array[zplot::FIRST_Y_AXIS].range_flags, zplot::RANGE_REVERSE);
  // A star leaves only its own end to autoscaling, so [*:3] keeps the minimum automatic and fixes
  // the maximum at 3. The word 'to' works like the colon.
  EXPECT_EQ(ErrorOf(RunScript({"set y2range [*:3]", "set cbrange [-1 to *]"})), "ok");
  EXPECT_EQ(axis_array[zplot::SECOND_Y_AXIS].set_autoscale, zplot::AUTOSCALE_MIN);
  EXPECT_EQ(axis_array[zplot::SECOND_Y_AXIS].set_max, 3);
  EXPECT_EQ(axis_array[zplot::COLOR_AXIS].set_autoscale, zplot::AUTOSCALE_MAX);
  // No plot runs here to write a range back, so the values that restore reads are planted by hand.
  // Restoring also turns autoscaling off for both ends.
  axis_array[zplot::FIRST_Y_AXIS].writeback_min = 2;
  axis_array[zplot::FIRST_Y_AXIS].writeback_max = 7;
  EXPECT_EQ(ErrorOf(RunScript({"set yrange restore"})), "ok");
  EXPECT_EQ(axis_array[zplot::FIRST_Y_AXIS].set_min, 2);
  EXPECT_EQ(axis_array[zplot::FIRST_Y_AXIS].set_max, 7);
  EXPECT_EQ(axis_array[zplot::FIRST_Y_AXIS].set_autoscale, 0);
  EXPECT_EQ(ErrorOf(RunScript({"set xrange 0:1"})), "expecting '[' or 'restore'");
  EXPECT_EQ(ErrorOf(RunScript({"set xrange [0:1"})), "expecting ']'");
  EXPECT_EQ(ErrorOf(RunScript({"set xrange [0 1]"})), "':' or keyword 'to' expected");
  EXPECT_EQ(ErrorOf(RunScript({"set xrange ["})), "starting range value or ':' or 'to' expected");
  // Quoted limits are read with the time format, so time data and timefmt have to be set first.
  // The results count seconds from the start of 2000: one day is 86400, two are 172800.
  EXPECT_EQ(ErrorOf(RunScript({"set xdata time", "set timefmt '%Y-%m-%d'", "set xrange ['2000-01-02':'2000-01-03']"})),
            "ok");
  EXPECT_EQ(x.set_min, 86400);
  EXPECT_EQ(x.set_max, 172800);
}

TEST_F(SetAxes, AutoscaleAndLogscale) {
  // The explicit range clears both autoscale bits, and ymax then gives back only the maximum bit,
  // 2.
  EXPECT_EQ(ErrorOf(RunScript({"set yrange [0:1]", "set autoscale ymax"})), "ok");
  EXPECT_EQ(axis_array[zplot::FIRST_Y_AXIS].set_autoscale, 2);
  // The fix bits are added to what is already there: 2 from the previous step plus 4 and 8 make
  // 14.
  EXPECT_EQ(ErrorOf(RunScript({"set autoscale yfix"})), "ok");
  EXPECT_EQ(axis_array[zplot::FIRST_Y_AXIS].set_autoscale, 14);
  EXPECT_EQ(ErrorOf(RunScript({"set x2range [0:1]", "set autoscale x2fixmin"})), "ok");
  EXPECT_EQ(axis_array[zplot::SECOND_X_AXIS].set_autoscale, 4);
  EXPECT_EQ(ErrorOf(RunScript({"set autoscale q"})), "Invalid range");
  // Without an axis name every autoscale setting returns to plain 3, which also drops the fix bit
  // 4 that x2 had.
  EXPECT_EQ(ErrorOf(RunScript({"set autoscale"})), "ok");
  EXPECT_EQ(axis_array[zplot::SECOND_X_AXIS].set_autoscale, 3);
  EXPECT_EQ(ErrorOf(RunScript({"set logscale xy 2"})), "ok");
  EXPECT_TRUE(axis_array[zplot::FIRST_X_AXIS].log);
  EXPECT_EQ(axis_array[zplot::FIRST_Y_AXIS].base, 2);
  EXPECT_FALSE(axis_array[zplot::FIRST_Z_AXIS].log);
  // Axis names are run together, so x2cb has to be split into x2 and cb. The unchanged second y
  // axis shows that nothing else was matched.
  EXPECT_EQ(ErrorOf(RunScript({"set logscale x2cb"})), "ok");
  EXPECT_TRUE(axis_array[zplot::SECOND_X_AXIS].log);
  EXPECT_TRUE(axis_array[zplot::COLOR_AXIS].log);
  EXPECT_FALSE(axis_array[zplot::SECOND_Y_AXIS].log);
  EXPECT_EQ(ErrorOf(RunScript({"set logscale y 1"})), "log base must be >= 1.1; logscale unchanged");
  // The whole diagnostic is compared because the caret position counts: it stands under the q, the
  // first character that names no axis, not under the start of the word.
  auto const q = RunScript({"set logscale xq"});
  EXPECT_EQ(q.diagnostics, "\nset logscale xq;\n              ^\nline 0: unknown axis\n\n");
  EXPECT_EQ(ErrorOf(RunScript({"set logscale"})), "ok");
  for (zplot::axis const& a : axis_array) EXPECT_EQ(a.base, 10);
}

TEST_F(SetAxes, TimeDataFormatsAndZeroAxes) {
  // Time data on x carries over to the t and u axes, and time data on y to v, so these records
  // have to change together.
  EXPECT_EQ(ErrorOf(RunScript({"set xdata time"})), "ok");
  EXPECT_TRUE(axis_array[zplot::FIRST_X_AXIS].is_time);
  EXPECT_TRUE(axis_array[zplot::T_AXIS].is_time);
  EXPECT_TRUE(axis_array[zplot::U_AXIS].is_time);
  EXPECT_EQ(ErrorOf(RunScript({"set xdata"})), "ok");
  EXPECT_FALSE(axis_array[zplot::U_AXIS].is_time);
  EXPECT_EQ(ErrorOf(RunScript({"set ydata time"})), "ok");
  EXPECT_TRUE(axis_array[zplot::V_AXIS].is_time);
  // A format without an axis goes to the other records too, and the later one for x replaces only
  // its own. The colour axis still shows the general one.
  EXPECT_EQ(ErrorOf(RunScript({"set timefmt '%Y-%m-%d'", "set timefmt x '%s'"})), "ok");
  EXPECT_EQ(std::string(axis_array[zplot::FIRST_X_AXIS].timefmt), "%s");
  EXPECT_EQ(std::string(axis_array[zplot::COLOR_AXIS].timefmt), "%Y-%m-%d");
  EXPECT_EQ(ErrorOf(RunScript({"set timefmt x 3"})), "time format string expected");
  // An overlong format is no error. It is cut to 49 characters here, while the tic format further
  // down keeps 50.
  EXPECT_EQ(ErrorOf(RunScript({"set timefmt '" + std::string(80, 'a') + "'"})), "ok");
  EXPECT_EQ(std::string(axis_array[zplot::FIRST_X_AXIS].timefmt), std::string(49, 'a'));
  EXPECT_EQ(ErrorOf(RunScript({"set format y '%.1f%%'", "set format x '%H:%M'"})), "ok");
  EXPECT_TRUE(axis_array[zplot::FIRST_Y_AXIS].format_is_numeric);
  EXPECT_FALSE(axis_array[zplot::FIRST_X_AXIS].format_is_numeric);
  EXPECT_EQ(std::string(axis_array[zplot::FIRST_X_AXIS].formatstring), "%H:%M");
  EXPECT_EQ(ErrorOf(RunScript({"set format '" + std::string(70, 'f') + "'"})), "ok");
  EXPECT_EQ(std::string(axis_array[zplot::COLOR_AXIS].formatstring), std::string(50, 'f'));
  EXPECT_EQ(ErrorOf(RunScript({"set format"})), "ok");
  EXPECT_EQ(std::string(axis_array[zplot::FIRST_Y_AXIS].formatstring), "% g");
  EXPECT_EQ(ErrorOf(RunScript({"set format x 3"})), "expecting format string");
  // Only floating point conversions count as numeric, with flags, width and precision allowed
  // before the letter. Integer and string conversions, time fields and plain text do not.
  for (auto const& [format, numeric] : {std::pair<char const*, bool>{"%.2f", true}, {"% g", true}, {"%s", false},
                                       {"%d", false}, {"%H:%M", false}, {"no conversion", false}, {"%-+#8.3e", true}})
    EXPECT_EQ(zplot::looks_like_numeric(format), numeric) << format;
  // Line types are stored one lower than they are typed, so lt 3 becomes 2. A bare number works
  // the same way, and no number at all leaves -1.
  EXPECT_EQ(ErrorOf(RunScript({"set zeroaxis lt 3"})), "ok");
  EXPECT_EQ(axis_array[zplot::FIRST_X_AXIS].zeroaxis.l_type, 2);
  EXPECT_EQ(axis_array[zplot::FIRST_Y_AXIS].zeroaxis.l_type, 2);
  EXPECT_EQ(ErrorOf(RunScript({"set xzeroaxis 2", "set y2zeroaxis"})), "ok");
  EXPECT_EQ(axis_array[zplot::FIRST_X_AXIS].zeroaxis.l_type, 1);
  EXPECT_EQ(axis_array[zplot::SECOND_Y_AXIS].zeroaxis.l_type, -1);
}

}  // namespace
