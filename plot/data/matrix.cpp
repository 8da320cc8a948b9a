/*
 * Solves small dense linear problems in place: least squares on tall matrices and square systems
 * by LU. Givens turns C into R, leaving its rotations below the diagonal, and Invert_RtR can take
 * that same matrix because it reads just the upper triangle. lu_decomp must run before
 * lu_backsubst, which needs both the overwritten matrix and the row exchanges in indx. Singular
 * input is reported through the error calls, and the long loops call check_deadline as they go.
 */
#include "plot/data/matrix.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "plot/data/fit.h"
#include "plot/language/alloc.h"
#include "plot/language/error.h"
#include "plot/language/run_scope.h"

namespace zplot {

namespace {

double Sign(double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; }

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

// The rotation kept in place of the element it zeroed.
struct rotation {
  double gamma, sigma;
};

// Rebuilds a rotation from the single number Givens stored. A magnitude below 1 is sigma itself, a
// larger one is 1/gamma carrying sigma's sign, and exactly 1 stands for gamma 0. For -1.667 this
// gives gamma 0.6 and sigma -0.8.
rotation FromStored(double rho) {
  if (rho == 1.0) return {0.0, 1.0};
  if (std::fabs(rho) < 1.0) return {std::sqrt(1.0 - rho * rho), rho};
  double const gamma = 1.0 / std::fabs(rho);
  return {gamma, Sign(rho) * std::sqrt(1.0 - gamma * gamma)};
}

}  // namespace

double* vec(int n) {
  if (n < 1) return nullptr;
  return static_cast<double*>(gp_alloc_array(static_cast<std::size_t>(n), sizeof(double), "vec"));
}

double** matr(int rows, int cols) {
  if (rows < 1 || cols < 1) return nullptr;
  auto const r = static_cast<std::size_t>(rows);
  auto* const m = static_cast<double**>(gp_alloc_array(r, sizeof(double*), "matrix row pointers"));
  double* block = nullptr;
  try {
    block = static_cast<double*>(
        gp_alloc_array(r, static_cast<std::size_t>(cols) * sizeof(double), "matrix elements"));
  } catch (...) {
    std::free(m);
    throw;
  }
  for (std::size_t i = 0; i < r; ++i) m[i] = block + i * static_cast<std::size_t>(cols);
  return m;
}

void free_matr(double** m) {
  if (!m) return;
  // The elements are one block that starts at row 0, so m[0] must still be the pointer matr put
  // there; swapping row pointers would free the wrong address.
  std::free(m[0]);
  std::free(m);
}

double* redim_vec(double** v, int n) {
  if (n < 1) {
    std::free(*v);
    *v = nullptr;
    return nullptr;
  }
  *v = static_cast<double*>(gp_realloc_array(*v, static_cast<std::size_t>(n), sizeof(double), "vec"));
  return *v;
}

void Givens(double** C, double* d, double* x, double* r, int N, int n, bool work) {
  for (int j = 0; j < n; ++j) {
    check_deadline();
    for (int i = j + 1; i < N; ++i) {
      // Skipping leaves 0 in place, which the undo pass below reads as "no rotation here".
      if (C[i][j] == 0.0) continue;
      double w, gamma, sigma, rho;
      // A diagonal element that is negligible beside C[i][j] gets a plain exchange of the two rows
      // with one sign change, which avoids dividing by a w built from it.
      if (std::fabs(C[i][j]) * kEpsilon > std::fabs(C[j][j])) {
        w = -C[i][j];
        gamma = 0.0;
        sigma = 1.0;
        rho = 1.0;
      } else {
        // w takes the sign of the diagonal, so gamma stays positive and its sign need not be
        // stored. With 3 on the diagonal and 4 below, w is 5, gamma 0.6, sigma -0.8 and rho
        // -1/0.6.
        w = Sign(C[j][j]) * std::sqrt(C[j][j] * C[j][j] + C[i][j] * C[i][j]);
        if (w == 0.0) error_ex("w = 0 in Givens();  Cjj = %g,  Cij = %g", C[j][j], C[i][j]);
        gamma = C[j][j] / w;
        sigma = -C[i][j] / w;
        rho = gamma > std::fabs(sigma) ? sigma : Sign(sigma) / gamma;
      }
      C[j][j] = w;
      C[i][j] = rho;
      double* const row_j = C[j];
      double* const row_i = C[i];
      for (int k = j + 1; k < n; ++k) {
        double const a = row_j[k];
        double const b = row_i[k];
        row_j[k] = gamma * a - sigma * b;
        row_i[k] = sigma * a + gamma * b;
      }
      if (d) {
        double const a = d[j];
        double const b = d[i];
        d[j] = gamma * a - sigma * b;
        d[i] = sigma * a + gamma * b;
      }
    }
  }
  if (!d) return;

  // Back substitution from the last row up. The system is R x = -d, which is why s starts at +d[j]
  // and the quotient is negated.
  for (int j = n - 1; j >= 0; --j) {
    double s = d[j];
    for (int k = j + 1; k < n; ++k) s += C[j][k] * x[k];
    if (C[j][j] == 0.0) error_ex("Singular matrix in Givens()");
    x[j] = -s / C[j][j];
    r[j] = 0.0;
  }
  for (int i = n; i < N; ++i) r[i] = d[i];

  if (!work) return;
  // Rotations are undone in the reverse of the order they were applied, each with its transpose;
  // another order would not give back the residuals in the original row order.
  for (int j = n - 1; j >= 0; --j) {
    check_deadline();
    for (int i = N - 1; i >= 0; --i) {
      // Only the places below the diagonal hold rotations.
      if (i <= j) continue;
      double const rho = C[i][j];
      if (rho == 0.0) continue;
      rotation const g = FromStored(rho);
      double const a = r[j];
      double const b = r[i];
      r[j] = g.gamma * a + g.sigma * b;
      r[i] = -g.sigma * a + g.gamma * b;
    }
  }
}

void Invert_RtR(double** R, double** I, int n) {
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < i; ++j) I[i][j] = 0.0;
    I[i][i] = 1.0;
    if (R[i][i] == 0.0) error_ex("Singular matrix in Invert_RtR");
  }
  for (int j = 0; j < n; ++j) {
    check_deadline();
    for (int i = j; i < n; ++i) {
      double s = I[i][j];
      for (int k = j; k < i; ++k) s -= R[k][i] * I[k][j];
      I[i][j] = s / R[i][i];
    }
  }
  for (int j = 0; j < n; ++j) {
    check_deadline();
    for (int i = n - 1; i >= j; --i) {
      double s = I[i][j];
      for (int k = i + 1; k < n; ++k) s -= R[i][k] * I[k][j];
      I[i][j] = s / R[i][i];
    }
  }
}

