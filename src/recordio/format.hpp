#pragma once
// The items of a format text, parsed at the call that uses it. Internal to recordio.

#include <string>
#include <string_view>
#include <vector>

#include "recordio/recordio.hpp"

namespace helium::recordio::detail {

struct FormatItem {
  enum class Kind { text, blanks, slash, field };
  Kind kind = Kind::text;
  std::string text;         // Kind::text
  int count = 0;            // Kind::blanks
  FieldDescriptor field{};  // Kind::field; a repeated descriptor is stored once per repetition
};

// Parses "( item, item ... )". Throws FormatError on anything the notation does not allow.
std::vector<FormatItem> parseFormat(std::string_view formatText);

}  // namespace helium::recordio::detail
