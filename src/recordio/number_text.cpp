/*
 * Splits a number's text into sign, mantissa digits and exponent in one left-to-right pass,
 * computing no floating-point value. The point is dropped from the digits and counted in
 * fractionDigits: "-1.25E3" gives "125", 2 and 3, that is -125 x 10^(3-2).
 */
#include "number_text.hpp"

#include <algorithm>

namespace helium::recordio::detail {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

long long saturatedDigitsValue(std::string_view digits) {
  long long value = 0;
  // Clamping after each digit keeps the product near 10^9 at most, so no length of text overflows.
  for (const char c : digits) value = std::min(value * 10 + (c - '0'), 100000000LL);
  return value;
}

std::optional<ScannedNumber> scanNumber(std::string_view text, NumberNotation notation) {
  ScannedNumber number;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.negative = text[i++] == '-';
  for (; i < text.size(); ++i) {
    if (isDigit(text[i])) {
      number.digits.push_back(text[i]);
      if (number.point) ++number.fractionDigits;
    } else if (text[i] == '.' && !number.point) {
      number.point = true;
    } else {
      break;
    }
  }
  // Empty text, a lone sign or a lone point also leaves here, with no digits.
  if (i == text.size()) return number;
  if (number.digits.empty()) return std::nullopt;  // an exponent needs a mantissa

  bool exponentNegative = false;
  const char c = text[i];
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponentNegative = text[i++] == '-';
  } else if (c == '-' || (c == '+' && notation.plusStartsExponent)) {
    exponentNegative = c == '-';
    ++i;
  } else {
    return std::nullopt;
  }
  const std::size_t start = i;
  while (i < text.size() && isDigit(text[i])) ++i;
  // Anything after the exponent digits, even a blank, refuses the whole text.
  if (i != text.size() || (i == start && notation.exponentNeedsDigits)) return std::nullopt;
  number.exponent = saturatedDigitsValue(text.substr(start));
  if (exponentNegative) number.exponent = -number.exponent;
  return number;
}

}  // namespace helium::recordio::detail
