/*
 * Evaluates the library at each point of a two-axis grid and tallies the successes whose values no
 * physical state could have. scanGrid splits the first axis into blocks of rows, one thread each.
 * scanRows walks a block, passes every success to faultsOfState and, for (p, T) grids, on to
 * roundTrip. Each thread fills its own report, and these are merged once all have joined, so
 * nothing is locked. A refused state is counted but is no fault; only a failed round trip turns a
 * refusal into one.
 */
#include "scan.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <thread>

namespace helium::scan {
namespace {

// Limits the examples stored per kind, not the count, which keeps rising after the fourth.
constexpr std::size_t examplesKept = 4;

std::string describe(Entry entry, double a, double b, const std::string& detail) {
  char text[200];
  const char* names = entry == Entry::densityTemperature ? "rho = %.10g, T = %.10g"
                      : entry == Entry::pressureDensity  ? "p = %.10g, rho = %.10g"
                                                         : "p = %.10g, T = %.10g";
  char state[120];
  std::snprintf(state, sizeof state, names, a, b);
  std::snprintf(text, sizeof text, "%s %s: %s", entryName(entry), state, detail.c_str());
  return text;
}

// Kinds are matched by their exact text, so a text holding a varying number would open a new entry
// for each state; such detail belongs in the example.
void addFault(ScanReport& report, const std::string& kind, std::string example) {
  auto it = std::find_if(report.faults.begin(), report.faults.end(),
                         [&](const FaultCount& f) { return f.kind == kind; });
  if (it == report.faults.end()) {
    report.faults.push_back({kind, 0, {}});
    // push_back may move the vector's storage, so the iterator is taken afresh.
    it = report.faults.end() - 1;
  }
  ++it->count;
  if (it->examples.size() < examplesKept) it->examples.push_back(std::move(example));
}

// Examples already in `into` come first, so the order in which parts are merged decides which four
// survive.
void merge(ScanReport& into, const ScanReport& part) {
  into.states += part.states;
  into.successes += part.successes;
  into.roundTrips += part.roundTrips;
  into.largestTemperatureReturn =
      std::max(into.largestTemperatureReturn, part.largestTemperatureReturn);
  into.largestPressureReturn = std::max(into.largestPressureReturn, part.largestPressureReturn);
  for (const FaultCount& f : part.faults) {
    auto it = std::find_if(into.faults.begin(), into.faults.end(),
                           [&](const FaultCount& g) { return g.kind == f.kind; });
    if (it == into.faults.end()) {
      into.faults.push_back(f);
      continue;
    }
    it->count += f.count;
    for (const auto& e : f.examples) {
      if (it->examples.size() < examplesKept) it->examples.push_back(e);
    }
  }
}

Result<State> stateAt(const Model& model, Entry entry, double a, double b) {
  switch (entry) {
    case Entry::densityTemperature:
      return fromDensityTemperature(model, a, b);
    case Entry::pressureDensity:
      return fromPressureDensity(model, a, b);
    case Entry::pressureTemperature:
      break;
  }
  return fromPressureTemperature(model, a, b);
}

// From a (p, T) success, the same state entered as (p, rho) and as (rho, T).
void roundTrip(const Model& model, const State& s, const ScanRules& rules, double p, double t,
               ScanReport& report) {
  ++report.roundTrips;
  // Each entry is given one of the two quantities unchanged, so only the other can reveal an
  // error: temperature after (p, rho), pressure after (rho, T).
  const auto back = [&](const Result<State>& r, bool temperature, const char* path) {
    if (!r) {
      addFault(report, std::string(path) + " fails where (p, T) succeeds",
               describe(Entry::pressureTemperature, p, t, r.error().message));
      return;
    }
    const double deviation = temperature ? std::abs(r->temperatureK / s.temperatureK - 1.0)
                                         : std::abs(r->pressureMPa / s.pressureMPa - 1.0);
    double& largest = temperature ? report.largestTemperatureReturn : report.largestPressureReturn;
    // With a NaN deviation std::max keeps the old value, so a NaN never shows in the largest
    // return; the test below catches it instead.
    largest = std::max(largest, deviation);
    // Written as a negation so that a NaN deviation, for which every comparison is false, counts
    // as a fault.
    if (!(deviation <= rules.returnTolerance)) {
      char detail[120];
      std::snprintf(detail, sizeof detail, "comes back %.3g off (rho = %.10g)", deviation,
                    s.densityMolPerL);
      addFault(report, std::string(path) + " does not come back",
               describe(Entry::pressureTemperature, p, t, detail));
    }
  };
  // The inputs are the state's own columns, not the grid's p and t.
  back(fromPressureDensity(model, s.pressureMPa, s.densityMolPerL), true, "(p, rho)");
  back(fromDensityTemperature(model, s.densityMolPerL, s.temperatureK), false, "(rho, T)");
}

// Scans rows rowBegin up to but not including rowEnd, each over the whole second axis.
ScanReport scanRows(const Model& model, Entry entry, const LogAxis& first, const LogAxis& second,
                    const ScanRules& rules, std::size_t rowBegin, std::size_t rowEnd) {
  ScanReport report;
  for (std::size_t i = rowBegin; i < rowEnd; ++i) {
    const double a = first.at(i);
    for (std::size_t j = 0; j < second.count; ++j) {
      const double b = second.at(j);
      ++report.states;
      const Result<State> r = stateAt(model, entry, a, b);
      if (!r) continue;
      ++report.successes;
      for (const std::string& fault : faultsOfState(*r)) {
        addFault(report, fault, describe(entry, a, b, fault));
      }
      if (rules.roundTrips && entry == Entry::pressureTemperature) {
        roundTrip(model, *r, rules, a, b, report);
      }
    }
  }
  return report;
}

}  // namespace

// Low 1, high 100 and count 3 give 1, 100^0.5 = 10 and 100. A count of 1 must return early, since
// count - 1 would divide by zero. The ratio high / low has to be finite: 1e-320 to 1e-100 gives
// about 1e220, which a double still holds.
double LogAxis::at(std::size_t i) const {
  if (count <= 1) return low;
  return low * std::pow(high / low, static_cast<double>(i) / static_cast<double>(count - 1));
}

const char* entryName(Entry entry) {
  switch (entry) {
    case Entry::pressureTemperature:
      return "(p, T)";
    case Entry::densityTemperature:
      return "(rho, T)";
    case Entry::pressureDensity:
      return "(p, rho)";
  }
  return "?";
}

// Counts faults, not states: one state with both cv and cp NaN adds two.
std::size_t ScanReport::faultCount() const {
  std::size_t n = 0;
  for (const FaultCount& f : faults) n += f.count;
  return n;
}

std::vector<std::string> faultsOfState(const State& s) {
  std::vector<std::string> faults;
  // NaN is tested first and reported under its own name; otherwise the negated comparison would
  // call it "not positive".
  const auto check = [&](double value, const char* name, bool positive) {
    if (std::isnan(value)) {
      faults.push_back(std::string(name) + " NaN");
    } else if (std::isinf(value)) {
      faults.push_back(std::string(name) + " infinite");
    } else if (positive && !(value > 0.0)) {
      faults.push_back(std::string(name) + " not positive");
    }
  };
  check(s.pressureMPa, "pressure", true);
  check(s.temperatureK, "temperature", true);
  check(s.densityMolPerL, "density", true);
  check(s.internalEnergyJPerMol, "internal energy", false);
  check(s.enthalpyJPerMol, "enthalpy", false);
  check(s.entropyJPerMolK, "entropy", false);
  if (s.phase == Phase::mixture) {
    // The lever rule's columns and a quality strictly between the saturated states; the others
    // are not given for a mixture.
    if (!(s.quality > 0.0 && s.quality < 1.0)) faults.push_back("mixture quality not in (0, 1)");
    return faults;
  }
  // A saturated superfluid state without a superfluid fraction falls through to the full set of
  // checks below, cv, cp and thermal conductivity included.
  if (s.phase == Phase::saturatedSuperfluid && !std::isnan(s.superfluidFraction)) {
    // Superfluid helium from observations: no cv, cp or thermal conductivity; a superfluid
    // fraction in [0, 1) and a second sound.
    if (!(s.superfluidFraction >= 0.0 && s.superfluidFraction < 1.0)) {
      faults.push_back("superfluid fraction not in [0, 1)");
    }
    check(s.secondSoundMPerS, "second sound", false);
    check(s.soundSpeedMPerS, "sound speed", true);
    check(s.viscosityPaS, "viscosity", true);
    check(s.dielectricConstant, "dielectric constant", true);
    return faults;
  }
  check(s.isochoricHeatCapacityJPerMolK, "cv", true);
  check(s.isobaricHeatCapacityJPerMolK, "cp", true);
  check(s.soundSpeedMPerS, "sound speed", true);
  check(s.viscosityPaS, "viscosity", true);
  check(s.thermalConductivityWPerMK, "thermal conductivity", true);
  check(s.dielectricConstant, "dielectric constant", true);
  return faults;
}

ScanReport scanGrid(const Model& model, Entry entry, const LogAxis& first, const LogAxis& second,
                    const ScanRules& rules, unsigned threads) {
  const std::size_t rows = first.count;
  // Zero threads becomes one, and there are never more threads than rows. The inner max keeps
  // clamp's upper bound at 1 or more when the axis is empty, as clamp requires.
  const std::size_t workers = std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(rows, 1));
  // Sized before any thread starts, because growing it later would move the slots the threads
  // write to.
  std::vector<ScanReport> parts(workers);
  std::vector<std::thread> pool;
  for (std::size_t w = 0; w < workers; ++w) {
    // Integer division covers every row exactly once: 10 rows over 4 workers give 0-2, 2-5, 5-7
    // and 7-10, each end excluded.
    const std::size_t begin = rows * w / workers, end = rows * (w + 1) / workers;
    // w, begin and end are captured by value because they change or end with each pass of the
    // loop; the references stay valid since the threads are joined before the function returns.
    pool.emplace_back([&, w, begin, end] {
      parts[w] = scanRows(model, entry, first, second, rules, begin, end);
    });
  }
  for (auto& t : pool) t.join();
  ScanReport report;
  // Blocks are merged in row order, so kinds and examples appear in the order a single thread
  // would meet them.
  for (const ScanReport& part : parts) merge(report, part);
  return report;
}

