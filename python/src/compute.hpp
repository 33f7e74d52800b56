#pragma once
// The ways of giving a state, and the loop that computes many of them (no Python in here, so
// that it runs without the interpreter's lock). Columns and pairs are the interface's tables,
// units and names the presentation layer's (present/present.hpp).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "helium/properties.hpp"
#include "present/present.hpp"

namespace helium::python {

using present::Quantity;
using present::UnitSystem;
inline constexpr std::size_t fieldCount = present::columnCount;
using Values = present::Values;

// One entry of helium.state: a pair of the interface's table, with its saturated side for a
// saturation entry (each side is an entry of its own, chosen by saturated=).
struct Entry {
  const present::Pair* pair;
  std::optional<Saturated> side;
  const char* first;      // the keywords that give it
  const char* second;     // nullptr for a one-value entry
  const char* saturated;  // "liquid", "vapour", or nullptr
};
// Every pair of the interface's table, in its order.
const std::vector<Entry>& entries();

// The quantity of a keyword (p, T, rho, h, s, e, x) or of a column key (pressure, ...).
std::optional<Quantity> quantityNamed(std::string_view name);

// The phases and error kinds in the order of their codes in a columnar result: every one the
// C++ interface declares.
inline constexpr std::array<Phase, 9> phases{
    Phase::liquid,          Phase::vapour,          Phase::supercritical,
    Phase::saturatedLiquid, Phase::saturatedVapour, Phase::gas,
    Phase::mixture,         Phase::superfluid,      Phase::saturatedSuperfluid};
inline constexpr std::array<ErrorKind, 16> errorKinds{ErrorKind::pressureOutOfRange,
                                                      ErrorKind::temperatureOutOfRange,
                                                      ErrorKind::solid,
                                                      ErrorKind::noConvergence,
                                                      ErrorKind::nonPositiveDensity,
                                                      ErrorKind::invalidTable,
                                                      ErrorKind::coefficientFile,
                                                      ErrorKind::nonPositivePressure,
                                                      ErrorKind::densityBeyondFluid,
                                                      ErrorKind::mechanicallyUnstable,
                                                      ErrorKind::enthalpyOutOfRange,
                                                      ErrorKind::entropyOutOfRange,
                                                      ErrorKind::internalEnergyOutOfRange,
                                                      ErrorKind::qualityOutOfRange,
                                                      ErrorKind::mixtureOutOfRange,
                                                      ErrorKind::superfluid};
// The last of each enum: a member added after it must be added to the tables above.
static_assert(static_cast<std::size_t>(Phase::saturatedSuperfluid) + 1 == phases.size());
static_assert(static_cast<std::size_t>(ErrorKind::superfluid) + 1 == errorKinds.size());
std::int8_t phaseCode(Phase phase);
std::int8_t errorCode(ErrorKind kind);

// Where the rows of a columnar result go: one column per field, a phase code (-1 for a failed
// row) and an error code (-1 for a computed row) per row.
struct Columns {
  std::array<double*, fieldCount> values{};
  std::int8_t* phase = nullptr;
  std::int8_t* error = nullptr;
};

// A failed row's error and its inputs (the library's units), kept beside the codes.
struct RowError {
  std::size_t row;
  Error error;
  present::Inputs known;
};

// Stores `result` as row `row` of `out` in `units`; a failed row gets NaN and its error.
void storeRow(const Result<State>& result, std::size_t row, const present::Units& units,
              const Columns& out, const present::Inputs& known, std::vector<RowError>& errors);

// The most rows one call computes: 1e8 rows of 20 columns and two codes take about 17 GB, so a
// larger broadcast is refused before anything is allocated and is to be split by the caller.
inline constexpr std::size_t maxRowsPerCall = 100'000'000;

// Computes entry(first[i], second[i]) for every row, the inputs in `units`, split over `threads`
// threads when the rows are many. `second` is empty for a one-value entry. Returns the failed
// rows' errors in row order. A thread the system refuses to start leaves its share to the
// threads that did start (the calling one always works), so the result is the same.
std::vector<RowError> computeRows(const Model& model, const Entry& entry,
                                  const present::Units& units, std::span<const double> first,
                                  std::span<const double> second, const Columns& out,
                                  unsigned threads);

}  // namespace helium::python
