// Axis ranges and positions: the range syntax, the widening of empty
// ranges, write-back, the colour range and the saturating terminal map.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "plot/data/plot_records.h"
#include "plot/render/axis.h"
#include "plot/render/axis_range.h"
#include "plot/render/position.h"

namespace {

using zptest::RunEngine;
using zptest::RunScript;
using zptest::ScanLine;

// The -99 in min and max is a marker. load_range gets pointers to both and writes just the ends
// that the text gives, so a field still at -99 shows an end that was left alone.
struct Range {
  bool ok = false;
  std::string diagnostics;
  double min = -99, max = -99;
  int bits = 0, flags = 0;
  int next = 0;  // the token the cursor is left on
};

// load_range over the text after "[" on axis x, with the incoming bits.
Range LoadRange(std::string const& text, int bits, std::vector<std::string> const& setup = {}) {
  // The reset comes before the optional setup, so settings made by an earlier case cannot change
  // how this text is read.
  RunScript({"reset"});
  if (!setup.empty()) RunScript(setup);
  Range out;
  auto const r = RunEngine([&] {
    // The bracket is put back in front and becomes token 0. Setting c_token to 1 then places the
    // cursor on the first token of the range, which is where load_range starts reading.
    ScanLine("[" + text);
    zplot::c_token = 1;
    // The flags live on the axis and not in the return value. Clearing them first means that a
    // RANGE_REVERSE seen afterwards comes from this call.
    zplot::axis_array[zplot::FIRST_X_AXIS].range_flags = 0;
    out.bits = zplot::load_range(zplot::FIRST_X_AXIS, &out.min, &out.max, bits);
    out.flags = zplot::axis_array[zplot::FIRST_X_AXIS].range_flags;
    out.next = zplot::c_token;
  });
  // A setup may have made x a time axis. Both commands run here for good and failed reads alike,
  // since RunEngine reports an error through r.ok, and the next caller gets a numeric x axis
  // again.
  RunScript({"reset", "set xdata"});
  out.ok = r.ok;
  out.diagnostics = r.diagnostics;
  return out;
}

TEST(LoadRange, TableOfRanges) {
  struct Case {
    char const* text;
    int bits_in;
    double min, max;
    // A given end clears its autoscale bit and a star sets it: "5:*" turns 3 into AUTOSCALE_MAX,
    // while "*:*" turns 0 into 3. Reversed ends are stored in ascending order and remembered in
    // the flags, so "5:1" gives 1, 5 and RANGE_REVERSE. In "-1:2*3" the star follows a value, so
    // it multiplies and the maximum is 6.
    int bits, flags;
  } const cases[] = {
      {"5:1]", 3, 1, 5, 0, zplot::RANGE_REVERSE},
      {"1:5]", 3, 1, 5, 0, 0},
      {"5:*]", 3, 5, -99, zplot::AUTOSCALE_MAX, 0},  // no swap with an autoscaled end
      {"*:1]", 0, -99, 1, zplot::AUTOSCALE_MIN, 0},
      {":]", 3, -99, -99, 3, 0},                     // nothing given: the bits as they came
      {"]", 5, -99, -99, 5, 0},
      {"*:*]", 0, -99, -99, 3, 0},
      {"2 to 3]", 3, 2, 3, 0, 0},
      {"-1:2*3]", 3, -1, 6, 0, 0},
  };
  for (Case const& c : cases) {
    Range const r = LoadRange(c.text, c.bits_in);
    ASSERT_TRUE(r.ok) << c.text << r.diagnostics;
    EXPECT_EQ(r.min, c.min) << c.text;
    EXPECT_EQ(r.max, c.max) << c.text;
    EXPECT_EQ(r.bits, c.bits) << c.text;
    EXPECT_EQ(r.flags, c.flags) << c.text;
  }
}

TEST(LoadRange, TheClosingBracketIsLeftForTheCaller) {
  // Counted with the added "[", the tokens are [ 1 : 2 ] x. The closing bracket is token 4, and
  // the cursor has to stop on it, not behind it.
  Range const r = LoadRange("1:2] x", 3);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.next, 4);
}

