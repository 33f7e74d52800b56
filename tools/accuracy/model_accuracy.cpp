/*
 * Measures a helium model through its public state entries against reference tables, then judges
 * and prints the result. measureModel passes one Measurement through the steps: table states
 * entered three ways, saturated states, a saturation scan and, when the grid is asked for, a (p,
 * T) grid and a stability scan that also locates the critical point. Beside the deviations it
 * records how far the tables' own rounding can explain them, which referenceModelViolations turns
 * into faults. A refused table or grid state is counted and the run goes on, while the saturation
 * scan stops at its first fault.
 */
#include "model_accuracy.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <thread>
#include <utility>
#include <vector>

#include "constants/constants.hpp"
#include "curves/melting.hpp"
#include "helium/units.hpp"

namespace helium::accuracy {
namespace {

// Times T this is the ideal-gas slope dP/drho in MPa per mol/L, so scanIsotherm can state its
// slope margin as a share of it.
constexpr double gasConstantMPa =
    constants::gasConstant * units::megapascalPerAtm;                               // MPa L/(mol K)
constexpr double gasConstantJ = constants::gasConstant * units::joulesPerLiterAtm;  // J/(mol K)

// The reason is appended outside the fixed buffer, so a long error message is not cut off.
std::string describe(const char* what, double temperature, double pressureMPa,
                     const std::string& why) {
  char text[160];
  std::snprintf(text, sizeof text, "%s at T = %.4f K, p = %.6g MPa: ", what, temperature,
                pressureMPa);
  return text + why;
}

// The sign is dropped here. Densities do not come this way: they go signed to
// recordDensityDeviation together with the state's position.
void pushDeviation(RegionResult& r, Quantity q, double value, double reference) {
  r.deviations[static_cast<int>(q)].push_back(std::abs(percentDeviation(value, reference)));
}

// The tables give ten significant digits: each value, and each input a state is entered with,
// may be off by half a unit of its tenth digit, at most 5e-10 of itself.
constexpr double tableRounding = 5e-10;

// A state entered with one input moved by its rounding: up, or down where up leaves the range.
template <typename Entry>
Result<State> withRoundedInput(Entry entry, double input) {
  // When both directions are refused the second refusal is returned, and recordRoundingShares must
  // be ready for a result without a state.
  Result<State> up = entry(input * (1.0 + tableRounding));
  return up ? up : entry(input * (1.0 - tableRounding));
}

// What the rounding allows a computed value: its own table value's rounding and the change that
// the rounding of each input makes in it. A value is within its tables' rounding when its
// deviation is at most this.
struct QuantityAt {
  // A plain function pointer, so that the same quantity can be read from the computed state and
  // from the states with moved inputs.
  double (*of)(const State&);
  double reference;
};
// The allowance is a straight sum, as if the roundings all pushed the same way. With a reference
// of 20 its own rounding gives 1e-8; if the two moved inputs change the value by 2e-8 and 1e-8,
// 4e-8 is allowed, and a deviation of 3e-8 is a share of 0.75.
void recordRoundingShares(RegionResult& r, const State& state,
                          std::initializer_list<const Result<State>*> movedInputs,
                          std::initializer_list<QuantityAt> quantities) {
  for (const QuantityAt& q : quantities) {
    const double value = q.of(state);
    double allowed = tableRounding * std::abs(q.reference);
    for (const Result<State>* moved : movedInputs) {
      // An input that could not be moved either way makes the allowance infinite, so a finite
      // deviation gets the share 0 and is not counted as beyond rounding.
      allowed += *moved ? std::abs(q.of(**moved) - value) : INFINITY;
    }
    const double share = std::abs(value - q.reference) / allowed;
    r.largestRoundingShare = std::max(r.largestRoundingShare, share);
    // Written as a negation so that a NaN share counts as beyond rounding. std::max above keeps
    // the old largest share in that case, so the count can rise without the largest share showing
    // it.
    if (!(share <= 1.0)) ++r.beyondRounding;
  }
}

double densityOf(const State& s) {
  return s.densityMolPerL;
}
double isobaricOf(const State& s) {
  return s.isobaricHeatCapacityJPerMolK;
}
double soundSpeedOf(const State& s) {
  return s.soundSpeedMPerS;
}
double isochoricOf(const State& s) {
  return s.isochoricHeatCapacityJPerMolK;
}

// Each row is evaluated at the table's own temperature. The mapped program temperature serves only
// to choose the region the row is filed under.
void measureStates(const Model& model, const MeasurementInputs& in, Measurement& m) {
  // The enthalpies of the tables are compared as differences from the liquid at
  // boilingPointPressure, which removes the model's own zero of enthalpy. If this state is
  // refused, h0 is NaN and no enthalpy deviation is recorded for any row.
  const Result<State> boiling = saturatedAtPressure(model, boilingPointPressure, Saturated::liquid);
  const double h0 = boiling ? boiling->enthalpyJPerMol : std::nan("");
  for (const auto& s : in.states) {
    const Region region = regionOfState(s, programTemperature(in.temperatureMap, s.temperature));
    auto& r = m.regions[static_cast<int>(region)];
    ++r.states;
    const Result<State> state = fromPressureTemperature(model, s.pressure, s.temperature);
    if (!state) {
      ++r.solverFailures;
    } else {
      recordDensityDeviation(r, percentDeviation(state->densityMolPerL, s.density), s.temperature,
                             s.pressure);
      pushDeviation(r, Quantity::IsobaricHeatCapacity, state->isobaricHeatCapacityJPerMolK,
                    s.isobaricHeatCapacity);
      pushDeviation(r, Quantity::SoundSpeed, state->soundSpeedMPerS, s.soundSpeed);
      pushDeviation(r, Quantity::IsochoricHeatCapacity, state->isochoricHeatCapacityJPerMolK,
                    s.isochoricHeatCapacity);
      if (std::isfinite(h0)) {
        r.enthalpyDifferenceDeviations.push_back(
            std::abs((state->enthalpyJPerMol - h0) - s.enthalpy));
      }
      // One input is moved at a time with the other held at its table value, so each rounding
      // contributes its own change to the allowance.
      const Result<State> pressureMoved = withRoundedInput(
          [&](double p) { return fromPressureTemperature(model, p, s.temperature); }, s.pressure);
      const Result<State> temperatureMoved = withRoundedInput(
          [&](double t) { return fromPressureTemperature(model, s.pressure, t); }, s.temperature);
      recordRoundingShares(r, *state, {&pressureMoved, &temperatureMoved},
                           {{densityOf, s.density},
                            {isobaricOf, s.isobaricHeatCapacity},
                            {soundSpeedOf, s.soundSpeed},
                            {isochoricOf, s.isochoricHeatCapacity}});
    }
    // Rows of these two regions have already been counted in their region above, but they do not
    // enter the figures of the other two entries.
    if (region == Region::Extrapolated || region == Region::OutOfRange) continue;

    // The same row entered as (p, rho) and as (rho, T).
    auto& o = m.otherPaths;
    // Pressure and density both come from the table, so the error is seen in the temperature, kept
    // in mK: 4.2003 K for a row at 4.2 K is recorded as 0.3.
    const Result<State> byDensity = fromPressureDensity(model, s.pressure, s.density);
    if (!byDensity) {
      ++o.temperatureNotConverged;
      // The two entries share this list of at most eight examples. The failure counters go on
      // after it is full.
      if (m.limits.examples.size() < 8) {
        m.limits.examples.push_back(
            describe("(p, rho) refused", s.temperature, s.pressure, byDensity.error().message));
      }
    } else if (byDensity->phase == Phase::mixture) {
      // The rows come from the single-phase tables, so a mixture is counted as a wrong report and
      // gives no deviation. Both entries add to this counter, and one row can raise it by two.
      ++o.twoPhaseReports;
    } else {
      o.temperatureDeviations.push_back(std::abs(byDensity->temperatureK - s.temperature) * 1e3);
    }
    const Result<State> byTemperature = fromDensityTemperature(model, s.density, s.temperature);
    if (!byTemperature) {
      ++o.pressureFailures;
      if (m.limits.examples.size() < 8) {
        m.limits.examples.push_back(
            describe("(rho, T) refused", s.temperature, s.pressure, byTemperature.error().message));
      }
    } else if (byTemperature->phase == Phase::mixture) {
      ++o.twoPhaseReports;
    } else {
      o.pressureDeviations.push_back(
          std::abs(percentDeviation(byTemperature->pressureMPa, s.pressure)));
    }
  }
}

// Takes the table temperature as it is and fills the two saturated regions. Both sides of a row
// are recorded independently, so a refused liquid does not drop the vapour.
void measureSaturation(const Model& model, const MeasurementInputs& in, Measurement& m) {
  auto& liquid = m.regions[static_cast<int>(Region::SaturatedLiquid)];
  auto& vapor = m.regions[static_cast<int>(Region::SaturatedVapor)];
  for (const auto& s : in.saturation) {
    const double t = s.temperature;
    const auto record = [&](RegionResult& r, Saturated side, double rhoRef, double cpRef,
                            double wRef) {
      ++r.states;
      const Result<State> state = saturatedAtTemperature(model, t, side);
      if (!state) {
        ++r.solverFailures;
        return;
      }
      const double deviation = percentDeviation(state->densityMolPerL, rhoRef);
      recordDensityDeviation(r, deviation, t, state->pressureMPa);
      // A second maximum is kept for the temperatures between the two limits, ends included, while
      // recordDensityDeviation gets the deviation at every temperature.
      if (t >= saturationBoundLow && t <= saturationBoundHigh) {
        r.maxDensityDeviationInBoundRange =
            std::max(r.maxDensityDeviationInBoundRange, std::abs(deviation));
      }
      pushDeviation(r, Quantity::IsobaricHeatCapacity, state->isobaricHeatCapacityJPerMolK, cpRef);
      pushDeviation(r, Quantity::SoundSpeed, state->soundSpeedMPerS, wRef);
      // A saturated state has temperature as its single input, so there is one moved state here,
      // where measureStates has two.
      const Result<State> moved = withRoundedInput(
          [&](double tMoved) { return saturatedAtTemperature(model, tMoved, side); }, t);
      recordRoundingShares(r, *state, {&moved},
                           {{densityOf, rhoRef}, {isobaricOf, cpRef}, {soundSpeedOf, wRef}});
    };
    record(liquid, Saturated::liquid, s.liquidDensity, s.liquidIsobaricHeatCapacity,
           s.liquidSoundSpeed);
    record(vapor, Saturated::vapour, s.vapourDensity, s.vaporIsobaricHeatCapacity,
           s.vaporSoundSpeed);
  }
}

// Both saturated states at `t` on their own side of the model's critical density and within
// 10 % of the tables; otherwise the fault in `fault`.
bool saturatedPairIsRight(const Model& model, const MeasurementInputs& in, double t,
                          std::string& fault) {
  // The text in `fault` is also written when the pair turns out right, so a caller may read it as
  // a fault only after a false return.
  const Result<State> liquid = saturatedAtTemperature(model, t, Saturated::liquid);
  const Result<State> vapour = saturatedAtTemperature(model, t, Saturated::vapour);
  char text[200];
  if (!liquid || !vapour) {
    std::snprintf(text, sizeof text, "T = %.4f K: ", t);
    // When both sides are refused the liquid's message is the one reported.
    fault = text + (liquid ? vapour.error() : liquid.error()).message;
    return false;
  }
  const double rhoL = liquid->densityMolPerL, rhoV = vapour->densityMolPerL;
  std::snprintf(text, sizeof text, "T = %.4f K: liquid %.6g, vapour %.6g mol/L", t, rhoL, rhoV);
  fault = text;
  const double rhoC = model.criticalPoint().densityMolPerL;
  // The negated comparisons make a NaN density fail as well. They also catch two equal roots,
  // since one density cannot lie on both sides of rhoC.
  if (!(rhoL > rhoC) || !(rhoV > 0.0) || !(rhoV < rhoC)) return false;
  ReferenceSaturation ref;
  // Where the table gives no interpolated value at `t`, the test against the critical density
  // alone decides.
  if (interpolateSaturation(in.saturationFull, t, ref)) {
    if (std::abs(percentDeviation(rhoL, ref.liquidDensity)) > wrongRootPercent ||
        std::abs(percentDeviation(rhoV, ref.vapourDensity)) > wrongRootPercent) {
      return false;
    }
  }
  return true;
}

void scanSaturation(const Model& model, const MeasurementInputs& in, Measurement& m) {
  auto& scan = m.saturationScan;
  // Counts in whole millikelvin from 2.180 to 5.201 K, so rounding does not build up over the
  // steps. The scan ends at the first fault, so the highest good temperature closes an unbroken
  // run: a fault at step 5196 leaves 5.195 K.
  for (int step = 2180; step <= 5201; ++step) {
    const double t = step * 1e-3;
    std::string fault;
    if (!saturatedPairIsRight(model, in, t, fault)) {
      scan.firstFault = fault;
      return;
    }
    scan.highestGoodTemperature = t;
  }
}

// The (p, T) entry on 2-20 K x 40 pressures up to the melting line: below the model's critical
// temperature a state is on the wrong side when it is denser than the critical density while
// below its saturation pressure, or the reverse.
void measureGrid(const Model& model, Measurement& m) {
  auto& g = m.grid;
  const FixedPoint critical = model.criticalPoint();
  for (int i = 0; i <= 360; ++i) {
    const double t = 2.0 + 0.05 * i;
    // The factor 0.999 keeps the highest pressure just below the melting line, and the cap is 100
    // MPa.
    const double pMax = std::min(100.0, 0.999 * curves::meltingPressure(t) * megapascalPerAtm);
    // From the critical temperature upwards the 0.0 is a mere filler, because the side test below
    // asks for t below critical first. If the saturation pressure is refused, the side test is
    // skipped for this temperature and the states are still checked for refusal.
    const Result<double> saturation =
        t < critical.temperatureK ? saturationPressure(model, t) : Result<double>(0.0);
    for (int j = 0; j < 40; ++j) {
      // Pressures are evenly spaced in the logarithm, from 0.001 MPa at j = 0 to pMax at j = 39.
      // With pMax = 100 MPa each is about 1.34 times the one before, so the dilute gas is covered
      // as well as the dense fluid.
      const double p = 0.001 * std::pow(pMax / 0.001, j / 39.0);
      const Result<State> state = fromPressureTemperature(model, p, t);
      ++g.states;
      std::string fault;
      if (!state) {
        ++g.solverFailures;
        fault = describe("no state", t, p, state.error().message);
      } else if (t < critical.temperatureK && saturation &&
                 (state->densityMolPerL > critical.densityMolPerL) != (p >= *saturation)) {
        ++g.wrongSide;
        fault = describe("wrong side", t, p, std::to_string(state->densityMolPerL) + " mol/L");
      }
      if (!fault.empty() && g.examples.size() < 8) g.examples.push_back(fault);
    }
  }
}

// One isotherm of the stability scan, densities from `step` until the entry gives no fluid
// state (beyond the melting line, 100 MPa or the densest fluid) or the pressure passes
// min(100 MPa, the melting pressure).
void scanIsotherm(const Model& model, double t, double step, StabilityScan& s) {
  // A backstop for the loop, which normally ends at a refusal or at pMax.
  constexpr double highestDensity = 120.0;  // mol/L, far above the melting line in the range
  const double pMax = std::min(100.0, curves::meltingPressure(t) * megapascalPerAtm);
  const double slopeMargin = stabilityMargins.densitySlopeShare * gasConstantMPa * t;
  const double cvMargin = stabilityMargins.isochoricShare * gasConstantJ;
  double previous = 0.0;  // MPa, the pressure at zero density
  for (int i = 1; i * step <= highestDensity; ++i) {
    const double rho = i * step;
    const Result<State> state = fromDensityTemperature(model, rho, t);
    // A refusal for mechanical instability is a finding and the scan goes on to higher densities.
    // Any other refusal marks the end of the fluid range and ends the isotherm without being
    // counted.
    const bool refused = !state && state.error().kind == ErrorKind::mechanicallyUnstable;
    if (!state && !refused) break;
    // A refused state has no pressure, so the last accepted one is carried on. The next accepted
    // state must then rise above the pressure from before the refused run.
    const double p = refused ? previous : state->pressureMPa;
    // The compressibility is 1/(rho dP/drho), solved here for the slope: at 20 mol/L and 0.05 per
    // MPa the slope is 1 MPa per mol/L.
    const double slope = refused ? 0.0 : 1.0 / (rho * state->isothermalCompressibilityPerMPa);
    // Two independent looks at the same slope: this one from the pressures of neighbouring steps,
    // the next from the model's compressibility. Both are negated comparisons, so NaN counts as a
    // failure.
    const bool falling = !((p - previous) / step >= slopeMargin);
    const bool slopeFails = refused || !(slope >= slopeMargin);
    const bool cv = !refused && !(state->isochoricHeatCapacityJPerMolK >= cvMargin);
    ++s.states;
    if (falling || slopeFails || cv) {
      ++s.unstable;
      // The flags add 0 or 1, so one state can raise several of these counters although it is a
      // single unstable state.
      s.fallingPressure += falling;
      s.slopeCodeFailures += slopeFails;
      s.isochoricFailures += cv;
      // Zero stands for none found yet. Taking the first hit as lowest and the last as highest is
      // right only while the isotherms come in rising temperature.
      if (s.lowestUnstableTemperature == 0.0) s.lowestUnstableTemperature = t;
      s.highestUnstableTemperature = t;
      if (s.examples.size() < 8) {
        char text[200];
        std::snprintf(text, sizeof text, "T = %.4f K, rho = %.2f mol/L: ", t, rho);
        std::string example = text;
        if (refused) {
          example += state.error().message;
        } else {
          example += "P rises by " + std::to_string((p - previous) / step) +
                     " MPa per mol/L, (dP/drho)_T " + std::to_string(slope);
        }
        s.examples.push_back(example);
      }
    }
    // Tested after the checks, so the first state above pMax is still judged. A NaN pressure also
    // ends the isotherm.
    if (!(p <= pMax)) break;
    previous = p;
  }
}

// (dP/drho)_T by a central difference of the entry's pressures; minus infinity where the entry
// refuses either state.
double pressureSlope(const Model& model, double rho, double t) {
  constexpr double h = 1e-3;  // mol/L
  const Result<State> above = fromDensityTemperature(model, rho + h, t);
  const Result<State> below = fromDensityTemperature(model, rho - h, t);
  // Minus infinity ranks a refused density below any finite slope, so smallestSlope picks it and
  // findCriticalPoint takes the temperature as unstable.
  if (!above || !below) return -INFINITY;
  return (above->pressureMPa - below->pressureMPa) / (2.0 * h);
}

// The smallest slope over the near-critical densities and where it lies.
std::pair<double, double> smallestSlope(const Model& model, double t) {
  // A coarse pass over the whole range comes first because the slope may have more than one dip.
  // The golden section can follow just one, and starts from the lowest found here.
  constexpr double low = 10.0, high = 26.0, step = 0.01;  // mol/L
  double best = INFINITY, at = low;
  for (int i = 0; low + i * step <= high; ++i) {
    const double rho = low + i * step;
    const double slope = pressureSlope(model, rho, t);
    if (slope < best) {
      best = slope;
      at = rho;
    }
  }
  // Each round keeps 0.618 of the interval, so 40 rounds shrink 0.02 mol/L to about 1e-10, far
  // below the spacing of the central difference.
  constexpr double ratio = 0.6180339887498949;  // golden section within a step on either side
  double a = at - step, b = at + step;
  for (int k = 0; k < 40; ++k) {
    const double c = b - ratio * (b - a), d = a + ratio * (b - a);
    if (pressureSlope(model, c, t) < pressureSlope(model, d, t)) {
      b = d;
    } else {
      a = c;
    }
  }
  const double rho = 0.5 * (a + b);
  const double slope = pressureSlope(model, rho, t);
  // The coarse minimum is kept unless the refinement is really lower, so refining cannot make the
  // result worse.
  return slope < best ? std::pair{slope, rho} : std::pair{best, at};
}

// Bisects for the temperature at which the smallest slope turns positive: below it some density is
// unstable, above it none of those tried is.
void findCriticalPoint(const Model& model, StabilityScan& s) {
  double below = 4.5, above = 7.0;  // K
  // Set to NaN first, so the early return leaves no usable critical point when 4.5 K and 7 K do
  // not enclose the change of sign.
  s.criticalTemperature = s.criticalDensity = s.criticalPressure = std::nan("");
  if (smallestSlope(model, below).first > 0.0 || !(smallestSlope(model, above).first > 0.0)) {
    return;
  }
  // The 2.5 K bracket falls below 1e-9 K after 32 halvings, so the limit of 50 is only a guard.
  for (int k = 0; k < 50 && above - below > 1e-9; ++k) {
    const double t = 0.5 * (below + above);
    (smallestSlope(model, t).first > 0.0 ? above : below) = t;
  }
  // The upper end is taken because its smallest slope was found positive, whereas at the lower end
  // the entry may refuse the state.
  s.criticalTemperature = above;
  s.criticalDensity = smallestSlope(model, above).second;
  const Result<State> critical = fromDensityTemperature(model, s.criticalDensity, above);
  s.criticalPressure = critical ? critical->pressureMPa : std::nan("");
}

std::string cellOf(const Summary& s) {
  // An empty cell means nothing was measured, which keeps it apart from a deviation of zero.
  if (s.count == 0) return "";
  char text[80];
  std::snprintf(text, sizeof text, "%.3g / %.3g / %.3g", s.median, s.p95, s.max);
  return text;
}

}  // namespace

StabilityScan scanModelStability(const Model& model, unsigned threads) {
  const std::vector<StabilityIsotherm> isotherms = stabilityScanIsotherms();
  // Consecutive runs of isotherms, one per thread (the model is shared, read only), joined in
  // order so that the result does not depend on the number of threads.
  threads = std::clamp(threads, 1u, static_cast<unsigned>(isotherms.size()));
  // Every thread writes to its own part alone, so no lock is needed.
  std::vector<StabilityScan> parts(threads);
  const auto scanPart = [&](unsigned part) {
    // The integer division leaves no gap and no overlap, since one part's end is the next one's
    // begin: 10 isotherms on 4 threads split at 0, 2, 5, 7 and 10.
    const std::size_t begin = isotherms.size() * part / threads;
    const std::size_t end = isotherms.size() * (part + 1) / threads;
    for (std::size_t i = begin; i < end; ++i) {
      scanIsotherm(model, isotherms[i].temperature, isotherms[i].densityStep, parts[part]);
    }
  };
  std::vector<std::thread> workers;
  for (unsigned part = 1; part < threads; ++part) workers.emplace_back(scanPart, part);
  // The calling thread does the first part itself, and the parts may be read only after the joins.
  scanPart(0);
  for (std::thread& worker : workers) worker.join();
  StabilityScan s;
  for (const StabilityScan& part : parts) {
    s.states += part.states;
    s.unstable += part.unstable;
    s.fallingPressure += part.fallingPressure;
    s.slopeCodeFailures += part.slopeCodeFailures;
    s.isochoricFailures += part.isochoricFailures;
    // A part without unstable states still holds zero temperatures, which must not overwrite the
    // range found so far.
    if (part.unstable == 0) continue;
    if (s.lowestUnstableTemperature == 0.0) {
      s.lowestUnstableTemperature = part.lowestUnstableTemperature;
    }
    s.highestUnstableTemperature = part.highestUnstableTemperature;
    // Each part kept its own first eight, so the first eight of the joined list are those a single
    // thread would have kept.
    for (const std::string& example : part.examples) {
      if (s.examples.size() < 8) s.examples.push_back(example);
    }
  }
  findCriticalPoint(model, s);
  return s;
}

// The thread count is used for the stability scan alone. Without the grid, `grid` and `stability`
// stay as constructed.
Measurement measureModel(const Model& model, const MeasurementInputs& inputs) {
  Measurement m;
  m.libraryEntries = true;
  measureStates(model, inputs, m);
  measureSaturation(model, inputs, m);
  scanSaturation(model, inputs, m);
  if (inputs.runGrid) {
    measureGrid(model, m);
    m.stability = scanModelStability(model, inputs.threads);
  }
  return m;
}

std::vector<std::string> referenceModelViolations(const Measurement& m) {
  Bounds strict;  // no bound on the figures themselves, none of the failures allowed
  // The saturation scan has to run without a fault up to at least 5.19 K.
  strict.lowestHighestGoodSaturationTemperature = 5.19;
  strict.unstableStates = 0.0;
  std::vector<std::string> faults = boundViolations(m, strict);
  for (std::size_t r = 0; r < regionCount; ++r) {
    const auto region = static_cast<Region>(r);
    const RegionResult& result = m.regions[r];
    // Rows outside the range are held neither to the rounding nor to being accepted.
    if (region == Region::OutOfRange) continue;
    if (result.beyondRounding > 0) {
      faults.push_back(std::string(regionName(region)) + ": " +
                       std::to_string(result.beyondRounding) +
                       " values beyond their tables' rounding (largest " +
                       std::to_string(result.largestRoundingShare) + " times it)");
    }
    if (region == Region::Extrapolated && result.solverFailures > 0) {
      faults.push_back(std::string(regionName(region)) + ": " +
                       std::to_string(result.solverFailures) + " states refused");
    }
  }
  // measureStates leaves out extrapolated and out-of-range rows before this entry, so a refusal
  // counted here concerns a row inside the range.
  if (m.otherPaths.pressureFailures > 0) {
    faults.push_back(std::to_string(m.otherPaths.pressureFailures) +
                     " states refused by the (rho, T) entry");
  }
  return faults;
}

std::string formatModelTable(const Measurement& file, const Measurement& reference) {
  // The columns are filled by quantity index below, so this header must keep the order of the
  // Quantity enumeration.
  std::string out = "| region | model | density | cp | w | cv |\n|---|---|---|---|---|---|\n";
  for (std::size_t r = 0; r < regionCount; ++r) {
    const auto region = static_cast<Region>(r);
    if (region == Region::Extrapolated || region == Region::OutOfRange) continue;
    // Pointers keep the two measurements, with their long deviation lists, from being copied into
    // the pairs.
    for (const auto& [name, m] : {std::pair{"file", &file}, std::pair{"reference", &reference}}) {
      std::string row = "| ";
      row.append(regionName(region)).append(" | ").append(name).append(" |");
      for (std::size_t q = 0; q < quantityCount; ++q) {
        row.append(" ").append(cellOf(summarize(m->regions[r].deviations[q]))).append(" |");
      }
      out += row + "\n";
    }
  }
  return out;
}

}  // namespace helium::accuracy
