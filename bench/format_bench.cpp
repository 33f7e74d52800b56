// The record formatter alone: 500 property lines laid out and written to a console that
// discards its bytes, and single fields through the string-returning renderers.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "bench_support.hpp"
#include "recordio/console.hpp"
#include "recordio/layout.hpp"
#include "recordio/report_layout.hpp"

namespace helium::bench {
namespace {

constexpr int tableLines = 500;

// Values shaped like the columns of a metric isobar (P, T, rho, U, H, S, Cv, Cp, w, eta,
// lambda, eps), varied line by line so that no two lines repeat a field but the first.
std::vector<std::array<double, 12>> propertyLines() {
  std::vector<std::array<double, 12>> lines;
  for (int i = 0; i < tableLines; ++i) {
    const double t = 2.5 + 2.99 * i;
    lines.push_back({1.0, t, 48.1 / (1.0 + 0.02 * t), 12.47 * t, 20.79 * t + 5.1,
                     126.3 + 20.79 * std::log(t), 12.47 + 1.0 / t, 20.79 + 3.0 / t,
                     1019.4 * std::sqrt(t / 300.0), 19.9 * std::pow(t / 300.0, 0.7),
                     156.3 * std::pow(t / 300.0, 0.7), 1.0 + 0.0057 / (1.0 + 0.01 * t)});
  }
  return lines;
}

void writeFormattedPropertyTable(benchmark::State& state) {
  const std::string_view format = state.range(0) == 0 ? recordio::layout::metricLineFormat
                                                      : recordio::layout::engineeringLineFormat;
  const std::vector<std::array<double, 12>> lines = propertyLines();
  recordio::MemoryLineSource input("");
  recordio::DiscardingByteSink output;
  recordio::Console console{input, output};
  const std::uint64_t before = allocationCount();
  for (auto _ : state) {
    for (const auto& values : lines) recordio::writeFormatted(console, format, values);
  }
  state.counters["allocs"] =
      static_cast<double>(allocationCount() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * tableLines);
  state.SetLabel(state.range(0) == 0 ? "metric line format" : "engineering line format");
}
BENCHMARK(writeFormattedPropertyTable)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// One field through the public renderers, which return a string per call.
void renderFixedField(benchmark::State& state) {
  const std::vector<std::array<double, 12>> lines = propertyLines();
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(recordio::renderFixed(lines[next][4], 7, 0));
    if (++next == lines.size()) next = 0;
  }
}
BENCHMARK(renderFixedField);

void renderExponentField(benchmark::State& state) {
  const std::vector<std::array<double, 12>> lines = propertyLines();
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(recordio::renderExponent(lines[next][9], 14, 7));
    if (++next == lines.size()) next = 0;
  }
}
BENCHMARK(renderExponentField);

}  // namespace
}  // namespace helium::bench