const std::vector<Grid>& standardGrids() {
  // 331,200 states in all: 120,000 + 120,000 + 90,000 + 1,200.
  static const std::vector<Grid> grids = {
      {Entry::pressureTemperature, {1e-4, 100.0, 300}, {2.0, 1500.0, 400}},
      {Entry::densityTemperature, {1e-3, 1e5, 300}, {2.0, 1500.0, 400}},
      {Entry::pressureDensity, {1e-4, 100.0, 300}, {1e-3, 1e5, 300}},
      {Entry::pressureTemperature, {1e-320, 1e-100, 60}, {2.0, 1500.0, 20}},
  };
  return grids;
}

std::string formatScanReport(const ScanReport& r) {
  std::ostringstream out;
  char line[200];
  std::snprintf(line, sizeof line, "%zu states, %zu successes, %zu faults\n", r.states, r.successes,
                r.faultCount());
  out << line;
  if (r.roundTrips > 0) {
    std::snprintf(line, sizeof line,
                  "round trips from %zu (p, T) states: largest |T back / T - 1| %.3g, "
                  "|p back / p - 1| %.3g\n",
                  r.roundTrips, r.largestTemperatureReturn, r.largestPressureReturn);
    out << line;
  }
  // Kinds and examples vary in length, so they go straight to the stream rather than through the
  // fixed buffer, which would cut them.
  for (const FaultCount& f : r.faults) {
    out << "  " << f.count << " x " << f.kind << "\n";
    for (const auto& e : f.examples) out << "      " << e << "\n";
  }
  return out.str();
}

}  // namespace helium::scan
