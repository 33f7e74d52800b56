// The two paths of recordio's number seam, the standard library's and fmt with fast_float (the
// WebAssembly build's), compiled side by side and compared on a million values: random bit
// patterns over the whole range, decimal rounding halves and their neighbours, exact ties of
// the 18-digit form, binary midpoints for the reader, and the ends of the range.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "recordio/number_conversion_portable.hpp"
#include "recordio/number_conversion_standard.hpp"

namespace {

namespace seam = helium::recordio::detail;

constexpr double infinity = std::numeric_limits<double>::infinity();

using Writer = char* (*)(char*, double);

std::string written(Writer write, double x) {
  char buffer[seam::numberTextCapacity];
  return std::string(buffer, write(buffer, x));
}

std::string scientific(char* (*write)(char*, double, int), double x, int decimals) {
  char buffer[seam::numberTextCapacity];
  return std::string(buffer, write(buffer, x, decimals));
}

// Collects the first few disagreements of one family of values.
struct Disagreements {
  long checked = 0;
  std::vector<std::string> first;
  long count = 0;
  void compare(const std::string& what, const std::string& standard, const std::string& portable) {
    ++checked;
    if (standard == portable) return;
    ++count;
    if (first.size() < 5)
      first.push_back(what + ": standard " + standard + ", portable " + portable);
  }
  std::string report() const {
    std::string text = std::to_string(count) + " of " + std::to_string(checked) + " differ";
    for (const auto& line : first) text += "\n  " + line;
    return text;
  }
};

std::string hex(double x) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%a", x);
  return buffer;
}

std::string readText(const std::optional<double>& value) {
  return value ? hex(*value) : std::string("nullopt");
}

// Every writer on x (x > 0 and finite): shortest, plain shortest with both signs, and the
// scientific forms at 17 decimals (the formatter's 18 digits) and at `decimals`.
void compareWriters(Disagreements& d, double x, int decimals) {
  const std::string name = hex(x);
  d.compare(name + " shortest", written(seam::standard::writeShortestScientific, x),
            written(seam::portable::writeShortestScientific, x));
  d.compare(name + " plain", written(seam::standard::writeShortest, x),
            written(seam::portable::writeShortest, x));
  d.compare(name + " plain negative", written(seam::standard::writeShortest, -x),
            written(seam::portable::writeShortest, -x));
  d.compare(name + " .17e", scientific(seam::standard::writeScientific, x, 17),
            scientific(seam::portable::writeScientific, x, 17));
  d.compare(name + " ." + std::to_string(decimals) + "e",
            scientific(seam::standard::writeScientific, x, decimals),
            scientific(seam::portable::writeScientific, x, decimals));
}

// The general form of the tables' fields ("%.6g" and its neighbours) on both paths against the C
// library's own printf, on x and -x.
void compareGeneral(Disagreements& d, double x, int digits) {
  for (const double y : {x, -x}) {
    char buffer[seam::numberTextCapacity];
    const std::string standard(buffer, seam::standard::writeGeneral(buffer, y, digits));
    const std::string portable(buffer, seam::portable::writeGeneral(buffer, y, digits));
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, y);
    const std::string name = hex(y) + " ." + std::to_string(digits) + "g";
    d.compare(name + " against printf " + buffer, standard, buffer);
    d.compare(name, standard, portable);
  }
}

void compareReaders(Disagreements& d, const std::string& text) {
  d.compare("read " + text, readText(seam::standard::readDecimal(text)),
            readText(seam::portable::readDecimal(text)));
}

// The exact decimal digits of a double in [2^-60, 2^60) and of the midpoint above it are at
// most ~80 significant digits, so %.90Le of the midpoint (exact in x87 long double) is exact.
std::string midpointText(double x, int digits) {
  const long double midpoint =
      (static_cast<long double>(x) + static_cast<long double>(std::nextafter(x, infinity))) / 2;
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, "%.*Le", digits, midpoint);
  return buffer;
}

class NumberPaths : public ::testing::Test {
 protected:
  std::mt19937_64 random{20240519};
  double randomFinitePositive() {
    for (;;) {
      const double x = std::bit_cast<double>(random() >> 1);  // sign bit clear
      if (std::isfinite(x) && x > 0.0) return x;
    }
  }
  int randomDecimals() { return static_cast<int>(random() % 21); }
};

