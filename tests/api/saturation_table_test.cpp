// The saturated states a Model tabulates when it is loaded: the expansions give the saturated
// entries' densities, solved afresh here from the console's root at the shifted pressures, and
// the curve's own pressure, at temperatures that are no nodes of the expansions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "api/model_access.hpp"
#include "api_support.hpp"
#include "curves/saturated_entries.hpp"
#include "curves/saturation.hpp"
#include "solvers/single_phase.hpp"

namespace helium {
namespace {

using testing::loadedModel;
using testing::shippedFile;

constexpr double mpaPerAtm = test_support::megapascalPerAtmSingle;

TEST(SaturationTable, GivesTheSaturatedEntriesStates) {
  const Model model = loadedModel(shippedFile);
  const ModelAccess::Loaded& fluid = ModelAccess::loaded(model);
  const solvers::SaturationCurve& curve = fluid.saturation();
  ASSERT_TRUE(curve.ok());
  const double lowest = fluid.file.constants.lowestTemperature;
  const double highest = fluid.file.constants.highestSaturationTemperature;
  EXPECT_EQ(curve.lowestTemperature(), lowest);
  EXPECT_EQ(curve.highestTemperature(), highest);
  constexpr int count = 10'000;
  double worst = 0.0;
  for (int i = 0; i <= count; ++i) {
    const double t = lowest + (highest - lowest) * i / count;
    const solvers::SaturationPoint s = curve.at(t);
    EXPECT_EQ(s.pressure, mpaPerAtm * curves::continuousSaturationPressure(t));
    for (const auto& [side, tabulated] :
         {std::pair{curves::SaturatedSide::liquid, s.liquidDensity},
          std::pair{curves::SaturatedSide::vapour, s.vapourDensity}}) {
      const double atm = curves::shiftedContinuousSaturationPressure(t, side);
      const solvers::FluidPoint entry = fluid.model->pointAt(atm * mpaPerAtm, t);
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
  const solvers::SaturationCurve& curve = ModelAccess::loaded(model).saturation();
  for (const double p : {0.0032, 0.005, 0.033996, 0.1, 0.101325, 0.2, 0.2255}) {
    const std::optional<double> t = curve.temperatureAt(p);
    ASSERT_TRUE(t) << p;
    EXPECT_NEAR(mpaPerAtm * curves::continuousSaturationPressure(*t), p, 3e-13 * p) << p;
    const Result<State> mixture = fromPressureQuality(model, p, 0.5);
    if (mixture) {
      EXPECT_EQ(mixture->temperatureK, *t);
    }
  }
  EXPECT_FALSE(curve.temperatureAt(0.3));
  EXPECT_FALSE(curve.temperatureAt(0.001));
}

// The coefficient file's vapour-pressure equation changes its coefficients at the lambda
// temperature, where its two pieces do not meet; the library's curve takes the lower piece up
// to where they cross (2.2207 K). Its saturation pressure has no step there, and along an
// isobar through that band the (p, T) entry's phase changes once, at the curve.
TEST(SaturationTable, IsContinuousAtTheLambdaTemperatureAndAnIsobarCrossesItOnce) {
  const Model model = loadedModel(shippedFile);
  const FixedPoint lambda = model.lambdaPoint();
  EXPECT_EQ(lambda.temperatureK, curves::lambdaTemperature());
  const double below = *saturationPressure(model, std::nextafter(lambda.temperatureK, 0.0));
  const double above = *saturationPressure(model, std::nextafter(lambda.temperatureK, 3.0));
  // The correlation's own rounding between neighbouring doubles is about 2e-12.
  EXPECT_NEAR(above / below, 1.0, 1e-11);
  EXPECT_NEAR(lambda.pressureMPa / below, 1.0, 1e-11);
  EXPECT_LT(*saturationPressure(model, 2.2206), *saturationPressure(model, 2.2208));

  // 0.00504 MPa lies between the console's two pieces just above the lambda temperature, where
  // its phase used to flip from liquid to vapour, to liquid and to vapour again.
  for (const double p : {0.00504, 0.0051, 0.0055}) {
    SCOPED_TRACE(std::to_string(p) + " MPa");
    const Result<State> saturated = saturatedAtPressure(model, p, Saturated::liquid);
    ASSERT_TRUE(saturated);
    int changes = 0;
    Phase last = Phase::liquid;
    for (double t = 2.17; t < 2.23; t += 2e-6) {
      const Result<State> s = fromPressureTemperature(model, p, t);
      ASSERT_TRUE(s) << t << " K: " << s.error().message;
      // Below the lambda temperature the liquid is named superfluid: the same side.
      const Phase side = s->phase == Phase::superfluid ? Phase::liquid : s->phase;
      if (side != last) {
        ++changes;
        // At the saturation temperature, within a step.
        EXPECT_NEAR(t, saturated->temperatureK, 2e-6);
      }
      last = side;
      // A vapour's density is the vapour's, not the liquid's root.
      EXPECT_EQ(s->densityMolPerL < 1.0, s->phase == Phase::vapour) << t << " K";
    }
    EXPECT_EQ(changes, 1);
  }
}

// What the mixtures take from a model in one go is what its single answers give, bit for bit:
// the saturation pressure with both entry pressures, the tabulated densities without the
// curve's pressure, and the observed liquid beside a vapour the caller has evaluated (all its
// columns, or the lever rule's alone).
TEST(SaturationTable, AMixturesCombinedLookUpsAreTheModelsOwnAnswers) {
  const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  int observed = 0;
  for (const Model& model : {loadedModel(shippedFile), *Model::reference(shippedFile)}) {
    const models::FluidModel& m = *ModelAccess::loaded(model).model;
    const solvers::SaturationCurve& curve = m.saturation();
    const double lowest = m.lowestSaturationTemperature(), highest = curve.highestTemperature();
    std::vector<double> temperatures{
        lowest, std::nextafter(2.1768, 0.0), 2.1768, std::nextafter(2.1768, 3.0), 2.2207, highest};
    for (int i = 1; i < 200; ++i) temperatures.push_back(lowest + (highest - lowest) * i / 200);
    for (const double t : temperatures) {
      SCOPED_TRACE(std::to_string(t) + " K");
      const models::FluidModel::SaturationPressures p = m.saturationPressures(t);
      EXPECT_EQ(p.curve, m.saturationPressure(t));
      EXPECT_EQ(p.liquidEntry, m.entryPressure(t, Saturated::liquid));
      EXPECT_EQ(p.vapourEntry, m.entryPressure(t, Saturated::vapour));
      const solvers::SaturationPoint all = curve.at(t);
      const solvers::SaturatedDensities densities = curve.densitiesAt(t);
      EXPECT_EQ(densities.liquid, all.liquidDensity);
      EXPECT_EQ(densities.vapour, all.vapourDensity);
      const std::optional<models::ObservedLiquid> alone = m.observedSaturatedLiquid(t);
      const eos::StateValues vapour = m.equation().values(all.vapourDensity, t);
      const std::optional<models::ObservedLiquid> beside =
          m.observedSaturatedLiquidBeside(t, vapour, models::ObservedColumns::all);
      const std::optional<models::ObservedLiquid> leverRule =
          m.observedSaturatedLiquidBeside(t, vapour, models::ObservedColumns::leverRule);
      ASSERT_EQ(alone.has_value(), beside.has_value());
      ASSERT_EQ(alone.has_value(), leverRule.has_value());
      if (!alone) continue;
      ++observed;
      EXPECT_EQ(leverRule->pressure, alone->pressure);
      EXPECT_EQ(leverRule->density, alone->density);
      EXPECT_EQ(leverRule->enthalpy, alone->enthalpy);
      EXPECT_EQ(leverRule->entropy, alone->entropy);
      for (const auto field :
           {&models::ObservedLiquid::pressure, &models::ObservedLiquid::density,
            &models::ObservedLiquid::enthalpy, &models::ObservedLiquid::entropy,
            &models::ObservedLiquid::firstSound, &models::ObservedLiquid::secondSound,
            &models::ObservedLiquid::superfluidFraction, &models::ObservedLiquid::normalViscosity,
            &models::ObservedLiquid::heatCapacityAlongSaturation}) {
        EXPECT_TRUE(same(*alone.*field, *beside.*field))
            << *alone.*field << " vs " << *beside.*field;
      }
    }
  }
  // The reference model's He II below the lambda point was among them.
  EXPECT_GT(observed, 40);
}

}  // namespace
}  // namespace helium
