// helium-props run in process on a table of invocations: every output format and unit
// system, tables, batches with bad rows, every error kind and the usage errors. Expected rows
// are built here from the API's values with the conversions written out again.

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/output.hpp"
#include "cli/props.hpp"
#include "domain/report_layout.hpp"
#include "helium/properties.hpp"
#include "recordio/layout.hpp"

namespace helium {
namespace {

const std::string cof = std::string(HELIUM_SOURCE_DIR) + "/data/HELIUM.COF";

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome props(std::vector<std::string> args, const std::string& input = "") {
  args.insert(args.begin(), "helium-props");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = cli::runProps(static_cast<int>(args.size()), argv.data(), in, out, err);
  return {status, out.str(), err.str()};
}

Model model() {
  return Model::fromFile(cof).value();
}

std::string num(double x) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, x).ptr);
}

enum class Units { metric, engineering, si };

cli::UnitSystem systemOf(Units u) {
  switch (u) {
    case Units::metric:
      return cli::UnitSystem::metric;
    case Units::engineering:
      return cli::UnitSystem::engineering;
    case Units::si:
      break;
  }
  return cli::UnitSystem::si;
}

// The columns as helium-props converts them; ColumnsOf below holds them to the units' own
// definitions.
std::array<double, 12> converted(const State& s, Units u) {
  return cli::columnsOf(s, systemOf(u));
}

