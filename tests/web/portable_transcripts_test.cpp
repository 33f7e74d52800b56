// The console dialogue on the portable number path (fmt and fast_float, as in the WebAssembly
// build), run in process on the input of every transcript case, gives the bytes and the exit
// status of the native program on the standard path run on the same input through a pipe.
// This executable links recordio's number seam compiled for the portable path ahead of the
// library's own, so its dialogue formats and reads numbers the way the page does.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "coefficients/coefficients.hpp"
#include "dialogue/dialogue.hpp"
#include "recordio/console.hpp"
#include "recordio/number_conversion.hpp"
#include "support/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using helium::testing::readFile;

const fs::path casesDirectory = fs::path(HELIUM_SOURCE_DIR) / "tests" / "transcripts" / "cases";

struct CaseInput {
  std::string coefficients = "ideal-gas.cof";
  std::string lines;  // what the user types, each line ended by LF
};

void addTypedLines(const fs::path& file, CaseInput& input, bool scriptOnly) {
  std::istringstream text(readFile(file));
  bool inScript = scriptOnly;
  for (std::string line; std::getline(text, line);) {
    if (!inScript) {
      if (line == "----") inScript = true;
      if (line.rfind("coefficients ", 0) == 0) input.coefficients = line.substr(13);
      continue;
    }
    if (line.rfind('<', 0) == 0) input.lines += line.substr(1) + "\n";
    if (line.rfind("=include ", 0) == 0)
      addTypedLines(casesDirectory / line.substr(9), input, true);
  }
}

std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(casesDirectory)) {
    if (entry.path().extension() == ".case") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PortableNumberPath, IsTheOneThisProgramRuns) {
  EXPECT_STREQ(helium::recordio::detail::numberConversionName(), "portable");
}

class PortableTranscript : public ::testing::TestWithParam<std::string> {};

TEST_P(PortableTranscript, InProcessBytesEqualTheNativeProgramsOnTheSameInput) {
  CaseInput input;
  addTypedLines(casesDirectory / (GetParam() + ".case"), input, false);
  std::string pattern = (fs::temp_directory_path() / "helium-portable-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path scratch = pattern;
  std::string coefficientText;
  if (input.coefficients != "none") {
    const fs::path source = input.coefficients.find('/') == std::string::npos
                                ? fs::path(HELIUM_TEST_DATA_DIR) / input.coefficients
                                : fs::path(HELIUM_SOURCE_DIR) / input.coefficients;
    coefficientText = readFile(source);
    fs::copy_file(source, scratch / "HELIUM.COF");
  }
  const auto native = helium::testing::runProgram(HELIUM_BINARY, scratch, input.lines);
  fs::remove_all(scratch);

  if (input.coefficients == "none") {
    ASSERT_FALSE(fs::exists("HELIUM.COF"));
  }
  helium::recordio::MemoryLineSource lines(input.lines);
  helium::recordio::MemoryByteSink bytes;
  helium::recordio::Console console{lines, bytes, true};
  const int status = helium::dialogue::runDialogue(console, [&] {
    // As the program: HELIUM.COF in the current directory, where the test runs without one.
    if (input.coefficients == "none") return helium::coefficients::loadCoefficients();
    return helium::coefficients::loadCoefficientsFromText(coefficientText);
  });
  EXPECT_EQ(status, native.status);
  EXPECT_EQ(bytes.bytes(), native.output);
}

// The session the page's browser test types, on the shipped coefficient file: points in both
// unit systems, a two-phase density, a pressure out of range, an isobar and a saturation table.
TEST(PortableSession, ShippedFileSessionEqualsTheNativeProgramsBytes) {
  const std::string lines =
      readFile(fs::path(HELIUM_SOURCE_DIR) / "tests/web/sessions/shipped-fluid.txt");
  std::string pattern = (fs::temp_directory_path() / "helium-portable-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path scratch = pattern;
  const fs::path shipped = fs::path(HELIUM_SOURCE_DIR) / "data" / "HELIUM.COF";
  fs::copy_file(shipped, scratch / "HELIUM.COF");
  const auto native = helium::testing::runProgram(HELIUM_BINARY, scratch, lines);
  fs::remove_all(scratch);

  helium::recordio::MemoryLineSource source(lines);
  helium::recordio::MemoryByteSink bytes;
  helium::recordio::Console console{source, bytes, true};
  const int status = helium::dialogue::runDialogue(
      console, [&] { return helium::coefficients::loadCoefficientsFromText(readFile(shipped)); });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(native.status, 0);
  EXPECT_NE(native.output.find("1.000  50.00  2.352"), std::string::npos);
  EXPECT_EQ(bytes.bytes(), native.output);
}

INSTANTIATE_TEST_SUITE_P(Cases, PortableTranscript, ::testing::ValuesIn(caseNames()),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
