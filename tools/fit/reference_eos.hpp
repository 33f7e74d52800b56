#pragma once
// The residual Helmholtz energy of the reference equation of state for helium-4 (Ortiz Vega,
// Hall, Holste, Harvey and Lemmon, 2023), for the pressure and its derivatives at states the
// reference tables do not hold. This is the fitting target, not the program's model.
// Units: rho mol/L, T K on the reference scale, pressure atm.

#include <filesystem>
#include <vector>

namespace helium::fit {

struct ReferenceTerm {
  bool gaussian = false;
  double n = 0.0, d = 0.0, t = 0.0, l = 0.0;
  double eta = 0.0, beta = 0.0, gamma = 0.0, epsilon = 0.0;
};

struct ReferenceEquation {
  std::vector<ReferenceTerm> terms;
};

// Reads data/reference/reference-eos-residual-terms.csv. Throws std::runtime_error.
ReferenceEquation readReferenceEquation(const std::filesystem::path& path);

struct ReferencePressure {
  double pressure = 0.0;               // atm
  double densityDerivative = 0.0;      // (dP/drho)_T, atm L/mol
  double temperatureDerivative = 0.0;  // (dP/dT)_rho, atm/K
};
ReferencePressure referencePressure(const ReferenceEquation& equation, double density,
                                    double temperature);

}  // namespace helium::fit
