// The programming interface: the console's entry paths to a state, without the console.

#include "helium/properties.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <optional>
#include <system_error>

#include "coefficients/coefficients.hpp"
#include "domain/range.hpp"
#include "flash/entries.hpp"
#include "flash/pairs.hpp"
#include "helium/units.hpp"
#include "model_access.hpp"
#include "recordio/io_error.hpp"
#include "recordio/numbers.hpp"
#include "transport/state_properties.hpp"
#include "transport/transport.hpp"

#ifndef HELIUM_VERSION
// Used only when the build defines no HELIUM_VERSION, so that versionString() still compiles.
#define HELIUM_VERSION "unknown"
#endif
#ifndef HELIUM_INSTALLED_COF
// Relative to the current directory; a build that installs the file defines the path itself.
#define HELIUM_INSTALLED_COF "HELIUM.COF"
#endif

namespace helium {

namespace {

// MPa per atm as the dialogue converts with it: the single-precision 0.101325.
using units::megapascalPerAtmSingle;

// The single formatter of figures in the messages, so that a value and the limit it broke are
// written in the same way.
std::string number(double x) {
  return recordio::shortestText(x);
}

// A NaN limit means that the error has no bound on that side. Callers with only a lower bound
// leave the upper one out.
Error makeError(ErrorKind kind, std::string message, double lower = std::nan(""),
                double upper = std::nan("")) {
  Error error;
  error.kind = kind;
  error.message = std::move(message);
  error.lowerLimit = lower;
  error.upperLimit = upper;
  return error;
}

// What check.figures holds depends on the fault: the highest pressure, the two temperature limits,
// or the temperature the fluid must exceed at this pressure. The first two cases read only the
// pressure or only the temperature, so a caller that has not got the other may pass 0.0 for it.
Error rangeError(const domain::RangeCheck& check, double pressureMPa, double temperatureK) {
  switch (check.fault) {
    case domain::RangeFault::pressureAboveLimit:
      return makeError(ErrorKind::pressureOutOfRange,
                       "pressure " + number(pressureMPa) + " MPa is outside the range 0 to " +
                           number(check.figures[0]) + " MPa",
                       0.0, check.figures[0]);
    case domain::RangeFault::temperatureOutOfRange:
      return makeError(ErrorKind::temperatureOutOfRange,
                       "temperature " + number(temperatureK) + " K is outside the range " +
                           number(check.figures[0]) + " to " + number(check.figures[1]) + " K",
                       check.figures[0], check.figures[1]);
    // `none` shares the way out with `solid`, so a caller must test for `none` before it calls.
    case domain::RangeFault::solid:
    case domain::RangeFault::none:
      break;
  }
  // Only a lower limit is set, since melting bounds the temperature from below.
  return makeError(ErrorKind::solid,
                   "solid at " + number(pressureMPa) + " MPa and " + number(temperatureK) +
                       " K: at this pressure the temperature must exceed " +
                       number(check.figures[0]) + " K",
                   check.figures[0]);
}

// Callers reach this through !(pressure > 0.0), which also catches NaN.
Error positivePressureError(double pressureMPa, const coefficients::FluidConstants& limits) {
  return makeError(ErrorKind::pressureOutOfRange,
                   "pressure " + number(pressureMPa) + " MPa is not above 0 MPa", 0.0,
                   limits.highestPressure);
}

// As with the pressure, zero, negative and NaN densities all come here, because callers test
// !(density > 0.0).
Error positiveDensityError(double densityMolPerL) {
  return makeError(ErrorKind::nonPositiveDensity,
                   "density " + number(densityMolPerL) + " mol/L is not above 0 mol/L", 0.0);
}

// Below these the gas's pressure or density would come near the subnormal doubles, with too few
// digits for the solves to give back the state they were given. Every density of a state at
// 1e-300 MPa or more lies above the density limit; a (rho, T) state is held to the pressure's.
constexpr double lowestComputablePressure = 1e-300;  // MPa
// The ideal gas law shows the margin: with R = 0.008314 MPa L/(mol K), a gas at 1e-300 MPa thins
// to 1e-305 mol/L only near 1.2e7 K.
constexpr double lowestComputableDensity = 1e-305;   // mol/L

// Tests the two quantities independently. A caller that has only one passes 1.0 for the other,
// which cannot trip its check. Zero, negative and NaN values pass through with no error, so
// callers refuse those separately, before this.
std::optional<Error> tooDilute(double pressureMPa, double densityMolPerL,
                               const coefficients::FluidConstants& limits) {
  if (pressureMPa > 0.0 && pressureMPa < lowestComputablePressure) {
    return makeError(ErrorKind::pressureOutOfRange,
                     "pressure " + number(pressureMPa) + " MPa is below " +
                         number(lowestComputablePressure) + " MPa, the lowest the library solves",
                     lowestComputablePressure, limits.highestPressure);
  }
  // The error keeps the kind nonPositiveDensity although the density is above zero; its lower
  // limit tells the two refusals apart: 0 for a density not above zero, 1e-305 here.
  if (densityMolPerL > 0.0 && densityMolPerL < lowestComputableDensity) {
    return makeError(ErrorKind::nonPositiveDensity,
                     "density " + number(densityMolPerL) + " mol/L is below " +
                         number(lowestComputableDensity) + " mol/L, the lowest the library solves",
                     lowestComputableDensity);
  }
  return std::nullopt;
}

// Callers have already refused what is not above zero, NaN included, so of the non-finite values
// only +infinity arrives here.
Error nonFiniteDensityError(double densityMolPerL) {
  return makeError(ErrorKind::nonPositiveDensity,
                   "density " + number(densityMolPerL) + " mol/L is not a finite number");
}

// The pressure the equation gives at a density and temperature that are no fluid state.
Error computedPressureError(double pressureMPa, double densityMolPerL, double temperatureK,
                            const coefficients::FluidConstants& limits) {
  const std::string at = number(densityMolPerL) + " mol/L and " + number(temperatureK) + " K";
  // An infinite or NaN pressure gets its own wording, since printing it as a figure "not above 0
  // MPa" would mislead.
  const std::string what = std::isfinite(pressureMPa)
                               ? "gives the pressure " + number(pressureMPa) + " MPa at " + at +
                                     ", which is not above 0 MPa"
                               : "gives no finite pressure at " + at;
  // The limits are those of an acceptable pressure, not of the density that was entered.
  return makeError(ErrorKind::nonPositivePressure, "the equation of state " + what, 0.0,
                   limits.highestPressure);
}

// The densest density goes into upperLimit as well as the text, so a program can read the bound
// without parsing the message.
Error beyondFluidError(double densityMolPerL, double temperatureK, double densest) {
  return makeError(ErrorKind::densityBeyondFluid,
                   "density " + number(densityMolPerL) + " mol/L lies beyond the fluid at " +
                       number(temperatureK) + " K, whose densest state in range is " +
                       number(densest) + " mol/L",
                   0.0, densest);
}

// A computed pressure or temperature counts as in range up to this share beyond a limit: a state
// entered at a limit comes back from another entry within a few units of the last digit.
constexpr double computedLimitTolerance = 1e-9;

// Moves a value just outside a limit onto it and returns others unchanged. With a highest of 100,
// the value 100.00000005 becomes 100, while 100.0000002 stays and is refused later. The slack is a
// share of the limit, so a limit of 0 has none. NaN fails both tests and comes back as NaN.
double withinLimit(double value, double lowest, double highest) {
  if (value > highest && value <= highest * (1.0 + computedLimitTolerance)) return highest;
  if (value < lowest && value >= lowest * (1.0 - computedLimitTolerance)) return lowest;
  return value;
}

// A (rho, T) state of a solved or given density: refused where it lies beyond the densest fluid
// state of its temperature.
std::optional<Error> beyondFluid(const ModelAccess::Fluid& fluid, double densityMolPerL,
                                 double temperatureK) {
  // A result of zero or less, or NaN, gives no bound to compare with, and the density is then let
  // through by this check.
  const double densest = fluid.model->densestDensity(temperatureK);
  // The same tolerance as for the other limits: with a densest density of 200 mol/L, up to
  // 200.0000002 is accepted, so the densest state itself survives a round trip through another
  // entry.
  if (densest > 0.0 && densityMolPerL > densest * (1.0 + computedLimitTolerance)) {
    return beyondFluidError(densityMolPerL, temperatureK, densest);
  }
  return std::nullopt;
}

// Shared by the solves whose outcome has no more specific message; the kind is noConvergence, so
// no limits are attached.
Error noDensityError(double pressureMPa, double temperatureK) {
  return makeError(ErrorKind::noConvergence, "no fluid density found at " + number(pressureMPa) +
                                                 " MPa and " + number(temperatureK) + " K");
}

using Fluid = ModelAccess::Fluid;

// Maps the solver's phase to the public one. Each enumerator is listed and there is no default, so
// that a compiler can report a phase added to the solver alone.
Phase phaseOf(flash::Phase phase) {
  switch (phase) {
    case flash::Phase::liquid:
      return Phase::liquid;
    case flash::Phase::vapour:
      return Phase::vapour;
    case flash::Phase::supercritical:
      return Phase::supercritical;
    case flash::Phase::saturatedLiquid:
      return Phase::saturatedLiquid;
    case flash::Phase::saturatedVapour:
      return Phase::saturatedVapour;
    case flash::Phase::gas:
      return Phase::gas;
    // Mixture leaves the switch for the return after it, which also gives the function a value for
    // an unlisted phase.
    case flash::Phase::mixture:
      break;
  }
  return Phase::mixture;
}

// Each text is the end of the sentence that unstable() builds after "is not stable at ... K: ", so
// it must read as a clause with no capital or full stop.
const char* instabilityText(flash::Instability why) {
  switch (why) {
    case flash::Instability::pressureFalls:
      return "its pressure does not rise with the density";
    case flash::Instability::heatCapacity:
      return "a heat capacity is not positive or the sound speed is not real";
    case flash::Instability::entropyFalls:
      return "its own entropy does not rise with the temperature at constant pressure";
    case flash::Instability::internalEnergyFalls:
      return "its own internal energy does not rise with the temperature at constant density";
    case flash::Instability::none:
      break;
  }
  return "";
}

// A state of the equation that no fluid can have: its pressure falls as the density rises, a
// heat capacity or the sound speed is not positive, or its own entropy or internal energy does
// not rise with the temperature (where the program's cp column, formed otherwise, stays
// positive).
// The saturated entries give the states the program's saturation branch prints, so they are
// held to the mechanical tests only.
std::optional<Error> unstable(const eos::StateValues& v, double density, double temperature,
                              bool saturated, bool reference) {
  // One reason is enough: the state is refused on the first verdict that instabilityOf gives, and
  // no error at all means the state is acceptable.
  const flash::Instability why = flash::instabilityOf(v);
  if (why == flash::Instability::none) return std::nullopt;
  // Skips just the two tests on the state's own entropy and internal energy. A saturated state
  // whose pressure falls with density, or whose heat capacity is not positive, is still refused.
  if (saturated &&
      (why == flash::Instability::entropyFalls || why == flash::Instability::internalEnergyFalls)) {
    return std::nullopt;
  }
  // The figures in brackets are those the tests look at. The slope of the pressure is divided by
  // the MPa per atm factor to be shown in atm L/mol, the unit of the program's own output.
  return makeError(ErrorKind::mechanicallyUnstable,
                   "the equation of state is not stable at " + number(density) + " mol/L and " +
                       number(temperature) + " K: " + instabilityText(why) +
                       (reference ? ", so the reference equation has no consistent state there"
                                  : ", so the program's equation has no consistent state there "
                                    "(the reference model may give one)") +
                       " ((dP/drho)_T " + number(v.pressureByDensity / megapascalPerAtmSingle) +
                       " atm L/mol, cv " + number(v.isochoricHeatCapacity) + ", cp " +
                       number(v.isobaricHeatCapacity) + " J/(mol K))");
}

// One line of the property report from the equation's values at the state: the same columns
// from the same arguments, reported at `pressureMPa`.
State reportedState(const Fluid& fluid, double pressureMPa, const flash::FluidPoint& point,
                    Phase phase) {
  const flash::FluidModel& model = *fluid.model;
  const eos::StateValues& v = point.values;
  const double density = point.density, temperature = point.temperature;
  // Viscosity and conductivity are kept in the correlations' working units in these locals,
  // because the diffusivity and Prandtl functions below take them so; only the stored columns are
  // converted.
  const double viscosity = transport::viscosity(density, temperature);
  // Takes the heat capacity already in `v`, so the conductivity belongs to the same equation of
  // state as the cp column, whichever model is loaded, while the correlation's table comes from
  // the coefficient file.
  const double conductivity = transport::thermalConductivityGivenHeatCapacity(
      fluid.file.table, density, temperature, v.isobaricHeatCapacity);
  // The quality and latent heat are not set here and keep State's initial values; saturatedPair()
  // fills them in for saturated states.
  State s;
  s.enthalpyJPerMol = v.enthalpy;
  // Formed from the reported pressure as well as the equation's values, so it must be given the
  // same pressure and density that go into the columns below.
  s.internalEnergyJPerMol = model.internalEnergy(v, pressureMPa, density);
  s.entropyJPerMolK = v.entropy;
  s.soundSpeedMPerS = v.soundSpeed;
  s.isobaricHeatCapacityJPerMolK = v.isobaricHeatCapacity;
  s.isochoricHeatCapacityJPerMolK = v.isochoricHeatCapacity;
  // One micropoise is 1e-7 Pa s, so a viscosity of 200 micropoise is stored as 2e-5 Pa s.
  s.viscosityPaS = units::pascalSecondsFromMicropoise(viscosity);
  s.thermalConductivityWPerMK = units::wattsPerMetreKelvinFromWorkingUnit(conductivity);
  s.dielectricConstant = transport::dielectricConstant(density);
  s.pressureMPa = pressureMPa;
  s.temperatureK = temperature;
  s.densityMolPerL = density;
  s.phase = phase;
  // The slopes of the composed functions themselves, so that the derivatives agree with the
  // differences of the states the solvers give.
  const flash::DerivedQuantities d =
      flash::derivedQuantities(v, pressureMPa, density, temperature, model.gasConstant());
  // Computed by the model with the reported pressure and its own conventions, not taken from `d`.
  s.compressibilityFactor = model.compressibilityFactor(v, pressureMPa, density, temperature);
  s.jouleThomsonKPerMPa = d.jouleThomson;
  s.isothermalCompressibilityPerMPa = d.isothermalCompressibility;
  s.volumeExpansivityPerK = d.volumeExpansivity;
  // Pass the unconverted `conductivity` here, not the column in W/(m K) stored above; the same
  // holds for `viscosity` in the next call.
  s.thermalDiffusivityM2PerS =
      transport::thermalDiffusivity(conductivity, density, s.isobaricHeatCapacityJPerMolK);
  s.prandtlNumber =
      transport::prandtlNumber(viscosity, conductivity, s.isobaricHeatCapacityJPerMolK);
  return s;
}

// What a caller takes of a solved state: the whole State, or only whether the entry would give
// one (a search's verdict on the states it meets, without their transport and derived columns).
enum class Assembly { state, verdict };

// The gate that single-phase and saturated states go through: first the stability tests, then the
// report. The phase decides how strict the tests are, so it must be right before the call.
Result<State> stableState(const Fluid& fluid, double pressureMPa, const flash::FluidPoint& point,
                          Phase phase, Assembly assembly = Assembly::state) {
  // Only the two saturated phases get the reduced tests; a liquid or vapour near the curve gets
  // all of them.
  const bool saturated = phase == Phase::saturatedLiquid || phase == Phase::saturatedVapour;
  if (auto fault = unstable(point.values, point.density, point.temperature, saturated,
                            fluid.isReference())) {
    return *fault;
  }
  // For a verdict the State is empty and only the success of the Result has meaning. This skips
  // the transport and derived columns, which a search would otherwise compute for the states it
  // tries.
  if (assembly == Assembly::verdict) return State{};
  return reportedState(fluid, pressureMPa, point, phase);
}

// The state a solve found, at the pressure it is reported at.
Result<State> solvedState(const Fluid& fluid, const flash::Solution& s,
                          Assembly assembly = Assembly::state) {
  // A solve may end without a density; its point then holds no values to test, so this check must
  // come before stableState().
  if (!s.point.found) return noDensityError(s.pressure, s.point.temperature);
  return stableState(fluid, s.pressure, s.point, phaseOf(s.phase), assembly);
}

// --- Saturated pairs and mixtures --------------------------------------------------------

struct SaturatedPair {
  // The two sides can fail separately, so each is a Result of its own.
  Result<State> liquid;
  Result<State> vapour;
};

// Both saturated states of a mixture's temperature, each at its entry's own pressure, with
// their qualities and the latent heat.
SaturatedPair saturatedPair(const Fluid& fluid, const flash::Solution& mixture,
                            Assembly assembly = Assembly::state) {
  // Each end is reported at its own pressure, mixture.liquid.pressure here, and not at the
  // pressure of the mixture; mixtureState() sets that one afterwards where it is wanted.
  Result<State> liquid = stableState(fluid, mixture.liquid.pressure, mixture.liquid.point,
                                     Phase::saturatedLiquid, assembly);
  Result<State> vapour = stableState(fluid, mixture.vapour.pressure, mixture.vapour.point,
                                     Phase::saturatedVapour, assembly);
  // The latent heat needs both enthalpies. If either side failed, the pair is returned as it is,
  // and a side that succeeded then has no quality or latent heat set.
  if (!liquid || !vapour) return {std::move(liquid), std::move(vapour)};
  State l = *liquid, v = *vapour;
  l.quality = 0.0;
  v.quality = 1.0;
  // Vapour minus liquid, the same figure on both sides, so it is positive when the vapour has the
  // higher enthalpy.
  l.latentHeatJPerMol = v.latentHeatJPerMol = v.enthalpyJPerMol - l.enthalpyJPerMol;
  return {l, v};
}

// A solved mixture at its pressure. At quality 0 and 1 the saturated state, with that pressure;
// between, the lever rule's columns alone (no transport or derived quantity is given there).
Result<State> mixtureState(const Fluid& fluid, const flash::Solution& mixture,
                           Assembly assembly = Assembly::state) {
  // An outcome other than a mixture has no usable ends, so nothing below may run for it.
  if (mixture.outcome != flash::Outcome::mixture) {
    return noDensityError(mixture.pressure, mixture.point.temperature);
  }
  const double temperature = mixture.point.temperature;
  // The comparison is exact on purpose: only 0 and 1 themselves are saturated states with full
  // columns. A quality of 1e-12 takes the lever rule and has no transport columns.
  if (mixture.quality == 0.0 || mixture.quality == 1.0) {
    const SaturatedPair pair = saturatedPair(fluid, mixture, assembly);
    // Both sides must be valid even though one is returned, as the columns of either include the
    // latent heat between them.
    if (!pair.liquid) return pair.liquid.error();
    if (!pair.vapour) return pair.vapour.error();
    State s = mixture.quality == 0.0 ? *pair.liquid : *pair.vapour;
    // Replaces the pressure column alone; the other columns stay as they were computed at the
    // end's own pressure.
    s.pressureMPa = mixture.pressure;
    return s;
  }
  // Between the ends the mixture is as sound as its two saturated states, so each is tested, with
  // the reduced tests for saturated states.
  for (const flash::SaturatedEnd* end : {&mixture.liquid, &mixture.vapour}) {
    if (auto fault = unstable(end->point.values, end->point.density, temperature, true,
                              fluid.isReference())) {
      return *fault;
    }
  }
  // Placed after the stability tests, so that a verdict refuses the same mixtures as the full
  // state would.
  if (assembly == Assembly::verdict) return State{};
  const flash::LeverColumns m = flash::mixtureColumns(mixture);
  // NaN marks a column that has no value for a mixture, so that it cannot be mistaken for a
  // computed zero.
  const double notGiven = std::numeric_limits<double>::quiet_NaN();
  State s;
  s.pressureMPa = mixture.pressure;
  s.temperatureK = temperature;
  s.densityMolPerL = flash::mixtureDensity(mixture, m);
  s.internalEnergyJPerMol = m.internalEnergy;
  s.enthalpyJPerMol = m.enthalpy;
  s.entropyJPerMolK = m.entropy;
  // Heat capacities, sound speed, transport and the derived slopes belong to a single phase, so
  // the lever rule does not give them.
  s.isochoricHeatCapacityJPerMolK = s.isobaricHeatCapacityJPerMolK = notGiven;
  s.soundSpeedMPerS = s.viscosityPaS = s.thermalConductivityWPerMK = notGiven;
  s.dielectricConstant = notGiven;
  s.phase = Phase::mixture;
  s.quality = mixture.quality;
  // The equation's values are passed empty, since a mixture has none of its own; the factor comes
  // from the pressure, density and temperature.
  s.compressibilityFactor =
      fluid.model->compressibilityFactor({}, mixture.pressure, m.density, temperature);
  s.jouleThomsonKPerMPa = s.isothermalCompressibilityPerMPa = s.volumeExpansivityPerK = notGiven;
  s.thermalDiffusivityM2PerS = s.prandtlNumber = notGiven;
  // Taken from the ends directly, as no State is assembled for them on this path. It does not
  // depend on the quality.
  s.latentHeatJPerMol = mixture.vapour.point.values.enthalpy - mixture.liquid.point.values.enthalpy;
  return s;
}

// Both ends are included, and NaN fails the comparisons and so counts as outside.
bool isSaturationTemperature(double temperature, const coefficients::FluidConstants& limits) {
  return temperature >= limits.lowestTemperature &&
         temperature <= limits.highestSaturationTemperature;
}

// The limits in the error are those isSaturationTemperature() tests, so message and test agree.
Error saturationTemperatureError(double temperature, const coefficients::FluidConstants& limits) {
  return makeError(ErrorKind::temperatureOutOfRange,
                   "temperature " + number(temperature) + " K is outside the saturation range " +
                       number(limits.lowestTemperature) + " to " +
                       number(limits.highestSaturationTemperature) + " K",
                   limits.lowestTemperature, limits.highestSaturationTemperature);
}

// The temperatures of a table: start, then start + increment accumulated, while the sum does
// not exceed final + 0.01 K. Counted before anything is computed, so no table runs unbounded.
Result<std::vector<double>> tableTemperatures(double start, double final, double increment) {
  // Refused first because a zero, negative or NaN increment would never carry the loop past the
  // final temperature. Written with a negation so that NaN is refused too.
  if (!(std::isfinite(increment) && increment > 0.0)) {
    return makeError(ErrorKind::invalidTable, "temperature increment " + number(increment) +
                                                  " K is not finite and above 0 K");
  }
  // The start is a row even when it lies above the final temperature, so a table that is returned
  // has at least one row.
  std::vector<double> temperatures{start};
  // For 300 to 301 by 0.3 the rows are 300, 300.3, 300.6 and 300.9; the next, 301.2, is beyond
  // 301.01. The 0.01 K keeps a last row that rounding in the running sum has pushed slightly over.
  // The condition stays true for a NaN final temperature, and an increment too small to change `t`
  // makes no progress; in both cases the row cap ends the loop.
  for (double t = start + increment; !(t > final + 0.01); t += increment) {
    // Tested before the push, so a table of exactly maxTableRows rows is allowed and the next row
    // is the one refused.
    if (temperatures.size() == maxTableRows) {
      return makeError(ErrorKind::invalidTable,
                       "the table would have more than " + std::to_string(maxTableRows) + " rows",
                       1.0, static_cast<double>(maxTableRows));
    }
    temperatures.push_back(t);
  }
  return temperatures;
}

// For an input that falls between the phases at a temperature where no saturated states are given.
// `what` is a phrase such as the one DensityInput::text() or valueText() makes, and it begins the
// sentence.
Error mixtureRangeError(const std::string& what, double temperatureK,
                        const coefficients::FluidConstants& limits) {
  return makeError(ErrorKind::mixtureOutOfRange,
                   what + " lies between the liquid and the vapour at " + number(temperatureK) +
                       " K, where no mixture is given (saturated states from " +
                       number(limits.lowestTemperature) + " to " +
                       number(limits.highestSaturationTemperature) + " K)",
                   limits.lowestTemperature, limits.highestSaturationTemperature);
}

// --- Inputs -------------------------------------------------------------------------------

std::optional<Error> pressureInputError(double pressureMPa,
                                        const coefficients::FluidConstants& limits) {
  // The order matters: this line removes zero, negative and NaN pressures, the next those too
  // small, and the last those too high, +infinity among them. A pressure that passes all three is
  // finite.
  if (!(pressureMPa > 0.0)) return positivePressureError(pressureMPa, limits);
  // The density is not an input here; 1.0 mol/L lies far above its limit and leaves only the
  // pressure tested.
  if (auto dilute = tooDilute(pressureMPa, 1.0, limits)) return dilute;
  if (!(pressureMPa <= limits.highestPressure)) {
    // The temperature is not read for this fault, so 0.0 does not appear in the message.
    return rangeError(domain::pressureLimitFault(limits), pressureMPa, 0.0);
  }
  return std::nullopt;
}

// Both ends are valid qualities. NaN fails the comparisons and is refused with the rest.
std::optional<Error> qualityInputError(double quality) {
  if (quality >= 0.0 && quality <= 1.0) return std::nullopt;
  return makeError(ErrorKind::qualityOutOfRange,
                   "quality " + number(quality) + " is outside the range 0 to 1", 0.0, 1.0);
}

// What a caloric input is called, and its error kind.
struct CaloricInput {
  // The solver is told by `quantity` what to solve for; the other fields serve the messages and
  // the error kind. One set of functions can thus handle enthalpy, entropy and internal energy.
  flash::CaloricQuantity quantity;
  ErrorKind kind;
  const char* name;
  const char* unit;
};
// `name` and `unit` are printed as they stand, so the unit must be the one in which the public
// entry takes its value.
constexpr CaloricInput enthalpyInput{flash::CaloricQuantity::enthalpy,
                                     ErrorKind::enthalpyOutOfRange, "enthalpy", "J/mol"};
constexpr CaloricInput entropyInput{flash::CaloricQuantity::entropy, ErrorKind::entropyOutOfRange,
                                    "entropy", "J/(mol K)"};
constexpr CaloricInput energyInput{flash::CaloricQuantity::internalEnergy,
                                   ErrorKind::internalEnergyOutOfRange, "internal energy", "J/mol"};

// Gives a phrase without a verb, such as "entropy 30 J/(mol K)", which callers complete into a
// sentence.
std::string valueText(const CaloricInput& input, double value) {
  return std::string(input.name) + " " + number(value) + " " + input.unit;
}
// A (rho, T) or (p, rho) state at a solved temperature, refused where it lies outside the range,
// beyond the fluid or on no fluid branch. `what` names a two-phase input.
// A density input as its messages name it: "density X mol/L at Y K" (or MPa), written only when
// a message needs it.
struct DensityInput {
  // `other` is the second input of the pair, a temperature or a pressure, and `unit` says which:
  // "K" or "MPa".
  double density;
  double other;
  const char* unit;
  std::string text() const {
    return "density " + number(density) + " mol/L at " + number(other) + " " + unit;
  }
};

// Decides what a solved state with a density input becomes. Mixtures go to mixtureState(); a
// single-phase state must pass the range, the densest density and the branch check, in that order,
// before it is tested for stability and reported. The first check that fails gives the error.
Result<State> densityState(const Fluid& fluid, const flash::Solution& s, const DensityInput& input,
                           Assembly assembly = Assembly::state) {
  const coefficients::FluidConstants& limits = fluid.file.constants;
  switch (s.outcome) {
    case flash::Outcome::mixture:
      return mixtureState(fluid, s, assembly);
    case flash::Outcome::mixtureOutOfRange:
      return mixtureRangeError(input.text(), s.point.temperature, limits);
    case flash::Outcome::state:
      break;
    // Any other outcome carries no state, and is reported as no density found.
    default:
      return noDensityError(s.pressure, s.point.temperature);
  }
  const double pressureMPa = s.pressure, temperature = s.point.temperature;
  const double density = s.point.density;
  // The limits are checked on the adjusted values only. The state keeps the solved pressure and
  // temperature, so a tiny excess over a limit is tolerated but not rounded away, and the message
  // below shows the figures as solved.
  const domain::RangeCheck check = domain::checkStateRange(
      withinLimit(pressureMPa, 0.0, limits.highestPressure),
      withinLimit(temperature, limits.lowestTemperature, limits.highestTemperature), limits);
  if (check.fault != domain::RangeFault::none) return rangeError(check, pressureMPa, temperature);
  // Comes before the branch check, so that a density past the densest fluid state is reported with
  // that bound.
  if (auto beyond = beyondFluid(fluid, density, temperature)) return *beyond;
  // A density can satisfy the equation at this pressure and temperature and yet not be the fluid's
  // own. When the fluid's density there is another, it is returned, named in the message and put
  // into upperLimit.
  if (const std::optional<double> own =
          flash::otherBranchDensity(*fluid.model, pressureMPa, density, temperature)) {
    return makeError(ErrorKind::densityBeyondFluid,
                     "density " + number(density) + " mol/L lies on no fluid branch at " +
                         number(pressureMPa) + " MPa and " + number(temperature) +
                         " K, where the fluid's density is " + number(*own) + " mol/L",
                     0.0, *own);
  }
  return solvedState(fluid, s, assembly);
}

// The (rho, T) state of a solve, with the checks of its computed pressure.
Result<State> densityTemperatureState(const Fluid& fluid, double densityMolPerL,
                                      const flash::Solution& s,
                                      Assembly assembly = Assembly::state) {
  const coefficients::FluidConstants& limits = fluid.file.constants;
  // Read from the solution and not from an argument, as the temperature is an input for one entry
  // and solved for in the density and internal energy entry.
  const double temperatureK = s.point.temperature;
  const DensityInput what{densityMolPerL, temperatureK, "K"};
  // Mixtures and failed solves skip the pressure checks below, which concern the pressure computed
  // for a single phase.
  if (s.outcome != flash::Outcome::state) return densityState(fluid, s, what, assembly);
  const double pressureMPa = s.pressure;
  // The equation can give a negative, zero or non-finite pressure for a density that is no fluid
  // state. The negated test catches NaN, the second one +infinity.
  if (!(pressureMPa > 0.0) || !std::isfinite(pressureMPa)) {
    // Tried first because "beyond the densest fluid" is the more useful reason; the computed
    // pressure is blamed only when the density itself is within bounds.
    if (auto beyond = beyondFluid(fluid, densityMolPerL, temperatureK)) return *beyond;
    return computedPressureError(pressureMPa, densityMolPerL, temperatureK, limits);
  }
  // A solved pressure a hair below 1e-300 MPa is lifted to it, so that a state entered at that
  // limit by pressure is accepted again by density. Infinity as the upper limit switches off the
  // adjustment at that side.
  if (auto dilute = tooDilute(withinLimit(pressureMPa, lowestComputablePressure,
                                          std::numeric_limits<double>::infinity()),
                              densityMolPerL, limits)) {
    return *dilute;
  }
  return densityState(fluid, s, what, assembly);
}

// The state of a caloric pair's solve on an isobar, or why there is none.
Result<State> caloricState(const Fluid& fluid, const CaloricInput& input, double value,
                           const flash::Solution& s, Assembly assembly = Assembly::state) {
  // Two switches on the same outcome: the first returns the successes, so that the text for the
  // refusals is put together only when it is needed. That counts in the enthalpy and entropy
  // search, which calls this function for states it meets.
  const coefficients::FluidConstants& limits = fluid.file.constants;
  const double pressureMPa = s.pressure, temperature = s.point.temperature;
  switch (s.outcome) {
    case flash::Outcome::state:
      return solvedState(fluid, s, assembly);
    case flash::Outcome::mixture:
      return mixtureState(fluid, s, assembly);
    default:
      break;
  }
  // Starts most of the messages below, for example "enthalpy 12 J/mol at 0.1 MPa".
  const std::string at = valueText(input, value) + " at " + number(pressureMPa) + " MPa";
  switch (s.outcome) {
    case flash::Outcome::mixtureOutOfRange:
      return mixtureRangeError(at, temperature, limits);
    // The isobar passes from below the value to above it without taking it. The temperature of the
    // jump is given, but no limits, since the value lies inside the isobar's overall range.
    case flash::Outcome::jump:
      return makeError(ErrorKind::noConvergence,
                       "no state of the " + number(pressureMPa) + " MPa isobar has the " +
                           valueText(input, value) + ": its states jump across it at " +
                           number(temperature) + " K");
    // A state with the value exists on the equation, but at a density that is not the fluid's at
    // this pressure and temperature, so it is refused and its density named.
    case flash::Outcome::otherRoot:
      return makeError(ErrorKind::noConvergence,
                       "the " + number(pressureMPa) + " MPa isobar's state with the " +
                           valueText(input, value) + " at " + number(temperature) +
                           " K is not the fluid's state there (" + number(s.point.density) +
                           " mol/L on another root of the equation)");
    case flash::Outcome::belowRange:
    case flash::Outcome::aboveRange: {
      // The values at the two ends of the isobar form the range in the error, whichever side was
      // passed.
      const double lowValue = flash::caloricValue(s.low.values, input.quantity);
      const double highValue = flash::caloricValue(s.high.values, input.quantity);
      const bool below = s.outcome == flash::Outcome::belowRange;
      const flash::FluidPoint& bound = below ? s.low : s.high;
      // An isobar starts at the lowest temperature of the range, or higher where the fluid would
      // be solid. With a range from 2 K and a low end at 5 K the message names the melting state
      // (5 K).
      const std::string end = below && s.low.temperature > limits.lowestTemperature
                                  ? "the melting state (" + number(s.low.temperature) + " K)"
                                  : "the " + number(bound.temperature) + " K state";
      // Uses the input's own kind, so the same code reports enthalpy, entropy or internal energy
      // out of range.
      return makeError(input.kind,
                       at + " is " + (below ? "below " : "above ") +
                           number(below ? lowValue : highValue) + " " + input.unit + ", that of " +
                           end,
                       lowValue, highValue);
    }
    // The limits here enclose the values that are not available, the reverse of the other cases,
    // where they enclose the accepted ones.
    case flash::Outcome::gap:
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
  // The outcomes not named above, such as a solve that found no density.
  return noDensityError(pressureMPa, temperature);
}

// A quality entry's mixture strictly between its ends takes them from the tabulated densities;
// at 0 and 1 it is the saturated entry's state itself.
flash::MixtureEnds endsFor(double quality) {
  // Compared exactly, like the test in mixtureState(); the two must agree, so that the solved ends
  // are used just where a full saturated state is reported.
  return quality == 0.0 || quality == 1.0 ? flash::MixtureEnds::solved
                                          : flash::MixtureEnds::tabulated;
}

// A state from a pressure and a caloric quantity.
Result<State> pressureCaloricState(const Fluid& fluid, double pressureMPa, double value,
                                   const CaloricInput& input) {
  // Common body of the three entries that take a pressure and a caloric value. Pressure faults are
  // reported before those of the value.
  const coefficients::FluidConstants& limits = fluid.file.constants;
  if (auto fault = pressureInputError(pressureMPa, limits)) return *fault;
  // A NaN or infinite value has no place on an isobar, so it is stopped before the solve. No
  // limits are given because the isobar's range is known only after solving.
  if (!std::isfinite(value)) {
    return makeError(input.kind, valueText(input, value) + " is not a finite number");
  }
  // The last argument is where the isobar begins: the lowest temperature at which the fluid is not
  // solid at this pressure.
  return caloricState(
      fluid, input, value,
      flash::stateFromPressureCaloric(*fluid.model, pressureMPa, input.quantity, value,
                                      domain::lowestFluidTemperature(pressureMPa, limits)));
}

// The saturation temperature of a pressure of the saturated entries' range (MPa), or why none.
// From the saturation pressure of the lowest saturation temperature (2 K, below the console's
// 0.005 MPa) up to the highest saturation pressure.
Result<double> saturationTemperatureAt(const Fluid& fluid, double pressureMPa) {
  // The bounds come from the model in use and not from the file's constants, since the two models
  // can have different saturation curves.
  const double lowest = fluid.model->lowestSaturationPressure();
  const double highest = fluid.model->highestSaturationPressure();
  // The negated form refuses NaN together with pressures outside the range.
  if (!(pressureMPa >= lowest && pressureMPa <= highest)) {
    return makeError(ErrorKind::pressureOutOfRange,
                     "pressure " + number(pressureMPa) + " MPa is outside the saturation range " +
                         number(lowest) + " to " + number(highest) + " MPa",
                     lowest, highest);
  }
  const std::optional<double> t = fluid.saturation().temperatureAt(pressureMPa);
  // A pressure within the range can still fail to give a temperature; that is reported as
  // noConvergence, not as an input out of range.
  if (!t) {
    return makeError(ErrorKind::noConvergence,
                     "no saturation temperature found for " + number(pressureMPa) + " MPa");
  }
  return *t;
}

// A saturated state of a side at a saturation temperature, at its entry's own pressure.
Result<State> saturatedState(const Fluid& fluid, double temperature, Saturated phase) {
  // Only the two ends of the result are reported, each at its own pressure, so the quality and
  // pressure of 0.0 passed here do not show in the state.
  const flash::Solution ends = flash::mixtureAt(*fluid.model, temperature, 0.0, 0.0);
  if (ends.outcome != flash::Outcome::mixture) return noDensityError(ends.pressure, temperature);
  // Both sides are computed for the latent heat, but only the side asked for decides between state
  // and error.
  const SaturatedPair pair = saturatedPair(fluid, ends);
  return phase == Saturated::liquid ? pair.liquid : pair.vapour;
}

}  // namespace

// Static names, not to be freed. Without a default case a compiler can point out a kind that has
// no name yet.
const char* errorKindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::pressureOutOfRange:
      return "pressure out of range";
    case ErrorKind::temperatureOutOfRange:
      return "temperature out of range";
    case ErrorKind::solid:
      return "solid";
    case ErrorKind::twoPhase:
      return "two-phase";
    case ErrorKind::noConvergence:
      return "no convergence";
    case ErrorKind::nonPositiveDensity:
      return "density not above zero";
    case ErrorKind::invalidTable:
      return "invalid table";
    case ErrorKind::coefficientFile:
      return "coefficient file";
    case ErrorKind::nonPositivePressure:
      return "pressure not positive";
    case ErrorKind::densityBeyondFluid:
      return "density beyond the fluid";
    case ErrorKind::mechanicallyUnstable:
      return "mechanically unstable";
    case ErrorKind::enthalpyOutOfRange:
      return "enthalpy out of range";
    case ErrorKind::entropyOutOfRange:
      return "entropy out of range";
    case ErrorKind::internalEnergyOutOfRange:
      return "internal energy out of range";
    case ErrorKind::qualityOutOfRange:
      return "quality out of range";
    case ErrorKind::mixtureOutOfRange:
      return "mixture out of range";
  }
  // Only for a value outside the enumeration.
  return "error";
}

