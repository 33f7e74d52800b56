// The reference model's transport through the public entries: the conductivity paper's Table 4
// at the model's own states, continuity along isobars where the correlations change form, a
// finite value at every state through the critical region, and the surface tension of saturated
// states up to each model's highest one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "api_support.hpp"
#include "support/reference_data.hpp"

namespace helium {
namespace {

const Model& referenceModel() {
  static const Model model = *Model::reference(testing::shippedFile);
  return model;
}

// Table 4 was computed with an older equation of state. Away from the critical point the
// reference density reproduces it to 0.74 %; at 0.23 MPa and 5.18-5.3 K the value follows the
// density there, and the reference equation's (50.1 kg/m3 at 5.23 K, say) gives up to -8.1 %.
TEST(ReferenceTransport, ConductivityMeetsTable4) {
  const test_support::CsvTable table =
      test_support::readCsvTables({std::filesystem::path(HELIUM_SOURCE_DIR) / "data" / "transport" /
                                   "conductivity-check-values.csv"});
  ASSERT_EQ(table.rows.size(), 17u);
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const double p = table.number(i, "P_Pa") * 1e-6, t = table.number(i, "T_K");
    const double expected = table.number(i, "lambda_W_per_mK");
    const bool nearCritical = std::abs(p - 0.23) < 1e-9 && t > 5.1 && t < 5.4;
    const Result<State> s = fromPressureTemperature(referenceModel(), p, t);
    ASSERT_TRUE(s) << s.error().message;
    EXPECT_NEAR(s->thermalConductivityWPerMK, expected, (nearCritical ? 0.09 : 0.008) * expected)
        << p << " MPa, " << t << " K";
  }
}

// A jump where a correlation changes form shows as a step across the boundary far larger than
// the steps beside it (the 2 % step of the published viscosity at 100 K would be 1e7 times
// them); near the critical point the smooth slope alone is 2e-8 per 1e-9 K.
TEST(ReferenceTransport, ConductivityAndViscosityAreContinuousAlongIsobars) {
  const Model& model = referenceModel();
  constexpr double h = 1e-9;  // K
  for (const double p : {0.1, 0.23, 1.0, 10.0}) {
    for (const double boundary : {3.5, 4.0, 5.2, 11.0, 12.0, 90.0, 100.0}) {
      double k[4], mu[4];
      bool solved = true;
      for (int j = 0; j < 4; ++j) {
        const Result<State> s = fromPressureTemperature(model, p, boundary + (j - 1) * h);
        if (!s || s->phase == Phase::saturatedLiquid || s->phase == Phase::saturatedVapour) {
          solved = false;
          break;
        }
        k[j] = s->thermalConductivityWPerMK;
        mu[j] = s->viscosityPaS;
      }
      if (!solved) continue;  // below the melting pressure, say
      for (const double* f : {k, mu}) {
        const double across = std::abs(f[2] - f[1]);
        const double beside = std::max(std::abs(f[1] - f[0]), std::abs(f[3] - f[2]));
        EXPECT_LE(across, 3.0 * beside + 1e-12 * f[1]) << p << " MPa, " << boundary << " K";
        EXPECT_LT(across, 1e-7 * f[1]) << p << " MPa, " << boundary << " K";
      }
    }
  }
}

TEST(ReferenceTransport, EveryStateThroughTheCriticalRegionHasFiniteTransport) {
  const Model& model = referenceModel();
  int states = 0;
  const auto check = [&](const Result<State>& s, const std::string& where) {
    if (!s) return;
    ++states;
    EXPECT_TRUE(std::isfinite(s->thermalConductivityWPerMK) && s->thermalConductivityWPerMK > 0.0)
        << where;
    EXPECT_TRUE(std::isfinite(s->viscosityPaS) && s->viscosityPaS > 0.0) << where;
  };
  for (double p = 0.15; p <= 0.5; p += 0.005) {
    for (double t = 5.0; t <= 7.0; t += 0.005) {
      check(fromPressureTemperature(model, p, t), std::to_string(p) + " MPa, " + std::to_string(t));
    }
  }
  // Along the critical isochores of the equation and of the enhancement's scaled equation
  // (69.158 kg/m3), and next to them.
  for (double rho = 15.0; rho <= 20.0; rho += 0.05) {
    for (double t = 5.196; t <= 6.0; t += 0.002) {
      check(fromDensityTemperature(model, rho, t),
            std::to_string(rho) + " mol/L, " + std::to_string(t));
    }
  }
  for (double t = 5.0; t < model.criticalPoint().temperatureK; t += 1e-4) {
    for (const Saturated side : {Saturated::liquid, Saturated::vapour}) {
      check(saturatedAtTemperature(model, t, side), "saturated at " + std::to_string(t));
    }
  }
  EXPECT_GT(states, 40000);
}

TEST(ReferenceTransport, SaturatedSurfaceTensionFallsToZeroAtEachModelsCriticalTemperature) {
  const Model file = testing::loadedModel(testing::shippedFile);
  for (const Model* model : {&referenceModel(), &file}) {
    const double highest = model->limits().highestSaturationTemperatureK;
    // One value for both sides: the liquid's surface.
    const Result<State> cold = saturatedAtTemperature(*model, 2.5, Saturated::vapour);
    ASSERT_TRUE(cold) << cold.error().message;
    EXPECT_EQ(cold->surfaceTensionNPerM,
              saturatedAtTemperature(*model, 2.5, Saturated::liquid)->surfaceTensionNPerM);
    // At the highest saturated state, some mK below the critical temperature, under 1 % of it.
    const Result<State> hot = saturatedAtTemperature(*model, highest, Saturated::liquid);
    ASSERT_TRUE(hot) << hot.error().message;
    EXPECT_GT(hot->surfaceTensionNPerM, 0.0);
    EXPECT_LT(hot->surfaceTensionNPerM, 1e-2 * cold->surfaceTensionNPerM);
    // Monotonic towards the critical point, as the observations are.
    double last = cold->surfaceTensionNPerM;
    for (double t = 2.6; t < highest; t += 0.1) {
      const double sigma =
          saturatedAtTemperature(*model, t, Saturated::liquid)->surfaceTensionNPerM;
      EXPECT_LT(sigma, last) << t;
      last = sigma;
    }
  }
}

}  // namespace
}  // namespace helium
