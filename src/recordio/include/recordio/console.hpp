#pragma once
// Console input and output. All console access goes through a small seam (a line source and
// a byte sink), so the whole dialogue can run in process.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "recordio/io_error.hpp"

namespace helium::recordio {

// Lines of console input. readLine returns one line without its line end (a CR before the LF
// is dropped; a last line without a line end is still a line), or nullopt at end of input.
class LineSource {
 public:
  virtual ~LineSource() = default;
  virtual std::optional<std::string> readLine() = 0;
};

// Console output bytes. write throws OutputError when the bytes cannot be delivered.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
  virtual void flush() {}
};

struct ConsoleState {
  bool outputPending = false;  // the last console action wrote a record
};

// One console per run of the dialogue.
struct Console {
  LineSource& input;
  ByteSink& output;
  // True when the input is not a terminal: each line read is written back followed by CR LF,
  // so that a transcript of a scripted run shows what an interactive screen shows.
  bool echoInput = false;
  ConsoleState state{};
};

// Console bound to standard input and output (echo on when standard input is not a terminal).
class StandardInputSource final : public LineSource {
 public:
  std::optional<std::string> readLine() override;
};
class StandardOutputSink final : public ByteSink {
 public:
  void write(std::string_view bytes) override;
  void flush() override;
};
bool standardInputIsTerminal();
// Makes a write to a closed pipe fail with an error (an OutputError) instead of a signal.
void ignoreBrokenPipeSignal();

// Memory-bound console ends, for tests, fuzzers and in-process runs.
class MemoryLineSource final : public LineSource {
 public:
  explicit MemoryLineSource(std::string_view text);  // split at LF; CR before LF dropped
  std::optional<std::string> readLine() override;

 private:
  std::string text_;
  std::size_t position_ = 0;
};
class MemoryByteSink final : public ByteSink {
 public:
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};
class DiscardingByteSink final : public ByteSink {
 public:
  void write(std::string_view) override {}
};

// --- Output -------------------------------------------------------------------------------

// Lays out the records of a format text (see layout.hpp) and sends them, each with its
// carriage control, to the console's sink in a single write.
void writeFormatted(Console& console, std::string_view formatText,
                    std::span<const double> values = {});
void writeFormatted(Console& console, std::string_view formatText,
                    std::initializer_list<double> values);

// Writes one record with its carriage control and updates the console state.
void writeConsoleRecord(Console& console, std::string_view record);

// Writes the stop message and flushes. The caller then ends the run with status 0.
void stopProgram(Console& console);
// Writes the error report of a failed read and flushes: CR LF, "? Error: <class text> error in
// file <unit>", "  Error Code<code in 5>, Status  <class in 4 hex digits>", "  Failed <where>",
// each line ended by CR LF. The caller then ends the run with status 1.
void reportIoError(Console& console, const IoError& error);

// --- Input --------------------------------------------------------------------------------

// One console line, at most 126 characters kept. `where` names what is being read for the
// error report. Throws IoError (class 3, endOfDataCode) at end of input.
std::string readConsoleLine(Console& console, std::string_view where);

// The answer to a numbered question, read with "(I1)" from a console line.
std::int32_t readAnswer(Console& console, std::string_view where);

// Fills the targets from a free-form list of numbers on one or more console lines. A target
// given a null value keeps its value. Throws IoError on the list failures.
void readNumberList(Console& console, std::span<double* const> targets, std::string_view where);
void readNumberList(Console& console, std::initializer_list<double*> targets,
                    std::string_view where);

}  // namespace helium::recordio
