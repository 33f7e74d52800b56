// A fixed amount of the reference equation's work, for counting instructions (callgrind gives
// a stable figure where wall times on a shared machine do not): `prepare` and `valuesAt` over
// seeded states covering the whole range, or the reference model's (p, T) states of the
// benchmarks' state set. Usage: helium_reference_count {evaluate|states} [count].
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "bench_support.hpp"
#include "eos/reference_equation.hpp"
#include "helium/properties.hpp"

namespace {

using namespace helium;

// Each state: a temperature prepared, then a full and a pressure-only evaluation at a density
// log-uniform in 1e-4-40 mol/L.
double evaluateSeeded(int count) {
  const eos::ReferenceEquation equation;
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> logT(std::log(2.0), std::log(1500.0));
  std::uniform_real_distribution<double> logRho(std::log(1e-4), std::log(40.0));
  eos::PreparedTemperature prepared;
  double sum = 0.0;
  for (int i = 0; i < count; ++i) {
    equation.prepare(std::exp(logT(rng)), prepared);
    const double rho = std::exp(logRho(rng));
    sum += equation.valuesAt(prepared, rho, eos::Need::all).enthalpy;
    sum += equation.valuesAt(prepared, rho, eos::Need::pressure).pressure;
  }
  return sum;
}

double pressureTemperatureStates(int count) {
  const Model model = *Model::ofKind(ModelKind::reference, HELIUM_SOURCE_DIR "/data/HELIUM.COF");
  const auto& states = bench::stateSet();
  double sum = 0.0;
  for (int i = 0; i < count; ++i) {
    const auto& s = states[static_cast<std::size_t>(i) % states.size()];
    const Result<State> state =
        fromPressureTemperature(model, s.pressure * units::megapascalPerAtm, s.temperature);
    if (state) sum += state->densityMolPerL;
  }
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s {evaluate|states} [count]\n", argv[0]);
    return 2;
  }
  const int count = argc > 2 ? std::atoi(argv[2]) : 5000;
  const bool states = std::strcmp(argv[1], "states") == 0;
  const double sum = states ? pressureTemperatureStates(count) : evaluateSeeded(count);
  std::printf("%d %s: checksum %.17g\n", count, states ? "states" : "evaluations", sum);
  return 0;
}
