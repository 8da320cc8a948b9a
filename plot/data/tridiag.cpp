/*
 * Forward elimination makes m upper triangular, then back substitution fills x from the last entry
 * up; an empty system counts as solved and leaves x untouched.
 */
#include "plot/data/tridiag.h"

namespace zplot {

bool solve_tri_diag(double (*m)[3], double* r, double* x, int n) {
  if (n < 1) return true;
  for (int i = 1; i < n; ++i) {
    if (m[i - 1][1] == 0) return false;
    double const t = m[i][0] / m[i - 1][1];
    m[i][1] -= m[i - 1][2] * t;
    r[i] -= r[i - 1] * t;
  }
  if (m[n - 1][1] == 0) return false;
  x[n - 1] = r[n - 1] / m[n - 1][1];
  for (int i = n - 2; i >= 0; --i) {
    if (m[i][1] == 0) return false;
    x[i] = (r[i] - x[i + 1] * m[i][2]) / m[i][1];
  }
  return true;
}

}  // namespace zplot
