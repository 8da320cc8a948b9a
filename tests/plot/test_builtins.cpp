// The mathematical functions against scipy and mpmath on grids of real and
// complex arguments, in radians and degrees, and the domain cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "plot/language/functions.h"

namespace {

using zptest::Describe;
using zptest::Evaluate;

// Prints the reference table: mode, expression, real and imaginary part,
// relative tolerance and the magnitude below which it becomes absolute.
char const kReference[] = R"PY(
import math, cmath
import mpmath as mp
import numpy as np
from scipy import special as sp
mp.mp.dps = 40
out = []
def emit(expr, val, tol, floor=1.0, mode='rad'):
    v = complex(val)
    out.append("%s\t%s\t%.17g\t%.17g\t%.3g\t%.3g" % (mode, expr, v.real, v.imag, tol, floor))
def num(x): return "%.17g" % x
def cnum(z): return "{%.17g,%.17g}" % (z.real, z.imag)
xs = [-7.5, -2.25, -1.0, -0.5, -1e-3, 0.0, 0.3, 0.75, 1.0, 1.5, 3.0, 10.25, 42.0]
zs = [complex(a, b) for a in (-2.5, -0.75, 0.0, 0.5, 1.25, 3.0) for b in (-1.5, -0.25, 0.4, 2.0)]
for name, f in (("sin", mp.sin), ("cos", mp.cos), ("tan", mp.tan), ("exp", mp.exp), ("sinh", mp.sinh),
                ("cosh", mp.cosh), ("tanh", mp.tanh)):
    for x in xs: emit("%s(%s)" % (name, num(x)), f(x), 1e-13)
    for z in zs: emit("%s(%s)" % (name, cnum(z)), f(mp.mpc(z.real, z.imag)), 1e-13)
for name, f in (("log", mp.log), ("sqrt", mp.sqrt)):
    for x in xs:
        if x != 0: emit("%s(%s)" % (name, num(x)), f(mp.mpc(x, 0)), 1e-13)
    for z in zs: emit("%s(%s)" % (name, cnum(z)), f(mp.mpc(z.real, z.imag)), 1e-13)
for x in xs:
    if x > 0: emit("log10(%s)" % num(x), mp.log10(x), 1e-13)
for name, f in (("asin", mp.asin), ("acos", mp.acos), ("atan", mp.atan), ("asinh", mp.asinh), ("acosh", mp.acosh), ("atanh", mp.atanh)):
    for x in (-0.9, -0.3, 0.0, 0.4, 0.95):
        if name == "acosh": continue
        emit("%s(%s)" % (name, num(x)), f(x), 1e-13)
    for z in [complex(a, b) for a in (-1.7, -0.3, 0.3, 0.8, 1.7) for b in (-2.5, -0.2, 0.2, 0.9, 2.5)]:
        w = f(mp.mpc(z.real, z.imag))
        # Above the real axis the language's acos gives the negated
        # principal value, which is an inverse as well: cos(-w) = z.
        if name == "acos" and z.imag > 0: w = -w
        emit("%s(%s)" % (name, cnum(z)), w, 1e-12)
for x in (1.5, 2.0, 10.0): emit("acosh(%s)" % num(x), mp.acosh(x), 1e-13)
for y, x in ((1, 2), (-1, 2), (1, -2), (-1, -2), (0, -1), (3, 0)): emit("atan2(%d,%d)" % (y, x), mp.atan2(y, x), 1e-13)
for x in (-3.0, -0.5, 0.0, 0.2, 1.0, 2.5, 5.0):
    emit("erf(%s)" % num(x), mp.erf(x), 1e-13, 1e-300)
    emit("erfc(%s)" % num(x), mp.erfc(x), 1e-13, 1e-300)
    emit("norm(%s)" % num(x), mp.ncdf(x), 1e-13, 1e-300)
for x in (0.5, 1.0, 2.5, 5.0, 10.5, 30.0, -0.5, -2.5, 170.5):
    emit("gamma(%s)" % num(x), mp.gamma(x), 1e-13, 1e-300)
    emit("lgamma(%s)" % num(x), mp.log(abs(mp.gamma(x))), 1e-13)
for y in (1e-10, 0.001, 0.02, 0.1353, 0.3, 0.5, 0.7, 0.8646, 0.95, 0.999, 1 - 1e-12):
    emit("invnorm(%s)" % num(y), sp.ndtri(y), 1e-13, 1e-300)
for y in (-0.999, -0.9, -0.5, 0.0, 0.1, 0.6, 0.75, 0.99, 0.999999):
    emit("inverf(%s)" % num(y), sp.erfinv(y), 1e-10, 1e-300)
for x in (-0.3, -0.1, 0.0, 0.5, 1.0, math.e, 10.0, 1000.0, 1e10):
    emit("lambertw(%s)" % num(x), sp.lambertw(x).real, 1e-10, 1e-300)
for a, b, x in ((1, 1, 0.3), (2, 3, 0.4), (0.5, 0.5, 0.9), (5, 2, 0.7), (10, 20, 0.35), (0.7, 3.5, 0.05)):
    emit("ibeta(%s,%s,%s)" % (num(a), num(b), num(x)), sp.betainc(a, b, x), 1e-6, 1e-300)
for a, x in ((1, 1), (0.5, 0.2), (2, 5), (5, 2), (10, 12), (3.5, 0.7), (20, 30)):
    emit("igamma(%s,%s)" % (num(a), num(x)), sp.gammainc(a, x), 1e-6, 1e-300)
for k in (0.0, 0.1, 0.5, -0.7, 0.9, 0.99):
    emit("EllipticK(%s)" % num(k), sp.ellipk(k * k), 1e-13)
    emit("EllipticE(%s)" % num(k), sp.ellipe(k * k), 1e-13)
    for n in (-2.0, 0.0, 0.3, 0.8):
        emit("EllipticPi(%s,%s)" % (num(n), num(k)), mp.ellippi(n, k * k), 1e-13)
for x in (0.0, 0.5, 1.0, 2.4, 5.0, 7.9, 8.0, 8.1, 12.5, 30.0, 100.0, -3.0, -9.0):
    emit("besj0(%s)" % num(x), sp.j0(x), 1e-9, 1e-3)
    emit("besj1(%s)" % num(x), sp.j1(x), 1e-9, 1e-3)
    if x > 0:
        emit("besy0(%s)" % num(x), sp.y0(x), 1e-9, 1e-3)
        emit("besy1(%s)" % num(x), sp.y1(x), 1e-9, 1e-3)
d = math.pi / 180
for x in (30.0, 45.0, 90.0, 135.0, -60.0):
    emit("sin(%s)" % num(x), mp.sin(x * d), 1e-13, 1.0, 'deg')
    emit("cos(%s)" % num(x), mp.cos(x * d), 1e-13, 1.0, 'deg')
for x in (0.5, -0.25, 1.0):
    emit("asin(%s)" % num(x), mp.asin(x) / d, 1e-13, 1.0, 'deg')
    emit("acos(%s)" % num(x), mp.acos(x) / d, 1e-13, 1.0, 'deg')
    emit("atan(%s)" % num(x), mp.atan(x) / d, 1e-13, 1.0, 'deg')
emit("atan2(1,1)", 45.0, 1e-13, 1.0, 'deg')
emit("arg({-1,1})", 135.0, 1e-13, 1.0, 'deg')
print("\n".join(out))
)PY";

