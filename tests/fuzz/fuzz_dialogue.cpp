// The whole dialogue in process on random console input: it ends with the stop message
// (status 0) or with an error report (status 1), writes only console bytes, and never hangs.
//
// Input: byte 0 chooses the coefficient file; the rest is the console input. The input is
// bounded, so that every run ends: each read takes a line and the report of one entry prints
// at most 500 lines.

#include <fstream>
#include <sstream>
#include <string>

#include "coefficients/coefficients.hpp"
#include "dialogue/dialogue.hpp"
#include "fuzz_support.hpp"

namespace {

using helium::fuzz::require;
namespace coefficients = helium::coefficients;
namespace recordio = helium::recordio;

constexpr std::size_t largestInput = 2048;

coefficients::CoefficientFile loadFixture(const char* relativePath) {
  std::ifstream in(std::string(HELIUM_SOURCE_DIR) + "/" + relativePath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return coefficients::loadCoefficientsFromText(text.str());
}

const coefficients::CoefficientFile& fixture(unsigned choice) {
  static const coefficients::CoefficientFile files[] = {
      loadFixture("data/HELIUM.COF"),
      loadFixture("tests/data/ideal-gas.cof"),
      loadFixture("tests/data/loop-gas.cof"),
  };
  return files[choice % std::size(files)];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > largestInput) return 0;
  const coefficients::CoefficientFile& file = fixture(data[0]);
  recordio::MemoryLineSource input(helium::fuzz::bytesOf(data + 1, size - 1));
  recordio::MemoryByteSink output;
  recordio::Console console{input, output, false};
  const int status = helium::dialogue::runDialogue(console, [&] { return file; });

  const std::string& bytes = output.bytes();
  require(helium::fuzz::onlyConsoleBytes(bytes), "the dialogue writes only console bytes");
  if (status == 0) {
    constexpr std::string_view stop = "Stop - Program terminated.\r\n";
    require(bytes.size() >= stop.size() && bytes.substr(bytes.size() - stop.size()) == stop,
            "status 0 ends with the stop message");
  } else {
    require(status == 1, "the status is 0 or 1");
    const std::size_t report = bytes.rfind("\r\n? Error: ");
    require(report != std::string::npos, "status 1 comes with an error report");
    require(bytes.substr(report).find("  Error Code") != std::string::npos, "the report's code");
    require(bytes.substr(bytes.size() - 2) == "\r\n", "the report ends with CR LF");
  }
  return 0;
}
