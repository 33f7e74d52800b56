#include "drivers/drivers.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "curves/melting.hpp"
#include "helium/units.hpp"
#include "solvers/roots.hpp"

namespace helium::drivers {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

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
constexpr double onCurveTolerance = 1e-9;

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

}  // namespace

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

namespace {

// Its density is the tabulated one finished on the equation at a prepared temperature (the
// model's own root where the table has none).
std::optional<solvers::SaturatedDensities> tabulatedAt(const models::FluidModel& model,
                                                       double temperature) {
  const solvers::SaturationCurve& curve = model.saturation();
  if (curve.ok() && temperature >= curve.lowestTemperature() &&
      temperature <= curve.highestTemperature()) {
    return curve.densitiesAt(temperature);
  }
  return std::nullopt;
}

// The saturated liquid from observed properties, where the model takes it so; beside the
// vapour's values at the tabulated density where the caller has them, with the columns it
// wants.
std::optional<SaturatedEnd> observedEnd(
    const models::FluidModel& model, double temperature,
    const eos::StateValues* tabulatedVapour = nullptr,
    models::ObservedColumns columns = models::ObservedColumns::all) {
  const std::optional<models::ObservedLiquid> observed =
      tabulatedVapour != nullptr
          ? model.observedSaturatedLiquidBeside(temperature, *tabulatedVapour, columns)
          : model.observedSaturatedLiquid(temperature);
  if (!observed) return std::nullopt;
  solvers::FluidPoint point{observed->density, temperature, {}, true};
  point.values.pressure = observed->pressure;
  point.values.enthalpy = observed->enthalpy;
  point.values.entropy = observed->entropy;
  // u = h - p v; p v in MPa L/mol is kJ/mol.
  point.values.internalEnergy =
      observed->enthalpy - 1000.0 * observed->pressure / observed->density;
  return SaturatedEnd{point, observed->pressure, point.values.internalEnergy, observed};
}

// The equation's saturated state of a side taken at `pressure` (the model's entry pressure):
// from the tabulated density, evaluated once or solved onto the pressure.
SaturatedEnd equationEndAt(const models::FluidModel& model,
                           const eos::PreparedTemperature& prepared,
                           const std::optional<solvers::SaturatedDensities>& tabulated,
                           Saturated side, double pressure, MixtureEnds ends) {
  const double temperature = prepared.temperature;
  solvers::FluidPoint point;
  if (tabulated) {
    const double density = side == Saturated::liquid ? tabulated->liquid : tabulated->vapour;
    if (ends == MixtureEnds::tabulated && density > 0.0) {
      point = {density, temperature, model.equation().valuesAt(prepared, density), true};
    } else {
      point = solvers::densityFromPressure(model.equation(), prepared, pressure, density);
    }
  }
  if (!point.found) point = model.pointAt(pressure, temperature);
  return {point, pressure,
          point.found ? model.internalEnergy(point.values, pressure, point.density) : nan,
          std::nullopt};
}

// Whether a vapour end's values are the equation's at the tabulated density, the observed
// liquid's own reference.
bool atTabulatedVapour(const std::optional<solvers::SaturatedDensities>& tabulated,
                       MixtureEnds ends) {
  return tabulated && ends == MixtureEnds::tabulated && tabulated->vapour > 0.0;
}

// Both ends from one preparation of the temperature, the tabulated densities and the entry
// pressures found once; an observed liquid beside the vapour evaluated here where that is its
// reference.
Solution mixtureWith(const models::FluidModel& model, double temperature, double quality,
                     double pressure, const models::FluidModel::SaturationPressures& onCurve,
                     MixtureEnds ends) {
  Solution s;
  eos::PreparedTemperature prepared;
  model.equation().prepare(temperature, prepared);
  const std::optional<solvers::SaturatedDensities> tabulated = tabulatedAt(model, temperature);
  s.vapour =
      equationEndAt(model, prepared, tabulated, Saturated::vapour, onCurve.vapourEntry, ends);
  // A mixture strictly between its ends takes only the lever rule's columns of them.
  std::optional<SaturatedEnd> observed = observedEnd(
      model, temperature,
      atTabulatedVapour(tabulated, ends) && s.vapour.point.found ? &s.vapour.point.values : nullptr,
      quality > 0.0 && quality < 1.0 ? models::ObservedColumns::leverRule
                                     : models::ObservedColumns::all);
  s.liquid = observed ? std::move(*observed)
                      : equationEndAt(model, prepared, tabulated, Saturated::liquid,
                                      onCurve.liquidEntry, ends);
  for (const SaturatedEnd* end : {&s.liquid, &s.vapour}) {
    if (!end->point.found) {
      s = failure(Outcome::noDensity, end->pressure, temperature);
      return s;
    }
  }
  s.outcome = Outcome::mixture;
  s.phase = Phase::mixture;
  s.point.temperature = temperature;
  s.pressure = pressure;
  s.quality = quality;
  return s;
}

}  // namespace

