/*
 * Checks a pressure in MPa and a temperature in K against the fluid's range and returns the first
 * limit broken, with the values that describe it. Pressure is tested first, then temperature, then
 * the melting curve, so the curve is only evaluated at finite, in-range input. The search for the
 * lowest fluid temperature reruns the same check.
 */
#include "limits/range.hpp"

#include <cmath>

#include "curves/melting.hpp"
#include "helium/units.hpp"

namespace helium::limits {

RangeCheck pressureLimitFault(const coefficients::FluidConstants& limits) {
  return {RangeFault::pressureAboveLimit,
          {limits.highestPressure,
           limits.highestPressure * units::psiaPerAtmGuard / units::megapascalPerAtmSingle},
          2};
}

RangeCheck temperatureRangeFault(const coefficients::FluidConstants& limits) {
  return {RangeFault::temperatureOutOfRange,
          {limits.lowestTemperature, limits.highestTemperature,
           units::fahrenheitFromKelvin(limits.lowestTemperature),
           units::fahrenheitFromKelvin(limits.highestTemperature)},
          4};
}

RangeCheck checkTemperatureRange(double temperature, const coefficients::FluidConstants& limits) {
  // Written so that a NaN fails: the plain comparisons would let it through.
  const bool inRange =
      temperature <= limits.highestTemperature && temperature >= limits.lowestTemperature;
  if (!inRange || !std::isfinite(temperature)) return temperatureRangeFault(limits);
  return {};
}

RangeCheck checkStateRange(double pressure, double temperature,
                           const coefficients::FluidConstants& limits) {
  if (pressure > limits.highestPressure || !std::isfinite(pressure)) {
    return pressureLimitFault(limits);
  }
  if (const RangeCheck check = checkTemperatureRange(temperature, limits);
      check.fault != RangeFault::none) {
    return check;
  }
  // The melting curve works in atm.
  const double pressureAtm = pressure / units::megapascalPerAtmSingle;
  if (pressureAtm > curves::meltingPressure(temperature)) {
    const double meltingTemperature = curves::meltingTemperature(pressureAtm);
    return {RangeFault::solid,
            {meltingTemperature, units::fahrenheitFromKelvin(meltingTemperature)},
            2};
  }
  return {};
}

double lowestFluidTemperature(double pressure, const coefficients::FluidConstants& limits) {
  // Only a solid verdict counts against t: a pressure above the limit passes here, and the search
  // then returns the lowest temperature at once.
  const auto fluid = [&](double t) {
    return checkStateRange(pressure, t, limits).fault != RangeFault::solid;
  };
  // Throughout the loop `solid` is a temperature found solid; t starts at the highest temperature,
  // itself never tested.
  double solid = limits.lowestTemperature, t = limits.highestTemperature;
  if (fluid(solid)) return solid;
  // By bisection on the guard's own test: the melting curve's inverse is a correlation of its
  // own, a little off the guard's.
  while (true) {
    const double middle = 0.5 * (solid + t);
    // The middle of two adjacent doubles rounds onto one of them, which ends the loop; t is the
    // fluid end.
    if (!(middle > solid && middle < t)) return t;
    (fluid(middle) ? t : solid) = middle;
  }
}

}  // namespace helium::limits
