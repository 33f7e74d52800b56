// The (p, rho) state: from the starts, else the mixture or the isochore's temperature.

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

Solution pressureDensitySolution(const models::FluidModel& model, double pressure, double density) {
  const coefficients::FluidConstants& range = model.range();
  const auto found = [&](double temperature) {
    const solvers::FluidPoint point{density, temperature,
                                    model.equation().values(density, temperature), true};
    return stateAt(model, point, pressure);
  };
  const auto none = [&](double lowest, double highest) {
    Solution s = failure(Outcome::noTemperature, pressure, nan);
    s.lowerLimit = lowest;
    s.upperLimit = highest;
    return s;
  };
  const std::optional<double> ts = mixtureTemperature(model, pressure);
  if (const std::optional<models::DensityTemperature> own =
          model.ownPressureDensityTemperature(pressure, density)) {
    if (own->outsideMixtures) {
      return failure(Outcome::mixtureOutOfRange, pressure, own->temperature);
    }
    // The mixture at the saturation temperature of the pressure itself, where the model's own
    // solve finds the density two-phase.
    if (own->twoPhase && ts) {
      if (auto mixture = densityMixture(model, density, *ts, pressure)) return *mixture;
    }
    if (!own->found) return none(range.lowestTemperature, range.highestTemperature);
    return found(own->temperature);
  }
  double low = range.lowestTemperature, high = range.highestTemperature;
  if (ts) {
    if (auto mixture = densityMixture(model, density, *ts, pressure)) return *mixture;
    // A saturated state on the curve itself: its temperature is the pressure's own, within
    // what the curve's scatter leaves.
    const double curveResidual =
        model.equation().values(density, *ts, eos::Need::pressure).pressure - pressure;
    if (std::abs(curveResidual) <= onCurveTolerance * pressure) {
      const solvers::FluidPoint near = solvers::temperatureOnIsochoreAtPressure(
          model.equation(), pressure, density, *ts * (1.0 - onCurveTolerance),
          *ts * (1.0 + onCurveTolerance));
      return found(near.found ? near.temperature : *ts);
    }
    (density >= model.saturation().at(*ts).liquidDensity ? high : low) = *ts;
  } else if (const std::optional<std::pair<double, double>> dome =
                 domeTemperatures(model, density)) {
    // Above the saturation pressures a density the dome holds at some temperature is a fluid
    // state only above the dome: below, the equation's value there is no state.
    const double top = model.saturation().highestTemperature();
    if (dome->second >= top && top < model.criticalTemperature()) {
      // Between the tabulated curve's top and the critical temperature the dome narrows: a
      // state there whose density lies outside the saturated densities of its temperature.
      const solvers::FluidPoint near = solvers::temperatureOnIsochoreAtPressure(
          model.equation(), pressure, density, top, model.criticalTemperature());
      if (near.found) {
        const std::optional<solvers::SaturatedDensities> sides =
            model.densitiesOnCurve(near.temperature);
        if (sides && !(density > sides->vapour && density < sides->liquid)) {
          return found(near.temperature);
        }
      }
    }
    low = std::max(low, dome->second >= top ? model.criticalTemperature() : dome->second);
  }
  // A computed temperature counts as in range up to 1e-9 beyond a limit.
  solvers::FluidPoint point;
  if (ts && high == *ts) {
    // A liquid colder than the saturation temperature of its pressure is first looked for
    // where its density is no longer inside the dome: below there the isochore's states next
    // to the critical point are the equation's unstable ones, whose pressure may be the same.
    if (const std::optional<std::pair<double, double>> dome = domeTemperatures(model, density);
        dome && dome->second > low && dome->second < high) {
      point = solvers::temperatureOnIsochoreAtPressure(model.equation(), pressure, density,
                                                       dome->second, high * (1.0 + 1e-9));
    }
  }
  if (!point.found) {
    point = solvers::temperatureOnIsochoreAtPressure(model.equation(), pressure, density,
                                                     low * (1.0 - 1e-9), high * (1.0 + 1e-9));
  }
  const auto residual = [&](double t) {
    return model.equation().values(density, t, eos::Need::pressure).pressure - pressure;
  };
  if (!point.found) {
    // Near the lambda point the liquid's pressure on an isochore may fall and rise again (its
    // density peaks below 2.2 K), so the interval may hold two roots: the warmer one, found
    // from the top in steps of 1/128 of the interval in log T.
    constexpr int steps = 128;
    double upper = high, upperResidual = residual(high);
    for (int i = steps - 1; i >= 0 && !point.found; --i) {
      const double t = low * std::pow(high / low, static_cast<double>(i) / steps);
      const double r = residual(t);
      if (r <= 0.0 && upperResidual >= 0.0) {
        point =
            solvers::temperatureOnIsochoreAtPressure(model.equation(), pressure, density, t, upper);
      }
      upper = t;
      upperResidual = r;
    }
  }
  if (!point.found) {
    // Where the pressure falls with T at the cold end (a liquid denser than at its density
    // peak), the isochore's lowest pressure may lie between two of those steps: found where
    // (dp/dT)_rho changes sign, the warmer root lies above it.
    const auto slope = [&](double t) {
      return model.equation().values(density, t, eos::Need::pressure).pressureByTemperature;
    };
    if (slope(low) < 0.0 && slope(high) > 0.0) {
      double falling = low, rising = high;
      for (int i = 0; i < 200 && std::nextafter(falling, rising) < rising; ++i) {
        const double middle = std::sqrt(falling * rising);
        if (!(middle > falling && middle < rising)) break;
        (slope(middle) < 0.0 ? falling : rising) = middle;
      }
      if (residual(rising) <= 0.0) {
        point = solvers::temperatureOnIsochoreAtPressure(model.equation(), pressure, density,
                                                         rising, high);
      }
    }
  }
  if (!point.found) return none(low, high);
  return found(point.temperature);
}

}  // namespace