TEST(LoadRange, ErrorsAtTheToken) {
  struct Case {
    char const* text;
    // The empty text leaves the cursor behind the last token, so this row also covers a line that
    // ends right after the bracket. The last two rows have a good first value and fail at the
    // separator.
    char const* message;
  } const cases[] = {
      {"", "starting range value or ':' or 'to' expected"},
      {";", "starting range value or ':' or 'to' expected"},
      {"1 2]", "':' or keyword 'to' expected"},
      {"1]", "':' or keyword 'to' expected"},
  };
  for (Case const& c : cases) {
    Range const r = LoadRange(c.text, 3);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_NE(r.diagnostics.find(c.message), std::string::npos) << c.text << ": " << r.diagnostics;
  }
}

TEST(LoadRange, TimeStringsOnATimeAxis) {
  // The format reads day before month, so '02/01/00' is 2 January 2000. That is one day after the
  // origin, hence 86400, and noon on 3 January is 2 * 86400 + 12 * 3600 = 216000.
  std::vector<std::string> const time_axis = {"set xdata time", "set timefmt x '%d/%m/%y,%H:%M'"};
  // The engine's time origin is 1 Jan 2000; a text that does not parse is 0.
  Range const r = LoadRange("'02/01/00,00:00':'03/01/00,12:00']", 3, time_axis);
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(r.min, 86400);
  EXPECT_EQ(r.max, 2 * 86400 + 12 * 3600);
  // The time reader is lenient: missing fields keep their defaults.
  Range const partial = LoadRange("'02/01':'03/01/00,12:00']", 3, time_axis);
  ASSERT_TRUE(partial.ok) << partial.diagnostics;
  EXPECT_EQ(partial.min, 86400);
}

struct Read {
  bool ok = false;
  std::string diagnostics;
  zplot::position pos;
  std::string rest;  // the token after the position
};

Read ReadPosition(std::string const& text, zplot::position_type fallback = zplot::first_axes) {
  Read out;
  auto const r = RunEngine([&] {
    ScanLine(text);
    zplot::get_position_default(&out.pos, fallback);
    // At the end of the line the cursor equals num_tokens and there is no token text to fetch. An
    // empty rest therefore means that the whole text was read.
    out.rest = zplot::c_token < zplot::num_tokens ? zptest::TokenText(zplot::c_token) : "";
  });
  out.ok = r.ok;
  out.diagnostics = r.diagnostics;
  return out;
}

TEST(Position, SystemsValuesAndWhereReadingStops) {
  using zplot::character;
  using zplot::first_axes;
  using zplot::graph;
  using zplot::screen;
  using zplot::second_axes;
  // A coordinate without a keyword takes the system of the one before it: in "sc 1, char 2, 3" z
  // becomes character. This holds for a z that is not given as well, which keeps the value 0.
  // Where a word, string or "for" follows the second comma, that comma stays unread, so the caller
  // still finds "," at the cursor.
  struct Case {
    char const* text;
    zplot::position_type sx, sy, sz;
    double x, y, z;
    char const* rest;
  } const cases[] = {
      {"graph 0.5, first 3", graph, first_axes, first_axes, 0.5, 3, 0, ""},
      {"1, 2", first_axes, first_axes, first_axes, 1, 2, 0, ""},
      {"graph 1, 2", graph, graph, graph, 1, 2, 0, ""},  // the system carries over
      {"1, 2, 3", first_axes, first_axes, first_axes, 1, 2, 3, ""},
      {"sc 1, char 2, 3", screen, character, character, 1, 2, 3, ""},
      {"first 1, second 2, graph 3", first_axes, second_axes, graph, 1, 2, 3, ""},
      {"1, 2, newhistogram", first_axes, first_axes, first_axes, 1, 2, 0, ","},
      {"1, 2, newhist 'x'", first_axes, first_axes, first_axes, 1, 2, 0, ","},
      {"1, 2, 'title'", first_axes, first_axes, first_axes, 1, 2, 0, ","},
      {"1, 2, for [i=1:2]", first_axes, first_axes, first_axes, 1, 2, 0, ","},
      {"4 front", first_axes, first_axes, first_axes, 4, 0, 0, "front"},
      {"1+1, 2*2", first_axes, first_axes, first_axes, 2, 4, 0, ""},
  };
  for (Case const& c : cases) {
    Read const r = ReadPosition(c.text);
    ASSERT_TRUE(r.ok) << c.text << r.diagnostics;
    EXPECT_EQ(r.pos.scalex, c.sx) << c.text;
    EXPECT_EQ(r.pos.scaley, c.sy) << c.text;
    EXPECT_EQ(r.pos.scalez, c.sz) << c.text;
    EXPECT_EQ(r.pos.x, c.x) << c.text;
    EXPECT_EQ(r.pos.y, c.y) << c.text;
    EXPECT_EQ(r.pos.z, c.z) << c.text;
    EXPECT_EQ(r.rest, c.rest) << c.text;
  }
  // With no keyword in the text the fallback applies to all three systems, including that of the z
  // the text leaves out.
  Read const offset = ReadPosition("1, 2", zplot::character);
  EXPECT_EQ(offset.pos.scalex, zplot::character);
  EXPECT_EQ(offset.pos.scalez, zplot::character);
}

