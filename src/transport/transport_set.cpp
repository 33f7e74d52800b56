/*
 * Gathers viscosity, thermal conductivity and dielectric constant at one state, from either the
 * program's correlations or the reference ones, with both routes giving micropoise and mW/(cm K).
 */
#include "transport/transport_set.hpp"

#include "helium/units.hpp"
#include "transport/reference_transport.hpp"
#include "transport/transport.hpp"

namespace helium::transport {

TransportValues programTransport(const coefficients::CoeffTable& table, double density,
                                 double temperature, double isobaricHeatCapacity) {
  // The values are positional, so their order must match the one in referenceTransport.
  return {viscosity(density, temperature),
          thermalConductivityGivenHeatCapacity(table, density, temperature, isobaricHeatCapacity),
          dielectricConstant(density)};
}

// Density and its pressure slope must be nonzero, since the compressibility divides by their
// product.
TransportValues referenceTransport(const eos::StateValues& values, double density,
                                   double temperature, double molarMass) {
  // For example, 10 mol/L at 4.0026 g/mol gives 40.026 kg/m3; the dielectric constant still takes
  // the molar density.
  const double massDensity = density * molarMass;  // kg/m3 from mol/L and g/mol
  // -(1/v)(dv/dp)_T = 1 / (rho (dp/drho)_T), in 1/Pa.
  const double compressibility =
      1.0 / (density * values.pressureByDensity * units::pascalsPerMegapascal);
  // Pa/K, to match the compressibility in 1/Pa.
  const double pressureByTemperature = values.pressureByTemperature * units::pascalsPerMegapascal;
  return {units::micropoiseFromPascalSeconds(reference::viscosity(massDensity, temperature)),
          units::workingUnitFromWattsPerMetreKelvin(reference::thermalConductivity(
              massDensity, temperature, compressibility, pressureByTemperature)),
          reference::dielectricConstant(density)};
}

}  // namespace helium::transport
