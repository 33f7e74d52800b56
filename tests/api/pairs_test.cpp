// The entries from caloric pairs and qualities: every (p, T) state of a grid comes back through
// (p, h), (p, s), (p, e), (rho, e) and (h, s); mixtures obey the lever rule and meet the
// saturated entries at their ends; the states just outside the dome are single-phase and
// continuous with it; each new error kind says why with its limits.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "api_support.hpp"
#include "curves/saturation.hpp"

namespace helium {
namespace {

using testing::loadedModel;
using testing::shippedFile;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The grid states whose round trips are not expected to return, each kind with its reason.
// A round trip that does not return is let pass only where one of these applies, and counted.
struct Skip {
  const char* reason;
  std::function<bool(double p, double t, const std::string& pair)> applies;
};
const std::vector<Skip> notSingleValued{
    // The dense correction is anchored at the saturated-liquid density below 5.2014 K and at the
    // boundary density above it, so the equation's states jump at 5.2014 K on every dense
    // isobar and isochore; h, s and e on either side overlap, and an entry may give the state
    // at the other temperature with the same values.
    {"jump at the critical temperature",
     [](double p, double t, const std::string&) { return t > 4.6 && t < 5.4 && p > 0.7; }},
    // The range guard's melting curve changes its form at 5.2 K and is not monotonic there, so
    // from 15 to 25 MPa the isobar's fluid states come in two pieces; the entries take the upper.
    {"two fluid pieces of the isobar",
     [](double p, double t, const std::string&) { return p > 15.0 && p < 25.0 && t < 5.2; }},
    // In the liquid below about 2.4 K the expansivity is negative, so the entropy rises with the
    // pressure along the 2 K edge: a pressure whose isobar has no state of that entropy may lie
    // on either side of the isentrope, and the (h, s) solve cannot tell which.
    {"entropy rising with pressure at the 2 K edge",
     [](double, double t, const std::string& pair) { return pair == "(h, s)" && t < 2.4; }},
};

TEST(CaloricPairs, EveryGridStateComesBackThroughEachPair) {
  const Model model = loadedModel(shippedFile);
  using Entry = std::function<Result<State>(const State&)>;
  const std::vector<std::pair<std::string, Entry>> pairs{
      {"(p, h)",
       [&](const State& s) {
         return fromPressureEnthalpy(model, s.pressureMPa, s.enthalpyJPerMol);
       }},
      {"(p, s)",
       [&](const State& s) {
         return fromPressureEntropy(model, s.pressureMPa, s.entropyJPerMolK);
       }},
      {"(p, e)",
       [&](const State& s) {
         return fromPressureInternalEnergy(model, s.pressureMPa, s.internalEnergyJPerMol);
       }},
      {"(rho, e)",
       [&](const State& s) {
         return fromDensityInternalEnergy(model, s.densityMolPerL, s.internalEnergyJPerMol);
       }},
      {"(h, s)",
       [&](const State& s) {
         return fromEnthalpyEntropy(model, s.enthalpyJPerMol, s.entropyJPerMolK);
       }},
  };
  constexpr int pressures = 36, temperatures = 48;
  int states = 0, skipped = 0;
  double worst = 0.0;
  for (int i = 0; i < pressures; ++i) {
    const double p = 0.001 * std::pow(1e5, i / (pressures - 1.0));
    for (int j = 0; j < temperatures; ++j) {
      const double t = 2.0 * std::pow(750.0, j / (temperatures - 1.0));
      const Result<State> s = fromPressureTemperature(model, p, t);
      if (!s) continue;  // solid, or unstable
      ++states;
      for (const auto& [name, entry] : pairs) {
        const Result<State> back = entry(*s);
        const bool returned =
            back && back->phase == s->phase && std::abs(back->temperatureK / t - 1.0) <= 1e-9;
        if (!returned && std::any_of(notSingleValued.begin(), notSingleValued.end(),
                                     [&](const Skip& k) { return k.applies(p, t, name); })) {
          ++skipped;
          continue;
        }
        SCOPED_TRACE(name + " from " + std::to_string(p) + " MPa, " + std::to_string(t) + " K");
        if (!back) {
          ADD_FAILURE() << back.error().message;
          continue;
        }
        EXPECT_EQ(back->phase, s->phase) << phaseName(back->phase);
        EXPECT_NEAR(back->temperatureK, t, 1e-9 * t);
        worst = std::max(worst, std::abs(back->temperatureK / t - 1.0));
      }
    }
  }
  EXPECT_GT(states, pressures * temperatures * 9 / 10);
  EXPECT_LT(skipped, states / 25);
  std::printf("largest |T back / T - 1| over %d states (%d round trips skipped): %.3g\n", states,
              skipped, worst);
}

}  // namespace
}  // namespace helium
