// Superfluid helium through the interface: the reference model's saturated He II from observed
// properties down to 1.25 K, joined to its equation at the lambda point, its mixtures, and the
// refusal of He II away from saturation; the file model naming the phase.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api_support.hpp"
#include "helium/columns.hpp"
#include "superfluid/saturated_liquid.hpp"

namespace helium::testing {
namespace {

constexpr double lambdaPoint = 2.1768;  // K, ITS-90
constexpr double kilogramsPerMole = 4.002602e-3;

const Model& reference() {
  static const Model model = *Model::reference(shippedFile);
  return model;
}

State saturatedLiquid(double t) {
  const Result<State> s = saturatedAtTemperature(reference(), t, Saturated::liquid);
  EXPECT_TRUE(s) << t << " K: " << s.error().message;
  return s ? *s : State{};
}

// The published tables' values at 1.8 K (Donnelly and Barenghi 1998), within their stated
// precision; --sat-p at the ITS-90 pressure of 1.8 K gives 1.800 K.
TEST(Superfluid, TheSaturatedLiquidAt18KIsTheObservedHeII) {
  const State s = saturatedLiquid(1.8);
  EXPECT_EQ(s.phase, Phase::saturatedSuperfluid);
  EXPECT_STREQ(phaseName(s.phase), "saturated superfluid");
  EXPECT_NEAR(s.densityMolPerL * kilogramsPerMole * 1000.0, 145.35, 0.01);  // kg/m3
  EXPECT_NEAR(s.superfluidFraction, 0.687, 0.001);
  EXPECT_NEAR(s.secondSoundMPerS, 19.9, 0.1);
  EXPECT_NEAR(s.saturationHeatCapacityJPerMolK, 11.81, 0.02);
  EXPECT_EQ(s.quality, 0.0);
  // What He II has no single-phase value for is not given; what it has is.
  for (const double missing :
       {s.isochoricHeatCapacityJPerMolK, s.isobaricHeatCapacityJPerMolK,
        s.thermalConductivityWPerMK, s.jouleThomsonKPerMPa, s.prandtlNumber}) {
    EXPECT_TRUE(std::isnan(missing));
  }
  for (const double given : {s.soundSpeedMPerS, s.viscosityPaS, s.dielectricConstant,
                             s.latentHeatJPerMol, s.surfaceTensionNPerM}) {
    EXPECT_TRUE(std::isfinite(given) && given > 0.0);
  }
  EXPECT_NEAR(s.internalEnergyJPerMol,
              s.enthalpyJPerMol - 1000.0 * s.pressureMPa / s.densityMolPerL, 1e-9);

  const Result<State> byPressure = saturatedAtPressure(reference(), 0.0016382, Saturated::liquid);
  ASSERT_TRUE(byPressure) << byPressure.error().message;
  EXPECT_NEAR(byPressure->temperatureK, 1.800, 5e-4);
  // Below 2 K the saturation pressure is ITS-90's own.
  for (const double t : {1.25, 1.5, 1.8, 1.99}) {
    EXPECT_NEAR(*saturationPressure(reference(), t) / *its90Pressure(t), 1.0, 1e-10) << t;
  }
  EXPECT_EQ(reference().limits().lowestSaturationTemperatureK, 1.25);
}

// Across the lambda point the saturation pressure, the liquid's density, h and s are continuous,
// and the superfluid columns end there (u2 and rho_s/rho fall to 0).
TEST(Superfluid, TheObservedLiquidJoinsTheEquationAtTheLambdaPoint) {
  const State below = saturatedLiquid(lambdaPoint - 1e-7);
  const State above = saturatedLiquid(lambdaPoint + 1e-7);
  EXPECT_EQ(below.phase, Phase::saturatedSuperfluid);
  EXPECT_EQ(above.phase, Phase::saturatedLiquid);
  EXPECT_NEAR(below.pressureMPa / above.pressureMPa, 1.0, 1e-6);
  EXPECT_NEAR(below.densityMolPerL / above.densityMolPerL, 1.0, 1e-6);
  EXPECT_NEAR(below.enthalpyJPerMol, above.enthalpyJPerMol, 1e-4);
  EXPECT_NEAR(below.entropyJPerMolK, above.entropyJPerMolK, 1e-4);
  EXPECT_NEAR(below.superfluidFraction, 0.0, 1e-2);
  EXPECT_TRUE(std::isnan(above.superfluidFraction) && std::isnan(above.secondSoundMPerS));
  // The saturated vapour is the equation's on either side.
  const Result<State> vapour = saturatedAtTemperature(reference(), 1.8, Saturated::vapour);
  ASSERT_TRUE(vapour) << vapour.error().message;
  EXPECT_EQ(vapour->phase, Phase::saturatedVapour);
  // A dilute gas, its second virial coefficient about -250 cm3/mol at 1.8 K.
  EXPECT_NEAR(vapour->compressibilityFactor, 0.975, 0.01);
}

// Along saturation dh = T ds + v dp: the liquid's enthalpy rises from 1.25 K as the integral of
// its entropy's, to the data's scatter, and as the observed enthalpy (an independent fit); its
// Gibbs energy is the vapour's, so a mixture's h and s name one state; and h'' - h' is the
// recommended latent heat (an independent table).
TEST(Superfluid, EnthalpyEntropyAndLatentHeatAgree) {
  State previous = saturatedLiquid(1.25);
  const double start = previous.enthalpyJPerMol;
  double integral = 0.0;
  for (double t = 1.25 + 1e-3; t < lambdaPoint; t += 1e-3) {
    const State s = saturatedLiquid(t);
    const double meanT = 0.5 * (s.temperatureK + previous.temperatureK);
    const double meanV = 0.5 * (1.0 / s.densityMolPerL + 1.0 / previous.densityMolPerL);
    integral += meanT * (s.entropyJPerMolK - previous.entropyJPerMolK) +
                1000.0 * meanV * (s.pressureMPa - previous.pressureMPa);
    EXPECT_NEAR(s.enthalpyJPerMol - start, integral, 0.25) << t << " K";
    EXPECT_NEAR(s.enthalpyJPerMol - start,
                superfluid::liquidEnthalpyFromZeroJPerMol(t) -
                    superfluid::liquidEnthalpyFromZeroJPerMol(1.25),
                0.35)  // measured: 0.31 J/mol at the lambda point, of 8.4
        << t << " K";
    const State vapour = *saturatedAtTemperature(reference(), t, Saturated::vapour);
    EXPECT_NEAR(s.enthalpyJPerMol - t * s.entropyJPerMolK,
                vapour.enthalpyJPerMol - t * vapour.entropyJPerMolK, 1e-9);
    previous = s;
  }
  // One state from a mixture's h and s.
  const State m = *fromTemperatureQuality(reference(), 2.0118, 0.01);
  const Result<State> back = fromEnthalpyEntropy(reference(), m.enthalpyJPerMol, m.entropyJPerMolK);
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_NEAR(back->temperatureK, 2.0118, 1e-8);
  EXPECT_NEAR(back->quality, 0.01, 1e-8);
  std::ifstream table(std::string(HELIUM_SOURCE_DIR) +
                      "/data/superfluid/latent_heat_recommended.csv");
  ASSERT_TRUE(table);
  std::string line;
  int compared = 0;
  while (std::getline(table, line)) {
    if (line.empty() || line[0] == '#' || line[0] == 'T') continue;
    std::istringstream fields(line);
    double t = 0.0, latent = 0.0;
    char comma = 0;
    if (!(fields >> t >> comma >> latent) || t < 1.25 || t > 2.1) continue;
    const State s = saturatedLiquid(t);
    EXPECT_NEAR(s.latentHeatJPerMol / latent, 1.0, 0.005) << t << " K";
    ++compared;
  }
  EXPECT_GT(compared, 3);
}

// Mixtures of He II and its vapour by the lever rule, from every pair that reaches them.
TEST(Superfluid, MixturesOfHeIIAndItsVapourFollowTheLeverRule) {
  const State liquid = saturatedLiquid(1.8);
  const State vapour = *saturatedAtTemperature(reference(), 1.8, Saturated::vapour);
  const Result<State> m = fromTemperatureQuality(reference(), 1.8, 0.25);
  ASSERT_TRUE(m) << m.error().message;
  EXPECT_EQ(m->phase, Phase::mixture);
  EXPECT_NEAR(m->enthalpyJPerMol, 0.75 * liquid.enthalpyJPerMol + 0.25 * vapour.enthalpyJPerMol,
              1e-9);
  const struct {
    const char* pair;
    Result<State> (*entry)(const Model&, double, double);
    double a, b;
  } back[] = {
      {"(p, x)", &fromPressureQuality, m->pressureMPa, 0.25},
      {"(p, h)", &fromPressureEnthalpy, m->pressureMPa, m->enthalpyJPerMol},
      {"(p, s)", &fromPressureEntropy, m->pressureMPa, m->entropyJPerMolK},
      {"(rho, T)", &fromDensityTemperature, m->densityMolPerL, 1.8},
      {"(T, h)", &fromTemperatureEnthalpy, 1.8, m->enthalpyJPerMol},
      {"(T, s)", &fromTemperatureEntropy, 1.8, m->entropyJPerMolK},
      {"(rho, h)", &fromDensityEnthalpy, m->densityMolPerL, m->enthalpyJPerMol},
      {"(rho, s)", &fromDensityEntropy, m->densityMolPerL, m->entropyJPerMolK},
      {"(rho, e)", &fromDensityInternalEnergy, m->densityMolPerL, m->internalEnergyJPerMol},
      {"(h, s)", &fromEnthalpyEntropy, m->enthalpyJPerMol, m->entropyJPerMolK},
  };
  for (const auto& b : back) {
    SCOPED_TRACE(b.pair);
    const Result<State> s = b.entry(reference(), b.a, b.b);
    ASSERT_TRUE(s) << s.error().message;
    EXPECT_EQ(s->phase, Phase::mixture);
    EXPECT_NEAR(s->quality, 0.25, 1e-8);
    EXPECT_NEAR(s->temperatureK, 1.8, 1e-9);
  }
}

// He II away from saturation is refused with its own kind, naming the lambda line's temperature;
// He I above the line and the vapour are given. The file model names the phase and keeps its
// equation's numbers.
TEST(Superfluid, PressurisedHeIIIsRefusedByTheReferenceModelAndNamedByTheFileModel) {
  const struct {
    const char* what;
    Result<State> (*entry)(const Model&, double, double);
    double a, b;
  } refused[] = {
      {"(p, T) 0.1 MPa, 1.9 K", &fromPressureTemperature, 0.1, 1.9},
      {"(p, T) 0.1 MPa, 2.1 K", &fromPressureTemperature, 0.1, 2.1},
      {"(p, T) 2 MPa, 1.8 K", &fromPressureTemperature, 2.0, 1.8},
      {"(rho, T) 37 mol/L, 1.8 K", &fromDensityTemperature, 37.0, 1.8},
      {"(rho, T) 36.6 mol/L, 2.1 K", &fromDensityTemperature, 36.6, 2.1},
      {"(T, h) below the saturated He II's", &fromTemperatureEnthalpy, 1.8, -60.0},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    const Result<State> s = c.entry(reference(), c.a, c.b);
    ASSERT_FALSE(s) << phaseName(s->phase);
    EXPECT_EQ(s.error().kind, ErrorKind::superfluid) << s.error().message;
    EXPECT_STREQ(errorKindName(s.error().kind), "superfluid");
    EXPECT_NE(s.error().message.find("lambda line"), std::string::npos);
    EXPECT_GT(s.error().lowerLimit, 1.76);
    EXPECT_LT(s.error().lowerLimit, 2.1769);
  }
  const Result<State> line = fromPressureTemperature(reference(), 0.1, 1.9);
  EXPECT_NEAR(line.error().lowerLimit, *lambdaTemperature(reference(), 0.1), 1e-12);

  const Result<State> heliumOne = fromPressureTemperature(reference(), 2.5, 2.1);
  ASSERT_TRUE(heliumOne) << heliumOne.error().message;
  EXPECT_EQ(heliumOne->phase, Phase::liquid);
  const Result<State> gas = fromPressureTemperature(reference(), 0.001, 2.1);
  ASSERT_TRUE(gas) << gas.error().message;
  EXPECT_EQ(gas->phase, Phase::vapour);

  const Model file = loadedModel(shippedFile);
  const Result<State> extrapolated = fromPressureTemperature(file, 0.1, 2.1);
  ASSERT_TRUE(extrapolated) << extrapolated.error().message;
  EXPECT_EQ(extrapolated->phase, Phase::superfluid);
  EXPECT_TRUE(std::isfinite(extrapolated->isobaricHeatCapacityJPerMolK));
  EXPECT_TRUE(std::isnan(extrapolated->superfluidFraction));
  const Result<State> fileLiquid = saturatedAtTemperature(file, 2.1, Saturated::liquid);
  ASSERT_TRUE(fileLiquid) << fileLiquid.error().message;
  EXPECT_EQ(fileLiquid->phase, Phase::saturatedSuperfluid);
  EXPECT_TRUE(std::isfinite(fileLiquid->isobaricHeatCapacityJPerMolK));
}

// The superfluid columns are NaN for every state but the reference model's saturated He II.
TEST(Superfluid, TheSuperfluidColumnsAreNaNElsewhere) {
  const Result<State> states[] = {
      fromPressureTemperature(reference(), 0.1, 4.0),
      saturatedAtTemperature(reference(), 4.2, Saturated::liquid),
      fromTemperatureQuality(reference(), 1.8, 0.5),
  };
  for (const Result<State>& s : states) {
    ASSERT_TRUE(s) << s.error().message;
    EXPECT_TRUE(std::isnan(s->superfluidFraction));
    EXPECT_TRUE(std::isnan(s->secondSoundMPerS));
    EXPECT_TRUE(std::isnan(s->saturationHeatCapacityJPerMolK));
  }
}

}  // namespace
}  // namespace helium::testing
