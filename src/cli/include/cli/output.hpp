#pragma once
// The rows of helium-props: a state's twelve report columns in one unit system, laid out as a
// fixed-column table, CSV or JSON lines.

#include <array>
#include <string>

#include "helium/properties.hpp"

namespace helium::cli {

enum class UnitSystem { metric, engineering, si };
enum class OutputFormat { table, csv, json };

inline constexpr std::size_t columnCount = 12;
// P, T, DEN, E, H, S, CV, CP, SOUND, VISC, COND, DIEL in the output units; NaN where unknown.
using Columns = std::array<double, columnCount>;

// metric: as the console's metric line (MPa, K, mol/L, J/mol, J/(mol K), m/s, uPa s,
// mW/(m K)); engineering: as its engineering line; si: Pa, K, kg/m3, J/kg, J/(kg K), m/s,
// Pa s, W/(m K).
Columns columnsOf(const State& state, UnitSystem units);
// The inputs of a request in output units (NaN where not given): what a failed row shows.
Columns inputColumns(double pressureMPa, double densityMolPerL, double temperatureK,
                     UnitSystem units);

const char* columnName(std::size_t column);
const char* columnUnit(std::size_t column, UnitSystem units);

// A row is a state's columns with its phase, or the known inputs with the error.
struct Row {
  Columns values{};
  std::string phase;  // empty for a failed row
  std::string error;  // empty for a computed row
};

// The lines written before the first row (none for json), each ended by '\n'.
std::string headerText(UnitSystem units, OutputFormat format);
// One row, ended by '\n'.
std::string rowText(const Row& row, UnitSystem units, OutputFormat format);

// The shortest text that reads back as exactly `x`.
std::string shortestText(double x);

}  // namespace helium::cli
