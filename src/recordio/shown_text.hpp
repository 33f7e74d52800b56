#pragma once
// Typed or file text quoted in an error report.

#include <string>
#include <string_view>

namespace helium::recordio {

// `text` with every byte outside printable ASCII shown as '?', so that a report never sends
// control bytes (C0, DEL, or the C1 range of 8-bit terminals); cut after `limit` characters.
std::string shownText(std::string_view text, std::size_t limit = std::string_view::npos);

}  // namespace helium::recordio
