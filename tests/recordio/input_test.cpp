// Console lines, numbered answers and number lists, read in process from memory.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "recordio/console.hpp"
#include "support/fixtures.hpp"

namespace helium::recordio {
namespace {

using test_support::ConsoleFixture;

// Runs the callable through the shared fixture helper and returns the IoError it raises, so a test
// can compare class, code, unit name and context one by one instead of only seeing that something
// was thrown.
template <typename Read>
IoError errorOf(Read read) {
  return test_support::ioErrorOf(read);
}

// Only a carriage return directly before the line feed goes; the one inside "b\rc" stays. The last
// line counts without a line feed, and empty text gives no line at all rather than one empty line.
TEST(MemoryLineSource, SplitsAtLineFeedsAndDropsCarriageReturns) {
  MemoryLineSource source("a\r\n\nb\rc\nlast");
  // The loop ends on an empty optional, not on an empty string, so the blank second line does not
  // stop it early.
  std::vector<std::string> lines;
  while (auto line = source.readLine()) lines.push_back(*line);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "", "b\rc", "last"}));
  EXPECT_FALSE(MemoryLineSource("").readLine());
}

// Reading closes a pending record with CR LF and clears the pending flag, whether or not the input
// is scripted. Only scripted input, chosen by the fixture's second argument, has its line written
// to the output.
TEST(ReadConsoleLine, ClosesAPendingRecordAndEchoesScriptedInput) {
  ConsoleFixture terminal("12 x\n");
  writeConsoleRecord(terminal.console, " PROMPT");
  EXPECT_EQ(readConsoleLine(terminal.console, "while reading a test line"), "12 x");
  EXPECT_FALSE(terminal.console.state.outputPending);
  EXPECT_EQ(terminal.output.bytes(), "PROMPT\r\n");  // the terminal echoes the line itself

  ConsoleFixture scripted("12\tx\r\n", true);
  writeConsoleRecord(scripted.console, " PROMPT");
  EXPECT_EQ(readConsoleLine(scripted.console, "while reading a test line"), "12\tx");
  // No CR LF comes before NEXT, because the echoed answer already ended its line and the read left
  // nothing pending.
  writeConsoleRecord(scripted.console, " NEXT");
  EXPECT_EQ(scripted.output.bytes(), "PROMPT\r\n12\tx\r\nNEXT");
}

// The prompt's slash makes a second, empty record that sends the first CR LF; the read sends
// another, then echoes "1" with its own CR LF. The blank record that follows sends no bytes but
// sets the pending flag, so the T= record opens with CR LF and lands one line lower.
TEST(ReadConsoleLine, PromptAnswerAndReplyLineUpAsOnAScreen) {
  ConsoleFixture scripted("1\n", true);
  writeFormatted(scripted.console, "(' ENTER A TEMPERATURE(K) ,ENTER 0 FOR RESTART',/)");
  readConsoleLine(scripted.console, "while reading a temperature");
  writeFormatted(scripted.console, "(' ')");  // shown on the line below the answer
  writeFormatted(scripted.console, "(' T=',F4.1)", {1.0});
  EXPECT_EQ(scripted.output.bytes(),
            "ENTER A TEMPERATURE(K) ,ENTER 0 FOR RESTART\r\n\r\n1\r\n\r\nT= 1.0");

  // With nothing pending and no echo, the read sends nothing either. The flag must still be set by
  // the blank record, or the next record would lose its leading CR LF.
  ConsoleFixture terminal("1\n");
  readConsoleLine(terminal.console, "while reading a temperature");
  writeFormatted(terminal.console, "(' ')");
  EXPECT_EQ(terminal.output.bytes(), "");  // a blank record right after input sends nothing
  EXPECT_TRUE(terminal.console.state.outputPending);
}

// Of the 128 characters typed, the last two are dropped: they are neither echoed nor left over for
// the next read, which starts at "next".
TEST(ReadConsoleLine, KeepsTheFirst126Characters) {
  const std::string longLine = std::string(126, '7') + "89";
  ConsoleFixture fixture(longLine + "\nnext\n", true);
  EXPECT_EQ(readConsoleLine(fixture.console, "while reading"), std::string(126, '7'));
  EXPECT_EQ(readConsoleLine(fixture.console, "while reading"), "next");
  EXPECT_EQ(fixture.output.bytes(), std::string(126, '7') + "\r\nnext\r\n");
}

