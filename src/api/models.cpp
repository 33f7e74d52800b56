// A Model: its coefficient file loaded and located, its kind's model made, and what it tells of
// itself; the names of error kinds and phases.

#include <cstdlib>
#include <exception>
#include <limits>
#include <system_error>

#include "assembly.hpp"
#include "helium/properties.hpp"
#include "helium/units.hpp"
#include "messages.hpp"
#include "model_access.hpp"
#include "models/file/file_model.hpp"
#include "models/reference/reference_model.hpp"
#include "recordio/io_error.hpp"

#ifndef HELIUM_VERSION
// Used only when the build defines no HELIUM_VERSION, so that versionString() still has text to
// return.
#define HELIUM_VERSION "unknown"
#endif
#ifndef HELIUM_INSTALLED_COF
// A bare relative name: unless the build defines a path, the configured candidate is looked up in
// the process's current directory.
#define HELIUM_INSTALLED_COF "HELIUM.COF"
#endif

namespace helium {

using units::megapascalPerAtmSingle;

// The names are string literals, so a caller may keep the pointer for the life of the program. The
// switch has no default, which lets a compiler that checks enum switches report a kind added
// without a name.
const char* errorKindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::pressureOutOfRange:
      return "pressure out of range";
    case ErrorKind::temperatureOutOfRange:
      return "temperature out of range";
    case ErrorKind::solid:
      return "solid";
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
    case ErrorKind::superfluid:
      return "superfluid";
  }
  // Reached only by a value that is none of the kinds above.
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
    case Phase::superfluid:
      return "superfluid";
    case Phase::saturatedSuperfluid:
      return "saturated superfluid";
  }
  return "unknown";
}

// Turns the exceptions of loading and of making the model into an Error of kind coefficientFile,
// so callers test the Result and need no try block of their own.
Result<Model> Model::fromFile(const std::filesystem::path& path) {
  try {
    coefficients::CoefficientFile file = coefficients::loadCoefficientsFromPath(path);
    // The model is made while `file` is still whole; the return below moves `file` into Loaded, so
    // nothing may read it after that.
    auto model = models::coefficientFileModel(file);
    return Model(
        std::make_shared<const Loaded>(Loaded{std::move(file), std::move(model), ModelKind::file}));
  } catch (const recordio::IoError& e) {
    // This handler comes before the general one because only an IoError carries the class and code
    // that are copied into the Error below.
    Error error =
        messages::makeError(ErrorKind::coefficientFile, "cannot load the coefficient file " +
                                                            path.string() + ": failed " + e.where);
    error.errorClass = e.errorClass;
    error.errorCode = e.code;
    return error;
  } catch (const std::exception& e) {
    return messages::makeError(ErrorKind::coefficientFile, "cannot load the coefficient file " +
                                                               path.string() + ": " + e.what());
  }
}

// Tries the candidates in their order of precedence and loads the first that exists. A file that
// exists but does not load ends the search with its error; later candidates are not tried in its
// place.
Result<Model> Model::standard(const std::filesystem::path& packageFile) {
  const std::vector<CoefficientFileCandidate> candidates =
      standardCoefficientFileCandidates(packageFile);
  std::string tried;
  for (const CoefficientFileCandidate& candidate : candidates) {
    const char* source = coefficientFileSourceName(candidate.source);
    // HELIUM_COF is what the user asked for: if it does not load, that is the answer, so a
    // mistyped path never quietly gives another file.
    std::error_code ignored;
    // The overload with an error code does not throw: a path that cannot be examined counts as not
    // existing and joins the `tried` list.
    if (candidate.source == CoefficientFileSource::environment ||
        std::filesystem::exists(candidate.path, ignored)) {
      Result<Model> model = fromFile(candidate.path);
      if (!model) {
        Error error = model.error();
        // Puts the source before the message, as in "HELIUM_COF: cannot load the coefficient file
        // ...", so the user sees which setting chose the path.
        error.message = std::string(source) + ": " + error.message;
        return error;
      }
      return model;
    }
    tried += (tried.empty() ? "" : ", ") + candidate.path.string() + " (" + source + ")";
  }
  // An environment candidate returns inside the loop whether it loads or not, so this point is
  // reached only when HELIUM_COF was unset or empty; hence the advice to set it.
  return messages::makeError(
      ErrorKind::coefficientFile,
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

// The order of the push_backs is the order of precedence that standard() follows: environment,
// package, executable, configured. Existence is not checked here.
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
  // /proc/self/exe is the Linux link to the running program. Where it cannot be read, `failed` is
  // set and this candidate is left out.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (!failed && program.has_parent_path()) {
    // Two parents up and down again: /opt/he/bin/prog gives /opt/he/share/helium/HELIUM.COF.
    candidates.push_back({CoefficientFileSource::executable,
                          program.parent_path().parent_path() / "share" / "helium" / "HELIUM.COF"});
  }
  // Added without a condition, so the list has at least one entry.
  candidates.push_back({CoefficientFileSource::configured, installedCoefficientFile()});
  return candidates;
}

