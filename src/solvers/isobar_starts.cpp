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
      const double densityByLogPressure = p / v.pressureByDensity;
      const double logDensityByLogPressure = densityByLogPressure / point.density;
      nodes.push_back(Node{
          {v.enthalpy, v.entropy, v.internalEnergy},
          {isobaricSlope(v, CaloricQuantity::enthalpy), isobaricSlope(v, CaloricQuantity::entropy),
           isobaricSlope(v, CaloricQuantity::internalEnergy)},
          {v.enthalpyByDensity * densityByLogPressure, v.entropyByDensity * densityByLogPressure,
           v.internalEnergyByDensity * densityByLogPressure},
          std::log(point.density),
          logDensityByLogPressure,
          -temperatures_[j] * v.pressureByTemperature / p * logDensityByLogPressure});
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

double IsobarStarts::densityAt(double pressure, double temperature) const {
  if (!ok() || !(pressure > 0.0) || !(temperature > 0.0)) return nan;
  const double logP = std::log(pressure);
  const auto [i, w] = placeOf(logP);
  const std::size_t above =
      std::size_t(std::upper_bound(temperatures_.begin(), temperatures_.end(), temperature) -
                  temperatures_.begin());
  if (above == 0 || above == temperatures_.size()) return nan;
  const std::size_t j = above - 1;
  const auto node = [&](std::size_t isobar, std::size_t k) -> const Node* {
    const std::size_t first = firstNode_[isobar];
    return k >= first && k - first < nodes_[isobar].size() ? &nodes_[isobar][k - first] : nullptr;
  };
  // ln rho and its ln T slope at node k, at p.
  const auto at = [&](std::size_t k, double& value, double& slope) {
    const Node* a = node(i, k);
    if (!a) return false;
    if (w == 0.0) {
      // Below the grid an ideal gas's density, in proportion to p.
      value = a->logDensity + std::min(logP - logPressures_.front(), 0.0);
      slope = a->logDensityByLogTemperature;
      return true;
    }
    const Node* b = node(i + 1, k);
    if (!b) return false;
    const double du = logPressures_[i + 1] - logPressures_[i];
    const double w2 = w * w, w3 = w2 * w;
    value = (2 * w3 - 3 * w2 + 1) * a->logDensity +
            (w3 - 2 * w2 + w) * du * a->logDensityByLogPressure +
            (-2 * w3 + 3 * w2) * b->logDensity + (w3 - w2) * du * b->logDensityByLogPressure;
    slope = (1.0 - w) * a->logDensityByLogTemperature + w * b->logDensityByLogTemperature;
    return true;
  };
  double va = 0.0, sa = 0.0, vb = 0.0, sb = 0.0;
  if (!at(j, va, sa) || !at(j + 1, vb, sb)) return nan;
  const double x0 = std::log(temperatures_[j]), dx = std::log(temperatures_[j + 1]) - x0;
  const double u = (std::log(temperature) - x0) / dx, u2 = u * u, u3 = u2 * u;
  return std::exp((2 * u3 - 3 * u2 + 1) * va + (u3 - 2 * u2 + u) * dx * sa +
                  (-2 * u3 + 3 * u2) * vb + (u3 - u2) * dx * sb);
}

IsobarStarts::Sample IsobarStarts::between(std::size_t i, double w, std::size_t j, int q) const {
  const Node& a = nodes_[i][j - firstNode_[i]];
  if (w == 0.0) return {a.value[q], a.slope[q]};
  const Node& b = nodes_[i + 1][j - firstNode_[i + 1]];
  const double du = logPressures_[i + 1] - logPressures_[i];
  const double w2 = w * w, w3 = w2 * w;
  return {(2 * w3 - 3 * w2 + 1) * a.value[q] + (w3 - 2 * w2 + w) * du * a.pressureSlope[q] +
              (-2 * w3 + 3 * w2) * b.value[q] + (w3 - w2) * du * b.pressureSlope[q],
          (1.0 - w) * a.slope[q] + w * b.slope[q]};
}

double IsobarStarts::temperatureAt(double pressure, CaloricQuantity quantity, double value) const {
  if (!ok() || !(pressure > 0.0) || !std::isfinite(value)) return nan;
  const int q = int(quantity);
  const double logP = std::log(pressure);
  const auto [i, w] = placeOf(logP);
  double target = value;
  // Below the grid the dilute gas: its entropy falls by R ln(p / p0), h and e stay.
  if (logP < logPressures_.front() && quantity == CaloricQuantity::entropy) {
    target += gasConstant_ * (logP - logPressures_.front());
  }
  // The temperatures both isobars hold.
  std::size_t lo = firstNode_[i], hi = firstNode_[i] + nodes_[i].size();
  if (w > 0.0) {
    lo = std::max(lo, firstNode_[i + 1]);
    hi = std::min(hi, firstNode_[i + 1] + nodes_[i + 1].size());
  }
  if (hi < lo + 2) return nan;
  // The cell whose values hold the target (they rise with T on a stable isobar).
  const auto at = [&](std::size_t j) { return between(i, w, j, q); };
  if (!(target >= at(lo).value && target <= at(hi - 1).value)) return nan;
  std::size_t a = lo, b = hi - 1;
  while (b - a > 1) {
    const std::size_t m = (a + b) / 2;
    (at(m).value <= target ? a : b) = m;
  }
  const Sample sa = at(a), sb = at(b);
  const double ta = temperatures_[a], tb = temperatures_[b];
  const double dv = sb.value - sa.value;
  if (!(dv > 0.0)) return ta;
  const double u = (target - sa.value) / dv;
  const double linear = ta + u * (tb - ta);
  // Cubic Hermite in T(value) with the nodes' slopes, where they are those of one smooth piece
  // (a cell holding the saturation curve's jump has a secant far steeper than its ends).
  const double secant = dv / (tb - ta);
  const auto smooth = [secant](double slope) {
    return slope > 0.2 * secant && slope < 5.0 * secant;
  };
  if (!smooth(sa.slope) || !smooth(sb.slope)) return linear;
  const double u2 = u * u, u3 = u2 * u;
  const double t = (2 * u3 - 3 * u2 + 1) * ta + (u3 - 2 * u2 + u) * dv / sa.slope +
                   (-2 * u3 + 3 * u2) * tb + (u3 - u2) * dv / sb.slope;
  return t >= ta && t <= tb ? t : linear;
}

}  // namespace helium::solvers
