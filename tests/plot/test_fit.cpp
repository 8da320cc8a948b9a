// The fit command against scipy's Levenberg-Marquardt (curve_fit), its
// reports, variables, log and parameter files, and update.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "plot/data/fit.h"
#include "plot/data/fit_state.h"
#include "plot/language/engine_session.h"
#include "plot/language/eval.h"

namespace {

// Curve_fit with the weights of the file's last column; prints the
// parameters, their errors, the correlation matrix, then WSSR, ndf, stdfit.
char const* const kOracle = R"PY(
import sys, numpy as np
from scipy.optimize import curve_fit
path, model, p0 = sys.argv[1], sys.argv[2], [float(v) for v in sys.argv[3].split(',')]
d = np.loadtxt(path, ndmin=2)
k = d.shape[1] - 2
X, z, s = d[:, :k].T, d[:, k], d[:, k + 1]
models = {
  'poly': lambda x, a, b, c: a + b * x[0] + c * x[0] ** 2,
  'plane': lambda x, a, b, c: a * x[0] + b * x[1] + c,
  'five': lambda x, a, b, c, e, g, h: a * x[0] + b * x[1] + c * x[2] + e * x[3] + g * x[4] + h,
  'decay': lambda x, a, b: a * np.exp(-b * x[0]),
  'slope': lambda x, a: a * x[0],
}
f = models[model]
popt, pcov = curve_fit(f, X, z, p0=p0, sigma=s, absolute_sigma=False, method='lm', xtol=1e-15, ftol=1e-15)
r = (f(X, *popt) - z) / s
wssr = float(r @ r)
ndf = len(z) - len(popt)
err = np.sqrt(np.diag(pcov))
print(' '.join(repr(float(v)) for v in popt))
print(' '.join(repr(float(v)) for v in err))
print(' '.join(repr(float(v)) for v in (pcov / np.outer(err, err)).flatten()))
print(repr(wssr), ndf, repr(float(np.sqrt(wssr / ndf))))
)PY";

// Reads up to the first word that is not a number. A short or damaged line gives fewer values,
// which the callers notice by checking sizes.
std::vector<double> Numbers(std::string const& line) {
  std::istringstream in(line);
  std::vector<double> out;
  for (double v; in >> v;) out.push_back(v);
  return out;
}

// One run of the script, in the order it prints. The correlation is the full matrix row by row, so
// entry (i, j) of n parameters is at i * n + j.
struct Expected {
  std::vector<double> params, errors, correlation;
  double wssr = 0, stdfit = 0;
  int ndf = 0;
};

// Runs the script on a data file whose last two columns are the value and its error; the columns
// before them are the independent variables. The start values form one comma-separated word. Since
// it returns a value it cannot use ASSERT, so a failed run gives empty lists, and the callers
// check their sizes before indexing.
Expected Oracle(std::string const& path, std::string const& model, std::string const& start) {
  std::string const script = zrtest::TempDir() + "/oracle.py";
  zrtest::WriteFile(script, kOracle);
  // The quotes keep the script and data paths whole for the shell; model and start contain no
  // blanks.
  zrtest::CommandResult const r = zrtest::Run("/usr/bin/python3 '" + script + "' '" + path + "' " + model + " " + start);
  Expected e;
  EXPECT_EQ(r.status, 0) << r.output;
  std::istringstream in(r.output);
  std::string line;
  std::getline(in, line);
  e.params = Numbers(line);
  std::getline(in, line);
  e.errors = Numbers(line);
  std::getline(in, line);
  e.correlation = Numbers(line);
  std::getline(in, line);
  std::vector<double> const last = Numbers(line);
  // The last line holds WSSR, ndf and stdfit. Without exactly three numbers the zeros stay.
  if (last.size() == 3) {
    e.wssr = last[0];
    e.ndf = static_cast<int>(last[1]);
    e.stdfit = last[2];
  }
  return e;
}

// Each test writes its data into its own folder, runs a script with Run and then reads the results
// with Var and IntVar. Variables live in the engine and not in the session object, so they can
// still be read after Run has returned, until the next Run clears them.
class Fit : public ::testing::Test {
 protected:
  void SetUp() override { mDir = zrtest::TempDir(); }

  // Returns the full path, which scripts can use without depending on the current folder.
  std::string Write(std::string const& name, std::string const& text) {
    zrtest::WriteFile(mDir + "/" + name, text);
    return mDir + "/" + name;
  }

  // The lines in one run of a session writing into the test's folder (or
  // none), from a fresh state without user variables.
  zplot::run_result Run(std::vector<std::string> const& lines, bool writable = true) {
    zplot::session_options options;
    if (writable) options.writable_folder = mDir;
    zplot::engine_session session(options);
    // Settings and variables are cleared by separate calls, and both must come before the lines.
    // Nothing is cleared afterwards, which keeps the fit's results readable for the test.
    session.fresh_state();
    session.clear_user_variables();
    return session.run_lines(lines);
  }

