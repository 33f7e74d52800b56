// The fixed-column table of helium-props: the console report's header and line layout.

#include "cli/output.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "recordio/layout.hpp"
#include "recordio/report_layout.hpp"

namespace helium::cli {

namespace {

using present::consoleColumnCount;
using present::UnitSystem;
namespace layout = recordio::layout;

// The widths and decimals of the console's lines, for rows without every column (a failed row,
// a mixture's columns that are not given): those fields are asterisks.
struct Field {
  int width;
  int decimals;
};
constexpr std::array<Field, consoleColumnCount> metricFields{{{8, 3},
                                                              {7, 2},
                                                              {7, 3},
                                                              {7, 0},
                                                              {7, 0},
                                                              {6, 1},
                                                              {5, 1},
                                                              {6, 1},
                                                              {6, 0},
                                                              {6, 1},
                                                              {6, 1},
                                                              {8, 5}}};
constexpr std::array<Field, consoleColumnCount> engineeringFields{{{8, 1},
                                                                   {7, 2},
                                                                   {7, 3},
                                                                   {7, 1},
                                                                   {7, 1},
                                                                   {6, 3},
                                                                   {6, 3},
                                                                   {6, 3},
                                                                   {6, 0},
                                                                   {5, 2},
                                                                   {6, 4},
                                                                   {8, 5}}};
constexpr int siWidth = 13;
constexpr std::size_t consoleLineWidth = 78;

// A console record as the console shows it: without its carriage-control character.
std::string shown(const std::string& record) {
  return record.empty() ? record : record.substr(1);
}

std::string rightAligned(const std::string& text, int width) {
  const auto w = static_cast<std::size_t>(width);
  return text.size() >= w ? text : std::string(w - text.size(), ' ') + text;
}

std::string siField(double x) {
  if (std::isnan(x)) return std::string(siWidth, '*');
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%*.6g", siWidth, x);
  return buffer;
}

}  // namespace

std::string headerText(UnitSystem units, OutputFormat format) {
  if (format == OutputFormat::json) return {};
  if (format == OutputFormat::csv) return present::csvHeader(units);
  std::string text;
  if (units == UnitSystem::si) {
    std::string nameLine;
    std::string unitLine;
    for (std::size_t i = 0; i < consoleColumnCount; ++i) {
      nameLine += rightAligned(present::columns[i].name, siWidth);
      unitLine += rightAligned(present::unitLabel(present::columns[i].quantity, units), siWidth);
    }
    return nameLine + "  PHASE\n" + unitLine + '\n';
  }
  const bool metric = units == UnitSystem::metric;
  const auto nameRecords = recordio::formatRecords(metric ? layout::metricHeaderNamesFormat
                                                          : layout::engineeringHeaderNamesFormat);
  const auto unitRecords = recordio::formatRecords(metric ? layout::metricHeaderUnitsFormat
                                                          : layout::engineeringHeaderUnitsFormat);
  for (std::size_t i = 0; i < nameRecords.size(); ++i) {
    std::string line = shown(nameRecords[i]);
    if (i == 0) {
      line.resize(std::max(line.size(), consoleLineWidth), ' ');
      line += "  PHASE";
    }
    text += line + '\n';
  }
  for (const std::string& record : unitRecords) text += shown(record) + '\n';
  return text;
}

std::string rowText(const present::Row& row, UnitSystem units, OutputFormat format) {
  if (format == OutputFormat::csv) return present::csvRow(row);
  if (format == OutputFormat::json) return present::jsonRow(row, units);
  const bool failed = row.failed();
  // The fixed table holds the console's columns; a mixture's phase names its quality.
  const std::span<const double> console(row.values.data(), consoleColumnCount);
  std::string line;
  if (units == UnitSystem::si) {
    for (const double x : console) line += siField(x);
  } else if (!failed &&
             std::none_of(console.begin(), console.end(), [](double x) { return std::isnan(x); })) {
    line =
        shown(recordio::formatRecords(units == UnitSystem::metric ? layout::metricLineFormat
                                                                  : layout::engineeringLineFormat,
                                      console)
                  .front());
  } else {
    const auto& fields = units == UnitSystem::metric ? metricFields : engineeringFields;
    for (std::size_t i = 0; i < consoleColumnCount; ++i) {
      const double x = console[i];
      line += std::isnan(x) ? std::string(static_cast<std::size_t>(fields[i].width), '*')
                            : recordio::renderFixed(x, fields[i].width, fields[i].decimals);
    }
    line = shown(line);
  }
  std::string phase = row.phase;
  if (!failed && row.phase == phaseName(Phase::mixture)) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, " x=%.5f", row.values[consoleColumnCount]);
    phase += buffer;
  }
  // Saturated superfluid helium's own columns, which the console's do not hold.
  const double fraction = row.values[columnOf(&State::superfluidFraction)];
  if (!failed && !std::isnan(fraction)) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, " rho_s/rho=%.4f u2=%.2f %s", fraction,
                  row.values[columnOf(&State::secondSoundMPerS)],
                  present::unitLabel(Quantity::soundSpeed, units));
    phase += buffer;
  }
  return line + "  " + (failed ? "error: " + present::terminalText(row.error) : phase) + '\n';
}

}  // namespace helium::cli
