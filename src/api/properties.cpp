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
#include "constants/constants.hpp"
#include "curves/melting.hpp"
#include "curves/saturation.hpp"
#include "domain/range.hpp"
#include "domain/saturation_entry.hpp"
#include "eos/eos.hpp"
#include "flash/equilibrium.hpp"
#include "flash/fluid.hpp"
#include "flash/pairs.hpp"
#include "flash/polish.hpp"
#include "helium/units.hpp"
#include "model_access.hpp"
#include "phase/solvers.hpp"
#include "recordio/io_error.hpp"
#include "recordio/numbers.hpp"
#include "transport/state_properties.hpp"
#include "transport/transport.hpp"

#ifndef HELIUM_VERSION
#define HELIUM_VERSION "unknown"
#endif
#ifndef HELIUM_INSTALLED_COF
#define HELIUM_INSTALLED_COF "HELIUM.COF"
#endif

namespace helium {

namespace {

using domain::lowestSaturationPressure;
// MPa per atm as the dialogue converts with it: the single-precision 0.101325.
using units::megapascalPerAtmSingle;

std::string number(double x) {
  return recordio::shortestText(x);
}

Error makeError(ErrorKind kind, std::string message, double lower = std::nan(""),
                double upper = std::nan("")) {
  Error error;
  error.kind = kind;
  error.message = std::move(message);
  error.lowerLimit = lower;
  error.upperLimit = upper;
  return error;
}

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
    case domain::RangeFault::solid:
    case domain::RangeFault::none:
      break;
  }
  return makeError(ErrorKind::solid,
                   "solid at " + number(pressureMPa) + " MPa and " + number(temperatureK) +
                       " K: at this pressure the temperature must exceed " +
                       number(check.figures[0]) + " K",
                   check.figures[0]);
}

Error positivePressureError(double pressureMPa, const coefficients::FluidConstants& limits) {
  return makeError(ErrorKind::pressureOutOfRange,
                   "pressure " + number(pressureMPa) + " MPa is not above 0 MPa", 0.0,
                   limits.highestPressure);
}

Error positiveDensityError(double densityMolPerL) {
  return makeError(ErrorKind::nonPositiveDensity,
                   "density " + number(densityMolPerL) + " mol/L is not above 0 mol/L", 0.0);
}

// Below these the gas's pressure or density would come near the subnormal doubles, with too few
// digits for the solves to give back the state they were given. Every density of a state at
// 1e-300 MPa or more lies above the density limit; a (rho, T) state is held to the pressure's.
constexpr double lowestComputablePressure = 1e-300;  // MPa
constexpr double lowestComputableDensity = 1e-305;   // mol/L

