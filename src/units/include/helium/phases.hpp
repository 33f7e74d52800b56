#pragma once
// The names of a state's phase and of a saturated side, shared by the library's layers and its
// programming interface.

namespace helium {

// The phase of a state, by the model's critical point: below the critical temperature liquid at
// or above the saturation pressure of its temperature (including the compressed liquid above
// the critical pressure), vapour below it; from the critical temperature up supercritical at or
// above the critical pressure, gas below it. Saturated for the saturation entries and tables
// and for the quality entries at quality 0 and 1; mixture for a state between the saturated
// liquid and vapour. A liquid below the lambda line is superfluid (He II), and a saturated liquid
// below the model's lambda point saturated superfluid.
enum class Phase {
  liquid,
  vapour,
  supercritical,
  saturatedLiquid,
  saturatedVapour,
  gas,
  mixture,
  superfluid,
  saturatedSuperfluid,
};

// Whether a phase is a saturated liquid, normal or superfluid.
constexpr bool isSaturatedLiquid(Phase phase) {
  return phase == Phase::saturatedLiquid || phase == Phase::saturatedSuperfluid;
}
// Whether a phase is a state on the saturation curve: a saturated liquid or vapour.
constexpr bool isSaturated(Phase phase) {
  return isSaturatedLiquid(phase) || phase == Phase::saturatedVapour;
}

// A side of the saturation curve.
enum class Saturated { liquid, vapour };

}  // namespace helium