Model::Model(std::shared_ptr<const Loaded> loaded) : loaded_(std::move(loaded)) {}

// The values are matched to FluidLimits by position, so their order must follow its fields. The
// first four come from the file's constants, the saturation bounds from the model in use, which
// may be the reference one.
FluidLimits Model::limits() const {
  const coefficients::FluidConstants& c = loaded_->file.constants;
  return {c.highestTemperature,
          c.lowestTemperature,
          c.highestPressure,
          c.highestSaturationTemperature,
          loaded_->model->lowestSaturationPressure(),
          loaded_->model->highestSaturationPressure(),
          loaded_->model->lowestSaturationTemperature()};
}

double Model::molarMassGPerMol() const {
  return loaded_->model->conventions().molarMass;
}

FixedPoint Model::criticalPoint() const {
  const models::FluidModel& m = *loaded_->model;
  return {m.criticalTemperature(), m.criticalPressure(), m.criticalDensity()};
}

FixedPoint Model::lambdaPoint() const {
  // The reference equation's lambda point is the ITS-90 one; the program's curve changes its
  // coefficient set at its own.
  const double t = loaded_->model->conventions().lambdaTemperature;
  // If the saturated liquid cannot be given, the density becomes NaN, while the temperature and
  // pressure are still returned.
  const Result<State> liquid = assembly::saturatedState(*loaded_, t, Saturated::liquid);
  return {t, loaded_->model->saturationPressure(t),
          liquid ? liquid->densityMolPerL : std::numeric_limits<double>::quiet_NaN()};
}

bool Model::isReference() const {
  return loaded_->isReference();
}

ModelKind Model::kind() const {
  return loaded_->kind;
}

// An empty path means the standard search, for either kind.
Result<Model> Model::ofKind(ModelKind kind, const std::filesystem::path& coefficientFile) {
  if (kind == ModelKind::reference) return reference(coefficientFile);
  return coefficientFile.empty() ? standard() : fromFile(coefficientFile);
}

// The reference model needs a coefficient file too, for the range constants, the transport
// equation and the matching state below, so a failure to load one is returned as this model's
// failure.
Result<Model> Model::reference(const std::filesystem::path& coefficientFile) {
  Result<Model> file = coefficientFile.empty() ? standard() : fromFile(coefficientFile);
  if (!file) return file.error();
  // A reference into `file`, which must outlive its uses here; the new Loaded takes a copy.
  const coefficients::CoefficientFile& coefficients = file->loaded_->file;
  // h and s equal the file equation's in the dilute gas at 300 K and one atmosphere, so that a
  // change of model moves them by what the equations differ in, not by their zeros.
  const solvers::FluidPoint ours = models::coefficientFileGasState(
      coefficients.table,
      (models::matchingPressure / megapascalPerAtmSingle) * megapascalPerAtmSingle,
      models::matchingTemperature);
  // The gas state above is evaluated at the pressure divided and multiplied by the same factor,
  // which can change its last digit; the match itself carries matchingPressure unrounded.
  const models::MatchingState match{models::matchingPressure, models::matchingTemperature,
                                    ours.values.enthalpy, ours.values.entropy};
  return Model(std::make_shared<const Loaded>(Loaded{
      coefficients, models::referenceModel(coefficients.constants, match), ModelKind::reference}));
}

const char* versionString() {
  return HELIUM_VERSION;
}

}  // namespace helium
