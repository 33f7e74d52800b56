// The verdicts the drivers share, the mixtures' columns, and the (p, T) state.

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

Solution failure(Outcome outcome, double pressure, double temperature) {
  Solution s;
  s.outcome = outcome;
  s.pressure = pressure;
  s.point.temperature = temperature;
  return s;
}

double withinLimit(double value, double lowest, double highest) {
  if (value > highest && value <= highest * (1.0 + computedLimitTolerance)) return highest;
  if (value < lowest && value >= lowest * (1.0 - computedLimitTolerance)) return lowest;
  return value;
}

// The refusal of a liquid below the lambda line, naming the line's temperature at `pressure`.
Solution superfluidAt(const models::FluidModel& model, double pressure, double temperature) {
  Solution s = failure(Outcome::superfluid, pressure, temperature);
  s.phase = Phase::superfluid;
  s.upperLimit = model.lambdaLineTemperature(pressure);
  return s;
}

// A single phase is named by the model's critical point, and below its temperature by the side
// of the saturation curve; on the curve itself (within 1e-9 of its pressure) both roots are
// states of the fluid, and the name follows the root: the liquid's side of the saturated
// densities' middle.
Solution stateAt(const models::FluidModel& model, const solvers::FluidPoint& point,
                 double pressure) {
  Solution s;
  s.outcome = Outcome::state;
  s.point = point;
  s.pressure = pressure;
  const double t = point.temperature;
  if (t >= model.criticalTemperature()) {
    s.phase = pressure >= model.criticalPressure() ? Phase::supercritical : Phase::gas;
    return s;
  }
  const double saturation = model.saturationPressure(t);
  s.phase = pressure >= saturation ? Phase::liquid : Phase::vapour;
  const auto superfluidCheck = [&model, &s, pressure, t] {
    if (s.phase != Phase::liquid || !model.belowLambdaLine(pressure, t)) return s;
    s.phase = Phase::superfluid;
    if (!model.conventions().equationBelowLambdaLine) {
      s.outcome = Outcome::superfluid;
      s.upperLimit = model.lambdaLineTemperature(pressure);
    }
    return s;
  };
  const solvers::SaturationCurve& curve = model.saturation();
  // A computed temperature within computedLimitTolerance of the tabulated curve's end is at it.
  const double onTable =
      curve.ok() ? withinLimit(t, curve.lowestTemperature(), curve.highestTemperature()) : t;
  if (std::abs(pressure / saturation - 1.0) <= onCurveTolerance && curve.ok() &&
      onTable >= curve.lowestTemperature() && onTable <= curve.highestTemperature()) {
    const solvers::SaturationPoint sat = curve.at(onTable);
    s.phase = point.density > 0.5 * (sat.liquidDensity + sat.vapourDensity) ? Phase::liquid
                                                                            : Phase::vapour;
  }
  return superfluidCheck();
}

bool isSaturationTemperature(const models::FluidModel& model, double temperature) {
  return temperature >= model.lowestSaturationTemperature() &&
         temperature <= model.range().highestSaturationTemperature;
}

double endValue(const SaturatedEnd& end, solvers::CaloricQuantity quantity) {
  return quantity == solvers::CaloricQuantity::internalEnergy
             ? end.internalEnergy
             : solvers::caloricValue(end.point.values, quantity);
}

solvers::LeverColumns leverColumnsOf(const SaturatedEnd& end) {
  return {end.point.density, end.internalEnergy, end.point.values.enthalpy,
          end.point.values.entropy};
}

// A solution's columns, the mixture's by the lever rule.
solvers::LeverColumns columnsOf(const models::FluidModel& model, const Solution& s) {
  if (s.outcome == Outcome::mixture) {
    solvers::LeverColumns m = mixtureColumns(s);
    m.density = mixtureDensity(s, m);
    return m;
  }
  return {s.point.density, model.internalEnergy(s.point.values, s.pressure, s.point.density),
          s.point.values.enthalpy, s.point.values.entropy};
}

double solutionValue(const models::FluidModel& model, const Solution& s,
                     solvers::CaloricQuantity quantity) {
  const solvers::LeverColumns c = columnsOf(model, s);
  switch (quantity) {
    case solvers::CaloricQuantity::enthalpy:
      return c.enthalpy;
    case solvers::CaloricQuantity::entropy:
      return c.entropy;
    case solvers::CaloricQuantity::internalEnergy:
      break;
  }
  return c.internalEnergy;
}

