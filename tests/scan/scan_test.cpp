// The library over grids of every entry: no success that is not a possible state, and every
// (p, T) state given back by (p, rho) and (rho, T) to 1e-9. The attack's report: its counts add
// up, do not follow the threads, and a broken entry is counted where it belongs.

#include "scan.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/fixtures.hpp"

namespace helium::scan {
namespace {

TEST(ScanOfTheShippedFile, FindsNoImpossibleStateOnTheStandardGrids) {
  const Result<Model> model = Model::fromFile(test_support::shippedCoefficientPath);
  // The assertion stops the test here, since the model is dereferenced below and exists only on
  // success.
  ASSERT_TRUE(model) << model.error().message;
  ScanRules rules;
  // A state computed from one pair of inputs must come back from the other pairs within this
  // tolerance, or the scan counts a fault.
  rules.returnTolerance = 1e-9;
  // Each grid is taken by value, so the counts can be changed for this run alone.
  for (Grid grid : standardGrids()) {
#ifdef HELIUM_SCAN_THINNED
    // The added 1 keeps a count smaller than the divisor from becoming an empty axis.
    grid.first.count = grid.first.count / HELIUM_SCAN_THINNED + 1;
    grid.second.count = grid.second.count / HELIUM_SCAN_THINNED + 1;
#endif
    const ScanReport report = scanGrid(*model, grid.entry, grid.first, grid.second, rules, 2);
    EXPECT_EQ(report.faultCount(), 0u) << formatScanReport(report);
    // Without this bound, an entry that refused every state would pass with no faults; more than a
    // fifth of the states must succeed.
    EXPECT_GT(report.successes, report.states / 5) << entryName(grid.entry);
  }
}

TEST(FaultsOfState, NameEveryQuantityThatNoFluidHas) {
  State good;
  good.pressureMPa = 0.1;
  good.temperatureK = 300.0;
  good.densityMolPerL = 0.04;
  good.isochoricHeatCapacityJPerMolK = 12.5;
  good.isobaricHeatCapacityJPerMolK = 20.8;
  good.soundSpeedMPerS = 1020.0;
  good.viscosityPaS = 2e-5;
  good.thermalConductivityWPerMK = 0.15;
  good.dielectricConstant = 1.00006;
  good.internalEnergyJPerMol = -40.0;  // energies may be negative
  // The unchanged state must have no fault, so that the one fault found in each case below comes
  // from the field that case changes.
  EXPECT_TRUE(faultsOfState(good).empty());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    // A pointer to member lets one loop overwrite a different field of the copy in each case.
    double State::*field;
    double value;
    std::string fault;
  };
  // Zero counts as not positive, and a NaN must be named once as NaN, not also as not positive.
  // The product 3e152 * inf is simply infinity.
  for (const Case& c :
       std::vector<Case>{{&State::pressureMPa, -53696.0, "pressure not positive"},
                         {&State::isobaricHeatCapacityJPerMolK, -3200.0, "cp not positive"},
                         {&State::soundSpeedMPerS, nan, "sound speed NaN"},
                         {&State::entropyJPerMolK, inf, "entropy infinite"},
                         {&State::viscosityPaS, 3e152 * inf, "viscosity infinite"},
                         {&State::isochoricHeatCapacityJPerMolK, 0.0, "cv not positive"}}) {
    State s = good;
    s.*c.field = c.value;
    const std::vector<std::string> faults = faultsOfState(s);
    // An assertion, because front() on an empty list is undefined.
    ASSERT_EQ(faults.size(), 1u) << c.fault;
    EXPECT_EQ(faults.front(), c.fault);
  }
}

// Adds the four ways an attempt can end. Equality with the attempts shows that none was lost or
// counted twice.
std::size_t outcomes(const PairOutcomes& p) {
  return p.right + p.impossible.count() + p.wrong.count() + p.refused.count();
}

TEST(Attack, CountsEveryAttemptOnceWhateverTheThreads) {
  const Result<Model> model = Model::fromFile(test_support::shippedCoefficientPath);
  ASSERT_TRUE(model) << model.error().message;
  AttackOptions options;
  options.states = 300;
  options.mixtures = 60;
  options.seed = 7;
  const AttackReport one = attack(*model, options);
  options.threads = 3;
  const AttackReport three = attack(*model, options);
  EXPECT_EQ(one.states, 300u);
  EXPECT_EQ(one.mixtures, 60u);
  ASSERT_EQ(one.pairs.size(), attackPairs().size());
  for (std::size_t k = 0; k < one.pairs.size(); ++k) {
    const PairOutcomes& p = one.pairs[k];
    SCOPED_TRACE(p.pair);
    EXPECT_EQ(p.attempts, attackPairs()[k].usesQuality ? 60u : 360u);
    EXPECT_EQ(outcomes(p), p.attempts);
    // Below the inversion temperature, where the draws crowd, (T, h) gives the least dense of
    // two states for one in eight of them: those are documented answers, not right ones.
    const std::size_t twoValued = p.pair == "(T, h)" ? p.wrong.documentedCount() : 0;
    EXPECT_GT(p.right + twoValued, p.attempts * 9 / 10);
    EXPECT_LE(p.wrong.examples.size(), p.wrong.undocumented);
    const PairOutcomes& q = three.pairs[k];
    EXPECT_EQ(q.right, p.right);
    EXPECT_EQ(q.impossible.count(), p.impossible.count());
    EXPECT_EQ(q.wrong.examples, p.wrong.examples);
    EXPECT_EQ(q.refused.examples, p.refused.examples);
  }
  EXPECT_EQ(formatAttackReport(three), formatAttackReport(one));
}

// Broken entries in place of the pairs: a state of another temperature is a wrong answer, a
// state whose columns are not its own an impossible success, an error a refusal.
TEST(Attack, CountsABrokenEntryWhereItBelongs) {
  const Result<Model> model = Model::fromFile(test_support::shippedCoefficientPath);
  ASSERT_TRUE(model) << model.error().message;
  const auto pT = [](const State& s) { return std::pair{s.pressureMPa, s.temperatureK}; };
  const std::vector<AttackPair> broken{
      {"warmer", false, pT,
       [](const Model& m, double p, double t) {
         // At 300 K the shift is 0.0003 K. The answer is a consistent state, just not the one
         // asked for, so it belongs under wrong.
         return fromPressureTemperature(m, p, t * (1.0 + 1e-6));
       }},
      {"relabelled", false, pT,
       [](const Model& m, double p, double t) {
         Result<State> s = fromPressureTemperature(m, p, t);
         if (!s) return s;
         State warmer = *s;
         // Only the temperature column moves, so the other columns no longer fit it and the state
         // contradicts itself.
         warmer.temperatureK *= 1.0 + 1e-6;
         return Result<State>(warmer);
       }},
      {"refusing", false, pT, [](const Model&, double, double) { return Result<State>(Error{}); }},
  };
  AttackOptions options;
  options.states = 200;
  const AttackReport report = attack(*model, options, broken);
  ASSERT_EQ(report.pairs.size(), 3u);
  const PairOutcomes &warmer = report.pairs[0], &relabelled = report.pairs[1],
                     &refusing = report.pairs[2];
  for (const PairOutcomes& p : report.pairs) {
    EXPECT_EQ(p.attempts, 200u);
    EXPECT_EQ(p.right, 0u) << p.pair;
    EXPECT_EQ(outcomes(p), p.attempts) << p.pair;
  }
  // A step of 1e-6 K per K may cross into the solid at the melting curve: refused.
  EXPECT_GT(warmer.wrong.undocumented, 150u);
  EXPECT_EQ(warmer.impossible.count(), 0u);
  // With none right and none impossible, the 200 attempts must split between these two.
  EXPECT_EQ(warmer.wrong.count() + warmer.refused.count(), 200u);
  EXPECT_NE(warmer.wrong.examples.front().find("another temperature"), std::string::npos)
      << warmer.wrong.examples.front();
  EXPECT_EQ(relabelled.impossible.undocumented, 200u);
  EXPECT_EQ(refusing.refused.count(), 200u);
  // Some refusals may count as documented, so the undocumented part has a lower bound, not an
  // exact value.
  EXPECT_GT(refusing.refused.undocumented, 150u);
  // The 200 stands for the relabelled states; the kinds left out of the sum are zero for their
  // entry.
  EXPECT_EQ(report.undocumentedCount(), warmer.wrong.undocumented + warmer.refused.undocumented +
                                            200u + refusing.refused.undocumented);
}

// The draws go where users are: an entry that refuses only states within 1e-6 of the saturation
// pressure, or only mixtures within 1e-10 of either end, is caught for its share of them (about
// 15 % x 6/11 of the states, 2/7 of the mixtures), which a draw over the whole range would miss.
TEST(Attack, DrawsNextToTheCurveAndTheMixturesEnds) {
  const Result<Model> model = Model::reference(test_support::shippedCoefficientPath);
  ASSERT_TRUE(model) << model.error().message;
  const auto pT = [](const State& s) { return std::pair{s.pressureMPa, s.temperatureK}; };
  const auto Tx = [](const State& s) { return std::pair{s.temperatureK, s.quality}; };
  const std::vector<AttackPair> picky{
      {"next to the curve", false, pT,
       [](const Model& m, double p, double t) {
         const Result<double> ps = saturationPressure(m, t);
         if (ps && std::abs(p / *ps - 1.0) < 1e-6) return Result<State>(Error{});
         return fromPressureTemperature(m, p, t);
       }},
      {"at the ends", true, Tx,
       [](const Model& m, double t, double x) {
         if (x < 1e-10 || x > 1.0 - 1e-10) return Result<State>(Error{});
         return fromTemperatureQuality(m, t, x);
       }},
  };
  AttackOptions options;
  options.states = 2000;
  options.mixtures = 700;
  const AttackReport report = attack(*model, options, picky);
  EXPECT_EQ(report.refusedStates, 0u) << report.refusedExamples.front();
  const PairOutcomes &curve = report.pairs[0], &ends = report.pairs[1];
  // Every mixture lies on the curve itself; of the states about 160.
  EXPECT_GT(curve.refused.undocumented, 700u + 100u);
  EXPECT_LT(curve.refused.undocumented, 700u + 300u);
  EXPECT_GT(ends.refused.undocumented, 150u);
  EXPECT_LT(ends.refused.undocumented, 250u);
}

// The attack on both models finds nothing the library does not document, a refused state that
// exists among it (a smaller sample under the sanitizers).
TEST(Attack, FindsNothingUndocumentedOnEitherModel) {
#ifdef HELIUM_SCAN_THINNED
  constexpr std::size_t states = 2000, mixtures = 700;
#else
  constexpr std::size_t states = 20000, mixtures = 7000;
#endif
  for (const ModelKind kind : {ModelKind::file, ModelKind::reference}) {
    const Result<Model> model = Model::ofKind(kind, test_support::shippedCoefficientPath);
    ASSERT_TRUE(model) << model.error().message;
    AttackOptions options;
    options.states = states;
    options.mixtures = mixtures;
    options.threads = 2;
    const AttackReport report = attack(*model, options);
    EXPECT_EQ(report.states, states);
    EXPECT_EQ(report.mixtures, mixtures);
    EXPECT_EQ(report.undocumentedCount(), 0u) << formatAttackReport(report);
  }
}

}  // namespace
}  // namespace helium::scan
