// States on and next to the saturation curve and the critical point, where users work and where
// the entries once refused states that exist: every (p, T) state there comes back from every
// pair of its own columns.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "api_support.hpp"
#include "helium/pairs.hpp"

namespace helium::testing {
namespace {

constexpr double epsilon = std::numeric_limits<double>::epsilon();
constexpr double lambdaPoint = 2.1768;  // K, the reference model's

struct Back {
  const char* pair;
  Result<State> (*entry)(const Model&, double, double);
  double State::*first;
  double State::*second;
};
constexpr Back everyPair[] = {
    {"(p, rho)", &fromPressureDensity, &State::pressureMPa, &State::densityMolPerL},
    {"(rho, T)", &fromDensityTemperature, &State::densityMolPerL, &State::temperatureK},
    {"(p, h)", &fromPressureEnthalpy, &State::pressureMPa, &State::enthalpyJPerMol},
    {"(p, s)", &fromPressureEntropy, &State::pressureMPa, &State::entropyJPerMolK},
    {"(p, e)", &fromPressureInternalEnergy, &State::pressureMPa, &State::internalEnergyJPerMol},
    {"(rho, e)", &fromDensityInternalEnergy, &State::densityMolPerL, &State::internalEnergyJPerMol},
    {"(h, s)", &fromEnthalpyEntropy, &State::enthalpyJPerMol, &State::entropyJPerMolK},
};

// Whether `back` is the state `from` itself: its temperature within 1e-9, and the same state
// where one is a saturated state or a mixture within 1e-8 of that end.
bool sameState(const State& from, const State& back) {
  if (!(std::abs(back.temperatureK / from.temperatureK - 1.0) <= 1e-9)) return false;
  const auto liquidEnd = [](const State& s) {
    return s.phase == Phase::liquid || s.phase == Phase::superfluid || isSaturatedLiquid(s.phase) ||
           (s.phase == Phase::mixture && s.quality <= 1e-8);
  };
  return liquidEnd(from) == liquidEnd(back);
}

// A seeded sample of temperatures from 2 K to the highest saturation temperature, each at its
// saturation pressure and k units of the last digit from it: on the curve itself whatever its
// rounding, and next to it. (p, T) pairs, with a trace of each.
struct NearCurve {
  double pressure, temperature;
  std::string trace;
};
std::vector<NearCurve> statesNextToTheCurve(const Model& model) {
  std::mt19937_64 random(31);
  std::uniform_real_distribution<double> temperature(2.0, 5.19);
  std::vector<NearCurve> states;
  for (int i = 0; i < 300; ++i) {
    const double t = temperature(random);
    const double saturation = *saturationPressure(model, t);
    for (const int k : {-1000, -10, -1, 0, 1, 10, 1000}) {
      const double p = saturation * (1.0 + k * epsilon);
      states.push_back(
          {p, t,
           std::to_string(p) + " MPa, " + std::to_string(t) + " K, k = " + std::to_string(k)});
    }
  }
  return states;
}

TEST(NextToTheCurve, TheReferenceModelsStatesComeBackThroughEveryPair) {
  const Model model = *Model::reference(shippedFile);
  int checked = 0;
  for (const NearCurve& c : statesNextToTheCurve(model)) {
    SCOPED_TRACE(c.trace);
    const Result<State> s = fromPressureTemperature(model, c.pressure, c.temperature);
    // Below the lambda point the liquid there is superfluid helium, which the model gives only
    // saturated.
    if (!s && s.error().kind == ErrorKind::superfluid && c.temperature < lambdaPoint) {
      checked += 7;
      continue;
    }
    ASSERT_TRUE(s) << s.error().message;
    for (const Back& pair : everyPair) {
      const Result<State> back = pair.entry(model, (*s).*pair.first, (*s).*pair.second);
      ASSERT_TRUE(back) << pair.pair << ": " << back.error().message;
      EXPECT_TRUE(sameState(*s, *back))
          << pair.pair << ": " << phaseName(back->phase) << " at " << back->temperatureK << " K";
      ++checked;
    }
  }
  EXPECT_EQ(checked, 300 * 7 * 7);
}

// The coefficient file's model: the same, but for its documented exceptions next to its curve
// (its saturated entries lie 1e-5 atm off it and its coexistence tests 1e-4 atm): through (h, s)
// and (rho, e) a state may come back as another with the same inputs, and from 5.15 K to its
// jump at 5.2014 K its equation has no stable liquid there.
TEST(NextToTheCurve, TheFileModelsStatesComeBackOrAreItsDocumentedOthers) {
  const Model model = loadedModel(shippedFile);
  for (const NearCurve& c : statesNextToTheCurve(model)) {
    const double t = c.temperature;
    SCOPED_TRACE(c.trace);
    const Result<State> s = fromPressureTemperature(model, c.pressure, t);
    if (!s) {
      EXPECT_EQ(s.error().kind, ErrorKind::mechanicallyUnstable);
      EXPECT_GE(t, 5.15);
      continue;
    }
    for (const Back& pair : everyPair) {
      const double a = (*s).*pair.first, b = (*s).*pair.second;
      const Result<State> back = pair.entry(model, a, b);
      ASSERT_TRUE(back) << pair.pair << ": " << back.error().message;
      if (sameState(*s, *back)) continue;
      // Another state with the same inputs: through (h, s) and (rho, e) any, through the
      // others a mixture within 1e-4 of the side's end (the coexistence tests' shift).
      const std::string name = pair.pair;
      const double end = s->phase == Phase::liquid || s->phase == Phase::superfluid ? 0.0 : 1.0;
      EXPECT_TRUE(name == "(h, s)" || name == "(rho, e)" ||
                  (back->phase == Phase::mixture && std::abs(back->quality - end) <= 1e-4))
          << pair.pair << ": " << phaseName(back->phase) << " at " << back->temperatureK << " K";
      EXPECT_NEAR((*back).*pair.first, a, 1e-9 * std::max(std::abs(a), 8.3 * t)) << pair.pair;
      EXPECT_NEAR((*back).*pair.second, b, 1e-9 * std::max(std::abs(b), 8.3 * t)) << pair.pair;
    }
  }
}

// Inputs the entries refused, or answered with another state, though a state of the model has
// them: each with the temperature and phase of that state.
TEST(NextToTheCurve, StatesOnceRefusedAreGiven) {
  const Model reference = *Model::reference(shippedFile);
  const Model file = loadedModel(shippedFile);
  const struct {
    const char* what;
    const Model& model;
    Result<State> (*entry)(const Model&, double, double);
    double a, b;
    double temperatureK;
    std::optional<Phase> phase;  // none where the state lies within rounding of the curve
  } cases[] = {
      // (p, T) on the reference curve itself, as the library gives psat, and next to the
      // critical point above the tabulated curve.
      {"(p, T) at psat(2.5 K)", reference, &fromPressureTemperature, 0.010227693262241383, 2.5, 2.5,
       std::nullopt},
      {"(p, T) at psat(5.1911 K)", reference, &fromPressureTemperature, 0.22757595353679755,
       5.1911455627625864, 5.1911455627625864, std::nullopt},
      {"(p, rho) of a saturated liquid", reference, &fromPressureDensity, 0.0079624672918999773,
       36.34558681715239, 2.3774221634444976, Phase::liquid},
      // (rho, e) next to the critical point, and at the dome's edge.
      {"(rho, e) above the dome", reference, &fromDensityInternalEnergy, 19.83831439168446,
       7.8745219496544046, 5.2380265588264576, Phase::supercritical},
      {"(rho, e) at the dome's edge", reference, &fromDensityInternalEnergy, 36.248339967619,
       -45.18053918061249, 2.4613896070548504, std::nullopt},
      // (p, rho) of a liquid next to the top of the dome, once on the unstable branch at 4.7 K.
      {"(p, rho) next to the top of the dome", reference, &fromPressureDensity, 0.22521059188359005,
       20.495908156512556, 5.1773735317757605, Phase::liquid},
      // (rho, T) just below the critical temperature, once a mixture out of range.
      {"(rho, T) liquid at 5.1953 K", reference, &fromDensityTemperature, 30.0, 5.1953, 5.1953,
       Phase::liquid},
      {"(rho, T) vapour at 5.1953 K", reference, &fromDensityTemperature, 5.0, 5.1953, 5.1953,
       Phase::vapour},
      // (h, s) of a mixture of saturated He II of low quality at 2.01 K, whose isentrope dips
      // below 2 K.
      {"(h, s) of a mixture at 2.01 K", reference, &fromEnthalpyEntropy, -52.11129860386072,
       4.573636017613644, 2.0118192114586009, Phase::mixture},
      // The file's (p, h) of a liquid on its curve, once said to lie between the curve's and a
      // saturated entry's values, where no state was.
      {"file (p, h) of a liquid on the curve", file, &fromPressureEnthalpy, 0.02478012550485208,
       -38.73936951231238, 3.0209520684023961, Phase::liquid},
      // The file's (p, rho) of a vapour on its curve a rounding above the tabulated curve's top
      // (5.19 K), once named liquid by the pressure's side alone, so that its (p, T) state on
      // that side was the unstable liquid root.
      {"file (p, rho) of a vapour at the curve's top", file, &fromPressureDensity,
       0.22555429030258456, 14.219468470503308, 5.19, Phase::vapour},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Result<State> s = c.entry(c.model, c.a, c.b);
    ASSERT_TRUE(s) << s.error().message;
    EXPECT_NEAR(s->temperatureK, c.temperatureK, 1e-9 * c.temperatureK);
    if (c.phase) {
      EXPECT_EQ(s->phase, *c.phase) << phaseName(s->phase);
    }
  }
}

// The file's (rho, e) gives the colder of two states with the same inputs across its jump at
// 5.2014 K, as documented: a liquid on its curve at 5.0 K, not the state at 5.30 K.
TEST(NextToTheCurve, TheFilesDensityEnergyGivesTheColderState) {
  const Model file = loadedModel(shippedFile);
  const double t = 5.0167781722619083;
  const Result<State> s = fromPressureTemperature(file, *saturationPressure(file, t), t);
  ASSERT_TRUE(s) << s.error().message;
  const Result<State> back =
      fromDensityInternalEnergy(file, s->densityMolPerL, s->internalEnergyJPerMol);
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_LT(back->temperatureK, 5.2014);
}

// A (rho, e) input outside an isochore's energies is refused with the energies of its own ends
// (once those of the dome's top): the 1500 K state, or the state where its pressure reaches
// 100 MPa; an energy just inside them is a state.
TEST(NextToTheCurve, TheDensityEnergyLimitsAreTheIsochoresOwnEnds) {
  for (const Model& model : {loadedModel(shippedFile), *Model::reference(shippedFile)}) {
    for (const double density : {0.1, 19.8}) {
      SCOPED_TRACE(density);
      const Result<State> refused = fromDensityInternalEnergy(model, density, 1e6);
      ASSERT_FALSE(refused);
      EXPECT_EQ(refused.error().kind, ErrorKind::internalEnergyOutOfRange);
      const Result<State> hot = fromDensityTemperature(model, density, 1500.0);
      if (hot) {
        EXPECT_NEAR(refused.error().upperLimit, hot->internalEnergyJPerMol,
                    1e-12 * hot->internalEnergyJPerMol);
      } else {
        EXPECT_GT(refused.error().upperLimit, 1000.0);  // far above the dome's energies
      }
      const Result<State> inside =
          fromDensityInternalEnergy(model, density, refused.error().upperLimit * (1.0 - 1e-6));
      ASSERT_TRUE(inside) << inside.error().message;
      EXPECT_GT(inside->temperatureK, 100.0);
    }
  }
}

}  // namespace
}  // namespace helium::testing
