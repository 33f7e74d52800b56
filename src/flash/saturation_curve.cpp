#include "flash/saturation_curve.hpp"

#include <cmath>
#include <limits>

namespace helium::flash {

SaturationCurve::SaturationCurve(const Source& source, double lowest, double highest,
                                 const std::vector<double>& breaks, Pressure exactPressure)
    : table_(
          [&source](double t) {
            const SaturationPoint s = source(t);
            return std::array<double, 3>{std::log(s.pressure), s.liquidDensity, s.vapourDensity};
          },
          lowest, highest, breaks),
      exactPressure_(exactPressure) {}

double SaturationCurve::pressureAt(double temperature) const {
  if (exactPressure_ != nullptr) return exactPressure_(temperature);
  return std::exp(table_.valueAndSlope(0, temperature)[0]);
}

SaturationPoint SaturationCurve::at(double temperature) const {
  const std::array<double, 3> v = table_.at(temperature);
  return {temperature, exactPressure_ != nullptr ? exactPressure_(temperature) : std::exp(v[0]),
          v[1], v[2]};
}

std::optional<double> SaturationCurve::temperatureAt(double pressure) const {
  double lo = lowestTemperature(), hi = highestTemperature();
  if (!(pressure >= pressureAt(lo) && pressure <= pressureAt(hi))) return std::nullopt;
  const double target = std::log(pressure);
  // ln p against T, bracketed: Newton steps on the tabulated slope inside the bracket,
  // bisection where a step leaves it; the bracket closes to adjacent doubles.
  const auto residual = [&](double t) { return std::log(pressureAt(t)) - target; };
  double t = lo + (hi - lo) * (target - std::log(pressureAt(lo))) /
                      (std::log(pressureAt(hi)) - std::log(pressureAt(lo)));
  for (int i = 0; i < 60; ++i) {
    if (!(t > lo && t < hi)) t = 0.5 * (lo + hi);
    const double r = residual(t);
    // Within the last digits of ln p: the curve's own scatter is about 1e-13.
    if (std::abs(r) <= 4.0 * std::numeric_limits<double>::epsilon()) return t;
    (r < 0.0 ? lo : hi) = t;
    const double slope = table_.valueAndSlope(0, t)[1];
    const double next = t - r / slope;
    if (std::nextafter(lo, hi) >= hi) break;
    // Converged: the step is within what the curve's scatter moves the temperature.
    if (std::abs(next - t) <= 1e-14 * t) return next;
    t = next;
  }
  // The end of the closed bracket whose pressure is nearer.
  return std::abs(residual(lo)) <= std::abs(residual(hi)) ? lo : hi;
}

}  // namespace helium::flash
