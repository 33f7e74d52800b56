#pragma once
// Record layout: the records a format text lays out from its values, and the field renderers.
// A record's first character is carriage control.

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace helium::recordio {

// A format text the notation does not allow (the program's own formats are all well formed).
// A malformed text is refused whole, before any output. Each thread keeps the parses of the
// texts it used last, compared by their characters, so a text may live anywhere.
struct FormatError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// One numeric field descriptor of a format: kind 'F', 'E', 'D' or 'I'.
struct FieldDescriptor {
  char kind = 'F';
  int width = 0;
  int decimals = 0;
};

// The output records laid out from a format text and its values.
std::vector<std::string> formatRecords(std::string_view formatText,
                                       std::span<const double> values = {});

// The w characters of an Fw.d field.
std::string renderFixed(double x, int width, int decimals);
// The w characters of an Ew.d (letter 'E') or Dw.d (letter 'D') field.
std::string renderExponent(double x, int width, int decimals, char letter = 'E');

}  // namespace helium::recordio
