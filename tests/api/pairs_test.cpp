// The entries from caloric pairs and qualities: every (p, T) state of a grid comes back through
// (p, h), (p, s), (p, e), (rho, e) and (h, s), and through (T, h), (T, s), (rho, h), (rho, s)
// or to the first state of their line with the same inputs; mixtures obey the lever rule and meet
// the saturated entries at their ends; the states just outside the dome are single-phase and
// continuous with it; each new error kind says why with its limits.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "api_support.hpp"
#include "curves/saturation.hpp"
#include "drivers/drivers.hpp"
#include "scan.hpp"

namespace helium {
namespace {

using testing::loadedModel;
using testing::shippedFile;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The grid states whose round trips are not expected to return are helium-scan's documented
// regions (scan::notSingleValuedStates(), each with its reason): a round trip that does not
// return is let pass only where one of them applies, and counted.

TEST(CaloricPairs, EveryGridStateComesBackThroughEachPair) {
  const Model model = loadedModel(shippedFile);
  using Entry = std::function<Result<State>(const State&)>;
  const std::vector<std::pair<std::string, Entry>> pairs{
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
  constexpr int pressures = 36, temperatures = 48;
  int states = 0, skipped = 0;
  double worst = 0.0;
  for (int i = 0; i < pressures; ++i) {
    const double p = 0.001 * std::pow(1e5, i / (pressures - 1.0));
    for (int j = 0; j < temperatures; ++j) {
      const double t = 2.0 * std::pow(750.0, j / (temperatures - 1.0));
      const Result<State> s = fromPressureTemperature(model, p, t);
      if (!s) continue;  // solid, or unstable
      ++states;
      for (const auto& [name, entry] : pairs) {
        const Result<State> back = entry(*s);
        const bool returned =
            back && back->phase == s->phase && std::abs(back->temperatureK / t - 1.0) <= 1e-9;
        if (!returned && scan::notSingleValuedReason(model, p, t, name) != nullptr) {
          ++skipped;
          continue;
        }
        SCOPED_TRACE(name + " from " + std::to_string(p) + " MPa, " + std::to_string(t) + " K");
        if (!back) {
          ADD_FAILURE() << back.error().message;
          continue;
        }
        EXPECT_EQ(back->phase, s->phase) << phaseName(back->phase);
        EXPECT_NEAR(back->temperatureK, t, 1e-9 * t);
        worst = std::max(worst, std::abs(back->temperatureK / t - 1.0));
      }
    }
  }
  EXPECT_GT(states, pressures * temperatures * 9 / 10);
  EXPECT_LT(skipped, states / 25);
  std::printf("largest |T back / T - 1| over %d states (%d round trips skipped): %.3g\n", states,
              skipped, worst);
}

// The pairs along an isotherm, (T, h) and (T, s), and along an isochore, (rho, h) and (rho, s):
// each (p, T) state of the grid comes back, or where the line holds more than one state with
// the value, the one given has the same inputs and is the first of the line's walk (the least
// dense on the isotherm, the coldest on the isochore). States next to the coefficient file's
// curve, within its 1e-4 atm coexistence shift, are left to the attack (helium-scan documents
// them there).
TEST(LinePairs, GridStatesComeBackOrTheFirstStateOfTheLineWithTheirInputs) {
  struct LinePair {
    const char* name;
    Result<State> (*entry)(const Model&, double, double);
    double State::*fixed;
    double State::*value;
    bool isotherm;
  };
  const LinePair linePairs[] = {
      {"(T, h)", &fromTemperatureEnthalpy, &State::temperatureK, &State::enthalpyJPerMol, true},
      {"(T, s)", &fromTemperatureEntropy, &State::temperatureK, &State::entropyJPerMolK, true},
      {"(rho, h)", &fromDensityEnthalpy, &State::densityMolPerL, &State::enthalpyJPerMol, false},
      {"(rho, s)", &fromDensityEntropy, &State::densityMolPerL, &State::entropyJPerMolK, false},
  };
  for (const Model& model : {loadedModel(shippedFile), *Model::reference(shippedFile)}) {
    SCOPED_TRACE(model.isReference() ? "reference" : "file");
    constexpr int pressures = 24, temperatures = 32;
    int states = 0, returned = 0, firstOfLine = 0;
    for (int i = 0; i < pressures; ++i) {
      const double p = 0.001 * std::pow(1e5, i / (pressures - 1.0));
      for (int j = 0; j < temperatures; ++j) {
        const double t = 2.0 * std::pow(750.0, j / (temperatures - 1.0));
        const Result<State> s = fromPressureTemperature(model, p, t);
        if (!s) continue;
        const Result<double> ps = saturationPressure(model, t);
        if (!model.isReference() && ps && std::abs(p - *ps) <= 1e-4 * 0.101325) continue;
        ++states;
        for (const LinePair& pair : linePairs) {
          SCOPED_TRACE(std::string(pair.name) + " from " + std::to_string(p) + " MPa, " +
                       std::to_string(t) + " K");
          const Result<State> back = pair.entry(model, (*s).*pair.fixed, (*s).*pair.value);
          ASSERT_TRUE(back) << back.error().message;
          const double scale = std::max(std::abs((*s).*pair.value), 8.314 * t);
          EXPECT_NEAR((*back).*pair.value, (*s).*pair.value, 1e-9 * scale);
          EXPECT_EQ((*back).*pair.fixed, (*s).*pair.fixed);
          const bool same = back->phase == s->phase &&
                            std::abs(back->temperatureK / t - 1.0) <= 1e-9 &&
                            std::abs(back->densityMolPerL / s->densityMolPerL - 1.0) <= 1e-7;
          // In the dilute gas h hardly depends on p at fixed T: the density is not determined
          // there to better than what h's last digits leave.
          const bool flat =
              pair.isotherm && pair.value == &State::enthalpyJPerMol &&
              std::abs(1.0 - t * s->volumeExpansivityPerK) * (p / s->densityMolPerL * 1000.0) <
                  1e-4 * scale;
          if (same || flat) {
            ++returned;
            continue;
          }
          const bool first = pair.isotherm ? back->densityMolPerL < s->densityMolPerL
                                           : back->temperatureK < s->temperatureK;
          EXPECT_TRUE(first) << phaseName(back->phase) << " at " << back->pressureMPa << " MPa, "
                             << back->temperatureK << " K, " << back->densityMolPerL << " mol/L";
          ++firstOfLine;
        }
      }
    }
    EXPECT_GT(states, pressures * temperatures * 8 / 10);
    std::printf("%s: %d round trips returned, %d gave the line's first state with the inputs\n",
                model.isReference() ? "reference" : "file", returned, firstOfLine);
  }
}

// Every column of two states but the pressure, bit for bit (NaN equal to NaN).
void expectSameButPressure(const State& a, const State& b) {
  const auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
  for (const auto field :
       {&State::temperatureK, &State::densityMolPerL, &State::internalEnergyJPerMol,
        &State::enthalpyJPerMol, &State::entropyJPerMolK, &State::isochoricHeatCapacityJPerMolK,
        &State::isobaricHeatCapacityJPerMolK, &State::soundSpeedMPerS, &State::viscosityPaS,
        &State::thermalConductivityWPerMK, &State::dielectricConstant, &State::quality,
        &State::latentHeatJPerMol, &State::jouleThomsonKPerMPa}) {
    EXPECT_TRUE(same(a.*field, b.*field)) << a.*field << " vs " << b.*field;
  }
  EXPECT_EQ(a.phase, b.phase);
}

TEST(Mixtures, FollowTheLeverRuleAndEndInTheSaturatedStates) {
  const Model model = loadedModel(shippedFile);
  // Up to 0.1 MPa (5.03 K at 0.2 MPa: see the README on the top of the dome, where the liquid
  // side of the isobar is not single-valued in the shipped equation).
  for (const double p : {0.005, 0.03, 0.1}) {
    SCOPED_TRACE(std::to_string(p) + " MPa");
    const Result<State> l = saturatedAtPressure(model, p, Saturated::liquid);
    const Result<State> v = saturatedAtPressure(model, p, Saturated::vapour);
    ASSERT_TRUE(l && v) << (l ? v : l).error().message;
    for (const double x : {0.0, 0.01, 0.25, 0.5, 0.9, 1.0}) {
      const Result<State> m = fromPressureQuality(model, p, x);
      ASSERT_TRUE(m) << m.error().message;
      EXPECT_EQ(m->pressureMPa, p);
      EXPECT_EQ(m->temperatureK, l->temperatureK);
      EXPECT_EQ(m->quality, x);
      const auto lever = [x](double a, double b) { return (1.0 - x) * a + x * b; };
      // Between its ends a mixture takes them from the tabulated saturated densities, which
      // the saturation table's test holds to 2e-11 of the entries' own: h, e and s to that of
      // R T (R), and its volume to that share (measured: 2.2e-11 J/mol at 0.005 MPa). At 0
      // and 1 it is the saturated entry itself.
      const double rt = 8.314462618 * l->temperatureK, share = 2e-11;
      EXPECT_NEAR(m->enthalpyJPerMol, lever(l->enthalpyJPerMol, v->enthalpyJPerMol), share * rt);
      EXPECT_NEAR(m->entropyJPerMolK, lever(l->entropyJPerMolK, v->entropyJPerMolK),
                  share * 8.314462618);
      EXPECT_NEAR(m->internalEnergyJPerMol,
                  lever(l->internalEnergyJPerMol, v->internalEnergyJPerMol), share * rt);
      const double volume = lever(1.0 / l->densityMolPerL, 1.0 / v->densityMolPerL);
      EXPECT_NEAR(1.0 / m->densityMolPerL, volume, share * volume);
      EXPECT_NEAR(m->latentHeatJPerMol, v->enthalpyJPerMol - l->enthalpyJPerMol, share * rt);
      if (x == 0.0 || x == 1.0) {
        EXPECT_EQ(m->enthalpyJPerMol, (x == 0.0 ? l : v)->enthalpyJPerMol);
        EXPECT_EQ(m->latentHeatJPerMol, v->enthalpyJPerMol - l->enthalpyJPerMol);
      }
      if (x > 0.0 && x < 1.0) {
        EXPECT_EQ(m->phase, Phase::mixture);
        EXPECT_TRUE(std::isnan(m->isobaricHeatCapacityJPerMolK) && std::isnan(m->soundSpeedMPerS) &&
                    std::isnan(m->thermalConductivityWPerMK) && std::isnan(m->dielectricConstant));
        // Each pair that fixes a lever-rule column gives the same mixture back.
        for (const Result<State>& back :
             {fromPressureEnthalpy(model, p, m->enthalpyJPerMol),
              fromPressureEntropy(model, p, m->entropyJPerMolK),
              fromPressureInternalEnergy(model, p, m->internalEnergyJPerMol),
              fromPressureDensity(model, p, m->densityMolPerL),
              fromDensityTemperature(model, m->densityMolPerL, m->temperatureK),
              fromDensityInternalEnergy(model, m->densityMolPerL, m->internalEnergyJPerMol),
              fromEnthalpyEntropy(model, m->enthalpyJPerMol, m->entropyJPerMolK),
              fromTemperatureEnthalpy(model, m->temperatureK, m->enthalpyJPerMol),
              fromTemperatureEntropy(model, m->temperatureK, m->entropyJPerMolK),
              fromDensityEnthalpy(model, m->densityMolPerL, m->enthalpyJPerMol),
              fromDensityEntropy(model, m->densityMolPerL, m->entropyJPerMolK)}) {
          ASSERT_TRUE(back) << back.error().message;
          EXPECT_EQ(back->phase, Phase::mixture);
          EXPECT_NEAR(back->quality, x, 1e-8);
        }
      }
    }
    // Quality 0 and 1 are the saturated states in every column but the pressure.
    expectSameButPressure(*fromPressureQuality(model, p, 0.0), *l);
    expectSameButPressure(*fromPressureQuality(model, p, 1.0), *v);
    const double t = l->temperatureK;
    const Result<State> byT0 = fromTemperatureQuality(model, t, 0.0);
    ASSERT_TRUE(byT0);
    expectSameButPressure(*byT0, *saturatedAtTemperature(model, t, Saturated::liquid));
    EXPECT_EQ(byT0->pressureMPa, *saturationPressure(model, t));
  }
}

// Quality 0 and 1 of either model, He II's observed liquid among them, are the saturated
// entries' states with their quality, and the latent heat is the difference of the two entries'
// own enthalpies.
TEST(Mixtures, AtTheirEndsAreTheSaturatedStatesWithTheLatentHeatBetweenThem) {
  const struct {
    const char* model;
    Model loaded;
    std::vector<double> temperatures;
  } cases[] = {
      {"file", loadedModel(shippedFile), {2.0, 2.1767, 2.1769, 4.2, 5.19}},
      {"reference", *Model::reference(shippedFile), {1.25, 1.8, 2.1767, 2.1769, 4.2, 5.19}},
  };
  for (const auto& c : cases) {
    for (const double t : c.temperatures) {
      SCOPED_TRACE(std::string(c.model) + " " + std::to_string(t) + " K");
      const Result<State> l = saturatedAtTemperature(c.loaded, t, Saturated::liquid);
      const Result<State> v = saturatedAtTemperature(c.loaded, t, Saturated::vapour);
      ASSERT_TRUE(l && v) << (l ? v : l).error().message;
      EXPECT_EQ(l->quality, 0.0);
      EXPECT_EQ(v->quality, 1.0);
      const double latent = v->enthalpyJPerMol - l->enthalpyJPerMol;
      EXPECT_EQ(l->latentHeatJPerMol, latent);
      EXPECT_EQ(v->latentHeatJPerMol, latent);
      EXPECT_EQ(l->phase, t < c.loaded.lambdaPoint().temperatureK ? Phase::saturatedSuperfluid
                                                                  : Phase::saturatedLiquid);
      for (const auto& [x, side] : {std::pair{0.0, &*l}, std::pair{1.0, &*v}}) {
        const Result<State> byT = fromTemperatureQuality(c.loaded, t, x);
        ASSERT_TRUE(byT) << byT.error().message;
        expectSameButPressure(*byT, *side);
        EXPECT_EQ(byT->pressureMPa, *saturationPressure(c.loaded, t));
      }
      const Result<State> m = fromTemperatureQuality(c.loaded, t, 0.5);
      ASSERT_TRUE(m) << m.error().message;
      // Between the ends from the tabulated densities (see above).
      EXPECT_NEAR(m->latentHeatJPerMol, latent, 2e-11 * 8.314462618 * t);
    }
  }
}

// Just outside the dome the (p, h) state is the liquid or the vapour, and its enthalpy and
// temperature continue the mixture's at the edge.
TEST(Mixtures, EnthalpiesJustOutsideTheDomeAreSinglePhaseAndContinuous) {
  const Model model = loadedModel(shippedFile);
  for (const double p : {0.01, 0.05, 0.1}) {
    SCOPED_TRACE(std::to_string(p) + " MPa");
    const Result<State> l = fromPressureQuality(model, p, 0.0);
    const Result<State> v = fromPressureQuality(model, p, 1.0);
    ASSERT_TRUE(l && v);
    const double latent = v->enthalpyJPerMol - l->enthalpyJPerMol;
    // The saturated states lie 1e-5 atm off the curve, on their own sides: the edge is met to
    // what that shift moves T and rho (about 1e-5 K and 1e-4 of the vapour's density).
    const double step = 1e-3 * latent;
    for (const auto& [edge, side, phase] :
         {std::tuple{&*l, -1.0, Phase::liquid}, std::tuple{&*v, 1.0, Phase::vapour}}) {
      const Result<State> outside =
          fromPressureEnthalpy(model, p, edge->enthalpyJPerMol + side * step);
      const Result<State> inside =
          fromPressureEnthalpy(model, p, edge->enthalpyJPerMol - side * step);
      ASSERT_TRUE(outside && inside) << (outside ? inside : outside).error().message;
      EXPECT_EQ(outside->phase, phase);
      EXPECT_EQ(inside->phase, Phase::mixture);
      EXPECT_NEAR(inside->quality, edge->quality - side * 1e-3, 1e-9);
      EXPECT_NEAR(outside->temperatureK, edge->temperatureK,
                  2.0 * step / edge->isobaricHeatCapacityJPerMolK + 5e-5);
      EXPECT_NEAR(outside->densityMolPerL, edge->densityMolPerL,
                  2e-4 * edge->densityMolPerL + 2.0 * step / edge->isobaricHeatCapacityJPerMolK *
                                                    edge->volumeExpansivityPerK *
                                                    edge->densityMolPerL);
      EXPECT_EQ(inside->temperatureK, edge->temperatureK);
    }
  }
}

// The saturated entries lie 1e-5 atm off the curve, so a saturated entry's h, s or e may lie
// beyond the curve's own state of its side: a value between the two is no mixture of the entries
// (its quality would be outside 0..1) and no single-phase state. It is refused with those two
// values as its limits, and what lies just beyond them is found.
TEST(Mixtures, ValuesBetweenTheCurveAndASaturatedEntryAreRefusedNotClamped) {
  const Model model = loadedModel(shippedFile);
  const models::FluidModel& fluid = *ModelAccess::loaded(model).model;
  using Entry = Result<State> (*)(const Model&, double, double);
  const std::tuple<solvers::CaloricQuantity, Entry, ErrorKind> quantities[] = {
      {solvers::CaloricQuantity::enthalpy, &fromPressureEnthalpy, ErrorKind::enthalpyOutOfRange},
      {solvers::CaloricQuantity::entropy, &fromPressureEntropy, ErrorKind::entropyOutOfRange},
      {solvers::CaloricQuantity::internalEnergy, &fromPressureInternalEnergy,
       ErrorKind::internalEnergyOutOfRange}};
  const auto column = [](const State& s, solvers::CaloricQuantity q) {
    return q == solvers::CaloricQuantity::enthalpy  ? s.enthalpyJPerMol
           : q == solvers::CaloricQuantity::entropy ? s.entropyJPerMolK
                                                    : s.internalEnergyJPerMol;
  };
  int gaps = 0;
  for (const double p : {0.006, 0.02, 0.05, 0.1, 0.15, 0.2}) {
    const double ts = *fluid.saturation().temperatureAt(p);
    const solvers::SaturationPoint tabulated = fluid.saturation().at(ts);
    for (const auto& [q, entry, kind] : quantities) {
      for (const bool liquidSide : {true, false}) {
        SCOPED_TRACE(std::to_string(p) + " MPa, " + (liquidSide ? "liquid" : "vapour"));
        const solvers::FluidPoint curve = solvers::densityFromPressure(
            fluid.equation(), p, ts,
            liquidSide ? tabulated.liquidDensity : tabulated.vapourDensity);
        ASSERT_TRUE(curve.found);
        const Result<State> saturated = fromPressureQuality(model, p, liquidSide ? 0.0 : 1.0);
        ASSERT_TRUE(saturated);
        const double onCurve = solvers::caloricValue(curve.values, q);
        const double atEntry = column(*saturated, q);
        // A gap lies on the mixture's side of the curve's state: above it for the liquid.
        if (!(liquidSide ? atEntry > onCurve : atEntry < onCurve)) continue;
        ++gaps;
        const Result<State> between = entry(model, p, 0.5 * (onCurve + atEntry));
        ASSERT_FALSE(between) << "phase " << phaseName(between->phase) << ", quality "
                              << between->quality;
        EXPECT_EQ(between.error().kind, kind);
        EXPECT_EQ(between.error().lowerLimit, std::min(onCurve, atEntry));
        EXPECT_EQ(between.error().upperLimit, std::max(onCurve, atEntry));
        // The entry's own value is its saturated state; the curve's is the single phase.
        const Result<State> end = entry(model, p, atEntry);
        ASSERT_TRUE(end) << end.error().message;
        EXPECT_EQ(end->phase, liquidSide ? Phase::saturatedLiquid : Phase::saturatedVapour);
        EXPECT_EQ(end->quality, liquidSide ? 0.0 : 1.0);
      }
    }
  }
  // Measured: the liquid's enthalpy from 0.006 to 0.1 MPa, gaps of 3e-6 to 3e-5 J/mol.
  EXPECT_GE(gaps, 4);
}

// A caloric solve that ends on the curve itself (its pressure within 1e-9 of the saturation
// pressure of its temperature) may end on either root: the phase is the root's, so a vapour's
// density is never called liquid. Inputs the state fuzzer found next to 2 K.
TEST(CaloricPairs, OnTheCurveItselfAStateIsNamedByItsRoot) {
  const Model model = loadedModel(shippedFile);
  const Result<State> states[] = {
      fromPressureEntropy(model, 0.0031250485669157956, 50.496013137565065),
      fromEnthalpyEntropy(model, 39.773615530183349, 50.498447642656615),
      fromPressureInternalEnergy(model, 0.0031235409136769103, 23.809792969775089)};
  for (const Result<State>& s : states) {
    ASSERT_TRUE(s) << s.error().message;
    EXPECT_LT(s->densityMolPerL, 1.0);
    EXPECT_EQ(s->phase, Phase::vapour) << s->pressureMPa << " MPa, " << s->temperatureK << " K";
  }
}

// States the round-trip attack (helium-scan --attack) found refused, each given back now: above
// the coefficient file's jump at 5.2014 K a value below the melting state's, or one whose
// state beneath the jump is unstable; a mixture of low quality by (rho, e), whose dome edge lay
// a few 1e-12 outside the curve's own densities; the reference model's cold liquid by (p, rho),
// whose isochore's lowest pressure lay between the scan's steps; and a reference isobar whose
// carried density settled on a supersaturated vapour; a mixture by (rho, h) whose crossing lay
// beside another that the entry refuses.
TEST(CaloricPairs, StatesTheAttackFoundRefusedAreFound) {
  const Model file = loadedModel(shippedFile);
  const Model reference = *Model::reference(shippedFile);
  using Entry = Result<State> (*)(const Model&, double, double);
  const struct {
    const Model& model;
    Entry entry;
    double a, b;
    double temperatureK;  // of the state the inputs came from
    Phase phase;
  } cases[] = {
      {file, &fromPressureEnthalpy, 17.955187146119588, 312.78198431479944, 5.4162740304006185,
       Phase::supercritical},
      {file, &fromPressureInternalEnergy, 16.578924968020456, -5.0866158233884562,
       5.5330962594284498, Phase::supercritical},
      {file, &fromPressureEnthalpy, 18.130317015190652, 316.51852249199709, 5.5494986466673355,
       Phase::supercritical},
      {file, &fromDensityInternalEnergy, 21.09878796804956, -33.885638102084137, 3.3239104393229031,
       Phase::mixture},
      // The dense liquid at 2.07 K, above the lambda line there (He I; at 0.7 MPa it is He II).
      {reference, &fromPressureDensity, 2.5, 43.86246150746568, 2.0718671077215332, Phase::liquid},
      {reference, &fromPressureEntropy, 0.31614606324577293, 19.691541969302058, 5.4555097928241212,
       Phase::supercritical},
      // A mixture next to the top of the file's curve by (rho, h): the isochore's step holding it
      // spans the curve's end, a gap and a crossing beyond the jump, which the bisection followed.
      {file, &fromDensityEnthalpy, 19.323857095834668, 20.480447971877641, 5.1876892278587103,
       Phase::mixture},
      // Likewise by (rho, s), where no step of the isochore's walk fell inside the gap.
      {file, &fromDensityEntropy, 19.004955605622673, 21.871335771947713, 5.1890307804496683,
       Phase::mixture},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + ", " + std::to_string(c.b));
    const Result<State> s = c.entry(c.model, c.a, c.b);
    ASSERT_TRUE(s) << s.error().message;
    EXPECT_NEAR(s->temperatureK / c.temperatureK, 1.0, 1e-9);
    EXPECT_EQ(s->phase, c.phase);
  }
}

TEST(PairErrors, SayWhyWithTheirLimits) {
  const Model model = loadedModel(shippedFile);
  const Result<State> cold = fromPressureTemperature(model, 1.0, 2.0);
  const Result<State> hot = fromPressureTemperature(model, 1.0, 1500.0);
  const Result<State> melting = fromPressureTemperature(model, 50.0, 10.0);
  ASSERT_TRUE(cold && hot && melting);
  // The ends of the 300 K isotherm (its enthalpy rises and its entropy falls with p, above the
  // inversion temperature) and of the 1 mol/L isochore (a mixture at 2 K).
  const Result<State> compressed = fromPressureTemperature(model, 100.0, 300.0);
  const Result<State> dilute = fromPressureTemperature(model, 1e-9, 300.0);
  const Result<State> isochoreCold = fromDensityTemperature(model, 1.0, 2.0);
  const Result<State> isochoreHot = fromDensityTemperature(model, 1.0, 1500.0);
  ASSERT_TRUE(compressed && dilute && isochoreCold && isochoreHot);
  ASSERT_EQ(isochoreCold->phase, Phase::mixture);
  struct Case {
    const char* what;
    Result<State> result;
    ErrorKind kind;
    double lower, upper;  // NaN: not checked
  };
  const std::vector<Case> cases{
      {"h below 2 K", fromPressureEnthalpy(model, 1.0, cold->enthalpyJPerMol - 1.0),
       ErrorKind::enthalpyOutOfRange, cold->enthalpyJPerMol, hot->enthalpyJPerMol},
      {"h above 1500 K", fromPressureEnthalpy(model, 1.0, hot->enthalpyJPerMol + 1.0),
       ErrorKind::enthalpyOutOfRange, cold->enthalpyJPerMol, hot->enthalpyJPerMol},
      {"h NaN", fromPressureEnthalpy(model, 1.0, nan), ErrorKind::enthalpyOutOfRange, nan, nan},
      {"s below the melting state", fromPressureEntropy(model, 50.0, 1.0),
       ErrorKind::entropyOutOfRange, nan, nan},
      {"s infinite", fromPressureEntropy(model, 1.0, inf), ErrorKind::entropyOutOfRange, nan, nan},
      {"e above 1500 K", fromPressureInternalEnergy(model, 1.0, 1e6),
       ErrorKind::internalEnergyOutOfRange, nan, nan},
      {"rho e above 1500 K", fromDensityInternalEnergy(model, 1.0, 1e6),
       ErrorKind::internalEnergyOutOfRange, nan, nan},
      {"p above 100 MPa", fromPressureEnthalpy(model, 150.0, 100.0), ErrorKind::pressureOutOfRange,
       0.0, 100.0},
      {"h s above 100 MPa", fromEnthalpyEntropy(model, 1e5, 10.0), ErrorKind::enthalpyOutOfRange,
       nan, nan},
      {"h s below every state", fromEnthalpyEntropy(model, 0.0, 1.0), ErrorKind::entropyOutOfRange,
       nan, nan},
      {"quality above 1", fromPressureQuality(model, 0.1, 1.5), ErrorKind::qualityOutOfRange, 0.0,
       1.0},
      {"quality NaN", fromTemperatureQuality(model, 4.0, nan), ErrorKind::qualityOutOfRange, 0.0,
       1.0},
      {"quality above 5.19 K", fromTemperatureQuality(model, 5.195, 0.5),
       ErrorKind::temperatureOutOfRange, 2.0, 5.19},
      // Below the saturation pressure of 2 K (0.0031 MPa, the 2 K bath is 0.004 MPa's mixture).
      {"quality below the 2 K saturation pressure", fromPressureQuality(model, 0.003, 0.5),
       ErrorKind::pressureOutOfRange, *saturationPressure(model, 2.0),
       *saturationPressure(model, 5.19)},
      {"two-phase above 5.19 K", fromDensityTemperature(model, 17.0, 5.195),
       ErrorKind::mixtureOutOfRange, 2.0, 5.19},
      {"T h above the 300 K isotherm", fromTemperatureEnthalpy(model, 300.0, 1e5),
       ErrorKind::enthalpyOutOfRange, dilute->enthalpyJPerMol, compressed->enthalpyJPerMol},
      {"T s below the 300 K isotherm", fromTemperatureEntropy(model, 300.0, 1.0),
       ErrorKind::entropyOutOfRange, compressed->entropyJPerMolK, nan},
      {"T h NaN", fromTemperatureEnthalpy(model, 4.0, nan), ErrorKind::enthalpyOutOfRange, nan,
       nan},
      {"T s at 1 K", fromTemperatureEntropy(model, 1.0, 10.0), ErrorKind::temperatureOutOfRange,
       2.0, 1500.0},
      {"rho s below the 1 mol/L isochore", fromDensityEntropy(model, 1.0, 0.5),
       ErrorKind::entropyOutOfRange, isochoreCold->entropyJPerMolK, isochoreHot->entropyJPerMolK},
      {"rho h above the 1 mol/L isochore", fromDensityEnthalpy(model, 1.0, 1e6),
       ErrorKind::enthalpyOutOfRange, isochoreCold->enthalpyJPerMol, isochoreHot->enthalpyJPerMol},
      {"rho h at a negative density", fromDensityEnthalpy(model, -1.0, 10.0),
       ErrorKind::nonPositiveDensity, nan, nan},
      {"rho s beyond every fluid state", fromDensityEntropy(model, 100.0, 5.0),
       ErrorKind::densityBeyondFluid, nan, nan},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_FALSE(k.result) << phaseName(k.result->phase) << " at " << k.result->temperatureK;
    const Error& e = k.result.error();
    EXPECT_EQ(e.kind, k.kind) << e.message;
    EXPECT_EQ(e.message.find('\n'), std::string::npos);
    // The limits are the values of the isobar's own end states, which the (p, T) entry gives to
    // the last digits of its polished density.
    if (!std::isnan(k.lower)) {
      EXPECT_NEAR(e.lowerLimit, k.lower, 1e-10 * std::abs(k.lower)) << e.message;
    }
    if (!std::isnan(k.upper)) {
      EXPECT_NEAR(e.upperLimit, k.upper, 1e-10 * std::abs(k.upper)) << e.message;
    }
  }
  // The melting state bounds the isobar from below: its own entropy is a state.
  const Result<State> edge = fromPressureEntropy(model, 50.0, melting->entropyJPerMolK);
  EXPECT_TRUE(edge) << edge.error().message;
}

// The derived quantities against differences of the columns they come from: (p, T) states a
// step apart in p or T, and (p, h) states a step apart in p for the Joule-Thomson coefficient.
TEST(DerivedQuantities, AgreeWithDifferencesOfTheColumns) {
  const Model model = loadedModel(shippedFile);
  for (const double p : {0.01, 0.3, 3.0, 30.0}) {
    for (const double t : {2.5, 4.0, 8.0, 20.0, 80.0, 300.0, 1200.0}) {
      const Result<State> s = fromPressureTemperature(model, p, t);
      if (!s) continue;
      SCOPED_TRACE(std::to_string(p) + " MPa, " + std::to_string(t) + " K");
      const double dp = 1e-5 * p, dt = 1e-5 * t;
      const Result<State> pUp = fromPressureTemperature(model, p + dp, t);
      const Result<State> pDown = fromPressureTemperature(model, p - dp, t);
      const Result<State> tUp = fromPressureTemperature(model, p, t + dt);
      const Result<State> tDown = fromPressureTemperature(model, p, t - dt);
      ASSERT_TRUE(pUp && pDown && tUp && tDown);
      const double v = 1.0 / s->densityMolPerL;
      const double kappa =
          -(1.0 / pUp->densityMolPerL - 1.0 / pDown->densityMolPerL) / (2 * dp) / v;
      const double alpha = (1.0 / tUp->densityMolPerL - 1.0 / tDown->densityMolPerL) / (2 * dt) / v;
      EXPECT_NEAR(s->isothermalCompressibilityPerMPa, kappa, 1e-4 * std::abs(kappa));
      EXPECT_NEAR(s->volumeExpansivityPerK, alpha, 1e-4 * std::abs(alpha) + 1e-9);
      const Result<State> hUp = fromPressureEnthalpy(model, p + dp, s->enthalpyJPerMol);
      const Result<State> hDown = fromPressureEnthalpy(model, p - dp, s->enthalpyJPerMol);
      ASSERT_TRUE(hUp && hDown);
      const double mu = (hUp->temperatureK - hDown->temperatureK) / (2 * dp);
      EXPECT_NEAR(s->jouleThomsonKPerMPa, mu, 1e-5 * std::abs(mu) + 1e-7);
      const double z = s->pressureMPa * 1e3 / (s->densityMolPerL * 8.314462618 * t);
      EXPECT_NEAR(s->compressibilityFactor, z, 1e-4 * z);  // R to the equation's 6 digits
      const double kilogramsPerMole = model.molarMassGPerMol() / 1000.0;
      EXPECT_NEAR(s->thermalDiffusivityM2PerS,
                  s->thermalConductivityWPerMK /
                      (s->densityMolPerL * 1e3 * s->isobaricHeatCapacityJPerMolK),
                  1e-12 * s->thermalDiffusivityM2PerS);
      EXPECT_NEAR(s->prandtlNumber,
                  s->isobaricHeatCapacityJPerMolK / kilogramsPerMole * s->viscosityPaS /
                      s->thermalConductivityWPerMK,
                  1e-12 * s->prandtlNumber);
      EXPECT_TRUE(std::isnan(s->latentHeatJPerMol));
    }
  }
}

}  // namespace
}  // namespace helium
