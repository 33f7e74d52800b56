#pragma once
// Single-phase states of any equation behind the interface eos::Equation: densities from a
// pressure, temperatures from a caloric quantity on an isobar or an isochore, a state from its
// enthalpy and entropy, the derived quantities and the stability verdict from one evaluation.
// Units: MPa, mol/L, K, J/mol, J/(mol K).

#include <functional>
#include <optional>

#include "eos/equation.hpp"

namespace helium::solvers {

// A state of the equation: where it is, and every value there. found = false where none was.
struct FluidPoint {
  double density = 0.0;
  double temperature = 0.0;
  eos::StateValues values{};
  bool found = false;
};

// A density where the pressure is close to `pressure` at T: the caller's start (the console's
// root, say) or a generic estimate. 0 where there is none.
using DensitySeed = std::function<double(double pressure, double temperature)>;

// The root of p(rho, T) = pressure next to `start`, by Newton steps on (dp/drho)_T that go on
// while they lower the residual (so the density is smooth in p and T to its last digits);
// every value at the root. Not found where the steps leave the branch (dp/drho <= 0 or a
// density outside half to twice the start) before the residual is within 1e-11.
// With `lastDigits` false (a step of a caloric solve), a root within the tolerance ends the
// steps at once.
FluidPoint densityFromPressure(const eos::Equation& equation,
                               const eos::PreparedTemperature& prepared, double pressure,
                               double start, bool lastDigits = true);
FluidPoint densityFromPressure(const eos::Equation& equation, double pressure, double temperature,
                               double start);

// The root of p(rho, T) = pressure inside [low, high] where p - pressure changes sign, by Newton
// steps held in a bracket that shrinks every step (bisection where a step leaves it).
FluidPoint bracketedDensity(const eos::Equation& equation, double pressure, double temperature,
                            double low, double high);

// The density at (p, T) of an equation whose pressure rises with the density on each branch:
// below `criticalTemperature` on the liquid side of `saturationPressure` (MPa, at T) between the
// saturated liquid's density and the densest states, on the vapour side below the saturated
// vapour's; above it over every density. Newton from the ideal gas or the saturated density,
// then bracketed. The branch's end is taken within `branchEndTolerance` of the saturated
// density given (a tabulated one, a few units of its last digits off the curve's own), so that
// on the curve itself and next to it the side's root is found whatever the rounding of p. Not
// found where no density of the branch has the pressure.
inline constexpr double branchEndTolerance = 1e-9;
struct BranchStart {
  double saturationPressure = 0.0;  // MPa; 0 above the critical temperature
  double liquidDensity = 0.0;       // the saturated liquid's, mol/L
  double vapourDensity = 0.0;       // the saturated vapour's, mol/L
  // A start of the caller's own (a table's, say), tried first and taken where its root lies on
  // the branch; 0: none.
  double start = 0.0;
};
FluidPoint densityOnBranch(const eos::Equation& equation, double pressure, double temperature,
                           const BranchStart& branch, double gasConstant);

// The temperature at which p(rho, T) = pressure at the density, between low and high (whose
// pressures lie on either side of it), by Newton steps on (dp/dT)_rho in a shrinking bracket.
FluidPoint temperatureOnIsochoreAtPressure(const eos::Equation& equation, double pressure,
                                           double density, double low, double high);

// Quantities derived from the slopes at a state.
struct DerivedQuantities {
  double compressibilityFactor = 0.0;      // p / (rho R T)
  double jouleThomson = 0.0;               // (dT/dp)_h, K/MPa, from the equation's own enthalpy
  double isothermalCompressibility = 0.0;  // 1/(rho (dp/drho)_T), 1/MPa
  double volumeExpansivity = 0.0;          // (dp/dT)_rho / (rho (dp/drho)_T), 1/K
};
// `gasConstant` in MPa L/(mol K), the one the equation's Z is formed with.
DerivedQuantities derivedQuantities(const eos::StateValues& v, double pressure, double density,
                                    double temperature, double gasConstant);

// Why a state of the equation is no fluid state, or none.
enum class Instability {
  none,
  pressureFalls,       // (dp/drho)_T <= 0
  heatCapacity,        // cv or cp <= 0, or no real sound speed
  entropyFalls,        // the equation's own entropy does not rise with T on the isobar
  internalEnergyFalls  // its own internal energy does not rise with T on the isochore
};
Instability instabilityOf(const eos::StateValues& v);

// The caloric quantities a pair can fix.
enum class CaloricQuantity { enthalpy, entropy, internalEnergy };
double caloricValue(const eos::StateValues& v, CaloricQuantity quantity);
// Its temperature slope on the isobar: X_T - X_rho (dp/dT)_rho / (dp/drho)_T.
double isobaricSlope(const eos::StateValues& v, CaloricQuantity quantity);

// The temperature between `low` and `high` (found states of one branch of the isobar whose
// values lie on either side of `target`) where the isobar's quantity is `target`: Newton steps
// on its slope with the density carried from the nearest state and finished at each
// temperature, inside a bracket that shrinks every step and is bisected in log T where a step
// leaves it. Where the carried density is lost, `seed` gives a new start. The point nearest the
// target.
FluidPoint temperatureOnIsobar(const eos::Equation& equation, double pressure,
                               CaloricQuantity quantity, double target, const FluidPoint& low,
                               const FluidPoint& high, const DensitySeed& seed);

// The temperature at which the internal energy at `density` is `target`, between low and high
// (whose internal energies lie on either side of it): Newton steps on (du/dT)_rho in a
// shrinking bracket. Not found where the bracket does not hold it.
FluidPoint temperatureOnIsochore(const eos::Equation& equation, double density, double target,
                                 double low, double high);

// The temperature where the isochore's pressure, internal energy, enthalpy or entropy is `target`,
// by Newton steps on its T slope from `start` (a table's, say), each one preparation and one
// evaluation (of the pressure alone for the pressure); every value at the last. Not found where the
// steps do not settle to the last digits, leave half to twice T, or meet a slope that is not
// positive.
enum class IsochoreQuantity { pressure, internalEnergy, enthalpy, entropy };
FluidPoint isochoreNewton(const eos::Equation& equation, double density, IsochoreQuantity quantity,
                          double target, double start);

// The (rho, T) where the pressure and the isobar's quantity are the targets, by Newton steps in
// (rho, T) on both from the start (a table's, say), each one preparation and one evaluation;
// every value at the last one. Not found where the steps do not settle to the last digits
// (a step below a few units of them in both), leave half to twice either variable, or meet a
// state whose pressure does not rise with the density.
FluidPoint isobarStateNewton(const eos::Equation& equation, double pressure,
                             CaloricQuantity quantity, double target, double startDensity,
                             double startTemperature);

// The (rho, T) where the enthalpy and the entropy are the targets, by Newton steps in (rho, T)
// on both from `start`; not found where the steps do not converge to 1e-12 of R T, leave
// positive densities or reach an unstable state.
FluidPoint enthalpyEntropyNewton(const eos::Equation& equation, double enthalpy, double entropy,
                                 const FluidPoint& start, double lowest, double highest);

}  // namespace helium::solvers