TEST_F(NumberPaths, WritersAgreeOnRandomBitPatternsOfTheWholeRange) {
  Disagreements d;
  for (int i = 0; i < 300'000; ++i) compareWriters(d, randomFinitePositive(), randomDecimals());
  EXPECT_EQ(d.count, 0) << d.report();
}

// The general form against printf: random bit patterns, and values next to the six-digit
// rounding halves and the switch to the exponent form (1e-5, 1e6) where the tables' fields lie.
TEST_F(NumberPaths, GeneralFormIsPrintfsOnBothPaths) {
  Disagreements d;
  for (int i = 0; i < 100'000; ++i) {
    compareGeneral(d, randomFinitePositive(), 1 + static_cast<int>(random() % 17));
  }
  for (int i = 0; i < 100'000; ++i) {
    const double scale = std::pow(10.0, static_cast<int>(random() % 16) - 8);
    const double half = (static_cast<double>(random() % 1'000'000) + 0.5) * scale;
    for (const double x : {std::nextafter(half, 0.0), half, std::nextafter(half, infinity)}) {
      if (x > 0.0) compareGeneral(d, x, 6);
    }
  }
  for (const double x : {1e-5, 9.999995e-5, 0.0001, 999999.5, 1e6, 123456.5, 0.0, 1.0, 5e-324}) {
    compareGeneral(d, x, 6);
  }
  EXPECT_EQ(d.count, 0) << d.report();
}

// Values the field renderers round near a half: (k + 1/2) 10^-n for n decimals, the doubles on
// either side of it, and the same at the scales of the report's columns.
TEST_F(NumberPaths, WritersAgreeNearDecimalRoundingHalves) {
  Disagreements d;
  for (int i = 0; i < 150'000; ++i) {
    const int decimals = static_cast<int>(random() % 8);
    const double scale = std::pow(10.0, static_cast<int>(random() % 12) - 4);
    const double k = static_cast<double>(random() % 100'000);
    const double half = (k + 0.5) * scale / std::pow(10.0, decimals);
    for (const double x : {std::nextafter(half, 0.0), half, std::nextafter(half, infinity)}) {
      if (x > 0.0) compareWriters(d, x, static_cast<int>(random() % 17));
    }
  }
  EXPECT_EQ(d.count, 0) << d.report();
}

// m 2^-k with odd m whose decimal digits m 5^k end in a 5 exactly one place after the last
// digit kept: an exact tie, which both must round to even.
TEST_F(NumberPaths, ScientificFormsRoundExactTiesAlike) {
  Disagreements d;
  int ties = 0;
  for (int i = 0; i < 100'000; ++i) {
    const int k = 1 + static_cast<int>(random() % 22);
    std::uint64_t m = (random() % (std::uint64_t{1} << 30)) | 1U;
    const double x = std::ldexp(static_cast<double>(m), -k);
    // m 5^k has this many significant digits; keep one fewer than that, so the last is 5.
    long double digitsValue = static_cast<long double>(m);
    for (int j = 0; j < k; ++j) digitsValue *= 5;
    const int digits = static_cast<int>(std::floor(std::log10(digitsValue))) + 1;
    if (digits < 2 || digits > 41) continue;
    ++ties;
    d.compare(hex(x) + " tie", scientific(seam::standard::writeScientific, x, digits - 2),
              scientific(seam::portable::writeScientific, x, digits - 2));
  }
  EXPECT_GT(ties, 50'000);
  EXPECT_EQ(d.count, 0) << d.report();
}

// The readers on the texts the writers give, on digits near the midpoint of two doubles (the
// reader's halves, exact ones included), and past the ends of the range.
TEST_F(NumberPaths, ReadersAgreeOnWrittenTextsMidpointsAndTheEndsOfTheRange) {
  Disagreements d;
  for (int i = 0; i < 100'000; ++i) {
    const double x = randomFinitePositive();
    compareReaders(d, written(seam::standard::writeShortestScientific, x));
    compareReaders(d, scientific(seam::standard::writeScientific, x, 17));
    compareReaders(d, scientific(seam::standard::writeScientific, x, 25));
  }
  for (int i = 0; i < 100'000; ++i) {
    const double x = std::ldexp(1.0 + static_cast<double>(random() % (1U << 20)) / (1U << 20),
                                static_cast<int>(random() % 120) - 60);
    compareReaders(d, midpointText(x, 90));  // exact: a tie to even
    std::string below = midpointText(x, 30);
    compareReaders(d, below);
    below[below.find('e') - 1] = below[below.find('e') - 1] == '0' ? '1' : '0';
    compareReaders(d, below);
  }
  for (const char* text : {"1e400",
                           "1e-400",
                           "2e-324",
                           "2.4703282292062327e-324",
                           "2.4703282292062328e-324",
                           "4.9406564584124654e-324",
                           "1e-310",
                           "1.7976931348623157e308",
                           "1.7976931348623158e308",
                           "1.7976931348623159e308",
                           "0e999",
                           "0.000",
                           "123.",
                           ".5",
                           "1e",
                           "e5",
                           "1e+",
                           "-1",
                           "+1",
                           "inf",
                           "nan",
                           "",
                           "1..2"}) {
    compareReaders(d, text);
  }
  EXPECT_EQ(d.count, 0) << d.report();
  EXPECT_GT(d.checked, 600'000);
}

TEST_F(NumberPaths, PlainShortestAgreesOnSpecialValuesAndLargeIntegers) {
  Disagreements d;
  for (const double x : {0.0,
                         -0.0,
                         infinity,
                         -infinity,
                         std::nan(""),
                         -std::nan(""),
                         9007199254740992.0,
                         9007199254740994.0,
                         36028797018963968.0,
                         1e21,
                         1e22,
                         1e23,
                         123456789012345678e5,
                         0.001,
                         0.0001,
                         1e-5,
                         100.0,
                         1e15,
                         1e16,
                         std::numeric_limits<double>::max(),
                         std::numeric_limits<double>::min(),
                         std::numeric_limits<double>::denorm_min()}) {
    d.compare(hex(x), written(seam::standard::writeShortest, x),
              written(seam::portable::writeShortest, x));
  }
  for (int i = 0; i < 100'000; ++i) {
    // Integers from 2^53 to 2^70, where the exact digits win over padded shortest ones.
    const double x =
        std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 18));
    d.compare(hex(x), written(seam::standard::writeShortest, x),
              written(seam::portable::writeShortest, x));
  }
  EXPECT_EQ(d.count, 0) << d.report();
}

}  // namespace
