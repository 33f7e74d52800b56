#include "curves/melting.hpp"

#include <array>
#include <cmath>

namespace helium::curves {

namespace {

// The correlations work in kgf/cm2. Each form came with its own conversion to atm, written
// with different digits; each keeps its own.
constexpr double branchTemperature = 5.2;  // K; at and below it the polynomial form

constexpr double highFactor = 17.31457;
constexpr double highExponent = 1.555414;
constexpr double highShift = 17.8;
constexpr double highKgfToAtmNumerator = 0.98066;
constexpr double highKgfToAtmDenominator = 1.01325;

// m_i multiplies T^(i - 1).
constexpr std::array<double, 5> lowCoefficients = {33.28, -44.156, 31.799, -4.8159, 0.30313};
constexpr double lowKgfToAtmNumerator = 9.80665;
constexpr double lowKgfToAtmDenominator = 10.1325;

// The inverse was published with a divisor rounded from 17.31457.
constexpr double inverseFactor = 17.3145;

}  // namespace

double meltingPressure(double temperature) {
  if (temperature > branchTemperature) {
    const double kgf = highFactor * std::pow(temperature, highExponent) - highShift;
    return kgf * highKgfToAtmNumerator / highKgfToAtmDenominator;
  }
  double kgf = 0.0;
  double power = 1.0;
  for (double coefficient : lowCoefficients) {
    kgf += coefficient * power;
    power *= temperature;
  }
  return kgf * lowKgfToAtmNumerator / lowKgfToAtmDenominator;
}

double meltingTemperature(double pressure) {
  const double kgf = pressure * highKgfToAtmDenominator / highKgfToAtmNumerator;
  return std::pow((kgf + highShift) / inverseFactor, 1.0 / highExponent);
}

}  // namespace helium::curves