// Where the isobar's quantity falls with T from `low` (slope < 0) before it rises towards
// `high`: the state of its lowest value, where the slope changes sign, bisected in log T.
solvers::FluidPoint lowestValueOnIsobar(const models::FluidModel& model, double pressure,
                                        solvers::CaloricQuantity quantity,
                                        const solvers::FluidPoint& low,
                                        const solvers::FluidPoint& high) {
  solvers::FluidPoint falling = low, rising = high;
  if (!(solvers::isobaricSlope(falling.values, quantity) < 0.0 &&
        solvers::isobaricSlope(rising.values, quantity) > 0.0)) {
    return low;
  }
  while (rising.temperature - falling.temperature > 1e-12 * rising.temperature) {
    const solvers::FluidPoint m =
        model.pointAt(pressure, std::sqrt(falling.temperature * rising.temperature));
    if (!m.found) break;
    (solvers::isobaricSlope(m.values, quantity) < 0.0 ? falling : rising) = m;
  }
  return solvers::caloricValue(rising.values, quantity) <
                 solvers::caloricValue(falling.values, quantity)
             ? rising
             : falling;
}

// The state at the temperature a solve found on the isobar, or why there is none: where the
// isobar's states jump across the value (at the saturation curve above the mixtures' range, or
// where the equation's density changes branch), the solve ends next to the jump.
Solution isobarSolution(const models::FluidModel& model, double pressure,
                        solvers::CaloricQuantity quantity, double value,
                        const solvers::FluidPoint& point) {
  if (!point.found || !solvers::reachesTarget(solvers::caloricValue(point.values, quantity), value,
                                              point.temperature)) {
    const bool belowCritical =
        point.temperature < model.criticalTemperature() && pressure < model.criticalPressure();
    return failure(belowCritical ? Outcome::mixtureOutOfRange : Outcome::jump, pressure,
                   point.temperature);
  }
  const Solution state = stateAt(model, point, pressure);
  // An unstable state is refused as such by the caller.
  if (!model.mayHoldTwoRoots(point.temperature) ||
      solvers::instabilityOf(point.values) != solvers::Instability::none) {
    return state;
  }
  // The state given is one its own (p, T) entry also gives (on the saturation curve itself,
  // within what its scatter leaves, either side's), or none.
  const solvers::FluidPoint own = model.pointAt(pressure, point.temperature);
  const bool same = own.found && std::abs(own.density / point.density - 1.0) <= 1e-9;
  const bool onCurve =
      point.temperature < model.criticalTemperature() &&
      std::abs(pressure / model.saturationPressure(point.temperature) - 1.0) <= onCurveTolerance;
  if (!same &&
      !(onCurve && own.found && solvers::instabilityOf(own.values) == solvers::Instability::none)) {
    Solution s = failure(Outcome::otherRoot, pressure, point.temperature);
    s.point = point;
    return s;
  }
  return state;
}

Solution outsideIsobar(Outcome outcome, double pressure, const solvers::FluidPoint& low,
                       const solvers::FluidPoint& high) {
  Solution s =
      failure(outcome, pressure, (outcome == Outcome::belowRange ? low : high).temperature);
  s.low = low;
  s.high = high;
  return s;
}

Solution refused(Solution s, Outcome outcome) {
  s.outcome = outcome;
  return s;
}

// A mixture's first end (liquid first) that is no stable saturated state, and why; observed
// properties are no equation's values to test.
std::optional<std::pair<const SaturatedEnd*, solvers::Instability>> unstableEnd(
    const Solution& mixture) {
  for (const SaturatedEnd* end : {&mixture.liquid, &mixture.vapour}) {
    if (end->observed) continue;
    const solvers::Instability why = instabilityOf(end->point.values, true);
    if (why != solvers::Instability::none) return std::pair{end, why};
  }
  return std::nullopt;
}

// A found state's or a mixture's stability: a mixture's ends are saturated states.
Solution checkedStability(Solution s) {
  const auto unstableAt = [&s](const solvers::FluidPoint& point, solvers::Instability why) {
    s.point = point;
    s.instability = why;
    return refused(s, Outcome::unstable);
  };
  if (s.outcome == Outcome::state) {
    const solvers::Instability why = instabilityOf(s.point.values, isSaturated(s.phase));
    if (why != solvers::Instability::none) return unstableAt(s.point, why);
  } else if (s.outcome == Outcome::mixture) {
    if (const auto unstable = unstableEnd(s))
      return unstableAt(unstable->first->point, unstable->second);
  }
  return s;
}

