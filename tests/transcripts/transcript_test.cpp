// Runs the helium program on scripted console input and compares its output byte for byte
// with the transcript that the case file describes.
//
// A case file (cases/*.case) holds header lines, a line "----", and then the script, one
// event per line:
//   |TEXT          an output record TEXT; its first character is carriage control
//   <TEXT          the user types the line TEXT
//   =eof           a read finds the end of the input
//   =stop          the stop message
//   =error C N U   the error report of class C, code N, for the unit U (its last line, which
//                  locates the failure, may hold any text)
//   ~N             N output records of any content
//   =include FILE  the events of FILE (in cases/)
//   #...           a comment
// Header lines: "coefficients FILE" (a file of tests/data, a path relative to the repository
// when it holds a slash, or "none" for no HELIUM.COF) and "exit N" (the exit status).
//
// The expected bytes are built here from the console rules: a record is sent with the prefix
// its carriage-control character chooses (nothing for a blank when no output is pending);
// a read first sends CR LF when output is pending, and a line read from a pipe is echoed
// followed by CR LF.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using helium::testing::ProgramRun;
using helium::testing::readFile;
using helium::testing::RunOptions;
using helium::testing::runProgram;

const fs::path casesDirectory = fs::path(HELIUM_SOURCE_DIR) / "tests" / "transcripts" / "cases";

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One piece of the expected output: exact bytes, or a number of records of any content.
struct Segment {
  std::string bytes;
  int anyRecords = 0;
  bool anyLine = false;  // one line of any text ended by CR LF
};

struct Transcript {
  std::string coefficients = "ideal-gas.cof";
  int exitStatus = 0;
  std::string input;
  std::vector<Segment> expected;
};

class TranscriptBuilder {
 public:
  explicit TranscriptBuilder(Transcript& transcript) : t_(transcript) {}

  void record(std::string text) {
    if (text.empty()) text = " ";
    const char control = text[0];
    if (control == '+') {
      bytes("\r");
    } else if (control == '0') {
      bytes("\r\n\n");
    } else if (control == '1') {
      bytes("\r\n\f\b \r");
    } else if (control != ' ' || pending_) {
      bytes("\r\n");
    }
    bytes(text.substr(1));
    pending_ = true;
  }
  void typed(const std::string& line) {
    if (pending_) bytes("\r\n");
    bytes(line + "\r\n");
    t_.input += line + "\n";
    pending_ = false;
  }
  void endOfInput() {
    if (pending_) bytes("\r\n");
    pending_ = false;
  }
  void stop() {
    if (pending_) bytes("\r\n");
    bytes("Stop - Program terminated.\r\n");
    pending_ = false;
  }
  void error(int errorClass, int code, const std::string& unit) {
    static const std::map<int, std::string> classTexts = {
        {3, "Operation"}, {10, "File not found"}, {14, "Data format"}, {17, "List directed"}};
    char codeLine[64];
    std::snprintf(codeLine, sizeof codeLine, "  Error Code%5d, Status  %04X\r\n", code,
                  static_cast<unsigned>(errorClass));
    bytes("\r\n? Error: " + classTexts.at(errorClass) + " error in file " + unit + "\r\n" +
          codeLine);
    t_.expected.push_back(Segment{{}, 0, true});
    pending_ = false;
  }
  void anyRecords(int count) {
    t_.expected.push_back(Segment{{}, count, false});
    pending_ = true;
  }

 private:
  void bytes(const std::string& b) {
    if (t_.expected.empty() || t_.expected.back().anyRecords != 0 || t_.expected.back().anyLine) {
      t_.expected.push_back(Segment{});
    }
    t_.expected.back().bytes += b;
  }

  Transcript& t_;
  bool pending_ = false;
};

void addScript(TranscriptBuilder& builder, const std::vector<std::string>& lines,
               const std::string& fileName) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string where = fileName + ":" + std::to_string(i + 1);
    if (line.empty()) continue;
    switch (line[0]) {
      case '#':
        break;
      case '|':
        builder.record(line.substr(1));
        break;
      case '<':
        builder.typed(line.substr(1));
        break;
      case '~':
        builder.anyRecords(std::stoi(line.substr(1)));
        break;
      case '=': {
        std::istringstream words(line.substr(1));
        std::string word;
        words >> word;
        if (word == "eof") {
          builder.endOfInput();
        } else if (word == "stop") {
          builder.stop();
        } else if (word == "error") {
          int errorClass = 0;
          int code = 0;
          std::string unit;
          words >> errorClass >> code >> unit;
          builder.error(errorClass, code, unit);
        } else if (word == "include") {
          std::string included;
          words >> included;
          addScript(builder, splitLines(readFile(casesDirectory / included)), included);
        } else {
          ADD_FAILURE() << where << ": unknown event " << line;
        }
        break;
      }
      default:
        ADD_FAILURE() << where << ": line without an event tag: " << line;
    }
  }
}

