#pragma once
// What the benchmarks share: the fitted coefficient file, the fixed set of (p, T) states and
// its temperature regions, per-state medians and the allocation counter.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "allocation_counter.hpp"
#include "coefficients/coefficients.hpp"
#include "constants/constants.hpp"
#include "curves/melting.hpp"
#include "helium/units.hpp"

namespace helium::bench {

inline const coefficients::CoefficientFile& fittedCoefficients() {
  static const coefficients::CoefficientFile file =
      coefficients::loadCoefficientsFromPath(HELIUM_SOURCE_DIR "/data/HELIUM.COF");
  return file;
}

struct PressureTemperature {
  double pressure;     // atm
  double temperature;  // K
};

// Temperature regions of the state set; region 0 is the whole set.
struct Region {
  const char* name;
  double lowest;   // K, included
  double highest;  // K, excluded
};
inline constexpr Region regions[] = {
    {"all", 0.0, 1e9},        {"below_5.2K", 0.0, 5.2},  {"5.2-15K", 5.2, 15.0},
    {"15-100K", 15.0, 100.0}, {"100-1500K", 100.0, 1e9},
};

// 10,000 seeded draws, T log-uniform in 2-1500 K and p log-uniform in 0.001-100 MPa; the
// draws above the melting pressure are left out, so a little fewer states remain.
inline const std::vector<PressureTemperature>& stateSet() {
  static const std::vector<PressureTemperature> states = [] {
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> logT(std::log(2.0), std::log(1500.0));
    std::uniform_real_distribution<double> logP(std::log(0.001), std::log(100.0));
    std::vector<PressureTemperature> kept;
    for (int i = 0; i < 10000; ++i) {
      const double t = std::exp(logT(rng));
      const double p = std::exp(logP(rng)) / units::megapascalPerAtm;
      if (p > curves::meltingPressure(t)) continue;
      kept.push_back({p, t});
    }
    return kept;
  }();
  return states;
}

inline std::vector<PressureTemperature> statesIn(const Region& region) {
  std::vector<PressureTemperature> selected;
  for (const PressureTemperature& s : stateSet()) {
    if (s.temperature >= region.lowest && s.temperature < region.highest) selected.push_back(s);
  }
  return selected;
}

// The inputs are not passed through benchmark::DoNotOptimize: with g++ 12 and the installed
// Google Benchmark its read-write form can corrupt a double. The calls cross into the library,
// so nothing is folded away without it.

// Median, 90th percentile and largest of the per-state times in ns: each state is run
// `repeats` times back to back and timed as a whole, so the clock's cost stays small.
struct PerStateTimes {
  double median;
  double p90;
  double largest;
};

template <typename Function>
PerStateTimes perStateTimes(std::span<const PressureTemperature> states, Function function,
                            int repeats = 32) {
  std::vector<double> times;
  times.reserve(states.size());
  for (const PressureTemperature& s : states) {
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < repeats; ++r) {
      benchmark::DoNotOptimize(function(s.pressure, s.temperature));
    }
    const auto stop = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::nano>(stop - start).count() / repeats);
  }
  std::sort(times.begin(), times.end());
  const auto at = [&](double q) {
    return times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1))];
  };
  return {at(0.5), at(0.9), times.back()};
}

// Runs `function` over the states of `region` (one state per iteration, cycling), then adds
// the per-state median, 90th percentile and largest time and the allocations per state.
template <typename Function>
void runOverStates(benchmark::State& state, const Region& region, Function function) {
  const std::vector<PressureTemperature> states = statesIn(region);
  std::size_t next = 0;
  const std::uint64_t allocationsBefore = allocationCount();
  for (auto _ : state) {
    const PressureTemperature& s = states[next];
    benchmark::DoNotOptimize(function(s.pressure, s.temperature));
    if (++next == states.size()) next = 0;
  }
  const std::uint64_t allocations = allocationCount() - allocationsBefore;
  const PerStateTimes times = perStateTimes(states, function);
  state.counters["states"] = static_cast<double>(states.size());
  state.counters["median_ns"] = times.median;
  state.counters["p90_ns"] = times.p90;
  state.counters["max_ns"] = times.largest;
  state.counters["allocs"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.SetLabel(region.name);
}

}  // namespace helium::bench
