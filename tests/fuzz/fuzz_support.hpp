#pragma once
// Checks shared by the fuzz targets. A broken property aborts with a message, which libFuzzer
// records as a crash together with the input that caused it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "recordio/console.hpp"
#include "recordio/layout.hpp"
#include "recordio/records.hpp"

namespace helium::fuzz {

inline void require(bool condition, const char* property) {
  if (condition) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The failure is one of `allowed` (class, code) pairs and its report is well formed: four
// lines ended by CR LF, the unit named, and no control byte outside the line ends (bytes
// above 126 are let through: they are the user's own text, quoted back).
inline void requireReport(const recordio::IoError& error,
                          std::initializer_list<std::pair<int, int>> allowed,
                          std::string_view unitName) {
  bool known = false;
  for (const auto& [errorClass, code] : allowed) {
    known = known || (error.errorClass == errorClass && error.code == code);
  }
  require(known, "the failure has a class and code of this surface");
  require(error.unitName == unitName, "the failure names its unit");
  require(!error.where.empty(), "the failure says where it happened");

  recordio::MemoryLineSource noInput("");
  recordio::MemoryByteSink sink;
  recordio::Console console{noInput, sink};
  recordio::reportIoError(console, error);
  const std::string& report = sink.bytes();
  require(report.rfind("\r\n? Error: ", 0) == 0, "the report starts with CR LF and ? Error: ");
  require(report.size() >= 2 && report.substr(report.size() - 2) == "\r\n",
          "the report ends with CR LF");
  std::size_t lineEnds = 0;
  for (std::size_t i = 0; i < report.size(); ++i) {
    const auto byte = static_cast<unsigned char>(report[i]);
    if (byte == '\r') {
      require(i + 1 < report.size() && report[i + 1] == '\n', "a CR in the report ends a line");
      ++lineEnds;
      ++i;
      continue;
    }
    require(byte >= 32 && byte != 127, "the report holds no control bytes");
  }
  require(lineEnds == 4, "the report has four lines");
}

// True when every byte is printable or one of the console's carriage controls.
inline bool onlyConsoleBytes(std::string_view bytes) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    const bool control = byte == '\r' || byte == '\n' || byte == '\f' || byte == '\b';
    if (!control && (byte < 32 || byte == 127)) return false;
  }
  return true;
}

}  // namespace helium::fuzz
