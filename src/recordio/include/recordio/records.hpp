#pragma once
// Formatted records of a text file held in memory, read field by field.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "recordio/io_error.hpp"
#include "recordio/layout.hpp"

namespace helium::recordio {

// The value of one input field. `text` holds the characters of the field that lie within the
// record (characters beyond the record's end are absent, not blank). Throws IoError of class
// 14 (notANumberCode for F/E/D, notADigitCode for I) with empty unit name and location;
// callers fill them.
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
// (class 3, endOfDataCode) and on a field that is not a number (class 14, notANumberCode).
// Failures name the record, the columns and, when given, targetNames[i] for target i
// (e.g. "CoeffTable(1,2)"); otherwise "field i". A malformed format throws FormatError.
void readFormatted(std::string_view formatText, RecordSource& source,
                   std::span<double* const> targets);
void readFormatted(std::string_view formatText, RecordSource& source,
                   std::span<double* const> targets, std::span<const std::string> targetNames);

}  // namespace helium::recordio