  // Gives NaN when the variable is missing or has no value. NaN fails the equality and tolerance
  // checks, so a fit that stored nothing cannot pass.
  static double Var(char const* name) {
    double v = std::nan("");
    // Opens a session without resetting anything, so it sees what the last Run left behind.
    zplot::engine_session().run([&] {
      zplot::udv_entry const* const e = zplot::get_udv_by_name(name);
      if (e && !e->udv_undef) v = zplot::real(&e->udv_value);
    });
    return v;
  }
  // Gives -999 for a missing variable and also for one of another type, so comparing with 1 checks
  // that the fit stored an integer.
  static int IntVar(char const* name) {
    int v = -999;
    zplot::engine_session().run([&] {
      zplot::udv_entry const* const e = zplot::get_udv_by_name(name);
      if (e && !e->udv_undef && e->udv_value.type == zplot::INT) v = e->udv_value.v.int_val;
    });
    return v;
  }

  std::string mDir;
};

// 17 significant digits bring a double back exactly, so the engine and the Python script read the
// same numbers from the file.
std::string Row(std::vector<double> const& values) {
  std::string out;
  char text[40];
  for (double v : values) {
    std::snprintf(text, sizeof text, "%.17g ", v);
    out += text;
  }
  return out + "\n";
}

// A small deterministic wiggle in place of noise.
double Wiggle(int i) { return std::sin(1.7 * i + 0.3); }

// The tolerance scales with the expected value; an expected 0 therefore allows no difference at
// all.
void ExpectRelative(double actual, double expected, double tolerance, std::string const& what) {
  EXPECT_NEAR(actual, expected, tolerance * std::fabs(expected)) << what;
}

// names lists the parameters in the order of the script's model arguments, because results are
// matched by position. start goes to the script alone: the engine starts parameters that do not
// exist at 1, and the cases use the same value.
struct OracleCase {
  char const* model;
  std::string data;
  char const* function;
  char const* using_spec;
  std::vector<std::string> names;
  char const* start;
  // Relative for the parameter errors, absolute for the correlations. The parameters themselves
  // are held to 1e-6 in each case.
  double error_tolerance;
};

// Compares the engine with the Python result for models of one, two and five variables. The data
// follow known coefficients plus a small wiggle, so the residuals are not zero and the errors are
// meaningful.
TEST_F(Fit, MatchesCurveFitWithOneTwoAndFiveVariables) {
  std::string poly, plane, five, decay;
  for (int i = 0; i < 40; ++i) {
    double const x = 0.25 * i - 3;
    // x runs from -3 to 6.75. The third column varies between 0.20 and 0.26, so a fit that ignored
    // the weights would give different parameters.
    poly += Row({x, 1.5 - 2 * x + 0.75 * x * x + 0.3 * Wiggle(i), 0.2 + 0.01 * (i % 7)});
    double const y = std::cos(0.9 * i);
    plane += Row({x, y, 3 * x - 4 * y + 0.5 + 0.05 * Wiggle(i), 0.1 + 0.02 * (i % 3)});
    double const t = std::sin(0.37 * i), u = 0.1 * (i % 9), v = std::cos(2.1 * i);
    // Five independent columns, then the value and a constant error: seven columns, matching the
    // using list 1:2:3:4:5:6:7.
    five += Row({x, y, t, u, v, 1 + 2 * x - y + 3 * t + 0.5 * u - 2 * v + 0.02 * Wiggle(i), 0.05});
    // The decay starts at 0 and has its own x, since exp(-0.3 x) would grow for the negative
    // values used above.
    double const xd = 0.2 * i;
    decay += Row({xd, 5 * std::exp(-0.3 * xd) + 0.001 * Wiggle(i), 0.01 + 0.001 * (i % 5)});
  }
  OracleCase const cases[] = {
      {"poly", poly, "a + b*x + c*x**2", "1:2:3", {"a", "b", "c"}, "1,1,1", 1e-6},
      {"plane", plane, "f2(x,y)", "1:2:3:4", {"a", "b", "c"}, "1,1,1", 1e-6},
      {"five", five, "f5(x,y,t,u,v)", "1:2:3:4:5:6:7", {"a", "b", "c", "e", "g", "h"}, "1,1,1,1,1,1", 1e-6},
      {"decay", decay, "a*exp(-b*x)", "1:2:3", {"a", "b"}, "1,1", 1e-2},
  };
  for (OracleCase const& c : cases) {
    SCOPED_TRACE(c.model);
    std::string const path = Write(std::string(c.model) + ".dat", c.data);
    std::string via;
    for (std::string const& n : c.names) via += (via.empty() ? "" : ", ") + n;
    // The tight limit makes the engine iterate until it is well inside the 1e-6 compared below.
    // errorvariables is what creates a_err and the like. f2 and f5 let the fit pass its variables
    // through user functions, and defining both for each case does no harm.
    zplot::run_result const r = Run({"FIT_LIMIT = 1e-12", "set fit errorvariables", "f2(x,y) = a*x + b*y + c",
                                     "f5(x,y,t,u,v) = a*x + b*y + c*t + e*u + g*v + h",
                                     std::string("fit ") + c.function + " '" + path + "' using " + c.using_spec +
                                         " via " + via});
    ASSERT_TRUE(r.ok) << r.error << "\n" << r.diagnostics;
    // Reports go to the diagnostics; the script's output stays empty.
    EXPECT_EQ(r.output, "");
    Expected const e = Oracle(path, c.model, c.start);
    std::size_t const n = c.names.size();
    // Must hold before the loops below index by parameter; an ASSERT ends the test here instead of
    // reading past the end.
    ASSERT_EQ(e.params.size(), n);
    ASSERT_EQ(e.correlation.size(), n * n);
    for (std::size_t i = 0; i < n; ++i) {
      ExpectRelative(Var(c.names[i].c_str()), e.params[i], 1e-6, c.names[i]);
      ExpectRelative(Var((c.names[i] + "_err").c_str()), e.errors[i], c.error_tolerance, c.names[i] + "_err");
    }
    ASSERT_EQ(zplot::fit_correlation.size(), n * n);
    // The matrix is symmetric, so the lower triangle with its diagonal covers all pairs.
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j <= i; ++j)
        EXPECT_NEAR(zplot::fit_correlation[i * n + j], e.correlation[i * n + j], c.error_tolerance) << i << "," << j;
    ExpectRelative(Var("FIT_WSSR"), e.wssr, 1e-6, "FIT_WSSR");
    ExpectRelative(Var("FIT_STDFIT"), e.stdfit, 1e-6, "FIT_STDFIT");
    EXPECT_EQ(IntVar("FIT_NDF"), e.ndf);
    EXPECT_EQ(IntVar("FIT_CONVERGED"), 1);
    EXPECT_NE(r.diagnostics.find("After "), std::string::npos);
    EXPECT_NE(r.diagnostics.find("correlation matrix of the fit parameters:"), std::string::npos);
  }
}

