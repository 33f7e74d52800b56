// The API on its own: states equal to the internal functions, phases, error values with their
// limits, tables and their bounds, and coefficient files that cannot be loaded.

#include <gtest/gtest.h>
#include <algorithm>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

#include "api_support.hpp"
#include "coefficients/coefficients.hpp"
#include "curves/melting.hpp"
#include "curves/saturation.hpp"
#include "eos/eos.hpp"
#include "models/file/polish.hpp"
#include "phase/solvers.hpp"
#include "support/fixtures.hpp"
#include "transport/transport.hpp"

namespace helium {
namespace {

using testing::idealGasFile;
using testing::loadedModel;
using testing::shippedFile;

constexpr double mpaPerAtm = test_support::megapascalPerAtmSingle;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(ApiStates, EqualTheInternalFunctionsExactly) {
  const Model model = loadedModel(shippedFile);
  const coefficients::CoeffTable& table = coefficientsOf(model).table;
  for (const auto& [p, t] : std::vector<std::pair<double, double>>{
           {0.1, 300.0}, {0.1, 4.0}, {2.0, 12.5}, {30.0, 8.0}, {100.0, 1500.0}}) {
    SCOPED_TRACE(std::to_string(p) + " MPa " + std::to_string(t) + " K");
    const Result<State> s = fromPressureTemperature(model, p, t);
    ASSERT_TRUE(s) << s.error().message;
    const double atm = p / mpaPerAtm;
    // The console's density, polished until the equation gives back the pressure.
    const double polished = models::polishedDensity(
        table, atm, t, phase::densityFromPressureTemperature(table, atm, t));
    // The same root to its last digits, and every column exactly the functions' there.
    EXPECT_NEAR(s->densityMolPerL, polished, 4e-16 * polished);
    const double d = s->densityMolPerL;
    const double h = eos::enthalpy(table, d, t);
    EXPECT_EQ(s->pressureMPa, atm * mpaPerAtm);
    EXPECT_EQ(s->temperatureK, t);
    EXPECT_EQ(s->enthalpyJPerMol, h);
    EXPECT_EQ(s->internalEnergyJPerMol, h - 101.325 * atm / d);
    EXPECT_EQ(s->entropyJPerMolK, eos::entropy(table, d, t));
    EXPECT_EQ(s->isochoricHeatCapacityJPerMolK, eos::isochoricHeatCapacity(table, d, t));
    EXPECT_EQ(s->isobaricHeatCapacityJPerMolK, eos::isobaricHeatCapacity(table, d, t));
    EXPECT_EQ(s->soundSpeedMPerS, eos::soundSpeed(table, d, t));
    EXPECT_EQ(s->viscosityPaS, transport::viscosity(d, t) * 1e-7);
    EXPECT_EQ(s->thermalConductivityWPerMK, transport::thermalConductivity(table, d, t) * 0.1);
    EXPECT_EQ(s->dielectricConstant, transport::dielectricConstant(d));
  }
}

TEST(ApiStates, SaturatedStatesSitOnTheShiftedSaturationPressure) {
  const Model model = loadedModel(shippedFile);
  const coefficients::CoeffTable& table = coefficientsOf(model).table;
  const double t = 4.2;
  for (const auto& [phase, shift] :
       {std::pair{Saturated::liquid, 1e-5}, std::pair{Saturated::vapour, -1e-5}}) {
    const Result<State> s = saturatedAtTemperature(model, t, phase);
    ASSERT_TRUE(s) << s.error().message;
    const double atm = curves::saturationPressure(t) + shift;
    const double polished = models::polishedDensity(
        table, atm, t, phase::densityFromPressureTemperature(table, atm, t));
    EXPECT_NEAR(s->densityMolPerL, polished, 4e-16 * polished);
    EXPECT_EQ(s->pressureMPa, (mpaPerAtm * atm) / mpaPerAtm * mpaPerAtm);
    EXPECT_EQ(s->phase,
              phase == Saturated::liquid ? Phase::saturatedLiquid : Phase::saturatedVapour);
  }
  // By pressure: the saturation temperature of that pressure, solved to its last bits (the
  // console's solve stops at 1e-7), then the same completion.
  const Result<State> byPressure = saturatedAtPressure(model, 0.1, Saturated::vapour);
  ASSERT_TRUE(byPressure);
  const double tSat = curves::saturationTemperature(0.1 / mpaPerAtm).temperature;
  EXPECT_NEAR(byPressure->temperatureK, tSat, 1e-6);
  // Within the curve's own scatter (its sum cancels to about 1e-13).
  EXPECT_NEAR(mpaPerAtm * curves::saturationPressure(byPressure->temperatureK), 0.1, 1e-13 * 0.1);
  EXPECT_LT(byPressure->densityMolPerL, 17.399);
}

TEST(ApiStates, PhaseFollowsTheSaturationCurveAndTheCriticalPoint) {
  const Model model = loadedModel(shippedFile);
  const double criticalMPa = 2.2449 * mpaPerAtm;
  struct Case {
    double p, t;
    Phase phase;
  };
  for (const Case& c :
       {Case{0.1, 4.0, Phase::liquid}, Case{0.1, 4.5, Phase::vapour},
        Case{1.0, 5.0, Phase::liquid},  // compressed liquid above Pc
        Case{0.1, 5.2014, Phase::gas}, Case{0.1, 6.0, Phase::gas}, Case{0.1, 300.0, Phase::gas},
        Case{criticalMPa, 300.0, Phase::supercritical},
        Case{criticalMPa * (1.0 - 1e-9), 300.0, Phase::gas},
        Case{1.0, 5.2014, Phase::supercritical}}) {
    const Result<State> s = fromPressureTemperature(model, c.p, c.t);
    ASSERT_TRUE(s) << s.error().message;
    EXPECT_EQ(s->phase, c.phase) << c.p << " MPa " << c.t << " K: " << phaseName(s->phase) << " at "
                                 << s->densityMolPerL << " mol/L";
  }
  // Within 1e-5 MPa of the saturation pressure: the side of the curve names the phase, and the
  // state's own density entered with T is the same state, not a mixture.
  const double t = 2.10207;
  const double saturation = curves::saturationPressure(t) * mpaPerAtm;
  for (const double p : {saturation * (1.0 + 1e-7), saturation * (1.0 - 1e-7)}) {
    const Result<State> s = fromPressureTemperature(model, p, t);
    ASSERT_TRUE(s) << s.error().message;
    // Below the file's lambda temperature its liquid is superfluid.
    EXPECT_EQ(s->phase, p > saturation ? Phase::superfluid : Phase::vapour);
    const Result<State> back = fromDensityTemperature(model, s->densityMolPerL, t);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(back->phase, s->phase);
    EXPECT_NEAR(back->pressureMPa, p, 1e-9 * p);
  }
}

TEST(ApiErrors, SayWhyWithTheLimits) {
  const Model model = loadedModel(shippedFile);
  const coefficients::FluidConstants& c = coefficientsOf(model).constants;
  struct Case {
    const char* what;
    Result<State> result;
    ErrorKind kind;
    double lower, upper;  // NaN: not checked
  };
  const double meltingAt100 = curves::meltingTemperature(100.0 / mpaPerAtm);
  const std::vector<Case> cases{
      {"p above limit", fromPressureTemperature(model, 150.0, 300.0), ErrorKind::pressureOutOfRange,
       0.0, c.highestPressure},
      {"p zero", fromPressureTemperature(model, 0.0, 300.0), ErrorKind::pressureOutOfRange, 0.0,
       c.highestPressure},
      {"p NaN", fromPressureTemperature(model, nan, 300.0), ErrorKind::pressureOutOfRange, nan,
       nan},
      {"p infinite", fromPressureDensity(model, inf, 1.0), ErrorKind::pressureOutOfRange, nan, nan},
      {"T below", fromPressureTemperature(model, 0.1, 1.0), ErrorKind::temperatureOutOfRange,
       c.lowestTemperature, c.highestTemperature},
      {"T above", fromDensityTemperature(model, 1.0, 1600.0), ErrorKind::temperatureOutOfRange,
       c.lowestTemperature, c.highestTemperature},
      {"T NaN", fromPressureTemperature(model, 0.1, nan), ErrorKind::temperatureOutOfRange, nan,
       nan},
      {"solid", fromPressureTemperature(model, 100.0, 3.0), ErrorKind::solid, meltingAt100, nan},
      {"d zero", fromDensityTemperature(model, 0.0, 4.0), ErrorKind::nonPositiveDensity, nan, nan},
      {"d negative", fromPressureDensity(model, 1.0, -3.0), ErrorKind::nonPositiveDensity, nan,
       nan},
      {"d infinite", fromDensityTemperature(model, inf, 4.0), ErrorKind::nonPositiveDensity, nan,
       nan},
      {"sat T above", saturatedAtTemperature(model, 6.0, Saturated::liquid),
       ErrorKind::temperatureOutOfRange, c.lowestTemperature, c.highestSaturationTemperature},
      {"sat T NaN", saturatedAtTemperature(model, nan, Saturated::vapour),
       ErrorKind::temperatureOutOfRange, nan, nan},
      // Saturation by pressure reaches down to the saturation pressure of 2 K.
      {"sat p below", saturatedAtPressure(model, 0.001, Saturated::vapour),
       ErrorKind::pressureOutOfRange, *saturationPressure(model, c.lowestTemperature),
       *saturationPressure(model, c.highestSaturationTemperature)},
      {"sat p above", saturatedAtPressure(model, 0.3, Saturated::liquid),
       ErrorKind::pressureOutOfRange, *saturationPressure(model, c.lowestTemperature),
       *saturationPressure(model, c.highestSaturationTemperature)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_FALSE(k.result);
    const Error& e = k.result.error();
    EXPECT_EQ(e.kind, k.kind) << e.message;
    EXPECT_FALSE(e.message.empty());
    EXPECT_EQ(e.message.find('\n'), std::string::npos);
    if (!std::isnan(k.lower)) {
      EXPECT_EQ(e.lowerLimit, k.lower);
    }
    if (!std::isnan(k.upper)) {
      EXPECT_EQ(e.upperLimit, k.upper);
    }
  }
}

TEST(ApiMixtures, TwoPhaseDensitiesAreMixturesOnTheSaturationCurve) {
  const Model model = loadedModel(shippedFile);
  // At 4 K by density and temperature, and at 0.1 MPa (boiling at about 4.2 K) by pressure and
  // density: the lever rule between the saturated states of that temperature.
  const Result<State> byTemperature = fromDensityTemperature(model, 10.0, 4.0);
  ASSERT_TRUE(byTemperature) << byTemperature.error().message;
  EXPECT_EQ(byTemperature->phase, Phase::mixture);
  EXPECT_EQ(byTemperature->pressureMPa, curves::saturationPressure(4.0) * mpaPerAtm);
  const Result<State> byPressure = fromPressureDensity(model, 0.1, 10.0);
  ASSERT_TRUE(byPressure) << byPressure.error().message;
  EXPECT_EQ(byPressure->phase, Phase::mixture);
  EXPECT_EQ(byPressure->pressureMPa, 0.1);
  // At the saturation temperature of that pressure: the same as the saturated entry's.
  EXPECT_EQ(byPressure->temperatureK,
            saturatedAtPressure(model, 0.1, Saturated::liquid)->temperatureK);
  for (const State& s : {*byTemperature, *byPressure}) {
    EXPECT_EQ(s.densityMolPerL, 10.0);
    const Result<State> l = saturatedAtTemperature(model, s.temperatureK, Saturated::liquid);
    const Result<State> v = saturatedAtTemperature(model, s.temperatureK, Saturated::vapour);
    ASSERT_TRUE(l && v);
    const double x = s.quality;
    EXPECT_NEAR(1.0 / s.densityMolPerL, (1 - x) / l->densityMolPerL + x / v->densityMolPerL, 1e-14);
    EXPECT_NEAR(s.enthalpyJPerMol, (1 - x) * l->enthalpyJPerMol + x * v->enthalpyJPerMol, 1e-12);
    EXPECT_TRUE(std::isnan(s.isobaricHeatCapacityJPerMolK));
    EXPECT_TRUE(std::isnan(s.viscosityPaS));
    EXPECT_EQ(s.latentHeatJPerMol, v->enthalpyJPerMol - l->enthalpyJPerMol);
  }
  // The saturated states just outside the two-phase region are single-phase states.
  const Result<State> liquid = fromDensityTemperature(model, 40.0, 4.0);
  ASSERT_TRUE(liquid);
  EXPECT_EQ(liquid->phase, Phase::liquid);
}

TEST(ApiTables, FollowTheConsoleStepping) {
  const Model model = loadedModel(shippedFile);
  struct Case {
    double t0, t1, dt;
    std::size_t rows;
  };
  for (const Case& c : {Case{4.0, 5.0, 0.1, 11},       // the sum lands a little above 5
                        Case{10.0, 5.0, 1.0, 1},       // start above final: the first row
                        Case{4.0, 4.01, 0.01, 2},      // a table ends at its final value
                        Case{4.0, 4.009, 0.01, 1},     // and not after it
                        Case{10.0, 10.01, 0.001, 11},  // the sum of ten steps, at 10.01 itself
                        Case{4.0, 4.0, 0.0101, 1}}) {
    // Above the critical pressure: no saturated rows are inserted.
    const Result<Table> rows = isobar(model, 0.3, c.t0, c.t1, c.dt);
    ASSERT_TRUE(rows) << rows.error().message;
    ASSERT_EQ(rows->size(), c.rows) << c.t0 << ":" << c.t1 << ":" << c.dt;
    double t = c.t0;
    for (const Result<State>& row : *rows) {
      ASSERT_TRUE(row) << row.error().message;
      EXPECT_EQ(row->temperatureK, t);  // accumulated, not multiplied
      t += c.dt;
    }
  }
  const Result<Table> saturated = saturationTable(model, 2.2, 5.1, 0.1, Saturated::liquid);
  ASSERT_TRUE(saturated);
  EXPECT_EQ(saturated->size(), 30u);
  for (const Result<State>& row : *saturated) EXPECT_EQ(row->phase, Phase::saturatedLiquid);
}

TEST(ApiTables, RefuseUnboundedOrInvalidTables) {
  const Model model = loadedModel(shippedFile);
  for (const double dt : {0.0, -1.0, nan, inf, -inf}) {
    const Result<Table> a = isobar(model, 0.1, 4.0, 300.0, dt);
    const Result<Table> b = saturationTable(model, 2.2, 5.0, dt, Saturated::vapour);
    ASSERT_FALSE(a);
    ASSERT_FALSE(b);
    EXPECT_EQ(a.error().kind, ErrorKind::invalidTable);
    EXPECT_EQ(b.error().kind, ErrorKind::invalidTable);
  }
  // More than a million rows, and an increment too small to move the sum at all.
  for (const double dt : {1e-3, 1e-300}) {
    const Result<Table> t = isobar(model, 0.1, 2.0, 1500.0, dt);
    ASSERT_FALSE(t);
    EXPECT_EQ(t.error().kind, ErrorKind::invalidTable);
    EXPECT_EQ(t.error().upperLimit, static_cast<double>(maxTableRows));
  }
  // A NaN end is refused, not stepped towards; so is an isobar at no pressure.
  EXPECT_FALSE(isobar(model, 0.1, 300.0, nan, 10.0));
  EXPECT_FALSE(isobar(model, -0.1, 300.0, 310.0, 10.0));
}

// A table with an end outside the range gives the rows that exist, and an error row in place of
// each that does not: both ends of an isobar, of a saturation table and of an isotherm.
TEST(ApiTables, RowsOutsideTheRangeAreErrorRowsBesideTheComputedOnes) {
  const Model model = loadedModel(shippedFile);
  struct Case {
    const char* name;
    Result<Table> table;
    std::size_t rows;
    std::vector<std::size_t> failed;
    ErrorKind kind;
  };
  const Case cases[] = {
      {"hot isobar",
       isobar(model, 0.1, 1480.0, 1530.0, 10.0),
       6,
       {3, 4, 5},
       ErrorKind::temperatureOutOfRange},
      {"cold isobar",
       isobar(model, 0.1, 1.0, 3.0, 0.5),
       5,
       {0, 1},
       ErrorKind::temperatureOutOfRange},
      {"saturation table",
       saturationTable(model, 4.6, 5.4, 0.2, Saturated::liquid),
       5,
       {3, 4},
       ErrorKind::temperatureOutOfRange},
      {"isotherm",
       isotherm(model, 300.0, 80.0, 120.0, 10.0),
       5,
       {3, 4},
       ErrorKind::pressureOutOfRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.table) << c.table.error().message;
    ASSERT_EQ(c.table->size(), c.rows);
    for (std::size_t i = 0; i < c.rows; ++i) {
      const bool failed = std::find(c.failed.begin(), c.failed.end(), i) != c.failed.end();
      EXPECT_EQ((*c.table)[i].ok(), !failed) << "row " << i;
      if (failed && !(*c.table)[i].ok()) {
        EXPECT_EQ((*c.table)[i].error().kind, c.kind) << "row " << i;
      }
    }
  }
}

TEST(ApiModel, LoaderFailuresAreErrorValues) {
  const Result<Model> missing = Model::fromFile("/nonexistent/HELIUM.COF");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, ErrorKind::coefficientFile);
  EXPECT_EQ(missing.error().errorClass, 10);
  EXPECT_EQ(missing.error().errorCode, 1004);

  const std::filesystem::path bad =
      std::filesystem::temp_directory_path() / ("helium-api-bad-" + std::to_string(::getpid()));
  {
    std::ofstream out(bad);
    out << "1.5D+00\nnot a number\n";
  }
  const Result<Model> unreadable = Model::fromFile(bad);
  std::filesystem::remove(bad);
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error().kind, ErrorKind::coefficientFile);
  EXPECT_EQ(unreadable.error().errorClass, 14) << unreadable.error().message;
  EXPECT_EQ(unreadable.error().message.find('\n'), std::string::npos);
}

TEST(ApiModel, TwoModelsSideBySide) {
  const Model shipped = loadedModel(shippedFile);
  const Model ideal = loadedModel(idealGasFile);
  const Result<State> a = fromPressureTemperature(shipped, 10.0, 20.0);
  const Result<State> b = fromPressureTemperature(ideal, 10.0, 20.0);
  const Result<State> again = fromPressureTemperature(shipped, 10.0, 20.0);
  ASSERT_TRUE(a && b && again);
  EXPECT_NE(a->densityMolPerL, b->densityMolPerL);
  EXPECT_EQ(a->densityMolPerL, again->densityMolPerL);
  // Each model's own limits: the two files differ in the highest saturation pressure (the
  // shipped file's 0.2255 MPa is the saturation pressure of its highest saturation temperature,
  // 0.2255543 MPa, rounded down; the library's mixtures reach up to that pressure itself).
  const double highestSaturationTemperature =
      coefficientsOf(shipped).constants.highestSaturationTemperature;
  EXPECT_EQ(shipped.limits().highestSaturationPressureMPa,
            *saturationPressure(shipped, highestSaturationTemperature));
  EXPECT_GT(shipped.limits().highestSaturationPressureMPa,
            coefficientsOf(shipped).constants.highestSaturationPressure);
  EXPECT_EQ(ideal.limits().highestSaturationPressureMPa, 0.2270);
  const Result<State> idealSat = saturatedAtPressure(ideal, 0.2265, Saturated::vapour);
  EXPECT_TRUE(idealSat.ok() || idealSat.error().kind != ErrorKind::pressureOutOfRange);
  EXPECT_EQ(saturatedAtPressure(shipped, 0.2265, Saturated::vapour).error().kind,
            ErrorKind::pressureOutOfRange);
}

}  // namespace
}  // namespace helium