// A state found at a computed temperature (or pressure) outside the range is refused so; a
// state that lies at a limit within computedLimitTolerance counts as at it.
Solution rangeChecked(const models::FluidModel& model, Solution s, bool computed) {
  if (s.outcome != Outcome::state) return s;
  const coefficients::FluidConstants& range = model.range();
  const double pressure =
      computed ? withinLimit(s.pressure, 0.0, range.highestPressure) : s.pressure;
  const double temperature =
      computed ? withinLimit(s.point.temperature, range.lowestTemperature, range.highestTemperature)
               : s.point.temperature;
  s.range = limits::checkStateRange(pressure, temperature, range);
  return s.range.fault == limits::RangeFault::none ? s : refused(s, Outcome::outOfRange);
}

// A density lies beyond the fluid where it exceeds the densest fluid state of its temperature.
std::optional<double> densestBelow(const models::FluidModel& model, double density,
                                   double temperature) {
  const double densest = model.densestDensity(temperature);
  if (densest > 0.0 && density > densest * (1.0 + computedLimitTolerance)) return densest;
  return std::nullopt;
}

// The fluid's density at (p, T) where a density entry's state `point` (stable, its values the
// equation's there) is another, or nothing where it is the fluid's own: the equation's liquid
// below its saturation pressure (superheated, and the coefficient file's equation there has no
// vapour of that density) is no fluid in equilibrium.
std::optional<double> otherBranchDensity(const models::FluidModel& model, double pressure,
                                         const solvers::FluidPoint& point) {
  const double density = point.density, temperature = point.temperature;
  const solvers::FluidPoint own = model.pointAt(pressure, temperature);
  if (own.found && std::abs(own.density / density - 1.0) <= 1e-9) return std::nullopt;
  // On the saturation curve itself both roots are states of the fluid, whichever side of it
  // the rounding of p falls on.
  if (temperature < model.criticalTemperature() &&
      std::abs(pressure / model.saturationPressure(temperature) - 1.0) <= onCurveTolerance) {
    return std::nullopt;
  }
  return own.found ? own.density : nan;
}

// The verdict on a density entry's state: in range, not beyond the fluid, on the fluid's own
// branch, stable; a mixture's ends stable.
Solution densityVerdict(const models::FluidModel& model, Solution s) {
  if (s.outcome == Outcome::mixture) return checkedStability(s);
  if (s.outcome != Outcome::state) return s;
  s = rangeChecked(model, s, true);
  if (s.outcome != Outcome::state) return s;
  const double density = s.point.density, temperature = s.point.temperature;
  // A stable state on the fluid's own branch at a pressure in range lies below the densest fluid
  // state (the branch's density rises with the pressure up to it): only another or an unstable
  // state needs the densest one, to tell which refusal is its.
  // An unstable state is refused so by its own tests, unless it lies beyond the fluid.
  const bool stable = solvers::instabilityOf(s.point.values) == solvers::Instability::none;
  const std::optional<double> own =
      stable ? otherBranchDensity(model, s.pressure, s.point) : std::nullopt;
  if (own || !stable) {
    if (const std::optional<double> densest = densestBelow(model, density, temperature)) {
      s.upperLimit = *densest;
      return refused(s, Outcome::beyondFluid);
    }
  }
  if (own) {
    s.upperLimit = *own;
    return refused(s, Outcome::otherBranch);
  }
  return checkedStability(s);
}

// Whether a state solved from a model's starts is plainly the one its walks find: stable,
// inside the single phases' range away from the lambda point and the melting curve, and below
// the critical temperature off the curve and on its side's branch, the model's own (p, T) root.
bool plainlyOwnState(const models::FluidModel& model, double pressure,
                     const solvers::FluidPoint& point) {
  if (!point.found || solvers::instabilityOf(point.values) != solvers::Instability::none) {
    return false;
  }
  const double t = point.temperature;
  const coefficients::FluidConstants& range = model.range();
  constexpr double margin = 1e-6;
  if (!(t > model.conventions().lambdaTemperature * (1.0 + 1e-3) &&
        t >= range.lowestTemperature * (1.0 + margin) && t <= range.highestTemperature) ||
      limits::checkStateRange(pressure, t * (1.0 - margin), range).fault !=
          limits::RangeFault::none) {
    return false;
  }
  if (t < model.criticalTemperature() * (1.0 + margin)) {
    // Below the critical temperature a line of states may hold other roots: the state must be
    // the model's own at (p, T), and off the curve, next to which the walks have rules of their
    // own.
    const double saturation = model.saturationPressure(t);
    if (std::abs(pressure / saturation - 1.0) <= margin) return false;
    const solvers::SaturationCurve& curve = model.saturation();
    if (curve.ok() && t >= curve.lowestTemperature() && t <= curve.highestTemperature()) {
      // A model with starts takes its (p, T) root on the branch of its side of the curve: a
      // stable state denser than the saturated liquid or less dense than the vapour.
      const solvers::SaturationPoint sat = curve.at(t);
      if (pressure > saturation
              ? point.density < sat.liquidDensity * (1.0 - solvers::branchEndTolerance)
              : point.density > sat.vapourDensity * (1.0 + solvers::branchEndTolerance)) {
        return false;
      }
    } else {
      const solvers::FluidPoint own = model.pointAt(pressure, t);
      if (!own.found || std::abs(own.density / point.density - 1.0) > 1e-9) return false;
    }
  }
  return true;
}

