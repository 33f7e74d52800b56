// The saturated states a Model tabulates when it is loaded: the expansions give the saturated
// entries' densities, solved afresh here from the console's root at the shifted pressures, and
// the curve's own pressure, at temperatures that are no nodes of the expansions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "api/model_access.hpp"
#include "api_support.hpp"
#include "curves/saturation.hpp"
#include "domain/saturation_entry.hpp"
#include "flash/fluid.hpp"
#include "phase/solvers.hpp"

namespace helium {
namespace {

using testing::loadedModel;
using testing::shippedFile;

constexpr double mpaPerAtm = test_support::megapascalPerAtmSingle;

TEST(SaturationTable, GivesTheSaturatedEntriesStates) {
  const Model model = loadedModel(shippedFile);
  const ModelAccess::Fluid& fluid = ModelAccess::loaded(model);
  const flash::SaturationCurve& curve = fluid.saturation();
  ASSERT_TRUE(curve.ok());
  const double lowest = fluid.file.constants.lowestTemperature;
  const double highest = fluid.file.constants.highestSaturationTemperature;
  EXPECT_EQ(curve.lowestTemperature(), lowest);
  EXPECT_EQ(curve.highestTemperature(), highest);
  constexpr int count = 10'000;
  double worst = 0.0;
  for (int i = 0; i <= count; ++i) {
    const double t = lowest + (highest - lowest) * i / count;
    const flash::SaturationPoint s = curve.at(t);
    EXPECT_EQ(s.pressure, mpaPerAtm * curves::saturationPressure(t));
    for (const auto& [side, tabulated] :
         {std::pair{domain::SaturatedSide::liquid, s.liquidDensity},
          std::pair{domain::SaturatedSide::vapour, s.vapourDensity}}) {
      const double atm = domain::shiftedSaturationPressure(t, side);
      const flash::FluidPoint entry = flash::densityFromPressure(
          fluid.equation(), atm * mpaPerAtm, t,
          phase::densityFromPressureTemperature(fluid.file.table, atm, t));
      ASSERT_TRUE(entry.found) << t << " K";
      const double error = std::abs(tabulated / entry.density - 1.0);
      worst = std::max(worst, error);
      // Measured at 1.3e-11 at worst (above the lambda point and towards the top of the dome,
      // where the liquid's density scatters as its pressure sum cancels), 1e-13 typically.
      EXPECT_LE(error, 2e-11) << t << " K";
    }
  }
  std::printf("largest relative density error of the expansions: %.3g\n", worst);
}

// The inverse gives back a temperature whose curve pressure is the one asked for, to the
// curve's own scatter (its sum cancels to a few 1e-13), and the quality entries' mixtures sit at
// that temperature.
TEST(SaturationTable, TemperatureOfAPressureIsTheCurvesToItsLastDigits) {
  const Model model = loadedModel(shippedFile);
  const flash::SaturationCurve& curve = ModelAccess::loaded(model).saturation();
  for (const double p : {0.0032, 0.005, 0.033996, 0.1, 0.101325, 0.2, 0.2255}) {
    const std::optional<double> t = curve.temperatureAt(p);
    ASSERT_TRUE(t) << p;
    EXPECT_NEAR(mpaPerAtm * curves::saturationPressure(*t), p, 3e-13 * p) << p;
    const Result<State> mixture = fromPressureQuality(model, p, 0.5);
    if (mixture) {
      EXPECT_EQ(mixture->temperatureK, *t);
    }
  }
  EXPECT_FALSE(curve.temperatureAt(0.3));
  EXPECT_FALSE(curve.temperatureAt(0.001));
}

}  // namespace
}  // namespace helium