void lu_decomp(double** a, int n, int* indx, double* d) {
  struct owned {
    double* p;
    ~owned() { std::free(p); }
  } const scale{vec(n)};
  double* const vv = scale.p;
  *d = 1.0;
  for (int i = 0; i < n; ++i) {
    double large = 0.0;
    for (int j = 0; j < n; ++j) large = std::fmax(large, std::fabs(a[i][j]));
    if (large == 0.0) int_error(NO_CARET, "Singular matrix in LU-DECOMP");
    // Pivots are compared relative to the largest element of their row, so a row scaled by a large
    // factor gains no advantage.
    vv[i] = 1.0 / large;
  }
  for (int j = 0; j < n; ++j) {
    check_deadline();
    for (int i = 0; i < j; ++i) {
      double s = a[i][j];
      for (int k = 0; k < i; ++k) s -= a[i][k] * a[k][j];
      a[i][j] = s;
    }
    double largest = 0.0;
    int pivot = j;
    for (int i = j; i < n; ++i) {
      double s = a[i][j];
      for (int k = 0; k < j; ++k) s -= a[i][k] * a[k][j];
      a[i][j] = s;
      double const weight = vv[i] * std::fabs(s);
      if (weight >= largest) {
        largest = weight;
        pivot = i;
      }
    }
    if (pivot != j) {
      for (int k = 0; k < n; ++k) {
        double const t = a[pivot][k];
        a[pivot][k] = a[j][k];
        a[j][k] = t;
      }
      *d = -*d;
      // Row j's own scale is finished with, so it is overwritten rather than exchanged.
      vv[pivot] = vv[j];
    }
    indx[j] = pivot;
    // A zero pivot becomes tiny instead of stopping the decomposition, which keeps the divisions
    // here and in lu_backsubst finite.
    if (a[j][j] == 0.0) a[j][j] = 1e-30;
    if (j < n - 1) {
      double const inverse = 1.0 / a[j][j];
      for (int i = j + 1; i < n; ++i) a[i][j] *= inverse;
    }
  }
}

void lu_backsubst(double** a, int n, int const* indx, double* b) {
  // Index of the first nonzero right-hand value met; until then the elimination sums would be zero
  // and are skipped. The exchanges from indx are applied to b in the same pass.
  int first = -1;
  for (int i = 0; i < n; ++i) {
    int const p = indx[i];
    double s = b[p];
    b[p] = b[i];
    if (first >= 0) {
      for (int k = first; k < i; ++k) s -= a[i][k] * b[k];
    } else if (s != 0.0) {
      first = i;
    }
    b[i] = s;
  }
  for (int i = n - 1; i >= 0; --i) {
    double s = b[i];
    for (int k = i + 1; k < n; ++k) s -= a[i][k] * b[k];
    b[i] = s / a[i][i];
  }
}

}  // namespace zplot
