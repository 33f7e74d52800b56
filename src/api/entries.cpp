// The programming interface's entries: each checks its inputs, asks the drivers and returns the
// state, the mixture or the error that says why.

#include <cmath>
#include <utility>

#include "assembly.hpp"
#include "helium/properties.hpp"
#include "limits/range.hpp"
#include "messages.hpp"
#include "model_access.hpp"

namespace helium {

namespace {

using Fluid = ModelAccess::Loaded;
using messages::CaloricInput;
using messages::DensityInput;

// Both ends belong to the range. A NaN fails both comparisons and so counts as outside, which
// sends it to the same refusal as a temperature beyond the ends. The lower end comes from the
// model, since the reference model's saturation curve goes down to 1.25 K, while the upper end is
// the coefficient file's constant.
bool isSaturationTemperature(double temperature, const Fluid& fluid) {
  return temperature >= fluid.model->lowestSaturationTemperature() &&
         temperature <= fluid.file.constants.highestSaturationTemperature;
}

// Reports the same two limits that isSaturationTemperature tests. A change to one function has to
// be made in the other, or the message will state a range that was not the one applied.
Error saturationTemperatureError(double temperature, const Fluid& fluid) {
  return messages::saturationTemperatureError(temperature,
                                              fluid.model->lowestSaturationTemperature(),
                                              fluid.file.constants.highestSaturationTemperature);
}

// A density entry's state or why none; `what` names the input in a two-phase message.
Result<State> densityResult(const Fluid& fluid, const drivers::Solution& s,
                            const DensityInput& input) {
  // Here the message needs the text of the inputs, so it is built for this outcome alone. The
  // context holds a pointer to the local string, which lives until resultOf has returned its
  // result by value.
  if (s.outcome == drivers::Outcome::mixtureOutOfRange) {
    const std::string what = input.text();
    return assembly::resultOf(fluid, s, {&what});
  }
  return assembly::resultOf(fluid, s);
}

// Shared body of the three entries that take a pressure with an enthalpy, entropy or internal
// energy; `input` carries which quantity is meant and how messages name it. The pressure is judged
// first, so with a bad pressure and a NaN value the caller gets the pressure error.
Result<State> pressureCaloricState(const Fluid& fluid, double pressureMPa, double value,
                                   const CaloricInput& input) {
  if (auto fault = messages::pressureInputError(pressureMPa, fluid.file.constants)) return *fault;
  if (!std::isfinite(value)) return messages::notFiniteError(input, value);
  // The null pointer leaves out the two-phase input text. The quantity and its value are passed
  // along so that a refusal can name them.
  return assembly::resultOf(
      fluid, drivers::stateFromPressureCaloric(*fluid.model, pressureMPa, input.quantity, value),
      {nullptr, &input, value});
}

// A state on an isotherm or isochore with an enthalpy or entropy; `line` names it in messages
// ("the 4.2 K isotherm"), whose out-of-range limits are its lowest and highest values.
Result<State> lineCaloricResult(const Fluid& fluid, const drivers::Solution& s,
                                const CaloricInput& input, double value, const std::string& line) {
  using messages::number;
  // Built ahead of the switch because both kinds of refusal below put it in their message.
  const std::string what = messages::valueText(input, value);
  switch (s.outcome) {
    // Both sides share one message, since the solution brings both limits of the line. The error
    // kind is the input's own, so an enthalpy and an entropy out of range stay distinguishable to
    // the caller.
    case drivers::Outcome::belowRange:
    case drivers::Outcome::aboveRange:
      return messages::makeError(input.kind,
                                 what + " is outside the range " + number(s.lowerLimit) + " to " +
                                     number(s.upperLimit) + " " + input.unit + " of " + line +
                                     " in the range",
                                 s.lowerLimit, s.upperLimit);
    // The value was not placed outside the line's limits, yet no state was found to have it, so
    // this is reported as a failed search and carries no limits.
    case drivers::Outcome::noState:
      return messages::makeError(ErrorKind::noConvergence,
                                 "no state of " + line + " has the " + what);
    // Outcomes not named above, solved states among them, are left to resultOf.
    default:
      break;
  }
  return assembly::resultOf(fluid, s, {nullptr, &input, value});
}

// Shared body of the temperature with enthalpy or entropy entries. The temperature is judged
// before the value, so a temperature out of range with a NaN value gives the range error.
// Finiteness of the value is tested twice because the mixtures below the range are sought before
// the general test is reached.
Result<State> temperatureCaloricState(const Fluid& fluid, double temperatureK, double value,
                                      const CaloricInput& input) {
  if (const limits::RangeCheck check =
          limits::checkTemperatureRange(temperatureK, fluid.file.constants);
      check.fault != limits::RangeFault::none) {
    // Below the single phases' range a saturation temperature still has its mixtures.
    if (std::isfinite(value) && temperatureK >= fluid.model->lowestSaturationTemperature() &&
        temperatureK < fluid.file.constants.lowestTemperature) {
      // This branch matters where the saturation curve reaches below the single phases. With the
      // reference model 1.5 K lies between 1.25 K and 2 K and gets here; with the coefficient
      // file's model the two bounds coincide and no temperature does.
      const drivers::Solution m =
          drivers::mixtureBelowRange(*fluid.model, temperatureK, input.quantity, value);
      // outOfRange means that no mixture at this temperature has the value, and control falls
      // through to the temperature's range error. Other outcomes are final and are returned as
      // they are.
      if (m.outcome != drivers::Outcome::outOfRange) return assembly::resultOf(fluid, m);
    }
    // The entry has no pressure, so 0.0 is passed for it; the fault in `check` concerns the
    // temperature.
    return messages::rangeError(check, 0.0, temperatureK);
  }
  if (!std::isfinite(value)) return messages::notFiniteError(input, value);
  // The line's text is made from the temperature, so a refusal reads like "... of the 4.2 K
  // isotherm in the range".
  return lineCaloricResult(
      fluid,
      drivers::stateFromTemperatureCaloric(*fluid.model, temperatureK, input.quantity, value),
      input, value, "the " + messages::number(temperatureK) + " K isotherm");
}

// Shared body of the density with enthalpy or entropy entries. The density passes three tests
// before the value is looked at, and the driver is called with finite numbers only.
Result<State> densityCaloricState(const Fluid& fluid, double densityMolPerL, double value,
                                  const CaloricInput& input) {
  // Written as a negation so that NaN is refused along with zero and negative densities. Positive
  // infinity passes this test and is caught by the next.
  if (!(densityMolPerL > 0.0)) return messages::positiveDensityError(densityMolPerL);
  if (!std::isfinite(densityMolPerL)) return messages::nonFiniteDensityError(densityMolPerL);
  // This entry has no pressure, so a constant 1.0 fills that argument and the answer depends on
  // the density and the fluid's constants.
  if (auto dilute = messages::tooDilute(1.0, densityMolPerL, fluid.file.constants)) return *dilute;
  if (!std::isfinite(value)) return messages::notFiniteError(input, value);
  const drivers::Solution s =
      drivers::stateFromDensityCaloric(*fluid.model, densityMolPerL, input.quantity, value);
  const std::string line = "the " + messages::number(densityMolPerL) + " mol/L isochore";
  // Taken out before lineCaloricResult, whose default case would describe the refusal by the
  // caloric value. Going through densityResult names the density and the temperature the solver
  // arrived at instead.
  if (s.outcome == drivers::Outcome::mixtureOutOfRange) {
    return densityResult(fluid, s, DensityInput{densityMolPerL, s.point.temperature, "K"});
  }
  return lineCaloricResult(fluid, s, input, value, line);
}

// The saturation temperature of a pressure of the saturated entries' range (MPa), or why none:
// from the saturation pressure of the lowest saturation temperature (2 K, below the console's
// 0.005 MPa) up to the highest saturation pressure.
Result<double> saturationTemperatureAt(const Fluid& fluid, double pressureMPa) {
  const double lowest = fluid.model->lowestSaturationPressure();
  const double highest = fluid.model->highestSaturationPressure();
  // The negated form also refuses NaN, for which both comparisons are false. Both end pressures
  // are accepted.
  if (!(pressureMPa >= lowest && pressureMPa <= highest)) {
    return messages::saturationPressureError(pressureMPa, lowest, highest);
  }
  // The curve may give no temperature even for a pressure inside the range; that has its own
  // error, distinct from the range error above.
  const std::optional<double> t = fluid.saturation().temperatureAt(pressureMPa);
  if (!t) return messages::noSaturationTemperatureError(pressureMPa);
  return *t;
}

// A quality entry's mixture strictly between its ends takes them from the tabulated densities;
// at 0 and 1 it is the saturated entry's state itself.
drivers::MixtureEnds endsFor(double quality) {
  // The comparison is exact. A quality of 1e-12 is already a mixture and takes the tabulated ends,
  // while 0.0, -0.0 and 1.0 take the solved ones.
  return quality == 0.0 || quality == 1.0 ? drivers::MixtureEnds::solved
                                          : drivers::MixtureEnds::tabulated;
}

}  // namespace

// The order of the checks decides which error a caller sees: pressure sign, dilution, superfluid,
// then range. The superfluid test has to stay ahead of checkStateRange, which would otherwise
// answer for a temperature below the range with a plain range error.
Result<State> fromPressureTemperature(const Model& model, double pressureMPa, double temperatureK) {
  const Fluid& fluid = ModelAccess::loaded(model);
  const coefficients::FluidConstants& limits = fluid.file.constants;
  if (!(pressureMPa > 0.0)) return messages::positivePressureError(pressureMPa, limits);
  // The density is not known yet, so a constant 1.0 fills its argument and the pressure decides.
  if (auto dilute = messages::tooDilute(pressureMPa, 1.0, limits)) return *dilute;
  // Superfluid helium below the range's lowest temperature is refused as such.
  if (auto superfluid = drivers::superfluidRefusal(*fluid.model, pressureMPa, temperatureK)) {
    // The refusal is itself a Solution, so resultOf turns it into the error as it does for a
    // solver's outcome.
    return assembly::resultOf(fluid, *superfluid);
  }
  const limits::RangeCheck check = limits::checkStateRange(pressureMPa, temperatureK, limits);
  if (check.fault != limits::RangeFault::none) {
    return messages::rangeError(check, pressureMPa, temperatureK);
  }
  return assembly::resultOf(
      fluid, drivers::stateFromPressureTemperature(*fluid.model, pressureMPa, temperatureK));
}

// Solves for the temperature, so the temperature part of the range cannot be checked beforehand;
// what can be checked of the two inputs is checked here.
Result<State> fromPressureDensity(const Model& model, double pressureMPa, double densityMolPerL) {
  const Fluid& fluid = ModelAccess::loaded(model);
  const coefficients::FluidConstants& limits = fluid.file.constants;
  if (!(pressureMPa > 0.0)) return messages::positivePressureError(pressureMPa, limits);
  if (!(densityMolPerL > 0.0)) return messages::positiveDensityError(densityMolPerL);
  // Both inputs are known in this entry, so both are judged together.
  if (auto dilute = messages::tooDilute(pressureMPa, densityMolPerL, limits)) return *dilute;
  if (!std::isfinite(densityMolPerL)) return messages::nonFiniteDensityError(densityMolPerL);
  // The guard's first check needs no temperature; made here, the solver sees finite input.
  if (!(pressureMPa <= limits.highestPressure)) {
    // No temperature exists at this point, and 0.0 is passed in its place; the fault is the
    // pressure limit's. An infinite pressure ends here too.
    return messages::rangeError(limits::pressureLimitFault(limits), pressureMPa, 0.0);
  }
  const drivers::Solution s =
      drivers::stateFromPressureDensity(*fluid.model, pressureMPa, densityMolPerL);
  // Handled before densityResult because the message needs the two inputs and the temperature
  // interval that was searched, which the solution holds in its limits, in K.
  if (s.outcome == drivers::Outcome::noTemperature) {
    return messages::makeError(ErrorKind::noConvergence,
                               "no temperature found for " + messages::number(pressureMPa) +
                                   " MPa and " + messages::number(densityMolPerL) +
                                   " mol/L within " + messages::number(s.lowerLimit) + " to " +
                                   messages::number(s.upperLimit) + " K",
                               s.lowerLimit, s.upperLimit);
  }
  // The pressure and its unit go with the density so that a two-phase refusal can quote both
  // inputs as they were given.
  return densityResult(fluid, s, DensityInput{densityMolPerL, pressureMPa, "MPa"});
}

Result<State> fromDensityTemperature(const Model& model, double densityMolPerL,
                                     double temperatureK) {
  const Fluid& fluid = ModelAccess::loaded(model);
  const coefficients::FluidConstants& limits = fluid.file.constants;
  if (!(densityMolPerL > 0.0)) return messages::positiveDensityError(densityMolPerL);
  if (!std::isfinite(densityMolPerL)) return messages::nonFiniteDensityError(densityMolPerL);
  if (auto dilute = messages::tooDilute(1.0, densityMolPerL, limits)) return *dilute;
  // The check is declared in the if statement so that it is still in scope for the range error at
  // the end of the block, after the cases below the range have been tried.
  if (const limits::RangeCheck check = limits::checkTemperatureRange(temperatureK, limits);
      check.fault != limits::RangeFault::none) {
    // Below the single phases' range a saturation temperature still has its mixtures, and
    // superfluid helium denser than its saturated liquid is refused as such.
    if (temperatureK >= fluid.model->lowestSaturationTemperature() &&
        temperatureK < limits.lowestTemperature) {
      // An empty result means that there is nothing to say about this density below the range, and
      // the range error follows. With the reference model 1.5 K is tried here, while 1.0 K, below
      // its 1.25 K, goes straight to the range error.
      if (auto s = drivers::densityBelowRange(*fluid.model, densityMolPerL, temperatureK)) {
        // Outcomes other than superfluid take the same path as a solution inside the range.
        if (s->outcome != drivers::Outcome::superfluid) {
          return densityResult(fluid, *s, DensityInput{densityMolPerL, temperatureK, "K"});
        }
        // The saturated liquid's density is quoted beside the one asked for, so the reader can see
        // by how much the input exceeds the densest mixture at that temperature.
        return messages::superfluidError("density " + messages::number(densityMolPerL) +
                                             " mol/L at " + messages::number(temperatureK) +
                                             " K (its saturated liquid's is " +
                                             messages::number(s->liquid.point.density) + " mol/L)",
                                         s->upperLimit);
      }
    }
    return messages::rangeError(check, 0.0, temperatureK);
  }
  return densityResult(
      fluid, drivers::stateFromDensityTemperature(*fluid.model, densityMolPerL, temperatureK),
      DensityInput{densityMolPerL, temperatureK, "K"});
}

Result<State> saturatedAtTemperature(const Model& model, double temperatureK, Saturated phase) {
  const Fluid& fluid = ModelAccess::loaded(model);
  // Tested before the driver is asked, with the saturation limits and not those of the single
  // phases.
  if (!isSaturationTemperature(temperatureK, fluid)) {
    return saturationTemperatureError(temperatureK, fluid);
  }
  return assembly::saturatedState(fluid, temperatureK, phase);
}

Result<State> saturatedAtPressure(const Model& model, double pressureMPa, Saturated phase) {
  const Fluid& fluid = ModelAccess::loaded(model);
  // An out-of-range pressure and a pressure without a saturation temperature both come back as an
  // error here, which is handed on unchanged.
  const Result<double> t = saturationTemperatureAt(fluid, pressureMPa);
  if (!t) return t.error();
  // The state at the pressure asked for, on the curve itself, as the quality entries give it.
  return assembly::resultOf(
      fluid, drivers::checkedMixture(drivers::mixtureAt(
                 *fluid.model, *t, phase == Saturated::liquid ? 0.0 : 1.0, pressureMPa)));
}

// This entry and the next two differ only in the CaloricInput they hand on, which selects the
// quantity the driver solves for and the wording of the errors.
Result<State> fromPressureEnthalpy(const Model& model, double pressureMPa, double enthalpyJPerMol) {
  return pressureCaloricState(ModelAccess::loaded(model), pressureMPa, enthalpyJPerMol,
                              messages::enthalpyInput);
}

Result<State> fromPressureEntropy(const Model& model, double pressureMPa, double entropyJPerMolK) {
  return pressureCaloricState(ModelAccess::loaded(model), pressureMPa, entropyJPerMolK,
                              messages::entropyInput);
}

Result<State> fromPressureInternalEnergy(const Model& model, double pressureMPa,
                                         double internalEnergyJPerMol) {
  return pressureCaloricState(ModelAccess::loaded(model), pressureMPa, internalEnergyJPerMol,
                              messages::energyInput);
}

// Makes the same input checks in the same order as densityCaloricState but words its refusals
// itself, because they quote the temperature range of the states and, for a failed search, the
// nearest temperature.
Result<State> fromDensityInternalEnergy(const Model& model, double densityMolPerL,
                                        double internalEnergyJPerMol) {
  using messages::number;
  const Fluid& fluid = ModelAccess::loaded(model);
  const coefficients::FluidConstants& limits = fluid.file.constants;
  if (!(densityMolPerL > 0.0)) return messages::positiveDensityError(densityMolPerL);
  if (!std::isfinite(densityMolPerL)) return messages::nonFiniteDensityError(densityMolPerL);
  if (auto dilute = messages::tooDilute(1.0, densityMolPerL, limits)) return *dilute;
  if (!std::isfinite(internalEnergyJPerMol)) {
    return messages::notFiniteError(messages::energyInput, internalEnergyJPerMol);
  }
  const drivers::Solution s =
      drivers::stateFromDensityInternalEnergy(*fluid.model, densityMolPerL, internalEnergyJPerMol);
  const std::string energy = messages::valueText(messages::energyInput, internalEnergyJPerMol);
  switch (s.outcome) {
    // The limits are internal energies in J/mol at this density, and the two temperatures in the
    // message say which states they span.
    case drivers::Outcome::belowRange:
    case drivers::Outcome::aboveRange:
      return messages::makeError(
          ErrorKind::internalEnergyOutOfRange,
          energy + " at " + number(densityMolPerL) + " mol/L is outside the range " +
              number(s.lowerLimit) + " to " + number(s.upperLimit) + " J/mol of its states from " +
              number(limits.lowestTemperature) + " to " + number(limits.highestTemperature) + " K",
          s.lowerLimit, s.upperLimit);
    // The point of a failed search still holds the temperature that came nearest, which is given
    // in the message.
    case drivers::Outcome::noState:
      return messages::makeError(ErrorKind::noConvergence, "no state at " + number(densityMolPerL) +
                                                               " mol/L has the " + energy +
                                                               " (nearest at " +
                                                               number(s.point.temperature) + " K)");
    default:
      break;
  }
  // The caller gave no temperature, so the one that was found is quoted if the mixture turns out
  // to be out of range.
  return densityResult(fluid, s, DensityInput{densityMolPerL, s.point.temperature, "K"});
}

// Like fromTemperatureEntropy, a choice of quantity for temperatureCaloricState, which does the
// checking and the search for mixtures below the range.
Result<State> fromTemperatureEnthalpy(const Model& model, double temperatureK,
                                      double enthalpyJPerMol) {
  return temperatureCaloricState(ModelAccess::loaded(model), temperatureK, enthalpyJPerMol,
                                 messages::enthalpyInput);
}

Result<State> fromTemperatureEntropy(const Model& model, double temperatureK,
                                     double entropyJPerMolK) {
  return temperatureCaloricState(ModelAccess::loaded(model), temperatureK, entropyJPerMolK,
                                 messages::entropyInput);
}

// Like fromDensityEntropy, a choice of quantity for densityCaloricState. Internal energy does not
// pass through there; fromDensityInternalEnergy has its own driver call and messages.
Result<State> fromDensityEnthalpy(const Model& model, double densityMolPerL,
                                  double enthalpyJPerMol) {
  return densityCaloricState(ModelAccess::loaded(model), densityMolPerL, enthalpyJPerMol,
                             messages::enthalpyInput);
}

Result<State> fromDensityEntropy(const Model& model, double densityMolPerL,
                                 double entropyJPerMolK) {
  return densityCaloricState(ModelAccess::loaded(model), densityMolPerL, entropyJPerMolK,
                             messages::entropyInput);
}

// Neither input is a pressure, density or temperature, so finiteness is all that can be tested
// before solving. The enthalpy is tested first and is the one reported when both are bad.
Result<State> fromEnthalpyEntropy(const Model& model, double enthalpyJPerMol,
                                  double entropyJPerMolK) {
  using messages::number;
  const Fluid& fluid = ModelAccess::loaded(model);
  if (!std::isfinite(enthalpyJPerMol)) {
    return messages::notFiniteError(messages::enthalpyInput, enthalpyJPerMol);
  }
  if (!std::isfinite(entropyJPerMolK)) {
    return messages::notFiniteError(messages::entropyInput, entropyJPerMolK);
  }
  const drivers::Solution s =
      drivers::stateFromEnthalpyEntropy(*fluid.model, enthalpyJPerMol, entropyJPerMolK);
  const std::string enthalpy = messages::valueText(messages::enthalpyInput, enthalpyJPerMol);
  const std::string entropy = messages::valueText(messages::entropyInput, entropyJPerMolK);
  switch (s.outcome) {
    // Along the given entropy the enthalpy has an upper bound, reached at s.pressure. Only that
    // bound is known here, so the lower limit is passed as NaN; a 0.0 would read as a real limit.
    case drivers::Outcome::aboveIsentrope:
      return messages::makeError(ErrorKind::enthalpyOutOfRange,
                                 enthalpy + " is above " + number(s.upperLimit) +
                                     " J/mol, that of the " + entropy + " at " +
                                     number(s.pressure) + " MPa",
                                 std::nan(""), s.upperLimit);
    // The mirror case: the lower limit alone is passed, and the upper one is left to makeError's
    // default argument.
    case drivers::Outcome::belowIsentrope:
      return messages::makeError(ErrorKind::enthalpyOutOfRange,
                                 enthalpy + " is below " + number(s.lowerLimit) +
                                     " J/mol, that of the " + entropy + " at " +
                                     number(s.pressure) + " MPa",
                                 s.lowerLimit);
    case drivers::Outcome::noState:
      return messages::makeError(ErrorKind::noConvergence,
                                 "no state has the " + enthalpy + " and the " + entropy);
    default:
      break;
  }
  // Refusals about the enthalpy's bounds along the isentrope have been dealt with above, so what
  // remains is described by the entropy.
  return assembly::resultOf(fluid, s, {nullptr, &messages::entropyInput, entropyJPerMolK});
}

Result<State> fromPressureQuality(const Model& model, double pressureMPa, double quality) {
  const Fluid& fluid = ModelAccess::loaded(model);
  // The quality is judged before the pressure, so a quality of 1.2 at a pressure out of range is
  // reported as a quality error.
  if (auto fault = messages::qualityInputError(quality)) return *fault;
  const Result<double> t = saturationTemperatureAt(fluid, pressureMPa);
  if (!t) return t.error();
  // The mixture is built at the pressure asked for together with the temperature found from it,
  // and then checked before it becomes a State.
  return assembly::resultOf(fluid, drivers::checkedMixture(drivers::mixtureAt(
                                       *fluid.model, *t, quality, pressureMPa, endsFor(quality))));
}

Result<State> fromTemperatureQuality(const Model& model, double temperatureK, double quality) {
  const Fluid& fluid = ModelAccess::loaded(model);
  if (auto fault = messages::qualityInputError(quality)) return *fault;
  if (!isSaturationTemperature(temperatureK, fluid)) {
    return saturationTemperatureError(temperatureK, fluid);
  }
  // Here the temperature is the input, so mixtureOnCurve is given no pressure, unlike mixtureAt in
  // fromPressureQuality.
  return assembly::resultOf(fluid, drivers::checkedMixture(drivers::mixtureOnCurve(
                                       *fluid.model, temperatureK, quality, endsFor(quality))));
}

Result<double> saturationPressure(const Model& model, double temperatureK) {
  const Fluid& fluid = ModelAccess::loaded(model);
  if (!isSaturationTemperature(temperatureK, fluid)) {
    return saturationTemperatureError(temperatureK, fluid);
  }
  // The range test above is the precondition for this direct call to the model; no driver or State
  // is involved.
  return fluid.model->saturationPressure(temperatureK);
}

Result<double> saturationTemperature(const Model& model, double pressureMPa) {
  return saturationTemperatureAt(ModelAccess::loaded(model), pressureMPa);
}

namespace {

// Both results arrive already computed, and when both hold errors the liquid's is returned. The
// values are moved out only after both tests, since value() needs a result that holds a state.
Result<SaturatedStates> bothSides(Result<State> liquid, Result<State> vapour) {
  if (!liquid) return liquid.error();
  if (!vapour) return vapour.error();
  return SaturatedStates{std::move(liquid).value(), std::move(vapour).value()};
}

}  // namespace

// The two calls are independent, so the order in which the compiler evaluates the arguments has no
// effect on the result.
Result<SaturatedStates> saturationAtTemperature(const Model& model, double temperatureK) {
  return bothSides(saturatedAtTemperature(model, temperatureK, Saturated::liquid),
                   saturatedAtTemperature(model, temperatureK, Saturated::vapour));
}

// Each call finds the saturation temperature from the same pressure by itself, so the curve is
// solved twice and both states get the same temperature.
Result<SaturatedStates> saturationAtPressure(const Model& model, double pressureMPa) {
  return bothSides(saturatedAtPressure(model, pressureMPa, Saturated::liquid),
                   saturatedAtPressure(model, pressureMPa, Saturated::vapour));
}

}  // namespace helium