// Ranges restrict the independent values and, in a one-variable fit, the
// second range (or a fixed zrange) the dependent ones; yrange does not.
TEST_F(Fit, RangesSelectThePointsFitted) {
  // Writes all rows to one file and the rows inside both ranges, limits included, to another. The
  // engine has to reach the same slope from the full file with ranges as the script does from the
  // reduced one.
  std::string all, inside;
  for (int i = 0; i < 60; ++i) {
    double const x = 0.2 * i;
    double const z = 2 * x + 0.1 * Wiggle(i);
    std::string const row = Row({x, z, 1.0});
    all += row;
    // The value range is the tighter one: z between 5 and 15 means x between about 2.5 and 7.5,
    // while the x range alone would admit 2 to 9. A fit that dropped either limit on z would count
    // more points.
    if (x >= 2 && x <= 9 && z >= 5 && z <= 15) inside += row;
  }
  std::string const path = Write("all.dat", all);
  Expected const e = Oracle(Write("inside.dat", inside), "slope", "1");
  ASSERT_EQ(e.params.size(), 1u);
  // Three ways to ask for the same selection. In the last one, yrange [100:200] contains none of
  // the values, which stay below 24, so applying it by mistake would leave nothing to fit.
  std::vector<std::vector<std::string>> const scripts = {
      {"fit [2:9] [5:15] a*x '" + path + "' using 1:2:3 via a"},
      {"fit [x=2:9] [5:15] a*x '" + path + "' using 1:2:3 via a"},
      {"set xrange [2:9]", "set zrange [5:15]", "set yrange [100:200]", "fit a*x '" + path + "' using 1:2:3 via a"},
  };
  for (auto const& lines : scripts) {
    std::vector<std::string> script = {"FIT_LIMIT = 1e-12"};
    script.insert(script.end(), lines.begin(), lines.end());
    zplot::run_result const r = Run(script);
    ASSERT_TRUE(r.ok) << r.error;
    ExpectRelative(Var("a"), e.params[0], 1e-6, lines.back());
    // The slope could agree by luck; the degrees of freedom, points minus one, show that the same
    // number of points was taken.
    EXPECT_EQ(IntVar("FIT_NDF"), e.ndf) << lines.back();
  }
}

TEST_F(Fit, ParameterFileFixesEntries) {
  std::string data;
  for (int i = 0; i < 20; ++i) data += Row({double(i), 2.0 * i + 3 + 0.1 * Wiggle(i), 1.0});
  std::string const path = Write("line.dat", data);
  // The word FIXED in the comment after b has a meaning to the fit: b keeps its 3, while a merely
  // starts at 1.5.
  Write("start.par", "# start\na = 1.5\nb = 3 # FIXED\n");
  // The log's relative name is resolved in the session's writable folder, which is where the test
  // reads it.
  zplot::run_result const in_folder = Run({"set fit logfile 'fit.log'", "FIT_LIMIT = 1e-12",
                                           "fit a*x + b '" + path + "' via '" + mDir + "/start.par'"});
  ASSERT_TRUE(in_folder.ok) << in_folder.error;
  // Compared exactly, since a value that is held must not pass through any step of the iteration.
  EXPECT_EQ(Var("b"), 3.0);
  // The slope alone, with b held at 3: sum(x (z - 3)) / sum(x x).
  double sxz = 0, sxx = 0;
  for (int i = 0; i < 20; ++i) {
    // The data are 2i + 3 plus the wiggle, so subtracting the held 3 leaves 2i + 0.1 * Wiggle(i)
    // as the value to multiply by x.
    sxz += i * (0.1 * Wiggle(i) + 2.0 * i);
    sxx += double(i) * i;
  }
  // With one free parameter the model is linear, so this formula gives the exact minimum and
  // allows a tolerance of 1e-9.
  ExpectRelative(Var("a"), sxz / sxx, 1e-9, "a");
  std::string const log = zrtest::ReadFile(mDir + "/fit.log");
  EXPECT_NE(log.find("fitted parameters and initial values from file: " + mDir + "/start.par\n\n"), std::string::npos)
      << log;
  // The log lists the held parameter separately, with a blank before the line end.
  EXPECT_NE(log.find("FIXED:  b = 3 \n"), std::string::npos) << log;
}

