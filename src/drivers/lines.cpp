// The walks along an isotherm or an isochore: (T, h), (T, s), (rho, h), (rho, s).

#include "drivers/drivers.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "curves/melting.hpp"
#include "helium/units.hpp"
#include "solvers/roots.hpp"
#include "verdicts.hpp"

namespace helium::drivers {

namespace {

// A residual (the value less the target) sampled at x along a line of states.
struct LineSample {
  double x = 0.0;
  double residual = 0.0;
  bool found = false;
};

bool crosses(const LineSample& a, const LineSample& b) {
  return a.found && b.found && (a.residual <= 0.0) != (b.residual <= 0.0);
}

// Where the line's states begin or end between a sample without one and a sample with one: the
// last sample with a state, bisected to the last digits of x.
template <typename At>
LineSample edgeOfStates(const At& at, LineSample with, double without) {
  for (int i = 0; i < 200; ++i) {
    const double middle = 0.5 * (with.x + without);
    if (!(middle > std::min(with.x, without) && middle < std::max(with.x, without))) break;
    const LineSample m = at(middle);
    if (m.found) {
      with = m;
    } else {
      without = middle;
    }
  }
  return with;
}

// A crossing between a and b (a.x < b.x) bisected to the last digits of x: the sample nearer
// zero. Where the middle has no state (a gap in the line, such as the top of the dome above the
// mixtures' range), the crossing is followed into the piece on a's side first.
template <typename At>
LineSample bisected(const At& at, LineSample a, LineSample b) {
  for (int i = 0; i < 200; ++i) {
    const double middle = 0.5 * (a.x + b.x);
    if (!(middle > a.x && middle < b.x)) break;
    const LineSample m = at(middle);
    if (!m.found) {
      if (const LineSample end = edgeOfStates(at, a, middle); crosses(a, end)) {
        b = end;
      } else if (const LineSample start = edgeOfStates(at, b, middle); crosses(start, b)) {
        a = start;
      } else {
        break;
      }
      continue;
    }
    ((m.residual <= 0.0) == (a.residual <= 0.0) ? a : b) = m;
  }
  return std::abs(a.residual) <= std::abs(b.residual) ? a : b;
}

// The turning point of the residual between a and c around b (a local extremum of the samples,
// all three on one side of zero), found by golden section: the sample nearest the other side.
template <typename At>
LineSample turningPoint(const At& at, LineSample a, LineSample b, LineSample c) {
  const double sign = b.residual > 0.0 ? 1.0 : -1.0;  // a minimum above zero, a maximum below
  const double ratio = 0.5 * (std::sqrt(5.0) - 1.0);
  LineSample best = b;
  double lo = a.x, hi = c.x;
  for (int i = 0; i < 100 && hi - lo > 1e-15 * std::max(std::abs(lo), 1.0); ++i) {
    const LineSample x1 = at(hi - ratio * (hi - lo));
    const LineSample x2 = at(lo + ratio * (hi - lo));
    if (!x1.found || !x2.found) break;
    if (sign * x1.residual < sign * x2.residual) {
      hi = x2.x;
      if (sign * x1.residual < sign * best.residual) best = x1;
    } else {
      lo = x1.x;
      if (sign * x2.residual < sign * best.residual) best = x2;
    }
    if ((best.residual <= 0.0) != (b.residual <= 0.0)) break;
  }
  return best;
}

// The lowest and highest values a walk met, and where.
struct Met {
  double lowest = infinity, highest = -infinity;
  double lowestX = nan, highestX = nan;  // where they were met (NaN: off the line's samples)
  void add(double value, double x) {
    if (value < lowest) {
      lowest = value;
      lowestX = x;
    }
    if (value > highest) {
      highest = value;
      highestX = x;
    }
  }
};
// The walk of a line from its first sample to its last: every crossing of the target, in order
// (one between samples, or two about a turning point between them), is offered to `accept`, and
// the first it takes is the answer. The lowest and highest values met are kept in `met`.
template <typename At, typename Accept>
std::optional<Solution> firstCrossing(const std::vector<double>& grid, double target, const At& at,
                                      const Accept& accept, Met& met) {
  // Next to each end of the grid, steps shrinking towards it: a turning point close to an end
  // (the liquid's enthalpy next to the curve, say) lies between samples of its own.
  std::vector<double> xs;
  xs.reserve(grid.size() + 8);
  for (std::size_t i = 0; i < grid.size(); ++i) {
    xs.push_back(grid[i]);
    if (i == 0 && grid.size() > 1) {
      for (const double share : {1e-9, 1e-6, 1e-3})
        xs.push_back(grid[0] + share * (grid[1] - grid[0]));
    }
    if (i + 2 == grid.size()) {
      const double last = grid.back();
      for (const double share : {1e-3, 1e-6, 1e-9}) xs.push_back(last - share * (last - grid[i]));
    }
  }
  std::vector<LineSample> samples;
  samples.reserve(xs.size() + 4);
  for (const double x : xs) {
    const LineSample sample = at(x);
    // Where the states begin or end between two samples, that edge is a sample too.
    if (!samples.empty() && samples.back().found != sample.found) {
      samples.push_back(samples.back().found ? edgeOfStates(at, samples.back(), x)
                                             : edgeOfStates(at, sample, samples.back().x));
    }
    samples.push_back(sample);
  }
  for (const LineSample& sample : samples) {
    if (sample.found) met.add(sample.residual + target, sample.x);
  }
  // The bisection follows one of the crossings between two samples; where the entry refuses
  // that one (a state beyond a gap in the line, say), the others are looked for in finer steps.
  const auto offered = [&](const LineSample& a, const LineSample& b) -> std::optional<Solution> {
    if (std::optional<Solution> s = accept(bisected(at, a, b).x)) return s;
    constexpr int finerSteps = 16;
    LineSample previous = a;
    double gap = nan;  // the last step without a state since `previous`
    const auto tried = [&](const LineSample& next) -> std::optional<Solution> {
      if (!crosses(previous, next)) return std::nullopt;
      return accept(bisected(at, previous, next).x);
    };
    for (int k = 1; k <= finerSteps; ++k) {
      const LineSample next = k == finerSteps ? b : at(a.x + (b.x - a.x) * k / finerSteps);
      if (!next.found) {
        // The edge of the states before the gap is a sample too.
        if (std::isnan(gap)) {
          const LineSample edge = edgeOfStates(at, previous, next.x);
          if (std::optional<Solution> s = tried(edge)) return s;
          previous = edge;
        }
        gap = next.x;
        continue;
      }
      if (!std::isnan(gap)) {
        const LineSample edge = edgeOfStates(at, next, gap);
        if (std::optional<Solution> s = tried(edge)) return s;
        previous = edge;
        gap = nan;
      }
      if (std::optional<Solution> s = tried(next)) return s;
      previous = next;
    }
    return std::nullopt;
  };
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const LineSample& b = samples[i];
    if (b.found && b.residual == 0.0) {
      if (std::optional<Solution> s = accept(b.x)) return s;
    }
    if (i == 0) continue;
    const LineSample& a = samples[i - 1];
    if (crosses(a, b)) {
      if (std::optional<Solution> s = offered(a, b)) return s;
      continue;
    }
    if (i + 1 == samples.size()) continue;
    const LineSample& c = samples[i + 1];
    if (!a.found || !b.found || !c.found || crosses(b, c)) continue;
    const bool turns = (b.residual - a.residual) * (c.residual - b.residual) < 0.0 &&
                       std::abs(b.residual) < std::abs(a.residual);
    if (!turns) continue;
    const LineSample turn = turningPoint(at, a, b, c);
    met.add(turn.residual + target, turn.x);
    if (!crosses(a, turn)) continue;
    for (const auto& [from, to] : {std::pair{a, turn}, std::pair{turn, c}}) {
      if (std::optional<Solution> s = accept(bisected(at, from, to).x)) return s;
    }
  }
  return std::nullopt;
}

// n + 1 points from lo to hi.
void appendSteps(std::vector<double>& xs, double lo, double hi, int n) {
  for (int i = 0; i <= n; ++i) xs.push_back(i == n ? hi : lo + (hi - lo) * i / n);
}

Solution outsideLine(const Met& met, double value) {
  if (!(met.lowest <= met.highest) || (value >= met.lowest && value <= met.highest)) {
    return failure(Outcome::noState, nan, nan);
  }
  Solution s = failure(value < met.lowest ? Outcome::belowRange : Outcome::aboveRange, nan, nan);
  s.lowerLimit = met.lowest;
  s.upperLimit = met.highest;
  return s;
}

// What a walk that met no crossing gives: the line's state where its lowest or highest value was
// met, where the value lies within that one's last digits (an end of the range, whose value
// another entry gives a digit off); a refusal met on the way where the value lies among the
// line's; else the range of the line's values.
template <typename TemperatureOf, typename Accept>
Solution withoutCrossing(const Met& met, double value, const std::optional<Solution>& refusal,
                         const TemperatureOf& temperatureOf, const Accept& accept) {
  for (const auto& [extreme, x] :
       {std::pair{met.lowest, met.lowestX}, std::pair{met.highest, met.highestX}}) {
    if (!std::isfinite(x) || !solvers::reachesTarget(extreme, value, temperatureOf(x))) continue;
    if (std::optional<Solution> s = accept(x)) return *s;
  }
  if (refusal && !(value < met.lowest || value > met.highest)) return *refusal;
  return outsideLine(met, value);
}

// The (rho, T) entry's state at a crossing, where it has the value; else its refusal is kept.
std::optional<Solution> densityTemperatureCrossing(const models::FluidModel& model, double density,
                                                   double temperature,
                                                   solvers::CaloricQuantity quantity, double value,
                                                   std::optional<Solution>& refusal) {
  const Solution s = stateFromDensityTemperature(model, density, temperature);
  if (s.found() && solvers::reachesTarget(solutionValue(model, s, quantity), value, temperature)) {
    return s;
  }
  if (!s.found() && !refusal) refusal = s;
  return std::nullopt;
}

}  // namespace