TEST(Position, TimeTextsOnTimeAxesOfTheBase) {
  // The format is set without naming an axis here, unlike in the range test. The x text is read as
  // a time because the first x axis carries time data, while y stays a plain number.
  ASSERT_TRUE(RunScript({"reset", "set xdata time", "set timefmt '%d/%m/%y,%H:%M'"}).ok);
  Read const t = ReadPosition("'02/01/00,00:00', 5");
  EXPECT_TRUE(t.ok) << t.diagnostics;
  EXPECT_EQ(t.pos.x, 86400);
  EXPECT_EQ(t.pos.y, 5);
  RunScript({"reset", "set xdata"});
}

struct Widened {
  bool ok = false;
  std::string diagnostics;
  double min = 0, max = 0;
};

Widened Extend(int ax, double min, double max, int autoscale, char const* message) {
  Widened out;
  auto const r = RunEngine([&] {
    ScanLine("plot x");
    zplot::axis& a = zplot::axis_array[ax];
    // The ends are written straight into the axis, past the range syntax, so that equal or
    // inverted ends and any mix of autoscale bits can be tried. The reset after the run removes
    // them again.
    a.min = min;
    a.max = max;
    a.autoscale = autoscale;
    zplot::axis_checked_extend_empty_range(ax, message);
    out.min = a.min;
    out.max = a.max;
  });
  RunScript({"reset"});
  out.ok = r.ok;
  out.diagnostics = r.diagnostics;
  return out;
}

TEST(EmptyRange, WidenedWithBothTextsOrRefused) {
  using zplot::FIRST_Y_AXIS;
  using zplot::FIRST_Z_AXIS;
  // Zero widens by 1 to each side, other values by one hundredth of their magnitude: 200 moves by
  // 2 to 198:202 and -5 by 0.05 to -5.05:-4.95. With autoscale 1 just the minimum may move, which
  // gives 198:200. On z a null message also silences the warning; on y the warning appears without
  // one.
  struct Case {
    int axis;
    double value;
    int autoscale;
    char const* message;
    double min, max;
    char const* texts;
  } const cases[] = {
      {FIRST_Y_AXIS, 0, 3, nullptr, -1, 1, "Warning: empty y range [0:0], adjusting to [-1:1]\n"},
      {FIRST_Y_AXIS, -5, 3, nullptr, -5.05, -4.95, "Warning: empty y range [-5:-5], adjusting to [-5.05:-4.95]\n"},
      {FIRST_Y_AXIS, 200, 3, nullptr, 198, 202, "Warning: empty y range [200:200], adjusting to [198:202]\n"},
      {FIRST_Y_AXIS, 200, 1, nullptr, 198, 200, "Warning: empty y range [200:200], adjusting to [198:200]\n"},
      {FIRST_Z_AXIS, 200, 3, nullptr, 198, 202, ""},  // the map view's z: quiet
      {FIRST_Z_AXIS, 200, 3, "no z", 198, 202, "Warning: empty z range [200:200], adjusting to [198:202]\n"},
  };
  for (Case const& c : cases) {
    Widened const w = Extend(c.axis, c.value, c.value, c.autoscale, c.message);
    ASSERT_TRUE(w.ok) << c.value << w.diagnostics;
    // The widened ends are products with a fraction, and values such as -5.05 have no exact
    // double, so the comparison allows a few units in the last place.
    EXPECT_DOUBLE_EQ(w.min, c.min) << c.value;
    EXPECT_DOUBLE_EQ(w.max, c.max) << c.value;
    EXPECT_EQ(w.diagnostics, c.texts);
  }
  // With no autoscale bit set neither end may move, so an empty range cannot be widened and
  // becomes an error.
  Widened const fixed = Extend(FIRST_Y_AXIS, 3, 3, 0, nullptr);
  EXPECT_FALSE(fixed.ok);
  EXPECT_NE(fixed.diagnostics.find("Can't plot with an empty y range!"), std::string::npos) << fixed.diagnostics;
  // A minimum of HUGE_COORD above a maximum of -HUGE_COORD is an axis that no point has touched.
  // There is no value to widen around, so even full autoscaling fails, and the error carries the
  // caller's message.
  Widened const nothing = Extend(FIRST_Y_AXIS, zplot::HUGE_COORD, -zplot::HUGE_COORD, 3, "all points y value undefined!");
  EXPECT_FALSE(nothing.ok);
  EXPECT_NE(nothing.diagnostics.find("all points y value undefined!"), std::string::npos);
  // A range that is not empty passes unchanged and without a warning, even though its ends are
  // fixed.
  Widened const wide = Extend(FIRST_Y_AXIS, 1, 2, 0, nullptr);
  EXPECT_TRUE(wide.ok);
  EXPECT_EQ(wide.min, 1);
  EXPECT_EQ(wide.diagnostics, "");
}

