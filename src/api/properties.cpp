// The programming interface: the console's entry paths to a state, without the console.

#include "helium/properties.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <optional>
#include <system_error>

#include "coefficients/coefficients.hpp"
#include "constants/constants.hpp"
#include "curves/saturation.hpp"
#include "domain/range.hpp"
#include "domain/saturation_entry.hpp"
#include "eos/eos.hpp"
#include "flash/polish.hpp"
#include "helium/units.hpp"
#include "model_access.hpp"
#include "phase/solvers.hpp"
#include "recordio/io_error.hpp"
#include "transport/state_properties.hpp"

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
using domain::units::megapascalPerAtmSingle;

std::string number(double x) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x);
  return ec == std::errc{} ? std::string(buffer, end) : std::string("?");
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

Error twoPhaseError(const phase::Coexistence& coexistence) {
  return makeError(ErrorKind::twoPhase,
                   "two-phase: the density lies between the saturated vapour (" +
                       number(coexistence.vaporDensity) + " mol/L) and the saturated liquid (" +
                       number(coexistence.liquidDensity) + " mol/L)",
                   coexistence.vaporDensity, coexistence.liquidDensity);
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
std::optional<Error> beyondFluid(const coefficients::CoefficientFile& file, double densityMolPerL,
                                 double temperatureK) {
  const double densest = flash::densestFluidDensity(
      file.table, temperatureK, file.constants.highestPressure / megapascalPerAtmSingle);
  if (densest > 0.0 && densityMolPerL > densest * (1.0 + computedLimitTolerance)) {
    return beyondFluidError(densityMolPerL, temperatureK, densest);
  }
  return std::nullopt;
}

Error noDensityError(double pressureMPa, double temperatureK) {
  return makeError(ErrorKind::noConvergence, "no fluid density found at " + number(pressureMPa) +
                                                 " MPa and " + number(temperatureK) + " K");
}

// The console's density at (p, T), polished until the equation gives back p; where the console
// finds none, the dilute gas's (0 where that is none either).
double densityAt(const coefficients::CoeffTable& table, double pressureAtm, double temperature) {
  const double console = phase::densityFromPressureTemperature(table, pressureAtm, temperature);
  if (!(console > 0.0)) return flash::dilutedGasDensity(table, pressureAtm, temperature);
  return flash::polishedDensity(table, pressureAtm, temperature, console);
}

Phase fluidPhase(double temperatureK, double densityMolPerL) {
  if (temperatureK >= constants::criticalTemperature) return Phase::supercritical;
  return densityMolPerL > constants::criticalDensity ? Phase::liquid : Phase::vapour;
}

// A state of the equation that no fluid can have: its pressure falls as the density rises, or a
// heat capacity or the sound speed is not positive.
std::optional<Error> unstable(const coefficients::CoeffTable& table, const State& s) {
  const double slope = flash::composedPressureDensitySlope(table, s.densityMolPerL, s.temperatureK);
  if (slope > 0.0 && s.isochoricHeatCapacityJPerMolK > 0.0 &&
      s.isobaricHeatCapacityJPerMolK > 0.0 && s.soundSpeedMPerS > 0.0) {
    return std::nullopt;
  }
  return makeError(ErrorKind::mechanicallyUnstable,
                   "the equation of state is not stable at " + number(s.densityMolPerL) +
                       " mol/L and " + number(s.temperatureK) + " K: (dP/drho)_T " + number(slope) +
                       " atm L/mol, cv " + number(s.isochoricHeatCapacityJPerMolK) + ", cp " +
                       number(s.isobaricHeatCapacityJPerMolK) + " J/(mol K)");
}

// One line of the property report: the same properties from the same arguments.
// `pressureMPa` is what the dialogue hands to the report, which works in atm from it.
State reportedState(const coefficients::CoeffTable& table, double reportPressureAtm, double density,
                    double temperature, Phase phase) {
  const transport::StateProperties p = transport::statePropertiesAt(table, density, temperature);
  State s;
  s.enthalpyJPerMol = p.caloric.enthalpy;
  s.internalEnergyJPerMol =
      domain::units::internalEnergy(s.enthalpyJPerMol, reportPressureAtm, density);
  s.entropyJPerMolK = p.caloric.entropy;
  s.soundSpeedMPerS = p.caloric.soundSpeed;
  s.isobaricHeatCapacityJPerMolK = p.caloric.isobaricHeatCapacity;
  s.isochoricHeatCapacityJPerMolK = p.caloric.isochoricHeatCapacity;
  s.viscosityPaS = domain::units::pascalSecondsFromMicropoise(p.viscosity);
  s.thermalConductivityWPerMK =
      domain::units::wattsPerMetreKelvinFromWorkingUnit(p.thermalConductivity);
  s.dielectricConstant = p.dielectricConstant;
  s.pressureMPa = reportPressureAtm * megapascalPerAtmSingle;
  s.temperatureK = temperature;
  s.densityMolPerL = density;
  s.phase = phase;
  return s;
}

Result<State> stableState(const coefficients::CoeffTable& table, State s) {
  if (auto fault = unstable(table, s)) return *fault;
  return s;
}

Result<State> reportedFluidState(const coefficients::CoeffTable& table, double pressureMPa,
                                 double density, double temperature) {
  const double reportPressureAtm = pressureMPa / megapascalPerAtmSingle;
  if (!(density > 0.0)) return noDensityError(pressureMPa, temperature);
  return stableState(table, reportedState(table, reportPressureAtm, density, temperature,
                                          fluidPhase(temperature, density)));
}

domain::SaturatedSide sideOf(Saturated phase) {
  return phase == Saturated::liquid ? domain::SaturatedSide::liquid : domain::SaturatedSide::vapour;
}
Phase saturatedPhase(Saturated phase) {
  return phase == Saturated::liquid ? Phase::saturatedLiquid : Phase::saturatedVapour;
}

Result<State> saturatedStateAtShiftedPressure(const coefficients::CoeffTable& table,
                                              double pressureAtm, double temperature,
                                              Saturated phase) {
  const double density = densityAt(table, pressureAtm, temperature);
  if (!(density > 0.0)) {
    return noDensityError(pressureAtm * megapascalPerAtmSingle, temperature);
  }
  return stableState(
      table, reportedState(table, pressureAtm, density, temperature, saturatedPhase(phase)));
}

// The saturated state at `temperature` as the saturation dialogue completes it: the shifted
// saturation pressure goes to the report in MPa, which takes it back to atm.
Result<State> saturatedState(const coefficients::CoeffTable& table, double temperature,
                             Saturated phase) {
  const double pressureAtm = domain::shiftedSaturationPressure(temperature, sideOf(phase));
  const double density = densityAt(table, pressureAtm, temperature);
  const double pressureMPa = megapascalPerAtmSingle * pressureAtm;
  if (!(density > 0.0)) return noDensityError(pressureMPa, temperature);
  return stableState(table, reportedState(table, pressureMPa / megapascalPerAtmSingle, density,
                                          temperature, saturatedPhase(phase)));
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
  }
  return "unknown";
}