// The interpreter that has the numeric packages (a pyenv shim may come first).
std::string Python() { return zptest::PythonWith("numpy, scipy, mpmath"); }

// The Python script and the engine share the expression text itself. Arguments are printed with 17
// significant digits, enough to restore the same double, so both sides work on identical input and
// a difference comes from the function.
TEST(Builtins, AgreeWithScipyAndMpmath) {
  std::string const python = Python();
  // Missing packages fail the test instead of skipping it, so a machine without them cannot appear
  // to have checked the functions.
  ASSERT_FALSE(python.empty()) << "python3 with numpy, scipy and mpmath is missing";
  std::string const dir = zrtest::TempDir();
  zrtest::WriteFile(dir + "/reference.py", kReference);
  auto const out = zrtest::Run(python + " " + dir + "/reference.py");
  ASSERT_EQ(out.status, 0) << out.output;
  std::istringstream lines(out.output);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    std::istringstream fields(line);
    std::string mode, expression;
    double re = 0, im = 0, tolerance = 0, floor = 0;
    // Mode and expression are cut at the tabs, since an expression holds commas and braces. The
    // four numbers after them are read with >>, which skips the tabs as white space.
    std::getline(fields, mode, '\t');
    std::getline(fields, expression, '\t');
    fields >> re >> im >> tolerance >> floor;
    // The engine reads its angle unit from this global factor. It goes back to 1 right after the
    // evaluation, before the ASSERT below can leave the test and pass degrees on to others.
    zplot::ang2rad = mode == "deg" ? M_PI / 180 : 1.0;
    auto const e = Evaluate(expression);
    zplot::ang2rad = 1.0;
    ++count;
    ASSERT_TRUE(e.ok) << expression << ": " << e.diagnostics;
    EXPECT_FALSE(e.undefined) << expression;
    // The value is a union, so the type has to be looked at before a member is read. An integer
    // result counts as a complex number with imaginary part 0.
    double const got_re = e.value.type == zplot::INT ? e.value.v.int_val : e.value.v.cmplx_val.real;
    double const got_im = e.value.type == zplot::INT ? 0.0 : e.value.v.cmplx_val.imag;
    // The tolerance is relative until the expected magnitude drops below the floor, then absolute.
    // sin(0) with floor 1 may be off by 1e-13, while erfc(5), about 1.5e-12, has a floor of 1e-300
    // and must match to about 1.5e-25.
    double const scale = std::fmax(std::hypot(re, im), floor);
    // The error is the distance in the complex plane, so a tiny imaginary part is judged against
    // the size of the whole number and not against itself.
    EXPECT_LE(std::hypot(got_re - re, got_im - im), tolerance * scale)
        << expression << " (" << mode << ") gave " << Describe(e) << ", expected " << re << " " << im;
  }
  // A loop over an empty or shortened table would pass without testing much, so the number of rows
  // is checked too.
  EXPECT_GT(count, 500);
}

