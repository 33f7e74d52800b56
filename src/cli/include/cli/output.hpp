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

}  // namespace helium::cli
