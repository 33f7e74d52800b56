#include "solvers/isobar_starts.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace helium::solvers {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

std::vector<double> logSpaced(double lowest, double highest, std::size_t count) {
  std::vector<double> xs(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double share = count > 1 ? double(i) / double(count - 1) : 0.0;
    xs[i] = i + 1 == count ? highest : lowest * std::pow(highest / lowest, share);
  }
  return xs;
}

// Cubic Hermite between (0, a) and (1, b) with slopes da and db (per unit of u).
double hermite(double u, double a, double da, double b, double db) {
  const double u2 = u * u, u3 = u2 * u;
  return (2 * u3 - 3 * u2 + 1) * a + (u3 - 2 * u2 + u) * da + (-2 * u3 + 3 * u2) * b +
         (u3 - u2) * db;
}

}  // namespace

IsobarStarts::IsobarStarts(
    const std::function<FluidPoint(double pressure, double temperature)>& stateAt,
    const IsobarGrid& grid, double gasConstant)
    : gasConstant_(gasConstant) {
  const double decades = std::log10(grid.highestPressure / grid.lowestPressure);
  const std::vector<double> pressures =
      logSpaced(grid.lowestPressure, grid.highestPressure,
                std::size_t(std::lround(decades * grid.isobarsPerDecade)) + 1);
  temperatures_ = logSpaced(grid.lowestTemperature, grid.highestTemperature,
                            std::size_t(std::max(grid.temperatures, 2)));
  for (const double p : pressures) {
    logPressures_.push_back(std::log(p));
    std::vector<Node> nodes;
    std::size_t first = 0;
    // From the coldest temperature with a state, as long as each has one.
    for (std::size_t j = 0; j < temperatures_.size(); ++j) {
      const FluidPoint point = stateAt(p, temperatures_[j]);
      if (!point.found) {
        if (nodes.empty()) continue;
        break;
      }
      if (nodes.empty()) first = j;
      const eos::StateValues& v = point.values;
      // (d rho / d ln p)_T and (d rho / dT)_p.
      const double densityByLogPressure = p / v.pressureByDensity;
      const double densityByTemperature = -v.pressureByTemperature / v.pressureByDensity;
      nodes.push_back(Node{
          {v.enthalpy, v.entropy, v.internalEnergy, -std::log(point.density)},
          {isobaricSlope(v, CaloricQuantity::enthalpy), isobaricSlope(v, CaloricQuantity::entropy),
           isobaricSlope(v, CaloricQuantity::internalEnergy),
           -densityByTemperature / point.density},
          {v.enthalpyByDensity * densityByLogPressure, v.entropyByDensity * densityByLogPressure,
           v.internalEnergyByDensity * densityByLogPressure,
           -densityByLogPressure / point.density}});
    }
    nodes_.push_back(std::move(nodes));
    firstNode_.push_back(first);
  }
}

IsobarStarts::Place IsobarStarts::placeOf(double logPressure) const {
  if (logPressure <= logPressures_.front()) return {0, 0.0};
  if (logPressure >= logPressures_.back()) return {logPressures_.size() - 1, 0.0};
  const std::size_t i =
      std::size_t(std::upper_bound(logPressures_.begin(), logPressures_.end(), logPressure) -
                  logPressures_.begin() - 1);
  return {i, (logPressure - logPressures_[i]) / (logPressures_[i + 1] - logPressures_[i])};
}

std::pair<std::size_t, std::size_t> IsobarStarts::commonNodes(const Place& place) const {
  const std::size_t i = place.isobar;
  std::size_t first = firstNode_[i], end = firstNode_[i] + nodes_[i].size();
  if (place.share > 0.0) {
    first = std::max(first, firstNode_[i + 1]);
    end = std::min(end, firstNode_[i + 1] + nodes_[i + 1].size());
  }
  return {first, std::max(first, end)};
}

IsobarStarts::Sample IsobarStarts::between(std::size_t i, double w, std::size_t j,
                                           int column) const {
  const Node& a = nodes_[i][j - firstNode_[i]];
  if (w == 0.0) return {a.value[column], a.slope[column]};
  const Node& b = nodes_[i + 1][j - firstNode_[i + 1]];
  const double du = logPressures_[i + 1] - logPressures_[i];
  return {hermite(w, a.value[column], du * a.pressureSlope[column], b.value[column],
                  du * b.pressureSlope[column]),
          (1.0 - w) * a.slope[column] + w * b.slope[column]};
}

double IsobarStarts::temperatureAtPlace(const Place& place, int column, double value) const {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  const auto [lo, end] = commonNodes(place);
  if (end < lo + 2 || !std::isfinite(value)) return nan;
  // The cell whose values hold the target (they rise with T on a stable isobar).
  const auto at = [&](std::size_t j) { return between(place.isobar, place.share, j, column); };
  if (value < at(lo).value) return -infinity;
  if (value > at(end - 1).value) return infinity;
  std::size_t a = lo, b = end - 1;
  while (b - a > 1) {
    const std::size_t m = (a + b) / 2;
    (at(m).value <= value ? a : b) = m;
  }
  const Sample sa = at(a), sb = at(b);
  const double ta = temperatures_[a], tb = temperatures_[b];
  const double dv = sb.value - sa.value;
  if (!(dv > 0.0)) return ta;
  const double u = (value - sa.value) / dv;
  const double linear = ta + u * (tb - ta);
  // Cubic Hermite in T(value) with the nodes' slopes, where they are those of one smooth piece
  // (a cell holding the saturation curve's jump has a secant far steeper than its ends).
  const double secant = dv / (tb - ta);
  const auto smooth = [secant](double slope) {
    return slope > 0.2 * secant && slope < 5.0 * secant;
  };
  if (!smooth(sa.slope) || !smooth(sb.slope)) return linear;
  const double t = hermite(u, ta, dv / sa.slope, tb, dv / sb.slope);
  return t >= ta && t <= tb ? t : linear;
}