// The names are plain lower-case words, fit to be placed inside a sentence; a value outside the
// enumeration gives "unknown".
const char* phaseName(Phase phase) {
  switch (phase) {
    case Phase::liquid:
      return "liquid";
    case Phase::vapour:
      return "vapour";
    case Phase::supercritical:
      return "supercritical";
    case Phase::saturatedLiquid:
      return "saturated liquid";
    case Phase::saturatedVapour:
      return "saturated vapour";
    case Phase::gas:
      return "gas";
    case Phase::mixture:
      return "mixture";
  }
  return "unknown";
}

// No exception derived from std::exception leaves this function from loading or from making the
// model: each becomes an Error of kind coefficientFile that names the path.
Result<Model> Model::fromFile(const std::filesystem::path& path) {
  try {
    coefficients::CoefficientFile file = coefficients::loadCoefficientsFromPath(path);
    // Has to precede the construction of Loaded, which moves `file` away.
    auto model = flash::coefficientFileModel(file);
    return Model(
        std::make_shared<const Loaded>(Loaded{std::move(file), std::move(model), ModelKind::file}));
  } catch (const recordio::IoError& e) {
    Error error = makeError(ErrorKind::coefficientFile, "cannot load the coefficient file " +
                                                            path.string() + ": failed " + e.where);
    // The class and code of the failed read are kept as fields, so that a caller can act on them
    // without reading the message.
    error.errorClass = e.errorClass;
    error.errorCode = e.code;
    return error;
  } catch (const std::exception& e) {
    return makeError(ErrorKind::coefficientFile,
                     "cannot load the coefficient file " + path.string() + ": " + e.what());
  }
}

