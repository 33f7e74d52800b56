// A fixed amount of the reference equation's work, for counting instructions (callgrind gives
// a stable figure where wall times on a shared machine do not). Usage:
//   helium_reference_count evaluate [count]    prepare and evaluate at seeded states
//   helium_reference_count pair INDEX [count] [file]
//                                              the reference model's (or the coefficient
//                                              file's) entry pairs[INDEX] on the first `count`
//                                              inputs that pairEntry times
// Run under `valgrind --tool=callgrind --toggle-collect='*countedWork*'` to count the work alone.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "bench_support.hpp"
#include "eos/reference_equation.hpp"
#include "helium/pairs.hpp"
#include "helium/properties.hpp"

namespace {

using namespace helium;

struct TwoInputs {
  double first, second;
};

// Each state: a temperature prepared, then a full and a pressure-only evaluation at a density
// log-uniform in 1e-4-40 mol/L.
std::vector<TwoInputs> seededStates(int count) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> logT(std::log(2.0), std::log(1500.0));
  std::uniform_real_distribution<double> logRho(std::log(1e-4), std::log(40.0));
  std::vector<TwoInputs> states;
  for (int i = 0; i < count; ++i) {
    const double t = std::exp(logT(rng));
    states.push_back({std::exp(logRho(rng)), t});
  }
  return states;
}

// The inputs pairEntry makes from the (p, T) state set for `pair` (see pairs_bench.cpp).
std::vector<TwoInputs> pairInputs(const Model& model, const Pair& pair, int count) {
  std::vector<TwoInputs> out;
  int i = 0;
  for (const bench::PressureTemperature& pt : bench::stateSet()) {
    if (static_cast<int>(out.size()) == count) break;
    const double p = pt.pressure * units::megapascalPerAtm;
    const double q = 0.05 + 0.9 * static_cast<double>(i++ % 19) / 18.0;
    const double side = i % 2;
    if (pair.saturation() || pair.second == helium::Input::quality) {
      const double second = pair.saturation() ? side : q;
      if (pair.first == helium::Input::temperature && pt.temperature <= 5.19) {
        out.push_back({pt.temperature, second});
      } else if (pair.first == helium::Input::pressure && p >= 0.005 && p <= 0.2255) {
        out.push_back({p, second});
      }
      continue;
    }
    const Result<State> s = fromPressureTemperature(model, p, pt.temperature);
    if (!s) continue;
    out.push_back(
        {*s.*inputQuantityOf(pair.first).member, *s.*inputQuantityOf(*pair.second).member});
  }
  return out;
}

[[gnu::noinline]] double countedWorkEvaluate(const std::vector<TwoInputs>& states) {
  const eos::ReferenceEquation equation;
  eos::PreparedTemperature prepared;
  double sum = 0.0;
  for (const TwoInputs& s : states) {
    equation.prepare(s.second, prepared);
    sum += equation.valuesAt(prepared, s.first, eos::Need::all).enthalpy;
    sum += equation.valuesAt(prepared, s.first, eos::Need::pressure).pressure;
  }
  return sum;
}

[[gnu::noinline]] double countedWorkPair(const Model& model, const Pair& pair,
                                         const std::vector<TwoInputs>& inputs) {
  double sum = 0.0;
  for (const TwoInputs& in : inputs) {
    const Result<State> s = pair.entry(model, in.first, in.second,
                                       in.second == 0.0 ? Saturated::liquid : Saturated::vapour);
    if (s) sum += s->densityMolPerL;
  }
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  const bool pairMode = argc >= 3 && std::strcmp(argv[1], "pair") == 0;
  if (!pairMode && (argc < 2 || std::strcmp(argv[1], "evaluate") != 0)) {
    std::fprintf(stderr, "usage: %s evaluate [count] | pair INDEX [count] [file]\n", argv[0]);
    return 2;
  }
  const int countArgument = pairMode ? 3 : 2;
  const int count = argc > countArgument ? std::atoi(argv[countArgument]) : 500;
  if (!pairMode) {
    const std::vector<TwoInputs> states = seededStates(count);
    std::printf("%d evaluations: checksum %.17g\n", count, countedWorkEvaluate(states));
    return 0;
  }
  const std::size_t index = static_cast<std::size_t>(std::atoi(argv[2]));
  if (index >= pairs.size()) {
    std::fprintf(stderr, "no pair %zu\n", index);
    return 2;
  }
  const ModelKind kind =
      argc > 4 && std::strcmp(argv[4], "file") == 0 ? ModelKind::file : ModelKind::reference;
  const Model model = *Model::ofKind(kind, HELIUM_SOURCE_DIR "/data/HELIUM.COF");
  const std::vector<TwoInputs> inputs = pairInputs(model, pairs[index], count);
  std::printf("%zu inputs of %s: checksum %.17g\n", inputs.size(), pairs[index].id,
              countedWorkPair(model, pairs[index], inputs));
  return 0;
}
