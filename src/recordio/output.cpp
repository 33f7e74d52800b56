// Laying out records, the field renderers, and writing records and reports to the console.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decimal.hpp"
#include "format.hpp"
#include "recordio/console.hpp"
#include "recordio/layout.hpp"

namespace helium::recordio {

namespace {

constexpr std::string_view lineEnd = "\r\n";

// Fills the w characters of a field with the text right-justified, or with asterisks when the
// text does not fit.
void writeJustified(char* field, int width, std::string_view text) {
  const auto w = static_cast<std::size_t>(width);
  if (text.size() > w) {
    std::fill_n(field, w, '*');
    return;
  }
  std::copy(text.begin(), text.end(), std::fill_n(field, w - text.size(), ' '));
}

void writeNonFinite(char* field, int width, double x) {
  writeJustified(field, width, std::isnan(x) ? "NaN" : (x < 0.0 ? "-Inf" : "Inf"));
}

// Writes `count` digits of 0.D x 10^e from index `first` of D on, with zeros outside D, and
// returns the end.
char* writeDigits(char* out, const detail::DecimalForm& form, long first, long count) {
  const auto length = static_cast<unsigned long>(form.length);
  for (long index = first; index < first + count; ++index) {
    // One comparison also sends the negative indices to the zeros.
    const auto at = static_cast<unsigned long>(index);
    *out++ = at < length ? form.digits[at] : '0';
  }
  return out;
}

// The renderers write exactly `width` (> 0) characters at `field`, so that a record is laid
// out in one buffer with no string per field.
void writeFixed(char* field, double x, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(x)) return writeNonFinite(field, width, x);
  detail::DecimalForm form = detail::decimalFormRoundedToDecimals(x, decimals);
  if (form.length == 0) form = {};
  long integerDigits = form.exponent > 0 ? form.exponent : 0;
  if (integerDigits == 0 && decimals == 0) integerDigits = 1;
  const long length = (form.negative ? 1 : 0) + integerDigits + 1 + decimals;
  if (length > width) {
    std::fill_n(field, width, '*');
    return;
  }
  char* out = std::fill_n(field, width - length, ' ');
  if (form.negative) *out++ = '-';
  // The digits of 0.D x 10^e in place, from the first integer digit on.
  out = writeDigits(out, form, form.exponent - integerDigits, integerDigits);
  *out++ = '.';
  writeDigits(out, form, form.exponent, decimals);
}

void writeExponent(char* field, double x, int width, int decimals, char letter) {
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(x)) return writeNonFinite(field, width, x);
  detail::DecimalForm form = detail::decimalFormRoundedToDigits(x, decimals);
  if (form.length == 0) form = {};
  const long length = (form.negative ? 1 : 0) + static_cast<long>(decimals) + 5;
  if (length > width) {
    std::fill_n(field, width, '*');
    return;
  }
  char* out = std::fill_n(field, width - length, ' ');
  if (form.negative) *out++ = '-';
  *out++ = '.';
  // Ew.0 has no digit to show, even when rounding leaves one.
  const int shown = std::min(form.length, decimals);
  out = std::copy_n(form.digits.begin(), shown, out);
  out = std::fill_n(out, decimals - shown, '0');
  const int magnitude = std::abs(form.exponent);
  if (magnitude <= 99) *out++ = letter;  // three exponent digits take the letter's place
  *out++ = form.exponent < 0 ? '-' : '+';
  if (magnitude > 99) *out++ = static_cast<char>('0' + magnitude / 100);
  *out++ = static_cast<char>('0' + magnitude / 10 % 10);
  *out = static_cast<char>('0' + magnitude % 10);
}

// Writes the w characters of one output field and returns their end. An Iw field uses one
// character more while it is written.
char* writeField(char* out, double x, const FieldDescriptor& field) {
  const int width = field.width;
  switch (field.kind) {
    case 'E':
    case 'D':
      writeExponent(out, x, width, field.decimals, field.kind);
      break;
    case 'I':
      // Iw: the value rounded to a whole number, F(w+1).0 without its point; asterisks
      // of w+1 characters are cut to w as well.
      if (std::isfinite(x)) {
        writeFixed(out, x, width + 1, 0);
      } else {
        writeNonFinite(out, width, x);
      }
      break;
    default:
      writeFixed(out, x, width, field.decimals);
      break;
  }
  return out + width;
}

