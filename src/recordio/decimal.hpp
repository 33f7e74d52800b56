#pragma once
// Decimal digits of doubles for the field renderers, and decimal text to double for readers.
// Internal to recordio.

#include <array>
#include <optional>
#include <string_view>

namespace helium::recordio::detail {

// |x| = 0.digits x 10^exponent, with `length` digits and no leading or trailing zeros (none
// for zero). The digits live in the value itself, so forming and rounding never allocate.
struct DecimalForm {
  std::array<char, 16> digits{};
  int length = 0;
  int exponent = 0;
  bool negative = false;
};

// The 16 significant digits of a finite x: the correctly rounded 18 digits, rounded half up.
DecimalForm decimalFormOf(double x);

// Rounds half up (in magnitude) to n significant digits; n < 0 leaves no digits.
DecimalForm roundedToDigits(DecimalForm form, int n);

// roundedToDigits(decimalFormOf(x), n), and the same rounded at a fixed number of decimals
// (n = decimals + exponent, at most 16), for a finite x. Both take their digits from the
// shortest round-trip digits of x where these decide the rounding alike, which costs a
// fraction of forming the 18 digits, and fall back to the 18 digits elsewhere.
DecimalForm decimalFormRoundedToDigits(double x, int n);
DecimalForm decimalFormRoundedToDecimals(double x, int decimals);

// The double nearest to digits x 10^exponent10 (digits: decimal digits only, possibly empty).
// nullopt when a non-zero value rounds to zero or to infinity.
std::optional<double> doubleFromDecimal(bool negative, std::string_view digits,
                                        long long exponent10);

}  // namespace helium::recordio::detail
