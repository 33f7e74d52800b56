#pragma once
// Independent checks of output text, for the tests and the fuzz targets: UTF-8 validity, a
// JSON grammar check and a CSV line split, written from the formats' definitions (RFC 3629,
// RFC 8259, RFC 4180), not from the writers they check.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace helium::testing {

// Valid UTF-8 (RFC 3629): no overlong form, no surrogate, nothing past U+10FFFF.
inline bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    unsigned long code = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1;
      code = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      code = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      code = b & 0x07;
    } else {
      return false;
    }
    if (i + extra >= text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      code = (code << 6) | (c & 0x3F);
    }
    const unsigned long smallest[] = {0, 0x80, 0x800, 0x10000};
    if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

// No C0 control, DEL or C1 control (U+0080-U+009F) in valid UTF-8 text, but the line ends
// allowed.
inline bool isPrintable(std::string_view text, std::string_view allowed = "\n") {
  if (!isValidUtf8(text)) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b < 0x20 || b == 0x7F) && allowed.find(static_cast<char>(b)) == std::string_view::npos) {
      return false;
    }
    if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      return false;
    }
  }
  return true;
}

namespace json_detail {

struct Parser {
  std::string_view text;
  std::size_t at = 0;
  int depth = 0;

  void blanks() {
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) {
      ++at;
    }
  }
  bool literal(std::string_view word) {
    if (text.substr(at, word.size()) != word) return false;
    at += word.size();
    return true;
  }
  bool digits() {
    const std::size_t from = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at > from;
  }
  bool number() {
    if (at < text.size() && text[at] == '-') ++at;
    if (at < text.size() && text[at] == '0') {
      ++at;
    } else if (at >= text.size() || text[at] < '1' || text[at] > '9' || !digits()) {
      return false;
    }
    if (at < text.size() && text[at] == '.' && (++at, !digits())) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
      ++at;
      if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
      if (!digits()) return false;
    }
    return true;
  }
  bool string() {
    if (!literal("\"")) return false;
    while (at < text.size()) {
      const auto c = static_cast<unsigned char>(text[at++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c != '\\') continue;
      if (at >= text.size()) return false;
      const char e = text[at++];
      if (e == 'u') {
        for (int k = 0; k < 4; ++k, ++at) {
          if (at >= text.size() ||
              std::string_view("0123456789abcdefABCDEF").find(text[at]) == std::string_view::npos) {
            return false;
          }
        }
      } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
        return false;
      }
    }
    return false;
  }
  bool value() {
    if (++depth > 64) return false;
    blanks();
    bool ok = false;
    if (at >= text.size()) {
      ok = false;
    } else if (text[at] == '{') {
      ++at;
      blanks();
      ok = literal("}");
      while (!ok) {
        blanks();
        if (!string()) break;
        blanks();
        if (!literal(":") || !value()) break;
        blanks();
        if (literal("}"))
          ok = true;
        else if (!literal(","))
          break;
      }
    } else if (text[at] == '[') {
      ++at;
      blanks();
      ok = literal("]");
      while (!ok) {
        if (!value()) break;
        blanks();
        if (literal("]"))
          ok = true;
        else if (!literal(","))
          break;
      }
    } else if (text[at] == '"') {
      ok = string();
    } else {
      ok = literal("true") || literal("false") || literal("null") || number();
    }
    --depth;
    return ok;
  }
};

}  // namespace json_detail

// One JSON value (RFC 8259) and nothing else, in valid UTF-8.
inline bool isJson(std::string_view text) {
  if (!isValidUtf8(text)) return false;
  json_detail::Parser parser{text};
  if (!parser.value()) return false;
  parser.blanks();
  return parser.at == text.size();
}

// The fields of one CSV record (RFC 4180) on a line without its line end; nullopt when the
// line is no such record (a quote inside an unquoted field, an unclosed quote, text after a
// closing quote).
inline std::optional<std::vector<std::string>> csvFields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  for (;;) {
    std::string field;
    if (at < line.size() && line[at] == '"') {
      ++at;
      for (;;) {
        if (at >= line.size()) return std::nullopt;
        if (line[at] == '"') {
          if (at + 1 < line.size() && line[at + 1] == '"') {
            field += '"';
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        field += line[at++];
      }
      if (at < line.size() && line[at] != ',') return std::nullopt;
    } else {
      const std::size_t end = std::min(line.find(',', at), line.size());
      field = line.substr(at, end - at);
      if (field.find('"') != std::string::npos) return std::nullopt;
      at = end;
    }
    fields.push_back(field);
    if (at >= line.size()) return fields;
    ++at;  // the comma
  }
}

}  // namespace helium::testing