Result<Model> Model::fromFile(const std::filesystem::path& path) {
  try {
    return Model(std::make_shared<const Model::Loaded>(
        Model::Loaded{coefficients::loadCoefficientsFromPath(path)}));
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
  return {c.highestTemperature,           c.lowestTemperature,      c.highestPressure,
          c.highestSaturationTemperature, lowestSaturationPressure, c.highestSaturationPressure};
}

Result<State> fromPressureTemperature(const Model& model, double pressureMPa, double temperatureK) {
  const coefficients::CoefficientFile& file = coefficientsOf(model);
  if (!(pressureMPa > 0.0)) return positivePressureError(pressureMPa, file.constants);
  if (auto dilute = tooDilute(pressureMPa, 1.0, file.constants)) return *dilute;
  const double pressureAtm = pressureMPa / megapascalPerAtmSingle;
  const domain::RangeCheck check =
      domain::checkStateRange(pressureMPa, temperatureK, file.constants);
  if (check.fault != domain::RangeFault::none) {
    return rangeError(check, pressureMPa, temperatureK);
  }
  const double density = densityAt(file.table, pressureAtm, temperatureK);
  return reportedFluidState(file.table, pressureMPa, density, temperatureK);
}

Result<State> fromPressureDensity(const Model& model, double pressureMPa, double densityMolPerL) {
  const coefficients::CoefficientFile& file = coefficientsOf(model);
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
    return twoPhaseError(solution.coexistence);
  }
  // The console's iterate, finished to the last double; where its steps did not converge, the
  // bracketed solve from its last iterate over the whole temperature range.
  const std::optional<double> temperature = flash::bracketedTemperature(
      file.table, pressureAtm, densityMolPerL, solution.temperature,
      lowest * (1.0 - computedLimitTolerance), highest * (1.0 + computedLimitTolerance));
  if (!temperature) {
    return makeError(ErrorKind::noConvergence,
                     "no temperature found for " + number(pressureMPa) + " MPa and " +
                         number(densityMolPerL) + " mol/L within " + number(lowest) + " to " +
                         number(highest) + " K",
                     lowest, highest);
  }
  const domain::RangeCheck check = domain::checkStateRange(
      pressureMPa, withinLimit(*temperature, lowest, highest), file.constants);
  if (check.fault != domain::RangeFault::none) {
    return rangeError(check, pressureMPa, *temperature);
  }
  if (auto beyond = beyondFluid(file, solution.density, *temperature)) return *beyond;
  return reportedFluidState(file.table, pressureMPa, solution.density, *temperature);
}

