// A full state gathers its columns with shared work; each must be what the single property
// function gives at the same state.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "coefficients/coefficients.hpp"
#include "eos/eos.hpp"
#include "support/fixtures.hpp"
#include "transport/state_properties.hpp"
#include "transport/transport.hpp"

namespace helium::transport {
namespace {

// Equal, or both NaN (a state inside the liquid-vapour loop has no sound speed).
bool same(double a, double b) {
  return a == b || (std::isnan(a) && std::isnan(b));
}

TEST(StatePropertiesAt, EveryColumnIsThatOfItsOwnPropertyFunction) {
  // The shipped equation: real liquid, vapour and near-critical states.
  const coefficients::CoeffTable& table = test_support::shippedCoefficients().table;
  int enhanced = 0;
  for (double t : {2.5, 4.2, 6.0, 9.5, 11.5, 12.0, 40.0, 300.0, 900.0}) {
    for (double density : {0.01, 1.0, 8.0, 20.0, 29.9, 35.0}) {
      const StateProperties s = statePropertiesAt(table, density, t);
      EXPECT_PRED2(same, s.caloric.isobaricHeatCapacity,
                   eos::isobaricHeatCapacity(table, density, t));
      EXPECT_PRED2(same, s.caloric.soundSpeed, eos::soundSpeed(table, density, t));
      EXPECT_PRED2(same, s.viscosity, viscosity(density, t));
      EXPECT_PRED2(same, s.dielectricConstant, dielectricConstant(density));
      // The enhancement takes cp at the density itself rather than at the density carried
      // through g/cm3 and back: the last bits may differ, nothing more.
      const double plain = thermalConductivity(table, density, t);
      EXPECT_TRUE(std::isnan(plain)
                      ? std::isnan(s.thermalConductivity)
                      : std::fabs(s.thermalConductivity - plain) <= 1e-14 * std::fabs(plain))
          << "T = " << t << ", density = " << density;
      if (criticalConductivityEnhancement(table, t, density * 0.0040026) > 0.0) ++enhanced;
    }
  }
  EXPECT_GT(enhanced, 3);  // the grid reaches the near-critical addition
}

}  // namespace
}  // namespace helium::transport
