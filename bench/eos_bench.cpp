// The equation of state, one quantity code at a time, in each region of its scheme.
#include <benchmark/benchmark.h>

#include "bench_support.hpp"
#include "eos/eos.hpp"

namespace helium::bench {
namespace {

struct EosPoint {
  const char* name;
  double density;      // mol/L
  double temperature;  // K
};
// One state per branch of the region scheme (the number of set evaluations in brackets).
constexpr EosPoint eosPoints[] = {
    {"set3", 5.0, 300.0},            // set 3 alone (1)
    {"set1", 5.0, 7.0},              // set 1 alone (1)
    {"dense", 30.0, 8.0},            // set 1 at the boundary, set 2 twice (3)
    {"dense_saturated", 30.0, 4.0},  // the same anchored at the saturated liquid (3)
    {"blend", 5.0, 12.0},            // set 1 and set 3 (2)
    {"blend_dense", 30.0, 12.0},     // dense correction and set 3 (4)
};
constexpr const char* codeNames[] = {"",        "pressure", "dP/drho", "dP/dT",
                                     "entropy", "enthalpy", "cv"};

void equationOfStateAt(benchmark::State& state) {
  const EosPoint& point = eosPoints[state.range(0)];
  const auto code = static_cast<eos::EosQuantity>(state.range(1));
  const coefficients::CoeffTable& table = fittedCoefficients().table;
  const std::uint64_t before = allocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(eos::equationOfState(table, point.density, point.temperature, code));
  }
  state.counters["allocs"] =
      static_cast<double>(allocationCount() - before) / static_cast<double>(state.iterations());
  state.SetLabel(std::string(point.name) + " " + codeNames[code]);
}
BENCHMARK(equationOfStateAt)->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 6}});

// All six codes at once through the shared evaluation.
void equationOfStateAllValues(benchmark::State& state) {
  const EosPoint& point = eosPoints[state.range(0)];
  const coefficients::CoeffTable& table = fittedCoefficients().table;
  for (auto _ : state) {
    benchmark::DoNotOptimize(eos::equationOfStateValues(table, point.density, point.temperature));
  }
  state.SetLabel(point.name);
}
BENCHMARK(equationOfStateAllValues)->DenseRange(0, 5);

}  // namespace
}  // namespace helium::bench
