#pragma once
// Accuracy of a coefficient file against the reference tables, measured through the program's
// own path: the density solver with its starting values, the property functions, the two other
// entry paths and the saturated states as the saturation dialogue computes them. Every state
// is compared at the program temperature of its reference temperature (see TemperatureMap).

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "coefficients/coefficients.hpp"
#include "reference_data.hpp"

namespace helium::accuracy {

enum class Region : int {
  LiquidBelow5p2,
  VaporBelow5p2,
  From5p2To15,
  From15To100,
  From100To1500,
  SaturatedLiquid,
  SaturatedVapor,
  Extrapolated,  // below the lambda point: reported on its own, never bounded
  OutOfRange,    // beyond 1500 K or 100 MPa: not part of the program's range
};
inline constexpr std::size_t regionCount = 9;
const char* regionName(Region region);

enum class Quantity : int { Density, IsobaricHeatCapacity, SoundSpeed, IsochoricHeatCapacity };
inline constexpr std::size_t quantityCount = 4;
const char* quantityName(Quantity quantity);

// What both measurements (of a coefficient file here, of a Model in model_accuracy.hpp) judge by.
inline constexpr double wrongRootPercent = 10.0;          // a density this far off is a wrong root
inline constexpr double saturationBoundLow = 2.18;        // K, the saturated-state bounds apply
inline constexpr double saturationBoundHigh = 5.10;       // between these temperatures
inline constexpr double boilingPointPressure = 0.101325;  // MPa; the tables' h = 0 for the liquid

// (value / reference - 1) in percent.
double percentDeviation(double value, double reference);

// |deviation| statistics in percent.
struct Summary {
  std::size_t count = 0;
  double median = 0.0;
  double p95 = 0.0;
  double max = 0.0;
};
// Median, 95th percentile (nearest rank) and maximum of the values; zeros when empty.
Summary summarize(std::vector<double> values);

struct RegionResult {
  std::array<std::vector<double>, quantityCount> deviations;  // |%|
  std::vector<double> enthalpyDifferenceDeviations;  // |J/mol| against the boiling-point liquid
  std::size_t states = 0;
  std::size_t solverFailures = 0;        // density 0.0
  std::size_t wrongRoots = 0;            // density more than 10 % off
  double worstDensityTemperature = 0.0;  // program temperature of the largest density deviation
  double worstDensityPressure = 0.0;     // MPa
  // Saturated states only: the largest |density deviation| between 2.18 and 5.10 K.
  double maxDensityDeviationInBoundRange = 0.0;
  // Library entries only: the largest deviation as a share of what the tables' rounding allows
  // it (see measureModel), and how many values exceed that.
  double largestRoundingShare = 0.0;
  std::size_t beyondRounding = 0;
};

// Adds a density deviation (%) of a state at `temperature` and `pressureMPa` to `r`, keeping
// where the largest lies and counting a wrong root.
void recordDensityDeviation(RegionResult& r, double deviation, double temperature,
                            double pressureMPa);

struct OtherPathResult {
  std::vector<double> temperatureDeviations;  // |mK|, temperature from (p, rho)
  std::vector<double> pressureDeviations;     // |%|, pressure from (rho, T)
  std::size_t temperatureNotConverged = 0;
  std::size_t twoPhaseReports = 0;   // either path took a reference state for two-phase
  std::size_t pressureFailures = 0;  // library entries only: (rho, T) refused the state
};

struct GridResult {
  std::size_t states = 0;
  std::size_t solverFailures = 0;
  std::size_t wrongSide = 0;          // below 5.2 K: density above 17.4 mol/L iff p >= Psat fails
  std::vector<std::string> examples;  // the first few faults
};

struct SaturationScan {
  // Highest program temperature (steps of 1 mK from 2.18 K) up to which both saturated roots
  // are found on their own side at every step.
  double highestGoodTemperature = 0.0;
  std::string firstFault;
};

struct CoexistenceLimitCheck {
  // Density-and-temperature path below the temperature limit: steps where a saturated root
  // fails or both lie on one side of the critical density.
  std::size_t coincidentRoots = 0;
  // Temperature path from the limit as its start, on states at or above the pressure limit.
  std::size_t limitStarts = 0;
  std::size_t limitStartFailures = 0;
  std::vector<std::string> examples;
};

// From the coexistence limit (5.2 K) up the program takes every state for one phase, so the
// equation must be stable there: on a grid of (rho, T) from zero density to the melting line,
// the composed pressure must rise with density (its difference over each density step), the
// density slope that cp and w are formed from (quantity code 2) must be positive and cv must be
// positive, each by a margin (see stabilityMargins). The grid is fine next to the critical
// point and coarser above it:
// - 5.2 to 6 K in steps of 1 mK, densities in steps of 0.01 mol/L;
// - 6 to 20 K in steps of 20 mK, densities in steps of 0.02 mol/L;
// - 20 to 1500 K in steps of 5 K, densities in steps of 0.05 mol/L up to 100 MPa.
struct StabilityMargins {
  double densitySlopeShare = 1e-4;  // (dP/drho)_T at least this share of R T
  double isochoricShare = 0.1;      // cv at least this share of R
};
inline constexpr StabilityMargins stabilityMargins{};

struct StabilityScan {
  std::size_t states = 0;
  std::size_t unstable = 0;                 // states failing any of the three tests
  std::size_t fallingPressure = 0;          // the composed pressure does not rise by the margin
  std::size_t slopeCodeFailures = 0;        // quantity code 2 below the margin
  std::size_t isochoricFailures = 0;        // cv below the margin (or not finite)
  double lowestUnstableTemperature = 0.0;   // K, 0 when every state is stable
  double highestUnstableTemperature = 0.0;  // K
  std::vector<std::string> examples;        // the first few unstable states
  // The equation's own critical point: the temperature above which (dP/drho)_T of the composed
  // pressure is positive at every density, where its minimum over density (at the critical
  // density) is zero, so that there dP/drho = d2P/drho2 = 0. NaN when not found between 4.5
  // and 7 K.
  double criticalTemperature = 0.0;  // K
  double criticalDensity = 0.0;      // mol/L
  double criticalPressure = 0.0;     // MPa
};

struct Measurement {
  // Measured through the library's public entries (measureModel) rather than the program's
  // solvers: temperatures are the model's own, and the console's coexistence limits do not apply.
  bool libraryEntries = false;
  std::array<RegionResult, regionCount> regions;
  OtherPathResult otherPaths;
  GridResult grid;
  SaturationScan saturationScan;
  CoexistenceLimitCheck limits;
  StabilityScan stability;
};

struct MeasurementInputs {
  std::vector<ReferenceState> states;
  std::vector<ReferenceSaturation> saturation;      // the rows to compare
  std::vector<ReferenceSaturation> saturationFull;  // for the saturation scan (may be equal)
  TemperatureMap temperatureMap;
  bool runGrid = true;   // also the stability scan
  unsigned threads = 1;  // for the stability scan through the library's entries (measureModel)
};

Measurement measure(const coefficients::CoeffTable& table, const MeasurementInputs& inputs);

// What the accuracy test and the tools measure a file on: the check states and saturated check
// states under `dataDir` (data/check), with every saturated row of data/ for the saturation scan,
// on `map`; the grid on.
MeasurementInputs checkMeasurementInputs(const std::filesystem::path& dataDir,
                                         const TemperatureMap& map);

// The saturated liquid and vapour densities as the saturation dialogue computes them at program
// temperature `programT` (0 where a root is not found).
struct SaturatedDensities {
  double liquid = 0.0;
  double vapor = 0.0;
};
SaturatedDensities saturatedDensitiesAt(const coefficients::CoeffTable& table, double programT);

// The isotherms of the stability scan in its order (the grid described at StabilityMargins).
struct StabilityIsotherm {
  double temperature;  // K
  double densityStep;  // mol/L
};
std::vector<StabilityIsotherm> stabilityScanIsotherms();

// The stability scan alone (part of measure when the grid runs).
StabilityScan scanStability(const coefficients::CoeffTable& table);

// The region of a single-phase reference state at program temperature `programT`.
Region regionOfState(const ReferenceState& state, double programT);

// Bounds on the measured figures; a bound of a negative value is not checked.
struct QuantityBound {
  double p95 = -1.0;
  double max = -1.0;
};
struct Bounds {
  std::array<std::array<QuantityBound, quantityCount>, regionCount> figures{};
  double saturationLowTemperature = saturationBoundLow;
  double saturationHighTemperature = saturationBoundHigh;
  double saturatedLiquidMax = -1.0;  // % over saturationLow..HighTemperature
  double saturatedVaporMax = -1.0;
  double lowestHighestGoodSaturationTemperature = 5.19;
  // At most this many unstable states in the stability scan (when it ran); negative: not
  // checked.
  double unstableStates = 0.0;
};
// The bounds the shipped coefficient file must meet.
Bounds shippedFileBounds();

// A figure of the shipped file that has not reached its bound yet. Until a fit closes the gap
// the figure is held to a ceiling just above what the shipped file reaches on the check states,
// so that no change can make it worse unnoticed.
struct BoundGap {
  Region region;
  Quantity quantity;
  bool maximum;  // false: the 95th percentile
  double ceiling;
};
std::vector<BoundGap> shippedFileGaps();
// The bounds with the figure of every gap held to its ceiling instead.
Bounds withGapCeilings(Bounds bounds, const std::vector<BoundGap>& gaps);

// The shipped file is not yet stable from 5.2 K up: its fitted critical point lies above the
// coexistence limit, and a fit that is stable there breaks other bounds (README, Accuracy).
// Until a fit closes that gap its count of unstable states is held to what it is now.
double shippedFileUnstableStateCeiling();
// The bounds with the unstable-state count held to that ceiling instead of zero.
Bounds withUnstableStateCeiling(Bounds bounds);

// Every figure that breaks a bound, one text each; empty when all hold.
std::vector<std::string> boundViolations(const Measurement& measurement, const Bounds& bounds);

// The table of figures, by region, as printed by the accuracy tool.
std::string formatReport(const Measurement& measurement);

// FluidConstants(4) and (6) from the saturation scan: the highest good saturation temperature
// rounded down to 0.01 K and its saturation pressure in MPa rounded down to 1e-4.
double highestSaturationTemperatureConstant(const Measurement& measurement);
double highestSaturationPressureConstant(double highestSaturationTemperature);

}  // namespace helium::accuracy
