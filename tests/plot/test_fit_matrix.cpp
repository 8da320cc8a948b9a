// The matrix library against numpy.linalg: least squares by Givens
// rotations with the inverse of RᵀR, and LU decomposition with back
// substitution.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "common/TestSupport.h"
#include "plot/data/matrix.h"
#include "plot/language/engine_session.h"

namespace {

using Matrix = std::vector<std::vector<double>>;

// Writes m as a nested Python list, so {{1, 2}} becomes [[1,2,],]; Python accepts the trailing
// commas. Seventeen significant digits carry a double across exactly, so numpy works on the same
// input as the engine.
std::string PythonList(Matrix const& m) {
  std::ostringstream out;
  out.precision(17);
  out << "[";
  for (auto const& row : m) {
    out << "[";
    for (double v : row) out << v << ",";
    out << "],";
  }
  out << "]";
  return out.str();
}

// The numbers numpy prints for the expression, row after row.
std::vector<double> Numpy(std::string const& setup, std::string const& expression) {
  // One script path serves every call and is overwritten each time, so calls must run one after
  // another.
  std::string const script = zrtest::TempDir() + "/oracle.py";
  // np.ravel flattens row by row, so element (i, j) of an n-column result lands at i * n + j, and
  // a scalar such as a determinant still prints one line. repr gives enough digits to read the
  // same double back.
  zrtest::WriteFile(script, "import numpy as np\n" + setup + "\nfor v in np.ravel(" + expression +
                                "): print(repr(float(v)))\n");
  zrtest::CommandResult const r = zrtest::Run("/usr/bin/python3 '" + script + "'");
  EXPECT_EQ(r.status, 0) << r.output;
  std::istringstream in(r.output);
  std::vector<double> out;
  // Reading stops at the first token that is not a number, so a failed script yields a short
  // vector. The tests assert sizes before indexing for that reason.
  for (double v; in >> v;) out.push_back(v);
  return out;
}

// A matrix of the engine's kind holding m.
zplot::matrix_holder Make(Matrix const& m) {
  // The first row sets the width, so m needs at least one row and the others must be equally long.
  zplot::matrix_holder held(zplot::matr(static_cast<int>(m.size()), static_cast<int>(m[0].size())));
  for (std::size_t i = 0; i < m.size(); ++i)
    for (std::size_t j = 0; j < m[i].size(); ++j) held[static_cast<int>(i)][j] = m[i][j];
  return held;
}

// Seven equations in three unknowns with independent columns: RᵀR can be inverted, but no x meets
// every equation, so the residual is not simply zero.
Matrix const kTall = {{1, 2, 0.5}, {-3, 1, 4}, {2, 2, -1}, {0, 7, 1}, {5, -1, 2}, {1e-3, 4, 3}, {2, 0, 0}};
std::vector<double> const kRight = {1, -2, 0.5, 3, 4, -1, 2};

TEST(Matrix, GivensSolvesLeastSquaresAndInvertRtRGivesTheCovariance) {
  int const N = static_cast<int>(kTall.size());
  int const n = 3;
  // PythonList takes a matrix, so the vector goes in as its single row and [0] takes that row out
  // again.
  std::string const setup = "C = np.array(" + PythonList(kTall) + ")\nd = np.array(" + PythonList({kRight}) + "[0])";
  // Givens minimizes |C x + d|, while lstsq minimizes |C x - b|, hence b = -d. The last row shows
  // the sign: 2 * x0 + 2 = 0 gives x0 = -1.
  std::vector<double> const x_expected = Numpy(setup, "np.linalg.lstsq(C, -d, rcond=None)[0]");
  std::vector<double> const residual_expected = Numpy(setup, "C @ np.linalg.lstsq(C, -d, rcond=None)[0] + d");
  std::vector<double> const inverse_expected = Numpy(setup, "np.linalg.inv(C.T @ C)");
  ASSERT_EQ(x_expected.size(), 3u);
  ASSERT_EQ(inverse_expected.size(), 9u);

  // The results live outside the callback because the engine matrices exist only inside it, and
  // comparing makes sense only once run.ok is known.
  std::vector<double> x(3), r(kTall.size()), I_lower(9);
  zplot::run_result const run = zplot::engine_session().run([&] {
    zplot::matrix_holder const C = Make(kTall);
    std::vector<double> d = kRight;
    zplot::Givens(C.get(), d.data(), x.data(), r.data(), N, n, true);
    zplot::matrix_holder const I(zplot::matr(n, n));
    // This must follow Givens, which leaves R in C. Since RᵀR equals CᵀC, the result can be
    // compared with numpy's inverse of CᵀC.
    zplot::Invert_RtR(C.get(), I.get(), n);
    // The inverse is symmetric, so the lower triangle covers it; the slots above the diagonal stay
    // 0 and are not compared.
    for (int i = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j) I_lower[static_cast<std::size_t>(i * n + j)] = I[i][j];
  });
  ASSERT_TRUE(run.ok) << run.error;
  for (int i = 0; i < n; ++i) EXPECT_NEAR(x[static_cast<std::size_t>(i)], x_expected[static_cast<std::size_t>(i)], 1e-12);
  // With the rotations undone, r is the residual C x + d.
  for (int i = 0; i < N; ++i)
    EXPECT_NEAR(r[static_cast<std::size_t>(i)], residual_expected[static_cast<std::size_t>(i)], 1e-12) << i;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j)
      EXPECT_NEAR(I_lower[static_cast<std::size_t>(i * n + j)], inverse_expected[static_cast<std::size_t>(i * n + j)], 1e-12);
}

