// helium-props --batch against its rows made one at a time: each line's state from the library
// and its row and text from the presentation layer, over lines of states, refused states,
// unreadable lines, blanks, comments and line ends of every kind, in every format and unit
// system, for both models, read at once and a few characters at a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/output.hpp"
#include "cli/props.hpp"
#include "helium/properties.hpp"

namespace helium {
namespace {

const std::string cof = std::string(HELIUM_SOURCE_DIR) + "/data/HELIUM.COF";

// An input that hands out its text a few characters at a time (1 to 97), as a pipe does when
// its writer is slow: every line, long ones included, is split somewhere.
class Trickle : public std::streambuf {
 public:
  explicit Trickle(std::string text) : text_(std::move(text)) {}

 protected:
  int_type underflow() override {
    if (at_ == text_.size()) return traits_type::eof();
    const std::size_t n = std::min<std::size_t>(1 + random_() % 97, text_.size() - at_);
    char* const begin = text_.data() + at_;
    setg(begin, begin, begin + n);
    at_ += n;
    return traits_type::to_int_type(*begin);
  }

 private:
  std::string text_;
  std::size_t at_ = 0;
  std::minstd_rand random_{11};
};

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome runBatch(std::vector<std::string> args, std::streambuf& input) {
  args.insert(args.begin(), "helium-props");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::istream in(&input);
  std::ostringstream out, err;
  const int status = cli::runProps(static_cast<int>(args.size()), argv.data(), in, out, err);
  return {status, out.str(), err.str()};
}

std::string shortest(double x) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, x).ptr);
}

// A batch input and the rows it must give, the latter built line by line from the library's
// state and the presentation layer's row for it.
struct Batch {
  const Model& model;
  const present::Pair& pair;
  std::array<Input, 2> columns;  // in the order of the line's numbers
  present::Units units;
  cli::OutputFormat format;
  std::string input;
  std::string expected;
  bool anyFailed = false;

  void row(const present::Row& r) {
    anyFailed = anyFailed || r.failed();
    expected += cli::rowText(r, units, format);
  }
  // A line of two numbers in the order of the columns, in the units of the batch.
  void state(double first, double second, std::string_view separator, std::string_view end) {
    input += shortest(first) + std::string(separator) + shortest(second) + std::string(end);
    const bool inOrder = columns[0] == pair.first;
    const double a = inOrder ? first : second;
    const double b = inOrder ? second : first;
    row(present::rowOf(present::stateOf(model, pair, a, b, Saturated::liquid, units),
                       present::inputsOf(pair, a, b, units), units));
  }
  // A line that is no state, with the inputs it still gives (NaN for none) and its message.
  void refused(const std::string& line, double first, double second, const std::string& message) {
    input += line;
    present::Inputs known = present::noInputs();
    const present::PressureEntry entry = present::pressureEntryOf(pair);
    const double given[] = {first, second};
    for (std::size_t i = 0; i < 2; ++i) {
      if (std::isnan(given[i])) continue;
      known[static_cast<std::size_t>(columns[i])] =
          present::toLibrary(present::infoOf(columns[i]).quantity(), given[i], units, entry);
    }
    row(present::failedRow(message, known, units));
  }
  void skipped(const std::string& line) { input += line; }
};

// The numbers of states of the pair drawn over the range and past it, in the batch's units:
// (p, T) states, some solid or out of range, give the other pairs' inputs; the quality pair
// takes its temperatures and qualities directly, mixtures, saturated ends and superfluid
// included.
std::vector<std::array<double, 2>> inputsFor(const Batch& b, std::size_t count) {
  std::mt19937_64 random(20250104);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<std::array<double, 2>> drawn;
  while (drawn.size() < count) {
    std::array<double, 2> typed{};
    if (b.pair.first == Input::temperature && b.pair.second == Input::quality) {
      const double t = 1.9 + 3.5 * unit(random);
      // The saturated ends themselves too: below the lambda point the liquid is superfluid.
      const double x = drawn.size() % 5 == 0   ? 0.0
                       : drawn.size() % 5 == 1 ? 1.0
                                               : -0.1 + 1.2 * unit(random);
      const double library[] = {t, x};
      for (std::size_t i = 0; i < 2; ++i) {
        const Input input = b.columns[i];
        typed[i] = present::fromLibrary(present::infoOf(input).quantity(),
                                        library[input == Input::temperature ? 0 : 1], b.units);
      }
    } else {
      const double p = std::exp(std::log(1e-3) + std::log(2e5) * unit(random));    // to 200 MPa
      const double t = std::exp(std::log(1.5) + std::log(1300.0) * unit(random));  // to 1950 K
      const Result<State> s = fromPressureTemperature(b.model, p, t);
      if (!s) {
        if (b.pair.first != Input::pressure || b.pair.second != Input::temperature) continue;
        typed = {present::fromLibrary(Quantity::pressure, p, b.units),
                 present::fromLibrary(Quantity::temperature, t, b.units)};
        if (b.columns[0] != Input::pressure) std::swap(typed[0], typed[1]);
      } else {
        const present::Values values = present::valuesOf(*s, b.units);
        for (std::size_t i = 0; i < 2; ++i)
          typed[i] = values[present::infoOf(b.columns[i]).column()];
      }
    }
    drawn.push_back(typed);
  }
  return drawn;
}

