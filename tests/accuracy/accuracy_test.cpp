// The shipped coefficient file measured through the program's own path on the check states,
// which the fit never saw, against the bounds every later change must keep.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "accuracy.hpp"
#include "coefficients/coefficients.hpp"
#include "constants/constants.hpp"
#include "eos/eos.hpp"
#include "helium/properties.hpp"
#include "model_accuracy.hpp"

namespace helium::accuracy {
namespace {

const std::filesystem::path dataDir = std::filesystem::path(HELIUM_SOURCE_DIR) / "data";

MeasurementInputs checkInputs() {
  return checkMeasurementInputs(dataDir, readTemperatureMap(dataDir / "temperature-map.csv"));
}

class ShippedFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    file_ = new coefficients::CoefficientFile(
        coefficients::loadCoefficientsFromPath(dataDir / "HELIUM.COF"));
    inputs_ = new MeasurementInputs(checkInputs());
  }
  static void TearDownTestSuite() {
    delete file_;
    delete inputs_;
  }
  static coefficients::CoefficientFile* file_;
  static MeasurementInputs* inputs_;
};
coefficients::CoefficientFile* ShippedFile::file_ = nullptr;
MeasurementInputs* ShippedFile::inputs_ = nullptr;

// Every bound holds, except the figures recorded as gaps, which must stay below their ceilings.
TEST_F(ShippedFile, MeetsEveryBoundOrItsRecordedCeilingOnTheCheckStates) {
  const Measurement m = measure(file_->table, *inputs_);
  const auto faults = boundViolations(
      m, withUnstableStateCeiling(withGapCeilings(shippedFileBounds(), shippedFileGaps())));
  for (const auto& fault : faults) ADD_FAILURE() << fault;
  if (!faults.empty()) std::cout << formatReport(m);
  // Every region of the program's range was measured.
  for (const Region r :
       {Region::LiquidBelow5p2, Region::VaporBelow5p2, Region::From5p2To15, Region::From15To100,
        Region::From100To1500, Region::SaturatedLiquid, Region::SaturatedVapor}) {
    EXPECT_GT(m.regions[static_cast<int>(r)].states, 20u) << regionName(r);
  }
  EXPECT_EQ(m.grid.states, 361u * 40u);
}

// A gap that a fit has closed must leave the list, so that its figure is held to the bound.
TEST_F(ShippedFile, RecordedGapsAreStillShortOfTheirBounds) {
  MeasurementInputs inputs = *inputs_;
  inputs.runGrid = false;
  const Measurement m = measure(file_->table, inputs);
  const Bounds bounds = shippedFileBounds();
  for (const BoundGap& gap : shippedFileGaps()) {
    const auto r = static_cast<int>(gap.region);
    const auto q = static_cast<int>(gap.quantity);
    const Summary s = summarize(m.regions[r].deviations[q]);
    const double figure = gap.maximum ? s.max : s.p95;
    const double bound = gap.maximum ? bounds.figures[r][q].max : bounds.figures[r][q].p95;
    EXPECT_GT(figure, bound) << regionName(gap.region) << " " << quantityName(gap.quantity)
                             << " now meets its bound: remove it from the gaps";
    EXPECT_LT(bound, gap.ceiling);
  }
}

// The shipped file is still unstable next to the critical point: once a fit is stable from
// 5.2 K up, the ceiling must go and the count be held to zero.
TEST_F(ShippedFile, UnstableStatesAreStillARecordedGap) {
  const StabilityScan s = scanStability(file_->table);
  EXPECT_GT(s.unstable, 0u) << "the shipped file is stable: remove its unstable-state ceiling";
  EXPECT_LE(static_cast<double>(s.unstable), shippedFileUnstableStateCeiling());
  // Above the boundary density the pressure falls while code 2, which cp and w use, stays
  // positive: the scan judges the composed pressure itself.
  EXPECT_GT(s.fallingPressure, s.slopeCodeFailures);
  EXPECT_GT(s.criticalTemperature, 5.2);
  EXPECT_GE(s.lowestUnstableTemperature, 5.2);
}

