#pragma once
// The one scanner of decimal numbers under both readers: console number lists and the
// numeric fields of file records. Internal to recordio.

#include <optional>
#include <string>
#include <string_view>

namespace helium::recordio::detail {

// Sign, digits with at most one point, and an optional exponent after E, e, D or d (with its
// own sign) or directly after a minus sign.
struct ScannedNumber {
  bool negative = false;
  std::string digits;            // the mantissa's digits, possibly none
  bool point = false;            // the mantissa had a decimal point
  long long fractionDigits = 0;  // digits after the point
  long long exponent = 0;
};

// Where the two readers' notations differ.
struct NumberNotation {
  bool plusStartsExponent;   // "1.5+3" is 1.5E3 (fields), or not a number (lists)
  bool exponentNeedsDigits;  // "1E" is not a number (lists), or 1 (fields)
};

// The parts of `text`, or nullopt when it is not a number of the notation. A text with no
// mantissa digits is accepted only without an exponent; callers decide what it is worth.
std::optional<ScannedNumber> scanNumber(std::string_view text, NumberNotation notation);

// The value of decimal digits, saturating far beyond any exponent or count a reader can use.
long long saturatedDigitsValue(std::string_view digits);

bool isDigit(char c);

}  // namespace helium::recordio::detail
