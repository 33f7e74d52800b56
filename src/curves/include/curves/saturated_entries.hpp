#pragma once
// Where the saturated entries take their states: a little off the saturation curve, on the
// side of the phase asked for. Units: temperature K, pressure atm.

namespace helium::curves {

// Saturation pressures are moved this far towards the wanted phase, so that the density
// solver lands on that side of the curve.
inline constexpr double saturationPhaseShift = 1e-5;  // atm

enum class SaturatedSide { liquid, vapour, unshifted };

// A pressure on the curve (atm) moved saturationPhaseShift up for the liquid, down for the
// vapour, not at all otherwise.
double shiftedTowards(double pressureAtm, SaturatedSide side);
// The saturation pressure at `temperature` (atm) moved so.
double shiftedSaturationPressure(double temperature, SaturatedSide side);
// The same shift from the library's continuous saturation pressure (atm).
double shiftedContinuousSaturationPressure(double temperature, SaturatedSide side);

}  // namespace helium::curves
