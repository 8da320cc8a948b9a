// Special functions: incomplete beta and gamma, Lambert W, inverse normal
// and error functions, elliptic integrals.
#include <algorithm>
#include <cmath>
#include <math.h>

#include "plot/language/error.h"
#include "plot/language/functions.h"

namespace zplot {

namespace {

constexpr double kEpsilon = 1.1920928955078125e-7;  // the single-precision step the series stop on
// Each duplication divides the spread by 4: real arguments settle in about
// 15 steps; the cap only guards against NaN arguments.
constexpr int kMaxDuplications = 200;

// Function arguments come off the stack last one first, so callers pop them in the reverse of the
// order in which they were written.
double PopReal() {
  value_holder v;
  pop(v.get());
  return real(v.get());
}

// lgamma_r returns the sign through a local, where plain lgamma would write the global signgam.
// The sign is dropped, which is valid because the callers pass only positive arguments.
double LogGamma(double x) {
  int sign = 0;
  return lgamma_r(x, &sign);
}

// C(a, b, x) of the incomplete beta; false when it does not converge.
bool BetaFraction(double a, double b, double x, double* result) {
  // This is x^a (1-x)^b Gamma(a+b) / (Gamma(a+1) Gamma(b)), summed as logarithms so that large
  // gamma values do not overflow. x must lie strictly between 0 and 1, which f_ibeta ensures by
  // answering the end points itself.
  double A = gp_exp(LogGamma(a + b) + a * std::log(x) + b * std::log(1 - x) - LogGamma(a + 1) - LogGamma(b));
  // A and B carry the numerator and denominator of the continued fraction. A starts at the
  // prefactor, so every quotient A / B is already a full estimate of the result.
  double A_lo = 0, B_lo = 1, B_hi = 1, f = A;
  // Each pass applies one even coefficient e and one odd coefficient o. With a = b = 1 the first
  // pass has e = -x and o = 0, giving x(1-x) / (1-x) = x, which is the exact answer.
  for (int i = 0; i <= 200; ++i) {
    int const j = i + 1;
    double const d = a + j + i;
    double const e = -(a + i) * (a + b + i) * x / d / (d - 1);
    double const o = j * (b - j) * x / d / (d + 1);
    A_lo = A + e * A_lo;
    B_lo = B_hi + e * B_lo;
    A = A_lo + o * A;
    B_hi = B_lo + o * B_hi;
    // A denominator this close to zero is set to zero, and the pass then yields no estimate
    // instead of a huge quotient.
    if (std::fabs(B_hi) < kEpsilon) B_hi = 0;
    if (B_hi != 0) {
      double const next = A / B_hi;
      if (std::fabs(next - f) < std::fabs(next) * kEpsilon) {
        *result = next;
        return true;
      }
      f = next;
    }
  }
  return false;
}

// The regularised incomplete gamma; false when it does not converge.
bool IncompleteGamma(double a, double x, double* result) {
  // The factor x^a e^-x / Gamma(a+1), shared by both branches below and again built from
  // logarithms. x must be above 0 here.
  double const g = gp_exp(a * std::log(x) - x - LogGamma(a + 1));
  // The power series suits x that is small or not far above a; for larger x the continued fraction
  // gives the upper tail, which is subtracted from 1.
  if (x <= 1 || x < a + 2) {
    double s = 1, t = 1, c = a;
    for (int i = 0;; ++i) {
      if (i > 200) return false;
      c += 1;
      // Each term is the last one times x / (a + n). For a = 1 and x = 1 the sum is 1 + 1/2 + 1/6
      // + ... = 1.71828, and times g = 0.36788 that gives 0.63212.
      t *= x / c;
      s += t;
      if (t < s * kEpsilon) break;
    }
    *result = g * s;
  } else {
    // p1/p2 and p3/p4 are successive quotients of the continued fraction. For a = 1 the first one
    // is already (x+1) / (x(x+1)) = 1/x, and the result becomes 1 - e^-x.
    double u = 1 - a, v = u + x + 1, k = 0;
    double p1 = 1, p2 = x, p3 = x + 1, p4 = x * v;
    double r = p3 / p4;
    double next = r;
    for (int pass = 1;; ++pass) {
      if (pass > 200) return false;
      u += 1;
      v += 2;
      k += 1;
      double const w = u * k;
      double p5 = v * p3 - w * p1;
      double p6 = v * p4 - w * p2;
      if (p6 != 0) {
        next = p5 / p6;
        // The smaller of the absolute and relative limits applies, so a quotient above 1 is still
        // held to the absolute one.
        if (std::fabs(r - next) <= std::min(kEpsilon, kEpsilon * next)) break;
        r = next;
      }
      double const scale = std::fabs(p5);
      // The terms grow with every pass. Dividing all of them by the same scale leaves their
      // quotients unchanged and keeps them from overflowing.
      if (scale >= 3.4028234663852886e38) {
        p1 /= scale;
        p2 /= scale;
        p3 /= scale;
        p4 /= scale;
        p5 /= scale;
        p6 /= scale;
      }
      // Shifts the window by one quotient; the older pair has to be overwritten first.
      p1 = p3;
      p2 = p4;
      p3 = p5;
      p4 = p6;
    }
    *result = 1 - a * g * next;
  }
  return *result != -1.0;
}

double Polynomial(double x, double const* c, int n) {
  // Horner's scheme, with the highest power first in c: c = {2, 3} at x = 4 gives 2 * 4 + 3 = 11.
  double r = c[0];
  for (int i = 1; i < n; ++i) r = r * x + c[i];
  return r;
}

// As Polynomial with a leading coefficient 1 before c.
double Polynomial1(double x, double const* c, int n) {
  // The leading 1 is implied, so n coefficients make a polynomial of degree n: c = {2, 3} at x = 4
  // gives (4 + 2) * 4 + 3 = 27.
  double r = x + c[0];
  for (int i = 1; i < n; ++i) r = r * x + c[i];
  return r;
}

// Three pairs of numerator and denominator coefficients, highest power first, for the middle range
// and the two tail ranges of InverseNormal. The denominators omit their leading 1 and need
// Polynomial1. The lengths are repeated as literals in the calls, so both have to change together.
constexpr double P0[] = {-5.99633501014107895267e1, 9.80010754185999661536e1, -5.66762857469070293439e1,
                         1.39312609387279679503e1, -1.23916583867381258016e0};
constexpr double Q0[] = {1.95448858338141759834e0,  4.67627912898881538453e0,  8.63602421390890590575e1,
                         -2.25462687854119370527e2, 2.00260212380060660359e2,  -8.20372256168333339912e1,
                         1.59056225126211695515e1,  -1.18331621121330003142e0};
constexpr double P1[] = {4.05544892305962419923e0,   3.15251094599893866154e1,  5.71628192246421288162e1,
                         4.40805073893200834700e1,   1.46849561928858024014e1,  2.18663306850790267539e0,
                         -1.40256079171354495875e-1, -3.50424626827848203418e-2, -8.57456785154685413611e-4};
constexpr double Q1[] = {1.57799883256466749731e1,  4.53907635128879210584e1,   4.13172038254672030440e1,
                         1.50425385692907503408e1,  2.50464946208309415979e0,   -1.42182922854787788574e-1,
                         -3.80806407691578277194e-2, -9.33259480895457427372e-4};
constexpr double P2[] = {3.23774891776946035970e0,  6.91522889068984211695e0,  3.93881025292474443415e0,
                         1.33303460815807542389e0,  2.01485389549179081538e-1, 1.23716634817820021358e-2,
                         3.01581553508235416007e-4, 2.65806974686737550832e-6, 6.23974539184983293730e-9};
constexpr double Q2[] = {6.02427039364742014255e0,  3.67983563856160859403e0,  1.37702099489081330271e0,
                         2.16236993594496635890e-1, 1.34204006088543189037e-2, 3.28014464682127739104e-4,
                         2.89247864745380683936e-6, 6.79019408009981274425e-9};

double InverseNormal(double y) {
  bool complement = true;
  // The upper tail is folded onto the lower one by symmetry: 0.9 is computed as 0.1 with the sign
  // kept positive, giving about 1.28, where 0.1 itself gives about -1.28. A folded y is too small
  // for the middle branch, which has no sign to correct.
  if (y > 0.8646647167633873) {
    y = 1.0 - y;
    complement = false;
  }
  if (y > 0.1353352832366127) {
    double const u = y - 0.5;
    double const u2 = u * u;
    // The middle range works on the distance from one half, so y = 0.5 gives exactly 0. The last
    // factor is the square root of 2 pi.
    return (u + u * (u2 * Polynomial(u2, P0, 5) / Polynomial1(u2, Q0, 8))) * 2.5066282746310007;
  }
  // y is at most about 0.135 here, so t is about 2 or more, and both the division and the
  // logarithm of t below are well defined.
  double const t = std::sqrt(-2.0 * std::log(y));
  double const z = 1.0 / t;
  double const tail = t < 8.0 ? z * Polynomial(z, P1, 9) / Polynomial1(z, Q1, 8)
                              : z * Polynomial(z, P2, 9) / Polynomial1(z, Q2, 8);
  double const x = t - std::log(t) / t - tail;
  return complement ? -x : x;
}

// A rational approximation supplies a starting value, in y squared for the middle and in a
// logarithm for the tails, and Newton steps then refine it. The tail formula works on |y| and
// restores the sign afterwards; |y| = 1 would take the logarithm of 0, so the caller excludes it.
double InverseErf(double y) {
  double x;
  if (std::fabs(y) <= 0.7) {
    double const z = y * y;
    x = y * (((-0.140543331 * z + 0.914624893) * z - 1.645349621) * z + 0.886226899) /
        ((((0.012229801 * z + 0.012229801) * z + 1.442710462) * z - 2.118377725) * z + 1);
  } else {
    double const t = std::sqrt(-std::log((1 - std::fabs(y)) / 2));
    x = (((1.641345311 * t + 3.429567803) * t - 1.624906493) * t - 1.970840454) / ((1.6370678 * t + 3.5438892) * t + 1);
    if (y < 0) x = -x;
  }
  // Newton's method on erf(x) - y; the divisor is the derivative of erf, 2 / sqrt(pi) times
  // e^(-x^2).
  for (int i = 0; i < 4; ++i) x -= (std::erf(x) - y) / (1.1283791670955126 * gp_exp(-x * x));
  return x;
}

// Carlson's symmetric elliptic integrals by duplication.
double CarlsonRF(double x, double y, double z) {
  for (int pass = 0;; ++pass) {
    double const sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
    double const lambda = sx * (sy + sz) + sy * sz;
    // Replacing each argument by a quarter of itself plus lambda leaves the integral unchanged
    // while drawing the arguments together. With all three at 4, lambda is 12, they stay at 4, and
    // the result is 1 / sqrt(4) = 0.5.
    x = 0.25 * (x + lambda);
    y = 0.25 * (y + lambda);
    z = 0.25 * (z + lambda);
    double const mean = (x + y + z) / 3;
    double const dx = (mean - x) / mean, dy = (mean - y) / mean, dz = (mean - z) / mean;
    // Once the arguments are this close to their mean, a short series in the remaining deviations
    // finishes the job.
    if (std::max({std::fabs(dx), std::fabs(dy), std::fabs(dz)}) <= 0.0025 || pass > kMaxDuplications) {
      double const e2 = dx * dy - dz * dz;
      double const e3 = dx * dy * dz;
      return (1 + (e2 / 24 - 0.1 - 3 * e3 / 44) * e2 + e3 / 14) / std::sqrt(mean);
    }
  }
}

double CarlsonRD(double x, double y, double z) {
  double sum = 0, factor = 1;
  for (int pass = 0;; ++pass) {
    double const sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
    double const lambda = sx * (sy + sz) + sy * sz;
    // Unlike in CarlsonRF, each step splits off a term that has to be collected. It uses z and the
    // factor from before the update, so it must come first. For (1, 1, 1) the first pass adds 1/4,
    // and 3 * 1/4 + 1/4 gives 1.
    sum += factor / (sz * (z + lambda));
    factor *= 0.25;
    x = 0.25 * (x + lambda);
    y = 0.25 * (y + lambda);
    z = 0.25 * (z + lambda);
    // z counts three times in the mean, so it is not interchangeable with x and y.
    double const mean = 0.2 * (x + y + 3 * z);
    double const dx = (mean - x) / mean, dy = (mean - y) / mean, dz = (mean - z) / mean;
    if (std::max({std::fabs(dx), std::fabs(dy), std::fabs(dz)}) <= 0.0015 || pass > kMaxDuplications) {
      double const ea = dx * dy, eb = dz * dz, ec = ea - eb, ed = ea - 6 * eb, ee = ed + ec + ec;
      double const c1 = 3.0 / 14, c2 = 1.0 / 6, c3 = 9.0 / 22, c4 = 3.0 / 26, c5 = 0.25 * c3, c6 = 1.5 * c4;
      return 3 * sum + factor *
                           (1 + ed * (-c1 + c5 * ed - c6 * dz * ee) + dz * (c2 * ee + dz * (-c3 * ec + dz * c4 * ea))) /
                           (mean * std::sqrt(mean));
    }
  }
}

// The case of CarlsonRF with its last two arguments equal, which CarlsonRJ needs once per pass.
// RC(16, 16) is 1 / sqrt(16) = 0.25.
double CarlsonRC(double x, double y) {
  for (int pass = 0;; ++pass) {
    double const lambda = 2 * std::sqrt(x) * std::sqrt(y) + y;
    x = 0.25 * (x + lambda);
    y = 0.25 * (y + lambda);
    double const mean = (x + 2 * y) / 3;
    double const s = (y - mean) / mean;
    if (std::fabs(s) <= 0.0012 || pass > kMaxDuplications) {
      double const c1 = 0.3, c2 = 1.0 / 7, c3 = 0.375, c4 = 9.0 / 22;
      return (1 + s * s * (c1 + s * (c2 + s * (c3 + s * c4)))) / std::sqrt(mean);
    }
  }
}

double CarlsonRJ(double x, double y, double z, double p) {
  double sum = 0, factor = 1;
  for (int pass = 0;; ++pass) {
    double const sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
    double const lambda = sx * (sy + sz) + sy * sz;
    // Both values are built from the arguments before they are reduced. With all four at 1, alpha
    // and beta are 16, so the pass adds RC(16, 16) = 0.25.
    double const alpha = std::pow(p * (sx + sy + sz) + sx * sy * sz, 2);
    double const beta = p * std::pow(p + lambda, 2);
    sum += factor * CarlsonRC(alpha, beta);
    factor *= 0.25;
    x = 0.25 * (x + lambda);
    y = 0.25 * (y + lambda);
    z = 0.25 * (z + lambda);
    p = 0.25 * (p + lambda);
    // p has double weight in the mean, and its deviation takes part in the stopping test as well.
    // p must be positive, which f_EllipticPi guarantees by requiring n < 1.
    double const mean = 0.2 * (x + y + z + 2 * p);
    double const dx = (mean - x) / mean, dy = (mean - y) / mean, dz = (mean - z) / mean, dp = (mean - p) / mean;
    if (std::max({std::fabs(dx), std::fabs(dy), std::fabs(dz), std::fabs(dp)}) <= 0.0015 || pass > kMaxDuplications) {
      double const ea = dx * (dy + dz) + dy * dz, eb = dx * dy * dz, ec = dp * dp, ed = ea - 3 * ec,
                   ee = eb + 2 * dp * (ea - ec);
      double const c1 = 3.0 / 14, c2 = 1.0 / 3, c3 = 3.0 / 22, c4 = 3.0 / 26, c5 = 0.75 * c3, c6 = 1.5 * c4,
                   c7 = 0.5 * c2, c8 = c3 + c3;
      return 3 * sum + factor *
                           (1 + ed * (-c1 + c5 * ed - c6 * ee) + eb * (c7 + dp * (-c8 + dp * c4)) +
                            dp * ea * (c2 - dp * c3) - c2 * dp * ec) /
                           (mean * std::sqrt(mean));
    }
  }
}

// Pops an elliptic argument; a complex one is refused.
double PopEllipticArgument() {
  gp_value v;
  pop_or_convert_from_string(&v);
  // An imaginary part no larger than zero's tolerance is ignored; a larger one ends the command
  // with an error instead of an undefined result.
  if (v.type == CMPLX && std::fabs(v.v.cmplx_val.imag) > zero)
    int_error(NO_CARET, "can only do elliptic integrals of reals");
  return v.type == INT ? v.v.int_val : v.v.cmplx_val.real;
}

}  // namespace

void f_ibeta(argument*) {
  double const x = PopReal();
  double const b = PopReal();
  double const a = PopReal();
  // Written as a negated test so that a NaN argument, which fails every comparison, is refused
  // too.
  if (!(a > 0 && b > 0 && x >= 0 && x <= 1)) {
    set_undefined();
    push_integer(0);
    return;
  }
  // The function equals x at both ends, and the logarithms in BetaFraction could not handle them.
  if (x == 0 || x == 1) {
    push_complex(x, 0.0);
    return;
  }
  double r = 0;
  bool ok;
  // Beyond x = a / (a + b) the mirrored form 1 - I(b, a, 1 - x) is used, as the fraction converges
  // faster there. For a = 1, b = 3, x = 0.5 the test is 1 < 2, and the result is 1 - 0.125 =
  // 0.875.
  if (a < x * (a + b)) {
    ok = BetaFraction(b, a, 1 - x, &r);
    r = 1 - r;
  } else {
    ok = BetaFraction(a, b, x, &r);
  }
  if (!ok) {
    set_undefined();
    push_integer(0);
    return;
  }
  push_complex(r, 0.0);
}

void f_igamma(argument*) {
  double const x = PopReal();
  double const a = PopReal();
  if (x < 0 || a <= 0) {
    set_undefined();
    push_integer(0);
    return;
  }
  if (x == 0) {
    push_complex(0.0, 0.0);
    return;
  }
  // For x this large the answer is given as 1 without running the fraction.
  if (x > 1e8) {
    push_complex(1.0, 0.0);
    return;
  }
  double r = 0;
  if (!IncompleteGamma(a, x, &r)) {
    set_undefined();
    push_integer(0);
    return;
  }
  push_complex(r, 0.0);
}

void f_lambertw(argument*) {
  double const x = PopReal();
  // Below -1/e there is no real solution.
  if (x < -0.36787944117144233) {
    set_undefined();
    push_complex(-1.0, 0.0);
    return;
  }
  double w;
  // Near zero W(x) is x to within the tolerance, so no iteration is needed.
  if (std::fabs(x) <= kEpsilon) {
    w = x;
  } else {
    // Below 1 the start comes from the expansion around the branch point, where x = -1/e gives p =
    // 0 and w = -1. From 1 upwards it is log x, less log log x once x is above 3.
    if (x < 1) {
      double const p = std::sqrt(2 * (2.718281828459045 * x + 1));
      w = -1 + p - p * p / 3 + 0.1527777777777778 * p * p * p;
    } else {
      w = std::log(x);
      if (x > 3) w -= std::log(w);
    }
    bool converged = false;
    for (int i = 0; i < 20 && !converged; ++i) {
      double const ew = gp_exp(w);
      double f = w * ew - x;
      // A Halley step: the second term in the divisor corrects Newton's step for curvature. f then
      // holds the step itself, which the convergence test measures.
      f = f / (ew * (w + 1) - 0.5 * (w + 2) * f / (w + 1));
      w -= f;
      converged = std::fabs(f) < kEpsilon * (1 + std::fabs(w));
    }
    if (!converged) {
      set_undefined();
      push_complex(-1.0, 0.0);
      return;
    }
  }
  if (w <= -1) set_undefined();
  push_complex(w, 0.0);
}

void f_inverse_normal(argument*) {
  double const y = PopReal();
  if (!(y > 0 && y < 1)) {
    set_undefined();
    push_complex(0.0, 0.0);
    return;
  }
  push_complex(InverseNormal(y), 0.0);
}

void f_inverse_erf(argument*) {
  double const y = PopReal();
  if (!(std::fabs(y) < 1)) {
    set_undefined();
    push_complex(0.0, 0.0);
    return;
  }
  push_complex(InverseErf(y), 0.0);
}

void f_EllipticK(argument*) {
  double const k = PopEllipticArgument();
  // This holds exactly when |k| < 1, and the negation turns NaN away as well.
  if (!((1 + k) * (1 - k) > 0)) {
    set_undefined();
    push_complex(k, 0.0);
    return;
  }
  // K(k) is RF(0, 1 - k^2, 1); for k = 0 that is pi / 2.
  push_complex(CarlsonRF(0, 1 - k * k, 1), 0.0);
}

void f_EllipticE(argument*) {
  double const k = PopEllipticArgument();
  if (!((1 + k) * (1 - k) > 0)) {
    set_undefined();
    push_complex(k, 0.0);
    return;
  }
  double const y = 1 - k * k;
  // The RD term vanishes at k = 0, where E and K are both pi / 2.
  push_complex(CarlsonRF(0, y, 1) - k * k / 3 * CarlsonRD(0, y, 1), 0.0);
}

void f_EllipticPi(argument*) {
  // k is the last argument and therefore comes off the stack before n.
  double const k = PopEllipticArgument();
  double const n = PopEllipticArgument();
  if (!((1 + k) * (1 - k) > 0 && n < 1)) {
    set_undefined();
    push_complex(k, 0.0);
    return;
  }
  double const y = 1 - k * k;
  // With n = 0 the RJ term drops out and the result equals K(k).
  push_complex(CarlsonRF(0, y, 1) + n / 3 * CarlsonRJ(0, y, 1, 1 - n), 0.0);
}

}  // namespace zplot
