// The rows of helium-props in its three formats, all laid out by the presentation layer.

#include "cli/output.hpp"

namespace helium::cli {

std::string headerText(const present::Units& units, OutputFormat format) {
  switch (format) {
    case OutputFormat::json:
      return {};
    case OutputFormat::csv:
      return present::csvHeader(units);
    case OutputFormat::table:
      break;
  }
  return present::tableHeader(units);
}

std::string rowText(const present::Row& row, const present::Units& units, OutputFormat format) {
  switch (format) {
    case OutputFormat::csv:
      return present::csvRow(row);
    case OutputFormat::json:
      return present::jsonRow(row, units);
    case OutputFormat::table:
      break;
  }
  return present::tableRow(row, units);
}

}  // namespace helium::cli