std::optional<Error> tooDilute(double pressureMPa, double densityMolPerL,
                               const coefficients::FluidConstants& limits) {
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

Error nonFiniteDensityError(double densityMolPerL) {
  return makeError(ErrorKind::nonPositiveDensity,
                   "density " + number(densityMolPerL) + " mol/L is not a finite number");
}

// The pressure the equation gives at a density and temperature that are no fluid state.
Error computedPressureError(double pressureMPa, double densityMolPerL, double temperatureK,
                            const coefficients::FluidConstants& limits) {
  const std::string at = number(densityMolPerL) + " mol/L and " + number(temperatureK) + " K";
  const std::string what = std::isfinite(pressureMPa)
                               ? "gives the pressure " + number(pressureMPa) + " MPa at " + at +
                                     ", which is not above 0 MPa"
                               : "gives no finite pressure at " + at;
  return makeError(ErrorKind::nonPositivePressure, "the equation of state " + what, 0.0,
                   limits.highestPressure);
}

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

double withinLimit(double value, double lowest, double highest) {
  if (value > highest && value <= highest * (1.0 + computedLimitTolerance)) return highest;
  if (value < lowest && value >= lowest * (1.0 - computedLimitTolerance)) return lowest;
  return value;
}

// A (rho, T) state of a solved or given density: refused where it lies beyond the densest fluid
// state of its temperature.
double densestDensity(const ModelAccess::Fluid& fluid, double temperatureK);

std::optional<Error> beyondFluid(const ModelAccess::Fluid& fluid, double densityMolPerL,
                                 double temperatureK) {
  const double densest = densestDensity(fluid, temperatureK);
  if (densest > 0.0 && densityMolPerL > densest * (1.0 + computedLimitTolerance)) {
    return beyondFluidError(densityMolPerL, temperatureK, densest);
  }
  return std::nullopt;
}

Error noDensityError(double pressureMPa, double temperatureK) {
  return makeError(ErrorKind::noConvergence, "no fluid density found at " + number(pressureMPa) +
                                                 " MPa and " + number(temperatureK) + " K");
}

using Fluid = ModelAccess::Fluid;

// The console's root at (p, T), or where it finds none the dilute gas's: the start of the
// library's density solve.
double consoleDensity(const coefficients::CoeffTable& table, double pressureAtm,
                      double temperature) {
  const double console = phase::densityFromPressureTemperature(table, pressureAtm, temperature);
  if (!(console > 0.0)) return flash::dilutedGasDensity(table, pressureAtm, temperature);
  return console;
}

// The density at (p, T) from the console's root, finished on the equation until it gives back
// p, with every value there.
double saturationPressureOf(const Fluid& fluid, double temperatureK);
flash::FluidPoint referencePointAt(const Fluid& fluid, double pressureMPa, double temperature);

flash::FluidPoint fluidPointAt(const Fluid& fluid, double pressureAtm, double temperature) {
  if (fluid.isReference()) {
    return referencePointAt(fluid, pressureAtm * megapascalPerAtmSingle, temperature);
  }
  const double start = consoleDensity(fluid.file.table, pressureAtm, temperature);
  if (!(start > 0.0)) return {0.0, temperature, {}, false};
  const flash::FluidPoint point = flash::densityFromPressure(
      fluid.equation(), pressureAtm * megapascalPerAtmSingle, temperature, start);
  if (point.found) return point;
  // Where Newton's steps leave the branch, the bracketed polish next to the console's root.
  const double polished = flash::polishedDensity(fluid.file.table, pressureAtm, temperature, start);
  return {polished, temperature, fluid.equation().values(polished, temperature), true};
}

// Where the carried density of a solve is lost, the console's root starts it again.
flash::DensitySeed consoleSeed(const Fluid& fluid) {
  return [&fluid](double pressureMPa, double temperature) {
    if (fluid.isReference()) return referencePointAt(fluid, pressureMPa, temperature).density;
    return consoleDensity(fluid.file.table, pressureMPa / megapascalPerAtmSingle, temperature);
  };
}

// The reference model's saturation pressure, MPa: tabulated up to the highest saturation
// temperature, solved from there to its critical temperature, where the liquid and vapour meet.
double saturationPressureOf(const Fluid& fluid, double temperatureK) {
  if (!fluid.isReference()) {
    return megapascalPerAtmSingle * curves::saturationPressure(temperatureK);
  }
  const flash::SaturationCurve& curve = fluid.saturation;
  if (temperatureK <= curve.highestTemperature() && temperatureK >= curve.lowestTemperature()) {
    return curve.pressureAt(temperatureK);
  }
  if (temperatureK >= fluid.criticalTemperature) return fluid.criticalPressure;
  const flash::PhaseEquilibrium e = flash::phaseEquilibrium(
      fluid.equation(), temperatureK, eos::reference::ancillarySaturatedLiquidDensity(temperatureK),
      eos::reference::ancillarySaturatedVapourDensity(temperatureK));
  return e.converged ? e.pressure : eos::reference::ancillaryVapourPressure(temperatureK);
}

// The reference model's density at (p, T), on the branch the saturation pressure gives.
flash::FluidPoint referencePointAt(const Fluid& fluid, double pressureMPa, double temperature) {
  flash::BranchStart branch;
  if (temperature < fluid.criticalTemperature) {
    branch.saturationPressure = saturationPressureOf(fluid, temperature);
    const flash::SaturationCurve& curve = fluid.saturation;
    if (temperature <= curve.highestTemperature() && temperature >= curve.lowestTemperature()) {
      const flash::SaturationPoint sat = curve.at(temperature);
      branch.liquidDensity = sat.liquidDensity;
      branch.vapourDensity = sat.vapourDensity;
    } else {
      branch.liquidDensity = eos::reference::ancillarySaturatedLiquidDensity(temperature);
      branch.vapourDensity = eos::reference::ancillarySaturatedVapourDensity(temperature);
    }
  }
  return flash::densityOnBranch(fluid.equation(), pressureMPa, temperature, branch,
                                eos::reference::gasConstant / 1000.0);
}

// By the program's critical point: below its temperature the side of the saturation curve,
// from it up the critical pressure.
Phase fluidPhase(const Fluid& fluid, double pressureAtm, double temperatureK) {
  if (fluid.isReference()) {
    const double p = pressureAtm * megapascalPerAtmSingle;
    if (temperatureK >= fluid.criticalTemperature) {
      return p >= fluid.criticalPressure ? Phase::supercritical : Phase::gas;
    }
    return p >= saturationPressureOf(fluid, temperatureK) ? Phase::liquid : Phase::vapour;
  }
  if (temperatureK >= constants::criticalTemperature) {
    return pressureAtm >= constants::criticalPressure ? Phase::supercritical : Phase::gas;
  }
  return pressureAtm >= curves::saturationPressure(temperatureK) ? Phase::liquid : Phase::vapour;
}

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
                              bool saturated, bool reference = false) {
  const flash::Instability why = flash::instabilityOf(v);
  if (why == flash::Instability::none) return std::nullopt;
  if (saturated &&
      (why == flash::Instability::entropyFalls || why == flash::Instability::internalEnergyFalls)) {
    return std::nullopt;
  }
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
// from the same arguments. `reportPressureAtm` is the pressure the report is handed.
State reportedState(const Fluid& fluid, double reportPressureAtm, const flash::FluidPoint& point,
                    Phase phase) {
  const eos::StateValues& v = point.values;
  const double density = point.density, temperature = point.temperature;
  const double viscosity = transport::viscosity(density, temperature);
  const double conductivity = transport::thermalConductivityGivenHeatCapacity(
      fluid.file.table, density, temperature, v.isobaricHeatCapacity);
  State s;
  s.enthalpyJPerMol = v.enthalpy;
  // The coefficient file's from its report pressure as the console forms it; the reference
  // equation's own.
  s.internalEnergyJPerMol =
      fluid.isReference() ? v.internalEnergy
                          : units::internalEnergy(s.enthalpyJPerMol, reportPressureAtm, density);
  s.entropyJPerMolK = v.entropy;
  s.soundSpeedMPerS = v.soundSpeed;
  s.isobaricHeatCapacityJPerMolK = v.isobaricHeatCapacity;
  s.isochoricHeatCapacityJPerMolK = v.isochoricHeatCapacity;
  s.viscosityPaS = units::pascalSecondsFromMicropoise(viscosity);
  s.thermalConductivityWPerMK = units::wattsPerMetreKelvinFromWorkingUnit(conductivity);
  s.dielectricConstant = transport::dielectricConstant(density);
  s.pressureMPa = reportPressureAtm * megapascalPerAtmSingle;
  s.temperatureK = temperature;
  s.densityMolPerL = density;
  s.phase = phase;
  // The slopes of the composed functions themselves, so that the derivatives agree with the
  // differences of the states the solvers give.
  const flash::DerivedQuantities d = flash::derivedQuantities(
      v, s.pressureMPa, density, temperature,
      fluid.isReference() ? eos::reference::gasConstant / 1000.0
                          : constants::gasConstant * megapascalPerAtmSingle);
  s.compressibilityFactor =
      fluid.isReference() ? d.compressibilityFactor
                          : eos::derivedProperties(reportPressureAtm, density, temperature,
                                                   v.pressureByDensity, v.pressureByTemperature)
                                .compressibilityFactor;
  s.jouleThomsonKPerMPa = d.jouleThomson;
  s.isothermalCompressibilityPerMPa = d.isothermalCompressibility;
  s.volumeExpansivityPerK = d.volumeExpansivity;
  s.thermalDiffusivityM2PerS =
      transport::thermalDiffusivity(conductivity, density, s.isobaricHeatCapacityJPerMolK);
  s.prandtlNumber =
      transport::prandtlNumber(viscosity, conductivity, s.isobaricHeatCapacityJPerMolK);
  return s;
}

Result<State> stableState(const Fluid& fluid, double reportPressureAtm,
                          const flash::FluidPoint& point, Phase phase) {
  const bool saturated = phase == Phase::saturatedLiquid || phase == Phase::saturatedVapour;
  if (auto fault = unstable(point.values, point.density, point.temperature, saturated,
                            fluid.isReference())) {
    return *fault;
  }
  return reportedState(fluid, reportPressureAtm, point, phase);
}

// The densest fluid state of the range at a temperature: at the melting pressure, or at the
// highest pressure where that is lower.
double densestDensity(const Fluid& fluid, double temperatureK) {
  const double highestAtm = fluid.file.constants.highestPressure / megapascalPerAtmSingle;
  if (!fluid.isReference()) {
    return flash::densestFluidDensity(fluid.file.table, temperatureK, highestAtm);
  }
  const double meltingAtm = curves::meltingPressure(temperatureK);
  const double atm = meltingAtm > 0.0 ? std::min(meltingAtm, highestAtm) : highestAtm;
  const flash::FluidPoint p = referencePointAt(fluid, atm * megapascalPerAtmSingle, temperatureK);
  return p.found ? p.density : 0.0;
}

// A state given by its density whose own (p, T) state is another: the equation's liquid below
// its saturation pressure (superheated, and the program's equation there has no vapour of that
// density), which no fluid in equilibrium has. Refused as beyond the fluid, with the density
// the fluid has at that pressure and temperature as the upper limit.
std::optional<Error> offBranch(const Fluid& fluid, double pressureMPa, double densityMolPerL,
                               double temperatureK) {
  // An unstable state is refused as such by the state's own tests.
  if (flash::instabilityOf(fluid.equation().values(densityMolPerL, temperatureK)) !=
      flash::Instability::none) {
    return std::nullopt;
  }
  const flash::FluidPoint own =
      fluidPointAt(fluid, pressureMPa / megapascalPerAtmSingle, temperatureK);
  if (own.found && std::abs(own.density / densityMolPerL - 1.0) <= 1e-9) return std::nullopt;
  const double fluidDensity = own.found ? own.density : std::nan("");
  return makeError(ErrorKind::densityBeyondFluid,
                   "density " + number(densityMolPerL) + " mol/L lies on no fluid branch at " +
                       number(pressureMPa) + " MPa and " + number(temperatureK) +
                       " K, where the fluid's density is " + number(fluidDensity) + " mol/L",
                   0.0, fluidDensity);
}

// The state at a density and temperature the caller found, evaluated there.
Result<State> reportedFluidState(const Fluid& fluid, double pressureMPa, double density,
                                 double temperature) {
  if (!(density > 0.0)) return noDensityError(pressureMPa, temperature);
  const double reportPressureAtm = pressureMPa / megapascalPerAtmSingle;
  const flash::FluidPoint point{density, temperature, fluid.equation().values(density, temperature),
                                true};
  return stableState(fluid, reportPressureAtm, point,
                     fluidPhase(fluid, reportPressureAtm, temperature));
}

// The state of a solved point.
Result<State> reportedFluidState(const Fluid& fluid, double pressureMPa,
                                 const flash::FluidPoint& point) {
  if (!point.found) return noDensityError(pressureMPa, point.temperature);
  const double reportPressureAtm = pressureMPa / megapascalPerAtmSingle;
  return stableState(fluid, reportPressureAtm, point,
                     fluidPhase(fluid, reportPressureAtm, point.temperature));
}

domain::SaturatedSide sideOf(Saturated phase) {
  return phase == Saturated::liquid ? domain::SaturatedSide::liquid : domain::SaturatedSide::vapour;
}
Phase saturatedPhase(Saturated phase) {
  return phase == Saturated::liquid ? Phase::saturatedLiquid : Phase::saturatedVapour;
}

Result<State> saturatedStateAtShiftedPressure(const Fluid& fluid, double pressureAtm,
                                              double temperature, Saturated phase) {
  const flash::FluidPoint point = fluidPointAt(fluid, pressureAtm, temperature);
  if (!point.found) return noDensityError(pressureAtm * megapascalPerAtmSingle, temperature);
  return stableState(fluid, pressureAtm, point, saturatedPhase(phase));
}

// The point of the saturated state at `temperature` as the saturation dialogue completes it,
// and the pressure the report is handed (atm): the shifted saturation pressure goes to the
// report in MPa, which takes it back to atm. Its density is the tabulated one finished on the
// equation (the console's root where the table has none).
struct SaturatedPoint {
  flash::FluidPoint point;
  double reportPressureAtm = 0.0;
};
SaturatedPoint saturatedPoint(const Fluid& fluid, double temperature, Saturated phase) {
  // The coefficient file's saturated entries lie 1e-5 atm off its curve, on their own sides,
  // as the console takes them; the reference model's are its phase equilibrium itself.
  const double pressureAtm = fluid.isReference()
                                 ? saturationPressureOf(fluid, temperature) / megapascalPerAtmSingle
                                 : domain::shiftedSaturationPressure(temperature, sideOf(phase));
  const double pressureMPa = megapascalPerAtmSingle * pressureAtm;
  flash::FluidPoint point;
  const flash::SaturationCurve& curve = fluid.saturation;
  if (curve.ok() && temperature >= curve.lowestTemperature() &&
      temperature <= curve.highestTemperature()) {
    const flash::SaturationPoint tabulated = curve.at(temperature);
    point = flash::densityFromPressure(
        fluid.equation(), pressureMPa, temperature,
        phase == Saturated::liquid ? tabulated.liquidDensity : tabulated.vapourDensity);
  }
  if (!point.found) point = fluidPointAt(fluid, pressureAtm, temperature);
  return {point, pressureMPa / megapascalPerAtmSingle};
}

Result<State> saturatedState(const Fluid& fluid, double temperature, Saturated phase) {
  const SaturatedPoint s = saturatedPoint(fluid, temperature, phase);
  if (!s.point.found) {
    return noDensityError(s.reportPressureAtm * megapascalPerAtmSingle, temperature);
  }
  return stableState(fluid, s.reportPressureAtm, s.point, saturatedPhase(phase));
}

bool isSaturationTemperature(double temperature, const coefficients::FluidConstants& limits) {
  return temperature >= limits.lowestTemperature &&
         temperature <= limits.highestSaturationTemperature;
}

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
  if (!(std::isfinite(increment) && increment > 0.0)) {
    return makeError(ErrorKind::invalidTable, "temperature increment " + number(increment) +
                                                  " K is not finite and above 0 K");
  }
  std::vector<double> temperatures{start};
  for (double t = start + increment; !(t > final + 0.01); t += increment) {
    if (temperatures.size() == maxTableRows) {
      return makeError(ErrorKind::invalidTable,
                       "the table would have more than " + std::to_string(maxTableRows) + " rows",
                       1.0, static_cast<double>(maxTableRows));
    }
    temperatures.push_back(t);
  }
  return temperatures;
}

// --- Saturated pairs and mixtures --------------------------------------------------------

