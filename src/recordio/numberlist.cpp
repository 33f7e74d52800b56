// Free-form lists of numbers typed at the console.

#include <algorithm>
#include <string>

#include "decimal.hpp"
#include "number_text.hpp"
#include "recordio/console.hpp"
#include "shown_text.hpp"

namespace helium::recordio {

namespace {

// A text in apostrophes is a list item of its own kind; a double quote is just a character
// that no number has.
bool isApostrophe(char c) {
  return c == '\'';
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

// A list value: no implied decimal point, and an exponent needs digits.
std::optional<double> listNumber(std::string_view text) {
  const auto number =
      detail::scanNumber(text, {.plusStartsExponent = false, .exponentNeedsDigits = true});
  if (!number || number->digits.empty()) return std::nullopt;
  return detail::doubleFromDecimal(number->negative, number->digits,
                                   number->exponent - number->fractionDigits);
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
      if (repeat.empty() || !std::all_of(repeat.begin(), repeat.end(), detail::isDigit) ||
          detail::saturatedDigitsValue(repeat) == 0) {
        fail(listDirectedErrorClass, badListItemCode, where, token,
             "has a repeat count that is not a positive whole number");
      }
      valueText = token.substr(star + 1);
      if (valueText.find('*') != std::string_view::npos) {
        fail(listDirectedErrorClass, moreThanOneRepeatCountCode, where, token,
             "has more than one repeat count");
      }
      count = static_cast<std::size_t>(detail::saturatedDigitsValue(repeat));
    }
    count = std::min(count, targets.size() - target);
    if (valueText.empty()) {  // r* stands for r null values
      target += count;
      continue;
    }
    if (isApostrophe(valueText.front())) {
      fail(listDirectedErrorClass, badListItemCode, where, token,
           "is a text in quotes, not a number");
    }
    const std::optional<double> value = listNumber(valueText);
    if (!value) fail(dataFormatErrorClass, notANumberCode, where, token, "is not a number");
    for (; count > 0; --count) *targets[target++] = *value;
  }
}

void readNumberList(Console& console, std::initializer_list<double*> targets,
                    std::string_view where) {
  readNumberList(console, std::span<double* const>(targets.begin(), targets.size()), where);
}

}  // namespace helium::recordio
