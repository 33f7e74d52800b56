#pragma once
// State solvers on the equation of state. Units: pressure atm, density mol/L, temperature K.

#include <optional>

#include "coefficients/coefficients.hpp"
#include "curves/saturation.hpp"

namespace helium::phase {

using coefficients::CoeffTable;

// The top of the saturation curve for the coexistence tests: 5.2 K and the saturation
// pressure there. Up to 5.2014 K the fitted equation's two saturated roots meet on the liquid
// side at 5.2000 K, and a density between them would be taken for two-phase.
inline constexpr double CoexistenceTemperatureLimit = 5.2;        // K
inline constexpr double CoexistencePressureLimit = 2.2425416072;  // atm, saturationPressure(5.2)

// Density at pressure and temperature; 0.0 when no fluid density was found.
double densityFromPressureTemperature(const CoeffTable& table, double pressure, double temperature);

// Outcome of a coexistence test.
struct Coexistence {
  bool twoPhase = false;
  double vapourDensity = 0.0;  // saturated vapour (0.0 when its solve failed)
  double liquidDensity = 0.0;  // saturated liquid (0.0 when its solve failed)
};

struct TemperatureSolution {
  double temperature = 0.0;
  // The density of the state: the one given, or in the two-phase case the saturated vapour's,
  // which is then assumed.
  double density = 0.0;
  // false: the last iterate after the step limit or a guard stop; in the two-phase case,
  // whether the saturation temperature converged.
  bool converged = false;
  Coexistence coexistence;
  // Below CoexistencePressureLimit the coexistence test is made at the saturation temperature
  // of the pressure; this is that solve (its last iterate when it failed).
  std::optional<curves::SaturationTemperature> saturation;
};
// Temperature at pressure and density.
TemperatureSolution temperatureFromPressureDensity(const CoeffTable& table, double pressure,
                                                   double density);

struct PressureSolution {
  double pressure = 0.0;
  // The density of the state: the one given, or the saturated vapour's in the two-phase case.
  double density = 0.0;
  Coexistence coexistence;
};
// Pressure at density and temperature.
PressureSolution pressureFromDensityTemperature(const CoeffTable& table, double density,
                                                double temperature);

}  // namespace helium::phase