std::optional<Solution> stateFromPressureDensityFromStart(const models::FluidModel& model,
                                                          double pressure, double density) {
  const solvers::IsobarStarts& starts = model.isobarStarts();
  if (!starts.ok()) return std::nullopt;
  const solvers::FluidPoint point =
      solvers::isochoreNewton(model.equation(), density, solvers::IsochoreQuantity::pressure,
                              pressure, starts.temperatureAtDensity(pressure, density));
  if (!plainlyOwnState(model, pressure, point)) return std::nullopt;
  // On the model's own branch and below the densest fluid (a stable state of its branch lies
  // below it): the density verdict's range and stability alone.
  return checkedStability(rangeChecked(model, stateAt(model, point, pressure), true));
}

Solution stateFromPressureDensity(const models::FluidModel& model, double pressure,
                                  double density) {
  if (std::optional<Solution> s = stateFromPressureDensityFromStart(model, pressure, density)) {
    return *s;
  }
  return stateFromPressureDensityByWalk(model, pressure, density);
}

Solution stateFromPressureDensityByWalk(const models::FluidModel& model, double pressure,
                                        double density) {
  const Solution s = densityVerdict(model, pressureDensitySolution(model, pressure, density));
  // Where the isochore's state beneath the equation's jump is unstable, the one above it with
  // the same pressure.
  const std::optional<double> jump = model.conventions().jumpTemperature;
  if (s.outcome != Outcome::unstable || !jump || !(s.point.temperature < *jump)) return s;
  const solvers::FluidPoint above = solvers::temperatureOnIsochoreAtPressure(
      model.equation(), pressure, density, *jump * (1.0 + 1e-12),
      model.range().highestTemperature * (1.0 + computedLimitTolerance));
  if (!above.found) return s;
  const Solution again = densityVerdict(model, stateAt(model, above, pressure));
  return again.found() ? again : s;
}

}  // namespace helium::drivers
