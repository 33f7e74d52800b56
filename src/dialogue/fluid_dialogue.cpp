// The fluid branches: single points from any two of pressure, density and temperature, and
// tables along an isobar.

#include "dialogue/dialogue.hpp"
#include "dialogue/texts.hpp"
#include "helium/units.hpp"
#include "phase/solvers.hpp"

namespace helium::dialogue {

namespace {

// The solvers' verdicts the user is told of: a saturation temperature that failed, then a
// two-phase state and the saturated vapour taken in its place.
void printCoexistence(recordio::Console& console, std::string_view format,
                      const phase::Coexistence& coexistence, double inputDensity) {
  if (!coexistence.twoPhase) return;
  recordio::writeFormatted(console, format,
                           {coexistence.vapourDensity, coexistence.liquidDensity, inputDensity});
}

void report(DialogueState& s, const DialogueContext& context) {
  printPropertyReport(context, s.pressure, s.density, s.temperature, s.unitAnswer, s.layoutAnswer,
                      s.stateAnswer, s.phaseAnswer, s.finalTemperature, s.temperatureIncrement);
}

}  // namespace

BranchOutcome runFluidPointDialogue(DialogueState& s, const DialogueContext& context) {
  recordio::Console& console = context.console;
  const coefficients::CoefficientFile& file = context.coefficients;
  for (;;) {
    const bool metricUnits = s.unitAnswer != 0;
    recordio::writeFormatted(
        console, metricUnits ? texts::metricPointPrompt : texts::engineeringPointPrompt);
    recordio::readNumberList(console, {&s.pressure, &s.density, &s.temperature},
                             "while reading pressure, density and temperature");
    if (!metricUnits) {
      // Converted in place, so a null entry converts the value left from before.
      s.pressure = units::megapascalFromPsiaSinglePoint(s.pressure);
      s.density = s.density * units::poundPerCubicFootInMolarUnits / s.molarMass;
      s.temperature = units::kelvinFromFahrenheit(s.temperature);
    }

    if (s.pressure <= 0.0 && s.density <= 0.0) return BranchOutcome::askMore;
    if (s.pressure > 0.0 && s.density > 0.0) {
      s.pressureAtm = s.pressure / units::megapascalPerAtmSingle;
      const phase::TemperatureSolution solution =
          phase::temperatureFromPressureDensity(file.table, s.pressureAtm, s.density);
      if (solution.saturation) printSaturationFailure(console, *solution.saturation);
      printCoexistence(console, texts::pressureDensityCoexistenceFormat, solution.coexistence,
                       s.density);
      s.density = solution.density;
      s.temperature = solution.temperature;
      if (!solution.converged && !solution.coexistence.twoPhase) {
        // No temperature was found for this pressure and density: refuse the state as the
        // range guard refuses a temperature outside the equation.
        s.rangeFlag = 0;
        printRangeMessage(console, temperatureRangeFault(file.constants));
        continue;
      }
      s.rangeFlag = checkInputRange(console, s.pressure, s.temperature, file.constants);
      if (s.rangeFlag <= 0) continue;
    } else if (s.temperature == 0.0) {
      return BranchOutcome::newPass;
    } else if (s.pressure > 0.0) {
      s.pressureAtm = s.pressure / units::megapascalPerAtmSingle;
      s.rangeFlag = checkInputRange(console, s.pressure, s.temperature, file.constants);
      if (s.rangeFlag <= 0) continue;
      s.density = phase::densityFromPressureTemperature(file.table, s.pressureAtm, s.temperature);
    } else {
      // The equation is not evaluated outside its temperature range: that check comes first.
      if (const RangeCheck check = checkTemperatureRange(s.temperature, file.constants);
          check.fault != RangeFault::none) {
        s.rangeFlag = 0;
        printRangeMessage(console, check);
        continue;
      }
      const phase::PressureSolution solution =
          phase::pressureFromDensityTemperature(file.table, s.density, s.temperature);
      printCoexistence(console, texts::densityTemperatureCoexistenceFormat, solution.coexistence,
                       s.density);
      s.density = solution.density;
      s.pressureAtm = solution.pressure;
      s.pressure = units::megapascalPerAtmSingle * s.pressureAtm;
      if (!(s.pressure > 0.0)) {
        // A density past the equation's fold gives a pressure of zero or below (or none): the
        // state lies outside the pressure range, which starts at 0, and is refused as such.
        s.rangeFlag = 0;
        printRangeMessage(console, pressureLimitFault(file.constants));
        continue;
      }
      s.rangeFlag = checkInputRange(console, s.pressure, s.temperature, file.constants);
      if (s.rangeFlag <= 0) continue;
    }
    report(s, context);
  }
}

BranchOutcome runIsobarTableDialogue(DialogueState& s, const DialogueContext& context) {
  recordio::Console& console = context.console;
  const coefficients::CoefficientFile& file = context.coefficients;
  for (;;) {
    const bool metricUnits = s.unitAnswer == 1;
    recordio::writeFormatted(
        console, metricUnits ? texts::metricIsobarPrompt : texts::engineeringIsobarPrompt);
    recordio::readNumberList(
        console, {&s.pressure, &s.startTemperature, &s.finalTemperature, &s.temperatureIncrement},
        "while reading pressure, starting temperature, final temperature and increment");
    // The way out is tested on the increment as typed, before any conversion.
    if (!(s.temperatureIncrement > 0.0)) return BranchOutcome::askMore;
    if (metricUnits) {
      s.temperature = s.startTemperature;
    } else {
      // The start stays as typed (degrees F); only the working temperature is converted.
      s.pressure = units::megapascalFromPsia(s.pressure);
      s.temperature = units::kelvinFromFahrenheit(s.startTemperature);
      s.finalTemperature = units::kelvinFromFahrenheit(s.finalTemperature);
      s.temperatureIncrement = s.temperatureIncrement / 1.8;
    }

    // An isobar needs a positive pressure; the guard itself has no lower limit.
    if (s.pressure <= 0.0) {
      s.rangeFlag = 0;
      printRangeMessage(console, pressureLimitFault(file.constants));
      continue;
    }
    s.pressureAtm = s.pressure / units::megapascalPerAtmSingle;
    s.rangeFlag = checkInputRange(console, s.pressure, s.temperature, file.constants);
    if (s.rangeFlag <= 0) continue;
    s.rangeFlag = checkInputRange(console, s.pressure, s.finalTemperature, file.constants);
    if (s.rangeFlag <= 0) continue;
    s.density = phase::densityFromPressureTemperature(file.table, s.pressureAtm, s.temperature);
    report(s, context);
  }
}

}  // namespace helium::dialogue
