#pragma once
// Reference tables of the modern helium equation of state and the map between its temperature
// scale and the program's. Units as in the tables: T K, p MPa, rho mol/L, h J/mol, cv cp
// J/(mol K), w m/s.

#include <filesystem>
#include <string>
#include <vector>

#include "helium/units.hpp"

namespace helium::accuracy {

using units::megapascalPerAtm;
// Below this reference temperature (the lambda point) the reference equation is extrapolated.
inline constexpr double lambdaTemperature = 2.1768;

struct ReferenceState {
  double temperature = 0.0;  // reference scale
  double pressure = 0.0;     // MPa
  double density = 0.0;
  double enthalpy = 0.0;
  double isochoricHeatCapacity = 0.0;
  double isobaricHeatCapacity = 0.0;
  double soundSpeed = 0.0;
  std::string phase;  // liquid, vapor or supercritical
  bool extrapolated = false;
};

struct ReferenceSaturation {
  double temperature = 0.0;  // reference scale
  double pressure = 0.0;     // MPa
  double liquidDensity = 0.0;
  double vapourDensity = 0.0;
  double liquidEnthalpy = 0.0;
  double vaporEnthalpy = 0.0;
  double liquidIsobaricHeatCapacity = 0.0;
  double vaporIsobaricHeatCapacity = 0.0;
  double liquidSoundSpeed = 0.0;
  double vaporSoundSpeed = 0.0;
};

// Reads reference-states*.csv / reference-saturation*.csv. Throws std::runtime_error naming
// the file and line on a missing file or a malformed row.
std::vector<ReferenceState> readReferenceStates(const std::filesystem::path& path);
std::vector<ReferenceSaturation> readReferenceSaturation(const std::filesystem::path& path);

// delta(T) = T_program - T_reference as a function of the program temperature: linear
// between rows, the first row's value below them and 0 above the last row.
struct TemperatureMap {
  std::vector<double> programTemperature;  // K, increasing
  std::vector<double> offset;              // K
};
TemperatureMap readTemperatureMap(const std::filesystem::path& path);
double temperatureOffset(const TemperatureMap& map, double programTemperature);
// The program temperature whose reference temperature is `referenceTemperature`:
// T_program = T_reference + delta(T_program), solved by fixed-point iteration.
double programTemperature(const TemperatureMap& map, double referenceTemperature);

// The rows ordered by temperature (tables read from several files).
std::vector<ReferenceSaturation> sortedByTemperature(std::vector<ReferenceSaturation> rows);

// Saturated states of a table interpolated linearly in reference temperature; false outside it.
bool interpolateSaturation(const std::vector<ReferenceSaturation>& table,
                           double referenceTemperature, ReferenceSaturation& result);

}  // namespace helium::accuracy
