#pragma once
// Viscosity, thermal conductivity and dielectric constant as correlations of density and
// temperature. Units: density mol/L (rho: g/cm3 where named so), temperature K,
// viscosity micropoise, thermal conductivity mW/(cm K).

#include "coefficients/coefficients.hpp"

namespace helium::transport {

using coefficients::CoeffTable;

double viscosity(double density, double temperature);
double diluteGasViscosity(double temperature);
double lowTemperatureViscosity(double density, double temperature);

// The near-critical addition takes the isobaric heat capacity from the equation of state.
double thermalConductivity(const CoeffTable& table, double density, double temperature);
double diluteGasConductivity(double temperature);
double conductivityDensityFactor(double temperature, double massDensity);
double criticalConductivityEnhancement(const CoeffTable& table, double temperature,
                                       double massDensity);

// The same conductivity for a caller that holds the isobaric heat capacity at (density,
// temperature) already, as a full state does: the enhancement then makes one evaluation, not two.
double thermalConductivityGivenHeatCapacity(const CoeffTable& table, double density,
                                            double temperature, double isobaricHeatCapacity);

double dielectricConstant(double density);

}  // namespace helium::transport
