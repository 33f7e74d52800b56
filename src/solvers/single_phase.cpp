#include "solvers/single_phase.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "solvers/roots.hpp"

namespace helium::solvers {

namespace {

constexpr double epsilon = std::numeric_limits<double>::epsilon();
constexpr int densityStepLimit = 8;
constexpr double densityResidualTolerance = 1e-11;

}  // namespace

FluidPoint densityFromPressure(const eos::Equation& equation,
                               const eos::PreparedTemperature& prepared, double pressure,
                               double start, bool lastDigits) {
  FluidPoint best;
  if (!(start > 0.0) || !std::isfinite(start)) return best;
  double density = start;
  double bestResidual = std::numeric_limits<double>::infinity();
  // Whether the evaluation at `density` is to be in full, and whether `best` holds every value.
  bool full = false, bestFull = false;
  for (int i = 0; i < densityStepLimit; ++i) {
    const eos::StateValues v =
        equation.valuesAt(prepared, density, full ? eos::Need::all : eos::Need::pressure);
    const double residual = std::abs(v.pressure / pressure - 1.0);
    if (!lastDigits && full && residual <= densityResidualTolerance) {
      return {density, prepared.temperature, v, true};
    }
    if (!(residual < bestResidual)) break;  // a step that no longer lowers it ends the steps
    bestResidual = residual;
    best = {density, prepared.temperature, v, true};
    bestFull = full;
    if (residual == 0.0 || !(v.pressureByDensity > 0.0)) break;
    const double next = density - (v.pressure - pressure) / v.pressureByDensity;
    if (!(next > 0.5 * density && next < 2.0 * density) || next == density) break;
    // Within 1e-7 the Newton step squares the residual: the next density is the root to the
    // solve's tolerance, and (but for the evaluation's rounding) to its last digits, so it is
    // evaluated in full; a step of a caloric solve ends there. The last digits evaluate each
    // further step's pressure only, and the root once in full where it is not that density.
    full = residual < 1e-7 && (!lastDigits || !bestFull);
    density = next;
    if (i + 1 == densityStepLimit && full && !lastDigits) {
      // The step limit reached: the step found is still taken if it is the root.
      const eos::StateValues last = equation.valuesAt(prepared, density);
      if (std::abs(last.pressure / pressure - 1.0) <= densityResidualTolerance) {
        return {density, prepared.temperature, last, true};
      }
    }
  }
  // Every value at the root, once.
  if (best.found && !bestFull) best.values = equation.valuesAt(prepared, best.density);
  // The last digits: where the doubles next to the root are farther from it, the nearest.
  if (best.found && !(bestResidual <= densityResidualTolerance) &&
      !(best.values.pressureByDensity > 0.0 &&
        std::abs(best.values.pressure - pressure) <=
            8.0 * epsilon * best.density * best.values.pressureByDensity)) {
    best.found = false;
  }
  return best;
}

FluidPoint densityFromPressure(const eos::Equation& equation, double pressure, double temperature,
                               double start) {
  eos::PreparedTemperature prepared;
  equation.prepare(temperature, prepared);
  return densityFromPressure(equation, prepared, pressure, start);
}

FluidPoint bracketedDensity(const eos::Equation& equation, double pressure, double temperature,
                            double low, double high) {
  eos::PreparedTemperature prepared;
  equation.prepare(temperature, prepared);
  // The steps read the pressure alone; the root is evaluated in full once.
  const auto at = [&](double rho) {
    const eos::StateValues v = equation.valuesAt(prepared, rho, eos::Need::pressure);
    return RootSample<FluidPoint>{rho, v.pressure - pressure, v.pressureByDensity,
                                  std::isfinite(v.pressure), FluidPoint{rho, temperature, v, true}};
  };
  const RootSample<FluidPoint> a = at(low), b = at(high);
  if (!a.found || !b.found || !(a.residual <= 0.0 && b.residual >= 0.0)) return {};
  const RootSample<FluidPoint> root = safeguardedRoot(at, a, b, true);
  if (!root.found) return {};
  return {root.x, temperature, equation.valuesAt(prepared, root.x), true};
}

FluidPoint densityOnBranch(const eos::Equation& equation, double pressure, double temperature,
                           const BranchStart& branch, double gasConstant) {
  const bool vapourSide = branch.saturationPressure > 0.0 && pressure < branch.saturationPressure;
  const bool liquidSide = branch.saturationPressure > 0.0 && !vapourSide;
  const double ideal = pressure / (gasConstant * temperature);
  double start = ideal;
  if (liquidSide) start = branch.liquidDensity;
  if (vapourSide) start = std::min(ideal, branch.vapourDensity);
  eos::PreparedTemperature prepared;
  equation.prepare(temperature, prepared);
  const double liquidEnd = branch.liquidDensity * (1.0 - branchEndTolerance);
  const double vapourEnd = branch.vapourDensity * (1.0 + branchEndTolerance);
  const auto onBranch = [&](const FluidPoint& p) {
    return p.found && (!liquidSide || p.density >= liquidEnd) &&
           (!vapourSide || p.density <= vapourEnd);
  };
  if (branch.start > 0.0) {
    const FluidPoint own = densityFromPressure(equation, prepared, pressure, branch.start);
    if (onBranch(own)) return own;
  }
  FluidPoint p = densityFromPressure(equation, prepared, pressure, start);
  if (onBranch(p)) return p;
  // Where Newton's steps in rho leave the branch (a steep liquid far above its saturation
  // pressure, a dense state far from the ideal gas's density), steps in log p against log rho
  // from the same start, which a power law takes at once, then Newton's steps again.
  double near = start;
  for (int i = 0; i < 6; ++i) {
    const eos::StateValues v = equation.valuesAt(prepared, near, eos::Need::pressure);
    const double elasticity = near * v.pressureByDensity / v.pressure;
    if (!(v.pressure > 0.0) || !(elasticity > 0.0)) break;
    const double logRatio = std::log(pressure / v.pressure);
    near *= std::exp(std::clamp(logRatio / elasticity, -1.0, 1.0));
    if (std::abs(logRatio) < 1e-3) break;
  }
  if (near != start) {
    p = densityFromPressure(equation, prepared, pressure, near);
    if (onBranch(p)) return p;
  }
  // Bracketed: from the branch's end (or nearly no density) to a density dense enough.
  double low = vapourSide   ? std::min(ideal, branch.vapourDensity) * 1e-3
               : liquidSide ? liquidEnd
                            : std::min(ideal, 1.0) * 1e-3;
  double high = vapourSide ? vapourEnd : std::max(2.0 * low, 40.0);
  for (int i = 0; i < 8 && !vapourSide; ++i) {
    const eos::StateValues v = equation.valuesAt(prepared, high, eos::Need::pressure);
    if (v.pressure >= pressure) break;
    high *= 1.25;
  }
  return bracketedDensity(equation, pressure, temperature, low, high);
}

FluidPoint temperatureOnIsochoreAtPressure(const eos::Equation& equation, double pressure,
                                           double density, double low, double high) {
  // The steps read the pressure alone; the root is evaluated in full once.
  const auto at = [&](double t) {
    const eos::StateValues v = equation.values(density, t, eos::Need::pressure);
    const bool usable = std::isfinite(v.pressure);
    return RootSample<FluidPoint>{t, v.pressure - pressure, v.pressureByTemperature, usable,
                                  FluidPoint{density, t, v, usable}};
  };
  const RootSample<FluidPoint> a = at(low), b = at(high);
  if (!a.found || !b.found || !(a.residual <= 0.0 && b.residual >= 0.0)) return {};
  const RootSample<FluidPoint> root = safeguardedRoot(at, a, b, true);
  if (!root.state.found) return root.state;
  return {density, root.x, equation.values(density, root.x), true};
}

DerivedQuantities derivedQuantities(const eos::StateValues& v, double pressure, double density,
                                    double temperature, double gasConstant) {
  DerivedQuantities d;
  d.compressibilityFactor = pressure / (density * gasConstant * temperature);
  d.isothermalCompressibility = 1.0 / (density * v.pressureByDensity);
  d.volumeExpansivity = v.pressureByTemperature * d.isothermalCompressibility;
  // (dT/dp)_h = -(dh/dp)_T / (dh/dT)_p with both from the equation's own enthalpy.
  d.jouleThomson = -v.enthalpyByDensity / (v.enthalpyByTemperature * v.pressureByDensity -
                                           v.enthalpyByDensity * v.pressureByTemperature);
  return d;
}

Instability instabilityOf(const eos::StateValues& v) {
  if (!(v.pressureByDensity > 0.0)) return Instability::pressureFalls;
  if (!(v.isochoricHeatCapacity > 0.0 && v.isobaricHeatCapacity > 0.0 && v.soundSpeed > 0.0)) {
    return Instability::heatCapacity;
  }
  const double densityOnIsobar = -v.pressureByTemperature / v.pressureByDensity;
  if (!(v.entropyByTemperature + v.entropyByDensity * densityOnIsobar > 0.0)) {
    return Instability::entropyFalls;
  }
  if (!(v.internalEnergyByTemperature > 0.0)) return Instability::internalEnergyFalls;
  return Instability::none;
}

double caloricValue(const eos::StateValues& v, CaloricQuantity quantity) {
  switch (quantity) {
    case CaloricQuantity::enthalpy:
      return v.enthalpy;
    case CaloricQuantity::entropy:
      return v.entropy;
    case CaloricQuantity::internalEnergy:
      break;
  }
  return v.internalEnergy;
}

double isobaricSlope(const eos::StateValues& v, CaloricQuantity quantity) {
  const double densityOnIsobar = -v.pressureByTemperature / v.pressureByDensity;
  switch (quantity) {
    case CaloricQuantity::enthalpy:
      return v.enthalpyByTemperature + v.enthalpyByDensity * densityOnIsobar;
    case CaloricQuantity::entropy:
      return v.entropyByTemperature + v.entropyByDensity * densityOnIsobar;
    case CaloricQuantity::internalEnergy:
      break;
  }
  return v.internalEnergyByTemperature + v.internalEnergyByDensity * densityOnIsobar;
}

FluidPoint temperatureOnIsobar(const eos::Equation& equation, double pressure,
                               CaloricQuantity quantity, double target, const FluidPoint& low,
                               const FluidPoint& high, const DensitySeed& seed) {
  using Sample = RootSample<FluidPoint>;
  const auto sampleOf = [&](const FluidPoint& p) {
    return Sample{p.temperature, caloricValue(p.values, quantity) - target,
                  isobaricSlope(p.values, quantity), p.found, p};
  };
  Sample a = sampleOf(low), b = sampleOf(high);
  if (!a.found || !b.found) return {};
  if (a.residual > 0.0 && b.residual < 0.0) std::swap(a, b);
  // The latest state found carries its density to the next temperature along the isobar:
  // rho + (drho/dT)_p dT, then finished there.
  FluidPoint last = std::abs(a.residual) <= std::abs(b.residual) ? a.state : b.state;
  const auto at = [&](double t) {
    const eos::StateValues& v = last.values;
    const double start =
        last.density - v.pressureByTemperature / v.pressureByDensity * (t - last.temperature);
    eos::PreparedTemperature prepared;
    equation.prepare(t, prepared);
    FluidPoint p = densityFromPressure(equation, prepared, pressure, start, false);
    if (!p.found && seed) p = densityFromPressure(equation, prepared, pressure, seed(pressure, t));
    if (!p.found) return Sample{t, 0.0, 0.0, false, p};
    last = p;
    return sampleOf(p);
  };
  // safeguardedRoot wants the rising orientation: the residual's sign picks it.
  if (a.residual <= 0.0 && b.residual >= 0.0 && a.x < b.x) {
    return safeguardedRoot(at, a, b, true).state;
  }
  // A falling quantity (the internal energy of a compressed liquid): solve on its negative.
  const auto negated = [&](double t) {
    Sample s = at(t);
    s.residual = -s.residual;
    s.slope = -s.slope;
    return s;
  };
  Sample na = a, nb = b;
  na.residual = -na.residual;
  na.slope = -na.slope;
  nb.residual = -nb.residual;
  nb.slope = -nb.slope;
  if (na.x > nb.x) std::swap(na, nb);
  if (!(na.residual <= 0.0 && nb.residual >= 0.0)) return {};
  return safeguardedRoot(negated, na, nb, true).state;
}

FluidPoint temperatureOnIsochore(const eos::Equation& equation, double density, double target,
                                 double low, double high) {
  const auto at = [&](double t) {
    const eos::StateValues v = equation.values(density, t);
    const bool usable = std::isfinite(v.internalEnergy);
    return RootSample<FluidPoint>{t, v.internalEnergy - target, v.internalEnergyByTemperature,
                                  usable, FluidPoint{density, t, v, usable}};
  };
  const RootSample<FluidPoint> a = at(low), b = at(high);
  // An end within the last digits of the target is the answer itself.
  for (const RootSample<FluidPoint>* end : {&a, &b}) {
    if (end->found && reachesTarget(end->state.values.internalEnergy, target, end->x)) {
      return end->state;
    }
  }
  if (!a.found || !b.found || !(a.residual <= 0.0 && b.residual >= 0.0)) return {};
  return safeguardedRoot(at, a, b, true).state;
}

FluidPoint isochoreNewton(const eos::Equation& equation, double density, IsochoreQuantity quantity,
                          double target, double start) {
  double t = start;
  if (!(t > 0.0) || !(density > 0.0)) return {};
  const bool pressure = quantity == IsochoreQuantity::pressure;
  constexpr int stepLimit = 8;
  constexpr double settled = 4.0 * epsilon;
  for (int i = 0; i < stepLimit; ++i) {
    eos::PreparedTemperature prepared;
    equation.prepare(t, prepared);
    const eos::StateValues v =
        equation.valuesAt(prepared, density, pressure ? eos::Need::pressure : eos::Need::all);
    double value = v.pressure, slope = v.pressureByTemperature;
    if (quantity == IsochoreQuantity::internalEnergy) {
      value = v.internalEnergy;
      slope = v.internalEnergyByTemperature;
    } else if (quantity == IsochoreQuantity::enthalpy) {
      value = v.enthalpy;
      slope = v.enthalpyByTemperature;
    } else if (quantity == IsochoreQuantity::entropy) {
      value = v.entropy;
      slope = v.entropyByTemperature;
    }
    if (!(slope > 0.0)) return {};
    const double step = (value - target) / slope;
    if (std::abs(step) <= settled * t) {
      return {density, t, pressure ? equation.valuesAt(prepared, density) : v, true};
    }
    if (!(std::abs(step) < 0.5 * t)) return {};
    t -= step;
  }
  return {};
}

FluidPoint isobarStateNewton(const eos::Equation& equation, double pressure,
                             CaloricQuantity quantity, double target, double startDensity,
                             double startTemperature) {
  double rho = startDensity, t = startTemperature;
  if (!(rho > 0.0) || !(t > 0.0)) return {};
  constexpr int stepLimit = 8;
  constexpr double settled = 4.0 * epsilon;
  for (int i = 0; i < stepLimit; ++i) {
    eos::PreparedTemperature prepared;
    equation.prepare(t, prepared);
    const eos::StateValues v = equation.valuesAt(prepared, rho);
    if (!(v.pressureByDensity > 0.0)) return {};
    double xRho = v.internalEnergyByDensity, xT = v.internalEnergyByTemperature;
    if (quantity == CaloricQuantity::enthalpy) {
      xRho = v.enthalpyByDensity;
      xT = v.enthalpyByTemperature;
    } else if (quantity == CaloricQuantity::entropy) {
      xRho = v.entropyByDensity;
      xT = v.entropyByTemperature;
    }
    const double rp = v.pressure - pressure, rx = caloricValue(v, quantity) - target;
    // [p_rho p_T; x_rho x_T] [d_rho d_T] = -[rp rx]
    const double det = v.pressureByDensity * xT - v.pressureByTemperature * xRho;
    if (!std::isfinite(det) || det == 0.0) return {};
    const double dRho = -(rp * xT - v.pressureByTemperature * rx) / det;
    const double dT = -(v.pressureByDensity * rx - xRho * rp) / det;
    if (std::abs(dRho) <= settled * rho && std::abs(dT) <= settled * t) {
      return {rho, t, v, true};
    }
    if (!(std::abs(dRho) < 0.5 * rho && std::abs(dT) < 0.5 * t)) return {};
    rho += dRho;
    t += dT;
  }
  return {};
}

FluidPoint enthalpyEntropyNewton(const eos::Equation& equation, double enthalpy, double entropy,
                                 const FluidPoint& start, double lowest, double highest) {
  FluidPoint p = start;
  if (!p.found) return {};
  constexpr int stepLimit = 40;
  for (int i = 0; i < stepLimit; ++i) {
    const eos::StateValues& v = p.values;
    const double rh = v.enthalpy - enthalpy, rs = v.entropy - entropy;
    if (reachesTarget(v.enthalpy, enthalpy, p.temperature) && std::abs(rs) <= 1e-11 * 8.314) {
      return p;
    }
    // [h_rho h_T; s_rho s_T] [d_rho d_T] = -[rh rs]
    const double det =
        v.enthalpyByDensity * v.entropyByTemperature - v.enthalpyByTemperature * v.entropyByDensity;
    if (!std::isfinite(det) || det == 0.0) return {};
    double dRho = -(rh * v.entropyByTemperature - rs * v.enthalpyByTemperature) / det;
    double dT = -(v.enthalpyByDensity * rs - v.entropyByDensity * rh) / det;
    // Damped so that neither variable moves by more than half of itself in one step.
    const double damping = std::min({1.0, 0.5 * p.density / std::max(std::abs(dRho), 1e-300),
                                     0.5 * p.temperature / std::max(std::abs(dT), 1e-300)});
    dRho *= damping;
    dT *= damping;
    const double t = std::clamp(p.temperature + dT, lowest, highest);
    const double rho = p.density + dRho;
    if (!(rho > 0.0)) return {};
    p = {rho, t, equation.values(rho, t), true};
    if (!(p.values.pressureByDensity > 0.0) || !std::isfinite(p.values.enthalpy)) return {};
  }
  return {};
}

}  // namespace helium::solvers