// Empty input, Ctrl-Z alone and Ctrl-Z followed by text all end the input. The caller's context
// string comes back at the front of the error's where text, with the reason added in parentheses.
TEST(ReadConsoleLine, EndOfInputOrCtrlZIsTheOperationError) {
  for (const char* text : {"", "\x1a\n",
                           "\x1a"
                           "rest\n"}) {
    ConsoleFixture fixture(text, true);
    const IoError error =
        errorOf([&] { readConsoleLine(fixture.console, "while reading the unit answer"); });
    EXPECT_EQ(error.errorClass, 3);
    EXPECT_EQ(error.code, 1298);
    EXPECT_EQ(error.unitName, "USER");
    EXPECT_EQ(error.where, "while reading the unit answer (the input ended)");
    EXPECT_EQ(fixture.output.bytes(), "");  // the Ctrl-Z line is not echoed
  }
}

// The first column alone decides: "12" gives 1, while " 1" gives 0 because its first column is
// blank. An empty line and the characters '-', '+' and '#' also count as 0 instead of failing.
TEST(ReadAnswer, TakesTheFirstColumnOnly) {
  struct Case {
    const char* line;
    int expected;
  };
  const Case cases[] = {{"1", 1},  {"12", 1}, {"7", 7},  {"0", 0}, {"", 0},
                        {" 1", 0}, {"-", 0},  {"+5", 0}, {"#", 0}, {"9x", 9}};
  for (const auto& c : cases) {
    ConsoleFixture fixture(std::string(c.line) + "\n");
    EXPECT_EQ(readAnswer(fixture.console, "while reading an answer"), c.expected) << c.line;
  }
}

// A tab is not taken as a blank here, so "\t1" fails although " 1" reads as 0. The code is 1274,
// not the 1236 that number lists give for a bad value of the same class 14.
TEST(ReadAnswer, OtherFirstCharactersAreTheDataFormatError) {
  for (const char* line : {"x", ".", ",", "\t1"}) {
    ConsoleFixture fixture(std::string(line) + "\n");
    const IoError error = errorOf([&] { readAnswer(fixture.console, "while reading X"); });
    EXPECT_EQ(error.errorClass, 14) << line;
    EXPECT_EQ(error.code, 1274) << line;
  }
  ConsoleFixture fixture("x\n");
  const IoError error =
      errorOf([&] { readAnswer(fixture.console, "while reading the unit answer"); });
  // The report goes to a console with its own sink, so its bytes can be compared without anything
  // the failed read wrote.
  MemoryByteSink report;
  Console reportConsole{fixture.input, report};
  reportIoError(reportConsole, error);
  EXPECT_EQ(report.bytes(),
            "\r\n? Error: Data format error in file USER\r\n"
            "  Error Code 1274, Status  000E\r\n"
            "  Failed while reading the unit answer (\"x\" is not a digit)\r\n");
}

// A null value, such as the gap in "1,,3", uses up a target without changing it, and a slash ends
// the list with the remaining targets unchanged. In "2*,5" the repeat count stands for two nulls,
// so only the third target is set. A line end acts as a blank, not as a null: "1 2" goes on to the
// next line for its third value.
TEST(ReadNumberList, FillsThreeTargetsFromSeparatorsNullsRepeatsAndLines) {
  struct Case {
    const char* input;
    std::vector<double> expected;
  };
  // An exponent may follow its sign without a letter, so 1.5-3 is 0.0015, and D works like E, so
  // 2D1 is 20. Values or repeats beyond the third target are ignored.
  const Case cases[] = {
      {"1 2 3\n", {1, 2, 3}},
      {"1,2,3\n", {1, 2, 3}},
      {"1 , 2 ,3\n", {1, 2, 3}},
      {"1,,3\n", {1, 9, 3}},
      {",2,3\n", {9, 2, 3}},
      {"1/\n", {1, 9, 9}},
      {"/\n", {9, 9, 9}},
      {"1 2\n3\n", {1, 2, 3}},
      {"\n   \n1 2\n3\n", {1, 2, 3}},
      {"1,\n,3\n", {1, 9, 3}},
      {"3*0\n", {0, 0, 0}},
      {"2*,5\n", {9, 9, 5}},
      {"2*5 7\n", {5, 5, 7}},
      {"5*1\n", {1, 1, 1}},
      {"1 2 3 4\n", {1, 2, 3}},
      {"1.5-3,.5,2D1\n", {0.0015, 0.5, 20}},
      {"15 5. -.25e+1\n", {15, 5, -2.5}},
      {"1e-320 0 0\n", {1e-320, 0, 0}},
      {"1,2,,\n", {1, 2, 9}},
  };
  for (const auto& c : cases) {
    ConsoleFixture fixture(c.input);
    // No input contains a 9, so a 9 in the result shows a target that was left alone.
    double a = 9, b = 9, d = 9;
    readNumberList(fixture.console, {&a, &b, &d}, "while reading three numbers");
    EXPECT_EQ((std::vector<double>{a, b, d}), c.expected) << c.input;
  }
}

