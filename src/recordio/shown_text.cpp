/*
 * Replaces unprintable bytes one for one and marks cut text.
 */
#include "shown_text.hpp"

namespace helium::recordio {

std::string shownText(std::string_view text, std::size_t limit) {
  std::string shown;
  for (const char c : text.substr(0, limit)) {
    const auto byte = static_cast<unsigned char>(c);
    shown.push_back(byte < 32 || byte >= 127 ? '?' : c);
  }
  // The dots come on top of the `limit` characters kept.
  if (text.size() > limit) shown += "...";
  return shown;
}

}  // namespace helium::recordio
