// The reference model through the public entries: the peer library's values of the same
// equation, thermodynamic consistency of its saturation, round trips through every pair with no
// exception, stability above its critical temperature, and its zero of h and s.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "api_support.hpp"
#include "present/present.hpp"
#include "support/reference_data.hpp"

namespace helium {
namespace {

const Model& referenceModel() {
  static const Model model = *Model::reference(testing::shippedFile);
  return model;
}

// One molar mass per model, in every column and conversion: the reference equation's 4.002602
// g/mol in its sound speed (w^2 = (cp / cv) (dp/drho)_T / M), its Prandtl number and its per-mass
// units; the program's 4.0026 for the coefficient file.
TEST(ReferenceModel, OneMolarMassInEveryColumnAndConversion) {
  const Model& reference = referenceModel();
  const Model file = testing::loadedModel(testing::shippedFile);
  EXPECT_EQ(reference.molarMassGPerMol(), 4.002602);
  EXPECT_EQ(file.molarMassGPerMol(), 4.0026);
  for (const Model* model : {&reference, &file}) {
    const double kilogramsPerMole = model->molarMassGPerMol() / 1000.0;
    for (const double t : {3.0, 20.0, 300.0}) {
      const Result<State> s = fromPressureTemperature(*model, 1.0, t);
      ASSERT_TRUE(s) << s.error().message;
      EXPECT_NEAR(s->prandtlNumber,
                  s->isobaricHeatCapacityJPerMolK / kilogramsPerMole * s->viscosityPaS /
                      s->thermalConductivityWPerMK,
                  1e-12 * s->prandtlNumber);
      const present::Values si =
          present::valuesOf(*s, present::Units{present::UnitSystem::si, *model});
      EXPECT_NEAR(si[2], s->densityMolPerL * model->molarMassGPerMol(), 1e-14 * si[2]);
      EXPECT_NEAR(si[4], s->enthalpyJPerMol / kilogramsPerMole, 1e-12 * std::abs(si[4]));
      if (model == &reference) {
        // (dp/drho)_T from two neighbouring (rho, T) states, in J/mol.
        const double drho = 1e-6 * s->densityMolPerL;
        const Result<State> up = fromDensityTemperature(*model, s->densityMolPerL + drho, t);
        const Result<State> down = fromDensityTemperature(*model, s->densityMolPerL - drho, t);
        ASSERT_TRUE(up && down);
        const double slope = 1000.0 * (up->pressureMPa - down->pressureMPa) / (2.0 * drho);
        const double w2 = s->isobaricHeatCapacityJPerMolK / s->isochoricHeatCapacityJPerMolK *
                          slope / kilogramsPerMole;
        EXPECT_NEAR(s->soundSpeedMPerS * s->soundSpeedMPerS, w2, 1e-8 * w2) << t;
      }
    }
  }
}

TEST(ReferenceModel, ReproducesThePeerValuesOfTheSameEquation) {
  const Model& model = referenceModel();
  ASSERT_TRUE(model.isReference());
  const test_support::CsvTable peer =
      test_support::readCsvTables({test_support::referenceDataFolder / "peer-check-values.csv"});
  struct Caloric {
    double h, s, hPeer, sPeer;
  };
  std::vector<Caloric> calorics;
  int checked = 0;
  for (std::size_t i = 0; i < peer.rows.size(); ++i) {
    const std::string kind = peer.text(i, "kind");
    const double t = peer.number(i, "T"), p = peer.number(i, "p") * 1e-6;
    const double rho = peer.number(i, "rhomolar") * 1e-3;
    SCOPED_TRACE(kind + " at " + std::to_string(t) + " K");
    if (kind == "state") {
      const Result<State> s = fromDensityTemperature(model, rho, t);
      if (!s) continue;  // beyond the range (above 100 MPa)
      ++checked;
      EXPECT_NEAR(s->pressureMPa, p, 1e-12 * p);
      EXPECT_NEAR(s->isochoricHeatCapacityJPerMolK, peer.number(i, "cvmolar"),
                  1e-12 * peer.number(i, "cvmolar"));
      EXPECT_NEAR(s->isobaricHeatCapacityJPerMolK, peer.number(i, "cpmolar"),
                  1e-12 * peer.number(i, "cpmolar"));
      EXPECT_NEAR(s->soundSpeedMPerS, peer.number(i, "speed_sound"),
                  1e-12 * peer.number(i, "speed_sound"));
      calorics.push_back({s->enthalpyJPerMol, s->entropyJPerMolK, peer.number(i, "hmolar"),
                          peer.number(i, "smolar")});
    } else if (kind == "pt_flash") {
      const Result<State> s = fromPressureTemperature(model, p, t);
      if (!s) continue;
      ++checked;
      EXPECT_NEAR(s->densityMolPerL, rho, 1e-12 * rho);
    } else if (kind == "saturation_psat_at_T") {
      const Result<double> ps = saturationPressure(model, t);
      ASSERT_TRUE(ps) << ps.error().message;
      ++checked;
      EXPECT_NEAR(*ps, p, 1e-12 * p);
    }
  }
  EXPECT_GE(checked, 6);
  // The reference states differ, so h and s are compared as differences from the first row.
  for (const Caloric& c : calorics) {
    EXPECT_NEAR(c.h - calorics[0].h, c.hPeer - calorics[0].hPeer, 1e-8);
    EXPECT_NEAR(c.s - calorics[0].s, c.sPeer - calorics[0].sPeer, 1e-8);
  }
}

// h and s of the two models agree in the dilute gas at 300 K and one atmosphere.
TEST(ReferenceModel, SharesTheCoefficientFilesZeroOfEnthalpyAndEntropy) {
  const Model file = testing::loadedModel(testing::shippedFile);
  const Result<State> a = fromPressureTemperature(referenceModel(), 0.101325, 300.0);
  const Result<State> b = fromPressureTemperature(file, 0.101325, 300.0);
  ASSERT_TRUE(a && b);
  EXPECT_NEAR(a->enthalpyJPerMol, b->enthalpyJPerMol, 1e-9 * b->enthalpyJPerMol);
  EXPECT_NEAR(a->entropyJPerMolK, b->entropyJPerMolK, 1e-9 * b->entropyJPerMolK);
  // The normal boiling point on ITS-90.
  const Result<State> boiling = fromPressureQuality(referenceModel(), 0.101325, 0.0);
  ASSERT_TRUE(boiling);
  EXPECT_NEAR(boiling->temperatureK, 4.223807, 2e-6);
}

// Clausius-Clapeyron: the slope of the tabulated saturation pressure is the latent entropy over
// the change of molar volume of the saturated states.
TEST(ReferenceModel, SaturationObeysClausiusClapeyron) {
  for (const double t : {2.2, 3.0, 4.0, 4.8, 5.1}) {
    SCOPED_TRACE(std::to_string(t) + " K");
    const Result<State> l = saturatedAtTemperature(referenceModel(), t, Saturated::liquid);
    const Result<State> v = saturatedAtTemperature(referenceModel(), t, Saturated::vapour);
    ASSERT_TRUE(l && v);
    EXPECT_EQ(l->pressureMPa, v->pressureMPa);
    const double dt = 1e-5 * t;
    const double slope = (*saturationPressure(referenceModel(), t + dt) -
                          *saturationPressure(referenceModel(), t - dt)) /
                         (2.0 * dt);
    // MPa/K = (J/(mol K)) / (L/mol) / 1000.
    const double clapeyron = (v->entropyJPerMolK - l->entropyJPerMolK) /
                             (1.0 / v->densityMolPerL - 1.0 / l->densityMolPerL) / 1000.0;
    EXPECT_NEAR(slope, clapeyron, 1e-7 * clapeyron);
    // Equal Gibbs energies.
    const double gl = l->enthalpyJPerMol - t * l->entropyJPerMolK;
    const double gv = v->enthalpyJPerMol - t * v->entropyJPerMolK;
    EXPECT_NEAR(gl, gv, 1e-10 * 8.314 * t);
  }
}

TEST(ReferenceModel, EveryGridStateComesBackThroughEachPairAndIsStable) {
  const Model& model = referenceModel();
  using Entry = std::function<Result<State>(const State&)>;
  const std::vector<std::pair<std::string, Entry>> pairs{
      {"(p, rho)",
       [&](const State& s) { return fromPressureDensity(model, s.pressureMPa, s.densityMolPerL); }},
      {"(rho, T)",
       [&](const State& s) {
         return fromDensityTemperature(model, s.densityMolPerL, s.temperatureK);
       }},
      {"(p, h)",
       [&](const State& s) {
         return fromPressureEnthalpy(model, s.pressureMPa, s.enthalpyJPerMol);
       }},
      {"(p, s)",
       [&](const State& s) {
         return fromPressureEntropy(model, s.pressureMPa, s.entropyJPerMolK);
       }},
      {"(p, e)",
       [&](const State& s) {
         return fromPressureInternalEnergy(model, s.pressureMPa, s.internalEnergyJPerMol);
       }},
      {"(rho, e)",
       [&](const State& s) {
         return fromDensityInternalEnergy(model, s.densityMolPerL, s.internalEnergyJPerMol);
       }},
      {"(h, s)",
       [&](const State& s) {
         return fromEnthalpyEntropy(model, s.enthalpyJPerMol, s.entropyJPerMolK);
       }},
  };
  const double criticalTemperature = model.criticalPoint().temperatureK;
  int states = 0;
  for (int i = 0; i < 24; ++i) {
    const double p = 0.001 * std::pow(1e5, i / 23.0);
    for (int j = 0; j < 30; ++j) {
      const double t = 2.0 * std::pow(750.0, j / 29.0);
      SCOPED_TRACE(std::to_string(p) + " MPa, " + std::to_string(t) + " K");
      const Result<State> s = fromPressureTemperature(model, p, t);
      if (!s) {
        EXPECT_NE(s.error().kind, ErrorKind::mechanicallyUnstable) << s.error().message;
        if (t > criticalTemperature) {
          EXPECT_TRUE(s.error().kind == ErrorKind::solid) << s.error().message;
        }
        continue;
      }
      ++states;
      for (const auto& [name, entry] : pairs) {
        // Below the lambda point the extrapolated liquid's density peaks (near 2.12 K), so on
        // an isochore its pressure falls and rises again: a liquid colder than the peak shares
        // its p and rho with a warmer one, which the (p, rho) entry gives.
        if (name == "(p, rho)" && t < 2.12 && s->phase == Phase::liquid) continue;
        const Result<State> back = entry(*s);
        ASSERT_TRUE(back) << name << ": " << back.error().message;
        EXPECT_EQ(back->phase, s->phase) << name;
        EXPECT_NEAR(back->temperatureK, t, 1e-9 * t) << name;
      }
    }
  }
  EXPECT_GT(states, 24 * 30 * 8 / 10);
}

}  // namespace
}  // namespace helium
