#include <cmath>
#include <limits>

#include "constants.hpp"
#include "eos/eos.hpp"
#include "phase/saturation.hpp"

namespace helium::eos {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

constexpr double upperBlendTemperature = 15.0;               // K: at and above, set 3 alone
constexpr double lowerBlendTemperature = 10.0;               // K: at and below, sets 1 and 2 alone
constexpr double blendWidth = 5.0;                           // K
constexpr double boundaryDensity = 17.3987;                  // mol/L: above, the set-2 correction
constexpr double saturatedLiquidSwitchTemperature = 5.2014;  // K
constexpr double grams = 1000.0;  // g/cm3 times this over the molar mass is mol/L

constexpr double heatCapacityFactor = 101.3278;  // J per L atm
constexpr double soundSpeedFactor = 25311.0;     // atm L/mol to m^2/s^2 for helium

template <typename Combine>
EosValues combined(const EosValues& a, const EosValues& b, Combine combine) {
  return {combine(a.pressure, b.pressure),
          combine(a.densityDerivative, b.densityDerivative),
          combine(a.temperatureDerivative, b.temperatureDerivative),
          combine(a.entropy, b.entropy),
          combine(a.enthalpy, b.enthalpy),
          combine(a.isochoricHeatCapacity, b.isochoricHeatCapacity)};
}

EosValues lowTemperatureValues(const CoeffTable& table, double density, double temperature,
                               QuantityMask quantities) {
  const CoefficientSet& set1 = table.sets[0];
  const CoefficientSet& set2 = table.sets[1];
  if (density <= boundaryDensity) {
    return evaluateSetValues(set1, density, temperature, quantities);
  }
  const double anchor = temperature < saturatedLiquidSwitchTemperature
                            ? grams * phase::saturatedLiquidDensity(temperature) / molarMass
                            : boundaryDensity;
  // Set 1 gives the value at the anchor density, set 2 the change from there to rho.
  const EosValues anchored = combined(evaluateSetValues(set1, anchor, temperature, quantities),
                                      evaluateSetValues(set2, anchor, temperature, quantities),
                                      [](double a, double b) { return a - b; });
  return combined(anchored, evaluateSetValues(set2, density, temperature, quantities),
                  [](double a, double b) { return a + b; });
}

bool usableTemperature(double temperature) {
  return temperature > 0.0 && std::isfinite(temperature);
}

}  // namespace

EosValues equationOfStateValues(const CoeffTable& table, double density, double temperature,
                                QuantityMask quantities) {
  if (!usableTemperature(temperature)) return {nan, nan, nan, nan, nan, nan};
  if (temperature >= upperBlendTemperature) {
    return evaluateSetValues(table.sets[2], density, temperature, quantities);
  }
  if (temperature <= lowerBlendTemperature) {
    return lowTemperatureValues(table, density, temperature, quantities);
  }
  const double w = (upperBlendTemperature - temperature) / blendWidth;
  return combined(lowTemperatureValues(table, density, temperature, quantities),
                  evaluateSetValues(table.sets[2], density, temperature, quantities),
                  [w](double low, double high) { return w * low + (1.0 - w) * high; });
}

double lowTemperatureValue(const CoeffTable& table, double density, double temperature,
                           EosQuantity quantity) {
  if (!usableTemperature(temperature)) return nan;
  return valueOf(lowTemperatureValues(table, density, temperature, maskOf(quantity)), quantity);
}

double equationOfState(const CoeffTable& table, double density, double temperature,
                       EosQuantity quantity) {
  return valueOf(equationOfStateValues(table, density, temperature, maskOf(quantity)), quantity);
}

double isochoricHeatCapacity(const CoeffTable& table, double density, double temperature) {
  return equationOfState(table, density, temperature, IsochoricHeatCapacity);
}

double enthalpy(const CoeffTable& table, double density, double temperature) {
  return equationOfState(table, density, temperature, Enthalpy);
}

double entropy(const CoeffTable& table, double density, double temperature) {
  return equationOfState(table, density, temperature, Entropy);
}

namespace {

constexpr QuantityMask heatCapacityInputs =
    maskOf(DensityDerivative) | maskOf(TemperatureDerivative) | maskOf(IsochoricHeatCapacity);

double isobaricHeatCapacityFrom(const EosValues& v, double density, double temperature) {
  // At zero density T DT^2/(rho^2 Drho) tends to R, since DT/rho -> R and Drho -> R T.
  if (density == 0.0) return v.isochoricHeatCapacity + gasConstant * heatCapacityFactor;
  const double dt = v.temperatureDerivative;
  return temperature * (dt * dt) / (density * density * v.densityDerivative) * heatCapacityFactor +
         v.isochoricHeatCapacity;
}

}  // namespace

double isobaricHeatCapacity(const CoeffTable& table, double density, double temperature) {
  const EosValues v = equationOfStateValues(table, density, temperature, heatCapacityInputs);
  return isobaricHeatCapacityFrom(v, density, temperature);
}

double soundSpeed(const CoeffTable& table, double density, double temperature) {
  const EosValues v = equationOfStateValues(table, density, temperature, heatCapacityInputs);
  const double cp = isobaricHeatCapacityFrom(v, density, temperature);
  const double product = cp / v.isochoricHeatCapacity * soundSpeedFactor * v.densityDerivative;
  // No sound speed in a mechanically unstable state, even where Cp/Cv < 0 makes the product
  // positive.
  if (!(product >= 0.0) || v.densityDerivative < 0.0) return nan;
  return std::sqrt(product);
}

}  // namespace helium::eos