// Searches the candidates in order. The first that exists decides the result, good or bad, so a
// damaged file near the front is reported and not passed over.
Result<Model> Model::standard(const std::filesystem::path& packageFile) {
  const std::vector<CoefficientFileCandidate> candidates =
      standardCoefficientFileCandidates(packageFile);
  std::string tried;
  for (const CoefficientFileCandidate& candidate : candidates) {
    const char* source = coefficientFileSourceName(candidate.source);
    // HELIUM_COF is what the user asked for: if it does not load, that is the answer, so a
    // mistyped path never quietly gives another file.
    std::error_code ignored;
    // With the error code argument a path that cannot be examined gives false and no exception,
    // and the search goes on.
    if (candidate.source == CoefficientFileSource::environment ||
        std::filesystem::exists(candidate.path, ignored)) {
      Result<Model> model = fromFile(candidate.path);
      if (!model) {
        Error error = model.error();
        error.message = std::string(source) + ": " + error.message;
        return error;
      }
      return model;
    }
    // Collects entries such as "/usr/share/x.cof (configured)", separated by commas, for the
    // message after the loop.
    tried += (tried.empty() ? "" : ", ") + candidate.path.string() + " (" + source + ")";
  }
  return makeError(ErrorKind::coefficientFile,
                   "no coefficient file found (tried " + tried + "); set HELIUM_COF to its path");
}