TEST(Matrix, LuDecompositionSolves) {
  // The leading 0 forces a row exchange, as elimination could not divide by it.
  Matrix const a = {{0, 2, 1, 4}, {3, -1, 2, 0}, {1, 1, 1, 1}, {2, 5, -3, 1}};
  std::vector<double> const b = {1, 2, 3, 4};
  std::string const setup = "a = np.array(" + PythonList(a) + ")\nb = np.array(" + PythonList({b}) + "[0])";
  std::vector<double> const expected = Numpy(setup, "np.linalg.solve(a, b)");
  std::vector<double> const determinant = Numpy(setup, "np.linalg.det(a)");
  ASSERT_EQ(expected.size(), 4u);
  ASSERT_EQ(determinant.size(), 1u);
  std::vector<double> x = b;
  double product = 0;
  zplot::run_result const run = zplot::engine_session().run([&] {
    zplot::matrix_holder const m = Make(a);
    int indx[4];
    double d = 0;
    zplot::lu_decomp(m.get(), 4, indx, &d);
    // Needs the factors and the row order that lu_decomp left in m and indx. x goes in as the
    // right side b and comes out as the solution.
    zplot::lu_backsubst(m.get(), 4, indx, x.data());
    // d is +1 or -1 for the row exchanges; multiplied by the diagonal of the factored m, it must
    // give 51 for this matrix.
    product = d;
    for (int i = 0; i < 4; ++i) product *= m[i][i];
  });
  ASSERT_TRUE(run.ok) << run.error;
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(x[i], expected[i], 1e-12);
  // The parity times the pivots is the determinant.
  EXPECT_NEAR(product, determinant[0], 1e-9);
}

TEST(Matrix, SingularCases) {
  zplot::run_result const zero_row = zplot::engine_session().run([] {
    // A row of zeros is reported as an error, which ends the callback and arrives in the run's
    // error text.
    zplot::matrix_holder const m = Make({{1, 2}, {0, 0}});
    int indx[2];
    double d = 0;
    zplot::lu_decomp(m.get(), 2, indx, &d);
  });
  EXPECT_EQ(zero_row.error, "Singular matrix in LU-DECOMP");

  // A later zero pivot is replaced, not reported.
  zplot::run_result const later = zplot::engine_session().run([] {
    // Elimination leaves 1 - 1 * 1 = 0 as the second pivot. The run still succeeds, so success
    // alone does not prove that a matrix is regular.
    zplot::matrix_holder const m = Make({{1, 1}, {1, 1}});
    int indx[2];
    double d = 0;
    zplot::lu_decomp(m.get(), 2, indx, &d);
    EXPECT_EQ(m[1][1], 1e-30);
  });
  EXPECT_TRUE(later.ok) << later.error;

  zplot::run_result const rank = zplot::engine_session().run([] {
    // The second column is twice the first, so once the first is rotated nothing independent
    // remains for the second diagonal element.
    zplot::matrix_holder const C = Make({{1, 2}, {2, 4}, {3, 6}});
    double d[3] = {1, 1, 1}, x[2], r[3];
    zplot::Givens(C.get(), d, x, r, 3, 2, false);
  });
  EXPECT_EQ(rank.error, "Singular matrix in Givens()");

  zplot::run_result const inverse = zplot::engine_session().run([] {
    // R is already triangular here; its zero at [1][1] is a diagonal element the inversion would
    // have to divide by.
    zplot::matrix_holder const R = Make({{1, 2}, {0, 0}});
    zplot::matrix_holder const I(zplot::matr(2, 2));
    zplot::Invert_RtR(R.get(), I.get(), 2);
  });
  EXPECT_EQ(inverse.error, "Singular matrix in Invert_RtR");

  zplot::run_result const sizes = zplot::engine_session().run([] {
    EXPECT_EQ(zplot::vec(0), nullptr);
    EXPECT_EQ(zplot::matr(0, 3), nullptr);
    double* v = zplot::vec(2);
    v[0] = 4;
    // redim_vec takes the address of v because it updates the pointer as well as returning it.
    // Existing values survive growth, and size 0 leaves v null.
    EXPECT_EQ(zplot::redim_vec(&v, 5)[0], 4);
    EXPECT_EQ(zplot::redim_vec(&v, 0), nullptr);
    EXPECT_EQ(v, nullptr);
  });
  EXPECT_TRUE(sizes.ok) << sizes.error;
}

}  // namespace
