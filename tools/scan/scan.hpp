#pragma once
// Grids of states through the public library interface, looking for results that cannot be
// physical states (a success with a pressure that is not positive, a NaN or negative heat
// capacity, a NaN sound speed, an infinite entropy) and for round trips between the entries
// that do not return to where they started.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "helium/pairs.hpp"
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

// --- The round-trip attack: random valid states through every pair of their own columns. ---

// A region where a pair's round trip is documented not to return (the state it gives, or its
// refusal, is not the one it came from), with the reason.
struct NotSingleValued {
  const char* reason;
  bool coefficientFileOnly;  // a property of the coefficient file's equation alone
  std::function<bool(double pressureMPa, double temperatureK, const std::string& pair)> applies;
};
const std::vector<NotSingleValued>& notSingleValuedStates();
// The reason a round trip through `pair` from the state at (p, T) need not return, or nullptr.
const char* notSingleValuedReason(const Model& model, double pressureMPa, double temperatureK,
                                  const std::string& pair);

// A pair entry fed from a state's own columns: "(p, h)" takes the state's p and h.
struct AttackPair {
  std::string name;
  bool usesQuality = false;  // only for states with a quality (mixtures)
  std::function<std::pair<double, double>(const State&)> inputs;
  std::function<Result<State>(const Model&, double, double)> entry;
  const Pair* row = nullptr;  // the table's pair it is, if any (a test's own entry is none)
};
// Every two-input pair of the table but (p, T), in its order, named by the inputs' symbols:
// (p, rho), (rho, T), (p, h), (p, s), (p, e), (rho, e), (T, h), (T, s), (rho, h), (rho, s),
// (h, s), (p, x), (T, x).
const std::vector<AttackPair>& attackPairs();

struct AttackOptions {
  // Valid (p, T) states: half log-uniform over 1e-3..100 MPa and 2..1500 K, a quarter at 2-6 K,
  // 15 % within 1e-12 to 1e-1 of the saturation pressure, 10 % within 2 % of the critical
  // point.
  std::size_t states = 0;
  // (T, x) mixtures: T uniform 2..5.19 K; x within 1e-10 of 0 or 1 for 2/7 of them, else
  // uniform in (0, 1).
  std::size_t mixtures = 0;
  std::uint64_t seed = 1;
  unsigned threads = 1;
  std::size_t examples = 4;  // kept of each kind not documented, the first drawn
};

// How often one kind of outcome was seen: documented (by reason) or not (with its first
// examples, 17 digits).
struct OutcomeCount {
  std::vector<std::pair<std::string, std::size_t>> documented;
  std::size_t undocumented = 0;
  std::vector<std::string> examples;
  std::size_t documentedCount() const;
  std::size_t count() const { return documentedCount() + undocumented; }
};

// One pair's outcomes. Each attempt is exactly one of: right (its state is the original's
// within 1e-9 in T and of its phase), an impossible success (no fluid state: faultsOfState, or
// its own (p, T) state, or for a mixture its saturated states by the lever rule, not the same
// within 1e-9 and of the same phase), a wrong answer (a possible state, but another
// temperature, phase or quality), or a refusal.
struct PairOutcomes {
  std::string pair;
  std::size_t attempts = 0;
  std::size_t right = 0;
  OutcomeCount impossible, wrong, refused;
};

struct AttackReport {
  std::size_t states = 0, mixtures = 0;                      // valid starting states
  std::vector<std::pair<std::string, std::size_t>> skipped;  // refused draws, by error kind
  // Draws next to the curve or the critical point refused although in range and not solid.
  std::size_t refusedStates = 0;
  std::vector<std::string> refusedExamples;
  std::vector<PairOutcomes> pairs;
  std::size_t undocumentedCount() const;
};

// The attack with seeded random states through `pairs`, spread over the options' threads. The
// report does not depend on the number of threads.
AttackReport attack(const Model& model, const AttackOptions& options,
                    const std::vector<AttackPair>& pairs = attackPairs());

std::string formatAttackReport(const AttackReport& report);

}  // namespace helium::scan