Solution stateFromTemperatureCaloric(const models::FluidModel& model, double temperature,
                                     solvers::CaloricQuantity quantity, double value) {
  // The ideal gas's density a little above the lowest computable pressure, and the densest
  // fluid state (at the melting or the highest pressure).
  const double dilute =
      lowestComputablePressure * (1.0 + 1e-6) / (model.gasConstant() * temperature);
  const double densest = model.densestDensity(temperature);
  if (!(densest > dilute)) return failure(Outcome::noDensity, nan, temperature);
  eos::PreparedTemperature prepared;
  model.equation().prepare(temperature, prepared);
  const auto at = [&](double logDensity) {
    const eos::StateValues v = model.equation().valuesAt(prepared, std::exp(logDensity));
    const double x = solvers::caloricValue(v, quantity);
    return LineSample{logDensity, x - value,
                      v.pressure > 0.0 && std::isfinite(v.pressure) && std::isfinite(x)};
  };
  // Steps of a twentieth in log rho over the densest 12 e-folds, where the fluid leaves the
  // ideal gas; coarse ones in the gas below, where h is flat and s falls as -R ln rho.
  const auto grid = [](double lo, double hi) {
    std::vector<double> xs;
    const double split = std::max(lo, hi - 12.0);
    if (split > lo) {
      appendSteps(xs, lo, split, 40);
      xs.pop_back();
    }
    appendSteps(xs, split, hi, std::max(8, static_cast<int>(std::ceil((hi - split) / 0.05))));
    return xs;
  };
  std::optional<Solution> refusal;
  const auto accept = [&](double logDensity) {
    return densityTemperatureCrossing(model, std::exp(logDensity), temperature, quantity, value,
                                      refusal);
  };
  Met met;
  std::optional<solvers::SaturatedDensities> dome;
  if (temperature < model.criticalTemperature() && isSaturationTemperature(model, temperature)) {
    dome = model.densitiesOnCurve(temperature);
  }
  const double lo = std::log(dilute), hi = std::log(densest);
  if (!dome || !(dome->vapour > dilute && dome->liquid < densest)) {
    if (auto s = firstCrossing(grid(lo, hi), value, at, accept, met)) return *s;
    return withoutCrossing(
        met, value, refusal, [&](double) { return temperature; }, accept);
  }
  if (auto s = firstCrossing(grid(lo, std::log(dome->vapour)), value, at, accept, met)) return *s;
  // Between the sides the mixtures at the saturation pressure, as the (T, x) entry gives them.
  Solution mixture = mixtureAt(model, temperature, 0.0, model.saturationPressure(temperature));
  if (mixture.outcome == Outcome::mixture) {
    const double liquid = endValue(mixture.liquid, quantity);
    const double vapour = endValue(mixture.vapour, quantity);
    met.add(liquid, nan);
    met.add(vapour, nan);
    double x = solvers::qualityFrom(value, liquid, vapour);
    if (x < 0.0 && solvers::reachesTarget(liquid, value, temperature)) x = 0.0;
    if (x > 1.0 && solvers::reachesTarget(vapour, value, temperature)) x = 1.0;
    if (x >= 0.0 && x <= 1.0) {
      mixture.quality = x;
      return checkedMixture(mixture);
    }
  }
  if (auto s = firstCrossing(grid(std::log(dome->liquid), hi), value, at, accept, met)) return *s;
  return withoutCrossing(
      met, value, refusal, [&](double) { return temperature; }, accept);
}

