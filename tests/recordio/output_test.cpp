// Field rendering, record layout and console output, with expected bytes written from the rules
// of the record notation.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "recordio/console.hpp"
#include "recordio/layout.hpp"

namespace helium::recordio {
namespace {

// One value rendered as F width.decimals, with the exact text the field must hold.
struct FixedCase {
  double x;
  int width;
  int decimals;
  const char* expected;
};

// Fields are right-justified, and a value that does not fit fills the whole width with asterisks.
// The zero before the point is left out even when there is room for it, except with no decimals,
// where 0.3 shows as "0." so that a digit remains.
TEST(RenderFixed, LaysOutDigitsRoundsHalfUpAndOverflows) {
  const double inf = std::numeric_limits<double>::infinity();
  // Halves round away from zero and are judged on the decimal digits, so 2.675 gives 2.68 although
  // the stored double lies slightly below it. Rounding comes before the fit check: -999.96 becomes
  // -1000.0, seven characters in a width of six, hence asterisks. A negative value that rounds to
  // zero loses its sign, as -0.0004 does with three decimals.
  const FixedCase cases[] = {
      {0.0696, 6, 4, " .0696"},
      {0.0123, 6, 5, ".01230"},
      {0.0, 8, 5, "  .00000"},
      {0.3, 7, 0, "     0."},
      {0.7, 7, 0, "     1."},
      {-0.3, 7, 0, "     0."},
      {-12.5, 7, 0, "   -13."},
      {123.4, 7, 0, "   123."},
      {2.675, 5, 2, " 2.68"},
      {0.125, 5, 2, "  .13"},
      {-0.0004, 7, 3, "   .000"},
      {-0.0006, 7, 3, "  -.001"},
      {12345.6, 6, 1, "******"},
      {-999.96, 6, 1, "******"},
      {9.9996, 6, 3, "10.000"},
      {-9.9996, 6, 3, "******"},
      {300.0, 7, 2, " 300.00"},
      {0.5, 3, 0, " 1."},
      {0.05, 4, 1, "  .1"},
      {0.04, 4, 1, "  .0"},
      {1e20, 25, 1, "  100000000000000000000.0"},
      // Digits past the 16th significant one show as zeros.
      {1.0 / 3.0, 20, 18, " .333333333333333300"},
      {12.0, 3, 0, "12."},
      {12.0, 2, 0, "**"},
      {-1.5, 4, 1, "-1.5"},
      {std::nan(""), 6, 2, "   NaN"},
      {inf, 6, 2, "   Inf"},
      {-inf, 6, 2, "  -Inf"},
      {-inf, 3, 1, "***"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(renderFixed(c.x, c.width, c.decimals), c.expected)
        << "x=" << c.x << " F" << c.width << "." << c.decimals;
  }
}

// The mantissa starts right after the point with a non-zero digit, so 12.34567 is .1234567 with
// exponent +02; zero is written with exponent +00. The letter is the caller's choice, E or D, and
// gives way when the exponent needs three digits.
TEST(RenderExponent, LaysOutMantissaAndExponent) {
  struct Case {
    double x;
    int width;
    int decimals;
    char letter;
    const char* expected;
  };
  // 1e-120 equals .1 times ten to the -119, which is why the exponent shown is one higher than the
  // one in the source.
  const Case cases[] = {
      {12.34567, 14, 7, 'E', "  .1234567E+02"},
      {-0.00123, 14, 7, 'E', " -.1230000E-02"},
      {0.0, 14, 7, 'E', "  .0000000E+00"},
      {0.99999999, 14, 7, 'E', "  .1000000E+01"},  // the carry raises the exponent
      {1.0, 20, 13, 'D', "  .1000000000000D+01"},
      {1e-120, 14, 7, 'E', "  .1000000-119"},  // three exponent digits replace the letter
      {-2.5e200, 14, 7, 'E', " -.2500000+201"},
      {-0.5, 13, 7, 'E', "-.5000000E+00"},
      {std::nan(""), 14, 7, 'E', "           NaN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(renderExponent(c.x, c.width, c.decimals, c.letter), c.expected) << c.x;
  }
  EXPECT_EQ(renderExponent(-0.5, 12, 7), "************");  // 13 characters do not fit
}

// Each slash ends a record, so a slash at the end of the format leaves an empty last record. The
// first character of a record is kept here even when it is a carriage-control character;
// writeConsoleRecord acts on it later.
TEST(FormatRecords, FollowsTheItemsOfTheNotation) {
  struct Case {
    const char* format;
    std::vector<double> values;
    std::vector<std::string> expected;
  };
  // For the integer fields, 12.6 in I4 is laid out as F5.0, "  13.", and loses its point to give "
  // 13". In I2, 123 does not fit F3.0, and the three asterisks are cut to two. Values left over
  // restart the format only if it has a field to take them: the format without fields gives one
  // record and ignores both values.
  const Case cases[] = {
      {"(' ')", {}, {" "}},
      {"(' ENTER A PRESSURE(MPA)  0 RESTARTS PROGRAM',/)",
       {},
       {" ENTER A PRESSURE(MPA)  0 RESTARTS PROGRAM", ""}},
      {"(//' FOR MORE PROPERTIES ENTER 0, TO TERMINATE ENTER 1')",
       {},
       {"", "", " FOR MORE PROPERTIES ENTER 0, TO TERMINATE ENTER 1"}},
      // Two quoted texts separated by a blank are two items, not a doubled apostrophe.
      {"(' ENTER PRESSURE(PSIA), DENSITY(LB/CU FT), AND TEMPERATURE' '(F)',/)",
       {},
       {" ENTER PRESSURE(PSIA), DENSITY(LB/CU FT), AND TEMPERATURE(F)", ""}},
      {"(' IT''S',1X,'''Q''')", {}, {" IT'S 'Q'"}},
      {"(' FOR ENGINEERING UNITS ENTER \"0\", FOR METRIC ENTER \"1\"',/)",
       {},
       {" FOR ENGINEERING UNITS ENTER \"0\", FOR METRIC ENTER \"1\"", ""}},
      // The empty item between two commas is ignored.
      {"(' FOR SATURATION,  ',F6.2,' < TEMP < ',F6.2,' K',/,         ,13X,'OR, ',F7.1,"
       "' < TEMP < ',F7.1,' F.  TRY AGAIN.',/)",
       {2.1768, 5.1953, -455.7, -450.3},
       {" FOR SATURATION,    2.18 < TEMP <   5.20 K",
        "             OR,  -455.7 < TEMP <  -450.3 F.  TRY AGAIN.", ""}},
      // Repeat counts: each repetition takes one value.
      {"(F4.1,2F5.0,3F4.2)", {1.25, 2, 3, 0.5, 0.25, 1}, {" 1.3   2.   3. .50 .251.00"}},
      {"(3X,'P',5X,'T')", {}, {"   P     T"}},
      // Blanks outside quotes and lower-case letters are allowed.
      {"( 2 f 6 . 1 , 2x , e 10 . 3 )", {1, -2, 3}, {"   1.0  -2.0    .300E+01"}},
      // Text after the last used field is still laid out; a field with no value stops.
      {"(' A',F4.1,' B',F4.1,' C')", {1}, {" A 1.0 B"}},
      {"(' T=',F4.1,' K'/)", {2}, {" T= 2.0 K", ""}},
      // Values left over start the format again on a new record.
      {"(' V',F4.1)", {1, 2}, {" V 1.0", " V 2.0"}},
      {"(' NO FIELDS')", {1, 2}, {" NO FIELDS"}},
      // Iw is F(w+1).0 without its point; its asterisks are cut to w.
      {"(I4,I3,I2,I3,I1)", {12.6, -3.4, 123, std::nan(""), 0.4}, {"  13 -3**NaN0"}},
      {"()", {}, {""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatRecords(c.format, c.values), c.expected) << c.format;
  }
}

TEST(FormatRecords, RefusesMalformedFormatTexts) {
  const char* malformed[] = {
      "",         "' A'",   "(' A'",   "(' A)",  "(F6)",       "(F.2)",
      "(X)",      "(0X)",   "(0F6.2)", "(F0.0)", "(Q6.2)",     "((F6.2))",
      "(F6.2) x", "(2'A')", "(I3.1)",  "(F6.2,", "(F99999.1)", "(1001X)",
  };
  for (const char* format : malformed) {
    EXPECT_THROW(formatRecords(format, std::vector<double>{1.0}), FormatError) << format;
  }
}

// The parse of a text is kept between calls; a kept parse must never stand in for another text.
TEST(FormatRecords, KeptParsesFollowTheTextNotItsAddress) {
  // The string is edited in place, so a lookup that compared only address and length would return
  // the records of the old text, " A 1.0", after the edit.
  std::string text = "(' A',F4.1)";
  EXPECT_EQ(formatRecords(text, std::vector<double>{1}), std::vector<std::string>{" A 1.0"});
  text[3] = 'B';  // same address and length, other characters
  EXPECT_EQ(formatRecords(text, std::vector<double>{1}), std::vector<std::string>{" B 1.0"});
  // A malformed text must be refused even when the same string object held a valid one before, so
  // the earlier parse may not answer for it.
  text = "(' A',F4.)";
  EXPECT_THROW(formatRecords(text, std::vector<double>{1}), FormatError);

  // More distinct texts than are kept, then the first ones again.
  const auto numbered = [](int i) { return "(' N" + std::to_string(i) + "',I4)"; };
  // The number inside each quoted text also appears in its expected record, so a parse returned
  // for the wrong text shows up at once. The second round asks again for texts that later ones may
  // have pushed out.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 300; ++i) {
      ASSERT_EQ(formatRecords(numbered(i), std::vector<double>{7}),
                std::vector<std::string>{" N" + std::to_string(i) + "   7"});
    }
  }
}

// The expected records are made on one thread before the others start, and each thread compares
// its own results with them. The second format has a single field, so its three values also make
// it restart on every call.
TEST(FormatRecords, GivesTheSameRecordsOnSeveralThreadsAtOnce) {
  const std::vector<std::string> formats = {"(F8.3,F7.2,E12.4)", "(' T=',F6.2,' K'/)",
                                            "(2F7.0,I3)"};
  const std::vector<double> values{1.2345, -67.891, 0.000123};
  std::vector<std::vector<std::string>> expected;
  for (const std::string& format : formats) expected.push_back(formatRecords(format, values));

  // Each thread counts in its own element, and the vector has its full size before any thread
  // starts, so no two threads write the same int and the elements never move.
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value because the loop changes it while threads run.
    // Everything else is captured by reference and must outlive the threads, which the joins below
    // ensure.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        // Adding the thread number staggers the formats, so neighbouring threads work on different
        // texts at the same step.
        const std::size_t f = static_cast<std::size_t>(i + t) % formats.size();
        // A copy per call, so that threads also meet texts at new addresses.
        if (formatRecords(std::string(formats[f]), values) != expected[f]) ++mismatches[t];
      }
    });
  }
  // The counts may be read only after every join; before that the threads could still be changing
  // them.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

