// The input range guard: its checks, their order, their boundaries and their messages.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "curves/melting.hpp"
#include "dialogue/dialogue.hpp"
#include "support/fixtures.hpp"

namespace helium::dialogue {
namespace {

// The first three values are the highest temperature (1500 K), the lowest (2 K) and the highest
// pressure (100 MPa); the messages name the lowest temperature first.
const coefficients::FluidConstants limits{1500.0, 2.0, 100.0, 5.19, 0.0, 0.2270};
// Dividing MPa by this gives the atmospheres the melting curve works in; the exact comparisons
// below need the guard to divide by the same value.
constexpr double mpaPerAtm = test_support::megapascalPerAtmSingle;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct GuardCase {
  const char* what;
  double pressure;  // MPa
  double temperature;
  RangeFault fault;
};

// Pressure is checked first, then temperature, then the melting curve, and the first failure is
// reported: 150 MPa with 1 K breaks two limits but yields the pressure fault. The nextafter cases
// sit one double outside a limit that itself passes. Finite negative pressures pass, while NaN and
// minus infinity count as pressure faults. At 3 K, 5 MPa (about 49 atm) is fluid and 10 MPa (about
// 99 atm) is solid.
TEST(RangeGuard, ChecksInOrderWithInclusiveLimits) {
  const GuardCase cases[] = {
      {"pressure at the limit", 100.0, 300.0, RangeFault::none},
      {"pressure above the limit", std::nextafter(100.0, 200.0), 300.0,
       RangeFault::pressureAboveLimit},
      {"pressure message before the temperature one", 150.0, 1.0, RangeFault::pressureAboveLimit},
      {"zero pressure", 0.0, 300.0, RangeFault::none},
      {"negative pressure", -5.0, 300.0, RangeFault::none},
      {"lowest temperature", 0.01, 2.0, RangeFault::none},
      {"highest temperature", 0.1, 1500.0, RangeFault::none},
      {"below the lowest temperature", 0.01, std::nextafter(2.0, 0.0),
       RangeFault::temperatureOutOfRange},
      {"above the highest temperature", 0.1, std::nextafter(1500.0, 2000.0),
       RangeFault::temperatureOutOfRange},
      {"negative temperature", 1.0, -5.0, RangeFault::temperatureOutOfRange},
      {"solid at 3 K", 10.0, 3.0, RangeFault::solid},
      {"fluid at 3 K", 5.0, 3.0, RangeFault::none},
      {"NaN temperature", 0.1, nan, RangeFault::temperatureOutOfRange},
      {"infinite temperature", 0.1, inf, RangeFault::temperatureOutOfRange},
      {"NaN pressure", nan, 300.0, RangeFault::pressureAboveLimit},
      {"minus infinite pressure", -inf, 300.0, RangeFault::pressureAboveLimit},
  };
  for (const GuardCase& c : cases) {
    EXPECT_EQ(checkStateRange(c.pressure, c.temperature, limits).fault, c.fault) << c.what;
  }
}

TEST(RangeGuard, LimitsComeFromTheFluidConstantsPassedIn) {
  // 25 MPa fails this set's 20 MPa limit but passes the 100 MPa of the shared set, so a limit
  // fixed inside the guard could not satisfy both checks.
  const coefficients::FluidConstants narrow{400.0, 10.0, 20.0, 5.0, 0.0, 0.2};
  EXPECT_EQ(checkStateRange(25.0, 300.0, narrow).fault, RangeFault::pressureAboveLimit);
  EXPECT_EQ(checkStateRange(1.0, 500.0, narrow).fault, RangeFault::temperatureOutOfRange);
  EXPECT_EQ(checkStateRange(1.0, 5.0, narrow).fault, RangeFault::temperatureOutOfRange);
  EXPECT_EQ(checkStateRange(25.0, 300.0, limits).fault, RangeFault::none);
  const RangeCheck check = checkStateRange(1.0, 500.0, narrow);
  // A temperature fault carries the lowest and highest limits in kelvin, then the same two in
  // Fahrenheit: here 10, 400, -441.67 and 260.33.
  ASSERT_EQ(check.figureCount, 4);
  EXPECT_EQ(check.figures[0], 10.0);
  EXPECT_EQ(check.figures[1], 400.0);
  EXPECT_DOUBLE_EQ(check.figures[2], (10.0 - 273.15) * 1.8 + 32.0);
  EXPECT_DOUBLE_EQ(check.figures[3], (400.0 - 273.15) * 1.8 + 32.0);
}

TEST(RangeGuard, PsiaFigureUsesTheGuardsOwnSinglePrecisionFactor) {
  const RangeCheck check = checkStateRange(150.0, 300.0, limits);
  ASSERT_EQ(check.figureCount, 2);
  EXPECT_EQ(check.figures[0], 100.0);
  // The comparison is exact, so the factor is multiplied in before the division; the result is
  // about 14503.8, printed as 14504.
  EXPECT_EQ(check.figures[1], 100.0 * 14.69594955444336 / mpaPerAtm);
  // Not the 14.695949 of the input conversions.
  EXPECT_NE(check.figures[1], 100.0 * 14.695949 / mpaPerAtm);
}

TEST(RangeGuard, StateOnTheMeltingCurveIsFluid) {
  // A pressure whose value in atmospheres equals the melting pressure exactly.
  bool found = false;
  for (double t = 2.0; t < 15.0 && !found; t += 0.37) {
    const double melting = curves::meltingPressure(t);
    double p = melting * mpaPerAtm;
    // The multiplication and the division both round, so p may not divide back to the melting
    // pressure. Up to eight neighbouring doubles are tried, upwards while the quotient is too low,
    // downwards otherwise.
    for (int step = 0; step < 8 && p / mpaPerAtm != melting; ++step) {
      p = std::nextafter(p, p / mpaPerAtm < melting ? inf : 0.0);
    }
    if (p / mpaPerAtm != melting) continue;
    found = true;
    EXPECT_EQ(checkStateRange(p, t, limits).fault, RangeFault::none) << t;
    // Adjacent pressures can share one quotient, so the steps go on until the quotient itself
    // leaves the melting pressure.
    double above = std::nextafter(p, inf);
    while (above / mpaPerAtm == melting) above = std::nextafter(above, inf);
    const RangeCheck solid = checkStateRange(above, t, limits);
    EXPECT_EQ(solid.fault, RangeFault::solid) << t;
    EXPECT_EQ(solid.figures[0], curves::meltingTemperature(above / mpaPerAtm));
  }
  // Without this the test would pass even if no temperature gave an exact match and nothing was
  // checked.
  EXPECT_TRUE(found) << "no pressure lands exactly on the melting curve";
}

// The bytes a fresh console shows for these records: each record's first character is its
// carriage control, a blank, which moves to a new line except for the very first record.
std::string shownOnFreshConsole(const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& record : records) {
    // Addresses are compared, not text, so a later record equal to the first still gets its line
    // end.
    if (&record != &records.front()) bytes += "\r\n";
    bytes += record.substr(1);
  }
  return bytes;
}

struct MessageCase {
  double pressure;
  double temperature;
  std::vector<std::string> records;
};

TEST(RangeGuard, PrintsTheMessageOfTheFirstFailedCheckAndReturnsTheFlag) {
  const MessageCase cases[] = {
      {150.0,
       1.0,
       {" THE INPUT PRESSURE IS OUT OF THE RANGE OF THIS EQUATION ",
        " THE RANGE FOR THIS EQUATION IS FROM 0 TO   100. MPA",
        "                                       OR  14504. PSIA"}},
      {1.0,
       1.0,
       {" THE INPUT TEMPERATURE IS OUT OF RANGE",
        " THE RANGE FOR THIS EQUATION IS    2.00 K   TO  1500. K",
        "                            OR  -456.07 F   TO  2240. F"}},
      {10.0,
       3.0,
       {" SOLID PHASE DETECTED.",
        " FOR THIS PRESSURE,  TEMP SHOULD EXCEED    3.467 K, OR -453.429 F"}},
      {1.0, 300.0, {}},
  };
  for (const MessageCase& c : cases) {
    recordio::MemoryLineSource input("");
    recordio::MemoryByteSink output;
    recordio::Console console{input, output};
    const std::int32_t flag = checkInputRange(console, c.pressure, c.temperature, limits);
    EXPECT_EQ(output.bytes(), shownOnFreshConsole(c.records));
    // An empty record list marks a state in range, which prints nothing and returns 1; a refused
    // state returns 0.
    EXPECT_EQ(flag, c.records.empty() ? 1 : 0);
  }
}

}  // namespace
}  // namespace helium::dialogue
