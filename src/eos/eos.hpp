#pragma once
// The equation of state: pressure from molar density and temperature with three coefficient
// regions, its two derivatives, the caloric quantities and the property functions.
// Units: density mol/L, temperature K, pressure atm, energies J/mol and J/(mol K).

#include <cstdint>

#include "coefficients/coefficients.hpp"

namespace helium::eos {

using coefficients::CoeffTable;
using coefficients::CoefficientSet;

// Quantity code of equationOfState. Any other value gives the pressure.
enum EosQuantity : std::int32_t {
  Pressure = 1,               // atm
  DensityDerivative = 2,      // (dP/drho)_T, atm L/mol
  TemperatureDerivative = 3,  // (dP/dT)_rho, atm/K
  Entropy = 4,                // J/(mol K)
  Enthalpy = 5,               // J/mol
  IsochoricHeatCapacity = 6,  // J/(mol K)
};

// Second virial coefficient B(T) in L/mol and its first and second temperature derivatives.
double secondVirialCoefficient(double temperature);
double secondVirialFirstDerivative(double temperature);
double secondVirialSecondDerivative(double temperature);

// One quantity from one coefficient set (set = 1..3), without region logic.
double evaluateSet(const CoeffTable& table, int set, double density, double temperature,
                   EosQuantity quantity);
double evaluateSet(const CoefficientSet& set, double density, double temperature,
                   EosQuantity quantity);
// The value below 15 K from sets 1 and 2 (dense correction above 17.3987 mol/L).
double lowTemperatureValue(const CoeffTable& table, double density, double temperature,
                           EosQuantity quantity);
// The composed equation of state: region scheme over the three sets.
double equationOfState(const CoeffTable& table, double density, double temperature,
                       EosQuantity quantity);
double equationOfState(double density, double temperature, EosQuantity quantity);

// Property functions of density and temperature.
double isochoricHeatCapacity(const CoeffTable& table, double density, double temperature);
double enthalpy(const CoeffTable& table, double density, double temperature);
double entropy(const CoeffTable& table, double density, double temperature);
double isobaricHeatCapacity(const CoeffTable& table, double density, double temperature);
double soundSpeed(const CoeffTable& table, double density, double temperature);  // m/s

double isochoricHeatCapacity(double density, double temperature);
double enthalpy(double density, double temperature);
double entropy(double density, double temperature);
double isobaricHeatCapacity(double density, double temperature);
double soundSpeed(double density, double temperature);

}  // namespace helium::eos