// The console works on the input and sink it is given, so both are declared before it and are
// constructed first. Googletest builds a new fixture object for each test, so no pending flag or
// output carries over. The input is empty because these tests only write.
class ConsoleOutputTest : public ::testing::Test {
 protected:
  MemoryLineSource input{""};
  MemoryByteSink output;
  Console console{input, output};
};

// The first character is used up as the control and never shown. A blank sends CR LF only when
// output is pending, '+' sends a bare CR to overprint, and '0' sends CR LF and one more LF in
// either state. An unknown character is lost and acts like a new line, but sends its CR LF even
// when nothing is pending.
TEST_F(ConsoleOutputTest, CarriageControlPrefixes) {
  struct Case {
    bool pending;
    const char* record;
    const char* expected;
  };
  const Case cases[] = {
      {false, " TEXT", "TEXT"},
      {true, " TEXT", "\r\nTEXT"},
      {false, "", ""},
      {true, "", "\r\n"},
      {false, "+OVER", "\rOVER"},
      {true, "0AFTER BLANK", "\r\n\nAFTER BLANK"},
      {false, "0X", "\r\n\nX"},
      {true, "1PAGE", "\r\n\f\b \rPAGE"},
      {false, "XLOST", "\r\nLOST"},
      {true, "ZLOST", "\r\nLOST"},
  };
  for (const auto& c : cases) {
    // Each case has its own sink and console, so the pending flag set by hand is the only state
    // that affects its bytes.
    MemoryByteSink sink;
    Console local{input, sink};
    local.state.outputPending = c.pending;
    writeConsoleRecord(local, c.record);
    EXPECT_EQ(sink.bytes(), c.expected) << c.record;
    // The flag is set after every record, even an empty one that sent no bytes.
    EXPECT_TRUE(local.state.outputPending);
  }
}

