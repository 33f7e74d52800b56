// Regressions of faults the fuzz targets found, as unit tests of the subsystem at fault.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "recordio/layout.hpp"

namespace {

namespace recordio = helium::recordio;

// A format text that ends in a count was read one character past its end while the refusal's
// message was built (found by fuzz_render). Each text here is followed in memory by a 'Q'
// that is not part of it: the text must be refused, and the refusal must not show that 'Q'.
TEST(FormatTextRegression, FormatEndingInACount) {
  for (const std::string text : {"(5", "(F8.3,2", "(3 ", "(12   "}) {
    const std::string buffer = text + "Q";
    const std::string_view format(buffer.data(), text.size());
    try {
      recordio::formatRecords(format, std::vector<double>{1.0});
      ADD_FAILURE() << "accepted: " << text;
    } catch (const recordio::FormatError& error) {
      EXPECT_EQ(std::string(error.what()).find("'Q'"), std::string::npos)
          << text << ": " << error.what();
    }
  }
}

}  // namespace
