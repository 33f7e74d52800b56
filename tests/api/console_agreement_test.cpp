// The API against the console: the same entries typed into the dialogue (run in process) and
// asked of the API give the same printed line, and the same refusals. The dialogue's
// two-phase assumption of saturated vapour is a mixture state in the API.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "api_support.hpp"
#include "coefficients/coefficients.hpp"
#include "dialogue/dialogue.hpp"
#include "phase/solvers.hpp"
#include "recordio/console.hpp"
#include "recordio/layout.hpp"
#include "recordio/report_layout.hpp"

namespace helium {
namespace {

using testing::loadedModel;
using testing::shippedFile;

std::string text(double x) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, x).ptr);
}

// What the console printed for a script of answers and entries.
struct Transcript {
  std::vector<std::string> lines;
  std::string bytes;

  // The property lines: each follows the metric header's "E+6" line, up to the blank record.
  std::vector<std::string> propertyLines() const {
    std::vector<std::string> found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find_first_not_of(' ') == std::string::npos ||
          lines[i].substr(lines[i].find_first_not_of(' ')) != "E+6") {
        continue;
      }
      for (++i; i < lines.size() && lines[i].find_first_not_of(' ') != std::string::npos; ++i) {
        found.push_back(lines[i]);
      }
    }
    return found;
  }
  bool says(const std::string& words) const { return bytes.find(words) != std::string::npos; }
};

Transcript runConsole(const Model& model, const std::vector<std::string>& script) {
  std::string input;
  for (const std::string& line : script) input += line + "\n";
  recordio::MemoryLineSource source(input);
  recordio::MemoryByteSink sink;
  recordio::Console console{source, sink};
  const int status = dialogue::runDialogue(console, [&] { return coefficientsOf(model); });
  EXPECT_EQ(status, 0) << sink.bytes();
  Transcript t;
  t.bytes = sink.bytes();
  std::size_t from = 0;
  for (std::size_t at; (at = t.bytes.find('\n', from)) != std::string::npos; from = at + 1) {
    std::string line = t.bytes.substr(from, at - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    t.lines.push_back(line);
  }
  t.lines.push_back(t.bytes.substr(from));
  return t;
}

// The console's metric line for an API state, as the console lays it out and shows it.
std::string metricLine(const State& s) {
  const std::vector<double> values{s.pressureMPa,
                                   s.temperatureK,
                                   s.densityMolPerL,
                                   s.internalEnergyJPerMol,
                                   s.enthalpyJPerMol,
                                   s.entropyJPerMolK,
                                   s.isochoricHeatCapacityJPerMolK,
                                   s.isobaricHeatCapacityJPerMolK,
                                   s.soundSpeedMPerS,
                                   s.viscosityPaS * 1e6,
                                   s.thermalConductivityWPerMK * 1e3,
                                   s.dielectricConstant};
  return recordio::formatRecords(recordio::layout::metricLineFormat, values).front().substr(1);
}

// The digits after the decimal point of a printed field ("35.763": 3).
int decimalsOf(const std::string& field) {
  const auto point = field.find('.');
  return point == std::string::npos ? 0 : static_cast<int>(field.size() - point - 1);
}

// A console line for a (p, T) state against the API's. The API polishes the console's density
// until the equation gives back the pressure; where that moved the density (the console stops
// at a step of 1e-7 rho, loose in the stiff liquid), a printed field may differ by one unit of
// its last digit. Where it did not, the lines are the same byte for byte.
void expectConsoleLineOfPolishedState(const std::string& consoleLine, const State& api,
                                      double consoleDensity) {
  const std::string apiLine = metricLine(api);
  if (api.densityMolPerL == consoleDensity) {
    EXPECT_EQ(consoleLine, apiLine);
    return;
  }
  EXPECT_LE(std::abs(api.densityMolPerL / consoleDensity - 1.0), 1e-6);
  std::istringstream a(consoleLine), b(apiLine);
  std::string x, y;
  while (a >> x) {
    ASSERT_TRUE(b >> y) << apiLine;
    if (x == y) continue;
    const double unit = std::pow(10.0, -decimalsOf(x));
    EXPECT_EQ(decimalsOf(x), decimalsOf(y)) << consoleLine << "\n" << apiLine;
    EXPECT_LE(std::abs(std::stod(x) - std::stod(y)), 1.5 * unit) << consoleLine << "\n" << apiLine;
  }
  EXPECT_FALSE(b >> y) << apiLine;
}

double consoleDensityAt(const Model& model, double pressureMPa, double temperatureK) {
  return phase::densityFromPressureTemperature(
      coefficientsOf(model).table, pressureMPa / units::megapascalPerAtmSingle, temperatureK);
}

// The console's refusal message for an error kind of the range guard.
const char* guardWords(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::pressureOutOfRange:
      return "THE INPUT PRESSURE IS OUT OF THE RANGE";
    case ErrorKind::temperatureOutOfRange:
      return "THE INPUT TEMPERATURE IS OUT OF RANGE";
    case ErrorKind::solid:
      return "SOLID PHASE DETECTED";
    default:
      return "(no guard message)";
  }
}