// Each column against the definitions of its units (SI, the pound, the foot, the
// thermochemical BTU, the Fahrenheit scale), not against the program's own factors. The
// program takes several factors in single precision, hence the tolerance.
TEST(ColumnsOf, ConvertsWithTheDefinitionsOfTheUnits) {
  constexpr double pascalPerPsi = 6894.757293168361;  // lbf/in2: 0.45359237 kg g / 0.0254^2
  constexpr double kilogramsPerPound = 0.45359237;
  constexpr double metresPerFoot = 0.3048;
  constexpr double joulesPerBtu = 1054.3502644888889;  // thermochemical: 4.184 J/cal
  constexpr double kelvinPerRankine = 5.0 / 9.0;
  constexpr double molarMass = 4.0026e-3;  // kg/mol

  const Model m = model();
  const State states[] = {fromPressureTemperature(m, 0.1, 300.0).value(),
                          fromPressureTemperature(m, 10.0, 4.0).value(),
                          saturatedAtTemperature(m, 3.0, Saturated::vapour).value()};
  for (const State& s : states) {
    const double poundsPerMole = molarMass / kilogramsPerPound;
    const double btuPerPoundPerJoulePerMole = 1.0 / joulesPerBtu / poundsPerMole;
    const double btuPerPoundRankinePerJoulePerMoleKelvin =
        btuPerPoundPerJoulePerMole * kelvinPerRankine;
    const std::array<double, 12> engineering{
        s.pressureMPa * 1e6 / pascalPerPsi,
        s.temperatureK / kelvinPerRankine - 459.67,
        s.densityMolPerL * 1e3 * molarMass / kilogramsPerPound * metresPerFoot * metresPerFoot *
            metresPerFoot,
        s.internalEnergyJPerMol * btuPerPoundPerJoulePerMole,
        s.enthalpyJPerMol * btuPerPoundPerJoulePerMole,
        s.entropyJPerMolK * btuPerPoundRankinePerJoulePerMoleKelvin,
        s.isochoricHeatCapacityJPerMolK * btuPerPoundRankinePerJoulePerMoleKelvin,
        s.isobaricHeatCapacityJPerMolK * btuPerPoundRankinePerJoulePerMoleKelvin,
        s.soundSpeedMPerS / metresPerFoot,
        s.viscosityPaS / kilogramsPerPound * metresPerFoot * 1e5,
        s.thermalConductivityWPerMK * 3600.0 / joulesPerBtu * metresPerFoot * kelvinPerRankine,
        s.dielectricConstant};
    const std::array<double, 12> metric{s.pressureMPa,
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
    const std::array<double, 12> si{s.pressureMPa * 1e6,
                                    s.temperatureK,
                                    s.densityMolPerL * 1e3 * molarMass,
                                    s.internalEnergyJPerMol / molarMass,
                                    s.enthalpyJPerMol / molarMass,
                                    s.entropyJPerMolK / molarMass,
                                    s.isochoricHeatCapacityJPerMolK / molarMass,
                                    s.isobaricHeatCapacityJPerMolK / molarMass,
                                    s.soundSpeedMPerS,
                                    s.viscosityPaS,
                                    s.thermalConductivityWPerMK,
                                    s.dielectricConstant};
    const struct {
      Units units;
      const std::array<double, 12>& expected;
    } systems[] = {{Units::metric, metric}, {Units::engineering, engineering}, {Units::si, si}};
    for (const auto& system : systems) {
      const std::array<double, 12> columns = converted(s, system.units);
      for (std::size_t i = 0; i < columns.size(); ++i) {
        EXPECT_NEAR(columns[i], system.expected[i], 2e-6 * std::abs(system.expected[i]))
            << "column " << cli::columnName(i) << ", units " << static_cast<int>(system.units)
            << ", T = " << s.temperatureK;
      }
    }
  }
}

const std::string metricCsvHeader =
    "P (MPa),T (K),DEN (mol/L),E (J/mol),H (J/mol),S (J/(mol K)),CV (J/(mol K)),"
    "CP (J/(mol K)),SOUND (m/s),VISC (uPa s),COND (mW/(m K)),DIEL (-),phase,error\n";
const std::array<const char*, 12> siKeys{"P (Pa)",        "T (K)",          "DEN (kg/m3)",
                                         "E (J/kg)",      "H (J/kg)",       "S (J/(kg K))",
                                         "CV (J/(kg K))", "CP (J/(kg K))",  "SOUND (m/s)",
                                         "VISC (Pa s)",   "COND (W/(m K))", "DIEL (-)"};

std::string csvRow(const State& s, Units u) {
  std::string row;
  for (const double x : converted(s, u)) row += num(x) + ",";
  return row + phaseName(s.phase) + ",\n";
}

std::string jsonObject(const State& s) {
  const auto values = converted(s, Units::si);
  std::string text = "{";
  for (std::size_t i = 0; i < 12; ++i) {
    text.append("\"").append(siKeys[i]).append("\":").append(num(values[i])).append(",");
  }
  return text + "\"phase\":\"" + phaseName(s.phase) + "\"}\n";
}

std::string consoleText(std::string_view format, std::span<const double> values = {}) {
  std::string text;
  for (const std::string& r : recordio::formatRecords(format, values)) text += r.substr(1) + "\n";
  return text;
}

std::string metricTableHeader() {
  std::string names = consoleText(domain::layout::metricHeaderNamesFormat);
  names.pop_back();
  names.resize(78, ' ');
  return names + "  PHASE\n" + consoleText(domain::layout::metricHeaderUnitsFormat);
}

std::string tableLine(const State& s, Units u) {
  const auto values = converted(s, u);
  std::string line = consoleText(
      u == Units::metric ? domain::layout::metricLineFormat : domain::layout::engineeringLineFormat,
      values);
  line.pop_back();
  return line + "  " + phaseName(s.phase) + "\n";
}

TEST(HeliumProps, OneStateInEachFormatAndUnitSystem) {
  const Model m = model();
  const State a = fromPressureTemperature(m, 0.1, 300.0).value();
  const State b = fromPressureDensity(m, 1.0, 10.0).value();
  const State c = saturatedAtTemperature(m, 4.2, Saturated::liquid).value();
  const State d = saturatedAtPressure(m, 0.1, Saturated::vapour).value();
  const State e = fromDensityTemperature(m, 36.0, 3.0).value();
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  const std::vector<Case> cases{
      {{"-p", "0.1", "-T", "300"}, metricTableHeader() + tableLine(a, Units::metric)},
      {{"-p", "1", "-d", "10", "--format", "csv"}, metricCsvHeader + csvRow(b, Units::metric)},
      {{"--sat-T", "4.2", "--liquid", "--units", "si", "--format", "json"}, jsonObject(c)},
      {{"--sat-p", "0.1", "--vapour", "--units=engineering", "--format=csv"},
       "P (psia),T (F),DEN (lb/ft3),E (BTU/lb),H (BTU/lb),S (BTU/(lb F)),CV (BTU/(lb F)),"
       "CP (BTU/(lb F)),SOUND (ft/s),VISC (1e-5 lb/(ft s)),COND (BTU/(ft hr F)),DIEL (-),"
       "phase,error\n" +
           csvRow(d, Units::engineering)},
      {{"-d", "36", "-T", "3", "--units", "engineering"}, ""},  // header checked below
      {{"-d", "36", "-T", "3", "--units", "si", "--format", "csv"},
       "P (Pa),T (K),DEN (kg/m3),E (J/kg),H (J/kg),S (J/(kg K)),CV (J/(kg K)),CP (J/(kg K)),"
       "SOUND (m/s),VISC (Pa s),COND (W/(m K)),DIEL (-),phase,error\n" +
           csvRow(e, Units::si)},
  };
  for (const Case& k : cases) {
    std::string joined;
    for (const auto& a : k.args) joined += a + " ";
    SCOPED_TRACE(joined);
    const Outcome r = props([&] {
      auto args = k.args;
      args.insert(args.end(), {"--cof", cof});
      return args;
    }());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    if (k.expected.empty()) {
      // Engineering table: the console's engineering header, then the console's line.
      const std::string line = tableLine(e, Units::engineering);
      ASSERT_GE(r.out.size(), line.size());
      EXPECT_EQ(r.out.substr(r.out.size() - line.size()), line);
      EXPECT_EQ(r.out.substr(0, r.out.find('\n')).find("DENS"), 16u);
    } else {
      EXPECT_EQ(r.out, k.expected);
    }
  }
}

TEST(HeliumProps, TablesGiveTheApiRows) {
  const Model m = model();
  std::string isobarRows = metricCsvHeader;
  for (const auto& row : *isobar(m, 0.1, 4.0, 300.0, 2.0))
    isobarRows += csvRow(*row, Units::metric);
  std::string saturationRows = metricCsvHeader;
  for (const auto& row : *saturationTable(m, 2.2, 5.1, 0.1, Saturated::vapour)) {
    saturationRows += csvRow(*row, Units::metric);
  }
  const Outcome a = props({"-p", "0.1", "-T", "4:300:2", "--format", "csv", "--cof", cof});
  EXPECT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, isobarRows);
  const Outcome b = props({"--sat-T", "2.2:5.1:0.1", "--vapour", "--format", "csv", "--cof", cof});
  EXPECT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(b.out, saturationRows);
  EXPECT_EQ(std::count(b.out.begin(), b.out.end(), '\n'), 31);
}

