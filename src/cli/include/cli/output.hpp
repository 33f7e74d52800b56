#pragma once
// The rows of helium-props: a state's report columns in one unit system, laid out as a
// fixed-column table, CSV or JSON lines.

#include <array>
#include <string>

#include "helium/properties.hpp"

namespace helium::cli {

enum class UnitSystem { metric, engineering, si };
enum class OutputFormat { table, csv, json };

inline constexpr std::size_t columnCount = 20;
// P, T, DEN, E, H, S, CV, CP, SOUND, VISC, COND, DIEL (the console's twelve), then Q (quality),
// Z, JT (Joule-Thomson coefficient), KT (isothermal compressibility), BETA (volume
// expansivity), ALPHA (thermal diffusivity), PR (Prandtl number) and LATENT (latent heat), in
// the output units; NaN where unknown or not given.
using Columns = std::array<double, columnCount>;
// The console's twelve columns: the fixed table's line.
inline constexpr std::size_t consoleColumnCount = 12;

// metric: as the console's metric line (MPa, K, mol/L, J/mol, J/(mol K), m/s, uPa s,
// mW/(m K)); engineering: as its engineering line; si: Pa, K, kg/m3, J/kg, J/(kg K), m/s,
// Pa s, W/(m K).
Columns columnsOf(const State& state, UnitSystem units);

// The quantities a state can be asked from, in the order of their columns' first appearance.
enum class Input { pressure, density, temperature, internalEnergy, enthalpy, entropy, quality };
inline constexpr std::size_t inputCount = 7;
// Inputs in the library's units (MPa, mol/L, K, J/mol, J/(mol K), quality); NaN where not given.
using Inputs = std::array<double, inputCount>;
Inputs noInputs();

// An input given in `units` (the units of its output column), in the library's units.
double workingInput(Input input, double value, UnitSystem units);
// A temperature difference given in `units` (F for engineering), in K.
double workingTemperatureDifference(double value, UnitSystem units);
// The inputs of a request in output units (NaN where not given): what a failed row shows.
Columns inputColumns(const Inputs& inputs, UnitSystem units);

// The message of a failed row: the library's for metric units; for the others the limits of a
// range error are stated in the output units instead of MPa, K, mol/L, J/mol and J/(mol K).
std::string errorText(const Error& error, UnitSystem units);

const char* columnName(std::size_t column);
const char* columnUnit(std::size_t column, UnitSystem units);

// The unit an input is given in: that of its column.
const char* inputUnit(Input input, UnitSystem units);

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
