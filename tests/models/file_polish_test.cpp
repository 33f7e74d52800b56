// The polished density and the bracketed temperature: roots of the pressure equation to the last
// double, found next to where the console's solvers stop.

#include "models/file/polish.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "curves/melting.hpp"
#include "eos/eos.hpp"
#include "phase/solvers.hpp"
#include "support/fixtures.hpp"

namespace helium::models {
namespace {

using test_support::shippedCoefficients;

double pressureAt(double density, double temperature) {
  return eos::equationOfState(shippedCoefficients().table, density, temperature, eos::Pressure);
}

// No double next to the density gives a smaller residual, or the residual is within tolerance.
void expectBestRoot(double pressure, double density, double temperature) {
  const auto& table = shippedCoefficients().table;
  const double r = relativePressureResidual(table, pressure, density, temperature);
  if (r <= pressureResidualTolerance) return;
  for (const double neighbour : {std::nextafter(density, 0.0), std::nextafter(density, 1e9)}) {
    EXPECT_LE(r, relativePressureResidual(table, pressure, neighbour, temperature))
        << "p = " << pressure << " atm, T = " << temperature << " K, rho = " << density;
  }
}

// Over (p, T) states from 2 to 1500 K and 1e-4 MPa up to 100 MPa or the melting pressure, the
// polished density meets the residual tolerance (or is the best double), moves the console's
// density by no more than its own stopping step allows, and never makes the residual worse.
TEST(PolishedDensity, MeetsTheResidualToleranceOverTheFluidRange) {
  const auto& table = shippedCoefficients().table;
  int outsideBefore = 0, outsideAfter = 0;
  for (int i = 0; i <= 120; ++i) {
    const double t = 2.0 * std::pow(750.0, i / 120.0);
    const double pMax = std::min(100.0 / 0.101325, 0.999 * curves::meltingPressure(t));
    for (int j = 0; j <= 60; ++j) {
      const double p = 1e-3 * std::pow(pMax / 1e-3, j / 60.0);
      const double start = phase::densityFromPressureTemperature(table, p, t);
      if (!(start > 0.0)) continue;
      const double rho = polishedDensity(table, p, t, start);
      outsideBefore += relativePressureResidual(table, p, start, t) > pressureResidualTolerance;
      outsideAfter += relativePressureResidual(table, p, rho, t) > pressureResidualTolerance;
      expectBestRoot(p, rho, t);
      EXPECT_LE(std::abs(rho / start - 1.0), 1e-6) << p << " atm, " << t << " K";
      EXPECT_LE(relativePressureResidual(table, p, rho, t),
                relativePressureResidual(table, p, start, t));
    }
  }
  EXPECT_GT(outsideBefore, 0);  // the grid does reach the console's loose roots
  EXPECT_EQ(outsideAfter, 0);
}

TEST(PolishedDensity, KeepsADensityThatMeetsTheToleranceAndRefusesNothingItCannotPolish) {
  const auto& table = shippedCoefficients().table;
  const double t = 300.0, rho = 0.04;
  const double p = pressureAt(rho, t);
  EXPECT_EQ(polishedDensity(table, p, t, rho), rho);
  EXPECT_EQ(polishedDensity(table, p, t, 0.0), 0.0);  // the console's "no density"
  EXPECT_TRUE(std::isnan(polishedDensity(table, p, t, std::nan(""))));
  // A start far from any root within 1e-3 of it stays where it is.
  EXPECT_EQ(polishedDensity(table, p, t, 10.0), 10.0);
}

// The compressed liquid where the console's temperature steps cross the 10-15 K blend without
// converging: the bracketed solve finds the temperature the state was made at.
TEST(BracketedTemperature, FindsTheTemperatureOfStatesInTheBlend) {
  const auto& table = shippedCoefficients().table;
  for (const double t : {10.12, 10.3, 10.5, 10.85, 12.0, 14.9}) {
    for (const double pMPa : {60.0, 63.25, 67.5}) {
      const double p = pMPa / 0.101325;
      if (p >= curves::meltingPressure(t)) continue;
      const double rho =
          polishedDensity(table, p, t, phase::densityFromPressureTemperature(table, p, t));
      ASSERT_GT(rho, 0.0);
      const auto found = bracketedTemperature(table, p, rho, 10.0, 2.0, 1500.0);
      ASSERT_TRUE(found.has_value()) << pMPa << " MPa, " << t << " K";
      EXPECT_NEAR(*found, t, 1e-9 * t) << pMPa << " MPa";
    }
  }
}

TEST(BracketedTemperature, GivesNothingWithoutASignChangeInTheRange) {
  const auto& table = shippedCoefficients().table;
  // 1 mol/L reaches 1000 atm only far above 1500 K.
  EXPECT_FALSE(bracketedTemperature(table, 1000.0, 1.0, 300.0, 2.0, 1500.0).has_value());
  EXPECT_FALSE(bracketedTemperature(table, 1.0, 1.0, 300.0, 5.0, 5.0).has_value());
  EXPECT_FALSE(bracketedTemperature(table, -1.0, 1.0, 300.0, 2.0, 1500.0).has_value());
}

}  // namespace
}  // namespace helium::models
