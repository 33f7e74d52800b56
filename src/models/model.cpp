/*
 * Supplies behaviour the fluid models share, with empty answers where a model has nothing of its
 * own. The observed-liquid query evaluates the equation's saturated vapour and hands it to a hook
 * that a model overrides. The lambda-line, energy and compressibility methods read the model's
 * conventions, which must be set beforehand.
 */
#include "models/model.hpp"

#include "curves/its90.hpp"
#include "helium/units.hpp"

namespace helium::models {

bool FluidModel::mayBeTwoPhase(double, double temperature) const {
  // Pressure is ignored, so true means only that two phases are possible; the critical temperature
  // itself gives false.
  return temperature < criticalTemperature_;
}

std::optional<DensityTemperature> FluidModel::ownPressureDensityTemperature(double, double) const {
  return std::nullopt;
}

std::optional<ObservedLiquid> FluidModel::observedSaturatedLiquid(double temperature) const {
  if (!observesSaturatedLiquid(temperature)) return std::nullopt;
  return observedSaturatedLiquidBeside(
      temperature, equation().values(saturation_.at(temperature).vapourDensity, temperature),
      ObservedColumns::all);
}

std::optional<ObservedLiquid> FluidModel::observedSaturatedLiquidBeside(double,
                                                                        const eos::StateValues&,
                                                                        ObservedColumns) const {
  return std::nullopt;
}

double FluidModel::lambdaLineTemperature(double pressure) const {
  using units::pascalsPerMegapascal;
  // The line starts at the lambda point, so lower pressures get that point's temperature.
  if (pressure <= lambdaPointPressure_) return conventions_.lambdaTemperature;
  return curves::lambdaTemperature(pressure * pascalsPerMegapascal,
                                   lambdaPointPressure_ * pascalsPerMegapascal,
                                   conventions_.lambdaTemperature);
}

bool FluidModel::belowLambdaLine(double pressure, double temperature) const {
  return temperature < lambdaLineTemperature(pressure);
}

double FluidModel::internalEnergy(const eos::StateValues& v, double reportPressure,
                                  double density) const {
  if (!conventions_.joulesPerUnitLitre) return v.internalEnergy;
  // u = h - P/density, with P first brought to the conventions' unit and the product then to
  // joules; density must be nonzero.
  return v.enthalpy -
         *conventions_.joulesPerUnitLitre * (reportPressure / conventions_.pressureUnit) / density;
}

double FluidModel::compressibilityFactor(double reportPressure, double density,
                                         double temperature) const {
  return (reportPressure / conventions_.pressureUnit) /
         (density * conventions_.gasConstant * temperature);
}

}  // namespace helium::models