SaturatedEnd saturatedEnd(const models::FluidModel& model, double temperature, Saturated side) {
  if (side == Saturated::liquid) {
    if (std::optional<SaturatedEnd> observed = observedEnd(model, temperature)) return *observed;
  }
  eos::PreparedTemperature prepared;
  model.equation().prepare(temperature, prepared);
  return equationEndAt(model, prepared, tabulatedAt(model, temperature), side,
                       model.entryPressure(temperature, side), MixtureEnds::solved);
}

Solution mixtureAt(const models::FluidModel& model, double temperature, double quality,
                   double pressure, MixtureEnds ends) {
  return mixtureWith(model, temperature, quality, pressure, model.saturationPressures(temperature),
                     ends);
}

Solution mixtureOnCurve(const models::FluidModel& model, double temperature, double quality,
                        MixtureEnds ends) {
  const models::FluidModel::SaturationPressures onCurve = model.saturationPressures(temperature);
  return mixtureWith(model, temperature, quality, onCurve.curve, onCurve, ends);
}

std::optional<double> mixtureTemperature(const models::FluidModel& model, double pressure) {
  if (!(pressure >= model.lowestSaturationPressure()) ||
      !(pressure <= model.highestSaturationPressure())) {
    return std::nullopt;
  }
  const std::optional<double> t = model.saturation().temperatureAt(pressure);
  if (!t || !isSaturationTemperature(model, *t)) return std::nullopt;
  return t;
}

std::optional<Solution> densityMixture(const models::FluidModel& model, double density,
                                       double temperature, double pressure) {
  const std::optional<solvers::SaturatedDensities> exact = model.densitiesOnCurve(temperature);
  if (exact && !(density > exact->vapour && density < exact->liquid)) return std::nullopt;
  if (!exact || !isSaturationTemperature(model, temperature)) {
    return failure(Outcome::mixtureOutOfRange, pressure, temperature);
  }
  Solution s = mixtureAt(model, temperature, 0.0, pressure);
  if (s.outcome != Outcome::mixture) return s;
  const double x =
      solvers::qualityFromDensity(density, s.liquid.point.density, s.vapour.point.density);
  s.quality = std::clamp(x, 0.0, 1.0);
  if (s.quality > 0.0 && s.quality < 1.0) s.point.density = density;  // the lever rule's
  return s;
}

