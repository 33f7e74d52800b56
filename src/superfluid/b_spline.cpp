#include "superfluid/b_spline.hpp"

#include <algorithm>
#include <array>
#include <limits>

namespace helium::superfluid {

namespace {

constexpr std::size_t degree = 3;

// De Boor's recursion of degree p on interval k from the p + 1 coefficients that act there.
template <std::size_t p>
double deBoor(std::span<const double> knots, std::size_t k, std::array<double, p + 1> d, double x) {
  for (std::size_t r = 1; r <= p; ++r) {
    for (std::size_t j = p; j >= r; --j) {
      const std::size_t i = j + k - p;
      const double alpha = (x - knots[i]) / (knots[i + p + 1 - r] - knots[i]);
      d[j] = (1.0 - alpha) * d[j - 1] + alpha * d[j];
    }
  }
  return d[p];
}

}  // namespace

std::size_t CubicBSpline::intervalOf(double x) const {
  const std::size_t n = coefficients.size();
  // The last k in [3, n - 1] with t_k <= x, stepped back off pieces of zero length (repeated
  // knots at the end).
  const auto above = std::upper_bound(knots.begin() + degree + 1, knots.begin() + n, x);
  auto k = static_cast<std::size_t>(above - knots.begin()) - 1;
  while (knots[k] == knots[k + 1]) --k;
  return k;
}

double CubicBSpline::valueAt(double x) const {
  if (!(x >= lowestArgument() && x <= highestArgument())) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  const std::size_t k = intervalOf(x);
  std::array<double, degree + 1> d{};
  for (std::size_t j = 0; j <= degree; ++j) d[j] = coefficients[j + k - degree];
  return deBoor<degree>(knots, k, d, x);
}

double CubicBSpline::slopeAt(double x) const {
  if (!(x >= lowestArgument() && x <= highestArgument())) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  // The derivative is the quadratic spline on the same knots with coefficients
  // 3 (c_i - c_i-1) / (t_i+3 - t_i); on interval k those of i = k-2..k act.
  const std::size_t k = intervalOf(x);
  std::array<double, degree> d{};
  for (std::size_t j = 0; j < degree; ++j) {
    const std::size_t i = j + k - (degree - 1);
    d[j] = static_cast<double>(degree) * (coefficients[i] - coefficients[i - 1]) /
           (knots[i + degree] - knots[i]);
  }
  return deBoor<degree - 1>(knots, k, d, x);
}

}  // namespace helium::superfluid
