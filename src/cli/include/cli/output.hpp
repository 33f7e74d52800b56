#pragma once
// The rows of helium-props in its three formats: the fixed-column table laid out as the
// console's report (its own), CSV and JSON (the presentation layer's, as every front end writes
// them).

#include <string>

#include "present/present.hpp"

namespace helium::cli {

enum class OutputFormat { table, csv, json };

// The lines written before the first row (none for json), each ended by '\n'.
std::string headerText(present::UnitSystem units, OutputFormat format);
// One row, ended by '\n'.
std::string rowText(const present::Row& row, present::UnitSystem units, OutputFormat format);

}  // namespace helium::cli
