// The work shared at one temperature: prepared evaluations against the single-state entry
// points and against the literal evaluation on the fitted coefficient file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "coefficients/coefficients.hpp"
#include "eos/eos.hpp"
#include "eos/parts.hpp"
#include "plain_evaluation.hpp"
#include "support/fixtures.hpp"

namespace helium::eos {
namespace {

using testing::plainComposedValue;
using testing::randomSet;
using testing::tableOf;

constexpr EosQuantity allCodes[] = {Pressure, DensityDerivative, TemperatureDerivative,
                                    Entropy,  Enthalpy,          IsochoricHeatCapacity};

// Temperatures in every branch of the region scheme and on its edges, and densities on both
// sides of the boundary density.
constexpr double temperatures[] = {2.0,  2.9,  4.2144, 5.2,  5.2014, 7.0,   10.0,
                                   11.5, 14.9, 15.0,   40.0, 300.0,  1500.0};
constexpr double densities[] = {0.0, 1e-4, 0.7, 9.0, 17.3987, 17.5, 26.0, 38.0, 45.0};

const CoeffTable& fittedTable() {
  return test_support::shippedCoefficients().table;
}

CoeffTable randomTable() {
  std::mt19937_64 rng(41);
  const CoefficientSet s1 = randomSet(rng, 15.0, 4.0);
  const CoefficientSet s2 = randomSet(rng, 30.0, 6.0);
  const CoefficientSet s3 = randomSet(rng, 20.0, 30.0);
  return tableOf(s1, s2, s3);
}

void expectSameBits(double a, double b, const char* what, double rho, double t, int code) {
  if (std::isnan(a) || std::isnan(b)) {
    EXPECT_TRUE(std::isnan(a) && std::isnan(b))
        << what << " code " << code << " rho " << rho << " T " << t << ": " << a << " vs " << b;
  } else {
    EXPECT_EQ(a, b) << what << " code " << code << " rho " << rho << " T " << t;
  }
}

// One preparation serves every density at its temperature with exactly the values of the
// single-state calls, whichever quantities it was prepared for.
TEST(PreparedRegion, GivesTheSingleStateValuesAtEveryDensity) {
  constexpr QuantityMask solverMask = maskOf(Pressure) | maskOf(DensityDerivative);
  for (const CoeffTable& table : {fittedTable(), randomTable()}) {
    for (double t : temperatures) {
      const PreparedRegion all = prepareTemperature(table, t);
      const PreparedRegion solver = prepareTemperature(table, t, solverMask);
      for (double rho : densities) {
        const EosValues fromAll = equationOfStateValues(all, rho);
        const EosValues fromSolver = equationOfStateValues(solver, rho);
        const EosValues direct = equationOfStateValues(table, rho, t);
        for (EosQuantity q : allCodes) {
          expectSameBits(valueOf(fromAll, q), valueOf(direct, q), "all", rho, t, q);
          expectSameBits(valueOf(fromAll, q), equationOfState(table, rho, t, q), "single", rho, t,
                         q);
        }
        expectSameBits(fromSolver.pressure, direct.pressure, "solver", rho, t, Pressure);
        expectSameBits(fromSolver.densityDerivative, direct.densityDerivative, "solver", rho, t,
                       DensityDerivative);
      }
    }
  }
}

// The values and slopes of a set from one pass over the density are those of the two separate
// evaluations, to the bit, for every set (the region's own, and those it leaves empty), quantity
// choice and density.
TEST(PreparedRegion, ValuesWithSlopesEqualTheSeparateEvaluations) {
  constexpr QuantityMask pressureMask =
      maskOf(Pressure) | maskOf(DensityDerivative) | maskOf(TemperatureDerivative);
  for (const CoeffTable& table : {fittedTable(), randomTable()}) {
    for (double t : temperatures) {
      const PreparedRegion region = prepareTemperature(table, t);
      for (const PreparedSet& set : region.sets) {
        for (double rho : densities) {
          for (const bool curvatureOnly : {false, true}) {
            const QuantityMask mask = curvatureOnly ? pressureMask : allQuantities;
            const SetValuesAndSlopes both =
                evaluateSetValuesAndSlopes(set, region, rho, mask, curvatureOnly);
            const EosValues values = evaluateSetValues(set, region, rho, mask);
            const SetSlopes slopes = evaluateSetSlopes(set, region, rho, curvatureOnly);
            for (EosQuantity q : allCodes) {
              expectSameBits(valueOf(both.values, q), valueOf(values, q), "values", rho, t, q);
            }
            expectSameBits(both.slopes.pressureByDensity2, slopes.pressureByDensity2, "curvature",
                           rho, t, 0);
            if (curvatureOnly) continue;
            expectSameBits(both.slopes.enthalpyByDensity, slopes.enthalpyByDensity, "h_rho", rho, t,
                           0);
            expectSameBits(both.slopes.enthalpyByTemperature, slopes.enthalpyByTemperature, "h_T",
                           rho, t, 0);
            expectSameBits(both.slopes.entropyByDensity, slopes.entropyByDensity, "s_rho", rho, t,
                           0);
            expectSameBits(both.slopes.entropyByTemperature, slopes.entropyByTemperature, "s_T",
                           rho, t, 0);
          }
        }
      }
    }
  }
}

TEST(PreparedRegion, UnusableTemperaturesGiveNaN) {
  for (double t : {0.0, -3.0, std::nan(""), HUGE_VAL}) {
    const EosValues v = equationOfStateValues(prepareTemperature(fittedTable(), t), 5.0);
    for (EosQuantity q : allCodes) EXPECT_TRUE(std::isnan(valueOf(v, q))) << t;
  }
}

// The composed equation on the fitted file against std::pow for every power, over every
// region, to 1e-13 of the size of what cancels: the largest of the value, its ideal-gas and
// virial part, and the summed magnitudes of the terms. The fitted terms cancel by up to five
// decades in the dense correction below 10 K (at 2 K and 38 mol/L the set-2 terms sum to
// 1e5 atm for a set pressure of 1.7 atm), where no evaluation order meets 1e-13 of the value.
TEST(PreparedRegion, FittedFileMatchesLiteralPowersOverTheRegions) {
  using testing::plainComposedMagnitude;
  const CoeffTable& table = fittedTable();
  CoeffTable ideal = table;
  for (CoefficientSet& set : ideal.sets) set.a.fill(0.0);
  for (double t : temperatures) {
    const PreparedRegion prepared = prepareTemperature(table, t);
    for (double rho : densities) {
      if (rho == 0.0) continue;  // the literal entropy and enthalpy divide by rho
      const EosValues fast = equationOfStateValues(prepared, rho);
      for (EosQuantity q : allCodes) {
        const double plain = plainComposedValue(table, rho, t, q);
        const double scale =
            std::max({std::abs(plain), std::abs(plainComposedValue(ideal, rho, t, q)),
                      plainComposedMagnitude(table, rho, t, q)});
        EXPECT_NEAR(valueOf(fast, q), plain, 1e-13 * scale)
            << "code " << q << " at rho " << rho << ", T " << t;
      }
    }
  }
}

// The report's five caloric columns from one evaluation are the property functions' values.
TEST(CaloricProperties, EqualThePropertyFunctions) {
  for (const CoeffTable& table : {fittedTable(), randomTable()}) {
    for (double t : temperatures) {
      for (double rho : densities) {
        const CaloricProperties c = caloricProperties(table, rho, t);
        expectSameBits(c.enthalpy, enthalpy(table, rho, t), "H", rho, t, 0);
        expectSameBits(c.entropy, entropy(table, rho, t), "S", rho, t, 0);
        expectSameBits(c.isochoricHeatCapacity, isochoricHeatCapacity(table, rho, t), "Cv", rho, t,
                       0);
        expectSameBits(c.isobaricHeatCapacity, isobaricHeatCapacity(table, rho, t), "Cp", rho, t,
                       0);
        expectSameBits(c.soundSpeed, soundSpeed(table, rho, t), "W", rho, t, 0);
      }
    }
  }
}

}  // namespace
}  // namespace helium::eos
