#pragma once
// Every property of one state, as the property report and the programming interface show it:
// the caloric properties of the equation of state with viscosity, thermal conductivity and
// dielectric constant. Units as in eos and transport.

#include "eos/eos.hpp"

namespace helium::transport {

struct StateProperties {
  eos::CaloricProperties caloric;  // H, S, Cv, Cp, w
  double viscosity;                // micropoise
  double thermalConductivity;      // mW/(cm K)
  double dielectricConstant;
};

// Thermal diffusivity k / (rho cp) in m^2/s and the Prandtl number cp mu / k, from the
// conductivity (mW/(cm K)), the density (mol/L), cp (J/(mol K)), the viscosity (micropoise)
// and the molar mass (g/mol).
double thermalDiffusivity(double thermalConductivity, double density, double isobaricHeatCapacity);
double prandtlNumber(double viscosity, double thermalConductivity, double isobaricHeatCapacity,
                     double molarMass);

// The caloric properties come from one shared evaluation; each value equals what the single
// property function gives at the same state.
StateProperties statePropertiesAt(const coefficients::CoeffTable& table, double density,
                                  double temperature);

}  // namespace helium::transport
