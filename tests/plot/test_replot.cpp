// replot, refresh, clear and test: the rebuilt plot line handed to the plot
// stand-in, the errors, the refresh warning and the time check.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "plot/data/plot_request.h"
#include "plot/language/command.h"
#include "plot/language/replot.h"
#include "plot/language/reset.h"
#include "plot/language/util.h"
#include "plot/render/plot_state.h"

namespace {

using zptest::ErrorOf;
using zptest::RunScript;

std::vector<std::string> gRequests;

// What the plot commands will do: take their statement and keep it as the
// last plot command.
void RecordPlot(bool is_3d) {
  while (!zplot::END_OF_COMMAND()) ++zplot::c_token;
  int const from = zplot::token[zplot::plot_token].start_index;
  int const to = zplot::token[zplot::c_token - 1].start_index + zplot::token[zplot::c_token - 1].length;
  std::string const text(zplot::gp_input_line + from, static_cast<std::size_t>(to - from));
  gRequests.push_back((is_3d ? "3d " : "") + text);
  std::free(zplot::replot_line);
  zplot::replot_line = zplot::gp_strdup(text.c_str());
}

class Replot : public ::testing::Test {
 protected:
  void SetUp() override {
    RunScript({});  // start-up sets an empty last plot once
    gRequests.clear();
    mPrevious = zplot::set_plot_request_handler(RecordPlot);
    SetLastPlot("plot sin(x)");
  }
  void TearDown() override {
    zplot::set_plot_request_handler(mPrevious);
    SetLastPlot(nullptr);
    zplot::is_3d_plot = false;
    zplot::refresh_ok = 0;
  }
  static void SetLastPlot(char const* text) {
    std::free(zplot::replot_line);
    zplot::replot_line = text ? strdup(text) : nullptr;
  }

