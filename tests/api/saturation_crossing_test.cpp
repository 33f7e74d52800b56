// Both saturated states in one call and the saturation temperature of a pressure; the saturated
// rows an isobar or an isotherm inserts where it crosses the curve; the zeros of h and s.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "api_support.hpp"
#include "eos/reference_equation.hpp"
#include "helium/pairs.hpp"
#include "present/present.hpp"

namespace helium {
namespace {

using testing::loadedModel;
using testing::shippedFile;

std::vector<Model> bothModels() {
  return {loadedModel(shippedFile), *Model::reference(shippedFile)};
}

const char* nameOf(const Model& model) {
  return model.isReference() ? "reference" : "file";
}

// Every column, bit for bit (NaN equal to NaN).
void expectSameState(const State& a, const State& b) {
  for (const Column& c : columns) {
    const double x = a.*c.member, y = b.*c.member;
    EXPECT_TRUE(x == y || (std::isnan(x) && std::isnan(y))) << c.name << ": " << x << " vs " << y;
  }
  EXPECT_EQ(a.phase, b.phase);
}

TEST(SaturationBothSides, AreTheSidesOwnStatesAtOneTemperature) {
  for (const Model& model : bothModels()) {
    SCOPED_TRACE(nameOf(model));
    for (const double t : {2.0, model.lambdaPoint().temperatureK, 4.2, 5.0, 5.19}) {
      SCOPED_TRACE(t);
      const Result<SaturatedStates> both = saturationAtTemperature(model, t);
      ASSERT_TRUE(both) << both.error().message;
      expectSameState(both->liquid, *saturatedAtTemperature(model, t, Saturated::liquid));
      expectSameState(both->vapour, *saturatedAtTemperature(model, t, Saturated::vapour));
      EXPECT_EQ(both->liquid.temperatureK, both->vapour.temperatureK);
      EXPECT_GT(both->liquid.densityMolPerL, both->vapour.densityMolPerL);
      EXPECT_GT(both->vapour.entropyJPerMolK, both->liquid.entropyJPerMolK);
      // Below the model's lambda point its saturated liquid is superfluid.
      EXPECT_EQ(both->liquid.phase, t < model.lambdaPoint().temperatureK
                                        ? Phase::saturatedSuperfluid
                                        : Phase::saturatedLiquid);
      EXPECT_EQ(both->vapour.phase, Phase::saturatedVapour);
      // The saturation temperature of the curve's pressure is the temperature itself.
      const Result<double> ps = saturationPressure(model, t);
      ASSERT_TRUE(ps);
      const Result<double> back = saturationTemperature(model, *ps);
      ASSERT_TRUE(back) << back.error().message;
      EXPECT_NEAR(*back, t, 1e-11 * t);
    }
    for (const double p : {0.005, 0.101325, 0.2}) {
      SCOPED_TRACE(p);
      const Result<SaturatedStates> both = saturationAtPressure(model, p);
      ASSERT_TRUE(both) << both.error().message;
      EXPECT_EQ(both->liquid.pressureMPa, p);
      EXPECT_EQ(both->vapour.pressureMPa, p);
      EXPECT_EQ(both->liquid.temperatureK, *saturationTemperature(model, p));
      EXPECT_EQ(both->vapour.temperatureK, both->liquid.temperatureK);
      EXPECT_GT(both->liquid.densityMolPerL, both->vapour.densityMolPerL);
    }
    EXPECT_EQ(saturationAtTemperature(model, 5.3).error().kind, ErrorKind::temperatureOutOfRange);
    EXPECT_EQ(saturationAtPressure(model, 1.0).error().kind, ErrorKind::pressureOutOfRange);
    const Result<double> tooLow = saturationTemperature(model, 1e-4);
    ASSERT_FALSE(tooLow);
    EXPECT_EQ(tooLow.error().kind, ErrorKind::pressureOutOfRange);
    EXPECT_EQ(tooLow.error().lowerLimit, model.limits().lowestSaturationPressureMPa);
  }
}

bool saturated(const Result<State>& row) {
  return row && (row->phase == Phase::saturatedLiquid || row->phase == Phase::saturatedVapour);
}

// `variable` orders the rows (T on an isobar, p on an isotherm); `first` and `second` are the
// inserted rows as the saturated entries give them, `below` the phase before the crossing.
void expectCrossing(const Table& rows, std::size_t steps, double State::*variable,
                    const State& first, const State& second, Phase below, Phase above) {
  ASSERT_EQ(rows.size(), steps + 2);
  std::size_t at = rows.size();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (saturated(rows[i])) {
      at = i;
      break;
    }
  }
  ASSERT_LT(at + 1, rows.size());
  expectSameState(*rows[at], first);
  expectSameState(*rows[at + 1], second);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i == at || i == at + 1) continue;
    ASSERT_TRUE(rows[i]) << "row " << i << ": " << rows[i].error().message;
    EXPECT_EQ(rows[i]->phase, i < at ? below : above) << "row " << i;
    EXPECT_TRUE(i < at ? (*rows[i]).*variable < first.*variable
                       : (*rows[i]).*variable > first.*variable)
        << "row " << i;
  }
}