double IsobarStarts::valueAtPlace(const Place& place, int column, double temperature) const {
  const auto [lo, end] = commonNodes(place);
  const std::size_t j =
      std::size_t(std::upper_bound(temperatures_.begin(), temperatures_.end(), temperature) -
                  temperatures_.begin());
  if (j <= lo || j >= end) return nan;
  const Sample a = between(place.isobar, place.share, j - 1, column);
  const Sample b = between(place.isobar, place.share, j, column);
  const double dt = temperatures_[j] - temperatures_[j - 1];
  return hermite((temperature - temperatures_[j - 1]) / dt, a.value, dt * a.slope, b.value,
                 dt * b.slope);
}

double IsobarStarts::temperatureOf(double pressure, int column, double value, double dilute) const {
  if (!ok() || !(pressure > 0.0) || !std::isfinite(value)) return nan;
  const double logP = std::log(pressure);
  const double t = temperatureAtPlace(placeOf(logP), column,
                                      value + dilute * std::min(logP - logPressures_.front(), 0.0));
  return std::isfinite(t) ? t : nan;
}

double IsobarStarts::temperatureAt(double pressure, CaloricQuantity quantity, double value) const {
  // Below the grid the dilute gas: its entropy falls by R ln(p / p0), h and e stay.
  return temperatureOf(pressure, int(quantity), value,
                       quantity == CaloricQuantity::entropy ? gasConstant_ : 0.0);
}

double IsobarStarts::temperatureAtDensity(double pressure, double density) const {
  // -ln rho of an ideal gas falls by ln(p / p0).
  if (!(density > 0.0)) return nan;
  return temperatureOf(pressure, logVolume, -std::log(density), 1.0);
}

double IsobarStarts::densityAt(double pressure, double temperature) const {
  if (!ok() || !(pressure > 0.0) || !(temperature > 0.0)) return nan;
  const double logP = std::log(pressure);
  // Below the grid an ideal gas's density, in proportion to p.
  return std::exp(-valueAtPlace(placeOf(logP), logVolume, temperature) +
                  std::min(logP - logPressures_.front(), 0.0));
}

IsobarStarts::PressureTemperature IsobarStarts::stateOfColumns(int falling, double fallingValue,
                                                               int rising,
                                                               double risingValue) const {
  const PressureTemperature none{nan, nan};
  if (!ok() || !std::isfinite(fallingValue) || !std::isfinite(risingValue)) return none;
  // The rising column less its target on isobar i where the falling one has its value: -inf
  // where that value lies below the isobar's (its pressure too low for it), +inf above (too
  // high).
  const auto excess = [&](std::size_t i) {
    const Place place{i, 0.0};
    const double t = temperatureAtPlace(place, falling, fallingValue);
    // Where the isobar's states begin above the grid's coldest temperature (at the melting
    // curve), a value below them lies in the solid: too high a pressure.
    if (std::isinf(t)) return t < 0.0 && firstNode_[i] > 0 ? -t : t;
    return std::isnan(t) ? nan : valueAtPlace(place, rising, t) - risingValue;
  };
  std::size_t a = 0, b = logPressures_.size() - 1;
  double ea = excess(a), eb = excess(b);
  if (!(ea <= 0.0 && eb > 0.0)) return none;
  while (b - a > 1) {
    const std::size_t m = (a + b) / 2;
    const double em = excess(m);
    if (std::isnan(em)) return none;
    (em <= 0.0 ? a : b) = m;
    (em <= 0.0 ? ea : eb) = em;
  }
  if (!std::isfinite(ea) || !std::isfinite(eb)) return none;
  const double logP = logPressures_[a] + (logPressures_[b] - logPressures_[a]) * ea / (ea - eb);
  const double pressure = std::exp(logP);
  return {pressure, temperatureOf(pressure, falling, fallingValue,
                                  falling == logVolume ? 1.0 : gasConstant_)};
}

IsobarStarts::PressureTemperature IsobarStarts::stateAtEnthalpyEntropy(double enthalpy,
                                                                       double entropy) const {
  return stateOfColumns(int(CaloricQuantity::entropy), entropy, int(CaloricQuantity::enthalpy),
                        enthalpy);
}

IsobarStarts::PressureTemperature IsobarStarts::stateAtDensityCaloric(double density,
                                                                      CaloricQuantity quantity,
                                                                      double value) const {
  if (!(density > 0.0)) return {nan, nan};
  return stateOfColumns(logVolume, -std::log(density), int(quantity), value);
}

}  // namespace helium::solvers
