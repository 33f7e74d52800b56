#pragma once
// The names of a state's phase and of a saturated side, shared by the library's layers and its
// programming interface.

namespace helium {

// The phase of a state, by the model's critical point: below the critical temperature liquid at
// or above the saturation pressure of its temperature (including the compressed liquid above
// the critical pressure), vapour below it; from the critical temperature up supercritical at or
// above the critical pressure, gas below it. Saturated for the saturation entries and tables
// and for the quality entries at quality 0 and 1; mixture for a state between the saturated
// liquid and vapour.
enum class Phase { liquid, vapour, supercritical, saturatedLiquid, saturatedVapour, gas, mixture };

// A side of the saturation curve.
enum class Saturated { liquid, vapour };

}  // namespace helium