std::optional<Solution> densityBelowRange(const models::FluidModel& model, double density,
                                          double temperature) {
  const double pressure = model.saturationPressure(temperature);
  if (auto mixture = densityMixture(model, density, temperature, pressure)) {
    return checkedMixture(*mixture);
  }
  const std::optional<SaturatedEnd> liquid = observedEnd(model, temperature);
  if (!liquid || density < liquid->point.density) return std::nullopt;
  Solution s = superfluidAt(model, liquid->pressure, temperature);
  s.point.density = density;
  s.liquid = *liquid;
  return s;
}

Solution mixtureBelowRange(const models::FluidModel& model, double temperature,
                           solvers::CaloricQuantity quantity, double value) {
  const double pressure = model.saturationPressure(temperature);
  Solution m = checkedMixture(mixtureAt(model, temperature, 0.0, pressure));
  if (m.outcome != Outcome::mixture) return m;
  const double liquid = endValue(m.liquid, quantity), vapour = endValue(m.vapour, quantity);
  double x = solvers::qualityFrom(value, liquid, vapour);
  if (x < 0.0 && solvers::reachesTarget(liquid, value, temperature)) x = 0.0;
  if (x > 1.0 && solvers::reachesTarget(vapour, value, temperature)) x = 1.0;
  if (x >= 0.0 && x <= 1.0) {
    m.quality = x;
    return m;
  }
  if (x < 0.0) {
    return superfluidAt(model, pressure, temperature);
  }
  Solution s = failure(Outcome::outOfRange, pressure, temperature);
  s.range = limits::checkStateRange(pressure, temperature, model.range());
  return s;
}

