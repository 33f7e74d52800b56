#include "solvers/saturation_curve.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace helium::solvers {

namespace {

std::vector<double> variablesOf(const std::vector<double>& temperatures, double critical) {
  std::vector<double> out;
  for (const double t : temperatures) out.push_back(std::cbrt(critical - t));
  return out;
}

}  // namespace

SaturationCurve::SaturationCurve(const Source& source, double lowest, double highest,
                                 double criticalTemperature, const std::vector<double>& breaks,
                                 Pressure exactPressure)
    : lowest_(lowest),
      highest_(highest),
      critical_(criticalTemperature),
      exactPressure_(exactPressure) {
  if (!(highest > lowest)) return;
  const auto sampled = [&](double t) {
    const SaturationPoint s = source(t);
    return std::array<double, 3>{std::log(s.pressure), s.liquidDensity, s.vapourDensity};
  };
  if (!(critical_ > highest)) {
    critical_ = 0.0;
    table_ = ChebyshevTable<3>(sampled, lowest, highest, breaks);
    for (std::size_t i = 0; i < table_.pieceCount(); ++i) {
      endTemperatures_.push_back(table_.pieceStart(i));
    }
  } else {
    const double uLow = std::cbrt(critical_ - highest), uHigh = std::cbrt(critical_ - lowest);
    table_ = ChebyshevTable<3>(
        [&](double u) {
          // The ends of the range exactly, not their round trips through the variable.
          return sampled(u == uHigh ? lowest : u == uLow ? highest : critical_ - u * u * u);
        },
        uLow, uHigh, variablesOf(breaks, critical_));
    // The pieces' ends in rising temperature (the variable falls as T rises).
    endTemperatures_.push_back(lowest);
    for (std::size_t i = table_.pieceCount(); i-- > 1;) {
      const double u = table_.pieceStart(i);
      endTemperatures_.push_back(critical_ - u * u * u);
    }
  }
  endTemperatures_.push_back(highest);
  for (const double t : endTemperatures_) endLogPressures_.push_back(std::log(pressureAt(t)));
}

double SaturationCurve::variableOf(double temperature) const {
  if (critical_ == 0.0) return temperature;
  return std::clamp(std::cbrt(critical_ - temperature), table_.lowest(), table_.highest());
}

double SaturationCurve::pressureAt(double temperature) const {
  if (exactPressure_ != nullptr) return exactPressure_(temperature);
  return std::exp(table_.valueAt(0, variableOf(temperature)));
}

SaturationPoint SaturationCurve::at(double temperature) const {
  // With the exact pressure, the densities' expansions alone.
  const std::array<double, 3> v = table_.at(variableOf(temperature), exactPressure_ ? 1 : 0);
  return {temperature, exactPressure_ != nullptr ? exactPressure_(temperature) : std::exp(v[0]),
          v[1], v[2]};
}

SaturatedDensities SaturationCurve::densitiesAt(double temperature) const {
  const std::array<double, 3> v = table_.at(variableOf(temperature), 1);
  return {v[2], v[1]};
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
  // The residual and the slope d ln p / dT from one evaluation of the expansion (with the
  // exact pressure, the residual from it and the slope from the expansion).
  // d ln p / dT = d ln p / du du/dT, u = (Tc - T)^(1/3), du/dT = -1 / (3 u^2).
  const auto residualAndSlope = [&](double t) {
    const double u = variableOf(t);
    const std::array<double, 2> lnp = table_.valueAndSlope(0, u);
    const double r = exactPressure_ != nullptr ? std::log(exactPressure_(t)) - target
                                               : std::log(std::exp(lnp[0])) - target;
    return std::array<double, 2>{r, critical_ == 0.0 ? lnp[1] : -lnp[1] / (3.0 * u * u)};
  };
  double t = lo + (hi - lo) * (target - endLogPressures_[piece - 1]) /
                      (endLogPressures_[piece] - endLogPressures_[piece - 1]);
  // The ends of a stepped curve (the program's at the lambda point) need not hold it: widen.
  lo = lowestTemperature();
  hi = highestTemperature();
  for (int i = 0; i < 60; ++i) {
    if (!(t > lo && t < hi)) t = 0.5 * (lo + hi);
    const auto [r, slope] = residualAndSlope(t);
    // Within 5e-14 of the pressure: below the curve's own scatter (about 1e-13), so no
    // temperature is nearer it in any digit that means something.
    if (std::abs(r) <= 5e-14) return t;
    (r < 0.0 ? lo : hi) = t;
    const double next = t - r / slope;
    if (std::nextafter(lo, hi) >= hi) break;
    // Converged: the step is within what the curve's scatter moves the temperature.
    if (std::abs(next - t) <= 1e-15 * t) return next;
    t = next;
  }
  // The end of the closed bracket whose pressure is nearer.
  return std::abs(residual(lo)) <= std::abs(residual(hi)) ? lo : hi;
}

}  // namespace helium::solvers
