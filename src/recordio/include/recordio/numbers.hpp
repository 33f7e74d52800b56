#pragma once
// Doubles as text for messages, through recordio's one number seam.

#include <optional>
#include <string>
#include <string_view>

namespace helium::recordio {

// The shortest text that reads back as exactly x, as std::to_chars(x) writes it: fixed or
// scientific, whichever is shorter; "inf", "-inf", "nan".
std::string shortestText(double x);
// The same text appended to `out`, without a string of its own (rows of many numbers).
void appendShortestText(std::string& out, double x);

// x as printf's "%.<digits>g" writes it (digits 1 to 17 significant), appended to `out`.
void appendGeneralText(std::string& out, double x, int digits);

// A number typed as text, read strictly: the whole text is an optional sign (+ or -) and a
// decimal "digits[.digits][e[+|-]digits]" (digits on either side of the point may be missing,
// not both), whose value is finite and not a non-zero value rounded to zero. Otherwise
// nullopt: no blanks, hexadecimal, "inf" or "nan". What helium-props and the page read.
std::optional<double> numberFromText(std::string_view text);

}  // namespace helium::recordio
