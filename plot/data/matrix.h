#pragma once

// The engine's small matrix library: vectors and row-pointer matrices on the
// engine's allocator, least squares by Givens rotations, the inverse of RᵀR,
// and LU decomposition with back substitution. A matrix is an array of row
// pointers into one block of rows x columns doubles.
#include "LT/LExport.h"

namespace zplot {

// n doubles, or null when n < 1.
LT_HIDDEN double* vec(int n);
// rows x cols, or null when either is below 1. Release with free_matr.
LT_HIDDEN double** matr(int rows, int cols);
LT_HIDDEN void free_matr(double** m);
// Resizes *v to n doubles (contents kept as far as they fit); n < 1 frees it.
// The new pointer is stored back and returned.
LT_HIDDEN double* redim_vec(double** v, int n);

// Reduces C (N x n, N >= n) to upper triangular R in its first n rows,
// keeping each rotation in the element it zeroes. With d (N values) rotated
// alongside, x (n) gets the least-squares solution of C x = -d and r the
// residual part of d (places n..N-1, zero before); with `work` the stored
// rotations are then undone on r. Ends the fit when C is singular.
LT_HIDDEN void Givens(double** C, double* d, double* x, double* r, int N, int n, bool work);

// I (n x n) gets (RᵀR)^-1 in its lower triangle (j <= i), from the upper
// triangular R in the first n rows of R. Ends the fit when R is singular.
LT_HIDDEN void Invert_RtR(double** R, double** I, int n);

// In-place LU decomposition of the n x n matrix a with implicit row pivoting
// (Crout): indx gets each step's pivot row, d the parity (+1 or -1) of the
// exchanges. An all-zero row is an engine error.
LT_HIDDEN void lu_decomp(double** a, int n, int* indx, double* d);
// Solves a x = b with the result of lu_decomp; b becomes x.
LT_HIDDEN void lu_backsubst(double** a, int n, int const* indx, double* b);

// Owns a matrix made by matr; frees it when it goes, also when an engine
// error unwinds past it.
class LT_HIDDEN matrix_holder {
 public:
  matrix_holder() = default;
  explicit matrix_holder(double** m) : mMatrix(m) {}
  ~matrix_holder() { free_matr(mMatrix); }
  matrix_holder(matrix_holder const&) = delete;
  matrix_holder& operator=(matrix_holder const&) = delete;
  matrix_holder(matrix_holder&& other) noexcept : mMatrix(other.mMatrix) { other.mMatrix = nullptr; }
  void reset(double** m) {
    free_matr(mMatrix);
    mMatrix = m;
  }
  double** get() const { return mMatrix; }
  double* operator[](int i) const { return mMatrix[i]; }

 private:
  double** mMatrix = nullptr;
};

}  // namespace zplot