std::filesystem::path installedCoefficientFile() {
  return HELIUM_INSTALLED_COF;
}

// These names appear in the messages of standard(), so they tell the user where a path came from.
const char* coefficientFileSourceName(CoefficientFileSource source) {
  switch (source) {
    case CoefficientFileSource::environment:
      return "HELIUM_COF";
    case CoefficientFileSource::package:
      return "CMake package";
    case CoefficientFileSource::executable:
      return "beside the program";
    case CoefficientFileSource::configured:
      return "configured";
  }
  return "unknown";
}

// Returns paths to try, the most specific first, without checking that they exist. An empty
// `packageFile` means the caller has no package path, and adds no entry.
std::vector<CoefficientFileCandidate> standardCoefficientFileCandidates(
    const std::filesystem::path& packageFile) {
  std::vector<CoefficientFileCandidate> candidates;
  // Read afresh on each call, never kept.
  if (const char* variable = std::getenv("HELIUM_COF"); variable != nullptr && *variable != '\0') {
    candidates.push_back({CoefficientFileSource::environment, variable});
  }
  if (!packageFile.empty()) candidates.push_back({CoefficientFileSource::package, packageFile});
  // A static library cannot know its own installation, but a program under bin/ of a prefix
  // finds the prefix from itself, however the prefix was moved.
  std::error_code failed;
  // Reads the Linux link to the running executable. On failure `failed` is set and the list goes
  // on without this entry.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (!failed && program.has_parent_path()) {
    // From /opt/he/bin/prog the two parents lead to /opt/he, and the file is sought at
    // /opt/he/share/helium/HELIUM.COF.
    candidates.push_back({CoefficientFileSource::executable,
                          program.parent_path().parent_path() / "share" / "helium" / "HELIUM.COF"});
  }
  candidates.push_back({CoefficientFileSource::configured, installedCoefficientFile()});
  return candidates;
}

