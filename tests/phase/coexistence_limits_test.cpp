// The coexistence limits against the saturation curve and the shipped coefficient file.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "coefficients/coefficients.hpp"
#include "curves/saturation.hpp"
#include "eos/eos.hpp"
#include "phase/solvers.hpp"
#include "support/fixtures.hpp"

namespace helium::phase {
namespace {

// The side boundary of the saturated roots.
constexpr double criticalDensity = eos::boundaryDensity;

// The two paths must switch at the same point of the curve: a saturated state below the
// temperature limit is below the pressure limit, one at the limit is not.
TEST(CoexistenceLimits, ThePressureLimitIsTheSaturationPressureAtTheTemperatureLimit) {
  for (const double below : {1e-9, 1e-6, 1e-3, 0.1}) {
    EXPECT_LT(curves::saturationPressure(CoexistenceTemperatureLimit - below),
              CoexistencePressureLimit)
        << below;
  }
  EXPECT_GE(curves::saturationPressure(CoexistenceTemperatureLimit), CoexistencePressureLimit);
  EXPECT_NEAR(curves::saturationPressure(CoexistenceTemperatureLimit), CoexistencePressureLimit,
              1e-9);
}

// Below the temperature limit the (rho, T) path tests for two phases between the roots at
// Ps -+ 1e-4 atm: with the shipped file they must lie on their own sides, or a liquid density
// between two liquid-side roots would be reported as two-phase.
TEST(CoexistenceLimits, BelowTheLimitTheShippedFileHasOneRootOnEachSide) {
  const coefficients::CoefficientFile& file = test_support::shippedCoefficients();
  for (int step = 51000; step * 1e-4 < CoexistenceTemperatureLimit; ++step) {
    const double t = step * 1e-4;
    const double ps = curves::saturationPressure(t);
    const double liquid = densityFromPressureTemperature(file.table, ps + 1e-4, t);
    const double vapour = densityFromPressureTemperature(file.table, ps - 1e-4, t);
    EXPECT_GT(liquid, criticalDensity) << "T = " << t;
    EXPECT_GT(vapour, 0.0) << "T = " << t;
    EXPECT_LT(vapour, criticalDensity) << "T = " << t;
  }
}

}  // namespace
}  // namespace helium::phase
