#pragma once
// The equation of state's coefficient table and the fluid constants, and their loader.

#include <array>
#include <filesystem>
#include <string_view>

namespace helium::coefficients {

inline constexpr int termCount = 26;  // terms of the pressure equation per set
inline constexpr int setCount = 3;

// One coefficient set: a_1..a_26 (a[0] is a_1) and the factor gamma of exp(gamma rho^2).
struct CoefficientSet {
  std::array<double, termCount> a{};
  double gamma = 0.0;
};

// Three coefficient sets. sets[0] is set 1 (low temperature, low density), sets[1] set 2
// (dense correction below 15 K), sets[2] set 3 (10 K and above).
struct CoeffTable {
  std::array<CoefficientSet, setCount> sets{};
};

// CoeffTable(j, k) with j = 1..27 (27 is gamma) and k = 1..3, as the file orders them.
// An index outside the table throws std::out_of_range.
double coefficientAt(const CoeffTable& table, int j, int k);
void setCoefficientAt(CoeffTable& table, int j, int k, double value);

// FluidConstants(1..6) in file order.
struct FluidConstants {
  double highestTemperature = 0.0;            // (1) K
  double lowestTemperature = 0.0;             // (2) K
  double highestPressure = 0.0;               // (3) MPa
  double highestSaturationTemperature = 0.0;  // (4) K
  double unusedConstant = 0.0;                // (5) read and kept, used by nothing
  double highestSaturationPressure = 0.0;     // (6) MPa
};

// Everything one coefficient file holds.
struct CoefficientFile {
  CoeffTable table;
  FluidConstants constants;
};

inline constexpr std::string_view coefficientFileName = "HELIUM.COF";

// Parses the bytes of a coefficient file (81 records "(D20.13)", set by set, record
// 27(k-1)+j holding CoeffTable(j, k); then record 82 "(F10.8,E14.8,3F8.2,2F8.4)"; later
// records are not read). Throws recordio::IoError naming `unitName`: class 3 / 1298 when the
// data ends before record 82, class 14 / 1236 for a field that is not a number, class 14 / 1237
// for fluid constants that describe no range (not finite; lowest temperature not above 0 or
// not below the highest; highest pressure not above 0; the highest saturation temperature
// outside the temperature range or the highest saturation pressure outside 0 to the highest
// pressure; FluidConstants(5) is not checked). Nothing is returned on failure, so no partly
// loaded table can be used.
CoefficientFile loadCoefficientsFromText(std::string_view fileContents,
                                         std::string_view unitName = coefficientFileName);

// Reads a coefficient file by path (unit name: the path as given). A file that does not exist,
// or exists but cannot be opened or read (a directory, a named pipe or device, no permission, a
// read error), is the class 10 / code 1004 failure; its `where` says which, e.g. "while opening
// HELIUM.COF (there is no such file in the current directory)". At most the first 16 MiB are
// read.
CoefficientFile loadCoefficientsFromPath(const std::filesystem::path& path);

// Reads HELIUM.COF from the current directory only.
CoefficientFile loadCoefficients();

}  // namespace helium::coefficients
