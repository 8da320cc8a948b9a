// The smooth option through the plot command in table mode: small cases by
// hand, the splines, Bezier curves and kernel densities against scipy and
// numpy at the sampled x.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "PlotTableSupport.h"
#include "common/TestSupport.h"
#include "plot/data/interpol.h"
#include "plot/data/plot_records.h"

namespace {

using zptest::ErrorOf;
using zptest::Header;
using zptest::Range;
using zptest::Table;

class Smooth : public ::testing::Test {
 protected:
  void SetUp() override { mDir = zrtest::TempDir(); }
  std::string Data(std::string const& name, std::string const& text) {
    std::string const path = mDir + "/" + name;
    zrtest::WriteFile(path, text);
    return path;
  }
  // The table of one smoothed plot of the text.
  zptest::TableOutcome Plot(std::string const& text, std::string const& options,
                            std::vector<std::string> setup = {}) {
    setup.push_back("plot '" + Data("in.dat", text) + "' " + options + " notitle");
    return Table(setup, [] { return Range(zplot::FIRST_X_AXIS) + Range(zplot::FIRST_Y_AXIS); });
  }
  std::string mDir;
};

// The points of the table without its headers and blank lines.
std::string Body(std::string const& table) {
  std::istringstream in(table);
  std::string line, body;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') body += line + "\n";
  return body;
}

TEST_F(Smooth, MergingKinds) {
  struct Case {
    char const* text;
    char const* options;
    char const* points;
  };
  std::vector<Case> const cases = {
      // A merge leaves one undefined point behind the curve, holding what the
      // place held before.
      {"1 1\n1 1\n2 1\n", "smooth frequency", " 1  2  i\n 2  1  i\n 2  1  u\n"},
      {"1 1\n1 3\n", "smooth unique", " 1  2  i\n 1  3  u\n"},
      {"3 3\n1 1\n2 2\n", "smooth cumulative", " 1  1  i\n 2  3  i\n 3  6  i\n"},
      {"2 5\n1 1\n2 7\n", "smooth unique", " 1  1  i\n 2  6  i\n 2  7  u\n"},
      // Each curve on its own; the gap between them stays one point.
      {"2 1\n1 1\n\n5 1\n5 1\n", "smooth frequency", " 1  1  i\n 2  1  i\n 0  0  u\n 5  2  i\n 5  1  u\n"},
  };
  for (Case const& c : cases) {
    auto const r = Plot(c.text, c.options);
    ASSERT_TRUE(r.run.ok) << c.options << r.run.diagnostics;
    EXPECT_EQ(Body(r.run.output), c.points) << c.options << " on " << c.text;
  }
  // Autoscaled y covers the sums, not the values read.
  EXPECT_EQ(Plot("1 1\n2 2\n3 3\n", "smooth cumulative").records, "[1:3][1:6]");
}

TEST_F(Smooth, MergedPointOutsideAFixedRange) {
  // The mean of 4 and 8 lies inside [0:7], yet one member was outside it.
  auto const r = Plot("1 4\n1 8\n2 9\n", "smooth unique", {"set yrange [0:7]"});
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  EXPECT_EQ(Body(r.run.output), " 1  6  i\n 2  9  o\n 2  9  u\n");
}

TEST_F(Smooth, SampledKindsByHand) {
  auto const spline = Plot("0 0\n1 1\n2 0\n", "smooth csplines", {"set samples 3"});
  ASSERT_TRUE(spline.run.ok) << spline.run.diagnostics;
  EXPECT_EQ(spline.run.output, Header(0, 1, 3, "") + " 0  0  i\n 1  1  i\n 2  0  i\n\n");
  // The Bezier curve of two points is their segment, ends exact.
  auto const bezier = Plot("0 0\n1 1\n", "smooth bezier", {"set samples 5", "set format '%.12g'"});
  ASSERT_TRUE(bezier.run.ok) << bezier.run.diagnostics;
  EXPECT_EQ(Body(bezier.run.output), "0 0  i\n0.25 0.25  i\n0.5 0.5  i\n0.75 0.75  i\n1 1  i\n");
  // One point of weight 1 and bandwidth 1: every sample at x = 0.
  auto const kernel = Plot("0 1 1\n", "using 1:2:3 smooth kdensity", {"set samples 2", "set format y '%.15f'"});
  ASSERT_TRUE(kernel.run.ok) << kernel.run.diagnostics;
  EXPECT_EQ(Body(kernel.run.output), " 0 0.398942280401433  i\n 0 0.398942280401433  i\n");
  // Without a bandwidth of its own, a curve with no spread has no density.
  auto const flat = Plot("3 1\n3 2\n", "smooth kdensity", {"set samples 2"});
  ASSERT_TRUE(flat.run.ok) << flat.run.diagnostics;
  EXPECT_EQ(Body(flat.run.output), " 3  0  u\n 3  0  u\n");
}

TEST_F(Smooth, TwoColumnApproximationSplinesWeighEveryPointOne) {
  std::string const data = "1 1\n2 3\n3 2\n4 5\n5 4\n";
  auto const two = Plot(data, "smooth acsplines", {"set samples 7"});
  auto const weighed = Plot(data, "using 1:2:(1) smooth acsplines", {"set samples 7"});
  ASSERT_TRUE(two.run.ok) << two.run.diagnostics;
  ASSERT_TRUE(weighed.run.ok) << weighed.run.diagnostics;
  EXPECT_EQ(Body(two.run.output), Body(weighed.run.output));
  std::string const body = Body(two.run.output);
  EXPECT_EQ(std::count(body.begin(), body.end(), 'i'), 7);
}

TEST_F(Smooth, BrokenCurveGivesTwoSampledCurves) {
  auto const r = Table({"set samples 4", "plot '" + Data("two.dat", "0 0\n1 1\n2 0\n\n5 0\n6 1\n7 0\n") +
                                             "' smooth csplines notitle"},
                       [] {
                         auto const* p = zplot::first_plot;
                         return std::to_string(p->p_count) + "/" + std::to_string(p->p_max) + " " +
                                std::to_string(zplot::num_curves(p)) + " " +
                                std::to_string(p->points[4].type) + std::to_string(p->points[9].type);
                       });
  ASSERT_TRUE(r.run.ok) << r.run.diagnostics;
  EXPECT_EQ(r.records, "9/10 2 22");
}

TEST_F(Smooth, LogAxes) {
  // Splines run in user units; a sample at or below 0 on log y is stored
  // below the range (ymin - (ymax - ymin) in internal units), out of range
  // once the range is fixed.
  auto const spline = Plot("1 1\n10 100\n100 1\n", "smooth csplines",
                           {"set logscale xy", "set samples 3", "set format '%.6g'"});
  ASSERT_TRUE(spline.run.ok) << spline.run.diagnostics;
  // Samples at x = 1, 10, 100 (evenly spaced in log x) hit the points.
  EXPECT_EQ(Body(spline.run.output), "1 1  i\n10 100  i\n100 1  i\n");
  auto const frequency = Plot("1 10\n1 10\n2 10\n", "smooth frequency", {"set logscale y", "set format y '%.6g'"});
  ASSERT_TRUE(frequency.run.ok) << frequency.run.diagnostics;
  // Sums of logarithms: 10 * 10; the settled log range is in internal units.
  EXPECT_EQ(Body(frequency.run.output), " 1 100  i\n 2 10  i\n 2 10  u\n");
  EXPECT_EQ(frequency.records, "[1:2][1:2]");
}

TEST_F(Smooth, Errors) {
  struct Case {
    char const* text;
    char const* options;
    std::vector<std::string> setup;
    char const* error;
  };
  std::vector<Case> const cases = {
      {"1 1\n2 2\n", "smooth csplines", {}, "Can't calculate splines, need at least 3 points"},
      {"1 1 1\n2 2 1\n3 1 1\n", "using 1:2:3 smooth acsplines", {},
       "Can't calculate approximation splines, need at least 4 points"},
      {"1 1 1\n2 2 0\n3 1 1\n4 0 1\n", "using 1:2:3 smooth acsplines", {},
       "Can't calculate approximation splines, all weights have to be > 0"},
      {"1 1\n2 2\n3 1\n", "smooth csplines", {"set xrange [5:6]"}, "Cannot smooth: no data within fixed xrange!"},
      // Nothing defined is left to smooth.
      {"1 0\n2 0\n", "using 1:(1/$2) smooth csplines", {}, "x range is invalid"},
      // The table's size is checked before anything is allocated.
      {"1 1\n2 2\n3 1\n\n4 4\n", "smooth bezier", {"set samples 2147483647"}, "too many points in plot"},
      {"1 1\n2 2\n3 1\n", "smooth bezier", {"set samples 100000000"}, "out of memory for interpolation table"},
  };
  for (Case const& c : cases) {
    auto const r = Plot(c.text, c.options, c.setup);
    EXPECT_EQ(ErrorOf(r.run), c.error) << c.options;
  }
}

// A long curve sampled often: the run's deadline ends the sampling itself,
// before any table is written.
TEST_F(Smooth, DeadlineStopsALongSampling) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += std::to_string(i) + " " + std::to_string(i % 7) + "\n";
  std::string const path = Data("long.dat", text);
  for (char const* kind : {"bezier", "kdensity"}) {
    zplot::session_options options;
    options.time_limit = std::chrono::milliseconds(300);
    zplot::engine_session session(options);
    ASSERT_TRUE(session.fresh_state().ok);
    zplot::term = &zptest::gTableTerm;
    zplot::run_result const run =
        session.run_lines({"set table", "set samples 1000000", "plot '" + path + "' smooth " + kind});
    zplot::term = nullptr;
    EXPECT_EQ(run.error, "script time limit exceeded") << kind;
    EXPECT_EQ(run.output.find("# Curve"), std::string::npos) << kind;
  }
}

