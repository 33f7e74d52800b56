/*
 * Both entries evaluate a saturation curve, then pass its pressure through one shared shift.
 */
#include "curves/saturated_entries.hpp"

#include "curves/saturation.hpp"

namespace helium::curves {

namespace {

// From 1 atm, liquid gives 1.00001 and vapour 0.99999; unshifted matches neither test.
double shiftedTowards(double pressure, SaturatedSide side) {
  if (side == SaturatedSide::liquid) pressure += saturationPhaseShift;
  if (side == SaturatedSide::vapour) pressure -= saturationPhaseShift;
  return pressure;
}

}  // namespace

double shiftedSaturationPressure(double temperature, SaturatedSide side) {
  return shiftedTowards(saturationPressure(temperature), side);
}

// Departs from shiftedSaturationPressure only between the lambda temperature and the pieces'
// crossing.
double shiftedContinuousSaturationPressure(double temperature, SaturatedSide side) {
  return shiftedTowards(continuousSaturationPressure(temperature), side);
}

}  // namespace helium::curves