// Every kind of line, the states in between them: separators and line ends of each kind, lines
// at and past the length limit, and the last line without a line end.
void fill(Batch& b, bool withHeading, std::size_t stateCount = 120) {
  if (withHeading) b.skipped("first, second\n");
  const auto inputs = inputsFor(b, stateCount);
  const char* separators[] = {" ", ",", "\t", " ,  ", ", "};
  const char* ends[] = {"\n", "\r\n", "\n", "\n"};
  const double nan = std::nan("");
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const auto [first, second] = inputs[i];
    b.state(first, second, separators[i % 5], ends[i % 4]);
    switch (i % 12) {
      case 0:
        b.skipped("\n");
        b.skipped("   \t \r\n");
        break;
      case 1:
        b.skipped("# a comment\n");
        b.skipped("  \t# an indented comment, 1 2\n");
        break;
      case 2:
        b.refused("abc " + shortest(second) + "\n", nan, second, "'abc' is not a number");
        break;
      case 3:
        b.refused(shortest(first) + " " + shortest(second) + " 5\n", first, second,
                  "expected 2 numbers, found 3 values");
        break;
      case 4:
        b.refused("0,1 4\n", 0, 1,
                  "expected 2 numbers, found 3 values (a decimal comma? numbers take a decimal "
                  "point)");
        break;
      case 5:
        b.refused(shortest(first) + "\n", first, nan, "expected 2 numbers, found 1 values");
        break;
      case 6:
        b.refused(shortest(first) + " 1e999\n", first, nan, "'1e999' is not a number");
        break;
      case 7: {
        // A state padded to the limit is read, with or without its CR; one more is refused.
        const std::string a = shortest(first), z = shortest(second);
        const std::string padded = a + std::string(4096 - a.size() - z.size(), ' ') + z;
        b.state(first, second, std::string(4096 - a.size() - z.size(), ' '), "\r\n");
        b.refused(padded + " \n", nan, nan, "line longer than 4096 characters");
        b.refused("# " + std::string(5000, '#') + "\n", nan, nan,
                  "line longer than 4096 characters");
        break;
      }
      default:
        break;
    }
  }
  const auto [first, second] = inputs.front();
  b.state(first, second, " ", "");
}

TEST(BatchRows, AreTheRowsOfTheLibraryAndThePresentationLayerOneLineAtATime) {
  const Model file = Model::fromFile(cof).value();
  const Model reference = Model::reference(cof).value();
  const struct {
    const char* name;
    const Model& model;
  } models[] = {{"file", file}, {"reference", reference}};
  const char* in[] = {"p,T", "h,p", "d,T", "T,x", "s,p"};
  const char* unitTexts[] = {"metric", "engineering", "si", "metric,p=bar,T=degC,h=kJ/kg,d=kg/m3"};
  const struct {
    const char* name;
    cli::OutputFormat format;
  } formats[] = {{"csv", cli::OutputFormat::csv},
                 {"json", cli::OutputFormat::json},
                 {"table", cli::OutputFormat::table}};
  for (const auto& m : models) {
    for (const char* columns : in) {
      for (const char* unitText : unitTexts) {
        for (const auto& f : formats) {
          for (const bool trickled : {false, true}) {
            SCOPED_TRACE(std::string(m.name) + " --in " + columns + " --units " + unitText +
                         " --format " + f.name + (trickled ? ", a few characters at a time" : ""));
            std::string why;
            const present::Units units =
                present::unitsFromText(unitText, why)->withMolarMass(m.model.molarMassGPerMol());
            const Input x = *present::inputNamed(std::string_view(columns).substr(0, 1));
            const Input y = *present::inputNamed(std::string_view(columns).substr(2));
            Batch b{m.model, *present::pairOf(x, y), {x, y}, units, f.format, {}, {}};
            b.expected = cli::headerText(units, f.format);
            fill(b, trickled);
            std::vector<std::string> args{"--batch", "--in",     columns, "--units",
                                          unitText,  "--format", f.name,  "--model",
                                          m.name,    "--cof",    cof};
            if (trickled) args.push_back("--header");
            Trickle trickle(b.input);
            std::stringbuf whole(b.input);
            const Outcome r =
                runBatch(args, trickled ? static_cast<std::streambuf&>(trickle) : whole);
            EXPECT_EQ(r.status, b.anyFailed ? 1 : 0);
            EXPECT_EQ(r.err, "");
            ASSERT_EQ(r.out, b.expected);
          }
        }
      }
    }
  }
}