Solution stateFromDensityTemperature(const models::FluidModel& model, double density,
                                     double temperature) {
  // The library takes the saturated densities on the curve, where the (p, T) entry's states
  // end, and between them the mixture.
  if (model.mayBeTwoPhase(density, temperature)) {
    if (auto mixture =
            densityMixture(model, density, temperature, model.saturationPressure(temperature))) {
      return *mixture;
    }
  }
  const solvers::FluidPoint point{density, temperature,
                                  model.equation().values(density, temperature), true};
  Solution s = stateAt(model, point, point.values.pressure);
  // The equation's pressure there: not positive or not finite past its fold (beyond the fluid
  // where the density is), or too small to solve back from.
  const double pressure = s.pressure;
  if (!(pressure > 0.0) || !std::isfinite(pressure)) {
    if (const std::optional<double> densest = densestBelow(model, density, temperature)) {
      s.upperLimit = *densest;
      return refused(s, Outcome::beyondFluid);
    }
    return refused(s, Outcome::nonPositivePressure);
  }
  if (withinLimit(pressure, lowestComputablePressure, infinity) < lowestComputablePressure) {
    return refused(s, Outcome::tooDilute);
  }
  // A model with starts tells its own branch from its tabulated saturated densities: where the
  // state plainly is its own single phase, the verdict's (p, T) solve is not needed.
  if (model.isobarStarts().ok() && plainlyOwnState(model, pressure, point)) {
    return checkedStability(rangeChecked(model, s, true));
  }
  return densityVerdict(model, s);
}

// The equation's liquid below its saturation pressure (superheated, and the coefficient file's
// equation there has no vapour of that density) is no fluid in equilibrium.

std::optional<std::pair<double, double>> domeTemperatures(const models::FluidModel& model,
                                                          double density) {
  const solvers::SaturationCurve& curve = model.saturation();
  if (!curve.ok()) return std::nullopt;
  // The tabulated densities; below the lambda point of a model that takes its saturated liquid
  // from observations those on the curve itself, as the (rho, T) entry takes them (the
  // expansion is off the observed density there by more than a mixture's end's rounding).
  const auto inside = [&](double t) {
    if (model.observesSaturatedLiquid(t)) {
      const std::optional<solvers::SaturatedDensities> s = model.densitiesOnCurve(t);
      return s && density > s->vapour && density < s->liquid;
    }
    const solvers::SaturationPoint s = curve.at(t);
    return density > s.vapourDensity && density < s.liquidDensity;
  };
  // The vapour's density rises with T and the liquid's falls, but below the lambda point, where
  // superfluid helium's rises to its highest: the temperatures are one interval, about the top
  // of the curve or the lambda point, its ends found by bisection (a little inside them).
  const auto edge = [&](double in, double out) {
    for (int i = 0; i < 80 && std::abs(out - in) > 1e-13 * in; ++i) {
      const double middle = 0.5 * (in + out);
      (inside(middle) ? in : out) = middle;
    }
    return in;
  };
  double lo = curve.lowestTemperature(), hi = curve.highestTemperature();
  std::optional<double> within;
  for (const double t : {hi, model.conventions().lambdaTemperature, lo}) {
    if (t >= lo && t <= hi && inside(t)) {
      within = t;
      break;
    }
  }
  if (!within) return std::nullopt;
  if (!inside(lo)) lo = edge(*within, lo);
  if (!inside(hi)) hi = edge(*within, hi);
  return std::pair{lo, hi};
}

