// The input range guard: the equation's pressure limit, its temperature range and the solid
// phase, checked in that order.

#include <cmath>

#include "dialogue/dialogue.hpp"
#include "dialogue/texts.hpp"
#include "dialogue/units.hpp"
#include "phase/melting.hpp"

namespace helium::dialogue {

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
  const double pressureAtm = pressure / units::megapascalPerAtmSingle;
  if (pressureAtm > phase::meltingPressure(temperature)) {
    const double meltingTemperature = phase::meltingTemperature(pressureAtm);
    return {RangeFault::solid,
            {meltingTemperature, units::fahrenheitFromKelvin(meltingTemperature)},
            2};
  }
  return {};
}

void printRangeMessage(recordio::Console& console, const RangeCheck& check) {
  const std::span<const double> figures(check.figures.data(),
                                        static_cast<std::size_t>(check.figureCount));
  switch (check.fault) {
    case RangeFault::none:
      return;
    case RangeFault::pressureAboveLimit:
      recordio::writeFormatted(console, texts::pressureRangeFormat, figures);
      return;
    case RangeFault::temperatureOutOfRange:
      recordio::writeFormatted(console, texts::temperatureRangeFormat, figures);
      return;
    case RangeFault::solid:
      recordio::writeFormatted(console, texts::solidPhaseFormat, figures);
      return;
  }
}

std::int32_t checkInputRange(recordio::Console& console, double pressure, double temperature,
                             const coefficients::FluidConstants& limits) {
  const RangeCheck check = checkStateRange(pressure, temperature, limits);
  printRangeMessage(console, check);
  return check.fault == RangeFault::none ? 1 : 0;
}

}  // namespace helium::dialogue
