// The renderers' rounding from the shortest round-trip digits must give exactly the rounding of
// the 16-digit form; the values that test it most lie next to a rounding half.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "recordio/decimal.hpp"
#include "recordio/numbers.hpp"

namespace helium::recordio::detail {
namespace {

// An empty digit string shows as zero whatever its sign and exponent.
std::string shown(const DecimalForm& form) {
  if (form.length == 0) return "zero";
  return (form.negative ? "-0." : "0.") +
         std::string(form.digits.begin(), form.digits.begin() + form.length) + "e" +
         std::to_string(form.exponent);
}

DecimalForm roundedAtDecimalsFrom16Digits(double x, int decimals) {
  const DecimalForm form = decimalFormOf(x);
  return roundedToDigits(form, std::min(decimals + form.exponent, 16));
}

// Random magnitudes over the whole range, subnormals included, and the doubles within 24 ulps
// of decimal halves (k + 1/2) x 10^-d, where the shortest digits and the 16-digit form can fall
// on different sides.
std::vector<double> valuesToRound() {
  std::mt19937_64 generator(20261222);
  std::uniform_real_distribution<double> decade(-320.0, 308.0);
  std::vector<double> values = {2.675,
                                0.125,
                                -12.5,
                                0.5,
                                9.5,
                                99.95,
                                0.9999999999999999,
                                1e-5,
                                4.94e-324,
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::max()};
  for (int i = 0; i < 2000; ++i) values.push_back(std::pow(10.0, decade(generator)));
  std::uniform_int_distribution<std::int64_t> whole(1, 99999999);
  std::uniform_int_distribution<int> places(0, 12);
  for (int i = 0; i < 400; ++i) {
    const double half =
        (static_cast<double>(whole(generator)) + 0.5) / std::pow(10.0, places(generator));
    double below = half;
    double above = half;
    for (int step = 0; step < 24; ++step) {
      values.push_back(below = std::nextafter(below, 0.0));
      values.push_back(above = std::nextafter(above, 1e300));
    }
    values.push_back(half);
  }
  return values;
}

TEST(DecimalRounding, ShortestDigitsRoundExactlyAsThe16DigitForm) {
  for (const double magnitude : valuesToRound()) {
    for (const double x : {magnitude, -magnitude}) {
      for (int n = -1; n <= 17; ++n) {
        const DecimalForm fast = decimalFormRoundedToDigits(x, n);
        const DecimalForm exact = roundedToDigits(decimalFormOf(x), n);
        ASSERT_EQ(shown(fast), shown(exact)) << "x=" << x << " n=" << n;
      }
      for (int decimals = 0; decimals <= 14; ++decimals) {
        const DecimalForm fast = decimalFormRoundedToDecimals(x, decimals);
        const DecimalForm exact = roundedAtDecimalsFrom16Digits(x, decimals);
        ASSERT_EQ(shown(fast), shown(exact)) << "x=" << x << " decimals=" << decimals;
      }
    }
  }
}

}  // namespace
}  // namespace helium::recordio::detail

// The strict reading of typed numbers: a sign of either kind, decimals as std::from_chars reads
// them, and nothing that is not finite or that rounds a non-zero value to zero.
TEST(NumberFromText, ReadsSignedDecimalsAndNothingElse) {
  const std::pair<const char*, double> read[] = {
      {"0.1", 0.1},
      {"+0.1", 0.1},
      {"-0.1", -0.1},
      {".5", 0.5},
      {"5.", 5.0},
      {"+1e3", 1e3},
      {"1E-3", 1e-3},
      {"-0", -0.0},
      {"1e+2", 1e2},
      {"4.9e-324", 4.9e-324},
      {"1.7976931348623157e308", 1.7976931348623157e308},
  };
  for (const auto& [text, value] : read) {
    const std::optional<double> x = helium::recordio::numberFromText(text);
    ASSERT_TRUE(x) << text;
    EXPECT_EQ(*x, value) << text;
    EXPECT_EQ(std::signbit(*x), std::signbit(value)) << text;
  }
  for (const char* text : {"",     "+",    "-",   "++1",    "+-1",   "-+1",         " 1",   "1 ",
                           "0x10", "0b11", "0o7", "1e-400", "1e400", "inf",         "+inf", "nan",
                           "1e",   "1e+",  ".",   "1,5",    "1_000", "\xef\xbc\x91"}) {
    EXPECT_FALSE(helium::recordio::numberFromText(text)) << text;
  }
}