// Blanks and tabs around the sign are optional, "==" counts as "=", and comments may follow at
// once. Refused are a missing sign, name or value, a second value, a value that is not a number, a
// name with a minus sign and a name of some fifty characters.
TEST_F(Fit, ParameterFileSyntax) {
  std::string const path = Write("d.dat", "1 2\n2 4.1\n3 5.9\n4 8.2\n");
  struct Case {
    char const* text;
    bool ok;
  } const cases[] = {
      {"a=1\n", true},          {"a =1\n", true},          {"a= 1\n", true},
      {"a == 1\n", true},       {"a = 1#comment\n", true}, {"\n  # only\n\na\t=\t1", true},
      {"a 1\n", false},         {"a = 1 2\n", false},      {"= 1\n", false},
      {"a-b = 1\n", false},     {"a = x\n", false},        {"a =\n", false},
      {"a123456789012345678901234567890123456789012345678901 = 1\n", false},
  };
  for (Case const& c : cases) {
    Write("p.par", c.text);
    zplot::run_result const r = Run({"fit a*x '" + path + "' via '" + mDir + "/p.par'"});
    EXPECT_EQ(r.ok, c.ok) << c.text << r.error;
    // One bad line fails the whole command, and the reason is the same for each kind of mistake.
    if (!c.ok) {
      EXPECT_EQ(r.error, "syntax error in parameter file") << c.text;
      EXPECT_NE(r.diagnostics.find("         syntax error in parameter file\n\n"), std::string::npos);
    }
  }
}

// Each script stops at a different stage, from parsing the command through reading data to solving
// the equations. The message is compared whole, so a failure at another stage does not pass.
TEST_F(Fit, ErrorsNameTheirCause) {
  std::string const path = Write("d.dat", "1 2\n2 4.1\n3 5.9\n");
  // A single point is refused as no data, even for one parameter.
  std::string const two = Write("two.dat", "1 2\n");
  // The zero error in the first row would mean dividing by zero when the residual is weighted, so
  // the fit must stop and name the row.
  std::string const zero = Write("zero.dat", "1 2 0\n2 3 1\n3 4 1\n");
  // In a/(x-2) the point at x = 2 divides by zero, and four parameters against three points give
  // too few data. Where there are two lines, the last one is the fit.
  struct Case {
    std::vector<std::string> lines;
    std::string error;
  } const cases[] = {
      {{"fit a*x via a"}, "missing filename"},
      {{"fit a*x '" + mDir + "/none.dat' via a"}, "Can't read data file"},
      {{"fit a*x '" + path + "' using 1 via a"}, "Need 2 to 7 using specs"},
      {{"fit a*x '" + path + "'"}, "Need via and either parameter list or file"},
      {{"fit a*x '" + path + "' via 3"}, "no parameter specified"},
      {{"fit a*x '" + two + "' via a"}, "No data to fit "},
      {{"fit a*x+b*x**2+c '" + path + "' using 1:2 via a, b, c, d"}, "Number of data points smaller than number of parameters"},
      {{"fit a*x '" + zero + "' using 1:2:3 via a"}, "Zero or undefined error estimate on line 1 of datafile"},
      {{"fit a/(x-2) '" + path + "' via a"}, "Undefined value during function evaluation"},
      {{"fit [1:2] [1:2] [1:2] a*x '" + path + "' via a"}, "Too many range-specs for a 1-variable fit"},
      {{"fit [1:2] [y=1:2] a*x '" + path + "' via a"}, "Can't re-name 'y' in a one-variable fit"},
      {{"fit GPVAL_x*x '" + path + "' via GPVAL_x"}, "Cannot set internal variables GPVAL_ and MOUSE_"},
      {{"fit a*x '" + path + "' via 'nowhere.par'"}, "could not read parameter-file \"nowhere.par\""},
      {{"set fit logfile 'log/in/missing/folder'", "fit a*x '" + path + "' via a"},
       "could not open log-file log/in/missing/folder"},
      // No parameter moves the model, and lambda starts at 0.
      {{"fit 2*x '" + path + "' via a"}, "Singular matrix in Givens()"},
      // One parameter does not: the damped steps solve, the errors cannot.
      {{"fit b*x + 0*a '" + path + "' via a, b"}, "Singular matrix in Invert_RtR"},
  };
  for (Case const& c : cases) {
    zplot::run_result const r = Run(c.lines);
    EXPECT_FALSE(r.ok) << c.lines.back();
    EXPECT_EQ(r.error, c.error) << c.lines.back() << "\n" << r.diagnostics;
    EXPECT_EQ(r.output, "") << c.lines.back();
  }
}

