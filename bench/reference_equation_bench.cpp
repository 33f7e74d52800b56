// The reference equation through the solvers' interface: one evaluation at a prepared
// temperature, the temperature work itself, and the saturation solve over it.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <vector>

#include "eos/reference_equation.hpp"
#include "solvers/equilibrium.hpp"

namespace helium::bench {
namespace {

struct PreparedCase {
  const char* name;
  double temperature;  // K
  double lowest;       // mol/L
  double highest;      // mol/L
};
// Densities spread over each state's fluid range, so no single density is measured alone.
constexpr PreparedCase preparedCases[] = {
    {"liquid_3K", 3.0, 33.0, 36.0},
    {"critical_5.3K", 5.3, 5.0, 30.0},
    {"gas_300K", 300.0, 0.001, 40.0},
};

std::vector<double> densitiesOf(const PreparedCase& c) {
  constexpr int count = 64;
  std::vector<double> densities;
  for (int i = 0; i < count; ++i)
    densities.push_back(c.lowest + (c.highest - c.lowest) * i / (count - 1));
  return densities;
}

void referenceValuesAt(benchmark::State& state) {
  const PreparedCase& c = preparedCases[state.range(0)];
  const auto need = state.range(1) == 0 ? eos::Need::pressure : eos::Need::all;
  const eos::ReferenceEquation equation;
  eos::PreparedTemperature prepared;
  equation.prepare(c.temperature, prepared);
  const std::vector<double> densities = densitiesOf(c);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(equation.valuesAt(prepared, densities[i], need));
    i = (i + 1) % densities.size();
  }
  state.SetLabel(std::string(c.name) + (need == eos::Need::pressure ? " pressure" : " all"));
}
BENCHMARK(referenceValuesAt)->ArgsProduct({{0, 1, 2}, {0, 1}});

void referencePrepare(benchmark::State& state) {
  const eos::ReferenceEquation equation;
  constexpr std::array<double, 4> temperatures{3.0, 5.3, 40.0, 300.0};
  eos::PreparedTemperature prepared;
  std::size_t i = 0;
  for (auto _ : state) {
    equation.prepare(temperatures[i], prepared);
    benchmark::DoNotOptimize(prepared);
    i = (i + 1) % temperatures.size();
  }
}
BENCHMARK(referencePrepare);

// From the ancillary densities to the last bits, at temperatures from 2.2 to 5.19 K.
void referencePhaseEquilibrium(benchmark::State& state) {
  const eos::ReferenceEquation equation;
  std::vector<double> temperatures;
  for (int i = 0; i < 32; ++i) temperatures.push_back(2.2 + (5.19 - 2.2) * i / 31.0);
  std::size_t i = 0;
  for (auto _ : state) {
    const double t = temperatures[i];
    benchmark::DoNotOptimize(
        solvers::phaseEquilibrium(equation, t, eos::reference::ancillarySaturatedLiquidDensity(t),
                                  eos::reference::ancillarySaturatedVapourDensity(t)));
    i = (i + 1) % temperatures.size();
  }
}
BENCHMARK(referencePhaseEquilibrium);

}  // namespace
}  // namespace helium::bench
