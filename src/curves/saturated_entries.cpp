#include "curves/saturated_entries.hpp"

#include "curves/saturation.hpp"

namespace helium::curves {

double shiftedSaturationPressure(double temperature, SaturatedSide side) {
  double pressure = saturationPressure(temperature);
  if (side == SaturatedSide::liquid) pressure += saturationPhaseShift;
  if (side == SaturatedSide::vapour) pressure -= saturationPhaseShift;
  return pressure;
}

}  // namespace helium::curves