// Copies of a Model share one constant Loaded, so copying is cheap and no copy can change what
// another sees.
Model::Model(std::shared_ptr<const Loaded> loaded) : loaded_(std::move(loaded)) {}

// Filled by position, so the order must match FluidLimits. The saturation pressures are the loaded
// model's own, the rest are constants of the file.
FluidLimits Model::limits() const {
  const coefficients::FluidConstants& c = loaded_->file.constants;
  return {c.highestTemperature,
          c.lowestTemperature,
          c.highestPressure,
          c.highestSaturationTemperature,
          loaded_->model->lowestSaturationPressure(),
          loaded_->model->highestSaturationPressure()};
}

FixedPoint Model::criticalPoint() const {
  const flash::FluidModel& m = *loaded_->model;
  return {m.criticalTemperature(), m.criticalPressure(), m.criticalDensity()};
}

FixedPoint Model::lambdaPoint() const {
  // The reference equation's lambda point is the ITS-90 one; the program's curve changes its
  // coefficient set at its own.
  const double t = loaded_->model->lambdaTemperature();
  // A failure here costs only the density, which becomes NaN; the temperature and the curve's
  // pressure are still given.
  const Result<State> liquid = saturatedState(*loaded_, t, Saturated::liquid);
  return {t, loaded_->model->saturationPressure(t),
          liquid ? liquid->densityMolPerL : std::numeric_limits<double>::quiet_NaN()};
}

