// Between the lambda temperature and the crossing of the vapour-pressure pieces, a pressure
// between the two pieces is liquid on the console's curve (the upper piece) and vapour on the
// library's continuous one (the lower piece). The coefficient file's equation has the vapour
// there: from the dilute gas its pressure rises with density up to that pressure.

#include <gtest/gtest.h>

#include <cmath>

#include "curves/saturation.hpp"
#include "eos/coefficient_equation.hpp"
#include "phase/solvers.hpp"
#include "support/fixtures.hpp"

namespace helium::phase {
namespace {

// The first density (mol/L) at which the pressure reaches `pressure` (MPa) along the isotherm
// from the dilute gas, to 1e-14 of itself; 0 where the pressure stops rising before it.
double vapourRootFromTheDiluteGas(const eos::CoefficientFileEquation& equation, double pressure,
                                  double temperature) {
  const double step = 1e-4;  // mol/L, a three-thousandth of the vapour's density here
  double below = 0.0;
  for (double density = step; density < 5.0; density += step) {
    const eos::StateValues v = equation.values(density, temperature, eos::Need::pressure);
    if (!(v.pressureByDensity > 0.0)) return 0.0;
    if (v.pressure >= pressure) {
      double above = density;
      while (above - below > 1e-14 * above) {
        const double middle = 0.5 * (below + above);
        (equation.values(middle, temperature, eos::Need::pressure).pressure < pressure ? below
                                                                                       : above) =
            middle;
      }
      return above;
    }
    below = density;
  }
  return 0.0;
}

TEST(LambdaBand, PressuresBetweenThePiecesHaveAVapourRoot) {
  const coefficients::CoefficientFile& file = test_support::shippedCoefficients();
  const eos::CoefficientFileEquation equation(file.table);
  const double lambda = curves::lambdaTemperature();
  const double crossing = curves::saturationPiecesCrossingTemperature();
  for (double fraction : {0.001, 0.1, 0.3, 0.5, 0.7, 0.9, 0.999}) {
    const double t = lambda + fraction * (crossing - lambda);
    const double upper = curves::upperPieceSaturationPressure(t);
    const double lower = curves::lowerPieceSaturationPressure(t);
    ASSERT_LT(upper, lower) << t << " K";
    ASSERT_EQ(curves::saturationPressure(t), upper) << t << " K";
    ASSERT_EQ(curves::continuousSaturationPressure(t), lower) << t << " K";
    for (double share : {0.0, 0.5, 1.0}) {
      SCOPED_TRACE(testing::Message() << t << " K, " << share << " of the way to the lower piece");
      const double atm = upper + share * (lower - upper);
      const double vapour =
          vapourRootFromTheDiluteGas(equation, atm * test_support::megapascalPerAtmSingle, t);
      // About 0.29 mol/L, not far from the ideal gas's p/RT.
      EXPECT_GT(vapour, 0.25);
      EXPECT_LT(vapour, 0.35);
      // The console's root there is its liquid, near 36.5 mol/L.
      EXPECT_GT(densityFromPressureTemperature(file.table, atm, t), 30.0);
    }
  }
}

}  // namespace
}  // namespace helium::phase
