/*
 * Builds the coefficient file as one string in memory, in the fixed columns that Fortran formatted
 * input expects. A number either becomes a field of the right width or raises an exception, so one
 * that is too long cannot shift the fields after it; writing to disk is left to the caller.
 */
#include "cof_writer.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace helium::fit {

std::string formatDoubleField(double value) {
  if (value == 0.0) return " 0.0000000000000D+00";
  if (!std::isfinite(value)) throw std::invalid_argument("coefficient is not finite");
  // One digit before the point leaves room for 14 significant digits in the 20 columns, so
  // every value reads back within 1e-13 relative (13 digits after "0." would not, for a
  // leading digit 1).
  char text[40];
  std::snprintf(text, sizeof text, "%.13e", std::abs(value));
  // text looks like "1.2345678901234e-05": the first 15 characters are the mantissa, the e is at
  // index 15 and the signed exponent starts at 16.
  const int exponent = std::atoi(text + 16);
  if (std::abs(exponent) > 99) throw std::invalid_argument("coefficient exponent beyond 99");
  char field[40];
  std::snprintf(field, sizeof field, "%c%.15sD%c%02d", value < 0.0 ? '-' : ' ', text,
                exponent < 0 ? '-' : '+', std::abs(exponent));
  return field;
}

std::string formatPointField(double value, int width, int decimals) {
  // Each pass rounds the original value afresh with one digit fewer. Zeros are dropped before the
  // width check, so 1500 with 8 decimals shrinks from 13 characters to "1500.0" and fits 10
  // columns at the first try.
  for (int d = decimals; d >= 1; --d) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", d, value);
    std::string s = text;
    while (s.size() > 1 && s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
    if (static_cast<int>(s.size()) <= width) {
      return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
    }
  }
  throw std::invalid_argument("value does not fit its field");
}

std::string formatCoefficientFile(const coefficients::CoeffTable& table,
                                  const coefficients::FluidConstants& constants) {
  std::string file;
  for (int k = 1; k <= coefficients::setCount; ++k) {
    for (int j = 1; j <= coefficients::termCount + 1; ++j) {
      file += formatDoubleField(coefficients::coefficientAt(table, j, k)) + "\r\n";
    }
  }
  file += formatPointField(constants.highestTemperature, 10, 8) +
          formatPointField(constants.lowestTemperature, 14, 8) +
          formatPointField(constants.highestPressure, 8, 2) +
          formatPointField(constants.highestSaturationTemperature, 8, 2) +
          formatPointField(constants.unusedConstant, 8, 2) +
          formatPointField(constants.highestSaturationPressure, 8, 4) + "\r\n";
  return file;
}

}  // namespace helium::fit
