#pragma once
// The reference equation's model: its own phase equilibrium and critical point, the range of a
// coefficient file, and h and s offsets that make it agree with another equation's dilute gas.

#include <memory>

#include "coefficients/coefficients.hpp"
#include "models/model.hpp"

namespace helium::models {

// Where the reference equation's h and s are made to equal another equation's: a gas state.
struct MatchingState {
  double pressure = 0.0;     // MPa
  double temperature = 0.0;  // K
  double enthalpy = 0.0;     // J/mol
  double entropy = 0.0;      // J/(mol K)
};

// 300 K and one atmosphere (as the console converts it), where the models' h and s agree.
inline constexpr double matchingTemperature = 300.0;  // K
inline constexpr double matchingPressure = 0.101325;  // MPa

std::unique_ptr<const FluidModel> referenceModel(const coefficients::FluidConstants& range,
                                                 const MatchingState& match);

}  // namespace helium::models