namespace {

// Whether a density lies within a part in 1e3 of the tabulated dome at T, or T is outside the
// tabulated curve (where only the model's own densities tell).
bool nearTabulatedDome(const models::FluidModel& model, double density, double temperature) {
  const solvers::SaturationCurve& curve = model.saturation();
  if (!curve.ok() || temperature < curve.lowestTemperature() ||
      temperature > curve.highestTemperature()) {
    return true;
  }
  constexpr double margin = 1e-3;
  const solvers::SaturationPoint sat = curve.at(temperature);
  return density > sat.vapourDensity * (1.0 - margin) &&
         density < sat.liquidDensity * (1.0 + margin);
}

}  // namespace

std::optional<Solution> stateFromDensityCaloricFromStart(const models::FluidModel& model,
                                                         double density,
                                                         solvers::CaloricQuantity quantity,
                                                         double value) {
  const solvers::IsobarStarts& starts = model.isobarStarts();
  if (!starts.ok()) return std::nullopt;
  const solvers::IsochoreQuantity onIsochore =
      quantity == solvers::CaloricQuantity::enthalpy  ? solvers::IsochoreQuantity::enthalpy
      : quantity == solvers::CaloricQuantity::entropy ? solvers::IsochoreQuantity::entropy
                                                      : solvers::IsochoreQuantity::internalEnergy;
  const solvers::FluidPoint point =
      solvers::isochoreNewton(model.equation(), density, onIsochore, value,
                              starts.stateAtDensityCaloric(density, quantity, value).temperature);
  return plainStateFromStart(model, point);
}

