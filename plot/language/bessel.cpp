// Bessel functions of the first and second kind, orders 0 and 1, as
// rational approximations: P(x*x)/Q(x*x) below 8, the asymptotic form with
// z = 8/x above. Coefficients from the constant term up, fitted in high
// precision; every denominator ends with 1.0 and J0(0) is exactly 1.
#include <cmath>

#include "plot/language/error.h"
#include "plot/language/functions.h"

namespace zplot {

namespace {

// The first entry equals that of qjzero. At x = 0 Horner returns just these two, so the quotient
// is 1; change them only together.
constexpr double pjzero[] = {4.889237000621639e+20,   -1.1684946773654649e+20, 6.3240614552150959e+18,
                             -1.3550755338776464e+17, 1421003146434620.0,      -8008349702229.5797,
                             24826236649.266907,      -40092505.810663454,     26571.491961502459};
constexpr double qjzero[] = {4.889237000621639e+20, 5.3814572789944876e+18, 29992961492407514.0,
                             111884041917732.81,    310030089743.64311,     665690751.94126272,
                             1108823.4407463838,    1358.4830615827785,     1.0};
// The first entry is half that of qjone, which gives J1 its slope of 1/2 at the origin once the
// quotient is multiplied by x.
constexpr double pjone[] = {5.7687212491650076e+20, -6.6222757348418915e+19, 2.2990114949430878e+18,
                            -35615055957180239.0,   288626689080369.64,      -1312484835471.5762,
                            3385260576.5148732,     -4655641.5369968133,     2676.818665472793};
constexpr double qjone[] = {1.1537442498330015e+21, 1.177251653228736e+19, 60502921875212756.0,
                            206826267437813.31,     521283917366.86014,    1008643763.0387626,
                            1495613.7005635081,     1602.7839407622162,    1.0};
constexpr double pyzero[] = {-2.7239417647392929e+19, 6.5243630328329935e+19, -5.1965878879651492e+18,
                             1.362278642439677e+17,   -1632391296008516.8,    10152300963774.133,
                             -34009218757.226939,     58519239.465876592,     -40906.535346799008};
constexpr double qyzero[] = {3.6907632011496144e+20, 4.1534819556192485e+18, 23715497570242935.0,
                             90847775303767.087,     259270836142.23202,     575508541.24653631,
                             996051.69813266032,     1277.7260751022749,     1.0};
// One entry shorter than the other tables for small x; Horner takes the length from the array
// type, so no count needs to be kept in step.
constexpr double pyone[] = {-2.8893386299968026e+19, 7.6570204224120796e+18, -3.4001626986741438e+17,
                            5844108161572593.8,      -48039014216178.531,    202404147066.12969,
                            -423398707.97267449,     350889.27514987049};
constexpr double qyone[] = {1.4737230979369478e+20, 1.7977992272441611e+18, 11191260225102336.0,
                            47051793347654.16,      148554911383.04673,     368411272.55678894,
                            721638.86446386032,     1067.4502802616751,     1.0};
// Numerator and denominator start with the same constant, so for large x, where w nears 0, the
// quotient tends to 1 and the plain damped cosine is left.
constexpr double ppzero[] = {24265.830426307929, 43397.519304718671, 21909.306019128063,
                             3554.7698045442009, 155.1749055008124,  0.88901423228834978};
constexpr double qpzero[] = {24265.830426307929, 43424.178542247565, 21956.348826650272,
                             3577.7557720392943, 158.59041093596491, 1.0};
// The constants have the ratio -1/64; multiplied by z = 8/x this gives the leading correction
// -1/(8x).
constexpr double pqzero[] = {-96.0164498557403,   -196.73068283867997, -116.42964492099964,
                             -22.859061390662125, -1.256700244307896,  -0.0087685658955408264};
constexpr double qqzero[] = {6145.0527907673796, 12647.023340262748, 7564.5584687931664,
                             1526.9496903793935, 91.648433374350045, 1.0};
constexpr double ppone[] = {37499.79320314685,  65846.332959881617, 32441.879363555757,
                            5092.0507158840723, 213.21181950170464, 1.2587479389961485};
constexpr double qpone[] = {37499.79320314685,  65777.668787756731, 32322.756997257734,
                            5035.0848299875377, 204.97580854667547, 1.0};
// Here the ratio of the constants is 3/64, a leading correction of 3/(8x).
constexpr double pqone[] = {377.67298375439944, 762.67745703345699, 443.42941769694785,
                            85.289418016453389, 4.6177349800768894, 0.035263200069139351};
constexpr double qqone[] = {8057.0236534271882, 16304.875735545473, 9528.0335065866892,
                            1857.4326091062682, 105.02139605996421, 1.0};

// Evaluates from the highest coefficient down: for {a, b, c} it forms c, then c * x + b, then (c *
// x + b) * x + a. Callers pass the squared variable, so the tables hold even powers only.
template <int N>
double Horner(double const (&c)[N], double x) {
  double r = c[N - 1];
  for (int i = N - 2; i >= 0; --i) r = r * x + c[i];
  return r;
}

constexpr double kTwoOverPi = 0.6366197723675814;

double J0(double x) {
  // J0 is even, so the sign can be dropped.
  x = std::fabs(x);
  if (x < 8.0) return Horner(pjzero, x * x) / Horner(qjzero, x * x);
  // z and w lie between 0 and 1 on this branch, the range the second set of tables serves. The
  // phase shift is pi/4.
  double const z = 8.0 / x, w = z * z, xi = x - 0.7853981633974483;
  return std::sqrt(kTwoOverPi / x) * (Horner(ppzero, w) / Horner(qpzero, w) * std::cos(xi) -
                                      z * Horner(pqzero, w) / Horner(qqzero, w) * std::sin(xi));
}

double J1(double x) {
  // J1 is odd: it is worked out for |x| and the sign is put back at the end, so J1(-2) is -J1(2).
  double const ax = std::fabs(x);
  double r;
  if (ax < 8.0) {
    r = ax * Horner(pjone, ax * ax) / Horner(qjone, ax * ax);
  } else {
    // Order 1 shifts the phase by 3 pi/4 instead of pi/4.
    double const z = 8.0 / ax, w = z * z, xi = ax - 2.356194490192345;
    r = std::sqrt(kTwoOverPi / ax) *
        (Horner(ppone, w) / Horner(qpone, w) * std::cos(xi) - z * Horner(pqone, w) / Horner(qqone, w) * std::sin(xi));
  }
  return x < 0 ? -r : r;
}

double Y0(double x) {
  // The quotient covers only the smooth part; the logarithmic term is added apart because no
  // rational function follows it near 0, where Y0 falls to minus infinity. Needs x >= 0, which
  // Bessel checks before the call.
  if (x < 8.0) return Horner(pyzero, x * x) / Horner(qyzero, x * x) + kTwoOverPi * J0(x) * std::log(x);
  double const z = 8.0 / x, w = z * z, xi = x - 0.7853981633974483;
  // Same tables as J0 with sine and cosine exchanged and the sign turned, so new coefficients
  // there change both functions.
  return std::sqrt(kTwoOverPi / x) * (Horner(ppzero, w) / Horner(qpzero, w) * std::sin(xi) +
                                      z * Horner(pqzero, w) / Horner(qqzero, w) * std::cos(xi));
}

double Y1(double x) {
  // Besides the logarithm, the pole -2/(pi x) is taken out of the fit; it rules near 0, where
  // Y1(0.01) is about -63.7.
  if (x < 8.0) return x * Horner(pyone, x * x) / Horner(qyone, x * x) + kTwoOverPi * (J1(x) * std::log(x) - 1.0 / x);
  double const z = 8.0 / x, w = z * z, xi = x - 2.356194490192345;
  return std::sqrt(kTwoOverPi / x) *
         (Horner(ppone, w) / Horner(qpone, w) * std::sin(xi) + z * Horner(pqone, w) / Horner(qqone, w) * std::cos(xi));
}

double PopBesselArgument() {
  value_holder v;
  pop(v.get());
  // A tiny imaginary part, as left by rounding, is dropped: with the default tolerance of 1e-8, 3
  // + 1e-9i is read as 3, while 3 + 1e-7i is an error.
  if (v->type == CMPLX && std::fabs(v->v.cmplx_val.imag) > zero)
    int_error(NO_CARET, "can only do bessel functions of reals");
  return real(v.get());
}

template <double (*F)(double), bool kPositiveOnly>
void Bessel() {
  double const x = PopBesselArgument();
  // Only the second kind is barred from negative arguments. A value is pushed even then, since the
  // expression still expects one result on the stack.
  if (kPositiveOnly && x < 0) {
    set_undefined();
    push_complex(0.0, 0.0);
    return;
  }
  push_complex(F(x), 0.0);
}

}  // namespace

void f_besj0(argument*) { Bessel<J0, false>(); }
void f_besj1(argument*) { Bessel<J1, false>(); }
void f_besy0(argument*) { Bessel<Y0, true>(); }
void f_besy1(argument*) { Bessel<Y1, true>(); }

}  // namespace zplot
