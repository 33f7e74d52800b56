// The texts of the interface's errors, written once.

#include "messages.hpp"

#include <cmath>

#include "helium/units.hpp"
#include "recordio/numbers.hpp"

namespace helium::messages {

using units::megapascalPerAtmSingle;

// Doubles in these messages are turned into text here, so one change alters how they all read. The
// row limit in tableRowsError is a whole number and goes through std::to_string instead.
std::string number(double x) {
  return recordio::shortestText(x);
}

// Fills every field but errorClass and errorCode, which keep their 0, so an error of the kind
// coefficientFile needs those two set by its maker. Callers that name fewer than two limits leave
// the rest to the declaration's defaults.
Error makeError(ErrorKind kind, std::string message, double lower, double upper) {
  Error error;
  error.kind = kind;
  error.message = std::move(message);
  error.lowerLimit = lower;
  error.upperLimit = upper;
  return error;
}

// Gives name, value and unit in that order. The range, gap and not-finite texts continue the
// sentence straight after the unit.
std::string valueText(const CaloricInput& input, double value) {
  return std::string(input.name) + " " + number(value) + " " + input.unit;
}

std::string DensityInput::text() const {
  return "density " + number(density) + " mol/L at " + number(other) + " " + unit;
}

// What the figures mean depends on the fault: the highest pressure, the lowest and highest
// temperature, or the melting temperature. The check must carry a fault, since a check with none
// would come out with the text for a solid.
Error rangeError(const limits::RangeCheck& check, double pressureMPa, double temperatureK) {
  const double first = check.figures[0];
  switch (check.fault) {
    // Only the upper bound comes from the check; the lower limit reported is a fixed 0.
    case limits::RangeFault::pressureAboveLimit:
      return makeError(ErrorKind::pressureOutOfRange,
                       "pressure " + number(pressureMPa) + " MPa is outside the range 0 to " +
                           number(first) + " MPa",
                       0.0, first);
    case limits::RangeFault::temperatureOutOfRange:
      return makeError(ErrorKind::temperatureOutOfRange,
                       "temperature " + number(temperatureK) + " K is outside the range " +
                           number(first) + " to " + number(check.figures[1]) + " K",
                       first, check.figures[1]);
    // Both leave the switch for the return below it, which every path that is not a pressure or
    // temperature fault reaches.
    case limits::RangeFault::solid:
    case limits::RangeFault::none:
      break;
  }
  // Only a lower limit is given: the melting temperature, which the state must exceed and not
  // merely equal.
  return makeError(ErrorKind::solid,
                   "solid at " + number(pressureMPa) + " MPa and " + number(temperatureK) +
                       " K: at this pressure the temperature must exceed " + number(first) + " K",
                   first);
}

// The lower limit 0 is exclusive. pressureInputError also sends NaN here, as its test is written
// to fail for it.
Error positivePressureError(double pressureMPa, const coefficients::FluidConstants& limits) {
  return makeError(ErrorKind::pressureOutOfRange,
                   "pressure " + number(pressureMPa) + " MPa is not above 0 MPa", 0.0,
                   limits.highestPressure);
}

Error positiveDensityError(double densityMolPerL) {
  return makeError(ErrorKind::nonPositiveDensity,
                   "density " + number(densityMolPerL) + " mol/L is not above 0 mol/L", 0.0);
}

// Shares its kind with positiveDensityError but carries no limit, so the two differ only in their
// message and lower limit.
Error nonFiniteDensityError(double densityMolPerL) {
  return makeError(ErrorKind::nonPositiveDensity,
                   "density " + number(densityMolPerL) + " mol/L is not a finite number");
}

// The kind comes from the input, so each caloric quantity reports under its own kind. No limits
// are passed, unlike the range errors of isobarError that use the same kind.
Error notFiniteError(const CaloricInput& input, double value) {
  return makeError(input.kind, valueText(input, value) + " is not a finite number");
}

// Tests the pressure first, then the density, and reports the first one below its floor. Zero,
// negative and NaN inputs pass both tests and give nullopt, so they have to be refused elsewhere,
// as pressureInputError does before calling this.
std::optional<Error> tooDilute(double pressureMPa, double densityMolPerL,
                               const coefficients::FluidConstants& limits) {
  using drivers::lowestComputableDensity;
  using drivers::lowestComputablePressure;
  // The floor itself is accepted: only values strictly between 0 and it are refused.
  if (pressureMPa > 0.0 && pressureMPa < lowestComputablePressure) {
    return makeError(ErrorKind::pressureOutOfRange,
                     "pressure " + number(pressureMPa) + " MPa is below " +
                         number(lowestComputablePressure) + " MPa, the lowest the library solves",
                     lowestComputablePressure, limits.highestPressure);
  }
  if (densityMolPerL > 0.0 && densityMolPerL < lowestComputableDensity) {
    return makeError(ErrorKind::nonPositiveDensity,
                     "density " + number(densityMolPerL) + " mol/L is below " +
                         number(lowestComputableDensity) + " mol/L, the lowest the library solves",
                     lowestComputableDensity);
  }
  return std::nullopt;
}

// Checks a given pressure from the bottom up: not above 0, too small to solve, then above the
// highest. The order matters, because tooDilute lets zero and negative values through. Infinity
// passes the first two tests and is refused by the last.
std::optional<Error> pressureInputError(double pressureMPa,
                                        const coefficients::FluidConstants& limits) {
  // Written as a negation so that NaN, for which every comparison is false, is refused here too;
  // "pressureMPa <= 0.0" would let it pass.
  if (!(pressureMPa > 0.0)) return positivePressureError(pressureMPa, limits);
  // The density 1.0 is a filler well above the density floor, so only the pressure test can
  // produce an error.
  if (auto dilute = tooDilute(pressureMPa, 1.0, limits)) return dilute;
  if (!(pressureMPa <= limits.highestPressure)) {
    // The 0.0 stands in for a temperature that is not known here; rangeError's pressure text does
    // not print it.
    return rangeError(limits::pressureLimitFault(limits), pressureMPa, 0.0);
  }
  return std::nullopt;
}

std::optional<Error> qualityInputError(double quality) {
  // Both ends are valid qualities. NaN fails the comparisons and so falls through to the error.
  if (quality >= 0.0 && quality <= 1.0) return std::nullopt;
  return makeError(ErrorKind::qualityOutOfRange,
                   "quality " + number(quality) + " is outside the range 0 to 1", 0.0, 1.0);
}

// Same kind as rangeError's temperature fault, but the limits are those of the saturation range,
// which the caller supplies.
Error saturationTemperatureError(double temperature, double lowest, double highest) {
  return makeError(ErrorKind::temperatureOutOfRange,
                   "temperature " + number(temperature) + " K is outside the saturation range " +
                       number(lowest) + " to " + number(highest) + " K",
                   lowest, highest);
}

// The state comes as ready text that opens the sentence; solveError passes its pressure and
// temperature. The lambda temperature is reported as the lower limit, with no upper one.
Error superfluidError(const std::string& state, double lambdaTemperatureK) {
  return makeError(ErrorKind::superfluid,
                   state + " is superfluid helium (He II), below the lambda line's " +
                       number(lambdaTemperatureK) +
                       " K: the reference model gives He II only saturated, at its vapour "
                       "pressure (the coefficient file's model extrapolates its equation there)",
                   lambdaTemperatureK);
}

Error saturationPressureError(double pressureMPa, double lowest, double highest) {
  return makeError(ErrorKind::pressureOutOfRange,
                   "pressure " + number(pressureMPa) + " MPa is outside the saturation range " +
                       number(lowest) + " to " + number(highest) + " MPa",
                   lowest, highest);
}

Error noSaturationTemperatureError(double pressureMPa) {
  return makeError(ErrorKind::noConvergence,
                   "no saturation temperature found for " + number(pressureMPa) + " MPa");
}

// The limits are row counts, 1 and the maximum, stored as doubles because Error has no integer
// limits.
Error tableRowsError() {
  return makeError(ErrorKind::invalidTable,
                   "the table would have more than " + std::to_string(maxTableRows) + " rows", 1.0,
                   static_cast<double>(maxTableRows));
}

// Zero, negative, infinite and NaN increments share this one text. Neither pointer may be null, as
// both are made into strings.
Error incrementError(const char* what, double increment, const char* unit) {
  return makeError(ErrorKind::invalidTable, std::string(what) + " increment " + number(increment) +
                                                " " + unit + " is not finite and above 0 " + unit);
}

// Also the last resort of solveError, for outcomes that no other text covers.
Error noDensityError(double pressureMPa, double temperatureK) {
  return makeError(ErrorKind::noConvergence, "no fluid density found at " + number(pressureMPa) +
                                                 " MPa and " + number(temperatureK) + " K");
}

namespace {

// Each text is a clause that unstableError sets between the state and the figures in brackets.
// They are string literals, so the returned pointer stays valid.
const char* instabilityText(solvers::Instability why) {
  switch (why) {
    case solvers::Instability::pressureFalls:
      return "its pressure does not rise with the density";
    case solvers::Instability::heatCapacity:
      return "a heat capacity is not positive or the sound speed is not real";
    case solvers::Instability::entropyFalls:
      return "its own entropy does not rise with the temperature at constant pressure";
    case solvers::Instability::internalEnergyFalls:
      return "its own internal energy does not rise with the temperature at constant density";
    case solvers::Instability::none:
      break;
  }
  return "";
}

// A state of the equation that no fluid can have: its pressure falls as the density rises, a
// heat capacity or the sound speed is not positive, or its own entropy or internal energy does
// not rise with the temperature (where the program's cp column, formed otherwise, stays
// positive).
Error unstableError(const solvers::FluidPoint& point, solvers::Instability why, ModelKind kind) {
  const eos::StateValues& v = point.values;
  // The derivative is divided by the MPa in one atm to print in atm L/mol: 0.101325 MPa L/mol
  // reads as about 1. The model kind decides whether the text points the reader to the reference
  // model.
  return makeError(ErrorKind::mechanicallyUnstable,
                   "the equation of state is not stable at " + number(point.density) +
                       " mol/L and " + number(point.temperature) + " K: " + instabilityText(why) +
                       (kind == ModelKind::reference
                            ? ", so the reference equation has no consistent state there"
                            : ", so the program's equation has no consistent state there "
                              "(the reference model may give one)") +
                       " ((dP/drho)_T " + number(v.pressureByDensity / megapascalPerAtmSingle) +
                       " atm L/mol, cv " + number(v.isochoricHeatCapacity) + ", cp " +
                       number(v.isobaricHeatCapacity) + " J/(mol K))");
}

// The text given opens the sentence, so it must name the refused input. The limits are
// temperatures even when that input is a pressure, density or caloric value.
Error mixtureRangeError(const std::string& what, double temperatureK, double lowest,
                        double highest) {
  return makeError(ErrorKind::mixtureOutOfRange,
                   what + " lies between the liquid and the vapour at " + number(temperatureK) +
                       " K, where no mixture is given (saturated states from " + number(lowest) +
                       " to " + number(highest) + " K)",
                   lowest, highest);
}

// The outcomes of a caloric pair's isobar.
std::optional<Error> isobarError(const drivers::Solution& s, const CaloricInput& input,
                                 double value, const coefficients::FluidConstants& limits,
                                 double lowestSaturationTemperature) {
  // For the outcomes not handled here the result is nullopt, and solveError then falls back to its
  // general text.
  const double pressureMPa = s.pressure, temperature = s.point.temperature;
  const std::string at = valueText(input, value) + " at " + number(pressureMPa) + " MPa";
  switch (s.outcome) {
    case drivers::Outcome::mixtureOutOfRange:
      return mixtureRangeError(at, temperature, lowestSaturationTemperature,
                               limits.highestSaturationTemperature);
    // The temperature printed is the one where the isobar's states jump past the value.
    case drivers::Outcome::jump:
      return makeError(ErrorKind::noConvergence,
                       "no state of the " + number(pressureMPa) + " MPa isobar has the " +
                           valueText(input, value) + ": its states jump across it at " +
                           number(temperature) + " K");
    case drivers::Outcome::otherRoot:
      return makeError(ErrorKind::noConvergence,
                       "the " + number(pressureMPa) + " MPa isobar's state with the " +
                           valueText(input, value) + " at " + number(temperature) +
                           " K is not the fluid's state there (" + number(s.point.density) +
                           " mol/L on another root of the equation)");
    case drivers::Outcome::belowRange:
    case drivers::Outcome::aboveRange: {
      // Both ends are evaluated whichever was missed, since the error reports the whole range.
      // With ends of 10 and 500, a value of 600 reads "above 500" and carries the limits 10 and
      // 500.
      const double lowValue = solvers::caloricValue(s.low.values, input.quantity);
      const double highValue = solvers::caloricValue(s.high.values, input.quantity);
      const bool below = s.outcome == drivers::Outcome::belowRange;
      const solvers::FluidPoint& bound = below ? s.low : s.high;
      // The low end is a melting state only if it lies above the lowest temperature of the range.
      // With a lowest of 2 K, a low end at 4 K is named the melting state, and one at 2 K simply
      // the 2 K state.
      const std::string end = below && s.low.temperature > limits.lowestTemperature
                                  ? "the melting state (" + number(s.low.temperature) + " K)"
                                  : "the " + number(bound.temperature) + " K state";
      return makeError(input.kind,
                       at + " is " + (below ? "below " : "above ") +
                           number(below ? lowValue : highValue) + " " + input.unit + ", that of " +
                           end,
                       lowValue, highValue);
    }
    // Here the limits enclose the refused value, while for belowRange and aboveRange, under the
    // same kind, the value lies outside them. Code that reads the limits cannot tell the cases
    // apart by kind alone.
    case drivers::Outcome::gap:
      return makeError(input.kind,
                       at + " lies between " + number(s.lowerLimit) + " and " +
                           number(s.upperLimit) + " " + input.unit +
                           ", the values of a saturated state at " + number(temperature) +
                           " K on the saturation curve and 1e-5 atm off it, where the saturated "
                           "entries take it: no state of the program's equation has it",
                       s.lowerLimit, s.upperLimit);
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace

// Turns a failed solution into one error: first the outcomes that need no caloric input, then
// those of isobarError, then noDensityError. It always returns an error, so call it only for a
// solution that failed.
Error solveError(const drivers::Solution& s, const coefficients::FluidConstants& limits,
                 double lowestSaturationTemperature, ModelKind kind, const Refused& context) {
  const double pressureMPa = s.pressure, temperature = s.point.temperature;
  const double density = s.point.density;
  // The meaning of s.upperLimit changes with the outcome: the densest fluid density for
  // beyondFluid, the fluid's own density for otherBranch, and the lambda line's temperature for
  // superfluid.
  switch (s.outcome) {
    case drivers::Outcome::unstable:
      return unstableError(s.point, s.instability, kind);
    case drivers::Outcome::outOfRange:
      return rangeError(s.range, pressureMPa, temperature);
    case drivers::Outcome::beyondFluid:
      return makeError(ErrorKind::densityBeyondFluid,
                       "density " + number(density) + " mol/L lies beyond the fluid at " +
                           number(temperature) + " K, whose densest state in range is " +
                           number(s.upperLimit) + " mol/L",
                       0.0, s.upperLimit);
    // Same kind as beyondFluid, but the upper limit is the fluid's density at this pressure and
    // temperature, not the densest in range.
    case drivers::Outcome::otherBranch:
      return makeError(ErrorKind::densityBeyondFluid,
                       "density " + number(density) + " mol/L lies on no fluid branch at " +
                           number(pressureMPa) + " MPa and " + number(temperature) +
                           " K, where the fluid's density is " + number(s.upperLimit) + " mol/L",
                       0.0, s.upperLimit);
    case drivers::Outcome::nonPositivePressure: {
      // The pressure the equation gives at a density and temperature that are no fluid state.
      const std::string at = number(density) + " mol/L and " + number(temperature) + " K";
      // An infinite or NaN pressure is described in words, not printed as a number.
      const std::string what = std::isfinite(pressureMPa)
                                   ? "gives the pressure " + number(pressureMPa) + " MPa at " + at +
                                         ", which is not above 0 MPa"
                                   : "gives no finite pressure at " + at;
      return makeError(ErrorKind::nonPositivePressure, "the equation of state " + what, 0.0,
                       limits.highestPressure);
    }
    // Runs the floor tests again to learn whether pressure or density was too small. If neither
    // is, control goes on to the caloric and general texts.
    case drivers::Outcome::tooDilute:
      if (auto dilute = tooDilute(pressureMPa, density, limits)) return *dilute;
      break;
    // A description from the caller takes precedence. Without one, isobarError words the same
    // outcome from the caloric input, if there is one.
    case drivers::Outcome::mixtureOutOfRange:
      if (context.what != nullptr) {
        return mixtureRangeError(*context.what, temperature, lowestSaturationTemperature,
                                 limits.highestSaturationTemperature);
      }
      break;
    // The solution's upper limit becomes the error's lower limit, as the temperature has to lie
    // above the lambda line.
    case drivers::Outcome::superfluid:
      return superfluidError(number(pressureMPa) + " MPa and " + number(temperature) + " K",
                             s.upperLimit);
    default:
      break;
  }
  // The context's value is read only when a caloric input is present.
  if (context.caloric != nullptr) {
    if (auto error =
            isobarError(s, *context.caloric, context.value, limits, lowestSaturationTemperature)) {
      return *error;
    }
  }
  return noDensityError(pressureMPa, temperature);
}

}  // namespace helium::messages