struct SaturatedPair {
  Result<State> liquid;
  Result<State> vapour;
};

// Both saturated states of one temperature with their qualities and the latent heat.
SaturatedPair withLatentHeat(Result<State> liquid, Result<State> vapour) {
  if (!liquid || !vapour) return {std::move(liquid), std::move(vapour)};
  State l = *liquid, v = *vapour;
  l.quality = 0.0;
  v.quality = 1.0;
  l.latentHeatJPerMol = v.latentHeatJPerMol = v.enthalpyJPerMol - l.enthalpyJPerMol;
  return {l, v};
}

SaturatedPair saturatedPair(const Fluid& fluid, double temperature) {
  return withLatentHeat(saturatedState(fluid, temperature, Saturated::liquid),
                        saturatedState(fluid, temperature, Saturated::vapour));
}

// The saturated pair with only what a mixture between them takes (the lever rule's columns,
// the temperature and the latent heat), the same values as the full states without their
// transport and derived columns; where a state would be refused, that error.
SaturatedPair mixtureEnds(const Fluid& fluid, double temperature) {
  const auto end = [&](Saturated phase) -> Result<State> {
    const SaturatedPoint s = saturatedPoint(fluid, temperature, phase);
    if (!s.point.found) {
      return noDensityError(s.reportPressureAtm * megapascalPerAtmSingle, temperature);
    }
    const eos::StateValues& v = s.point.values;
    if (auto fault = unstable(v, s.point.density, temperature, true, fluid.isReference())) {
      return *fault;
    }
    State state;
    state.temperatureK = temperature;
    state.pressureMPa = s.reportPressureAtm * megapascalPerAtmSingle;
    state.densityMolPerL = s.point.density;
    state.enthalpyJPerMol = v.enthalpy;
    state.entropyJPerMolK = v.entropy;
    state.internalEnergyJPerMol =
        fluid.isReference()
            ? v.internalEnergy
            : units::internalEnergy(v.enthalpy, s.reportPressureAtm, s.point.density);
    state.phase = saturatedPhase(phase);
    return state;
  };
  return withLatentHeat(end(Saturated::liquid), end(Saturated::vapour));
}

flash::LeverColumns leverColumnsOf(const State& s) {
  return {s.densityMolPerL, s.internalEnergyJPerMol, s.enthalpyJPerMol, s.entropyJPerMolK};
}

// The mixture of quality x (0..1) of a saturated pair, at the saturation pressure itself. At 0
// and 1 the saturated state, with that pressure.
Result<State> mixtureOf(const SaturatedPair& pair, double quality, double pressureMPa) {
  if (!pair.liquid) return pair.liquid.error();
  if (!pair.vapour) return pair.vapour.error();
  if (quality == 0.0 || quality == 1.0) {
    State s = quality == 0.0 ? *pair.liquid : *pair.vapour;
    s.pressureMPa = pressureMPa;
    return s;
  }
  const State& l = *pair.liquid;
  const flash::LeverColumns m =
      flash::leverRule(leverColumnsOf(l), leverColumnsOf(*pair.vapour), quality);
  const double notGiven = std::numeric_limits<double>::quiet_NaN();
  State s;
  s.pressureMPa = pressureMPa;
  s.temperatureK = l.temperatureK;
  s.densityMolPerL = m.density;
  s.internalEnergyJPerMol = m.internalEnergy;
  s.enthalpyJPerMol = m.enthalpy;
  s.entropyJPerMolK = m.entropy;
  s.isochoricHeatCapacityJPerMolK = s.isobaricHeatCapacityJPerMolK = notGiven;
  s.soundSpeedMPerS = s.viscosityPaS = s.thermalConductivityWPerMK = notGiven;
  s.dielectricConstant = notGiven;
  s.phase = Phase::mixture;
  s.quality = quality;
  s.compressibilityFactor = eos::derivedProperties(pressureMPa / megapascalPerAtmSingle, m.density,
                                                   l.temperatureK, notGiven, notGiven)
                                .compressibilityFactor;
  s.jouleThomsonKPerMPa = s.isothermalCompressibilityPerMPa = s.volumeExpansivityPerK = notGiven;
  s.thermalDiffusivityM2PerS = s.prandtlNumber = notGiven;
  s.latentHeatJPerMol = l.latentHeatJPerMol;
  return s;
}

// The mixture of quality x at a saturation temperature, at the saturation pressure itself:
// between the full saturated states at quality 0 and 1, else from the mixture's ends alone.
Result<State> mixtureAt(const Fluid& fluid, double temperature, double quality,
                        double pressureMPa) {
  const bool end = quality == 0.0 || quality == 1.0;
  return mixtureOf(end ? saturatedPair(fluid, temperature) : mixtureEnds(fluid, temperature),
                   quality, pressureMPa);
}

Error mixtureRangeError(const std::string& what, double temperatureK,
                        const coefficients::FluidConstants& limits) {
  return makeError(ErrorKind::mixtureOutOfRange,
                   what + " lies between the liquid and the vapour at " + number(temperatureK) +
                       " K, where no mixture is given (saturated states from " +
                       number(limits.lowestTemperature) + " to " +
                       number(limits.highestSaturationTemperature) + " K)",
                   limits.lowestTemperature, limits.highestSaturationTemperature);
}

// The saturation temperature of a pressure (atm) where the saturated entries give the pair:
// from the saturation pressure of the lowest temperature to the highest saturation pressure,
// solved on the saturation curve to its last bits.
double highestSaturationPressureOf(const Fluid& fluid) {
  return fluid.isReference()
             ? saturationPressureOf(fluid, fluid.file.constants.highestSaturationTemperature)
             : fluid.file.constants.highestSaturationPressure;
}

std::optional<double> mixtureTemperature(const Fluid& fluid, double pressureAtm) {
  const coefficients::FluidConstants& limits = fluid.file.constants;
  if (!(pressureAtm * megapascalPerAtmSingle >=
        saturationPressureOf(fluid, limits.lowestTemperature)) ||
      !(pressureAtm * megapascalPerAtmSingle <= highestSaturationPressureOf(fluid))) {
    return std::nullopt;
  }
  const std::optional<double> t =
      fluid.saturation.temperatureAt(pressureAtm * megapascalPerAtmSingle);
  if (!t || !isSaturationTemperature(*t, limits)) return std::nullopt;
  return t;
}

// The temperatures of the saturation table between which `density` lies strictly between the
// saturated vapour's and liquid's: the vapour's density rises with T and the liquid's falls, so
// they are one interval, its ends found by bisection on the table (a little inside them).
std::optional<std::pair<double, double>> domeTemperatures(const Fluid& fluid, double density) {
  const flash::SaturationCurve& curve = fluid.saturation;
  if (!curve.ok()) return std::nullopt;
  const auto inside = [&](double t) {
    const flash::SaturationPoint s = curve.at(t);
    return density > s.vapourDensity && density < s.liquidDensity;
  };
  const auto edge = [&](double in, double out) {
    for (int i = 0; i < 80 && std::abs(out - in) > 1e-13 * in; ++i) {
      const double middle = 0.5 * (in + out);
      (inside(middle) ? in : out) = middle;
    }
    return in;
  };
  double lo = curve.lowestTemperature(), hi = curve.highestTemperature();
  if (!inside(lo)) {
    // Dilute: inside from where the vapour's density reaches it, if it does.
    if (density >= curve.at(lo).liquidDensity || !inside(hi)) return std::nullopt;
    lo = edge(hi, lo);
  }
  if (!inside(hi)) hi = edge(lo, hi);
  return std::pair{lo, hi};
}

// --- Inputs -------------------------------------------------------------------------------

std::optional<Error> pressureInputError(double pressureMPa,
                                        const coefficients::FluidConstants& limits) {
  if (!(pressureMPa > 0.0)) return positivePressureError(pressureMPa, limits);
  if (auto dilute = tooDilute(pressureMPa, 1.0, limits)) return dilute;
  if (!(pressureMPa <= limits.highestPressure)) {
    return rangeError(domain::pressureLimitFault(limits), pressureMPa, 0.0);
  }
  return std::nullopt;
}

std::optional<Error> qualityInputError(double quality) {
  if (quality >= 0.0 && quality <= 1.0) return std::nullopt;
  return makeError(ErrorKind::qualityOutOfRange,
                   "quality " + number(quality) + " is outside the range 0 to 1", 0.0, 1.0);
}

// The lowest fluid temperature of an isobar: the range's, or just above the melting
// temperature where the melting pressure there is lower.
double lowestTemperatureAt(double pressureMPa, const coefficients::FluidConstants& limits) {
  const auto fluid = [&](double t) {
    return domain::checkStateRange(pressureMPa, t, limits).fault != domain::RangeFault::solid;
  };
  double solid = limits.lowestTemperature, t = limits.highestTemperature;
  if (fluid(solid)) return solid;
  // The lowest temperature the range guard's melting test lets through, to the last double
  // (the melting curve's inverse is a correlation of its own, a little off the guard's).
  while (true) {
    const double middle = 0.5 * (solid + t);
    if (!(middle > solid && middle < t)) return t;
    (fluid(middle) ? t : solid) = middle;
  }
}

// What a caloric input is called, and its error kind.
struct CaloricInput {
  flash::Caloric quantity;
  ErrorKind kind;
  const char* name;
  const char* unit;
};
constexpr CaloricInput enthalpyInput{flash::Caloric::enthalpy, ErrorKind::enthalpyOutOfRange,
                                     "enthalpy", "J/mol"};
constexpr CaloricInput entropyInput{flash::Caloric::entropy, ErrorKind::entropyOutOfRange,
                                    "entropy", "J/(mol K)"};
