// Viscosity, thermal conductivity and dielectric constant.

#include <gtest/gtest.h>

#include <cmath>

#include "eos/eos.hpp"
#include "transport/transport.hpp"

namespace helium::transport {
namespace {

// Rows are brace-initialised by position and all four members are double, so reordering them would
// still compile and silently change what each row means.
struct StateCase {
  double density;      // mol/L
  double temperature;  // K
  // In the unit of the function under test: micropoise in the viscosity table, mW/(cm K) in the
  // conductivity table.
  double expected;
  // Absolute, half a unit in the last decimal quoted: 5e-5 for 199.2619, 5e-7 for 1.546868.
  double tolerance;
};

TEST(Viscosity, MatchesPublishedValues) {
  // The 105 K row pins the blend between the two correlations: at zero density it is the mean of
  // its neighbours, (97.6497 + 101.8399) / 2 = 99.7448.
  const StateCase cases[] = {
      {0, 300, 199.2619, 5e-5},  {0, 100, 97.6497, 5e-5},   {0, 105, 99.7448, 5e-5},
      {0, 110, 101.8399, 5e-5},  {0, 1500, 615.4590, 5e-5}, {0, 4.2, 10.6938, 5e-5},
      {30, 4.2, 29.6003, 5e-5},  {10, 50, 71.8100, 5e-5},   {10, 200, 163.4959, 5e-5},
      {10, 300, 207.6918, 5e-5},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(viscosity(c.density, c.temperature), c.expected, c.tolerance)
        << "D = " << c.density << ", T = " << c.temperature;
  }
}

TEST(Viscosity, AboveThreeHundredKelvinOnlyTheDensityPartOfTheLowCorrelationIsUsed) {
  EXPECT_EQ(viscosity(0, 300), diluteGasViscosity(300));
  // At this state the low-temperature correlation lies about 4.96 above the 199.2619 that
  // viscosity() gives, so the two checks together show which one supplies the zero-density part.
  EXPECT_NEAR(lowTemperatureViscosity(0, 300), 204.2249, 5e-5);
  // The density part is held at 300 K.
  const double excess300 = viscosity(10, 300) - viscosity(0, 300);
  EXPECT_NEAR(viscosity(10, 1000) - viscosity(0, 1000), excess300, 1e-9);
  // Below 100 K the low-temperature correlation is used whole.
  EXPECT_EQ(viscosity(10, 99.0), lowTemperatureViscosity(10, 99.0));
}

TEST(Viscosity, IsContinuousWhereTheCorrelationsArePieced) {
  for (double boundary : {100.0, 110.0, 300.0}) {
    for (double density : {0.0, 10.0, 30.0}) {
      // A step of 1e-7 K changes a smooth curve by far less than the 1e-4 allowed, so only a jump
      // between pieces can fail. The nonzero densities bring in the density part as well.
      const double below = viscosity(density, boundary - 1e-7);
      const double at = viscosity(density, boundary);
      EXPECT_NEAR(below, at, 1e-4) << "T = " << boundary << ", D = " << density;
    }
  }
}

TEST(ThermalConductivity, MatchesPublishedValuesWithoutTheCriticalAddition) {
  // The coefficient table is not reached at these states (11.83 K or more).
  const coefficients::CoeffTable unused{};
  const StateCase cases[] = {
      {0, 300, 1.546868, 5e-7},  {0, 1500, 4.800431, 5e-7}, {0, 100, 0.734387, 5e-7},
      {0, 20, 0.264443, 5e-7},   {0, 12, 0.192174, 5e-7},   {10, 100, 0.841526, 5e-7},
      {10, 300, 1.684692, 5e-7}, {30, 15, 0.443230, 5e-7},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(thermalConductivity(unused, c.density, c.temperature), c.expected, c.tolerance)
        << "D = " << c.density << ", T = " << c.temperature;
  }
  // With no density the result reduces to the dilute-gas term, so only rounding may separate the
  // two.
  EXPECT_DOUBLE_EQ(thermalConductivity(unused, 0, 300), diluteGasConductivity(300));
}

TEST(ThermalConductivity, FromThreeHundredKelvinRisesWithTheDiluteGasViscosity) {
  // 0.00781736 mW/(cm K) per micropoise of the dilute gas, at every density.
  const coefficients::CoeffTable unused{};
  for (double density : {0.0, 10.0, 40.0}) {
    // Taking differences from 300 K removes whatever the density contributes. At zero density and
    // 1500 K the rise is 0.00781736 * (615.4590 - 199.2619) = 3.25356, which agrees with 4.800431
    // - 1.546868 in the table above.
    const double at300 = thermalConductivity(unused, density, 300);
    for (double t : {301.0, 650.0, 1500.0}) {
      EXPECT_NEAR(thermalConductivity(unused, density, t) - at300,
                  0.00781736 * (diluteGasViscosity(t) - diluteGasViscosity(300)), 1e-12)
          << "D = " << density << ", T = " << t;
    }
  }
}

TEST(ThermalConductivity, IsContinuousAtThreeHundredKelvin) {
  const coefficients::CoeffTable unused{};
  for (double density : {0.0, 10.0, 40.0}) {
    EXPECT_NEAR(thermalConductivity(unused, density, 300 - 1e-7),
                thermalConductivity(unused, density, 300), 1e-7)
        << "D = " << density;
  }
}

TEST(ConductivityDensityFactor, IsOneAtZeroDensityAndGrowsWithDensity) {
  for (double t : {3.0, 20.0, 300.0}) {
    // The density argument is in g/cm3, not mol/L; 0.1 is about 25 mol/L. The factor must be
    // exactly 1 at zero so that the dilute-gas conductivity passes through unchanged.
    EXPECT_EQ(conductivityDensityFactor(t, 0.0), 1.0);
    EXPECT_GT(conductivityDensityFactor(t, 0.1), 1.0);
  }
}

// All a_i zero: the ideal gas with the second virial coefficient, whose isobaric heat
// capacity rises towards low temperature at fixed density, so the addition is positive there.
class CriticalEnhancement : public ::testing::Test {
 protected:
  coefficients::CoeffTable virialGas{};
};

TEST_F(CriticalEnhancement, AppearsOnlyBelow11Point83KelvinAndUpTo0Point12GramPerCm3) {
  const double rhoLimit = 0.12;
  const double inside = criticalConductivityEnhancement(virialGas, 6.0, rhoLimit);
  // The equation of state takes mol/L, so g/cm3 is divided by 0.0040026: 0.12 becomes about 29.98
  // mol/L.
  const double d = rhoLimit / 0.0040026;
  const double expected = (eos::isobaricHeatCapacity(virialGas, d, 6.0) -
                           eos::isobaricHeatCapacity(virialGas, d, 11.83)) *
                          0.0026 / 4.0026;
  // Without this, the comparison below could pass with zero on both sides.
  ASSERT_GT(expected, 0.0);
  EXPECT_DOUBLE_EQ(inside, expected);

  // The temperature limit is exclusive and the density limit inclusive; nextafter steps to the
  // adjacent double to test the other side of each.
  EXPECT_EQ(criticalConductivityEnhancement(virialGas, 11.83, 0.05), 0.0);
  EXPECT_GT(criticalConductivityEnhancement(virialGas, std::nextafter(11.83, 0.0), 0.05), 0.0);
  EXPECT_EQ(criticalConductivityEnhancement(virialGas, 6.0, std::nextafter(rhoLimit, 1.0)), 0.0);
  EXPECT_EQ(criticalConductivityEnhancement(virialGas, 6.0, 0.0), 0.0);  // cp is the same

  // Added on top of the correlation below 11.83 K.
  const double density = 20.0;
  const double rho = density * 0.0040026;
  // The density factor multiplies only the dilute-gas term; the enhancement is added unscaled.
  // Here rho is 0.080052, inside the 0.12 limit, so the addition is present.
  EXPECT_DOUBLE_EQ(thermalConductivity(virialGas, density, 6.0),
                   conductivityDensityFactor(6.0, rho) * diluteGasConductivity(6.0) +
                       criticalConductivityEnhancement(virialGas, 6.0, rho));
}

TEST_F(CriticalEnhancement, IsCutAtZeroWhereTheHeatCapacityFallsBelowIts11Point83KelvinValue) {
  // A repulsive rho^5 term makes cp at fixed density lower at low temperature than at 11.83 K.
  coefficients::CoeffTable repulsive{};
  // Set in every coefficient set, so the term is there whichever one the equation reads.
  for (auto& set : repulsive.sets) set.a[4] = 1.0;  // a_5 rho^5
  int cut = 0;
  int kept = 0;
  for (const auto* table : {&virialGas, &repulsive}) {
    for (double t : {3.0, 6.0, 9.0, 11.0}) {
      // These states all lie below 11.83 K and at or under 0.12 g/cm3, so a zero addition can only
      // come from the sign of the heat-capacity rise, not from the range limits.
      for (double rho : {0.01, 0.06, 0.12}) {
        const double d = rho / 0.0040026;
        const double rise =
            eos::isobaricHeatCapacity(*table, d, t) - eos::isobaricHeatCapacity(*table, d, 11.83);
        const double addition = criticalConductivityEnhancement(*table, t, rho);
        if (rise < 0.0) {
          EXPECT_EQ(addition, 0.0) << "T = " << t << ", rho = " << rho;
          ++cut;
        } else {
          EXPECT_DOUBLE_EQ(addition, rise * 0.0026 / 4.0026) << "T = " << t << ", rho = " << rho;
          ++kept;
        }
      }
    }
  }
  // Both counters must move, or the loop would have exercised only one of the two branches.
  EXPECT_GT(cut, 0);
  EXPECT_GT(kept, 0);
}

TEST(DielectricConstant, MatchesPublishedValues) {
  EXPECT_EQ(dielectricConstant(0), 1.0);
  const struct {
    double density, expected;
  } cases[] = {{1, 1.0015514}, {10, 1.0155799}, {30, 1.0471866}, {36.5, 1.0575894}};
  // The tolerance is half a unit in the seventh decimal, the precision of the quoted values.
  for (const auto& c : cases) {
    EXPECT_NEAR(dielectricConstant(c.density), c.expected, 5e-8) << "D = " << c.density;
  }
}

}  // namespace
}  // namespace helium::transport
