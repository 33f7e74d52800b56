// readNumberList with 1, 3 and 4 targets on random console line sequences.
//
// Input: byte 0 chooses the number of targets and whether input is echoed; the rest is the
// console input, split into lines at LF.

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

constexpr double untouched = -7.25;  // what a target holds before the read

// One line of blank-separated tokens that strtod reads whole and the list syntax shares
// (digits with a point, signs only in front and after E): the values must agree with strtod.
void checkAgainstStrtod(std::string_view input, const double* values, std::size_t count) {
  const std::string line(input.substr(0, input.find('\n')));
  if (line.empty() || line.size() > 126 || line.find('\n') != std::string::npos) return;
  std::size_t position = 0;
  for (std::size_t i = 0; i < count; ++i) {
    while (position < line.size() && line[position] == ' ') ++position;
    const std::size_t end = std::min(line.find(' ', position), line.size());
    const std::string token = line.substr(position, end - position);
    position = end;
    if (token.empty() || token.find('.') == std::string::npos) return;
    for (std::size_t j = 0; j < token.size(); ++j) {
      const char c = token[j];
      const bool sign =
          (c == '+' || c == '-') && (j == 0 || token[j - 1] == 'e' || token[j - 1] == 'E');
      if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' ||
            sign))
        return;
    }
    errno = 0;
    char* stop = nullptr;
    const double expected = std::strtod(token.c_str(), &stop);
    if (stop != token.c_str() + token.size() || errno != 0 || !std::isnormal(expected)) return;
    require(values[i] == expected, "a plain list value reads as strtod reads it");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr std::size_t targetCounts[] = {1, 3, 4};
  const std::size_t count = targetCounts[data[0] % 3];
  const bool echo = (data[0] / 3) % 2 == 1;
  const std::string_view input = helium::fuzz::bytesOf(data + 1, size - 1);

  recordio::MemoryLineSource lines(input);
  recordio::MemoryByteSink sink;
  recordio::Console console{lines, sink, echo};
  double values[4] = {untouched, untouched, untouched, untouched};
  double* targets[] = {&values[0], &values[1], &values[2], &values[3]};
  // Every read takes at least one line, so at most (size + 1) reads reach the end of input.
  for (std::size_t read = 0; read <= size + 1; ++read) {
    try {
      recordio::readNumberList(console, std::span<double* const>(targets, count),
                               "while reading a list");
    } catch (const recordio::IoError& error) {
      helium::fuzz::requireReport(error, {{3, 1298}, {14, 1236}, {17, 1283}, {17, 1282}}, "USER");
      require(echo || sink.bytes().empty(), "reading without echo writes nothing");
      return 0;
    }
    for (std::size_t i = 0; i < count; ++i) require(std::isfinite(values[i]), "values are finite");
    if (read == 0) checkAgainstStrtod(input, values, count);
  }
  require(false, "the input ends");
  return 0;
}
