// The density solver and a full state over the fixed set of (p, T) states.
#include <benchmark/benchmark.h>

#include "bench_support.hpp"
#include "eos/eos.hpp"
#include "helium/units.hpp"
#include "phase/solvers.hpp"
#include "transport/state_properties.hpp"
#include "transport/transport.hpp"

namespace helium::bench {
namespace {

void densityFromPressureTemperature(benchmark::State& state) {
  const coefficients::CoeffTable& table = fittedCoefficients().table;
  runOverStates(state, regions[state.range(0)], [&table](double p, double t) {
    return phase::densityFromPressureTemperature(table, p, t);
  });
}
BENCHMARK(densityFromPressureTemperature)->DenseRange(0, 4);

// A report line beyond its p and T: the density, the internal energy and the other columns.
struct FullState {
  double density;
  double internalEnergy;
  transport::StateProperties properties;
};

// A full state the plain way, for comparison: density from (p, T), then one property function
// per column.
FullState fullState(const coefficients::CoeffTable& table, double p, double t) {
  const double rho = phase::densityFromPressureTemperature(table, p, t);
  transport::StateProperties s{};
  s.caloric.enthalpy = eos::enthalpy(table, rho, t);
  s.caloric.entropy = eos::entropy(table, rho, t);
  s.caloric.soundSpeed = eos::soundSpeed(table, rho, t);
  s.caloric.isobaricHeatCapacity = eos::isobaricHeatCapacity(table, rho, t);
  s.caloric.isochoricHeatCapacity = eos::isochoricHeatCapacity(table, rho, t);
  s.viscosity = transport::viscosity(rho, t);
  s.thermalConductivity = transport::thermalConductivity(table, rho, t);
  s.dielectricConstant = transport::dielectricConstant(rho);
  return {rho, units::internalEnergy(s.caloric.enthalpy, p, rho), s};
}

// The same columns as the report and the programming interface gather them: the five caloric
// ones from one shared evaluation.
FullState fullStateShared(const coefficients::CoeffTable& table, double p, double t) {
  const double rho = phase::densityFromPressureTemperature(table, p, t);
  const transport::StateProperties s = transport::statePropertiesAt(table, rho, t);
  return {rho, units::internalEnergy(s.caloric.enthalpy, p, rho), s};
}

void fullStateSharedCaloric(benchmark::State& state) {
  const coefficients::CoeffTable& table = fittedCoefficients().table;
  runOverStates(state, regions[state.range(0)],
                [&table](double p, double t) { return fullStateShared(table, p, t); });
}
BENCHMARK(fullStateSharedCaloric)->DenseRange(0, 4);

void fullStateFromPressureTemperature(benchmark::State& state) {
  const coefficients::CoeffTable& table = fittedCoefficients().table;
  runOverStates(state, regions[state.range(0)],
                [&table](double p, double t) { return fullState(table, p, t); });
}
BENCHMARK(fullStateFromPressureTemperature)->DenseRange(0, 4);

}  // namespace
}  // namespace helium::bench
