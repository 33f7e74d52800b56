// loadCoefficientsFromText on random file contents: a table of finite numbers, or the
// end-of-data or data-format failure naming HELIUM.COF.

#include <cmath>
#include <string>

#include "coefficients/coefficients.hpp"
#include "fuzz_support.hpp"

namespace {

using helium::fuzz::require;
namespace coefficients = helium::coefficients;

// Exact equality, with no tolerance: both files come from the same leading records, so each of the
// 27 x 3 = 81 coefficients and the six constants must match. A NaN would compare unequal even to
// itself, so the caller checks finiteness first.
bool sameFile(const coefficients::CoefficientFile& a, const coefficients::CoefficientFile& b) {
  for (int k = 1; k <= 3; ++k) {
    for (int j = 1; j <= 27; ++j) {
      if (coefficients::coefficientAt(a.table, j, k) != coefficients::coefficientAt(b.table, j, k))
        return false;
    }
  }
  const auto& x = a.constants;
  const auto& y = b.constants;
  return x.highestTemperature == y.highestTemperature &&
         x.lowestTemperature == y.lowestTemperature && x.highestPressure == y.highestPressure &&
         x.highestSaturationTemperature == y.highestSaturationTemperature &&
         x.unusedConstant == y.unusedConstant &&
         x.highestSaturationPressure == y.highestSaturationPressure;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string contents(helium::fuzz::bytesOf(data, size));
  coefficients::CoefficientFile file;
  try {
    file = coefficients::loadCoefficientsFromText(contents);
  } catch (const helium::recordio::IoError& error) {
    // Rejecting random text is a normal outcome, but only with one of these (class, code) pairs;
    // another pair aborts, and an exception of another type escapes the handler.
    helium::fuzz::requireReport(error, {{3, 1298}, {14, 1236}, {14, 1237}}, "HELIUM.COF");
    return 0;
  }
  for (int k = 1; k <= 3; ++k) {
    for (int j = 1; j <= 27; ++j) {
      require(std::isfinite(coefficients::coefficientAt(file.table, j, k)), "finite coefficients");
    }
  }
  const auto& c = file.constants;
  // Needed besides the range checks below: an infinite highestTemperature would pass them, and
  // unusedConstant appears in none of them.
  for (const double value :
       {c.highestTemperature, c.lowestTemperature, c.highestPressure,
        c.highestSaturationTemperature, c.unusedConstant, c.highestSaturationPressure}) {
    require(std::isfinite(value), "finite constants");
  }
  // A loaded file describes a range.
  require(c.lowestTemperature > 0.0 && c.lowestTemperature < c.highestTemperature,
          "a temperature range");
  require(c.highestPressure > 0.0, "a pressure range");
  // Both temperature bounds are inclusive: with limits 2 and 1500, a saturation temperature of 2
  // passes and 1.9 aborts.
  require(c.highestSaturationTemperature >= c.lowestTemperature &&
              c.highestSaturationTemperature <= c.highestTemperature &&
              c.highestSaturationPressure > 0.0 && c.highestSaturationPressure <= c.highestPressure,
          "saturation limits inside the range");
  // Records after the 82nd are never read.
  if (!contents.empty() && (contents.back() == '\n' || contents.back() == '\r')) {
    // 81 coefficient records and one of constants make 82, so the appended line must stay unread.
    // This call is outside the try block, so an IoError here ends the run as a crash.
    const auto longer = coefficients::loadCoefficientsFromText(contents + "\nnot a number\n");
    require(sameFile(file, longer), "records after the 82nd change nothing");
  }
  return 0;
}
