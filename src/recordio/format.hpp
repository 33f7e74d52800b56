#pragma once
// The items of a format text, parsed once per text and thread. Internal to recordio.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "recordio/layout.hpp"

namespace helium::recordio::detail {

struct FormatItem {
  enum class Kind { text, blanks, slash, field };
  Kind kind = Kind::text;
  std::string text;         // Kind::text
  int count = 0;            // Kind::blanks
  FieldDescriptor field{};  // Kind::field; a repeated descriptor is stored once per repetition
};

struct ParsedFormat {
  std::vector<FormatItem> items;
  bool hasField = false;  // values left over can start the format again
  bool hasText = false;   // quoted text, which an input format cannot hold
  // Characters one pass through the items lays out at most (an Iw field counts w + 1).
  std::size_t passLength = 0;
};

// Parses "( item, item ... )". Throws FormatError on anything the notation does not allow.
ParsedFormat parseFormat(std::string_view formatText);

// The parse of a format text from a small cache of the calling thread, so that a statement
// repeated for every line of a table does not parse its text again. The cache compares the
// texts themselves, never only their addresses. The reference stays valid until the thread's
// next call. Throws FormatError as parseFormat does; a malformed text is not kept.
const ParsedFormat& cachedParseOf(std::string_view formatText);

}  // namespace helium::recordio::detail