bool Model::isReference() const {
  return loaded_->isReference();
}

ModelKind Model::kind() const {
  return loaded_->kind;
}

Result<Model> Model::ofKind(ModelKind kind, const std::filesystem::path& coefficientFile) {
  if (kind == ModelKind::reference) return reference(coefficientFile);
  return coefficientFile.empty() ? standard() : fromFile(coefficientFile);
}

// Loads a coefficient file first, since the reference model still takes its range constants and
// transport equation from one. The file is copied into the new Loaded, because the temporary Model
// that owns it ends with this function.
Result<Model> Model::reference(const std::filesystem::path& coefficientFile) {
  Result<Model> file = coefficientFile.empty() ? standard() : fromFile(coefficientFile);
  if (!file) return file.error();
  const coefficients::CoefficientFile& coefficients = file->loaded_->file;
  return Model(std::make_shared<const Loaded>(
      Loaded{coefficients, flash::referenceModel(coefficients), ModelKind::reference}));
}

// The input checks run from the pressure alone to the pair: positive, not too small, then the
// range with the melting limit. Only then does the solver run, so it sees values within the
// fluid's range.
Result<State> fromPressureTemperature(const Model& model, double pressureMPa, double temperatureK) {
  const Fluid& fluid = ModelAccess::loaded(model);
  const coefficients::CoefficientFile& file = fluid.file;
  if (!(pressureMPa > 0.0)) return positivePressureError(pressureMPa, file.constants);
  // The 1.0 is a density that cannot fail, as this entry has none to test.
  if (auto dilute = tooDilute(pressureMPa, 1.0, file.constants)) return *dilute;
  const domain::RangeCheck check =
      domain::checkStateRange(pressureMPa, temperatureK, file.constants);
  if (check.fault != domain::RangeFault::none) {
    return rangeError(check, pressureMPa, temperatureK);
  }
  return solvedState(fluid,
                     flash::stateFromPressureTemperature(*fluid.model, pressureMPa, temperatureK));
}

// Solves for the temperature, so the range of the result can be checked only afterwards, in
// densityState(). The checks before the solve cover what the two inputs show by themselves.
Result<State> fromPressureDensity(const Model& model, double pressureMPa, double densityMolPerL) {
  const Fluid& fluid = ModelAccess::loaded(model);
  const coefficients::CoefficientFile& file = fluid.file;
  // Both negated tests also refuse NaN, so afterwards only +infinity remains to be ruled out, by
  // the two checks below.
  if (!(pressureMPa > 0.0)) return positivePressureError(pressureMPa, file.constants);
  if (!(densityMolPerL > 0.0)) return positiveDensityError(densityMolPerL);
  if (auto dilute = tooDilute(pressureMPa, densityMolPerL, file.constants)) return *dilute;
  if (!std::isfinite(densityMolPerL)) return nonFiniteDensityError(densityMolPerL);
  // The guard's first check needs no temperature; made here, the solver sees finite input.
  if (!(pressureMPa <= file.constants.highestPressure)) {
    return rangeError(domain::pressureLimitFault(file.constants), pressureMPa, 0.0);
  }
  const flash::Solution s =
      flash::stateFromPressureDensity(*fluid.model, pressureMPa, densityMolPerL);
  // Handled here because its message needs both inputs and the interval of temperatures that was
  // searched; densityState() would report a missing density instead.
  if (s.outcome == flash::Outcome::noTemperature) {
    return makeError(ErrorKind::noConvergence,
                     "no temperature found for " + number(pressureMPa) + " MPa and " +
                         number(densityMolPerL) + " mol/L within " + number(s.lowerLimit) + " to " +
                         number(s.upperLimit) + " K",
                     s.lowerLimit, s.upperLimit);
  }
  // The input travels along as numbers and is turned into text only if a message needs it.
  return densityState(fluid, s, DensityInput{densityMolPerL, pressureMPa, "MPa"});
}