TEST(HeliumProps, FailedStatesAreRowsWithTheirError) {
  const Model m = model();
  struct Case {
    std::vector<std::string> args;
    Result<State> api;
    std::string inputs;  // the csv columns the row still shows
  };
  const std::vector<Case> cases{
      {{"-p", "150", "-T", "300"}, fromPressureTemperature(m, 150, 300), "150,300,"},
      {{"-p", "0.1", "-T", "1"}, fromPressureTemperature(m, 0.1, 1), "0.1,1,"},
      {{"-p", "100", "-T", "3"}, fromPressureTemperature(m, 100, 3), "100,3,"},
      {{"-d", "150", "-T", "300"}, fromDensityTemperature(m, 150, 300), ",300,150"},
      {{"-d", "-1", "-T", "4"}, fromDensityTemperature(m, -1, 4), ",4,-1"},
      {{"--sat-T", "6", "--liquid"}, saturatedAtTemperature(m, 6, Saturated::liquid), ",6,"},
      {{"-p", "0.1", "-T", "4:300:0"}, isobar(m, 0.1, 4, 300, 0).error(), "0.1,4,"},
      {{"-p", "0.1", "-T", "2:1500:1e-300"}, isobar(m, 0.1, 2, 1500, 1e-300).error(), "0.1,2,"},
  };
  for (const Case& k : cases) {
    ASSERT_FALSE(k.api);
    SCOPED_TRACE(k.api.error().message);
    auto args = k.args;
    args.insert(args.end(), {"--format", "csv", "--cof", cof});
    const Outcome r = props(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, metricCsvHeader + k.inputs +
                         std::string(12 - std::count(k.inputs.begin(), k.inputs.end(), ','), ',') +
                         "," + k.api.error().message + "\n");
  }
  // In a table the row keeps the console's field widths; in json it names the error.
  const Outcome table = props({"-d", "150", "-T", "300", "--cof", cof});
  const std::string lastLine = table.out.substr(table.out.rfind('\n', table.out.size() - 2) + 1);
  EXPECT_EQ(lastLine, "******* 300.00150.000" + std::string(57, '*') +
                          "  error: " + fromDensityTemperature(m, 150, 300).error().message + "\n");
  const Outcome json = props({"-d", "150", "-T", "300", "--format", "json", "--cof", cof});
  EXPECT_EQ(json.out, "{\"T (K)\":300,\"DEN (mol/L)\":150,\"error\":\"" +
                          fromDensityTemperature(m, 150, 300).error().message + "\"}\n");
}

