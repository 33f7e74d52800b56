// The state of a density and an internal energy: (rho, e).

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

// The (rho, T) states at an isochore's ends: at the lowest temperature of the range and at the
// highest, or where the isochore's pressure reaches the highest pressure below that.
struct IsochoreEnds {
  Solution lowest, highest;
};
IsochoreEnds isochoreEnds(const models::FluidModel& model, double density) {
  const coefficients::FluidConstants& range = model.range();
  IsochoreEnds ends{stateFromDensityTemperature(model, density, range.lowestTemperature),
                    stateFromDensityTemperature(model, density, range.highestTemperature)};
  if (!ends.highest.found()) {
    const solvers::FluidPoint top =
        solvers::temperatureOnIsochoreAtPressure(model.equation(), range.highestPressure, density,
                                                 range.lowestTemperature, range.highestTemperature);
    if (top.found) ends.highest = stateFromDensityTemperature(model, density, top.temperature);
  }
  return ends;
}

}  // namespace

std::optional<Solution> stateFromDensityInternalEnergyFromStart(const models::FluidModel& model,
                                                                double density, double energy) {
  return stateFromDensityCaloricFromStart(model, density, solvers::CaloricQuantity::internalEnergy,
                                          energy);
}

Solution stateFromDensityInternalEnergy(const models::FluidModel& model, double density,
                                        double energy) {
  if (std::optional<Solution> s = stateFromDensityInternalEnergyFromStart(model, density, energy)) {
    return *s;
  }
  return stateFromDensityInternalEnergyByWalk(model, density, energy);
}

