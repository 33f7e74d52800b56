#pragma once
// Phase equilibrium and the critical point of any equation behind the eos::Equation interface,
// from its values and slopes alone. Units as in eos/equation.hpp: MPa, mol/L, K, J/mol.

#include <limits>

#include "eos/equation.hpp"

namespace helium::solvers {

// The liquid and vapour of one temperature with equal pressure and equal Gibbs energy.
struct PhaseEquilibrium {
  static constexpr double unset = std::numeric_limits<double>::quiet_NaN();
  double pressure = unset;          // MPa, the vapour's
  double liquidDensity = unset;     // mol/L
  double vapourDensity = unset;     // mol/L
  double pressureResidual = unset;  // p_liquid / p_vapour - 1
  double gibbsDifference = unset;   // g_liquid - g_vapour, J/mol
  int iterations = 0;
  // Both residuals within 1e-12 (the Gibbs energy's of p_vapour / rho_vapour, an energy of the
  // order of R T), each phase on its own branch with a rising pressure, and densities apart by
  // more than 1e-6 of the liquid's (two phases, not one state found twice).
  bool converged = false;
};

// Newton on the two densities from the given starts (a liquid density above the vapour's),
// with the Jacobian from the pressure, enthalpy and entropy slopes. A step that would leave a
// phase's branch (a density at or below the other's, or a falling pressure) is halved. It
// stops when two full steps in a row do not lower the residuals (rounding then dominates) and
// returns the best iterate.
// The starts must lie on their branches, close enough for Newton: within about 0.1 mK of the
// reference equation's critical temperature its ancillary densities are not (they are reduced
// by a rounded critical density); starts from the critical point by the scaling law are.
PhaseEquilibrium phaseEquilibrium(const eos::Equation& equation, double temperature,
                                  double liquidDensityStart, double vapourDensityStart);

// Where (dp/drho)_T = (d2p/drho2)_T = 0.
struct CriticalPoint {
  static constexpr double unset = std::numeric_limits<double>::quiet_NaN();
  double temperature = unset;  // K
  double density = unset;      // mol/L
  double pressure = unset;     // MPa
  int iterations = 0;
  bool converged = false;
};

// Newton in (rho, T) from the start. The slopes of (dp/drho)_T in density is the equation's
// (d2p/drho2)_T; the other three entries of the Jacobian (among them the third density
// derivative) are central differences of the equation's first and second density derivatives.
CriticalPoint criticalPoint(const eos::Equation& equation, double densityStart,
                            double temperatureStart);

}  // namespace helium::solvers
