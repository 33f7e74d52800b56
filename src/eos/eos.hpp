#pragma once
// The equation of state: pressure from molar density and temperature with three coefficient
// regions, its two derivatives, the caloric quantities and the property functions.
// Units: density mol/L, temperature K, pressure atm, energies J/mol and J/(mol K).

#include <array>
#include <cstdint>

#include "coefficients/coefficients.hpp"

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

// Term i of a set is a_i rho^n T^m, times exp(gamma rho^2) when damped. The pressure, its
// derivatives and the caloric integrals all read this one table.
struct Term {
  int n;        // power of density
  double m;     // exponent of temperature, a multiple of 1/4
  bool damped;  // multiplied by exp(gamma rho^2)
};
inline constexpr std::array<Term, coefficients::termCount> terms{{
    {6, 0.0, false},   {6, -1.0, false}, {5, 0.5, false},   {5, 0.25, false}, {5, 0.0, false},
    {5, -0.25, false}, {5, -0.5, false}, {5, -0.75, false}, {4, 0.5, false},  {4, -0.5, false},
    {4, -1.5, false},  {4, -2.5, false}, {3, 1.0, false},   {3, 0.5, false},  {3, 0.0, false},
    {3, -0.5, false},  {3, -1.0, false}, {3, -1.5, false},  {3, -2.0, false}, {3, -2.5, false},
    {3, 0.0, true},    {3, -1.0, true},  {3, -2.0, true},   {5, 0.0, true},   {5, -1.0, true},
    {5, -2.0, true},
}};

// Second virial coefficient B(T) = sum b_i T^((3 - i)/2).
struct VirialTerm {
  double b;
  double exponent;
};
inline constexpr std::array<VirialTerm, 9> virialTerms{{
    {-5.0815710041e-07, 1.0},
    {-0.00011168680862, 0.5},
    {0.011652480354, 0.0},
    {0.074474587998, -0.5},
    {-0.53143174768, -1.0},
    {-0.95759219306, -1.5},
    {3.9374414843, -2.0},
    {-5.1370239224, -2.5},
    {2.0804456338, -3.0},
}};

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

EosValues evaluateSetValues(const CoefficientSet& set, double density, double temperature,
                            QuantityMask quantities = allQuantities);
EosValues equationOfStateValues(const CoeffTable& table, double density, double temperature,
                                QuantityMask quantities = allQuantities);

// --- Work shared at one temperature ----------------------------------------------------------
// Every term of a set with the same power of density and the same damping has its T factor
// folded into one sum, so a set is a short polynomial in density once T is fixed. The groups:
// undamped rho^3, rho^4, rho^5, rho^6, then damped rho^3 and rho^5.
inline constexpr int termGroupCount = 6;
struct PreparedSet {
  std::array<double, termGroupCount> pressure{};          // sum a_i T^m
  std::array<double, termGroupCount> temperatureSlope{};  // sum a_i m T^(m-1): dP/dT, S
  std::array<double, termGroupCount> enthalpy{};          // sum a_i (1 - m) T^m
  std::array<double, termGroupCount> heatCapacity{};      // sum a_i m (m - 1) T^(m-1)
  double gamma = 0.0;
};

// The T-dependent part of the composed equation at one temperature: the virial coefficient,
// the prepared sets the region needs, the blend weight and, below 15 K, the dense correction's
// anchor values. It holds the quantities it was prepared for; nothing outlives the caller.
struct PreparedTemperature {
  double temperature = 0.0;
  bool usable = false;  // T positive and finite
  QuantityMask quantities = allQuantities;
  double virial = 0.0, virialFirst = 0.0, virialSecond = 0.0;  // B, dB/dT, d2B/dT2
  std::array<PreparedSet, coefficients::setCount> sets{};      // only the region's sets filled
  bool usesLowSets = false;                                    // T < 15: sets 1 and 2
  bool usesSet3 = false;                                       // T > 10
  double lowWeight = 0.0;  // weight of the low-temperature value in the blend
  bool hasAnchor = false;  // anchored is filled
  EosValues anchored{};    // set 1 minus set 2 at the anchor density
};

PreparedSet prepareSet(const CoefficientSet& set, double temperature);
// Prepares the composed equation at `temperature` for the given quantities. Evaluating it at a
// density gives, to the last bit, what equationOfStateValues gives for that density.
PreparedTemperature prepareTemperature(const CoeffTable& table, double temperature,
                                       QuantityMask quantities = allQuantities);
EosValues equationOfStateValues(const PreparedTemperature& prepared, double density);
// One prepared set at a density (virial parts from `prepared`).
EosValues evaluateSetValues(const PreparedSet& set, const PreparedTemperature& prepared,
                            double density);

// Every quantity is NaN at a temperature that is not positive and finite, the entropy also at
// a density <= 0. The enthalpy and Cp at zero density are their limits.

// One quantity from one coefficient set (set = 1..3, NaN for another index), without region
// logic.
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