TEST(Builtins, PartsOwnCases) {
  // Results are compared as text, so the type counts as well as the value: floor(7) must stay an
  // INT. -2147483648 is written as a difference because its digits alone exceed a 32-bit int, and
  // abs leaves it as it is, having no positive counterpart. The tm_ sums start from Saturday, 1
  // January 2000: 2000 + 0 + 1 + 6 = 2007, and 5 + 7 + 9 + 40 = 61.
  struct Case {
    char const* expression;
    char const* result;
  } const cases[] = {
      {"sin(pi/2)", "CMPLX 1 0"},
      {"sqrt(-4)", "CMPLX 0 2"},
      {"sqrt({-4,0})", "CMPLX 0 2"},
      {"log(0)", "undefined kind 0"},
      {"log(-1)", "CMPLX 0 3.1415926535897931"},
      {"int(-2.7)", "INT -2"},
      {"int(1e10)", "INT -2147483648"},
      {"floor(-2.7)", "INT -3"},
      {"ceil(-2.2)", "INT -2"},
      {"floor(7)", "INT 7"},
      {"abs(-3)", "INT 3"},
      {"abs(-2147483647-1)", "INT -2147483648"},
      {"abs({3,4})", "CMPLX 5 0"},
      {"sgn(-0.5)", "INT -1"},
      {"sgn(0)", "INT 0"},
      {"atan2(0, 0)", "undefined kind 0"},
      {"gamma(0)", "undefined kind 0"},
      {"ibeta(1, 1, 0.3)", "CMPLX 0.29999999999999999 0"},
      {"ibeta(0, 1, 0.5)", "undefined kind 0"},
      {"ibeta(2, 3, 0)", "CMPLX 0 0"},
      {"igamma(1, 0)", "CMPLX 0 0"},
      {"igamma(1, 2e8)", "CMPLX 1 0"},
      {"igamma(-1, 1)", "undefined kind 0"},
      {"lambertw(0)", "CMPLX 0 0"},
      {"lambertw(-1)", "undefined kind 0"},
      {"invnorm(0.5)", "CMPLX 0 0"},
      {"invnorm(0)", "undefined kind 0"},
      {"invnorm(1)", "undefined kind 0"},
      {"inverf(0)", "CMPLX 0 0"},
      {"inverf(1)", "undefined kind 0"},
      {"EllipticK(1)", "undefined kind 0"},
      {"EllipticPi(1, 0.5)", "undefined kind 0"},
      {"besy0(-1)", "undefined kind 0"},
      {"besj0(0)", "CMPLX 1 0"},
      {"atan({0,1})", "undefined kind 0"},
      {"real({3,4}) + imag({3,4})", "CMPLX 7 0"},
      {"conjg({3,4})", "CMPLX 3 -4"},
      {"arg({0,-1})", "CMPLX -1.5707963267948966 0"},
      {"tm_year(0) + tm_mon(0) + tm_mday(0) + tm_wday(0)", "CMPLX 2007 0"},
      {"tm_hour(3600*5) + tm_min(60*7) + tm_sec(9) + tm_yday(86400*40)", "CMPLX 61 0"},
      {"exists('exists_created_here')", "INT 0"},
      {"defined(exists_created_here)", "INT 0"},
  };
  // The order of the rows matters for the last two: exists() comes first, and defined() must still
  // answer 0 for the same name, so an entry without a value does not count as defined.
  for (auto const& c : cases) EXPECT_EQ(Describe(Evaluate(c.expression)), c.result) << c.expression;
  bool created = false;
  zptest::RunEngine([&] { created = zplot::get_udv_by_name("exists_created_here") != nullptr; });
  EXPECT_TRUE(created);  // the lookup of exists() made the entry
  // These have closed forms, so they need no Python: 4! = 24, pi/2, the logarithm of the root of
  // pi, W(e) = 1 and 1 - 1/e. The bound for igamma is wider, in line with its looser tolerance in
  // the table.
  EXPECT_NEAR(Evaluate("gamma(5)").value.v.cmplx_val.real, 24.0, 1e-13);
  EXPECT_NEAR(Evaluate("EllipticK(0)").value.v.cmplx_val.real, M_PI / 2, 1e-15);
  EXPECT_NEAR(Evaluate("lgamma(0.5)").value.v.cmplx_val.real, std::log(std::sqrt(M_PI)), 1e-15);
  EXPECT_NEAR(Evaluate("lambertw(exp(1))").value.v.cmplx_val.real, 1.0, 1e-12);
  EXPECT_NEAR(Evaluate("igamma(1, 1)").value.v.cmplx_val.real, 1 - std::exp(-1.0), 1e-7);
  // The full text is compared, including the line number and both newlines. The arguments have a
  // non-zero imaginary part, because a complex value with imaginary part 0 is accepted as real.
  EXPECT_EQ(Evaluate("besj0({1,1})").diagnostics, "line 0: can only do bessel functions of reals\n\n");
  EXPECT_EQ(Evaluate("EllipticK({0.5,1})").diagnostics, "line 0: can only do elliptic integrals of reals\n\n");
  EXPECT_EQ(Evaluate("rand(3e9)").diagnostics, "line 0: Illegal seed value\n\n");
  // Degrees must act in both directions: on the argument of sin before the call and on the result
  // of asin after it. The factor is global, so it is set back to 1 at the end of the test.
  zplot::ang2rad = M_PI / 180;
  EXPECT_EQ(Describe(Evaluate("sin(90)")), "CMPLX 1 0");
  EXPECT_EQ(Describe(Evaluate("asin(1)")), "CMPLX 90 0");
  zplot::ang2rad = 1.0;
}

