#pragma once
// A cubic B-spline over knot and coefficient arrays: n coefficients, n + 4 knots, value =
// sum c_i B_i(x) on [t_3, t_n] (the convention of the published fits in data/superfluid).

#include <cstddef>
#include <span>

namespace helium::superfluid {

struct CubicBSpline {
  std::span<const double> knots;
  std::span<const double> coefficients;

  constexpr double lowestArgument() const { return knots[3]; }
  constexpr double highestArgument() const { return knots[coefficients.size()]; }
  // De Boor's evaluation. Inside the span the interval is half-open, [t_k, t_k+1): at an inner
  // knot both come from the piece above it, at the last knot from the last piece of nonzero
  // length. NaN outside [lowestArgument(), highestArgument()].
  double valueAt(double x) const;
  double slopeAt(double x) const;

 private:
  std::size_t intervalOf(double x) const;
};

}  // namespace helium::superfluid