// Covers the two cases without usable error estimates: no degrees of freedom left, and residuals
// of exactly zero. Both count as success and leave the parameters set.
TEST_F(Fit, ReportsDegenerateAndExactFits) {
  // Two points fix the line completely: slope (5 - 3) / (2 - 1) = 2 and intercept 3 - 2 = 1.
  std::string const two = Write("two.dat", "1 3\n2 5\n");
  std::string const exact = Write("exact.dat", "1 3\n2 5\n3 7\n4 9\n");
  zplot::run_result const degenerate = Run({"fit a*x + b '" + two + "' via a, b"});
  ASSERT_TRUE(degenerate.ok) << degenerate.error;
  EXPECT_NE(degenerate.diagnostics.find("\nExactly as many data points as there are parameters.\n"
                                        "In this degenerate case, all errors are zero by definition.\n\n"
                                        "Final set of parameters \n======================= \n\n"),
            std::string::npos)
      << degenerate.diagnostics;
  EXPECT_NEAR(Var("a"), 2.0, 1e-6);
  EXPECT_NEAR(Var("b"), 1.0, 1e-6);

  // Starts at the exact answer. The data are small whole numbers, so each residual is exactly 0; a
  // start elsewhere could end with a tiny sum left over from rounding.
  zplot::run_result const zero = Run({"a = 2", "b = 1", "fit a*x + b '" + exact + "' via a, b"});
  ASSERT_TRUE(zero.ok) << zero.error;
  EXPECT_NE(zero.diagnostics.find("\nHmmmm.... Sum of squared residuals is zero. Can't compute errors.\n\n"),
            std::string::npos)
      << zero.diagnostics;
  EXPECT_NE(zero.diagnostics.find("a               = 2              \n"), std::string::npos) << zero.diagnostics;
}

// A start that is already exact rejects every trial: from lambda 1 twenty
// rejections reach 1e20 and end the loop, reported as convergence.
TEST_F(Fit, TwentyRejectionsEndTheIteration) {
  std::string const path = Write("zero.dat", "1 0\n2 0\n3 0\n");
  // At a = 1 the model is 0 everywhere, like the data, and any change of a makes the sum larger,
  // so no trial can improve it. Lambda starts at 1 and grows by the default factor of 10 per
  // rejection.
  zplot::run_result const r = Run({"FIT_START_LAMBDA = 1", "a = 1", "fit (a-1)**2*x '" + path + "' via a"});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NE(r.diagnostics.find("Lambda Start value set: 1\n"), std::string::npos);
  // Each rejection prints one star. This check wants twenty before the line end, and the one for
  // 21 below makes sure there are no more.
  EXPECT_NE(r.diagnostics.find(std::string(20, '*') + "\nAfter 1 iterations the fit converged."), std::string::npos)
      << r.diagnostics;
  EXPECT_EQ(r.diagnostics.find(std::string(21, '*')), std::string::npos);
  EXPECT_EQ(IntVar("FIT_CONVERGED"), 1);
  EXPECT_EQ(Var("a"), 1.0);
}

// The FIT_ variables are read when a fit starts. Values out of range or of the wrong type are
// ignored without an error, so the checks look at what the report says was used.
TEST_F(Fit, ControlVariables) {
  std::string data;
  for (int i = 0; i < 30; ++i) data += Row({0.1 * i, 4 * std::exp(-0.7 * 0.1 * i) + 0.01 * Wiggle(i)});
  std::string const path = Write("d.dat", data);
  std::string const fit = "fit 4*exp(-b*x) '" + path + "' via b";
  // Returns the stopping limit from the last report in the run, or an empty text if there is none.
  // The 21 is the length of the label searched for, so the result begins right behind it and ends
  // at the line break.
  auto limit = [](zplot::run_result const& r) {
    std::size_t const at = r.diagnostics.rfind("limit for stopping : ");
    return at == std::string::npos ? std::string() : r.diagnostics.substr(at + 21, r.diagnostics.find('\n', at) - at - 21);
  };
  // The limit is taken only strictly between 0 and 1, and kept for later fits.
  EXPECT_EQ(limit(Run({"FIT_LIMIT = 2", fit})), "1e-05");
  EXPECT_EQ(limit(Run({"FIT_LIMIT = 1e-7", fit})), "1e-07");
  // The 0 is refused, and the second fit keeps the 1e-7 of the first instead of going back to
  // 1e-05.
  EXPECT_EQ(limit(Run({"FIT_LIMIT = 1e-7", fit, "FIT_LIMIT = 0", fit})), "1e-07");
  // An iteration limit must be an integer.
  zplot::run_result const real_limit = Run({"FIT_MAXITER = 1.0", fit});
  EXPECT_EQ(real_limit.diagnostics.find("Maximum iteration count"), std::string::npos);
  // Reaching the iteration limit is reported in the diagnostics, and FIT_CONVERGED is 0 to tell it
  // apart from a real convergence.
  zplot::run_result const one = Run({"FIT_MAXITER = 1", fit});
  EXPECT_NE(one.diagnostics.find("\nMaximum iteration count (1) reached. Fit stopped.\n"), std::string::npos)
      << one.diagnostics;
  EXPECT_EQ(IntVar("FIT_CONVERGED"), 0);
  // A factor of 1 would leave lambda where it is for ever.
  EXPECT_EQ(Run({"FIT_LAMBDA_FACTOR = 1", fit}).diagnostics.find("Lambda scaling"), std::string::npos);
  EXPECT_NE(Run({"FIT_LAMBDA_FACTOR = 2", fit}).diagnostics.find("Lambda scaling factors reset:  2\n"),
            std::string::npos);
  // The fresh state forgets what fits kept.
  ASSERT_TRUE(zptest::FreshState());
  // These are the engine's own globals. Earlier runs in this test changed the limit and the
  // factor, so finding the defaults shows that the reset reaches them.
  EXPECT_EQ(zplot::fit_epsilon, 1e-5);
  EXPECT_EQ(zplot::fit_lambda_up_factor, 10.0);
  EXPECT_EQ(zplot::fit_startup_lambda, 0.0);
  EXPECT_STREQ(zplot::last_fit_command(), "");
}

