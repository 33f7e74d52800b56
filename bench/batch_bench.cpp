// helium-props --batch over 100,000 generated (p, T) lines, written to a stream that discards
// them, for either model and each output format on one thread, and to CSV on several; and the
// library's (p, T) states of the same lines alone, the floor of what the batch can cost on one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "allocation_counter.hpp"
#include "cli/output.hpp"
#include "cli/props.hpp"
#include "helium/properties.hpp"
#include "present/present.hpp"

namespace helium::bench {
namespace {

const char* const coefficientFile = HELIUM_SOURCE_DIR "/data/HELIUM.COF";
constexpr std::size_t lineCount = 100'000;

struct Line {
  double pressureMPa;
  double temperatureK;
};

// Seeded draws, T log-uniform in 2-1500 K and p log-uniform in 0.001-100 MPa, each written with
// six significant digits: states of every region, some of them refused (solid; the count is
// batchStatesAlone's `refused`).
const std::vector<Line>& lines() {
  static const std::vector<Line> all = [] {
    std::mt19937_64 random(20250104);
    std::uniform_real_distribution<double> logT(std::log(2.0), std::log(1500.0));
    std::uniform_real_distribution<double> logP(std::log(0.001), std::log(100.0));
    std::vector<Line> drawn;
    for (std::size_t i = 0; i < lineCount; ++i) {
      char text[64];
      std::snprintf(text, sizeof text, "%.6g %.6g", std::exp(logP(random)), std::exp(logT(random)));
      Line line{};
      std::sscanf(text, "%lf %lf", &line.pressureMPa, &line.temperatureK);
      drawn.push_back(line);
    }
    return drawn;
  }();
  return all;
}

const std::string& input() {
  static const std::string text = [] {
    std::string all;
    for (const Line& line : lines()) {
      char text[64];
      std::snprintf(text, sizeof text, "%.6g %.6g\n", line.pressureMPa, line.temperatureK);
      all += text;
    }
    return all;
  }();
  return text;
}

// The input as it stands, read without a copy.
class TextSource : public std::streambuf {
 public:
  explicit TextSource(const std::string& text) {
    char* const begin = const_cast<char*>(text.data());
    setg(begin, begin, begin + text.size());
  }
};

class Discard : public std::streambuf {
 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

const char* const modelNames[] = {"file", "reference"};
const char* const formatNames[] = {"csv", "json", "table"};

// --batch --format FORMAT --model MODEL --threads THREADS: the whole command, the model's making
// included (about 2-3 ms of each run of 100,000 lines).
void batchToDiscardedOutput(benchmark::State& state) {
  const char* model = modelNames[state.range(0)];
  const char* format = formatNames[state.range(1)];
  const std::string threads = std::to_string(state.range(2));
  std::vector<std::string> args{"helium-props", "--batch", "--format",      format,      "--model",
                                model,          "--cof",   coefficientFile, "--threads", threads};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string& text = input();
  Discard discard;
  std::ostream out(&discard);
  int status = 0;
  const std::uint64_t allocationsBefore = allocationCount();
  for (auto _ : state) {
    TextSource source(text);
    std::istream in(&source);
    std::ostringstream err;
    status = cli::runProps(static_cast<int>(args.size()), argv.data(), in, out, err);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["status"] = status;
  state.counters["per_line"] = benchmark::Counter(
      static_cast<double>(lineCount),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_line"] =
      static_cast<double>(allocationCount() - allocationsBefore) / runs / lineCount;
  // The goal: a million lines to CSV in 1 s.
  state.counters["goal_ns"] = 1000;
  state.SetLabel(std::string(model) + " " + format + " threads=" + threads);
}
BENCHMARK(batchToDiscardedOutput)
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(batchToDiscardedOutput)
    ->ArgsProduct({{0, 1}, {0}, {2, 4, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The library's states of the same lines, read beforehand: what is left when parsing, the row
// and its text cost nothing.
void batchStatesAlone(benchmark::State& state) {
  const Model model =
      *Model::ofKind(state.range(0) == 0 ? ModelKind::file : ModelKind::reference, coefficientFile);
  const std::vector<Line>& all = lines();
  std::size_t refused = 0;
  for (auto _ : state) {
    refused = 0;
    for (const Line& line : all) {
      const Result<State> s = fromPressureTemperature(model, line.pressureMPa, line.temperatureK);
      refused += s ? 0 : 1;
      benchmark::DoNotOptimize(s);
    }
  }
  state.counters["refused"] = static_cast<double>(refused);
  state.counters["per_line"] = benchmark::Counter(
      static_cast<double>(lineCount),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(modelNames[state.range(0)]);
}
BENCHMARK(batchStatesAlone)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The text of the same lines' rows (the coefficient file's states, metric units) appended to one
// reused buffer: what the formatting alone costs, mostly the shortest text of each number.
void batchRowTextAlone(benchmark::State& state) {
  const Model model = *Model::ofKind(ModelKind::file, coefficientFile);
  const present::Units units{present::UnitSystem::metric, model};
  const present::Pair& pair = *present::pairOf(Input::pressure, Input::temperature);
  std::vector<present::Row> rows;
  for (const Line& line : lines()) {
    rows.push_back(
        present::rowOf(fromPressureTemperature(model, line.pressureMPa, line.temperatureK),
                       present::inputsOf(pair, line.pressureMPa, line.temperatureK, units), units));
  }
  const auto format = static_cast<cli::OutputFormat>(state.range(0));
  const cli::RowFormatter formatter(units, format);
  std::string text;
  for (auto _ : state) {
    text.clear();
    for (const present::Row& row : rows) formatter.append(text, row);
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["per_line"] = benchmark::Counter(
      static_cast<double>(lineCount),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["bytes_per_line"] = static_cast<double>(text.size()) / lineCount;
  state.SetLabel(format == cli::OutputFormat::csv    ? "csv"
                 : format == cli::OutputFormat::json ? "json"
                                                     : "table");
}
BENCHMARK(batchRowTextAlone)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace helium::bench
