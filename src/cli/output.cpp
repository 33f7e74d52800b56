// Unit conversions and layouts of the helium-props rows.

#include "cli/output.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "constants/constants.hpp"
#include "domain/line_columns.hpp"
#include "domain/report_layout.hpp"
#include "helium/units.hpp"
#include "recordio/layout.hpp"

namespace helium::cli {

namespace {

namespace du = domain::units;
namespace layout = domain::layout;

constexpr std::array<const char*, columnCount> names{"P",  "T",  "DEN",   "E",    "H",    "S",
                                                     "CV", "CP", "SOUND", "VISC", "COND", "DIEL"};

constexpr std::array<const char*, columnCount> metricUnits{
    "MPa",       "K",         "mol/L", "J/mol", "J/mol",    "J/(mol K)",
    "J/(mol K)", "J/(mol K)", "m/s",   "uPa s", "mW/(m K)", "-"};
constexpr std::array<const char*, columnCount> engineeringUnits{
    "psia",       "F",          "lb/ft3", "BTU/lb",         "BTU/lb",        "BTU/(lb F)",
    "BTU/(lb F)", "BTU/(lb F)", "ft/s",   "1e-5 lb/(ft s)", "BTU/(ft hr F)", "-"};
constexpr std::array<const char*, columnCount> siUnits{"Pa",   "K",        "kg/m3",    "J/kg",
                                                       "J/kg", "J/(kg K)", "J/(kg K)", "J/(kg K)",
                                                       "m/s",  "Pa s",     "W/(m K)",  "-"};

// The widths and decimals of the console's lines, for rows without every column (a failed row,
// a mixture's columns that are not given): those fields are asterisks.
struct Field {
  int width;
  int decimals;
};
constexpr std::array<Field, columnCount> metricFields{{{8, 3},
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
constexpr std::array<Field, columnCount> engineeringFields{{{8, 1},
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

std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out + '"';
}

std::string headingOf(std::size_t column, UnitSystem units) {
  return std::string(names[column]) + " (" + columnUnit(column, units) + ")";
}

}  // namespace

std::string shortestText(double x) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x);
  return ec == std::errc{} ? std::string(buffer, end) : std::string();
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
  switch (units) {
    case UnitSystem::metric:
      return domain::metricLineColumns(s.pressureMPa, line);
    case UnitSystem::engineering:
      return domain::engineeringLineColumns(
          s.pressureMPa / du::megapascalPerAtmSingle * du::psiaPerAtm, line);
    case UnitSystem::si:
      break;
  }
  const double kilogramsPerMole = constants::molarMass / 1000.0;
  return {s.pressureMPa * 1e6,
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
}

Columns inputColumns(double pressureMPa, double densityMolPerL, double temperatureK,
                     UnitSystem units) {
  const double unknown = std::nan("");
  State s;
  s.pressureMPa = pressureMPa;
  s.densityMolPerL = densityMolPerL;
  s.temperatureK = temperatureK;
  s.internalEnergyJPerMol = s.enthalpyJPerMol = s.entropyJPerMolK = unknown;
  s.isochoricHeatCapacityJPerMolK = s.isobaricHeatCapacityJPerMolK = unknown;
  s.soundSpeedMPerS = s.viscosityPaS = s.thermalConductivityWPerMK = s.dielectricConstant = unknown;
  return columnsOf(s, units);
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
    for (std::size_t i = 0; i < columnCount; ++i) {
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
  std::string line;
  if (units == UnitSystem::si) {
    for (const double x : row.values) line += siField(x);
  } else if (!failed && std::none_of(row.values.begin(), row.values.end(),
                                     [](double x) { return std::isnan(x); })) {
    line =
        shown(recordio::formatRecords(units == UnitSystem::metric ? layout::metricLineFormat
                                                                  : layout::engineeringLineFormat,
                                      row.values)
                  .front());
  } else {
    const auto& fields = units == UnitSystem::metric ? metricFields : engineeringFields;
    for (std::size_t i = 0; i < columnCount; ++i) {
      const double x = row.values[i];
      line += std::isnan(x) ? std::string(static_cast<std::size_t>(fields[i].width), '*')
                            : recordio::renderFixed(x, fields[i].width, fields[i].decimals);
    }
    line = shown(line);
  }
  return line + "  " + (failed ? "error: " + row.error : row.phase) + '\n';
}

}  // namespace helium::cli
