#pragma once
// Record formatting, console input and output, and the reading of formatted file records.
//
// Every text the program shows is laid out from a format text into records; a record's first
// character is carriage control. All console and file access goes through the small seam below
// (a line source and a byte sink), so the whole dialogue can run in process.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace helium::recordio {

// Error classes of the error report.
inline constexpr int operationErrorClass = 3;      // "Operation": end of data
inline constexpr int fileNotFoundErrorClass = 10;  // "File not found"
inline constexpr int dataFormatErrorClass = 14;    // "Data format"
inline constexpr int listDirectedErrorClass = 17;  // "List directed"

// A failed console or file read. The dialogue catches it, writes the error report and ends
// the run; library code never exits the process.
//
// `where` completes the report's last line, "  Failed " + where. It starts with "while" and
// names what was being read, in the user's words, with no final full stop. Console readers
// take the caller's text (e.g. "while reading the answer to the unit question") and add what
// went wrong in parentheses:
//   " (the input ended)"                                   end of input or Ctrl-Z, 3 / 1298
//   " (\"x\" is not a digit)"                              readAnswer, 14 / 1274
//   " (\"abc\" is not a number)"                           number lists, 14 / 1236
//   " (\"'a'\" is a text in quotes, not a number)"         17 / 1283
//   " (\"x*2\" has a repeat count that is not a positive whole number)"   17 / 1283
//   " (\"2*3*4\" has more than one repeat count)"          17 / 1282
// File records (readFormatted builds the whole text):
//   "while reading CoeffTable(1,2) from record 28 of HELIUM.COF, columns 1 to 20
//    (\"1.2x\" is not a number)"
//   "while reading record 82 of HELIUM.COF (the data ends after record 81)"
// Opening (the loader): "while opening HELIUM.COF (there is no such file in the current
// directory)", "... (it is a directory)", "... (permission denied)",
// "... (it could not be read: <system reason>)".
struct IoError : std::exception {
  IoError(int errorClass, int code, std::string unitName, std::string where);
  const char* what() const noexcept override { return message.c_str(); }

  int errorClass;
  int code;
  std::string unitName;  // "USER" for the console, the file's name otherwise
  std::string where;     // what was being read, in words a user understands
  std::string message;
};

// Writing to the console failed (for example a closed pipe): the run ends quietly.
struct OutputError : std::exception {
  const char* what() const noexcept override { return "console output failed"; }
};

// A format text the notation does not allow (the program's own formats are all well formed).
// A malformed text is refused whole, before any output. Each thread keeps the parses of the
// texts it used last, compared by their characters, so a text may live anywhere.
struct FormatError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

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

// The output records laid out from a format text and its values.
std::vector<std::string> formatRecords(std::string_view formatText,
                                       std::span<const double> values = {});
// Lays out the records and sends them, each with its carriage control, to the console's sink
// in a single write.
void writeFormatted(Console& console, std::string_view formatText,
                    std::span<const double> values = {});
void writeFormatted(Console& console, std::string_view formatText,
                    std::initializer_list<double> values);

// The w characters of an Fw.d field.
std::string renderFixed(double x, int width, int decimals);
// The w characters of an Ew.d (letter 'E') or Dw.d (letter 'D') field.
std::string renderExponent(double x, int width, int decimals, char letter = 'E');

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
// error report. Throws IoError (class 3, code 1298) at end of input.
std::string readConsoleLine(Console& console, std::string_view where);

// The answer to a numbered question, read with "(I1)" from a console line.
std::int32_t readAnswer(Console& console, std::string_view where);

// Fills the targets from a free-form list of numbers on one or more console lines. A target
// given a null value keeps its value. Throws IoError on the list failures.
void readNumberList(Console& console, std::span<double* const> targets, std::string_view where);
void readNumberList(Console& console, std::initializer_list<double*> targets,
                    std::string_view where);

// One numeric field descriptor of an input format: kind 'F', 'E', 'D' or 'I'.
struct FieldDescriptor {
  char kind = 'F';
  int width = 0;
  int decimals = 0;
};

// The value of one input field. `text` holds the characters of the field that lie within the
// record (characters beyond the record's end are absent, not blank). Throws IoError of class
// 14 (code 1236 for F/E/D, 1274 for I) with empty unit name and location; callers fill them.
double parseNumericField(std::string_view text, const FieldDescriptor& descriptor);

// Sequential records of a text file held in memory. A record ends at CR, CR LF or LF; a byte
// 26 (Ctrl-Z) at the start of a record, or the end of the data, ends the data.
struct RecordSource {
  std::string_view data;
  std::string unitName;      // for the error report, e.g. "HELIUM.COF"
  std::size_t position = 0;  // byte offset of the next record
  int recordsRead = 0;       // records consumed so far
};

// Reads one input statement: starts a new record, fills the targets from consecutive fields
// of the format's descriptors, skips the rest of the record. Throws IoError at end of data
// (class 3, code 1298) and on a field that is not a number (class 14, code 1236).
// Failures name the record, the columns and, when given, targetNames[i] for target i
// (e.g. "CoeffTable(1,2)"); otherwise "field i". A malformed format throws FormatError.
void readFormatted(std::string_view formatText, RecordSource& source,
                   std::span<double* const> targets);
void readFormatted(std::string_view formatText, RecordSource& source,
                   std::span<double* const> targets, std::span<const std::string> targetNames);

}  // namespace helium::recordio