// writeFormatted sends a statement in one write; its bytes are those of its records written one
// by one, whatever the console state before it.
TEST_F(ConsoleOutputTest, StatementBytesAreThoseOfItsRecordsOneByOne) {
  // The formats cover a blank and an empty record, leading and trailing slashes, every control
  // character, and a field that makes the format restart for the second value.
  const char* formats[] = {"(' ')",       "()",
                           "(//' TEXT')", "(' A',/,'0B',/,'+C',/,'1D',/)",
                           "(' V',F4.1)", "('XLOST',F6.2,/)"};
  for (const char* format : formats) {
    for (const bool pending : {false, true}) {
      const std::vector<double> values{1.5, 2.5};
      // The reference bytes come from sending the same records one at a time from the same
      // starting state, so both paths must pass the pending flag from record to record in the same
      // way.
      MemoryByteSink byRecord;
      Console one{input, byRecord};
      one.state.outputPending = pending;
      for (const std::string& record : formatRecords(format, values)) {
        writeConsoleRecord(one, record);
      }

      // The joined bytes would look the same if a statement went out in pieces, so the sink also
      // counts the calls.
      struct CountingSink final : ByteSink {
        void write(std::string_view bytes) override {
          kept += bytes;
          ++writes;
        }
        std::string kept;
        int writes = 0;
      } sink;
      Console whole{input, sink};
      whole.state.outputPending = pending;
      writeFormatted(whole, format, values);
      EXPECT_EQ(sink.kept, byRecord.bytes()) << format << " pending=" << pending;
      // One call is expected even when there is nothing to send, as with the single blank record
      // when no output is pending.
      EXPECT_EQ(sink.writes, 1) << format;
      EXPECT_TRUE(whole.state.outputPending);
    }
  }
}

