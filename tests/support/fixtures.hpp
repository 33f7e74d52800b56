#pragma once
// Fixtures and helpers the in-process tests share: a console on memory, the catcher of a
// read's IoError, the shipped coefficient file, and unit factors written as independent values.

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "coefficients/coefficients.hpp"
#include "recordio/console.hpp"

namespace helium::test_support {

// A console whose input is `text` and whose output is kept in memory.
struct ConsoleFixture {
  explicit ConsoleFixture(std::string_view text = "", bool echo = false)
      : input(text), console{input, output, echo} {}
  recordio::MemoryLineSource input;
  recordio::MemoryByteSink output;
  recordio::Console console;
};

// The IoError a read throws; fails the test when it throws none.
template <typename Read>
recordio::IoError ioErrorOf(Read read) {
  try {
    read();
  } catch (const recordio::IoError& error) {
    return error;
  }
  ADD_FAILURE() << "no IoError thrown";
  return recordio::IoError(0, 0, "", "");
}

// The coefficient file the program ships, loaded once.
inline const std::filesystem::path shippedCoefficientPath =
    std::filesystem::path(HELIUM_SOURCE_DIR) / "data" / "HELIUM.COF";
inline const coefficients::CoefficientFile& shippedCoefficients() {
  static const coefficients::CoefficientFile file =
      coefficients::loadCoefficientsFromPath(shippedCoefficientPath);
  return file;
}

// MPa per atm as the console converts: the float nearest to 0.101325, written out in full.
inline constexpr double megapascalPerAtmSingle = 0.10132499784231186;

}  // namespace helium::test_support
