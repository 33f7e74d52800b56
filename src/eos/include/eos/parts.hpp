#pragma once
// The parts of the equation of state below its property functions: the term tables, single
// coefficient sets, the dense correction and the work shared at one temperature. The state
// solvers, the fitter and the tests use them; the property functions are in eos.hpp.

#include <array>

#include "eos/eos.hpp"

namespace helium::eos {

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

EosValues evaluateSetValues(const CoefficientSet& set, double density, double temperature,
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
struct PreparedRegion {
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

// Prepares the composed equation at `temperature` for the given quantities. Evaluating it at a
// density gives, to the last bit, what equationOfStateValues gives for that density.
PreparedRegion prepareTemperature(const CoeffTable& table, double temperature,
                                  QuantityMask quantities = allQuantities);
// The same without the dense correction's anchor values, for a caller that fills `anchored`
// itself (set 1 minus set 2 at anchorDensity, every quantity) and sets `hasAnchor`.
PreparedRegion prepareTemperatureWithoutAnchor(const CoeffTable& table, double temperature,
                                               QuantityMask quantities = allQuantities);
EosValues equationOfStateValues(const PreparedRegion& prepared, double density);
// The region scheme's combinations of two sets' values, field by field, in the same operations
// as its property functions, so that every user's columns agree with them to the bit.
template <typename Combine>
EosValues combined(const EosValues& a, const EosValues& b, Combine combine) {
  return {combine(a.pressure, b.pressure),
          combine(a.densityDerivative, b.densityDerivative),
          combine(a.temperatureDerivative, b.temperatureDerivative),
          combine(a.entropy, b.entropy),
          combine(a.enthalpy, b.enthalpy),
          combine(a.isochoricHeatCapacity, b.isochoricHeatCapacity)};
}

// The slopes of one prepared set's own functions at a density that the quantity codes leave
// out: (d2P/drho2)_T in atm L^2/mol^2, and the density and temperature slopes of its enthalpy
// (J L/mol^2, J/(mol K)) and entropy (J L/(mol^2 K), J/(mol K^2)). `prepared` must hold every
// quantity. Within one set codes 2 and 3 are the pressure's own slopes.
struct SetSlopes {
  double pressureByDensity2;
  double enthalpyByDensity;
  double enthalpyByTemperature;
  double entropyByDensity;
  double entropyByTemperature;
};
// With `curvatureOnly` only the pressure's second density derivative.
SetSlopes evaluateSetSlopes(const PreparedSet& set, const PreparedRegion& prepared, double density,
                            bool curvatureOnly = false);
// The values for `quantities` and the slopes of one set at a density, from one pass over the
// density's factors: the same bits as the two functions above called in turn.
struct SetValuesAndSlopes {
  EosValues values;
  SetSlopes slopes;
};
SetValuesAndSlopes evaluateSetValuesAndSlopes(const PreparedSet& set,
                                              const PreparedRegion& prepared, double density,
                                              QuantityMask quantities, bool curvatureOnly = false);
// One prepared set at a density (virial parts from `prepared`).
EosValues evaluateSetValues(const PreparedSet& set, const PreparedRegion& prepared, double density);
// The same for the given quantities only.
EosValues evaluateSetValues(const PreparedSet& set, const PreparedRegion& prepared, double density,
                            QuantityMask quantities);

// One quantity from one coefficient set (set = 1..3, NaN for another index), without region
// logic.
double evaluateSet(const CoeffTable& table, int set, double density, double temperature,
                   EosQuantity quantity);
double evaluateSet(const CoefficientSet& set, double density, double temperature,
                   EosQuantity quantity);
// The value below 15 K from sets 1 and 2 (dense correction above 17.3987 mol/L).
double lowTemperatureValue(const CoeffTable& table, double density, double temperature,
                           EosQuantity quantity);
}  // namespace helium::eos
