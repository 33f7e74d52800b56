// The coefficient table, the fluid constants and the loader of the coefficient file.

#include "coefficients/coefficients.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include "recordio/records.hpp"

namespace helium::coefficients {

namespace {

constexpr int coefficientsPerSet = termCount + 1;  // 26 terms and gamma
constexpr std::string_view coefficientFormat = "(D20.13)";
constexpr std::string_view constantsFormat = "(F10.8,E14.8,3F8.2,2F8.4)";
// The loader reads at most this much of a file: 82 records need a few kilobytes, and the
// bound keeps an endless file (a device, say) from filling memory.
constexpr std::size_t largestFileRead = 16u << 20;

void checkIndex(int j, int k) {
  if (j < 1 || j > coefficientsPerSet || k < 1 || k > setCount) {
    throw std::out_of_range("CoeffTable(" + std::to_string(j) + "," + std::to_string(k) +
                            ") is outside the table");
  }
}

[[noreturn]] void failOpen(const std::filesystem::path& path, const std::string& why) {
  const std::string name = path.string();
  throw recordio::IoError(recordio::fileNotFoundErrorClass, recordio::fileNotOpenedCode, name,
                          "while opening " + name + " (" + why + ")");
}

}  // namespace

double coefficientAt(const CoeffTable& table, int j, int k) {
  checkIndex(j, k);
  const CoefficientSet& set = table.sets[static_cast<std::size_t>(k - 1)];
  return j == coefficientsPerSet ? set.gamma : set.a[static_cast<std::size_t>(j - 1)];
}

void setCoefficientAt(CoeffTable& table, int j, int k, double value) {
  checkIndex(j, k);
  CoefficientSet& set = table.sets[static_cast<std::size_t>(k - 1)];
  (j == coefficientsPerSet ? set.gamma : set.a[static_cast<std::size_t>(j - 1)]) = value;
}

CoefficientFile loadCoefficientsFromText(std::string_view fileContents, std::string_view unitName) {
  recordio::RecordSource source{fileContents, std::string(unitName)};
  CoefficientFile file;  // filled locally, so a failure leaves nothing partly loaded
  for (int k = 1; k <= setCount; ++k) {
    for (int j = 1; j <= coefficientsPerSet; ++j) {
      double value = 0.0;
      double* targets[] = {&value};
      const std::string names[] = {"CoeffTable(" + std::to_string(j) + "," + std::to_string(k) +
                                   ")"};
      recordio::readFormatted(coefficientFormat, source, targets, names);
      setCoefficientAt(file.table, j, k, value);
    }
  }
  FluidConstants& c = file.constants;
  double* targets[] = {&c.highestTemperature, &c.lowestTemperature,
                       &c.highestPressure,    &c.highestSaturationTemperature,
                       &c.unusedConstant,     &c.highestSaturationPressure};
  const std::string names[] = {"FluidConstants(1)", "FluidConstants(2)", "FluidConstants(3)",
                               "FluidConstants(4)", "FluidConstants(5)", "FluidConstants(6)"};
  recordio::readFormatted(constantsFormat, source, targets, names);
  return file;
}

CoefficientFile loadCoefficientsFromPath(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) {
    failOpen(path, path.has_parent_path() ? "there is no such file"
                                          : "there is no such file in the current directory");
  }
  if (std::filesystem::is_directory(status)) failOpen(path, "it is a directory");
  // A named pipe or a device would block the start-up or never end: only plain files are read.
  if (!std::filesystem::is_regular_file(status)) failOpen(path, "it is not a regular file");

  errno = 0;
  std::FILE* stream = std::fopen(path.string().c_str(), "rb");
  if (stream == nullptr) {
    failOpen(path, errno == EACCES ? std::string("permission denied")
                                   : "it cannot be opened: " + std::string(std::strerror(errno)));
  }
  std::string contents;
  char buffer[65536];
  bool readFailed = false;
  while (contents.size() < largestFileRead) {
    const std::size_t count = std::fread(buffer, 1, sizeof buffer, stream);
    contents.append(buffer, count);
    if (count < sizeof buffer) {
      readFailed = std::ferror(stream) != 0;
      break;
    }
  }
  const int readErrno = errno;
  std::fclose(stream);
  if (readFailed) {
    failOpen(path, "it could not be read: " + std::string(std::strerror(readErrno)));
  }
  return loadCoefficientsFromText(contents, path.string());
}

CoefficientFile loadCoefficients() {
  return loadCoefficientsFromPath(coefficientFileName);
}

}  // namespace helium::coefficients
