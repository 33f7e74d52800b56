// The reference model's caloric pairs on an isobar start from a grid made with the model and
// finish by Newton steps; where those give an answer it is the walk's, to the last digits, and
// where they do not the walk answers. States drawn where users are: over the range, in the
// cold fluid, next to the curve and next to the critical point.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "api_support.hpp"
#include "drivers/drivers.hpp"

namespace helium {
namespace {

using solvers::CaloricQuantity;
using testing::shippedFile;

struct Drawn {
  double pressure, temperature;
};

std::vector<Drawn> statesWhereUsersAre(const models::FluidModel& fluid, int count) {
  std::mt19937_64 random(20270104);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto logUniform = [&](double lo, double hi) {
    return lo * std::pow(hi / lo, unit(random));
  };
  std::vector<Drawn> states;
  for (int i = 0; i < count; ++i) {
    switch (i % 4) {
      case 0:
        states.push_back({logUniform(1e-6, 100.0), logUniform(2.0, 1500.0)});
        break;
      case 1:
        states.push_back({logUniform(1e-3, 30.0), 2.0 + 4.0 * unit(random)});
        break;
      case 2: {
        const double t = 2.2 + (fluid.criticalTemperature() - 2.2) * unit(random);
        const double d = logUniform(1e-9, 1e-1) * (unit(random) < 0.5 ? -1.0 : 1.0);
        states.push_back({fluid.saturationPressure(t) * (1.0 + d), t});
        break;
      }
      default:
        states.push_back({fluid.criticalPressure() * (0.98 + 0.04 * unit(random)),
                          fluid.criticalTemperature() * (0.98 + 0.04 * unit(random))});
    }
  }
  return states;
}

TEST(IsobarStarts, NewtonFromTheStartsEndsWhereTheWalkDoes) {
  const Model reference = *Model::reference(shippedFile);
  const models::FluidModel& fluid = *ModelAccess::loaded(reference).model;
  ASSERT_TRUE(fluid.isobarStarts().ok());
  int answered = 0, asked = 0;
  for (const Drawn& d : statesWhereUsersAre(fluid, 2000)) {
    const Result<State> state = fromPressureTemperature(reference, d.pressure, d.temperature);
    if (!state || state->phase == Phase::superfluid) continue;
    const std::pair<CaloricQuantity, double> targets[] = {
        {CaloricQuantity::enthalpy, state->enthalpyJPerMol},
        {CaloricQuantity::entropy, state->entropyJPerMolK},
        {CaloricQuantity::internalEnergy, state->internalEnergyJPerMol}};
    for (const auto& [quantity, value] : targets) {
      ++asked;
      const std::optional<drivers::Solution> fast =
          drivers::stateFromPressureCaloricFromStart(fluid, d.pressure, quantity, value);
      if (!fast) continue;
      ++answered;
      SCOPED_TRACE(std::to_string(d.pressure) + " MPa, " + std::to_string(d.temperature) +
                   " K, quantity " + std::to_string(int(quantity)));
      const drivers::Solution walked =
          drivers::stateFromPressureCaloricByWalk(fluid, d.pressure, quantity, value);
      ASSERT_EQ(fast->outcome, walked.outcome);
      EXPECT_NEAR(fast->point.temperature / walked.point.temperature, 1.0, 1e-12);
      EXPECT_NEAR(fast->point.density / walked.point.density, 1.0, 1e-10);
      EXPECT_NEAR(fast->point.temperature / d.temperature, 1.0, 1e-9);
    }
  }
  // Measured: 4,403 of 5,832 (three in four), the rest next to the curve and the critical point.
  EXPECT_GT(answered, asked / 2);
}

// (p, rho) likewise, by Newton steps on the isochore's temperature.
TEST(IsobarStarts, NewtonOnTheIsochoreEndsWhereTheSolveDoes) {
  const Model reference = *Model::reference(shippedFile);
  const models::FluidModel& fluid = *ModelAccess::loaded(reference).model;
  int answered = 0, asked = 0;
  for (const Drawn& d : statesWhereUsersAre(fluid, 2000)) {
    const Result<State> state = fromPressureTemperature(reference, d.pressure, d.temperature);
    if (!state || state->phase == Phase::superfluid) continue;
    ++asked;
    const std::optional<drivers::Solution> fast =
        drivers::stateFromPressureDensityFromStart(fluid, d.pressure, state->densityMolPerL);
    if (!fast) continue;
    ++answered;
    SCOPED_TRACE(std::to_string(d.pressure) + " MPa, " + std::to_string(d.temperature) + " K");
    const drivers::Solution walked =
        drivers::stateFromPressureDensityByWalk(fluid, d.pressure, state->densityMolPerL);
    ASSERT_EQ(fast->outcome, walked.outcome);
    EXPECT_NEAR(fast->point.temperature / walked.point.temperature, 1.0, 1e-12);
    EXPECT_NEAR(fast->point.temperature / d.temperature, 1.0, 1e-9);
  }
  // Measured: 31,952 of 38,592 on 40,000 such draws.
  EXPECT_GT(answered, asked / 2);
}

// (h, s) likewise, by Newton steps in (rho, T) from the starts' state of both.
TEST(IsobarStarts, NewtonOnEnthalpyAndEntropyEndsWhereTheSearchDoes) {
  const Model reference = *Model::reference(shippedFile);
  const models::FluidModel& fluid = *ModelAccess::loaded(reference).model;
  int answered = 0, asked = 0;
  for (const Drawn& d : statesWhereUsersAre(fluid, 2000)) {
    const Result<State> state = fromPressureTemperature(reference, d.pressure, d.temperature);
    if (!state || state->phase == Phase::superfluid) continue;
    ++asked;
    const double h = state->enthalpyJPerMol, s = state->entropyJPerMolK;
    const std::optional<drivers::Solution> fast =
        drivers::stateFromEnthalpyEntropyFromStart(fluid, h, s);
    if (!fast) continue;
    ++answered;
    SCOPED_TRACE(std::to_string(d.pressure) + " MPa, " + std::to_string(d.temperature) + " K");
    const drivers::Solution walked = drivers::stateFromEnthalpyEntropyByWalk(fluid, h, s);
    ASSERT_EQ(fast->outcome, walked.outcome);
    // Both end within their tolerance of h and s (1e-11 of R T), which next to the critical
    // point leaves T free by 1e-11 (measured) and the density by more.
    EXPECT_NEAR(fast->point.temperature / walked.point.temperature, 1.0, 1e-9);
    EXPECT_NEAR(fast->point.density / walked.point.density, 1.0, 1e-8);
    EXPECT_NEAR(fast->point.temperature / d.temperature, 1.0, 1e-9);
  }
  // Measured: 27,508 of 38,592 on 40,000 such draws.
  EXPECT_GT(answered, asked / 2);
}

// (rho, e) likewise, by Newton steps on the isochore's temperature from the starts' state.
TEST(IsobarStarts, NewtonOnTheIsochoresEnergyEndsWhereTheWalkDoes) {
  const Model reference = *Model::reference(shippedFile);
  const models::FluidModel& fluid = *ModelAccess::loaded(reference).model;
  int answered = 0, asked = 0;
  for (const Drawn& d : statesWhereUsersAre(fluid, 2000)) {
    const Result<State> state = fromPressureTemperature(reference, d.pressure, d.temperature);
    if (!state || state->phase == Phase::superfluid) continue;
    ++asked;
    const double rho = state->densityMolPerL, e = state->internalEnergyJPerMol;
    const std::optional<drivers::Solution> fast =
        drivers::stateFromDensityInternalEnergyFromStart(fluid, rho, e);
    if (!fast) continue;
    ++answered;
    SCOPED_TRACE(std::to_string(d.pressure) + " MPa, " + std::to_string(d.temperature) + " K");
    const drivers::Solution walked = drivers::stateFromDensityInternalEnergyByWalk(fluid, rho, e);
    ASSERT_EQ(fast->outcome, walked.outcome);
    EXPECT_NEAR(fast->point.temperature / walked.point.temperature, 1.0, 1e-12);
    EXPECT_NEAR(fast->point.temperature / d.temperature, 1.0, 1e-9);
  }
  // Measured: 28,756 of 38,592 on 40,000 such draws.
  EXPECT_GT(answered, asked / 2);
}

// (rho, h) and (rho, s) likewise: the isochore's coldest state with the value is its one
// single phase with it.
TEST(IsobarStarts, NewtonOnTheIsochoresEnthalpyAndEntropyEndsWhereTheWalkDoes) {
  const Model reference = *Model::reference(shippedFile);
  const models::FluidModel& fluid = *ModelAccess::loaded(reference).model;
  int answered = 0, asked = 0;
  for (const Drawn& d : statesWhereUsersAre(fluid, 500)) {
    const Result<State> state = fromPressureTemperature(reference, d.pressure, d.temperature);
    if (!state || state->phase == Phase::superfluid) continue;
    for (const auto& [quantity, value] :
         {std::pair{CaloricQuantity::enthalpy, state->enthalpyJPerMol},
          std::pair{CaloricQuantity::entropy, state->entropyJPerMolK}}) {
      ++asked;
      const double rho = state->densityMolPerL;
      const std::optional<drivers::Solution> fast =
          drivers::stateFromDensityCaloricFromStart(fluid, rho, quantity, value);
      if (!fast) continue;
      ++answered;
      SCOPED_TRACE(std::to_string(d.pressure) + " MPa, " + std::to_string(d.temperature) + " K");
      const drivers::Solution walked =
          drivers::stateFromDensityCaloricByWalk(fluid, rho, quantity, value);
      ASSERT_EQ(fast->outcome, walked.outcome);
      EXPECT_NEAR(fast->point.temperature / walked.point.temperature, 1.0, 1e-12);
      EXPECT_NEAR(fast->point.temperature / d.temperature, 1.0, 1e-9);
    }
  }
  // Measured: 28,143 of 38,574 on 20,000 such draws.
  EXPECT_GT(answered, asked / 2);
}

// The starts alone: the grid gives T within a few parts in 1e4 away from the curve, from 1e-7 to
// 90 MPa (below its lowest isobar by the ideal gas's shift).
TEST(IsobarStarts, GiveTheTemperatureOfAValueToTheGridsInterpolation) {
  const Model reference = *Model::reference(shippedFile);
  const models::FluidModel& fluid = *ModelAccess::loaded(reference).model;
  const solvers::IsobarStarts& starts = fluid.isobarStarts();
  double worst = 0.0;
  for (const double p : {1e-7, 3e-4, 0.01, 0.5, 3.0, 20.0, 90.0}) {
    for (const double t : {8.0, 15.0, 40.0, 77.0, 150.0, 300.0, 700.0, 1400.0}) {
      const Result<State> s = fromPressureTemperature(reference, p, t);
      if (!s) continue;  // solid
      for (const auto& [q, v] :
           {std::pair{CaloricQuantity::enthalpy, s->enthalpyJPerMol},
            std::pair{CaloricQuantity::entropy, s->entropyJPerMolK},
            std::pair{CaloricQuantity::internalEnergy, s->internalEnergyJPerMol}}) {
        const double e = std::abs(starts.temperatureAt(p, q, v) / t - 1.0);
        worst = std::max(worst, e);
      }
    }
  }
  EXPECT_LT(worst, 1e-3);  // measured 3.1e-4
  // Beyond every isobar's values there is no start.
  EXPECT_TRUE(std::isnan(starts.temperatureAt(1.0, CaloricQuantity::enthalpy, 1e9)));
  EXPECT_FALSE(solvers::IsobarStarts().ok());
}

}  // namespace
}  // namespace helium
