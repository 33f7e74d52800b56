// parseNumericField on random field texts, and readFormatted on random records with the two
// formats of the coefficient file.
//
// Input: byte 0 chooses the case, the rest is the field text or the record data.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "fuzz_support.hpp"

namespace {

using helium::fuzz::require;
namespace recordio = helium::recordio;

constexpr recordio::FieldDescriptor descriptors[] = {
    {'D', 20, 13}, {'F', 10, 8}, {'E', 14, 8}, {'F', 8, 2}, {'F', 8, 4}, {'I', 1, 0}, {'I', 5, 0},
};

// A text strtod reads whole, of digits, one point, signs and E: the field must agree with it.
bool plainDecimal(const std::string& text) {
  if (text.empty() || text.find('.') == std::string::npos) return false;
  for (const char c : text) {
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-' ||
          c == 'E' || c == 'e'))
      return false;
  }
  return true;
}

void checkField(std::string_view text, const recordio::FieldDescriptor& descriptor) {
  double value = 0.0;
  try {
    value = recordio::parseNumericField(text, descriptor);
  } catch (const recordio::IoError& error) {
    require(error.errorClass == recordio::dataFormatErrorClass,
            "a bad field is a data format error");
    require(error.code == (descriptor.kind == 'I' ? 1274 : 1236), "the field error's code");
    return;
  }
  require(std::isfinite(value), "a field reads as a finite number");

  const std::string field(text);
  if (descriptor.kind != 'I' && plainDecimal(field)) {
    errno = 0;
    char* end = nullptr;
    const double expected = std::strtod(field.c_str(), &end);
    if (end == field.c_str() + field.size() && errno == 0 && std::isnormal(expected)) {
      require(value == expected, "a plain decimal field reads as strtod reads it");
    }
  }
}

void checkRecords(std::string_view data, bool constantsRecord) {
  recordio::RecordSource source{data, "HELIUM.COF"};
  double values[6] = {};
  double* targets[] = {&values[0], &values[1], &values[2], &values[3], &values[4], &values[5]};
  const std::string_view format = constantsRecord ? "(F10.8,E14.8,3F8.2,2F8.4)" : "(D20.13)";
  const std::size_t targetCount = constantsRecord ? 6 : 1;
  // Each statement uses at least one record, so this ends after at most size + 1 calls.
  for (std::size_t call = 0; call <= data.size() + 1; ++call) {
    const int before = source.recordsRead;
    try {
      recordio::readFormatted(format, source, std::span<double* const>(targets, targetCount));
    } catch (const recordio::IoError& error) {
      helium::fuzz::requireReport(error, {{3, 1298}, {14, 1236}}, "HELIUM.COF");
      return;
    }
    require(source.recordsRead == before + 1, "one statement reads one record");
    require(source.position <= data.size(), "the source stays within its data");
    for (std::size_t i = 0; i < targetCount; ++i) require(std::isfinite(values[i]), "finite");
  }
  require(false, "the records end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned choice = data[0];
  const std::string_view rest = helium::fuzz::bytesOf(data + 1, size - 1);
  if (choice < 128) {
    const auto& descriptor = descriptors[choice % std::size(descriptors)];
    // Within a record a field holds at most w characters; longer texts test the function alone.
    const bool cut = (choice / std::size(descriptors)) % 2 == 0;
    checkField(cut ? rest.substr(0, static_cast<std::size_t>(descriptor.width)) : rest, descriptor);
  } else {
    checkRecords(rest, choice % 2 == 1);
  }
  return 0;
}
