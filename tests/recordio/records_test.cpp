// Numeric input fields and formatted file records.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recordio/layout.hpp"
#include "recordio/records.hpp"

namespace helium::recordio {
namespace {

TEST(ParseNumericField, ConvertsFieldsAsTheNotationReadsThem) {
  struct Case {
    const char* text;
    FieldDescriptor descriptor;
    double expected;
  };
  const FieldDescriptor d20{'D', 20, 13};
  const FieldDescriptor f8{'F', 8, 2};
  const FieldDescriptor i3{'I', 3, 0};
  // A point in the text overrides the implied decimals. So 1.0e-320 keeps its value, while 1e-320
  // under two implied decimals becomes 1e-322, a subnormal double that is still accepted.
  const Case cases[] = {
      {"  0.1234567890123D+01", d20, 1.234567890123},
      {"5", d20, 5e-13},  // no point: the last 13 digits are the fraction
      {"", d20, 0.0},
      {"                    ", d20, 0.0},
      {"0000", d20, 0.0},
      {"-1.5", f8, -1.5},
      {"1.5-3", f8, 1.5e-3},
      {"1.5+3", f8, 1.5e3},
      {"1.5d2", f8, 150.0},
      {"1.5E", f8, 1.5},      // an exponent letter without digits is exponent 0
      {"1.5E 2", f8, 1.5e2},  // the blank is a zero: E02
      {"1.5E2 ", f8, 1.5e20},
      {"1 5", f8, 1.05},    // 105 with two implied decimals
      {"15E2", f8, 15.0},   // implied decimals also with an exponent: .15E2
      {"  +250", f8, 2.5},  // leading blanks before a sign are skipped
      {"   -0.5D+01", d20, -5.0},
      {"1.0e-320", f8, 1e-320},
      {"1e-320", f8, 1e-322},
      {".", f8, 0.0},
      {"-", f8, 0.0},
      {" 42", i3, 42.0},
      {"-7", i3, -7.0},
      {"+", i3, 0.0},
      {"4 ", i3, 40.0},
  };
  for (const auto& c : cases) {
    // The comparison is exact, so a result one unit in the last place away from the literal fails.
    // It does not tell -0.0 from 0.0, so the lone minus sign may give either.
    EXPECT_EQ(parseNumericField(c.text, c.descriptor), c.expected) << '"' << c.text << '"';
  }
}

TEST(ParseNumericField, RefusesWhatIsNotANumber) {
  struct Case {
    const char* text;
    char kind;
    int code;
  };
  // The expected code follows the kind of field: 1236 for F, 1274 for I. 1e-400 is refused because
  // it would underflow to zero, unlike the subnormal values accepted above.
  const Case cases[] = {
      {"abc", 'F', 1236},   {"1.2.3", 'F', 1236},  {"1,5", 'F', 1236}, {"1E5X", 'F', 1236},
      {"1e400", 'F', 1236}, {"1e-400", 'F', 1236}, {"\t1", 'F', 1236}, {"--1", 'F', 1236},
      {"E5", 'F', 1236},    {"-.E5", 'F', 1236},   {"1.5", 'I', 1274}, {"x", 'I', 1274},
      {"1,", 'I', 1274},
  };
  for (const auto& c : cases) {
    try {
      parseNumericField(c.text, FieldDescriptor{c.kind, 8, 2});
      // Reached when the call returns without throwing; the failure is not fatal, so the remaining
      // cases still run.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const IoError& error) {
      EXPECT_EQ(error.errorClass, 14) << c.text;
      EXPECT_EQ(error.code, c.code) << c.text;
    }
  }
}

// Reads every record of `data` with one field each until the data ends.
std::vector<double> readAllSingleFields(std::string_view data, std::string_view format) {
  // One source serves the whole loop, because it holds the position from which the next call goes
  // on.
  RecordSource source{data, "TEST.DAT"};
  std::vector<double> values;
  for (;;) {
    // No expected list contains -1, so a target that was never written shows up in the comparison.
    double value = -1;
    double* targets[] = {&value};
    try {
      readFormatted(format, source, targets);
    } catch (const IoError& error) {
      // The end of the data arrives as an exception and is the one way out of the loop. An IoError
      // with another code also ends it, but fails the test.
      EXPECT_EQ(error.code, 1298);
      return values;
    }
    values.push_back(value);
  }
}

TEST(ReadFormatted, RecordEndsAndEndOfData) {
  struct Case {
    const char* data;
    std::vector<double> expected;
  };
  // CR LF counts as one record end, so in 1.\r\n\n2. the second line feed closes an empty record,
  // whose absent field reads as 0. The byte 0x1A ends the data even when more follows; its literal
  // is split so that the 2 is not taken as another hex digit.
  const Case cases[] = {
      {"1.\r\n2.\r\n", {1, 2}},
      {"1.\r2.\r", {1, 2}},
      {"1.\n2.\n", {1, 2}},
      {"1.\n2.", {1, 2}},  // a last record without a line end
      {"1.\n\x1a"
       "2.\n",
       {1}},
      {"1.\r\n\n2.\n", {1, 0, 2}},
      {"", {}},
      {"\x1a", {}},
      {"1.5 trailing text\n", {1.5}},  // the rest of the record is skipped
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readAllSingleFields(c.data, "(F4.1)"), c.expected) << c.data;
  }
}

TEST(ReadFormatted, FieldsPastTheRecordEndAreAbsent) {
  // The fields ask for 5 + 4 + 8 = 17 columns and the first record has 13, so the last field gets
  // four. Were the missing columns zeros, c would be 102000 instead of 10.2.
  RecordSource source{"12345678901 2\n9\n", "TEST.DAT"};
  double a = -1, b = -1, c = -1;
  double* targets[] = {&a, &b, &c};
  readFormatted("(F5.2,F4.0,F8.1)", source, targets);
  EXPECT_EQ(a, 123.45);
  EXPECT_EQ(b, 6789.0);
  EXPECT_EQ(c, 10.2);  // "01 2": the blank is a zero, the missing columns are nothing
  // The short field must not be filled from the next record, so the 9 stays unread.
  EXPECT_EQ(source.recordsRead, 1);
}

TEST(ReadFormatted, SkipsColumnsMovesRecordsAndStartsTheFormatAgain) {
  RecordSource source{"xx1.\n2.\n3.\n4.\n", "TEST.DAT"};
  double a = 0, b = 0, c = 0;
  double* first[] = {&a, &b};
  // 2X passes over the two x characters, and the slash drops the rest of record 1 and goes on in
  // record 2.
  readFormatted("(2X,F2.0/F2.0)", source, first);
  EXPECT_EQ(a, 1.0);
  EXPECT_EQ(b, 2.0);
  double* second[] = {&a, &b};
  readFormatted("(F2.0)", source, second);  // two targets, one field: two records
  EXPECT_EQ(a, 3.0);
  EXPECT_EQ(b, 4.0);
  EXPECT_EQ(source.recordsRead, 4);
  double* third[] = {&c};
  EXPECT_THROW(readFormatted("(F2.0)", source, third), IoError);
  // The source is already at its end here, yet the quoted text in an input format must be reported
  // as a FormatError.
  EXPECT_THROW(readFormatted("(' ',F2.0)", source, third), FormatError);
}

TEST(ReadFormatted, FailuresNameTheRecordColumnsAndTarget) {
  RecordSource source{"1.0\n2.0  x\n", "HELIUM.COF"};
  double a = 0, b = 0;
  double* one[] = {&a};
  readFormatted("(D20.13)", source, one);
  double* two[] = {&a, &b};
  const std::string names[] = {"first", "second"};
  try {
    readFormatted("(F3.1,F4.1)", source, two, names);
    ADD_FAILURE();
  } catch (const IoError& error) {
    EXPECT_EQ(error.errorClass, 14);
    EXPECT_EQ(error.code, 1236);
    EXPECT_EQ(error.unitName, "HELIUM.COF");
    // The columns come from the format, 4 to 7 after the three of F3.1, while the quoted text
    // holds just the three characters the record still has there.
    EXPECT_EQ(error.where,
              "while reading second from record 2 of HELIUM.COF, columns 4 to 7 (\"  x\" is "
              "not a number)");
  }
  try {
    // The record that failed counts as read, so this call looks for record 3 and meets the end,
    // which has its own class and code.
    readFormatted("(F3.1)", source, one);
    ADD_FAILURE();
  } catch (const IoError& error) {
    EXPECT_EQ(error.errorClass, 3);
    EXPECT_EQ(error.code, 1298);
    EXPECT_EQ(error.where, "while reading record 3 of HELIUM.COF (the data ends after record 2)");
  }
}

}  // namespace
}  // namespace helium::recordio
