// renderFixed, renderExponent and formatRecords on random doubles (NaN, infinities,
// subnormals, huge and tiny values among them), widths and decimals.
//
// Input: 8 bytes of a double (used as raw bits), a byte for the width, a byte for the
// decimals, a byte for the kind and repeat count; the rest is more values and, behind them, a
// format text for formatRecords to survive.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "recordio/decimal.hpp"

namespace {

using helium::fuzz::require;
namespace recordio = helium::recordio;
namespace detail = helium::recordio::detail;

bool sameRounding(const detail::DecimalForm& a, const detail::DecimalForm& b) {
  if (a.length == 0 || b.length == 0) return a.length == b.length;  // both show zero
  return a.negative == b.negative && a.exponent == b.exponent &&
         std::equal(a.digits.begin(), a.digits.begin() + a.length, b.digits.begin(),
                    b.digits.begin() + b.length);
}

// The renderers round from shortcuts; they must give the rounding of the 16-digit form.
void checkRoundingShortcuts(double x, int decimals) {
  const detail::DecimalForm form = detail::decimalFormOf(x);
  require(sameRounding(detail::decimalFormRoundedToDigits(x, decimals),
                       detail::roundedToDigits(form, decimals)),
          "significant-digit rounding agrees with the 16-digit form");
  require(sameRounding(detail::decimalFormRoundedToDecimals(x, decimals),
                       detail::roundedToDigits(form, std::min(decimals + form.exponent, 16))),
          "fixed-point rounding agrees with the 16-digit form");
}

std::string trimmed(const std::string& field) {
  return field.substr(std::min(field.find_first_not_of(' '), field.size()));
}

bool allStars(const std::string& field) {
  return !field.empty() && field.find_first_not_of('*') == std::string::npos;
}

// The decimal a field shows, as a double: E and D fields may carry a three-digit exponent
// with no letter (.12+123), which strtod needs written with one.
long double shownValue(std::string text) {
  for (char& c : text) {
    if (c == 'D') c = 'E';
  }
  if (text.find('E') == std::string::npos) {
    const std::size_t sign = text.find_first_of("+-", 1);
    if (sign != std::string::npos) text.insert(sign, "E");
  }
  char* end = nullptr;
  const long double value = std::strtold(text.c_str(), &end);
  require(end == text.c_str() + text.size(), "the field is a decimal number");
  return value;
}

void checkField(double x, int width, int decimals, char kind) {
  const bool fixed = kind == 'F';
  const auto render = [&](int w) {
    return fixed ? recordio::renderFixed(x, w, decimals)
                 : recordio::renderExponent(x, w, decimals, kind);
  };
  const std::string field = render(width);
  require(field.size() == static_cast<std::size_t>(width), "a field has exactly w characters");
  if (!std::isfinite(x)) return;
  checkRoundingShortcuts(x, decimals);

  // A wide field shows the whole text; the narrow one shows it too, or stars when it is longer.
  const std::string text = trimmed(render(700));
  if (allStars(field)) {
    require(text.size() > static_cast<std::size_t>(width), "stars only when the text does not fit");
    return;
  }
  require(trimmed(field) == text, "a field that fits shows the same text at any width");
  require(text.find_first_not_of("0123456789.-+ED") == std::string::npos, "only number characters");
  require(std::count(text.begin(), text.end(), '.') == 1, "one decimal point");

  if (!fixed && decimals == 0) return;  // Ew.0 shows no digit at all
  const long double shown = shownValue(text);
  if (text.front() == '-') require(shown != 0.0, "no minus sign on a value shown as zero");
  if (shown != 0.0) require(std::signbit(shown) == std::signbit(x), "the sign is kept");
  // Half a unit in the last place shown, plus the 16-digit limit of the rounding.
  long double unit = std::pow(10.0L, -decimals);
  if (!fixed) {
    const std::size_t letter = text.find_first_of("ED+-", text.find('.'));
    const int exponent =
        std::atoi(text.c_str() + letter + (text[letter] == 'E' || text[letter] == 'D'));
    unit = std::pow(10.0L, exponent - decimals);
  }
  const long double error = std::fabs(shown - x);
  require(error <= 0.5 * unit * (1 + 1e-12) + 1e-15 * std::fabs(x) + 1e-300,
          "the field reads back within half a unit of its last digit");
}

// "(rKw.d)" on n values: ceil(n / r) records, each of r fields but perhaps the last.
void checkRecords(const std::vector<double>& values, int repeat, char kind, int width,
                  int decimals) {
  const std::string format = "(" + std::to_string(repeat) + kind + std::to_string(width) + "." +
                             std::to_string(decimals) + ")";
  const std::vector<std::string> records = recordio::formatRecords(format, values);
  const std::size_t expected = values.empty() ? 1 : (values.size() + repeat - 1) / repeat;
  require(records.size() == expected, "the format restarts on a new record for each r values");
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string& record = records[i / static_cast<std::size_t>(repeat)];
    const std::size_t column =
        (i % static_cast<std::size_t>(repeat)) * static_cast<std::size_t>(width);
    require(record.size() >= column + width, "every field is in its record");
    const std::string expectedField =
        kind == 'F' ? recordio::renderFixed(values[i], width, decimals)
                    : recordio::renderExponent(values[i], width, decimals, kind);
    require(record.compare(column, width, expectedField) == 0,
            "a record holds its fields in order");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 11) return 0;
  double x = 0.0;
  std::memcpy(&x, data, sizeof x);
  const int width = 1 + data[8] % 60;
  const int decimals = data[9] % 40;
  const char kinds[] = {'F', 'E', 'D'};
  const char kind = kinds[data[10] % 3];
  const int repeat = 1 + (data[10] / 3) % 8;
  checkField(x, width, decimals, kind);

  std::vector<double> values{x};
  std::size_t position = 11;
  for (; position + 8 <= size && values.size() < 32 && data[position] != '('; position += 8) {
    double value = 0.0;
    std::memcpy(&value, data + position, sizeof value);
    values.push_back(value);
  }
  checkRecords(values, repeat, kind, width, decimals);

  // Any text as a format: laid out, or refused with FormatError, never anything worse.
  const std::string_view format = helium::fuzz::bytesOf(data + position, size - position);
  try {
    for (const std::string& record : recordio::formatRecords(format, values)) (void)record;
  } catch (const recordio::FormatError&) {
  }
  return 0;
}
