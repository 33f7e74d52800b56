// Laying out records, the field renderers, and writing records and reports to the console.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "recordio/decimal.hpp"
#include "recordio/format.hpp"
#include "recordio/recordio.hpp"

namespace helium::recordio {

namespace {

constexpr std::string_view lineEnd = "\r\n";

std::string rightJustified(const std::string& text, int width) {
  if (static_cast<int>(text.size()) > width)
    return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

std::string renderNonFinite(double x, int width) {
  return rightJustified(std::isnan(x) ? "NaN" : (x < 0.0 ? "-Inf" : "Inf"), width);
}

// The digit of 0.D x 10^e at index i (0 is the first digit of D); zeros outside D.
char digitAt(const detail::DecimalForm& form, long index) {
  if (index < 0 || index >= static_cast<long>(form.digits.size())) return '0';
  return form.digits[static_cast<std::size_t>(index)];
}

// Iw on output: the value rounded to a whole number, without the point of F(w+1).0.
std::string renderInteger(double x, int width) {
  if (!std::isfinite(x)) return renderNonFinite(x, width);
  std::string text = renderFixed(x, width + 1, 0);
  if (text.back() == '*') return std::string(static_cast<std::size_t>(width), '*');
  text.pop_back();
  return text;
}

std::string renderField(double x, const FieldDescriptor& field) {
  switch (field.kind) {
    case 'E':
    case 'D':
      return renderExponent(x, field.width, field.decimals, field.kind);
    case 'I':
      return renderInteger(x, field.width);
    default:
      return renderFixed(x, field.width, field.decimals);
  }
}

std::string_view classText(int errorClass) {
  switch (errorClass) {
    case operationErrorClass:
      return "Operation";
    case fileNotFoundErrorClass:
      return "File not found";
    case dataFormatErrorClass:
      return "Data format";
    case listDirectedErrorClass:
      return "List directed";
    default:
      return "Input/output";
  }
}

}  // namespace

IoError::IoError(int errorClass_, int code_, std::string unitName_, std::string where_)
    : errorClass(errorClass_),
      code(code_),
      unitName(std::move(unitName_)),
      where(std::move(where_)),
      message(std::string(classText(errorClass)) + " error in file " + unitName + " (code " +
              std::to_string(code) + ") " + where) {}

std::string renderFixed(double x, int width, int decimals) {
  if (width <= 0) return {};
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(x)) return renderNonFinite(x, width);
  detail::DecimalForm form = detail::decimalFormOf(x);
  form = detail::roundedToDigits(form, std::min(decimals + form.exponent, 16));
  if (form.digits.empty()) form = {};
  int integerDigits = form.exponent > 0 ? form.exponent : 0;
  if (integerDigits == 0 && decimals == 0) integerDigits = 1;
  const long length = (form.negative ? 1 : 0) + integerDigits + 1 + decimals;
  if (length > width) return std::string(static_cast<std::size_t>(width), '*');
  std::string text;
  if (form.negative) text.push_back('-');
  for (int power = integerDigits - 1; power >= 0; --power) {
    text.push_back(digitAt(form, form.exponent - 1 - power));
  }
  text.push_back('.');
  for (int place = 1; place <= decimals; ++place) {
    text.push_back(digitAt(form, form.exponent - 1 + place));
  }
  return rightJustified(text, width);
}

std::string renderExponent(double x, int width, int decimals, char letter) {
  if (width <= 0) return {};
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(x)) return renderNonFinite(x, width);
  detail::DecimalForm form = detail::roundedToDigits(detail::decimalFormOf(x), decimals);
  if (form.digits.empty()) form = {};
  const long length = (form.negative ? 1 : 0) + decimals + 5;
  if (length > width) return std::string(static_cast<std::size_t>(width), '*');
  std::string text;
  if (form.negative) text.push_back('-');
  text.push_back('.');
  // Ew.0 has no digit to show, even when rounding leaves one.
  const auto shown = std::min(form.digits.size(), static_cast<std::size_t>(decimals));
  text += form.digits.substr(0, shown);
  text.append(static_cast<std::size_t>(decimals) - shown, '0');
  const int magnitude = std::abs(form.exponent);
  if (magnitude <= 99) text.push_back(letter);  // three exponent digits take the letter's place
  text.push_back(form.exponent < 0 ? '-' : '+');
  char digits[8];
  std::snprintf(digits, sizeof digits, magnitude <= 99 ? "%02d" : "%03d", magnitude);
  text += digits;
  return rightJustified(text, width);
}

std::vector<std::string> formatRecords(std::string_view formatText,
                                       std::span<const double> values) {
  const std::vector<detail::FormatItem> items = detail::parseFormat(formatText);
  bool hasField = false;
  for (const auto& item : items)
    hasField = hasField || item.kind == detail::FormatItem::Kind::field;

  std::vector<std::string> records;
  std::string record;
  std::size_t nextValue = 0;
  std::size_t index = 0;
  for (;;) {
    if (index == items.size()) {
      // Values left over start the format again on a new record; a format without fields
      // cannot take them, and they are left unused.
      if (nextValue >= values.size() || !hasField) break;
      records.push_back(std::move(record));
      record.clear();
      index = 0;
      continue;
    }
    const detail::FormatItem& item = items[index++];
    if (item.kind == detail::FormatItem::Kind::text) {
      record += item.text;
    } else if (item.kind == detail::FormatItem::Kind::blanks) {
      record.append(static_cast<std::size_t>(item.count), ' ');
    } else if (item.kind == detail::FormatItem::Kind::slash) {
      records.push_back(std::move(record));
      record.clear();
    } else {
      if (nextValue >= values.size()) break;
      record += renderField(values[nextValue++], item.field);
    }
  }
  records.push_back(std::move(record));
  return records;
}

void writeConsoleRecord(Console& console, std::string_view record) {
  if (record.empty()) record = " ";
  const char control = record.front();
  if (control == ' ' && !console.state.outputPending) {
    // The cursor stands at the start of a fresh line already.
  } else if (control == '+') {
    console.output.write("\r");
  } else if (control == '0') {
    console.output.write("\r\n\n");
  } else if (control == '1') {
    console.output.write("\r\n\f\b \r");
  } else {
    console.output.write(lineEnd);
  }
  console.output.write(record.substr(1));
  console.state.outputPending = true;
}

void writeFormatted(Console& console, std::string_view formatText, std::span<const double> values) {
  for (const std::string& record : formatRecords(formatText, values)) {
    writeConsoleRecord(console, record);
  }
}

void writeFormatted(Console& console, std::string_view formatText,
                    std::initializer_list<double> values) {
  writeFormatted(console, formatText, std::span<const double>(values.begin(), values.size()));
}

void stopProgram(Console& console) {
  if (console.state.outputPending) console.output.write(lineEnd);
  console.output.write("Stop - Program terminated.");
  console.output.write(lineEnd);
  console.state.outputPending = false;
  console.output.flush();
}

void reportIoError(Console& console, const IoError& error) {
  char codeLine[64];
  std::snprintf(codeLine, sizeof codeLine, "  Error Code%5d, Status  %04X", error.code,
                static_cast<unsigned>(error.errorClass) & 0xFFFFu);
  std::string report(lineEnd);
  report += "? Error: ";
  report += classText(error.errorClass);
  report += " error in file ";
  report += error.unitName;
  report += lineEnd;
  report += codeLine;
  report += lineEnd;
  report += "  Failed ";
  report += error.where.empty() ? "while reading " + error.unitName : error.where;
  report += lineEnd;
  console.output.write(report);
  console.state.outputPending = false;
  console.output.flush();
}

}  // namespace helium::recordio
