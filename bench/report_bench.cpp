// The property report of 500-line tables, formatting included, written to a console that
// discards its bytes.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench_support.hpp"
#include "dialogue/dialogue.hpp"
#include "helium/units.hpp"
#include "phase/solvers.hpp"
#include "recordio/console.hpp"

namespace helium::bench {
namespace {

struct Table {
  const char* name;
  double pressure;                 // MPa; ignored on the saturation curve
  double start, final, increment;  // K
  std::int32_t unitAnswer, stateAnswer, phaseAnswer;
};
constexpr Table tables[] = {
    {"isobar 1 MPa 2.5-1494.5 K metric", 1.0, 2.5, 1500.0, 2.99, 1, 1, 3},
    {"isobar 1 MPa 2.5-1494.5 K engineering", 1.0, 2.5, 1500.0, 2.99, 0, 1, 3},
    {"saturated liquid 2.2-5.14 K metric", 0.0, 2.2, 5.19, 0.0059, 1, 0, 0},
    {"saturated vapour 2.2-5.14 K metric", 0.0, 2.2, 5.19, 0.0059, 1, 0, 1},
};

void printPropertyReportTable(benchmark::State& state) {
  const Table& table = tables[state.range(0)];
  const coefficients::CoefficientFile& file = fittedCoefficients();
  recordio::MemoryLineSource input("");
  recordio::DiscardingByteSink output;
  recordio::Console console{input, output};
  const dialogue::DialogueContext context{console, file};

  // The state the dialogue would hand over: the first line's pressure and density.
  double pressure = table.pressure;
  double pressureAtm = pressure / units::megapascalPerAtm;
  if (table.stateAnswer == 0) {
    pressureAtm = domain::shiftedSaturationPressure(table.start,
                                                    dialogue::saturatedSideOf(table.phaseAnswer));
    pressure = pressureAtm * constants::singlePrecision(0.101325f);
  }
  const double firstDensity =
      phase::densityFromPressureTemperature(file.table, pressureAtm, table.start);

  const auto report = [&](const dialogue::DialogueContext& to) {
    double density = firstDensity;
    double temperature = table.start;
    double finalTemperature = table.final;
    dialogue::printPropertyReport(to, pressure, density, temperature, table.unitAnswer, 1,
                                  table.stateAnswer, table.phaseAnswer, finalTemperature,
                                  table.increment);
  };

  // One run into memory, to show the table's size: records end in CR LF or start with one.
  recordio::MemoryByteSink kept;
  recordio::Console keptConsole{input, kept};
  report(dialogue::DialogueContext{keptConsole, file});
  const std::string& bytes = kept.bytes();
  state.counters["lines"] = static_cast<double>(std::count(bytes.begin(), bytes.end(), '\n'));
  state.counters["bytes"] = static_cast<double>(bytes.size());

  const std::uint64_t before = allocationCount();
  for (auto _ : state) report(context);
  state.counters["allocs"] =
      static_cast<double>(allocationCount() - before) / static_cast<double>(state.iterations());
  state.SetLabel(table.name);
}
BENCHMARK(printPropertyReportTable)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace helium::bench
