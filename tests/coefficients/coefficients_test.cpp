// The coefficient file loader, on texts written by hand and on files in a scratch directory.

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "coefficients/coefficients.hpp"
#include "recordio/console.hpp"
#include "support/fixtures.hpp"

namespace helium::coefficients {
namespace {

namespace fs = std::filesystem;

// Record r (1..81) holds r + 0.25, so every position of the table is told apart.
std::vector<std::string> coefficientRecords() {
  std::vector<std::string> records;
  for (int r = 1; r <= 81; ++r) {
    // The field width of 20 pads each number to the full 20 columns that the loader reads from a
    // coefficient record, so record 28 is "28.250000" after eleven blanks. A quarter is exact in
    // binary, which lets the tests compare the loaded values with plain equality.
    char text[32];
    std::snprintf(text, sizeof text, "%20.6f", r + 0.25);
    records.emplace_back(text);
  }
  return records;
}

// Columns 1-10, 11-24, 25-32, 33-40, 41-48, 49-56.
const std::string constantsRecord = "    1500.0        2.1768   100.0  5.1953   99.99  0.2245";

// The line end follows each record, the last one included, so a text built here finishes with a
// line end. Tests that need the data to stop elsewhere cut or extend the result.
std::string joined(const std::vector<std::string>& records, std::string_view lineEnd) {
  std::string text;
  for (const auto& record : records) text += record + std::string(lineEnd);
  return text;
}

std::string validFile(std::string_view lineEnd) {
  auto records = coefficientRecords();
  records.push_back(constantsRecord);
  return joined(records, lineEnd);
}

// The ASSERT in the loop leaves only this helper at the first mismatch, and the calling test goes
// on. The lines after the loop read the struct members directly, so a mistake shared by the loader
// and coefficientAt cannot hide itself.
void expectValidContents(const CoefficientFile& file) {
  for (int k = 1; k <= 3; ++k) {
    for (int j = 1; j <= 27; ++j) {
      // The records run set by set, 27 to a set: j = 1, k = 2 is record 27 * 1 + 1 = 28 and holds
      // 28.25, while j = 27, k = 1 is record 27, the gamma of the first set.
      ASSERT_EQ(coefficientAt(file.table, j, k), 27 * (k - 1) + j + 0.25) << j << "," << k;
    }
  }
  EXPECT_EQ(file.table.sets[1].a[0], 28.25);  // the 28th record is CoeffTable(1,2)
  EXPECT_EQ(file.table.sets[2].a[0], 55.25);
  EXPECT_EQ(file.table.sets[0].gamma, 27.25);
  EXPECT_EQ(file.constants.highestTemperature, 1500.0);
  EXPECT_EQ(file.constants.lowestTemperature, 2.1768);
  EXPECT_EQ(file.constants.highestPressure, 100.0);
  EXPECT_EQ(file.constants.highestSaturationTemperature, 5.1953);
  EXPECT_EQ(file.constants.unusedConstant, 99.99);
  EXPECT_EQ(file.constants.highestSaturationPressure, 0.2245);
}

// Returns a copy of the error so that the caller can check its parts. If the text loads after all,
// the failure is recorded and a blank error is returned, so the caller's comparisons still run. An
// exception of another type passes through to the test framework.
recordio::IoError loadError(std::string_view text) {
  try {
    loadCoefficientsFromText(text);
  } catch (const recordio::IoError& error) {
    return error;
  }
  ADD_FAILURE() << "the text loaded";
  return recordio::IoError(0, 0, "", "");
}

TEST(CoefficientTable, IndexesSetBySetWithGammaLast) {
  CoeffTable table;
  setCoefficientAt(table, 1, 2, 3.5);
  setCoefficientAt(table, 27, 3, -0.75);
  setCoefficientAt(table, 26, 1, 8.0);
  EXPECT_EQ(table.sets[1].a[0], 3.5);
  EXPECT_EQ(table.sets[2].gamma, -0.75);
  EXPECT_EQ(table.sets[0].a[25], 8.0);
  EXPECT_EQ(coefficientAt(table, 1, 2), 3.5);
  // Indexes count from 1, and each pair breaks just one bound by one step: j must lie in 1 to 27
  // and k in 1 to 3. Reading and writing must both refuse them.
  for (const auto& [j, k] : std::vector<std::pair<int, int>>{{0, 1}, {28, 1}, {1, 0}, {1, 4}}) {
    EXPECT_THROW(coefficientAt(table, j, k), std::out_of_range);
    EXPECT_THROW(setCoefficientAt(table, j, k, 1.0), std::out_of_range);
  }
}

TEST(LoadCoefficientsFromText, AcceptsEveryLineEnd) {
  for (const char* lineEnd : {"\r\n", "\n", "\r"}) {
    // PrintToString shows the control characters as escapes, so a failure tells which line end was
    // in use.
    SCOPED_TRACE(testing::PrintToString(std::string(lineEnd)));
    expectValidContents(loadCoefficientsFromText(validFile(lineEnd)));
  }
  std::string withoutLastLineEnd = validFile("\r\n");
  // Drops the two characters of the final "\r\n", so record 82 is ended by the end of the text
  // alone.
  withoutLastLineEnd.resize(withoutLastLineEnd.size() - 2);
  expectValidContents(loadCoefficientsFromText(withoutLastLineEnd));
  // The byte 0x1a marks the end of the data. Here it follows a complete file and must not count as
  // a further record or as an error.
  expectValidContents(loadCoefficientsFromText(validFile("\r\n") + "\x1a"));
}

TEST(LoadCoefficientsFromText, ReadsOnlyTheFieldsOfEachRecord) {
  auto records = coefficientRecords();
  records[0] += "  comment after column 20";
  records[1] = "5";                  // no point: the last 13 digits are the fraction
  records[2] = "";                   // a blank record reads as 0
  records[3] = "                 ";  // so does one of blanks
  // The sixth constant ends at column 56, so the text added here starts at column 57 and must not
  // change it.
  records.push_back(constantsRecord + "  9.9999 and more");
  records.push_back("a record the loader never reads");
  records.push_back("");
  const CoefficientFile file = loadCoefficientsFromText(joined(records, "\r\n"));
  EXPECT_EQ(coefficientAt(file.table, 1, 1), 1.25);
  // With no point in the field, the digit 5 is scaled by 13 decimal places, which gives 5e-13. The
  // comparison is exact, so the loader must arrive at the same double as the literal.
  EXPECT_EQ(coefficientAt(file.table, 2, 1), 5e-13);
  EXPECT_EQ(coefficientAt(file.table, 3, 1), 0.0);
  EXPECT_EQ(coefficientAt(file.table, 4, 1), 0.0);
  EXPECT_EQ(file.constants.highestSaturationPressure, 0.2245);
}

// Record 82 must describe a range: a record cut short (its missing fields read as 0), limits
// swapped or not positive are refused, naming the field. FluidConstants(5) may hold anything.
TEST(LoadCoefficientsFromText, ConstantsThatDescribeNoRangeAreRefused) {
  struct Case {
    std::string record;
    std::string where;  // empty: loads
  };
  // The cut at 38 characters falls inside the fourth field and leaves "  5.19", still a valid
  // temperature, so the blank sixth field is the first fault. The cut at 10 leaves only the
  // highest temperature; several fields then read as 0, and the report names the second because it
  // is checked before the later ones. The fourth constant must lie between the two temperature
  // limits: 1.9 is below 2.1768 and 1600 is above 1500.
  const Case cases[] = {
      {constantsRecord.substr(0, 38),
       "FluidConstants(6) in record 82 of HELIUM.COF (the highest "
       "saturation pressure, 0 MPa, lies outside the range 0 to "
       "100 MPa)"},
      {constantsRecord.substr(0, 10),
       "FluidConstants(2) in record 82 of HELIUM.COF (the lowest "
       "temperature, 0 K, is not above 0 K)"},
      {"       2.0        1500.0   100.0  5.1953   99.99  0.2245", "FluidConstants(1)"},
      {"    1500.0       -2.1768   100.0  5.1953   99.99  0.2245", "FluidConstants(2)"},
      {"    1500.0        2.1768  -100.0  5.1953   99.99  0.2245", "FluidConstants(3)"},
      {"    1500.0        2.1768   100.0  1.9000   99.99  0.2245", "FluidConstants(4)"},
      {"    1500.0        2.1768   100.0  1600.0   99.99  0.2245", "FluidConstants(4)"},
      {"    1500.0        2.1768   100.0  5.1953   99.99 -0.2245", "FluidConstants(6)"},
      {"    1500.0        2.1768   100.0  5.1953   99.99  200.00", "FluidConstants(6)"},
      {"    1500.0        2.1768   100.0  5.1953  -1e300  0.2245", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    auto records = coefficientRecords();
    records.push_back(c.record);
    const std::string text = joined(records, "\r\n");
    if (c.where.empty()) {
      EXPECT_NO_THROW(loadCoefficientsFromText(text));
      continue;
    }
    const recordio::IoError e = test_support::ioErrorOf([&] { loadCoefficientsFromText(text); });
    EXPECT_EQ(e.errorClass, recordio::dataFormatErrorClass);
    // Code 1237 is for numbers that were read but make no sense together; a field that is not a
    // number gives 1236.
    EXPECT_EQ(e.code, 1237);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(e.where.rfind("while checking ", 0), 0u) << e.where;
    EXPECT_NE(e.where.find(c.where), std::string::npos) << e.where;
  }
}

TEST(LoadCoefficientsFromText, EndOfDataBeforeRecord82) {
  struct Case {
    std::string text;
    std::string where;
  };
  const auto records = coefficientRecords();
  // Holds 49 records, so the data stops where record 50 should begin. The parentheses matter:
  // braces would build a vector of the two iterators instead of copying the range.
  std::string endsAt50 = joined(std::vector(records.begin(), records.begin() + 49), "\r\n");
  // In the second case 81 more records follow the 0x1a byte. The loader must still stop at record
  // 50, which shows that nothing after the mark is read.
  const Case cases[] = {
      {joined(records, "\r\n"),
       "while reading record 82 of HELIUM.COF (the data ends after record 81)"},
      {endsAt50 + "\x1a" + joined(records, "\r\n"),
       "while reading record 50 of HELIUM.COF (the data ends after record 49)"},
      {"", "while reading record 1 of HELIUM.COF (the data ends after record 0)"},
  };
  for (const auto& c : cases) {
    const recordio::IoError error = loadError(c.text);
    EXPECT_EQ(error.errorClass, 3);
    EXPECT_EQ(error.code, 1298);
    EXPECT_EQ(error.unitName, "HELIUM.COF");
    EXPECT_EQ(error.where, c.where);
  }
}

TEST(LoadCoefficientsFromText, FieldThatIsNotANumber) {
  auto records = coefficientRecords();
  // Index 27 is record 28, the first coefficient of the second set. The record is shorter than its
  // 20 columns, and the message quotes just the characters present.
  records[27] = "  0.12x4";
  records.push_back(constantsRecord);
  recordio::IoError error = loadError(joined(records, "\r\n"));
  EXPECT_EQ(error.errorClass, 14);
  EXPECT_EQ(error.code, 1236);
  EXPECT_EQ(error.where,
            "while reading CoeffTable(1,2) from record 28 of HELIUM.COF, columns 1 to 20 "
            "(\"  0.12x4\" is not a number)");

  // Record 28 must be a number again, or the load would stop there and never reach record 82.
  records[27] = "1.0";
  // The first 24 columns keep the two temperatures intact. The eight characters after them fill
  // columns 25 to 32, with a letter O in place of a zero.
  records[81] = constantsRecord.substr(0, 24) + "   1O0.0";
  error = loadError(joined(records, "\r\n"));
  EXPECT_EQ(error.code, 1236);
  EXPECT_EQ(error.where,
            "while reading FluidConstants(3) from record 82 of HELIUM.COF, columns 25 to 32 "
            "(\"   1O0.0\" is not a number)");
}

// Gives each test an empty scratch directory and makes it the current one, since loadCoefficients
// looks there. The current directory belongs to the whole process, so these tests cannot run in
// parallel threads; the process id and test name in the path keep separate processes apart.
class CoefficientFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ =
        fs::temp_directory_path() / ("helium-coefficients-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short may have left a directory of the same name, and its files would
    // upset tests that expect none.
    fs::remove_all(directory_);
    fs::create_directories(directory_);
    previous_ = fs::current_path();
    fs::current_path(directory_);
  }
  void TearDown() override {
    // Step out before removing the directory, so the process is not left in a deleted one and the
    // next test saves a valid path.
    fs::current_path(previous_);
    std::error_code ignored;
    // One test takes all permissions from the file, so the owner's are given back before the
    // removal. Many tests have no such file, hence the ignored error.
    fs::permissions(directory_ / "HELIUM.COF", fs::perms::owner_all, fs::perm_options::add,
                    ignored);
    fs::remove_all(directory_, ignored);
  }
  static void write(const fs::path& path, const std::string& text) {
    // Binary mode keeps the line ends byte for byte. The temporary stream closes at the end of the
    // statement, so the file is complete before a test loads it.
    std::ofstream(path, std::ios::binary) << text;
  }
  static recordio::IoError errorOf(const std::function<void()>& load) {
    return test_support::ioErrorOf(load);
  }

  fs::path directory_;
  fs::path previous_;
};

// A loop of links is not "no such file": the report gives the system's reason.
TEST_F(CoefficientFileOnDisk, ALoopOfLinksIsReportedWithTheSystemsReason) {
  // A relative target is resolved from the link's own directory, so this link points to itself and
  // opening it fails with ELOOP.
  fs::create_symlink("HELIUM.COF", directory_ / "HELIUM.COF");
  const recordio::IoError e = errorOf([] { loadCoefficients(); });
  EXPECT_EQ(e.errorClass, recordio::fileNotFoundErrorClass);
  EXPECT_EQ(e.code, recordio::fileNotOpenedCode);
  // The expected reason is built from the error number, so the test does not depend on the
  // system's wording.
  EXPECT_EQ(e.where, "while opening HELIUM.COF (it cannot be opened: " +
                         std::error_code(ELOOP, std::generic_category()).message() + ")");
}

TEST_F(CoefficientFileOnDisk, LoadsFromTheCurrentDirectory) {
  write("HELIUM.COF", validFile("\r\n"));
  expectValidContents(loadCoefficients());
  expectValidContents(loadCoefficientsFromPath(directory_ / "HELIUM.COF"));
}

TEST_F(CoefficientFileOnDisk, MissingFileIsFileNotFound) {
  fs::create_directory("sub");
  write("sub/HELIUM.COF", validFile("\r\n"));  // only the current directory is looked in
  const recordio::IoError error = errorOf([] { loadCoefficients(); });
  EXPECT_EQ(error.errorClass, 10);
  EXPECT_EQ(error.code, 1004);
  EXPECT_EQ(error.unitName, "HELIUM.COF");

  recordio::MemoryLineSource input("");
  recordio::MemoryByteSink output;
  recordio::Console console{input, output};
  recordio::reportIoError(console, error);
  // The status is the error class in hexadecimal: 000A is 10.
  EXPECT_EQ(output.bytes(),
            "\r\n? Error: File not found error in file HELIUM.COF\r\n"
            "  Error Code 1004, Status  000A\r\n"
            "  Failed while opening HELIUM.COF (there is no such file in the current "
            "directory)\r\n");
}

TEST_F(CoefficientFileOnDisk, FileThatCannotBeReadIsFileNotFound) {
  // On Linux a directory can be opened for reading and fails only when read, so a successful open
  // does not prove that there is a file.
  fs::create_directory("HELIUM.COF");
  recordio::IoError error = errorOf([] { loadCoefficients(); });
  EXPECT_EQ(error.code, 1004);
  EXPECT_EQ(error.where, "while opening HELIUM.COF (it is a directory)");
  fs::remove("HELIUM.COF");

  // /proc/self/mem opens but its first page cannot be read.
  if (fs::exists("/proc/self/mem")) {
    error = errorOf([] { loadCoefficientsFromPath("/proc/self/mem"); });
    EXPECT_EQ(error.errorClass, 10);
    EXPECT_EQ(error.code, 1004);
    // Only the start is compared, because the reason that follows comes from the system.
    EXPECT_EQ(error.where.rfind("while opening /proc/self/mem (it could not be read: ", 0), 0u)
        << error.where;
  }
}

TEST_F(CoefficientFileOnDisk, FileWithoutReadPermissionIsFileNotFound) {
  write("HELIUM.COF", validFile("\r\n"));
  fs::permissions("HELIUM.COF", fs::perms::none);
  // A privileged user can open the file even with no permission bits set, so the refusal cannot be
  // provoked and the test is skipped. TearDown still runs after a skip.
  if (std::FILE* stream = std::fopen("HELIUM.COF", "rb")) {
    std::fclose(stream);
    GTEST_SKIP() << "running with rights that read any file";
  }
  const recordio::IoError error = errorOf([] { loadCoefficients(); });
  EXPECT_EQ(error.code, 1004);
  EXPECT_EQ(error.where, "while opening HELIUM.COF (permission denied)");
}

}  // namespace
}  // namespace helium::coefficients
