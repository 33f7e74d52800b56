#include "transport/state_properties.hpp"

#include "transport/transport.hpp"

namespace helium::transport {

StateProperties statePropertiesAt(const coefficients::CoeffTable& table, double density,
                                  double temperature) {
  return {eos::caloricProperties(table, density, temperature), viscosity(density, temperature),
          thermalConductivity(table, density, temperature), dielectricConstant(density)};
}

}  // namespace helium::transport
