// Numeric input fields and formatted records of a text file held in memory.

#include <algorithm>
#include <string>

#include "decimal.hpp"
#include "format.hpp"
#include "number_text.hpp"
#include "recordio/records.hpp"
#include "shown_text.hpp"

namespace helium::recordio {

namespace {

constexpr char endOfDataByte = 26;  // Ctrl-Z

[[noreturn]] void failField(int code) {
  throw IoError(dataFormatErrorClass, code, "", "");
}

// The next record of the source, or the end-of-data failure naming the record wanted.
std::string_view nextRecord(RecordSource& source) {
  const std::string_view data = source.data;
  if (source.position >= data.size() || data[source.position] == endOfDataByte) {
    throw IoError(operationErrorClass, endOfDataCode, source.unitName,
                  "while reading record " + std::to_string(source.recordsRead + 1) + " of " +
                      source.unitName + " (the data ends after record " +
                      std::to_string(source.recordsRead) + ")");
  }
  const std::size_t start = source.position;
  std::size_t end = data.find_first_of("\r\n", start);
  if (end == std::string_view::npos) end = data.size();
  source.position = end;
  if (end < data.size()) {
    ++source.position;
    if (data[end] == '\r' && source.position < data.size() && data[source.position] == '\n') {
      ++source.position;
    }
  }
  ++source.recordsRead;
  return data.substr(start, end - start);
}

}  // namespace

double parseNumericField(std::string_view text, const FieldDescriptor& descriptor) {
  // Leading blanks are skipped (they may stand before a sign); the other blanks within the
  // record count as zeros.
  const std::size_t firstNonBlank = text.find_first_not_of(' ');
  std::string field(firstNonBlank == std::string_view::npos ? "" : text.substr(firstNonBlank));
  for (char& c : field) {
    if (c == ' ') c = '0';
  }
  if (descriptor.kind == 'I') {
    std::size_t i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    for (std::size_t j = i; j < field.size(); ++j) {
      if (!detail::isDigit(field[j])) failField(notADigitCode);
    }
    const auto value = detail::doubleFromDecimal(negative, std::string_view(field).substr(i), 0);
    if (!value) failField(notADigitCode);
    return *value;
  }

  const auto number =
      detail::scanNumber(field, {.plusStartsExponent = true, .exponentNeedsDigits = false});
  if (!number) failField(notANumberCode);
  // Without a point, the last d digits of the mantissa are the fraction.
  const long long scale = number->point ? number->fractionDigits : descriptor.decimals;
  const auto value =
      detail::doubleFromDecimal(number->negative, number->digits, number->exponent - scale);
  if (!value) failField(notANumberCode);
  return *value;
}

void readFormatted(std::string_view formatText, RecordSource& source,
                   std::span<double* const> targets, std::span<const std::string> targetNames) {
  // Nothing below parses a format text, so the cached parse stays valid throughout.
  const detail::ParsedFormat& format = detail::cachedParseOf(formatText);
  if (format.hasText) {
    throw FormatError("an input format cannot hold quoted text: " + std::string(formatText));
  }
  const std::vector<detail::FormatItem>& items = format.items;
  const bool hasField = format.hasField;

  std::string_view record = nextRecord(source);
  std::size_t column = 0;  // 0-based column of the next field
  std::size_t target = 0;
  std::size_t index = 0;
  for (;;) {
    if (index == items.size()) {
      // More targets than fields: the format starts again on the next record.
      if (target >= targets.size() || !hasField) break;
      record = nextRecord(source);
      column = 0;
      index = 0;
      continue;
    }
    const detail::FormatItem& item = items[index++];
    if (item.kind == detail::FormatItem::Kind::blanks) {
      column += static_cast<std::size_t>(item.count);
    } else if (item.kind == detail::FormatItem::Kind::slash) {
      record = nextRecord(source);
      column = 0;
    } else if (item.kind == detail::FormatItem::Kind::field) {
      if (target >= targets.size()) break;
      const auto width = static_cast<std::size_t>(item.field.width);
      // Characters past the record's end are absent, not blanks.
      const std::string_view text = column < record.size() ? record.substr(column, width) : "";
      try {
        *targets[target] = parseNumericField(text, item.field);
      } catch (const IoError& error) {
        const std::string name = target < targetNames.size()
                                     ? targetNames[target]
                                     : "field " + std::to_string(target + 1);
        throw IoError(error.errorClass, error.code, source.unitName,
                      "while reading " + name + " from record " +
                          std::to_string(source.recordsRead) + " of " + source.unitName +
                          ", columns " + std::to_string(column + 1) + " to " +
                          std::to_string(column + width) + " (\"" + shownText(text) + "\" is not " +
                          (item.field.kind == 'I' ? "a whole number" : "a number") + ")");
      }
      ++target;
      column += width;
    }
  }
}

void readFormatted(std::string_view formatText, RecordSource& source,
                   std::span<double* const> targets) {
  readFormatted(formatText, source, targets, {});
}

}  // namespace helium::recordio