Transcript parseCase(const fs::path& path) {
  Transcript transcript;
  const std::vector<std::string> lines = splitLines(readFile(path));
  std::size_t i = 0;
  for (; i < lines.size() && lines[i] != "----"; ++i) {
    std::istringstream words(lines[i]);
    std::string key;
    words >> key;
    if (key == "coefficients") {
      words >> transcript.coefficients;
    } else if (key == "exit") {
      words >> transcript.exitStatus;
    }
  }
  TranscriptBuilder builder(transcript);
  if (i < lines.size()) {
    addScript(builder,
              std::vector<std::string>(lines.begin() + static_cast<long>(i) + 1, lines.end()),
              path.filename().string());
  }
  return transcript;
}

// Shows control characters so that a difference in line ends can be seen.
std::string visible(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    if (c == '\r') {
      out += "<CR>";
    } else if (c == '\n') {
      out += "<LF>\n";
    } else if (c == '\f') {
      out += "<FF>";
    } else if (c == '\b') {
      out += "<BS>";
    } else {
      out += c;
    }
  }
  return out;
}

// Matches the output against the segments; returns an empty string or the first mismatch.
std::string compare(const std::vector<Segment>& expected, const std::string& actual) {
  std::size_t at = 0;
  for (const Segment& segment : expected) {
    if (segment.anyLine) {
      const std::size_t end = actual.find("\r\n", at);
      if (end == std::string::npos) return "missing the error report's last line";
      at = end + 2;
      continue;
    }
    if (segment.anyRecords > 0) {
      for (int n = 0; n < segment.anyRecords; ++n) {
        if (actual.compare(at, 2, "\r\n") != 0) {
          return "record " + std::to_string(n + 1) + " of " + std::to_string(segment.anyRecords) +
                 " skipped records is missing at byte " + std::to_string(at) + ":\n" +
                 visible(actual.substr(at, 200));
        }
        at = actual.find_first_of("\r\n", at + 2);
        if (at == std::string::npos) at = actual.size();
      }
      continue;
    }
    if (actual.compare(at, segment.bytes.size(), segment.bytes) != 0) {
      std::size_t differ = 0;
      while (at + differ < actual.size() && differ < segment.bytes.size() &&
             actual[at + differ] == segment.bytes[differ]) {
        ++differ;
      }
      const std::size_t from = differ > 160 ? differ - 160 : 0;
      return "output differs at byte " + std::to_string(at + differ) + "\n--- expected:\n" +
             visible(segment.bytes.substr(from, 400)) + "\n--- actual:\n" +
             visible(actual.substr(at + from, 400));
    }
    at += segment.bytes.size();
  }
  if (at != actual.size()) return "unexpected output at the end:\n" + visible(actual.substr(at));
  return {};
}

fs::path makeScratchDirectory() {
  std::string pattern = (fs::temp_directory_path() / "helium-transcript-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(casesDirectory)) {
    if (entry.path().extension() == ".case") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class TranscriptTest : public ::testing::TestWithParam<std::string> {};

TEST_P(TranscriptTest, OutputAndExitStatusMatchTheTranscript) {
  const Transcript transcript = parseCase(casesDirectory / (GetParam() + ".case"));
  const fs::path scratch = makeScratchDirectory();
  ASSERT_FALSE(scratch.empty());
  if (transcript.coefficients != "none") {
    const fs::path source = transcript.coefficients.find('/') == std::string::npos
                                ? fs::path(HELIUM_TEST_DATA_DIR) / transcript.coefficients
                                : fs::path(HELIUM_SOURCE_DIR) / transcript.coefficients;
    if (!fs::exists(source)) {
      fs::remove_all(scratch);
      GTEST_SKIP() << source << " is not there yet";
    }
    fs::copy_file(source, scratch / "HELIUM.COF");
  }
  const ProgramRun result = runProgram(HELIUM_BINARY, scratch, transcript.input);
  fs::remove_all(scratch);

  EXPECT_EQ(compare(transcript.expected, result.output), "");
  EXPECT_EQ(result.status, transcript.exitStatus);
  EXPECT_EQ(result.errors, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, TranscriptTest, ::testing::ValuesIn(caseNames()),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// A reader that goes away must not hang the program or make it report anything: it ends
// with status 1 once a write fails.
TEST(TranscriptPipe, ClosedOutputPipeEndsQuietlyWithStatusOne) {
  const fs::path scratch = makeScratchDirectory();
  ASSERT_FALSE(scratch.empty());
  fs::copy_file(fs::path(HELIUM_TEST_DATA_DIR) / "ideal-gas.cof", scratch / "HELIUM.COF");
  // Three tables of 500 lines: far more than a pipe holds.
  std::string input = "1\n1\n1\n";
  for (int i = 0; i < 3; ++i) input += "0.001,2,1500,1\n";
  input += "0,0,0,0\n1\n";
  RunOptions headOf100Bytes;
  headOf100Bytes.closeAfterBytes = 100;
  const ProgramRun result = runProgram(HELIUM_BINARY, scratch, input, headOf100Bytes);
  fs::remove_all(scratch);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output.size(), 100u);
  EXPECT_EQ(result.errors, "");
}

}  // namespace
