// helium-props in process on random arguments and standard input: options, pair names,
// units, formats, ranges and batch lines. Whatever it is given, it exits 0, 1 or 2; every
// byte it writes is printable UTF-8 (line ends aside); with --format json every line is one
// JSON object, with csv every line one CSV record of the header's fields (every column, phase,
// error); a usage error is one line on standard error and nothing on standard output, a run
// that computes writes nothing there.
//
// Input: NUL-separated pieces; the last is standard input, the others the arguments (at most
// 12). The shipped coefficient file is given with --cof after them.

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli/props.hpp"
#include "fuzz_support.hpp"
#include "helium/columns.hpp"
#include "support/text_checks.hpp"

namespace {

using helium::fuzz::require;
namespace testing = helium::testing;

// Rows a table argument START:STOP:STEP would ask for, roughly (strtod reads more forms than
// helium-props, so this errs on the large side); huge tables are valid but only slow.
double rowsAsked(const std::string& argument) {
  const std::size_t first = argument.find(':');
  if (first == std::string::npos) return 0;
  const std::size_t second = argument.find(':', first + 1);
  if (second == std::string::npos) return 0;
  const char* text = argument.c_str();
  const double start = std::strtod(text, nullptr);
  const double stop = std::strtod(text + first + 1, nullptr);
  const double step = std::strtod(text + second + 1, nullptr);
  const double rows = (stop - start) / step;
  return std::isnan(rows) ? 0 : rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> pieces(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      pieces.emplace_back();
    } else {
      pieces.back() += static_cast<char>(data[i]);
    }
  }
  const std::string input = pieces.back();
  pieces.pop_back();
  if (pieces.size() > 12) return 0;
  for (const std::string& piece : pieces) {
    if (rowsAsked(piece) > 300) return 0;
  }
  std::vector<std::string> args{"helium-props"};
  args.insert(args.end(), pieces.begin(), pieces.end());
  args.insert(args.end(), {"--cof", HELIUM_SOURCE_DIR "/data/HELIUM.COF"});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::istringstream in(input);
  std::ostringstream out, err;
  const int status =
      helium::cli::runProps(static_cast<int>(args.size()), argv.data(), in, out, err);
  const std::string written = out.str(), message = err.str();
  require(status == 0 || status == 1 || status == 2, "the exit status is 0, 1 or 2");
  require(testing::isPrintable(written), "standard output is printable UTF-8");
  require(testing::isPrintable(message), "standard error is printable UTF-8");
  if (status == 2) {
    require(written.empty(), "a usage error writes no rows");
    require(!message.empty() && message.find('\n') == message.size() - 1,
            "a usage error is one line");
    return 0;
  }
  require(message.empty(), "a run that computes writes nothing on standard error");
  require(written.empty() || written.back() == '\n', "the output ends with a line end");

  // --help and --version (or any prefix of them) answer whatever else is asked.
  if (written.rfind("Usage: helium-props", 0) == 0 || written.rfind("helium-props ", 0) == 0) {
    return 0;
  }
  bool json = false, csv = false;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // getopt_long takes any unique prefix of --format, with "=" or as the next argument.
    const std::string& a = pieces[i];
    const std::string value = a.find('=') != std::string::npos ? a.substr(a.find('=') + 1)
                              : i + 1 < pieces.size()          ? pieces[i + 1]
                                                               : "";
    if (a.rfind("--f", 0) == 0 && std::string("--format").rfind(a.substr(0, a.find('=')), 0) == 0) {
      json = value == "json";
      csv = value == "csv";
    }
  }
  std::size_t lines = 0;
  for (std::size_t from = 0; from < written.size();) {
    const std::size_t end = written.find('\n', from);
    const std::string line = written.substr(from, end - from);
    from = end + 1;
    ++lines;
    if (json) require(testing::isJson(line) && line.front() == '{', "a json line is one object");
    if (csv) {
      const auto fields = testing::csvFields(line);
      require(fields.has_value(), "a csv line is one record");
      // Every column, then phase and error.
      require(fields->size() == helium::columnCount + 2, "a csv record has the header's fields");
    }
  }
  require(json || lines >= 1, "a table or csv has its header");
  return 0;
}
