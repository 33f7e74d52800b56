// States the equation of state gives but no fluid has are errors, never successes; dilute gases
// and the states the console's solvers stop short of are found; every entry gives back the
// states the others give.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "api_support.hpp"
#include "eos/eos.hpp"

namespace helium {
namespace {

using testing::loadedModel;
using testing::shippedFile;

// R in J/(mol K) as the heat capacities use it: the ideal gas's cp - cv.
const double gasConstantJ = constants::gasConstant * eos::heatCapacityJoulesPerLiterAtm;

TEST(ImpossibleStates, DensitiesBeyondTheFluidAreRefusedWithTheDensestFluidDensity) {
  const Model model = loadedModel(shippedFile);
  struct Case {
    double density, temperature;
    ErrorKind kind;
  };
  for (const Case& c : std::vector<Case>{
           {300.0, 10.0, ErrorKind::densityBeyondFluid},   // pressure -53,696 MPa on the far branch
           {1000.0, 6.46, ErrorKind::pressureOutOfRange},  // 218,843 MPa on the far branch
           {211.0, 11.2, ErrorKind::densityBeyondFluid},
           {150.0, 300.0, ErrorKind::pressureOutOfRange},  // 10,312 MPa
           {1e308, 300.0, ErrorKind::densityBeyondFluid},
       }) {
    SCOPED_TRACE(std::to_string(c.density) + " mol/L, " + std::to_string(c.temperature) + " K");
    const Result<State> s = fromDensityTemperature(model, c.density, c.temperature);
    ASSERT_FALSE(s) << s->pressureMPa;
    EXPECT_EQ(s.error().kind, c.kind) << s.error().message;
    if (c.kind != ErrorKind::densityBeyondFluid) continue;
    // The limit is the densest fluid state, at the melting pressure or 100 MPa at that
    // temperature: a state just below it is a fluid.
    const double densest = s.error().upperLimit;
    ASSERT_GT(densest, 0.0);
    EXPECT_LT(densest, c.density);
    const Result<State> edge = fromDensityTemperature(model, densest * (1.0 - 1e-6), c.temperature);
    ASSERT_TRUE(edge) << edge.error().message;
    EXPECT_GT(edge->pressureMPa, 1.0);
  }
  // Through the (p, rho) entry: 1000 mol/L gave 6.46 K with cv = -4.3e7.
  const Result<State> s = fromPressureDensity(model, 0.1, 1000.0);
  ASSERT_FALSE(s) << s->temperatureK;
  EXPECT_EQ(s.error().kind, ErrorKind::densityBeyondFluid);
}

TEST(ImpossibleStates, AComputedPressureThatIsNotPositiveOrFiniteIsNamed) {
  const Model model = loadedModel(shippedFile);
  // Between the fluid and the fold: p < 0 although below the densest fluid state? None such at
  // 300 K; at 2 K the liquid branch's loop gives negative pressures inside the dome, refused as
  // two-phase there. Past the fold the pressure falls below zero and is refused as beyond.
  for (double density = 50.0; density < 1e5; density *= 1.5) {
    for (const double t : {2.5, 8.0, 40.0, 700.0}) {
      const Result<State> s = fromDensityTemperature(model, density, t);
      if (s) {
        EXPECT_GT(s->pressureMPa, 0.0) << density << " mol/L " << t << " K";
        EXPECT_GT(s->isobaricHeatCapacityJPerMolK, 0.0);
        EXPECT_GT(s->soundSpeedMPerS, 0.0);
      }
    }
  }
  const Result<State> nan = fromDensityTemperature(model, 1e308, 300.0);
  ASSERT_FALSE(nan);
  EXPECT_EQ(nan.error().message.find("nan"), std::string::npos) << nan.error().message;
}

TEST(ImpossibleStates, UnstableStatesOfTheEquationAreRefused) {
  const Model model = loadedModel(shippedFile);
  // Inside the fitted equation's loop above 5.2 K, where the console calls every state one phase.
  const Result<State> a = fromDensityTemperature(model, 17.4, 5.2);
  ASSERT_FALSE(a) << a->isobaricHeatCapacityJPerMolK;
  EXPECT_EQ(a.error().kind, ErrorKind::mechanicallyUnstable) << a.error().message;
  const Result<State> b = fromPressureDensity(model, 0.228, 17.0);
  ASSERT_FALSE(b) << b->isobaricHeatCapacityJPerMolK;
  EXPECT_EQ(b.error().kind, ErrorKind::mechanicallyUnstable) << b.error().message;
  // Below the saturation pressure of 2 K the console finds a temperature inside the loop.
  const Result<State> c = fromPressureDensity(model, 0.0002, 20.0);
  ASSERT_FALSE(c) << c->isobaricHeatCapacityJPerMolK;
  EXPECT_EQ(c.error().kind, ErrorKind::mechanicallyUnstable) << c.error().message;
}

// At rho^2 = 0 (below about 1e-154 mol/L) cp and w were NaN and, where rho R T underflows, the
// entropy infinite. The dilute gas is ideal: cp - cv = R, w and h do not change with p, and s
// falls by the same step per decade of p.
TEST(DiluteGas, TakesTheIdealGasLimitsDownToTheSmallestPressures) {
  const Model model = loadedModel(shippedFile);
  for (const double t : {2.0, 5.0, 300.0, 1500.0}) {
    SCOPED_TRACE(std::to_string(t) + " K");
    const Result<State> reference = fromPressureTemperature(model, 1e-90, t);
    ASSERT_TRUE(reference) << reference.error().message;
    // The entropy's own R from two states above the dilute limit.
    const Result<State> tenth = fromPressureTemperature(model, 1e-100, t);
    ASSERT_TRUE(tenth) << tenth.error().message;
    const double entropyGasConstant =
        (tenth->entropyJPerMolK - reference->entropyJPerMolK) / std::log(1e10);
    EXPECT_NEAR(entropyGasConstant, gasConstantJ, 1e-4 * gasConstantJ);
    for (const double p : {1e-150, 4e-162, 1e-200, 1e-299}) {
      SCOPED_TRACE(std::to_string(std::log10(p)) + " decades");
      const Result<State> s = fromPressureTemperature(model, p, t);
      ASSERT_TRUE(s) << s.error().message;
      EXPECT_NEAR(s->isobaricHeatCapacityJPerMolK - s->isochoricHeatCapacityJPerMolK, gasConstantJ,
                  1e-12 * gasConstantJ);
      EXPECT_NEAR(s->soundSpeedMPerS, reference->soundSpeedMPerS, 1e-12 * s->soundSpeedMPerS);
      EXPECT_NEAR(s->enthalpyJPerMol, reference->enthalpyJPerMol, 1e-9);
      const double entropyDrop = entropyGasConstant * std::log(1e-90 / p);
      EXPECT_NEAR(s->entropyJPerMolK - reference->entropyJPerMolK, entropyDrop,
                  1e-10 * entropyDrop);
      // And back through the other entries.
      const Result<State> byDensity = fromPressureDensity(model, s->pressureMPa, s->densityMolPerL);
      ASSERT_TRUE(byDensity) << byDensity.error().message;
      EXPECT_NEAR(byDensity->temperatureK, t, 1e-12 * t);
    }
    // Below 1e-300 the gas's numbers would be subnormal doubles: refused, with the limit.
    const Result<State> subnormal = fromPressureTemperature(model, 1e-310, t);
    ASSERT_FALSE(subnormal);
    EXPECT_EQ(subnormal.error().kind, ErrorKind::pressureOutOfRange);
    EXPECT_EQ(subnormal.error().lowerLimit, 1e-300);
  }
}

TEST(DiluteGas, ThePropertyFunctionsOfTheConsoleStayFinite) {
  const auto& table = test_support::shippedCoefficients().table;
  for (const double rho : {1e-160, 1e-200, 5e-324}) {
    for (const double t : {2.0, 300.0}) {
      EXPECT_TRUE(std::isfinite(eos::isobaricHeatCapacity(table, rho, t))) << rho << " " << t;
      EXPECT_TRUE(std::isfinite(eos::soundSpeed(table, rho, t))) << rho << " " << t;
      EXPECT_TRUE(std::isfinite(eos::entropy(table, rho, t))) << rho << " " << t;
      EXPECT_TRUE(std::isfinite(eos::enthalpy(table, rho, t))) << rho << " " << t;
    }
  }
}

// Every (p, T) state of the compressed liquid at 60-67.5 MPa and 10.1-10.9 K, where the console's
// temperature steps cross the 10-15 K blend, comes back from (p, rho) and from (rho, T).
TEST(RoundTrips, CompressedLiquidInTheBlendComesBackFromEveryEntry) {
  const Model model = loadedModel(shippedFile);
  const Result<State> example = fromPressureDensity(model, 63.25, 70.98710282);
  ASSERT_TRUE(example) << example.error().message;
  EXPECT_GT(example->temperatureK, 10.0);
  EXPECT_LT(example->temperatureK, 11.0);
  int states = 0;
  for (double p = 60.0; p <= 67.5; p += 0.25) {
    for (double t = 10.12; t <= 10.85; t += 0.01) {
      const Result<State> s = fromPressureTemperature(model, p, t);
      if (!s) continue;  // solid
      ++states;
      const Result<State> back = fromPressureDensity(model, s->pressureMPa, s->densityMolPerL);
      ASSERT_TRUE(back) << p << " MPa, " << t << " K: " << back.error().message;
      EXPECT_NEAR(back->temperatureK, t, 1e-9 * t);
      const Result<State> byTemperature = fromDensityTemperature(model, s->densityMolPerL, t);
      ASSERT_TRUE(byTemperature) << byTemperature.error().message;
      EXPECT_NEAR(byTemperature->pressureMPa, s->pressureMPa, 1e-10 * p);
    }
  }
  EXPECT_GT(states, 500);
}

// The states at the range's own limits come back although a last digit may land beyond them.
TEST(RoundTrips, StatesAtTheLimitsComeBack) {
  const Model model = loadedModel(shippedFile);
  for (const auto& [p, t] : std::vector<std::pair<double, double>>{
           {1e-4, 1500.0}, {100.0, 1500.0}, {100.0, 14.0}, {100.0, 300.0}, {0.01, 2.0}}) {
    const Result<State> s = fromPressureTemperature(model, p, t);
    ASSERT_TRUE(s) << s.error().message;
    const Result<State> a = fromPressureDensity(model, s->pressureMPa, s->densityMolPerL);
    EXPECT_TRUE(a) << p << " MPa, " << t << " K: " << a.error().message;
    const Result<State> b = fromDensityTemperature(model, s->densityMolPerL, s->temperatureK);
    EXPECT_TRUE(b) << p << " MPa, " << t << " K: " << b.error().message;
  }
}

// Where the program's equation's own entropy falls along the isobar (5.1-5.2014 K, 0.23 MPa up
// to the melting line) while its cp column stays positive, no state is given; every state it
// does give on such an isobar has an entropy that rises with the temperature.
TEST(ImpossibleStates, EntropyFallingWithTemperatureIsRefused) {
  const Model model = loadedModel(shippedFile);
  const Result<State> falling = fromPressureTemperature(model, 1.0, 5.19);
  ASSERT_FALSE(falling) << falling->entropyJPerMolK;
  EXPECT_EQ(falling.error().kind, ErrorKind::mechanicallyUnstable);
  EXPECT_NE(falling.error().message.find("entropy"), std::string::npos) << falling.error().message;
  for (const double p : {0.3, 1.0, 5.0}) {
    std::optional<State> previous;
    for (double t = 4.9; t < 5.4; t += 0.002) {
      const Result<State> s = fromPressureTemperature(model, p, t);
      if (!s) continue;
      if (previous && previous->temperatureK > t - 0.0021) {
        EXPECT_GT(s->entropyJPerMolK, previous->entropyJPerMolK) << p << " MPa, " << t << " K";
      }
      previous = *s;
    }
  }
}

// A density that no fluid has at its pressure and temperature (the equation's superheated
// liquid below the saturation pressure) is no state of the (p, rho), (rho, T) or (rho, e)
// entries, which once called it vapour; on the curve itself the liquid is one.
TEST(ImpossibleStates, LiquidDensitiesBelowTheSaturationPressureAreRefused) {
  const Model model = loadedModel(shippedFile);
  const struct {
    const char* what;
    Result<State> result;
  } cases[] = {
      {"(p, rho) at 0.001 MPa", fromPressureDensity(model, 0.001, 36.0)},
      {"(p, rho) at 3e-5 MPa", fromPressureDensity(model, 3e-5, 30.0)},
      {"(rho, T) at 2 K", fromDensityTemperature(model, 36.585889496321172, 2.0000000000580149)},
      {"(rho, T) at 4.08 K", fromDensityTemperature(model, 31.832183631671668, 4.0766274509803919)},
      {"(rho, e) at 2 K",
       fromDensityInternalEnergy(model, 36.585880510867071, -50.378913044023001)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.result) {
      EXPECT_EQ(c.result.error().kind, ErrorKind::densityBeyondFluid) << c.result.error().message;
      continue;
    }
    // A mixture lies at the saturation pressure of its temperature; any other state given is
    // its own (p, T) state, with the same phase.
    if (c.result->phase == Phase::mixture) {
      EXPECT_NEAR(c.result->pressureMPa, *saturationPressure(model, c.result->temperatureK),
                  1e-12 * c.result->pressureMPa);
      continue;
    }
    // On the saturation curve itself (within 1e-9 of its pressure) both roots are states of
    // the fluid: the liquid is the one a pressure a little above the curve gives.
    const double p = c.result->pressureMPa, t = c.result->temperatureK;
    const bool onCurve = std::abs(p / *saturationPressure(model, t) - 1.0) <= 1e-9;
    const Result<State> own = fromPressureTemperature(model, onCurve ? p * (1.0 + 2e-9) : p, t);
    ASSERT_TRUE(own) << own.error().message;
    EXPECT_EQ(own->phase, c.result->phase);
    EXPECT_NEAR(own->densityMolPerL, c.result->densityMolPerL,
                (onCurve ? 1e-6 : 1e-9) * own->densityMolPerL);
  }
}

}  // namespace
}  // namespace helium
