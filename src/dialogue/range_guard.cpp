// The messages of the input range guard, whose verdicts the domain gives.

#include "dialogue/dialogue.hpp"
#include "dialogue/texts.hpp"

namespace helium::dialogue {

void printRangeMessage(recordio::Console& console, const RangeCheck& check) {
  // Only the first figureCount slots are passed, since the faults fill different numbers of them:
  // two for solid, four for temperatureOutOfRange. The span points into `check`, so it must not be
  // kept beyond this call.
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
  // Pressure is tested before temperature, so a state outside both limits prints the pressure
  // message alone and gives 0.
  const RangeCheck check = checkStateRange(pressure, temperature, limits);
  printRangeMessage(console, check);
  return check.fault == RangeFault::none ? 1 : 0;
}

}  // namespace helium::dialogue
