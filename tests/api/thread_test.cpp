// One model used from several threads, and two models at once, give exactly the
// single-threaded results.

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "api_support.hpp"

namespace helium {
namespace {

using testing::idealGasFile;
using testing::loadedModel;
using testing::shippedFile;

// Every entry of the API over a small grid, flattened to the bits of each value.
std::vector<double> everything(const Model& model) {
  std::vector<double> out;
  // A failed call adds one negative number, -1 minus the error kind, so kind 2 gives -3, while a
  // success adds thirteen values. The same calls in the same order therefore give comparable
  // vectors, failures included.
  const auto add = [&](const Result<State>& r) {
    if (!r) {
      out.push_back(-1.0 - static_cast<double>(r.error().kind));
      return;
    }
    const State& s = *r;
    out.insert(out.end(),
               {s.pressureMPa, s.temperatureK, s.densityMolPerL, s.internalEnergyJPerMol,
                s.enthalpyJPerMol, s.entropyJPerMolK, s.isochoricHeatCapacityJPerMolK,
                s.isobaricHeatCapacityJPerMolK, s.soundSpeedMPerS, s.viscosityPaS,
                s.thermalConductivityWPerMK, s.dielectricConstant, static_cast<double>(s.phase)});
  };
  for (const double p : {0.05, 0.1, 1.0, 10.0}) {
    for (const double t : {2.5, 4.0, 8.0, 14.0, 300.0}) add(fromPressureTemperature(model, p, t));
    for (const double d : {1.0, 20.0, 35.0}) add(fromPressureDensity(model, p, d));
  }
  for (const double d : {1.0, 20.0, 35.0}) add(fromDensityTemperature(model, d, 6.0));
  for (const Saturated phase : {Saturated::liquid, Saturated::vapour}) {
    add(saturatedAtTemperature(model, 3.5, phase));
    add(saturatedAtPressure(model, 0.05, phase));
    for (const auto& row : *saturationTable(model, 2.2, 5.1, 0.3, phase)) add(row);
  }
  for (const auto& row : *isobar(model, 0.5, 3.0, 40.0, 1.5)) add(row);
  return out;
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  // The size test comes first so that memcmp never reads past the shorter vector. Comparing bytes
  // lets a NaN match an identical NaN and tells 0.0 from -0.0, which == would not.
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(ApiThreads, OneModelManyThreadsAndTwoModelsAtOnce) {
  const Model shipped = loadedModel(shippedFile);
  const Model ideal = loadedModel(idealGasFile);
  const std::vector<double> shippedAlone = everything(shipped);
  const std::vector<double> idealAlone = everything(ideal);
  // If both models gave the same values, a thread that got the other model's results would go
  // unnoticed.
  ASSERT_FALSE(sameBits(shippedAlone, idealAlone));

  constexpr int threadCount = 8;
  // Sized before any thread starts, so each thread assigns only its own element and needs no lock.
  std::vector<std::vector<double>> results(threadCount);
  std::vector<std::thread> threads;
  for (int i = 0; i < threadCount; ++i) {
    // Every third thread uses the other model; each works on its own copy of the Model.
    threads.emplace_back([&, i] {
      // Of the indices 0 to 7, 2 and 5 take the ideal-gas model. The index is captured by value
      // because the loop goes on changing it.
      const Model model = i % 3 == 2 ? ideal : shipped;
      // Each round overwrites the one before, so the comparison below sees the fifth.
      for (int round = 0; round < 5; ++round) results[i] = everything(model);
    });
  }
  // The joins must precede the reads of results, and a std::thread destroyed while still joinable
  // would terminate the program.
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < threadCount; ++i) {
    // The choice of baseline must follow the same i % 3 rule as the threads.
    EXPECT_TRUE(sameBits(results[i], i % 3 == 2 ? idealAlone : shippedAlone)) << "thread " << i;
  }
}

}  // namespace
}  // namespace helium
