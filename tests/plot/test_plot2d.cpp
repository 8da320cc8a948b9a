// The plot command through the interpreter in table mode: the table text is
// the oracle, with the records under first_plot for what a table omits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "PlotTableSupport.h"
#include "common/TestSupport.h"
#include "plot/data/plot2d.h"
#include "plot/data/plot_records.h"
#include "plot/data/plot_request.h"
#include "plot/data/table.h"
#include "plot/render/axis.h"
#include "plot/render/term.h"

namespace {

using zptest::ErrorOf;

using zptest::Header;
using zptest::Range;
using zptest::Table;
using zptest::gTableTerm;

// Gives each test a temporary directory for its data files. Table then runs script lines and
// returns the table text in run.output, along with the string that an optional lambda builds from
// the plot records.
class Plot2d : public ::testing::Test {
 protected:
  void SetUp() override { mDir = zrtest::TempDir(); }
  // The file's path, quoted for a script.
  std::string Data(std::string const& name, std::string const& text) {
    // The same name within one test means the same path, which the loops below rely on when they
    // write a new text for each case.
    std::string const path = mDir + "/" + name;
    zrtest::WriteFile(path, text);
    return "'" + path + "'";
  }
  std::string mDir;
};

TEST_F(Plot2d, TwoFunctionsTakeSuccessiveLineTypes) {
  // Three samples over [0:1] fall on 0, 0.5 and 1. The lambda walks the chain of records and notes
  // plot type, line type and the two axis numbers, none of which the table prints.
  auto const r = Table({"set samples 3", "plot [0:1] x, 2*x"}, [] {
    std::string s;
    for (auto const* p = zplot::first_plot; p; p = p->next)
      s += std::to_string(p->plot_type) + ":" + std::to_string(p->lp_properties.l_type) + ":" +
           std::to_string(p->x_axis) + std::to_string(p->y_axis) + " ";
    return s;
  });
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  EXPECT_EQ(r.run.output, Header(0, 2, 3, "x") + " 0  0  i\n 0.5  0.5  i\n 1  1  i\n\n" + Header(1, 2, 3, "2*x") +
                              " 0  0  i\n 0.5  1  i\n 1  2  i\n\n");
  // The line type counts from 0 and goes up by one per curve, while both functions share the same
  // pair of axes.
  EXPECT_EQ(r.records, "0:0:21 0:1:21 ");
  EXPECT_EQ(r.run.diagnostics, "");
}

// A file that cannot be read does not end the command as long as another curve has data. It leaves
// a record of type 4 with no points, and the function after it gets line type 1, as it would if
// the file had been there.
TEST_F(Plot2d, UnreadableFileStillTakesALineType) {
  auto const r = Table({"set samples 2", "plot [0:1] '/nonexistent/file', x notitle"}, [] {
    auto const* p = zplot::first_plot;
    return std::to_string(p->plot_type) + ":" + std::to_string(p->next->lp_properties.l_type);
  });
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  EXPECT_EQ(r.records, "4:1");
  // The empty record still has its header, with a count of 0, and counts towards the two curves.
  EXPECT_EQ(r.run.output, Header(0, 2, 0, "'/nonexistent/file'") + "\n" + Header(1, 2, 2, "") +
                              " 0  0  i\n 1  1  i\n\n");
}

TEST_F(Plot2d, DummyNameOfOneCommand) {
  // The name t holds for the first command only. The second one uses x again and would fail if the
  // renaming had stayed in force. Both tables end up in the same output, each numbered from 0.
  auto const r = Table({"set samples 2", "plot [t=0:5] t title 'a'", "plot [0:1] x notitle"});
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  EXPECT_EQ(r.run.output, Header(0, 1, 2, "a") + " 0  0  i\n 5  5  i\n\n" + Header(0, 1, 2, "") +
                              " 0  0  i\n 1  1  i\n\n");
}

// The oracle: numpy's linspace(-10, 10, 100) and sin, written with "% g"
// (tests/fixtures/plot/make-sin100.py).
TEST_F(Plot2d, DefaultRangeMatchesIndependentSamples) {
  std::ifstream in(std::string(ZR_PLOT_FIXTURES) + "/sin100.table");
  ASSERT_TRUE(in) << "fixture missing";
  std::stringstream expected;
  expected << in.rdbuf();
  auto const r = Table({"plot sin(x) notitle"});
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  EXPECT_EQ(r.run.output, Header(0, 1, 100, "") + expected.str() + "\n");
}

TEST_F(Plot2d, LogXSamplesAtPowersOfTheBase) {
  // On a logarithmic axis the samples are evenly spaced in the exponent: four samples over 1 to
  // 1000 have the exponents 0, 1, 2 and 3. The records keep these exponents, and the table turns
  // them back into 1, 10, 100 and 1000.
  auto const r = Table({"set logscale x", "set samples 4", "plot [1:1000] x notitle"}, [] {
    std::string s;
    for (int i = 0; i < 4; ++i) s += std::to_string(zplot::first_plot->points[i].x) + " ";
    return s;
  });
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  EXPECT_EQ(r.run.output, Header(0, 1, 4, "") + " 1  1  i\n 10  10  i\n 100  100  i\n 1000  1000  i\n\n");
  EXPECT_EQ(r.records, "0.000000 1.000000 2.000000 3.000000 ");
}

TEST_F(Plot2d, ChartDataFileWithTicLabels) {
  std::string const file = Data("chart.dat", "5 \"a\"\n7 \"b\"\n6 \"c\"\n");
  // The tic label column supplies no coordinate, so column 1 is the y value and x is the row
  // number from 0. That gives the ranges 0 to 2 and 5 to 7.
  auto const r = Table({"plot " + file + " using 1:xticlabels(2) with lines notitle"},
                       [] { return Range(zplot::FIRST_X_AXIS) + Range(zplot::FIRST_Y_AXIS); });
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  EXPECT_EQ(r.run.output, Header(0, 1, 3, "") + " 0  5  i\n 1  7  i\n 2  6  i\n\n");
  EXPECT_EQ(r.records, "[0:2][5:7]");
}

TEST_F(Plot2d, GapsUndefinedAndDroppedPoints) {
  // Each case gives a file, its using columns and the expected point lines. In these lines i marks
  // a point in range and u an undefined one; a gap is stored as a point of its own and printed as
  // 0 0 u.
  struct Case {
    char const* text;
    char const* using_;
    char const* points;
  };
  std::vector<Case> const cases = {
      // One blank line leaves a gap, a second adds nothing.
      {"1 1\n\n2 2\n\n\n3 3\n", "1:2", " 1  1  i\n 0  0  u\n 2  2  i\n 0  0  u\n 3  3  i\n"},
      // A last undefined point is dropped (blank line or undefined value).
      {"1 1\n2 2\n\n", "1:2", " 1  1  i\n 2  2  i\n"},
      {"1 1\n2 2\n3 0\n", "1:(1/$2)", " 1  1  i\n 2  0.5  i\n"},
      // Infinity is undefined, never in range; x was stored before y.
      {"1 inf\n2 2\n3 3\n", "1:2", " 1  0  u\n 2  2  i\n 3  3  i\n"},
  };
  for (Case const& c : cases) {
    std::string const file = Data("gaps.dat", c.text);
    auto const r = Table({"plot " + file + " using " + c.using_ + " with lines notitle"});
    ASSERT_TRUE(r.run.ok) << c.text << r.run.diagnostics;
    std::string const body = c.points;
    // The number of points in the header comes from the expected lines, so gaps count too: the
    // first case has three data rows and two gaps, hence 5.
    int const n = static_cast<int>(std::count(body.begin(), body.end(), '\n'));
    EXPECT_EQ(r.run.output, Header(0, 1, n, "") + body + "\n") << c.text;
  }
}

TEST_F(Plot2d, ColumnTableRows) {
  // Checks which extra columns the table prints for each style and what they hold. An error bar
  // given as a single delta is stored as two ends: y = 2 with 0.5 becomes 1.5 and 2.5. Four
  // columns with boxes are taken as the ends themselves.
  struct Case {
    char const* text;
    char const* options;
    char const* table;  // header columns, then the points
    char const* warning;
  };
  std::vector<Case> const cases = {
      {"1 2\n", "using 1:2 with points", "| 1  2  i\n", ""},
      {"1 2 0.5\n", "using 1:2:3 with yerrorbars", " ylow yhigh| 1  2  1.5  2.5  i\n", ""},
      {"1 2 0.5 1.5\n", "using 1:2:3:4 with boxes", " xlow xhigh| 1  2  0.5  1.5  i\n", ""},
      {"1 2 3 4 5\n", "using 1:2:3:4:5 with vectors", " ylow yhigh| 1  2  3  4  i\n",
       "Unrecognized 5 column plot style; resetting to boxerrorbars"},
      {"1 2 3 4\n", "using 1:2:3:4 with vectors", " delta_x delta_y| 1  2  3  4  i\n", ""},
      {"1 2 0.5\n", "using 1:2:3 with xerrorbars", " xlow xhigh| 1  2  0.5  1.5  i\n", ""},
      {"1 2 3\n", "with steps", " ylow yhigh| 1  2  2  3  i\n",
       "This plot style does not work with 3 cols. Setting to yerrorbars"},
      {"1 2 3 4 5\n", "using 1:2:3:4:5 with candlesticks", " open ylow yhigh yclose width| 1  2  3  4  5  0  i\n",
       ""},
      {"1 2 3\n", "using 1:2:3 with filledcurves", "1 y2| 1  2  3  i\n", ""},
  };
  for (Case const& c : cases) {
    std::string const file = Data("cols.dat", c.text);
    auto const r = Table({"plot " + file + " " + c.options + " notitle"});
    ASSERT_TRUE(r.run.ok) << c.options << r.run.diagnostics;
    std::string const table = c.table;
    // The bar separates the extra column names, which belong in the header, from the point line.
    // It is not part of the output.
    std::size_t const bar = table.find('|');
    EXPECT_EQ(r.run.output, Header(0, 1, 1, "", table.substr(0, bar)) + table.substr(bar + 1) + "\n") << c.options;
    EXPECT_NE(r.run.diagnostics.find(c.warning), std::string::npos) << c.options << r.run.diagnostics;
    // Searching for an empty warning succeeds on any text, so the check above proves nothing for
    // these cases. This one makes sure that no style was replaced behind the test's back.
    if (!*c.warning) {
      EXPECT_EQ(r.run.diagnostics.find("plot style"), std::string::npos) << c.options;
    }
  }
}

TEST_F(Plot2d, TwoColumnPointKeepsItsExtents) {
  // With only two columns, both x ends and the lower y end repeat the point itself, while the
  // upper y end stays 0 and z is -1. Code that reads the extents of such a point has to expect
  // this mix.
  std::string const file = Data("two.dat", "3 4\n");
  auto const r = Table({"plot " + file + " using 1:2 with points"}, [] {
    auto const& p = zplot::first_plot->points[0];
    std::ostringstream s;
    s << p.xlow << " " << p.xhigh << " " << p.ylow << " " << p.yhigh << " " << p.z;
    return s.str();
  });
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  EXPECT_EQ(r.records, "3 3 4 0 -1");
}

TEST_F(Plot2d, LogYStoresLogarithms) {
  std::string const file = Data("log.dat", "1 100\n2 -1\n3 0\n4 1000\n");
  // Only the two points in range count for the axis: log10 of 100 and 1000 gives [2:3]. The
  // undefined point prints y as 1 because its stored value is 0 and the table shows 10 to the
  // power 0.
  auto const r = Table({"set logscale y", "plot " + file + " using 1:2 notitle"}, [] {
    std::ostringstream s;
    s << zplot::first_plot->points[0].y << " " << Range(zplot::FIRST_Y_AXIS);
    return s.str();
  });
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  // -1 is undefined (its y never stored), 0 out of range at -HUGE_COORD.
  EXPECT_EQ(r.run.output, Header(0, 1, 4, "") + " 1  100  i\n 2  1  u\n 3  0  o\n 4  1000  i\n\n");
  EXPECT_EQ(r.records, "2 [2:3]");
}

TEST_F(Plot2d, FixedXRangeLeavesYRangeAlone) {
  std::string const file = Data("fixed.dat", "5 1\n12 9\n7 3\n");
  // The point at x = 12 lies outside the fixed range and is marked o. Its y of 9 must not widen
  // the y axis, which therefore ends at 3.
  auto const r = Table({"plot [0:10] " + file + " using 1:2 notitle"},
                       [] { return Range(zplot::FIRST_X_AXIS) + Range(zplot::FIRST_Y_AXIS); });
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  EXPECT_EQ(r.run.output, Header(0, 1, 3, "") + " 5  1  i\n 12  9  o\n 7  3  i\n\n");
  EXPECT_EQ(r.records, "[0:10][1:3]");
}

TEST_F(Plot2d, PolarFixedRadialRange) {
  // A trange of [0:0] puts both samples at angle 0, so x is the radius alone and y is 0. Radii
  // count from the lower end of rrange: 3 becomes 3 - 1 = 2, and 6 becomes 5 and is marked as out
  // of range.
  auto const r = Table({"set polar", "set rrange [1:5]", "set trange [0:0]", "set samples 2", "plot 6, 3"});
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  EXPECT_EQ(r.run.output, Header(0, 2, 2, "6") + " 5  0  o\n 5  0  o\n\n" + Header(1, 2, 2, "3") +
                              " 2  0  i\n 2  0  i\n\n");
}

TEST_F(Plot2d, ParametricPairIsOneCurve) {
  // The two expressions are the x and y halves of one curve, so the header counts a single plot.
  // At t = 0.5 the row holds sin 0.5 = 0.479426 and cos 0.5 = 0.877583.
  auto const r = Table({"set parametric", "set samples 3", "set trange [0:1]", "plot sin(t), cos(t)"}, [] {
    auto const* drawn = zplot::first_plot;
    auto const* kept = drawn ? drawn->next : nullptr;
    // A missing second record yields a dash and not a null access, so a broken chain shows up as a
    // readable mismatch.
    return std::string(kept && kept->title ? kept->title : "-") + (kept && !kept->next ? "|end" : "|more");
  });
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  EXPECT_EQ(r.run.output, Header(0, 1, 3, "sin(t), cos(t)") + " 0  1  i\n 0.479426  0.877583  i\n 0.841471  0.540302  i\n\n");
  // The x half stays behind the drawn record and is freed with the chain.
  EXPECT_EQ(r.records, "sin(t)|end");
}

// Times are seconds from the engine's epoch, the start of 2000.
TEST_F(Plot2d, TimeAxes) {
  // The file holds Unix seconds. 946771200 is the start of 2 January 2000, one day after the
  // engine's epoch, so it is stored as 86400; the next row is one day later, 172800.
  std::string const file = Data("time.dat", "946771200 1\n946857600 2\n");
  std::vector<std::string> const setup = {"set xdata time", "set timefmt '%s'"};
  // Each variant extends its own copy of the setup lines, so the two x formats do not mix.
  auto seconds = setup;
  seconds.push_back("set format x '%s'");
  seconds.push_back("plot " + file + " using 1:2 notitle");
  auto const r1 = Table(seconds);
  ASSERT_TRUE(r1.run.ok) << r1.run.diagnostics;
  EXPECT_EQ(r1.run.output, Header(0, 1, 2, "") + "86400  1  i\n172800  2  i\n\n");
  auto dates = setup;
  dates.push_back("set format x '%Y-%m-%d'");
  dates.push_back("plot " + file + " using 1:2 notitle");
  auto const r2 = Table(dates);
  ASSERT_TRUE(r2.run.ok) << r2.run.diagnostics;
  // With a date format the table writes the x value as a quoted string, where the seconds above
  // stand bare.
  EXPECT_EQ(r2.run.output, Header(0, 1, 2, "") + "\"2000-01-02\"  1  i\n\"2000-01-03\"  2  i\n\n");
}

TEST_F(Plot2d, TitleWithNewline) {
  // The doubled backslash reaches the script as an escape inside double quotes, so the title
  // really contains a line break. The header writes it out as a backslash and an n again, which
  // keeps the header on one line.
  auto const r = Table({"set samples 2", "plot [0:1] 1 title \"a\\nb\""});
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  EXPECT_EQ(r.run.output, Header(0, 1, 2, "a\\nb") + " 0  1  i\n 1  1  i\n\n");
}

TEST_F(Plot2d, Iterations) {
  // The iteration expands into three separate curves before the table is written, so each header
  // already carries the full count of 3. The variable takes the values 1, 2 and 3, which shows in
  // the y value at x = 1.
  auto const r = Table({"set samples 2", "plot [0:1] for [i=1:3] i*x notitle"});
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  EXPECT_EQ(r.run.output, Header(0, 3, 2, "") + " 0  0  i\n 1  1  i\n\n" + Header(1, 3, 2, "") +
                              " 0  0  i\n 1  2  i\n\n" + Header(2, 3, 2, "") + " 0  0  i\n 1  3  i\n\n");
  // An empty iteration leaves one record without data; nothing sets the y
  // range, and the record stays under first_plot after the error.
  auto const empty = Table({"set samples 2", "plot [0:1] for [i=1:0] i*x notitle"}, [] {
    auto const* p = zplot::first_plot;
    return p ? std::to_string(p->plot_type) + (p->next ? "+" : "") : "none";
  });
  EXPECT_EQ(ErrorOf(empty.run), "all points y value undefined!");
  EXPECT_EQ(empty.records, "4");
}

TEST_F(Plot2d, ErrorsAndWarnings) {
  // The first file has two good rows, for errors that come from the columns or options. The second
  // has a single 0 in column 2, so 1/$2 leaves it without any valid point.
  std::string const two = Data("two.dat", "1 2\n2 3\n");
  std::string const undefined = Data("undef.dat", "1 0\n");
  // The lines run in order and the last one is expected to fail with exactly this text. Settings
  // such as polar or parametric come first because they change which error the same plot command
  // gives.
  struct Case {
    std::vector<std::string> lines;
    char const* error;
  };
  std::vector<Case> const cases = {
      {{"plot"}, "function to plot expected"},
      {{"plot sin(x),"}, "function to plot expected"},
      {{"plot f(x)=x"}, "function to plot expected"},
      {{"plot sin(x) title 'a' title 'b'"}, "duplicated or contradicting arguments in plot options"},
      {{"plot sin(x) with lines with points"}, "duplicated or contradicting arguments in plot options"},
      {{"plot sin(x) lw 2 title 'a' lw 3"}, "duplicated or contradicting arguments in plot options"},
      {{"plot sin(x) axes x3y1"}, "axes must be x1y1, x1y2, x2y1 or x2y2"},
      {{"plot sin(x) smooth sideways"},
       "expecting 'unique', 'frequency', 'cumulative', 'kdensity', 'acsplines', 'csplines', 'bezier' or 'sbezier'"},
      {{"plot [0:1 sin(x)"}, "']' expected"},
      {{"plot " + two + " using 1:2:3:4:5 with lines"}, "Too many using specs for this style"},
      {{"plot " + two + " using 1:2 with candlesticks"}, "Not enough columns for this style"},
      {{"plot '" + std::string("/nonexistent/file") + "'"}, "No data in plot"},
      {{"plot " + undefined + " using 1:(1/$2)"}, "x range is invalid"},
      {{"set polar", "plot " + undefined + " using 1:(1/$2)"}, "all points undefined!"},
      {{"set parametric", "plot sin(t)"}, "parametric function not fully specified"},
      {{"set parametric", "plot sin(t) title 'a', cos(t)"},
       "\"title\" allowed only after parametric function fully specified"},
      {{"set parametric", "plot sin(t) with lines, cos(t)"},
       "\"with\" allowed only after parametric function fully specified"},
      {{"set parametric", "plot sin(t), " + two}, "previous parametric function not fully specified"},
      {{"set parametric", "plot sin(t) axes x1y2, cos(t)"}, "previous parametric function not fully specified"},
      {{"set xdata time", "plot " + two + " using 2"}, "Need full using spec for x time data"},
  };
  for (Case const& c : cases) {
    auto const r = Table(c.lines);
    EXPECT_FALSE(r.run.ok) << c.lines.back();
    // The whole message is compared and not just a part, so any change of wording has to be made
    // here as well.
    EXPECT_EQ(ErrorOf(r.run), c.error) << c.lines.back();
  }
  // An unsuitable style for a function is only a warning: the run succeeds, and the record holds
  // the style that replaced it.
  auto const w = Table({"set samples 2", "plot [0:1] x with yerrorbars notitle"},
                       [] { return std::to_string(zplot::first_plot->plot_style); });
  ASSERT_TRUE(w.run.ok) << w.run.diagnostics;
  EXPECT_NE(w.run.diagnostics.find("This plot style is only for datafiles, reverting to \"points\""),
            std::string::npos);
  EXPECT_EQ(w.records, std::to_string(zplot::POINTSTYLE));
  // Unlike the same file plotted alone, which is an error above, a second curve with data lets the
  // command pass over the file with a warning.
  auto const skipped = Table({"plot " + undefined + " using 1:(1/$2), x"});
  EXPECT_NE(skipped.run.diagnostics.find("Skipping data file with no valid points"), std::string::npos);
}

TEST_F(Plot2d, LabelTexts) {
  // The first row has a quoted label with a blank, the second a lone quote character, the third a
  // backslash and a t. The table shows the lone quote as the label itself and the escape as a real
  // tab.
  std::string const file = Data("labels.dat", "1 2 \"a b\" c\n3 4 \"\n5 6 x\\ty\n");
  auto const r = Table({"plot " + file + " using 1:2:3 with labels notitle"});
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  EXPECT_EQ(r.run.output, Header(0, 1, 3, "", " label") + " 1  2  \"a b\"\n 3  4  \"\"\"\n 5  6  \"x\ty\"\n\n");
  // With a comma as separator, blanks inside the field stay part of the label, but the one at its
  // end is removed: the field holds x, blank, y, blank and comes out as x y.
  std::string const separated = Data("sep.dat", "1,2,x y ,z\n");
  auto const s = Table({"set datafile separator ','", "plot " + separated + " using 1:2:3 with labels notitle"});
  ASSERT_TRUE(s.run.ok) << s.run.diagnostics;
  EXPECT_EQ(s.run.output, Header(0, 1, 1, "", " label") + " 1  2  \"x y\"\n\n");
}

TEST_F(Plot2d, Histograms) {
  std::string const a = Data("a.dat", "1\n2\n3\n");
  std::string const b = Data("b.dat", "10\n20\n");
  // For each curve this notes its place within its histogram and where that histogram starts; -99
  // would mark a curve without one. The y range follows at the end.
  auto const Records = [] {
    std::ostringstream s;
    for (auto const* p = zplot::first_plot; p; p = p->next)
      s << p->histogram_sequence << "@" << (p->histogram ? p->histogram->start : -99) << " ";
    return s.str() + Range(zplot::FIRST_Y_AXIS);
  };
  auto const clustered = Table({"plot " + a + " using 1 with histograms notitle, " + b + " using 1 with histograms"},
                               Records);
  ASSERT_TRUE(clustered.run.ok) << clustered.run.diagnostics;
  EXPECT_EQ(clustered.records, "0@0 1@0 [1:20]");
  // Only the first block is compared. Its three point lines have 9 characters each and the blank
  // line adds one, so 3 * 9 + 1 = 28 characters follow the header. The x values are row numbers
  // from 0.
  EXPECT_EQ(clustered.run.output.substr(0, Header(0, 2, 3, "").size() + 28),
            Header(0, 2, 3, "") + " 0  1  i\n 1  2  i\n 2  3  i\n\n");
  auto const separated = Table(
      {"plot " + a + " using 1 with histograms, newhistogram 'T' at 10, " + b + " using 1 with histograms"}, Records);
  ASSERT_TRUE(separated.run.ok) << separated.run.diagnostics;
  // A new histogram starts the count of curves again, so the second curve is number 0 once more,
  // now at x = 10.
  EXPECT_EQ(separated.records, "0@0 0@10 [1:20]");
  // Row sums 11, 22 and 3 (the second column's missing row adds nothing),
  // negative sums 0.
  auto const stacked = Table({"set style histogram rowstacked",
                              "plot " + a + " using 1 with histograms, " + b + " using 1 with histograms"},
                             Records);
  ASSERT_TRUE(stacked.run.ok) << stacked.run.diagnostics;
  EXPECT_EQ(stacked.records, "0@0 1@0 [0:22]");  // the stacks stand on 0
  std::string const undefined = Data("u.dat", "0\n0\n");
  // The remaining cases each break one condition: no valid point at all, too few or too many
  // columns, and a logarithmic x axis. The last message ends in a line break, which the exact
  // comparison has to include.
  EXPECT_EQ(ErrorOf(Table({"plot " + undefined + " using (1/$1) with histograms"}).run),
            "All points in histogram UNDEFINED");
  EXPECT_EQ(ErrorOf(Table({"set style histogram errorbars", "plot " + a + " using 1 with histograms"}).run),
            "Not enough columns in using specification");
  EXPECT_EQ(ErrorOf(Table({"plot " + a + " using 1:1 with histograms"}).run),
            "Too many columns in using specification");
  EXPECT_EQ(ErrorOf(Table({"set logscale x", "plot " + a + " using 1 with histograms"}).run),
            "Log scale on X is incompatible with histogram plots\n");
}

// Three columns: x, y and the palette value, which lands in ylow on the cb
// axis; a blank line between scan lines is no gap, and whole pixels widen
// the autoscaled ranges.
TEST_F(Plot2d, ImagePoints) {
  std::string const file = Data("image.dat", "0 0 1\n1 0 2\n2 0 3\n\n0 1 4\n1 1 5\n2 1 6\n");
  auto const r = Table({"set samples 2", "plot " + file + " with image failsafe notitle, 0 notitle"}, [] {
    // Notes the number of points, the failsafe and palette flags, the value of the last pixel, the
    // line type of the next curve, and the ranges.
    auto const* p = zplot::first_plot;
    std::ostringstream s;
    s << p->p_count << " " << p->image_failsafe << p->lp_properties.use_palette << " " << p->points[5].ylow << " "
      << p->next->lp_properties.l_type << " " << Range(zplot::FIRST_X_AXIS) << Range(zplot::FIRST_Y_AXIS)
      << Range(zplot::COLOR_AXIS);
    return s.str();
  });
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  // The image takes no line number: the function after it still gets 0.
  EXPECT_EQ(r.records, "6 11 6 0 [-0.5:2.5][-0.5:1.5][1:6]");
  EXPECT_EQ(r.run.output.substr(0, Header(0, 2, 6, "").size() + 9), Header(0, 2, 6, "") + " 0  0  i\n");
  // The palette value goes through the logarithm of the cb axis before it is stored: 10 * 1 = 10
  // becomes 1.
  auto const log = Table({"set logscale cb", "plot " + file + " using 1:2:(10*$3) with image"},
                         [] { return std::to_string(zplot::first_plot->points[0].ylow); });
  ASSERT_TRUE(log.run.ok) << log.run.diagnostics;
  EXPECT_EQ(log.records, "1.000000");
}

TEST_F(Plot2d, RgbImagePoints) {
  // The second line has five columns: no alpha, never the first line's.
  std::string const file = Data("rgb.dat", "0 0 1 2 3 200\n1 0 4 5 6\n0 1 7 8 9 9\n1 1 10 11 12 13\n");
  // The colour parts lie in fields that other styles use for extents: red in yhigh, green in xlow,
  // blue in xhigh and alpha in ylow. Only the first two points are needed, one with alpha in the
  // file and one without.
  auto const Slots = [] {
    std::ostringstream s;
    for (int i = 0; i < 2; ++i) {
      auto const& p = zplot::first_plot->points[i];
      s << p.yhigh << "," << p.xlow << "," << p.xhigh << "," << p.ylow << " ";
    }
    return s.str() + Range(zplot::COLOR_AXIS) + Range(zplot::FIRST_X_AXIS);
  };
  auto const rgb = Table({"plot " + file + " with rgbimage notitle"}, Slots);
  ASSERT_TRUE(rgb.run.ok) << rgb.run.diagnostics;
  // The second point shows alpha 0 and not the 200 of the row before it. The colour axis spans the
  // full 0 to 255 whatever the file contains.
  EXPECT_EQ(rgb.records, "1,2,3,200 4,5,6,0 [0:255][-0.5:1.5]");
  std::string const full = Data("rgba.dat", "0 0 1 2 3 200\n1 0 4 5 6 7\n0 1 7 8 9 9\n1 1 10 11 12 13\n");
  // Here the rows have six columns and the using list names them, so the second point gets its own
  // alpha of 7.
  auto const alpha = Table({"plot " + full + " using 1:2:3:4:5:6 with rgbalpha notitle"}, Slots);
  ASSERT_TRUE(alpha.run.ok) << alpha.run.diagnostics;
  EXPECT_EQ(alpha.records, "1,2,3,200 4,5,6,7 [0:255][-0.5:1.5]");
}

TEST_F(Plot2d, ImageGridsThatAreNone) {
  // Data that forms no grid is reported in the diagnostics while the run itself succeeds. The
  // cases are three points, fewer than 2 x 2; four points in a single row; and seven points with
  // rows of three, which leaves one pixel over.
  struct Case {
    char const* text;
    char const* message;
  };
  std::vector<Case> const cases = {
      {"0 0 1\n1 0 1\n2 0 1\n", "Image grid must be at least 4 points (2 x 2)."},
      {"0 0 1\n1 0 1\n2 0 1\n3 0 1\n", "Image grid must be at least 2 x 2."},
      {"0 0 1\n1 0 1\n2 0 1\n0 1 1\n1 1 1\n2 1 1\n0 2 1\n",
       "Number of pixels cannot be factored into integers matching grid. N = 7  K = 3"},
  };
  for (Case const& c : cases) {
    auto const r = Table({"plot " + Data("grid.dat", c.text) + " with image"},
                         [] { return Range(zplot::FIRST_X_AXIS); });
    ASSERT_TRUE(r.run.ok) << c.text << r.run.diagnostics;
    EXPECT_NE(r.run.diagnostics.find("ZPLOT (plot_image):  " + std::string(c.message)), std::string::npos)
        << r.run.diagnostics;
    // The range has to start at 0. A start of -0.5 would mean that half a pixel had been added
    // although no pixel size could be worked out.
    EXPECT_EQ(r.records.substr(0, 3), "[0:") << c.text;  // pixel centres only
  }
}

TEST_F(Plot2d, RefreshWidensImageRanges) {
  std::string text;
  // The x value runs fastest, so the text describes two complete scan lines of ten pixels.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 10; ++x) text += std::to_string(x) + " " + std::to_string(y) + " 1\n";
  std::string const file = Data("pixels.dat", text);
  // The test keeps a session of its own because the refresh has to work on the records that the
  // plot command left behind.
  zplot::engine_session session;
  ASSERT_TRUE(session.fresh_state().ok);
  zplot::term = &gTableTerm;
  ASSERT_TRUE(session.run_lines({"set table", "plot " + file + " with image"}).ok);
  std::string range;
  auto const r = session.run([&] {
    auto& x = zplot::axis_array[zplot::FIRST_X_AXIS];
    x.min = 3;  // as refresh leaves an autoscaled range: narrower than the image
    x.max = 4;
    // The bounds are worked out again from the points, 0 to 9, and then widened by half a pixel,
    // so the narrow 3 to 4 set above must not show in the result.
    zplot::refresh_bounds(zplot::first_plot, 1);
    range = Range(zplot::FIRST_X_AXIS);
  });
  // The terminal pointer is global, so it is cleared before the assertions, which may leave the
  // test early.
  zplot::term = nullptr;
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(range, "[-0.5:9.5]");
}

TEST_F(Plot2d, TitleFromAColumnNumber) {
  // The title number names a column whose head becomes the title. The first row is then taken as
  // heads and not as data, so the table has one point.
  std::string const file = Data("head.dat", "x first second\n1 2 3\n");
  auto const r = Table({"plot " + file + " using 1:3 title 3"});
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  EXPECT_EQ(r.run.output, Header(0, 1, 1, "second") + " 1  3  i\n\n");
}

TEST_F(Plot2d, BoxExtentBelowAFixedMinimum) {
  // The box's left edge lies below the fixed minimum: the point stays in
  // range, and its right edge widens nothing.
  std::string const file = Data("box.dat", "0.5 1 2\n");
  // The third column is the box width: 0.5 with a width of 2 gives the edges -0.5 and 1.5. The
  // upper end of the range is free, yet it stops at the point's own x.
  auto const r = Table({"plot [0:*] " + file + " using 1:2:3 with boxes notitle"},
                       [] { return Range(zplot::FIRST_X_AXIS); });
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  EXPECT_EQ(r.run.output, Header(0, 1, 1, "", " xlow xhigh") + " 0.5  1 -0.5  1.5  i\n\n");
  EXPECT_EQ(r.records, "[0:0.5]");
}

TEST_F(Plot2d, ThruAppliesToEveryYValue) {
  std::string const file = Data("thru.dat", "1 2 0.5\n2 3 0.5\n");
  // The function acts on y and on both bar ends, after the delta has been turned into ends. In the
  // first row the ends 1.5 and 2.5 become 1 / -0.5 = -2 and 1 / 0.5 = 2; in the second, 3.5
  // becomes 1 / 1.5 = 0.666667.
  auto const r = Table({"f(y) = 1/(y-2)", "plot " + file + " using 1:2:3 thru f(x) with yerrorbars notitle"});
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  // y = 2 has no value: thru gives 0; the error bar ends go through f too.
  EXPECT_EQ(r.run.output, Header(0, 1, 2, "", " ylow yhigh") + " 1  0 -2  2  i\n 2  1  2  0.666667  i\n\n");
}

TEST_F(Plot2d, PaletteZColoursFromTheThirdValue) {
  std::string const file = Data("z.dat", "1 1 10\n2 2 1000\n");
  // Looks at the second point, whose third column is 1000, together with the range of the colour
  // axis.
  auto const Colour = [] {
    std::ostringstream s;
    s << zplot::first_plot->points[1].z << " " << Range(zplot::COLOR_AXIS);
    return s.str();
  };
  auto const linear = Table({"plot " + file + " using 1:2:3 with lines lc palette z"}, Colour);
  ASSERT_TRUE(linear.run.ok) << linear.run.diagnostics;
  EXPECT_EQ(linear.records, "1000 [10:1000]");
  auto const log = Table({"set logscale cb", "plot " + file + " using 1:2:3 with lines lc palette z"}, Colour);
  ASSERT_TRUE(log.run.ok) << log.run.diagnostics;
  // On a logarithmic cb axis the point stores log10 of 1000, which is 3, while the range is still
  // given as 10 to 1000.
  EXPECT_EQ(log.records, "3 [10:1000]");
}

TEST_F(Plot2d, WhiskerBarsKeepTheOptionPassGoing) {
  std::string const file = Data("candles.dat", "1 2 1 3 2.5\n");
  // The bar size is kept in the arrow properties of the record, as a head length of 0.5 with heads
  // at both ends. The lw that follows has to take effect too, which shows that parsing went on
  // after whiskerbars and its number.
  auto const r = Table({"plot " + file + " using 1:2:3:4:5 with candlesticks whiskerbars 0.5 lw 3 notitle"}, [] {
    auto const* p = zplot::first_plot;
    std::ostringstream s;
    s << p->arrow_properties.head << " " << p->arrow_properties.head_length << " " << p->lp_properties.l_width;
    return s.str();
  });
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  EXPECT_EQ(r.records, "3 0.5 3");
}

// Only a change of the sampling lets the last plot's records go; other
// settings keep them for refresh.
TEST_F(Plot2d, SettingsThatFreeTheLastPlot) {
  std::string const file = Data("keep.dat", "1 1\n2 2\n");
  for (auto const& [line, kept] : std::vector<std::pair<std::string, bool>>{
           {"set xrange [0:5]", true}, {"unset key", true}, {"set isosamples 4", false}, {"reset", false}}) {
    // Each pass plots first and then runs the one setting, so a record that is gone can only have
    // been freed by that line.
    auto const r = Table({"plot " + file, line}, [] { return std::string(zplot::first_plot ? "kept" : "freed"); });
    ASSERT_TRUE(r.run.ok) << line << r.run.diagnostics;
    EXPECT_EQ(r.records, kept ? "kept" : "freed") << line;
  }
}

TEST_F(Plot2d, NoTerminal) {
  zplot::engine_session session;
  ASSERT_TRUE(session.fresh_state().ok);
  // The start-up always picks a terminal: only a host's hand can take it away.
  auto const r = session.run([] {
    // The pointer is cleared inside the run, directly before the command, so nothing can pick a
    // terminal in between.
    zplot::term = nullptr;
    zplot::do_string("plot x");
  });
  EXPECT_NE(r.error.find("use 'set term' to set terminal type first"), std::string::npos) << r.error;
  // A fresh state has to supply a terminal again, otherwise the later tests would inherit the null
  // pointer.
  ASSERT_TRUE(session.fresh_state().ok);
  EXPECT_NE(zplot::term, nullptr);
}

TEST_F(Plot2d, FailedTableWriteIsAnError) {
  // The output device accepts no data, so the loss has to surface as an error of the plot command.
  // The table must be closed all the same, or later plots would go on writing to it.
  zptest::FullTableOutcome const r = zptest::TableOntoFullDevice("plot [0:1] x");
  EXPECT_NE(r.error.find("Cannot write table output"), std::string::npos) << r.error;
  EXPECT_TRUE(r.closed);
}

TEST_F(Plot2d, RefreshBounds) {
  std::string const file = Data("fixed.dat", "5 1\n12 9\n");
  zplot::engine_session session;
  ASSERT_TRUE(session.fresh_state().ok);
  zplot::term = &gTableTerm;
  ASSERT_TRUE(session.run_lines({"set table", "plot [0:10] " + file + " using 1:2"}).ok);
  std::string states;
  auto const r = session.run([&] {
    // The point at x = 12 starts out of range, since the plot command had fixed x to [0:10].
    auto* const plot = zplot::first_plot;
    auto& x = zplot::axis_array[zplot::FIRST_X_AXIS];
    // With autoscaling off the ends set here are kept, and the refresh only has to sort the points
    // into range or out of range again.
    x.set_autoscale = 0;
    x.min = 20;  // fixed, either order of the ends
    x.max = 0;
    // A count of 0 covers no curve, so the point keeps its old mark of 1. The second call covers
    // one curve, and 12 now lies between 0 and 20, which gives 0; together the string is 10.
    zplot::refresh_bounds(plot, 0);
    states += std::to_string(plot->points[1].type);
    zplot::refresh_bounds(plot, 1);
    states += std::to_string(plot->points[1].type);
  });
  zplot::term = nullptr;
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(states, "10");
}

}  // namespace