// A cubic equation of state P = rho R T (1 + B rho) + a rho^3 with the same a in every set
// has its critical point where 3 a = B^2 R T (at rho = -1/B), by the conditions dP/drho =
// d2P/drho2 = 0: unstable states below it, none above.
TEST(StabilityScan, FindsTheCriticalPointOfACubicEquationAndNoUnstableStateAboveIt) {
  constexpr double tc = 5.5;
  const double b = eos::secondVirialCoefficient(tc);
  const double a = b * b * constants::gasConstant * tc / 3.0;
  coefficients::CoeffTable table;
  for (int k = 1; k <= coefficients::setCount; ++k) coefficients::setCoefficientAt(table, 15, k, a);
  const StabilityScan s = scanStability(table);
  EXPECT_NEAR(s.criticalTemperature, tc, 1e-6);
  EXPECT_NEAR(s.criticalDensity, -1.0 / b, 0.01);
  EXPECT_NEAR(s.criticalPressure,
              eos::equationOfState(table, -1.0 / b, tc, eos::Pressure) * megapascalPerAtm, 1e-9);
  EXPECT_GT(s.unstable, 0u);
  EXPECT_EQ(s.lowestUnstableTemperature, 5.2);
  // Just above the critical point the slope at rho_c is still below the scan's margin.
  EXPECT_GE(s.highestUnstableTemperature, tc);
  EXPECT_LT(s.highestUnstableTemperature, tc + 0.005);
  EXPECT_EQ(s.isochoricFailures, 0u);
  // With twice the cubic term the critical point lies far below 5.2 K (not searched for):
  // nothing is unstable.
  coefficients::CoeffTable stiffer;
  for (int k = 1; k <= coefficients::setCount; ++k) {
    coefficients::setCoefficientAt(stiffer, 15, k, 2.0 * a);
  }
  const StabilityScan stable = scanStability(stiffer);
  EXPECT_EQ(stable.unstable, 0u) << stable.examples.front();
  EXPECT_GT(stable.states, 7000000u);
  EXPECT_TRUE(std::isnan(stable.criticalTemperature));
}

TEST_F(ShippedFile, SaturationConstantsMatchTheFittedEquation) {
  MeasurementInputs inputs = *inputs_;
  inputs.runGrid = false;
  const Measurement m = measure(file_->table, inputs);
  const auto& c = file_->constants;
  EXPECT_EQ(c.highestTemperature, 1500.0);
  EXPECT_EQ(c.lowestTemperature, 2.0);
  EXPECT_EQ(c.highestPressure, 100.0);
  EXPECT_GE(c.highestSaturationTemperature, 5.19);
  EXPECT_LE(c.highestSaturationTemperature, m.saturationScan.highestGoodTemperature);
  EXPECT_NEAR(c.highestSaturationPressure,
              highestSaturationPressureConstant(c.highestSaturationTemperature), 1e-12);
}

// The bounds must be able to fail: a slightly wrong set 3 breaks the high-temperature density
// figures, which the shipped file meets.
TEST_F(ShippedFile, BoundsCatchADisturbedCoefficient) {
  MeasurementInputs inputs = *inputs_;
  inputs.runGrid = false;
  const auto mentionsHighTemperatureDensity = [](const std::vector<std::string>& faults) {
    for (const auto& f : faults) {
      if (f.rfind("100-1500 K rho", 0) == 0) return true;
    }
    return false;
  };
  ASSERT_FALSE(mentionsHighTemperatureDensity(
      boundViolations(measure(file_->table, inputs), shippedFileBounds())));
  coefficients::CoeffTable disturbed = file_->table;
  const double a15 = coefficients::coefficientAt(disturbed, 15, 3);
  coefficients::setCoefficientAt(disturbed, 15, 3, a15 + 0.02 * std::abs(a15) + 1e-6);
  EXPECT_TRUE(mentionsHighTemperatureDensity(
      boundViolations(measure(disturbed, inputs), shippedFileBounds())));
}

