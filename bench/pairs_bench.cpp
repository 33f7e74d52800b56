// The library's entries from caloric pairs and qualities over inputs made from the (p, T) state
// set: each (p, T) state's h, s, e and density, entered back through (p, h), (p, s), (p, e),
// (rho, e) and (h, s); qualities 0.05-0.95 at the set's saturation temperatures and pressures.
#include <benchmark/benchmark.h>

#include "bench_support.hpp"
#include "helium/properties.hpp"

namespace helium::bench {
namespace {

const Model& model() {
  static const Model m = *Model::fromFile(HELIUM_SOURCE_DIR "/data/HELIUM.COF");
  return m;
}

enum class Pair {
  pressureEnthalpy,
  pressureEntropy,
  pressureEnergy,
  densityEnergy,
  enthalpyEntropy,
  pressureQuality,
  temperatureQuality,
  pressureTemperature
};

// The two inputs of each state of `region` for `pair`, in the fields of PressureTemperature.
std::vector<PressureTemperature> inputs(Pair pair, const Region& region) {
  std::vector<PressureTemperature> out;
  int i = 0;
  for (const PressureTemperature& pt : statesIn(region)) {
    const double p = pt.pressure * units::megapascalPerAtm;
    const double q = 0.05 + 0.9 * static_cast<double>(i++ % 19) / 18.0;
    if (pair == Pair::temperatureQuality) {
      if (pt.temperature <= 5.19) out.push_back({pt.temperature, q});
      continue;
    }
    if (pair == Pair::pressureQuality) {
      if (p >= 0.005 && p <= 0.2255) out.push_back({p, q});
      continue;
    }
    const Result<State> s = fromPressureTemperature(model(), p, pt.temperature);
    if (!s) continue;
    switch (pair) {
      case Pair::pressureEnthalpy:
        out.push_back({s->pressureMPa, s->enthalpyJPerMol});
        break;
      case Pair::pressureEntropy:
        out.push_back({s->pressureMPa, s->entropyJPerMolK});
        break;
      case Pair::pressureEnergy:
        out.push_back({s->pressureMPa, s->internalEnergyJPerMol});
        break;
      case Pair::densityEnergy:
        out.push_back({s->densityMolPerL, s->internalEnergyJPerMol});
        break;
      case Pair::enthalpyEntropy:
        out.push_back({s->enthalpyJPerMol, s->entropyJPerMolK});
        break;
      default:
        out.push_back({s->pressureMPa, s->temperatureK});
    }
  }
  return out;
}

Result<State> entry(Pair pair, double a, double b) {
  switch (pair) {
    case Pair::pressureEnthalpy:
      return fromPressureEnthalpy(model(), a, b);
    case Pair::pressureEntropy:
      return fromPressureEntropy(model(), a, b);
    case Pair::pressureEnergy:
      return fromPressureInternalEnergy(model(), a, b);
    case Pair::densityEnergy:
      return fromDensityInternalEnergy(model(), a, b);
    case Pair::enthalpyEntropy:
      return fromEnthalpyEntropy(model(), a, b);
    case Pair::pressureQuality:
      return fromPressureQuality(model(), a, b);
    case Pair::temperatureQuality:
      return fromTemperatureQuality(model(), a, b);
    case Pair::pressureTemperature:
      break;
  }
  return fromPressureTemperature(model(), a, b);
}

void pairEntry(benchmark::State& state) {
  const auto pair = static_cast<Pair>(state.range(0));
  const Region& region = regions[state.range(1)];
  const std::vector<PressureTemperature> set = inputs(pair, region);
  if (set.empty()) {
    state.SkipWithError("no states in the region");
    return;
  }
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(entry(pair, set[next].pressure, set[next].temperature));
    if (++next == set.size()) next = 0;
  }
  const PerStateTimes times = perStateTimes(
      set, [pair](double a, double b) { return entry(pair, a, b).ok(); }, 8);
  state.counters["states"] = static_cast<double>(set.size());
  state.counters["median_ns"] = times.median;
  state.counters["p90_ns"] = times.p90;
  state.counters["max_ns"] = times.largest;
  state.SetLabel(region.name);
}
// Pairs 0-7 (the order of Pair) in each region 0-4.
BENCHMARK(pairEntry)->ArgsProduct({benchmark::CreateDenseRange(0, 7, 1),
                                   benchmark::CreateDenseRange(0, 4, 1)});

}  // namespace
}  // namespace helium::bench
