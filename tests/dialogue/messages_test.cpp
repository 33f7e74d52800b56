// The messages the dialogue prints for the solvers' verdicts.

#include <gtest/gtest.h>

#include <string>

#include "curves/saturation.hpp"
#include "dialogue/dialogue.hpp"
#include "support/fixtures.hpp"

namespace helium::dialogue {
namespace {

using test_support::ConsoleFixture;

TEST(SaturationFailureMessage, ShowsTheLastIterateOnlyWhenTheSolveFailed) {
  // 1e6 and 20 atm lie above the maximum of the vapour-pressure curve and -1 atm has no root, so
  // each solve ends unconverged with a finite iterate to print.
  const struct {
    double pressure;      // atm
    const char* printed;  // the last iterate in E14.7
  } cases[] = {
      {1.0e6, "  .6778300E+06"},
      {20.0, "  .1724909E+02"},
      {-1.0, "  .3014739E+01"},
  };
  for (const auto& c : cases) {
    // A new fixture per case keeps earlier output out of the comparison.
    ConsoleFixture fixture;
    printSaturationFailure(fixture.console, curves::saturationTemperature(c.pressure));
    EXPECT_EQ(fixture.output.bytes(),
              std::string("TEMPERATURE ITTERATION FAILED AT T=") + c.printed);
  }

  // 1 atm converges near 4.22 K, so nothing may be printed.
  ConsoleFixture fixture;
  printSaturationFailure(fixture.console, curves::saturationTemperature(1.0));
  EXPECT_EQ(fixture.output.bytes(), "");
}

}  // namespace
}  // namespace helium::dialogue