TEST(ReadNumberList, DiscardsTheRestOfTheLastLine) {
  ConsoleFixture fixture("4 5 6\n7\n");
  double value = 0;
  readNumberList(fixture.console, {&value}, "while reading a temperature");
  EXPECT_EQ(value, 4);
  readNumberList(fixture.console, {&value}, "while reading a temperature");
  EXPECT_EQ(value, 7);
}

// Bad numbers, bad list syntax and the end of input each have their own class, and callers can
// tell them apart by it.
TEST(ReadNumberList, FailuresCarryClassCodeAndTheValue) {
  struct Case {
    const char* input;
    int errorClass;
    int code;
  };
  // The short exponent form works with a minus only: 1.5+3 is refused. Overflow and a non-zero
  // value that would become zero are bad numbers too. A repeat count that is missing, zero or not
  // a number gives 1283, a second asterisk 1282. "1 2" fails with 1298 because the input ends
  // before the third target is filled.
  const Case cases[] = {
      {"abc\n", 14, 1236},   {"-\n", 14, 1236},      {"1.5+3\n", 14, 1236}, {"1E\n", 14, 1236},
      {"1e400\n", 14, 1236}, {"1e-400\n", 14, 1236}, {".\n", 14, 1236},     {"1..2\n", 14, 1236},
      {"1\t2\n", 14, 1236},  {"'1'\n", 17, 1283},    {"\"a\"\n", 14, 1236}, {"2*'1'\n", 17, 1283},
      {"x*2\n", 17, 1283},   {"*2\n", 17, 1283},     {"0*2\n", 17, 1283},   {"2*3*4\n", 17, 1282},
      {"1 2\n", 3, 1298},    {"", 3, 1298},
  };
  for (const auto& c : cases) {
    ConsoleFixture fixture(c.input);
    double a = 9, b = 9, d = 9;
    const IoError error = errorOf([&] {
      readNumberList(fixture.console, {&a, &b, &d}, "while reading three numbers");
    });
    EXPECT_EQ(error.errorClass, c.errorClass) << c.input;
    EXPECT_EQ(error.code, c.code) << c.input;
    EXPECT_EQ(error.unitName, "USER");
  }
  // The context quotes the value that failed, not the whole line or the values read before it.
  ConsoleFixture fixture("1 abc\n");
  double a = 0, b = 0;
  const IoError error = errorOf([&] {
    readNumberList(fixture.console, {&a, &b}, "while reading the pressure");
  });
  EXPECT_EQ(error.where, "while reading the pressure (\"abc\" is not a number)");
}

// A tab does not separate values, so everything typed up to the line feed is one value and is
// quoted whole, with one '?' for each replaced byte. The literal is split before the 9 because a
// hex escape would otherwise take that digit as well.
TEST(NumberList, ReportShowsOnlyPrintableBytesOfTheTypedValue) {
  // A tab, an escape, DEL and a C1 control byte (which 8-bit terminals obey) all show as '?'.
  ConsoleFixture fixture(
      "1\t\x1b[2J\x7f\x9b"
      "9\n");
  double a = 0;
  const IoError error =
      errorOf([&] { readNumberList(fixture.console, {&a}, "while reading the pressure"); });
  EXPECT_EQ(error.where, "while reading the pressure (\"1??[2J??9\" is not a number)");
}

}  // namespace
}  // namespace helium::recordio
