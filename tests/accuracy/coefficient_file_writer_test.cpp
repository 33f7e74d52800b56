// The fitter's coefficient-file writer against the program's own loader.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "coefficients/coefficients.hpp"
#include "cof_writer.hpp"

namespace helium::fit {
namespace {

// Numbers are pushed through the writer's formatters and read back, first as single fields, then
// as a whole file. The field tests pin the exact text, the column width and the refusal of values
// that do not fit. The last test writes a synthetic table with formatCoefficientFile, checks its
// record layout, and hands the text to the loader, so both sides must agree on record order and
// number format.
TEST(DoubleField, TwentyColumnsThatReadBackWithin1e13) {
  // 9.99999999999996e12 rounds up at thirteen decimals, so the carry must reach the exponent
  // without widening the field.
  for (const double v : {1.0, -1.0, 0.1, 1.0000000000000499, -1.2409221400754321e-08,
                         9.99999999999996e12, 1.5e-99, -4.2e99, 123456.78901234567}) {
    const std::string field = formatDoubleField(v);
    ASSERT_EQ(field.size(), 20u) << field;
    std::string e = field;
    // std::stod does not know the D exponent: it would stop there and read 1.5D-99 as 1.5.
    e[e.find('D')] = 'E';
    EXPECT_NEAR(std::stod(e), v, 1e-13 * std::abs(v)) << field;
  }
  EXPECT_EQ(formatDoubleField(0.0), " 0.0000000000000D+00");
  EXPECT_EQ(formatDoubleField(-2.5), "-2.5000000000000D+00");
  // 1e120 needs three exponent digits, one more than the field holds.
  EXPECT_THROW(formatDoubleField(1e120), std::invalid_argument);
  EXPECT_THROW(formatDoubleField(NAN), std::invalid_argument);
}

TEST(PointField, ExplicitPointWithinTheWidth) {
  struct Case {
    double value;
    int width, decimals;
    const char* text;
  };
  // Decimals are an upper limit: trailing zeros go except one after the point, and 12345.678 keeps
  // only two decimals to fit eight columns.
  for (const Case& c :
       {Case{1500.0, 10, 8, "    1500.0"}, Case{2.0, 14, 8, "           2.0"},
        Case{100.0, 8, 2, "   100.0"}, Case{5.19, 8, 2, "    5.19"}, Case{0.2255, 8, 4, "  0.2255"},
        Case{0.0, 8, 2, "     0.0"}, Case{12345.678, 8, 4, "12345.68"}}) {
    EXPECT_EQ(formatPointField(c.value, c.width, c.decimals), c.text) << c.value;
  }
  EXPECT_THROW(formatPointField(123456789.0, 8, 2), std::invalid_argument);
}

TEST(CoefficientFile, RoundTripsThroughTheLoader) {
  coefficients::CoeffTable table;
  for (int k = 1; k <= 3; ++k) {
    for (int j = 1; j <= 27; ++j) {
      // Signs alternate with j and the divisor differs by set, so swapped terms or sets cannot
      // pass unnoticed.
      coefficients::setCoefficientAt(table, j, k,
                                     std::pow(-1.0, j) * std::exp(0.7 * j - 9.0) / (k + 0.3));
    }
  }
  const coefficients::FluidConstants constants{1500.0, 2.0, 100.0, 5.19, 0.0, 0.2255};
  const std::string text = formatCoefficientFile(table, constants);

  // 82 records, CR LF after each, coefficient records 20 columns wide.
  std::size_t records = 0;
  for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++records;
  // Three sets of 27 coefficients make 81 records, and the fluid constants share the last one.
  EXPECT_EQ(records, 82u);
  EXPECT_EQ(text.find('\n'), 20u + 1u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

  const auto file = coefficients::loadCoefficientsFromText(text);
  for (int k = 1; k <= 3; ++k) {
    for (int j = 1; j <= 27; ++j) {
      const double v = coefficients::coefficientAt(table, j, k);
      EXPECT_NEAR(coefficients::coefficientAt(file.table, j, k), v, 1e-13 * std::abs(v))
          << j << ", " << k;
    }
  }
  // Record 28 is the first value of set 2.
  EXPECT_NEAR(coefficients::coefficientAt(file.table, 1, 2),
              coefficients::coefficientAt(table, 1, 2), 1e-15);
  EXPECT_DOUBLE_EQ(file.constants.highestTemperature, 1500.0);
  EXPECT_DOUBLE_EQ(file.constants.lowestTemperature, 2.0);
  EXPECT_DOUBLE_EQ(file.constants.highestPressure, 100.0);
  EXPECT_DOUBLE_EQ(file.constants.highestSaturationTemperature, 5.19);
  EXPECT_DOUBLE_EQ(file.constants.unusedConstant, 0.0);
  EXPECT_DOUBLE_EQ(file.constants.highestSaturationPressure, 0.2255);
}

}  // namespace
}  // namespace helium::fit
