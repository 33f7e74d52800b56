#include "transport/state_properties.hpp"

#include "transport/transport.hpp"

namespace helium::transport {

StateProperties statePropertiesAt(const coefficients::CoeffTable& table, double density,
                                  double temperature) {
  const eos::CaloricProperties caloric = eos::caloricProperties(table, density, temperature);
  return {caloric, viscosity(density, temperature),
          thermalConductivityGivenHeatCapacity(table, density, temperature,
                                               caloric.isobaricHeatCapacity),
          dielectricConstant(density)};
}

}  // namespace helium::transport
