#pragma once
// The equation of state: pressure from molar density and temperature with three coefficient
// regions, its two derivatives, the caloric quantities and the property functions.
// Units: density mol/L, temperature K, pressure atm, energies J/mol and J/(mol K).

#include <cmath>
#include <cstdint>
#include <limits>

#include "coefficients/coefficients.hpp"
#include "constants/constants.hpp"

namespace helium::eos {

using coefficients::CoefficientSet;
using coefficients::CoeffTable;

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

// Several quantities at one state, computed with the work shared. Each requested field equals
// the value of its code to the last bit; fields not requested may hold NaN.
struct EosValues {
  double pressure;
  double densityDerivative;
  double temperatureDerivative;
  double entropy;
  double enthalpy;
  double isochoricHeatCapacity;
};
using QuantityMask = unsigned;
constexpr QuantityMask maskOf(EosQuantity quantity) {
  return quantity >= Pressure && quantity <= IsochoricHeatCapacity ? 1u << quantity
                                                                   : 1u << Pressure;
}
inline constexpr QuantityMask allQuantities = 0x7eu;  // codes 1..6

// The field of `values` that code `quantity` names (the pressure for codes outside 1..6).
double valueOf(const EosValues& values, EosQuantity quantity);

EosValues equationOfStateValues(const CoeffTable& table, double density, double temperature,
                                QuantityMask quantities = allQuantities);

// --- Constants and formulas the fitter and the tests share with the equation ----------------

// Below 15 K, above this density set 2 corrects set 1 from its value at the anchor density.
inline constexpr double boundaryDensity = 17.3987;  // mol/L
// At and above this temperature set 3 alone gives every quantity.
inline constexpr double upperBlendTemperature = 15.0;  // K
// At and below this temperature sets 1 and 2 alone; between the two, a linear blend with set 3.
inline constexpr double lowerBlendTemperature = 10.0;  // K
inline constexpr double blendWidth = upperBlendTemperature - lowerBlendTemperature;

// The anchor density: the saturated liquid's below the critical temperature, the boundary
// density from there up.
double anchorDensity(double temperature);
// Its temperature slope, mol/(L K): zero from the critical temperature up.
double anchorDensitySlope(double temperature);

// J per L atm in Cv and Cp: the gas constant in J/(mol K) over the one in L atm/(mol K).
inline constexpr double heatCapacityJoulesPerLiterAtm = 101.3278;
// atm L/mol to m^2/s^2 for helium, in the sound speed.
inline constexpr double soundSpeedFactor = 25311.0;

// Below this density the gas is ideal to the last bit of every property (the corrections are
// B rho, about 1e-100 of the ideal values), and the caloric formulas take their zero-density
// limits: rho^2 and P/rho would otherwise underflow into NaN or lose their digits.
inline constexpr double dilutestNonIdealDensity = 1e-100;  // mol/L

// Cp from the (dP/drho)_T, (dP/dT)_rho and Cv of `v` at (density, temperature). At zero
// density T DT^2/(rho^2 Drho) tends to R, since DT/rho -> R and Drho -> R T.
inline double isobaricHeatCapacityFrom(const EosValues& v, double density, double temperature) {
  if (density < dilutestNonIdealDensity) {
    return v.isochoricHeatCapacity + constants::gasConstant * heatCapacityJoulesPerLiterAtm;
  }
  const double dt = v.temperatureDerivative;
  return temperature * (dt * dt) / (density * density * v.densityDerivative) *
             heatCapacityJoulesPerLiterAtm +
         v.isochoricHeatCapacity;
}

// The sound speed from Cp and the Cv and (dP/drho)_T of `v`. No sound speed in a mechanically
// unstable state, even where Cp/Cv < 0 makes the product positive.
inline double soundSpeedFrom(const EosValues& v, double isobaricHeatCapacity) {
  const double product =
      isobaricHeatCapacity / v.isochoricHeatCapacity * soundSpeedFactor * v.densityDerivative;
  if (!(product >= 0.0) || v.densityDerivative < 0.0) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return std::sqrt(product);
}

// Quantities derived from the pressure's slopes and cp at a state, in the equation's units.
struct DerivedProperties {
  double compressibilityFactor;      // Z = P / (rho R T)
  double isothermalCompressibility;  // 1 / (rho (dP/drho)_T), 1/atm
  double volumeExpansivity;          // (dP/dT)_rho / (rho (dP/drho)_T), 1/K
};
// From the pressure and its slopes (dP/drho)_T and (dP/dT)_rho at (density, temperature).
inline DerivedProperties derivedProperties(double pressure, double density, double temperature,
                                           double densitySlope, double temperatureSlope) {
  const double compressibility = 1.0 / (density * densitySlope);
  return {pressure / (density * constants::gasConstant * temperature), compressibility,
          temperatureSlope * compressibility};
}

// Every quantity is NaN at a temperature that is not positive and finite, the entropy also at
// a density <= 0. The enthalpy and Cp at zero density are their limits.

// The composed equation of state: region scheme over the three sets.
double equationOfState(const CoeffTable& table, double density, double temperature,
                       EosQuantity quantity);

// Property functions of density and temperature.
double isochoricHeatCapacity(const CoeffTable& table, double density, double temperature);
double enthalpy(const CoeffTable& table, double density, double temperature);
double entropy(const CoeffTable& table, double density, double temperature);
double isobaricHeatCapacity(const CoeffTable& table, double density, double temperature);
// m/s; NaN where (dP/drho)_T < 0 or the product under the root is negative.
double soundSpeed(const CoeffTable& table, double density, double temperature);

// The five caloric columns of a report line from one shared evaluation; each field equals
// its property function above to the last bit.
struct CaloricProperties {
  double enthalpy;               // J/mol
  double entropy;                // J/(mol K)
  double isochoricHeatCapacity;  // J/(mol K)
  double isobaricHeatCapacity;   // J/(mol K)
  double soundSpeed;             // m/s
};
CaloricProperties caloricProperties(const CoeffTable& table, double density, double temperature);

}  // namespace helium::eos
