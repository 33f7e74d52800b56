// Unit conversions and layouts of the helium-props rows.

#include "cli/output.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>

#include "cli/text.hpp"
#include "constants/constants.hpp"
#include "domain/line_columns.hpp"
#include "recordio/report_layout.hpp"
#include "helium/units.hpp"
#include "recordio/layout.hpp"
#include "recordio/numbers.hpp"

namespace helium::cli {

namespace {

namespace du = units;
namespace layout = recordio::layout;

constexpr std::array<const char*, columnCount> names{
    "P",    "T",    "DEN", "E", "H",  "S",  "CV",   "CP",    "SOUND", "VISC",
    "COND", "DIEL", "Q",   "Z", "JT", "KT", "BETA", "ALPHA", "PR",    "LATENT"};

constexpr std::array<const char*, columnCount> metricUnits{
    "MPa",       "K",     "mol/L", "J/mol",    "J/mol", "J/(mol K)", "J/(mol K)",
    "J/(mol K)", "m/s",   "uPa s", "mW/(m K)", "-",     "-",         "-",
    "K/MPa",     "1/MPa", "1/K",   "m2/s",     "-",     "J/mol"};
constexpr std::array<const char*, columnCount> engineeringUnits{
    "psia",          "F",          "lb/ft3",     "BTU/lb", "BTU/lb",
    "BTU/(lb F)",    "BTU/(lb F)", "BTU/(lb F)", "ft/s",   "1e-5 lb/(ft s)",
    "BTU/(ft hr F)", "-",          "-",          "-",      "F/psi",
    "1/psi",         "1/F",        "ft2/s",      "-",      "BTU/lb"};
constexpr std::array<const char*, columnCount> siUnits{
    "Pa",      "K", "kg/m3", "J/kg", "J/kg", "J/(kg K)", "J/(kg K)", "J/(kg K)", "m/s", "Pa s",
    "W/(m K)", "-", "-",     "-",    "K/Pa", "1/Pa",     "1/K",      "m2/s",     "-",   "J/kg"};

// The column of each Input.
constexpr std::array<std::size_t, inputCount> inputColumn{0, 2, 1, 3, 4, 5, 12};

constexpr double kilogramsPerMole = constants::molarMass / 1000.0;
// Engineering: psia per MPa as the pressure column converts, and the caloric factors of the
// engineering line.
constexpr double psiaPerMegapascal = du::psiaPerAtm / du::megapascalPerAtmSingle;
constexpr double joulePerMolPerBtuPerPound = du::joulePerMolFromBtuPerPound(1.0);

// The widths and decimals of the console's lines, for rows without every column (a failed row,
// a mixture's columns that are not given): those fields are asterisks.
struct Field {
  int width;
  int decimals;
};
constexpr std::array<Field, consoleColumnCount> metricFields{{{8, 3},
                                                              {7, 2},
                                                              {7, 3},
                                                              {7, 0},
                                                              {7, 0},
                                                              {6, 1},
                                                              {5, 1},
                                                              {6, 1},
                                                              {6, 0},
                                                              {6, 1},
                                                              {6, 1},
                                                              {8, 5}}};
constexpr std::array<Field, consoleColumnCount> engineeringFields{{{8, 1},
                                                                   {7, 2},
                                                                   {7, 3},
                                                                   {7, 1},
                                                                   {7, 1},
                                                                   {6, 3},
                                                                   {6, 3},
                                                                   {6, 3},
                                                                   {6, 0},
                                                                   {5, 2},
                                                                   {6, 4},
                                                                   {8, 5}}};
constexpr int siWidth = 13;
constexpr std::size_t consoleLineWidth = 78;

// A console record as the console shows it: without its carriage-control character.
std::string shown(const std::string& record) {
  return record.empty() ? record : record.substr(1);
}

std::string rightAligned(const std::string& text, int width) {
  const auto w = static_cast<std::size_t>(width);
  return text.size() >= w ? text : std::string(w - text.size(), ' ') + text;
}

std::string siField(double x) {
  if (std::isnan(x)) return std::string(siWidth, '*');
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%*.6g", siWidth, x);
  return buffer;
}

std::string headingOf(std::size_t column, UnitSystem units) {
  return std::string(names[column]) + " (" + columnUnit(column, units) + ")";
}

}  // namespace

std::string shortestText(double x) {
  return recordio::shortestText(x);
}

const char* columnName(std::size_t column) {
  return names.at(column);
}

const char* columnUnit(std::size_t column, UnitSystem units) {
  switch (units) {
    case UnitSystem::metric:
      return metricUnits.at(column);
    case UnitSystem::engineering:
      return engineeringUnits.at(column);
    case UnitSystem::si:
      break;
  }
  return siUnits.at(column);
}

const char* inputUnit(Input input, UnitSystem units) {
  return columnUnit(inputColumn[static_cast<std::size_t>(input)], units);
}

Columns columnsOf(const State& s, UnitSystem units) {
  // The console's own units: micropoise and mW/(cm K).
  const domain::LineState line{s.temperatureK,
                               s.densityMolPerL,
                               s.internalEnergyJPerMol,
                               s.enthalpyJPerMol,
                               s.entropyJPerMolK,
                               s.isochoricHeatCapacityJPerMolK,
                               s.isobaricHeatCapacityJPerMolK,
                               s.soundSpeedMPerS,
                               du::micropoiseFromPascalSeconds(s.viscosityPaS),
                               du::workingUnitFromWattsPerMetreKelvin(s.thermalConductivityWPerMK),
                               s.dielectricConstant};
  std::array<double, consoleColumnCount> console{};
  // The derived columns: Z, JT, KT, BETA, ALPHA, PR, LATENT.
  std::array<double, 7> derived{
      s.compressibilityFactor, s.jouleThomsonKPerMPa,      s.isothermalCompressibilityPerMPa,
      s.volumeExpansivityPerK, s.thermalDiffusivityM2PerS, s.prandtlNumber,
      s.latentHeatJPerMol};
  switch (units) {
    case UnitSystem::metric:
      console = domain::metricLineColumns(s.pressureMPa, line);
      break;
    case UnitSystem::engineering: {
      console = domain::engineeringLineColumns(s.pressureMPa * psiaPerMegapascal, line);
      const double fahrenheitPerKelvin = du::fahrenheitDifferenceFromKelvin(1.0);
      derived[1] *= fahrenheitPerKelvin / psiaPerMegapascal;
      derived[2] /= psiaPerMegapascal;
      derived[3] /= fahrenheitPerKelvin;
      derived[4] *= du::feetPerMetre * du::feetPerMetre;
      derived[6] /= joulePerMolPerBtuPerPound;
      break;
    }
    case UnitSystem::si:
      console = {s.pressureMPa * du::pascalsPerMegapascal,
                 s.temperatureK,
                 s.densityMolPerL * constants::molarMass,
                 s.internalEnergyJPerMol / kilogramsPerMole,
                 s.enthalpyJPerMol / kilogramsPerMole,
                 s.entropyJPerMolK / kilogramsPerMole,
                 s.isochoricHeatCapacityJPerMolK / kilogramsPerMole,
                 s.isobaricHeatCapacityJPerMolK / kilogramsPerMole,
                 s.soundSpeedMPerS,
                 s.viscosityPaS,
                 s.thermalConductivityWPerMK,
                 s.dielectricConstant};
      derived[1] /= du::pascalsPerMegapascal;
      derived[2] /= du::pascalsPerMegapascal;
      derived[6] /= kilogramsPerMole;
      break;
  }
  Columns columns{};
  std::copy(console.begin(), console.end(), columns.begin());
  columns[consoleColumnCount] = s.quality;
  std::copy(derived.begin(), derived.end(), columns.begin() + consoleColumnCount + 1);
  return columns;
}

Inputs noInputs() {
  Inputs inputs;
  inputs.fill(std::nan(""));
  return inputs;
}

double workingInput(Input input, double x, UnitSystem units) {
  switch (units) {
    case UnitSystem::metric:
      return x;
    case UnitSystem::engineering:
      switch (input) {
        case Input::pressure:
          return du::megapascalFromPsiaSinglePoint(x);
        case Input::temperature:
          return du::kelvinFromFahrenheit(x);
        case Input::density:
          return du::molPerLiterFromPoundPerCubicFoot(x);
        case Input::internalEnergy:
        case Input::enthalpy:
          return du::joulePerMolFromBtuPerPound(x);
        case Input::entropy:
          return du::joulePerMolKelvinFromBtuPerPoundF(x);
        case Input::quality:
          return x;
      }
      return x;
    case UnitSystem::si:
      switch (input) {
        case Input::pressure:
          return du::megapascalFromPascal(x);
        case Input::density:
          return x / constants::molarMass;
        case Input::internalEnergy:
        case Input::enthalpy:
        case Input::entropy:
          return x * kilogramsPerMole;
        case Input::temperature:
        case Input::quality:
          return x;
      }
      return x;
  }
  return x;
}

double workingTemperatureDifference(double x, UnitSystem units) {
  return units == UnitSystem::engineering ? du::kelvinDifferenceFromFahrenheit(x) : x;
}

Columns inputColumns(const Inputs& inputs, UnitSystem units) {
  const double unknown = std::nan("");
  State s;
  s.pressureMPa = inputs[static_cast<std::size_t>(Input::pressure)];
  s.densityMolPerL = inputs[static_cast<std::size_t>(Input::density)];
  s.temperatureK = inputs[static_cast<std::size_t>(Input::temperature)];
  s.internalEnergyJPerMol = inputs[static_cast<std::size_t>(Input::internalEnergy)];
  s.enthalpyJPerMol = inputs[static_cast<std::size_t>(Input::enthalpy)];
  s.entropyJPerMolK = inputs[static_cast<std::size_t>(Input::entropy)];
  s.quality = inputs[static_cast<std::size_t>(Input::quality)];
  s.isochoricHeatCapacityJPerMolK = s.isobaricHeatCapacityJPerMolK = unknown;
  s.soundSpeedMPerS = s.viscosityPaS = s.thermalConductivityWPerMK = s.dielectricConstant = unknown;
  s.compressibilityFactor = s.jouleThomsonKPerMPa = s.isothermalCompressibilityPerMPa = unknown;
  s.volumeExpansivityPerK = s.thermalDiffusivityM2PerS = s.prandtlNumber = unknown;
  s.latentHeatJPerMol = unknown;
  return columnsOf(s, units);
}

std::string errorText(const Error& e, UnitSystem units) {
  if (units == UnitSystem::metric) return e.message;
  // The kinds whose limits are in an input's unit, and that input.
  std::optional<Input> input;
  switch (e.kind) {
    case ErrorKind::pressureOutOfRange:
    case ErrorKind::nonPositivePressure:
      input = Input::pressure;
      break;
    case ErrorKind::temperatureOutOfRange:
    case ErrorKind::solid:
    case ErrorKind::mixtureOutOfRange:
      input = Input::temperature;
      break;
    case ErrorKind::densityBeyondFluid:
      input = Input::density;
      break;
    case ErrorKind::enthalpyOutOfRange:
      input = Input::enthalpy;
      break;
    case ErrorKind::entropyOutOfRange:
      input = Input::entropy;
      break;
    case ErrorKind::internalEnergyOutOfRange:
      input = Input::internalEnergy;
      break;
    default:
      break;
  }
  if (!input || (std::isnan(e.lowerLimit) && std::isnan(e.upperLimit))) return e.message;
  const std::size_t column = inputColumn[static_cast<std::size_t>(*input)];
  const std::string unit = std::string(" ") + columnUnit(column, units);
  const auto shown = [&](double limit) {
    Inputs inputs = noInputs();
    inputs[static_cast<std::size_t>(*input)] = limit;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", inputColumns(inputs, units)[column]);
    return std::string(buffer);
  };
  const std::string text = errorKindName(e.kind);
  if (e.kind == ErrorKind::solid) {
    return text + ": not above the melting temperature " + shown(e.lowerLimit) + unit;
  }
  if (std::isnan(e.lowerLimit)) return text + ": above " + shown(e.upperLimit) + unit;
  if (std::isnan(e.upperLimit)) return text + ": below " + shown(e.lowerLimit) + unit;
  return text + ": outside the range " + shown(e.lowerLimit) + " to " + shown(e.upperLimit) + unit;
}

std::string headerText(UnitSystem units, OutputFormat format) {
  std::string text;
  if (format == OutputFormat::json) return text;
  if (format == OutputFormat::csv) {
    for (std::size_t i = 0; i < columnCount; ++i) text += csvField(headingOf(i, units)) + ',';
    return text + "phase,error\n";
  }
  if (units == UnitSystem::si) {
    std::string nameLine;
    std::string unitLine;
    for (std::size_t i = 0; i < consoleColumnCount; ++i) {
      nameLine += rightAligned(names[i], siWidth);
      unitLine += rightAligned(siUnits[i], siWidth);
    }
    return nameLine + "  PHASE\n" + unitLine + '\n';
  }
  const bool metric = units == UnitSystem::metric;
  const auto nameRecords = recordio::formatRecords(metric ? layout::metricHeaderNamesFormat
                                                          : layout::engineeringHeaderNamesFormat);
  const auto unitRecords = recordio::formatRecords(metric ? layout::metricHeaderUnitsFormat
                                                          : layout::engineeringHeaderUnitsFormat);
  for (std::size_t i = 0; i < nameRecords.size(); ++i) {
    std::string line = shown(nameRecords[i]);
    if (i == 0) {
      line.resize(std::max(line.size(), consoleLineWidth), ' ');
      line += "  PHASE";
    }
    text += line + '\n';
  }
  for (const std::string& record : unitRecords) text += shown(record) + '\n';
  return text;
}

std::string rowText(const Row& row, UnitSystem units, OutputFormat format) {
  const bool failed = !row.error.empty();
  if (format == OutputFormat::csv) {
    std::string text;
    for (const double x : row.values) text += (std::isnan(x) ? "" : shortestText(x)) + ',';
    return text + csvField(row.phase) + ',' + csvField(row.error) + '\n';
  }
  if (format == OutputFormat::json) {
    std::string text = "{";
    for (std::size_t i = 0; i < columnCount; ++i) {
      const double x = row.values[i];
      if (failed && std::isnan(x)) continue;
      if (text.size() > 1) text += ',';
      text += jsonString(headingOf(i, units)) + ':' +
              (std::isfinite(x) ? shortestText(x) : std::string("null"));
    }
    if (text.size() > 1) text += ',';
    text += failed ? "\"error\":" + jsonString(row.error) : "\"phase\":" + jsonString(row.phase);
    return text + "}\n";
  }
  // The fixed table holds the console's columns; a mixture's phase names its quality.
  const std::span<const double> console(row.values.data(), consoleColumnCount);
  std::string line;
  if (units == UnitSystem::si) {
    for (const double x : console) line += siField(x);
  } else if (!failed &&
             std::none_of(console.begin(), console.end(), [](double x) { return std::isnan(x); })) {
    line =
        shown(recordio::formatRecords(units == UnitSystem::metric ? layout::metricLineFormat
                                                                  : layout::engineeringLineFormat,
                                      console)
                  .front());
  } else {
    const auto& fields = units == UnitSystem::metric ? metricFields : engineeringFields;
    for (std::size_t i = 0; i < consoleColumnCount; ++i) {
      const double x = console[i];
      line += std::isnan(x) ? std::string(static_cast<std::size_t>(fields[i].width), '*')
                            : recordio::renderFixed(x, fields[i].width, fields[i].decimals);
    }
    line = shown(line);
  }
  std::string phase = row.phase;
  if (!failed && row.phase == phaseName(Phase::mixture)) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, " x=%.5f", row.values[consoleColumnCount]);
    phase += buffer;
  }
  return line + "  " + (failed ? "error: " + terminalText(row.error) : phase) + '\n';
}

}  // namespace helium::cli
