// The saturation and melting correlations.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "curves/melting.hpp"
#include "curves/saturation.hpp"

namespace helium::curves {
namespace {

// The temperature whose offset temperature T' - (0.002 T' + 0.001) is exactly 2.172 K.
constexpr double lambdaTemperatureOnProgramScale = 2.1773547094188377;

struct CurveCase {
  double argument;
  double expected;
  double tolerance;
};

TEST(SaturationPressure, MatchesPublishedValues) {
  const CurveCase cases[] = {
      {2.0, 0.030827, 5e-7},
      {4.2, 0.977199, 5e-7},
      {5.2014, 2.24486, 5e-6},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(saturationPressure(c.argument), c.expected, c.tolerance) << "T = " << c.argument;
  }
}

// Vapour pressure (atm) and saturated-liquid density (g/cm3) of the built-in correlations
// along the curve, to ten significant digits. Reaching them needs the single-precision
// coefficients in the vapour pressure: the full double values shift it by parts in 1e5.
TEST(SaturationPressure, FollowsTheCorrelationAlongTheCurve) {
  struct Row {
    double temperature, pressure, liquidDensity;
  };
  const Row rows[] = {
      {2.18, 0.05003822767, 0.1462567467}, {2.38, 0.07886892753, 0.1453884167},
      {2.58, 0.1174501315, 0.1442774729},  {2.78, 0.1673406756, 0.1429268848},
      {2.98, 0.2300138351, 0.1413362492},  {3.18, 0.3069902935, 0.1395005362},
      {3.38, 0.399793324, 0.1374082687},   {3.58, 0.509903794, 0.1350388048},
      {3.78, 0.6387733763, 0.1323581198},  {3.98, 0.7878860931, 0.1293119501},
      {4.18, 0.9588361292, 0.1258139415},  {4.38, 1.153391798, 0.1217234061},
      {4.58, 1.373526019, 0.1167983845},   {4.78, 1.621404311, 0.1105767896},
      {4.98, 1.899328825, 0.1019559752},   {5.08, 2.050292009, 0.095710152},
      {5.18, 2.209640935, 0.08463344469},  {5.2, 2.242541607, 0.07658009798},
  };
  for (const auto& row : rows) {
    EXPECT_NEAR(saturationPressure(row.temperature) / row.pressure, 1.0, 1e-9)
        << "T = " << row.temperature;
    EXPECT_NEAR(saturatedLiquidDensity(row.temperature) / row.liquidDensity, 1.0, 1e-9)
        << "T = " << row.temperature;
  }
}

TEST(SaturationPressure, ChoosesTheBranchOnTheOffsetTemperature) {
  const double t = lambdaTemperatureOnProgramScale;
  ASSERT_EQ(t - temperatureScaleOffset(t), 2.172);
  const double below = saturationPressure(std::nextafter(t, 0.0));
  const double at = saturationPressure(t);
  const double above = saturationPressure(std::nextafter(t, 10.0));
  // T' = 2.172 belongs to the lower set; the two sets part by about 0.06 % there.
  EXPECT_NEAR(at / below, 1.0, 1e-12);
  EXPECT_GT(std::abs(above / at - 1.0), 5e-4);
  EXPECT_LT(std::abs(above / at - 1.0), 7e-4);
}

// The largest relative step of `pressure` between adjacent doubles over `count` of them from
// `temperature` upwards: the evaluation's own jitter, about 1e-12 near 2.2 K, where the
// coefficient sums cancel to a part in 1e4 of their terms.
template <typename Pressure>
double adjacentDoubleJitter(Pressure pressure, double temperature, int count) {
  double largest = 0.0;
  for (int i = 0; i < count; ++i) {
    const double next = std::nextafter(temperature, 10.0);
    largest = std::max(largest, std::abs(pressure(next) / pressure(temperature) - 1.0));
    temperature = next;
  }
  return largest;
}

TEST(ContinuousSaturationPressure, MeetsItselfWhereItSwitchesPieces) {
  const double crossing = saturationPiecesCrossingTemperature();
  const double next = std::nextafter(crossing, 10.0);
  const double step = continuousSaturationPressure(next) / continuousSaturationPressure(crossing);
  // No larger than the steps either piece takes between its own neighbouring doubles there
  // (measured: the switch 7e-13, the pieces up to 1.5e-12 and 3e-12); the console's curve steps
  // by 5.8e-4 at the lambda temperature.
  double start = crossing;
  for (int i = 0; i < 500; ++i) start = std::nextafter(start, 0.0);
  const double jitter = std::max(adjacentDoubleJitter(lowerPieceSaturationPressure, start, 1000),
                                 adjacentDoubleJitter(upperPieceSaturationPressure, start, 1000));
  EXPECT_LE(std::abs(step - 1.0), jitter);
  EXPECT_GT(std::abs(saturationPressure(std::nextafter(lambdaTemperature(), 10.0)) /
                         saturationPressure(lambdaTemperature()) -
                     1.0),
            1e6 * jitter);
}

TEST(ContinuousSaturationPressure, SwitchesWhereThePiecesCross) {
  // Regula falsi on the pieces' ratio, apart from the library's bisection on their logarithms.
  // The pieces' jitter (3e-12) over the slope of their difference (0.027 per K) blurs the
  // crossing by up to 1e-10 K; the two solves were measured 2.6e-12 K apart.
  double a = lambdaTemperature(), b = 2.3;
  const auto gap = [](double t) {
    return lowerPieceSaturationPressure(t) / upperPieceSaturationPressure(t) - 1.0;
  };
  ASSERT_GT(gap(a), 5e-4);
  ASSERT_LT(gap(b), 0.0);
  double root = a;
  for (int i = 0; i < 200 && b - a > 1e-13; ++i) {
    root = b - gap(b) * (b - a) / (gap(b) - gap(a));
    (gap(root) > 0.0 ? a : b) = root;
  }
  EXPECT_NEAR(saturationPiecesCrossingTemperature(), root, 2e-11);
  EXPECT_NEAR(saturationPiecesCrossingTemperature(), 2.2206769798, 1e-9);
}

TEST(ContinuousSaturationPressure, RisesThroughoutOnAFineGrid) {
  // Steps of 2e-6 K move the pressure by parts in 1e6 or more, far above the evaluation's
  // jitter; the grid is denser across the lambda temperature and the crossing.
  const auto expectRising = [](double from, double to, double step) {
    double previous = continuousSaturationPressure(from);
    for (double t = from + step; t <= to; t += step) {
      const double p = continuousSaturationPressure(t);
      ASSERT_GT(p, previous) << "T = " << t;
      previous = p;
    }
  };
  expectRising(0.8, 5.2014, 2e-6);
  expectRising(lambdaTemperature() - 1e-6, lambdaTemperature() + 1e-6, 1e-9);
  expectRising(saturationPiecesCrossingTemperature() - 1e-6,
               saturationPiecesCrossingTemperature() + 1e-6, 1e-9);
}

TEST(ContinuousSaturationPressure, IsTheConsolesCurveOutsideTheBand) {
  const double lambda = lambdaTemperature();
  const double crossing = saturationPiecesCrossingTemperature();
  for (double t = 0.8; t <= 5.2014; t += 1.3e-3) {
    if (t >= lambda && t <= crossing) continue;
    EXPECT_EQ(continuousSaturationPressure(t), saturationPressure(t)) << "T = " << t;
  }
  // The band's ends: the lambda temperature itself is the lower piece in both.
  EXPECT_EQ(continuousSaturationPressure(lambda), saturationPressure(lambda));
  EXPECT_EQ(continuousSaturationPressure(std::nextafter(crossing, 10.0)),
            saturationPressure(std::nextafter(crossing, 10.0)));
  // Inside it the lower piece, above the console's upper piece by up to 5.8e-4 at the lambda
  // end and by nothing at the crossing.
  const double justAbove = std::nextafter(lambda, 10.0);
  EXPECT_NEAR(continuousSaturationPressure(justAbove) / saturationPressure(justAbove) - 1.0,
              5.77e-4, 1e-6);
  for (double t = justAbove; t <= crossing; t += 1e-4) {
    EXPECT_EQ(continuousSaturationPressure(t), lowerPieceSaturationPressure(t)) << "T = " << t;
    EXPECT_GE(continuousSaturationPressure(t), saturationPressure(t)) << "T = " << t;
  }
}

TEST(ContinuousSaturationTemperature, InvertsTheContinuousCurve) {
  // Across the band too, where the console's inverse lands on either piece.
  for (double t : {0.8, 1.0, 2.0, lambdaTemperature(), std::nextafter(lambdaTemperature(), 10.0),
                   2.19, saturationPiecesCrossingTemperature(), 2.2207, 2.5, 4.224482, 5.2014}) {
    const double p = continuousSaturationPressure(t);
    const SaturationTemperature back = continuousSaturationTemperature(p);
    EXPECT_TRUE(back.converged) << "T = " << t;
    EXPECT_NEAR(back.temperature, t, 1e-11) << "T = " << t;
    EXPECT_NEAR(continuousSaturationPressure(back.temperature) / p, 1.0, 5e-12) << "T = " << t;
  }
  for (double p : {0.0, -1.0, 1e-6, 2.3, 20.0, std::nan("")}) {
    const SaturationTemperature outside = continuousSaturationTemperature(p);
    EXPECT_FALSE(outside.converged) << "P = " << p;
    EXPECT_TRUE(outside.temperature == 0.8 || outside.temperature == 5.2014) << "P = " << p;
  }
}

TEST(SaturationPressureSlope, TakesItsPressureFactorAtTheOffsetTemperature) {
  // Against the true derivative p(T) L'(T') 0.998, the slope p(T'') L'(T') differs by the
  // pressure taken one offset further down and by the missing 0.998.
  for (double t : {2.0, 3.0, 4.2, 5.0}) {
    const double h = 1e-6;
    const double numeric = (saturationPressure(t + h) - saturationPressure(t - h)) / (2 * h);
    const double tPrime = t - temperatureScaleOffset(t);
    // (3e-4 leaves room for the slope's double coefficients against the pressure's floats.)
    const double expectedRatio = saturationPressure(tPrime) / (saturationPressure(t) * 0.998);
    EXPECT_NEAR(saturationPressureSlope(t) / numeric, expectedRatio, 3e-4) << "T = " << t;
  }
}

TEST(TemperatureScaleOffset, IsLinearInTemperature) {
  EXPECT_DOUBLE_EQ(temperatureScaleOffset(0.0), 0.001);
  EXPECT_DOUBLE_EQ(temperatureScaleOffset(4.2), 0.0094);
}

TEST(SaturationTemperature, InvertsTheVapourPressure) {
  const auto normalBoilingPoint = saturationTemperature(1.0);
  EXPECT_TRUE(normalBoilingPoint.converged);
  EXPECT_NEAR(normalBoilingPoint.temperature, 4.224482, 5e-7);

  for (double p : {0.02, 0.049, 0.0498, 0.3, 0.842104, 0.842105, 1.5, 2.2449}) {
    const auto result = saturationTemperature(p);
    EXPECT_TRUE(result.converged) << "P = " << p;
    EXPECT_NEAR(saturationPressure(result.temperature) / p, 1.0, 2e-7) << "P = " << p;
  }
}

TEST(SaturationTemperature, LambdaPressureReturnsTheLambdaTemperatureWithoutIterating) {
  // Within the relative tolerance of 0.049737 atm the start value itself is the answer,
  // although the vapour-pressure curve puts that pressure near 2.1775 K.
  for (double p : {0.049737, 0.049737 * (1 + 0.9e-7), 0.049737 * (1 - 0.9e-7)}) {
    const auto result = saturationTemperature(p);
    EXPECT_TRUE(result.converged);
    EXPECT_EQ(result.temperature, 2.172) << "P = " << p;
  }
  for (double p : {0.0497, 0.04975, 0.0498}) {
    const auto result = saturationTemperature(p);
    EXPECT_TRUE(result.converged);
    EXPECT_NEAR(result.temperature, 2.1775, 6e-4) << "P = " << p;
    EXPECT_NEAR(saturationPressure(result.temperature) / p, 1.0, 1e-7) << "P = " << p;
  }
}

TEST(SaturationTemperature, FindsTheTrueRootJustBelowTheBranchPressure) {
  // From the low-branch start at 2.172 K these pressures overshoot past the critical point,
  // where Newton fails (0.84191 atm) or settles on a false root near 14 K (0.84193 atm). The
  // high-branch start gives the root on the curve.
  for (double p : {0.84191, 0.84193, 0.84200, std::nextafter(0.842105, 0.0), 0.842105}) {
    const auto result = saturationTemperature(p);
    EXPECT_TRUE(result.converged) << "P = " << p;
    EXPECT_NEAR(result.temperature, 4.0463, 1e-3) << "P = " << p;
    EXPECT_NEAR(saturationPressure(result.temperature) / p, 1.0, 1e-7) << "P = " << p;
  }
}

TEST(SaturationTemperature, WithoutARootTheLastFiniteIterateIsMarkedUnconverged) {
  // Above the maximum of the correlation (about 12 atm near 9 K) no temperature fits and the
  // 50 steps run out; a negative pressure fails from both starts.
  for (const double pressure : {1.0e6, 20.0, -1.0}) {
    const auto result = saturationTemperature(pressure);
    EXPECT_FALSE(result.converged) << pressure;
    EXPECT_TRUE(std::isfinite(result.temperature)) << pressure;
    EXPECT_GT(result.temperature, 0.0) << pressure;
  }
}

TEST(SaturationTemperature, NonFiniteOrNegativePressureEndsAtAFiniteIterate) {
  for (double p : {std::nan(""), -1.0, HUGE_VAL}) {
    const auto result = saturationTemperature(p);
    EXPECT_FALSE(result.converged) << "P = " << p;
    EXPECT_TRUE(std::isfinite(result.temperature)) << "P = " << p;
  }
}

TEST(SaturatedLiquidDensity, MatchesPublishedValueAndMeetsTheCriticalDensity) {
  EXPECT_NEAR(saturatedLiquidDensity(4.2), 0.125435, 5e-7);
  EXPECT_DOUBLE_EQ(saturatedLiquidDensity(5.2014), 0.06964);
  EXPECT_TRUE(std::isnan(saturatedLiquidDensity(5.3)));
  EXPECT_TRUE(std::isnan(saturatedLiquidDensity(std::nan(""))));
}

// The powers come from one cube root; the sum must stay that of the six real powers, within the
// rounding of terms that cancel to a tenth of their summed size.
TEST(SaturatedLiquidDensity, AgreesWithTheSumOfRealPowers) {
  const double c[] = {0.12874326484, -0.43128217346, 1.7851911824,
                      -3.3509624489, 3.0344215824,   -1.0981289602};
  for (double t = 0.5; t < 5.2014; t += 0.0137) {
    const double x = 1.0 - t / 5.2014;
    double sum = 0.06964;
    double size = 0.06964;
    for (int i = 0; i < 6; ++i) {
      const double term = c[i] * std::pow(x, (i + 1) / 3.0);
      sum += term;
      size += std::fabs(term);
    }
    EXPECT_NEAR(saturatedLiquidDensity(t), sum, 1e-15 * size) << "T = " << t;
  }
}

TEST(MeltingPressure, MatchesPublishedValues) {
  const CurveCase cases[] = {
      {2.0, 37.2492, 5e-5},
      {4.0, 130.488, 5e-4},
      {10.0, 584.816, 5e-4},
      {5.2, 201.308, 5e-4},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(meltingPressure(c.argument), c.expected, c.tolerance) << "T = " << c.argument;
  }
}

TEST(MeltingPressure, StepsDownJustAbove5Point2Kelvin) {
  const double above = meltingPressure(std::nextafter(5.2, 10.0));
  EXPECT_NEAR(above, 200.49, 5e-3);
  EXPECT_LT(above, meltingPressure(5.2));
}

TEST(MeltingTemperature, MatchesPublishedValues) {
  const CurveCase cases[] = {
      {100.0, 3.49258, 5e-6},
      {1000.0, 14.0104, 5e-5},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(meltingTemperature(c.argument), c.expected, c.tolerance) << "P = " << c.argument;
  }
}

TEST(MeltingTemperature, LiesOnTheFluidSideOfTheCurve) {
  // The inverse uses a rounded divisor and the high-temperature form everywhere, so at the
  // temperature it names the pressure is not above the melting pressure.
  for (double p : {40.0, 100.0, 150.0, 300.0, 1000.0, 10000.0}) {
    const double t = meltingTemperature(p);
    EXPECT_GE(meltingPressure(t), p) << "P = " << p;
    EXPECT_LT(meltingPressure(t), p * 1.15) << "P = " << p;
  }
  // Below 5.2 K it lies about 0.07 K above where the low-temperature form reaches 100 atm.
  double low = 2.0;
  double high = 5.2;
  for (int i = 0; i < 60; ++i) {
    const double mid = 0.5 * (low + high);
    (meltingPressure(mid) < 100.0 ? low : high) = mid;
  }
  EXPECT_NEAR(meltingTemperature(100.0) - low, 0.07, 0.01);
}

}  // namespace
}  // namespace helium::curves
