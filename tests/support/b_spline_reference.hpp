#pragma once
// The Cox-de Boor recursion for B-spline basis functions and the slope of a cubic one, written
// plainly so that tests check the library's spline evaluation against an independent one.

#include <cstddef>
#include <span>

namespace helium::test_support {

// B_{i,k}(x) on knots t (degree k), 0 outside [t_i, t_{i+k+1}).
inline double basis(std::span<const double> t, std::size_t i, std::size_t k, double x) {
  if (k == 0) return t[i] <= x && x < t[i + 1] ? 1.0 : 0.0;
  double value = 0.0;
  if (t[i + k] > t[i]) value += (x - t[i]) / (t[i + k] - t[i]) * basis(t, i, k - 1, x);
  if (t[i + k + 1] > t[i + 1]) {
    value += (t[i + k + 1] - x) / (t[i + k + 1] - t[i + 1]) * basis(t, i + 1, k - 1, x);
  }
  return value;
}

// d/dx B_{i,3}(x).
inline double cubicBasisSlope(std::span<const double> t, std::size_t i, double x) {
  double value = 0.0;
  if (t[i + 3] > t[i]) value += 3.0 / (t[i + 3] - t[i]) * basis(t, i, 2, x);
  if (t[i + 4] > t[i + 1]) value -= 3.0 / (t[i + 4] - t[i + 1]) * basis(t, i + 1, 2, x);
  return value;
}

}  // namespace helium::test_support
