// The library's entries over inputs made from the (p, T) state set, for either model (the
// coefficient file's and the reference equation's): each (p, T) state's h, s, e and density,
// entered back through (p, h), (p, s), (p, e), (rho, e), (h, s), (p, rho) and (rho, T);
// qualities 0.05-0.95 and the saturated states at the set's saturation temperatures and
// pressures; and the making of each model.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.hpp"
#include "helium/properties.hpp"

namespace helium::bench {
namespace {

const char* const coefficientFile = HELIUM_SOURCE_DIR "/data/HELIUM.COF";

// Model 0: the coefficient file; 1: the reference equation (with that file's range).
const Model& model(int which) {
  static const Model file = *Model::fromFile(coefficientFile);
  static const Model reference = *Model::reference(coefficientFile);
  return which == 0 ? file : reference;
}
const char* modelName(int which) {
  return which == 0 ? "file" : "reference";
}

enum class Pair {
  pressureEnthalpy,
  pressureEntropy,
  pressureEnergy,
  densityEnergy,
  enthalpyEntropy,
  pressureQuality,
  temperatureQuality,
  pressureTemperature,
  pressureDensity,
  densityTemperature,
  saturatedAtTemperature,
  saturatedAtPressure
};

// The two inputs of each state of `region` for `pair`, in the fields of PressureTemperature.
// The saturated entries take the side in the second field (0 liquid, 1 vapour).
std::vector<PressureTemperature> inputs(const Model& m, Pair pair, const Region& region) {
  std::vector<PressureTemperature> out;
  int i = 0;
  for (const PressureTemperature& pt : statesIn(region)) {
    const double p = pt.pressure * units::megapascalPerAtm;
    const double q = 0.05 + 0.9 * static_cast<double>(i++ % 19) / 18.0;
    const double side = i % 2;
    if (pair == Pair::temperatureQuality || pair == Pair::saturatedAtTemperature) {
      if (pt.temperature <= 5.19) {
        out.push_back({pt.temperature, pair == Pair::temperatureQuality ? q : side});
      }
      continue;
    }
    if (pair == Pair::pressureQuality || pair == Pair::saturatedAtPressure) {
      if (p >= 0.005 && p <= 0.2255) out.push_back({p, pair == Pair::pressureQuality ? q : side});
      continue;
    }
    const Result<State> s = fromPressureTemperature(m, p, pt.temperature);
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
      case Pair::pressureDensity:
        out.push_back({s->pressureMPa, s->densityMolPerL});
        break;
      case Pair::densityTemperature:
        out.push_back({s->densityMolPerL, s->temperatureK});
        break;
      default:
        out.push_back({s->pressureMPa, s->temperatureK});
    }
  }
  return out;
}

Result<State> entry(const Model& m, Pair pair, double a, double b) {
  const Saturated side = b == 0.0 ? Saturated::liquid : Saturated::vapour;
  switch (pair) {
    case Pair::pressureEnthalpy:
      return fromPressureEnthalpy(m, a, b);
    case Pair::pressureEntropy:
      return fromPressureEntropy(m, a, b);
    case Pair::pressureEnergy:
      return fromPressureInternalEnergy(m, a, b);
    case Pair::densityEnergy:
      return fromDensityInternalEnergy(m, a, b);
    case Pair::enthalpyEntropy:
      return fromEnthalpyEntropy(m, a, b);
    case Pair::pressureQuality:
      return fromPressureQuality(m, a, b);
    case Pair::temperatureQuality:
      return fromTemperatureQuality(m, a, b);
    case Pair::pressureDensity:
      return fromPressureDensity(m, a, b);
    case Pair::densityTemperature:
      return fromDensityTemperature(m, a, b);
    case Pair::saturatedAtTemperature:
      return helium::saturatedAtTemperature(m, a, side);
    case Pair::saturatedAtPressure:
      return helium::saturatedAtPressure(m, a, side);
    case Pair::pressureTemperature:
      break;
  }
  return fromPressureTemperature(m, a, b);
}

void pairEntry(benchmark::State& state) {
  const auto pair = static_cast<Pair>(state.range(0));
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
      set, [&m, pair](double a, double b) { return entry(m, pair, a, b).ok(); }, 8);
  state.counters["states"] = static_cast<double>(set.size());
  state.counters["median_ns"] = times.median;
  state.counters["p90_ns"] = times.p90;
  state.counters["max_ns"] = times.largest;
  state.SetLabel(std::string(region.name) + " " + modelName(static_cast<int>(state.range(2))));
}
// Pairs 0-11 (the order of Pair) in each region 0-4, for model 0 (file) and 1 (reference).
BENCHMARK(pairEntry)->ArgsProduct({benchmark::CreateDenseRange(0, 11, 1),
                                   benchmark::CreateDenseRange(0, 4, 1),
                                   {0, 1}});

// Making a model: the file read and checked, or the reference equation set up, and the
// saturation expansions tabulated.
void modelCreation(benchmark::State& state) {
  const bool reference = state.range(0) == 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(reference ? Model::reference(coefficientFile)
                                       : Model::fromFile(coefficientFile));
  }
  state.SetLabel(modelName(static_cast<int>(state.range(0))));
}
BENCHMARK(modelCreation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace helium::bench
