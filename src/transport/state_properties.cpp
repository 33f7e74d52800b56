/*
 * Converts transport values from the working units to SI to form the thermal diffusivity and the
 * Prandtl number, and gathers a state's caloric and transport values in one struct.
 */
#include "transport/state_properties.hpp"

#include "constants/constants.hpp"
#include "transport/transport.hpp"

namespace helium::transport {

namespace {
// 1e-3 W over 1e-2 m.
constexpr double wattsPerMetreKelvinPerWorkingUnit = 0.1;  // per mW/(cm K)
constexpr double molesPerCubicMetrePerMolarUnit = 1000.0;  // per mol/L
constexpr double pascalSecondsPerMicropoise = 1e-7;
constexpr double gramsPerKilogram = 1000.0;
}  // namespace

double thermalDiffusivity(double thermalConductivity, double density, double isobaricHeatCapacity) {
  return wattsPerMetreKelvinPerWorkingUnit * thermalConductivity /
         (molesPerCubicMetrePerMolarUnit * density * isobaricHeatCapacity);
}

double prandtlNumber(double viscosity, double thermalConductivity, double isobaricHeatCapacity,
                     double molarMass) {
  // From J/(mol K) to J/(kg K): with a molar mass of 4 g/mol, 20 becomes 5000.
  const double cpPerKilogram = isobaricHeatCapacity * gramsPerKilogram / molarMass;
  return cpPerKilogram * pascalSecondsPerMicropoise * viscosity /
         (wattsPerMetreKelvinPerWorkingUnit * thermalConductivity);
}

StateProperties statePropertiesAt(const coefficients::CoeffTable& table, double density,
                                  double temperature) {
  // Evaluated first because its isobaric heat capacity is handed to the conductivity, which then
  // need not compute the one at this state again.
  const eos::CaloricProperties caloric = eos::caloricProperties(table, density, temperature);
  return {caloric, viscosity(density, temperature),
          thermalConductivityGivenHeatCapacity(table, density, temperature,
                                               caloric.isobaricHeatCapacity),
          dielectricConstant(density)};
}

}  // namespace helium::transport
