#include "curves/saturation.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "constants/constants.hpp"

namespace helium::curves {

namespace {

// Vapour-pressure coefficients: a_i multiplies T'^(2 - i); the sum is ln P in micrometres of
// mercury. The upper set serves T' above the lambda transition, the lower set at or below it.
constexpr std::array<double, 10> upperVapourCoefficients = {
    -3.9394635287, 141.27497598, -1640.7741565, 11974.557102,  -55283.309818,
    166219.56504,  -325212.8284, 398843.2275,   -277718.06992, 83395.204183};
constexpr std::array<double, 14> lowerVapourCoefficients = {
    -49.510540356, 651.9236417,   -3707.5430856, 12880.673491,  -30048.545554,
    49532.267436,  -59337.558548, 52311.296025,  -33950.233134, 16028.674003,
    -5354.1038967, 1199.0301906,  -161.46362959, 9.8811553386};

// The published vapour pressures were computed with these coefficients held in single
// precision (the slope used them in full), so saturationPressure reads a float-rounded copy.
// None of the 24 decimals sits where rounding through double differs from direct rounding.
template <std::size_t N>
constexpr std::array<double, N> roundedToSinglePrecision(const std::array<double, N>& values) {
  std::array<double, N> rounded{};
  for (std::size_t i = 0; i < N; ++i)
    rounded[i] = constants::singlePrecision(static_cast<float>(values[i]));
  return rounded;
}
constexpr auto upperVapourCoefficientsSingle = roundedToSinglePrecision(upperVapourCoefficients);
constexpr auto lowerVapourCoefficientsSingle = roundedToSinglePrecision(lowerVapourCoefficients);

constexpr double lambdaScaleTemperature = 2.172;  // K on the offset scale
// Above the lambda temperature the two pieces cross once before this temperature (K).
constexpr double piecesCrossingSearchEnd = 2.3;
// The low end of the continuous curve's inverse (K), below the shipped coefficient file's 2 K;
// the curve rises from here to the critical point.
constexpr double continuousCurveLowestTemperature = 0.8;
constexpr double micrometresHgPerAtm = 760000.0;

// Saturated-liquid density: c_i multiplies (1 - T/Tc)^(i/3), added to the critical density.
constexpr std::array<double, 6> liquidDensityCoefficients = {
    0.12874326484, -0.43128217346, 1.7851911824, -3.3509624489, 3.0344215824, -1.0981289602};
constexpr double criticalMassDensity = 0.06964;  // g/cm3

// saturationTemperature: the branch pressure (640 mmHg), the starts of the two branches.
constexpr double branchPressure = 0.842105;    // atm
constexpr double highBranchStart = 5.0;        // K
constexpr double lambdaPressure = 0.049737;    // atm, the vapour pressure at 2.172 K
constexpr double saturationTolerance = 1e-07;  // relative
constexpr int saturationIterationLimit = 50;

// Sum of a_i x^(2 - i), i = 1..N.
template <std::size_t N>
double vapourLogarithm(const std::array<double, N>& a, double x) {
  double sum = 0.0;
  double power = x;
  for (double coefficient : a) {
    sum += coefficient * power;
    power /= x;
  }
  return sum;
}

// Sum of a_i (2 - i) x^(1 - i), the derivative of vapourLogarithm.
template <std::size_t N>
double vapourLogarithmSlope(const std::array<double, N>& a, double x) {
  double sum = 0.0;
  double power = 1.0;
  for (std::size_t i = 0; i < N; ++i) {
    sum += a[i] * static_cast<double>(1 - static_cast<int>(i)) * power;
    power /= x;
  }
  return sum;
}

}  // namespace

double temperatureScaleOffset(double temperature) {
  return 0.002 * temperature + 0.001;
}

double lambdaTemperature() {
  // T - (0.002 T + 0.001) = T' at the offset scale's lambda temperature.
  const double slope = temperatureScaleOffset(1.0) - temperatureScaleOffset(0.0);
  return (lambdaScaleTemperature + temperatureScaleOffset(0.0)) / (1.0 - slope);
}

double lowerPieceSaturationPressure(double temperature) {
  const double t = temperature - temperatureScaleOffset(temperature);
  return std::exp(vapourLogarithm(lowerVapourCoefficientsSingle, t)) / micrometresHgPerAtm;
}

double upperPieceSaturationPressure(double temperature) {
  const double t = temperature - temperatureScaleOffset(temperature);
  return std::exp(vapourLogarithm(upperVapourCoefficientsSingle, t)) / micrometresHgPerAtm;
}

double saturationPressure(double temperature) {
  const double t = temperature - temperatureScaleOffset(temperature);
  return t - lambdaScaleTemperature <= 0.0 ? lowerPieceSaturationPressure(temperature)
                                           : upperPieceSaturationPressure(temperature);
}

namespace {

// The highest temperature at which the lower piece is not below the upper one. At the lambda
// temperature the lower piece lies 0.06 % above the upper; the upper piece, rising faster, meets
// it once below 2.3 K. Bisection to adjacent doubles on the pieces' logarithms, which the final
// exp and division only round.
double solvePiecesCrossingTemperature() {
  const auto lowerExceedsUpper = [](double temperature) {
    const double t = temperature - temperatureScaleOffset(temperature);
    return vapourLogarithm(lowerVapourCoefficientsSingle, t) >=
           vapourLogarithm(upperVapourCoefficientsSingle, t);
  };
  double below = lambdaTemperature();
  double above = piecesCrossingSearchEnd;
  while (true) {
    const double middle = below + 0.5 * (above - below);
    if (middle <= below || middle >= above) return below;
    (lowerExceedsUpper(middle) ? below : above) = middle;
  }
}

}  // namespace

double saturationPiecesCrossingTemperature() {
  static const double crossing = solvePiecesCrossingTemperature();
  return crossing;
}

double continuousSaturationPressure(double temperature) {
  return temperature <= saturationPiecesCrossingTemperature()
             ? lowerPieceSaturationPressure(temperature)
             : upperPieceSaturationPressure(temperature);
}

SaturationTemperature continuousSaturationTemperature(double pressure) {
  double below = continuousCurveLowestTemperature;
  double above = constants::criticalTemperature;
  // Outside the curve's pressures (or NaN) the nearer end, marked unconverged.
  if (!(pressure >= continuousSaturationPressure(below))) return {below, false};
  if (!(pressure <= continuousSaturationPressure(above))) return {above, false};
  // The curve rises throughout: bisection to adjacent doubles, then the nearer of the two.
  while (true) {
    const double middle = below + 0.5 * (above - below);
    if (middle <= below || middle >= above) break;
    (continuousSaturationPressure(middle) < pressure ? below : above) = middle;
  }
  const bool belowIsNearer = pressure - continuousSaturationPressure(below) <=
                             continuousSaturationPressure(above) - pressure;
  return {belowIsNearer ? below : above, true};
}

double saturationPressureSlope(double temperature) {
  const double t = temperature - temperatureScaleOffset(temperature);
  const double slope = t - lambdaScaleTemperature <= 0.0
                           ? vapourLogarithmSlope(lowerVapourCoefficients, t)
                           : vapourLogarithmSlope(upperVapourCoefficients, t);
  // The pressure factor is taken at T', which offsets the temperature a second time; the
  // value only steers the Newton steps of saturationTemperature.
  return saturationPressure(t) * slope;
}

namespace {

// Newton steps on the vapour pressure from `temperature`, where the curve is taken to give
// `vapourPressure`. Each step is applied before the tests, so the result is the newest iterate.
SaturationTemperature iterateSaturationTemperature(double pressure, double temperature,
                                                   double vapourPressure) {
  for (int step = 0; step < saturationIterationLimit; ++step) {
    const double slope = saturationPressureSlope(temperature);
    if (slope == 0.0 || !std::isfinite(slope)) break;
    const double delta = (vapourPressure - pressure) / slope;
    const double next = temperature - delta;
    // A step to a non-finite or non-positive temperature ends at the last usable iterate.
    if (!std::isfinite(next) || !(next > 0.0)) break;
    temperature = next;
    vapourPressure = saturationPressure(temperature);
    if (std::abs(pressure - vapourPressure) - saturationTolerance * pressure <= 0.0) {
      return {temperature, true};
    }
    if (std::abs(delta) - saturationTolerance * temperature <= 0.0) return {temperature, true};
  }
  return {temperature, false};
}

}  // namespace

SaturationTemperature saturationTemperature(double pressure) {
  SaturationTemperature result;
  if (pressure >= branchPressure) {
    result = iterateSaturationTemperature(pressure, highBranchStart,
                                          saturationPressure(highBranchStart));
  } else {
    if (std::abs(pressure - lambdaPressure) - saturationTolerance * pressure <= 0.0) {
      return {lambdaScaleTemperature, true};
    }
    result = iterateSaturationTemperature(pressure, lambdaScaleTemperature, lambdaPressure);
    // Just below the branch pressure the first step from 2.172 K overshoots far beyond the
    // critical point, where the correlation turns over: the iteration then fails or settles on
    // a false root above 5.2014 K. The high-branch start reaches the true root.
    if (!result.converged || result.temperature > constants::criticalTemperature) {
      result = iterateSaturationTemperature(pressure, highBranchStart,
                                            saturationPressure(highBranchStart));
    }
  }
  return result;
}

double saturatedLiquidDensity(double temperature) {
  const double x = 1.0 - temperature / constants::criticalTemperature;
  const auto& c = liquidDensityCoefficients;
  if (x >= 0.0) {
    // The six powers x^(i/3) from one cube root: a sixth of the cost of six pow calls, and the
    // same sum within the last bits (this runs on every dense state below 5.2014 K).
    const double third = std::cbrt(x);
    const double twoThirds = third * third;
    return criticalMassDensity + c[0] * third + c[1] * twoThirds + c[2] * x + c[3] * (x * third) +
           c[4] * (x * twoThirds) + c[5] * (x * x);
  }
  // Above the critical temperature (or for NaN) the real powers give NaN, as they always did.
  double density = criticalMassDensity;
  for (std::size_t i = 0; i < c.size(); ++i) {
    density += c[i] * std::pow(x, static_cast<double>(i + 1) / 3.0);
  }
  return density;
}

double saturatedLiquidDensitySlope(double temperature) {
  const double x = 1.0 - temperature / constants::criticalTemperature;
  const auto& c = liquidDensityCoefficients;
  // d/dT of sum c_i x^(i/3) = -(1/Tc) sum (i/3) c_i x^(i/3 - 1), the powers from one cube root.
  if (!(x > 0.0)) return std::numeric_limits<double>::quiet_NaN();
  const double third = std::cbrt(x);
  const double inverseThird = 1.0 / third;
  const double slope = c[0] / 3.0 * inverseThird * inverseThird + 2.0 * c[1] / 3.0 * inverseThird +
                       c[2] + 4.0 * c[3] / 3.0 * third + 5.0 * c[4] / 3.0 * third * third +
                       2.0 * c[5] * x;
  return -slope / constants::criticalTemperature;
}

}  // namespace helium::curves