  zplot::plot_request_handler mPrevious = nullptr;
};

// replotrequest on a line as the replot command leaves it: the cursor after
// the command word.
zptest::RunResult ReplotLine(std::string const& line, std::string* rebuilt = nullptr) {
  return zptest::RunEngine([&] {
    zptest::ScanLine(line);
    zplot::c_token = 1;
    zplot::replotrequest();
    if (rebuilt) *rebuilt = zplot::gp_input_line;
  });
}

TEST_F(Replot, BuildsThePlotLineFromTheLastOne) {
  std::string rebuilt;
  EXPECT_TRUE(ReplotLine("replot cos(x)", &rebuilt).ok);
  EXPECT_EQ(rebuilt, "plot sin(x), cos(x)");
  EXPECT_EQ(gRequests, (std::vector<std::string>{"plot sin(x), cos(x)"}));
  EXPECT_STREQ(zplot::replot_line, "plot sin(x), cos(x)");

  gRequests.clear();
  SetLastPlot("plot sin(x)");
  EXPECT_TRUE(ReplotLine("replot", &rebuilt).ok);
  EXPECT_EQ(rebuilt, "plot sin(x)");
  // The statements after replot follow the rebuilt plot command.
  EXPECT_TRUE(ReplotLine("replot; print 1", &rebuilt).ok);
  EXPECT_EQ(rebuilt, "plot sin(x); print 1");
  EXPECT_TRUE(ReplotLine("replot tan(x) ; print 2", &rebuilt).ok);
  EXPECT_EQ(rebuilt, "plot sin(x), tan(x) ; print 2");
  EXPECT_EQ(gRequests, (std::vector<std::string>{"plot sin(x)", "plot sin(x)", "plot sin(x), tan(x)"}));

  // After a splot the 3D request gets the line.
  gRequests.clear();
  SetLastPlot("splot x*y");
  zplot::is_3d_plot = true;
  EXPECT_TRUE(ReplotLine("replot x+y").ok);
  EXPECT_EQ(gRequests, (std::vector<std::string>{"3d splot x*y, x+y"}));
}

TEST_F(Replot, TheCommandRunsTheRebuiltLine) {
  // With a terminal chosen, the statements after the replot run after it.
  auto const r = RunScript({"set terminal unknown", "replot cos(x); print 1", "replot; print 2"});
  EXPECT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(r.diagnostics, "1\n2\n");
  EXPECT_EQ(gRequests, (std::vector<std::string>{"plot sin(x), cos(x)", "plot sin(x), cos(x)"}));
  EXPECT_EQ(ErrorOf(RunScript({"set terminal unknown", "replot [0:1]"})), "cannot set range with replot");
  zptest::FreshState();
}

TEST_F(Replot, Errors) {
  auto const range = ReplotLine("replot [0:1] cos(x)");
  EXPECT_FALSE(range.ok);
  EXPECT_NE(range.diagnostics.find("cannot set range with replot"), std::string::npos);
  EXPECT_TRUE(gRequests.empty());
  SetLastPlot(nullptr);
  EXPECT_EQ(ErrorOf(RunScript({"replot"})), "no previous plot");
  SetLastPlot("");
  EXPECT_EQ(ErrorOf(RunScript({"replot cos(x)"})), "no previous plot");
  // A disabled replot is dropped once, silently.
  SetLastPlot("plot sin(x)");
  zplot::replot_disabled = true;
  auto const dropped = RunScript({"replot", "print 1"});
  EXPECT_FALSE(dropped.ok);
  EXPECT_EQ(dropped.diagnostics, "");
  EXPECT_FALSE(zplot::replot_disabled);
  EXPECT_TRUE(gRequests.empty());
}

TEST_F(Replot, RefreshWithNothingStoredReplots) {
  auto const r = RunScript({"refresh; print 1"});
  EXPECT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(r.diagnostics, "line 0: warning: cannot refresh from this state. trying full replot\n1\n");
  EXPECT_EQ(gRequests, (std::vector<std::string>{"plot sin(x)"}));
  SetLastPlot(nullptr);
  EXPECT_EQ(ErrorOf(RunScript({"refresh"})), "no previous plot");
  // A stored plot whose list is gone.
  zplot::refresh_ok = 2;
  auto const gone = RunScript({"refresh"});
  EXPECT_EQ(gone.diagnostics, "line 0: no active plot; cannot refresh\n\n");
}

TEST_F(Replot, ClearAndTestWords) {
  EXPECT_TRUE(RunScript({"clear", "clear"}).ok);
  struct Case {
    std::string line, error;
  };
  std::vector<Case> const cases = {
      // The start-up terminal without a drawing context draws nothing.
      {"test", "ok"},
      {"test term", "ok"},
      {"test terminal", "ok"},
      {"test foo", "only keywords are 'terminal' and 'palette'"},
      {"test time", "ok"},
      {"test time '%Y'", "ok"},
  };
  for (Case const& c : cases) EXPECT_EQ(ErrorOf(RunScript({c.line})), c.error) << c.line;
  EXPECT_EQ(RunScript({"test time '%Y'"}).diagnostics, "");
}

// The palette test's script goes to a private file in TMPDIR that is gone
// afterwards, also when the script cannot be finished.
TEST_F(Replot, TestPaletteLeavesNoFile) {
  char folder[] = "/tmp/zplot-palette-test-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  zptest::ScriptResult bad, drawn;
  {
    zptest::ScopedEnvironment const temporary("TMPDIR", folder);
    bad = RunScript({"test palette rg"});
    drawn = RunScript({"test palette bgr"});
  }
  EXPECT_EQ(ErrorOf(bad), "combination rgb or gbr or brg etc. expected");
  // The recording plot request takes the profiles' plot line but leaves its
  // inline data unread: the first data line is then no command.
  EXPECT_FALSE(drawn.ok);
  EXPECT_NE(drawn.diagnostics.find("\n0.0000\t0.0000\n^\n"), std::string::npos) << drawn.diagnostics;
  EXPECT_NE(drawn.diagnostics.find("\", line 2: invalid command"), std::string::npos) << drawn.diagnostics;
  ASSERT_FALSE(gRequests.empty());
  EXPECT_EQ(gRequests.back().substr(0, 30), "p'-'tit'blue'w l lt 3,'-'tit'g");
  EXPECT_STREQ(zplot::replot_line, "plot sin(x)");
  EXPECT_EQ(rmdir(folder), 0) << "a file was left in " << folder;
  EXPECT_EQ(ErrorOf(RunScript({"test palette rgbx"})), "combination rgb or gbr or brg etc. expected");
}

TEST_F(Replot, TestTimeReadsAndWritesBack) {
  // 2010-03-04 05:06:07: 3653 days from 2000 to 2010 (2000, 2004 and 2008 are
  // leap years), 31 + 28 + 3 more to 4 March, so 3715 * 86400 + 18367 seconds;
  // a Thursday, day 62 of the year counted from 0.
  auto const r = RunScript({"test time '%Y-%m-%d %H:%M:%S' '2010-03-04 05:06:07'"});
  EXPECT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(r.diagnostics,
            "internal = 320994367.000000 - 4/3/10::5:6:7 , wday=-1, yday=-1\n"
            "convert back \"2010-03-04 05:06:07\" - 4/3/10::5:6:7 , wday=4, yday=62\n");
  // Written back into room no longer than the text: "4" has no room for "04".
  auto const cut = RunScript({"test time '%d' '4'"});
  EXPECT_EQ(cut.diagnostics.substr(cut.diagnostics.find("convert back")),
            "convert back \"\" - 4/1/0::0:0:0 , wday=2, yday=3\n");
}

}  // namespace
