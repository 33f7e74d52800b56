/*
 * Compares a candidate coefficient file with the shipped one, both by the coefficients themselves
 * and by the results they produce. compareCoefficientFiles drives the work: the helpers fill one
 * shared FileComparison, which keeps the largest difference of each kind with its place, and a
 * list of fault texts. States are solved with each file separately, then both files are measured
 * in full and the two measurements are flattened by figuresOf into lists that are compared entry
 * by entry. An empty fault list means agreement within the tolerances and a candidate that meets
 * the bounds. formatComparison turns the result into text.
 */
#include "file_comparison.hpp"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>

#include "curves/saturation.hpp"
#include "eos/eos.hpp"
#include "helium/units.hpp"
#include "phase/solvers.hpp"

namespace helium::accuracy {
namespace {

// The temperature shown is the one passed in, which compareStates has already mapped to the
// program scale, so it can differ from the temperature in the reference table row.
std::string describe(const char* what, double temperature, double pressureMPa) {
  char text[120];
  std::snprintf(text, sizeof text, "%s at T = %.4f K, p = %.6g MPa", what, temperature,
                pressureMPa);
  return text;
}

// A NaN replaces any number and then stays, since neither condition holds once the stored value is
// NaN. The place kept is therefore that of the first NaN, and later differences, however large, no
// longer show.
void keepLargest(LargestDifference& largest, double difference, const std::string& where) {
  if (difference > largest.value || (std::isnan(difference) && !std::isnan(largest.value))) {
    largest = {difference, where};
  }
}

// |a / b - 1|; 0 when both are NaN (the same undefined value), NaN when only one is.
double relativeDifference(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return 0.0;
  return std::abs(a / b - 1.0);
}
// Same NaN rule as relativeDifference, but the result keeps the unit of its operands. It serves
// enthalpy and internal energy, where a ratio would depend on the chosen zero point and blow up
// near it.
double absoluteDifference(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return 0.0;
  return std::abs(a - b);
}

// One state of both files: a density each, then the properties at it.
void compareState(const coefficients::CoeffTable& candidate,
                  const coefficients::CoeffTable& shipped, double rhoCandidate, double rhoShipped,
                  double temperature, double pressureAtm, const std::string& where,
                  FileComparison& c) {
  // Counted before the solver results are looked at, so states that neither file solves are
  // included, and a saturation row counts twice, once for each phase.
  ++c.statesCompared;
  const bool solvedCandidate = rhoCandidate > 0.0 && std::isfinite(rhoCandidate);
  const bool solvedShipped = rhoShipped > 0.0 && std::isfinite(rhoShipped);
  if (solvedCandidate != solvedShipped) {
    c.faults.push_back(where + ": the density is found by only one of the files");
    return;
  }
  // Here both files agree on whether a density exists. When neither has one there is nothing to
  // compare, and that is not a fault.
  if (!solvedShipped) return;
  keepLargest(c.density, relativeDifference(rhoCandidate, rhoShipped), where);
  // Each file is evaluated at its own density, so the property differences include the effect of
  // the density difference and show what a user of either file would get.
  const auto a = eos::caloricProperties(candidate, rhoCandidate, temperature);
  const auto b = eos::caloricProperties(shipped, rhoShipped, temperature);
  keepLargest(c.heatCapacity, relativeDifference(a.isobaricHeatCapacity, b.isobaricHeatCapacity),
              where);
  keepLargest(c.soundSpeed, relativeDifference(a.soundSpeed, b.soundSpeed), where);
  keepLargest(c.enthalpy, absoluteDifference(a.enthalpy, b.enthalpy), where);
  keepLargest(c.internalEnergy,
              absoluteDifference(units::internalEnergy(a.enthalpy, pressureAtm, rhoCandidate),
                                 units::internalEnergy(b.enthalpy, pressureAtm, rhoShipped)),
              where);
}

void compareStates(const coefficients::CoeffTable& candidate,
                   const coefficients::CoeffTable& shipped, const MeasurementInputs& inputs,
                   FileComparison& c) {
  for (const auto& s : inputs.states) {
    const double t = programTemperature(inputs.temperatureMap, s.temperature);
    // The solver takes atmospheres while the tables hold MPa: 0.101325 MPa becomes 1 atm. The
    // label keeps the table's MPa value.
    const double p = s.pressure / megapascalPerAtm;
    compareState(candidate, shipped, phase::densityFromPressureTemperature(candidate, p, t),
                 phase::densityFromPressureTemperature(shipped, p, t), t, p,
                 describe("state", t, s.pressure), c);
  }
  for (const auto& s : inputs.saturation) {
    const double t = programTemperature(inputs.temperatureMap, s.temperature);
    // The saturation pressure depends on temperature alone and not on a coefficient table, so both
    // files share it. It enters only the internal energy and the label; the densities come from
    // saturatedDensitiesAt.
    const double p = curves::saturationPressure(t);
    const auto a = saturatedDensitiesAt(candidate, t);
    const auto b = saturatedDensitiesAt(shipped, t);
    compareState(candidate, shipped, a.liquid, b.liquid, t, p,
                 describe("saturated liquid", t, p * megapascalPerAtm), c);
    compareState(candidate, shipped, a.vapor, b.vapor, t, p,
                 describe("saturated vapour", t, p * megapascalPerAtm), c);
  }
}

// The result is reported but never held to a tolerance, so differing coefficients alone raise no
// fault; what counts is the effect on the computed states and figures. Both indices start at 1.
void compareCoefficients(const coefficients::CoeffTable& candidate,
                         const coefficients::CoeffTable& shipped, FileComparison& c) {
  for (int k = 1; k <= coefficients::setCount; ++k) {
    for (int j = 1; j <= coefficients::termCount + 1; ++j) {
      const double a = coefficients::coefficientAt(candidate, j, k);
      const double b = coefficients::coefficientAt(shipped, j, k);
      // Testing equality first gives 0 for two zero coefficients instead of 0/0. A nonzero value
      // against a shipped zero gives infinity. Otherwise 2.002 against 2 gives 0.001.
      const double difference = a == b ? 0.0 : std::abs(a - b) / std::abs(b);
      keepLargest(c.coefficient, difference,
                  "CoeffTable(" + std::to_string(j) + ", " + std::to_string(k) + ")");
    }
  }
}

// Exact comparison without a tolerance: a difference in the last stored digit already counts as
// different.
bool sameConstants(const coefficients::FluidConstants& a, const coefficients::FluidConstants& b) {
  return a.highestTemperature == b.highestTemperature &&
         a.lowestTemperature == b.lowestTemperature && a.highestPressure == b.highestPressure &&
         a.highestSaturationTemperature == b.highestSaturationTemperature &&
         a.unusedConstant == b.unusedConstant &&
         a.highestSaturationPressure == b.highestSaturationPressure;
}

void checkLimit(const LargestDifference& largest, double tolerance, const char* what,
                FileComparison& c) {
  // Written as a negated <= so that a NaN, for which each comparison is false, is reported as a
  // fault instead of passing.
  if (!(largest.value <= tolerance)) {
    char text[300];
    std::snprintf(text, sizeof text, "%s differs by %.3g (tolerance %.3g) at %s", what,
                  largest.value, tolerance, largest.where.c_str());
    c.faults.emplace_back(text);
  }
}

// Entries are paired by position, which works because figuresOf yields the same names in the same
// order for every measurement.
void compareFigures(const Measurement& candidate, const Measurement& shipped,
                    const ComparisonTolerances& tol, FileComparison& c) {
  const auto a = figuresOf(candidate);
  const auto b = figuresOf(shipped);
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    // With an absolute tolerance of 0.01, a relative one of 0.05 and a shipped value of 2, the
    // allowance is 0.11, so a candidate value of 2.22 gives a ratio of 2 and a fault. The absolute
    // part must be positive, as it is the whole divisor where the shipped figure is 0, such as a
    // count of failures.
    const double allowed = tol.figureAbsolute + tol.figureRelative * std::abs(b[i].value);
    const double ratio = absoluteDifference(a[i].value, b[i].value) / allowed;
    char where[200];
    std::snprintf(where, sizeof where, "%s (%.8g against %.8g)", a[i].name.c_str(), a[i].value,
                  b[i].value);
    keepLargest(c.figure, ratio, where);
    if (!(ratio <= 1.0)) c.faults.push_back(std::string("accuracy figure ") + where);
  }
}

void addFigure(std::vector<Figure>& figures, std::string name, double value) {
  figures.push_back({std::move(name), value});
}

}  // namespace

