// The coefficient table, the fluid constants and the loader of the coefficient file.

#include "coefficients/coefficients.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include "recordio/records.hpp"

namespace helium::coefficients {

namespace {

// Loads a table of coefficient sets and a record of fluid constants from formatted text, and gives
// checked access to the table by one-based indices. Control runs from the default file name to a
// path, where the file is vetted and read whole into memory, and then to the text parser, which
// can also be called directly with text already in memory. The parser consumes records strictly in
// order, coefficients first and constants last, and returns the result only after the constants
// pass their range checks. Failures found here are thrown as exceptions carrying the file or unit
// name.
constexpr int coefficientsPerSet = termCount + 1;  // 26 terms and gamma
constexpr std::string_view coefficientFormat = "(D20.13)";
constexpr std::string_view constantsFormat = "(F10.8,E14.8,3F8.2,2F8.4)";
// The loader reads at most this much of a file: 82 records need a few kilobytes, and the
// bound keeps an endless file (a device, say) from filling memory.
constexpr std::size_t largestFileRead = 16u << 20;

// Must run before the accessors subtract 1 and cast to an unsigned type, since an index of 0 would
// wrap to a huge offset. Valid j runs from 1 to 27, where 27 stands for gamma.
void checkIndex(int j, int k) {
  if (j < 1 || j > coefficientsPerSet || k < 1 || k > setCount) {
    throw std::out_of_range("CoeffTable(" + std::to_string(j) + "," + std::to_string(k) +
                            ") is outside the table");
  }
}

// Every failure to reach or read the file gets the same error class and code; only the reason in
// the text differs. It never returns, so callers may rely on the tested condition afterwards.
[[noreturn]] void failOpen(const std::filesystem::path& path, const std::string& why) {
  const std::string name = path.string();
  throw recordio::IoError(recordio::fileNotFoundErrorClass, recordio::fileNotOpenedCode, name,
                          "while opening " + name + " (" + why + ")");
}

std::string shown(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", x);
  return text;
}

// The five constants the program uses must describe a range: blank fields read as zero, so a
// record cut short would otherwise load a range of 0 K and 0 MPa. FluidConstants(5) is unused
// and may hold any number.
void checkFluidConstants(const FluidConstants& c, std::string_view unitName) {
  // Throws at once, so only the first broken rule is reported and each later check can rely on the
  // earlier ones.
  const auto fail = [&](int index, const std::string& why) {
    throw recordio::IoError(recordio::dataFormatErrorClass, recordio::impossibleConstantCode,
                            std::string(unitName),
                            "while checking FluidConstants(" + std::to_string(index) +
                                ") in record 82 of " + std::string(unitName) + " (" + why + ")");
  };
  const struct {
    int index;
    double value;
    const char* name;
  } used[] = {{1, c.highestTemperature, "highest temperature"},
              {2, c.lowestTemperature, "lowest temperature"},
              {3, c.highestPressure, "highest pressure"},
              {4, c.highestSaturationTemperature, "highest saturation temperature"},
              {6, c.highestSaturationPressure, "highest saturation pressure"}};
  // Infinities must go first: an infinite highest temperature or pressure would satisfy the
  // comparisons below.
  for (const auto& u : used) {
    if (!std::isfinite(u.value)) fail(u.index, std::string("the ") + u.name + " is not finite");
  }
  if (!(c.lowestTemperature > 0.0)) {
    fail(2, "the lowest temperature, " + shown(c.lowestTemperature) + " K, is not above 0 K");
  }
  if (!(c.highestTemperature > c.lowestTemperature)) {
    fail(1, "the highest temperature, " + shown(c.highestTemperature) +
                " K, is not above the lowest, " + shown(c.lowestTemperature) + " K");
  }
  if (!(c.highestPressure > 0.0)) {
    fail(3, "the highest pressure, " + shown(c.highestPressure) + " MPa, is not above 0 MPa");
  }
  // Both ends are allowed. With a range of 2 to 1500 K, 5.2 passes and 1.9 fails.
  if (!(c.highestSaturationTemperature >= c.lowestTemperature &&
        c.highestSaturationTemperature <= c.highestTemperature)) {
    fail(4, "the highest saturation temperature, " + shown(c.highestSaturationTemperature) +
                " K, lies outside the range " + shown(c.lowestTemperature) + " to " +
                shown(c.highestTemperature) + " K");
  }
  if (!(c.highestSaturationPressure > 0.0 && c.highestSaturationPressure <= c.highestPressure)) {
    fail(6, "the highest saturation pressure, " + shown(c.highestSaturationPressure) +
                " MPa, lies outside the range 0 to " + shown(c.highestPressure) + " MPa");
  }
}

}  // namespace

// For example, (1,2) reads a[0] of the second set and (27,2) reads that set's gamma.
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
  // The index j runs fastest, so each set's 26 terms are followed by its gamma: records 1 to 27
  // fill set 1, and record 28 is (1,2). Swapping the loops would scatter the values.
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
  // The order of these pointers must match both the fields in the record and the numbers that
  // checkFluidConstants reports.
  double* targets[] = {&c.highestTemperature, &c.lowestTemperature,
                       &c.highestPressure,    &c.highestSaturationTemperature,
                       &c.unusedConstant,     &c.highestSaturationPressure};
  const std::string names[] = {"FluidConstants(1)", "FluidConstants(2)", "FluidConstants(3)",
                               "FluidConstants(4)", "FluidConstants(5)", "FluidConstants(6)"};
  recordio::readFormatted(constantsFormat, source, targets, names);
  checkFluidConstants(c, unitName);
  return file;
}

CoefficientFile loadCoefficientsFromPath(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  // A path the system cannot follow (a loop of links, a name too long) has its own reason.
  if (error && error != std::errc::no_such_file_or_directory &&
      error != std::errc::not_a_directory) {
    failOpen(path, "it cannot be opened: " + error.message());
  }
  // Tests the status already fetched, so a missing file or a path through a non-directory ends
  // here.
  if (!std::filesystem::exists(status)) {
    failOpen(path, path.has_parent_path() ? "there is no such file"
                                          : "there is no such file in the current directory");
  }
  if (std::filesystem::is_directory(status)) failOpen(path, "it is a directory");
  // A named pipe or a device would block the start-up or never end: only plain files are read.
  if (!std::filesystem::is_regular_file(status)) failOpen(path, "it is not a regular file");

  // Cleared so that an earlier call's error cannot be taken for the reason fopen failed.
  errno = 0;
  std::FILE* stream = std::fopen(path.string().c_str(), "rb");
  if (stream == nullptr) {
    failOpen(path, errno == EACCES ? std::string("permission denied")
                                   : "it cannot be opened: " + std::string(std::strerror(errno)));
  }
  std::string contents;
  char buffer[65536];
  bool readFailed = false;
  // Only full buffers continue the loop, so the limit is met exactly after 256 reads of 65536
  // bytes.
  while (contents.size() < largestFileRead) {
    const std::size_t count = std::fread(buffer, 1, sizeof buffer, stream);
    contents.append(buffer, count);
    // A short count means either end of file or an error, and only ferror tells them apart.
    if (count < sizeof buffer) {
      readFailed = std::ferror(stream) != 0;
      break;
    }
  }
  // Saved before fclose, which may overwrite errno; the stream is closed before the failure is
  // thrown.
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
