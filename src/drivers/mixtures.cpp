// Saturated ends and mixtures, the (rho, T) state, and the dome's temperatures of a density.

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

std::optional<SaturatedEnd> observedEnd(const models::FluidModel& model, double temperature,
                                        const eos::StateValues* tabulatedVapour,
                                        models::ObservedColumns columns) {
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

}  // namespace helium::drivers