TEST_F(Fit, ViaListStartValues) {
  std::string const path = Write("d.dat", "1 2\n2 4.1\n3 5.9\n4 8.2\n");
  // k is 0, m is 3 and n does not exist, which gives three different starting situations. The fit
  // fails, so the print at the end is not reached.
  zplot::run_result const r = Run({"k = 0", "m = 3", "fit k*x + m*0 + n*0 '" + path + "' via k, m, n", "print m"});
  ASSERT_FALSE(r.ok);  // m and n do not move the model
  EXPECT_EQ(r.error, "Singular matrix in Invert_RtR");
  // k started at 0 (moved to 1e-30); n did not exist and started at 1.
  EXPECT_NE(r.diagnostics.find("k               = 1e-30\nm               = 3\nn               = 1\n"),
            std::string::npos)
      << r.diagnostics;
  // The fitted value is stored although the run failed: the error estimate comes after the
  // iteration. The slope is 60.7 / 30, about 2.023, which lies within the tolerance.
  EXPECT_NEAR(Var("k"), 2.03, 0.01);
}

// Data lines: no using list reads x and z with unit weights; one value uses
// the point number; non-finite values are skipped.
TEST_F(Fit, DataLines) {
  // Rows follow z = 2x + 1. The 99 in the third column must be ignored without a using list, and
  // neither the blank line nor the comment may count as a point or end the data.
  std::string const plain = Write("plain.dat", "0 1 99\n1 3 99\n\n2 5 99\n# c\n3 7 99\n");
  // With one value per line, x is the point number from 0, so 1, 3, 5, 7 also lie on 2x + 1.
  std::string const single = Write("single.dat", "1\n3\n5\n7\n");
  // In the last case exp(1000) overflows to infinity for the point with value 5. That point is
  // dropped, and the other three still give the same line.
  struct Case {
    std::string fit;
    double a, b;
  } const cases[] = {
      {"fit a*x + b '" + plain + "' via a, b", 2, 1},
      {"fit a*x + b '" + single + "' via a, b", 2, 1},
      {"fit a*x + b '" + plain + "' using 1:($2 == 5 ? exp(1000) : $2) via a, b", 2, 1},
  };
  for (Case const& c : cases) {
    // All three runs append to the same log, which is searched after the loop.
    zplot::run_result const r = Run({"set fit logfile 'fit.log'", c.fit});
    ASSERT_TRUE(r.ok) << c.fit << r.error;
    EXPECT_NEAR(Var("a"), c.a, 1e-6) << c.fit;
    EXPECT_NEAR(Var("b"), c.b, 1e-6) << c.fit;
  }
  std::string const log = zrtest::ReadFile(mDir + "/fit.log");
  EXPECT_NE(log.find("FIT:    data read from '" + plain + "'\n        format = z\n        #datapoints = 4\n"
                     "        residuals are weighted equally (unit weight)\n\nfunction used for fitting: a*x + b\n"),
            std::string::npos)
      << log;
  // Comes from the case with the skipped value: four rows less one.
  EXPECT_NE(log.find("#datapoints = 3\n"), std::string::npos) << log;
}

