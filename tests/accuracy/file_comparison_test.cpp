// The comparison that decides whether a refit is the shipped fit: it must accept the shipped
// file itself and reject a file whose dominant coefficient of any set moved in its sixth digit.

#include "file_comparison.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "eos/eos.hpp"
#include "eos/parts.hpp"

namespace helium::accuracy {
namespace {

// A candidate coefficient file is compared with the shipped one over the check states, and the
// resulting faults and largest differences are examined. The suite loads the shipped file and the
// measurement inputs once; tests copy the file before altering it and pass the copy to
// compareWithShipped. Unchanged input must give exact zeros, while a small shift in an influential
// coefficient or a constant must give a fault. A separate test covers the named figures taken from
// a measurement.
const std::filesystem::path dataDir = std::filesystem::path(HELIUM_SOURCE_DIR) / "data";

class FileComparisonOfShippedFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    shipped_ = new coefficients::CoefficientFile(
        coefficients::loadCoefficientsFromPath(dataDir / "HELIUM.COF"));
    inputs_ = new MeasurementInputs(
        checkMeasurementInputs(dataDir, readTemperatureMap(dataDir / "temperature-map.csv")));
  }
  static void TearDownTestSuite() {
    delete shipped_;
    delete inputs_;
  }
  // The shipped file misses some of the plain bounds, so the recorded ceilings are applied to them
  // before the comparison.
  static FileComparison compareWithShipped(const coefficients::CoefficientFile& candidate) {
    return compareCoefficientFiles(
        candidate, *shipped_, *inputs_,
        withUnstableStateCeiling(withGapCeilings(shippedFileBounds(), shippedFileGaps())));
  }
  // Shared by the whole suite and not const, so a test that changed the file in place would alter
  // the reference for later tests.
  static coefficients::CoefficientFile* shipped_;
  static MeasurementInputs* inputs_;
};
coefficients::CoefficientFile* FileComparisonOfShippedFile::shipped_ = nullptr;
MeasurementInputs* FileComparisonOfShippedFile::inputs_ = nullptr;

// The term of set k (1..3) with the largest |a_j rho^n T^m (exp(gamma rho^2))| over the check
// states where that set applies: below 15 K for sets 1 and 2 (set 2 above the anchor density
// only), above 10 K for set 3.
int dominantTerm(const coefficients::CoeffTable& table, int k,
                 const std::vector<ReferenceState>& states) {
  const auto& set = table.sets[k - 1];
  int best = 0;
  double largest = 0.0;
  for (const auto& s : states) {
    // The ranges overlap: a state at 12 K with density 20 counts for all three sets, but with
    // density 10 only for sets 1 and 3.
    const bool applies =
        k == 3 ? s.temperature > 10.0 : s.temperature < 15.0 && (k == 1 || s.density > 17.3987);
    if (!applies) continue;
    for (int i = 0; i < coefficients::termCount; ++i) {
      const auto& term = eos::terms[i];
      double size =
          std::abs(set.a[i]) * std::pow(s.density, term.n) * std::pow(s.temperature, term.m);
      if (term.damped) size *= std::exp(set.gamma * s.density * s.density);
      if (size > largest) {
        largest = size;
        // Terms are numbered from 1, which leaves 0 to mean that no state gave a nonzero term; the
        // caller asserts against it.
        best = i + 1;
      }
    }
  }
  return best;
}

TEST_F(FileComparisonOfShippedFile, AcceptsTheFileItselfWithNoDifference) {
  const FileComparison c = compareWithShipped(*shipped_);
  for (const auto& fault : c.faults) ADD_FAILURE() << fault;
  // Each saturation entry counts twice, once for the liquid and once for the vapour.
  EXPECT_EQ(c.statesCompared, inputs_->states.size() + 2 * inputs_->saturation.size());
  for (const auto* d : {&c.coefficient, &c.density, &c.heatCapacity, &c.soundSpeed, &c.enthalpy,
                        &c.internalEnergy, &c.figure}) {
    // Exact equality is meant: identical coefficients at identical states go through the same
    // arithmetic, so no rounding difference can arise.
    EXPECT_EQ(d->value, 0.0) << d->where;
  }
}

TEST_F(FileComparisonOfShippedFile, RejectsTheDominantCoefficientOfEachSetMovedInItsSixthDigit) {
  for (int k = 1; k <= coefficients::setCount; ++k) {
    const int j = dominantTerm(shipped_->table, k, inputs_->states);
    ASSERT_GT(j, 0);
    coefficients::CoefficientFile moved = *shipped_;
    const double a = coefficients::coefficientAt(moved.table, j, k);
    // For a = 0.0123456 the floored logarithm is -2, so the step is 10^-7, one unit in the place
    // of the final 6.
    const double unitOfSixthDigit = std::pow(10.0, std::floor(std::log10(std::abs(a))) - 5.0);
    coefficients::setCoefficientAt(moved.table, j, k, a + unitOfSixthDigit);
    const FileComparison c = compareWithShipped(moved);
    EXPECT_FALSE(c.faults.empty()) << "set " << k << ", term " << j << "\n" << formatComparison(c);
  }
}

TEST_F(FileComparisonOfShippedFile, RejectsOtherFluidConstants) {
  coefficients::CoefficientFile other = *shipped_;
  // The coefficients stay equal, so this must be the only fault, reported against the record that
  // holds the constants.
  other.constants.highestSaturationPressure += 1e-4;
  const FileComparison c = compareWithShipped(other);
  ASSERT_EQ(c.faults.size(), 1u);
  EXPECT_NE(c.faults.front().find("record 82"), std::string::npos);
}

TEST(FiguresOfMeasurement, NameEachFigureOnceInTheSameOrder) {
  Measurement m;
  // The largest value sits in the middle, so a maximum taken from the last unsorted element would
  // give 0.2 and fail below.
  m.regions[0].deviations[0] = {0.1, 0.3, 0.2};
  m.grid.wrongSide = 4;
  const auto figures = figuresOf(m);
  // An empty measurement must yield the same names in the same order, so that two lists can be
  // paired by index.
  const auto again = figuresOf(Measurement{});
  ASSERT_EQ(figures.size(), again.size());
  std::set<std::string> names;
  for (std::size_t i = 0; i < figures.size(); ++i) {
    EXPECT_EQ(figures[i].name, again[i].name);
    EXPECT_TRUE(names.insert(figures[i].name).second) << figures[i].name;
  }
  const auto value = [&](const std::string& name) {
    for (const auto& f : figures) {
      if (f.name == name) return f.value;
    }
    // Neither expected value is negative, so a missing name fails the comparison instead of
    // passing as zero.
    return -1.0;
  };
  EXPECT_EQ(value(std::string(regionName(Region::LiquidBelow5p2)) + " rho max"), 0.3);
  EXPECT_EQ(value("grid states on the wrong side"), 4.0);
}

}  // namespace
}  // namespace helium::accuracy
