#pragma once
// The lever rule of a liquid-vapour mixture. Units: density mol/L, energies J/mol and J/(mol K).

namespace helium::solvers {

// The columns of a state that a liquid-vapour mixture takes from its saturated liquid and
// vapour by the lever rule.
struct LeverColumns {
  double density = 0.0;  // by specific volume: 1 / rho = (1 - x) / rho_L + x / rho_V
  double internalEnergy = 0.0;
  double enthalpy = 0.0;
  double entropy = 0.0;
};
// The mixture of vapour mass fraction (quality) x, 0 <= x <= 1; x = 0 and x = 1 give the
// liquid's and the vapour's columns exactly.
LeverColumns leverRule(const LeverColumns& liquid, const LeverColumns& vapour, double quality);
// The quality at which the lever rule gives `value` of a column, from the liquid's and the
// vapour's; by specific volume for the density.
double qualityFrom(double value, double liquid, double vapour);
double qualityFromDensity(double density, double liquid, double vapour);

}  // namespace helium::solvers
