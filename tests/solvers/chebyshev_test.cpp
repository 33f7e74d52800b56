// The piecewise Chebyshev tables: smooth functions tabulated to the last digits over pieces that
// respect the break points, and the evaluation of a subset of the columns giving the same bits as
// the evaluation of all of them.

#include "solvers/chebyshev.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace helium::solvers {
namespace {

// Three columns of different character: an exponential, a kink at x = 1 (smooth on either
// side) and a rapid oscillation, so that the break and the oscillation force pieces.
ChebyshevTable<3>::Values sample(double x) {
  return {std::exp(x), std::abs(x - 1.0) * std::cos(x), std::sin(40.0 * x)};
}

TEST(ChebyshevTable, TabulatesToTheLastDigitsAndEvaluatesColumnSubsetsToTheSameBits) {
  const ChebyshevTable<3> table(sample, 0.0, 2.0, {1.0});
  ASSERT_TRUE(table.ok());
  EXPECT_GT(table.pieceCount(), 2u);
  for (double x = 0.0; x <= 2.0; x += 0.0137) {
    SCOPED_TRACE(x);
    const ChebyshevTable<3>::Values all = table.at(x);
    const ChebyshevTable<3>::Values expected = sample(x);
    // 3e-13 of each column's largest value on its piece is the tables' convergence target.
    EXPECT_NEAR(all[0], expected[0], 1e-12 * std::exp(2.0));
    EXPECT_NEAR(all[1], expected[1], 1e-12);
    EXPECT_NEAR(all[2], expected[2], 1e-12);
    for (std::size_t first = 0; first < 3; ++first) {
      const ChebyshevTable<3>::Values some = table.at(x, first);
      for (std::size_t i = 0; i < 3; ++i) {
        if (i < first) {
          EXPECT_EQ(some[i], 0.0);
        } else {
          EXPECT_EQ(some[i], all[i]) << "column " << i << " from " << first;
        }
      }
    }
    // The value of valueAndSlope agrees with the recurrence, its slope with the function's.
    const std::array<double, 2> e = table.valueAndSlope(0, x);
    EXPECT_NEAR(e[0], all[0], 1e-13 * std::exp(2.0));
    EXPECT_NEAR(e[1], std::exp(x), 1e-10 * std::exp(2.0));
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_EQ(table.valueAt(i, x), table.valueAndSlope(i, x)[0]);
  }
}

}  // namespace
}  // namespace helium::solvers