// The reference model's column holds the same rows as the file's and reproduces its own tables:
// each value within what their ten digits' rounding allows (near the critical point cp moves by
// up to 1e-7 under the rounding of the pressure it is entered with), where the file is off by
// tenths of a percent or more. A column wired to the wrong model, entry or table column fails.
TEST_F(ShippedFile, ReferenceModelColumnIsWithinItsTablesRoundingWhereTheFileIsNot) {
  MeasurementInputs inputs = *inputs_;
  inputs.runGrid = false;
  const Result<Model> reference = Model::reference(dataDir / "HELIUM.COF");
  ASSERT_TRUE(reference) << reference.error().message;
  const Measurement r = measureModel(*reference, inputs);
  const Measurement f = measure(file_->table, inputs);
  // Not the tables' states extrapolated into He II: below the lambda line the reference model
  // gives superfluid helium only saturated, and refuses the liquid there.
  for (const Region region :
       {Region::LiquidBelow5p2, Region::VaporBelow5p2, Region::From5p2To15, Region::From15To100,
        Region::From100To1500, Region::SaturatedLiquid, Region::SaturatedVapor}) {
    SCOPED_TRACE(regionName(region));
    const RegionResult& ref = r.regions[static_cast<int>(region)];
    const RegionResult& file = f.regions[static_cast<int>(region)];
    EXPECT_EQ(ref.states, file.states);
    EXPECT_EQ(ref.solverFailures, 0u);
    EXPECT_EQ(ref.beyondRounding, 0u);
    EXPECT_GT(ref.largestRoundingShare, 0.0);
    EXPECT_LE(ref.largestRoundingShare, 1.0);
    double fileLargest = 0.0;
    for (std::size_t q = 0; q < quantityCount; ++q) {
      const auto quantity = static_cast<Quantity>(q);
      const Summary s = summarize(ref.deviations[q]);
      EXPECT_EQ(s.count, summarize(file.deviations[q]).count) << quantityName(quantity);
      EXPECT_LT(s.median, 1e-7) << quantityName(quantity);  // % (1e-9 relative)
      EXPECT_LT(s.max, quantity == Quantity::IsobaricHeatCapacity ? 1e-5 : 1e-6)
          << quantityName(quantity);
      fileLargest = std::max(fileLargest, summarize(file.deviations[q]).max);
    }
    EXPECT_GT(fileLargest, 0.1);
  }
  EXPECT_GE(r.saturationScan.highestGoodTemperature, 5.19);
}

TEST(Summary, MedianPercentileAndMaximum) {
  std::vector<double> values;
  for (int i = 100; i >= 1; --i) values.push_back(i);  // unsorted on purpose
  const Summary s = summarize(values);
  EXPECT_EQ(s.count, 100u);
  EXPECT_DOUBLE_EQ(s.median, 50.5);
  EXPECT_DOUBLE_EQ(s.p95, 95.0);
  EXPECT_DOUBLE_EQ(s.max, 100.0);
  EXPECT_DOUBLE_EQ(summarize({7.0}).p95, 7.0);
  EXPECT_EQ(summarize({}).count, 0u);
}

TEST(TemperatureMap, InterpolatesHoldsBelowAndVanishesAbove) {
  const TemperatureMap map{{2.0, 3.0, 10.0}, {1e-3, 3e-3, 0.0}};
  EXPECT_DOUBLE_EQ(temperatureOffset(map, 1.5), 1e-3);
  EXPECT_DOUBLE_EQ(temperatureOffset(map, 2.5), 2e-3);
  EXPECT_DOUBLE_EQ(temperatureOffset(map, 6.5), 1.5e-3);
  EXPECT_DOUBLE_EQ(temperatureOffset(map, 11.0), 0.0);
  // The program temperature of a reference temperature satisfies T_p = T_r + delta(T_p).
  for (const double tr : {1.9, 2.4, 2.9995, 7.0, 20.0}) {
    const double tp = programTemperature(map, tr);
    EXPECT_NEAR(tp - temperatureOffset(map, tp), tr, 1e-12) << tr;
  }
}

TEST(TemperatureMap, ShippedMapIsMonotoneAboveTheCriticalPointAndEndsAtZero) {
  const TemperatureMap map = readTemperatureMap(dataDir / "temperature-map.csv");
  ASSERT_GE(map.programTemperature.size(), 2u);
  EXPECT_DOUBLE_EQ(map.programTemperature.front(), 2.0);
  EXPECT_DOUBLE_EQ(map.offset.back(), 0.0);
  for (std::size_t i = 1; i < map.offset.size(); ++i) {
    if (map.programTemperature[i - 1] >= 5.2014) {
      EXPECT_LE(map.offset[i], map.offset[i - 1]) << map.programTemperature[i];
    }
  }
  // Equal vapour pressures: about 0.65 mK at 4.2 K and 10-11 mK near 5.19 K.
  EXPECT_NEAR(temperatureOffset(map, 4.2) * 1e3, 0.65, 0.1);
  EXPECT_NEAR(temperatureOffset(map, 5.19) * 1e3, 10.4, 0.6);
}

TEST(ReferenceTables, MalformedRowsAreReportedWithTheirLine) {
  const auto path = std::filesystem::temp_directory_path() / "helium-accuracy-bad.csv";
  {
    std::ofstream out(path);
    out << "T_program_K,delta_mK\n2.0,0.7\n2.1,x\n";
  }
  try {
    readTemperatureMap(path);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(":3:"), std::string::npos) << e.what();
  }
  std::filesystem::remove(path);
  EXPECT_THROW(readReferenceStates(dataDir / "no-such-table.csv"), std::runtime_error);
}

}  // namespace
}  // namespace helium::accuracy
