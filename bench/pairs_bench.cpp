// The library's entries over inputs made from the (p, T) state set, for either model (the
// coefficient file's and the reference equation's): each (p, T) state's own inputs of every
// two-input pair of the table, entered back through it; qualities 0.05-0.95 and the saturated
// states at the set's saturation temperatures and pressures; and the making of each model.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "bench_support.hpp"
#include "helium/pairs.hpp"
#include "helium/properties.hpp"

namespace helium::bench {
namespace {

const char* const coefficientFile = HELIUM_SOURCE_DIR "/data/HELIUM.COF";

// Model 0: the coefficient file; 1: the reference equation (with that file's range).
ModelKind kindOf(int which) {
  return which == 0 ? ModelKind::file : ModelKind::reference;
}
const Model& model(int which) {
  static const std::array<Model, 2> models{*Model::ofKind(ModelKind::file, coefficientFile),
                                           *Model::ofKind(ModelKind::reference, coefficientFile)};
  return models[static_cast<std::size_t>(kindOf(which))];
}
const char* modelName(int which) {
  return kindOf(which) == ModelKind::file ? "file" : "reference";
}

// The two inputs of each state of `region` for `pair`, in the fields of PressureTemperature.
// The quality and saturated entries take the set's temperatures up to 5.19 K or its pressures
// of 0.005-0.2255 MPa, with a quality, or the side (0 liquid, 1 vapour), in the second field.
std::vector<PressureTemperature> inputs(const Model& m, const Pair& pair, const Region& region) {
  std::vector<PressureTemperature> out;
  int i = 0;
  for (const PressureTemperature& pt : statesIn(region)) {
    const double p = pt.pressure * units::megapascalPerAtm;
    const double q = 0.05 + 0.9 * static_cast<double>(i++ % 19) / 18.0;
    const double side = i % 2;
    if (pair.saturation() || pair.second == Input::quality) {
      const double second = pair.saturation() ? side : q;
      if (pair.first == Input::temperature && pt.temperature <= 5.19) {
        out.push_back({pt.temperature, second});
      } else if (pair.first == Input::pressure && p >= 0.005 && p <= 0.2255) {
        out.push_back({p, second});
      }
      continue;
    }
    const Result<State> s = fromPressureTemperature(m, p, pt.temperature);
    if (!s) continue;
    out.push_back(
        {*s.*inputQuantityOf(pair.first).member, *s.*inputQuantityOf(*pair.second).member});
  }
  return out;
}

Result<State> entry(const Model& m, const Pair& pair, double a, double b) {
  return pair.entry(m, a, b, b == 0.0 ? Saturated::liquid : Saturated::vapour);
}

// The goal of a pair's median per state, ns, for the file's model and the reference model's:
// (p, rho) and (rho, T) no more than (p, T); none for the saturated entries.
double goalNanoseconds(const Pair& pair, ModelKind kind) {
  const bool file = kind == ModelKind::file;
  const auto is = [&](Input a, Input b) { return pair.first == a && pair.second == b; };
  if (pair.saturation()) return 0.0;
  if (is(Input::pressure, Input::temperature) || is(Input::pressure, Input::density) ||
      is(Input::density, Input::temperature)) {
    return file ? 300.0 : 350.0;
  }
  if (is(Input::density, Input::internalEnergy)) return file ? 500.0 : 600.0;
  if (is(Input::enthalpy, Input::entropy)) return 1000.0;
  if (pair.second == Input::quality) return 250.0;
  // (T, h), (T, s), (rho, h), (rho, s) walk their whole line for its first state with the value:
  // no goal of a single solve's.
  if (pair.first != Input::pressure) return 0.0;
  return 600.0;  // (p, h), (p, s), (p, e)
}

void pairEntry(benchmark::State& state) {
  const Pair& pair = pairs[static_cast<std::size_t>(state.range(0))];
  const Region& region = regions[state.range(1)];
  const Model& m = model(static_cast<int>(state.range(2)));
  const std::vector<PressureTemperature> set = inputs(m, pair, region);
  if (set.empty()) {
    state.SkipWithError("no states in the region");
    return;
  }
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(entry(m, pair, set[next].pressure, set[next].temperature));
    if (++next == set.size()) next = 0;
  }
  const PerStateTimes times = perStateTimes(
      set, [&m, &pair](double a, double b) { return entry(m, pair, a, b).ok(); }, 8);
  state.counters["states"] = static_cast<double>(set.size());
  state.counters["median_ns"] = times.median;
  state.counters["p90_ns"] = times.p90;
  state.counters["max_ns"] = times.largest;
  if (const double goal = goalNanoseconds(pair, kindOf(static_cast<int>(state.range(2))));
      goal > 0.0) {
    state.counters["goal_ns"] = goal;
  }
  state.SetLabel(std::string(pair.id) + " " + region.name + " " +
                 modelName(static_cast<int>(state.range(2))));
}
// Every pair of the table (by its place there) in each region 0-4, for model 0 (file) and 1
// (reference).
BENCHMARK(pairEntry)->ArgsProduct(
    {benchmark::CreateDenseRange(0, static_cast<int>(pairs.size()) - 1, 1),
     benchmark::CreateDenseRange(0, 4, 1),
     {0, 1}});

// Making a model: the file read and checked, or the reference equation set up, and the
// saturation expansions tabulated.
void modelCreation(benchmark::State& state) {
  const ModelKind kind = kindOf(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Model::ofKind(kind, coefficientFile));
  state.counters["goal_ms"] = 5.0;
  state.SetLabel(modelName(static_cast<int>(state.range(0))));
}
BENCHMARK(modelCreation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace helium::bench