constexpr CaloricInput energyInput{flash::Caloric::internalEnergy,
                                   ErrorKind::internalEnergyOutOfRange, "internal energy", "J/mol"};

std::string valueText(const CaloricInput& input, double value) {
  return std::string(input.name) + " " + number(value) + " " + input.unit;
}

double caloricOf(const State& s, flash::Caloric quantity) {
  switch (quantity) {
    case flash::Caloric::enthalpy:
      return s.enthalpyJPerMol;
    case flash::Caloric::entropy:
      return s.entropyJPerMolK;
    case flash::Caloric::internalEnergy:
      break;
  }
  return s.internalEnergyJPerMol;
}

// The state at the temperature a solve found on the isobar, or why there is none: where the
// isobar's states jump across the value (at the saturation curve above the mixtures' range, or
// where the equation's density changes branch), the solve ends next to the jump.
flash::CaloricQuantity quantityOf(flash::Caloric quantity) {
  switch (quantity) {
    case flash::Caloric::enthalpy:
      return flash::CaloricQuantity::enthalpy;
    case flash::Caloric::entropy:
      return flash::CaloricQuantity::entropy;
    case flash::Caloric::internalEnergy:
      break;
  }
  return flash::CaloricQuantity::internalEnergy;
}

// The quantity of a solved point, as the state's column gives it.
double pointValue(const flash::FluidPoint& point, const CaloricInput& input) {
  return flash::caloricValue(point.values, quantityOf(input.quantity));
}

// The state at the temperature a solve found on the isobar, or why there is none: where the
// isobar's states jump across the value (at the saturation curve above the mixtures' range, or
// where the equation's density changes branch), the solve ends next to the jump.
Result<State> isobarSolution(const Fluid& fluid, double pressureMPa, const CaloricInput& input,
                             double value, const flash::FluidPoint& point) {
  if (!point.found || !flash::reachesTarget(pointValue(point, input), value, point.temperature)) {
    if (point.temperature < fluid.criticalTemperature && pressureMPa < fluid.criticalPressure) {
      return mixtureRangeError(valueText(input, value) + " at " + number(pressureMPa) + " MPa",
                               point.temperature, fluid.file.constants);
    }
    return makeError(ErrorKind::noConvergence,
                     "no state of the " + number(pressureMPa) + " MPa isobar has the " +
                         valueText(input, value) + ": its states jump across it at " +
                         number(point.temperature) + " K");
  }
  Result<State> state = reportedFluidState(fluid, pressureMPa, point);
  // Below 15 K the coefficient file's isobar may hold two roots at one temperature: the state
  // given is one its own (p, T) entry also gives (on the saturation curve itself, within what
  // its scatter leaves, either side's), or none.
  if (state && !fluid.isReference() && point.temperature < eos::upperBlendTemperature) {
    const flash::FluidPoint own =
        fluidPointAt(fluid, pressureMPa / megapascalPerAtmSingle, point.temperature);
    const bool same = own.found && std::abs(own.density / point.density - 1.0) <= 1e-9;
    const bool onCurve =
        point.temperature < fluid.criticalTemperature &&
        std::abs(pressureMPa / saturationPressureOf(fluid, point.temperature) - 1.0) <= 1e-9;
    if (!same &&
        !(onCurve && own.found && !unstable(own.values, own.density, own.temperature, false))) {
      return makeError(ErrorKind::noConvergence,
                       "the " + number(pressureMPa) + " MPa isobar's state with the " +
                           valueText(input, value) + " at " + number(point.temperature) +
                           " K is not the fluid's state there (" + number(point.density) +
                           " mol/L on another root of the equation)");
    }
  }
  return state;
}

Error caloricRangeError(const CaloricInput& input, double value, double pressureMPa,
                        const flash::FluidPoint& low, const flash::FluidPoint& high,
                        const coefficients::FluidConstants& limits) {
  const double lowValue = pointValue(low, input), highValue = pointValue(high, input);
  const bool below = value < lowValue;
  const flash::FluidPoint& bound = below ? low : high;
  const std::string end = below && low.temperature > limits.lowestTemperature
                              ? "the melting state (" + number(low.temperature) + " K)"
                              : "the " + number(bound.temperature) + " K state";
  return makeError(input.kind,
                   valueText(input, value) + " at " + number(pressureMPa) + " MPa is " +
                       (below ? "below " : "above ") + number(below ? lowValue : highValue) + " " +
                       input.unit + ", that of " + end,
                   lowValue, highValue);
}

// A state from a pressure and a caloric quantity: on the liquid side of the saturation
// temperature, in the mixture between the saturated pair, or on the vapour side.
Result<State> pressureCaloricState(const Fluid& fluid, double pressureMPa, double value,
                                   const CaloricInput& input) {
  const coefficients::FluidConstants& limits = fluid.file.constants;
  if (auto fault = pressureInputError(pressureMPa, limits)) return *fault;
  if (!std::isfinite(value)) {
    return makeError(input.kind, valueText(input, value) + " is not a finite number");
  }
  const coefficients::CoeffTable& table = fluid.file.table;
  const double pressureAtm = pressureMPa / megapascalPerAtmSingle;
  const flash::CaloricQuantity quantity = quantityOf(input.quantity);
  const auto point = [&](double t, double start = 0.0) {
    if (start > 0.0) {
      const flash::FluidPoint p =
          flash::densityFromPressure(fluid.equation(), pressureMPa, t, start);
      if (p.found) return p;
    }
    return fluidPointAt(fluid, pressureAtm, t);
  };
  const auto valueOf = [&](const flash::FluidPoint& p) { return pointValue(p, input); };
  const flash::FluidPoint high = point(limits.highestTemperature);
  if (!high.found) return noDensityError(pressureMPa, limits.highestTemperature);
  const auto lowest = [&]() {
    flash::FluidPoint low = point(lowestTemperatureAt(pressureMPa, limits));
    // Where the internal energy falls with T in the compressed liquid (p (dv/dT)_p > cp), the
    // isobar's lowest value lies at the end of that fall: the branch from there up is taken.
    if (low.found && !fluid.isReference() && input.quantity == flash::Caloric::internalEnergy &&
        flash::isobaricSlope(low.values, quantity) < 0.0) {
      const flash::CaloricTarget target{input.quantity, value, &units::internalEnergy};
      const auto old = [&](const flash::FluidPoint& p) {
        flash::IsobarPoint i;
        i.temperature = p.temperature;
        i.density = p.density;
        i.value = valueOf(p);
        i.slope = flash::isobaricSlope(p.values, quantity);
        i.found = p.found;
        return i;
      };
      const flash::IsobarPoint lowestValue =
          flash::lowestValueOnIsobar(table, pressureAtm, target, old(low), old(high));
      if (lowestValue.found) low = point(lowestValue.temperature, lowestValue.density);
    }
    return low;
  };
  // A (p, T) state at an end of the range gives its value to within the last digits of its
  // polished density: that is the end itself.
  const auto atEnd = [&](const flash::FluidPoint& end) {
    return flash::reachesTarget(valueOf(end), value, end.temperature);
  };
  if (value > valueOf(high)) {
    if (atEnd(high)) return isobarSolution(fluid, pressureMPa, input, valueOf(high), high);
    return caloricRangeError(input, value, pressureMPa, lowest(), high, limits);
  }
  const flash::DensitySeed seed = consoleSeed(fluid);
  const auto solve = [&](const flash::FluidPoint& a, const flash::FluidPoint& b) {
    return isobarSolution(
        fluid, pressureMPa, input, value,
        flash::temperatureOnIsobar(fluid.equation(), pressureMPa, quantity, value, a, b, seed));
  };
  const auto belowLowest = [&](const flash::FluidPoint& low) -> std::optional<Result<State>> {
    if (!(value < valueOf(low))) return std::nullopt;
    if (atEnd(low)) return isobarSolution(fluid, pressureMPa, input, valueOf(low), low);
    return caloricRangeError(input, value, pressureMPa, low, high, limits);
  };
  if (const std::optional<double> ts = mixtureTemperature(fluid, pressureAtm)) {
    // The liquid and the vapour on the curve itself, each on its own side's root, started from
    // the tabulated saturated densities.
    const flash::SaturationPoint saturated = fluid.saturation.at(*ts);
    const flash::FluidPoint vapourEdge = point(*ts, saturated.vapourDensity);
    if (vapourEdge.found && value >= valueOf(vapourEdge)) return solve(vapourEdge, high);
    const flash::FluidPoint liquidEdge = point(*ts, saturated.liquidDensity);
    if (vapourEdge.found && liquidEdge.found && value > valueOf(liquidEdge)) {
      // Between the curve's own states and the saturated entries' (1e-5 atm off the curve) the
      // quality is held to 0..1: those few digits are the saturated state itself.
      const SaturatedPair pair = saturatedPair(fluid, *ts);
      if (!pair.liquid || !pair.vapour) return mixtureOf(pair, 0.0, pressureMPa);
      const double x = flash::qualityFrom(value, caloricOf(*pair.liquid, input.quantity),
                                          caloricOf(*pair.vapour, input.quantity));
      return mixtureOf(pair, std::clamp(x, 0.0, 1.0), pressureMPa);
    }
    const flash::FluidPoint low = lowest();
    if (!low.found) return noDensityError(pressureMPa, low.temperature);
    if (auto refused = belowLowest(low)) return *refused;
    if (liquidEdge.found) return solve(low, liquidEdge);
  }
  const flash::FluidPoint low = lowest();
  if (!low.found) return noDensityError(pressureMPa, low.temperature);
  if (auto refused = belowLowest(low)) return *refused;
  return solve(low, high);
}

// The mixture at (rho, T) or (p, rho) when rho lies strictly between the saturated densities
// on the curve at the saturation temperature; nothing when it does not.
flash::SaturationPoint referenceEquilibrium(const Fluid& fluid, double temperature);