// A sink may itself write formatted records (to another console) while it is given bytes.
TEST_F(ConsoleOutputTest, SinkThatWritesFormattedRecordsItselfGetsIntactBytes) {
  // The sink keeps a reference to the log console, so that console must outlive it. It needs a
  // console of its own: logging to the one it serves would call this write again without end.
  struct EchoingSink final : ByteSink {
    explicit EchoingSink(Console& log) : log(log) {}
    void write(std::string_view bytes) override {
      // The nested statement runs before the given bytes are stored. If both statements shared one
      // buffer, the longer log record would overwrite those bytes, and the text received would
      // come out wrong.
      writeFormatted(log, "(' LOGGED',I3,' BYTES AT ONCE, A LONGER RECORD THAN THE FIRST')",
                     {static_cast<double>(bytes.size())});
      received += bytes;
    }
    Console& log;
    std::string received;
  };
  MemoryByteSink logBytes;
  Console log{input, logBytes};
  EchoingSink sink(log);
  Console console{input, sink};
  // The record without its control blank is "T=" plus six characters for F6.2 plus " K", ten bytes
  // in all, which the log shows as " 10" in its I3 field.
  writeFormatted(console, "(' T=',F6.2,' K')", {4.2});
  EXPECT_EQ(sink.received, "T=  4.20 K");
  EXPECT_EQ(logBytes.bytes(), "LOGGED 10 BYTES AT ONCE, A LONGER RECORD THAN THE FIRST");
}

