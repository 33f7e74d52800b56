// The states on an isobar of a caloric value: (p, h), (p, s), (p, e).

#include "drivers/drivers.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "curves/melting.hpp"
#include "helium/units.hpp"
#include "solvers/roots.hpp"
#include "verdicts.hpp"

namespace helium::drivers {

namespace {

// The highest temperature within the curve's scatter of `near` at which the model's saturation
// pressure does not exceed p: where the (p, T) entry's liquid side ends.
double curveCrossing(const models::FluidModel& model, double pressure, double near) {
  double below = near * (1.0 - onCurveTolerance), above = near * (1.0 + onCurveTolerance);
  if (model.saturationPressure(below) > pressure) return below;
  if (model.saturationPressure(above) <= pressure) return above;
  for (int i = 0; i < 64; ++i) {
    const double middle = 0.5 * (below + above);
    if (!(middle > below && middle < above)) break;
    (model.saturationPressure(middle) <= pressure ? below : above) = middle;
  }
  return below;
}

}  // namespace

Solution isobarCaloricSolution(const models::FluidModel& model, double pressure,
                               solvers::CaloricQuantity quantity, double value,
                               double lowestTemperature) {
  const coefficients::FluidConstants& range = model.range();
  const auto point = [&](double t, double start = 0.0) {
    if (start > 0.0) {
      const solvers::FluidPoint p =
          solvers::densityFromPressure(model.equation(), pressure, t, start);
      if (p.found) return p;
    }
    return model.pointAt(pressure, t);
  };
  const auto valueOf = [&](const solvers::FluidPoint& p) {
    return solvers::caloricValue(p.values, quantity);
  };
  const solvers::FluidPoint high = point(range.highestTemperature);
  if (!high.found) return failure(Outcome::noDensity, pressure, range.highestTemperature);
  const auto lowest = [&]() {
    solvers::FluidPoint low = point(lowestTemperature);
    // Where the internal energy falls with T in the compressed liquid (p (dv/dT)_p > cp), the
    // isobar's lowest value lies at the end of that fall: the branch from there up is taken.
    if (low.found && quantity == solvers::CaloricQuantity::internalEnergy &&
        solvers::isobaricSlope(low.values, quantity) < 0.0) {
      const solvers::FluidPoint lowestValue =
          lowestValueOnIsobar(model, pressure, quantity, low, high);
      if (lowestValue.found) low = point(lowestValue.temperature, lowestValue.density);
    }
    return low;
  };
  // A (p, T) state at an end of the range gives its value to within the last digits of its
  // density: that is the end itself.
  const auto atEnd = [&](const solvers::FluidPoint& end) {
    return solvers::reachesTarget(valueOf(end), value, end.temperature);
  };
  if (value > valueOf(high)) {
    if (atEnd(high)) return isobarSolution(model, pressure, quantity, valueOf(high), high);
    return outsideIsobar(Outcome::aboveRange, pressure, lowest(), high);
  }
  // Where the carried density of a solve is lost, the model's own root starts it again.
  const solvers::DensitySeed seed = [&model](double p, double t) {
    return model.pointAt(p, t).density;
  };
  const auto solve = [&](const solvers::FluidPoint& a, const solvers::FluidPoint& b) {
    Solution s = isobarSolution(
        model, pressure, quantity, value,
        solvers::temperatureOnIsobar(model.equation(), pressure, quantity, value, a, b, seed));
    if (s.found()) return s;
    // A density carried across the range may settle on a metastable root of another branch
    // (a supersaturated vapour below the critical temperature, say), whose values then close
    // the bracket beside the answer: solved again on the model's own (p, T) states alone.
    const auto at = [&](double t) {
      const solvers::FluidPoint p = model.pointAt(pressure, t);
      return solvers::RootSample<solvers::FluidPoint>{
          t, p.found ? valueOf(p) - value : 0.0,
          p.found ? solvers::isobaricSlope(p.values, quantity) : 0.0, p.found, p};
    };
    const solvers::RootSample<solvers::FluidPoint> root = solvers::safeguardedRoot(
        at,
        solvers::RootSample<solvers::FluidPoint>{a.temperature, valueOf(a) - value, 0.0, true, a},
        solvers::RootSample<solvers::FluidPoint>{b.temperature, valueOf(b) - value, 0.0, true, b},
        true);
    if (root.found && solvers::reachesTarget(valueOf(root.state), value, root.x)) {
      const Solution again = isobarSolution(model, pressure, quantity, value, root.state);
      if (again.found()) return again;
    }
    return s;
  };
  // Above the equation's jump the isobar's values start again lower than they ended beneath
  // it: a value below the lowest state may lie there.
  const std::optional<double> jump = model.conventions().jumpTemperature;
  const auto aboveJump = [&](const solvers::FluidPoint& low) -> std::optional<solvers::FluidPoint> {
    if (!jump || !(low.temperature < *jump && *jump < high.temperature)) return std::nullopt;
    const solvers::FluidPoint start = point(*jump * (1.0 + 1e-12));
    if (start.found && value >= valueOf(start)) return start;
    return std::nullopt;
  };
  const auto belowLowest = [&](const solvers::FluidPoint& low) -> std::optional<Solution> {
    if (!(value < valueOf(low))) return std::nullopt;
    if (atEnd(low)) return isobarSolution(model, pressure, quantity, valueOf(low), low);
    if (const std::optional<solvers::FluidPoint> start = aboveJump(low)) return solve(*start, high);
    return outsideIsobar(Outcome::belowRange, pressure, low, high);
  };
  if (const std::optional<double> ts = mixtureTemperature(model, pressure)) {
    // The liquid and the vapour on the curve itself, each on its own side's root, started from
    // the tabulated saturated densities.
    const solvers::SaturationPoint saturated = model.saturation().at(*ts);
    const solvers::FluidPoint vapourEdge = point(*ts, saturated.vapourDensity);
    if (vapourEdge.found && value >= valueOf(vapourEdge)) {
      if (*ts >= range.lowestTemperature) return solve(vapourEdge, high);
      // Below the single phases' range the vapour's value on the curve is the saturated
      // vapour's, and a vapour warmer than it may lie out of range.
      if (solvers::reachesTarget(valueOf(vapourEdge), value, *ts)) {
        Solution saturatedVapour = mixtureAt(model, *ts, 1.0, pressure);
        if (saturatedVapour.outcome == Outcome::mixture) return saturatedVapour;
      }
      return rangeChecked(model, solve(vapourEdge, high), true);
    }
    if (model.observesSaturatedLiquid(*ts)) {
      // Below the lambda point the saturated liquid is the observed superfluid's: between it and
      // the vapour the mixture, below it superfluid helium away from saturation.
      Solution mixture = mixtureAt(model, *ts, 0.0, pressure);
      if (mixture.outcome != Outcome::mixture) return mixture;
      const double liquid = endValue(mixture.liquid, quantity);
      const double vapour = endValue(mixture.vapour, quantity);
      const double x = solvers::qualityFrom(value, liquid, vapour);
      if (x > 1.0 || (x >= 0.0 && x <= 1.0)) {
        mixture.quality = std::min(x, 1.0);
        return mixture;
      }
      if (solvers::reachesTarget(liquid, value, *ts)) return mixture;
      return superfluidAt(model, pressure, *ts);
    }
    const solvers::FluidPoint liquidEdge = point(*ts, saturated.liquidDensity);
    // A value within its last digits above the liquid's on the curve is that state.
    if (liquidEdge.found && value > valueOf(liquidEdge) &&
        solvers::reachesTarget(valueOf(liquidEdge), value, *ts)) {
      return isobarSolution(model, pressure, quantity, valueOf(liquidEdge), liquidEdge);
    }
    if (vapourEdge.found && liquidEdge.found && value > valueOf(liquidEdge)) {
      // Between the curve's own states the mixture of the saturated entries, which lie 1e-5 atm
      // off the curve: a value between an entry's and the curve's state of its side is neither.
      Solution mixture = mixtureAt(model, *ts, 0.0, pressure);
      if (mixture.outcome != Outcome::mixture) return mixture;
      const double liquid = endValue(mixture.liquid, quantity);
      const double vapour = endValue(mixture.vapour, quantity);
      double x = solvers::qualityFrom(value, liquid, vapour);
      if (x < 0.0 && solvers::reachesTarget(liquid, value, *ts)) x = 0.0;
      if (x > 1.0 && solvers::reachesTarget(vapour, value, *ts)) x = 1.0;
      if (!(x >= 0.0 && x <= 1.0)) {
        // The (p, T) entry's own side of the curve ends where the model's saturation pressure
        // crosses p, which the tabulated curve's inverse gives within its scatter: a state of
        // the side between the two has the value.
        const double crossing = curveCrossing(model, pressure, *ts);
        const bool liquidSide = x < 0.0;
        if (liquidSide ? crossing > *ts : crossing < *ts) {
          const solvers::FluidPoint end =
              model.pointAt(pressure, liquidSide ? crossing : std::nextafter(crossing, infinity));
          if (end.found && (liquidSide ? valueOf(end) >= value : valueOf(end) <= value)) {
            const Solution s = liquidSide ? solve(liquidEdge, end) : solve(end, vapourEdge);
            if (s.found()) return s;
          }
        }
        Solution gap = failure(Outcome::gap, pressure, *ts);
        const double entry = x < 0.0 ? liquid : vapour;
        const double curve = valueOf(x < 0.0 ? liquidEdge : vapourEdge);
        gap.lowerLimit = std::min(entry, curve);
        gap.upperLimit = std::max(entry, curve);
        return gap;
      }
      mixture.quality = x;
      return mixture;
    }
    const solvers::FluidPoint low = lowest();
    if (!low.found) return failure(Outcome::noDensity, pressure, low.temperature);
    if (auto refused = belowLowest(low)) return *refused;
    if (liquidEdge.found) return solve(low, liquidEdge);
  }
  const solvers::FluidPoint low = lowest();
  if (!low.found) return failure(Outcome::noDensity, pressure, low.temperature);
  if (auto refused = belowLowest(low)) return *refused;
  // Where the values beneath the jump give only an unstable state, the same value above it.
  const Solution below = solve(low, high);
  if (below.outcome == Outcome::state &&
      solvers::instabilityOf(below.point.values) != solvers::Instability::none && jump &&
      below.point.temperature < *jump) {
    if (const std::optional<solvers::FluidPoint> start = aboveJump(low)) {
      const Solution above = solve(*start, high);
      if (above.outcome == Outcome::state) return above;
    }
  }
  return below;
}

// Newton steps on the isobar's slope from the model's start, accepted where the answer is plainly
// the one the walk finds: a stable state of the model's own (p, T) root, inside the single
// phases' range, away from the saturation curve, the lambda point and the melting curve.
std::optional<Solution> stateFromPressureCaloricFromStart(const models::FluidModel& model,
                                                          double pressure,
                                                          solvers::CaloricQuantity quantity,
                                                          double value) {
  const solvers::IsobarStarts& starts = model.isobarStarts();
  if (!starts.ok()) return std::nullopt;
  const double start = starts.temperatureAt(pressure, quantity, value);
  if (!(start > 0.0)) return std::nullopt;
  // The start's density on the branch the model gives at (p, T), from the same grid.
  double density = starts.densityAt(pressure, start);
  if (!(density > 0.0)) {
    const solvers::FluidPoint own = model.pointAt(pressure, start);
    if (!own.found) return std::nullopt;
    density = own.density;
  }
  const solvers::FluidPoint point =
      solvers::isobarStateNewton(model.equation(), pressure, quantity, value, density, start);
  if (!plainlyOwnState(model, pressure, point)) return std::nullopt;
  return checkedStability(isobarSolution(model, pressure, quantity, value, point));
}

Solution stateFromPressureCaloricByWalk(const models::FluidModel& model, double pressure,
                                        solvers::CaloricQuantity quantity, double value) {
  return checkedStability(isobarCaloricSolution(
      model, pressure, quantity, value, limits::lowestFluidTemperature(pressure, model.range())));
}

Solution stateFromPressureCaloric(const models::FluidModel& model, double pressure,
                                  solvers::CaloricQuantity quantity, double value) {
  if (std::optional<Solution> s =
          stateFromPressureCaloricFromStart(model, pressure, quantity, value)) {
    return *s;
  }
  return stateFromPressureCaloricByWalk(model, pressure, quantity, value);
}

}  // namespace helium::drivers