std::optional<Result<State>> densityMixture(const Fluid& fluid, double densityMolPerL,
                                            double temperatureK, double pressureMPa,
                                            const std::string& what) {
  const coefficients::CoefficientFile& file = fluid.file;
  flash::SaturatedDensities exact;
  if (fluid.isReference()) {
    if (temperatureK >= fluid.saturation.lowestTemperature() &&
        temperatureK <= fluid.saturation.highestTemperature()) {
      const flash::SaturationPoint sat = fluid.saturation.at(temperatureK);
      exact = {sat.vapourDensity, sat.liquidDensity};
    } else if (temperatureK < fluid.criticalTemperature) {
      // Above the tabulated range, up to the critical point: the equilibrium itself.
      const flash::SaturationPoint sat = referenceEquilibrium(fluid, temperatureK);
      if (sat.liquidDensity > sat.vapourDensity) exact = {sat.vapourDensity, sat.liquidDensity};
    }
  } else {
    exact = flash::saturatedDensities(file.table, temperatureK);
  }
  const bool known = exact.vapor > 0.0 && exact.liquid > exact.vapor;
  if (known && !(densityMolPerL > exact.vapor && densityMolPerL < exact.liquid)) {
    return std::nullopt;
  }
  if (!known || !isSaturationTemperature(temperatureK, file.constants)) {
    return Result<State>(mixtureRangeError(what, temperatureK, file.constants));
  }
  const SaturatedPair pair = saturatedPair(fluid, temperatureK);
  if (!pair.liquid || !pair.vapour) return mixtureOf(pair, 0.0, pressureMPa);
  const double x = flash::qualityFromDensity(densityMolPerL, pair.liquid->densityMolPerL,
                                             pair.vapour->densityMolPerL);
  Result<State> mixture = mixtureOf(pair, std::clamp(x, 0.0, 1.0), pressureMPa);
  if (!mixture || mixture->phase != Phase::mixture) return mixture;
  State s = *mixture;
  s.densityMolPerL = densityMolPerL;  // the lever rule's, to its last digit
  return Result<State>(s);
}
}  // namespace

namespace {

// The saturated entries' pressure and densities at a temperature, the source of the table.
// The reference equation's liquid and vapour in equilibrium, from its ancillary densities.
flash::SaturationPoint referenceEquilibrium(const Fluid& fluid, double temperature) {
  const flash::PhaseEquilibrium e = flash::phaseEquilibrium(
      fluid.equation(), temperature, eos::reference::ancillarySaturatedLiquidDensity(temperature),
      eos::reference::ancillarySaturatedVapourDensity(temperature));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // In the stiff liquid near 2 K the liquid's pressure rounds to about 1e-12 of itself (its
  // terms are a few hundred times the pressure), so the equal pressures hold to that there.
  const bool atRoundingFloor = std::abs(e.pressureResidual) <= 1e-10 &&
                               std::abs(e.gibbsDifference) <= 1e-11 * temperature &&
                               e.liquidDensity > e.vaporDensity;
  if (!e.converged && !atRoundingFloor) return {temperature, nan, nan, nan};
  return {temperature, e.pressure, e.liquidDensity, e.vaporDensity};
}

// `previous`, the entries at a temperature close by (the table samples a piece in order), starts
// the Newton steps; the console's root where there is none or they fail.
flash::SaturationPoint saturatedEntries(const Fluid& fluid, double temperature,
                                        flash::SaturationPoint& previous) {
  flash::SaturationPoint s;
  s.temperature = temperature;
  s.pressure = megapascalPerAtmSingle * curves::saturationPressure(temperature);
  const bool near = std::abs(previous.temperature - temperature) < 0.05;
  for (const Saturated side : {Saturated::liquid, Saturated::vapour}) {
    const double pressureAtm = domain::shiftedSaturationPressure(temperature, sideOf(side));
    const double start =
        side == Saturated::liquid ? previous.liquidDensity : previous.vapourDensity;
    flash::FluidPoint point;
    if (near && start > 0.0) {
      point = flash::densityFromPressure(fluid.equation(), pressureAtm * megapascalPerAtmSingle,
                                         temperature, start);
    }
    // The console's own root decides the branch wherever the step from the neighbour lands
    // elsewhere than it would.
    if (!point.found) point = fluidPointAt(fluid, pressureAtm, temperature);
    (side == Saturated::liquid ? s.liquidDensity : s.vapourDensity) =
        point.found ? point.density : std::numeric_limits<double>::quiet_NaN();
  }
  previous = s;
  return s;
}

double saturationCurvePressure(double temperature) {
  return megapascalPerAtmSingle * curves::saturationPressure(temperature);
}

// A loaded coefficient file with its equation and its tabulated saturated states, which the
// curve's two pieces split at the lambda temperature.
std::shared_ptr<const Fluid> loadedModel(coefficients::CoefficientFile file) {
  auto loaded = std::make_shared<Fluid>(
      Fluid{file, eos::CoefficientFileEquation(file.table), std::nullopt, {}});
  const coefficients::FluidConstants& c = loaded->file.constants;
  flash::SaturationPoint previous;
  loaded->saturation = flash::SaturationCurve(
      [&](double t) { return saturatedEntries(*loaded, t, previous); }, c.lowestTemperature,
      c.highestSaturationTemperature, 0.0, {curves::lambdaTemperature()}, &saturationCurvePressure);
  loaded->criticalTemperature = constants::criticalTemperature;
  loaded->criticalPressure = constants::criticalPressure * megapascalPerAtmSingle;
  loaded->criticalDensity = constants::criticalDensity;
  return loaded;
}

// Where the dilute gas of the coefficient file's equation meets the reference equation's: h and
// s of both at 300 K and one atmosphere, so that a change of model moves them by what the
// equations differ in, not by their reference states.
constexpr double matchingTemperature = 300.0;  // K
constexpr double matchingPressure = 0.101325;  // MPa

std::shared_ptr<const Fluid> referenceModel(coefficients::CoefficientFile file) {
  auto loaded = std::make_shared<Fluid>(
      Fluid{file, eos::CoefficientFileEquation(file.table), std::nullopt, {}});
  const flash::FluidPoint ours =
      fluidPointAt(*loaded, matchingPressure / megapascalPerAtmSingle, matchingTemperature);
  loaded->reference.emplace();
  loaded->criticalTemperature = 1e300;  // no saturation yet: the gas branch at 300 K
  const flash::FluidPoint theirs = referencePointAt(*loaded, matchingPressure, matchingTemperature);
  loaded->reference.emplace(ours.values.enthalpy - theirs.values.enthalpy,
                            ours.values.entropy - theirs.values.entropy);
  const flash::CriticalPoint critical = flash::criticalPoint(
      loaded->equation(), eos::reference::reducingDensity, eos::reference::reducingTemperature);
  loaded->criticalTemperature = critical.temperature;
  loaded->criticalPressure = critical.pressure;
  loaded->criticalDensity = critical.density;
  const coefficients::FluidConstants& c = loaded->file.constants;
  loaded->saturation = flash::SaturationCurve(
      [&](double t) { return referenceEquilibrium(*loaded, t); }, c.lowestTemperature,
      c.highestSaturationTemperature, loaded->criticalTemperature, {});
  return loaded;
}

}  // namespace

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
  return "error";
}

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

Result<Model> Model::fromFile(const std::filesystem::path& path) {
  try {
    return Model(loadedModel(coefficients::loadCoefficientsFromPath(path)));
  } catch (const recordio::IoError& e) {
    Error error = makeError(ErrorKind::coefficientFile, "cannot load the coefficient file " +
                                                            path.string() + ": failed " + e.where);
    error.errorClass = e.errorClass;
    error.errorCode = e.code;
    return error;
  } catch (const std::exception& e) {
    return makeError(ErrorKind::coefficientFile,
                     "cannot load the coefficient file " + path.string() + ": " + e.what());
  }
}

Result<Model> Model::standard(const std::filesystem::path& packageFile) {
  const std::vector<CoefficientFileCandidate> candidates =
      standardCoefficientFileCandidates(packageFile);
  std::string tried;
  for (const CoefficientFileCandidate& candidate : candidates) {
    const char* source = coefficientFileSourceName(candidate.source);
    // HELIUM_COF is what the user asked for: if it does not load, that is the answer, so a
    // mistyped path never quietly gives another file.
    std::error_code ignored;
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
    tried += (tried.empty() ? "" : ", ") + candidate.path.string() + " (" + source + ")";
  }
  return makeError(ErrorKind::coefficientFile,
                   "no coefficient file found (tried " + tried + "); set HELIUM_COF to its path");
}

std::filesystem::path installedCoefficientFile() {
  return HELIUM_INSTALLED_COF;
}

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
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (!failed && program.has_parent_path()) {
    candidates.push_back({CoefficientFileSource::executable,
                          program.parent_path().parent_path() / "share" / "helium" / "HELIUM.COF"});
  }
  candidates.push_back({CoefficientFileSource::configured, installedCoefficientFile()});
  return candidates;
}

Model::Model(std::shared_ptr<const Loaded> loaded) : loaded_(std::move(loaded)) {}

FluidLimits Model::limits() const {
  const coefficients::FluidConstants& c = loaded_->file.constants;
  return {c.highestTemperature,
          c.lowestTemperature,
          c.highestPressure,
          c.highestSaturationTemperature,
          saturationPressureOf(*loaded_, c.lowestTemperature),
          highestSaturationPressureOf(*loaded_)};
}

FixedPoint Model::criticalPoint() const {
  return {loaded_->criticalTemperature, loaded_->criticalPressure, loaded_->criticalDensity};
}

