#pragma once
// The input range guard without output: the equation's pressure limit, its temperature range
// and the solid phase, checked in that order. Pressure in MPa, temperature in K.

#include <array>

#include "coefficients/coefficients.hpp"

namespace helium::limits {

// Which check of the range guard a fluid state fails first.
enum class RangeFault { none, pressureAboveLimit, temperatureOutOfRange, solid };

// The verdict of the range guard with the figures its message shows: for pressureAboveLimit
// the highest pressure in MPa and psia; for temperatureOutOfRange the lowest and highest
// temperature in K and then in degrees F; for solid the melting temperature in K and F.
struct RangeCheck {
  RangeFault fault = RangeFault::none;
  std::array<double, 4> figures{};
  int figureCount = 0;
};

// A temperature or pressure that is not finite (such as the result of a failed solve) fails
// its check.
RangeCheck checkStateRange(double pressure, double temperature,
                           const coefficients::FluidConstants& limits);
// The failed verdicts themselves, with their figures from `limits`.
RangeCheck pressureLimitFault(const coefficients::FluidConstants& limits);
RangeCheck temperatureRangeFault(const coefficients::FluidConstants& limits);
// The guard's verdict on the temperature alone.
RangeCheck checkTemperatureRange(double temperature, const coefficients::FluidConstants& limits);
// The lowest temperature the guard lets through at a pressure: the range's, or the lowest above
// the melting temperature where the melting pressure there is lower, to the last double.
double lowestFluidTemperature(double pressure, const coefficients::FluidConstants& limits);

}  // namespace helium::limits