// The list has a fixed length: 23 figures for each of the 9 regions plus 20 others, 227 in all.
// Add new figures unconditionally, because compareFigures matches by index and a skipped entry
// would shift all that follow. A region without deviations still contributes its entries, as
// summarize returns zeros for an empty list.
std::vector<Figure> figuresOf(const Measurement& m) {
  std::vector<Figure> f;
  // Runs over the unbounded regions too, Extrapolated and OutOfRange, so a change there can raise
  // a fault although no bound covers it.
  for (std::size_t r = 0; r < regionCount; ++r) {
    const auto& result = m.regions[r];
    const std::string region = regionName(static_cast<Region>(r));
    addFigure(f, region + " states", static_cast<double>(result.states));
    addFigure(f, region + " solver failures", static_cast<double>(result.solverFailures));
    addFigure(f, region + " wrong roots", static_cast<double>(result.wrongRoots));
    for (std::size_t q = 0; q < quantityCount; ++q) {
      const std::string name = region + " " + quantityName(static_cast<Quantity>(q));
      const Summary s = summarize(result.deviations[q]);
      addFigure(f, name + " count", static_cast<double>(s.count));
      addFigure(f, name + " median", s.median);
      addFigure(f, name + " p95", s.p95);
      addFigure(f, name + " max", s.max);
    }
    const Summary h = summarize(result.enthalpyDifferenceDeviations);
    addFigure(f, region + " h - h(boiling liquid) median", h.median);
    addFigure(f, region + " h - h(boiling liquid) p95", h.p95);
    addFigure(f, region + " h - h(boiling liquid) max", h.max);
    addFigure(f, region + " density max 2.18-5.10 K", result.maxDensityDeviationInBoundRange);
  }
  addFigure(f, "highest good saturation temperature", m.saturationScan.highestGoodTemperature);
  const Summary t = summarize(m.otherPaths.temperatureDeviations);
  const Summary p = summarize(m.otherPaths.pressureDeviations);
  addFigure(f, "temperature from (p, rho) median", t.median);
  addFigure(f, "temperature from (p, rho) p95", t.p95);
  addFigure(f, "temperature from (p, rho) max", t.max);
  addFigure(f, "temperature solves not converged",
            static_cast<double>(m.otherPaths.temperatureNotConverged));
  addFigure(f, "pressure from (rho, T) median", p.median);
  addFigure(f, "pressure from (rho, T) p95", p.p95);
  addFigure(f, "pressure from (rho, T) max", p.max);
  addFigure(f, "states taken for two-phase", static_cast<double>(m.otherPaths.twoPhaseReports));
  addFigure(f, "coincident saturated roots below the limit",
            static_cast<double>(m.limits.coincidentRoots));
  addFigure(f, "temperature solves from the limit", static_cast<double>(m.limits.limitStarts));
  addFigure(f, "failed temperature solves from the limit",
            static_cast<double>(m.limits.limitStartFailures));
  addFigure(f, "grid states", static_cast<double>(m.grid.states));
  addFigure(f, "grid solver failures", static_cast<double>(m.grid.solverFailures));
  addFigure(f, "grid states on the wrong side", static_cast<double>(m.grid.wrongSide));
  const StabilityScan& st = m.stability;
  addFigure(f, "stability scan states", static_cast<double>(st.states));
  addFigure(f, "unstable states", static_cast<double>(st.unstable));
  addFigure(f, "critical temperature of the equation", st.criticalTemperature);
  addFigure(f, "critical density of the equation", st.criticalDensity);
  addFigure(f, "critical pressure of the equation", st.criticalPressure);
  return f;
}

