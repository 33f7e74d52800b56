#pragma once
// Doubles as text for messages, through recordio's one number seam.

#include <string>

namespace helium::recordio {

// The shortest text that reads back as exactly x, as std::to_chars(x) writes it: fixed or
// scientific, whichever is shorter; "inf", "-inf", "nan".
std::string shortestText(double x);

}  // namespace helium::recordio
