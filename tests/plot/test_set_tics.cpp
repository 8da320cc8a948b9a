// Tic settings: placement and mirroring, series, user lists, rotation,
// minor, day and month tics, and the all-axes form.
#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <string>

#include "PlotTestSupport.h"
#include "plot/language/set.h"
#include "plot/render/axis.h"

namespace {

using zptest::ErrorOf;
using zptest::RunScript;
using zplot::axis_array;


// A mark without a label prints as "-", and the level only when it is not 0, so 'mid' 5 1 becomes
// "mid@5/1 ". The cast drops fractions, so the lists compared here use whole positions.
std::string Marks(int ax) {
  std::string out;
  for (zplot::ticmark const* m = axis_array[ax].ticdef_.user; m; m = m->next)
    out += (m->label ? std::string(m->label) : "-") + "@" + std::to_string(static_cast<int>(m->position)) +
           (m->level ? "/" + std::to_string(m->level) : "") + " ";
  return out;
}

class SetTics : public ::testing::Test {
 protected:
  void SetUp() override {
    RunScript({});  // the engine's start-up first: it sets the axes too
    zplot::reset_axes();
    // Has to follow the two calls above, which set the axes themselves. With the tics off on each
    // axis, the mode bits a test finds come from its own commands.
    for (zplot::axis& a : axis_array) a.ticmode = 0;
  }
  void TearDown() override { zplot::reset_axes(); }
};

TEST_F(SetTics, PlacementAndSeries) {
  // A reference into the global array, not a copy, so each check sees what the latest run left.
  zplot::axis const& x = axis_array[zplot::FIRST_X_AXIS];
  EXPECT_EQ(ErrorOf(RunScript({"set xtics", "set x2tics"})), "ok");
  // 5 is 1 together with the mirror bit 4, the bit that nomirror clears further down. The x2 axis
  // gets 1, without mirroring.
  EXPECT_EQ(x.ticmode, 5);
  EXPECT_EQ(axis_array[zplot::SECOND_X_AXIS].ticmode, 1);
  EXPECT_EQ(ErrorOf(RunScript({"set ytics axis"})), "ok");
  EXPECT_EQ(axis_array[zplot::FIRST_Y_AXIS].ticmode, 2);
  // A single number is the step. The open ends are half of DBL_MAX each way, so end minus start is
  // DBL_MAX and does not overflow.
  EXPECT_EQ(ErrorOf(RunScript({"set xtics 5"})), "ok");
  EXPECT_EQ(x.ticdef_.type, zplot::TIC_SERIES);
  EXPECT_EQ(x.ticdef_.incr, 5);
  EXPECT_EQ(x.ticdef_.start, -DBL_MAX / 2);
  EXPECT_EQ(x.ticdef_.end, DBL_MAX / 2);
  EXPECT_EQ(ErrorOf(RunScript({"set xtics 0,5,20"})), "ok");
  EXPECT_EQ(x.ticdef_.end, 20);
  // A falling series is stored rising: 20,-5,0 becomes start 0, step 5, end 20. The sign of the
  // step must agree with the direction from the first number to the last, or the command fails.
  EXPECT_EQ(ErrorOf(RunScript({"set xtics 20,-5,0"})), "ok");
  EXPECT_EQ(x.ticdef_.start, 0);
  EXPECT_EQ(x.ticdef_.incr, 5);
  EXPECT_EQ(x.ticdef_.end, 20);
  EXPECT_EQ(ErrorOf(RunScript({"set xtics 0,-5,20"})), "increment must be positive");
  EXPECT_EQ(ErrorOf(RunScript({"set xtics 20,5,0"})), "increment must be negative");
  EXPECT_EQ(ErrorOf(RunScript({"set xtics rotate"})), "ok");
  EXPECT_EQ(x.tic_rotate, -270);
  EXPECT_EQ(ErrorOf(RunScript({"set xtics rotate by 45 nomirror out scale 2 font 'Sans,8' format '%.1f'"})), "ok");
  EXPECT_EQ(x.tic_rotate, 45);
  EXPECT_EQ(x.ticmode & 4, 0);
  EXPECT_FALSE(x.tic_in);
  // With one number after scale, the minor scale becomes half of the major one: 2 gives 1.
  EXPECT_EQ(x.miniticscale, 1);
  EXPECT_EQ(std::string(x.ticdef_.font), "Sans,8");
  EXPECT_TRUE(x.format_is_numeric);
  EXPECT_EQ(ErrorOf(RunScript({"set xtics font 8"})), "expected font");
}

TEST_F(SetTics, UserLists) {
  EXPECT_EQ(ErrorOf(RunScript({"set xtics ('low' 0, 'high' 10, 'mid' 5 1)"})), "ok");
  EXPECT_EQ(Marks(zplot::FIRST_X_AXIS), "low@0 mid@5/1 high@10 ");
  EXPECT_EQ(axis_array[zplot::FIRST_X_AXIS].ticdef_.type, zplot::TIC_USER);
  // The series form drops the marks low, mid and high; "add" then puts a mark beside the series
  // without changing its type.
  EXPECT_EQ(ErrorOf(RunScript({"set xtics 0,2", "set xtics add ('x' 3)"})), "ok");
  EXPECT_EQ(Marks(zplot::FIRST_X_AXIS), "x@3 ");
  EXPECT_EQ(axis_array[zplot::FIRST_X_AXIS].ticdef_.type, zplot::TIC_SERIES);
  // Without the closing parenthesis not even the marks 1 and 2 are kept, unlike after an undefined
  // name inside the list, tested below.
  EXPECT_EQ(ErrorOf(RunScript({"set xtics (1, 2"})), "expecting right parenthesis )");
  EXPECT_EQ(Marks(zplot::FIRST_X_AXIS), "");
  // The later rounds of the loop add to the list of the first one; if each replaced it, only 3@3
  // would remain.
  EXPECT_EQ(ErrorOf(RunScript({"set for [i=1:3] ytics (sprintf('%d', i) i)"})), "ok");
  EXPECT_EQ(Marks(zplot::FIRST_Y_AXIS), "1@1 2@2 3@3 ");
  // On a time axis a lone string is a position read with the timefmt, not a label: '10:00' is 10 *
  // 3600 = 36000 seconds.
  EXPECT_EQ(ErrorOf(RunScript({"set xdata time", "set timefmt x '%H:%M'", "set xtics ('10:00', '12:00')"})), "ok");
  EXPECT_EQ(Marks(zplot::FIRST_X_AXIS), "-@36000 -@43200 ");
}

// Marks in any order sort once; the last label given at a position stays,
// also against marks that were there before.
TEST_F(SetTics, UserListsInAnyOrder) {
  EXPECT_EQ(ErrorOf(RunScript({"set xtics ('c' 3, 'a' 1, 2, 'b' 1, 'z' -1 1, 'c2' 3)"})), "ok");
  EXPECT_EQ(Marks(zplot::FIRST_X_AXIS), "z@-1/1 b@1 -@2 c2@3 ");
  EXPECT_EQ(ErrorOf(RunScript({"set xtics add ('n' 2, 'e' 9, 0)"})), "ok");
  EXPECT_EQ(Marks(zplot::FIRST_X_AXIS), "z@-1/1 -@0 b@1 n@2 c2@3 e@9 ");
  // An error inside the list keeps the marks read before it, in order.
  EXPECT_EQ(ErrorOf(RunScript({"set ytics (5, 4, no_such_name, 1)"})), "undefined variable: no_such_name");
  EXPECT_EQ(Marks(zplot::FIRST_Y_AXIS), "-@4 -@5 ");
}

// The list itself checks the deadline: a limit a few times the time the
// line takes to scan (the check at the statement's start is passed) ends
// the run in the middle of the list. (Variables, not number texts: the
// sanitizers' string checks make reading numbers from a long line slow.)
TEST_F(SetTics, LongUserListsMeetTheDeadline) {
  std::string list = "set ytics (";
  for (int i = 0; i < 400000; ++i) list += "a,";
  list += "a)";
  auto const start = std::chrono::steady_clock::now();
  // "if (0)" has the line scanned but not run, so the measured time leaves out the evaluation of
  // the list.
  ASSERT_EQ(ErrorOf(RunScript({"a = 1", "if (0) " + list})), "ok");
  auto const scan = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  zplot::session_options options;
  // The cast cuts to whole milliseconds, so a scan under 1 ms counts as 0, and the added 5 ms keep
  // the limit above zero. A scan of 40 ms gives a limit of 125 ms.
  options.time_limit = 3 * scan + std::chrono::milliseconds(5);
  EXPECT_EQ(ErrorOf(RunScript({"a = 1", list}, options)), "script time limit exceeded");
}

TEST_F(SetTics, MinorDayMonthAndAllAxes) {
  zplot::axis const& x = axis_array[zplot::FIRST_X_AXIS];
  EXPECT_EQ(ErrorOf(RunScript({"set mxtics"})), "ok");
  EXPECT_EQ(x.minitics, zplot::MINI_AUTO);
  // The count is cut to a whole number, 2.7 to 2.
  EXPECT_EQ(ErrorOf(RunScript({"set mxtics 2.7"})), "ok");
  EXPECT_EQ(x.minitics, zplot::MINI_USER);
  EXPECT_EQ(x.mtic_freq, 2);
  EXPECT_EQ(ErrorOf(RunScript({"set mxtics default"})), "ok");
  EXPECT_EQ(x.minitics, zplot::MINI_DEFAULT);
  EXPECT_EQ(ErrorOf(RunScript({"set xdtics"})), "ok");
  EXPECT_EQ(x.ticdef_.type, zplot::TIC_DAY);
  EXPECT_EQ(ErrorOf(RunScript({"set xmtics"})), "ok");
  EXPECT_EQ(x.ticdef_.type, zplot::TIC_MONTH);
  EXPECT_EQ(ErrorOf(RunScript({"set tics out scale 0.5"})), "ok");
  for (int i = 0; i < zplot::AXIS_ARRAY_SIZE; ++i) {
    EXPECT_FALSE(axis_array[i].tic_in);
    EXPECT_EQ(axis_array[i].miniticscale, 0.25);
  }
  // The command also turned the y tics on, mirrored, but left the y2 tics off.
  EXPECT_EQ(axis_array[zplot::FIRST_Y_AXIS].ticmode, 5);
  EXPECT_EQ(axis_array[zplot::SECOND_Y_AXIS].ticmode, 0);
  EXPECT_EQ(ErrorOf(RunScript({"set tics front"})), "ok");
  EXPECT_EQ(zplot::grid_layer, 1);
  // The layer is a global outside the axis records, so the test sets it back by hand.
  zplot::grid_layer = -1;
  EXPECT_EQ(ErrorOf(RunScript({"set tics foo"})), "extraneous arguments in set tics");
  auto const old = RunScript({"set ticscale 2 1"});
  EXPECT_NE(old.diagnostics.find("Deprecated syntax - please use 'set tics scale' keyword"), std::string::npos);
  EXPECT_EQ(axis_array[zplot::COLOR_AXIS].ticscale, 2);
  EXPECT_EQ(axis_array[zplot::COLOR_AXIS].miniticscale, 1);
  zplot::ticmark* list = nullptr;
  for (int level : {-1, 0, -2, 1}) {
    // Memory from malloc is unset, so the assignment gives the fields their defaults first. Each
    // mark goes in front, so the list reads 1, -2, 0, -1; pruning takes out the negative levels
    // and keeps the rest in order, 1 then 0.
    auto* m = static_cast<zplot::ticmark*>(std::malloc(sizeof(zplot::ticmark)));
    *m = zplot::ticmark();
    m->level = level;
    m->next = list;
    list = m;
  }
  list = zplot::prune_dataticks(list);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->level, 1);
  ASSERT_NE(list->next, nullptr);
  EXPECT_EQ(list->next->level, 0);
  EXPECT_EQ(list->next->next, nullptr);
  zplot::free_marklist(list);
}

}  // namespace
