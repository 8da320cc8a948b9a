// The mathematical functions of the language over complex and real values.
#include <climits>
#include <cmath>
#include <cstring>

#include "plot/language/error.h"
#include "plot/language/functions.h"
#include "plot/language/reset_steps.h"
#include "plot/language/time.h"

namespace zplot {

// Radians per angle unit: the circular functions multiply their argument by it and the inverse
// ones divide by it. It is 1 for radians; for degrees it would be pi/180, making 90 into pi/2.
double ang2rad = 1.0;
double zero = 1e-8;

namespace {

reset_default const ang2rad_default(ang2rad);
reset_default const zero_default(zero);

constexpr double kPi = 3.141592653589793;

struct Z {
  double x, y;
};

// Pops a number, numeric texts converted.
Z PopComplex() {
  gp_value v;
  pop_or_convert_from_string(&v);
  if (v.type == INT) return {static_cast<double>(v.v.int_val), 0.0};
  if (v.type == CMPLX) return {v.v.cmplx_val.real, v.v.cmplx_val.imag};
  int_error(NO_CARET, "internal error : type neither INT or CMPLX");
}

// Pops a value and reads its real part (texts read as numbers).
double PopReal() {
  value_holder v;
  pop(v.get());
  return real(v.get());
}

// Marks the result undefined but still pushes a value, so that each call leaves exactly one result
// on the stack.
void Undefined(double re, double im) {
  set_undefined();
  push_complex(re, im);
}

double Modulus(Z z) {
  gp_value v;
  return magnitude(Gcomplex(&v, z.x, z.y));
}

double Angle(Z z) {
  gp_value v;
  return angle(Gcomplex(&v, z.x, z.y));
}

}  // namespace

void f_real(argument*) { push_complex(PopComplex().x, 0.0); }
void f_imag(argument*) { push_complex(PopComplex().y, 0.0); }
void f_arg(argument*) { push_complex(Angle(PopComplex()) / ang2rad, 0.0); }

void f_conjg(argument*) {
  Z const z = PopComplex();
  push_complex(z.x, -z.y);
}

// sin(x + iy) = sin x cosh y + i cos x sinh y; for real input sinh 0 makes the imaginary part
// vanish.
void f_sin(argument*) {
  Z const z = PopComplex();
  double const a = ang2rad;
  push_complex(std::sin(a * z.x) * std::cosh(a * z.y), std::cos(a * z.x) * std::sinh(a * z.y));
}

void f_cos(argument*) {
  Z const z = PopComplex();
  double const a = ang2rad;
  push_complex(std::cos(a * z.x) * std::cosh(a * z.y), -std::sin(a * z.x) * std::sinh(a * z.y));
}

void f_tan(argument*) {
  Z const z = PopComplex();
  double const a = ang2rad;
  if (z.y == 0.0) {
    push_complex(std::tan(a * z.x), 0.0);
    return;
  }
  // The double-angle form has one real denominator for both parts. As cosh is at least 1 and the
  // cosine at least -1, d is 0 only when y is so small that cosh rounds to 1.
  double const d = std::cos(2 * a * z.x) + std::cosh(2 * a * z.y);
  if (d == 0.0) {
    Undefined(z.x, z.y);
    return;
  }
  push_complex(std::sin(2 * a * z.x) / d, std::sinh(2 * a * z.y) / d);
}

void f_sinh(argument*) {
  Z const z = PopComplex();
  push_complex(std::sinh(z.x) * std::cos(z.y), std::cosh(z.x) * std::sin(z.y));
}

void f_cosh(argument*) {
  Z const z = PopComplex();
  push_complex(std::cosh(z.x) * std::cos(z.y), std::sinh(z.x) * std::sin(z.y));
}

void f_tanh(argument*) {
  Z const z = PopComplex();
  // Further out sinh and cosh would soon overflow and their quotient become NaN; tanh has long
  // reached 1 or -1 there.
  if (std::fabs(2 * z.x) > 706.893623549172) {
    push_complex(z.x > 0 ? 1.0 : -1.0, 0.0);
    return;
  }
  double const d = std::cosh(2 * z.x) + std::cos(2 * z.y);
  push_complex(std::sinh(2 * z.x) / d, std::sin(2 * z.y) / d);
}

void f_exp(argument*) {
  Z const z = PopComplex();
  double const e = gp_exp(z.x);
  push_complex(e * std::cos(z.y), e * std::sin(z.y));
}

void f_log(argument*) {
  Z const z = PopComplex();
  double const m = Modulus(z);
  if (m == 0.0) {
    Undefined(z.x, z.y);
    return;
  }
  // The imaginary part stays in radians whatever the angle unit, unlike the result of f_arg.
  push_complex(std::log(m), Angle(z));
}

void f_log10(argument*) {
  Z const z = PopComplex();
  double const m = Modulus(z);
  if (m == 0.0) {
    Undefined(z.x, z.y);
    return;
  }
  // Both parts are divided by ln 10, so log10(-1) has the imaginary part pi / 2.302585, about
  // 1.364.
  push_complex(std::log(m) / 2.302585092994046, Angle(z) / 2.302585092994046);
}

void f_sqrt(argument*) {
  Z const z = PopComplex();
  double const m = std::sqrt(Modulus(z));
  // Off the real axis the root has half the angle. Real input is handled apart so that no rounding
  // remainder of cos(pi/2) gets in: sqrt(-4) is exactly 2i.
  if (z.y != 0.0) {
    double const theta = Angle(z);
    push_complex(m * std::cos(theta / 2), m * std::sin(theta / 2));
  } else if (z.x < 0) {
    push_complex(0.0, m);
  } else {
    push_complex(m, 0.0);
  }
}

void f_abs(argument*) {
  gp_value v;
  pop_or_convert_from_string(&v);
  if (v.type == INT) {
    // -2147483648 stays itself, as the 32-bit negation gives.
    push_integer(v.v.int_val == INT_MIN ? INT_MIN : std::abs(v.v.int_val));
  } else {
    push_complex(magnitude(&v), 0.0);
  }
}

void f_sgn(argument*) {
  gp_value v;
  pop_or_convert_from_string(&v);
  double const x = v.type == INT ? v.v.int_val : v.v.cmplx_val.real;
  push_integer(x > 0 ? 1 : (x < 0 ? -1 : 0));
}

void f_int(argument*) { push_integer(int_from_double(PopComplex().x)); }

namespace {

// Integers pass through untouched; otherwise the real part alone is rounded, so -2.5 gives -3 with
// Floor and -2 with Ceil.
template <double (*Round)(double)>
void RoundToInteger() {
  gp_value v;
  pop_or_convert_from_string(&v);
  if (v.type == INT)
    push_integer(v.v.int_val);
  else
    push_integer(int_from_double(Round(v.v.cmplx_val.real)));
}

double Floor(double x) { return std::floor(x); }
double Ceil(double x) { return std::ceil(x); }

// p, q and alpha of the inverse trigonometric formulas.
struct PQ {
  double p, q, alpha;
};

// p and q are half the distances from the point to -1 and 1. Hence p + q is at least 1 and p - q
// lies within -1 and 1: the point 2 gives p = 1.5, q = 0.5 and alpha = 2.
PQ Halves(double x, double y) {
  double const p = std::sqrt((x + 1) * (x + 1) + y * y) / 2;
  double const q = std::sqrt((x - 1) * (x - 1) + y * y) / 2;
  return {p, q, p + q};
}

double Arcosh(double alpha) { return std::log(alpha + std::sqrt(alpha * alpha - 1)); }

}  // namespace

void f_floor(argument*) { RoundToInteger<Floor>(); }
void f_ceil(argument*) { RoundToInteger<Ceil>(); }

void f_asin(argument*) {
  Z const z = PopComplex();
  double const a = ang2rad;
  if (z.y == 0.0 && std::fabs(z.x) <= 1.0) {
    push_complex(std::asin(z.x) / a, 0.0);
  } else if (z.x == 0.0) {
    // On the imaginary axis asin(iy) is i asinh(y), written with the reciprocal of the usual
    // logarithm's argument and hence a minus sign.
    push_complex(0.0, -std::log(std::sqrt(z.y * z.y + 1) - z.y) / a);
  } else {
    PQ const h = Halves(z.x, z.y);
    // Rounding can lift p - q just above 1, where asin would return NaN.
    double const beta = std::fmin(h.p - h.q, 1.0);
    // The imaginary part takes the sign of y; with a fixed sign, sin of the
    // result would be the conjugate of z above the real axis.
    double const s = z.y > 0 ? 1.0 : -1.0;
    push_complex(std::asin(beta) / a, s * Arcosh(h.alpha) / a);
  }
}

void f_acos(argument*) {
  Z const z = PopComplex();
  double const a = ang2rad;
  if (z.y == 0.0 && std::fabs(z.x) <= 1.0) {
    push_complex(std::acos(z.x) / a, 0.0);
    return;
  }
  PQ const h = Halves(z.x, z.y);
  double const beta = std::fmax(-1.0, std::fmin(h.p - h.q, 1.0));
  // The imaginary part pushed below is never negative, so above the real axis the sign goes to the
  // real part. Cosine is even, so cos of the result is still z.
  double const s = z.y > 0 ? -1.0 : 1.0;
  push_complex(s * std::acos(beta) / a, Arcosh(h.alpha) / a);
}

void f_atan(argument*) {
  Z const z = PopComplex();
  double const a = ang2rad;
  if (z.y == 0.0) {
    push_complex(std::atan(z.x) / a, 0.0);
    return;
  }
  // The poles i and -i, and the imaginary axis beyond them, are undefined.
  if (z.x == 0.0 && std::fabs(z.y) >= 1.0) {
    Undefined(0.0, 0.0);
    return;
  }
  double x = z.x, y = z.y;
  // atan is odd: points left of the imaginary axis are mirrored through the origin and both parts
  // negated afterwards, so the formula only meets x >= 0.
  bool const negative = x < 0;
  if (negative) {
    x = -x;
    y = -y;
  }
  double w = std::atan(2 * x / (1 - x * x - y * y));
  // atan alone returns the wrong half once 1 - x * x - y * y is negative. For 2 + i it gives
  // atan(-1) = -pi/4; adding pi makes 3 pi/4, and the final halving 3 pi/8, about 1.178.
  if (w < 0) w += kPi;
  double l = std::log(((1 + y) * (1 + y) + x * x) / ((y - 1) * (y - 1) + x * x)) / 4;
  if (negative) {
    w = -w;
    l = -l;
  }
  push_complex(w / (2 * a), l);
}

void f_atan2(argument*) {
  // The second argument lies on top of the stack and is popped first. Only the real parts count.
  Z const x = PopComplex();
  Z const y = PopComplex();
  if (x.x == 0.0 && y.x == 0.0) {
    set_undefined();
    push_integer(0);
    return;
  }
  push_complex(std::atan2(y.x, x.x) / ang2rad, 0.0);
}

void f_asinh(argument*) {
  Z const z = PopComplex();
  double const a = ang2rad;
  if (z.y == 0.0) {
    push_complex(std::log(z.x + std::sqrt(z.x * z.x + 1)) / a, 0.0);
  } else if (z.x == 0.0) {
    if (std::fabs(z.y) <= 1.0)
      push_complex(0.0, std::asin(z.y) / a);
    else
      Undefined(0.0, 0.0);
  } else {
    // Odd: left of the imaginary axis from the mirrored point, where the
    // formula's real part (never negative) is the right one.
    double const s = z.x < 0 ? -1.0 : 1.0;
    double const x = s * z.x, y = s * z.y;
    // Like Halves, but with the distances to i and -i.
    double const p = std::sqrt((1 - y) * (1 - y) + x * x) / 2;
    double const q = std::sqrt((1 + y) * (1 + y) + x * x) / 2;
    push_complex(s * Arcosh(p + q) / a, -s * std::asin(p - q) / a);
  }
}

void f_acosh(argument*) {
  Z const z = PopComplex();
  double const a = ang2rad;
  if (z.y == 0.0 && std::fabs(z.x) <= 1.0) {
    push_complex(0.0, std::acos(z.x) / a);
  } else if (z.y == 0.0) {
    push_complex(std::log(z.x + std::sqrt(z.x * z.x - 1)) / a, 0.0);
  } else {
    PQ const h = Halves(z.x, z.y);
    // The real part is never negative; the sign of y goes to the imaginary part.
    double const s = z.y < 0 ? -1.0 : 1.0;
    push_complex(Arcosh(h.alpha) / a, s * std::acos(h.p - h.q) / a);
  }
}

void f_atanh(argument*) {
  Z const z = PopComplex();
  double const a = ang2rad;
  if (z.x == 0.0) {
    push_complex(0.0, std::atan(z.y) / a);
    return;
  }
  if (z.y == 0.0 && std::fabs(z.x) >= 1.0) {
    Undefined(0.0, 0.0);
    return;
  }
  // The formula is that of f_atan with the axes exchanged. The point is turned so that Y is never
  // negative, and for y > 0 both parts are negated again below. For z = 0.5, l is log(2.25 / 0.25)
  // / 4, about 0.549.
  double const X = z.y <= 0 ? z.x : -z.x;
  double const Y = z.y <= 0 ? -z.y : z.y;
  double w = std::atan(2 * Y / (1 - Y * Y - X * X));
  if (w < 0) w += kPi;
  double l = std::log(((1 + X) * (1 + X) + Y * Y) / ((X - 1) * (X - 1) + Y * Y)) / 4;
  if (z.y > 0) {
    w = -w;
    l = -l;
  }
  push_complex(l, -w / (2 * a));
}

void f_erf(argument*) { push_complex(std::erf(PopReal()), 0.0); }
void f_erfc(argument*) { push_complex(std::erfc(PopReal()), 0.0); }
void f_lgamma(argument*) {
  int sign = 0;
  // The sign is dropped, so the result is the logarithm of the absolute value of gamma.
  push_complex(lgamma_r(PopReal(), &sign), 0.0);
}

void f_gamma(argument*) {
  int sign = 0;
  double const g = lgamma_r(PopReal(), &sign);
  // Beyond this exp would come close to overflow; the poles at 0 and the negative integers, where
  // lgamma_r is infinite, end here too.
  if (g > 709.1962086421661) {
    set_undefined();
    push_integer(0);
    return;
  }
  // The sign restores what the logarithm lost: gamma(-0.5) is -exp(1.2655), about -3.545.
  push_complex(sign * gp_exp(g), 0.0);
}

// erfc of the negated argument keeps small results accurate far to the left, where 0.5 + 0.5 * erf
// would cancel.
void f_normal(argument*) { push_complex(0.5 * std::erfc(-PopReal() * 0.7071067811865476), 0.0); }

namespace {

// The L'Ecuyer generator's seeds; process-wide, they survive from chart to chart.
int gSeed1 = 0, gSeed2 = 0;
bool gSeeded = false;

}  // namespace

void reset_random_seeds() {
  gSeed1 = gSeed2 = 1234567890;
  gSeeded = true;
}

// The seeds are set again by the next f_rand call, so each fresh state starts the same sequence.
void unset_random_seeds() {
  gSeed1 = gSeed2 = 0;
  gSeeded = false;
}

namespace {

reset_step const random_seeds_reset(reset_kind::fresh, reset_rank::environment, unset_random_seeds);

}  // namespace

void f_rand(argument*) {
  gp_value v;
  pop_or_convert_from_string(&v);
  double const re = v.type == INT ? v.v.int_val : v.v.cmplx_val.real;
  double const im = v.type == INT ? 0.0 : v.v.cmplx_val.imag;
  // A negative argument restarts the default sequence, zero draws the next number, and a positive
  // one seeds from its real and imaginary parts.
  if (re < 0 || !gSeeded) reset_random_seeds();
  if (re > 0) {
    if (re >= 2147483647.0 || im >= 2147483647.0) int_error(NO_CARET, "Illegal seed value");
    gSeed1 = int_from_double(re);
    gSeed2 = int_from_double(im);
    if (gSeed2 == 0) gSeed2 = gSeed1;
  }
  // Products stay below 2^31 by Schrage's splitting; 64 bits make it plain.
  long long s1 = gSeed1, s2 = gSeed2;
  long long k = s1 / 53668;
  // Computes 40014 * s1 modulo 2147483563, which is 40014 * 53668 + 12211; the second generator
  // works alike with its own constants.
  s1 = 40014 * (s1 - k * 53668) - k * 12211;
  if (s1 < 0) s1 += 2147483563;
  k = s2 / 52774;
  s2 = 40692 * (s2 - k * 52774) - k * 3791;
  if (s2 < 0) s2 += 2147483399;
  gSeed1 = static_cast<int>(s1);
  gSeed2 = static_cast<int>(s2);
  long long z = s1 - s2;
  // Brings z into 1 to 2147483562, so the result lies strictly between 0 and 1. Seeds 1 and 1 give
  // 40014 - 40692 = -678, which wraps to 2147482884 and yields about 0.9999997.
  if (z < 1) z += 2147483562;
  push_complex(static_cast<double>(z) * 4.656613057e-10, 0.0);
}

namespace {

template <int std::tm::*Field>
void TimeField() {
  std::tm t{};
  ggmtime(&t, PopReal());
  push_complex(t.*Field, 0.0);
}

}  // namespace

void f_tmsec(argument*) { TimeField<&std::tm::tm_sec>(); }
void f_tmmin(argument*) { TimeField<&std::tm::tm_min>(); }
void f_tmhour(argument*) { TimeField<&std::tm::tm_hour>(); }
void f_tmmday(argument*) { TimeField<&std::tm::tm_mday>(); }
void f_tmmon(argument*) { TimeField<&std::tm::tm_mon>(); }
void f_tmyear(argument*) { TimeField<&std::tm::tm_year>(); }
void f_tmwday(argument*) { TimeField<&std::tm::tm_wday>(); }
void f_tmyday(argument*) { TimeField<&std::tm::tm_yday>(); }

void f_exists(argument*) {
  value_holder name;
  pop(name.get());
  if (name->type != STRING || !name->v.string_val) {
    push_integer(0);
    return;
  }
  udv_entry const* const v = add_udv_by_name(name->v.string_val);
  // The flag in the entry decides, not whether the lookup returned one.
  push_integer(v->udv_undef ? 0 : 1);
}

}  // namespace zplot
