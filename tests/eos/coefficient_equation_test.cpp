// The coefficient file's equation behind the library's interface: its values are the property
// functions' to the bit, and its slopes are those of the composed functions themselves, which
// central differences of its own values confirm in every branch of the region scheme.
#include <gtest/gtest.h>

#include <cmath>

#include "eos/coefficient_equation.hpp"
#include "eos/eos.hpp"
#include "support/fixtures.hpp"

namespace helium::eos {
namespace {

const CoefficientFileEquation& shipped() {
  static const CoefficientFileEquation equation(test_support::shippedCoefficients().table);
  return equation;
}

struct Point {
  double density, temperature;
};
// Each branch: set 1 alone, the dense correction (anchor moving with T) below and above the
// critical temperature, the 10-15 K blend with and without it, set 3 alone, the dilute gas.
constexpr Point points[] = {{0.5, 3.0},   {30.0, 3.0},    {36.0, 4.5},  {25.0, 5.1},  {20.0, 7.0},
                            {5.0, 8.0},   {30.0, 12.0},   {10.0, 12.5}, {35.0, 14.0}, {20.0, 40.0},
                            {2.0, 300.0}, {40.0, 1000.0}, {1e-8, 2.5},  {1e-3, 20.0}, {17.5, 5.19}};

// Equal to the bit, NaN (no sound speed in an unstable state) equal to NaN.
void expectSame(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return;
  EXPECT_EQ(a, b);
}

TEST(CoefficientFileEquation, ValuesAreThePropertyFunctions) {
  const coefficients::CoeffTable& table = shipped().table();
  for (const Point& p : points) {
    SCOPED_TRACE(testing::Message() << p.density << " mol/L, " << p.temperature << " K");
    const StateValues v = shipped().values(p.density, p.temperature);
    const CaloricProperties c = caloricProperties(table, p.density, p.temperature);
    EXPECT_EQ(v.pressure, equationOfState(table, p.density, p.temperature, Pressure) *
                              megapascalPerAtmOfReports);
    expectSame(v.enthalpy, c.enthalpy);
    expectSame(v.entropy, c.entropy);
    expectSame(v.isochoricHeatCapacity, c.isochoricHeatCapacity);
    expectSame(v.isobaricHeatCapacity, c.isobaricHeatCapacity);
    expectSame(v.soundSpeed, c.soundSpeed);
    const StateValues pressureOnly = shipped().values(p.density, p.temperature, Need::pressure);
    EXPECT_EQ(pressureOnly.pressure, v.pressure);
    EXPECT_EQ(pressureOnly.pressureByDensity, v.pressureByDensity);
    EXPECT_EQ(pressureOnly.pressureByTemperature, v.pressureByTemperature);
    EXPECT_EQ(pressureOnly.pressureByDensity2, v.pressureByDensity2);
  }
}

// One preparation serves a temperature's densities in any order with the values of a fresh one:
// the dense correction's anchor, formed at the first dense evaluation, is the same whether the
// gas or the pressure alone came first.
TEST(CoefficientFileEquation, OnePreparationGivesEachDensityItsOwnValues) {
  constexpr double densities[] = {1e-3, 5.0, 17.3987, 17.5, 30.0, 40.0};
  // Prepared again for each temperature: nothing of the previous one may remain.
  PreparedTemperature prepared;
  for (const double t : {2.5, 4.5, 5.19, 7.0, 12.5, 14.9, 40.0}) {
    for (const Need first : {Need::pressure, Need::all}) {
      shipped().prepare(t, prepared);
      for (const double rho : densities) {
        SCOPED_TRACE(testing::Message() << rho << " mol/L, " << t << " K");
        const StateValues fresh = shipped().values(rho, t, first);
        const StateValues v = shipped().valuesAt(prepared, rho, first);
        EXPECT_EQ(v.pressure, fresh.pressure);
        EXPECT_EQ(v.pressureByTemperature, fresh.pressureByTemperature);
        EXPECT_EQ(v.pressureByDensity, fresh.pressureByDensity);
        if (first == Need::all) {
          expectSame(v.enthalpy, fresh.enthalpy);
          expectSame(v.entropyByTemperature, fresh.entropyByTemperature);
          expectSame(v.isobaricHeatCapacity, fresh.isobaricHeatCapacity);
        }
      }
    }
  }
}

// Central differences over 1e-6 of each variable; the tolerance is their truncation and
// rounding error, measured at about 1e-8 of each slope's scale.
TEST(CoefficientFileEquation, SlopesAreThoseOfItsOwnFunctions) {
  for (const Point& p : points) {
    SCOPED_TRACE(testing::Message() << p.density << " mol/L, " << p.temperature << " K");
    const StateValues v = shipped().values(p.density, p.temperature);
    const double dr = 1e-6 * p.density, dt = 1e-6 * p.temperature;
    const StateValues r1 = shipped().values(p.density + dr, p.temperature);
    const StateValues r0 = shipped().values(p.density - dr, p.temperature);
    const StateValues t1 = shipped().values(p.density, p.temperature + dt);
    const StateValues t0 = shipped().values(p.density, p.temperature - dt);
    const auto check = [&](double slope, double up, double down, double step, double scale,
                           const char* what) {
      const double difference = (up - down) / (2.0 * step);
      EXPECT_NEAR(slope, difference, 1e-6 * scale + 1e-7 * std::abs(slope)) << what;
    };
    const double pScale = std::abs(v.pressureByDensity) + std::abs(v.pressure / p.density);
    check(v.pressureByDensity, r1.pressure, r0.pressure, dr, pScale, "dp/drho");
    check(v.pressureByDensity2, r1.pressureByDensity, r0.pressureByDensity, dr, pScale / p.density,
          "d2p/drho2");
    check(v.pressureByTemperature, t1.pressure, t0.pressure, dt,
          std::abs(v.pressure / p.temperature) + std::abs(v.pressureByTemperature), "dp/dT");
    const double hScale = std::abs(v.enthalpy) + 8.314 * p.temperature;
    check(v.enthalpyByDensity, r1.enthalpy, r0.enthalpy, dr, hScale / p.density, "dh/drho");
    check(v.enthalpyByTemperature, t1.enthalpy, t0.enthalpy, dt, hScale / p.temperature, "dh/dT");
    check(v.internalEnergyByDensity, r1.internalEnergy, r0.internalEnergy, dr, hScale / p.density,
          "du/drho");
    check(v.internalEnergyByTemperature, t1.internalEnergy, t0.internalEnergy, dt,
          hScale / p.temperature, "du/dT");
    const double sScale = std::abs(v.entropy) + 8.314;
    check(v.entropyByDensity, r1.entropy, r0.entropy, dr, sScale / p.density, "ds/drho");
    check(v.entropyByTemperature, t1.entropy, t0.entropy, dt, sScale / p.temperature, "ds/dT");
  }
}

}  // namespace
}  // namespace helium::eos
