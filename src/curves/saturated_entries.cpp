/*
 * Evaluates one of two saturation curves, then applies one shared phase shift, so both entries
 * move off their curve identically.
 */
#include "curves/saturated_entries.hpp"

#include "curves/saturation.hpp"

namespace helium::curves {

double shiftedTowards(double pressureAtm, SaturatedSide side) {
  if (side == SaturatedSide::liquid) pressureAtm += saturationPhaseShift;
  if (side == SaturatedSide::vapour) pressureAtm -= saturationPhaseShift;
  // An unshifted side matches neither test and returns the pressure unchanged.
  return pressureAtm;
}

double shiftedSaturationPressure(double temperature, SaturatedSide side) {
  return shiftedTowards(saturationPressure(temperature), side);
}

// Differs from shiftedSaturationPressure only between 2.17735 K and about 2.2206 K, where this
// curve stays on the lower piece.
double shiftedContinuousSaturationPressure(double temperature, SaturatedSide side) {
  return shiftedTowards(continuousSaturationPressure(temperature), side);
}

}  // namespace helium::curves
