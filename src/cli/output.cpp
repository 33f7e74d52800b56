// The rows of helium-props in its three formats, all laid out by the presentation layer.

#include "cli/output.hpp"

namespace helium::cli {

// Chooses the presentation layer's call for each format, for the header and the rows alike. The
// table is handled after each switch, so every path produces a result.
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
  std::string text;
  // The formatter lives for this one row; a caller with many rows keeps one RowFormatter and calls
  // append.
  RowFormatter(units, format).append(text, row);
  return text;
}

void RowFormatter::append(std::string& out, const present::Row& row) const {
  switch (format_) {
    case OutputFormat::csv:
      return present::appendCsvRow(out, row);
    case OutputFormat::json:
      return text_.appendJson(out, row);
    case OutputFormat::table:
      break;
  }
  text_.appendTable(out, row);
}

}  // namespace helium::cli