// A state solved from the starts at its own pressure, where it is plainly the model's own
// single phase in range: its range and stability verdict (it lies on the fluid's own branch,
// below the densest fluid); nothing otherwise.
std::optional<Solution> plainStateFromStart(const models::FluidModel& model,
                                            const solvers::FluidPoint& point) {
  const double p = point.values.pressure;
  if (!point.found || !(p > 0.0 && p <= model.range().highestPressure) ||
      !plainlyOwnState(model, p, point)) {
    return std::nullopt;
  }
  return checkedStability(rangeChecked(model, stateAt(model, point, p), true));
}

solvers::Instability instabilityOf(const eos::StateValues& v, bool saturated) {
  const solvers::Instability why = solvers::instabilityOf(v);
  if (saturated && (why == solvers::Instability::entropyFalls ||
                    why == solvers::Instability::internalEnergyFalls)) {
    return solvers::Instability::none;
  }
  return why;
}

Solution checkedMixture(Solution mixture) {
  // In place: a mixture's state is large, and most are stable.
  if (mixture.outcome == Outcome::mixture) {
    if (const auto unstable = unstableEnd(mixture)) {
      mixture.point = unstable->first->point;
      mixture.instability = unstable->second;
      mixture.outcome = Outcome::unstable;
    }
  }
  return mixture;
}

solvers::LeverColumns mixtureColumns(const Solution& mixture) {
  return solvers::leverRule(leverColumnsOf(mixture.liquid), leverColumnsOf(mixture.vapour),
                            mixture.quality);
}

double mixtureDensity(const Solution& mixture, const solvers::LeverColumns& columns) {
  return mixture.point.density > 0.0 ? mixture.point.density : columns.density;
}

std::optional<Solution> superfluidRefusal(const models::FluidModel& model, double pressure,
                                          double temperature) {
  // On the curve itself (within onCurveTolerance) the vapour beside the superfluid is the
  // fluid's state.
  if (model.conventions().equationBelowLambdaLine ||
      !(temperature >= model.lowestSaturationTemperature()) ||
      !model.belowLambdaLine(pressure, temperature) ||
      !(pressure > model.saturationPressure(temperature) * (1.0 + onCurveTolerance)) ||
      !(temperature > curves::meltingTemperature(pressure / units::megapascalPerAtmSingle))) {
    return std::nullopt;
  }
  return superfluidAt(model, pressure, temperature);
}

Solution stateFromPressureTemperature(const models::FluidModel& model, double pressure,
                                      double temperature) {
  if (auto refusal = superfluidRefusal(model, pressure, temperature)) return *refusal;
  const solvers::FluidPoint point = model.pointAt(pressure, temperature);
  if (!point.found) return failure(Outcome::noDensity, pressure, temperature);
  const Solution s = stateAt(model, point, pressure);
  if (s.outcome == Outcome::superfluid) {
    // On the curve itself (superfluidRefusal let it through) the vapour beside the superfluid
    // is the fluid's state.
    if (const std::optional<solvers::SaturatedDensities> sat =
            model.densitiesOnCurve(temperature)) {
      const solvers::FluidPoint vapour =
          solvers::densityFromPressure(model.equation(), pressure, temperature, sat->vapour);
      if (vapour.found) {
        Solution v = stateAt(model, vapour, pressure);
        v.phase = Phase::vapour;
        return checkedStability(v);
      }
    }
  }
  return checkedStability(s);
}

}  // namespace helium::drivers
