// The saturation branches: saturated liquid or vapour at a temperature, at a pressure, or as
// a table along the saturation curve.

#include "dialogue/dialogue.hpp"
#include "dialogue/texts.hpp"
#include "helium/units.hpp"
#include "phase/solvers.hpp"

namespace helium::dialogue {

namespace {

// Temperatures below this end the temperature loop.
inline constexpr double lowestSaturationEntry = 1e-6;  // K

// Completes the saturated state at s.temperature and reports it.
void reportSaturatedState(DialogueState& s, const DialogueContext& context) {
  // The order matters: the curve gives the pressure, the solver needs that pressure for the
  // density, and the report needs both. After a pressure entry this also replaces the typed
  // pressure by the curve's value at the solved temperature. The report takes the temperature by
  // reference, so a table leaves s.temperature changed.
  s.pressureAtm = domain::shiftedSaturationPressure(s.temperature, saturatedSideOf(s.phaseAnswer));
  s.density = phase::densityFromPressureTemperature(context.coefficients.table, s.pressureAtm,
                                                    s.temperature);
  s.pressure = units::megapascalPerAtmSingle * s.pressureAtm;
  printPropertyReport(context, s.pressure, s.density, s.temperature, s.unitAnswer, s.layoutAnswer,
                      s.stateAnswer, s.phaseAnswer, s.finalTemperature, s.temperatureIncrement);
}

// Repeats until an entry asks to leave; an entry outside the range prints the limits and prompts
// again. The phase answer and saturationTemperatureMin must be set beforehand.
BranchOutcome runSaturationTemperatureLoop(DialogueState& s, const DialogueContext& context) {
  recordio::Console& console = context.console;
  const double highest = context.coefficients.constants.highestSaturationTemperature;
  for (;;) {
    if (s.unitAnswer == 1) {
      recordio::writeFormatted(console, texts::metricSaturationTemperaturePrompt);
      recordio::readNumberList(console, {&s.temperature}, "while reading a saturation temperature");
    } else {
      recordio::writeFormatted(console, texts::engineeringSaturationTemperaturePrompt);
      recordio::readNumberList(console, {&s.temperature}, "while reading a saturation temperature");
      // Must come before the conversion: 0 F would become about 255.37 K and be treated as a
      // temperature instead of a request to leave.
      if (s.temperature == 0.0) return BranchOutcome::askMore;
      s.temperature = units::kelvinFromFahrenheit(s.temperature);
    }
    // Written as a negated comparison so that a NaN also leaves the loop. In engineering units an
    // entry below absolute zero ends it too: -460 F gives about -0.18 K.
    if (!(s.temperature >= lowestSaturationEntry)) return BranchOutcome::askMore;
    if (s.temperature > highest || s.temperature < s.saturationTemperatureMin) {
      recordio::writeFormatted(console, texts::saturationTemperatureRangeFormat,
                               {s.saturationTemperatureMin, highest,
                                units::fahrenheitFromKelvin(s.saturationTemperatureMin),
                                units::fahrenheitFromKelvin(highest)});
      continue;
    }
    reportSaturatedState(s, context);
  }
}

// Keeps the entry in both MPa, for the range test, and atm, for the solve. Unlike the temperature
// loop, it can test for zero after the conversion, because scaling leaves zero at zero.
BranchOutcome runSaturationPressureLoop(DialogueState& s, const DialogueContext& context) {
  recordio::Console& console = context.console;
  const double highest = context.coefficients.constants.highestSaturationPressure;
  for (;;) {
    if (s.unitAnswer == 1) {
      recordio::writeFormatted(console, texts::metricSaturationPressurePrompt);
      recordio::readNumberList(console, {&s.pressure}, "while reading a saturation pressure");
      if (!(s.pressure > 0.0)) return BranchOutcome::askMore;
      s.pressureAtm = s.pressure / units::megapascalPerAtmSingle;
    } else {
      recordio::writeFormatted(console, texts::engineeringSaturationPressurePrompt);
      recordio::readNumberList(console, {&s.pressure}, "while reading a saturation pressure");
      s.pressure = units::megapascalFromPsia(s.pressure);
      // Divides by the same double-precision factor that megapascalFromPsia multiplied by, which
      // brings back psia / psiaPerAtm. The metric path uses the single-precision factor instead,
      // so the two are not interchangeable to the last digits.
      s.pressureAtm = s.pressure / units::megapascalPerAtm;
      if (!(s.pressure > 0.0)) return BranchOutcome::askMore;
    }
    if (s.pressure > highest || s.pressure < s.saturationPressureMin) {
      // About 145.04 psia per MPa, formed from the two single-precision factors; a lower limit of
      // 0.005 MPa is shown as about 0.725 psia.
      const double toPsia = units::psiaPerAtmSingle / units::megapascalPerAtmSingle;
      recordio::writeFormatted(
          console, texts::saturationPressureRangeFormat,
          {s.saturationPressureMin, highest, s.saturationPressureMin * toPsia, highest * toPsia});
      continue;
    }
    // A failed solve is reported; its last iterate is used as it stands.
    const curves::SaturationTemperature saturation = curves::saturationTemperature(s.pressureAtm);
    printSaturationFailure(console, saturation);
    s.temperature = saturation.temperature;
    reportSaturatedState(s, context);
  }
}

}  // namespace

void printSaturationFailure(recordio::Console& console,
                            const curves::SaturationTemperature& saturation) {
  if (saturation.converged) return;
  recordio::writeFormatted(console, texts::saturationFailureFormat, {saturation.temperature});
}

// DialogueState starts phaseAnswer at 3, so the result is the unshifted curve until the phase
// question has been answered. After that the answer persists into later passes.
domain::SaturatedSide saturatedSideOf(std::int32_t phaseAnswer) {
  if (phaseAnswer == 0) return domain::SaturatedSide::liquid;
  if (phaseAnswer == 1) return domain::SaturatedSide::vapour;
  return domain::SaturatedSide::unshifted;
}

// Asks for the phase first because the table and both entry loops need it to choose the side of
// the curve. Unit, layout and state answers must already be set, with stateAnswer 0 so that a
// table follows the curve. Only the answer 1 selects entry by pressure; any other number means
// temperature.
BranchOutcome runSaturationDialogue(DialogueState& s, const DialogueContext& context) {
  recordio::Console& console = context.console;
  recordio::writeFormatted(console, texts::phaseQuestionFormat);
  s.phaseAnswer = recordio::readAnswer(console, "while reading the liquid or vapour answer");
  if (s.layoutAnswer == 1) return runSaturationTableDialogue(s, context);
  recordio::writeFormatted(console, texts::entryQuestionFormat);
  s.entryAnswer = recordio::readAnswer(console, "while reading the temperature or pressure answer");
  return s.entryAnswer == 1 ? runSaturationPressureLoop(s, context)
                            : runSaturationTemperatureLoop(s, context);
}

// Relies on layoutAnswer being 1: with 0 the report would print a single state and overwrite
// finalTemperature.
BranchOutcome runSaturationTableDialogue(DialogueState& s, const DialogueContext& context) {
  recordio::Console& console = context.console;
  const double highest = context.coefficients.constants.highestSaturationTemperature;
  for (;;) {
    const bool metricUnits = s.unitAnswer == 1;
    recordio::writeFormatted(console, metricUnits ? texts::metricSaturationTablePrompt
                                                  : texts::engineeringSaturationTablePrompt);
    recordio::readNumberList(
        console, {&s.startTemperature, &s.finalTemperature, &s.temperatureIncrement},
        "while reading a starting temperature, final temperature and increment");
    // Tested before the temperatures are converted or checked, so 0,0,0 leaves without a range
    // message. A negative or NaN increment leaves as well, and the report therefore receives only
    // positive steps from here.
    if (!(s.temperatureIncrement > 0.0)) return BranchOutcome::askMore;
    if (!metricUnits) {
      s.startTemperature = units::kelvinFromFahrenheit(s.startTemperature);
      s.finalTemperature = units::kelvinFromFahrenheit(s.finalTemperature);
      // A temperature difference needs the scale but not the offset: a step of 1.8 F is 1 K.
      s.temperatureIncrement = s.temperatureIncrement / 1.8;
    }
    const double lowest = s.saturationTemperatureMin;
    // Both ends are checked here because the report steps along the curve without testing the
    // range. Their order is not checked: a start of 5 K with a final 4 K and a step of 0.1 K
    // prints one line, as 5.1 is already past the end.
    if (lowest > s.startTemperature || s.startTemperature > highest ||
        lowest > s.finalTemperature || s.finalTemperature > highest) {
      recordio::writeFormatted(console, texts::saturationTableRangeFormat,
                               {lowest, highest, units::fahrenheitFromKelvin(lowest),
                                units::fahrenheitFromKelvin(highest)});
      continue;
    }
    // The report advances s.temperature, so it works on a copy and startTemperature keeps the
    // entered value.
    s.temperature = s.startTemperature;
    reportSaturatedState(s, context);
  }
}

}  // namespace helium::dialogue
