// readAnswer on random lines: each answer is the digit in column 1, 0 for the accepted
// non-digits, and any other first character is the data format failure 1274.

#include <string>

#include "fuzz_support.hpp"

namespace {

using helium::fuzz::require;
namespace recordio = helium::recordio;

// The answer a line gives, or -1 when its first character is refused.
int expectedAnswer(std::string_view line) {
  if (line.empty()) return 0;
  const char first = line.front();
  if (first >= '0' && first <= '9') return first - '0';
  if (first == ' ' || first == '+' || first == '-' || first == '#') return 0;
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = helium::fuzz::bytesOf(data, size);
  recordio::MemoryLineSource lines(input);
  recordio::MemoryByteSink sink;
  recordio::Console console{lines, sink, true};
  recordio::MemoryLineSource reference(input);  // the same lines, to know what each read sees
  std::string expectedEcho;
  for (std::size_t read = 0; read <= size + 1; ++read) {
    const std::optional<std::string> line = reference.readLine();
    try {
      const std::int32_t answer = recordio::readAnswer(console, "while reading an answer");
      require(line.has_value() && (line->empty() || line->front() != 26), "an answer needs a line");
      require(answer == expectedAnswer(*line), "the answer is the first column's");
      expectedEcho += line->substr(0, 126) + "\r\n";
      require(sink.bytes() == expectedEcho, "the echo is the line cut to 126 characters");
    } catch (const recordio::IoError& error) {
      helium::fuzz::requireReport(error, {{3, 1298}, {14, 1274}}, "USER");
      if (error.code == 1298) {
        require(!line || (!line->empty() && line->front() == 26), "end of input or Ctrl-Z");
      } else {
        require(line && expectedAnswer(*line) < 0, "only a refused first character fails");
      }
      return 0;
    }
  }
  require(false, "the input ends");
  return 0;
}
