#pragma once
// The fluid's fixed numbers, shared by the correlations, the equation of state and the solvers.

#include "helium/units.hpp"

namespace helium::constants {

// Several published constants of the program are taken in single precision: the nearest
// float to the decimal written, widened to double. Writing them through this function keeps
// that visible at the point of use and makes the conversion happen at compile time.
constexpr double singlePrecision(float value) {
  return static_cast<double>(value);
}

inline constexpr double gasConstant = 0.0820558;       // L atm / (mol K)
inline constexpr double molarMass = units::molarMass;  // g/mol

// The critical point as the program uses it.
inline constexpr double criticalTemperature = 5.2014;  // K
inline constexpr double criticalPressure = 2.2449;     // atm
inline constexpr double criticalDensity = 17.399;      // mol/L

// Helium-4 on the ITS-90 scale: the lambda point at the saturated vapour pressure, and the lowest
// temperature of the scale's vapour-pressure equations (Preston-Thomas, Metrologia 27, 3 (1990)).
inline constexpr double its90LambdaTemperature = 2.1768;  // K
inline constexpr double its90LowestTemperature = 1.25;    // K

// mol/L from g/cm3, and back.
constexpr double molarFromMassDensity(double gramsPerCubicCentimetre) {
  return 1000.0 * gramsPerCubicCentimetre / molarMass;
}
constexpr double massFromMolarDensity(double molesPerLitre) {
  return molesPerLitre * molarMass / 1000.0;
}

}  // namespace helium::constants