TEST(TablesCrossingTheCurve, HoldTheSaturatedStatesInOrder) {
  for (const Model& model : bothModels()) {
    SCOPED_TRACE(nameOf(model));
    // Warming at 0.05 MPa (3.6 K): the liquid, then boiling and dew, then the vapour.
    const Result<Table> isobarRows = isobar(model, 0.05, 3.0, 5.0, 0.25);
    ASSERT_TRUE(isobarRows);
    expectCrossing(
        *isobarRows, 9, &State::temperatureK, *saturatedAtPressure(model, 0.05, Saturated::liquid),
        *saturatedAtPressure(model, 0.05, Saturated::vapour), Phase::liquid, Phase::vapour);
    // Compressing at 4 K: the vapour, then dew and boiling, then the liquid.
    const Result<Table> isothermRows = isotherm(model, 4.0, 0.01, 0.2, 0.01);
    ASSERT_TRUE(isothermRows);
    expectCrossing(*isothermRows, 20, &State::pressureMPa,
                   *saturatedAtTemperature(model, 4.0, Saturated::vapour),
                   *saturatedAtTemperature(model, 4.0, Saturated::liquid), Phase::vapour,
                   Phase::liquid);
    // No crossing: above the critical pressure or temperature, or short of the curve.
    const struct {
      const char* what;
      Result<Table> rows;
      std::size_t steps;
    } uncrossed[] = {
        {"isobar above the critical pressure", isobar(model, 0.3, 3.0, 6.0, 0.5), 7},
        {"isobar short of the curve", isobar(model, 0.05, 2.0, 3.5, 0.5), 4},
        {"isotherm above the critical temperature", isotherm(model, 10.0, 0.1, 0.5, 0.1), 5},
        {"one row", isobar(model, 0.05, 3.0, 3.0, 1.0), 1},
    };
    for (const auto& u : uncrossed) {
      SCOPED_TRACE(u.what);
      ASSERT_TRUE(u.rows);
      EXPECT_EQ(u.rows->size(), u.steps);
      for (const Result<State>& row : *u.rows) EXPECT_FALSE(saturated(row));
    }
  }
}

TEST(CaloricZeros, PutTheirZerosWhereTheySay) {
  for (const Model& model : bothModels()) {
    SCOPED_TRACE(nameOf(model));
    const Result<CaloricShift> none = caloricShift(model, CaloricZero::model);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->enthalpyJPerMol, 0.0);
    EXPECT_EQ(none->entropyJPerMolK, 0.0);
    // The normal boiling point's: h = s = 0 for its saturated liquid; e moves with h, and
    // differences (cp, the latent heat) not at all.
    const Result<CaloricShift> nbp = caloricShift(model, CaloricZero::normalBoilingPoint);
    ASSERT_TRUE(nbp);
    const State liquid = *saturatedAtPressure(model, 0.101325, Saturated::liquid);
    const State shifted = shiftedState(liquid, *nbp);
    EXPECT_EQ(shifted.enthalpyJPerMol, 0.0);
    EXPECT_EQ(shifted.entropyJPerMolK, 0.0);
    EXPECT_EQ(shifted.internalEnergyJPerMol - shifted.enthalpyJPerMol,
              liquid.internalEnergyJPerMol - liquid.enthalpyJPerMol);
    EXPECT_EQ(shifted.latentHeatJPerMol, liquid.latentHeatJPerMol);
    EXPECT_EQ(shifted.isobaricHeatCapacityJPerMolK, liquid.isobaricHeatCapacityJPerMolK);
    // Through the presentation layer an input from that zero is taken off before the solve:
    // (0.101325 MPa, h = 0) is the boiling liquid (the saturated one, the mixture's end, or the
    // liquid on the curve itself), shown with h = 0.
    present::Units units{present::UnitSystem::metric, model};
    units.zero = *nbp;
    const Result<State> boiling =
        present::stateOf(model, *pairNamed("ph"), 0.101325, 0.0, Saturated::liquid, units);
    ASSERT_TRUE(boiling) << boiling.error().message;
    EXPECT_TRUE(boiling->phase == Phase::liquid || boiling->phase == Phase::saturatedLiquid ||
                (boiling->phase == Phase::mixture && boiling->quality < 1e-9))
        << phaseName(boiling->phase);
    EXPECT_NEAR(boiling->temperatureK, liquid.temperatureK, 1e-9 * liquid.temperatureK);
    EXPECT_NEAR(present::valuesOf(*boiling, units)[columnOf(&State::enthalpyJPerMol)], 0.0, 1e-9);
  }
  // The published constants: the reference model's states shifted are the published equation's
  // own values at their density and temperature, and the file's shift is the same one (the
  // reference model is matched to it in the dilute gas).
  const Model reference = *Model::reference(shippedFile);
  const Result<CaloricShift> published = caloricShift(reference, CaloricZero::published);
  ASSERT_TRUE(published);
  const eos::ReferenceEquation equation(0.0, 0.0);
  for (const auto& [p, t] : {std::pair{0.1, 300.0}, {10.0, 20.0}, {1.0, 3.0}}) {
    const State s = shiftedState(*fromPressureTemperature(reference, p, t), *published);
    const eos::StateValues own = equation.values(s.densityMolPerL, t);
    EXPECT_NEAR(s.enthalpyJPerMol, own.enthalpy, 1e-9 * std::max(1.0, std::abs(own.enthalpy)));
    EXPECT_NEAR(s.entropyJPerMolK, own.entropy, 1e-11 * std::max(1.0, std::abs(own.entropy)));
  }
  const Result<CaloricShift> fileShift =
      caloricShift(loadedModel(shippedFile), CaloricZero::published);
  ASSERT_TRUE(fileShift);
  EXPECT_NEAR(fileShift->enthalpyJPerMol, published->enthalpyJPerMol, 1e-6);
  EXPECT_NEAR(fileShift->entropyJPerMolK, published->entropyJPerMolK, 1e-8);
}

}  // namespace
}  // namespace helium