Result<State> fromDensityTemperature(const Model& model, double densityMolPerL,
                                     double temperatureK) {
  const Fluid& fluid = ModelAccess::loaded(model);
  const coefficients::CoefficientFile& file = fluid.file;
  // The order of the first two checks gives a NaN density the "not above 0" message and leaves the
  // "not finite" one to +infinity.
  if (!(densityMolPerL > 0.0)) return positiveDensityError(densityMolPerL);
  if (!std::isfinite(densityMolPerL)) return nonFiniteDensityError(densityMolPerL);
  if (auto dilute = tooDilute(1.0, densityMolPerL, file.constants)) return *dilute;
  // Only the temperature can be checked now. The pressure is a result, and
  // densityTemperatureState() and densityState() test it after the solve.
  if (const domain::RangeCheck check = domain::checkTemperatureRange(temperatureK, file.constants);
      check.fault != domain::RangeFault::none) {
    return rangeError(check, 0.0, temperatureK);
  }
  return densityTemperatureState(
      fluid, densityMolPerL,
      flash::stateFromDensityTemperature(*fluid.model, densityMolPerL, temperatureK));
}

// The state is reported at the pressure of the saturated end itself. saturatedAtPressure() differs
// in this: it reports the pressure that was asked for.
Result<State> saturatedAtTemperature(const Model& model, double temperatureK, Saturated phase) {
  const Fluid& fluid = ModelAccess::loaded(model);
  const coefficients::CoefficientFile& file = fluid.file;
  if (!isSaturationTemperature(temperatureK, file.constants)) {
    return saturationTemperatureError(temperatureK, file.constants);
  }
  return saturatedState(fluid, temperatureK, phase);
}

Result<State> saturatedAtPressure(const Model& model, double pressureMPa, Saturated phase) {
  const Fluid& fluid = ModelAccess::loaded(model);
  const Result<double> t = saturationTemperatureAt(fluid, pressureMPa);
  // The lookup has already worded its error, for a pressure outside the curve or a failed solve,
  // so it is passed on unchanged.
  if (!t) return t.error();
  // The state at the pressure asked for, on the curve itself, as the quality entries give it.
  return mixtureState(fluid, flash::mixtureAt(*fluid.model, *t,
                                              phase == Saturated::liquid ? 0.0 : 1.0, pressureMPa));
}

// Two levels of failure: a bad increment, too many rows or a pressure not above zero refuses the
// whole table, while a fault that concerns one temperature becomes that row's entry. The rows
// therefore stay in step with the temperatures.
Result<Table> isobar(const Model& model, double pressureMPa, double startTemperatureK,
                     double finalTemperatureK, double temperatureIncrementK) {
  const Fluid& fluid = ModelAccess::loaded(model);
  const coefficients::CoefficientFile& file = fluid.file;
  Result<std::vector<double>> temperatures =
      tableTemperatures(startTemperatureK, finalTemperatureK, temperatureIncrementK);
  if (!temperatures) return temperatures.error();
  // The pressure is common to all rows, so these two checks are made once. Its upper limit is left
  // to the range check of the rows, so a pressure that is too high gives a table of errors.
  if (!(pressureMPa > 0.0)) return positivePressureError(pressureMPa, file.constants);
  if (auto dilute = tooDilute(pressureMPa, 1.0, file.constants)) return *dilute;
  Table rows;
  rows.reserve(temperatures->size());
  // A row outside the range is its error; the rows inside are computed.
  for (const double t : *temperatures) {
    // Melting depends on pressure and temperature together, so the first rows of an isobar can be
    // solid while later ones are fluid.
    const domain::RangeCheck check = domain::checkStateRange(pressureMPa, t, file.constants);
    if (check.fault != domain::RangeFault::none) {
      rows.push_back(rangeError(check, pressureMPa, t));
      continue;
    }
    rows.push_back(
        solvedState(fluid, flash::stateFromPressureTemperature(*fluid.model, pressureMPa, t)));
  }
  return rows;
}

// Works like isobar(), with the saturation range in place of the fluid's. Each row has its own
// pressure, which follows from its temperature.
Result<Table> saturationTable(const Model& model, double startTemperatureK,
                              double finalTemperatureK, double temperatureIncrementK,
                              Saturated phase) {
  const Fluid& fluid = ModelAccess::loaded(model);
  const coefficients::CoefficientFile& file = fluid.file;
  Result<std::vector<double>> temperatures =
      tableTemperatures(startTemperatureK, finalTemperatureK, temperatureIncrementK);
  if (!temperatures) return temperatures.error();
  Table rows;
  rows.reserve(temperatures->size());
  // A row outside the saturation range is its error; the rows inside are computed.
  for (const double t : *temperatures) {
    // Tested for each row, as the 0.01 K slack of the table can place the last row just above the
    // highest saturation temperature.
    if (!isSaturationTemperature(t, file.constants)) {
      rows.push_back(saturationTemperatureError(t, file.constants));
      continue;
    }
    rows.push_back(saturatedState(fluid, t, phase));
  }
  return rows;
}

// This entry and the two after it differ only in the CaloricInput they pass, which selects the
// quantity to solve for and the wording of the errors.
Result<State> fromPressureEnthalpy(const Model& model, double pressureMPa, double enthalpyJPerMol) {
  return pressureCaloricState(ModelAccess::loaded(model), pressureMPa, enthalpyJPerMol,
                              enthalpyInput);
}

Result<State> fromPressureEntropy(const Model& model, double pressureMPa, double entropyJPerMolK) {
  return pressureCaloricState(ModelAccess::loaded(model), pressureMPa, entropyJPerMolK,
                              entropyInput);
}

Result<State> fromPressureInternalEnergy(const Model& model, double pressureMPa,
                                         double internalEnergyJPerMol) {
  return pressureCaloricState(ModelAccess::loaded(model), pressureMPa, internalEnergyJPerMol,
                              energyInput);
}

// Searches for the temperature at which the given density has the given internal energy. The
// solver proposes states, and `accepted` tells it which ones this library would also return.
Result<State> fromDensityInternalEnergy(const Model& model, double densityMolPerL,
                                        double internalEnergyJPerMol) {
  const Fluid& fluid = ModelAccess::loaded(model);
  const coefficients::FluidConstants& limits = fluid.file.constants;
  if (!(densityMolPerL > 0.0)) return positiveDensityError(densityMolPerL);
  if (!std::isfinite(densityMolPerL)) return nonFiniteDensityError(densityMolPerL);
  if (auto dilute = tooDilute(1.0, densityMolPerL, limits)) return *dilute;
  if (!std::isfinite(internalEnergyJPerMol)) {
    return makeError(ErrorKind::internalEnergyOutOfRange,
                     valueText(energyInput, internalEnergyJPerMol) + " is not a finite number");
  }
  // Runs the very checks of the final result, without the report columns, so a state chosen by the
  // search cannot be refused afterwards for a reason the search did not know. It captures by
  // reference and must not outlive this call.
  const auto accepted = [&](const flash::Solution& s) {
    return densityTemperatureState(fluid, densityMolPerL, s, Assembly::verdict).ok();
  };
  const flash::Solution s = flash::stateFromDensityInternalEnergy(*fluid.model, densityMolPerL,
                                                                  internalEnergyJPerMol, accepted);
  // These outcomes need the internal energy in their message, which densityTemperatureState() does
  // not have, so they are answered here.
  switch (s.outcome) {
    case flash::Outcome::belowRange:
    case flash::Outcome::aboveRange:
      return makeError(ErrorKind::internalEnergyOutOfRange,
                       valueText(energyInput, internalEnergyJPerMol) + " at " +
                           number(densityMolPerL) + " mol/L is outside the range " +
                           number(s.lowerLimit) + " to " + number(s.upperLimit) +
                           " J/mol of its states from " + number(limits.lowestTemperature) +
                           " to " + number(limits.highestTemperature) + " K",
                       s.lowerLimit, s.upperLimit);
    // The value is within the range, yet no accepted state has it. The temperature of the nearest
    // state is given as a hint.
    case flash::Outcome::noState:
      return makeError(ErrorKind::noConvergence,
                       "no state at " + number(densityMolPerL) + " mol/L has the " +
                           valueText(energyInput, internalEnergyJPerMol) + " (nearest at " +
                           number(s.point.temperature) + " K)");
    default:
      break;
  }
  // The same function as in `accepted`, now with the full report.
  return densityTemperatureState(fluid, densityMolPerL, s);
}

