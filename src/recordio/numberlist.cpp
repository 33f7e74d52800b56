// Free-form lists of numbers typed at the console.

#include <algorithm>
#include <string>

#include "recordio/decimal.hpp"
#include "recordio/recordio.hpp"
#include "recordio/shown_text.hpp"

namespace helium::recordio {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isQuote(char c) {
  return c == '\'' || c == '"';
}
bool endsValue(char c) {
  return c == ' ' || c == ',' || c == '/';
}

[[noreturn]] void fail(int errorClass, int code, std::string_view where, std::string_view token,
                       std::string_view why) {
  throw IoError(
      errorClass, code, "USER",
      std::string(where) + " (\"" + shownText(token, 40) + "\" " + std::string(why) + ")");
}

// Reads decimal digits, saturating far beyond any exponent a double can use.
long long digitsValue(std::string_view digits) {
  long long value = 0;
  for (const char c : digits) value = std::min(value * 10 + (c - '0'), 100000000LL);
  return value;
}

// A list value: sign, digits with at most one point, and an exponent after E, e, D, d or
// directly after a minus sign; no implied decimal point.
std::optional<double> listNumber(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string digits;
  long long fractionDigits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (isDigit(text[i])) {
      digits.push_back(text[i]);
      if (point) ++fractionDigits;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits.empty()) return std::nullopt;
  long long exponent = 0;
  if (i < text.size()) {
    bool exponentNegative = false;
    const char c = text[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      ++i;
      if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        exponentNegative = text[i++] == '-';
    } else if (c == '-') {
      ++i;
      exponentNegative = true;
    } else {
      return std::nullopt;
    }
    const std::size_t start = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    if (i == start || i != text.size()) return std::nullopt;
    exponent = digitsValue(text.substr(start));
    if (exponentNegative) exponent = -exponent;
  }
  return detail::doubleFromDecimal(negative, digits, exponent - fractionDigits);
}

}  // namespace

void readNumberList(Console& console, std::span<double* const> targets, std::string_view where) {
  std::string line = readConsoleLine(console, where);
  std::size_t position = 0;
  std::size_t target = 0;
  bool afterValue = false;  // a comma now closes the separator after a value
  while (target < targets.size()) {
    while (position < line.size() && line[position] == ' ') ++position;
    if (position >= line.size()) {  // a line end counts as blanks
      line = readConsoleLine(console, where);
      position = 0;
      continue;
    }
    const char c = line[position];
    if (c == ',') {
      ++position;
      if (afterValue) {
        afterValue = false;
      } else {
        ++target;  // a null value: the target keeps its value
      }
      continue;
    }
    if (c == '/') return;

    std::size_t end = position;
    while (end < line.size() && !endsValue(line[end])) ++end;
    const std::string_view token = std::string_view(line).substr(position, end - position);
    position = end;
    afterValue = true;

    std::size_t count = 1;
    std::string_view valueText = token;
    if (const auto star = token.find('*'); star != std::string_view::npos) {
      const std::string_view repeat = token.substr(0, star);
      if (repeat.empty() || !std::all_of(repeat.begin(), repeat.end(), isDigit) ||
          digitsValue(repeat) == 0) {
        fail(listDirectedErrorClass, 1283, where, token,
             "has a repeat count that is not a positive whole number");
      }
      valueText = token.substr(star + 1);
      if (valueText.find('*') != std::string_view::npos) {
        fail(listDirectedErrorClass, 1282, where, token, "has more than one repeat count");
      }
      count = static_cast<std::size_t>(digitsValue(repeat));
    }
    count = std::min(count, targets.size() - target);
    if (valueText.empty()) {  // r* stands for r null values
      target += count;
      continue;
    }
    if (isQuote(valueText.front())) {
      fail(listDirectedErrorClass, 1283, where, token, "is a text in quotes, not a number");
    }
    const std::optional<double> value = listNumber(valueText);
    if (!value) fail(dataFormatErrorClass, 1236, where, token, "is not a number");
    for (; count > 0; --count) *targets[target++] = *value;
  }
}

void readNumberList(Console& console, std::initializer_list<double*> targets,
                    std::string_view where) {
  readNumberList(console, std::span<double* const>(targets.begin(), targets.size()), where);
}

}  // namespace helium::recordio