FixedPoint Model::lambdaPoint() const {
  // The reference equation's lambda point is the ITS-90 one; the program's curve changes its
  // coefficient set at its own.
  const double t =
      loaded_->isReference() ? eos::reference::lambdaTemperature : curves::lambdaTemperature();
  const Result<State> liquid = saturatedState(*loaded_, t, Saturated::liquid);
  return {t, saturationPressureOf(*loaded_, t),
          liquid ? liquid->densityMolPerL : std::numeric_limits<double>::quiet_NaN()};
}

bool Model::isReference() const {
  return loaded_->isReference();
}

Result<Model> Model::reference(const std::filesystem::path& coefficientFile) {
  Result<Model> file = coefficientFile.empty() ? standard() : fromFile(coefficientFile);
  if (!file) return file.error();
  return Model(referenceModel(file->loaded_->file));
}

Result<State> fromPressureTemperature(const Model& model, double pressureMPa, double temperatureK) {
  const Fluid& fluid = ModelAccess::loaded(model);
  const coefficients::CoefficientFile& file = fluid.file;
  if (!(pressureMPa > 0.0)) return positivePressureError(pressureMPa, file.constants);
  if (auto dilute = tooDilute(pressureMPa, 1.0, file.constants)) return *dilute;
  const double pressureAtm = pressureMPa / megapascalPerAtmSingle;
  const domain::RangeCheck check =
      domain::checkStateRange(pressureMPa, temperatureK, file.constants);
  if (check.fault != domain::RangeFault::none) {
    return rangeError(check, pressureMPa, temperatureK);
  }
  return reportedFluidState(fluid, pressureMPa, fluidPointAt(fluid, pressureAtm, temperatureK));
}

namespace {

// The (p, rho) state at the temperature a solve found (none: no temperature in [low, high]),
// refused where it lies outside the range, beyond the fluid or on no fluid branch.
Result<State> pressureDensityState(const Fluid& fluid, double pressureMPa, double densityMolPerL,
                                   std::optional<double> temperature, double low, double high) {
  if (!temperature) {
    return makeError(ErrorKind::noConvergence,
                     "no temperature found for " + number(pressureMPa) + " MPa and " +
                         number(densityMolPerL) + " mol/L within " + number(low) + " to " +
                         number(high) + " K",
                     low, high);
  }
  const coefficients::FluidConstants& limits = fluid.file.constants;
  const domain::RangeCheck check = domain::checkStateRange(
      pressureMPa, withinLimit(*temperature, limits.lowestTemperature, limits.highestTemperature),
      limits);
  if (check.fault != domain::RangeFault::none) {
    return rangeError(check, pressureMPa, *temperature);
  }
  if (auto beyond = beyondFluid(fluid, densityMolPerL, *temperature)) return *beyond;
  if (auto off = offBranch(fluid, pressureMPa, densityMolPerL, *temperature)) return *off;
  return reportedFluidState(fluid, pressureMPa, densityMolPerL, *temperature);
}

// (p, rho) on the reference equation: the mixture where the density lies between the saturated
// densities of the pressure's saturation temperature, else the temperature on the side of it
// the density gives, solved on the isochore.
Result<State> referenceFromPressureDensity(const Fluid& fluid, double pressureMPa,
                                           double densityMolPerL) {
  const coefficients::FluidConstants& limits = fluid.file.constants;
  double low = limits.lowestTemperature, high = limits.highestTemperature;
  const std::string what =
      "density " + number(densityMolPerL) + " mol/L at " + number(pressureMPa) + " MPa";
  if (const std::optional<double> ts =
          mixtureTemperature(fluid, pressureMPa / megapascalPerAtmSingle)) {
    if (auto mixture = densityMixture(fluid, densityMolPerL, *ts, pressureMPa, what)) {
      return *mixture;
    }
    const flash::SaturationPoint sat = fluid.saturation.at(*ts);
    (densityMolPerL >= sat.liquidDensity ? high : low) = *ts;
  } else if (const std::optional<std::pair<double, double>> dome =
                 domeTemperatures(fluid, densityMolPerL)) {
    // Above the saturation pressures a density the dome holds at some temperature is a fluid
    // state only above the dome: below, the equation's value there is no state.
    low = std::max(low, dome->second >= fluid.saturation.highestTemperature()
                            ? fluid.criticalTemperature
                            : dome->second);
  }
  flash::FluidPoint point = flash::temperatureOnIsochoreAtPressure(
      fluid.equation(), pressureMPa, densityMolPerL, low * (1.0 - computedLimitTolerance),
      high * (1.0 + computedLimitTolerance));
  if (!point.found) {
    // Near the lambda point the liquid's pressure on an isochore falls and rises again (its
    // density peaks below 2.2 K), so the interval may hold two roots: the warmer one, found
    // from the top in steps of 1/128 of the interval in log T.
    constexpr int steps = 128;
    const auto residual = [&](double t) {
      return fluid.equation().values(densityMolPerL, t, eos::Need::pressure).pressure - pressureMPa;
    };
    double upper = high, upperResidual = residual(high);
    for (int i = steps - 1; i >= 0 && !point.found; --i) {
      const double t = low * std::pow(high / low, static_cast<double>(i) / steps);
      const double r = residual(t);
      if (r <= 0.0 && upperResidual >= 0.0) {
        point = flash::temperatureOnIsochoreAtPressure(fluid.equation(), pressureMPa,
                                                       densityMolPerL, t, upper);
      }
      upper = t;
      upperResidual = r;
    }
  }
  return pressureDensityState(fluid, pressureMPa, densityMolPerL,
                              point.found ? std::optional(point.temperature) : std::nullopt, low,
                              high);
}

}  // namespace

Result<State> fromPressureDensity(const Model& model, double pressureMPa, double densityMolPerL) {
  const Fluid& fluid = ModelAccess::loaded(model);
  const coefficients::CoefficientFile& file = fluid.file;
  if (!(pressureMPa > 0.0)) return positivePressureError(pressureMPa, file.constants);
  if (!(densityMolPerL > 0.0)) return positiveDensityError(densityMolPerL);
  if (auto dilute = tooDilute(pressureMPa, densityMolPerL, file.constants)) return *dilute;
  if (!std::isfinite(densityMolPerL)) return nonFiniteDensityError(densityMolPerL);
  // The guard's first check needs no temperature; made here, the solver sees finite input.
  if (!(pressureMPa <= file.constants.highestPressure)) {
    return rangeError(domain::pressureLimitFault(file.constants), pressureMPa, 0.0);
  }
  const double pressureAtm = pressureMPa / megapascalPerAtmSingle;
  const double lowest = file.constants.lowestTemperature;
  const double highest = file.constants.highestTemperature;
  if (fluid.isReference()) return referenceFromPressureDensity(fluid, pressureMPa, densityMolPerL);
  // Below the saturation pressure of the lowest temperature no state of the range is two-phase;
  // there the console's coexistence test, made at a saturation temperature below the range,
  // refuses dilute gases it cannot solve for. The solve starts from the ideal gas instead.
  phase::TemperatureSolution solution;
  if (pressureAtm < curves::saturationPressure(lowest)) {
    solution.density = densityMolPerL;
    solution.temperature = pressureAtm / (densityMolPerL * constants::gasConstant);
  } else {
    solution = phase::temperatureFromPressureDensity(file.table, pressureAtm, densityMolPerL);
  }
  if (solution.coexistence.twoPhase) {
    // A two-phase point whose saturation temperature the range guard refuses is refused so.
    const domain::RangeCheck check =
        domain::checkStateRange(pressureMPa, solution.temperature, file.constants);
    if (check.fault != domain::RangeFault::none) {
      return rangeError(check, pressureMPa, solution.temperature);
    }
    // The console's test takes its saturated densities off the curve; the mixture lies between
    // those on it. A density between the two is a liquid or vapour near the saturation
    // temperature, found by the bracketed solve from there.
    if (pressureAtm * megapascalPerAtmSingle > file.constants.highestSaturationPressure) {
      return mixtureRangeError(
          "density " + number(densityMolPerL) + " mol/L at " + number(pressureMPa) + " MPa",
          solution.temperature, file.constants);
    }
    // The mixture at the saturation temperature of the pressure itself, to its last bits (the
    // console's test stops at 1e-7).
    const double saturationTemperature =
        mixtureTemperature(fluid, pressureAtm).value_or(solution.temperature);
    if (auto mixture = densityMixture(
            fluid, densityMolPerL, saturationTemperature, pressureMPa,
            "density " + number(densityMolPerL) + " mol/L at " + number(pressureMPa) + " MPa")) {
      return *mixture;
    }
    solution.density = densityMolPerL;
  }
  // The console's iterate, finished to the last double; where its steps did not converge, the
  // bracketed solve from its last iterate over the whole temperature range.
  const std::optional<double> temperature = flash::bracketedTemperature(
      file.table, pressureAtm, densityMolPerL, solution.temperature,
      lowest * (1.0 - computedLimitTolerance), highest * (1.0 + computedLimitTolerance));
  return pressureDensityState(fluid, pressureMPa, solution.density, temperature, lowest, highest);
}

