// The density solver and a full state over the fixed set of (p, T) states.
#include <benchmark/benchmark.h>

#include "bench_support.hpp"
#include "eos/eos.hpp"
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

// The twelve columns of a report line.
struct ReportColumns {
  double pressure, temperature, density;
  double internalEnergy, enthalpy, entropy;
  double isochoricHeatCapacity, isobaricHeatCapacity, soundSpeed;
  double viscosity, thermalConductivity, dielectricConstant;
};

// A full state the plain way, for comparison: density from (p, T), then one property function
// per column.
ReportColumns fullState(const coefficients::CoeffTable& table, double p, double t) {
  ReportColumns c{};
  c.pressure = p;
  c.temperature = t;
  c.density = phase::densityFromPressureTemperature(table, p, t);
  const double rho = c.density;
  c.enthalpy = eos::enthalpy(table, rho, t);
  c.internalEnergy = c.enthalpy - joulesPerLiterAtm * p / rho;
  c.entropy = eos::entropy(table, rho, t);
  c.soundSpeed = eos::soundSpeed(table, rho, t);
  c.isobaricHeatCapacity = eos::isobaricHeatCapacity(table, rho, t);
  c.isochoricHeatCapacity = eos::isochoricHeatCapacity(table, rho, t);
  c.viscosity = transport::viscosity(rho, t);
  c.thermalConductivity = transport::thermalConductivity(table, rho, t);
  c.dielectricConstant = transport::dielectricConstant(rho);
  return c;
}

// The same columns as the report and the programming interface gather them: the five caloric
// ones from one shared evaluation.
ReportColumns fullStateShared(const coefficients::CoeffTable& table, double p, double t) {
  ReportColumns c{};
  c.pressure = p;
  c.temperature = t;
  c.density = phase::densityFromPressureTemperature(table, p, t);
  const double rho = c.density;
  const transport::StateProperties s = transport::statePropertiesAt(table, rho, t);
  c.enthalpy = s.caloric.enthalpy;
  c.internalEnergy = c.enthalpy - joulesPerLiterAtm * p / rho;
  c.entropy = s.caloric.entropy;
  c.soundSpeed = s.caloric.soundSpeed;
  c.isobaricHeatCapacity = s.caloric.isobaricHeatCapacity;
  c.isochoricHeatCapacity = s.caloric.isochoricHeatCapacity;
  c.viscosity = s.viscosity;
  c.thermalConductivity = s.thermalConductivity;
  c.dielectricConstant = s.dielectricConstant;
  return c;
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
