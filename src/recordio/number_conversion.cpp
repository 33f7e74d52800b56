/*
 * Forwards each number conversion to one of two implementations, chosen at compile time through
 * the namespace alias `path`, so both must offer the same function signatures. The text functions
 * have a writer fill a stack buffer and copy out what it wrote, while numberFromText goes the
 * other way through readDecimal.
 */
#include "number_conversion.hpp"

#include "recordio/numbers.hpp"

#ifdef HELIUM_PORTABLE_NUMBERS
#include "number_conversion_portable.hpp"
#else
#include "number_conversion_standard.hpp"
#endif

namespace helium::recordio {

namespace detail {

#ifdef HELIUM_PORTABLE_NUMBERS
namespace path = portable;
#else
namespace path = standard;
#endif

char* writeShortestScientific(char* buffer, double x) {
  return path::writeShortestScientific(buffer, x);
}

char* writeScientific(char* buffer, double x, int decimals) {
  return path::writeScientific(buffer, x, decimals);
}

char* writeGeneral(char* buffer, double x, int digits) {
  return path::writeGeneral(buffer, x, digits);
}

char* writeShortest(char* buffer, double x) {
  return path::writeShortest(buffer, x);
}

std::optional<double> readDecimal(std::string_view text) {
  return path::readDecimal(text);
}

const char* numberConversionName() {
#ifdef HELIUM_PORTABLE_NUMBERS
  return "portable";
#else
  return "standard";
#endif
}

}  // namespace detail

std::string shortestText(double x) {
  char buffer[detail::numberTextCapacity];
  // The returned end pointer alone bounds the text: the rest of the buffer is uninitialized.
  return std::string(buffer, detail::writeShortest(buffer, x));
}

void appendShortestText(std::string& out, double x) {
  char buffer[detail::numberTextCapacity];
  out.append(buffer, detail::writeShortest(buffer, x));
}

void appendGeneralText(std::string& out, double x, int digits) {
  char buffer[detail::numberTextCapacity];
  out.append(buffer, detail::writeGeneral(buffer, x, digits));
}

std::optional<double> numberFromText(std::string_view text) {
  // readDecimal takes text without a sign, so one sign is stripped here; a lone "-" leaves empty
  // text, which gives nullopt.
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (negative || text.front() == '+')) text.remove_prefix(1);
  const std::optional<double> magnitude = detail::readDecimal(text);
  if (!magnitude) return std::nullopt;
  // Negating the magnitude keeps the sign of zero: "-0" gives -0.0.
  return negative ? -*magnitude : *magnitude;
}

}  // namespace helium::recordio
