// The page's bindings: the public interface (helium/properties.hpp, helium/units.hpp) and the
// console seam (recordio/console.hpp, dialogue::runDialogue), as embind functions that take
// and give plain JavaScript values. Columns are converted as helium-props converts them, and
// CSV rows are written as its --format csv writes them, so the page's numbers and files are
// the command's.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "coefficients/coefficients.hpp"
#include "dialogue/dialogue.hpp"
#include "helium/properties.hpp"
#include "helium/units.hpp"
#include "recordio/console.hpp"
#include "recordio/numbers.hpp"

namespace {

using emscripten::val;
namespace units = helium::units;

constexpr std::size_t columnCount = 12;
using Columns = std::array<double, columnCount>;

enum class UnitSystem { metric, engineering };

UnitSystem unitSystemOf(const std::string& name) {
  return name == "engineering" ? UnitSystem::engineering : UnitSystem::metric;
}

// P, T, DEN, E, H, S, CV, CP, SOUND, VISC, COND, DIEL: MPa, K, mol/L, J/mol, J/(mol K), m/s,
// uPa s, mW/(m K); or psia, F, lb/ft3, BTU/lb, BTU/(lb F), ft/s, 1e-5 lb/(ft s), BTU/(ft hr F).
Columns columnsOf(const helium::State& s, UnitSystem system) {
  const double micropoise = units::micropoiseFromPascalSeconds(s.viscosityPaS);
  const double conductivity =
      units::workingUnitFromWattsPerMetreKelvin(s.thermalConductivityWPerMK);
  if (system == UnitSystem::metric) {
    return {s.pressureMPa,
            s.temperatureK,
            s.densityMolPerL,
            s.internalEnergyJPerMol,
            s.enthalpyJPerMol,
            s.entropyJPerMolK,
            s.isochoricHeatCapacityJPerMolK,
            s.isobaricHeatCapacityJPerMolK,
            s.soundSpeedMPerS,
            micropoise * 0.1,
            conductivity * 100.0,
            s.dielectricConstant};
  }
  const double mass = units::molarMassSingle;
  const double energyFactor = mass * units::joulePerGramPerBtuPerPound;
  const double entropyFactor = mass * units::joulePerGramKelvinPerBtuPerPoundF;
  return {s.pressureMPa / units::megapascalPerAtmSingle * units::psiaPerAtm,
          units::fahrenheitColumnFromKelvin(s.temperatureK),
          s.densityMolPerL * mass / units::poundPerCubicFootInMolarUnits,
          s.internalEnergyJPerMol / energyFactor,
          s.enthalpyJPerMol / energyFactor,
          s.entropyJPerMolK / entropyFactor,
          s.isochoricHeatCapacityJPerMolK / entropyFactor,
          s.isobaricHeatCapacityJPerMolK / entropyFactor,
          s.soundSpeedMPerS * units::feetPerMetre,
          micropoise * units::viscosityMicropoiseToEngineering,
          conductivity * 100.0 * units::conductivityToEngineering,
          s.dielectricConstant};
}

// The inputs in the library's units from the page's, converted as helium-props converts them.
double pressureMPa(double x, UnitSystem system) {
  return system == UnitSystem::metric ? x : units::megapascalFromPsiaSinglePoint(x);
}
double temperatureK(double x, UnitSystem system) {
  return system == UnitSystem::metric ? x : units::kelvinFromFahrenheit(x);
}
double densityMolPerL(double x, UnitSystem system) {
  return system == UnitSystem::metric ? x : units::molPerLiterFromPoundPerCubicFoot(x);
}
double energyJPerMol(double x, UnitSystem system) {
  return system == UnitSystem::metric ? x : units::joulePerMolFromBtuPerPound(x);
}
double entropyJPerMolK(double x, UnitSystem system) {
  return system == UnitSystem::metric ? x : units::joulePerMolKelvinFromBtuPerPoundF(x);
}
// A temperature step: a difference, so no offset.
double temperatureStepK(double x, UnitSystem system) {
  return system == UnitSystem::metric ? x : units::kelvinDifferenceFromFahrenheit(x);
}

std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string csvRow(const Columns& values, const std::string& phase, const std::string& error) {
  std::string text;
  for (const double x : values)
    text += (std::isnan(x) ? "" : helium::recordio::shortestText(x)) + ',';
  return text + csvField(phase) + ',' + csvField(error) + '\n';
}

val errorValue(const helium::Error& error) {
  val e = val::object();
  e.set("kind", std::string(helium::errorKindName(error.kind)));
  e.set("message", error.message);
  e.set("lowerLimit", error.lowerLimit);
  e.set("upperLimit", error.upperLimit);
  return e;
}

// One loaded model for the page's whole life: the shipped file embedded at /HELIUM.COF.
const helium::Model& model() {
  static const helium::Model loaded = *helium::Model::fromFile("/HELIUM.COF");
  return loaded;
}

std::optional<helium::Saturated> saturatedOf(const std::string& side) {
  if (side == "liquid") return helium::Saturated::liquid;
  if (side == "vapour") return helium::Saturated::vapour;
  return std::nullopt;
}

// entry: "pT", "pd", "dT", "ph", "ps", "pe", "de", "hs", "px", "Tx", "satT", "satp"; a and b in
// the page's units (for satT and satp only a; a quality has none), side "liquid" or "vapour"
// for the saturation entries.
helium::Result<helium::State> stateOf(const std::string& entry, double a, double b,
                                      const std::string& side, UnitSystem system) {
  const helium::Model& m = model();
  const auto saturated = saturatedOf(side).value_or(helium::Saturated::liquid);
  if (entry == "pd") {
    return helium::fromPressureDensity(m, pressureMPa(a, system), densityMolPerL(b, system));
  }
  if (entry == "dT") {
    return helium::fromDensityTemperature(m, densityMolPerL(a, system), temperatureK(b, system));
  }
  if (entry == "ph") {
    return helium::fromPressureEnthalpy(m, pressureMPa(a, system), energyJPerMol(b, system));
  }
  if (entry == "ps") {
    return helium::fromPressureEntropy(m, pressureMPa(a, system), entropyJPerMolK(b, system));
  }
  if (entry == "pe") {
    return helium::fromPressureInternalEnergy(m, pressureMPa(a, system), energyJPerMol(b, system));
  }
  if (entry == "de") {
    return helium::fromDensityInternalEnergy(m, densityMolPerL(a, system),
                                             energyJPerMol(b, system));
  }
  if (entry == "hs") {
    return helium::fromEnthalpyEntropy(m, energyJPerMol(a, system), entropyJPerMolK(b, system));
  }
  if (entry == "px") return helium::fromPressureQuality(m, pressureMPa(a, system), b);
  if (entry == "Tx") return helium::fromTemperatureQuality(m, temperatureK(a, system), b);
  if (entry == "satT") return helium::saturatedAtTemperature(m, temperatureK(a, system), saturated);
  if (entry == "satp") return helium::saturatedAtPressure(m, pressureMPa(a, system), saturated);
  return helium::fromPressureTemperature(m, pressureMPa(a, system), temperatureK(b, system));
}

val columnsValue(const Columns& values) {
  val array = val::array();
  for (std::size_t i = 0; i < columnCount; ++i) array.set(i, values[i]);
  return array;
}

// {ok, columns, phase, csv} or {ok: false, error}.
val state(const std::string& entry, double a, double b, const std::string& side,
          const std::string& unitName) {
  const UnitSystem system = unitSystemOf(unitName);
  const auto result = stateOf(entry, a, b, side, system);
  val out = val::object();
  out.set("ok", result.ok());
  if (!result.ok()) {
    out.set("error", errorValue(result.error()));
    return out;
  }
  const Columns values = columnsOf(*result, system);
  const std::string phase = helium::phaseName(result->phase);
  out.set("columns", columnsValue(values));
  out.set("phase", phase);
  out.set("csv", csvRow(values, phase, ""));
  return out;
}

// A table, kind "isobar" (fixed = pressure) or "saturation" (side), from T0 to T1 in steps of
// dT, or "isotherm" (fixed = temperature) from the pressure t0 to t1 in steps of dt: {ok, rows,
// columns: Float64Array rows x 12 (NaN for a failed row), phases, errors (null or the row's
// message), csv} or {ok: false, error}.
val table(const std::string& kind, double fixed, double t0, double t1, double dt,
          const std::string& side, const std::string& unitName) {
  const UnitSystem system = unitSystemOf(unitName);
  const helium::Model& m = model();
  const auto result = [&] {
    if (kind == "isotherm") {
      // t0, t1 and dt are pressures here; a pressure step is a difference, which psia has none
      // of in its conversion but the factor.
      return helium::isotherm(m, temperatureK(fixed, system), pressureMPa(t0, system),
                              pressureMPa(t1, system), pressureMPa(dt, system));
    }
    const double start = temperatureK(t0, system);
    const double stop = temperatureK(t1, system);
    const double step = temperatureStepK(dt, system);
    return kind == "saturation"
               ? helium::saturationTable(m, start, stop, step,
                                         saturatedOf(side).value_or(helium::Saturated::liquid))
               : helium::isobar(m, pressureMPa(fixed, system), start, stop, step);
  }();
  val out = val::object();
  out.set("ok", result.ok());
  if (!result.ok()) {
    out.set("error", errorValue(result.error()));
    return out;
  }
  const helium::Table& rows = *result;
  std::vector<double> values(rows.size() * columnCount, std::nan(""));
  val phases = val::array();
  val errors = val::array();
  std::string csv;
  csv.reserve(rows.size() * 240);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].ok()) {
      const Columns c = columnsOf(*rows[i], system);
      std::copy(c.begin(), c.end(), values.begin() + static_cast<long>(i * columnCount));
      const std::string phase = helium::phaseName(rows[i]->phase);
      phases.set(i, phase);
      errors.set(i, val::null());
      csv += csvRow(c, phase, "");
    } else {
      Columns known;
      known.fill(std::nan(""));
      phases.set(i, std::string());
      errors.set(i, rows[i].error().message);
      csv += csvRow(known, "", "error: " + rows[i].error().message);
    }
  }
  out.set("rows", rows.size());
  out.set("columns", val::global("Float64Array")
                         .new_(emscripten::typed_memory_view(values.size(), values.data())));
  out.set("phases", phases);
  out.set("errors", errors);
  out.set("csv", csv);
  return out;
}

