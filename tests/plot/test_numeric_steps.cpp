// The tridiagonal solver and the round tic steps others build on.
#include <gtest/gtest.h>

#include <cmath>

#include "plot/data/tridiag.h"
#include "plot/render/tic_step.h"

namespace {

TEST(TriDiag, SolvesASystemAndRefusesAZeroPivot) {
  // 2x + y = 3, x + 3y + z = 5, y + 2z = 3: x = y = z = 1.
  double m[3][3] = {{0, 2, 1}, {1, 3, 1}, {1, 2, 0}};
  double r[3] = {3, 5, 3};
  double x[3] = {};
  ASSERT_TRUE(zplot::solve_tri_diag(m, r, x, 3));
  for (double v : x) EXPECT_NEAR(v, 1.0, 1e-15);

  double singular[2][3] = {{0, 0, 1}, {1, 1, 0}};
  double r2[2] = {1, 1};
  double x2[2] = {};
  EXPECT_FALSE(zplot::solve_tri_diag(singular, r2, x2, 2));

  // A NaN pivot is not zero: the answer is NaN, not a refusal.
  double nan_pivot[1][3] = {{0, NAN, 0}};
  double r3[1] = {1};
  double x3[1] = {};
  EXPECT_TRUE(zplot::solve_tri_diag(nan_pivot, r3, x3, 1));
  EXPECT_TRUE(std::isnan(x3[0]));
}

TEST(TicStep, NormalAndDuodecimalSteps) {
  struct Case {
    double range, guide, normal;
  } const cases[] = {{10, 20, 2}, {20, 20, 5}, {7, 20, 1}, {100, 20, 20}, {0.3, 20, 0.05}, {1e6, 4, 1e6}, {1e6, 5, 5e5}};
  for (auto const& c : cases) EXPECT_DOUBLE_EQ(zplot::quantize_normal_tics(c.range, c.guide), c.normal) << c.range;
  // 24 hours with guide 20: unit 12, x 2, n 10 gives unit / 6.
  EXPECT_DOUBLE_EQ(zplot::quantize_duodecimal_tics(24, 20), 2);
  EXPECT_DOUBLE_EQ(zplot::quantize_duodecimal_tics(12, 1), 24);
}

}  // namespace