TEST(Writeback, LogAxisStoresUserUnits) {
  double stored_min = 0, stored_max = 0;
  ASSERT_TRUE(RunScript({"reset", "set logscale x 10", "set logscale y 2"}).ok);
  // A log axis keeps exponents inside, and the write-back must turn them into user units with the
  // axis's own base. The two bases differ so that mixing them up would show: 2 on x gives 100, 3
  // on y gives 8.
  auto const r = RunEngine([&] {
    zplot::axis_array[zplot::FIRST_X_AXIS].min = 2;  // internal: 10^2
    zplot::axis_array[zplot::FIRST_Y_AXIS].max = 3;  // 2^3
    zplot::set_writeback_min(zplot::FIRST_X_AXIS);
    zplot::set_writeback_max(zplot::FIRST_Y_AXIS);
    stored_min = zplot::get_writeback_min(zplot::FIRST_X_AXIS);
    stored_max = zplot::get_writeback_max(zplot::FIRST_Y_AXIS);
  });
  // The reset stands before the ASSERT because a failed ASSERT returns at once and would leave
  // both axes logarithmic for later tests.
  RunScript({"reset"});
  ASSERT_TRUE(r.ok);
  EXPECT_NEAR(stored_min, 100, 1e-12);
  EXPECT_NEAR(stored_max, 8, 1e-12);
}

TEST(LogUnits, CheckedValuesAndRanges) {
  ASSERT_TRUE(RunScript({"reset", "set logscale x"}).ok);
  std::string got;
  // Zero has no logarithm. The error text is built from the caller's noun, the axis name and the
  // value, so a user can tell which object is at fault.
  auto const zero = RunEngine([&] { zplot::axis_log_value_checked(zplot::FIRST_X_AXIS, 0, "label"); });
  EXPECT_FALSE(zero.ok);
  EXPECT_NE(zero.diagnostics.find("label has x coord of 0; must be above 0 for log scale!"), std::string::npos)
      << zero.diagnostics;
  // NaN needs a case of its own, because every ordered comparison with it is false and a plain
  // test for "not above 0" would let it through.
  auto const nan = RunEngine([&] { zplot::axis_log_value_checked(zplot::FIRST_X_AXIS, NAN, "arrow"); });
  EXPECT_FALSE(nan.ok);
  // The last argument decides what happens to an end that is not positive. With true the interval
  // is refused; with false, as below, -1 becomes -HUGE_COORD and the good end is still converted,
  // 1000 to 3 in base 10.
  auto const range = RunEngine([&] {
    double a = -1, b = 10;
    zplot::axis_unlog_interval(zplot::FIRST_X_AXIS, &a, &b, true);
  });
  EXPECT_FALSE(range.ok);
  EXPECT_NE(range.diagnostics.find("x range must be greater than 0 for log scale"), std::string::npos);
  double a = -1, b = 1000;
  RunEngine([&] { zplot::axis_unlog_interval(zplot::FIRST_X_AXIS, &a, &b, false); });
  EXPECT_EQ(a, -zplot::HUGE_COORD);
  EXPECT_NEAR(b, 3, 1e-12);
  RunScript({"reset"});
}

