// The state of an enthalpy and an entropy: (h, s).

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

// The mixture with an enthalpy and an entropy, where there is one: at its temperature the lever
// rule at the quality of s, (s - s_L) / (s_V - s_L) within 0..1, gives h. The residual h_L - T s_L
// - (h - T s) rises with T by s - s_L up to where the saturated liquid's entropy is s, and falls
// beyond: the mixture's temperature lies below there. Solved on the tabulated ends, as the quality
// entries take them.
std::optional<Solution> enthalpyEntropyMixture(const models::FluidModel& model, double enthalpy,
                                               double entropy) {
  const coefficients::FluidConstants& range = model.range();
  const auto at = [&](double t) {
    Solution m = mixtureAt(model, t, 0.0, model.saturationPressure(t), MixtureEnds::tabulated);
    solvers::RootSample<Solution> sample{t, 0.0, 0.0, m.outcome == Outcome::mixture, m};
    if (!sample.found) return sample;
    const eos::StateValues &l = m.liquid.point.values, &v = m.vapour.point.values;
    // The lever rule's enthalpy at the quality of s, less h: for an equation whose saturated
    // states have equal Gibbs energies, h_L - T s_L - (h - T s).
    sample.residual = l.enthalpy +
                      (entropy - l.entropy) * (v.enthalpy - l.enthalpy) / (v.entropy - l.entropy) -
                      enthalpy;
    sample.slope = entropy - l.entropy;
    return sample;
  };
  // Where the saturated liquid's entropy reaches s: the residual's slope changes sign there.
  const auto liquidEntropy = [&](double t) {
    solvers::RootSample<Solution> sample = at(t);
    sample.residual = -sample.slope;
    sample.slope = 0.0;
    return sample;
  };
  const solvers::RootSample<Solution> low = at(model.lowestSaturationTemperature());
  solvers::RootSample<Solution> top = at(range.highestSaturationTemperature);
  if (!low.found || !top.found || !(low.slope > 0.0)) return std::nullopt;
  if (top.slope < 0.0) {
    top = at(
        solvers::safeguardedRoot(liquidEntropy, liquidEntropy(low.x), liquidEntropy(top.x), false)
            .x);
    if (!top.found) return std::nullopt;
  }
  const auto mixtureOf =
      [&](const solvers::RootSample<Solution>& sample) -> std::optional<Solution> {
    Solution m = sample.state;
    const eos::StateValues &l = m.liquid.point.values, &v = m.vapour.point.values;
    m.quality = std::clamp(solvers::qualityFrom(entropy, l.entropy, v.entropy), 0.0, 1.0);
    if (!solvers::reachesTarget(solutionValue(model, m, solvers::CaloricQuantity::enthalpy),
                                enthalpy, sample.x) ||
        !solvers::reachesTarget(solutionValue(model, m, solvers::CaloricQuantity::entropy), entropy,
                                sample.x)) {
      return std::nullopt;
    }
    return checkedStability(m);
  };
  if (low.residual > 0.0) return std::nullopt;
  // Next to the saturated liquid the residual's highest value is within its rounding of 0.
  if (top.residual < 0.0) return mixtureOf(top);
  return mixtureOf(solvers::safeguardedRoot(at, low, top, false));
}

}  // namespace

std::optional<Solution> stateFromEnthalpyEntropyFromStart(const models::FluidModel& model,
                                                          double enthalpy, double entropy) {
  const solvers::IsobarStarts& starts = model.isobarStarts();
  if (!starts.ok()) return std::nullopt;
  const auto [pressure, temperature] = starts.stateAtEnthalpyEntropy(enthalpy, entropy);
  const double density = starts.densityAt(pressure, temperature);
  if (!(density > 0.0) || !(temperature > 0.0)) return std::nullopt;
  const coefficients::FluidConstants& range = model.range();
  const solvers::FluidPoint start{density, temperature,
                                  model.equation().values(density, temperature), true};
  const solvers::FluidPoint point =
      solvers::enthalpyEntropyNewton(model.equation(), enthalpy, entropy, start,
                                     range.lowestTemperature, range.highestTemperature);
  return plainStateFromStart(model, point);
}

Solution stateFromEnthalpyEntropy(const models::FluidModel& model, double enthalpy,
                                  double entropy) {
  if (std::optional<Solution> s = stateFromEnthalpyEntropyFromStart(model, enthalpy, entropy)) {
    return *s;
  }
  return stateFromEnthalpyEntropyByWalk(model, enthalpy, entropy);
}