namespace {

Solution pressureDensitySolution(const models::FluidModel& model, double pressure, double density) {
  const coefficients::FluidConstants& range = model.range();
  const auto found = [&](double temperature) {
    const solvers::FluidPoint point{density, temperature,
                                    model.equation().values(density, temperature), true};
    return stateAt(model, point, pressure);
  };
  const auto none = [&](double lowest, double highest) {
    Solution s = failure(Outcome::noTemperature, pressure, nan);
    s.lowerLimit = lowest;
    s.upperLimit = highest;
    return s;
  };
  const std::optional<double> ts = mixtureTemperature(model, pressure);
  if (const std::optional<models::DensityTemperature> own =
          model.ownPressureDensityTemperature(pressure, density)) {
    if (own->outsideMixtures) {
      return failure(Outcome::mixtureOutOfRange, pressure, own->temperature);
    }
    // The mixture at the saturation temperature of the pressure itself, where the model's own
    // solve finds the density two-phase.
    if (own->twoPhase && ts) {
      if (auto mixture = densityMixture(model, density, *ts, pressure)) return *mixture;
    }
    if (!own->found) return none(range.lowestTemperature, range.highestTemperature);
    return found(own->temperature);
  }
  double low = range.lowestTemperature, high = range.highestTemperature;
  if (ts) {
    if (auto mixture = densityMixture(model, density, *ts, pressure)) return *mixture;
    // A saturated state on the curve itself: its temperature is the pressure's own, within
    // what the curve's scatter leaves.
    const double curveResidual =
        model.equation().values(density, *ts, eos::Need::pressure).pressure - pressure;
    if (std::abs(curveResidual) <= onCurveTolerance * pressure) {
      const solvers::FluidPoint near = solvers::temperatureOnIsochoreAtPressure(
          model.equation(), pressure, density, *ts * (1.0 - onCurveTolerance),
          *ts * (1.0 + onCurveTolerance));
      return found(near.found ? near.temperature : *ts);
    }
    (density >= model.saturation().at(*ts).liquidDensity ? high : low) = *ts;
  } else if (const std::optional<std::pair<double, double>> dome =
                 domeTemperatures(model, density)) {
    // Above the saturation pressures a density the dome holds at some temperature is a fluid
    // state only above the dome: below, the equation's value there is no state.
    const double top = model.saturation().highestTemperature();
    if (dome->second >= top && top < model.criticalTemperature()) {
      // Between the tabulated curve's top and the critical temperature the dome narrows: a
      // state there whose density lies outside the saturated densities of its temperature.
      const solvers::FluidPoint near = solvers::temperatureOnIsochoreAtPressure(
          model.equation(), pressure, density, top, model.criticalTemperature());
      if (near.found) {
        const std::optional<solvers::SaturatedDensities> sides =
            model.densitiesOnCurve(near.temperature);
        if (sides && !(density > sides->vapour && density < sides->liquid)) {
          return found(near.temperature);
        }
      }
    }
    low = std::max(low, dome->second >= top ? model.criticalTemperature() : dome->second);
  }
  // A computed temperature counts as in range up to 1e-9 beyond a limit.
  solvers::FluidPoint point;
  if (ts && high == *ts) {
    // A liquid colder than the saturation temperature of its pressure is first looked for
    // where its density is no longer inside the dome: below there the isochore's states next
    // to the critical point are the equation's unstable ones, whose pressure may be the same.
    if (const std::optional<std::pair<double, double>> dome = domeTemperatures(model, density);
        dome && dome->second > low && dome->second < high) {
      point = solvers::temperatureOnIsochoreAtPressure(model.equation(), pressure, density,
                                                       dome->second, high * (1.0 + 1e-9));
    }
  }
  if (!point.found) {
    point = solvers::temperatureOnIsochoreAtPressure(model.equation(), pressure, density,
                                                     low * (1.0 - 1e-9), high * (1.0 + 1e-9));
  }
  const auto residual = [&](double t) {
    return model.equation().values(density, t, eos::Need::pressure).pressure - pressure;
  };
  if (!point.found) {
    // Near the lambda point the liquid's pressure on an isochore may fall and rise again (its
    // density peaks below 2.2 K), so the interval may hold two roots: the warmer one, found
    // from the top in steps of 1/128 of the interval in log T.
    constexpr int steps = 128;
    double upper = high, upperResidual = residual(high);
    for (int i = steps - 1; i >= 0 && !point.found; --i) {
      const double t = low * std::pow(high / low, static_cast<double>(i) / steps);
      const double r = residual(t);
      if (r <= 0.0 && upperResidual >= 0.0) {
        point =
            solvers::temperatureOnIsochoreAtPressure(model.equation(), pressure, density, t, upper);
      }
      upper = t;
      upperResidual = r;
    }
  }
  if (!point.found) {
    // Where the pressure falls with T at the cold end (a liquid denser than at its density
    // peak), the isochore's lowest pressure may lie between two of those steps: found where
    // (dp/dT)_rho changes sign, the warmer root lies above it.
    const auto slope = [&](double t) {
      return model.equation().values(density, t, eos::Need::pressure).pressureByTemperature;
    };
    if (slope(low) < 0.0 && slope(high) > 0.0) {
      double falling = low, rising = high;
      for (int i = 0; i < 200 && std::nextafter(falling, rising) < rising; ++i) {
        const double middle = std::sqrt(falling * rising);
        if (!(middle > falling && middle < rising)) break;
        (slope(middle) < 0.0 ? falling : rising) = middle;
      }
      if (residual(rising) <= 0.0) {
        point = solvers::temperatureOnIsochoreAtPressure(model.equation(), pressure, density,
                                                         rising, high);
      }
    }
  }
  if (!point.found) return none(low, high);
  return found(point.temperature);
}

}  // namespace

