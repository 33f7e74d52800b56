#pragma once
// The ways of giving a state, and the loop that computes many of them (no Python in here, so
// that it runs without the interpreter's lock).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "helium/properties.hpp"
#include "units.hpp"

namespace helium::python {

// A keyword of helium.state and what it measures.
struct Keyword {
  const char* name;
  Quantity quantity;
};
inline constexpr std::array<Keyword, 7> keywords{{
    {"p", Quantity::pressure},
    {"T", Quantity::temperature},
    {"rho", Quantity::density},
    {"h", Quantity::molarEnergy},
    {"s", Quantity::molarEntropy},
    {"e", Quantity::molarEnergy},
    {"x", Quantity::dimensionless},
}};

// One entry of the C++ interface: the keywords that give it (a second of nullptr takes one
// value), the saturated phase it is for (nullptr: a single-phase entry), and the call, in the
// library's units.
struct Entry {
  const char* first;
  const char* second;
  const char* saturated;
  PressureEntry pressureEntry;
  Result<State> (*solve)(const Model& model, double first, double second);
};

// Every entry helium.state dispatches to: an entry added to the C++ interface is one line here.
inline const std::array<Entry, 14> entries{{
    {"p", "T", nullptr, PressureEntry::singleState,
     [](const Model& m, double p, double t) { return fromPressureTemperature(m, p, t); }},
    {"p", "rho", nullptr, PressureEntry::singleState,
     [](const Model& m, double p, double rho) { return fromPressureDensity(m, p, rho); }},
    {"rho", "T", nullptr, PressureEntry::singleState,
     [](const Model& m, double rho, double t) { return fromDensityTemperature(m, rho, t); }},
    {"T", nullptr, "liquid", PressureEntry::saturationOrTable,
     [](const Model& m, double t, double) {
       return saturatedAtTemperature(m, t, Saturated::liquid);
     }},
    {"T", nullptr, "vapour", PressureEntry::saturationOrTable,
     [](const Model& m, double t, double) {
       return saturatedAtTemperature(m, t, Saturated::vapour);
     }},
    {"p", nullptr, "liquid", PressureEntry::saturationOrTable,
     [](const Model& m, double p, double) { return saturatedAtPressure(m, p, Saturated::liquid); }},
    {"p", nullptr, "vapour", PressureEntry::saturationOrTable,
     [](const Model& m, double p, double) { return saturatedAtPressure(m, p, Saturated::vapour); }},
    {"p", "h", nullptr, PressureEntry::singleState,
     [](const Model& m, double p, double h) { return fromPressureEnthalpy(m, p, h); }},
    {"p", "s", nullptr, PressureEntry::singleState,
     [](const Model& m, double p, double s) { return fromPressureEntropy(m, p, s); }},
    {"p", "e", nullptr, PressureEntry::singleState,
     [](const Model& m, double p, double e) { return fromPressureInternalEnergy(m, p, e); }},
    {"rho", "e", nullptr, PressureEntry::singleState,
     [](const Model& m, double rho, double e) { return fromDensityInternalEnergy(m, rho, e); }},
    {"h", "s", nullptr, PressureEntry::singleState,
     [](const Model& m, double h, double s) { return fromEnthalpyEntropy(m, h, s); }},
    {"p", "x", nullptr, PressureEntry::singleState,
     [](const Model& m, double p, double x) { return fromPressureQuality(m, p, x); }},
    {"T", "x", nullptr, PressureEntry::singleState,
     [](const Model& m, double t, double x) { return fromTemperatureQuality(m, t, x); }},
}};

// The quantity a keyword measures; the keywords table must name it.
Quantity quantityOf(std::string_view keyword);

// The phases and error kinds in the order of their codes in a columnar result: every one the
// C++ interface declares.
inline constexpr std::array<Phase, 7> phases{
    Phase::liquid,          Phase::vapour, Phase::supercritical, Phase::saturatedLiquid,
    Phase::saturatedVapour, Phase::gas,    Phase::mixture};
inline constexpr std::array<ErrorKind, 16> errorKinds{ErrorKind::pressureOutOfRange,
                                                      ErrorKind::temperatureOutOfRange,
                                                      ErrorKind::solid,
                                                      ErrorKind::twoPhase,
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
                                                      ErrorKind::mixtureOutOfRange};
// The last of each enum: a member added after it must be added to the tables above.
static_assert(static_cast<std::size_t>(Phase::mixture) + 1 == phases.size());
static_assert(static_cast<std::size_t>(ErrorKind::mixtureOutOfRange) + 1 == errorKinds.size());
std::int8_t phaseCode(Phase phase);
std::int8_t errorCode(ErrorKind kind);

// Where the rows of a columnar result go: one column per field, a phase code (-1 for a failed
// row) and an error code (-1 for a computed row) per row.
struct Columns {
  std::array<double*, fieldCount> values{};
  std::int8_t* phase = nullptr;
  std::int8_t* error = nullptr;
};

// A failed row's error, kept beside the codes.
struct RowError {
  std::size_t row;
  Error error;
};

// Stores `result` as row `row` of `out` in `units`; a failed row gets NaN and its error.
void storeRow(const Result<State>& result, std::size_t row, UnitSystem units, const Columns& out,
              std::vector<RowError>& errors);

// The most rows one call computes: 1e8 rows of 20 columns and two codes take about 17 GB, so a
// larger broadcast is refused before anything is allocated and is to be split by the caller.
inline constexpr std::size_t maxRowsPerCall = 100'000'000;

// Computes entry(first[i], second[i]) for every row, the inputs in `units`, split over `threads`
// threads when the rows are many. `second` is empty for a one-value entry. Returns the failed
// rows' errors in row order. A thread the system refuses to start leaves its share to the
// threads that did start (the calling one always works), so the result is the same.
std::vector<RowError> computeRows(const Model& model, const Entry& entry, UnitSystem units,
                                  std::span<const double> first, std::span<const double> second,
                                  const Columns& out, unsigned threads);

}  // namespace helium::python