FileComparison compareCoefficientFiles(const coefficients::CoefficientFile& candidate,
                                       const coefficients::CoefficientFile& shipped,
                                       const MeasurementInputs& inputs, const Bounds& bounds,
                                       const ComparisonTolerances& tolerances) {
  FileComparison c;
  compareCoefficients(candidate.table, shipped.table, c);
  // Checked separately because the state comparison and measure receive only the tables, so a
  // changed constant would not show in their results.
  if (!sameConstants(candidate.constants, shipped.constants)) {
    c.faults.emplace_back("the fluid constants (record 82) differ");
  }
  // Must come before the checkLimit calls, which read the maxima it collects.
  compareStates(candidate.table, shipped.table, inputs, c);
  checkLimit(c.density, tolerances.density, "density", c);
  checkLimit(c.heatCapacity, tolerances.heatCapacity, "cp", c);
  checkLimit(c.soundSpeed, tolerances.soundSpeed, "sound speed", c);
  checkLimit(c.enthalpy, tolerances.enthalpy, "enthalpy (J/mol)", c);
  checkLimit(c.internalEnergy, tolerances.internalEnergy, "internal energy (J/mol)", c);
  // Kept in a variable because it is used twice, against the shipped file's figures and against
  // the bounds. The bounds are applied to the candidate only.
  const Measurement measured = measure(candidate.table, inputs);
  compareFigures(measured, measure(shipped.table, inputs), tolerances, c);
  for (const auto& fault : boundViolations(measured, bounds)) {
    c.faults.push_back("bound broken: " + fault);
  }
  return c;
}

std::string formatComparison(const FileComparison& c) {
  std::ostringstream out;
  // Roomy enough for the longest place text, a figure name with both values cut at 199 characters,
  // so the line break at the end of a row is not lost.
  char line[400];
  const auto row = [&](const char* what, const LargestDifference& d) {
    std::snprintf(line, sizeof line, "  %-34s %10.3g  %s\n", what, d.value, d.where.c_str());
    out << line;
  };
  out << "largest differences from the file compared against (" << c.statesCompared
      << " states):\n";
  row("coefficient, relative", c.coefficient);
  row("density, relative", c.density);
  row("cp, relative", c.heatCapacity);
  row("sound speed, relative", c.soundSpeed);
  row("enthalpy, J/mol", c.enthalpy);
  row("internal energy, J/mol", c.internalEnergy);
  row("accuracy figure, share of its margin", c.figure);
  for (const auto& fault : c.faults) out << "FAULT: " << fault << "\n";
  return out.str();
}

}  // namespace helium::accuracy
