// The property report: its layout, the stepping of tables, the line limit, saturation
// stepping and lines whose density could not be found. The coefficient file is an ideal gas
// with the second virial coefficient (every a_i zero), whose properties are known in closed
// form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curves/saturation.hpp"
#include "dialogue/dialogue.hpp"
#include "eos/eos.hpp"
#include "phase/solvers.hpp"
#include "support/fixtures.hpp"

namespace helium::dialogue {
namespace {

constexpr double mpaPerAtm = test_support::megapascalPerAtmSingle;

coefficients::CoefficientFile idealGas() {
  coefficients::CoefficientFile file;
  for (auto& set : file.table.sets) set.gamma = -0.0056;
  file.constants = {1500.0, 2.0, 100.0, 5.19, 0.0, 0.2270};
  return file;
}

// The records the report printed: the console output split at its line ends. The first
// record of a fresh console sends no line end, so element 0 is the first record's text.
std::vector<std::string> printedRecords(const std::string& bytes) {
  std::vector<std::string> records;
  std::size_t from = 0;
  for (std::size_t at; (at = bytes.find("\r\n", from)) != std::string::npos; from = at + 2) {
    records.push_back(bytes.substr(from, at - from));
  }
  records.push_back(bytes.substr(from));
  return records;
}

// What one report prints and leaves behind.
struct Report {
  std::vector<std::string> lines;   // the property lines, without the carriage-control blank
  std::vector<std::string> header;  // the header records
  double density;
  double temperature;
  double finalTemperature;
};

struct ReportCall {
  double pressure;  // MPa
  double density;
  double temperature;
  std::int32_t unitAnswer = 1;
  std::int32_t layoutAnswer = 1;
  std::int32_t stateAnswer = 1;
  std::int32_t phaseAnswer = 3;
  double finalTemperature = 0.0;
  double temperatureIncrement = 0.0;
};

Report runReport(ReportCall call, const coefficients::CoefficientFile& file = idealGas()) {
  recordio::MemoryLineSource input("");
  recordio::MemoryByteSink output;
  recordio::Console console{input, output};
  const DialogueContext context{console, file};
  printPropertyReport(context, call.pressure, call.density, call.temperature, call.unitAnswer,
                      call.layoutAnswer, call.stateAnswer, call.phaseAnswer, call.finalTemperature,
                      call.temperatureIncrement);
  const std::vector<std::string> records = printedRecords(output.bytes());
  const std::size_t headerSize = call.unitAnswer != 0 ? 3 : 4;
  Report report{{}, {}, call.density, call.temperature, call.finalTemperature};
  EXPECT_GE(records.size(), headerSize + 2);
  EXPECT_EQ(records.front(), "");  // the blank record before the header
  EXPECT_EQ(records.back(), "");   // and the one after the last line
  report.header.assign(records.begin() + 1, records.begin() + 1 + headerSize);
  report.lines.assign(records.begin() + 1 + headerSize, records.end() - 1);
  return report;
}

// The T column of a metric line (record columns 9-15, shown one column to the left).
std::string temperatureField(const std::string& line) {
  return line.substr(7, 7);
}

const double idealGasPressureAtm = 24.9109139;  // at 1 mol/L and 300 K

TEST(PropertyReport, SinglePointInBothUnitSystems) {
  struct Case {
    std::int32_t unitAnswer;
    const char* line;
  };
  // P = 24.9109139 atm, S = 99.444928, H = 6268.503569, Cv = 12.49546087, Cp = 20.78978278,
  // w = 1030.261796; E = H - 101.325 P / rho; viscosity 200.13 micropoise, conductivity
  // 1.5595 mW/(cm K), dielectric constant 1.0015514.
  const Case cases[] = {
      {1, "  2.524 300.00  1.000  3744.  6269.  99.4 12.5  20.8 1030.  20.0 155.9 1.00155"},
      {0, "  366.1  80.33   .250  402.5  673.8 5.938  .746 1.241 3380. 1.34 .0902 1.00155"},
      // Any non-zero unit answer prints metric lines.
      {2, "  2.524 300.00  1.000  3744.  6269.  99.4 12.5  20.8 1030.  20.0 155.9 1.00155"},
  };
  for (const Case& c : cases) {
    ReportCall call{idealGasPressureAtm * mpaPerAtm, 1.0, 300.0};
    call.unitAnswer = c.unitAnswer;
    call.layoutAnswer = 0;
    call.finalTemperature = 1234.0;
    call.temperatureIncrement = 10.0;
    const Report report = runReport(call);
    ASSERT_EQ(report.lines.size(), 1u) << c.unitAnswer;
    EXPECT_EQ(report.lines[0], c.line) << c.unitAnswer;
    EXPECT_EQ(report.finalTemperature, 299.0);
    EXPECT_EQ(report.temperature, 300.0);
    EXPECT_EQ(report.density, 1.0);
  }
}

// Below the smallest normal double the density keeps too few digits for p / rho: the internal
// energy there is the dilute gas's limit, as at 1e-10 and 1e-300 mol/L (a subnormal density
// once printed 615.2 BTU/lb for 615.5).
TEST(PropertyReport, ASubnormalDensityReportsTheDiluteGasInternalEnergy) {
  const coefficients::CoefficientFile file = idealGas();
  const auto energyField = [&](double density, std::int32_t unitAnswer) {
    const double temperature = 459.67;  // K: 367.7 F
    ReportCall call{
        eos::equationOfState(file.table, density, temperature, eos::Pressure) * mpaPerAtm, density,
        temperature};
    call.unitAnswer = unitAnswer;
    call.layoutAnswer = 0;
    const Report report = runReport(call, file);
    return report.lines.at(0).substr(21, 7);  // the E field in either unit system
  };
  for (const std::int32_t units : {0, 1}) {
    const std::string dilute = energyField(1e-10, units);
    EXPECT_EQ(energyField(1e-300, units), dilute) << units;
    EXPECT_EQ(energyField(1e-320, units), dilute) << units;
    EXPECT_EQ(energyField(4e-323, units), dilute) << units;
  }
}

// Every field of a line ends in its last column, and every header word lies over its field.
TEST(PropertyReport, HeaderWordsSitOverTheFieldsOfTheLine) {
  struct Layout {
    std::int32_t unitAnswer;
    std::vector<int> fieldEnds;  // record columns
    std::vector<std::string> names;
  };
  const Layout layouts[] = {
      {1,
       {8, 15, 22, 29, 36, 42, 47, 53, 59, 65, 71, 79},
       {"P", "T", "DEN", "E", "H", "S", "CV", "CP", "SOUND", "VISC", "COND", "DIEL"}},
      {0,
       {8, 15, 22, 29, 36, 42, 48, 54, 60, 65, 71, 79},
       {"P", "T", "DENS", "E", "H", "S", "CV", "CP", "SOUND", "VISC", "COND", "DIEL"}},
  };
  for (const Layout& layout : layouts) {
    ReportCall call{idealGasPressureAtm * mpaPerAtm, 1.0, 300.0};
    call.unitAnswer = layout.unitAnswer;
    call.layoutAnswer = 0;
    const Report report = runReport(call);
    ASSERT_EQ(report.lines.size(), 1u);
    // Shown column k - 1 holds record column k.
    const std::string line = " " + report.lines[0];
    const std::string names = " " + report.header[0];
    ASSERT_EQ(line.size(), 79u);
    int fieldStart = 1;
    std::size_t searchFrom = 0;
    for (std::size_t i = 0; i < layout.fieldEnds.size(); ++i) {
      const int end = layout.fieldEnds[i];
      EXPECT_NE(line[end - 1], ' ') << "field " << i + 1 << " of unit answer " << layout.unitAnswer;
      const std::size_t at = names.find(layout.names[i], searchFrom);
      ASSERT_NE(at, std::string::npos) << layout.names[i];
      EXPECT_GE(static_cast<int>(at) + 1, fieldStart) << layout.names[i];
      EXPECT_LE(static_cast<int>(at + layout.names[i].size()), end) << layout.names[i];
      searchFrom = at + layout.names[i].size();
      fieldStart = end + 1;
    }
    // The E+6 and E+5 marks stand under the viscosity field.
    const std::string mark = layout.unitAnswer != 0 ? "E+6" : "E+5";
    const std::string marks = " " + report.header.back();
    const std::size_t at = marks.find(mark);
    ASSERT_NE(at, std::string::npos);
    EXPECT_GE(static_cast<int>(at) + 1, layout.fieldEnds[8] + 1);
    EXPECT_LE(static_cast<int>(at + 3), layout.fieldEnds[9]);
  }
}

TEST(PropertyReport, TableStepsUntilTheFinalTemperaturePlusTenMillikelvin) {
  struct Case {
    double start;
    double final;
    double step;
    std::vector<std::string> temperatures;
  };
  const Case cases[] = {
      // The accumulated 300.30000000000007 lies above 300.3 but within 0.01 K of it.
      {300.0, 300.3, 0.1, {" 300.00", " 300.10", " 300.20", " 300.30"}},
      {300.0, 300.285, 0.1, {" 300.00", " 300.10", " 300.20"}},
      {300.0, 300.295, 0.1, {" 300.00", " 300.10", " 300.20", " 300.30"}},
      {310.0, 300.0, 1.0, {" 310.00"}},
  };
  for (const Case& c : cases) {
    ReportCall call{0.1, 0.04, c.start};
    call.finalTemperature = c.final;
    call.temperatureIncrement = c.step;
    const Report report = runReport(call);
    ASSERT_EQ(report.lines.size(), c.temperatures.size()) << c.final;
    for (std::size_t i = 0; i < report.lines.size(); ++i) {
      EXPECT_EQ(temperatureField(report.lines[i]), c.temperatures[i]) << c.final;
    }
    // The temperature is left one increment beyond the last line.
    double last = c.start;
    for (std::size_t i = 1; i < c.temperatures.size(); ++i) last += c.step;
    EXPECT_EQ(report.temperature, last + c.step);
    EXPECT_EQ(report.finalTemperature, c.final);
  }
}

TEST(PropertyReport, TableStopsAfterFiveHundredLines) {
  ReportCall call{0.001, 0.06, 2.0};
  call.finalTemperature = 1500.0;
  call.temperatureIncrement = 1.0;
  const Report report = runReport(call);
  ASSERT_EQ(report.lines.size(), 500u);
  EXPECT_EQ(temperatureField(report.lines.front()), "   2.00");
  EXPECT_EQ(temperatureField(report.lines.back()), " 501.00");
  EXPECT_EQ(report.lines.back(),
            "   .001 501.00   .000  6248. 10413. 175.2 12.5  20.8 1317.  28.4 220.9 1.00000");
  EXPECT_EQ(report.temperature, 502.0);
}

// The report leaves the density of its last line behind, which shows the pressure it used.
TEST(PropertyReport, FurtherLinesFollowTheSaturationCurveWithThePhaseShift) {
  const coefficients::CoefficientFile file = idealGas();
  struct Case {
    std::int32_t stateAnswer;
    std::int32_t phaseAnswer;
    double shift;  // atm, added to the saturation pressure of each further line
  };
  const double last = 4.0 + 0.1 + 0.1;
  const double startPressureAtm = curves::saturationPressure(4.0) - 1e-5;
  const Case cases[] = {{0, 1, -1e-5}, {0, 0, 1e-5}, {0, 3, 0.0}, {0, 2, 0.0}};
  for (const Case& c : cases) {
    ReportCall call{startPressureAtm * mpaPerAtm, 0.1, 4.0};
    call.stateAnswer = c.stateAnswer;
    call.phaseAnswer = c.phaseAnswer;
    call.finalTemperature = 4.2;
    call.temperatureIncrement = 0.1;
    const Report report = runReport(call, file);
    ASSERT_EQ(report.lines.size(), 3u) << c.phaseAnswer;
    EXPECT_EQ(report.density, phase::densityFromPressureTemperature(
                                  file.table, curves::saturationPressure(last) + c.shift, last))
        << c.phaseAnswer;
  }
  // Any state answer but 0 keeps the first line's pressure: an isobar.
  ReportCall isobar{startPressureAtm * mpaPerAtm, 0.1, 4.0};
  isobar.stateAnswer = 2;
  isobar.phaseAnswer = 1;
  isobar.finalTemperature = 4.2;
  isobar.temperatureIncrement = 0.1;
  const Report report = runReport(isobar, file);
  EXPECT_EQ(report.density,
            phase::densityFromPressureTemperature(file.table, isobar.pressure / mpaPerAtm, last));
  EXPECT_NE(report.density, phase::densityFromPressureTemperature(
                                file.table, curves::saturationPressure(last) - 1e-5, last));
}

TEST(PropertyReport, LineWithoutDensityShowsPressureTemperatureAndAsterisks) {
  // A single point handed in with the density 0 of a failed solve.
  ReportCall point{60.0, 0.0, 10.0};
  point.layoutAnswer = 0;
  const Report metric = runReport(point);
  ASSERT_EQ(metric.lines.size(), 1u);
  EXPECT_EQ(metric.lines[0],
            " 60.000  10.00*********************************************************"
            "*******");
  point.unitAnswer = 0;
  const Report engineering = runReport(point);
  ASSERT_EQ(engineering.lines.size(), 1u);
  EXPECT_EQ(engineering.lines[0],
            " 8702.3-441.67*********************************************************"
            "*******");

  // A table through states the ideal gas cannot reach (no density gives 592 atm at 10 K):
  // every line is printed this way and the table carries on.
  ReportCall table{60.0, 0.0, 10.0};
  table.finalTemperature = 10.3;
  table.temperatureIncrement = 0.1;
  const Report report = runReport(table);
  ASSERT_EQ(report.lines.size(), 4u);
  EXPECT_EQ(temperatureField(report.lines[3]), "  10.30");
  EXPECT_EQ(report.lines[3].substr(14), std::string(64, '*'));
  EXPECT_EQ(report.density, 0.0);
}

}  // namespace
}  // namespace helium::dialogue