// Independent answers at the table's own x: scipy's natural cubic spline
// and smoothing spline (lambda 1), the Bernstein sum with comb (short curves)
// or gammaln (long ones), and the kernel density written out in numpy.
char const kOracle[] = R"PY(
import sys
import numpy as np
from scipy.interpolate import CubicSpline, make_smoothing_spline
from scipy.special import comb, gammaln

kind, data, table = sys.argv[1:4]
d = np.loadtxt(data, ndmin=2)
rows = [l.split() for l in open(table) if l.strip() and not l.startswith('#')]
got = np.array([[float(r[0]), float(r[1])] for r in rows if r[-1] != 'u'])
gx, gy = got[:, 0], got[:, 1]
m = len(gx)
x, y = d[:, 0], d[:, 1]
order = np.argsort(x, kind='stable')
n = len(x)
if kind == 'csplines':
    ex = np.linspace(x.min(), x.max(), m)
    ey = CubicSpline(x[order], y[order], bc_type='natural')(gx)
elif kind == 'acsplines':
    ex = np.linspace(x.min(), x.max(), m)
    ey = make_smoothing_spline(x[order], y[order], d[order, 2], lam=1)(gx)
elif kind in ('bezier', 'sbezier'):
    if kind == 'sbezier':
        x, y = x[order], y[order]
    t = np.arange(m)[:, None] / (m - 1)
    k = np.arange(n)[None, :]
    if n <= 20:
        b = comb(n - 1, k) * t**k * (1 - t)**(n - 1 - k)
    else:
        with np.errstate(divide='ignore', invalid='ignore'):
            b = np.exp(gammaln(n) - gammaln(k + 1) - gammaln(n - k) + k * np.log(t) + (n - 1 - k) * np.log1p(-t))
        b[0, :] = 0
        b[0, 0] = 1
        b[-1, :] = 0
        b[-1, -1] = 1
    ex, ey = b @ x, b @ y
