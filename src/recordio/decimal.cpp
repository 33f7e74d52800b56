#include "decimal.hpp"

#include "number_conversion.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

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

// |x| = 0.digits x 10^exponent with the fewest digits (1 to 17) that read back as x.
struct ShortestDigits {
  std::array<char, 17> digits{};
  int length = 0;
  int exponent = 0;
  bool subnormal = false;  // its ulp is no longer small beside x: the margin below fails
};

ShortestDigits shortestDigitsOf(double magnitude) {
  // "d[.ddd]e+XX", the exponent in two or three digits.
  char text[numberTextCapacity];
  const char* const end = writeShortestScientific(text, magnitude);
  ShortestDigits shortest;
  shortest.subnormal = magnitude < std::numeric_limits<double>::min();
  const char* const letter = std::find(static_cast<const char*>(text), end, 'e');
  shortest.digits[0] = text[0];
  // A local count: stores through the char digits could otherwise alias the length.
  int length = 1;
  if (letter - text > 1) {
    length = static_cast<int>(letter - text) - 1;
    std::copy(static_cast<const char*>(text) + 2, letter, shortest.digits.begin() + 1);
  }
  shortest.length = length;
  const bool exponentNegative = letter[1] == '-';
  int exponent = 0;
  for (const char* p = letter + 2; p < end; ++p) exponent = exponent * 10 + (*p - '0');
  shortest.exponent = (exponentNegative ? -exponent : exponent) + 1;
  return shortest;
}

// Rounds the shortest digits half up to n significant digits where that is certain to give
// the rounding of the 16-digit form: n from 1 to 15, and the digits after the nth more than
// 30 units of the 17th digit from a half. The shortest digits lie within half an ulp of x (at
// most 11.1 such units) and the 16-digit form within 5.05, so outside that margin both lie
// on the same side of the half; across a whole n-digit value both round to that value.
bool roundedShortest(const ShortestDigits& shortest, long n, DecimalForm& form) {
  if (n < 1 || n > 15 || shortest.subnormal) return false;
  form.exponent = shortest.exponent;
  const int kept = static_cast<int>(std::min<long>(n, shortest.length));
  std::copy_n(shortest.digits.begin(), kept, form.digits.begin());
  form.length = kept;
  if (kept < shortest.length) {
    std::uint64_t tail = 0;
    std::uint64_t half = 5;
    for (int i = kept; i < 17; ++i) {
      const int digit =
          i < shortest.length ? shortest.digits[static_cast<std::size_t>(i)] - '0' : 0;
      tail = tail * 10 + static_cast<std::uint64_t>(digit);
      if (i > kept) half *= 10;
    }
    if ((tail > half ? tail - half : half - tail) <= 30) return false;
    if (tail > half) addOneInLastDigit(form);
  }
  dropTrailingZeros(form);
  return true;
}

constexpr std::array<double, 16> powersOfTen = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The most common case of a fixed field, |x| x 10^d below 10^14 with d up to 15, rounded at the
// decimal point of y = |x| x 10^d. y is within 1.2e-16 y of the exact product and the 16-digit
// form within 5.1e-16 y of it, so where y's fraction is more than 2e-15 y from a half both
// round to the same whole number (across a whole number, to that number from either side).
bool roundedByScaling(double x, int decimals, DecimalForm& form) {
  if (decimals < 0 || decimals >= static_cast<int>(powersOfTen.size())) return false;
  const double y = std::fabs(x) * powersOfTen[static_cast<std::size_t>(decimals)];
  if (!(y < 1e14)) return false;
  if (y < 0.25) return true;  // no digit at or before the last decimal
  const double whole = std::floor(y);
  const double fraction = y - whole;
  if (std::fabs(fraction - 0.5) <= 2e-15 * y) return false;
  const auto rounded = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1U : 0U);
  if (rounded == 0) return true;
  // Below 10^14 + 1: at most 15 digits, written straight into the form.
  const char* const end =
      std::to_chars(form.digits.data(), form.digits.data() + form.digits.size(), rounded).ptr;
  form.length = static_cast<int>(end - form.digits.data());
  form.exponent = form.length - decimals;
  dropTrailingZeros(form);
  return true;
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
  char text[numberTextCapacity];
  const char* const end = writeScientific(text, std::fabs(x), 17);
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

// Both fill one form in place and return it by name: a form copied out just after its digits
// were written byte by byte costs a store-forwarding stall per field.
DecimalForm decimalFormRoundedToDigits(double x, int n) {
  DecimalForm form;
  form.negative = x < 0.0;
  if (x == 0.0 || roundedShortest(shortestDigitsOf(std::fabs(x)), n, form)) return form;
  form = roundedToDigits(decimalFormOf(x), n);
  return form;
}

DecimalForm decimalFormRoundedToDecimals(double x, int decimals) {
  DecimalForm form;
  form.negative = x < 0.0;
  if (x == 0.0 || roundedByScaling(x, decimals, form)) return form;
  const ShortestDigits shortest = shortestDigitsOf(std::fabs(x));
  if (roundedShortest(shortest, static_cast<long>(decimals) + shortest.exponent, form)) {
    return form;
  }
  form = decimalFormOf(x);
  form = roundedToDigits(
      form, static_cast<int>(std::min(static_cast<long>(decimals) + form.exponent, 16L)));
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
  const std::optional<double> value = readDecimal(text);
  if (!value || *value == 0.0) return std::nullopt;
  return negative ? -*value : *value;
}

}  // namespace helium::recordio::detail