// The slash adds an empty record, which closes the prompt line with CR LF but leaves the pending
// flag set although the cursor is already on a new line. The next record therefore sends a second
// CR LF, and that makes the blank line.
TEST_F(ConsoleOutputTest, PromptEndingInSlashLeavesOneBlankLineBeforeTheAnswer) {
  writeFormatted(console, "(' ENTER A TEMPERATURE(K) ,ENTER 0 FOR RESTART',/)");
  EXPECT_EQ(output.bytes(), "ENTER A TEMPERATURE(K) ,ENTER 0 FOR RESTART\r\n");
  EXPECT_TRUE(console.state.outputPending);
  writeFormatted(console, "(' T=',F6.2)", {4.2});
  EXPECT_EQ(output.bytes(), "ENTER A TEMPERATURE(K) ,ENTER 0 FOR RESTART\r\n\r\nT=  4.20");
}

// The message gets a CR LF in front only when output is pending, then ends its own line and clears
// the flag. That is why X follows the first message without an extra CR LF, while the second
// message needs one to leave the X line.
TEST_F(ConsoleOutputTest, StopMessageClosesAnOpenLineFirst) {
  stopProgram(console);
  EXPECT_EQ(output.bytes(), "Stop - Program terminated.\r\n");
  writeConsoleRecord(console, " X");  // on the fresh line the stop message left
  stopProgram(console);
  EXPECT_EQ(output.bytes(), "Stop - Program terminated.\r\nX\r\nStop - Program terminated.\r\n");
  EXPECT_FALSE(console.state.outputPending);
}

// The wording depends on the class alone: codes 1274 and 1236 both read "Data format error", and
// 1282 and 1283 both "List directed error".
TEST_F(ConsoleOutputTest, ErrorReportBytesForEachClass) {
  struct Case {
    IoError error;
    const char* expected;
  };
  // The status is the class as four hexadecimal digits, so 10 shows as 000A and 17 as 0011, while
  // the code stays decimal. When the context is empty, as in the last case, the final line falls
  // back to "reading" and the unit name.
  const Case cases[] = {
      {IoError(10, 1004, "HELIUM.COF", "while opening HELIUM.COF (no such file)"),
       "\r\n? Error: File not found error in file HELIUM.COF\r\n"
       "  Error Code 1004, Status  000A\r\n"
       "  Failed while opening HELIUM.COF (no such file)\r\n"},
      {IoError(3, 1298, "USER", "while reading the unit answer (the input ended)"),
       "\r\n? Error: Operation error in file USER\r\n"
       "  Error Code 1298, Status  0003\r\n"
       "  Failed while reading the unit answer (the input ended)\r\n"},
      {IoError(14, 1274, "USER", "while reading X"),
       "\r\n? Error: Data format error in file USER\r\n"
       "  Error Code 1274, Status  000E\r\n"
       "  Failed while reading X\r\n"},
      {IoError(14, 1236, "HELIUM.COF", "while reading Y"),
       "\r\n? Error: Data format error in file HELIUM.COF\r\n"
       "  Error Code 1236, Status  000E\r\n"
       "  Failed while reading Y\r\n"},
      {IoError(17, 1283, "USER", "while reading Z"),
       "\r\n? Error: List directed error in file USER\r\n"
       "  Error Code 1283, Status  0011\r\n"
       "  Failed while reading Z\r\n"},
      {IoError(17, 1282, "USER", ""),
       "\r\n? Error: List directed error in file USER\r\n"
       "  Error Code 1282, Status  0011\r\n"
       "  Failed while reading USER\r\n"},
  };
  for (const auto& c : cases) {
    MemoryByteSink sink;
    Console local{input, sink};
    local.state.outputPending = true;  // the report starts with CR LF whatever the state
    reportIoError(local, c.error);
    EXPECT_EQ(sink.bytes(), c.expected);
  }
}

}  // namespace
}  // namespace helium::recordio