Result<State> fromDensityTemperature(const Model& model, double densityMolPerL,
                                     double temperatureK) {
  const Fluid& fluid = ModelAccess::loaded(model);
  const coefficients::CoefficientFile& file = fluid.file;
  if (!(densityMolPerL > 0.0)) return positiveDensityError(densityMolPerL);
  if (!std::isfinite(densityMolPerL)) return nonFiniteDensityError(densityMolPerL);
  if (auto dilute = tooDilute(1.0, densityMolPerL, file.constants)) return *dilute;
  if (const domain::RangeCheck check = domain::checkTemperatureRange(temperatureK, file.constants);
      check.fault != domain::RangeFault::none) {
    return rangeError(check, 0.0, temperatureK);
  }
  phase::PressureSolution solution;
  if (fluid.isReference()) {
    // Inside the dome of its own saturated densities a mixture; elsewhere the equation's state.
    solution.coexistence.twoPhase = temperatureK < fluid.criticalTemperature;
    solution.density = densityMolPerL;
    solution.pressure =
        fluid.equation().values(densityMolPerL, temperatureK, eos::Need::pressure).pressure /
        megapascalPerAtmSingle;
  } else {
    solution = phase::pressureFromDensityTemperature(file.table, densityMolPerL, temperatureK);
  }
  if (solution.coexistence.twoPhase) {
    // The console's test takes the saturated densities 1e-4 atm off the saturation pressure, so
    // a vapour or liquid within that of the curve counts as two-phase there; the library takes
    // them on the curve, where the (p, T) entry's states end, and between them the mixture.
    const double saturationMPa = saturationPressureOf(fluid, temperatureK);
    if (auto mixture = densityMixture(
            fluid, densityMolPerL, temperatureK, saturationMPa,
            "density " + number(densityMolPerL) + " mol/L at " + number(temperatureK) + " K")) {
      return *mixture;
    }
    solution = {
        fluid.equation().values(densityMolPerL, temperatureK, eos::Need::pressure).pressure /
            megapascalPerAtmSingle,
        densityMolPerL, phase::Coexistence{}};
  }
  const double pressureMPa = megapascalPerAtmSingle * solution.pressure;
  if (!(pressureMPa > 0.0) || !std::isfinite(pressureMPa)) {
    if (auto beyond = beyondFluid(fluid, densityMolPerL, temperatureK)) return *beyond;
    return computedPressureError(pressureMPa, densityMolPerL, temperatureK, file.constants);
  }
  if (auto dilute = tooDilute(withinLimit(pressureMPa, lowestComputablePressure,
                                          std::numeric_limits<double>::infinity()),
                              densityMolPerL, file.constants)) {
    return *dilute;
  }
  const domain::RangeCheck check = domain::checkStateRange(
      withinLimit(pressureMPa, 0.0, file.constants.highestPressure), temperatureK, file.constants);
  if (check.fault != domain::RangeFault::none) {
    return rangeError(check, pressureMPa, temperatureK);
  }
  if (auto beyond = beyondFluid(fluid, solution.density, temperatureK)) return *beyond;
  if (auto off = offBranch(fluid, pressureMPa, solution.density, temperatureK)) return *off;
  return reportedFluidState(fluid, pressureMPa, solution.density, temperatureK);
}

namespace {

// The saturation temperature of a pressure of the saturated entries' range (MPa), or why none.
// From the saturation pressure of the lowest saturation temperature (2 K, below the console's
// 0.005 MPa) up to the highest saturation pressure.
Result<double> saturationTemperatureAt(const Fluid& fluid, double pressureMPa) {
  const double lowest = saturationPressureOf(fluid, fluid.file.constants.lowestTemperature);
  const double highest = highestSaturationPressureOf(fluid);
  if (!(pressureMPa >= lowest && pressureMPa <= highest)) {
    return makeError(ErrorKind::pressureOutOfRange,
                     "pressure " + number(pressureMPa) + " MPa is outside the saturation range " +
                         number(lowest) + " to " + number(highest) + " MPa",
                     lowest, highest);
  }
  const std::optional<double> t = fluid.saturation.temperatureAt(pressureMPa);
  if (!t) {
    return makeError(ErrorKind::noConvergence,
                     "no saturation temperature found for " + number(pressureMPa) + " MPa");
  }
  return *t;
}

}  // namespace

Result<State> saturatedAtTemperature(const Model& model, double temperatureK, Saturated phase) {
  const Fluid& fluid = ModelAccess::loaded(model);
  const coefficients::CoefficientFile& file = fluid.file;
  if (!isSaturationTemperature(temperatureK, file.constants)) {
    return saturationTemperatureError(temperatureK, file.constants);
  }
  const SaturatedPair pair = saturatedPair(fluid, temperatureK);
  return phase == Saturated::liquid ? pair.liquid : pair.vapour;
}

Result<State> saturatedAtPressure(const Model& model, double pressureMPa, Saturated phase) {
  const Fluid& fluid = ModelAccess::loaded(model);
  const Result<double> t = saturationTemperatureAt(fluid, pressureMPa);
  if (!t) return t.error();
  // The state at the pressure asked for, on the curve itself, as the quality entries give it.
  return mixtureOf(saturatedPair(fluid, *t), phase == Saturated::liquid ? 0.0 : 1.0, pressureMPa);
}

Result<Table> isobar(const Model& model, double pressureMPa, double startTemperatureK,
                     double finalTemperatureK, double temperatureIncrementK) {
  const Fluid& fluid = ModelAccess::loaded(model);
  const coefficients::CoefficientFile& file = fluid.file;
  Result<std::vector<double>> temperatures =
      tableTemperatures(startTemperatureK, finalTemperatureK, temperatureIncrementK);
  if (!temperatures) return temperatures.error();
  if (!(pressureMPa > 0.0)) return positivePressureError(pressureMPa, file.constants);
  if (auto dilute = tooDilute(pressureMPa, 1.0, file.constants)) return *dilute;
  const double pressureAtm = pressureMPa / megapascalPerAtmSingle;
  Table rows;
  rows.reserve(temperatures->size());
  // A row outside the range is its error; the rows inside are computed.
  for (const double t : *temperatures) {
    const domain::RangeCheck check = domain::checkStateRange(pressureMPa, t, file.constants);
    if (check.fault != domain::RangeFault::none) {
      rows.push_back(rangeError(check, pressureMPa, t));
      continue;
    }
    rows.push_back(reportedFluidState(fluid, pressureMPa, fluidPointAt(fluid, pressureAtm, t)));
  }
  return rows;
}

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
  // The first row is the state the saturation dialogue completes; the report then steps
  // along the curve with the shifted pressure in atm as it stands.
  const auto chosen = [phase](SaturatedPair pair) {
    return phase == Saturated::liquid ? pair.liquid : pair.vapour;
  };
  // A row outside the saturation range is its error; the rows inside are computed.
  for (std::size_t i = 0; i < temperatures->size(); ++i) {
    const double t = (*temperatures)[i];
    if (!isSaturationTemperature(t, file.constants)) {
      rows.push_back(saturationTemperatureError(t, file.constants));
      continue;
    }
    if (i == 0) {
      rows.push_back(chosen(saturatedPair(fluid, t)));
      continue;
    }
    const auto at = [&](Saturated side) {
      if (fluid.isReference()) return saturatedState(fluid, t, side);
      return saturatedStateAtShiftedPressure(
          fluid, domain::shiftedSaturationPressure(t, sideOf(side)), t, side);
    };
    rows.push_back(chosen(withLatentHeat(at(Saturated::liquid), at(Saturated::vapour))));
  }
  return rows;
}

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

Result<State> fromDensityInternalEnergy(const Model& model, double densityMolPerL,
                                        double internalEnergyJPerMol) {
  const Fluid& fluid = ModelAccess::loaded(model);
  const coefficients::CoefficientFile& file = fluid.file;
  const coefficients::FluidConstants& limits = file.constants;
  if (!(densityMolPerL > 0.0)) return positiveDensityError(densityMolPerL);
  if (!std::isfinite(densityMolPerL)) return nonFiniteDensityError(densityMolPerL);
  if (auto dilute = tooDilute(1.0, densityMolPerL, limits)) return *dilute;
  if (!std::isfinite(internalEnergyJPerMol)) {
    return makeError(ErrorKind::internalEnergyOutOfRange,
                     valueText(energyInput, internalEnergyJPerMol) + " is not a finite number");
  }
  const double lowest = limits.lowestTemperature, highest = limits.highestTemperature;
  // The single phase on the isochore first: where the (rho, T) entry gives that state back, it
  // is the answer (the internal energy rises with T through the mixtures too, cv > 0).
  const flash::FluidPoint single = flash::temperatureOnIsochore(
      fluid.equation(), densityMolPerL, internalEnergyJPerMol, lowest, highest);
  if (single.found) {
    Result<State> s = fromDensityTemperature(model, densityMolPerL, single.temperature);
    if (s && s->phase != Phase::mixture &&
        flash::reachesTarget(s->internalEnergyJPerMol, internalEnergyJPerMol, s->temperatureK)) {
      return s;
    }
  }
  // Otherwise a mixture, at a saturation temperature: the states of the (rho, T) entry itself
  // up to the highest one, mixtures included, bisected in T.
  struct Found {
    double temperature = 0.0;
    std::optional<Result<State>> state;
  };
  const auto at = [&](double t) {
    Result<State> s = fromDensityTemperature(model, densityMolPerL, t);
    const double e = s ? s->internalEnergyJPerMol : 0.0;
    return flash::RootSample<Found>{t, e - internalEnergyJPerMol, 0.0, s.ok(), {t, s}};
  };
  // Where the density lies inside the dome, only its mixtures: no state of the equation between
  // them is asked for (next to the top of the dome some are not stable).
  const std::optional<std::pair<double, double>> dome = domeTemperatures(fluid, densityMolPerL);
  const flash::RootSample<Found> low = at(dome ? dome->first : lowest),
                                 high =
                                     at(dome ? dome->second : limits.highestSaturationTemperature);
  if (!high.found) return *high.state.state;
  if (high.residual < 0.0 || (low.found && low.residual > 0.0)) {
    const double lowEnergy = low.found ? low.residual + internalEnergyJPerMol : std::nan("");
    const double highEnergy = high.residual + internalEnergyJPerMol;
    return makeError(
        ErrorKind::internalEnergyOutOfRange,
        valueText(energyInput, internalEnergyJPerMol) + " at " + number(densityMolPerL) +
            " mol/L is outside the range " + number(lowEnergy) + " to " + number(highEnergy) +
            " J/mol of its states from " + number(lowest) + " to " + number(highest) + " K",
        lowEnergy, highEnergy);
  }
  flash::RootSample<Found> a = low;
  if (!a.found) {
    a.residual = -std::numeric_limits<double>::infinity();
    a.found = true;
  }
  const flash::RootSample<Found> root = flash::safeguardedRoot(at, a, high, true);
  if (root.state.state && *root.state.state &&
      flash::reachesTarget((*root.state.state)->internalEnergyJPerMol, internalEnergyJPerMol,
                           root.x)) {
    return *root.state.state;
  }
  return makeError(ErrorKind::noConvergence, "no state at " + number(densityMolPerL) +
                                                 " mol/L has the " +
                                                 valueText(energyInput, internalEnergyJPerMol) +
                                                 " (nearest at " + number(root.x) + " K)");
}

