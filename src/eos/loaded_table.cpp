// The overloads that read the program's loaded coefficient table.
#include "coefficients/coefficients.hpp"
#include "eos/eos.hpp"

namespace helium::eos {

namespace {
// Returns a reference, not a copy, and looks it up again on each call, so nothing here holds a
// table of its own.
const CoeffTable& loadedTable() {
  return coefficients::loadedCoefficients().table;
}
}  // namespace

// The added first argument selects the overload that takes a table, so this does not call itself.
// The wrappers below work the same way.
double equationOfState(double density, double temperature, EosQuantity quantity) {
  return equationOfState(loadedTable(), density, temperature, quantity);
}
double isochoricHeatCapacity(double density, double temperature) {
  return isochoricHeatCapacity(loadedTable(), density, temperature);
}
double enthalpy(double density, double temperature) {
  return enthalpy(loadedTable(), density, temperature);
}
double entropy(double density, double temperature) {
  return entropy(loadedTable(), density, temperature);
}
double isobaricHeatCapacity(double density, double temperature) {
  return isobaricHeatCapacity(loadedTable(), density, temperature);
}
double soundSpeed(double density, double temperature) {
  return soundSpeed(loadedTable(), density, temperature);
}

}  // namespace helium::eos
