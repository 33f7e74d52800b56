// The ITS-90 helium-4 vapour-pressure scale and the lambda line: the compiled coefficients are
// the published ones, the scale gives its own check values back, and the line joins its end
// points for both models.

#include "curves/its90.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "api/api_support.hpp"
#include "support/reference_data.hpp"

namespace helium::curves {
namespace {

TEST(Its90, TheCoefficientsAreThePublishedOnes) {
  const auto json = test_support::readJsonFile(std::filesystem::path(HELIUM_SOURCE_DIR) /
                                               "data/superfluid/its90_vapour_pressure.json");
  const auto& ranges = json["ranges"];
  ASSERT_EQ(ranges.items.size(), its90Ranges.size());
  for (std::size_t r = 0; r < its90Ranges.size(); ++r) {
    const Its90Range& range = its90Ranges[r];
    EXPECT_EQ(range.lowestTemperature, ranges[r]["T_range_K"][0].asNumber());
    EXPECT_EQ(range.highestTemperature, ranges[r]["T_range_K"][1].asNumber());
    EXPECT_EQ(range.b, ranges[r]["B"].asNumber());
    EXPECT_EQ(range.c, ranges[r]["C"].asNumber());
    for (std::size_t i = 0; i < range.a.size(); ++i) {
      EXPECT_EQ(range.a[i], ranges[r]["A"][i].asNumber()) << r << " " << i;
    }
  }
}

// The scale's own check values (the lambda point's pressure, the 4.2 K bath), and its inverse.
TEST(Its90, GivesItsCheckValuesAndItsInverse) {
  EXPECT_NEAR(its90Temperature(lambdaPointPressure * (1.0 - 1e-15)), 2.17680, 5e-6);
  EXPECT_NEAR(its90Temperature(lambdaPointPressure), 2.17680, 5e-6);
  EXPECT_NEAR(its90Pressure(4.2), 99233.0, 1.0);
  for (double t = 1.25; t <= 5.0; t += 0.0125) {
    const double p = its90Pressure(t);
    EXPECT_NEAR(its90Temperature(p), t, 1e-12 * t) << t;
    EXPECT_GT(its90Pressure(t + 1e-6), p) << t;
  }
  EXPECT_TRUE(std::isnan(its90Pressure(1.2)));
  EXPECT_TRUE(std::isnan(its90Pressure(5.01)));
}

TEST(LambdaLine, JoinsItsEndPointsFallingWithPressure) {
  EXPECT_NEAR(lambdaTemperature(lambdaPointPressure), lambdaPointTemperature, 1e-12);
  EXPECT_NEAR(lambdaTemperature(upperLambdaPressure), upperLambdaTemperature, 1e-12);
  double previous = lambdaTemperature(lambdaPointPressure);
  for (double p = 1e5; p <= upperLambdaPressure; p += 1e5) {
    const double t = lambdaTemperature(p);
    EXPECT_LT(t, previous) << p;
    previous = t;
  }
  EXPECT_TRUE(std::isnan(lambdaTemperature(1000.0)));
  EXPECT_TRUE(std::isnan(lambdaTemperature(3.1e6)));
}

// Each model's line starts at its own lambda point on its curve and ends on the melting curve.
TEST(LambdaLine, StartsAtEachModelsOwnLambdaPoint) {
  for (const Model& model :
       {testing::loadedModel(testing::shippedFile), *Model::reference(testing::shippedFile)}) {
    const FixedPoint lambda = model.lambdaPoint();
    const Result<double> lower = lambdaTemperature(model, lambda.pressureMPa);
    ASSERT_TRUE(lower) << lower.error().message;
    EXPECT_NEAR(*lower, lambda.temperatureK, 1e-12);
    const Result<double> upper = lambdaTemperature(model, 3.0119);
    ASSERT_TRUE(upper) << upper.error().message;
    EXPECT_NEAR(*upper, 1.762, 1e-12);
    EXPECT_FALSE(lambdaTemperature(model, 0.5 * lambda.pressureMPa));
    EXPECT_EQ(lambdaTemperature(model, 3.1).error().kind, ErrorKind::pressureOutOfRange);
  }
  EXPECT_EQ(Model::reference(testing::shippedFile)->lambdaPoint().temperatureK, 2.1768);
}

}  // namespace
}  // namespace helium::curves
