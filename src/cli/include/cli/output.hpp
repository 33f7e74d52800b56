#pragma once
// The rows of helium-props in its three formats: the fixed-column table, CSV and JSON, each the
// presentation layer's (its table is helium-props' own layout, not the console report's).

#include <string>

#include "present/present.hpp"

namespace helium::cli {

enum class OutputFormat { table, csv, json };

// The lines written before the first row (none for json), each ended by '\n'.
std::string headerText(const present::Units& units, OutputFormat format);
// One row, ended by '\n'.
std::string rowText(const present::Row& row, const present::Units& units, OutputFormat format);

// The same rows appended to one buffer, what they share in one format and set of units made
// once: the text of a batch's millions of rows.
class RowFormatter {
 public:
  RowFormatter(const present::Units& units, OutputFormat format) : text_(units), format_(format) {}
  void append(std::string& out, const present::Row& row) const;

 private:
  present::RowText text_;
  OutputFormat format_;
};

}  // namespace helium::cli
