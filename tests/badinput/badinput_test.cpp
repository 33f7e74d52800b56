// The helium program on bad input: console lines and coefficient files a user or a broken
// disk may hand it. Each case runs the real binary in a scratch directory, with standard
// input from a pipe, and checks the exit status and the exact tail of the output: the error
// report (its last line, which locates the failure, only by a fragment) or the re-prompt.
// Nothing may ever appear on standard error, and no run may take long.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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
using helium::testing::writeFile;

const std::string& fittedFile() {
  static const std::string bytes = readFile(fs::path(HELIUM_SOURCE_DIR) / "data" / "HELIUM.COF");
  return bytes;
}

// The first n records of the fitted file, each ended by CR LF.
std::string firstRecords(int n) {
  const std::string& file = fittedFile();
  std::size_t end = 0;
  for (int i = 0; i < n; ++i) end = file.find("\r\n", end) + 2;
  return file.substr(0, end);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The coefficient file a case runs with.
enum class Coefficients {
  fitted,         // data/HELIUM.COF
  idealGas,       // tests/data/ideal-gas.cof: its states do not move when the file is refitted
  missing,        // no HELIUM.COF at all
  empty,          // a file of no bytes
  records81,      // the first 81 records only
  directory,      // HELIUM.COF is a directory
  unreadable,     // no read permission (the program runs as a user without root's rights)
  binary,         // bytes of an executable
  lfOnly,         // the fitted file with LF line ends
  crOnly,         // the fitted file with CR line ends
  ctrlZRecord41,  // Ctrl-Z at the start of record 41
  ctrlZInField,   // Ctrl-Z inside the field of record 1
  badField,       // a letter in the field of record 28, CoeffTable(1,2)
  fifo,           // a named pipe nobody writes to
  constantsCut,   // record 82 cut after FluidConstants(1): the rest would read as 0
  linkLoop,       // HELIUM.COF a link to itself
};

void prepare(const fs::path& directory, Coefficients coefficients) {
  const fs::path file = directory / "HELIUM.COF";
  switch (coefficients) {
    case Coefficients::fitted:
    case Coefficients::unreadable:
      writeFile(file, fittedFile());
      if (coefficients == Coefficients::unreadable) fs::permissions(file, fs::perms::none);
      break;
    case Coefficients::idealGas:
      writeFile(file, readFile(fs::path(HELIUM_TEST_DATA_DIR) / "ideal-gas.cof"));
      break;
    case Coefficients::missing:
      break;
    case Coefficients::empty:
      writeFile(file, "");
      break;
    case Coefficients::records81:
      writeFile(file, firstRecords(81));
      break;
    case Coefficients::directory:
      fs::create_directory(file);
      break;
    case Coefficients::binary:
      writeFile(file, std::string("\x7f"
                                  "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0\x3e\0\x01\0\0\0"
                                  "\x10\x6b\0\0\0\0\0\0\xff\xfe\x80\r\n",
                                  38));
      break;
    case Coefficients::lfOnly:
      writeFile(file, replaced(fittedFile(), "\r\n", "\n"));
      break;
    case Coefficients::crOnly:
      writeFile(file, replaced(fittedFile(), "\r\n", "\r"));
      break;
    case Coefficients::ctrlZRecord41:
      writeFile(file, firstRecords(40) + "\x1a" + fittedFile().substr(firstRecords(40).size()));
      break;
    case Coefficients::ctrlZInField:
      writeFile(file, " 1.24092\x1a" + fittedFile().substr(9));
      break;
    case Coefficients::badField:
      writeFile(file,
                firstRecords(27) + " 1.2x\r\n" + fittedFile().substr(firstRecords(28).size()));
      break;
    case Coefficients::fifo:
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
      break;
    case Coefficients::constantsCut:
      writeFile(file, firstRecords(81) + fittedFile().substr(firstRecords(81).size(), 10) + "\r\n");
      break;
    case Coefficients::linkLoop:
      fs::create_symlink("HELIUM.COF", file);
      break;
  }
}

// The expected end of a run: the exact bytes `tail`, then (for a failure) the error report
// of `errorClass`, `code` and `unit`, whose last line holds `located`.
struct BadInputCase {
  const char* name;
  Coefficients coefficients;
  std::string input;
  int status;
  std::string tail;
  int errorClass = 0;  // 0: no report, the run ends after `tail`
  int code = 0;
  std::string unit = "USER";
  std::string located;
  std::string contains = "";  // also somewhere in the output
  int containsCount = 0;      // how often, when not 0
};

std::ostream& operator<<(std::ostream& out, const BadInputCase& c) {
  return out << c.name;
}

std::string classText(int errorClass) {
  switch (errorClass) {
    case 3:
      return "Operation";
    case 10:
      return "File not found";
    case 14:
      return "Data format";
    default:
      return "List directed";
  }
}

// --- Texts of the dialogue, as they reach the screen ---------------------------------------

std::string asked(const std::string& question) {
  return "\r\n" + question + "\r\n\r\n";
}
// A line the user typed, echoed, and the output that follows it: its first record, when it
// begins with a blank, stands on the line below without a line end of its own.
std::string typed(const std::string& line, const std::string& next = "") {
  return line + "\r\n" + (next.rfind("\r\n", 0) == 0 ? next.substr(2) : next);
}

const std::string unitQuestion = asked(R"(FOR ENGINEERING UNITS ENTER "0", FOR METRIC ENTER "1")");
const std::string stateQuestion =
    asked(R"(FOR SATURATION PROPERTIES ENTER "0", FOR FLUID ENTER "1")");
const std::string layoutQuestion = asked(R"(FOR A SINGLE POINT ENTER "0", FOR A TABLE ENTER "1")");
const std::string phaseQuestion = asked(R"(FOR SATURATED LIQUID ENTER "0", FOR VAPOR ENTER "1")");
const std::string entryQuestion = asked(R"(TO ENTER WITH TEMPERATURE ENTER "0", FOR PRESSURE "1")");
const std::string moreQuestion =
    "\r\n\r\n\r\nFOR MORE PROPERTIES ENTER 0, TO TERMINATE ENTER 1\r\n";
const std::string pointPrompt = asked("ENTER PRESSURE(MPA), DENSITY(MOL/L), AND TEMPERATURE(K)");
const std::string engineeringPointPrompt =
    asked("ENTER PRESSURE(PSIA), DENSITY(LB/CU FT), AND TEMPERATURE(F)");
const std::string isobarPrompt = asked(
    "ENTER A PRESSURE(MPA), A STARTING TEMPERATURE(K), A FINAL TEMPERATURE AND A\r\n"
    "TEMPERATURE INCREMENT AND IN THAT ORDER, TO RESTART PROGRAM ENTER \"0,0,0,0\"");
const std::string saturationTemperaturePrompt =
    asked("ENTER A TEMPERATURE(K) ,ENTER 0 FOR RESTART");
const std::string saturationPressurePrompt = asked("ENTER A PRESSURE(MPA)  0 RESTARTS PROGRAM");
const std::string saturationTablePrompt = asked(
    "ENTER A STARTING TEMPERATURE, A FINAL TEMPERATURE\r\n"
    "AND A TEMPERATURE INCREMENT IN KELVINS AND IN THAT ORDER\r\n"
    " ENTER 0,0,0 TO RESTART PROGRAM");
const std::string helpEnd = "TO TERMINATE THE PROGRAM ENTER ZERO FOR ALL THREE.\r\n";
const std::string stop = "Stop - Program terminated.\r\n";

const std::string pressureMessage =
    "\r\nTHE INPUT PRESSURE IS OUT OF THE RANGE OF THIS EQUATION "
    "\r\nTHE RANGE FOR THIS EQUATION IS FROM 0 TO   100. MPA"
    "\r\n                                      OR  14504. PSIA";
const std::string temperatureMessage =
    "\r\nTHE INPUT TEMPERATURE IS OUT OF RANGE"
    "\r\nTHE RANGE FOR THIS EQUATION IS    2.00 K   TO  1500. K"
    "\r\n                           OR  -456.07 F   TO  2240. F";
const std::string saturationTemperatureMessage =
    "\r\nFOR SATURATION   2.00 < TEMP <   5.19 K\r\nOR -456.07 < TEMP < -450.33 F\r\n";
const std::string saturationPressureMessage =
    "\r\nYOUR INPUT PRESSURE IS OUTSIDE THE RANGE OF SATURATION PRESSURES"
    "\r\nFOR THIS FLUID THE RANGE IS .00500 TO   .226 MPA,"
    "\r\nOR .72519 TO 32.706 PSIA\r\n TRY AGAIN\r\n";
const std::string saturationTableMessage =
    "\r\nFOR SATURATION,    2.00 < TEMP <   5.19 K"
    "\r\n            OR,  -456.1 < TEMP <  -450.3 F.  TRY AGAIN.\r\n";
// The metric line of 0.1 MPa and 300 K, and the blank record after a report.
const std::string line300K =
    "\r\n   .100 300.00   .040  3741.  6237. 126.3 12.5  20.8 1020.  19.9 154.7 1.00006\r\n";
// The metric line of 0.1 MPa and 10 K with the ideal-gas fixture (cv 12.457, cp 21.699 J/(mol K),
// w 184.62 m/s, 1.2386 mol/L): the fitted file's cv there lies at the rounding edge of 12.45.
const std::string line10KIdealGas =
    "\r\n   .100  10.00  1.239   120.   201.  55.1 12.5  21.7  185.   2.3  17.5 1.00192";

// The dialogue up to the prompt of a branch, metric units.
const std::string toPoint = "1\n1\n0\n";
const std::string toIsobar = "1\n1\n1\n";
const std::string toSaturationTemperature = "1\n0\n0\n0\n0\n";
const std::string toSaturationPressure = "1\n0\n0\n0\n1\n";
const std::string toSaturationTable = "1\n0\n1\n0\n";
constexpr const char* ended = "(the input ended)";

const std::string longLine = std::string(10000, 'x');

const BadInputCase cases[] = {
    // Answers to numbered questions.
    {"AnswerLetter", Coefficients::fitted, "x\n", 1, unitQuestion + typed("x"), 14, 1274, "USER",
     "the units answer (\"x\" is not a digit)"},
    {"AnswerNul", Coefficients::fitted, std::string("\0\n", 2), 1,
     unitQuestion + std::string("\0\r\n", 3), 14, 1274, "USER", "(\"byte 0\" is not a digit)"},
    {"AnswerEscape", Coefficients::fitted, "\x1b[2J\n", 1, unitQuestion + typed("\x1b[2J"), 14,
     1274, "USER", "(\"byte 27\" is not a digit)"},
    {"AnswerCtrlZ", Coefficients::fitted, "\x1a\n", 1, unitQuestion, 3, 1298, "USER", ended},
    {"AnswerLongLineOfLetters", Coefficients::fitted, longLine + "\n", 1,
     unitQuestion + typed(longLine.substr(0, 126)), 14, 1274, "USER", "(\"x\" is not a digit)"},
    // A 10,000-character answer keeps 126 characters, of which column 1 is the answer.
    {"AnswerLongLine", Coefficients::fitted, "1" + longLine + "\n", 1,
     typed("1" + longLine.substr(0, 125), stateQuestion), 3, 1298, "USER",
     "the saturation or fluid answer (the input ended)"},
    // End of input at each kind of read.
    {"EndAtUnitAnswer", Coefficients::fitted, "", 1, helpEnd + unitQuestion, 3, 1298, "USER",
     "the units answer (the input ended)"},
    {"EndAtStateAnswer", Coefficients::fitted, "1\n", 1, typed("1", stateQuestion), 3, 1298, "USER",
     ended},
    {"EndAtLayoutAnswer", Coefficients::fitted, "1\n1\n", 1, typed("1", layoutQuestion), 3, 1298,
     "USER", ended},
    {"EndAtPhaseAnswer", Coefficients::fitted, "1\n0\n0\n", 1, typed("0", phaseQuestion), 3, 1298,
     "USER", ended},
    {"EndAtEntryAnswer", Coefficients::fitted, "1\n0\n0\n0\n", 1, typed("0", entryQuestion), 3,
     1298, "USER", ended},
    {"EndAtPointList", Coefficients::fitted, toPoint, 1, typed("0", pointPrompt), 3, 1298, "USER",
     "pressure, density and temperature (the input ended)"},
    {"EndWithinPointList", Coefficients::fitted, toPoint + "0.1 0\n\n", 1,
     pointPrompt + typed("0.1 0") + typed(""), 3, 1298, "USER", ended},
    {"EndAtIsobarList", Coefficients::fitted, toIsobar, 1, typed("1", isobarPrompt), 3, 1298,
     "USER", ended},
    {"EndAtSaturationTemperature", Coefficients::fitted, toSaturationTemperature, 1,
     typed("0", saturationTemperaturePrompt), 3, 1298, "USER", ended},
    {"EndAtSaturationPressure", Coefficients::fitted, toSaturationPressure, 1,
     typed("1", saturationPressurePrompt), 3, 1298, "USER", ended},
    {"EndAtSaturationTable", Coefficients::fitted, toSaturationTable, 1,
     typed("0", saturationTablePrompt), 3, 1298, "USER", ended},
    {"EndAtMoreAnswer", Coefficients::fitted, toPoint + "0,0,0\n", 1, typed("0,0,0", moreQuestion),
     3, 1298, "USER", "the more properties answer (the input ended)"},
    {"CtrlZInList", Coefficients::fitted, toPoint + "0.1\n\x1a\n", 1, typed("0.1"), 3, 1298, "USER",
     ended},
    // Number lists that are not numbers.
    {"ListLetters", Coefficients::fitted, toPoint + "abc\n", 1, pointPrompt + typed("abc"), 14,
     1236, "USER", "(\"abc\" is not a number)"},
    {"ListQuoted", Coefficients::fitted, toPoint + "'a'\n", 1, typed("'a'"), 17, 1283, "USER",
     "(\"'a'\" is a text in quotes, not a number)"},
    {"ListRepeatNotANumber", Coefficients::fitted, toPoint + "x*2\n", 1, typed("x*2"), 17, 1283,
     "USER", "(\"x*2\" has a repeat count"},
    {"ListTwoRepeats", Coefficients::fitted, toPoint + "2*3*4\n", 1, typed("2*3*4"), 17, 1282,
     "USER", "(\"2*3*4\" has more than one repeat count)"},
    {"ListBeyondDoubles", Coefficients::fitted, toPoint + "1e400,0,300\n", 1, typed("1e400,0,300"),
     14, 1236, "USER", "(\"1e400\" is not a number)"},
    {"ListBelowDoubles", Coefficients::fitted, toPoint + "1e-400,0,300\n", 1, typed("1e-400,0,300"),
     14, 1236, "USER", "(\"1e-400\" is not a number)"},
    {"ListPlusExponent", Coefficients::fitted, toPoint + "1.5+3\n", 1, typed("1.5+3"), 14, 1236,
     "USER", "(\"1.5+3\" is not a number)"},
    {"ListLoneSign", Coefficients::fitted, toPoint + "- 0 300\n", 1, typed("- 0 300"), 14, 1236,
     "USER", "(\"-\" is not a number)"},
    {"ListExponentWithoutDigits", Coefficients::fitted, toPoint + "1e,0,300\n", 1,
     typed("1e,0,300"), 14, 1236, "USER", "(\"1e\" is not a number)"},
    {"ListTabs", Coefficients::fitted, toPoint + "0.1\t0\t300\n", 1, typed("0.1\t0\t300"), 14, 1236,
     "USER", "(\"0.1?0?300\" is not a number)"},
    {"ListNul", Coefficients::fitted, toPoint + std::string("0.1,0,300\0\n", 11), 1,
     std::string("0.1,0,300\0\r\n", 12), 14, 1236, "USER", "(\"300?\" is not a number)"},
    // Long lines: 126 characters are kept, the rest is gone.
    {"ListLongLine", Coefficients::fitted, toPoint + "0.1 0 300" + std::string(9990, ' ') + "x\n",
     1, line300K + pointPrompt, 3, 1298, "USER", ended, typed("0.1 0 300" + std::string(117, ' ')),
     1},
    {"ListLongNumber", Coefficients::fitted, toPoint + std::string(10000, '1') + "\n0,300\n", 1,
     typed("0,300", pressureMessage) + pointPrompt, 3, 1298, "USER", ended},
    // Huge, subnormal and signed-zero values.
    {"PressureHuge", Coefficients::fitted, toPoint + "1e308,0,300\n", 1,
     typed("1e308,0,300", pressureMessage) + pointPrompt, 3, 1298, "USER", ended},
    {"TemperatureSubnormal", Coefficients::fitted, toPoint + "0.1,0,1e-320\n", 1,
     typed("0.1,0,1e-320", temperatureMessage) + pointPrompt, 3, 1298, "USER", ended},
    {"PressureSubnormal", Coefficients::fitted, toPoint + "1e-320,0,300\n", 1,
     "\r\n   .000 300.00" + std::string(64, '*') + "\r\n" + pointPrompt, 3, 1298, "USER", ended},
    {"DensityNegativeZero", Coefficients::fitted, toPoint + "0.1,-0,300\n", 1,
     line300K + pointPrompt, 3, 1298, "USER", ended},
    {"PressureNegativeZero", Coefficients::fitted, toPoint + "-0,0,300\n", 1,
     typed("-0,0,300", moreQuestion), 3, 1298, "USER", ended},
    // Just outside every limit.
    {"PressureAboveLimit", Coefficients::fitted, toPoint + "100.000001,0,300\n", 1,
     typed("100.000001,0,300", pressureMessage) + pointPrompt, 3, 1298, "USER", ended},
    // A density past the equation's fold: its pressure (-53,696 MPa) is refused by the range.
    {"DensityPastTheFold", Coefficients::fitted, toPoint + "0,300,10\n", 1,
     pressureMessage + pointPrompt, 3, 1298, "USER", ended},
    {"DensityWithNoFinitePressure", Coefficients::fitted, toPoint + "0,1e308,300\n", 1,
     pressureMessage + pointPrompt, 3, 1298, "USER", ended},
    {"TemperatureAboveLimit", Coefficients::fitted, toPoint + "0.1,0,1500.0001\n", 1,
     temperatureMessage + pointPrompt, 3, 1298, "USER", ended},
    {"TemperatureBelowLimit", Coefficients::fitted, toPoint + "0.1,0,1.9999\n", 1,
     temperatureMessage + pointPrompt, 3, 1298, "USER", ended},
    {"DensityTemperatureAboveLimit", Coefficients::fitted, toPoint + "0,1,1500.0001\n", 1,
     temperatureMessage + pointPrompt, 3, 1298, "USER", ended},
    {"Solid", Coefficients::fitted, toPoint + "10,0,3\n", 1,
     "\r\nSOLID PHASE DETECTED.\r\nFOR THIS PRESSURE,  TEMP SHOULD EXCEED    3.467 K, OR -453.429 "
     "F" +
         pointPrompt,
     3, 1298, "USER", ended},
    {"EngineeringTemperatureAboveLimit", Coefficients::fitted, "0\n1\n0\n0,1,2241\n", 1,
     temperatureMessage + engineeringPointPrompt, 3, 1298, "USER", ended},
    {"IsobarFinalAboveLimit", Coefficients::fitted, toIsobar + "0.1,300,1500.01,100\n", 1,
     temperatureMessage + isobarPrompt, 3, 1298, "USER", ended},
    {"IsobarPressureAboveLimit", Coefficients::fitted, toIsobar + "100.000001,300,310,1\n", 1,
     pressureMessage + isobarPrompt, 3, 1298, "USER", ended},
    {"SaturationTemperatureAbove", Coefficients::fitted, toSaturationTemperature + "5.1901\n", 1,
     saturationTemperatureMessage + saturationTemperaturePrompt, 3, 1298, "USER", ended},
    {"SaturationTemperatureBelow", Coefficients::fitted, toSaturationTemperature + "1.9999\n", 1,
     saturationTemperatureMessage + saturationTemperaturePrompt, 3, 1298, "USER", ended},
    {"SaturationPressureAbove", Coefficients::fitted, toSaturationPressure + "0.22551\n", 1,
     saturationPressureMessage + saturationPressurePrompt, 3, 1298, "USER", ended},
    {"SaturationPressureBelow", Coefficients::fitted, toSaturationPressure + "0.00499\n", 1,
     saturationPressureMessage + saturationPressurePrompt, 3, 1298, "USER", ended},
    {"SaturationTableFinalAbove", Coefficients::fitted, toSaturationTable + "2,5.2,1\n", 1,
     saturationTableMessage + saturationTablePrompt, 3, 1298, "USER", ended},
    {"SaturationTableStartBelow", Coefficients::fitted, toSaturationTable + "1.99,5,1\n", 1,
     saturationTableMessage + saturationTablePrompt, 3, 1298, "USER", ended},
    // Single/table answer 2 with the increment still 0 and a final temperature of 299 K left by
    // an earlier single point: the temperature never advances, and the table stops at 500 lines.
    {"ZeroIncrementTable", Coefficients::idealGas,
     toPoint + "0.1,0,300\n0,0,0\n0\n1\n1\n2\n0.1,0,10\n", 1,
     line10KIdealGas + "\r\n" + pointPrompt, 3, 1298, "USER", ended, line10KIdealGas, 500},
    // A negative increment left by an isobar: the temperature falls without end, 500 lines.
    {"NegativeIncrementTable", Coefficients::fitted,
     toIsobar + "0.1,300,310,-5\n0\n1\n1\n2\n0.1,0,300\n", 1, "\r\n" + pointPrompt, 3, 1298, "USER",
     ended, "\r\n   .100", 500},
    // The coefficient file.
    {"FileMissing", Coefficients::missing, "1\n", 1, helpEnd, 10, 1004, "HELIUM.COF",
     "while opening HELIUM.COF (there is no such file in the current directory)"},
    {"FileEmpty", Coefficients::empty, "1\n", 1, helpEnd, 3, 1298, "HELIUM.COF",
     "record 1 of HELIUM.COF"},
    {"File81Records", Coefficients::records81, "1\n", 1, helpEnd, 3, 1298, "HELIUM.COF",
     "record 82 of HELIUM.COF (the data ends after record 81)"},
    {"FileIsDirectory", Coefficients::directory, "1\n", 1, helpEnd, 10, 1004, "HELIUM.COF",
     "(it is a directory)"},
    {"FileUnreadable", Coefficients::unreadable, "1\n", 1, helpEnd, 10, 1004, "HELIUM.COF",
     "(permission denied)"},
    {"FileBinary", Coefficients::binary, "1\n", 1, helpEnd, 14, 1236, "HELIUM.COF",
     "CoeffTable(1,1) from record 1 of HELIUM.COF"},
    {"FileCtrlZAtRecord41", Coefficients::ctrlZRecord41, "1\n", 1, helpEnd, 3, 1298, "HELIUM.COF",
     "record 41 of HELIUM.COF (the data ends after record 40)"},
    {"FileCtrlZInField", Coefficients::ctrlZInField, "1\n", 1, helpEnd, 14, 1236, "HELIUM.COF",
     "CoeffTable(1,1) from record 1"},
    {"FileBadField", Coefficients::badField, "1\n", 1, helpEnd, 14, 1236, "HELIUM.COF",
     "CoeffTable(1,2) from record 28 of HELIUM.COF, columns 1 to 20 (\" 1.2x\" is not a number)"},
    {"FileConstantsCutShort", Coefficients::constantsCut, "1\n", 1, helpEnd, 14, 1237, "HELIUM.COF",
     "while checking FluidConstants(2) in record 82 of HELIUM.COF (the lowest temperature, 0 K, "
     "is not above 0 K)"},
    {"FileLinkLoop", Coefficients::linkLoop, "1\n", 1, helpEnd, 10, 1004, "HELIUM.COF",
     "(it cannot be opened: Too many levels of symbolic links)"},
    {"FileLfOnly", Coefficients::lfOnly, toPoint + "0.1,0,300\n0,0,0\n1\n", 0,
     typed("0,0,0", moreQuestion) + typed("1", stop), 0, 0, "", "", line300K, 1},
    {"FileCrOnly", Coefficients::crOnly, toPoint + "0.1,0,300\n0,0,0\n1\n", 0,
     typed("0,0,0", moreQuestion) + typed("1", stop), 0, 0, "", "", line300K, 1},
};

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Checks that `output` ends with `tail` and then the report the case names.
void expectEnding(const std::string& output, const BadInputCase& c) {
  std::string rest = output;
  if (c.errorClass != 0) {
    const std::size_t report = output.rfind("\r\n? Error: ");
    ASSERT_NE(report, std::string::npos)
        << "no error report in:\n"
        << output.substr(output.size() > 800 ? output.size() - 800 : 0);
    char codeLine[64];
    std::snprintf(codeLine, sizeof codeLine, "  Error Code%5d, Status  %04X\r\n", c.code,
                  static_cast<unsigned>(c.errorClass));
    const std::string head = "\r\n? Error: " + classText(c.errorClass) + " error in file " +
                             c.unit + "\r\n" + codeLine + "  Failed ";
    const std::string reportText = output.substr(report);
    ASSERT_EQ(reportText.substr(0, head.size()), head);
    const std::string located = reportText.substr(head.size());
    ASSERT_GE(located.size(), 2u);
    EXPECT_EQ(located.substr(located.size() - 2), "\r\n");
    EXPECT_EQ(located.find_first_of("\r\n"), located.size() - 2) << "one line: " << located;
    EXPECT_NE(located.find(c.located), std::string::npos) << located;
    rest = output.substr(0, report);
  }
  ASSERT_GE(rest.size(), c.tail.size());
  EXPECT_EQ(rest.substr(rest.size() - c.tail.size()), c.tail);
}

class BadInput : public ::testing::TestWithParam<BadInputCase> {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    directory_ = fs::temp_directory_path() / ("helium-badinput-" + std::to_string(::getpid()) +
                                              "-" + replaced(info->name(), "/", "-"));
    fs::remove_all(directory_);
    fs::create_directories(directory_);
    fs::permissions(directory_, fs::perms::owner_all | fs::perms::group_exec |
                                    fs::perms::others_exec | fs::perms::others_read);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }
  fs::path directory_;
};

