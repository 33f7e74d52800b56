#pragma once
// The saturated states as the saturation entries complete them.

#include "curves/saturated_entries.hpp"

namespace helium::domain {

// The lowest pressure of a saturation entry.
inline constexpr double lowestSaturationPressure = 0.005;  // MPa

using curves::SaturatedSide;
using curves::saturationPhaseShift;
using curves::shiftedSaturationPressure;

}  // namespace helium::domain