// Checks the layout of a log entry, and that a later failing fit adds to the file instead of
// replacing it.
TEST_F(Fit, LogBlock) {
  std::string const path = Write("d.dat", "1 2 1\n2 4.1 1\n3 5.9 1\n4 8.2 1\n5 9.9 1\n");
  // The value ends in a slash and so names a folder; the log then gets its default name, fit.log,
  // inside it.
  zptest::ScopedEnvironment const log("FIT_LOG", (mDir + "/").c_str());
  // The x range keeps 1 to 4 and leaves out the fifth row. The remaining values, 8.2 at most, all
  // lie below the upper limit of 9, so four points are used.
  zplot::run_result const r = Run({"fit [x=1:4] [*:9] a*x '" + path + "' using 1:2:3 via a"});
  ASSERT_TRUE(r.ok) << r.error;
  std::string const text = zrtest::ReadFile(mDir + "/fit.log");
  ASSERT_GE(text.size(), 83u);
  // Two line breaks, 79 stars and a line break make 82 characters, the separator in front of a
  // fit's block.
  EXPECT_EQ(text.substr(0, 82), "\n\n" + std::string(79, '*') + "\n");
  EXPECT_NE(text.find("\n\n\nFIT:    data read from '" + path + "' using 1:2:3\n        format = x:z:s\n"
                      "\tz range restricted to [* : 9.00000]\n\tx range restricted to [1.00000 : 4.00000]\n"
                      "        #datapoints = 4\nfunction used for fitting: a*x\n"
                      "fitted parameters initialized with current variable values\n\n\n\n Iteration 0\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Final set of parameters            Asymptotic Standard Error\n"), std::string::npos);
  // A second fit that fails appends its block and the reason.
  zplot::run_result const failed = Run({"fit a/(x-2) '" + path + "' via a"});
  EXPECT_FALSE(failed.ok);
  std::string const again = zrtest::ReadFile(mDir + "/fit.log");
  // The first entry must still be there unchanged, as the beginning of the longer file.
  EXPECT_EQ(again.substr(0, text.size()), text);
  // The expected text is 60 characters long, so this compares the very end of the file. The cause
  // is the point at x = 2, where the model divides by zero.
  EXPECT_EQ(again.substr(again.size() - 60), "BREAK:          Undefined value during function evaluation\n\n");
}

// A library in someone else's process: no signal handler, nothing on the
// process's standard output, no log without a folder to write into.
TEST_F(Fit, LeavesTheProcessAlone) {
  std::string const path = Write("d.dat", "1 2\n2 4.1\n3 5.9\n4 8.2\n");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The current folder may already hold a fit.log from elsewhere, so the test compares before and
  // after and does not demand that there is none.
  bool const log_before = access("fit.log", F_OK) == 0;

  // Text still buffered has to go to the real output first; otherwise it would land in the capture
  // file and look as if the fit had printed it.
  std::fflush(stdout);
  // Keeps a second descriptor for the real output, so it can be put back after the run.
  int const saved = dup(1);
  std::string const captured = mDir + "/stdout";
  int const fd = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  dup2(fd, 1);
  // Descriptor 1 now refers to the file by itself, so this one is no longer needed.
  close(fd);
  zplot::run_result const r = Run({"fit a*x '" + path + "' via a"}, false);
  // Pushes anything the run left in the buffer into the capture file before the output is switched
  // back. Without it, such text would appear later and escape the check.
  std::fflush(stdout);
  // Put back before the first assertion on the result, so that failure messages reach the real
  // output.
  dup2(saved, 1);
  close(saved);

  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(zrtest::ReadFile(captured), "");
  struct sigaction action {};
  // A null second argument changes nothing and just reads the current handler for SIGINT.
  ASSERT_EQ(sigaction(SIGINT, nullptr, &action), 0);
  EXPECT_EQ(action.sa_handler, SIG_DFL);
  EXPECT_EQ(access("fit.log", F_OK) == 0, log_before);
  EXPECT_EQ(access((mDir + "/fit.log").c_str(), F_OK), -1);
  // The input line as the interpreter had it.
  EXPECT_STREQ(zplot::last_fit_command(), ("fit a*x '" + path + "' via a;").c_str());
}

// Sorted names of a folder's entries without "." and "..", since readdir gives no fixed order.
// Other names with one leading dot are kept, so hidden leftovers show up too. A folder that cannot
// be opened gives an empty list.
std::vector<std::string> Listing(std::string const& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent const* e = readdir(d))
      if (e->d_name[0] != '.' || (e->d_name[1] && e->d_name[1] != '.')) names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Shares the folder and the helpers of Fit, but reports its tests under a name of its own.
class Update : public Fit {};

// Values are replaced by the variables' current ones in fixed columns, while blank lines and
// comment lines stay as they are. The previous file is kept under the added ending .old.
TEST_F(Update, RewritesValuesAndKeepsTheOldFile) {
  // 150 characters with the sign, longer than what is kept: the result below has the sign and 125
  // letters.
  std::string const comment = "#" + std::string(149, 'x');
  std::string const text = "# start values\na = 1   # slope\nb=2 " + comment +
                           "\n\n   # indented comment\nc == 7\nd\t=\t4 # FIXED\n";
  Write("p.par", text);
  zplot::run_result const r = Run({"a = 2.5", "b = 3", "d = -1.25e-7", "update 'p.par'"});
  ASSERT_TRUE(r.ok) << r.error;
  // A whole number is written with a decimal, so 3 becomes 3.0. No variable c exists, and its 7
  // turns into 0.0. The entry marked FIXED takes its variable's value like the others and keeps
  // its mark.
  std::string const expected =
      "# start values\n"
      "a               = 2.5               # slope\n"
      "b               = 3.0               #" + std::string(125, 'x') + "\n"
      "\n"
      "   # indented comment\n"
      "c               = 0.0               \n"
      "d               = -1.25e-07         # FIXED\n";
  EXPECT_EQ(zrtest::ReadFile(mDir + "/p.par"), expected);
  EXPECT_EQ(zrtest::ReadFile(mDir + "/p.par.old"), text);

  // With two names the first is read and the second written. q.par did not exist, so the listing
  // below shows no q.par.old, nor any temporary file.
  ASSERT_TRUE(Run({"a = 7", "update '" + mDir + "/p.par.old' 'q.par'"}).ok);
  EXPECT_NE(zrtest::ReadFile(mDir + "/q.par").find("\na               = 7.0               # slope\n"), std::string::npos);
  EXPECT_EQ(Listing(mDir), (std::vector<std::string>{"p.par", "p.par.old", "q.par"}));
}

