// Text made safe for where it is written (see present/present.hpp).

#include "present/present.hpp"

#include <cstddef>
#include <cstdio>

namespace helium::present {

namespace {

// The length of the valid UTF-8 sequence starting at text[at], or 0 when none starts there
// (RFC 3629: no overlong form, no surrogate, nothing past U+10FFFF).
std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
  // Unchecked: the caller must pass a position inside the text, and continuation tests the bound
  // before it reads.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const auto continuation = [&](std::size_t i, unsigned char low = 0x80,
                                unsigned char high = 0xBF) {
    return at + i < text.size() && byte(i) >= low && byte(i) <= high;
  };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    // Only the second byte needs narrower bounds: E0 80 80 is refused as overlong and ED A0 80 as
    // a surrogate.
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    return continuation(1, low, high) && continuation(2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    return continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
  }
  return 0;
}

void appendHex(std::string& out, std::string_view bytes) {
  for (const char c : bytes) {
    char buffer[8];
    // The cast stops a negative char from being widened to a long run of f digits. Four characters
    // and the terminator fit the buffer.
    std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned char>(c));
    out += buffer;
  }
}

// Printable ASCII, which every one of the three texts below keeps as it is: the phases, the
// library's messages and most batch lines.
bool plainAscii(std::string_view text) {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

}  // namespace

void appendTerminalText(std::string& out, std::string_view bytes) {
  if (plainAscii(bytes)) {
    out.append(bytes);
    return;
  }
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = utf8SequenceLength(bytes, at);
    const auto lead = static_cast<unsigned char>(bytes[at]);
    // C1 controls are U+0080-U+009F: C2 80 to C2 9F.
    const bool control =
        (length == 1 && (lead < 0x20 || lead == 0x7F)) ||
        (length == 2 && lead == 0xC2 && static_cast<unsigned char>(bytes[at + 1]) <= 0x9F);
    if (length == 0) {
      appendHex(out, bytes.substr(at, 1));
      ++at;
    } else if (control) {
      appendHex(out, bytes.substr(at, length));
      at += length;
    } else {
      out.append(bytes.substr(at, length));
      at += length;
    }
  }
}

std::string terminalText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  appendTerminalText(out, bytes);
  return out;
}

void appendCsvField(std::string& out, std::string_view text) {
  if (plainAscii(text) && text.find_first_of(",\"") == std::string_view::npos) {
    out.append(text);
    return;
  }
  const std::string shown = terminalText(text);
  if (shown.find_first_of(",\"") == std::string::npos) {
    out += shown;
    return;
  }
  out += '"';
  for (const char c : shown) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string csvField(std::string_view text) {
  std::string out;
  appendCsvField(out, text);
  return out;
}

void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  const auto escaped = [&](std::string_view shown) {
    for (const char c : shown) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
  };
  if (plainAscii(text)) {
    escaped(text);
  } else {
    escaped(terminalText(text));
  }
  out += '"';
}

std::string jsonString(std::string_view text) {
  std::string out;
  appendJsonString(out, text);
  return out;
}

}  // namespace helium::present
