#pragma once

// A plain tridiagonal solver, shared by the curve smoothing and the contour
// splines.
#include "LT/LExport.h"

namespace zplot {

// m holds n rows of (sub-diagonal, diagonal, super-diagonal); row 0's
// sub-diagonal and row n-1's super-diagonal are ignored. Gaussian elimination
// without pivoting; m and r are overwritten. False as soon as a pivot is
// exactly zero (a NaN pivot is not).
LT_HIDDEN bool solve_tri_diag(double (*m)[3], double* r, double* x, int n);

}  // namespace zplot
