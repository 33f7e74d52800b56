#include "domain/saturation_entry.hpp"

#include "curves/saturation.hpp"

namespace helium::domain {

double shiftedSaturationPressure(double temperature, SaturatedSide side) {
  double pressure = curves::saturationPressure(temperature);
  if (side == SaturatedSide::liquid) pressure += saturationPhaseShift;
  if (side == SaturatedSide::vapour) pressure -= saturationPhaseShift;
  return pressure;
}

}  // namespace helium::domain