std::optional<Solution> stateFromPressureDensityFromStart(const models::FluidModel& model,
                                                          double pressure, double density) {
  const solvers::IsobarStarts& starts = model.isobarStarts();
  if (!starts.ok()) return std::nullopt;
  const solvers::FluidPoint point =
      solvers::isochoreNewton(model.equation(), density, solvers::IsochoreQuantity::pressure,
                              pressure, starts.temperatureAtDensity(pressure, density));
  if (!plainlyOwnState(model, pressure, point)) return std::nullopt;
  // On the model's own branch and below the densest fluid (a stable state of its branch lies
  // below it): the density verdict's range and stability alone.
  return checkedStability(rangeChecked(model, stateAt(model, point, pressure), true));
}

Solution stateFromPressureDensity(const models::FluidModel& model, double pressure,
                                  double density) {
  if (std::optional<Solution> s = stateFromPressureDensityFromStart(model, pressure, density)) {
    return *s;
  }
  return stateFromPressureDensityByWalk(model, pressure, density);
}

Solution stateFromPressureDensityByWalk(const models::FluidModel& model, double pressure,
                                        double density) {
  const Solution s = densityVerdict(model, pressureDensitySolution(model, pressure, density));
  // Where the isochore's state beneath the equation's jump is unstable, the one above it with
  // the same pressure.
  const std::optional<double> jump = model.conventions().jumpTemperature;
  if (s.outcome != Outcome::unstable || !jump || !(s.point.temperature < *jump)) return s;
  const solvers::FluidPoint above = solvers::temperatureOnIsochoreAtPressure(
      model.equation(), pressure, density, *jump * (1.0 + 1e-12),
      model.range().highestTemperature * (1.0 + computedLimitTolerance));
  if (!above.found) return s;
  const Solution again = densityVerdict(model, stateAt(model, above, pressure));
  return again.found() ? again : s;
}

