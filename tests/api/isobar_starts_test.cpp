// The reference model's solves start from a grid made with the model and finish by Newton
// steps; where those give an answer it is the walk's, to the last digits, and where they do not
// the walk answers. States drawn where users are: over the range, in the cold fluid, next to
// the curve and next to the critical point.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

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

// One entry's two ways over states drawn where users are: `inputsOf(model, state)` gives, for
// each input of the state, the answer from the starts (or nothing) and the walk's; every answer
// the starts give is the walk's, within `temperature` and `density` of it, and the state's own
// T within 1e-9. Returns how many of the inputs the starts answered, of how many.
struct Tally {
  int answered = 0, asked = 0;
};
struct TwoWays {
  std::optional<drivers::Solution> fromStart;
  std::function<drivers::Solution()> walked;
};
template <typename Inputs>
Tally holdStartsAgainstTheWalk(int draws, const Inputs& inputsOf, double temperature,
                               double density) {
  const Model reference = *Model::reference(shippedFile);
  const models::FluidModel& fluid = *ModelAccess::loaded(reference).model;
  EXPECT_TRUE(fluid.isobarStarts().ok());
  Tally tally;
  for (const Drawn& d : statesWhereUsersAre(fluid, draws)) {
    const Result<State> state = fromPressureTemperature(reference, d.pressure, d.temperature);
    if (!state || state->phase == Phase::superfluid) continue;
    for (const TwoWays& ways : inputsOf(fluid, *state)) {
      ++tally.asked;
      if (!ways.fromStart) continue;
      ++tally.answered;
      SCOPED_TRACE(std::to_string(d.pressure) + " MPa, " + std::to_string(d.temperature) + " K");
      const drivers::Solution walked = ways.walked();
      EXPECT_EQ(ways.fromStart->outcome, walked.outcome);
      EXPECT_NEAR(ways.fromStart->point.temperature / walked.point.temperature, 1.0, temperature);
      EXPECT_NEAR(ways.fromStart->point.density / walked.point.density, 1.0, density);
      EXPECT_NEAR(ways.fromStart->point.temperature / d.temperature, 1.0, 1e-9);
    }
  }
  return tally;
}

constexpr CaloricQuantity caloricQuantities[] = {
    CaloricQuantity::enthalpy, CaloricQuantity::entropy, CaloricQuantity::internalEnergy};

double caloricValue(const State& s, CaloricQuantity q) {
  return q == CaloricQuantity::enthalpy  ? s.enthalpyJPerMol
         : q == CaloricQuantity::entropy ? s.entropyJPerMolK
                                         : s.internalEnergyJPerMol;
}

TEST(IsobarStarts, NewtonFromTheStartsEndsWhereTheWalkDoes) {
  // (p, h), (p, s), (p, e): Newton in (rho, T) on p and the quantity.
  const Tally isobar = holdStartsAgainstTheWalk(
      2000,
      [](const models::FluidModel& fluid, const State& s) {
        std::vector<TwoWays> ways;
        for (const CaloricQuantity q : caloricQuantities) {
          const double p = s.pressureMPa, v = caloricValue(s, q);
          ways.push_back(
              {drivers::stateFromPressureCaloricFromStart(fluid, p, q, v), [&fluid, p, q, v] {
                 return drivers::stateFromPressureCaloricByWalk(fluid, p, q, v);
               }});
        }
        return ways;
      },
      1e-12, 1e-10);
  // Measured: 4,403 of 5,832 (three in four), the rest next to the curve and the critical point.
  EXPECT_GT(isobar.answered, isobar.asked / 2);

  // (p, rho): Newton on the isochore's temperature. Measured: 31,952 of 38,592 on 40,000 draws.
  const Tally isochore = holdStartsAgainstTheWalk(
      2000,
      [](const models::FluidModel& fluid, const State& s) {
        const double p = s.pressureMPa, rho = s.densityMolPerL;
        return std::vector<TwoWays>{
            {drivers::stateFromPressureDensityFromStart(fluid, p, rho),
             [&fluid, p, rho] { return drivers::stateFromPressureDensityByWalk(fluid, p, rho); }}};
      },
      1e-12, 1e-10);
  EXPECT_GT(isochore.answered, isochore.asked / 2);

  // (h, s): Newton in (rho, T) on both from the starts' state of both. Both ways end within
  // their tolerance of h and s (1e-11 of R T), which next to the critical point leaves T free by
  // 1e-11 (measured) and the density by more. Measured: 27,508 of 38,592 on 40,000 draws.
  const Tally isentrope = holdStartsAgainstTheWalk(
      2000,
      [](const models::FluidModel& fluid, const State& s) {
        const double h = s.enthalpyJPerMol, e = s.entropyJPerMolK;
        return std::vector<TwoWays>{
            {drivers::stateFromEnthalpyEntropyFromStart(fluid, h, e),
             [&fluid, h, e] { return drivers::stateFromEnthalpyEntropyByWalk(fluid, h, e); }}};
      },
      1e-9, 1e-8);
  EXPECT_GT(isentrope.answered, isentrope.asked / 2);

  // (rho, e): Newton on the isochore's energy. Measured: 28,756 of 38,592 on 40,000 draws.
  const Tally energy = holdStartsAgainstTheWalk(
      2000,
      [](const models::FluidModel& fluid, const State& s) {
        const double rho = s.densityMolPerL, e = s.internalEnergyJPerMol;
        return std::vector<TwoWays>{
            {drivers::stateFromDensityInternalEnergyFromStart(fluid, rho, e), [&fluid, rho, e] {
               return drivers::stateFromDensityInternalEnergyByWalk(fluid, rho, e);
             }}};
      },
      1e-12, 1e-10);
  EXPECT_GT(energy.answered, energy.asked / 2);

  // (rho, h), (rho, s): the isochore's coldest state with the value is its one single phase with
  // it. Measured: 28,143 of 38,574 on 20,000 draws.
  const Tally isochoreCaloric = holdStartsAgainstTheWalk(
      500,
      [](const models::FluidModel& fluid, const State& s) {
        std::vector<TwoWays> ways;
        for (const CaloricQuantity q : {CaloricQuantity::enthalpy, CaloricQuantity::entropy}) {
          const double rho = s.densityMolPerL, v = caloricValue(s, q);
          ways.push_back(
              {drivers::stateFromDensityCaloricFromStart(fluid, rho, q, v), [&fluid, rho, q, v] {
                 return drivers::stateFromDensityCaloricByWalk(fluid, rho, q, v);
               }});
        }
        return ways;
      },
      1e-12, 1e-10);
  EXPECT_GT(isochoreCaloric.answered, isochoreCaloric.asked / 2);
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
