#include "recordio/decimal.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace helium::recordio::detail {

namespace {

void dropTrailingZeros(DecimalForm& form) {
  while (form.length > 0 && form.digits[static_cast<std::size_t>(form.length - 1)] == '0') {
    --form.length;
  }
}

// Adds one in the last kept digit, carrying leftwards. The nines the carry passes would become
// trailing zeros and are dropped; a carry through every digit (or into none) leaves D = 1.
void addOneInLastDigit(DecimalForm& form) {
  while (form.length > 0 && form.digits[static_cast<std::size_t>(form.length - 1)] == '9') {
    --form.length;
  }
  if (form.length == 0) {
    form.digits[0] = '1';
    form.length = 1;
    ++form.exponent;
  } else {
    ++form.digits[static_cast<std::size_t>(form.length - 1)];
  }
}

}  // namespace

DecimalForm roundedToDigits(DecimalForm form, int n) {
  if (n < 0) {
    form.length = 0;
    return form;
  }
  if (n >= form.length) return form;
  const bool roundUp = form.digits[static_cast<std::size_t>(n)] >= '5';
  form.length = n;
  if (roundUp) addOneInLastDigit(form);
  dropTrailingZeros(form);
  return form;
}

DecimalForm decimalFormOf(double x) {
  DecimalForm form;
  if (x == 0.0) return form;
  form.negative = x < 0.0;
  // Scientific with 17 decimals: "d.ddddddddddddddddde+XX", the correctly rounded 18 digits.
  char text[40];
  const char* const end =
      std::to_chars(text, text + sizeof text, std::fabs(x), std::chars_format::scientific, 17).ptr;
  // The 'e' stands at index 19, then the exponent's sign and its two or three digits.
  const bool exponentNegative = text[20] == '-';
  int exponent = 0;
  for (const char* p = text + 21; p < end; ++p) exponent = exponent * 10 + (*p - '0');
  form.exponent = (exponentNegative ? -exponent : exponent) + 1;

  // The first 16 of the 18 digits, rounded half up on the 17th.
  form.digits[0] = text[0];
  std::copy(text + 2, text + 17, form.digits.begin() + 1);
  form.length = static_cast<int>(form.digits.size());
  if (text[17] >= '5') addOneInLastDigit(form);
  dropTrailingZeros(form);
  return form;
}

std::optional<double> doubleFromDecimal(bool negative, std::string_view digits,
                                        long long exponent10) {
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
  while (!digits.empty() && digits.back() == '0') {
    digits.remove_suffix(1);
    ++exponent10;
  }
  if (digits.empty()) return 0.0;
  // Beyond these the value is certainly zero or infinite as a double; keeps the text short.
  const long long magnitude = exponent10 + static_cast<long long>(digits.size());
  if (magnitude > 400 || magnitude < -400) return std::nullopt;
  std::string text(digits);
  text += 'e';
  text += std::to_string(exponent10);
  double value = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc{} || value == 0.0 || std::isinf(value)) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace helium::recordio::detail
