/*
 * Composes the equation of state from three coefficient sets according to temperature. Up to the
 * lower blend bound sets 1 and 2 serve, from the upper bound set 3, and between them a weighted
 * mean of the two results. preparedRegion makes that choice once and records it in a
 * PreparedRegion, which equationOfStateValues evaluates at a density. The single-property
 * functions take the same path and request only the quantities they need; fields not requested may
 * be NaN.
 */
#include <cmath>
#include <limits>

#include "constants/constants.hpp"
#include "curves/saturation.hpp"
#include "eos/eos.hpp"
#include "eos/parts.hpp"
#include "prepared_sets.hpp"

namespace helium::eos {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Needs sets 1 and 2 filled. Adding set 2 at the anchor back to this difference returns set 1's
// value there, apart from rounding.
EosValues anchoredValues(const PreparedRegion& prepared) {
  const double anchor = anchorDensity(prepared.temperature);
  return combined(evaluateSetValues(prepared.sets[0], prepared, anchor),
                  evaluateSetValues(prepared.sets[1], prepared, anchor),
                  [](double a, double b) { return a - b; });
}

EosValues lowTemperatureValues(const PreparedRegion& prepared, double density) {
  if (density <= boundaryDensity) return evaluateSetValues(prepared.sets[0], prepared, density);
  // Set 1 gives the value at the anchor density, set 2 the change from there to rho.
  const EosValues anchored = prepared.hasAnchor ? prepared.anchored : anchoredValues(prepared);
  // The derivative fields are shifted by their own difference at the anchor, just as the pressure
  // is. From the critical temperature up the anchor is boundaryDensity, so each field joins set 1
  // there without a step.
  return combined(anchored, evaluateSetValues(prepared.sets[1], prepared, density),
                  [](double a, double b) { return a + b; });
}

// The sets the region of `temperature` needs; the anchor values only when asked for, so that
// a single evaluation at low density does not pay for them.
PreparedRegion preparedRegion(const CoeffTable& table, double temperature, QuantityMask quantities,
                              bool withAnchor) {
  const bool lowSets = temperature < upperBlendTemperature;
  const bool set3 = temperature > lowerBlendTemperature;
  PreparedRegion prepared = prepareTemperatureSets(table, temperature, quantities, lowSets, set3);
  // Returning here keeps a zero, negative or non-finite temperature from reaching the saturation
  // curve.
  if (!prepared.usable) return prepared;
  prepared.usesLowSets = lowSets;
  prepared.usesSet3 = set3;
  // Both comparisons above are strict: exactly at the lower bound only sets 1 and 2 are used, with
  // weight 1, and exactly at the upper bound only set 3, with weight 0.
  prepared.lowWeight = !set3     ? 1.0
                       : lowSets ? (upperBlendTemperature - temperature) / blendWidth
                                 : 0.0;
  if (lowSets && withAnchor) {
    prepared.anchored = anchoredValues(prepared);
    prepared.hasAnchor = true;
  }
  return prepared;
}

}  // namespace

double anchorDensity(double temperature) {
  return temperature < constants::criticalTemperature
             ? constants::molarFromMassDensity(curves::saturatedLiquidDensity(temperature))
             : boundaryDensity;
}

// Must keep the same branches as anchorDensity; the slope is zero where the anchor is constant.
double anchorDensitySlope(double temperature) {
  return temperature < constants::criticalTemperature
             ? constants::molarFromMassDensity(curves::saturatedLiquidDensitySlope(temperature))
             : 0.0;
}

PreparedRegion prepareTemperature(const CoeffTable& table, double temperature,
                                  QuantityMask quantities) {
  return preparedRegion(table, temperature, quantities, true);
}

PreparedRegion prepareTemperatureWithoutAnchor(const CoeffTable& table, double temperature,
                                               QuantityMask quantities) {
  return preparedRegion(table, temperature, quantities, false);
}

EosValues equationOfStateValues(const PreparedRegion& prepared, double density) {
  if (!prepared.usable) return {nan, nan, nan, nan, nan, nan};
  // The flags must be tested before a set is read, because preparation fills only the sets they
  // name.
  if (!prepared.usesLowSets) return evaluateSetValues(prepared.sets[2], prepared, density);
  if (!prepared.usesSet3) return lowTemperatureValues(prepared, density);
  const double w = prepared.lowWeight;
  return combined(lowTemperatureValues(prepared, density),
                  evaluateSetValues(prepared.sets[2], prepared, density),
                  [w](double low, double high) { return w * low + (1.0 - w) * high; });
}

// Leaves the anchor out, so lowTemperatureValues computes it only above boundaryDensity. For many
// dense points at one temperature, prepareTemperature avoids repeating that work.
EosValues equationOfStateValues(const CoeffTable& table, double density, double temperature,
                                QuantityMask quantities) {
  return equationOfStateValues(preparedRegion(table, temperature, quantities, false), density);
}

// Uses sets 1 and 2 at any usable temperature, without blending. The region flags stay false here,
// so this `prepared` must not go to equationOfStateValues, which would read the unfilled set 3.
double lowTemperatureValue(const CoeffTable& table, double density, double temperature,
                           EosQuantity quantity) {
  const PreparedRegion prepared =
      prepareTemperatureSets(table, temperature, maskOf(quantity), true, false);
  if (!prepared.usable) return nan;
  return valueOf(lowTemperatureValues(prepared, density), quantity);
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

// Must include each field that the heat capacity and sound speed formulas read: one left out would
// be NaN and spread to the result.
constexpr QuantityMask heatCapacityInputs =
    maskOf(DensityDerivative) | maskOf(TemperatureDerivative) | maskOf(IsochoricHeatCapacity);

}  // namespace

double isobaricHeatCapacity(const CoeffTable& table, double density, double temperature) {
  const EosValues v = equationOfStateValues(table, density, temperature, heatCapacityInputs);
  return isobaricHeatCapacityFrom(v, density, temperature);
}

double soundSpeed(const CoeffTable& table, double density, double temperature) {
  const EosValues v = equationOfStateValues(table, density, temperature, heatCapacityInputs);
  return soundSpeedFrom(v, isobaricHeatCapacityFrom(v, density, temperature));
}

// One evaluation feeds all five results, where separate calls would prepare the temperature five
// times.
CaloricProperties caloricProperties(const CoeffTable& table, double density, double temperature) {
  const EosValues v = equationOfStateValues(table, density, temperature, allQuantities);
  const double cp = isobaricHeatCapacityFrom(v, density, temperature);
  return {v.enthalpy, v.entropy, v.isochoricHeatCapacity, cp, soundSpeedFrom(v, cp)};
}

}  // namespace helium::eos