Result<State> fromEnthalpyEntropy(const Model& model, double enthalpyJPerMol,
                                  double entropyJPerMolK) {
  const Fluid& fluid = ModelAccess::loaded(model);
  const coefficients::CoefficientFile& file = fluid.file;
  const coefficients::FluidConstants& limits = file.constants;
  if (!std::isfinite(enthalpyJPerMol)) {
    return makeError(ErrorKind::enthalpyOutOfRange,
                     valueText(enthalpyInput, enthalpyJPerMol) + " is not a finite number");
  }
  if (!std::isfinite(entropyJPerMolK)) {
    return makeError(ErrorKind::entropyOutOfRange,
                     valueText(entropyInput, entropyJPerMolK) + " is not a finite number");
  }
  // On an isentrope the enthalpy rises with the pressure, (dh/dp)_s = v: a solve in log p
  // whose every step is a (p, s) state. Where s lies below the isobar's states the pressure
  // is too low for it, above them too high.
  struct Found {
    std::optional<Result<State>> state;
  };
  const double lowLog = std::log(lowestComputablePressure);
  const double highLog = std::log(limits.highestPressure);
  const auto at = [&](double logPressure) {
    // The range's own ends exactly, not their logarithms' round trips.
    const double p = logPressure == highLog  ? limits.highestPressure
                     : logPressure == lowLog ? lowestComputablePressure
                                             : std::exp(logPressure);
    Result<State> s = pressureCaloricState(fluid, p, entropyJPerMolK, entropyInput);
    flash::RootSample<Found> sample{logPressure, 0.0, 0.0, true, {s}};
    if (s) {
      sample.residual = s->enthalpyJPerMol - enthalpyJPerMol;
      // J/mol per unit of log p: p v, with v in L/mol and p in MPa (1000 J per MPa L).
      sample.slope = 1000.0 * p / s->densityMolPerL;
    } else if (s.error().kind == ErrorKind::entropyOutOfRange) {
      // Below the isobar's states: the isentrope lies below 2 K there (too low a pressure) or,
      // where the isobar starts at the melting line, in the solid (too high a pressure).
      const bool entropyBelow = entropyJPerMolK < s.error().lowerLimit;
      const bool melting = lowestTemperatureAt(p, limits) > limits.lowestTemperature;
      sample.residual =
          (entropyBelow && !melting ? -1.0 : 1.0) * std::numeric_limits<double>::infinity();
    } else {
      sample.found = false;
    }
    return sample;
  };
  const auto atEnd = [&](const flash::RootSample<Found>& end) {
    return end.state.state && *end.state.state &&
           flash::reachesTarget((*end.state.state)->enthalpyJPerMol, enthalpyJPerMol,
                                (*end.state.state)->temperatureK);
  };
  const flash::RootSample<Found> high = at(highLog);
  if (!high.found) return *high.state.state;
  if (atEnd(high)) return *high.state.state;
  if (high.residual < 0.0) {
    return makeError(ErrorKind::enthalpyOutOfRange,
                     valueText(enthalpyInput, enthalpyJPerMol) + " is above " +
                         number(enthalpyJPerMol + high.residual) + " J/mol, that of the " +
                         valueText(entropyInput, entropyJPerMolK) + " at " +
                         number(limits.highestPressure) + " MPa",
                     std::nan(""), enthalpyJPerMol + high.residual);
  }
  const flash::RootSample<Found> low = at(lowLog);
  if (atEnd(low)) return *low.state.state;
  if (low.found && low.residual > 0.0) {
    return makeError(ErrorKind::enthalpyOutOfRange,
                     valueText(enthalpyInput, enthalpyJPerMol) + " is below " +
                         number(enthalpyJPerMol + low.residual) + " J/mol, that of the " +
                         valueText(entropyInput, entropyJPerMolK) + " at " +
                         number(lowestComputablePressure) + " MPa",
                     enthalpyJPerMol + low.residual);
  }
  flash::RootSample<Found> a = low;
  if (!a.found) {
    a.found = true;
    a.residual = -std::numeric_limits<double>::infinity();
  }
  // The first pressure from the ideal gas through a nearly ideal state at 300 K: T from h with
  // cp = 5/2 R, then p from s.
  const double referenceDensity = 1e-6, referenceTemperature = 300.0;
  const eos::StateValues reference =
      fluid.equation().values(referenceDensity, referenceTemperature);
  const double r = constants::gasConstant * eos::heatCapacityJoulesPerLiterAtm;
  const double t =
      std::clamp(referenceTemperature + (enthalpyJPerMol - reference.enthalpy) / (2.5 * r),
                 limits.lowestTemperature, limits.highestTemperature);
  const double start =
      std::log(reference.pressure) +
      (2.5 * r * std::log(t / referenceTemperature) - (entropyJPerMolK - reference.entropy)) / r;
  // First Newton's steps in (rho, T) on both targets from that state; a state they reach is the
  // answer where the (p, T) entry gives it back with both values (the same branch).
  const double startPressure = std::exp(std::clamp(start, lowLog + 1.0, highLog - 1e-9));
  const flash::FluidPoint newton = flash::stateFromEnthalpyEntropy(
      fluid.equation(), enthalpyJPerMol, entropyJPerMolK,
      fluidPointAt(fluid, startPressure / megapascalPerAtmSingle, t), limits.lowestTemperature,
      limits.highestTemperature);
  if (newton.found && newton.values.pressure > 0.0 &&
      newton.values.pressure <= limits.highestPressure) {
    Result<State> s = fromPressureTemperature(model, newton.values.pressure, newton.temperature);
    if (s && s->phase != Phase::mixture &&
        flash::reachesTarget(s->enthalpyJPerMol, enthalpyJPerMol, s->temperatureK) &&
        std::abs(s->entropyJPerMolK - entropyJPerMolK) <= 1e-10 * 8.314) {
      return s;
    }
  }
  const flash::RootSample<Found> root =
      flash::safeguardedRoot(at, a, high, false, std::clamp(start, lowLog + 1.0, highLog - 1e-9));
  if (root.state.state && *root.state.state &&
      flash::reachesTarget((*root.state.state)->enthalpyJPerMol, enthalpyJPerMol,
                           (*root.state.state)->temperatureK)) {
    return *root.state.state;
  }
  if (root.state.state && !*root.state.state) return *root.state.state;
  return makeError(ErrorKind::noConvergence,
                   "no state has the " + valueText(enthalpyInput, enthalpyJPerMol) + " and the " +
                       valueText(entropyInput, entropyJPerMolK));
}

Result<State> fromPressureQuality(const Model& model, double pressureMPa, double quality) {
  const Fluid& fluid = ModelAccess::loaded(model);
  if (auto fault = qualityInputError(quality)) return *fault;
  const Result<double> t = saturationTemperatureAt(fluid, pressureMPa);
  if (!t) return t.error();
  return mixtureAt(fluid, *t, quality, pressureMPa);
}

Result<State> fromTemperatureQuality(const Model& model, double temperatureK, double quality) {
  const Fluid& fluid = ModelAccess::loaded(model);
  const coefficients::CoefficientFile& file = fluid.file;
  if (auto fault = qualityInputError(quality)) return *fault;
  if (!isSaturationTemperature(temperatureK, file.constants)) {
    return saturationTemperatureError(temperatureK, file.constants);
  }
  return mixtureAt(fluid, temperatureK, quality, saturationPressureOf(fluid, temperatureK));
}

Result<double> saturationPressure(const Model& model, double temperatureK) {
  const coefficients::CoefficientFile& file = coefficientsOf(model);
  if (!isSaturationTemperature(temperatureK, file.constants)) {
    return saturationTemperatureError(temperatureK, file.constants);
  }
  return saturationPressureOf(ModelAccess::loaded(model), temperatureK);
}

Result<Table> isotherm(const Model& model, double temperatureK, double startPressureMPa,
                       double finalPressureMPa, double pressureIncrementMPa) {
  if (!(std::isfinite(pressureIncrementMPa) && pressureIncrementMPa > 0.0)) {
    return makeError(ErrorKind::invalidTable, "pressure increment " + number(pressureIncrementMPa) +
                                                  " MPa is not finite and above 0 MPa");
  }
  std::vector<double> pressures{startPressureMPa};
  const double last = finalPressureMPa * (1.0 + 1e-9);
  for (double p = startPressureMPa + pressureIncrementMPa; !(p > last); p += pressureIncrementMPa) {
    if (pressures.size() == maxTableRows) {
      return makeError(ErrorKind::invalidTable,
                       "the table would have more than " + std::to_string(maxTableRows) + " rows",
                       1.0, static_cast<double>(maxTableRows));
    }
    pressures.push_back(p);
  }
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