Solution stateFromDensityCaloric(const models::FluidModel& model, double density,
                                 solvers::CaloricQuantity quantity, double value) {
  if (quantity != solvers::CaloricQuantity::internalEnergy) {
    if (std::optional<Solution> s =
            stateFromDensityCaloricFromStart(model, density, quantity, value)) {
      return *s;
    }
  }
  return stateFromDensityCaloricByWalk(model, density, quantity, value);
}

Solution stateFromDensityCaloricByWalk(const models::FluidModel& model, double density,
                                       solvers::CaloricQuantity quantity, double value) {
  const coefficients::FluidConstants& range = model.range();
  const auto at = [&](double logTemperature) {
    const double t = std::exp(logTemperature);
    LineSample sample{logTemperature, 0.0, false};
    // Inside the dome the mixture, as the (rho, T) entry takes it (the saturated liquid's
    // density rises with T up to the lambda point, so the dome's temperatures need not be one
    // interval).
    // The tabulated dome first, with a margin over the curve's own densities (a part in 1e3), so
    // that the mixture's solve is made only next to or inside it.
    if (model.mayBeTwoPhase(density, t) && nearTabulatedDome(model, density, t)) {
      if (const std::optional<Solution> m =
              densityMixture(model, density, t, model.saturationPressure(t))) {
        if (m->outcome != Outcome::mixture) return sample;
        sample.residual = solutionValue(model, *m, quantity) - value;
        sample.found = std::isfinite(sample.residual);
        return sample;
      }
    }
    const eos::StateValues v = model.equation().values(density, t);
    const double x = solvers::caloricValue(v, quantity);
    sample.residual = x - value;
    // A state of the range: a positive pressure up to the highest, above the melting line (the
    // guard's own test at T: the melting pressure rises with T), and not superfluid helium where
    // the model gives it only saturated.
    sample.found = v.pressure > 0.0 && v.pressure <= range.highestPressure && std::isfinite(x) &&
                   t >= range.lowestTemperature &&
                   limits::checkStateRange(v.pressure, t, range).fault != limits::RangeFault::solid;
    if (sample.found && model.observesSaturatedLiquid(t)) {
      // Below the lambda point: the vapour, or the compressed liquid above the lambda line.
      const std::optional<solvers::SaturatedDensities> sat = model.densitiesOnCurve(t);
      sample.found =
          (sat && density <= sat->vapour) ||
          (v.pressure >= model.saturationPressure(t) && !model.belowLambdaLine(v.pressure, t));
    }
    return sample;
  };
  std::vector<double> xs;
  // From the lowest saturation temperature, where the model's mixtures reach below the single
  // phases' range (the samples there are its mixtures alone).
  appendSteps(xs, std::log(model.lowestSaturationTemperature()), std::log(range.highestTemperature),
              400);
  // The tabulated curve's top and the critical temperature are samples of their own: between
  // them the isochore through the dome has no state (no mixture is given there), and a crossing
  // at the gap's edge (the mixture just below the top) is not to be stepped over with it.
  for (const double t : {model.saturation().highestTemperature(), model.criticalTemperature()}) {
    if (t > model.lowestSaturationTemperature() && t < range.highestTemperature) {
      xs.push_back(std::log(t));
    }
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::optional<Solution> refusal;
  const auto accept = [&](double logTemperature) {
    return densityTemperatureCrossing(model, density, std::exp(logTemperature), quantity, value,
                                      refusal);
  };
  Met met;
  if (auto s = firstCrossing(xs, value, at, accept, met)) return *s;
  if (!(met.lowest <= met.highest)) {
    // No state at all: the density lies beyond the fluid at every temperature. The refusal names
    // the temperature where the range's fluid is densest (where the melting curve meets the
    // highest pressure), from a coarse look over the range.
    Solution s = failure(Outcome::beyondFluid, nan, range.lowestTemperature);
    s.point.density = density;
    s.upperLimit = 0.0;
    for (std::size_t i = 0; i < xs.size(); i += 5) {
      const double t = std::exp(xs[i]);
      if (const double densest = model.densestDensity(t); densest > s.upperLimit) {
        s.upperLimit = densest;
        s.point.temperature = t;
      }
    }
    if (density > s.upperLimit) return s;
  }
  return withoutCrossing(
      met, value, refusal, [](double x) { return std::exp(x); }, accept);
}

}  // namespace helium::drivers
