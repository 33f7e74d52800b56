#pragma once
// The number seam on the standard library's std::to_chars and std::from_chars. Header only,
// so that a test can compile it beside the portable one. Internal to recordio.

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

#include "number_conversion.hpp"

namespace helium::recordio::detail::standard {

inline char* writeShortestScientific(char* buffer, double x) {
  return std::to_chars(buffer, buffer + numberTextCapacity, x, std::chars_format::scientific).ptr;
}

inline char* writeScientific(char* buffer, double x, int decimals) {
  return std::to_chars(buffer, buffer + numberTextCapacity, x, std::chars_format::scientific,
                       decimals)
      .ptr;
}

inline char* writeGeneral(char* buffer, double x, int digits) {
  return std::to_chars(buffer, buffer + numberTextCapacity, x, std::chars_format::general, digits)
      .ptr;
}

inline char* writeShortest(char* buffer, double x) {
  return std::to_chars(buffer, buffer + numberTextCapacity, x).ptr;
}

inline std::optional<double> readDecimal(std::string_view text) {
  double value = 0.0;
  const char* const end = text.data() + text.size();
  if (text.empty() || !(text.front() == '.' || (text.front() >= '0' && text.front() <= '9'))) {
    return std::nullopt;
  }
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc{} || stop != end) return std::nullopt;
  return value;
}

}  // namespace helium::recordio::detail::standard
