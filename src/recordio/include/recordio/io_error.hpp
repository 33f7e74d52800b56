#pragma once
// The failures of console and file reads and of console writes, with the classes and codes
// the error report shows.

#include <exception>
#include <string>

namespace helium::recordio {

// Error classes of the error report.
inline constexpr int operationErrorClass = 3;      // "Operation": end of data
inline constexpr int fileNotFoundErrorClass = 10;  // "File not found"
inline constexpr int dataFormatErrorClass = 14;    // "Data format"
inline constexpr int listDirectedErrorClass = 17;  // "List directed"

// Error codes of the error report, each with the class it comes with.
inline constexpr int fileNotOpenedCode = 1004;       // class 10: a file that cannot be read
inline constexpr int notANumberCode = 1236;          // class 14: an F, E or D field, a list value
inline constexpr int notADigitCode = 1274;           // class 14: an I field, an answer
inline constexpr int impossibleConstantCode = 1237;  // class 14: a fluid constant no fluid has
inline constexpr int moreThanOneRepeatCountCode = 1282;  // class 17
inline constexpr int badListItemCode = 1283;  // class 17: a quoted text or a bad repeat count
inline constexpr int endOfDataCode = 1298;    // class 3: end of input, or of a file's data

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
//   "while checking FluidConstants(2) in record 82 of HELIUM.COF (the lowest temperature, 0 K,
//    is not above 0 K)"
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

}  // namespace helium::recordio