val limits() {
  const helium::FluidLimits l = model().limits();
  val out = val::object();
  out.set("highestTemperatureK", l.highestTemperatureK);
  out.set("lowestTemperatureK", l.lowestTemperatureK);
  out.set("highestPressureMPa", l.highestPressureMPa);
  out.set("highestSaturationTemperatureK", l.highestSaturationTemperatureK);
  out.set("lowestSaturationPressureMPa", l.lowestSaturationPressureMPa);
  out.set("highestSaturationPressureMPa", l.highestSaturationPressureMPa);
  out.set("version", std::string(helium::versionString()));
  return out;
}

// The lines typed so far; past them the dialogue waits for more, unless the input was closed.
struct AwaitingInput {};

class TypedLines final : public helium::recordio::LineSource {
 public:
  TypedLines(std::string text, bool closed) : lines_(text), closed_(closed) {}
  std::optional<std::string> readLine() override {
    std::optional<std::string> line = lines_.readLine();
    if (!line && !closed_) throw AwaitingInput{};
    return line;
  }

 private:
  helium::recordio::MemoryLineSource lines_;
  bool closed_;
};

// Runs the console dialogue from the start on `typed` (lines ended by LF), as the program runs
// on the same lines piped in (so each line read is echoed). The dialogue is deterministic, so a
// run on more lines repeats the earlier bytes and goes on from there. {output, status}: status
// null while the dialogue waits for a line. The coefficient file is the shipped one, or the
// text given.
val console(const std::string& typed, bool inputClosed, const std::string& coefficientText) {
  TypedLines lines(typed, inputClosed);
  helium::recordio::MemoryByteSink bytes;
  helium::recordio::Console c{lines, bytes, true};
  val out = val::object();
  try {
    const int status = helium::dialogue::runDialogue(c, [&] {
      if (coefficientText.empty()) return helium::coefficients::loadCoefficients();
      return helium::coefficients::loadCoefficientsFromText(coefficientText);
    });
    out.set("status", status);
  } catch (const AwaitingInput&) {
    out.set("status", val::null());
  }
  out.set("output", bytes.bytes());
  return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(helium) {
  emscripten::function("state", &state);
  emscripten::function("table", &table);
  emscripten::function("limits", &limits);
  emscripten::function("console", &console);
}
