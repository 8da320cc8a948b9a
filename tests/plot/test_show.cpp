// The show command: its dispatch, the language's own objects, and the
// printers of the settings, each checked against the text worked out from
// the setting it prints.
#include <gtest/gtest.h>
#include <locale.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "plot/language/eval.h"
#include "plot/language/parse.h"
#include "plot/language/set_key.h"
#include "plot/language/set_label.h"
#include "plot/language/reset.h"
#include "plot/render/axis.h"

namespace {

using zptest::ErrorOf;
using zptest::RunScript;

// Starts each case from the start-up settings and puts back what it set:
// the engine's settings are process-wide.
class Show : public ::testing::Test {
 protected:
  void SetUp() override { zptest::FreshState(); }
  // The axes, the key and the labels are put back by name, besides the fresh state. The loop frees
  // whatever labels are still on the list after the unset; it reads next first, because free_label
  // releases the node it would be read from.
  void TearDown() override {
    zptest::FreshState();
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

// What show prints arrives in the same diagnostics string that carries error messages, and the
// output of several lines adds up there in the order they ran. A failed run is reported here, but
// the text is still returned and compared by the caller.
std::string Shown(std::vector<std::string> const& lines) {
  auto const r = RunScript(lines);
  EXPECT_TRUE(r.ok) << r.diagnostics;
  return r.diagnostics;
}

TEST_F(Show, DispatchErrors) {
  struct Case {
    std::string line, error;
  };
  // Two kinds of tag error are kept apart. A tag that is not positive is refused before any
  // search, and 0.5 belongs there because it is cut to 0. A valid tag without an object gives "not
  // found" with the name of the kind, even when the list is empty.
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
  // The error message follows in the same string, so only the first character, the newline printed
  // before the search failed, is compared.
  EXPECT_EQ(r.diagnostics.substr(0, 1), "\n");
}

TEST_F(Show, EveryShowEndsWithAnEmptyLine) {
  EXPECT_EQ(Shown({"set samples 100, 50", "show samples"}), "\n\tsampling rate is 100, 50\n\n");
  RunScript({"set samples 100"});
  // One number sets both rates, so 10 is shown as "10, 10".
  EXPECT_EQ(Shown({"set isosamples 10", "show isosamples"}), "\n\tiso sampling rate is 10, 10\n\n");
  // With no labels on the list, only the leading and the closing newline are left.
  EXPECT_EQ(Shown({"show label"}), "\n\n");
  // This printer and the one for the terminal options write no leading newline, unlike the others
  // here. The expected texts depend on that difference.
  EXPECT_EQ(Shown({"show multiplot"}), "multiplot mode is off\n\n");
  EXPECT_EQ(Shown({"show termoptions"}), "Terminal options are '[none]'\n\n");
  // bind adds a single newline and passes over a, b and c up to the semicolon. The second newline
  // already belongs to pointsize.
  EXPECT_EQ(Shown({"show bind a b c; show pointsize"}), "\n\n\tpointsize is 1\n\n");
}

TEST_F(Show, RangesAndTimeAxes) {
  // A range that is autoscaled at both ends prints stars, followed by the limits in use. The fixed
  // yrange below has no such remark.
  EXPECT_EQ(Shown({"show xr"}), "\n\tset xrange [ * : * ] noreverse nowriteback  # (currently [-10.0000:10.0000] )\n\n");
  EXPECT_EQ(Shown({"set yrange [-1:2] reverse", "show yrange"}),
            "\n\tset yrange [ -1.00000 : 2.00000 ] reverse nowriteback\n\n");
  // Two shows in one run: each brings its own leading newline and closing empty line, hence the
  // three newlines between the texts. The x2 axis stays numerical, as it has its own time mode.
  EXPECT_EQ(Shown({"set xdata time", "show xdata", "show x2data"}),
            "\n\tx is set to time\n\n\n\tx2 is set to numerical\n\n");
  // With an axis named, only that axis is printed; without one, each axis in time mode gets a
  // line.
  EXPECT_EQ(Shown({"set xdata time", "set timefmt x '%Y'", "show timefmt x", "show timefmt"}),
            "\n\tread format for time on x axis is \"%Y\"\n\n"
            // The x axis's time mode covers t and u, whose format stays the default.
            "\n\tread format for time on x axis is \"%Y\"\n"
            "\tread format for time on t axis is \"%d/%m/%y,%H:%M\"\n"
            "\tread format for time on u axis is \"%d/%m/%y,%H:%M\"\n\n");
  // Takes the axes out of time mode, so that the next show finds no axis to list.
  zplot::reset_axes();
  EXPECT_EQ(Shown({"show timefmt"}), "\n\n");
}

TEST_F(Show, AutoscaleFormatsAndLogscale) {
  // xfixmin keeps autoscaling on and adds "(fixmin)". The range [0:*] fixes the lower end of y, so
  // only its upper end is still autoscaled and "(max)" is shown.
  EXPECT_EQ(Shown({"set autoscale xfixmin", "set yrange [0:*]", "show autoscale"}),
            "\n\tautoscaling is \tx: ON (fixmin), \ty: ON (max), \n\t               \tx2: ON, \ty2: ON, "
            "\n\t               \tz: ON, \tcb: ON, \n");
  // The format holds a double quote, which show writes with a backslash in front because it puts
  // the format itself in double quotes.
  EXPECT_EQ(Shown({"set format y '%.2f \"'", "show format"}),
            "\n\ttic format is:\n\t  x-axis: \"% g\"\n\t  y-axis: \"%.2f \\\"\"\n\t  x2-axis: \"% g\"\n"
            "\t  y2-axis: \"% g\"\n\t  z-axis: \"% g\"\n\t  cb-axis: \"% g\"\n\n");
  // Settings last from one run to the next within a test, so the axes are reset before the log
  // scales are tried.
  zplot::reset_axes();
  EXPECT_EQ(Shown({"show logscale"}), "\n\tno logscaling\n\n");
  EXPECT_EQ(Shown({"set logscale xy", "show logscale"}), "\n\tlogscaling x (base 10) and y (base 10)\n\n");
  zplot::reset_axes();
  // A lone axis is followed by "only", while two are joined by "and". The base is 10 unless the
  // command names one.
  EXPECT_EQ(Shown({"set logscale z 2", "show logscale"}), "\n\tlogscaling z (base 2) only\n\n");
}

TEST_F(Show, ZeroAxesAndGrid) {
  // Builds the text for one axis that is off, with its leading newline, so that the expected
  // output can be put together axis by axis in the order of printing.
  auto block = [](char const* name) { return std::string("\n\t") + name + "zeroaxis is OFF\n"; };
  EXPECT_EQ(Shown({"show zeroaxis"}),
            block("x") + block("x2") + block("y") + block("y2") + block("z") + block("z2") + "\n");
  // Asking for a second axis prints that axis alone, whereas asking for x, as below, prints x and
  // then x2.
  EXPECT_EQ(Shown({"show x2zeroaxis"}), block("x2") + "\n");
  // The line type is printed as the script gave it, although the records keep it one lower: the
  // stored value is turned back for display.
  EXPECT_EQ(Shown({"set xzeroaxis lt 3", "show xzeroaxis"}),
            "\n\txzeroaxis is drawn with linetype 3 linewidth 1.000\n" + block("x2") + "\n");
  EXPECT_EQ(Shown({"show grid"}), "\n\tgrid is OFF\n\n");
}

TEST_F(Show, Labels) {
  // The quote in the text is written with a backslash, and the z that was not given prints as 0.
  // "center" comes back as "centre", and two blanks stand before "nopoint".
  EXPECT_EQ(Shown({"set label 2 'a\"b' at 1,2 center rotate by 30 front", "show label"}),
            "\n\tlabel 2 \"a\\\"b\" at (1, 2, 0) centre rotated by 30 degrees (if possible) front  nopoint\n\n");
  // A coordinate system is named only where it differs from the one before, starting from the
  // first axes. "graph" carries over to the second number and z, so it is printed once for all
  // three.
  EXPECT_EQ(Shown({"set label 3 'c' at graph 0.5, 0.5", "show label 3"}),
            "\n\tlabel 3 \"c\" at ((graph units) 0.5, 0.5, 0) left not rotated back  nopoint\n\n");
}

TEST_F(Show, KeyPositionLines) {
  struct Case {
    std::string setting, first_line;
  };
  // The words follow the stored position, not the wording of the command: "center center" prints
  // one "center", and a margin such as lmargin takes the place of "inside". A key at given
  // coordinates has a line of its own form.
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
    // Each setting starts from the default key; otherwise the position chosen by one case would
    // show through in the next.
    zplot::reset_key();
    std::string const shown = Shown({c.setting, "show key"});
    // show key starts with a newline, so one more character than the expected line is compared.
    // The lines after it are left to the full check below.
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
  // Taken beforehand, so that finding the whole text again after bind shows that the second
  // statement ran from its first word. bind itself adds only the newline in front.
  std::string const key = Shown({"show key"});
  EXPECT_EQ(Shown({"show bind x 'y' z; show key"}), "\n" + key);
}

TEST_F(Show, Variables) {
  std::string const user = Shown({"GPtest = 'a\"b'", "show variables"});
  // rfind with start position 0 can match only at the front, so this tests how the text begins
  // without searching the rest. The value of pi is left out of the comparison.
  EXPECT_EQ(user.rfind("\n\n\tUser and default variables:\n\tpi = ", 0), 0u) << user;
  EXPECT_NE(user.find("\tGPtest = \"a\\\"b\"\n"), std::string::npos) << user;
  // The plain list leaves out the GPVAL_ names but keeps GPtest, so sharing the letters GP is not
  // enough to hide a variable.
  EXPECT_EQ(user.find("GPVAL_"), std::string::npos) << user;
  // GPtest is still defined from the run before. A prefix selects by the start of the name and
  // also brings out the GPVAL_ names, while pi drops out.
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
  // Comparing the result of find with 0 asks for the heading at the very start. The two functions
  // stay defined, and the next run uses them.
  EXPECT_EQ(Shown({"sq(x) = x*x", "sq4(x) = sq(x)*sq(x)", "show functions"}).find("\n\tUser-Defined Functions:\n"),
            std::size_t{0});
  // The table lists the actions in the order they run, operands before their operator: 2, the
  // call, 1, then plus. The body of a called function follows its call line, two blanks further
  // in, so sq appears twice inside sq4.
  std::string const at = Shown({"show at sq4(2)+1"});
  EXPECT_EQ(at,
            "\n\tpushc 2\n\tcall sq4\n\t  pushd1 s dummy\n\t  call sq\n\t    pushd1 s dummy\n\t    pushd1 s dummy\n"
            "\t    mult\n\t  pushd1 s dummy\n\t  call sq\n\t    pushd1 s dummy\n\t    pushd1 s dummy\n\t    mult\n"
            "\t  mult\n\tpushc 1\n\tplus\n\n");
}

// Depth is the number of blanks a line is set in, two for each nested body. f4 stands at 0, f3 at
// 2, f2 at 4 and f1 at 6, where the listing stops, so f0 is not named.
TEST_F(Show, ActionTableStopsAtDepthSix) {
  // A call at depth 6 is named and its body left out; the ";" after the
  // expression still ends the statement.
  EXPECT_EQ(Shown({"f0(x) = x", "f1(x) = f0(x)", "f2(x) = f1(x)", "f3(x) = f2(x)", "f4(x) = f3(x)",
                   "show at f4(1); show multiplot"}),
            "\n\tpushc 1\n\tcall f4\n\t  pushd1 f dummy\n\t  call f3\n\t    pushd1 f dummy\n\t    call f2\n"
            "\t      pushd1 f dummy\n\t      call f1\n\nmultiplot mode is off\n\n");
  // h can be defined although nosuch does not exist. The listing marks the missing function and
  // the run still succeeds, because show at prints the expression without working it out.
  std::string const undefined = Shown({"h(x) = x + nosuch(x)", "show at h(2)"});
  EXPECT_NE(undefined.find("\t  call nosuch (undefined)\n"), std::string::npos) << undefined;
}

TEST_F(Show, StylesArrowsAndTics) {
  struct Case {
    std::vector<std::string> lines;
    std::string shown;
  };
  // The last line of a row is the show, and its text must match in full. A tag of 2.7 is cut to 2.
  // The coordinate rule of the labels holds here too: the circle's "graph units" apply to the
  // radius only, so "first axes" is named again for the next number. On a time axis the step of 10
  // prints as "10 secs".
  std::vector<Case> const cases = {
      {{"show style circle"}, "\tCircle style has default radius ((graph units) 0.02, (first axes) 0, 0)\n"},
      {{"show style rectangle"},
       "\tRectangle style is back, fill color background, lw 1.0 , fillstyle  solid 1.00 border lt -1\n"
       "\tCircle style has default radius ((graph units) 0.02, (first axes) 0, 0)\n"},
      {{"set style line 2 lt 3 lw 2", "show style lines 2.7"},
       "\tlinestyle 2,  linetype 3 linewidth 2.000 pointtype 2 pointsize default pointinterval 0\n\n"},
      {{"set style arrow 1 heads size character 2, 30 filled", "set style arrow 2 backhead", "show style arrow"},
       "\tarrowstyle 1, \t  both heads  back linetype -1 linewidth 1.000\n"
       "\t  arrow heads: filled,  length (character units) 2, angle 30 deg, backangle 90 deg\n"
       "\tarrowstyle 2, \t  one head  back linetype -1 linewidth 1.000\n"
       "\t  arrow heads: nofilled,  (default length and angles)\n\n"},
      {{"set arrow 4 from 1, 2 rto screen 0.5, 0.5 size character 1, 20 empty", "show arrow 4"},
       "\n\tarrow 4, head empty back linetype -1 linewidth 1.000\n\t  from (1, 2, 0) rto ((screen units) 0.5, "
       "0.5, 0)\n\t  arrow head: length (character units) 1, angle 20 deg, backangle 90 deg\n\n"},
      {{"show style increment"}, "\tPlot lines increment over default linetypes\n\n"},
      {{"show style histogram"},
       "\tHistogram style is clustered with gap 2  title offset ((character units) 0, 0, 0)\n\n"},
      {{"set style fill transparent pattern 3 noborder", "show style fill"},
       "\n\tFill style uses transparent patterns starting at 3 with no border\n\n"},
      {{"show style function"}, "\n\tFunctions are plotted with lines\n\n"},
      {{"show data style"}, "\tData are plotted with points\n\n"},
      {{"set border 3 front lt -1", "show border"},
       "\n\tborder 3 is drawn in front of the plot elements with\n\t  linetype -1 linewidth 1.000\n\n"},
      {{"set border 0", "show border"}, "\n\tborder is not drawn\n\n"},
      {{"set boxwidth", "show boxwidth"}, "\n\tboxwidth is auto\n\n"},
      {{"set boxwidth 0.8 relative", "show boxwidth"}, "\n\tboxwidth is 0.8 relative\n\n"},
      {{"set bars 0", "show bars"}, "\n\terrors are plotted without bars\n\n"},
      {{"set bars 2 front", "show bars"}, "\n\terrorbars are plotted in front with bars of size 2.000000\n\n"},
      {{"set xtics 10", "show x2tics"},
       "\n\txyplane ticslevel is 0.5\n\tx2-axis tics are IN, \tmajor ticscale is 1 and minor ticscale is 0.5\n"
       "\tx2-axis tics:\tOFF\n\n"},
      {{"set xtics 10", "set xdata time", "show xtics"},
       "\n\txyplane ticslevel is 0.5\n\tx-axis tics are IN, \tmajor ticscale is 1 and minor ticscale is 0.5\n"
       "\tx-axis tics:\ton border and mirrored on opposite border\n\t  labels are format \"% g\" and are not "
       "rotated,\n\t    offset ((character units) 0, 0, 0)\n\t  series by 10 secs\n"
       "\tx2-axis tics are IN, \tmajor ticscale is 1 and minor ticscale is 0.5\n\tx2-axis tics:\tOFF\n\n"},
      {{"set mytics 5", "show mytics"}, "\tminor ytics are drawn with 5 subintervals between major xtic marks\n\n"},
      {{"set mxtics", "show mxtics"}, "\tminor xtics are computed automatically\n\n"},
      {{"set grid", "show grid"},
       "\n\tRectangular grid drawn at x y tics\n\tMajor grid drawn with linetype 0 linewidth 1.000\n"
       "\tMinor grid drawn with linetype 0 linewidth 1.000\n\tGrid drawn at default layer\n\n"},
      {{"set timestamp 'at %H' bottom", "show timestamp"},
       "\n\ttime is \"at %H\", offset at ((character units) 0, 0, 0) textcolor lt -1\n\twritten in bottom corner\n\tnot rotated\n\t\n"},
      {{"set title 'T' offset 1, 2 font 'Serif,10' tc lt 3", "show title"},
       "\n\ttitle is \"T\", offset at ((character units) 1, 2, 0), using font \"Serif,10\" textcolor lt 3\n\n"},
      {{"set ylabel 'Y' rotate by 90", "show ylabel"},
       "\n\tylabel is \"Y\", offset at ((character units) 0, 0, 0), rotated by 90 degrees textcolor lt -1\n\n"},
  };
  for (Case const& c : cases) {
    // The rows build on the start-up settings, not on each other; a grid or time axis from one row
    // would change the text of a later one.
    zptest::FreshState();
    // Rows such as "show style arrow" print the whole list, so tagged objects from earlier rows
    // have to be gone first.
    RunScript({"unset style line", "unset style arrow", "unset arrow"});
    // The script of the row on one line, printed when the comparison fails, since the rows share a
    // single check.
    std::string joined;
    for (auto const& l : c.lines) joined += l + " | ";
    EXPECT_EQ(Shown(c.lines), c.shown) << joined;
  }
  // The loop clears before a row, not after it, so what the last rows leave is removed here.
  RunScript({"unset style line", "unset style arrow", "unset arrow"});
}

TEST_F(Show, VersionLong) {
  // Only fixed parts are compared; the option list and the help path depend on the build and the
  // machine.
  std::string const shown = Shown({"show version long"});
  EXPECT_EQ(shown.rfind("\n\tZ P L O T\n", 0), 0u) << shown;
  EXPECT_NE(shown.find("\tSystem:  \n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\tplot window:      hit 'h'\nCompile options:\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\nHELPFILE           = \""), std::string::npos) << shown;
  // The compile options belong to the long form, so the search in the short one must find nothing.
  EXPECT_EQ(Shown({"show version"}).find("Compile options"), std::string::npos);
}

TEST_F(Show, Margins) {
  // The margins print in the order left, bottom, right, top, whatever order they were set in. A
  // margin of -1 stands for automatic and reads the same as the bottom margin, which was never
  // set. One placed with "at screen" keeps that word in front of its number.
  EXPECT_EQ(Shown({"set lmargin 3", "set rmargin at screen 0.9", "set tmargin -1", "show margin"}),
            "\n\tlmargin is set to 3\n\tbmargin is computed automatically\n\trmargin is set to screen 0.9\n"
            "\ttmargin is computed automatically\n\n");
  // Naming one margin still prints the four of them. Both calls see the values set above.
  EXPECT_EQ(Shown({"show bmargin"}), Shown({"show margin"}));
}

TEST_F(Show, DatafileParts) {
  // Without a part named, the missing string, the separator and the comment characters are printed
  // together.
  EXPECT_EQ(Shown({"show datafile"}),
            "\n\tNo missing data string set for datafile\n\tdatafile fields separated by whitespace\n"
            "\tComments chars are \"#\"\n\n");
  // Only the part asked for, and the word is stepped over.
  EXPECT_EQ(Shown({"set datafile missing '?'", "set datafile separator ','", "show datafile missing; show zero"}),
            "\n\t\"?\" in datafile is interpreted as missing value\n\n\n\tzero is 1e-08\n\n");
  // Naming the separator leaves out the other two parts, and a set separator is quoted where the
  // default is described in words.
  EXPECT_EQ(Shown({"set datafile separator ','", "show datafile separator"}),
            "\n\tdatafile fields separated by \",\"\n\n");
  EXPECT_EQ(Shown({"show datafile binary filetypes"}).rfind("\n\tThis version of zplot understands", 0), 0u);
}

TEST_F(Show, Pm3dAndColourBoxLeaveTheNextStatementAlone) {
  // The outputs are first taken one by one; the two statements on one line must then give exactly
  // their sum. A printer that read too far or not far enough would change or lose the second text.
  std::string const key = Shown({"show key"});
  std::string const pm3d = Shown({"show pm3d"});
  EXPECT_EQ(pm3d,
            "\tpm3d style is explicit (draw pm3d surface according to style)\n\tpm3d plotted at SURFACE\n"
            "\ttaking scans direction automatically\n\tsubsequent scans with different nb of pts are flushed from BEGIN\n"
            "\tflushing triangles are not drawn\n\tclipping: all 4 points of the quadrangle in x,y ranges\n"
            "\tpm3d-hidden3d is off\n\tsteps for bilinear interpolation: 1,1\n"
            "\tquadrangle color according to averaged 4 corners\n\n");
  EXPECT_EQ(Shown({"show pm3d; show key"}), pm3d + key);
  // The same check for the colour box, whose printer also has to stop at the semicolon.
  std::string const box = Shown({"show colorbox"});
  EXPECT_EQ(box,
            "\tcolor box with border, DEFAULT line type is drawn front\n\tat DEFAULT position\n"
            "\tcolor gradient is VERTICAL in the color box\n\n");
  EXPECT_EQ(Shown({"show colorbox; show key"}), box + key);
  // The letters b, s and t are printed as BOTTOM, SURFACE and TOP in the order given. The text is
  // cut where the line on flushing triangles starts, so only the lines that these settings change
  // are compared.
  std::string const head = Shown({"set pm3d at bst", "set pm3d scansbackward flush center", "show pm3d"});
  EXPECT_EQ(head.substr(0, head.find("\tflushing")),
            // An "at" makes pm3d implicit.
            "\tpm3d style is implicit (pm3d draw for all surfaces)\n"
                "\tpm3d plotted at BOTTOM, then SURFACE, then TOP\n\ttaking scans in BACKWARD direction\n"
                "\tsubsequent scans with different nb of pts are CENTERED\n");
}

// The three-colour palette near the end can be worked by hand. Gray 0.5 gives sqrt 0.7071 * 255 =
// 180.3, so 180, and cube 0.125 * 255 = 31.9, so 32: the values are rounded, not cut. Gray 1 gives
// 255, 255 and 0. The "reset" in that run is needed because the palette set before it would last.
// A size of 1 is not used as given; the heading then names 128 colours.
TEST_F(Show, PaletteSettings) {
  EXPECT_EQ(Shown({"show palette"}),
            "\tpalette is COLOR\n\trgb color mapping by rgbformulae are 7,5,15\n\tfigure is POSITIVE\n"
            "\tall color formulae ARE NOT written into output postscript file\n"
            "\tallocating ALL remaining color positions for discrete palette terminals\n"
            "\tColor-Model: RGB\n\tgamma is 1.5\n\n");
  // A gray palette has no line for the rgb formulae, and the limit of 8 replaces the remark about
  // allocating ALL remaining positions.
  EXPECT_EQ(Shown({"set palette gray negative maxcolors 8", "show palette"}),
            "\tpalette is GRAY\n\tfigure is NEGATIVE\n"
            "\tall color formulae ARE NOT written into output postscript file\n"
            "\tallocating MAX 8 color positions for discrete palette terminals\n"
            "\tColor-Model: RGB\n\tgamma is 1.5\n\n");
  // A gradient lists one line for each point: its index, its gray value, then the colour as
  // fractions, as hexadecimal and as 0 to 255. Red's 1.0000 becomes ff and 255.
  EXPECT_EQ(Shown({"set palette defined (0 'black', 1 'red')", "show palette gradient"}),
            "  0. gray=0.0000, (r,g,b)=(0.0000,0.0000,0.0000), #000000 =   0   0   0\n"
            "  1. gray=1.0000, (r,g,b)=(1.0000,0.0000,0.0000), #ff0000 = 255   0   0\n\n");
  // A palette made from formulae has no gradient to list. That is a message, not an error, so the
  // run still succeeds.
  EXPECT_EQ(Shown({"set palette rgbformulae 7,5,15", "show palette gradient"}),
            "\tcolor mapping *not* done by defined gradient.\n\n");
  EXPECT_EQ(Shown({"show palette fit2rgbformulae"}),
            "\tCurrent palette is\n\t    set palette rgbformulae 7,5,15\n\n");
  struct Case {
    std::string line, error;
  };
  // A missing size, an unknown number format and an unknown option each have their own message.
  // hex is refused because only int and float may follow the size.
  std::vector<Case> const cases = {
      {"show palette palette", "palette size required"},
      {"show palette palette 3 hex", "expecting no option or int or float"},
      {"show palette nonsense", "Expecting 'gradient' or 'palette <n>' or 'rgbformulae' or 'colornames'"},
  };
  for (Case const& c : cases) EXPECT_EQ(ErrorOf(RunScript({c.line})), c.error) << c.line;
  // sqrt, cube and sin(360 x) of 0, 0.5 and 1 (sin 180 and 360 degrees
  // round to 0).
  EXPECT_EQ(RunScript({"reset", "show palette palette 3 int"}).diagnostics,
            "Color palette with 3 discrete colors.\n0\t0\t0\n180\t32\t0\n255\t255\t0\n\n");
  // The heading comes before the colours.
  EXPECT_EQ(RunScript({"show palette palette 1"}).diagnostics.substr(0, 35), "Color palette with 128 discrete col");
}

// The same list is reached by two commands, "show colornames" and "show palette colors". Each must
// read past its own words exactly once, or the statement after the semicolon would be lost or
// misread.
TEST_F(Show, ColourNamesStepOverTheirKeywordOnce) {
  std::string const names = Shown({"show colornames; show multiplot"});
  EXPECT_EQ(names.rfind("\tThere are 111 predefined color names:\n  white              #ffffff = 255 255 255\n", 0),
            0u)
      << names.substr(0, 200);
  EXPECT_NE(names.find("\n  red                #ff0000 = 255   0   0\n"), std::string::npos);
  // The last colour, the closing empty line and then the whole output of the second statement.
  std::string const tail = "  gray100            #ffffff = 255 255 255\n\nmultiplot mode is off\n\n";
  // Stops the test when the text is too short; the unsigned subtraction below would wrap and
  // substr would throw.
  ASSERT_GT(names.size(), tail.size());
  EXPECT_EQ(names.substr(names.size() - tail.size()), tail);
  // Cuts off the text of the second statement, which leaves what "show colornames" prints alone.
  // The other command must match it.
  std::string const alone = names.substr(0, names.size() - std::string("multiplot mode is off\n\n").size());
  EXPECT_EQ(Shown({"show palette colors"}), alone);
}

TEST_F(Show, GeometryAndEnvironment) {
  struct Case {
    std::vector<std::string> lines;
    std::string shown;
  };
  // In the row with the decimal sign from a locale, the first line is printed by the set command
  // and comes before the newline with which show starts. The dgrid3d rows show that the tail of
  // the line depends on the kernel: gauss prints two scale factors, qnorm its norm, and splines
  // only its name. A negative size ratio prints as a LOCKED aspect ratio with the sign removed.
  std::vector<Case> const cases = {
      {{"show contour"}, "\n\tcontour for surfaces are not drawn\n\n"},
      {{"set contour both", "set cntrparam levels discrete 1, 2.5", "show contour"},
       "\n\tcontour for surfaces are drawn in 2 levels on grid base and surface\n\t\tas linear segments\n"
       "\t\t2 discrete levels at 1,2.5 \n\tcontour line types are varied & labeled with format '%8.3g'\n\n"},
      {{"show dgrid3d"}, "\n\tdata grid3d is disabled\n\n"},
      {{"set dgrid3d 10,12 gauss 2,3", "show dgrid3d"},
       "\n\tdata grid3d is enabled for mesh of size 10x12, kernel=gauss, scale factors x=2.000000, y=3.000000\n\n"},
      {{"set dgrid3d 5,6 qnorm 2", "show dgrid3d"}, "\n\tdata grid3d is enabled for mesh of size 5x6, norm=2\n\n"},
      {{"set dgrid3d 5,6 splines", "show dgrid3d"}, "\n\tdata grid3d is enabled for mesh of size 5x6, splines\n\n"},
      {{"set decimalsign locale 'de_DE.UTF-8'", "show decimalsign"},
       "decimal_sign in locale is ,\n\n\tdecimalsign for input is  , \n\tdecimalsign for output is , \n\n"},
      {{"show mapping"}, "\n\tmapping for 3-d data is cartesian\n\n"},
      {{"show dummy"}, "\n\tdummy variables are \"x\" and \"y\"\n\n"},
      {{"show parametric"}, "\n\tparametric is OFF\n\n"},
      {{"set polar", "show polar"}, "\n\tpolar is ON\n\n"},
      {{"show view"}, "\n\tview is 60 rot_x, 30 rot_z, 1 scale, 1 scale_z\n\t\t axes are independently scaled\n\n"},
      {{"set view map", "show view"}, "\n\tview is map\n\n"},
      {{"show surface"}, "\n\tsurface is drawn\n\n"},
      {{"set size ratio -2", "show size"}, "\n\tsize is scaled by 1,1\n\tTry to set LOCKED aspect ratio to 2:1.0\n\n"},
      {{"show origin"}, "\n\torigin is set to 0,0\n\n"},
      {{"show output"}, "\n\toutput is sent to STDOUT\n\n"},
      {{"show print"}, "\n\tprint output is sent to '<stderr>'\n\n"},
      {{"show terminal"}, "\n   terminal type is cairo \n\n"},
      {{"set terminal unknown", "show terminal"}, "\n   terminal type is unknown \n\n"},
      {{"show angles"}, "\n\tAngles are in radians\n\n"},
      {{"set angles degrees", "show angles"}, "\n\tAngles are in degrees\n\n"},
      {{"show macros"}, "\n\tcommand line macros will not be expanded\n\n"},
      {{"show clip"},
       "\n\tpoint clip is OFF\n\tdrawing and clipping lines between inrange and outrange points\n"
       "\tnot drawing lines between two outrange points\n\n"},
      {{"show decimalsign"},
       "\n\tdecimalsign for input is  . \n\tdecimalsign for output has default value (normally '.')\n\n"},
      {{"set decimalsign ','", "show decimalsign"},
       "\n\tdecimalsign for input is  . \n\tdecimalsign for output is , \n\n"},
      {{"show fit"},
       "\n\tfit will not place parameter errors in variables\n\tlog-file for fits is unchanged from the environment "
       "default of\n\t'fit.log'\n\n"},
      {{"set fit logfile 'my.log' errorvariables", "show fit"},
       "\n\tfit will place parameter errors in variables\n\tlog-file for fits is was set by the user to be \n\t'my.log'\n\n"},
  };
  for (Case const& c : cases) {
    // Needed between rows: the later "show decimalsign" expects a point although an earlier row
    // set the German comma, and polar mode, degrees and the map view would last as well.
    zptest::FreshState();
    std::string joined;
    for (auto const& l : c.lines) joined += l + " | ";
    EXPECT_EQ(Shown(c.lines), c.shown) << joined;
  }
}

TEST_F(Show, NumbersInTheCLocale) {
  // Probes whether the locale is installed: newlocale returns null when it is not. The handle
  // serves no other purpose and is freed at once.
  locale_t const german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
  // A missing locale fails the test instead of skipping it, since without a decimal comma in force
  // the number check would prove nothing.
  if (!german) GTEST_FAIL() << "the de_DE.UTF-8 locale is needed (package locales-all)";
  freelocale(german);
  std::string shown;
  {
    // The inner block ends the life of this object before the comparison, so the changed variable
    // covers only the run.
    zptest::ScopedEnvironment const environment("LC_ALL", "de_DE.UTF-8");
    // German numbers have a decimal comma, so a number printed through the locale would read
    // "1,5". The encoding line names de_DE.UTF-8 and so proves that the run really was in that
    // locale.
    shown = Shown({"set pointsize 1.5", "show pointsize", "show encoding"});
  }
  // The run works in the environment's locale; show's numbers do not.
  EXPECT_EQ(shown,
            "\n\tpointsize is 1.5\n\n\n\tnominal character encoding is default\n"
            "\thowever LC_CTYPE in current locale is de_DE.UTF-8\n\n");
}

}  // namespace
