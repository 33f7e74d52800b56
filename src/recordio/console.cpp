// The console ends (standard streams and memory) and the reading of console lines and answers.

#include <csignal>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "recordio/console.hpp"

namespace helium::recordio {

namespace {

// Reads console lines from standard input or from memory and writes bytes to standard output.
// readAnswer gets its line through readConsoleLine, which ends pending output, flushes, reads,
// cuts the line and echoes it if asked. End of input becomes an IoError and a failed write to
// standard output an OutputError, so callers handle both as exceptions.
constexpr std::size_t keptLineLength = 126;
// A standard input line keeps at most this much before readConsoleLine cuts it to 126; the
// bound only stops an endless line from filling memory.
constexpr std::size_t storedLineLength = 4096;
constexpr char endOfInputByte = 26;  // Ctrl-Z typed as the first character of a line

}  // namespace

std::optional<std::string> StandardInputSource::readLine() {
  std::string line;
  bool readAny = false;
  for (;;) {
    const int c = std::fgetc(stdin);
    if (c == EOF) {
      // Input that stops after "ab" without a line end still returns "ab"; the end is reported by
      // the next call.
      if (!readAny) return std::nullopt;
      break;
    }
    readAny = true;
    if (c == '\n') break;
    // Characters past the bound are still consumed, so the next call starts at the next line and
    // not inside this one.
    if (line.size() < storedLineLength) line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void StandardOutputSink::write(std::string_view bytes) {
  if (bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) throw OutputError{};
}

void StandardOutputSink::flush() {
  // The error flag of stdout stays set, so this also catches an earlier failure when nothing is
  // left to flush.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) throw OutputError{};
}

bool standardInputIsTerminal() {
  return ::isatty(STDIN_FILENO) == 1;
}

void ignoreBrokenPipeSignal() {
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

MemoryLineSource::MemoryLineSource(std::string_view text) : text_(text) {}

std::optional<std::string> MemoryLineSource::readLine() {
  if (position_ >= text_.size()) return std::nullopt;
  const auto end = text_.find('\n', position_);
  std::string line = text_.substr(position_, end == std::string::npos ? end : end - position_);
  // Stepping past the LF makes "a\n" one line, not two, while "a\n\nb" gives "a", "" and "b".
  position_ = end == std::string::npos ? text_.size() : end + 1;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string readConsoleLine(Console& console, std::string_view where) {
  if (console.state.outputPending) console.output.write("\r\n");
  console.output.flush();
  std::optional<std::string> line = console.input.readLine();
  if (!line || (!line->empty() && line->front() == endOfInputByte)) {
    throw IoError(operationErrorClass, endOfDataCode, "USER",
                  std::string(where) + " (the input ended)");
  }
  // Cutting before the echo keeps the transcript equal to what the caller receives.
  if (line->size() > keptLineLength) line->resize(keptLineLength);
  if (console.echoInput) {
    console.output.write(*line);
    console.output.write("\r\n");
  }
  console.state.outputPending = false;
  return std::move(*line);
}

std::int32_t readAnswer(Console& console, std::string_view where) {
  const std::string line = readConsoleLine(console, where);
  if (line.empty()) return 0;
  const char first = line.front();
  // Only the first character counts: "12" answers 1, and "-5" falls through to 0 below.
  if (first >= '1' && first <= '9') return first - '0';
  if (first == '0' || first == ' ' || first == '+' || first == '-' || first == '#') return 0;
  std::string shown(1, first);
  if (static_cast<unsigned char>(first) < 32 || static_cast<unsigned char>(first) >= 127) {
    char code[16];
    std::snprintf(code, sizeof code, "byte %d", static_cast<unsigned char>(first));
    shown = code;
  }
  throw IoError(dataFormatErrorClass, notADigitCode, "USER",
                std::string(where) + " (\"" + shown + "\" is not a digit)");
}

}  // namespace helium::recordio