Solution stateFromEnthalpyEntropyByWalk(const models::FluidModel& model, double enthalpy,
                                        double entropy) {
  const double lowestPressure = lowestComputablePressure;
  const coefficients::FluidConstants& range = model.range();
  // R in J/(mol K).
  const double r = 1000.0 * model.gasConstant();
  const auto enthalpyOf = [&](const Solution& s) {
    return solutionValue(model, s, solvers::CaloricQuantity::enthalpy);
  };
  // On an isentrope the enthalpy rises with the pressure, (dh/dp)_s = v: a solve in log p
  // whose every step is a (p, s) state. Where s lies below the isobar's states the pressure
  // is too low for it, above them too high.
  const double lowLog = std::log(lowestPressure);
  const double highLog = std::log(range.highestPressure);
  const auto at = [&](double logPressure) {
    // The range's own ends exactly, not their logarithms' round trips.
    const double p = logPressure == highLog  ? range.highestPressure
                     : logPressure == lowLog ? lowestPressure
                                             : std::exp(logPressure);
    // A state the search meets counts where the entry that gives it would: in range, stable.
    const double lowest = limits::lowestFluidTemperature(p, range);
    const Solution s =
        rangeChecked(model,
                     checkedStability(isobarCaloricSolution(
                         model, p, solvers::CaloricQuantity::entropy, entropy, lowest)),
                     false);
    solvers::RootSample<Solution> sample{logPressure, 0.0, 0.0, true, s};
    if (s.found()) {
      sample.residual = enthalpyOf(s) - enthalpy;
      // J/mol per unit of log p: p v, with v in L/mol and p in MPa (1000 J per MPa L).
      sample.slope = 1000.0 * p / columnsOf(model, s).density;
    } else if (s.outcome == Outcome::belowRange || s.outcome == Outcome::aboveRange) {
      // Below the isobar's states: the isentrope lies below 2 K there (too low a pressure) or,
      // where the isobar starts at the melting line, in the solid (too high a pressure).
      const bool melting = lowest > range.lowestTemperature;
      sample.residual = (s.outcome == Outcome::belowRange && !melting ? -1.0 : 1.0) * infinity;
    } else if (s.outcome == Outcome::superfluid &&
               p < model.saturationPressure(model.conventions().lambdaTemperature)) {
      // Superfluid below the saturation pressure of the lambda point: the isentrope's mixtures
      // of saturated He II lie at lower pressures (too high a pressure).
      sample.residual = infinity;
    } else {
      sample.found = false;
    }
    return sample;
  };
  const auto atEnd = [&](const solvers::RootSample<Solution>& end) {
    return end.state.found() &&
           solvers::reachesTarget(enthalpyOf(end.state), enthalpy, end.state.point.temperature);
  };
  const auto outside = [&](Outcome outcome, double pressure, double limit) {
    Solution s = failure(outcome, pressure, nan);
    (outcome == Outcome::belowIsentrope ? s.lowerLimit : s.upperLimit) = limit;
    return s;
  };
  const solvers::RootSample<Solution> high = at(highLog);
  if (!high.found || atEnd(high)) return high.state;
  if (high.residual < 0.0) {
    return outside(Outcome::aboveIsentrope, range.highestPressure, enthalpy + high.residual);
  }
  const solvers::RootSample<Solution> low = at(lowLog);
  if (atEnd(low)) return low.state;
  if (low.found && low.residual > 0.0) {
    return outside(Outcome::belowIsentrope, lowestPressure, enthalpy + low.residual);
  }
  solvers::RootSample<Solution> a = low;
  if (!a.found) {
    a.found = true;
    a.residual = -infinity;
  }
  // The first pressure from the ideal gas through a nearly ideal state at 300 K: T from h with
  // cp = 5/2 R, then p from s.
  const double referenceDensity = 1e-6, referenceTemperature = 300.0;
  const eos::StateValues reference =
      model.equation().values(referenceDensity, referenceTemperature);
  const double t = std::clamp(referenceTemperature + (enthalpy - reference.enthalpy) / (2.5 * r),
                              range.lowestTemperature, range.highestTemperature);
  const double start =
      std::log(reference.pressure) +
      (2.5 * r * std::log(t / referenceTemperature) - (entropy - reference.entropy)) / r;
  const double startLog = std::clamp(start, lowLog + 1.0, highLog - 1e-9);
  // First Newton's steps in (rho, T) on both targets from that state; a state they reach is the
  // answer where the (p, T) entry gives it back with both values (the same branch).
  const solvers::FluidPoint newton = solvers::enthalpyEntropyNewton(
      model.equation(), enthalpy, entropy, model.pointAt(std::exp(startLog), t),
      range.lowestTemperature, range.highestTemperature);
  if (newton.found && newton.values.pressure > 0.0 &&
      newton.values.pressure <= range.highestPressure) {
    const Solution s = rangeChecked(
        model, stateFromPressureTemperature(model, newton.values.pressure, newton.temperature),
        false);
    if (s.found() &&
        solvers::reachesTarget(s.point.values.enthalpy, enthalpy, s.point.temperature) &&
        std::abs(s.point.values.entropy - entropy) <= 1e-10 * r) {
      return s;
    }
  }
  const solvers::RootSample<Solution> root = solvers::safeguardedRoot(at, a, high, false, startLog);
  if (root.state.found() &&
      solvers::reachesTarget(enthalpyOf(root.state), enthalpy, root.state.point.temperature)) {
    return root.state;
  }
  // Else between the saturated liquid and vapour the mixture (next to the saturated liquid of
  // the superfluid range the isentrope's states dip below 2 K, so the search in log p cannot
  // bracket it).
  if (const std::optional<Solution> mixture = enthalpyEntropyMixture(model, enthalpy, entropy);
      mixture && mixture->found()) {
    return *mixture;
  }
  // A (p, s) solve that failed there says why; otherwise nothing has both.
  if (!root.state.found()) return root.state;
  return failure(Outcome::noState, nan, nan);
}

}  // namespace helium::drivers
