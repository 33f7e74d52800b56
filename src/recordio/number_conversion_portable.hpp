#pragma once
// The number seam on fmt (header only) and fast_float: what the WebAssembly build uses, where
// the C++ library has no floating-point std::to_chars or std::from_chars. Written to give the
// standard functions' bytes: fmt's "{}" gives the shortest round-trip digits, laid out here as
// std::to_chars lays them out. Header only, so that a test can compile it beside the standard
// one. Internal to recordio.

#ifndef FMT_HEADER_ONLY
#define FMT_HEADER_ONLY
#endif
#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>

#include "number_conversion.hpp"

namespace helium::recordio::detail::portable {

// x > 0 finite = 0.d1d2...dn x 10^pointPosition, digits without leading or trailing zeros.
struct ShortestDecimal {
  char digits[20] = {};
  int length = 0;
  int pointPosition = 0;
};

inline ShortestDecimal shortestDecimalOf(double x) {
  // fmt writes the shortest digits in fixed ("0.001", "1234.5", "100") or scientific form.
  char text[40];
  const char* const end = fmt::format_to_n(text, sizeof text, "{}", x).out;
  ShortestDecimal d;
  int integerDigits = 0;  // digits before the point, leading zeros included
  bool afterPoint = false;
  int leadingZeros = 0;  // zeros before the first non-zero digit, after the point
  const char* p = text;
  for (; p < end && *p != 'e'; ++p) {
    if (*p == '.') {
      afterPoint = true;
      continue;
    }
    if (!afterPoint) ++integerDigits;
    if (d.length == 0 && *p == '0') {
      if (afterPoint) ++leadingZeros;
      continue;
    }
    d.digits[d.length++] = *p;
  }
  int exponent = 0;
  if (p < end) {
    const bool negative = p[1] == '-';
    for (const char* q = p + 2; q < end; ++q) exponent = exponent * 10 + (*q - '0');
    if (negative) exponent = -exponent;
  }
  // Leading zeros before the point ("0.5"): only the one zero of a value below 1.
  const int leadingIntegerZeros = integerDigits == 1 && text[0] == '0' ? 1 : 0;
  d.pointPosition = integerDigits - leadingIntegerZeros - leadingZeros + exponent;
  while (d.length > 0 && d.digits[d.length - 1] == '0') {
    --d.length;
  }
  return d;
}

inline char* writeExponent(char* out, int exponent) {
  *out++ = 'e';
  *out++ = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
  *out++ = static_cast<char>('0' + magnitude / 10 % 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  return out;
}

inline char* writeScientificDigits(char* out, const ShortestDecimal& d) {
  *out++ = d.digits[0];
  if (d.length > 1) {
    *out++ = '.';
    out = std::copy(d.digits + 1, d.digits + d.length, out);
  }
  return writeExponent(out, d.pointPosition - 1);
}

inline char* writeShortestScientific(char* buffer, double x) {
  return writeScientificDigits(buffer, shortestDecimalOf(x));
}

inline char* writeScientific(char* buffer, double x, int decimals) {
  return fmt::format_to_n(buffer, numberTextCapacity, "{:.{}e}", x, decimals).out;
}

inline char* writeGeneral(char* buffer, double x, int digits) {
  return fmt::format_to_n(buffer, numberTextCapacity, "{:.{}g}", x, digits).out;
}

inline char* writeShortest(char* buffer, double x) {
  char* out = buffer;
  if (std::isnan(x)) {
    if (std::signbit(x)) *out++ = '-';
    return std::copy_n("nan", 3, out);
  }
  if (std::signbit(x)) *out++ = '-';
  x = std::fabs(x);
  if (std::isinf(x)) return std::copy_n("inf", 3, out);
  if (x == 0.0) {
    *out++ = '0';
    return out;
  }
  const ShortestDecimal d = shortestDecimalOf(x);
  const int exponent = d.pointPosition - 1;
  const int magnitude = exponent < 0 ? -exponent : exponent;
  const int scientificLength = d.length + (d.length > 1 ? 1 : 0) + 2 + (magnitude >= 100 ? 3 : 2);
  int fixedLength = 0;
  if (d.pointPosition <= 0) {
    fixedLength = 2 - d.pointPosition + d.length;  // "0." zeros digits
  } else if (d.pointPosition >= d.length) {
    fixedLength = d.pointPosition;  // an integer
  } else {
    fixedLength = d.length + 1;
  }
  if (scientificLength < fixedLength) return writeScientificDigits(out, d);
  if (d.pointPosition <= 0) {
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -d.pointPosition, '0');
    return std::copy(d.digits, d.digits + d.length, out);
  }
  if (d.pointPosition >= d.length) {
    // An integer: beyond 2^53 its exact digits are as short and closer than padded ones.
    if (x >= 9007199254740992.0) {
      return fmt::format_to_n(out, numberTextCapacity - 1, "{:.0f}", x).out;
    }
    out = std::copy(d.digits, d.digits + d.length, out);
    return std::fill_n(out, d.pointPosition - d.length, '0');
  }
  out = std::copy(d.digits, d.digits + d.pointPosition, out);
  *out++ = '.';
  return std::copy(d.digits + d.pointPosition, d.digits + d.length, out);
}

inline std::optional<double> readDecimal(std::string_view text) {
  if (text.empty() || !(text.front() == '.' || (text.front() >= '0' && text.front() <= '9'))) {
    return std::nullopt;
  }
  double value = 0.0;
  const char* const end = text.data() + text.size();
  const auto [stop, ec] = fast_float::from_chars(text.data(), end, value);
  if (ec != std::errc{} || stop != end || std::isinf(value)) return std::nullopt;
  if (value == 0.0) {
    // Zero only when the mantissa is: a non-zero mantissa rounded to zero is out of range.
    const std::string_view mantissa = text.substr(0, text.find_first_of("eE"));
    if (mantissa.find_first_of("123456789") != std::string_view::npos) return std::nullopt;
  }
  return value;
}

}  // namespace helium::recordio::detail::portable
