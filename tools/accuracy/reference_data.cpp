/*
 * Parses the CSV reference tables into vectors and interpolates in them. The three readers pass a
 * row callback to one shared line loop, which skips comments and the header and checks the field
 * count, while the callback converts fields by position and never looks at column titles. A
 * malformed row therefore ends the whole read with an exception carrying path and line. The
 * temperature lookups rely on ascending rows: the map reader enforces that order, whereas
 * saturation rows must go through the sort before they are interpolated.
 */
#include "reference_data.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace helium::accuracy {
namespace {

std::vector<std::string> splitCsvLine(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ',')) fields.push_back(field);
  // getline yields nothing after a final comma, so "1,2," would give two fields; the empty third
  // is added here to keep the column count right.
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

double parseNumber(const std::string& text, const std::filesystem::path& path, int lineNumber) {
  std::string trimmed = text;
  std::erase_if(trimmed, [](char c) { return c == ' ' || c == '\r'; });
  if (trimmed == "nan") return std::nan("");
  double value = 0.0;
  const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
  // The number must use up the whole text: "1.5x" stops at the x and is refused, and an empty
  // field fails as well.
  if (error != std::errc() || end != trimmed.data() + trimmed.size() || trimmed.empty()) {
    throw std::runtime_error(path.string() + ":" + std::to_string(lineNumber) +
                             ": not a number: '" + text + "'");
  }
  return value;
}

// Calls `row` with the fields of every data line (after the header; '#' lines are comments).
template <typename RowFunction>
void forEachCsvRow(const std::filesystem::path& path, std::size_t minimumFields, RowFunction row) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::string line;
  int lineNumber = 0;
  bool headerSeen = false;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number in an error message matches the line in the
    // file.
    ++lineNumber;
    // With CR LF files the CR would stay on the last field, and the exact text comparison for
    // "extrapolated" would fail.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // The first line that is neither blank nor a comment is dropped unread, so a table needs its
    // header or it loses a row.
    if (!headerSeen) {
      headerSeen = true;
      continue;
    }
    const auto fields = splitCsvLine(line);
    if (fields.size() < minimumFields) {
      throw std::runtime_error(path.string() + ":" + std::to_string(lineNumber) + ": expected " +
                               std::to_string(minimumFields) + " fields");
    }
    row(fields, lineNumber);
  }
}

}  // namespace

std::vector<ReferenceState> readReferenceStates(const std::filesystem::path& path) {
  std::vector<ReferenceState> states;
  forEachCsvRow(path, 9, [&](const std::vector<std::string>& f, int n) {
    ReferenceState s;
    s.temperature = parseNumber(f[0], path, n);
    s.pressure = parseNumber(f[1], path, n);
    s.density = parseNumber(f[2], path, n);
    s.enthalpy = parseNumber(f[3], path, n);
    s.isochoricHeatCapacity = parseNumber(f[5], path, n);
    s.isobaricHeatCapacity = parseNumber(f[6], path, n);
    s.soundSpeed = parseNumber(f[7], path, n);
    s.phase = f[8];
    // The tenth column is optional, which is why only nine are demanded; without it the state
    // counts as not extrapolated.
    s.extrapolated = f.size() > 9 && f[9] == "extrapolated";
    states.push_back(s);
  });
  return states;
}

std::vector<ReferenceSaturation> readReferenceSaturation(const std::filesystem::path& path) {
  std::vector<ReferenceSaturation> rows;
  forEachCsvRow(path, 12, [&](const std::vector<std::string>& f, int n) {
    ReferenceSaturation s;
    s.temperature = parseNumber(f[0], path, n);
    s.pressure = parseNumber(f[1], path, n);
    s.liquidDensity = parseNumber(f[2], path, n);
    s.vapourDensity = parseNumber(f[3], path, n);
    s.liquidEnthalpy = parseNumber(f[4], path, n);
    s.vaporEnthalpy = parseNumber(f[5], path, n);
    s.liquidIsobaricHeatCapacity = parseNumber(f[8], path, n);
    s.vaporIsobaricHeatCapacity = parseNumber(f[9], path, n);
    s.liquidSoundSpeed = parseNumber(f[10], path, n);
    s.vaporSoundSpeed = parseNumber(f[11], path, n);
    rows.push_back(s);
  });
  return rows;
}

