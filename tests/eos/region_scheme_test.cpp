// The region scheme over three coefficient sets and the property functions built on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "curves/saturation.hpp"
#include "eos/eos.hpp"
#include "eos/parts.hpp"
#include "plain_evaluation.hpp"

namespace helium::eos {
namespace {

using testing::R;
using testing::randomSet;
using testing::tableOf;

// Checks the equation of state composed from three coefficient sets against references built from
// single sets. The RegionScheme tests cover which sets take part in a state: sets 1 and 2 form the
// low-temperature part up to 10 K, set 3 stands alone from 15 K, and a linear blend joins them in
// between. The PropertyFunctions tests then check heat capacities, enthalpy, entropy and sound
// speed against the composed codes they rest on. Tests share no mutable state, and random tables
// come from fixed seeds, so results do not depend on test order.
constexpr EosQuantity allCodes[] = {Pressure, DensityDerivative, TemperatureDerivative,
                                    Entropy,  Enthalpy,          IsochoricHeatCapacity};
// At or below this density the low-temperature part is set 1 alone; above it set 2 joins in. Tests
// that use it as a state therefore sit on the set 1 side.
constexpr double boundaryDensity = 17.3987;
const double nan = std::numeric_limits<double>::quiet_NaN();

// Three different realistic sets, each scaled in its own region.
CoeffTable distinctTable(std::uint64_t seed) {
  // One generator feeds all three draws, so the order of the calls decides the sets. Reordering
  // them changes the table behind every seed.
  std::mt19937_64 rng(seed);
  const CoefficientSet s1 = randomSet(rng, 15.0, 4.0);
  const CoefficientSet s2 = randomSet(rng, 30.0, 6.0);
  const CoefficientSet s3 = randomSet(rng, 20.0, 30.0);
  return tableOf(s1, s2, s3);
}

// EXPECT_EQ fails on a NaN result, because NaN is unequal even to itself, so a set that should
// stay unused reveals itself.
CoefficientSet nanSet() {
  CoefficientSet set;
  set.a.fill(nan);
  set.gamma = nan;
  return set;
}

// The floor of 1 turns a relative tolerance into an absolute one for small values. With a factor
// of 1e-7, values near 500 may differ by 5e-5, while values near 0.02 may still differ by 1e-7.
double scaleOf(double a, double b) {
  return std::max({std::abs(a), std::abs(b), 1.0});
}

TEST(RegionScheme, ContinuousInTemperatureAtBothEndsOfTheBlend) {
  const CoeffTable table = distinctTable(21);
  for (double edge : {10.0, 15.0}) {
    for (double rho : {0.5, 8.0, boundaryDensity, 25.0, 35.0}) {
      for (EosQuantity q : allCodes) {
        const double at = equationOfState(table, rho, edge, q);
        // One neighbour lies inside the blend and the other outside. The weight moves by only 1e-9
        // / 5 = 2e-10 on the inner side, so a visible jump means the weight does not reach 0 or 1
        // at the edge.
        for (double t : {edge - 1e-9, edge + 1e-9}) {
          const double near = equationOfState(table, rho, t, q);
          EXPECT_NEAR(near, at, 1e-7 * scaleOf(at, near))
              << "code " << q << " at rho " << rho << ", T " << t;
        }
      }
    }
  }
}

TEST(RegionScheme, ContinuousInDensityAtTheBoundaryFromTheCriticalTemperatureUp) {
  const CoeffTable table = distinctTable(22);
  // Starts at 5.2014 because from there the anchor is the boundary density itself, so set 2
  // cancels as the density approaches it. Below that temperature the anchor is the saturated
  // liquid and the cancellation does not happen at this density. 12.5 K checks the same inside the
  // blend.
  for (double t : {5.2014, 7.0, 10.0, 12.5}) {
    for (EosQuantity q : allCodes) {
      const double at = equationOfState(table, boundaryDensity, t, q);
      const double above = equationOfState(table, boundaryDensity + 1e-9, t, q);
      EXPECT_NEAR(above, at, 1e-7 * scaleOf(at, above)) << "code " << q << " at T " << t;
    }
  }
}

TEST(RegionScheme, EqualSetsGiveTheSingleSetValue) {
  std::mt19937_64 rng(23);
  const CoefficientSet set = randomSet(rng, 20.0, 8.0);
  const CoeffTable table = tableOf(set, set, set);
  for (double t : {2.5, 4.0, 5.2014, 8.0, 10.0, 12.0, 15.0, 200.0}) {
    for (double rho : {0.5, 10.0, boundaryDensity, 24.0, 34.0}) {
      for (EosQuantity q : allCodes) {
        const double single = evaluateSet(set, rho, t, q);
        const double composed = equationOfState(table, rho, t, q);
        // With equal sets the anchor terms cancel and the blend weights add up to one, but only up
        // to rounding, hence a tolerance instead of exact equality.
        EXPECT_NEAR(composed, single, 1e-12 * scaleOf(single, composed))
            << "code " << q << " at rho " << rho << ", T " << t;
      }
    }
  }
}

TEST(RegionScheme, CodesOutsideOneToSixGiveThePressure) {
  const CoeffTable table = distinctTable(24);
  // Two temperatures in the low part, one in the blend and one in set 3 alone, so the fallback to
  // pressure is checked on every temperature branch.
  for (double t : {3.0, 8.0, 12.0, 40.0}) {
    for (double rho : {5.0, 30.0}) {
      const double p = equationOfState(table, rho, t, Pressure);
      for (int code : {0, 7, -1}) {
        EXPECT_EQ(equationOfState(table, rho, t, static_cast<EosQuantity>(code)), p)
            << code << " at rho " << rho << ", T " << t;
        EXPECT_EQ(lowTemperatureValue(table, rho, t, static_cast<EosQuantity>(code)),
                  lowTemperatureValue(table, rho, t, Pressure));
      }
    }
  }
}

// A set filled with NaN poisons any value it takes part in, even with weight zero.
TEST(RegionScheme, EdgesOfTheBlendUseOneSideOnly) {
  const CoeffTable table = distinctTable(25);
  CoeffTable onlySet3 = table;
  onlySet3.sets[0] = nanSet();
  onlySet3.sets[1] = nanSet();
  CoeffTable noSet3 = table;
  noSet3.sets[2] = nanSet();
  CoeffTable noSet2 = table;
  noSet2.sets[1] = nanSet();
  for (EosQuantity q : allCodes) {
    for (double rho : {3.0, 30.0}) {
      // At exactly 15 K sets 1 and 2 must not be evaluated into the result at all: a weight of
      // zero times NaN is still NaN.
      EXPECT_EQ(equationOfState(onlySet3, rho, 15.0, q), evaluateSet(table.sets[2], rho, 15.0, q));
      EXPECT_EQ(equationOfState(noSet3, rho, 10.0, q), lowTemperatureValue(table, rho, 10.0, q));
    }
    // At the boundary density itself the low-temperature part is set 1 alone.
    for (double t : {3.0, 8.0, 10.0}) {
      // The boundary belongs to the set 1 side. Running the dense correction here would subtract
      // and add set 2, which cancels for finite numbers but gives NaN with this table.
      EXPECT_EQ(equationOfState(noSet2, boundaryDensity, t, q),
                evaluateSet(table.sets[0], boundaryDensity, t, q))
          << "code " << q << " at T " << t;
    }
  }
}

// Above the boundary density set 1 gives the value at the anchor density and set 2 the change
// from there; below 5.2014 K the anchor is the saturated liquid.
TEST(RegionScheme, DenseCorrectionAnchorsSetOneAndAddsTheChangeOfSetTwo) {
  const CoeffTable table = distinctTable(26);
  struct Case {
    double t, anchor;
  };
  // The factor 1000 / 4.0026 turns grams per cubic centimetre into moles per litre, so 0.125
  // becomes about 31.2. The cases at 5.2 and 5.2014 sit on either side of the change of anchor.
  const Case cases[] = {{3.0, 1000.0 * curves::saturatedLiquidDensity(3.0) / 4.0026},
                        {5.2, 1000.0 * curves::saturatedLiquidDensity(5.2) / 4.0026},
                        {5.2014, boundaryDensity},
                        {8.0, boundaryDensity}};
  for (const Case& c : cases) {
    for (double rho : {20.0, 33.0}) {
      for (EosQuantity q : allCodes) {
        // The grouping matters because the comparison is exact: the set 1 minus set 2 offset at
        // the anchor comes first, then set 2 at the actual density. Another order of additions can
        // differ in the last bits.
        const double expected = (evaluateSet(table.sets[0], c.anchor, c.t, q) -
                                 evaluateSet(table.sets[1], c.anchor, c.t, q)) +
                                evaluateSet(table.sets[1], rho, c.t, q);
        EXPECT_EQ(lowTemperatureValue(table, rho, c.t, q), expected)
            << "code " << q << " at rho " << rho << ", T " << c.t;
        EXPECT_EQ(equationOfState(table, rho, c.t, q), expected);
      }
    }
  }
}

// Code 3 in the blend is the blend of the per-set derivatives: it lacks the term from the
// change of the weight with T, -(P_low - P_3)/5, that the composed pressure's slope has.
TEST(RegionScheme, BlendedTemperatureDerivativeOmitsTheWeightSlope) {
  const CoeffTable table = distinctTable(27);
  for (double rho : {4.0, 25.0}) {
    for (double t : {11.0, 13.5}) {
      // Both points of the central difference stay inside the blend, far from the kinks in the
      // weight at 10 and 15 K.
      const double h = 1e-5;
      const double slope = (equationOfState(table, rho, t + h, Pressure) -
                            equationOfState(table, rho, t - h, Pressure)) /
                           (2.0 * h);
      const double pLow = lowTemperatureValue(table, rho, t, Pressure);
      const double p3 = evaluateSet(table.sets[2], rho, t, Pressure);
      // If the two pressures coincided, the omitted term would vanish and the comparison below
      // could not tell the two derivatives apart.
      ASSERT_GT(std::abs(pLow - p3), 1e-3);
      const double code3 = equationOfState(table, rho, t, TemperatureDerivative);
      // The low part has weight (15 - T) / 5, which is 0.8 at 11 K and falls by 0.2 per kelvin.
      // With pLow 10 and p3 9.5 the slope is therefore 0.1 below code 3, and adding the gap over 5
      // restores it.
      EXPECT_NEAR(code3, slope + (pLow - p3) / 5.0, 1e-6 * scaleOf(code3, slope));
    }
  }
}

TEST(RegionScheme, UnusableTemperaturesGiveNaN) {
  const CoeffTable table = distinctTable(28);
  // NaN fails every ordered comparison and infinity passes any lower bound, so neither is caught
  // by a plain check for t <= 0.
  for (double t : {0.0, -3.0, nan, std::numeric_limits<double>::infinity()}) {
    for (EosQuantity q : allCodes) {
      EXPECT_TRUE(std::isnan(equationOfState(table, 25.0, t, q))) << t;
      EXPECT_TRUE(std::isnan(lowTemperatureValue(table, 25.0, t, q))) << t;
    }
    EXPECT_TRUE(std::isnan(isobaricHeatCapacity(table, 25.0, t)));
    EXPECT_TRUE(std::isnan(soundSpeed(table, 25.0, t)));
  }
}

TEST(RegionScheme, SharedValuesEqualSingleCodes) {
  const CoeffTable table = distinctTable(29);
  for (double t : {3.0, 8.0, 12.0, 40.0}) {
    for (double rho : {0.0, 5.0, 30.0}) {
      const EosValues all = equationOfStateValues(table, rho, t);
      for (EosQuantity q : allCodes) {
        const double single = equationOfState(table, rho, t, q);
        // Entropy has no finite value at zero density, and two NaN results never compare equal, so
        // this case needs its own branch.
        if (std::isnan(single)) {
          EXPECT_TRUE(std::isnan(valueOf(all, q)));
        } else {
          EXPECT_EQ(valueOf(all, q), single) << "code " << q << " at " << rho << ", " << t;
        }
      }
    }
  }
}

TEST(PropertyFunctions, ReturnTheirCodesUnchanged) {
  const CoeffTable table = distinctTable(30);
  for (double t : {3.0, 8.0, 12.0, 40.0}) {
    for (double rho : {0.5, 30.0}) {
      EXPECT_EQ(enthalpy(table, rho, t), equationOfState(table, rho, t, Enthalpy));
      EXPECT_EQ(entropy(table, rho, t), equationOfState(table, rho, t, Entropy));
      EXPECT_EQ(isochoricHeatCapacity(table, rho, t),
                equationOfState(table, rho, t, IsochoricHeatCapacity));
    }
  }
}

TEST(PropertyFunctions, IdealGasAndVirialValues) {
  CoefficientSet zero;
  // With all coefficients zero, gamma has no effect, and equal sets make every region give the
  // same ideal-gas and virial result.
  zero.gamma = -0.003;
  const CoeffTable table = tableOf(zero, zero, zero);
  struct Case {
    double rho, t, cp, w;
  };
  const Case cases[] = {{1.0, 300.0, 20.78978278, 1030.261796},
                        {0.5, 4.2144, 21.72831026, 118.2106234}};
  for (const Case& c : cases) {
    EXPECT_NEAR(isobaricHeatCapacity(table, c.rho, c.t), c.cp, 5e-9);
    EXPECT_NEAR(soundSpeed(table, c.rho, c.t), c.w, 5e-7);
  }
}

// Cp and w as composed from the region values of codes 2, 3 and 6 at one state.
double cpFromCodes(const CoeffTable& table, double rho, double t) {
  const double dRho = equationOfState(table, rho, t, DensityDerivative);
  const double dT = equationOfState(table, rho, t, TemperatureDerivative);
  // Cp is Cv plus T (dP/dT)^2 / (rho^2 dP/drho), with 101.3278 converting litre atmospheres to
  // joules. It needs a nonzero density, since at zero the quotient becomes 0/0.
  return t * dT * dT / (rho * rho * dRho) * 101.3278 +
         equationOfState(table, rho, t, IsochoricHeatCapacity);
}

TEST(PropertyFunctions, HeatCapacitiesAndSoundSpeedOverTheRegions) {
  const CoeffTable table = distinctTable(31);
  // Counts how many of the 45 states have a positive dP/drho, so that a table of mostly unstable
  // states cannot pass by skipping the main checks.
  int stable = 0;
  for (double t : {2.5, 4.0, 5.2014, 7.0, 10.0, 12.0, 15.0, 50.0, 900.0}) {
    for (double rho : {0.3, 6.0, boundaryDensity, 22.0, 32.0}) {
      const double cp = isobaricHeatCapacity(table, rho, t);
      const double cv = isochoricHeatCapacity(table, rho, t);
      const double dRho = equationOfState(table, rho, t, DensityDerivative);
      EXPECT_NEAR(cp, cpFromCodes(table, rho, t), 1e-14 * (std::abs(cp) + std::abs(cv)));
      if (dRho > 0.0) {
        ++stable;
        // With dP/drho positive the term added to Cv is a square over positive factors, so Cp
        // cannot fall below Cv.
        EXPECT_GE(cp, cv) << rho << ", " << t;
        const double w = soundSpeed(table, rho, t);
        EXPECT_NEAR(w, std::sqrt(cp / cv * 25311.0 * dRho), 1e-14 * w) << rho << ", " << t;
      } else {
        EXPECT_TRUE(std::isnan(soundSpeed(table, rho, t))) << rho << ", " << t;
      }
    }
  }
  EXPECT_GT(stable, 20);  // most states must reach the stable-state checks
}

// At zero density T (dP/dT)^2/(rho^2 dP/drho) tends to R, so Cp tends to Cv + 101.3278 R.
TEST(PropertyFunctions, ZeroDensityLimits) {
  const CoeffTable table = distinctTable(32);
  for (double t : {3.0, 12.0, 300.0}) {
    const double cv = isochoricHeatCapacity(table, 0.0, t);
    const double cp = isobaricHeatCapacity(table, 0.0, t);
    // Near zero density dP/dT is about rho R and dP/drho about R T, so the density cancels and the
    // quotient leaves R. The direct formula would give 0/0 here, and the states at 1e-7 below
    // check that the limit joins the ordinary values.
    EXPECT_DOUBLE_EQ(cp, cv + R * 101.3278);
    EXPECT_NEAR(isobaricHeatCapacity(table, 1e-7, t), cp, 1e-6 * cp);
    EXPECT_NEAR(soundSpeed(table, 0.0, t), std::sqrt(cp / cv * 25311.0 * R * t), 1e-12);
    EXPECT_NEAR(soundSpeed(table, 1e-7, t), soundSpeed(table, 0.0, t), 1e-4);
  }
}

// A strongly attractive cubic term makes dP/drho negative at 300 K and rho = 1.
TEST(PropertyFunctions, NoSoundSpeedInUnstableStates) {
  CoefficientSet set;
  set.gamma = -0.003;
  const int cubic = 14;  // term 15: rho^3 T^0
  // At density 1 the slope is rt + 3a, so a = -rt / 3, about -8.4, makes it zero. The extra 1e-6
  // pushes it barely negative, to test the threshold as well as the clearly unstable -100.
  const double rt = R * 300.0 * (1.0 + 2.0 * secondVirialCoefficient(300.0));
  for (double a : {-100.0, -rt / 3.0 * (1.0 + 1e-6)}) {
    set.a[cubic] = a;
    const CoeffTable table = tableOf(set, set, set);
    // Confirms the state really is unstable, so the NaN expected next comes from the negative
    // slope.
    ASSERT_LT(equationOfState(table, 1.0, 300.0, DensityDerivative), 0.0);
    EXPECT_TRUE(std::isnan(soundSpeed(table, 1.0, 300.0))) << a;
  }
}

}  // namespace
}  // namespace helium::eos
