// One coefficient set at a time: the virial coefficient, the closed forms of all six codes,
// and their consistency with each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "eos/eos.hpp"
#include "eos/parts.hpp"
#include "plain_evaluation.hpp"

namespace helium::eos {
namespace {

using testing::plainSetValue;
using testing::R;
using testing::randomSet;

constexpr EosQuantity allCodes[] = {Pressure, DensityDerivative, TemperatureDerivative,
                                    Entropy,  Enthalpy,          IsochoricHeatCapacity};

CoefficientSet zeroSet(double gamma = -0.003) {
  CoefficientSet set;
  set.gamma = gamma;
  return set;
}

struct CheckValue {
  double x;
  double expected;
  double tolerance;  // half a unit in the last digit given
};

// The term table follows fixed group rules; a typo in one exponent would otherwise pass every
// check that reads the same table.
TEST(TermTable, FollowsTheGroupRules) {
  for (int i = 1; i <= coefficients::termCount; ++i) {
    const Term& term = terms[i - 1];
    if (i <= 2) {
      EXPECT_EQ(term.n, 6);
      EXPECT_EQ(term.m, -(i - 1.0));
    } else if (i <= 8) {
      EXPECT_EQ(term.n, 5);
      EXPECT_EQ(term.m, 0.75 - (i - 2) / 4.0);
    } else if (i <= 12) {
      EXPECT_EQ(term.n, 4);
      EXPECT_EQ(term.m, 1.5 - (i - 8));
    } else if (i <= 20) {
      EXPECT_EQ(term.n, 3);
      EXPECT_EQ(term.m, 1.5 - (i - 12) / 2.0);
    } else {
      EXPECT_EQ(term.n, i <= 23 ? 3 : 5);
      EXPECT_EQ(term.m, 1.0 - (i <= 23 ? i - 20 : i - 23));
    }
    EXPECT_EQ(term.damped, i >= 21) << "term " << i;
  }
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(virialTerms[i - 1].exponent, (3.0 - i) / 2.0);
}

TEST(SecondVirial, PublishedValues) {
  const CheckValue b[] = {
      {300.0, 0.01195015643, 5e-12}, {10.0, -0.02336958761, 5e-12}, {2.0, -0.2038108766, 5e-11}};
  for (const auto& c : b) EXPECT_NEAR(secondVirialCoefficient(c.x), c.expected, c.tolerance);
  const CheckValue first[] = {{300.0, -4.33732859e-06, 5e-15}, {10.0, 0.004223019393, 5e-13}};
  for (const auto& c : first) {
    EXPECT_NEAR(secondVirialFirstDerivative(c.x), c.expected, c.tolerance);
  }
  const CheckValue second[] = {{300.0, -3.232362895e-09, 5e-19}, {10.0, -0.0008302057215, 5e-14}};
  for (const auto& c : second) {
    EXPECT_NEAR(secondVirialSecondDerivative(c.x), c.expected, c.tolerance);
  }
}

TEST(SecondVirial, DerivativesMatchFiniteDifferences) {
  for (double t : {2.0, 4.5, 12.0, 80.0, 700.0, 1500.0}) {
    const double h = 1e-4 * t;
    const double first =
        (secondVirialCoefficient(t + h) - secondVirialCoefficient(t - h)) / (2.0 * h);
    const double second =
        (secondVirialFirstDerivative(t + h) - secondVirialFirstDerivative(t - h)) / (2.0 * h);
    EXPECT_NEAR(secondVirialFirstDerivative(t), first, 1e-7 * std::abs(first)) << t;
    EXPECT_NEAR(secondVirialSecondDerivative(t), second, 1e-7 * std::abs(second)) << t;
  }
}

// With every a_i zero only the ideal-gas and virial parts remain.
TEST(SetEvaluation, IdealGasAndVirialValues) {
  struct Case {
    double rho, t;
    EosQuantity q;
    double expected, tolerance;
  };
  const Case cases[] = {
      {1.0, 300.0, Pressure, 24.9109139, 5e-8},
      {1.0, 300.0, Entropy, 99.444928, 5e-7},
      {1.0, 300.0, Enthalpy, 6268.503569, 5e-7},
      {1.0, 300.0, IsochoricHeatCapacity, 12.49546087, 5e-9},
      {0.5, 4.2144, Entropy, 52.02418791, 5e-9},
      {0.5, 4.2144, Enthalpy, 84.19762191, 5e-9},
      {0.5, 4.2144, IsochoricHeatCapacity, 12.51482825, 5e-9},
  };
  for (double gamma : {-0.003, 0.0, 0.01}) {
    for (const Case& c : cases) {
      EXPECT_NEAR(evaluateSet(zeroSet(gamma), c.rho, c.t, c.q), c.expected, c.tolerance)
          << "code " << c.q << " at " << c.rho << ", " << c.t << ", gamma " << gamma;
    }
  }
}

TEST(SetEvaluation, ZeroDensityLimits) {
  std::mt19937_64 rng(7);
  const CoefficientSet set = randomSet(rng, 20.0, 8.0);
  for (double t : {2.5, 4.2144, 30.0, 1000.0}) {
    EXPECT_EQ(evaluateSet(set, 0.0, t, Pressure), 0.0);
    EXPECT_EQ(evaluateSet(set, 0.0, t, TemperatureDerivative), 0.0);
    EXPECT_DOUBLE_EQ(evaluateSet(set, 0.0, t, DensityDerivative), R * t);
    const double idealEnthalpy = 4.0026 * (5.193043 * (t - 4.2144) + 21.8228);
    EXPECT_DOUBLE_EQ(evaluateSet(set, 0.0, t, Enthalpy), idealEnthalpy);
    EXPECT_NEAR(evaluateSet(set, 1e-9, t, Enthalpy), idealEnthalpy, 1e-6);
    EXPECT_NEAR(evaluateSet(set, 0.0, t, IsochoricHeatCapacity), 12.47140434708, 5e-12);
  }
  EXPECT_NEAR(evaluateSet(set, 0.0, 4.2144, Enthalpy), 87.34793928, 5e-9);
}

TEST(SetEvaluation, UnusableInputsGiveNaN) {
  std::mt19937_64 rng(8);
  const CoefficientSet set = randomSet(rng, 20.0, 8.0);
  const double inf = std::numeric_limits<double>::infinity();
  for (double t : {0.0, -1.0, std::nan(""), inf, -inf}) {
    for (EosQuantity q : allCodes) EXPECT_TRUE(std::isnan(evaluateSet(set, 1.0, t, q))) << t;
    EXPECT_TRUE(std::isnan(secondVirialCoefficient(t))) << t;
    EXPECT_TRUE(std::isnan(secondVirialFirstDerivative(t))) << t;
    EXPECT_TRUE(std::isnan(secondVirialSecondDerivative(t))) << t;
  }
  EXPECT_TRUE(std::isnan(evaluateSet(set, 0.0, 10.0, Entropy)));
  EXPECT_TRUE(std::isnan(evaluateSet(set, -1.0, 10.0, Entropy)));
  EXPECT_TRUE(std::isnan(evaluateSet(CoeffTable{}, 0, 1.0, 10.0, Pressure)));
  EXPECT_TRUE(std::isnan(evaluateSet(CoeffTable{}, 4, 1.0, 10.0, Pressure)));
}

TEST(SetEvaluation, TableOverloadPicksTheSet) {
  std::mt19937_64 rng(9);
  CoeffTable table;
  for (auto& s : table.sets) s = randomSet(rng, 20.0, 8.0);
  for (int k = 1; k <= 3; ++k) {
    for (EosQuantity q : allCodes) {
      EXPECT_EQ(evaluateSet(table, k, 21.0, 7.0, q), evaluateSet(table.sets[k - 1], 21.0, 7.0, q));
    }
  }
}

TEST(SetEvaluation, CodesOutsideOneToSixGiveThePressure) {
  std::mt19937_64 rng(10);
  const CoefficientSet set = randomSet(rng, 20.0, 8.0);
  const double p = evaluateSet(set, 21.0, 7.0, Pressure);
  for (int code : {0, 7, -1, 1000}) {
    EXPECT_EQ(evaluateSet(set, 21.0, 7.0, static_cast<EosQuantity>(code)), p) << code;
  }
}

// States and coefficient sets on which the fast path meets the literal evaluation. Each group
// scales its random sets at one state of its range.
struct Grid {
  double rho0, t0;
  std::vector<double> densities, temperatures;
};

const std::vector<Grid>& grids() {
  static const std::vector<Grid> g = {
      {25.0, 4.0, {0.5, 3.0, 12.0, 17.0, 22.0, 28.0, 36.0}, {2.0, 2.7, 4.2144, 5.2, 7.5, 10.0}},
      {20.0, 12.0, {0.5, 5.0, 17.3987, 25.0, 35.0}, {10.0, 11.3, 13.9, 15.0}},
      {10.0, 100.0, {0.5, 2.0, 10.0, 25.0, 40.0}, {15.0, 40.0, 150.0, 600.0, 1500.0}},
  };
  return g;
}

// Relative tolerance of the fast path per code, of the larger of the value and its ideal-gas
// and virial part (a value near zero is a cancellation of parts of that size).
double fastPathTolerance(EosQuantity) {
  return 1e-13;
}

TEST(SetEvaluation, FastPathMatchesLiteralPowers) {
  std::mt19937_64 rng(11);
  for (const Grid& grid : grids()) {
    for (int trial = 0; trial < 20; ++trial) {
      const CoefficientSet set = randomSet(rng, grid.rho0, grid.t0);
      for (double rho : grid.densities) {
        for (double t : grid.temperatures) {
          for (EosQuantity q : allCodes) {
            const double fast = evaluateSet(set, rho, t, q);
            const double plain = plainSetValue(set, rho, t, q);
            const double scale =
                std::max(std::abs(plain), std::abs(plainSetValue(zeroSet(), rho, t, q)));
            EXPECT_NEAR(fast, plain, fastPathTolerance(q) * scale)
                << "code " << q << " at rho " << rho << ", T " << t;
          }
        }
      }
    }
  }
}

TEST(SetEvaluation, SharedValuesEqualSingleCodes) {
  std::mt19937_64 rng(12);
  const CoefficientSet set = randomSet(rng, 20.0, 8.0);
  for (double rho : {0.0, 3.0, 30.0}) {
    const EosValues all = evaluateSetValues(set, rho, 6.0);
    for (EosQuantity q : allCodes) {
      const double single = evaluateSet(set, rho, 6.0, q);
      if (std::isnan(single)) {
        EXPECT_TRUE(std::isnan(valueOf(all, q)));
      } else {
        EXPECT_EQ(valueOf(all, q), single) << "code " << q << " at rho " << rho;
      }
    }
  }
}

// gamma = 0 takes the limits rho^(n-1)/(n-1) of the damped integrals; tiny |gamma rho^2| must
// not lose them to cancellation.
TEST(SetEvaluation, DampedIntegralsAtSmallAndZeroGamma) {
  std::mt19937_64 rng(13);
  CoefficientSet set = randomSet(rng, 20.0, 8.0);
  for (EosQuantity q : {Entropy, Enthalpy, IsochoricHeatCapacity}) {
    for (double rho : {0.01, 2.0, 20.0}) {
      CoefficientSet zero = set;
      zero.gamma = 0.0;
      CoefficientSet tiny = set;
      tiny.gamma = -1e-15;
      const double atZero = evaluateSet(zero, rho, 8.0, q);
      EXPECT_TRUE(std::isfinite(atZero));
      EXPECT_NEAR(evaluateSet(tiny, rho, 8.0, q), atZero, 1e-12 * std::abs(atZero));
      // Either side of the switch between the series and the closed form.
      for (double x : {0.4999999, 0.5000001, -0.4999999, -0.5000001}) {
        CoefficientSet near = set;
        near.gamma = x / (rho * rho);
        const double fast = evaluateSet(near, rho, 8.0, q);
        EXPECT_NEAR(fast, plainSetValue(near, rho, 8.0, q), 1e-11 * std::abs(fast));
      }
    }
  }
}

// Term i alone, with a_i = 1, against no terms at all.
double termEffect(int i, double rho, double t, EosQuantity q) {
  CoefficientSet with = zeroSet();
  with.a[i] = 1e-4;
  return evaluateSet(with, rho, t, q) - evaluateSet(zeroSet(), rho, t, q);
}

TEST(SetEvaluation, TermsWithExponentZeroOrOne) {
  for (int i = 0; i < coefficients::termCount; ++i) {
    const double m = terms[i].m;
    if (m == 0.0) {
      EXPECT_EQ(termEffect(i, 3.0, 9.0, Entropy), 0.0) << i;
      EXPECT_EQ(termEffect(i, 3.0, 9.0, IsochoricHeatCapacity), 0.0) << i;
      EXPECT_NE(termEffect(i, 3.0, 9.0, Enthalpy), 0.0) << i;
    }
    if (m == 1.0) {
      EXPECT_EQ(termEffect(i, 3.0, 9.0, IsochoricHeatCapacity), 0.0) << i;
      EXPECT_NE(termEffect(i, 3.0, 9.0, Entropy), 0.0) << i;
      // Its share of the enthalpy comes through P/rho alone: rho^(n-1) T times 101.3246.
      EXPECT_NEAR(termEffect(i, 3.0, 9.0, Enthalpy), 1e-4 * 9.0 * 9.0 * 25.31469 * 4.0026, 1e-9)
          << i;
    }
  }
}

// Realistic sets at states of each region, for the checks against numerical derivatives.
struct State {
  double rho, t;
};
constexpr State states[] = {{2.0, 3.0},  {25.0, 3.5},  {30.0, 8.0},
                            {8.0, 12.0}, {20.0, 60.0}, {15.0, 400.0}};

std::vector<CoefficientSet> setsFor(const State& s, std::mt19937_64& rng) {
  std::vector<CoefficientSet> sets;
  for (int trial = 0; trial < 5; ++trial) sets.push_back(randomSet(rng, s.rho, s.t));
  return sets;
}

double centralDifference(const CoefficientSet& set, EosQuantity q, double rho, double t,
                         double dRho, double dT) {
  return (evaluateSet(set, rho + dRho, t + dT, q) - evaluateSet(set, rho - dRho, t - dT, q)) /
         (2.0 * (dRho + dT));
}

TEST(SetConsistency, PressureDerivativesMatchFiniteDifferences) {
  std::mt19937_64 rng(14);
  for (const State& s : states) {
    for (const CoefficientSet& set : setsFor(s, rng)) {
      const double hr = 1e-5 * s.rho;
      const double ht = 1e-5 * s.t;
      const double dRho = centralDifference(set, Pressure, s.rho, s.t, hr, 0.0);
      const double dT = centralDifference(set, Pressure, s.rho, s.t, 0.0, ht);
      const double scale = evaluateSet(set, s.rho, s.t, Pressure);
      EXPECT_NEAR(evaluateSet(set, s.rho, s.t, DensityDerivative), dRho,
                  1e-8 * std::abs(scale / s.rho));
      EXPECT_NEAR(evaluateSet(set, s.rho, s.t, TemperatureDerivative), dT,
                  1e-8 * std::abs(scale / s.t));
    }
  }
}

constexpr double caloricFactor = 25.31469 * 4.0026;  // J per L atm in S and H

TEST(SetConsistency, EntropyObeysMaxwellRelation) {
  std::mt19937_64 rng(15);
  for (const State& s : states) {
    for (const CoefficientSet& set : setsFor(s, rng)) {
      const double dS = centralDifference(set, Entropy, s.rho, s.t, 1e-5 * s.rho, 0.0);
      const double expected =
          -evaluateSet(set, s.rho, s.t, TemperatureDerivative) / (s.rho * s.rho) * caloricFactor;
      EXPECT_NEAR(dS, expected, 1e-7 * std::abs(expected)) << s.rho << ", " << s.t;
    }
  }
}

// dH = T dS + V dP along T and along rho.
TEST(SetConsistency, EnthalpyEntropyAndPressureAgree) {
  std::mt19937_64 rng(16);
  for (const State& s : states) {
    for (const CoefficientSet& set : setsFor(s, rng)) {
      for (const auto& [dRho, dT] : {std::pair{1e-5 * s.rho, 0.0}, std::pair{0.0, 1e-5 * s.t}}) {
        const double dH = centralDifference(set, Enthalpy, s.rho, s.t, dRho, dT);
        const double dS = centralDifference(set, Entropy, s.rho, s.t, dRho, dT);
        const double dP = centralDifference(set, Pressure, s.rho, s.t, dRho, dT);
        const double expected = s.t * dS + dP / s.rho * caloricFactor;
        EXPECT_NEAR(dH, expected, 1e-7 * (std::abs(dH) + std::abs(s.t * dS)))
            << s.rho << ", " << s.t << (dT > 0 ? " along T" : " along rho");
      }
    }
  }
}

// Cv and S convert their residuals with 101.3278 and 101.3246 J per L atm, and their ideal-gas
// parts differ as well, so T dS/dT meets Cv only in the residual parts, to 1e-4.
TEST(SetConsistency, HeatCapacityMatchesEntropySlope) {
  std::mt19937_64 rng(17);
  const double idealSlope = 4.0026 * (5.193043 - 25.31469 * R);  // T dS/dT of the ideal part
  const double idealCv = 0.6 * 5.193043 * 4.0026;
  for (const State& s : states) {
    for (const CoefficientSet& set : setsFor(s, rng)) {
      const double slope = s.t * centralDifference(set, Entropy, s.rho, s.t, 0.0, 1e-5 * s.t);
      const double residualCv = evaluateSet(set, s.rho, s.t, IsochoricHeatCapacity) - idealCv;
      ASSERT_GT(std::abs(residualCv), 1e-3);  // the check must have something to check
      EXPECT_NEAR(slope - idealSlope, residualCv, 1e-4 * std::abs(residualCv))
          << s.rho << ", " << s.t;
    }
  }
}

// (dCv/drho)_T = -101.3278 T (d2P/dT2)_rho / rho^2, with the second derivative taken from
// code 3.
TEST(SetConsistency, HeatCapacityDensitySlopeMatchesPressureCurvature) {
  std::mt19937_64 rng(18);
  for (const State& s : states) {
    for (const CoefficientSet& set : setsFor(s, rng)) {
      const double dCv =
          centralDifference(set, IsochoricHeatCapacity, s.rho, s.t, 1e-5 * s.rho, 0.0);
      const double curvature =
          centralDifference(set, TemperatureDerivative, s.rho, s.t, 0.0, 1e-5 * s.t);
      const double expected = -101.3278 * s.t * curvature / (s.rho * s.rho);
      EXPECT_NEAR(dCv, expected, 1e-6 * std::abs(expected) + 1e-12) << s.rho << ", " << s.t;
    }
  }
}

}  // namespace
}  // namespace helium::eos