// A batch of several blocks of lines made on several threads gives the same rows, in order, as
// on one: every kind of line, mixtures and refusals, read at once or a few characters at a time
// (a block handed over part full each time the input runs dry).
TEST(BatchRows, AreTheSameOnAnyNumberOfThreads) {
  const Model file = Model::fromFile(cof).value();
  const Model reference = Model::reference(cof).value();
  const struct {
    const char* name;
    const Model& model;
  } models[] = {{"file", file}, {"reference", reference}};
  const struct {
    const char* name;
    cli::OutputFormat format;
  } formats[] = {{"csv", cli::OutputFormat::csv},
                 {"json", cli::OutputFormat::json},
                 {"table", cli::OutputFormat::table}};
  for (const auto& m : models) {
    for (const char* columns : {"p,T", "x,T"}) {
      for (const auto& f : formats) {
        const present::Units units{present::UnitSystem::metric, m.model};
        const Input x = *present::inputNamed(std::string_view(columns).substr(0, 1));
        const Input y = *present::inputNamed(std::string_view(columns).substr(2));
        Batch b{m.model, *present::pairOf(x, y), {x, y}, units, f.format, {}, {}};
        b.expected = cli::headerText(units, f.format);
        // About 1,170 rows: four full blocks of lines and a part-full one.
        fill(b, false, 700);
        for (const char* threads : {"1", "4"}) {
          for (const bool trickled : {false, true}) {
            SCOPED_TRACE(std::string(m.name) + " --in " + columns + " --format " + f.name +
                         " --threads " + threads +
                         (trickled ? ", a few characters at a time" : ""));
            Trickle trickle(b.input);
            std::stringbuf whole(b.input);
            const Outcome r = runBatch({"--batch", "--in", columns, "--format", f.name, "--model",
                                        m.name, "--threads", threads, "--cof", cof},
                                       trickled ? static_cast<std::streambuf&>(trickle) : whole);
            EXPECT_EQ(r.status, b.anyFailed ? 1 : 0);
            EXPECT_EQ(r.err, "");
            ASSERT_EQ(r.out, b.expected);
          }
        }
      }
    }
  }
}

// An input of many blocks, whose lines and rows run across the blocks it is read and written
// in, gives the rows of its lines one by one, on one thread or several.
TEST(BatchRows, LinesAcrossTheReadingBlocksAreRead) {
  const Model file = Model::fromFile(cof).value();
  const present::Units units = present::Units{present::UnitSystem::metric, file};
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::string input;
  std::string expected = cli::headerText(units, cli::OutputFormat::csv);
  const present::Pair& pair = *present::pairOf(Input::pressure, Input::temperature);
  while (input.size() < 300'000) {
    const double p = 0.001 + 10 * unit(random);
    const double t = 2 + 1000 * unit(random);
    // Lines of every length mod the block, up to a few thousand characters.
    const std::string blanks(1 + random() % 3000, ' ');
    input += shortest(p) + blanks + shortest(t) + "\n";
    expected += cli::rowText(present::rowOf(fromPressureTemperature(file, p, t),
                                            present::inputsOf(pair, p, t, units), units),
                             units, cli::OutputFormat::csv);
  }
  for (const char* threads : {"1", "4"}) {
    SCOPED_TRACE(std::string("--threads ") + threads);
    std::stringbuf whole(input);
    const Outcome r = runBatch(
        {"--batch", "--format", "csv", "--model", "file", "--threads", threads, "--cof", cof},
        whole);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, expected);
  }
}

}  // namespace
}  // namespace helium