TEST(HeliumProps, TwoPhaseInputsAreMixtureRows) {
  const Outcome r = props({"-d", "10", "-T", "4", "--format", "csv", "--cof", cof});
  EXPECT_EQ(r.status, 0) << r.err;
  const Result<State> s = fromDensityTemperature(model(), 10, 4);
  ASSERT_TRUE(s);
  // The lever rule's columns; the ones not given for a mixture are empty.
  EXPECT_EQ(r.out, metricCsvHeader + cli::shortestText(s->pressureMPa) + ",4,10," +
                       cli::shortestText(s->internalEnergyJPerMol) + "," +
                       cli::shortestText(s->enthalpyJPerMol) + "," +
                       cli::shortestText(s->entropyJPerMolK) + ",,,,,,,mixture,\n");
}

TEST(HeliumProps, BatchKeepsEveryRowInOrder) {
  const Model m = model();
  const std::string input =
      "0.1 300\n"
      "abc 4\n"
      "0.1,4\n"
      "\n"
      "200 300\n"
      "1e999 4\n"
      "0.1 4 5\n"
      " 0.5 ,\t10\r\n" +
      std::string(5000, '1') + "\n" + "2 20";  // no line end on the last line
  const std::string header = metricCsvHeader;
  const std::string expected =
      header + csvRow(fromPressureTemperature(m, 0.1, 300).value(), Units::metric) +
      ",4,,,,,,,,,,,,'abc' is not a number\n" +
      csvRow(fromPressureTemperature(m, 0.1, 4).value(), Units::metric) +
      ",,,,,,,,,,,,,\"expected 2 numbers, found 0 values\"\n" + "200,300,,,,,,,,,,,," +
      fromPressureTemperature(m, 200, 300).error().message + "\n" +
      ",4,,,,,,,,,,,,'1e999' is not a number\n" +
      "0.1,4,,,,,,,,,,,,\"expected 2 numbers, found 3 values\"\n" +
      csvRow(fromPressureTemperature(m, 0.5, 10).value(), Units::metric) +
      ",,,,,,,,,,,,,line longer than 4096 characters\n" +
      csvRow(fromPressureTemperature(m, 2, 20).value(), Units::metric);
  const Outcome r = props({"--batch", "--format", "csv", "--cof", cof}, input);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, expected);

  // Named columns, every row computed: status 0.
  const Outcome dt =
      props({"--batch", "--in", "T,d", "--format", "json", "--units", "si", "--cof", cof},
            "6 20\n300,0.5\n");
  EXPECT_EQ(dt.status, 0) << dt.err;
  EXPECT_EQ(dt.out, jsonObject(fromDensityTemperature(m, 20, 6).value()) +
                        jsonObject(fromDensityTemperature(m, 0.5, 300).value()));
}