namespace {

// The highest temperature within the curve's scatter of `near` at which the model's saturation
// pressure does not exceed p: where the (p, T) entry's liquid side ends.
double curveCrossing(const models::FluidModel& model, double pressure, double near) {
  double below = near * (1.0 - onCurveTolerance), above = near * (1.0 + onCurveTolerance);
  if (model.saturationPressure(below) > pressure) return below;
  if (model.saturationPressure(above) <= pressure) return above;
  for (int i = 0; i < 64; ++i) {
    const double middle = 0.5 * (below + above);
    if (!(middle > below && middle < above)) break;
    (model.saturationPressure(middle) <= pressure ? below : above) = middle;
  }
  return below;
}

Solution isobarCaloricSolution(const models::FluidModel& model, double pressure,
                               solvers::CaloricQuantity quantity, double value,
                               double lowestTemperature) {
  const coefficients::FluidConstants& range = model.range();
  const auto point = [&](double t, double start = 0.0) {
    if (start > 0.0) {
      const solvers::FluidPoint p =
          solvers::densityFromPressure(model.equation(), pressure, t, start);
      if (p.found) return p;
    }
    return model.pointAt(pressure, t);
  };
  const auto valueOf = [&](const solvers::FluidPoint& p) {
    return solvers::caloricValue(p.values, quantity);
  };
  const solvers::FluidPoint high = point(range.highestTemperature);
  if (!high.found) return failure(Outcome::noDensity, pressure, range.highestTemperature);
  const auto lowest = [&]() {
    solvers::FluidPoint low = point(lowestTemperature);
    // Where the internal energy falls with T in the compressed liquid (p (dv/dT)_p > cp), the
    // isobar's lowest value lies at the end of that fall: the branch from there up is taken.
    if (low.found && quantity == solvers::CaloricQuantity::internalEnergy &&
        solvers::isobaricSlope(low.values, quantity) < 0.0) {
      const solvers::FluidPoint lowestValue =
          lowestValueOnIsobar(model, pressure, quantity, low, high);
      if (lowestValue.found) low = point(lowestValue.temperature, lowestValue.density);
    }
    return low;
  };
  // A (p, T) state at an end of the range gives its value to within the last digits of its
  // density: that is the end itself.
  const auto atEnd = [&](const solvers::FluidPoint& end) {
    return solvers::reachesTarget(valueOf(end), value, end.temperature);
  };
  if (value > valueOf(high)) {
    if (atEnd(high)) return isobarSolution(model, pressure, quantity, valueOf(high), high);
    return outsideIsobar(Outcome::aboveRange, pressure, lowest(), high);
  }
  // Where the carried density of a solve is lost, the model's own root starts it again.
  const solvers::DensitySeed seed = [&model](double p, double t) {
    return model.pointAt(p, t).density;
  };
  const auto solve = [&](const solvers::FluidPoint& a, const solvers::FluidPoint& b) {
    Solution s = isobarSolution(
        model, pressure, quantity, value,
        solvers::temperatureOnIsobar(model.equation(), pressure, quantity, value, a, b, seed));
    if (s.found()) return s;
    // A density carried across the range may settle on a metastable root of another branch
    // (a supersaturated vapour below the critical temperature, say), whose values then close
    // the bracket beside the answer: solved again on the model's own (p, T) states alone.
    const auto at = [&](double t) {
      const solvers::FluidPoint p = model.pointAt(pressure, t);
      return solvers::RootSample<solvers::FluidPoint>{
          t, p.found ? valueOf(p) - value : 0.0,
          p.found ? solvers::isobaricSlope(p.values, quantity) : 0.0, p.found, p};
    };
    const solvers::RootSample<solvers::FluidPoint> root = solvers::safeguardedRoot(
        at,
        solvers::RootSample<solvers::FluidPoint>{a.temperature, valueOf(a) - value, 0.0, true, a},
        solvers::RootSample<solvers::FluidPoint>{b.temperature, valueOf(b) - value, 0.0, true, b},
        true);
    if (root.found && solvers::reachesTarget(valueOf(root.state), value, root.x)) {
      const Solution again = isobarSolution(model, pressure, quantity, value, root.state);
      if (again.found()) return again;
    }
    return s;
  };
  // Above the equation's jump the isobar's values start again lower than they ended beneath
  // it: a value below the lowest state may lie there.
  const std::optional<double> jump = model.conventions().jumpTemperature;
  const auto aboveJump = [&](const solvers::FluidPoint& low) -> std::optional<solvers::FluidPoint> {
    if (!jump || !(low.temperature < *jump && *jump < high.temperature)) return std::nullopt;
    const solvers::FluidPoint start = point(*jump * (1.0 + 1e-12));
    if (start.found && value >= valueOf(start)) return start;
    return std::nullopt;
  };
  const auto belowLowest = [&](const solvers::FluidPoint& low) -> std::optional<Solution> {
    if (!(value < valueOf(low))) return std::nullopt;
    if (atEnd(low)) return isobarSolution(model, pressure, quantity, valueOf(low), low);
    if (const std::optional<solvers::FluidPoint> start = aboveJump(low)) return solve(*start, high);
    return outsideIsobar(Outcome::belowRange, pressure, low, high);
  };
  if (const std::optional<double> ts = mixtureTemperature(model, pressure)) {
    // The liquid and the vapour on the curve itself, each on its own side's root, started from
    // the tabulated saturated densities.
    const solvers::SaturationPoint saturated = model.saturation().at(*ts);
    const solvers::FluidPoint vapourEdge = point(*ts, saturated.vapourDensity);
    if (vapourEdge.found && value >= valueOf(vapourEdge)) {
      if (*ts >= range.lowestTemperature) return solve(vapourEdge, high);
      // Below the single phases' range the vapour's value on the curve is the saturated
      // vapour's, and a vapour warmer than it may lie out of range.
      if (solvers::reachesTarget(valueOf(vapourEdge), value, *ts)) {
        Solution saturatedVapour = mixtureAt(model, *ts, 1.0, pressure);
        if (saturatedVapour.outcome == Outcome::mixture) return saturatedVapour;
      }
      return rangeChecked(model, solve(vapourEdge, high), true);
    }
    if (model.observesSaturatedLiquid(*ts)) {
      // Below the lambda point the saturated liquid is the observed superfluid's: between it and
      // the vapour the mixture, below it superfluid helium away from saturation.
      Solution mixture = mixtureAt(model, *ts, 0.0, pressure);
      if (mixture.outcome != Outcome::mixture) return mixture;
      const double liquid = endValue(mixture.liquid, quantity);
      const double vapour = endValue(mixture.vapour, quantity);
      const double x = solvers::qualityFrom(value, liquid, vapour);
      if (x > 1.0 || (x >= 0.0 && x <= 1.0)) {
        mixture.quality = std::min(x, 1.0);
        return mixture;
      }
      if (solvers::reachesTarget(liquid, value, *ts)) return mixture;
      return superfluidAt(model, pressure, *ts);
    }
    const solvers::FluidPoint liquidEdge = point(*ts, saturated.liquidDensity);
    // A value within its last digits above the liquid's on the curve is that state.
    if (liquidEdge.found && value > valueOf(liquidEdge) &&
        solvers::reachesTarget(valueOf(liquidEdge), value, *ts)) {
      return isobarSolution(model, pressure, quantity, valueOf(liquidEdge), liquidEdge);
    }
    if (vapourEdge.found && liquidEdge.found && value > valueOf(liquidEdge)) {
      // Between the curve's own states the mixture of the saturated entries, which lie 1e-5 atm
      // off the curve: a value between an entry's and the curve's state of its side is neither.
      Solution mixture = mixtureAt(model, *ts, 0.0, pressure);
      if (mixture.outcome != Outcome::mixture) return mixture;
      const double liquid = endValue(mixture.liquid, quantity);
      const double vapour = endValue(mixture.vapour, quantity);
      double x = solvers::qualityFrom(value, liquid, vapour);
      if (x < 0.0 && solvers::reachesTarget(liquid, value, *ts)) x = 0.0;
      if (x > 1.0 && solvers::reachesTarget(vapour, value, *ts)) x = 1.0;
      if (!(x >= 0.0 && x <= 1.0)) {
        // The (p, T) entry's own side of the curve ends where the model's saturation pressure
        // crosses p, which the tabulated curve's inverse gives within its scatter: a state of
        // the side between the two has the value.
        const double crossing = curveCrossing(model, pressure, *ts);
        const bool liquidSide = x < 0.0;
        if (liquidSide ? crossing > *ts : crossing < *ts) {
          const solvers::FluidPoint end =
              model.pointAt(pressure, liquidSide ? crossing : std::nextafter(crossing, infinity));
          if (end.found && (liquidSide ? valueOf(end) >= value : valueOf(end) <= value)) {
            const Solution s = liquidSide ? solve(liquidEdge, end) : solve(end, vapourEdge);
            if (s.found()) return s;
          }
        }
        Solution gap = failure(Outcome::gap, pressure, *ts);
        const double entry = x < 0.0 ? liquid : vapour;
        const double curve = valueOf(x < 0.0 ? liquidEdge : vapourEdge);
        gap.lowerLimit = std::min(entry, curve);
        gap.upperLimit = std::max(entry, curve);
        return gap;
      }
      mixture.quality = x;
      return mixture;
    }
    const solvers::FluidPoint low = lowest();
    if (!low.found) return failure(Outcome::noDensity, pressure, low.temperature);
    if (auto refused = belowLowest(low)) return *refused;
    if (liquidEdge.found) return solve(low, liquidEdge);
  }
  const solvers::FluidPoint low = lowest();
  if (!low.found) return failure(Outcome::noDensity, pressure, low.temperature);
  if (auto refused = belowLowest(low)) return *refused;
  // Where the values beneath the jump give only an unstable state, the same value above it.
  const Solution below = solve(low, high);
  if (below.outcome == Outcome::state &&
      solvers::instabilityOf(below.point.values) != solvers::Instability::none && jump &&
      below.point.temperature < *jump) {
    if (const std::optional<solvers::FluidPoint> start = aboveJump(low)) {
      const Solution above = solve(*start, high);
      if (above.outcome == Outcome::state) return above;
    }
  }
  return below;
}

}  // namespace

