// The interface's tables as the front ends use them: each pair's entry takes the inputs its row
// names (a state's own columns come back through it), its id and inputs find it, and the column
// table's mixture flag is what a mixture state really holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <string_view>

#include "helium/columns.hpp"
#include "helium/pairs.hpp"
#include "helium/properties.hpp"
#include "support/fixtures.hpp"

namespace helium {
namespace {

const Model& fileModel() {
  static const Model model = *Model::fromFile(test_support::shippedCoefficientPath);
  return model;
}

double inputOf(const State& s, Input input) {
  return s.*inputQuantityOf(input).member;
}

// A wrongly wired row (another entry, or its inputs the other way round) gives another state.
TEST(PairTable, EachTwoInputEntryGivesBackTheStateOfItsOwnInputs) {
  const Model& model = fileModel();
  // A liquid, a dense supercritical state, a gas, and mixtures for the quality pairs.
  const State single[] = {*fromPressureTemperature(model, 0.5, 3.0),
                          *fromPressureTemperature(model, 10.0, 40.0),
                          *fromPressureTemperature(model, 0.1, 300.0)};
  const State mixtures[] = {*fromTemperatureQuality(model, 4.0, 0.3),
                            *fromTemperatureQuality(model, 2.5, 0.8)};
  for (const Pair& pair : pairs) {
    if (pair.saturation()) continue;
    const bool quality = pair.first == Input::quality || pair.second == Input::quality;
    for (const State& from : quality ? std::span<const State>(mixtures) : single) {
      const Result<State> back = pair.entry(model, inputOf(from, pair.first),
                                            inputOf(from, *pair.second), Saturated::liquid);
      ASSERT_TRUE(back) << pair.id << ": " << back.error().message;
      for (const Input input : {pair.first, *pair.second}) {
        EXPECT_NEAR(inputOf(*back, input), inputOf(from, input),
                    1e-9 * std::max(1.0, std::abs(inputOf(from, input))))
            << pair.id << " gives back another " << inputQuantityOf(input).name;
      }
      // (T, h) gives the least dense of the states with its inputs: the liquid's enthalpy at
      // 3 K is also a mixture's.
      if (std::string_view(pair.id) == "Th" && back->densityMolPerL < from.densityMolPerL) {
        continue;
      }
      EXPECT_EQ(back->phase, from.phase) << pair.id;
      EXPECT_NEAR(back->temperatureK / from.temperatureK, 1.0, 1e-9) << pair.id;
      EXPECT_NEAR(back->densityMolPerL / from.densityMolPerL, 1.0, 1e-8) << pair.id;
    }
  }
}

TEST(PairTable, SaturationEntriesTakeTheirInputAndSide) {
  const Model& model = fileModel();
  for (const Pair& pair : pairs) {
    if (!pair.saturation()) continue;
    const double given = pair.first == Input::temperature ? 4.0 : 0.05;
    for (const auto& [side, phase] : {std::pair{Saturated::liquid, Phase::saturatedLiquid},
                                      std::pair{Saturated::vapour, Phase::saturatedVapour}}) {
      const Result<State> s = pair.entry(model, given, std::nan(""), side);
      ASSERT_TRUE(s) << pair.id << ": " << s.error().message;
      EXPECT_EQ(s->phase, phase) << pair.id;
      EXPECT_NEAR(inputOf(*s, pair.first) / given, 1.0, 1e-4) << pair.id;
    }
  }
}

TEST(PairTable, PairsAreFoundByIdAndByInputs) {
  std::set<std::string> ids;
  for (const Pair& pair : pairs) {
    EXPECT_TRUE(ids.insert(pair.id).second) << "two pairs named " << pair.id;
    EXPECT_EQ(pairNamed(pair.id), &pair);
    if (pair.saturation()) continue;
    EXPECT_EQ(pairOf(pair.first, *pair.second), &pair) << pair.id;
    EXPECT_EQ(pairOf(*pair.second, pair.first), &pair) << pair.id;
  }
  // The page's and the Python module's ids, in any case.
  ASSERT_NE(pairNamed("pT"), nullptr);
  EXPECT_EQ(pairNamed("PT"), pairNamed("pT"));
  EXPECT_EQ(pairNamed("SATT"), pairNamed("satT"));
  EXPECT_EQ(pairNamed("satT")->first, Input::temperature);
  EXPECT_EQ(pairNamed("pTx"), nullptr);
  EXPECT_EQ(pairNamed(""), nullptr);
  // No entry takes these.
  EXPECT_EQ(pairOf(Input::pressure, Input::pressure), nullptr);
  EXPECT_EQ(pairOf(Input::temperature, Input::internalEnergy), nullptr);
  EXPECT_EQ(pairOf(Input::density, Input::quality), nullptr);
}

TEST(InputTable, IsIndexedByInputAndNamesAColumnOfTheSameQuantity) {
  for (const InputQuantity& q : inputQuantities) {
    EXPECT_EQ(&inputQuantityOf(q.input), &q) << q.name;
    const std::size_t column = columnOf(q.member);
    ASSERT_LT(column, columnCount) << q.name;
    EXPECT_EQ(columns[column].quantity, q.quantity) << q.name;
  }
}

// The flag against the states themselves: a mixture has a number exactly where it says.
TEST(ColumnTable, AMixtureHasAValueExactlyWhereItsFlagSays) {
  const Model& file = fileModel();
  const Model reference = *Model::reference(test_support::shippedCoefficientPath);
  for (const Model* model : {&file, &reference}) {
    for (const Result<State>& mixture :
         {fromTemperatureQuality(*model, 3.5, 0.4), fromPressureQuality(*model, 0.1, 0.6),
          fromPressureEnthalpy(*model, 0.1, 40.0)}) {
      ASSERT_TRUE(mixture) << mixture.error().message;
      ASSERT_EQ(mixture->phase, Phase::mixture);
      for (const Column& c : columns) {
        EXPECT_EQ(std::isfinite(mixture.value().*c.member), c.givenForMixture) << c.name;
      }
    }
  }
  // A single phase has every column but those of a mixture only and of saturated superfluid
  // helium only.
  const State gas = *fromPressureTemperature(file, 0.1, 300.0);
  for (const Column& c : columns) {
    const bool mixtureOnly = c.member == &State::quality || c.member == &State::latentHeatJPerMol ||
                             c.member == &State::surfaceTensionNPerM;
    const bool superfluidOnly = c.member == &State::superfluidFraction ||
                                c.member == &State::secondSoundMPerS ||
                                c.member == &State::saturationHeatCapacityJPerMolK;
    EXPECT_EQ(std::isfinite(gas.*c.member), !mixtureOnly && !superfluidOnly) << c.name;
  }
}

TEST(ColumnTable, HoldsEachNumberOfAStateOnceUnderItsOwnNames) {
  std::set<std::string> names, keys;
  for (std::size_t i = 0; i < columnCount; ++i) {
    EXPECT_EQ(columnOf(columns[i].member), i) << columns[i].name << " is held twice";
    EXPECT_TRUE(names.insert(columns[i].name).second) << columns[i].name;
    EXPECT_TRUE(keys.insert(columns[i].key).second) << columns[i].key;
  }
  EXPECT_EQ(columnOf(nullptr), columnCount);
}

}  // namespace
}  // namespace helium
