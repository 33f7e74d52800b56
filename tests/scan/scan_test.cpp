// The library over grids of every entry: no success that is not a possible state, and every
// (p, T) state given back by (p, rho) and (rho, T) to 1e-9.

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
  ASSERT_TRUE(model) << model.error().message;
  ScanRules rules;
  rules.returnTolerance = 1e-9;
  for (Grid grid : standardGrids()) {
#ifdef HELIUM_SCAN_THINNED
    grid.first.count = grid.first.count / HELIUM_SCAN_THINNED + 1;
    grid.second.count = grid.second.count / HELIUM_SCAN_THINNED + 1;
#endif
    const ScanReport report = scanGrid(*model, grid.entry, grid.first, grid.second, rules, 2);
    EXPECT_EQ(report.faultCount(), 0u) << formatScanReport(report);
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
  EXPECT_TRUE(faultsOfState(good).empty());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double State::*field;
    double value;
    std::string fault;
  };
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
    ASSERT_EQ(faults.size(), 1u) << c.fault;
    EXPECT_EQ(faults.front(), c.fault);
  }
}

}  // namespace
}  // namespace helium::scan