// Newton steps on the isobar's slope from the model's start, accepted where the answer is plainly
// the one the walk finds: a stable state of the model's own (p, T) root, inside the single
// phases' range, away from the saturation curve, the lambda point and the melting curve.
std::optional<Solution> stateFromPressureCaloricFromStart(const models::FluidModel& model,
                                                          double pressure,
                                                          solvers::CaloricQuantity quantity,
                                                          double value) {
  const solvers::IsobarStarts& starts = model.isobarStarts();
  if (!starts.ok()) return std::nullopt;
  const double start = starts.temperatureAt(pressure, quantity, value);
  if (!(start > 0.0)) return std::nullopt;
  // The start's density on the branch the model gives at (p, T), from the same grid.
  double density = starts.densityAt(pressure, start);
  if (!(density > 0.0)) {
    const solvers::FluidPoint own = model.pointAt(pressure, start);
    if (!own.found) return std::nullopt;
    density = own.density;
  }
  const solvers::FluidPoint point =
      solvers::isobarStateNewton(model.equation(), pressure, quantity, value, density, start);
  if (!plainlyOwnState(model, pressure, point)) return std::nullopt;
  return checkedStability(isobarSolution(model, pressure, quantity, value, point));
}

Solution stateFromPressureCaloricByWalk(const models::FluidModel& model, double pressure,
                                        solvers::CaloricQuantity quantity, double value) {
  return checkedStability(isobarCaloricSolution(
      model, pressure, quantity, value, limits::lowestFluidTemperature(pressure, model.range())));
}

Solution stateFromPressureCaloric(const models::FluidModel& model, double pressure,
                                  solvers::CaloricQuantity quantity, double value) {
  if (std::optional<Solution> s =
          stateFromPressureCaloricFromStart(model, pressure, quantity, value)) {
    return *s;
  }
  return stateFromPressureCaloricByWalk(model, pressure, quantity, value);
}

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
  const solvers::IsobarStarts& starts = model.isobarStarts();
  if (!starts.ok()) return std::nullopt;
  const solvers::FluidPoint point = solvers::isochoreNewton(
      model.equation(), density, solvers::IsochoreQuantity::internalEnergy, energy,
      starts.stateAtDensityCaloric(density, solvers::CaloricQuantity::internalEnergy, energy)
          .temperature);
  return plainStateFromStart(model, point);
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
  const solvers::FluidPoint point = solvers::isochoreNewton(
      model.equation(), density,
      quantity == solvers::CaloricQuantity::enthalpy ? solvers::IsochoreQuantity::enthalpy
                                                     : solvers::IsochoreQuantity::entropy,
      value, starts.stateAtDensityCaloric(density, quantity, value).temperature);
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
