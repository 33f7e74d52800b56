#include "recordio/decimal.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace helium::recordio::detail {

namespace {

void dropTrailingZeros(std::string& digits) {
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
}

}  // namespace

DecimalForm roundedToDigits(DecimalForm form, int n) {
  if (n < 0) {
    form.digits.clear();
    return form;
  }
  const auto kept = static_cast<std::size_t>(n);
  if (kept >= form.digits.size()) return form;
  const bool roundUp = form.digits[kept] >= '5';
  form.digits.resize(kept);
  if (roundUp) {
    std::size_t i = kept;
    while (i > 0 && form.digits[i - 1] == '9') {
      form.digits[i - 1] = '0';
      --i;
    }
    if (i == 0) {  // carried through every kept digit (or none were kept)
      form.digits.assign(1, '1');
      ++form.exponent;
    } else {
      ++form.digits[i - 1];
    }
  }
  dropTrailingZeros(form.digits);
  return form;
}

DecimalForm decimalFormOf(double x) {
  DecimalForm form;
  if (x == 0.0) return form;
  form.negative = x < 0.0;
  // Scientific with 17 decimals: "d.ddddddddddddddddde+XX", the correctly rounded 18 digits.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x),
                                    std::chars_format::scientific, 17);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const auto ePosition = text.find('e');
  form.digits.reserve(18);
  form.digits.push_back(text[0]);
  form.digits.append(text.substr(2, ePosition - 2));
  form.exponent = std::atoi(std::string(text.substr(ePosition + 1)).c_str()) + 1;
  form = roundedToDigits(form, 16);
  dropTrailingZeros(form.digits);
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