TEST_P(BadInput, OutputTailAndExitStatusMatchTheCase) {
  const BadInputCase& c = GetParam();
  RunOptions options;
  if (c.coefficients == Coefficients::unreadable && ::geteuid() == 0) {
    // Root reads any file: drop to nobody, who must still be able to start the program.
    if (::access(HELIUM_BINARY, X_OK) != 0) GTEST_SKIP() << "no way to run without root's rights";
    options.asNobody = true;
  }
  prepare(directory_, c.coefficients);
  const ProgramRun run = runProgram(HELIUM_BINARY, directory_, c.input, options);
  // 126: nobody cannot enter the scratch directory; 127: nobody cannot reach the program (a
  // build tree inside a directory only root may enter).
  if (options.asNobody && (run.status == 126 || run.status == 127)) {
    GTEST_SKIP() << "cannot run the program as nobody from here";
  }
  ASSERT_FALSE(run.timedOut) << "the program did not end";
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.errors, "");
  expectEnding(run.output, c);
  if (!c.contains.empty()) {
    if (c.containsCount > 0) {
      EXPECT_EQ(occurrences(run.output, c.contains), static_cast<std::size_t>(c.containsCount));
    } else {
      EXPECT_NE(run.output.find(c.contains), std::string::npos);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInput, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A coefficient file that is a named pipe must not stop the program waiting for a writer.
TEST_F(BadInput, CoefficientFileIsAFifo) {
  prepare(directory_, Coefficients::fifo);
  const ProgramRun run = runProgram(HELIUM_BINARY, directory_, "1\n");
  ASSERT_FALSE(run.timedOut) << "the program waits on the named pipe";
  EXPECT_EQ(run.status, 1);
  expectEnding(run.output, {"Fifo", Coefficients::fifo, "", 1, helpEnd, 10, 1004, "HELIUM.COF",
                            "while opening HELIUM.COF (it is not a regular file)"});
}

// `helium < script | head -1`: the output pipe closes early; the run ends quietly, status 1.
TEST_F(BadInput, ClosedOutputPipeEndsQuietly) {
  prepare(directory_, Coefficients::fitted);
  RunOptions options;
  options.closeAfterFirstLine = true;
  // Four tables of 500 lines: more than a pipe holds, so the program must meet the closed end.
  std::string input = toIsobar;
  for (int table = 0; table < 4; ++table) input += "0.1,2.5,1500,0.1\n";
  const ProgramRun run = runProgram(HELIUM_BINARY, directory_, input + "0,0,0,0\n1\n", options);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "");
}

}  // namespace
