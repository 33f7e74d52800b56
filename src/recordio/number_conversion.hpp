#pragma once
// The one seam between recordio and a library's conversions of doubles to and from decimal
// text. Natively it is the standard library's std::to_chars and std::from_chars; a build with
// HELIUM_PORTABLE_NUMBERS (the WebAssembly page, whose C++ library has no floating-point
// to_chars or from_chars) takes fmt and fast_float instead. Both give the same bytes for
// every double (tests/web proves it). Internal to recordio.

#include <optional>
#include <string_view>

namespace helium::recordio::detail {

// Room for every text below: sign, 17 digits, point, "e-324"; or up to 309 integer digits of
// a plain shortest text.
inline constexpr int numberTextCapacity = 330;

// "d[.ddd]e+XX" (exponent of two or three digits): the fewest significant digits that read back
// as x, for a finite x > 0. Writes into buffer (numberTextCapacity chars) and returns the end.
char* writeShortestScientific(char* buffer, double x);

// "d.<decimals digits>e+XX": x > 0, finite, correctly rounded (exact halves to even) to
// 1 + decimals significant digits, decimals from 0 to 40.
char* writeScientific(char* buffer, double x, int decimals);

// x as printf's "%.<digits>g" writes it: `digits` significant digits (1 to 17), fixed or
// scientific by the exponent, trailing zeros dropped; "inf", "nan" with their signs.
char* writeGeneral(char* buffer, double x, int digits);

// The shortest text that reads back as x, fixed or scientific whichever is shorter (fixed when
// equally long; an integer beyond 2^53 in fixed form is written exactly), "inf", "nan".
char* writeShortest(char* buffer, double x);

// The double nearest to a decimal text "digits[.digits][e[+|-]digits]" without a sign, or
// nullopt when the text is not such a number in full, or when its value is too large for a
// double or not zero yet rounds to zero.
std::optional<double> readDecimal(std::string_view text);

// "standard" or "portable": which of the two the program was linked with.
const char* numberConversionName();

}  // namespace helium::recordio::detail
