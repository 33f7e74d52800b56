#pragma once
// Grids of states through the public library interface, looking for results that cannot be
// physical states (a success with a pressure that is not positive, a NaN or negative heat
// capacity, a NaN sound speed, an infinite entropy) and for round trips between the entries
// that do not return to where they started.

#include <cstddef>
#include <string>
#include <vector>

#include "helium/properties.hpp"

namespace helium::scan {

// n values from `low` to `high`, evenly spaced in log(value) (n = 1: low only).
struct LogAxis {
  double low = 1.0;
  double high = 1.0;
  std::size_t count = 1;
  double at(std::size_t i) const;
};

enum class Entry { pressureTemperature, densityTemperature, pressureDensity };
const char* entryName(Entry entry);  // "(p, T)", "(rho, T)", "(p, rho)"

// One kind of fault, how often it was seen and the first few states where.
struct FaultCount {
  std::string kind;
  std::size_t count = 0;
  std::vector<std::string> examples;
};

struct ScanReport {
  std::size_t states = 0;
  std::size_t successes = 0;
  std::size_t roundTrips = 0;             // successes whose round trips were tried
  double largestTemperatureReturn = 0.0;  // |T back / T - 1| over the round trips
  double largestPressureReturn = 0.0;     // |p back / p - 1|
  std::vector<FaultCount> faults;         // only kinds seen
  std::size_t faultCount() const;
};

// What a success must satisfy, and how close a round trip must come back.
struct ScanRules {
  double returnTolerance = 1e-6;  // relative, temperature and pressure
  bool roundTrips = true;         // from each (p, T) success: (p, rho) and (rho, T)
};

// The faults of one successful state: "pressure not positive", "cp NaN", ...; empty when it
// is a possible state.
std::vector<std::string> faultsOfState(const State& state);

// Every state of the grid first x second (for (p, T) and (p, rho): pressure in MPa first; for
// (rho, T): density in mol/L first; temperatures in K), spread over `threads` threads.
ScanReport scanGrid(const Model& model, Entry entry, const LogAxis& first, const LogAxis& second,
                    const ScanRules& rules = {}, unsigned threads = 1);

// One grid: an entry and its two axes.
struct Grid {
  Entry entry;
  LogAxis first, second;
};

// (p, T) from 1e-4 to 100 MPa and 2 to 1500 K with its round trips; (rho, T) from 1e-3 to 1e5
// mol/L; (p, rho) over the same pressures and densities; and the dilute gas down to the
// smallest doubles.
const std::vector<Grid>& standardGrids();

// The report as lines of text.
std::string formatScanReport(const ScanReport& report);

}  // namespace helium::scan
