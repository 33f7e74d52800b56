#include "flash/saturation_curve.hpp"

#include <algorithm>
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
      exactPressure_(exactPressure) {
  for (std::size_t i = 0; i < table_.pieceCount(); ++i) {
    endTemperatures_.push_back(table_.pieceStart(i));
  }
  endTemperatures_.push_back(table_.highest());
  for (const double t : endTemperatures_) endLogPressures_.push_back(std::log(pressureAt(t)));
}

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
  if (endTemperatures_.empty()) return std::nullopt;
  const double target = std::log(pressure);
  if (!(target >= endLogPressures_.front() && target <= endLogPressures_.back())) {
    return std::nullopt;
  }
  // The piece whose ends hold the pressure (ln p rises with T), and a start between them.
  const auto upper =
      std::lower_bound(endLogPressures_.begin() + 1, endLogPressures_.end() - 1, target);
  const std::size_t piece = static_cast<std::size_t>(upper - endLogPressures_.begin());
  double lo = endTemperatures_[piece - 1], hi = endTemperatures_[piece];
  // ln p against T, bracketed: Newton steps on the tabulated slope inside the bracket,
  // bisection where a step leaves it; the bracket closes to adjacent doubles.
  const auto residual = [&](double t) { return std::log(pressureAt(t)) - target; };
  double t = lo + (hi - lo) * (target - endLogPressures_[piece - 1]) /
                      (endLogPressures_[piece] - endLogPressures_[piece - 1]);
  // The ends of a stepped curve (the program's at the lambda point) need not hold it: widen.
  lo = lowestTemperature();
  hi = highestTemperature();
  for (int i = 0; i < 60; ++i) {
    if (!(t > lo && t < hi)) t = 0.5 * (lo + hi);
    const double r = residual(t);
    // Within 5e-14 of the pressure: below the curve's own scatter (about 1e-13), so no
    // temperature is nearer it in any digit that means something.
    if (std::abs(r) <= 5e-14) return t;
    (r < 0.0 ? lo : hi) = t;
    const double slope = table_.valueAndSlope(0, t)[1];
    const double next = t - r / slope;
    if (std::nextafter(lo, hi) >= hi) break;
    // Converged: the step is within what the curve's scatter moves the temperature.
    if (std::abs(next - t) <= 1e-15 * t) return next;
    t = next;
  }
  // The end of the closed bracket whose pressure is nearer.
  return std::abs(residual(lo)) <= std::abs(residual(hi)) ? lo : hi;
}

}  // namespace helium::flash
