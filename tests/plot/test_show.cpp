// The show command: its dispatch, the language's own objects, and the
// printers of the settings, each checked against the text worked out from
// the setting it prints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "plot/language/eval.h"
#include "plot/language/parse.h"
#include "plot/language/set_key.h"
#include "plot/language/set_label.h"
#include "plot/render/axis.h"

namespace {

using zptest::ErrorOf;
using zptest::RunScript;

// Puts back what the cases set: the engine's settings are process-wide.
class Show : public ::testing::Test {
 protected:
  void TearDown() override {
    zplot::reset_axes();
    zplot::reset_key();
    RunScript({"unset label"});
    while (zplot::first_label) {
      zplot::text_label* const next = zplot::first_label->next;
      zplot::free_label(zplot::first_label);
      zplot::first_label = next;
    }
  }
};

std::string Shown(std::vector<std::string> const& lines) {
  auto const r = RunScript(lines);
  EXPECT_TRUE(r.ok) << r.diagnostics;
  return r.diagnostics;
}

TEST_F(Show, DispatchErrors) {
  struct Case {
    std::string line, error;
  };
  std::vector<Case> const cases = {
      {"show noxti", "'show' does not accept the 'no...' type of 'set' options"},
      {"show noy2mtics", "'show' does not accept the 'no...' type of 'set' options"},
      {"show nomxtics", "'show' does not accept the 'no...' type of 'set' options"},
      {"show xyzzy", "Unrecognized option. See 'help show'."},
      {"show", "Unrecognized option. See 'help show'."},
      {"show label 0", "tag must be > zero"},
      {"show arrow -1", "tag must be > zero"},
      {"show label 7", "label not found"},
      {"show arrow 3", "arrow not found"},
      {"show linestyle 4", "linestyle not found"},
      {"show style lines 0.5", "tag must be > zero"},
      {"show style arrow 2", "arrowstyle not found"},
      {"show data", "keyword 'style' expected after 'show data'"},
      {"show historysize", "invalid or deprecated syntax"},
      {"show table", "invalid or deprecated syntax"},
  };
  for (Case const& c : cases) EXPECT_EQ(ErrorOf(RunScript({c.line})), c.error) << c.line;
  // What was printed before an error stays; the closing newline is not written.
  auto const r = RunScript({"show label 7"});
  EXPECT_EQ(r.diagnostics.substr(0, 1), "\n");
}

TEST_F(Show, EveryShowEndsWithAnEmptyLine) {
  EXPECT_EQ(Shown({"set samples 100, 50", "show samples"}), "\n\tsampling rate is 100, 50\n\n");
  RunScript({"set samples 100"});
  EXPECT_EQ(Shown({"set isosamples 10", "show isosamples"}), "\n\tiso sampling rate is 10, 10\n\n");
  EXPECT_EQ(Shown({"show label"}), "\n\n");
  EXPECT_EQ(Shown({"show multiplot"}), "multiplot mode is off\n\n");
  EXPECT_EQ(Shown({"show termoptions"}), "Terminal options are '[none]'\n\n");
  EXPECT_EQ(Shown({"show bind a b c; show pointsize"}), "\n\n\tpointsize is 1\n\n");
}

TEST_F(Show, RangesAndTimeAxes) {
  EXPECT_EQ(Shown({"show xr"}), "\n\tset xrange [ * : * ] noreverse nowriteback  # (currently [-10.0000:10.0000] )\n\n");
  EXPECT_EQ(Shown({"set yrange [-1:2] reverse", "show yrange"}),
            "\n\tset yrange [ -1.00000 : 2.00000 ] reverse nowriteback\n\n");
  EXPECT_EQ(Shown({"set xdata time", "show xdata", "show x2data"}),
            "\n\tx is set to time\n\n\n\tx2 is set to numerical\n\n");
  EXPECT_EQ(Shown({"set xdata time", "set timefmt x '%Y'", "show timefmt x", "show timefmt"}),
            "\n\tread format for time on x axis is \"%Y\"\n\n"
            // The x axis's time mode covers t and u, whose format stays the default.
            "\n\tread format for time on x axis is \"%Y\"\n"
            "\tread format for time on t axis is \"%d/%m/%y,%H:%M\"\n"
            "\tread format for time on u axis is \"%d/%m/%y,%H:%M\"\n\n");
  zplot::reset_axes();
  EXPECT_EQ(Shown({"show timefmt"}), "\n\n");
}

TEST_F(Show, AutoscaleFormatsAndLogscale) {
  EXPECT_EQ(Shown({"set autoscale xfixmin", "set yrange [0:*]", "show autoscale"}),
            "\n\tautoscaling is \tx: ON (fixmin), \ty: ON (max), \n\t               \tx2: ON, \ty2: ON, "
            "\n\t               \tz: ON, \tcb: ON, \n");
  EXPECT_EQ(Shown({"set format y '%.2f \"'", "show format"}),
            "\n\ttic format is:\n\t  x-axis: \"% g\"\n\t  y-axis: \"%.2f \\\"\"\n\t  x2-axis: \"% g\"\n"
            "\t  y2-axis: \"% g\"\n\t  z-axis: \"% g\"\n\t  cb-axis: \"% g\"\n\n");
  zplot::reset_axes();
  EXPECT_EQ(Shown({"show logscale"}), "\n\tno logscaling\n\n");
  EXPECT_EQ(Shown({"set logscale xy", "show logscale"}), "\n\tlogscaling x (base 10) and y (base 10)\n\n");
  zplot::reset_axes();
  EXPECT_EQ(Shown({"set logscale z 2", "show logscale"}), "\n\tlogscaling z (base 2) only\n\n");
}

TEST_F(Show, ZeroAxesAndGrid) {
  auto block = [](char const* name) { return std::string("\n\t") + name + "zeroaxis is OFF\n"; };
  EXPECT_EQ(Shown({"show zeroaxis"}),
            block("x") + block("x2") + block("y") + block("y2") + block("z") + block("z2") + "\n");
  EXPECT_EQ(Shown({"show x2zeroaxis"}), block("x2") + "\n");
  EXPECT_EQ(Shown({"set xzeroaxis lt 3", "show xzeroaxis"}),
            "\n\txzeroaxis is drawn with linetype 3 linewidth 1.000\n" + block("x2") + "\n");
  EXPECT_EQ(Shown({"show grid"}), "\n\tgrid is OFF\n\n");
}

TEST_F(Show, Labels) {
  EXPECT_EQ(Shown({"set label 2 'a\"b' at 1,2 center rotate by 30 front", "show label"}),
            "\n\tlabel 2 \"a\\\"b\" at (1, 2, 0) centre rotated by 30 degrees (if possible) front  nopoint\n\n");
  EXPECT_EQ(Shown({"set label 3 'c' at graph 0.5, 0.5", "show label 3"}),
            "\n\tlabel 3 \"c\" at ((graph units) 0.5, (first axes) 0.5, 0) left not rotated back  nopoint\n\n");
}

TEST_F(Show, KeyPositionLines) {
  struct Case {
    std::string setting, first_line;
  };
  std::vector<Case> const cases = {
      {"set key", "\tkey is ON, position: top right vertical inside\n"},
      {"set key center center", "\tkey is ON, position: center vertical inside\n"},
      {"set key lmargin", "\tkey is ON, position: top vertical lmargin\n"},
      // No vertical word in the top or bottom margin, so two blanks.
      {"set key bmargin left horizontal", "\tkey is ON, position:  left horizontal bmargin\n"},
      {"set key outside", "\tkey is ON, position: top right vertical outside\n"},
      {"set key at 1,2", "\tkey is at (1, 2, 0)\n"},
      {"set key off", "\tkey is OFF\n"},
  };
  for (Case const& c : cases) {
    zplot::reset_key();
    std::string const shown = Shown({c.setting, "show key"});
    EXPECT_EQ(shown.substr(0, c.first_line.size() + 1), "\n" + c.first_line) << c.setting << "\n" << shown;
  }
  zplot::reset_key();
  EXPECT_EQ(Shown({"show key"}),
            "\n\tkey is ON, position: top right vertical inside\n"
            "\tkey is right justified, not reversed, not inverted, enhanced and not boxed\n"
            "\tsample length is 4 characters\n\tvertical spacing is 1 characters\n"
            "\twidth adjustment is 0 characters\n\theight adjustment is 0 characters\n"
            "\tcurves are automatically titled with filename\n"
            "\n\tkey title is \"\"\n\n");
}

TEST_F(Show, BindStepsToTheEndOfItsStatement) {
  std::string const key = Shown({"show key"});
  EXPECT_EQ(Shown({"show bind x 'y' z; show key"}), "\n" + key);
}

TEST_F(Show, Variables) {
  std::string const user = Shown({"GPtest = 'a\"b'", "show variables"});
  EXPECT_EQ(user.rfind("\n\n\tUser and default variables:\n\tpi = ", 0), 0u) << user;
  EXPECT_NE(user.find("\tGPtest = \"a\\\"b\"\n"), std::string::npos) << user;
  EXPECT_EQ(user.find("GPVAL_"), std::string::npos) << user;
  std::string const gp = Shown({"show variables GP"});
  EXPECT_EQ(gp.rfind("\n\n\tVariables beginning with GP:\n", 0), 0u) << gp;
  EXPECT_NE(gp.find("\tGPVAL_"), std::string::npos) << gp;
  EXPECT_NE(gp.find("\tGPtest = \"a\\\"b\"\n"), std::string::npos) << gp;
  EXPECT_EQ(gp.find("\tpi ="), std::string::npos) << gp;
  std::string const all = Shown({"show variables all"});
  EXPECT_EQ(all.rfind("\n\n\tAll available variables:\n\tpi = ", 0), 0u) << all;
  EXPECT_NE(all.find("\tGPVAL_"), std::string::npos);
}

TEST_F(Show, FunctionsAndTheActionTable) {
  EXPECT_EQ(Shown({"sq(x) = x*x", "sq4(x) = sq(x)*sq(x)", "show functions"}).find("\n\tUser-Defined Functions:\n"),
            std::size_t{0});
  std::string const at = Shown({"show at sq4(2)+1"});
  EXPECT_EQ(at,
            "\n\tpushc 2\n\tcall sq4\n\t  pushd1 s dummy\n\t  call sq\n\t    pushd1 s dummy\n\t    pushd1 s dummy\n"
            "\t    mult\n\t  pushd1 s dummy\n\t  call sq\n\t    pushd1 s dummy\n\t    pushd1 s dummy\n\t    mult\n"
            "\t  mult\n\tpushc 1\n\tplus\n\n");
}

TEST_F(Show, ActionTableStopsAtDepthSix) {
  // A call at depth 6 is named and its body left out; the ";" after the
  // expression still ends the statement.
  EXPECT_EQ(Shown({"f0(x) = x", "f1(x) = f0(x)", "f2(x) = f1(x)", "f3(x) = f2(x)", "f4(x) = f3(x)",
                   "show at f4(1); show multiplot"}),
            "\n\tpushc 1\n\tcall f4\n\t  pushd1 f dummy\n\t  call f3\n\t    pushd1 f dummy\n\t    call f2\n"
            "\t      pushd1 f dummy\n\t      call f1\n\nmultiplot mode is off\n\n");
  std::string const undefined = Shown({"h(x) = x + nosuch(x)", "show at h(2)"});
  EXPECT_NE(undefined.find("\t  call nosuch (undefined)\n"), std::string::npos) << undefined;
}

}  // namespace
