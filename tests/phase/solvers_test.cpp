// The state solvers on small coefficient tables whose answers can be found by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "constants/constants.hpp"
#include "curves/melting.hpp"
#include "curves/saturation.hpp"
#include "eos/eos.hpp"
#include "phase/solvers.hpp"

namespace helium::phase {
namespace {

// All a_i zero: P = R rho T (1 + B(T) rho), the same in every region of the scheme.
CoeffTable virialGas() {
  return CoeffTable{};
}

// The virial gas plus one term a_term rho^n T^m, the same in all three sets.
CoeffTable virialGasWithTerm(int term, double coefficient) {
  CoeffTable table{};
  for (auto& set : table.sets) set.a[term - 1] = coefficient;
  return table;
}

// A liquid-vapour loop: the attraction of the negative B below about 20 K against a
// repulsive rho^6 term. Near the vapour-pressure curve it has a vapour root of a few mol/L
// and a liquid root near 20 mol/L.
CoeffTable liquidVapourLoop() {
  return virialGasWithTerm(1, 9e-8);
}

double pressureOf(const CoeffTable& table, double density, double temperature) {
  return eos::equationOfState(table, density, temperature, eos::Pressure);
}

// The low-density root of the virial-gas quadratic, in a form without cancellation.
double virialGasDensity(double pressure, double temperature) {
  const double rt = constants::gasConstant * temperature;
  const double b = eos::secondVirialCoefficient(temperature);
  return 2.0 * pressure / (rt * (1.0 + std::sqrt(1.0 + 4.0 * b * pressure / rt)));
}

// The root of P(rho) = pressure in [low, high], where P rises through it.
double rootByBisection(const CoeffTable& table, double pressure, double temperature, double low,
                       double high) {
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (low + high);
    (pressureOf(table, mid, temperature) < pressure ? low : high) = mid;
  }
  return 0.5 * (low + high);
}

// The dense-fluid starting density, which does not depend on the pressure.
double denseStart(double temperature) {
  const double critical = (temperature - 5.2014) * 1.76 + 2.2449;
  const double upper = (temperature - 5.2) * 12.31 + 200.0;
  const double x = upper - critical;
  return (x / (x + 1.0)) * 2.33 * 17.399 + 17.399;
}

// --- densityFromPressureTemperature ------------------------------------------------------

TEST(DensityFromPressureTemperature, SolvesTheVirialGasFromEveryStartRegion) {
  const CoeffTable table = virialGas();
  const struct {
    double pressure, temperature;
    const char* region;
  } cases[] = {
      {10.0, 300.0, "virial start above 100 K"},
      {5000.0, 1500.0, "virial start, dense"},
      {1.0, 50.0, "below the critical line"},
      {300.0, 50.0, "dense start"},
      {100.0, 30.0, "dense start"},
      {0.5, 4.5, "vapour side at 4.2 K and above"},
      {0.1, 3.0, "vapour side below 4.2 K"},
      {0.01, 2.0, "vapour side below 4.2 K"},
  };
  for (const auto& c : cases) {
    const double expected = virialGasDensity(c.pressure, c.temperature);
    EXPECT_NEAR(densityFromPressureTemperature(table, c.pressure, c.temperature) / expected, 1.0,
                2e-7)
        << c.region << ": P = " << c.pressure << ", T = " << c.temperature;
  }
}

TEST(DensityFromPressureTemperature, SidesOfTheVapourPressureChooseTheRoot) {
  const CoeffTable table = liquidVapourLoop();
  for (double t : {2.5, 3.0, 4.0, 4.19, 4.2, 4.4}) {
    const double ps = curves::saturationPressure(t);
    const double vapourRoot = rootByBisection(table, ps, t, 0.0, 8.0);
    const double liquidRoot = rootByBisection(table, ps, t, 15.0, 30.0);
    // A pressure equal to the vapour pressure is on the liquid side.
    EXPECT_NEAR(densityFromPressureTemperature(table, ps, t) / liquidRoot, 1.0, 1e-7) << t;
    EXPECT_NEAR(densityFromPressureTemperature(table, std::nextafter(ps, 0.0), t) / vapourRoot, 1.0,
                1e-6)
        << t;
  }
}

TEST(DensityFromPressureTemperature, AFirstGuessThatFitsIsReturnedWithoutAStep) {
  // In the dense region the start ignores the pressure: asking for the pressure of the start
  // density, or a pressure within the tolerance of it, returns the start itself.
  const struct {
    CoeffTable table;
    double temperature;
  } cases[] = {
      {virialGas(), 50.0},
      {virialGas(), 100.0},  // 100 K exactly still makes the critical-line test
      {virialGas(), 15.0},
      {virialGasWithTerm(1, 4.4e-9), 5.2},  // 5.2 K exactly is above the phase split
      {virialGasWithTerm(1, 4.4e-9), 10.0},
  };
  for (const auto& c : cases) {
    const double start = denseStart(c.temperature);
    const double pressure = pressureOf(c.table, start, c.temperature);
    ASSERT_GE(pressure, (c.temperature - 5.2014) * 1.76 + 2.2449);
    EXPECT_EQ(densityFromPressureTemperature(c.table, pressure, c.temperature), start)
        << "T = " << c.temperature;
    EXPECT_EQ(densityFromPressureTemperature(c.table, pressure * (1 + 5e-8), c.temperature), start)
        << "T = " << c.temperature;
  }
  // Just above 100 K the virial start is used, and the iteration ends elsewhere.
  const double t = std::nextafter(100.0, 200.0);
  const double pressure = pressureOf(virialGas(), denseStart(100.0), t);
  const double density = densityFromPressureTemperature(virialGas(), pressure, t);
  EXPECT_NE(density, denseStart(100.0));
  EXPECT_NEAR(density / denseStart(100.0), 1.0, 1e-6);
}

TEST(DensityFromPressureTemperature, TheStepTestReturnsTheDensityBeforeTheStep) {
  // The stiff liquid of the loop: a step of 1e-7 D moves the pressure by more than 1e-7 P,
  // so the step test ends this iteration while the pressure test still fails.
  const CoeffTable table = liquidVapourLoop();
  const double pressure = 5.0;
  const double temperature = 2.0;
  const double density = densityFromPressureTemperature(table, pressure, temperature);
  const double computed = pressureOf(table, density, temperature);
  const double slope = eos::equationOfState(table, density, temperature, eos::DensityDerivative);
  const double step = (computed - pressure) / slope;
  EXPECT_GT(std::abs(pressure - computed), 1e-7 * pressure);
  EXPECT_LE(std::abs(step), 1e-7 * density);
  EXPECT_NE(step, 0.0);
}

TEST(DensityFromPressureTemperature, PressureBoundsAreInclusive) {
  // The loop's rho^6 term gives every pressure a root, so only the bound can refuse.
  const CoeffTable table = liquidVapourLoop();
  for (double t : {3.0, 5.1999, 5.2, 10.0, 14.999}) {
    const double bound = curves::meltingPressure(t);
    EXPECT_GT(densityFromPressureTemperature(table, bound, t), 0.0) << "T = " << t;
    EXPECT_EQ(densityFromPressureTemperature(table, std::nextafter(bound, 1e9), t), 0.0)
        << "T = " << t;
  }
  // From 15 K the bound is 100000 atm, far above the melting pressure.
  EXPECT_GT(densityFromPressureTemperature(table, 2.0 * curves::meltingPressure(15.0), 15.0), 0.0);
  EXPECT_GT(densityFromPressureTemperature(table, 100000.0, 20.0), 0.0);
  EXPECT_EQ(densityFromPressureTemperature(table, std::nextafter(100000.0, 1e9), 20.0), 0.0);
}

TEST(DensityFromPressureTemperature, AtTheMeltingPressureTheLiquidStartIsTheMeltingLineEstimate) {
  // Put the root of the liquid at the start D_m = 46.18 + 4.02 (T - 2) by choosing the
  // rho^6 coefficient: then the start already fits.
  const double t = 3.0;
  const double pm = curves::meltingPressure(t);
  const double dm = (t - 2.0) * 4.02 + 46.18;
  const double dl = 1000.0 * curves::saturatedLiquidDensity(t) / 4.0026;
  const double start = (dm - dl) * pm / pm + dl;
  const double virialPart = pressureOf(virialGas(), start, t);
  const CoeffTable table = virialGasWithTerm(1, (pm - virialPart) / std::pow(start, 6));
  ASSERT_NEAR(pressureOf(table, start, t) / pm, 1.0, 1e-12);
  EXPECT_EQ(densityFromPressureTemperature(table, pm, t), start);
}

TEST(DensityFromPressureTemperature, FailureIsZeroNeverANonFiniteNumber) {
  const CoeffTable withNan = virialGasWithTerm(15, std::numeric_limits<double>::quiet_NaN());
  const CoeffTable overflowing = virialGasWithTerm(1, 1e300);
  const struct {
    CoeffTable table;
    double pressure, temperature;
    const char* why;
  } cases[] = {
      // The virial gas reaches at most -RT/(4B) = 0.50 atm at 3 K.
      {virialGas(), 1.0, 3.0, "no root on the liquid side"},
      {virialGas(), 3.0, 6.0, "no root below the critical line"},  // at most 2.40 atm
      {withNan, 1.0, 300.0, "equation not a number"},
      {overflowing, 1.0, 300.0, "equation overflows"},
      {virialGas(), 1.0, std::numeric_limits<double>::quiet_NaN(), "temperature not a number"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(densityFromPressureTemperature(c.table, c.pressure, c.temperature), 0.0) << c.why;
  }
}

// --- temperatureFromPressureDensity ------------------------------------------------------

TEST(TemperatureFromPressureDensity, InsideTheCoexistenceRegionGivesTheSaturatedVapour) {
  const CoeffTable table = liquidVapourLoop();
  const double pressure = 0.5;
  const curves::SaturationTemperature ts = curves::saturationTemperature(pressure);
  const TemperatureSolution result = temperatureFromPressureDensity(table, pressure, 10.0);

  EXPECT_TRUE(result.coexistence.twoPhase);
  EXPECT_TRUE(result.converged);
  EXPECT_EQ(result.temperature, ts.temperature);
  ASSERT_TRUE(result.saturation.has_value());
  EXPECT_EQ(result.saturation->temperature, ts.temperature);
  EXPECT_TRUE(result.saturation->converged);
  // The saturated densities are taken 1e-05 atm below and 0.0001 atm above the pressure.
  EXPECT_NEAR(result.coexistence.vapourDensity,
              rootByBisection(table, pressure - 1e-5, ts.temperature, 0, 8), 1e-6);
  EXPECT_NEAR(result.coexistence.liquidDensity,
              rootByBisection(table, pressure + 1e-4, ts.temperature, 15, 30), 1e-5);
  // The state assumed is the saturated vapour.
  EXPECT_EQ(result.density, result.coexistence.vapourDensity);
}

TEST(TemperatureFromPressureDensity, SaturatedDensitiesThemselvesAreSinglePhase) {
  const CoeffTable table = liquidVapourLoop();
  const double pressure = 0.5;
  const Coexistence limits = temperatureFromPressureDensity(table, pressure, 10.0).coexistence;
  for (double boundary : {limits.vapourDensity, limits.liquidDensity}) {
    const TemperatureSolution result = temperatureFromPressureDensity(table, pressure, boundary);
    EXPECT_FALSE(result.coexistence.twoPhase);
    EXPECT_EQ(result.density, boundary);
    EXPECT_TRUE(result.converged);
    EXPECT_NEAR(pressureOf(table, boundary, result.temperature) / pressure, 1.0, 1e-4);
  }
}

TEST(TemperatureFromPressureDensity, CompressedLiquidAndSuperheatedVapourIterateFromTs) {
  const CoeffTable table = liquidVapourLoop();
  const double pressure = 0.5;
  const double ts = curves::saturationTemperature(pressure).temperature;
  for (double given : {1.0, 2.0, 20.6, 21.0}) {
    const TemperatureSolution result = temperatureFromPressureDensity(table, pressure, given);
    EXPECT_FALSE(result.coexistence.twoPhase);
    EXPECT_TRUE(result.converged);
    EXPECT_EQ(result.density, given);
    EXPECT_NEAR(pressureOf(table, given, result.temperature) / pressure, 1.0, 1e-4);
    // The vapour is hotter and the liquid colder than the saturation temperature.
    EXPECT_EQ(result.temperature > ts, given < 10.0) << "D = " << given;
  }
}

TEST(TemperatureFromPressureDensity, TheStepTestReturnsTheTemperatureBeforeTheStep) {
  const CoeffTable table = liquidVapourLoop();
  const double pressure = 0.05;
  const double density = 24.075297004486398;
  const TemperatureSolution result = temperatureFromPressureDensity(table, pressure, density);
  ASSERT_TRUE(result.converged);
  const double computed = pressureOf(table, density, result.temperature);
  const double slope =
      eos::equationOfState(table, density, result.temperature, eos::TemperatureDerivative);
  const double step = (computed - pressure) / slope;
  // The absolute 1e-05 K test ended the iteration before the pressure test could.
  EXPECT_GT(std::abs(pressure - computed), 1e-7 * pressure);
  EXPECT_LE(std::abs(step), 1e-5);
  EXPECT_GT(std::abs(step), 1e-6);
}

TEST(TemperatureFromPressureDensity, AtThePressureLimitTheCoexistenceTestIsSkipped) {
  const CoeffTable table = liquidVapourLoop();
  const TemperatureSolution justBelow =
      temperatureFromPressureDensity(table, std::nextafter(CoexistencePressureLimit, 0.0), 10.0);
  EXPECT_GT(justBelow.coexistence.vapourDensity, 0.0);
  EXPECT_GT(justBelow.coexistence.liquidDensity, 0.0);
  EXPECT_TRUE(justBelow.saturation.has_value());

  const TemperatureSolution atLimit =
      temperatureFromPressureDensity(table, CoexistencePressureLimit, 10.0);
  EXPECT_FALSE(atLimit.coexistence.twoPhase);
  EXPECT_FALSE(atLimit.saturation.has_value());
  EXPECT_EQ(atLimit.coexistence.vapourDensity, 0.0);
  EXPECT_EQ(atLimit.coexistence.liquidDensity, 0.0);
  EXPECT_EQ(atLimit.density, 10.0);
  EXPECT_TRUE(atLimit.converged);
  EXPECT_NEAR(pressureOf(table, 10.0, atLimit.temperature) / CoexistencePressureLimit, 1.0, 1e-4);

  // The iteration starts at the temperature limit: a state on the isotherm returns it.
  const double density = 30.0;
  const double pressure = pressureOf(table, density, CoexistenceTemperatureLimit);
  ASSERT_GE(pressure, CoexistencePressureLimit);
  const TemperatureSolution onIsotherm = temperatureFromPressureDensity(table, pressure, density);
  EXPECT_TRUE(onIsotherm.converged);
  EXPECT_EQ(onIsotherm.temperature, CoexistenceTemperatureLimit);
}

TEST(TemperatureFromPressureDensity, WithoutARootTheLastFiniteIterateIsMarkedUnconverged) {
  // A strong rho^3 T^-2.5 term gives P(T) at 1 mol/L a minimum above these pressures.
  const CoeffTable table = virialGasWithTerm(20, 1e4);
  for (double pressure : {2.5, 3.0}) {  // a step to a negative T; the 10 steps run out
    const double density = 1.0;
    const TemperatureSolution result = temperatureFromPressureDensity(table, pressure, density);
    EXPECT_FALSE(result.converged) << "P = " << pressure;
    EXPECT_TRUE(std::isfinite(result.temperature)) << "P = " << pressure;
    EXPECT_GT(result.temperature, 0.0) << "P = " << pressure;
    EXPECT_GT(pressureOf(table, density, result.temperature), pressure * 1.2);
  }
  // A first step below zero from the start ends there: the saturation temperature.
  const CoeffTable loop = liquidVapourLoop();
  const TemperatureSolution result = temperatureFromPressureDensity(loop, 0.1, 26.808454664320188);
  EXPECT_FALSE(result.converged);
  EXPECT_EQ(result.temperature, curves::saturationTemperature(0.1).temperature);

  const TemperatureSolution nanResult =
      temperatureFromPressureDensity(loop, 3.0, std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(nanResult.converged);
  EXPECT_TRUE(std::isfinite(nanResult.temperature));
}

// --- pressureFromDensityTemperature ------------------------------------------------------

TEST(PressureFromDensityTemperature, InsideTheCoexistenceRegionGivesTheSaturatedVapour) {
  const CoeffTable table = liquidVapourLoop();
  const double t = 4.0;
  const double ps = curves::saturationPressure(t);
  const PressureSolution result = pressureFromDensityTemperature(table, 10.0, t);

  EXPECT_TRUE(result.coexistence.twoPhase);
  // 0.0001 atm on both sides of the vapour pressure.
  EXPECT_NEAR(result.coexistence.vapourDensity, rootByBisection(table, ps - 1e-4, t, 0, 8), 1e-6);
  EXPECT_NEAR(result.coexistence.liquidDensity, rootByBisection(table, ps + 1e-4, t, 15, 30), 1e-5);
  EXPECT_EQ(result.density, result.coexistence.vapourDensity);
  // The pressure is that of the saturated vapour, not of the input density.
  EXPECT_EQ(result.pressure, pressureOf(table, result.density, t));
  EXPECT_NEAR(result.pressure, ps - 1e-4, 1e-7);
}

TEST(PressureFromDensityTemperature, OutsideTheRegionThePressureIsThatOfTheInputDensity) {
  const CoeffTable table = liquidVapourLoop();
  const double t = 4.0;
  const Coexistence limits = pressureFromDensityTemperature(table, 10.0, t).coexistence;
  for (double given : {1.0, limits.vapourDensity, limits.liquidDensity, 25.0}) {
    const PressureSolution result = pressureFromDensityTemperature(table, given, t);
    EXPECT_FALSE(result.coexistence.twoPhase) << "D = " << given;
    EXPECT_EQ(result.density, given);
    EXPECT_EQ(result.pressure, pressureOf(table, given, t));
  }
}

TEST(PressureFromDensityTemperature, AtTheTemperatureLimitNoTestIsMade) {
  const CoeffTable table = liquidVapourLoop();
  const PressureSolution justBelow =
      pressureFromDensityTemperature(table, 10.0, std::nextafter(CoexistenceTemperatureLimit, 0.0));
  EXPECT_GT(justBelow.coexistence.vapourDensity, 0.0);
  EXPECT_GT(justBelow.coexistence.liquidDensity, 0.0);

  const PressureSolution atLimit =
      pressureFromDensityTemperature(table, 10.0, CoexistenceTemperatureLimit);
  EXPECT_FALSE(atLimit.coexistence.twoPhase);
  EXPECT_EQ(atLimit.coexistence.vapourDensity, 0.0);
  EXPECT_EQ(atLimit.coexistence.liquidDensity, 0.0);
  EXPECT_EQ(atLimit.density, 10.0);
  EXPECT_EQ(atLimit.pressure, pressureOf(table, 10.0, CoexistenceTemperatureLimit));
}

TEST(PressureFromDensityTemperature, AFailedVapourSolveCountsAsZeroDensity) {
  // A strong rho^3 attraction leaves no vapour root at the vapour pressure: the vapour solve
  // gives 0.0, and every density below the liquid's is taken as two-phase, with the
  // "saturated vapour" of density 0.0 that the result reports.
  CoeffTable table = liquidVapourLoop();
  for (auto& set : table.sets) set.a[14] = -0.0015;  // a_15 rho^3
  const PressureSolution result = pressureFromDensityTemperature(table, 5.0, 4.0);
  EXPECT_TRUE(result.coexistence.twoPhase);
  EXPECT_EQ(result.coexistence.vapourDensity, 0.0);
  EXPECT_GT(result.coexistence.liquidDensity, 20.0);
  EXPECT_EQ(result.density, 0.0);
  EXPECT_EQ(result.pressure, 0.0);
}

}  // namespace
}  // namespace helium::phase
