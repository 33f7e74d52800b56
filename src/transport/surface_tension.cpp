#include "transport/surface_tension.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace helium::transport {

namespace {

// The observations' cubic B-spline in T90 (K) to N/m (data/transport/surface_tension.json), whose
// last knot is the critical temperature of the observations. Its last coefficient, the value at
// that temperature, is 5.6e-12 N/m in the fit; it is taken as 0 there.
constexpr std::array<double, 18> knots = {
    0.0,      0.0,      0.0,      0.0,      0.0006482413, 2.004234, 2.1768,   2.1768,   2.178377,
    2.412388, 2.412896, 3.807062, 4.868895, 5.035567,     5.195767, 5.195767, 5.195767, 5.195767};
constexpr std::array<double, 14> coefficients = {
    0.0003543998, 0.000354509,  0.0003524383, 0.0003366694, 0.0002921292,
    0.0002860852, 0.0002796835, 0.0002747804, 0.0002346234, 0.0001357632,
    5.361123e-05, 1.263761e-05, 3.795854e-06, 0.0};
constexpr std::size_t degree = 3;
constexpr double observedCriticalTemperature = knots.back();

// de Boor's evaluation of the spline at x inside the knots' span.
double splineAt(double x) {
  // The knot interval [t_k, t_k+1) holding x, among the spline's own (degree..n-1).
  std::size_t k = degree;
  while (k + 1 < coefficients.size() && x >= knots[k + 1]) ++k;
  std::array<double, degree + 1> d{};
  for (std::size_t j = 0; j <= degree; ++j) d[j] = coefficients[j + k - degree];
  for (std::size_t r = 1; r <= degree; ++r) {
    for (std::size_t j = degree; j >= r; --j) {
      const std::size_t i = j + k - degree;
      const double alpha = (x - knots[i]) / (knots[i + degree + 1 - r] - knots[i]);
      d[j] = (1.0 - alpha) * d[j - 1] + alpha * d[j];
    }
  }
  return d[degree];
}

}  // namespace

double surfaceTension(double temperature, double criticalTemperature) {
  if (temperature >= criticalTemperature) return 0.0;
  const double observed =
      std::max(temperature, 0.0) * observedCriticalTemperature / criticalTemperature;
  return splineAt(observed);
}

}  // namespace helium::transport