TEST(ColourRange, FollowsTheZRangeWhereDataSetNothing) {
  struct Case {
    double cb_min, cb_max;
    // An end still at its HUGE_COORD start value is taken from z, whose range is 1:5. In the last
    // row the data's minimum 9 meets the maximum 5 from z, and the inverted pair 9:5 is put in
    // order as 5:9.
    double min, max;
  } const cases[] = {
      {zplot::HUGE_COORD, -zplot::HUGE_COORD, 1, 5},  // both from z
      {2, -zplot::HUGE_COORD, 2, 5},                  // the data's minimum stays
      {9, -zplot::HUGE_COORD, 5, 9},                  // swapped
  };
  for (Case const& c : cases) {
    double min = 0, max = 0;
    auto const r = RunEngine([&] {
      zplot::axis_array[zplot::FIRST_Z_AXIS].min = 1;
      zplot::axis_array[zplot::FIRST_Z_AXIS].max = 5;
      zplot::axis& cb = zplot::axis_array[zplot::COLOR_AXIS];
      cb.set_autoscale = zplot::AUTOSCALE_BOTH;
      cb.min = c.cb_min;
      cb.max = c.cb_max;
      zplot::set_cbminmax();
      // The ends are copied out within the run, because the reset that follows works on the same
      // axis array.
      min = cb.min;
      max = cb.max;
    });
    RunScript({"reset"});
    ASSERT_TRUE(r.ok) << r.diagnostics;
    EXPECT_EQ(min, c.min);
    EXPECT_EQ(max, c.max);
  }
}

TEST(TermCoord, SaturatesInsteadOfOverflowing) {
  int const limit = zplot::TERM_COORD_LIMIT;
  // Ordinary values are cut towards zero on both sides, so -3.7 gives -3 and not -4. Converting a
  // double outside the range of int is undefined in C++, so large values and infinities must be
  // limited before the cast, and NaN has to be given a fixed result.
  struct Case {
    double value;
    int want;
  } const cases[] = {
      {3.7, 3}, {-3.7, -3}, {0, 0}, {NAN, -limit}, {1e308, limit}, {-1e308, -limit},
      {INFINITY, limit}, {-INFINITY, -limit}, {4294967296.0, limit}, {2147483647.0, limit},
  };
  for (Case const& c : cases) EXPECT_EQ(zplot::term_coord(c.value), c.want) << c.value;
  // Two saturated coordinates still add up inside int.
  EXPECT_GT(static_cast<long long>(limit) * 2, 0);
  // The sum is formed in long long, so the check itself cannot overflow if the limit is ever
  // raised too far.
  EXPECT_LE(static_cast<long long>(limit) * 2, std::numeric_limits<int>::max());
}

TEST(TermCoord, AxisMapRoundsAsTheDriversDo) {
  int got[4] = {};
  RunEngine([&] {
    zplot::axis& a = zplot::axis_array[zplot::FIRST_X_AXIS];
    a.min = 0;
    a.max = 10;
    a.term_low = 100;
    a.term_per_unit = 50;
    // The map is term_low + (value - min) * term_per_unit + 0.5, then cut to an int. For 2.5 that
    // is 100 + 125 + 0.5 = 225.5, stored as 225; for -1 it is 100 - 50 + 0.5 = 50.5, stored as 50.
    // A value below the axis minimum is mapped like the others, not clipped.
    got[0] = zplot::axis_map(zplot::FIRST_X_AXIS, 2.5);   // 225.5
    got[1] = zplot::axis_map(zplot::FIRST_X_AXIS, -1);    // 50.5
    got[2] = zplot::axis_map(zplot::FIRST_X_AXIS, NAN);   // off the page
    got[3] = zplot::axis_map(zplot::FIRST_X_AXIS, 1e300);
  });
  RunScript({"reset"});
  EXPECT_EQ(got[0], 225);
  EXPECT_EQ(got[1], 50);
  EXPECT_EQ(got[2], -zplot::TERM_COORD_LIMIT);
  EXPECT_EQ(got[3], zplot::TERM_COORD_LIMIT);
}

TEST(AxisNames, AnUnknownNameIsAnError) {
  // Three commands that take an axis name are tried, since a name may be accepted by one of them
  // and refused by another. The reset in front keeps the cases independent.
  for (char const* line : {"set timefmt q1 '%d'", "set logscale qq", "set format q '%g'"}) {
    auto const r = RunScript({"reset", line});
    EXPECT_FALSE(r.ok) << line;
  }
  RunScript({"reset"});
}

}  // namespace