// Lays out the records of one output statement in `record`, handing each to closeRecord
// as it is closed. No record is longer than one pass through the items, so `record` is
// sized once and written through a pointer.
template <typename CloseRecord>
void layOutRecords(const detail::ParsedFormat& format, std::span<const double> values,
                   std::string& record, CloseRecord closeRecord) {
  if (record.size() < format.passLength) record.resize(format.passLength);
  const std::vector<detail::FormatItem>& items = format.items;
  char* const begin = record.data();
  char* out = begin;
  const auto close = [&] {
    closeRecord(std::string_view(begin, static_cast<std::size_t>(out - begin)));
    out = begin;
  };
  std::size_t nextValue = 0;
  std::size_t index = 0;
  for (;;) {
    if (index == items.size()) {
      // Values left over start the format again on a new record; a format without fields
      // cannot take them, and they are left unused.
      if (nextValue >= values.size() || !format.hasField) break;
      close();
      index = 0;
      continue;
    }
    const detail::FormatItem& item = items[index++];
    if (item.kind == detail::FormatItem::Kind::text) {
      out = std::copy(item.text.begin(), item.text.end(), out);
    } else if (item.kind == detail::FormatItem::Kind::blanks) {
      out = std::fill_n(out, item.count, ' ');
    } else if (item.kind == detail::FormatItem::Kind::slash) {
      close();
    } else {
      if (nextValue >= values.size()) break;
      out = writeField(out, values[nextValue++], item.field);
    }
  }
  close();
}

// Appends a record as the console receives it: the prefix its carriage control asks for, then
// the record without its first character.
void appendConsoleBytes(std::string& bytes, std::string_view record, bool outputPending) {
  if (record.empty()) record = " ";
  const char control = record.front();
  if (control == ' ' && !outputPending) {
    // The cursor stands at the start of a fresh line already.
  } else if (control == '+') {
    bytes += '\r';
  } else if (control == '0') {
    bytes += "\r\n\n";
  } else if (control == '1') {
    bytes += "\r\n\f\b \r";
  } else {
    bytes += lineEnd;
  }
  bytes += record.substr(1);
}

// The buffers one output statement is laid out in, kept by the thread for its next statement.
struct OutputBuffers {
  std::string record;
  std::string bytes;
  bool inUse = false;
};

// Above this the buffers are given back after the statement rather than kept.
constexpr std::size_t keptBufferCapacity = 1 << 16;

// Runs body with the thread's output buffers, or with new ones when a sink writes to a console
// from within its own write and the thread's are still in use.
template <typename Body>
void withOutputBuffers(Body body) {
  thread_local OutputBuffers kept;
  if (kept.inUse) {
    OutputBuffers fresh;
    body(fresh);
    return;
  }
  struct Release {
    OutputBuffers& buffers;
    ~Release() {
      buffers.inUse = false;
      if (buffers.record.capacity() > keptBufferCapacity) buffers.record = std::string();
      if (buffers.bytes.capacity() > keptBufferCapacity) buffers.bytes = std::string();
    }
  };
  kept.inUse = true;
  const Release release{kept};
  body(kept);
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
  std::string field(static_cast<std::size_t>(width), ' ');
  writeFixed(field.data(), x, width, decimals);
  return field;
}

std::string renderExponent(double x, int width, int decimals, char letter) {
  if (width <= 0) return {};
  std::string field(static_cast<std::size_t>(width), ' ');
  writeExponent(field.data(), x, width, decimals, letter);
  return field;
}

std::vector<std::string> formatRecords(std::string_view formatText,
                                       std::span<const double> values) {
  const detail::ParsedFormat& format = detail::cachedParseOf(formatText);
  std::vector<std::string> records;
  std::string record;
  layOutRecords(format, values, record,
                [&](std::string_view closed) { records.emplace_back(closed); });
  return records;
}

void writeConsoleRecord(Console& console, std::string_view record) {
  withOutputBuffers([&](OutputBuffers& buffers) {
    buffers.bytes.clear();
    appendConsoleBytes(buffers.bytes, record, console.state.outputPending);
    console.output.write(buffers.bytes);
  });
  console.state.outputPending = true;
}

// The whole statement goes to the sink in one write: its records with their prefixes.
void writeFormatted(Console& console, std::string_view formatText, std::span<const double> values) {
  const detail::ParsedFormat& format = detail::cachedParseOf(formatText);
  withOutputBuffers([&](OutputBuffers& buffers) {
    buffers.bytes.clear();
    bool pending = console.state.outputPending;
    layOutRecords(format, values, buffers.record, [&](std::string_view record) {
      appendConsoleBytes(buffers.bytes, record, pending);
      pending = true;
    });
    console.output.write(buffers.bytes);
  });
  console.state.outputPending = true;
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