// Each failure is followed by a check of all four files and of the folder's listing, so a
// half-written file, a changed backup or a leftover temporary would be noticed.
TEST_F(Update, FailureLeavesEveryFileAsItWas) {
  std::string const good = "a = 1\n";
  // The first line is valid and the mistake is in the second, so part of the file has been read
  // before the failure.
  std::string const broken = "a = 1\nb 2\n";
  Write("p.par", broken);
  Write("p.par.old", "old\n");
  Write("q.par", "q\n");
  Write("good.par", good);
  // Covers unreadable and malformed input, a session without a writable folder, and a target
  // outside that folder. Syntax errors name the file without its folder, even when the script gave
  // the full path.
  struct Case {
    std::vector<std::string> lines;
    bool writable;
    std::string error;
  } const cases[] = {
      {{"update 'p.par'"}, true, "syntax error in parameter file p.par"},
      {{"update '" + mDir + "/p.par' 'q.par'"}, true, "syntax error in parameter file p.par"},
      {{"update 'good.par'"}, false, "new parameter file good.par could not be created"},
      {{"update '" + mDir + "/good.par' '../q.par'"}, true, "new parameter file ../q.par could not be created"},
      {{"update 'missing.par'"}, true, "parameter file missing.par could not be read"},
  };
  for (Case const& c : cases) {
    zplot::run_result const r = Run(c.lines, c.writable);
    EXPECT_FALSE(r.ok) << c.lines.back();
    EXPECT_EQ(r.error, c.error) << c.lines.back();
    EXPECT_EQ(zrtest::ReadFile(mDir + "/p.par"), broken);
    EXPECT_EQ(zrtest::ReadFile(mDir + "/p.par.old"), "old\n");
    EXPECT_EQ(zrtest::ReadFile(mDir + "/q.par"), "q\n");
    EXPECT_EQ(zrtest::ReadFile(mDir + "/good.par"), good);
    EXPECT_EQ(Listing(mDir), (std::vector<std::string>{"good.par", "p.par", "p.par.old", "q.par"}));
  }
}

TEST_F(Update, RefusesLinks) {
  Write("real.par", "a = 1\n");
  // The link lies inside the writable folder and leads to an existing valid file, so the refusal
  // must come from its being a link and not from its location or content.
  ASSERT_EQ(symlink((mDir + "/real.par").c_str(), (mDir + "/link.par").c_str()), 0);
  zplot::run_result const r = Run({"update 'link.par'"});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "new parameter file link.par could not be created");
  EXPECT_EQ(zrtest::ReadFile(mDir + "/real.par"), "a = 1\n");
}

}  // namespace

namespace {

// Sampled data ("+") need no file; the run's time limit ends a long fit.
TEST_F(Fit, SampledDataAndTheTimeLimit) {
  // The 40 points come from the model itself, so the fit recovers 3, 0.4 and 1, and the residuals
  // vanish. That is why the message about a zero sum is expected further down.
  zplot::run_result const r =
      Run({"set samples 40", "FIT_LIMIT = 1e-12",
           "fit [0:8] a*exp(-b*x) + c '+' using 1:(3*exp(-0.4*$1) + 1) via a, b, c"});
  ASSERT_TRUE(r.ok) << r.error << r.diagnostics;
  EXPECT_NEAR(Var("a"), 3.0, 1e-6);
  EXPECT_NEAR(Var("b"), 0.4, 1e-6);
  EXPECT_NEAR(Var("c"), 1.0, 1e-6);
  EXPECT_NE(r.diagnostics.find("Hmmmm...."), std::string::npos);

  // Builds its own session instead of using Run, because it needs a time limit and a second script
  // in the same session.
  zplot::session_options options;
  options.writable_folder = mDir;
  // Far too short for 100000 points with five parameters, so the limit strikes while the fit is at
  // work.
  options.time_limit = std::chrono::milliseconds(200);
  zplot::engine_session session(options);
  session.fresh_state();
  zplot::run_result const slow = session.run_lines(
      {"set fit logfile 'slow.log'", "set samples 100000",
       "fit [0:1] a*x + b*x**2 + c*x**3 + d*sin(e*x) '+' using 1:(sin($1)) via a, b, c, d, e"});
  EXPECT_FALSE(slow.ok);
  EXPECT_EQ(slow.error, "script time limit exceeded");
  EXPECT_EQ(zplot::fit_log_f, nullptr);
  // The log is closed: a second fit appends its own block after it.
  ASSERT_TRUE(session.run_lines({"set samples 10", "fit a*x '+' using 1:(2*$1) via a"}).ok);
  std::string const log = zrtest::ReadFile(mDir + "/slow.log");
  // The first and the last heading lie at different places, so the file holds at least two blocks.
  EXPECT_NE(log.find("FIT:"), log.rfind("FIT:"));
}

}  // namespace