TEST(HeliumProps, UsageErrorsExitTwoWithOneLine) {
  const std::vector<std::vector<std::string>> cases{
      {},
      {"-p", "abc", "-T", "3"},
      {"-p", "1e999", "-T", "300"},
      {"-p", "1", "-T", "3x"},
      {"-p", "nan", "-T", "300"},
      {"-p", "inf", "-T", "300"},
      {"-p", " 1", "-T", "300"},
      {"-p", "1", "-d", "2", "-T", "3"},
      {"-p", "1"},
      {"-p", "1", "-p", "2", "-T", "3"},
      {"--sat-T", "4.2"},
      {"--sat-T", "4.2", "--liquid", "--vapour"},
      {"--sat-T", "4.2", "--sat-p", "0.1", "--liquid"},
      {"--sat-p", "0.05:0.1:0.01", "--liquid"},
      {"--liquid", "-p", "1", "-T", "300"},
      {"--units", "furlong", "-p", "1", "-T", "300"},
      {"--format", "xml", "-p", "1", "-T", "300"},
      {"--bogus"},
      {"-x"},
      {"-p"},
      {"--cof"},
      {"--batch", "-p", "1"},
      {"--in", "p,T", "-p", "1", "-T", "300"},
      {"--batch", "--in", "p,p"},
      {"--batch", "--in", "p"},
      {"--batch", "--in", "p,x"},
      {"-p", "1", "-T", "4:5"},
      {"-p", "1", "-T", "4:5:1:2"},
      {"-p", "1", "-T", "4::1"},
      {"-d", "1", "-T", "4:5:1"},
      {"-p", "1", "-T", "300", "extra"},
  };
  for (const auto& args : cases) {
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    SCOPED_TRACE(joined);
    const Outcome r = props(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("helium-props: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
  }
}

TEST(HeliumProps, CoefficientFileSearchAndFailure) {
  const Outcome missing = props({"--cof", "/nonexistent/HELIUM.COF", "-p", "0.1", "-T", "300"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1) << missing.err;
  EXPECT_NE(missing.err.find("/nonexistent/HELIUM.COF"), std::string::npos);

  // Without --cof, HELIUM.COF in the current directory.
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(std::string(HELIUM_SOURCE_DIR) + "/data");
  const Outcome local = props({"-p", "0.1", "-T", "300", "--format", "csv"});
  std::filesystem::current_path(here);
  EXPECT_EQ(local.status, 0) << local.err;
  EXPECT_EQ(local.out, metricCsvHeader + csvRow(fromPressureTemperature(model(), 0.1, 300).value(),
                                                Units::metric));
}

// --cof, then HELIUM_COF, then ./HELIUM.COF: run where ./HELIUM.COF exists, with HELIUM_COF
// naming the ideal-gas fixture or a missing file.
TEST(HeliumProps, CoefficientFileRanking) {
  const std::string idealGas = std::string(HELIUM_TEST_DATA_DIR) + "/ideal-gas.cof";
  const std::string shippedRow =
      csvRow(fromPressureTemperature(model(), 0.1, 300).value(), Units::metric);
  const std::string idealGasRow = csvRow(
      fromPressureTemperature(Model::fromFile(idealGas).value(), 0.1, 300).value(), Units::metric);
  ASSERT_NE(shippedRow, idealGasRow);
  struct Case {
    const char* variable;  // nullptr: unset
    bool withCof;
    int status;
    std::string row;  // for status 0; else a part of the message
  };
  const Case cases[] = {
      {idealGas.c_str(), false, 0, idealGasRow},              // HELIUM_COF before ./HELIUM.COF
      {"", false, 0, shippedRow},                             // empty is unset: ./HELIUM.COF
      {"/nonexistent/HELIUM.COF", false, 2, "HELIUM_COF: "},  // no falling back to ./HELIUM.COF
      {"/nonexistent/HELIUM.COF", true, 0, shippedRow},       // --cof before HELIUM_COF
  };
  std::optional<std::string> saved;
  if (const char* value = std::getenv("HELIUM_COF")) saved = value;
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(std::string(HELIUM_SOURCE_DIR) + "/data");
  for (const Case& c : cases) {
    ::setenv("HELIUM_COF", c.variable, 1);
    std::vector<std::string> args{"-p", "0.1", "-T", "300", "--format", "csv"};
    if (c.withCof) args.insert(args.end(), {"--cof", cof});
    const Outcome r = props(args);
    EXPECT_EQ(r.status, c.status) << c.variable << ": " << r.err;
    if (c.status == 0) {
      EXPECT_EQ(r.out, metricCsvHeader + c.row) << c.variable;
    } else {
      EXPECT_NE(r.err.find(c.row), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(c.variable), std::string::npos) << r.err;
    }
  }
  std::filesystem::current_path(here);
  if (saved) {
    ::setenv("HELIUM_COF", saved->c_str(), 1);
  } else {
    ::unsetenv("HELIUM_COF");
  }
}

TEST(HeliumProps, HelpAndVersion) {
  const Outcome help = props({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: helium-props", 0), 0u);
  EXPECT_NE(help.out.find("--sat-T"), std::string::npos);
  const Outcome version = props({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("helium-props ") + versionString() + "\n");
}

}  // namespace
}  // namespace helium