TEST(Builtins, RandomSequence) {
  auto pair = [] {
    // The first call has a statement of its own because C++ does not fix the order in which the
    // operands of + are evaluated, and rand(-1) must reseed before rand(0) draws.
    std::string const a = Describe(Evaluate("rand(-1)"));
    return a + " / " + Describe(Evaluate("rand(0)"));
  };
  std::string const first = pair();
  // The second pair starts with rand(-1) again. Equal texts show that it restores the whole
  // generator state, since the following rand(0) agrees as well.
  EXPECT_EQ(first, pair());
  // The generator's first step from both seeds 1234567890, worked out by
  // hand: s1 = 1435150771, s2 = 957427073, z = s1 - s2 = 477723698.
  EXPECT_DOUBLE_EQ(Evaluate("rand(-1)").value.v.cmplx_val.real, 477723698 * 4.656613057e-10);
  std::string const five = Describe(Evaluate("rand(5)"));
  // The real part seeds the first generator and the imaginary part the second, so a single seed
  // and a pair of equal seeds must lead to the same number.
  EXPECT_EQ(Describe(Evaluate("rand({5,5})")), five);  // rand(5) seeds both with 5
  // Zero draws the next number without reseeding. Both ends of the interval are excluded, so a
  // script may take the logarithm of the result.
  double const r = Evaluate("rand(0)").value.v.cmplx_val.real;
  EXPECT_GT(r, 0.0);
  EXPECT_LT(r, 1.0);
}

}  // namespace