// One fluid entry typed at the single-point prompt: pressure, density, temperature.
void expectFluidAgreement(const Model& model, double p, double d, double t,
                          const Result<State>& api) {
  SCOPED_TRACE("entry " + text(p) + ", " + text(d) + ", " + text(t));
  const Transcript console =
      runConsole(model, {"1", "1", "0", text(p) + "," + text(d) + "," + text(t), "0,0,0", "1"});
  const std::vector<std::string> lines = console.propertyLines();
  if (api && api->phase == Phase::mixture) {
    // The console assumes the saturated vapour where the library gives the mixture: one line,
    // at the saturation temperature the mixture has, and the mixture's density is the input.
    EXPECT_TRUE(console.says("SATURATED VAPOR")) << console.bytes;
    ASSERT_EQ(lines.size(), 1u) << console.bytes;
    EXPECT_EQ(api->densityMolPerL, d);
    EXPECT_GT(api->quality, 0.0);
    EXPECT_LT(api->quality, 1.0);
    return;
  }
  if (api) {
    if (lines.empty() && t == 0.0) {
      // A (p, rho) state whose temperature the console's ten Newton steps do not reach: the
      // console refuses it, the library's bracketed solve finds it.
      EXPECT_TRUE(console.says(guardWords(ErrorKind::temperatureOutOfRange))) << console.bytes;
      return;
    }
    ASSERT_EQ(lines.size(), 1u) << console.bytes;
    if (d == 0.0) {
      expectConsoleLineOfPolishedState(lines[0], *api, consoleDensityAt(model, p, t));
    } else {
      EXPECT_EQ(lines[0], metricLine(*api));
    }
    return;
  }
  switch (api.error().kind) {
    case ErrorKind::mixtureOutOfRange:
      // Two-phase above the saturated entries' range: the console assumes saturated vapour.
      EXPECT_TRUE(console.says("SATURATED VAPOR")) << console.bytes;
      EXPECT_EQ(lines.size(), 1u);
      break;
    case ErrorKind::noConvergence:
      // Either the failed-density line or the guard's temperature refusal.
      if (lines.empty()) {
        EXPECT_TRUE(console.says(guardWords(ErrorKind::temperatureOutOfRange))) << console.bytes;
      } else {
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("*******"), std::string::npos) << lines[0];
      }
      break;
    case ErrorKind::mechanicallyUnstable:
    case ErrorKind::densityBeyondFluid:
    case ErrorKind::nonPositivePressure:
      // States no fluid has, which the console prints as it computes them (a line, or a range
      // refusal of the pressure it computes).
      EXPECT_LE(lines.size(), 1u) << console.bytes;
      break;
    default:
      EXPECT_TRUE(lines.empty()) << api.error().message << "\n" << console.bytes;
      EXPECT_TRUE(console.says(guardWords(api.error().kind))) << api.error().message << "\n"
                                                              << console.bytes;
  }
}

const std::vector<double> pressures{0.001, 0.01, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 20.0, 100.0, 150.0};
const std::vector<double> temperatures{1.0, 2.0,  2.5,  3.0,  4.0,   4.5,   5.0,    5.2014,
                                       6.0, 10.0, 12.5, 20.0, 100.0, 300.0, 1500.0, 1600.0};
const std::vector<double> densities{0.01, 0.5, 3.0, 10.0, 17.399, 25.0, 32.0, 40.0};

TEST(ApiAgreesWithConsole, PressureTemperatureGrid) {
  const Model model = loadedModel(shippedFile);
  int computed = 0;
  for (const double p : pressures) {
    for (const double t : temperatures) {
      const Result<State> api = fromPressureTemperature(model, p, t);
      computed += api ? 1 : 0;
      expectFluidAgreement(model, p, 0.0, t, api);
    }
  }
  EXPECT_GT(computed, 100);  // the grid is mostly inside the range
}

TEST(ApiAgreesWithConsole, PressureDensityGrid) {
  const Model model = loadedModel(shippedFile);
  for (const double p : pressures) {
    for (const double d : densities) {
      expectFluidAgreement(model, p, d, 0.0, fromPressureDensity(model, p, d));
    }
  }
}

TEST(ApiAgreesWithConsole, DensityTemperatureGrid) {
  const Model model = loadedModel(shippedFile);
  for (const double d : densities) {
    for (const double t : temperatures) {
      expectFluidAgreement(model, 0.0, d, t, fromDensityTemperature(model, d, t));
    }
  }
}

