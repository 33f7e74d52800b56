/*
 * Reads a saturation pressure at a temperature and offsets it by a fixed shift, added for liquid
 * and subtracted for vapour.
 */
#include "domain/saturation_entry.hpp"

#include "curves/saturation.hpp"

namespace helium::domain {

namespace {

double shiftedTowards(double pressure, SaturatedSide side) {
  // Any other side matches neither test and keeps the curve's own pressure.
  if (side == SaturatedSide::liquid) pressure += saturationPhaseShift;
  if (side == SaturatedSide::vapour) pressure -= saturationPhaseShift;
  return pressure;
}

}  // namespace

double shiftedSaturationPressure(double temperature, SaturatedSide side) {
  return shiftedTowards(curves::saturationPressure(temperature), side);
}

double shiftedContinuousSaturationPressure(double temperature, SaturatedSide side) {
  return shiftedTowards(curves::continuousSaturationPressure(temperature), side);
}

}  // namespace helium::domain