TemperatureMap readTemperatureMap(const std::filesystem::path& path) {
  TemperatureMap map;
  forEachCsvRow(path, 2, [&](const std::vector<std::string>& f, int n) {
    const double t = parseNumber(f[0], path, n);
    // Strict increase keeps the divisor in temperatureOffset above zero and its binary search
    // valid.
    if (!map.programTemperature.empty() && t <= map.programTemperature.back()) {
      throw std::runtime_error(path.string() + ":" + std::to_string(n) +
                               ": temperatures must increase");
    }
    map.programTemperature.push_back(t);
    // The file gives offsets in mK and the map keeps K: 4 becomes 0.004.
    map.offset.push_back(parseNumber(f[1], path, n) * 1e-3);
  });
  if (map.programTemperature.empty()) throw std::runtime_error(path.string() + ": no rows");
  return map;
}

double temperatureOffset(const TemperatureMap& map, double programTemperature) {
  const auto& t = map.programTemperature;
  if (t.empty()) return 0.0;
  // These two exits leave lower_bound a row that is neither the first nor past the end, so i - 1
  // and i are both valid. With offsets 0.004 at 2 K and 0.002 at 4 K, 3 K gives x = 0.5 and 0.003.
  if (programTemperature <= t.front()) return map.offset.front();
  if (programTemperature > t.back()) return 0.0;
  const auto upper = std::lower_bound(t.begin(), t.end(), programTemperature);
  const auto i = static_cast<std::size_t>(upper - t.begin());
  const double x = (programTemperature - t[i - 1]) / (t[i] - t[i - 1]);
  return map.offset[i - 1] + x * (map.offset[i] - map.offset[i - 1]);
}

double programTemperature(const TemperatureMap& map, double referenceTemperature) {
  // delta changes by far less than 1 mK per mK, so the iteration contracts quickly.
  double t = referenceTemperature + temperatureOffset(map, referenceTemperature);
  // The cap ends the loop even if iterates keep alternating in their last digits. From 512 K up,
  // neighbouring doubles lie more than 1e-13 apart, so there only two equal iterates pass the
  // test.
  for (int i = 0; i < 50; ++i) {
    const double next = referenceTemperature + temperatureOffset(map, t);
    if (std::abs(next - t) < 1e-13) return next;
    t = next;
  }
  return t;
}

std::vector<ReferenceSaturation> sortedByTemperature(std::vector<ReferenceSaturation> rows) {
  std::sort(rows.begin(), rows.end(),
            [](const auto& a, const auto& b) { return a.temperature < b.temperature; });
  return rows;
}

bool interpolateSaturation(const std::vector<ReferenceSaturation>& table,
                           double referenceTemperature, ReferenceSaturation& result) {
  // An interval needs two rows; on false, `result` is left untouched.
  if (table.size() < 2 || referenceTemperature < table.front().temperature ||
      referenceTemperature > table.back().temperature) {
    return false;
  }
  // Stops at the first row at or above the temperature, or at the last row. For rows at 2, 3 and 4
  // K, 3.5 K ends at i = 2 with x = 0.5.
  std::size_t i = 1;
  while (i + 1 < table.size() && table[i].temperature < referenceTemperature) ++i;
  const auto& a = table[i - 1];
  const auto& b = table[i];
  const double x = (referenceTemperature - a.temperature) / (b.temperature - a.temperature);
  // A nan in either row makes the mixed value nan, even exactly on the other row.
  const auto mix = [x](double u, double v) { return u + x * (v - u); };
  result.temperature = referenceTemperature;
  result.pressure = mix(a.pressure, b.pressure);
  result.liquidDensity = mix(a.liquidDensity, b.liquidDensity);
  result.vapourDensity = mix(a.vapourDensity, b.vapourDensity);
  result.liquidEnthalpy = mix(a.liquidEnthalpy, b.liquidEnthalpy);
  result.vaporEnthalpy = mix(a.vaporEnthalpy, b.vaporEnthalpy);
  result.liquidIsobaricHeatCapacity =
      mix(a.liquidIsobaricHeatCapacity, b.liquidIsobaricHeatCapacity);
  result.vaporIsobaricHeatCapacity = mix(a.vaporIsobaricHeatCapacity, b.vaporIsobaricHeatCapacity);
  result.liquidSoundSpeed = mix(a.liquidSoundSpeed, b.liquidSoundSpeed);
  result.vaporSoundSpeed = mix(a.vaporSoundSpeed, b.vaporSoundSpeed);
  return true;
}

}  // namespace helium::accuracy