elif kind == 'kdensity':
    ex = x.min() + (x.max() - x.min()) * np.arange(m) / (m - 1)
    default = np.std(x) * (4.0 / (3.0 * n))**0.2
    h = np.where(d[:, 2] > 0, d[:, 2], default) if d.shape[1] > 2 else np.full(n, default)
    u = (gx[:, None] - x[None, :]) / h[None, :]
    ey = (y[None, :] * np.exp(-0.5 * u * u) / h[None, :]).sum(axis=1) / np.sqrt(2 * np.pi)
rel = lambda a, e: np.max(np.abs(a - e) / np.maximum(np.abs(e), 1.0))
print(m, max(rel(gx, ex), rel(gy, ey)))
)PY";

struct OracleCase {
  char const* name;
  char const* kind;  // the oracle's name for it
  char const* options;
  int points;
  int samples;
  bool weights;
};

TEST_F(Smooth, AgreesWithScipy) {
  ZR_REQUIRE_TOOL("/usr/bin/python3");
  std::string const oracle = Data("oracle.py", kOracle);
  std::vector<OracleCase> const cases = {
      {"csplines", "csplines", "smooth csplines", 12, 57, false},
      {"acsplines", "acsplines", "using 1:2:3 smooth acsplines", 12, 57, true},
      {"bezier 5", "bezier", "smooth bezier", 5, 41, false},
      {"sbezier 5", "sbezier", "smooth sbezier", 5, 41, false},
      {"bezier 2000", "bezier", "smooth bezier", 2000, 301, false},
      {"kdensity", "kdensity", "smooth kdensity", 30, 77, false},
      {"kdensity with bandwidths", "kdensity", "using 1:2:3 smooth kdensity", 30, 77, true},
  };
  for (OracleCase const& c : cases) {
    // Distinct x out of order (the sorting kinds sort them), smooth y.
    std::ostringstream data;
    data.precision(17);
    for (int i = 0; i < c.points; ++i) {
      int const k = (i * 7) % c.points;
      double const x = c.points > 100 ? k : 0.5 * k + 0.1 * std::sin(k);
      data << x << " " << std::sin(0.7 * k) + 0.2 * k;
      if (c.weights) data << " " << 0.5 + (k % 3);
      data << "\n";
    }
    std::string const path = Data("points.dat", data.str());
    auto const r = Table({"set samples " + std::to_string(c.samples), "set format x '%.17g'",
                          "set format y '%.17g'", "plot '" + path + "' " + c.options + " notitle"});
    ASSERT_TRUE(r.run.ok) << c.name << ": " << r.run.diagnostics;
    std::string const table = Data("points.table", r.run.output);
    auto const check = zrtest::Run("/usr/bin/python3 " + oracle + " " + c.kind + " " + path + " " + table);
    ASSERT_EQ(check.status, 0) << c.name << ": " << check.output;
    std::istringstream answer(check.output);
    int compared = 0;
    double error = 1;
    answer >> compared >> error;
    EXPECT_EQ(compared, c.samples) << c.name;
    EXPECT_LT(error, 1e-9) << c.name;
  }
}

}  // namespace