// Neither input is a pressure, so the solver moves along the states of the given entropy until the
// enthalpy matches. The final state is then handled like one entered by pressure and entropy.
Result<State> fromEnthalpyEntropy(const Model& model, double enthalpyJPerMol,
                                  double entropyJPerMolK) {
  const Fluid& fluid = ModelAccess::loaded(model);
  const coefficients::FluidConstants& limits = fluid.file.constants;
  // The two inputs are tested apart, so that the error kind says which one is not finite.
  if (!std::isfinite(enthalpyJPerMol)) {
    return makeError(ErrorKind::enthalpyOutOfRange,
                     valueText(enthalpyInput, enthalpyJPerMol) + " is not a finite number");
  }
  if (!std::isfinite(entropyJPerMolK)) {
    return makeError(ErrorKind::entropyOutOfRange,
                     valueText(entropyInput, entropyJPerMolK) + " is not a finite number");
  }
  // A state the search meets counts where the entry that gives it would: in range, stable.
  const auto accepted = [&](const flash::Solution& s) {
    // Only single-phase states need this range test; mixtures and failed outcomes are judged by
    // caloricState() below.
    if (s.outcome == flash::Outcome::state &&
        domain::checkStateRange(s.pressure, s.point.temperature, limits).fault !=
            domain::RangeFault::none) {
      return false;
    }
    return caloricState(fluid, entropyInput, entropyJPerMolK, s, Assembly::verdict).ok();
  };
  // The search starts no lower than the lowest pressure the library solves. The first lambda gives
  // the start of the isobar at each pressure tried, where melting may cut it short.
  const flash::Solution s = flash::stateFromEnthalpyEntropy(
      *fluid.model, enthalpyJPerMol, entropyJPerMolK, lowestComputablePressure,
      [&](double p) { return domain::lowestFluidTemperature(p, limits); }, accepted);
  switch (s.outcome) {
    // The enthalpy is above the highest that this entropy reaches, so there is only an upper
    // limit, and the lower one is NaN.
    case flash::Outcome::aboveIsentrope:
      return makeError(ErrorKind::enthalpyOutOfRange,
                       valueText(enthalpyInput, enthalpyJPerMol) + " is above " +
                           number(s.upperLimit) + " J/mol, that of the " +
                           valueText(entropyInput, entropyJPerMolK) + " at " + number(s.pressure) +
                           " MPa",
                       std::nan(""), s.upperLimit);
    // The mirror case: only the lower limit is known.
    case flash::Outcome::belowIsentrope:
      return makeError(ErrorKind::enthalpyOutOfRange,
                       valueText(enthalpyInput, enthalpyJPerMol) + " is below " +
                           number(s.lowerLimit) + " J/mol, that of the " +
                           valueText(entropyInput, entropyJPerMolK) + " at " + number(s.pressure) +
                           " MPa",
                       s.lowerLimit);
    case flash::Outcome::noState:
      return makeError(ErrorKind::noConvergence,
                       "no state has the " + valueText(enthalpyInput, enthalpyJPerMol) +
                           " and the " + valueText(entropyInput, entropyJPerMolK));
    default:
      break;
  }
  // Everything else is worded as a pressure and entropy solve at the pressure found, so a message
  // here names the entropy and not the enthalpy.
  return caloricState(fluid, entropyInput, entropyJPerMolK, s);
}

// The pressure fixes the temperature on the saturation curve, and the quality then divides the
// mixture. A bad quality is reported before a bad pressure.
Result<State> fromPressureQuality(const Model& model, double pressureMPa, double quality) {
  const Fluid& fluid = ModelAccess::loaded(model);
  if (auto fault = qualityInputError(quality)) return *fault;
  const Result<double> t = saturationTemperatureAt(fluid, pressureMPa);
  if (!t) return t.error();
  // The pressure passed on is the one asked for, so the state returns it exactly and not as
  // recomputed from the temperature.
  return mixtureState(fluid,
                      flash::mixtureAt(*fluid.model, *t, quality, pressureMPa, endsFor(quality)));
}

// The counterpart with the temperature given: here the pressure of the mixture is read from the
// model's saturation curve.
Result<State> fromTemperatureQuality(const Model& model, double temperatureK, double quality) {
  const Fluid& fluid = ModelAccess::loaded(model);
  const coefficients::CoefficientFile& file = fluid.file;
  if (auto fault = qualityInputError(quality)) return *fault;
  if (!isSaturationTemperature(temperatureK, file.constants)) {
    return saturationTemperatureError(temperatureK, file.constants);
  }
  return mixtureState(
      fluid, flash::mixtureAt(*fluid.model, temperatureK, quality,
                              fluid.model->saturationPressure(temperatureK), endsFor(quality)));
}

// The curve's own value at the temperature. The range is checked first, so that the curve is not
// evaluated outside it.
Result<double> saturationPressure(const Model& model, double temperatureK) {
  const coefficients::CoefficientFile& file = coefficientsOf(model);
  if (!isSaturationTemperature(temperatureK, file.constants)) {
    return saturationTemperatureError(temperatureK, file.constants);
  }
  return ModelAccess::loaded(model).model->saturationPressure(temperatureK);
}

// The same scheme as isobar(), with the pressures counted before anything is solved. A bad
// increment or too many rows refuses the table; the start and the temperature are judged row by
// row.
Result<Table> isotherm(const Model& model, double temperatureK, double startPressureMPa,
                       double finalPressureMPa, double pressureIncrementMPa) {
  if (!(std::isfinite(pressureIncrementMPa) && pressureIncrementMPa > 0.0)) {
    return makeError(ErrorKind::invalidTable, "pressure increment " + number(pressureIncrementMPa) +
                                                  " MPa is not finite and above 0 MPa");
  }
  std::vector<double> pressures{startPressureMPa};
  // A relative slack suits pressures that span many powers of ten. From 0.1 to 0.3 by 0.1 the
  // running sum ends at 0.30000000000000004, which is kept because the bound is 0.3000000003.
  const double last = finalPressureMPa * (1.0 + 1e-9);
  // Negated like the temperature loop: a NaN bound does not end it, but the row cap does.
  for (double p = startPressureMPa + pressureIncrementMPa; !(p > last); p += pressureIncrementMPa) {
    // The cap is tested before the push, so the refusal comes on the row after the last one
    // allowed.
    if (pressures.size() == maxTableRows) {
      return makeError(ErrorKind::invalidTable,
                       "the table would have more than " + std::to_string(maxTableRows) + " rows",
                       1.0, static_cast<double>(maxTableRows));
    }
    pressures.push_back(p);
  }
  // One entry for each pressure, in increasing order, whether a state or an error.
  Table rows;
  rows.reserve(pressures.size());
  // A row outside the range is its error (fromPressureTemperature's own checks); the rows inside
  // are computed.
  for (const double p : pressures) rows.push_back(fromPressureTemperature(model, p, temperatureK));
  return rows;
}

const char* versionString() {
  return HELIUM_VERSION;
}

}  // namespace helium