Solution stateFromDensityInternalEnergyByWalk(const models::FluidModel& model, double density,
                                              double energy) {
  const coefficients::FluidConstants& range = model.range();
  const double lowest = range.lowestTemperature, highest = range.highestTemperature;
  const auto energyOf = [&](const Solution& s) {
    return solutionValue(model, s, solvers::CaloricQuantity::internalEnergy);
  };
  // The single phase on the isochore first: where the (rho, T) entry gives that state back, it
  // is the answer (the internal energy rises with T through the mixtures too, cv > 0).
  const solvers::FluidPoint single =
      solvers::temperatureOnIsochore(model.equation(), density, energy, lowest, highest);
  const auto singleAt = [&](const solvers::FluidPoint& found) -> std::optional<Solution> {
    if (!found.found) return std::nullopt;
    const Solution s = stateFromDensityTemperature(model, density, found.temperature);
    if (s.outcome == Outcome::state &&
        solvers::reachesTarget(energyOf(s), energy, found.temperature)) {
      return s;
    }
    return std::nullopt;
  };
  // Where the density lies inside the dome, only its mixtures: no state of the equation between
  // them is asked for (next to the top of the dome some are not stable).
  const std::optional<std::pair<double, double>> dome = domeTemperatures(model, density);
  // A mixture, at a saturation temperature: the states of the (rho, T) entry itself up to the
  // highest one, mixtures included, bisected in T.
  const auto mixtureSearch = [&]() -> Solution {
    const auto at = [&](double t) {
      Solution s = stateFromDensityTemperature(model, density, t);
      const bool ok = s.found();
      return solvers::RootSample<Solution>{t, ok ? energyOf(s) - energy : 0.0, 0.0, ok, s};
    };
    // The dome's ends from the expansions, a little inside them: where the saturated densities
    // on the curve itself (a few 1e-12 off the expansions) still hold the density.
    const auto inside = [&](double edge, double other) {
      solvers::RootSample<Solution> s = at(edge);
      for (double step = 1e-10; !s.found && step < 1e-3; step *= 10.0) {
        s = at(edge + step * (other - edge));
      }
      return s;
    };
    const solvers::RootSample<Solution> low = dome ? inside(dome->first, dome->second) : at(lowest);
    const solvers::RootSample<Solution> high =
        dome ? inside(dome->second, dome->first) : at(range.highestSaturationTemperature);
    if (!high.found) return high.state;
    // A state at an end of the dome gives its energy to within its last digits: that end itself.
    for (const solvers::RootSample<Solution>* end : {&high, &low}) {
      if (end->found && solvers::reachesTarget(end->residual + energy, energy, end->x)) {
        return end->state;
      }
    }
    if (high.residual < 0.0 || (low.found && low.residual > 0.0)) {
      // Outside the mixtures' energies; the limits are those of the isochore's own states,
      // from its lowest temperature to its highest in range (1500 K, or where its pressure
      // reaches the highest).
      const IsochoreEnds ends = isochoreEnds(model, density);
      const double lower = ends.lowest.found() ? energyOf(ends.lowest)
                           : low.found         ? low.residual + energy
                                               : nan;
      const double upper = ends.highest.found() ? energyOf(ends.highest) : high.residual + energy;
      if (!(energy < lower) && !(energy > upper)) return failure(Outcome::noState, nan, nan);
      Solution s = failure(energy > upper ? Outcome::aboveRange : Outcome::belowRange, nan, nan);
      s.lowerLimit = lower;
      s.upperLimit = upper;
      return s;
    }
    solvers::RootSample<Solution> a = low;
    if (!a.found) {
      a.residual = -infinity;
      a.found = true;
    }
    const solvers::RootSample<Solution> root = solvers::safeguardedRoot(at, a, high, true);
    if (root.found && root.state.found() &&
        solvers::reachesTarget(energyOf(root.state), energy, root.x)) {
      return root.state;
    }
    return failure(Outcome::noState, nan, root.x);
  };
  // Beneath the equation's jump first (above the dome): the colder of two states with the
  // energy.
  if (const std::optional<double> jump = model.conventions().jumpTemperature;
      jump && lowest < *jump && *jump < highest && !(single.found && single.temperature < *jump)) {
    // The tabulated dome's edge may lie a little above the (rho, T) entry's, whose densities
    // are the curve's own (the coefficient file's saturated entries lie 1e-5 atm off it): the
    // isochore is searched from a little below it, and the entry says what is a state.
    // Beneath the jump the isochore's energy may rise and fall again (where the equation is
    // not stable): its first crossing of the value, from steps of 1/64 of the interval.
    const double low = dome && dome->second < *jump ? dome->second * (1.0 - 1e-4) : lowest;
    constexpr int steps = 64;
    double previous = low;
    for (int i = 1; i <= steps; ++i) {
      const double t = i == steps ? *jump : low + (*jump - low) * i / steps;
      if (model.equation().values(density, t, eos::Need::all).internalEnergy >= energy) {
        if (const std::optional<Solution> s = singleAt(
                solvers::temperatureOnIsochore(model.equation(), density, energy, previous, t))) {
          return *s;
        }
        break;
      }
      previous = t;
    }
  }
  // Above the jump a mixture of the density, where there is one with the energy, is the colder
  // state.
  if (const std::optional<double> jump = model.conventions().jumpTemperature;
      jump && dome && single.found && single.temperature > *jump) {
    if (const Solution mixture = mixtureSearch(); mixture.outcome == Outcome::mixture) {
      return mixture;
    }
  }
  if (const std::optional<Solution> s = singleAt(single)) return *s;
  // Above the equation's jump the isochore's energies start again lower: where no mixture can
  // have the density, or the solve over the whole range found nothing or an unstable state
  // beneath the jump, the state there.
  if (const std::optional<double> jump = model.conventions().jumpTemperature;
      jump && *jump < highest &&
      (!dome || !single.found ||
       (single.temperature < *jump &&
        solvers::instabilityOf(single.values) != solvers::Instability::none))) {
    const double above = *jump * (1.0 + 1e-12);
    if (const std::optional<Solution> s = singleAt(
            solvers::temperatureOnIsochore(model.equation(), density, energy, above, highest))) {
      return *s;
    }
  }
  // Outside the dome's temperatures the single phase (next to the critical point the isochore
  // through the dome holds unstable states, so the whole range may not bracket it).
  if (dome) {
    for (const auto& [low, high] :
         {std::pair{lowest, dome->first}, std::pair{dome->second, highest}}) {
      if (const std::optional<Solution> s = singleAt(
              solvers::temperatureOnIsochore(model.equation(), density, energy, low, high))) {
        return *s;
      }
    }
  }
  return mixtureSearch();
}

}  // namespace helium::drivers
