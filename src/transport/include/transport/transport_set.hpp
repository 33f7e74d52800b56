#pragma once
// The transport values of one state from either set of correlations, in the working units of
// transport.hpp (micropoise, mW/(cm K)): the program's own, or the published ones that go with
// the reference equation (reference_transport.hpp).

#include "coefficients/coefficients.hpp"
#include "eos/equation.hpp"

namespace helium::transport {

struct TransportValues {
  double viscosity;            // micropoise
  double thermalConductivity;  // mW/(cm K)
  double dielectricConstant;
};

// The program's correlations at (density mol/L, temperature K), with the isobaric heat capacity
// the state has (J/(mol K)); its enhancement also reads the coefficient table.
TransportValues programTransport(const coefficients::CoeffTable& table, double density,
                                 double temperature, double isobaricHeatCapacity);

// The published correlations from the equation's values at the state (its compressibility and
// (dp/dT)_rho) and the model's molar mass (g/mol).
TransportValues referenceTransport(const eos::StateValues& values, double density,
                                   double temperature, double molarMass);

}  // namespace helium::transport
