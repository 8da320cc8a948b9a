/*
 * Turns a range into a tic step by splitting it into a power of the base and a remaining factor,
 * then choosing a round multiple of that power by how the guide compares with the factor.
 */
#include "plot/render/tic_step.h"

#include <cmath>

namespace zplot {

double quantize_normal_tics(double r, double guide) {
  double const p = std::floor(std::log10(r));
  // Repeated multiplication, as powers of ten from pow differ in the last bit.
  double unit = 1.0;
  for (int i = 0; i < std::fabs(p); ++i) unit *= 10.0;
  if (p < 0) unit = 1.0 / unit;
  double const x = r / unit;
  // Range 100 with guide 20 gives x = 1 and n = 20, so 0.2 is chosen and the step is 20.
  double const n = guide / x;
  double factor;
  if (n > 40)
    factor = 0.05;
  else if (n > 20)
    factor = 0.1;
  else if (n > 10)
    factor = 0.2;
  else if (n > 4)
    factor = 0.5;
  else if (n > 2)
    factor = 1;
  else if (n > 0.5)
    factor = 2;
  else
    factor = std::ceil(x);
  return unit * factor;
}

double quantize_duodecimal_tics(double r, double guide) {
  double const p = std::floor(std::log(r) / std::log(12.0));
  double const unit = std::pow(12.0, p);
  double const x = r / unit;
  // Range 24 with guide 12: unit 12, x = 2, n = 6, so the step is 12 / 4 = 3.
  double const n = guide / x;
  if (n > 24) return unit / 24;
  if (n > 12) return unit / 12;
  if (n > 6) return unit / 6;
  if (n > 4) return unit / 4;
  if (n > 2) return unit / 2;
  if (n > 1) return unit;
  if (n > 0.5) return 2 * unit;
  if (n > 1.0 / 3) return 3 * unit;
  return std::ceil(x) * unit;
}

}  // namespace zplot
