#pragma once
// Writes a coefficient file: records 1-81 "(D20.13)" set by set (record 27(k-1)+j holds
// CoeffTable(j, k), j = 27 being gamma), then record 82 "(F10.8,E14.8,3F8.2,2F8.4)", every
// record ended by CR LF.

#include <string>

#include "coefficients/coefficients.hpp"

namespace helium::fit {

// One D20.13 field: sign or blank, d.ddddddddddddd (14 significant digits), "D", exponent
// sign and two digits, e.g. " 1.2345678901234D-05".
std::string formatDoubleField(double value);

// A value in a field of `width` characters that a F or E input descriptor reads back exactly
// as written: always an explicit decimal point, as many of `decimals` fraction digits as fit,
// trailing zeros after the first fraction digit dropped. Throws std::invalid_argument when
// the integer part alone does not fit.
std::string formatPointField(double value, int width, int decimals);

std::string formatCoefficientFile(const coefficients::CoeffTable& table,
                                  const coefficients::FluidConstants& constants);

}  // namespace helium::fit