TEST(ApiAgreesWithConsole, SaturationAtTemperatureAndPressure) {
  const Model model = loadedModel(shippedFile);
  for (const Saturated phase : {Saturated::liquid, Saturated::vapour}) {
    const std::string phaseAnswer = phase == Saturated::liquid ? "0" : "1";
    // Between the lambda temperature and 2.2207 K the library's curve leaves the console's (it
    // is continuous there, where the console's steps): held by the saturation table's tests.
    for (const double t : {1.5, 2.0, 2.25, 3.0, 4.2, 5.0, 5.19, 5.2}) {
      SCOPED_TRACE("saturation at " + text(t) + " K, answer " + phaseAnswer);
      const Result<State> api = saturatedAtTemperature(model, t, phase);
      const Transcript console =
          runConsole(model, {"1", "0", "0", phaseAnswer, "0", text(t), "0", "1"});
      if (api) {
        ASSERT_EQ(console.propertyLines().size(), 1u) << console.bytes;
        expectConsoleLineOfPolishedState(
            console.propertyLines()[0], *api,
            consoleDensityAt(model, api->pressureMPa, api->temperatureK));
      } else {
        EXPECT_EQ(api.error().kind, ErrorKind::temperatureOutOfRange);
        EXPECT_TRUE(console.says("FOR SATURATION")) << console.bytes;
        EXPECT_TRUE(console.propertyLines().empty());
      }
    }
    for (const double p : {0.001, 0.005, 0.02, 0.101325, 0.2, 0.2255, 0.3}) {
      SCOPED_TRACE("saturation at " + text(p) + " MPa, answer " + phaseAnswer);
      const Result<State> api = saturatedAtPressure(model, p, phase);
      const Transcript console =
          runConsole(model, {"1", "0", "0", phaseAnswer, "1", text(p), "0", "1"});
      if (api) {
        ASSERT_EQ(console.propertyLines().size(), 1u) << console.bytes;
        // The library reports the pressure asked for; its density is the saturated entry's at
        // the console's pressure, 1e-5 atm off the curve on its own side.
        const Result<State> entry = saturatedAtTemperature(model, api->temperatureK, phase);
        ASSERT_TRUE(entry);
        EXPECT_EQ(api->pressureMPa, p);
        expectConsoleLineOfPolishedState(
            console.propertyLines()[0], *api,
            consoleDensityAt(model, entry->pressureMPa, api->temperatureK));
      } else {
        EXPECT_EQ(api.error().kind, ErrorKind::pressureOutOfRange);
        EXPECT_TRUE(console.says("OUTSIDE THE RANGE OF SATURATION")) << console.bytes;
      }
    }
  }
}

// Every row of a table is a (p, T) state of the console: an isobar's at its pressure, a
// saturation table's at the shifted saturation pressure.
void expectTableAgreement(const Model& model, const Result<Table>& api, const Transcript& console) {
  ASSERT_TRUE(api) << api.error().message;
  const std::vector<std::string> lines = console.propertyLines();
  ASSERT_EQ(lines.size(), api->size()) << console.bytes;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_TRUE((*api)[i]) << "row " << i << ": " << (*api)[i].error().message;
    SCOPED_TRACE("row " + std::to_string(i));
    const State& row = *(*api)[i];
    expectConsoleLineOfPolishedState(lines[i], row,
                                     consoleDensityAt(model, row.pressureMPa, row.temperatureK));
  }
}

// The console's isobar has no rows of the saturated states where it crosses the curve.
Result<Table> withoutCrossing(Result<Table> table) {
  if (!table) return table;
  Table steps;
  for (const Result<State>& row : table.value()) {
    if (row && (row->phase == Phase::saturatedLiquid || row->phase == Phase::saturatedVapour)) {
      continue;
    }
    steps.push_back(row);
  }
  return steps;
}

TEST(ApiAgreesWithConsole, IsobarTables) {
  const Model model = loadedModel(shippedFile);
  struct Case {
    double p, t0, t1, dt;
  };
  for (const Case& c : std::vector<Case>{{0.1, 2.5, 12.0, 0.25},  // liquid, vapour, gas
                                         {1.0, 4.0, 300.0, 7.3},
                                         {0.2, 10.0, 5.0, 1.0},  // start above final: one row
                                         {50.0, 20.0, 1500.0, 29.6}}) {
    SCOPED_TRACE("isobar " + text(c.p) + " MPa " + text(c.t0) + ":" + text(c.t1) + ":" +
                 text(c.dt));
    expectTableAgreement(
        model, withoutCrossing(isobar(model, c.p, c.t0, c.t1, c.dt)),
        runConsole(model, {"1", "1", "1",
                           text(c.p) + "," + text(c.t0) + "," + text(c.t1) + "," + text(c.dt),
                           "0,0,0,0", "1"}));
  }
}

TEST(ApiAgreesWithConsole, SaturationTables) {
  const Model model = loadedModel(shippedFile);
  for (const Saturated phase : {Saturated::liquid, Saturated::vapour}) {
    const std::string phaseAnswer = phase == Saturated::liquid ? "0" : "1";
    SCOPED_TRACE("saturation table, answer " + phaseAnswer);
    expectTableAgreement(
        model, saturationTable(model, 2.25, 5.15, 0.1, phase),
        runConsole(model, {"1", "0", "1", phaseAnswer, "2.25,5.15,0.1", "0,0,0", "1"}));
  }
}

}  // namespace
}  // namespace helium