Result<State> fromDensityTemperature(const Model& model, double densityMolPerL,
                                     double temperatureK) {
  const coefficients::CoefficientFile& file = coefficientsOf(model);
  if (!(densityMolPerL > 0.0)) return positiveDensityError(densityMolPerL);
  if (!std::isfinite(densityMolPerL)) return nonFiniteDensityError(densityMolPerL);
  if (auto dilute = tooDilute(1.0, densityMolPerL, file.constants)) return *dilute;
  if (const domain::RangeCheck check = domain::checkTemperatureRange(temperatureK, file.constants);
      check.fault != domain::RangeFault::none) {
    return rangeError(check, 0.0, temperatureK);
  }
  phase::PressureSolution solution =
      phase::pressureFromDensityTemperature(file.table, densityMolPerL, temperatureK);
  if (solution.coexistence.twoPhase) {
    // The console's test takes the saturated densities 1e-4 atm off the saturation pressure, so
    // a vapour or liquid within that of the curve counts as two-phase there; the library takes
    // them on the curve, where the (p, T) entry's states end.
    const flash::SaturatedDensities exact = flash::saturatedDensities(file.table, temperatureK);
    if (exact.vapor > 0.0 && exact.liquid > exact.vapor) {
      solution.coexistence.vaporDensity = exact.vapor;
      solution.coexistence.liquidDensity = exact.liquid;
      if (!(densityMolPerL > exact.vapor && densityMolPerL < exact.liquid)) {
        solution = {eos::equationOfState(file.table, densityMolPerL, temperatureK, eos::Pressure),
                    densityMolPerL, phase::Coexistence{}};
      }
    }
  }
  const double pressureMPa = megapascalPerAtmSingle * solution.pressure;
  if (!(pressureMPa > 0.0) || !std::isfinite(pressureMPa)) {
    if (auto beyond = beyondFluid(file, densityMolPerL, temperatureK)) return *beyond;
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
  if (solution.coexistence.twoPhase) return twoPhaseError(solution.coexistence);
  if (auto beyond = beyondFluid(file, solution.density, temperatureK)) return *beyond;
  return reportedFluidState(file.table, pressureMPa, solution.density, temperatureK);
}

Result<State> saturatedAtTemperature(const Model& model, double temperatureK, Saturated phase) {
  const coefficients::CoefficientFile& file = coefficientsOf(model);
  if (!isSaturationTemperature(temperatureK, file.constants)) {
    return saturationTemperatureError(temperatureK, file.constants);
  }
  return saturatedState(file.table, temperatureK, phase);
}

Result<State> saturatedAtPressure(const Model& model, double pressureMPa, Saturated phase) {
  const coefficients::CoefficientFile& file = coefficientsOf(model);
  const double highest = file.constants.highestSaturationPressure;
  if (!(pressureMPa >= lowestSaturationPressure && pressureMPa <= highest)) {
    return makeError(ErrorKind::pressureOutOfRange,
                     "pressure " + number(pressureMPa) + " MPa is outside the saturation range " +
                         number(lowestSaturationPressure) + " to " + number(highest) + " MPa",
                     lowestSaturationPressure, highest);
  }
  const curves::SaturationTemperature t =
      curves::saturationTemperature(pressureMPa / megapascalPerAtmSingle);
  if (!t.converged) {
    return makeError(ErrorKind::noConvergence,
                     "no saturation temperature found for " + number(pressureMPa) + " MPa");
  }
  return saturatedState(file.table, t.temperature, phase);
}

Result<Table> isobar(const Model& model, double pressureMPa, double startTemperatureK,
                     double finalTemperatureK, double temperatureIncrementK) {
  const coefficients::CoefficientFile& file = coefficientsOf(model);
  Result<std::vector<double>> temperatures =
      tableTemperatures(startTemperatureK, finalTemperatureK, temperatureIncrementK);
  if (!temperatures) return temperatures.error();
  if (!(pressureMPa > 0.0)) return positivePressureError(pressureMPa, file.constants);
  if (auto dilute = tooDilute(pressureMPa, 1.0, file.constants)) return *dilute;
  for (const double end : {startTemperatureK, finalTemperatureK}) {
    const domain::RangeCheck check = domain::checkStateRange(pressureMPa, end, file.constants);
    if (check.fault != domain::RangeFault::none) return rangeError(check, pressureMPa, end);
  }
  const double pressureAtm = pressureMPa / megapascalPerAtmSingle;
  Table rows;
  rows.reserve(temperatures->size());
  for (const double t : *temperatures) {
    rows.push_back(
        reportedFluidState(file.table, pressureMPa, densityAt(file.table, pressureAtm, t), t));
  }
  return rows;
}

Result<Table> saturationTable(const Model& model, double startTemperatureK,
                              double finalTemperatureK, double temperatureIncrementK,
                              Saturated phase) {
  const coefficients::CoefficientFile& file = coefficientsOf(model);
  Result<std::vector<double>> temperatures =
      tableTemperatures(startTemperatureK, finalTemperatureK, temperatureIncrementK);
  if (!temperatures) return temperatures.error();
  for (const double end : {startTemperatureK, finalTemperatureK}) {
    if (!isSaturationTemperature(end, file.constants)) {
      return saturationTemperatureError(end, file.constants);
    }
  }
  Table rows;
  rows.reserve(temperatures->size());
  // The first row is the state the saturation dialogue completes; the report then steps
  // along the curve with the shifted pressure in atm as it stands.
  rows.push_back(saturatedState(file.table, startTemperatureK, phase));
  for (std::size_t i = 1; i < temperatures->size(); ++i) {
    const double t = (*temperatures)[i];
    const double pressureAtm = domain::shiftedSaturationPressure(t, sideOf(phase));
    rows.push_back(saturatedStateAtShiftedPressure(file.table, pressureAtm, t, phase));
  }
  return rows;
}

const char* versionString() {
  return HELIUM_VERSION;
}

}  // namespace helium
