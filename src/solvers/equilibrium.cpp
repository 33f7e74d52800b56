/*
 * Two Newton solvers in two unknowns, each inverting its 2x2 Jacobian by hand. The phase
 * equilibrium one fixes the temperature, prepares it once, and moves a liquid and a vapour density
 * until pressure and Gibbs energy agree. It accepts a step on the densities' order and on both
 * phases' branches, not on a falling residual, so the best iterate is stored apart from the
 * current one. The critical point one moves density and temperature together and judges
 * convergence by the size of its step. Both report failure through `converged`, and quantities
 * they never reached stay NaN.
 */
#include "solvers/equilibrium.hpp"

#include <algorithm>
#include <cmath>

namespace helium::solvers {
namespace {

// J/mol per MPa L/mol.
constexpr double joulePerMegapascalLitre = 1e3;

constexpr int maximumIterations = 60;
// The last try takes 2^-40 of the Newton step, about 9e-13 of it.
constexpr int maximumHalvings = 40;
constexpr double convergedResidual = 1e-12;
constexpr double distinctDensities = 1e-6;

// One density's state with its molar Gibbs energy and the density slope the Jacobian needs.
struct Phase {
  eos::StateValues values;
  double gibbs = 0.0;
  double gibbsByDensity = 0.0;
};

// `prepared` must already hold the temperature wanted: it also supplies the T in g = h - T s.
Phase phaseAt(const eos::Equation& equation, const eos::PreparedTemperature& prepared,
              double density) {
  Phase phase;
  phase.values = equation.valuesAt(prepared, density, eos::Need::all);
  const double t = prepared.temperature;
  phase.gibbs = phase.values.enthalpy - t * phase.values.entropy;
  // The temperature is constant here, so the slope of T s is just T times the entropy's slope.
  phase.gibbsByDensity = phase.values.enthalpyByDensity - t * phase.values.entropyByDensity;
  return phase;
}

// A phase on a branch of its own: finite, with a rising pressure.
bool onBranch(const Phase& phase) {
  // Comparisons with NaN are false, so a NaN pressure or slope is rejected as well.
  return std::isfinite(phase.gibbs) && phase.values.pressureByDensity > 0.0 &&
         phase.values.pressure > 0.0;
}

struct Residuals {
  double pressure;  // pL / pV - 1
  double gibbs;     // (gL - gV) / (pV / rhoV)
  double largest() const { return std::max(std::abs(pressure), std::abs(gibbs)); }
};
Residuals residualsOf(const Phase& liquid, const Phase& vapour, double vapourDensity) {
  // The scale that makes the Gibbs difference dimensionless: 0.1 MPa at 0.05 mol/L is 2 MPa L/mol,
  // or 2000 J/mol. The vapour pressure divides here and below, so onBranch has to pass first.
  const double energy = joulePerMegapascalLitre * vapour.values.pressure / vapourDensity;
  return {liquid.values.pressure / vapour.values.pressure - 1.0,
          (liquid.gibbs - vapour.gibbs) / energy};
}

}  // namespace

PhaseEquilibrium phaseEquilibrium(const eos::Equation& equation, double temperature,
                                  double liquidDensityStart, double vapourDensityStart) {
  PhaseEquilibrium result;
  const auto onSides = [](double liquidDensity, double vapourDensity) {
    return vapourDensity > 0.0 && liquidDensity > vapourDensity;
  };
  // Starts that are NaN or in the wrong order return here, with zero iterations and NaN values.
  if (!onSides(liquidDensityStart, vapourDensityStart)) return result;
  eos::PreparedTemperature prepared;
  equation.prepare(temperature, prepared);

  double rhoL = liquidDensityStart, rhoV = vapourDensityStart;
  Phase liquid = phaseAt(equation, prepared, rhoL);
  Phase vapour = phaseAt(equation, prepared, rhoV);
  if (!onBranch(liquid) || !onBranch(vapour)) return result;
  Residuals residuals = residualsOf(liquid, vapour, rhoV);

  // The best iterate is kept: at the last bits a Newton step only moves the rounding around.
  struct Iterate {
    double rhoL, rhoV;
    Phase liquid, vapour;
    Residuals residuals;
  };
  // Holding the starts from the outset means there is a state to report even if no step succeeds.
  Iterate best{rhoL, rhoV, liquid, vapour, residuals};
  int iteration = 0, stale = 0;
  while (iteration < maximumIterations && best.residuals.largest() > 0.0 && stale < 2) {
    ++iteration;
    // F = (pL - pV, gL - gV); dF/d(rhoL, rhoV) = [[pL', -pV'], [gL', -gV']].
    const double a = liquid.values.pressureByDensity, b = -vapour.values.pressureByDensity;
    const double c = liquid.gibbsByDensity, d = -vapour.gibbsByDensity;
    // One row is in MPa and the other in J/mol; scaling a row does not change the Newton step, so
    // they need no common unit.
    const double f1 = liquid.values.pressure - vapour.values.pressure;
    const double f2 = liquid.gibbs - vapour.gibbs;
    const double determinant = a * d - b * c;
    const double stepL = -(d * f1 - b * f2) / determinant;
    const double stepV = -(a * f2 - c * f1) / determinant;
    // A zero determinant ends up here as an infinite or NaN step.
    if (!std::isfinite(stepL) || !std::isfinite(stepV)) break;

    bool moved = false;
    double share = 1.0;
    // The first pass tries the full step, and `continue` still halves the share. With rhoV = 1 and
    // stepV = -3 the tries give -2, -0.5 and then 0.25, the first positive one.
    for (int halving = 0; halving <= maximumHalvings; ++halving, share *= 0.5) {
      const double nextL = rhoL + share * stepL, nextV = rhoV + share * stepV;
      if (!onSides(nextL, nextV)) continue;
      const Phase nextLiquid = phaseAt(equation, prepared, nextL);
      const Phase nextVapour = phaseAt(equation, prepared, nextV);
      if (!onBranch(nextLiquid) || !onBranch(nextVapour)) continue;
      rhoL = nextL;
      rhoV = nextV;
      liquid = nextLiquid;
      vapour = nextVapour;
      residuals = residualsOf(liquid, vapour, rhoV);
      moved = true;
      break;
    }
    if (!moved) break;
    // An equal residual is no improvement. Only an improvement resets the count; a shortened step
    // without one leaves it unchanged.
    if (residuals.largest() < best.residuals.largest()) {
      best = {rhoL, rhoV, liquid, vapour, residuals};
      stale = 0;
    } else if (share == 1.0) {
      ++stale;  // a shortened step is still on its way
    }
  }

  rhoL = best.rhoL;
  rhoV = best.rhoV;
  liquid = best.liquid;
  vapour = best.vapour;
  residuals = best.residuals;
  result.pressure = vapour.values.pressure;
  result.liquidDensity = rhoL;
  result.vapourDensity = rhoV;
  result.pressureResidual = residuals.pressure;
  // In J/mol, unlike the scaled residual that the convergence test uses.
  result.gibbsDifference = liquid.gibbs - vapour.gibbs;
  result.iterations = iteration;
  // Two phases, not one state twice (where the residuals vanish for any density).
  result.converged =
      residuals.largest() <= convergedResidual && rhoL - rhoV > distinctDensities * rhoL;
  return result;
}

namespace {

struct CriticalConditions {
  double slope;      // (dp/drho)_T
  double curvature;  // (d2p/drho2)_T
};
// Takes the temperature directly instead of a prepared one, since the differences below vary it
// too.
CriticalConditions conditionsAt(const eos::Equation& equation, double density, double temperature) {
  const auto v = equation.values(density, temperature, eos::Need::pressure);
  return {v.pressureByDensity, v.pressureByDensity2};
}

}  // namespace

// Running out of iterations still fills in the last point, with `converged` false; a step that is
// not finite leaves the three quantities NaN.
CriticalPoint criticalPoint(const eos::Equation& equation, double densityStart,
                            double temperatureStart) {
  CriticalPoint result;
  double rho = densityStart, t = temperatureStart;
  // Differences over 1e-5 of each variable: their error (1e-10 of the slopes) only slows the
  // last Newton step, never moves the root, whose residuals are the equation's own values.
  constexpr double relativeStep = 1e-5;
  constexpr double convergedStep = 1e-13;
  for (int iteration = 1; iteration <= maximumIterations; ++iteration) {
    const auto v = equation.values(rho, t, eos::Need::pressure);
    const double hRho = relativeStep * rho, hT = relativeStep * t;
    const auto rhoUp = conditionsAt(equation, rho + hRho, t);
    const auto rhoDown = conditionsAt(equation, rho - hRho, t);
    const auto tUp = conditionsAt(equation, rho, t + hT);
    const auto tDown = conditionsAt(equation, rho, t - hT);
    const double a = v.pressureByDensity2;
    // The temperature slope of the first condition; c and d are the density and temperature slopes
    // of the second.
    const double b = (tUp.slope - tDown.slope) / (2.0 * hT);
    const double c = (rhoUp.curvature - rhoDown.curvature) / (2.0 * hRho);
    const double d = (tUp.curvature - tDown.curvature) / (2.0 * hT);
    const double f1 = v.pressureByDensity, f2 = v.pressureByDensity2;
    const double determinant = a * d - b * c;
    const double stepRho = -(d * f1 - b * f2) / determinant;
    const double stepT = -(a * f2 - c * f1) / determinant;
    if (!std::isfinite(stepRho) || !std::isfinite(stepT)) return result;
    // Halved while it would leave positive densities and temperatures.
    double share = 1.0;
    while (share > 1e-6 && !(rho + share * stepRho > 0.0 && t + share * stepT > 0.0)) share *= 0.5;
    rho += share * stepRho;
    t += share * stepT;
    result.iterations = iteration;
    // Tests the full Newton step, not the shortened one, so heavy halving cannot pass for
    // convergence. The step has already been applied by then.
    if (std::abs(stepRho) <= convergedStep * rho && std::abs(stepT) <= convergedStep * t) {
      result.converged = true;
      break;
    }
  }
  result.temperature = t;
  result.density = rho;
  // Evaluated anew because `v` belongs to the point before the last step.
  result.pressure = equation.values(rho, t, eos::Need::pressure).pressure;
  return result;
}

}  // namespace helium::solvers
