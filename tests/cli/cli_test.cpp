// helium-props run in process on a table of invocations: every output format and unit
// system, tables, batches with bad rows, every error kind and the usage errors. Expected rows
// are built here from the API's values with the conversions written out again.

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "cli/output.hpp"
#include "cli/props.hpp"
#include "helium/properties.hpp"
#include "support/text_checks.hpp"

namespace helium {
namespace {

// The coefficient file under the source tree, whose directory the build passes in as a macro. It
// is wrapped in a std::string so that the + joins text at run time. Most cases hand it over with
// --cof, which ranks before HELIUM_COF and the current directory, so their rows do not depend on
// where the tests are started.
const std::string cof = std::string(HELIUM_SOURCE_DIR) + "/data/HELIUM.COF";

// What one run leaves behind. The tests tell three exit states apart: 0 when every row was
// computed, 1 when a state failed and 2 for a usage error or a coefficient file that cannot be
// read. The two streams are kept apart because a failed state belongs in a row on out, with err
// empty, while a usage error leaves out empty.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// helium-props on the coefficient file's model (the tests' own, model()) unless a case names
// one: the default, the reference model, has a test of its own.
Outcome props(std::vector<std::string> args, const std::string& input = "") {
  // The search compares whole arguments, so a case that picks its own model gives "--model" and
  // the name as two arguments.
  if (std::find(args.begin(), args.end(), "--model") == args.end()) {
    // The model goes in front, not at the end: cases such as {"-p"} and {"--cof"} test an option
    // whose value is absent, and anything appended after them would be taken for that value.
    args.insert(args.begin(), {"--model", "file"});
  }
  // The program's name is put in last so that it lands at index 0, ahead of the model arguments,
  // where argv[0] is expected.
  args.insert(args.begin(), "helium-props");
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so args must not grow or be reordered from here
  // until runProps has returned. It is this function's own copy, so the caller's arguments stay as
  // they were even if the parser writes through argv.
  for (std::string& a : args) argv.push_back(a.data());
  // argv ends with a null pointer as it does in main, and the count passed on is args.size(),
  // which leaves that entry out.
  argv.push_back(nullptr);
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = cli::runProps(static_cast<int>(args.size()), argv.data(), in, out, err);
  return {status, out.str(), err.str()};
}

// Reads the coefficient file anew on each call, which is why the tests keep the result in a local.
// It is the same file the runs get through --cof, and that lets expected and printed rows be
// compared as exact text.
Model model() {
  return Model::fromFile(cof).value();
}

// The shortest text that reads back as the same double, so 0.1 gives "0.1" and no digits are lost.
// A double needs at most 24 characters in this form, so the buffer always suffices and the error
// code is not looked at. to_chars writes no terminating null, hence the string is cut at the
// returned pointer. NaN would come out as "nan", so the row builders test for it first.
std::string num(double x) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, x).ptr);
}

// Reads the number at the start of the text and ignores what follows it. Text that starts with no
// number, a leading blank or plus sign included, leaves the result at 0.0, so callers pass fields
// that are known to hold a number or test for an empty one before.
double parsed(const std::string& text) {
  double x = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), x);
  return x;
}

// The three whole unit systems, as the tests' own short names for present::UnitSystem. Units
// chosen one by one, such as "metric,p=bar", have no value here; the tests for those work on the
// option's text.
enum class Units { metric, engineering, si };

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// one is added. The si case leaves the switch for the final return, which gives the function a
// value on every path.
present::UnitSystem systemOf(Units u) {
  switch (u) {
    case Units::metric:
      return present::UnitSystem::metric;
    case Units::engineering:
      return present::UnitSystem::engineering;
    case Units::si:
      break;
  }
  return present::UnitSystem::si;
}

// The columns as helium-props converts them; ColumnsOf below holds them to the units' own
// definitions.
present::Values converted(const State& s, Units u) {
  return present::valuesOf(s, systemOf(u));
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
  // A warm gas, a cold dense state and a saturated vapour. In Fahrenheit they are 80.33, -452.47
  // and -454.27 degrees (300 * 1.8 - 459.67 and so on), so the offset of the scale is checked on
  // both sides of zero.
  const State states[] = {fromPressureTemperature(m, 0.1, 300.0).value(),
                          fromPressureTemperature(m, 10.0, 4.0).value(),
                          saturatedAtTemperature(m, 3.0, Saturated::vapour).value()};
  for (const State& s : states) {
    // One mole is 0.0040026 / 0.45359237 = 0.008824 lb.
    const double poundsPerMole = molarMass / kilogramsPerPound;
    // From J/mol to BTU/lb: dividing by the joules in a BTU and by the pounds in a mole gives a
    // factor of about 0.1075, or 9.304 J/mol to one BTU/lb. The per-degree factor after it is
    // smaller by 5/9, because a Fahrenheit degree is that part of a kelvin.
    const double btuPerPoundPerJoulePerMole = 1.0 / joulesPerBtu / poundsPerMole;
    const double btuPerPoundRankinePerJoulePerMoleKelvin =
        btuPerPoundPerJoulePerMole * kelvinPerRankine;
    // The entries stand in the order of present::columns, since the loop below pairs them by
    // index. Density goes from mol/L to mol/m3, then kg/m3 and lb/m3, and the three factors of
    // metres per foot bring it to lb/ft3. Viscosity is shown in units of 1e-5 lb/(ft s), hence the
    // factor 1e5 at its end.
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
    // The metric columns are the library's own numbers except for two: viscosity goes from Pa s to
    // uPa s and conductivity from W/(m K) to mW/(m K).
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
    // SI columns count by mass where the library counts by mole: density is multiplied by the
    // molar mass and the caloric values are divided by it. As the molar mass is in kg/mol here,
    // the results are kg/m3 and J/kg without a further power of ten.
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
    // The struct holds a reference to each array above, so it is valid just as long as they are,
    // within one turn of the loop over the states.
    const struct {
      Units units;
      const std::array<double, 12>& expected;
    } systems[] = {{Units::metric, metric}, {Units::engineering, engineering}, {Units::si, si}};
    for (const auto& system : systems) {
      const present::Values columns = converted(s, system.units);
      for (std::size_t i = 0; i < system.expected.size(); ++i) {
        // The tolerance is relative to the expected value. EXPECT_NEAR fails on NaN, so this also
        // requires each of the first twelve columns to be given for all three states.
        EXPECT_NEAR(columns[i], system.expected[i], 2e-6 * std::abs(system.expected[i]))
            << "column " << present::columns[i].name << ", units " << static_cast<int>(system.units)
            << ", T = " << s.temperatureK;
      }
    }
    // The derived columns after the console's: Q, Z, JT, KT, BETA, ALPHA, PR, LATENT, SIGMA.
    const std::array<double, 9> derivedSi{s.quality,
                                          s.compressibilityFactor,
                                          s.jouleThomsonKPerMPa * 1e-6,
                                          s.isothermalCompressibilityPerMPa * 1e-6,
                                          s.volumeExpansivityPerK,
                                          s.thermalDiffusivityM2PerS,
                                          s.prandtlNumber,
                                          s.latentHeatJPerMol / molarMass,
                                          s.surfaceTensionNPerM};
    // About 145.04 psi to the megapascal. A quantity per MPa becomes one per psi by division with
    // it.
    const double psiPerMPa = 1e6 / pascalPerPsi;
    // A pound-force is a psi on a square inch.
    const double newtonsPerPoundForce = pascalPerPsi * 0.0254 * 0.0254;
    // The same nine quantities in the same order as derivedSi. The Joule-Thomson coefficient takes
    // both kinds of factor: kelvins become Fahrenheit degrees by dividing by 5/9, and the pressure
    // below the line turns from MPa to psi by dividing by 145.04. Expansivity is per degree, so it
    // is multiplied by 5/9 instead.
    const std::array<double, 9> derivedEngineering{
        s.quality,
        s.compressibilityFactor,
        s.jouleThomsonKPerMPa / kelvinPerRankine / psiPerMPa,
        s.isothermalCompressibilityPerMPa / psiPerMPa,
        s.volumeExpansivityPerK * kelvinPerRankine,
        s.thermalDiffusivityM2PerS / (metresPerFoot * metresPerFoot),
        s.prandtlNumber,
        s.latentHeatJPerMol * btuPerPoundPerJoulePerMole,
        s.surfaceTensionNPerM * metresPerFoot / newtonsPerPoundForce};
    const present::Values siColumns = converted(s, Units::si);
    const present::Values engineeringColumns = converted(s, Units::engineering);
    for (std::size_t i = 0; i < derivedSi.size(); ++i) {
      // The derived columns follow the twelve of the console's table, so index i stands for column
      // 12 + i, which runs from 12 (Q) to 20 (SIGMA).
      const std::size_t column = 12 + i;
      // A value the state does not have must be empty in both unit systems. The turn ends here
      // because EXPECT_NEAR would fail on the NaN that is right in this case.
      if (std::isnan(derivedSi[i])) {
        EXPECT_TRUE(std::isnan(siColumns[column]) && std::isnan(engineeringColumns[column]))
            << present::columns[column].name;
        continue;
      }
      // The SI columns differ from the library's values by powers of ten and the molar mass at
      // most, so they are held to rounding error. The engineering columns below get the wider
      // tolerance of the single-precision factors.
      EXPECT_NEAR(siColumns[column], derivedSi[i], 1e-12 * std::abs(derivedSi[i]))
          << present::columns[column].name;
      EXPECT_NEAR(engineeringColumns[column], derivedEngineering[i],
                  2e-6 * std::abs(derivedEngineering[i]))
          << present::columns[column].name;
    }
  }
}

// Headings are written out in full and not put together from present::columns, so a changed name,
// unit or order of columns shows up as a failed test. Twenty-four columns are followed by phase
// and error, which makes 26 fields a row.
const std::string metricCsvHeader =
    "P (MPa),T (K),DEN (mol/L),E (J/mol),H (J/mol),S (J/(mol K)),CV (J/(mol K)),"
    "CP (J/(mol K)),SOUND (m/s),VISC (uPa s),COND (mW/(m K)),DIEL (-),Q (-),Z (-),JT (K/MPa),"
    "KT (1/MPa),BETA (1/K),ALPHA (m2/s),PR (-),LATENT (J/mol),SIGMA (N/m),SFRAC (-),U2 (m/s),"
    "CSAT (J/(mol K)),phase,error\n";
// The json keys with their units, in the order of the columns: jsonObject takes the value for a
// key by its index.
const std::array<const char*, 24> siKeys{
    "P (Pa)",         "T (K)",         "DEN (kg/m3)",   "E (J/kg)",       "H (J/kg)",
    "S (J/(kg K))",   "CV (J/(kg K))", "CP (J/(kg K))", "SOUND (m/s)",    "VISC (Pa s)",
    "COND (W/(m K))", "DIEL (-)",      "Q (-)",         "Z (-)",          "JT (K/Pa)",
    "KT (1/Pa)",      "BETA (1/K)",    "ALPHA (m2/s)",  "PR (-)",         "LATENT (J/kg)",
    "SIGMA (N/m)",    "SFRAC (-)",     "U2 (m/s)",      "CSAT (J/(kg K))"};
// Kept apart from the header that ends with it, and defined ahead of it: objects at namespace
// scope in one source file are initialised in the order of their definitions, so the header would
// otherwise be joined with a string not yet built.
const std::string engineeringDerivedHeadings =
    "Q (-),Z (-),JT (F/psi),KT (1/psi),BETA (1/F),ALPHA (ft2/s),PR (-),LATENT (BTU/lb),SIGMA "
    "(lbf/ft),SFRAC (-),U2 (ft/s),CSAT (BTU/(lb F)),";
const std::string engineeringCsvHeader =
    "P (psia),T (F),DEN (lb/ft3),E (BTU/lb),H (BTU/lb),S (BTU/(lb F)),CV (BTU/(lb F)),"
    "CP (BTU/(lb F)),SOUND (ft/s),VISC (1e-5 lb/(ft s)),COND (BTU/(ft hr F)),DIEL (-)," +
    engineeringDerivedHeadings + "phase,error\n";
// The last twelve SI headings. The one test that needs an SI csv header writes out the first
// twelve itself and adds these.
const std::string siDerivedHeadings =
    "Q (-),Z (-),JT (K/Pa),KT (1/Pa),BETA (1/K),ALPHA (m2/s),PR (-),LATENT (J/kg),SIGMA (N/m),"
    "SFRAC (-),U2 (m/s),CSAT (J/(kg K)),";

// A failed csv row: the inputs' fields as given, the other columns empty, then the error.
std::string failedCsv(const std::string& inputs, const std::string& message) {
  // Commas in the inputs count the columns already closed. For "150,300," that is 2, so 22 more
  // complete the 24 columns, and the comma before the message closes the empty phase. ",300,150"
  // also has 2: the first comma added ends the density's field. A message that contains a comma
  // has to come in already quoted.
  const auto given = static_cast<std::size_t>(std::count(inputs.begin(), inputs.end(), ','));
  return inputs + std::string(present::columnCount - given, ',') + "," + message + "\n";
}

// A good row as the program must print it: shortest numbers, an empty field for NaN, then the
// phase and a comma with nothing after it for the empty error. The columns come through
// converted(), which ColumnsOf holds to the definitions of the units.
std::string csvRow(const State& s, Units u) {
  std::string row;
  for (const double x : converted(s, u)) row += (std::isnan(x) ? "" : num(x)) + ",";
  return row + phaseName(s.phase) + ",\n";
}

// The SI row as one json object on a line of its own. Every column appears, with null where the
// state has no value, because json has no NaN. A good row has a phase and no "error" key.
std::string jsonObject(const State& s) {
  const auto values = converted(s, Units::si);
  std::string text = "{";
  for (std::size_t i = 0; i < siKeys.size(); ++i) {
    text.append("\"").append(siKeys[i]).append("\":");
    text.append(std::isnan(values[i]) ? "null" : num(values[i])).append(",");
  }
  return text + "\"phase\":\"" + phaseName(s.phase) + "\"}\n";
}

// Splits at newlines and drops them. A newline at the end of the text starts no further line, so
// the size of the result is the number of lines printed.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // A field of blanks alone, or an empty one, has no first character. Returning here keeps npos
  // out of substr, which would throw.
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// A fixed-table line cut into its twelve fields and the phase or error, each field ending where
// its heading ends; every field must start with a blank, so no two run together.
std::vector<std::string> tableFields(const std::string& heading, const std::string& line) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (std::size_t i = 0; i < 12; ++i) {
    // Headings are aligned to the right edge of their columns, so a column ends at the first blank
    // after its name. With the heading "   P    T " the first field runs from 0 to 4 and the
    // second from 4 to 9. It takes names without blanks inside them, and the units line is cut at
    // the same places because the caller passes the names line as heading.
    const std::size_t end = heading.find(' ', heading.find_first_not_of(' ', from));
    EXPECT_LT(from, line.size());
    EXPECT_EQ(line[from], ' ') << "field " << i << " of '" << line << "'";
    fields.push_back(trimmed(std::string_view(line).substr(from, end - from)));
    from = end;
  }
  // All that is left of the line is one field, since a phase such as "saturated liquid" or an
  // error message has blanks of its own.
  fields.push_back(trimmed(std::string_view(line).substr(from)));
  return fields;
}

// Whole outputs are compared, heading included, so the expected states must come from the very
// same doubles the program computes with. That is why inputs in other units go through the
// library's conversion functions and not through factors written out here.
TEST(HeliumProps, OneStateInEachFormatAndUnitSystem) {
  const Model m = model();
  const State b = fromPressureDensity(m, 1.0, 10.0).value();
  const State c = saturatedAtTemperature(m, 4.2, Saturated::liquid).value();
  // Inputs in the output's units: 14.5 psia (a saturation entry's, taken with the double-precision
  // factor as the console takes it); 9 lb/ft3 and -454.27 F; 144.0936 kg/m3.
  const State d =
      saturatedAtPressure(m, units::megapascalFromPsia(14.5), Saturated::vapour).value();
  // -454.27 F is (-454.27 + 459.67) * 5 / 9 = 3.0 K.
  const State e = fromDensityTemperature(m, units::molPerLiterFromPoundPerCubicFoot(9.0),
                                         units::kelvinFromFahrenheit(-454.27))
                      .value();
  // 144.0936 kg/m3 over 4.0026 g/mol is 36 mol/L.
  const State f = fromDensityTemperature(m, 144.0936 / 4.0026, 3.0).value();
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  // Between them the cases give inputs in either order, take all three unit systems, and write
  // option values both as a separate argument and after an equals sign.
  const std::vector<Case> cases{
      {{"-p", "1", "-d", "10", "--format", "csv"}, metricCsvHeader + csvRow(b, Units::metric)},
      {{"--sat-T", "4.2", "--liquid", "--units", "si", "--format", "json"}, jsonObject(c)},
      {{"--sat-p", "14.5", "--vapour", "--units=engineering", "--format=csv"},
       engineeringCsvHeader + csvRow(d, Units::engineering)},
      {{"-d", "9", "-T", "-454.27", "--units", "engineering", "--format", "csv"},
       engineeringCsvHeader + csvRow(e, Units::engineering)},
      {{"-d", "144.0936", "-T", "3", "--units", "si", "--format", "csv"},
       "P (Pa),T (K),DEN (kg/m3),E (J/kg),H (J/kg),S (J/(kg K)),CV (J/(kg K)),CP (J/(kg K)),"
       "SOUND (m/s),VISC (Pa s),COND (W/(m K)),DIEL (-)," +
           siDerivedHeadings + "phase,error\n" + csvRow(f, Units::si)},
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
    EXPECT_EQ(r.out, k.expected);
  }
}

// The fixed table in every unit system and with chosen units: each row holds the csv row's
// console columns to six digits, in fields that stand apart (an engineering isobar once ran
// "14.7-450.00" together), the columns a mixture or a failed row lacks left blank.
TEST(HeliumProps, TableRowsAreTheCsvRowsInSeparateFields) {
  // The requests cover single states, isobars, an isotherm, mixtures and failures. -460 F lies
  // below absolute zero, -459.67 F, and 150 mol/L at 300 K is a refused density. For that reason
  // the test compares the status of the two runs and does not ask for 0.
  const std::vector<std::vector<std::string>> requests{
      {"-p", "0.1", "-T", "300"},
      {"-p", "14.7", "-T", "-450:80:18", "--units", "engineering"},
      {"-T", "4", "--quality", "0.5", "--units", "engineering"},
      {"-p", "0.1", "-x", "0.25"},
      {"-T", "10", "-p", "1e4:1e7:9e5", "--units", "si"},
      {"-p", "1", "-T", "-271:30:7", "--units", "metric,p=bar,T=degC,h=kJ/kg,s=kJ/(kg K)"},
      {"-p", "14.7", "-T", "-460:-400:20", "--units", "engineering,p=psi,d=kg/m3"},
      {"-d", "150", "-T", "300"},
  };
  for (const auto& request : requests) {
    std::string joined;
    for (const auto& a : request) joined += a + " ";
    SCOPED_TRACE(joined);
    auto args = request;
    args.insert(args.end(), {"--cof", cof});
    // The table run comes first, while the arguments still name no format: the fixed table is the
    // default. The same arguments with --format csv added then give the numbers to compare with.
    const Outcome table = props(args);
    args.insert(args.end(), {"--format", "csv"});
    const Outcome csv = props(args);
    EXPECT_EQ(table.status, csv.status) << table.err;
    EXPECT_EQ(table.out.find('*'), std::string::npos) << table.out;
    const auto tableLines = linesOf(table.out);
    const auto csvLines = linesOf(csv.out);
    // The table prints names and units on two lines where csv has one heading, so it is one line
    // longer, and csv line n corresponds to table line n + 1.
    ASSERT_EQ(tableLines.size(), csvLines.size() + 1) << table.out;
    // The headings and their units, each in its field.
    const auto headings = testing::csvFields(csvLines[0]).value();
    const auto names = tableFields(tableLines[0], tableLines[0]);
    const auto units = tableFields(tableLines[0], tableLines[1]);
    for (std::size_t i = 0; i < 12; ++i) {
      // Joining the two table lines gives back the csv heading, as in "P" and "MPa" for "P (MPa)".
      EXPECT_EQ(headings[i], names[i] + " (" + units[i] + ")");
    }
    EXPECT_EQ(names[12], "PHASE");
    for (std::size_t row = 1; row < csvLines.size(); ++row) {
      const auto expected = testing::csvFields(csvLines[row]).value();
      const auto shown = tableFields(tableLines[0], tableLines[row + 1]);
      for (std::size_t i = 0; i < 12; ++i) {
        // A column the state lacks must be blank in the table as well. parsed() would turn both
        // empty texts into 0.0, so they are compared as text.
        if (expected[i].empty()) {
          EXPECT_EQ(shown[i], "") << "column " << i << " of row " << row;
          continue;
        }
        const double x = parsed(expected[i]);
        // Six digits leave a rounding error of at most half a unit in the sixth. That is largest
        // in proportion for a number such as 1.00000, where it is 5e-6 of the value.
        EXPECT_NEAR(parsed(shown[i]), x, 5e-6 * std::abs(x)) << "column " << i << " of row " << row;
      }
      // In csv the phase and the error are the last two fields. The table has one place for both:
      // the error if there is one, else the phase, which for a mixture carries the quality behind
      // it.
      const std::string& phase = expected[expected.size() - 2];
      const std::string& error = expected.back();
      if (!error.empty()) {
        EXPECT_EQ(shown[12], "error: " + error);
      } else if (phase == "mixture") {
        // This check has to stop the test when it fails: "mixture x=" is ten characters long, and
        // the next line reads the quality from the tenth on. Field 12 of the csv row is the Q
        // column.
        ASSERT_EQ(shown[12].rfind("mixture x=", 0), 0u) << shown[12];
        EXPECT_NEAR(parsed(shown[12].substr(10)), parsed(expected[12]), 5e-6);
      } else {
        EXPECT_EQ(shown[12], phase);
      }
    }
  }
}

TEST(HeliumProps, TablesGiveTheApiRows) {
  const Model m = model();
  std::string isobarRows = metricCsvHeader;
  // At 0.1 MPa this isobar crosses the saturation curve a little above 4 K, so the rows include
  // the two saturated ones the library puts in at the crossing.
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
  // From 2.2 to 5.1 K in steps of 0.1 there are 29 steps and thus 30 rows, which with the heading
  // makes 31 lines. The count shows that the last temperature is there, although 0.1 is not exact
  // in binary.
  EXPECT_EQ(std::count(b.out.begin(), b.out.end(), '\n'), 31);
}

TEST(HeliumProps, FailedStatesAreRowsWithTheirError) {
  const Model m = model();
  // The library's own failure is kept beside the arguments, so the expected message is the one it
  // gives and the test holds no copy of the wording.
  struct Case {
    std::vector<std::string> args;
    Result<State> api;
    std::string inputs;  // the csv columns the row still shows
  };
  // The fields in the third member stand in the order of the columns P, T, DEN and not in that of
  // the options, so "-d -1 -T 4" is shown as ",4,-1". The last two cases are tables refused as a
  // whole, for a step of 0 and for one far too small; they give a single row with the table's
  // first temperature.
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
    // A case that unexpectedly succeeds ends the test here, before error() is asked of a result
    // that has none.
    ASSERT_FALSE(k.api);
    SCOPED_TRACE(k.api.error().message);
    auto args = k.args;
    args.insert(args.end(), {"--format", "csv", "--cof", cof});
    const Outcome r = props(args);
    // A state that cannot be computed is a result and not a usage error: status 1, the message in
    // its row and nothing on the error stream.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, metricCsvHeader + failedCsv(k.inputs, k.api.error().message));
  }
  // In json the row names the error (the table's failed rows: TableRowsAreTheCsvRows...).
  const Outcome json = props({"-d", "150", "-T", "300", "--format", "json", "--cof", cof});
  // A failed json object holds the inputs and the error alone. It leaves the other columns out,
  // where a good row shows null, and has no phase.
  EXPECT_EQ(json.out, "{\"T (K)\":300,\"DEN (mol/L)\":150,\"error\":\"" +
                          fromDensityTemperature(m, 150, 300).error().message + "\"}\n");
}

TEST(HeliumProps, TwoPhaseInputsAreMixtureRows) {
  const Model m = model();
  const State dt = fromDensityTemperature(m, 10, 4).value();
  const State px = fromPressureQuality(m, 0.1, 0.25).value();
  // Both states must really lie between liquid and vapour. If either did not, the empty columns
  // expected below would be the wrong thing to test.
  ASSERT_EQ(dt.phase, Phase::mixture);
  ASSERT_EQ(px.phase, Phase::mixture);
  // The lever rule's columns, the quality, the latent heat and the surface tension (the saturated
  // liquid's at the mixture's temperature); the columns not given for a mixture are empty.
  EXPECT_EQ(dt.surfaceTensionNPerM,
            saturatedAtTemperature(m, dt.temperatureK, Saturated::liquid)->surfaceTensionNPerM);
  // The expected row has the temperature and density written in as "4" and "10", so this makes
  // sure first that the state reports the temperature just as it was given.
  EXPECT_EQ(present::numberText(dt.temperatureK), "4");
  // Built field by field instead of with csvRow, to fix which columns a mixture leaves empty.
  // After S come seven commas, one to end it and six for CV to DIEL. After Z come six, which leave
  // JT to PR empty, and after SIGMA four, which leave SFRAC, U2 and CSAT empty.
  const std::string expected = present::numberText(dt.pressureMPa) + ",4,10," +
                               present::numberText(dt.internalEnergyJPerMol) + "," +
                               present::numberText(dt.enthalpyJPerMol) + "," +
                               present::numberText(dt.entropyJPerMolK) + ",,,,,,," +
                               present::numberText(dt.quality) + "," +
                               present::numberText(dt.compressibilityFactor) + ",,,,,," +
                               present::numberText(dt.latentHeatJPerMol) + "," +
                               present::numberText(dt.surfaceTensionNPerM) + ",,,,mixture,\n";
  const Outcome r = props({"-d", "10", "-T", "4", "--format", "csv", "--cof", cof});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, metricCsvHeader + expected);

  // Quality and pressure are given in this order here and the other way round in the json run
  // below.
  const Outcome quality = props({"-x", "0.25", "-p", "0.1", "--format", "csv", "--cof", cof});
  EXPECT_EQ(quality.status, 0) << quality.err;
  EXPECT_EQ(quality.out, metricCsvHeader + csvRow(px, Units::metric));
  EXPECT_NE(quality.out.find(",0.25,"), std::string::npos);
  const Outcome json = props({"-p", "0.1", "-x", "0.25", "--format", "json", "--cof", cof});
  EXPECT_NE(json.out.find("\"Q (-)\":0.25,"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"CP (J/(mol K))\":null,"), std::string::npos) << json.out;
}

// (p, T) states entered back through each new pair of options, with the columns as printed:
// the row is the library entry's for those inputs, at the same temperature.
TEST(HeliumProps, NewPairsGiveTheStateTheyCameFrom) {
  const Model m = model();
  // Gas, dense cold states and states near the saturation curve, at pressures from 0.01 to 50 MPa,
  // so that each pair of inputs is solved in quite different regions.
  const std::pair<double, double> pressureTemperature[] = {{0.1, 300.0}, {10.0, 4.0},   {1.0, 20.0},
                                                           {0.01, 2.5},  {50.0, 100.0}, {0.2, 5.5}};
  for (const auto& [p, t] : pressureTemperature) {
    const State s = fromPressureTemperature(m, p, t).value();
    const std::string P = present::numberText(s.pressureMPa),
                      D = present::numberText(s.densityMolPerL),
                      H = present::numberText(s.enthalpyJPerMol),
                      S = present::numberText(s.entropyJPerMolK),
                      E = present::numberText(s.internalEnergyJPerMol);
    // The texts are read back before they go to the library, so it receives the same doubles the
    // program reads from its arguments. The rows can then be compared exactly.
    const double h = parsed(H), e = parsed(E), en = parsed(S), d = parsed(D);
    struct Case {
      std::vector<std::string> args;
      Result<State> api;
    };
    // Short and long option names are mixed and the two inputs come in either order. Each of these
    // pairs must lead back to the temperature and phase it was made from.
    const Case cases[] = {
        {{"-p", P, "-H", H}, fromPressureEnthalpy(m, p, h)},
        {{"--entropy", S, "--pressure", P}, fromPressureEntropy(m, p, en)},
        {{"-p", P, "--energy", E}, fromPressureInternalEnergy(m, p, e)},
        {{"-E", E, "-d", D}, fromDensityInternalEnergy(m, d, e)},
        {{"--enthalpy", H, "-S", S}, fromEnthalpyEntropy(m, h, en)},
    };
    for (const Case& k : cases) {
      SCOPED_TRACE(k.args[0] + " " + k.args[1] + " " + k.args[2] + " " + k.args[3]);
      ASSERT_TRUE(k.api) << k.api.error().message;
      auto args = k.args;
      args.insert(args.end(), {"--format", "csv", "--cof", cof});
      const Outcome r = props(args);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, metricCsvHeader + csvRow(*k.api, Units::metric));
      EXPECT_NEAR(k.api->temperatureK, t, 1e-9 * t);
      EXPECT_EQ(k.api->phase, s.phase);
    }
    // The pairs along an isotherm or isochore, whose state may be another of the line's with
    // the same inputs (the library's tests hold them to that): the library's row.
    const std::string T = present::numberText(s.temperatureK);
    const double temperature = parsed(T);
    // For these pairs the row is held to the library's answer and not to the original temperature
    // and phase, which is why the loop below has no such checks.
    const Case lineCases[] = {
        {{"-T", T, "-H", H}, fromTemperatureEnthalpy(m, temperature, h)},
        {{"-S", S, "--temperature", T}, fromTemperatureEntropy(m, temperature, en)},
        {{"-d", D, "--enthalpy", H}, fromDensityEnthalpy(m, d, h)},
        {{"--density", D, "-S", S}, fromDensityEntropy(m, d, en)},
    };
    for (const Case& k : lineCases) {
      SCOPED_TRACE(k.args[0] + " " + k.args[1] + " " + k.args[2] + " " + k.args[3]);
      ASSERT_TRUE(k.api) << k.api.error().message;
      auto args = k.args;
      args.insert(args.end(), {"--format", "csv", "--cof", cof});
      const Outcome r = props(args);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, metricCsvHeader + csvRow(*k.api, Units::metric));
    }
  }
}

// CSV rows of an output, without its heading, split at commas.
std::vector<std::vector<std::string>> csvFields(const std::string& out) {
  // Splits at every comma and knows nothing of quotes, unlike testing::csvFields, so it suits rows
  // whose messages contain no comma. The field after the last comma is added after the loop, even
  // when empty, so a good row has all 26 fields and back() is its error.
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(out);
  std::string line;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
      fields.push_back(line.substr(from, comma - from));
    fields.push_back(line.substr(from));
    rows.push_back(fields);
  }
  return rows;
}

// The phase comes right after the columns, so its index is their number. The error is the field
// after it.
constexpr std::size_t phaseField = present::columnCount;

// Without --liquid or --vapour a saturation entry or table gives both phases, the liquid's row
// first: the rows each side gives alone.
TEST(HeliumProps, SaturationWithoutASideGivesBothPhases) {
  for (const std::vector<std::string>& entry :
       {std::vector<std::string>{"--sat-T", "4.2"}, {"--sat-p", "0.05"}, {"--sat-T", "3:4:0.5"}}) {
    SCOPED_TRACE(entry[0] + " " + entry[1]);
    // Runs the entry with the side given, or with none for a null pointer, all else being equal.
    const auto run = [&](const char* side) {
      std::vector<std::string> args = entry;
      if (side != nullptr) args.push_back(side);
      args.insert(args.end(), {"--format", "csv", "--cof", cof});
      return props(args);
    };
    const Outcome both = run(nullptr), liquid = run("--liquid"), vapour = run("--vapour");
    ASSERT_EQ(both.status, 0) << both.err;
    const auto rows = csvFields(both.out), liquids = csvFields(liquid.out),
               vapours = csvFields(vapour.out);
    // Two rows for each temperature, liquid at 2i and vapour at 2i + 1. The phases thus alternate
    // along the table and do not form two blocks: 3:4:0.5 has three temperatures and gives six
    // rows.
    ASSERT_EQ(rows.size(), 2 * liquids.size());
    for (std::size_t i = 0; i < liquids.size(); ++i) {
      EXPECT_EQ(rows[2 * i], liquids[i]);
      EXPECT_EQ(rows[2 * i + 1], vapours[i]);
      EXPECT_EQ(rows[2 * i][phaseField], "saturated liquid");
      EXPECT_EQ(rows[2 * i + 1][phaseField], "saturated vapour");
    }
  }
}

TEST(HeliumProps, SaturationTemperatureIsOneNumberInTheChosenUnits) {
  const Model m = model();
  const double t = *saturationTemperature(m, 0.101325);
  const Outcome metric = props({"--sat-temperature", "0.101325", "--cof", cof});
  EXPECT_EQ(metric.status, 0) << metric.err;
  // The answer is a bare number with its unit, with no heading and no row around it.
  EXPECT_EQ(metric.out, num(t) + " K\n");
  // 14.7 psia and degrees F, through the units' own conversions.
  const present::Units engineering{present::UnitSystem::engineering, m};
  // A pressure in psia is converted with one of two factors, depending on the kind of entry. This
  // asks for the one used for saturation entries, as the program's output is compared to the last
  // digit.
  const double psia = present::toLibrary(present::Quantity::pressure, 14.7, engineering,
                                         present::PressureEntry::saturationOrTable);
  const Outcome f = props(
      {"--sat-temperature", "14.7", "--units", "engineering", "--format", "json", "--cof", cof});
  EXPECT_EQ(f.status, 0) << f.err;
  EXPECT_EQ(f.out, "{\"T (F)\": " +
                       num(present::fromLibrary(present::Quantity::temperature,
                                                *saturationTemperature(m, psia), engineering)) +
                       "}\n");
  const Outcome outside = props({"--sat-temperature", "1", "--cof", cof});
  // 1 MPa is above helium's critical pressure, so no saturation temperature exists. With no row to
  // carry the message it goes to the error stream, and out stays empty.
  EXPECT_EQ(outside.status, 1);
  EXPECT_EQ(outside.out, "");
  EXPECT_NE(outside.err.find("saturation range"), std::string::npos) << outside.err;
  EXPECT_EQ(props({"--sat-temperature", "0.1", "-T", "4"}).status, 2);
}

// --zero nbp: the boiling liquid at one atmosphere has h = s = 0; every h, e and s moves by the
// same amounts, and an input from that zero gives the state back.
TEST(HeliumProps, ZeroMovesEnthalpyAndEntropyInAndOut) {
  const auto row = [](std::vector<std::string> args) {
    args.insert(args.end(), {"--format", "csv", "--cof", cof});
    const Outcome r = props(args);
    EXPECT_EQ(r.status, 0) << r.err;
    const auto rows = csvFields(r.out);
    // With no row printed the caller still gets 26 empty fields, so the indexing below stays
    // within bounds and the test reports a failure instead of reading past the end.
    return rows.empty() ? std::vector<std::string>(phaseField + 2) : rows.front();
  };
  // Positions of E, H, S and CP among the csv columns.
  constexpr std::size_t e = 3, h = 4, s = 5, cp = 7;
  const auto boiling = row({"--sat-p", "0.101325", "--liquid", "--zero", "nbp"});
  // The point that defines the zero must give exactly 0, not a small remainder of the subtraction.
  EXPECT_EQ(parsed(boiling[h]), 0.0);
  EXPECT_EQ(parsed(boiling[s]), 0.0);
  const auto own = row({"--sat-p", "0.101325", "--liquid"});
  const auto gas = row({"-p", "1", "-T", "10"});
  const auto shifted = row({"-p", "1", "-T", "10", "--zero", "nbp"});
  // The shift is the boiling liquid's value on the model's own scale. The tolerance is taken from
  // the unshifted number, since the difference cannot be more exact than the values it is made
  // from.
  EXPECT_NEAR(parsed(shifted[h]), parsed(gas[h]) - parsed(own[h]), 1e-9 * parsed(gas[h]));
  // The energy moves by the enthalpy's shift and not by its own value at the boiling point.
  // Enthalpy is energy plus p/d, and that holds on the new scale only if both move by the same
  // amount.
  EXPECT_NEAR(parsed(shifted[e]), parsed(gas[e]) - parsed(own[h]), 1e-9 * parsed(gas[h]));
  EXPECT_NEAR(parsed(shifted[s]), parsed(gas[s]) - parsed(own[s]), 1e-9 * parsed(gas[s]));
  // A heat capacity is a derivative, so a constant added to the enthalpy must leave it unchanged,
  // to the last digit of its text.
  EXPECT_EQ(shifted[cp], gas[cp]);
  // An enthalpy typed in is counted from the chosen zero too. If it were taken on the model's own
  // scale, the state would not come back at 10 K.
  const auto back = row({"-p", "1", "-H", shifted[h], "--zero", "nbp"});
  EXPECT_NEAR(parsed(back[1]), 10.0, 1e-9);
  EXPECT_EQ(props({"--zero", "iir", "-p", "1", "-T", "10"}).status, 2);
}

// Where an isobar crosses the curve its saturated rows take no step: a failed row after them
// shows its own temperature.
TEST(HeliumProps, RowsAfterACrossingShowTheirOwnInputs) {
  const Outcome r = props({"-p", "0.1", "-T", "4:1604:400", "--format", "csv", "--cof", cof});
  EXPECT_EQ(r.status, 1);
  const auto rows = csvFields(r.out);
  // Five temperatures, 4, 404, 804, 1204 and 1604 K, and two saturated rows after the first make
  // seven. The last has index 6 but is only the fourth step: counted by its index its temperature
  // would read 4 + 6 * 400 = 2404.
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[1][phaseField], "saturated liquid");
  EXPECT_EQ(rows[2][phaseField], "saturated vapour");
  EXPECT_EQ(rows[6][1], "1604");
  EXPECT_NE(rows[6].back(), "");
}

TEST(HeliumProps, BatchTakesEveryPairEitherWayRound) {
  const Model m = model();
  const State s = fromPressureTemperature(m, 1.0, 20.0).value();
  // Full-precision texts of one state's properties, so that each line below carries exactly the
  // doubles given to the library call beside it.
  const std::string P = num(s.pressureMPa), T = num(s.temperatureK), D = num(s.densityMolPerL),
                    H = num(s.enthalpyJPerMol), S = num(s.entropyJPerMolK),
                    E = num(s.internalEnergyJPerMol);
  const double p = s.pressureMPa, t = s.temperatureK, d = s.densityMolPerL, h = s.enthalpyJPerMol,
               en = s.entropyJPerMolK, e = s.internalEnergyJPerMol;
  struct Case {
    std::string in, line;
    Result<State> api;
  };
  // --in names the numbers of a line in their order. The pairs that appear both ways round, such
  // as "p,h" and "h,p", must give the same row, as the library call is the same.
  const Case cases[] = {
      {"p,h", P + " " + H, fromPressureEnthalpy(m, p, h)},
      {"h,p", H + " " + P, fromPressureEnthalpy(m, p, h)},
      {"s,p", S + " " + P, fromPressureEntropy(m, p, en)},
      {"h,s", H + " " + S, fromEnthalpyEntropy(m, h, en)},
      {"s,h", S + " " + H, fromEnthalpyEntropy(m, h, en)},
      {"d,e", D + " " + E, fromDensityInternalEnergy(m, d, e)},
      {"e,d", E + " " + D, fromDensityInternalEnergy(m, d, e)},
      {"e,p", E + " " + P, fromPressureInternalEnergy(m, p, e)},
      {"x,p", "0.3 0.1", fromPressureQuality(m, 0.1, 0.3)},
      {"T,x", "4 1", fromTemperatureQuality(m, 4, 1)},
      {"x,T", "0 3", fromTemperatureQuality(m, 3, 0)},
      {"T,p", T + " " + P, fromPressureTemperature(m, p, t)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.in);
    ASSERT_TRUE(k.api) << k.api.error().message;
    // The line is passed without a newline, so each case also reads a last line that has no end.
    const Outcome r = props({"--batch", "--in", k.in, "--format", "csv", "--cof", cof}, k.line);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, metricCsvHeader + csvRow(*k.api, Units::metric));
  }
  // A failed row of a new pair shows its inputs in their columns.
  const Outcome bad = props({"--batch", "--in", "x,p", "--format", "csv", "--cof", cof}, "2 0.1");
  // A quality of 2 is outside 0 to 1. Pressure is column 0 and quality column 12, so twelve commas
  // lie between the two inputs in the failed row, although the line gave the quality first.
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, metricCsvHeader + failedCsv("0.1,,,,,,,,,,,,2,",
                                                 fromPressureQuality(m, 0.1, 2).error().message));
}

// Inputs in the output's unit system, against the units' definitions: 14.7 psia and 70 F are
// 0.101353 MPa and 294.26 K.
TEST(HeliumProps, InputsAreInTheChosenUnits) {
  constexpr double pascalPerPsi = 6894.757293168361;
  constexpr double molarMass = 4.0026;  // g/mol
  const Model m = model();
  // Single states convert psia with a single-precision factor, which is why the check against the
  // definition allows 1e-7 here while the temperature is held to 1e-12.
  const double p = units::megapascalFromPsiaSinglePoint(14.7);
  const double t = units::kelvinFromFahrenheit(70.0);
  EXPECT_NEAR(p, 14.7 * pascalPerPsi * 1e-6, 1e-7 * p);
  EXPECT_NEAR(t, (70.0 + 459.67) * 5.0 / 9.0, 1e-12 * t);
  char shown[64];
  std::snprintf(shown, sizeof shown, "%.6f %.2f", p, t);
  EXPECT_STREQ(shown, "0.101353 294.26");

  const Outcome one =
      props({"-p", "14.7", "-T", "70", "--units", "engineering", "--format", "csv", "--cof", cof});
  EXPECT_EQ(one.status, 0) << one.err;
  const std::string row = csvRow(fromPressureTemperature(m, p, t).value(), Units::engineering);
  // The row after the heading must match exactly, and it does so only if the program used these
  // same two conversions for its inputs.
  EXPECT_EQ(one.out.substr(one.out.find('\n') + 1), row);

  // A table's STEP is a temperature difference: 18 F is 10 K. A table's pressure is taken with
  // the double-precision factor, as the console's table branch takes it.
  std::string rows;
  // The step is a difference, so it is scaled by 5/9 without the offset of the scale. Putting 18 F
  // through kelvinFromFahrenheit would give some 265 K instead of 10.
  for (const auto& r :
       *isobar(m, units::megapascalFromPsia(14.7), units::kelvinFromFahrenheit(-400.0),
               units::kelvinFromFahrenheit(-300.0), 18.0 * 5.0 / 9.0)) {
    rows += csvRow(*r, Units::engineering);
  }
  const Outcome table = props({"-p", "14.7", "-T", "-400:-300:18", "--units", "engineering",
                               "--format", "csv", "--cof", cof});
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.out.substr(table.out.find('\n') + 1), rows);
  // -400, -382, -364, -346, -328 and -310 F make six rows. The next step, -292, would be past the
  // end.
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 6);

  // SI and engineering caloric inputs, and the saturation entries.
  const State s = fromPressureTemperature(m, 0.5, 10.0).value();
  // One BTU/lb is about 2.324 J/g. It is worked out from the definitions, so the inputs below are
  // made without the program's own factors.
  const double btuPerPound = 1054.3502644888889 / 0.45359237 / 1e3;  // J/g
  struct Case {
    std::vector<std::string> args;
    State expected;
    Units units;
    double temperature;  // K, to 1e-6 relative: the inputs' conversions differ by that
  };
  // The conversions in the expected states repeat what the program does to the typed number, even
  // where they seem to cancel: multiplying by the molar mass and dividing by it again can change
  // the last bit, and the rows are compared as text.
  const Case cases[] = {
      {{"-p", "500000", "-d", num(s.densityMolPerL * molarMass), "--units", "si"},
       fromPressureDensity(m, 0.5, s.densityMolPerL * molarMass / molarMass).value(),
       Units::si,
       10.0},
      {{"-p", num(0.5e6 / pascalPerPsi), "-H", num(s.enthalpyJPerMol / molarMass / btuPerPound),
        "--units", "engineering"},
       fromPressureEnthalpy(
           m, units::megapascalFromPsiaSinglePoint(0.5e6 / pascalPerPsi),
           units::joulePerMolFromBtuPerPound(s.enthalpyJPerMol / molarMass / btuPerPound))
           .value(),
       Units::engineering,
       10.0},
      {{"--sat-T", num(units::fahrenheitFromKelvin(4.2)), "--liquid", "--units", "engineering"},
       saturatedAtTemperature(m, units::kelvinFromFahrenheit(units::fahrenheitFromKelvin(4.2)),
                              Saturated::liquid)
           .value(),
       Units::engineering,
       4.2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.args[0] + " " + k.args[1]);
    auto args = k.args;
    args.insert(args.end(), {"--format", "csv", "--cof", cof});
    const Outcome r = props(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(r.out.find('\n') + 1), csvRow(k.expected, k.units));
    // This checks the test's own expectation: after the trip through other units it must still be
    // the state the case started from.
    EXPECT_NEAR(k.expected.temperatureK, k.temperature, 1e-6 * k.temperature);
  }

  // The limits of a range error in the chosen units: 100 MPa is 14503.77 psia.
  const Outcome high =
      props({"-p", "20000", "-T", "70", "--units", "engineering", "--format", "csv", "--cof", cof});
  // 20000 psia is about 138 MPa, beyond the limit of 100 MPa.
  EXPECT_EQ(high.status, 1);
  EXPECT_NE(high.out.find(",pressure out of range: outside the range 0 to 14503.77 psia\n"),
            std::string::npos)
      << high.out;
  const Outcome cold = props({"-p", "1", "-T", "-460", "--units", "engineering", "--cof", cof});
  EXPECT_EQ(cold.status, 1);
  // -460 F is below absolute zero. The limits in the message must be in Fahrenheit like the input,
  // with no kelvins left over from the library.
  EXPECT_NE(cold.out.find(" F\n"), std::string::npos) << cold.out;
  EXPECT_EQ(cold.out.find(" K\n"), std::string::npos) << cold.out;
}

TEST(HeliumProps, BatchKeepsEveryRowInOrder) {
  const Model m = model();
  // Good and bad lines alternate, so a bad one that disturbed the reading of its successor would
  // show. Between them stand a blank line, an indented comment, mixed separators, a CR before the
  // newline and a line of 5000 digits.
  const std::string input =
      "0.1 300\n"
      "abc 4\n"
      "0.1,4\n"
      "\n"
      "  # a comment: skipped, as the blank line before it\n"
      "200 300\n"
      "1e999 4\n"
      "0.1 4 5\n"
      "0,1 4\n"
      " 0.5 ,\t10\r\n" +
      std::string(5000, '1') + "\n" + "2 20";  // no line end on the last line
  const std::string header = metricCsvHeader;
  // Blank and comment lines give no row. A bad line keeps the inputs that could be read in their
  // columns: "0.1 4 5" shows its first two numbers, and "0,1 4" is split at the comma into 0, 1
  // and 4 and shows 0 and 1. The line that is too long is not read at all, so its row has no
  // inputs. Messages containing a comma are quoted.
  const std::string expected =
      header + csvRow(fromPressureTemperature(m, 0.1, 300).value(), Units::metric) +
      failedCsv(",4,", "'abc' is not a number") +
      csvRow(fromPressureTemperature(m, 0.1, 4).value(), Units::metric) +
      failedCsv("200,300,", fromPressureTemperature(m, 200, 300).error().message) +
      failedCsv(",4,", "'1e999' is not a number") +
      failedCsv("0.1,4,", "\"expected 2 numbers, found 3 values\"") +
      failedCsv("0,1,",
                "\"expected 2 numbers, found 3 values (a decimal comma? numbers take a decimal "
                "point)\"") +
      csvRow(fromPressureTemperature(m, 0.5, 10).value(), Units::metric) +
      failedCsv("", "line longer than 4096 characters") +
      csvRow(fromPressureTemperature(m, 2, 20).value(), Units::metric);
  const Outcome r = props({"--batch", "--format", "csv", "--cof", cof}, input);
  // One failed row is enough for status 1, though every other line was computed.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, expected);

  // A heading line, with --header; only with --batch.
  const Outcome headed =
      props({"--batch", "--header", "--format", "csv", "--cof", cof}, "p (MPa), T (K)\n0.1 300\n");
  EXPECT_EQ(headed.status, 0) << headed.out;
  EXPECT_EQ(headed.out,
            header + csvRow(fromPressureTemperature(m, 0.1, 300).value(), Units::metric));
  EXPECT_EQ(props({"--header", "-p", "0.1", "-T", "300", "--cof", cof}).status, 2);

  // Named columns, every row computed: status 0.
  const Outcome dt =
      props({"--batch", "--in", "T,d", "--format", "json", "--units", "si", "--cof", cof},
            "6 20\n300,0.5\n");
  // The second line separates its numbers with a comma and the first with a blank; both are read.
  // Json output has no heading, so it is just one object for each line.
  EXPECT_EQ(dt.status, 0) << dt.err;
  // SI inputs: kg/m3.
  EXPECT_EQ(dt.out, jsonObject(fromDensityTemperature(m, 20 / 4.0026, 6).value()) +
                        jsonObject(fromDensityTemperature(m, 0.5 / 4.0026, 300).value()));
}

// Units chosen on top of a system, for inputs and outputs alike: each request is the plain
// metric one, its numbers given and shown in the chosen units (1 bar = 0.1 MPa, 26.85 degC =
// 300 K, kJ/kg = J/mol over the molar mass); a unit not among the choices is a usage error that
// names them.
TEST(HeliumProps, ChosenUnitsConvertInputsAndOutputs) {
  const Model m = model();
  const double molarMass = m.molarMassGPerMol();
  const State s = fromPressureTemperature(m, 0.1, 300.0).value();
  // Enthalpy per gram. J/g and kJ/kg are the same number, so this text serves as an input in the
  // chosen unit.
  const std::string perGram = num(s.enthalpyJPerMol / molarMass);
  struct Case {
    std::vector<std::string> args;
    std::string batch;
  };
  const std::string units = "metric,p=bar,T=degC,h=kJ/kg";
  const Case cases[] = {
      {{"-p", "1", "-T", "26.85", "--units", units}, ""},
      {{"-p", "1", "-H", perGram, "--units", units}, ""},
      {{"--batch", "--in", "T,p", "--units", units}, "26.85 1\n"},
      {{"--batch", "--in", "h,p", "--units", units}, perGram + ",1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args[3]);
    auto args = c.args;
    args.insert(args.end(), {"--format", "csv", "--cof", cof});
    const Outcome r = props(args, c.batch);
    EXPECT_EQ(r.status, 0) << r.err;
    const auto lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    // The first 48 characters are the first five headings. No unit was chosen for E, yet it
    // follows the choice made for h.
    EXPECT_EQ(lines[0].substr(0, 48), "P (bar),T (degC),DEN (mol/L),E (kJ/kg),H (kJ/kg)");
    // Units made up of others follow the choices as well: the Joule-Thomson coefficient is a
    // temperature over a pressure and so becomes degC/bar.
    EXPECT_NE(lines[0].find(",JT (degC/bar),KT (1/bar),BETA (1/degC),"), std::string::npos);
    const auto fields = testing::csvFields(lines[1]).value();
    // Every request describes the same state, so one set of checks serves them all. The comparison
    // is by tolerance because the numbers went through a conversion on the way in and another on
    // the way out.
    EXPECT_NEAR(parsed(fields[0]), 1.0, 1e-9);
    EXPECT_NEAR(parsed(fields[1]), 26.85, 1e-9);
    EXPECT_NEAR(parsed(fields[2]), s.densityMolPerL, 1e-9 * s.densityMolPerL);
    EXPECT_NEAR(parsed(fields[4]) * molarMass, s.enthalpyJPerMol, 1e-9 * s.enthalpyJPerMol);
    // Column 14 is JT. A bar is a tenth of a megapascal, so the value per bar is a tenth of the
    // one per MPa.
    EXPECT_NEAR(parsed(fields[14]) * 10.0, s.jouleThomsonKPerMPa,
                1e-9 * std::abs(s.jouleThomsonKPerMPa));
  }
  // The limits of a range error in the chosen unit.
  const Outcome high =
      props({"-p", "2000", "-T", "300", "--units", "si,p=bar", "--format", "csv", "--cof", cof});
  // 2000 bar is 200 MPa, twice the limit. Pressure is the one unit changed here, on top of SI.
  EXPECT_EQ(high.status, 1);
  EXPECT_NE(high.out.find(",pressure out of range: outside the range 0 to 1000 bar\n"),
            std::string::npos)
      << high.out;
  // The help lists every choice.
  const Outcome help = props({"--help"});
  for (const char* line : {"p: Pa, kPa, MPa, bar, mbar, atm, psi\n", "T: K, degC, degF, R\n",
                           "d: mol/L, kg/m3, g/cm3\n", "h: J/mol, J/g, kJ/kg, J/kg\n",
                           "s: J/(mol K), J/(g K), kJ/(kg K), J/(kg K)\n"}) {
    EXPECT_NE(help.out.find(line), std::string::npos) << line;
  }
  // The second member is a part of the message that must appear: the faulty piece, and for an
  // unknown unit the choices for that quantity. An unknown system is reported even though a valid
  // choice follows it.
  const struct {
    const char* units;
    const char* says;
  } errors[] = {
      {"metric,p=hPa",
       "invalid --units 'metric,p=hPa': unknown unit 'hPa' for p (Pa, kPa, MPa, "
       "bar, mbar, atm, psi)"},
      {"si,T=Celsius", "unknown unit 'Celsius' for T (K, degC, degF, R)"},
      {"metric,q=bar", "invalid unit choice 'q=bar' (KEY=UNIT with p: Pa,"},
      {"furlong,p=bar", "unknown unit system 'furlong'"},
      {"metric,T=K,T=degC", "the unit of T chosen twice"},
  };
  for (const auto& e : errors) {
    const Outcome r = props({"-p", "1", "-T", "300", "--units", e.units, "--cof", cof});
    EXPECT_EQ(r.status, 2) << e.units;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(e.says), std::string::npos) << r.err;
  }
}

TEST(HeliumProps, UsageErrorsExitTwoWithOneLine) {
  // None of the cases names a coefficient file, so each has to be refused for its arguments.
  // props() still adds "--model file", which is all the first, empty case runs with. The groups
  // are bad numbers, pairs and ranges that do not exist, options given twice or in the wrong
  // company, and thread counts that are no plain number or too large. 1e999 overflows and 1e-400
  // underflows a double; both are refused.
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
      {"--sat-T", "4.2", "--liquid", "--vapour"},
      {"--sat-T", "4.2", "--sat-p", "0.1", "--liquid"},
      {"--sat-p", "0.05:0.1:0.01", "--liquid"},
      {"--liquid", "-p", "1", "-T", "300"},
      {"--units", "furlong", "-p", "1", "-T", "300"},
      {"--format", "xml", "-p", "1", "-T", "300"},
      {"--bogus"},
      {"-z"},
      {"-x"},
      {"-T", "4", "-E", "3"},
      {"-d", "1", "--quality", "0.5"},
      {"-p", "1", "-x", "0.5", "-S", "3"},
      {"-p", "1", "-H", "abc"},
      {"-p"},
      {"--cof"},
      {"--batch", "-p", "1"},
      {"--in", "p,T", "-p", "1", "-T", "300"},
      {"--batch", "--in", "p,p"},
      {"--batch", "--in", "p"},
      {"--batch", "--in", "T,e"},
      {"--batch", "--in", "x,x"},
      {"--batch", "--in", "d,x"},
      {"--threads", "2", "-p", "1", "-T", "300"},
      {"--batch", "--threads=-1"},
      {"--batch", "--threads=+2"},
      {"--batch", "--threads="},
      {"--batch", "--threads=2x"},
      {"--batch", "--threads=65"},
      {"--batch", "--threads=99999999999"},
      {"--batch", "--threads=1", "--threads=2"},
      {"-p", "1", "-T", "4:5"},
      {"-p", "1", "-T", "4:5:1:2"},
      {"-p", "1", "-T", "4::1"},
      {"-d", "1", "-T", "4:5:1"},
      {"-p", "1", "-T", "300", "extra"},
      {"-p", "+-1", "-T", "300"},
      {"-p", "++1", "-T", "300"},
      {"-p", "+", "-T", "300"},
      {"-p", "+inf", "-T", "300"},
      {"-p", "0x10", "-T", "300"},
      {"-p", "1e-400", "-T", "300"},
      {"--sat", "4", "--liquid"},
  };
  for (const auto& args : cases) {
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    SCOPED_TRACE(joined);
    const Outcome r = props(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // A single newline means the message is one line. The rfind with position 0 after it tests
    // that the line starts with the program's name.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("helium-props: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
  }
}

// Bytes of a batch line or an argument that are not printable UTF-8 come back escaped as \xHH
// in every format: the output stays valid UTF-8, JSON and CSV, and nothing reaches a terminal
// as a control sequence.
TEST(HeliumProps, InputBytesAreEscapedInEveryFormat) {
  struct Case {
    std::string line;
    std::string shown;  // the message's text for it
  };
  // The first literal is in two pieces because a \x escape takes in all hex digits that follow, so
  // "\xff00" would be read as one character. The expected texts hold real backslashes, as the
  // escaped form is what must be printed.
  const Case cases[] = {
      {"0.1 3\xff"
       "00",
       "'3\\xff00' is not a number"},
      {"\x1b]2;pwned\x07 1", "'\\x1b]2;pwned\\x07' is not a number"},
      {"0.1 \xc2\x85x", "'\\xc2\\x85x' is not a number"},       // C1 control NEL
      {"\xed\xa0\x80 4", "'\\xed\\xa0\\x80' is not a number"},  // a surrogate
      {"0.1 \xe2\x82", "'\\xe2\\x82' is not a number"},         // cut short
      {"\"4\" 0.1", "'\"4\"' is not a number"},
      {"0.1 \xc3\xa9", "'\xc3\xa9' is not a number"},  // valid UTF-8 is kept
  };
  for (const Case& k : cases) {
    for (const char* format : {"table", "csv", "json"}) {
      SCOPED_TRACE(k.shown + " " + format);
      const Outcome r = props({"--batch", "--format", format, "--cof", cof}, k.line + "\n");
      EXPECT_EQ(r.status, 1);
      EXPECT_TRUE(testing::isPrintable(r.out)) << r.out;
      // The search for a newline starts before the final one, so it finds the end of the line
      // above. Json prints a single line here and has none: npos + 1 is then 0 and the whole
      // output is taken.
      const std::string last = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
      const std::string row = last.substr(0, last.size() - 1);
      if (std::string_view(format) == "json") {
        EXPECT_TRUE(testing::isJson(row)) << row;
        // The backslashes of an escaped byte are themselves escaped in json, so \xff appears there
        // with two. Double quotes get a backslash too.
        std::string quoted;  // the message as a JSON string
        for (const char c : k.shown) {
          if (c == '"' || c == '\\') quoted += '\\';
          quoted += c;
        }
        EXPECT_NE(row.find("\"error\":\"" + quoted + "\""), std::string::npos) << row;
      } else if (std::string_view(format) == "csv") {
        // testing::csvFields undoes the quoting, so the last field can be compared with the plain
        // message, even for the case that has double quotes in it.
        const auto fields = testing::csvFields(row);
        ASSERT_TRUE(fields) << row;
        ASSERT_EQ(fields->size(), columnCount + 2) << row;  // the columns, phase and error
        EXPECT_EQ(fields->back(), k.shown);
      } else {
        EXPECT_NE(row.find("error: " + k.shown), std::string::npos) << row;
      }
    }
  }
  // An argument's bytes in a usage error on the terminal.
  const Outcome usage = props({"-p", "\x1b[31m\xff", "-T", "3"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_TRUE(testing::isPrintable(usage.err)) << usage.err;
  // Just the escape byte and 0xff are rewritten; "[31m" is printable and stays as it is.
  EXPECT_NE(usage.err.find("'\\x1b[31m\\xff'"), std::string::npos) << usage.err;
  const Outcome file = props({"--cof", "/nonexistent/\x1b[2J", "-p", "1", "-T", "3"});
  // A path that cannot be opened is echoed in the message, so it has to be escaped as well.
  EXPECT_EQ(file.status, 2);
  EXPECT_TRUE(testing::isPrintable(file.err)) << file.err;
  EXPECT_NE(file.err.find("/nonexistent/\\x1b[2J"), std::string::npos) << file.err;
}

// A batch line of up to 4,096 characters is read, a longer one refused, whether or not it ends
// in a newline (a CR before it is no character of the line).
TEST(HeliumProps, BatchLineLimitIsTheSameAtTheEndOfTheInput) {
  // The two numbers take three characters each and blanks fill the rest: 4096 gives 4090 blanks. A
  // length below 7 would leave no blank between the numbers.
  const auto lineOf = [](std::size_t length) {
    return "0.1" + std::string(length - 6, ' ') + "300";
  };
  struct Case {
    std::size_t length;
    const char* end;
    bool computed;
  };
  // The limit falls between 4096 and 4097 in each way a line can end. "\r\n" after 4096 characters
  // makes 4098 bytes and is still accepted, and so is a lone CR at the end of the input.
  const Case cases[] = {
      {4096, "\n", true},  {4096, "", true},  {4096, "\r\n", true},  {4096, "\r", true},
      {4097, "\n", false}, {4097, "", false}, {4097, "\r\n", false}, {5000, "", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.length) + (k.end[0] == '\0' ? " no end" : " with end"));
    const Outcome r = props({"--batch", "--format", "csv", "--cof", cof}, lineOf(k.length) + k.end);
    EXPECT_EQ(r.status, k.computed ? 0 : 1) << r.out;
    const bool refused = r.out.find("line longer than 4096 characters") != std::string::npos;
    EXPECT_EQ(refused, !k.computed) << r.out;
  }
}

// An input too large for the library's units once converted (1e308 BTU/lb is some 9e308 J/mol)
// is a usage error, or a failed batch row, that names the value in the unit it was given in.
TEST(HeliumProps, InputsBeyondTheNumbersAfterConversionAreRefusedInTheirUnit) {
  struct Case {
    std::vector<std::string> args;
    std::string unitText;
  };
  // The largest double is about 1.8e308, so each of the large inputs is a valid number as typed
  // and overflows only in conversion: BTU/lb to J/mol multiplies by about 9.3, BTU/(lb F) to
  // J/(mol K) by about 16.7 and lb/ft3 to mol/L by about 4.
  const Case cases[] = {
      {{"-p", "14.7", "-H", "1e308", "--units", "engineering"}, "1e308 BTU/lb"},
      {{"-p", "14.7", "-S", "-1e308", "--units", "engineering"}, "-1e308 BTU/(lb F)"},
      {{"-d", "1e308", "-T", "80", "--units", "engineering"}, "1e308 lb/ft3"},
      {{"-d", "1e308", "-E", "1", "--units", "engineering"}, "1e308 lb/ft3"},
  };
  for (const Case& k : cases) {
    std::vector<std::string> args = k.args;
    args.insert(args.end(), {"--cof", cof});
    const Outcome r = props(args);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(k.unitText + " is too large"), std::string::npos) << r.err;
    // The library's unit must not appear, since the user never typed a value in it.
    EXPECT_EQ(r.err.find("J/mol"), std::string::npos) << r.err;
  }
  const Outcome batch =
      props({"--batch", "--in", "p,h", "--units", "engineering", "--format", "csv", "--cof", cof},
            "14.7 1e308\n");
  // In a batch the same overflow is the failure of one row, with status 1, so it cannot stop the
  // lines that follow.
  EXPECT_EQ(batch.status, 1);
  EXPECT_NE(batch.out.find(",1e308 BTU/lb is too large to compute with\n"), std::string::npos)
      << batch.out;
}

TEST(HeliumProps, LeadingPlusSignsAreRead) {
  const Outcome plain = props({"-p", "0.1", "-T", "300", "--format", "csv", "--cof", cof});
  // std::from_chars does not accept a leading plus, so the program has to deal with the sign
  // itself. +3e2 is 300, and the output must be the same as for the plain numbers.
  const Outcome plus = props({"-p", "+0.1", "-T", "+3e2", "--format", "csv", "--cof", cof});
  EXPECT_EQ(plus.status, 0) << plus.err;
  EXPECT_EQ(plus.out, plain.out);
  const Outcome batch = props({"--batch", "--format", "csv", "--cof", cof}, "+0.1,+300\n");
  EXPECT_EQ(batch.status, 0);
  EXPECT_EQ(batch.out, plain.out);
}

TEST(HeliumProps, AmbiguousOptionPrefixesNameTheirCandidates) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // An option may be cut short as long as it remains unique. The message names the part typed,
  // without the "=4" or "=3" that may follow it, and lists the candidates in a fixed order, as the
  // whole line is compared.
  const Case cases[] = {
      {{"--sat", "4", "--liquid"},
       "option '--sat' is ambiguous (--sat-T, --sat-p, --sat-temperature)"},
      {{"--sat=4", "--liquid"},
       "option '--sat' is ambiguous (--sat-T, --sat-p, --sat-temperature)"},
      {{"-p", "1", "--e=3"}, "option '--e' is ambiguous (--enthalpy, --entropy, --energy)"},
      {{"-p", "1", "--en", "3"}, "option '--en' is ambiguous (--enthalpy, --entropy, --energy)"},
      {{"--bogus"}, "unknown option '--bogus'"},
  };
  for (const Case& k : cases) {
    const Outcome r = props(k.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "helium-props: " + k.message + " (see helium-props --help)\n");
  }
  // Two spellings of one option are no ambiguity, and a unique prefix is that option.
  const Outcome vapour = props({"--sat-T", "4", "--vap", "--form", "csv", "--cof", cof});
  // --vap and --form are such unique beginnings, here of --vapour and --format.
  EXPECT_EQ(vapour.status, 0) << vapour.err;
  EXPECT_EQ(vapour.out,
            metricCsvHeader + csvRow(saturatedAtTemperature(model(), 4, Saturated::vapour).value(),
                                     Units::metric));
}

TEST(HeliumProps, CoefficientFileSearchAndFailure) {
  const Outcome missing = props({"--cof", "/nonexistent/HELIUM.COF", "-p", "0.1", "-T", "300"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1) << missing.err;
  EXPECT_NE(missing.err.find("/nonexistent/HELIUM.COF"), std::string::npos);

  // Without --cof, HELIUM.COF in the current directory.
  const std::filesystem::path here = std::filesystem::current_path();
  // The current directory belongs to the whole process, so it is put back right after the run and
  // before the checks. HELIUM_COF ranks before ./HELIUM.COF, so this run expects the variable to
  // be unset or empty.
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
  // The two files must give different rows for the same state, or the cases below could not tell
  // which one had been read.
  ASSERT_NE(shippedRow, idealGasRow);
  struct Case {
    const char* variable;  // nullptr: unset
    bool withCof;
    int status;
    std::string row;  // for status 0; else a part of the message
  };
  // The first case points into idealGas, which therefore has to outlive the loop.
  const Case cases[] = {
      {idealGas.c_str(), false, 0, idealGasRow},              // HELIUM_COF before ./HELIUM.COF
      {"", false, 0, shippedRow},                             // empty is unset: ./HELIUM.COF
      {"/nonexistent/HELIUM.COF", false, 2, "HELIUM_COF: "},  // no falling back to ./HELIUM.COF
      {"/nonexistent/HELIUM.COF", true, 0, shippedRow},       // --cof before HELIUM_COF
  };
  // An optional tells a variable that was not set from one set to an empty text. The value is
  // copied because the pointer from getenv may not survive the setenv calls below.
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
      // The message names both the variable and the path it held, so a user can see where the file
      // name came from.
      EXPECT_NE(r.err.find(c.row), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(c.variable), std::string::npos) << r.err;
    }
  }
  std::filesystem::current_path(here);
  // The environment is shared with the tests that run later in this process, so the variable gets
  // its old value back, or is removed if there was none.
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
  for (const char* option :
       {"--sat-T", "--enthalpy", "--entropy", "--energy", "--quality", "--model", "--threads"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  // Every input's option, and every two-input pair of the table among --in's (any case).
  const auto lower = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
  };
  const std::size_t in = help.out.find("--in=COLUMNS");
  ASSERT_NE(in, std::string::npos);
  // Only the part of the help from --in up to the output section is searched, so a pair of letters
  // that happens to stand elsewhere does not count.
  const std::string inHelp = lower(help.out.substr(in, help.out.find("Output:") - in));
  for (const present::InputInfo& input : present::inputs) {
    EXPECT_NE(help.out.find(std::string("  -") + input.letter + ", --"), std::string::npos)
        << input.name();
  }
  for (const present::Pair& pair : present::pairs) {
    // A saturation entry takes one input and has no second to read, so it is passed over before
    // pair.second is used.
    if (pair.saturation()) continue;
    const std::string names = lower(std::string(present::infoOf(pair.first).letter) + ',' +
                                    present::infoOf(*pair.second).letter);
    EXPECT_NE(inHelp.find(names), std::string::npos) << pair.id << " is not among --in's";
  }
  const Outcome version = props({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("helium-props ") + versionString() + "\n");
}

// Saturation by pressure reaches the 2 K bath (the saturation pressure of 2 K), and the row
// reports the pressure asked for, in the saturated entry and the quality entries alike.
TEST(HeliumProps, SaturationByPressureDownTo2KReportsThePressureGiven) {
  // num() gives a text that reads back as the same double, so the program is asked for exactly the
  // end of the range and not for a value rounded past it.
  const double bath = *saturationPressure(model(), 2.0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--sat-p", num(bath), "--vapour"},
        std::vector<std::string>{"--sat-p", num(bath), "--liquid"},
        std::vector<std::string>{"-p", num(bath), "-x", "0.5"}}) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--format", "csv", "--cof", cof});
    const Outcome r = props(all);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string row = r.out.substr(r.out.find('\n') + 1);
    // The first field must be the text that was typed, digit for digit. A pressure worked out
    // again from the saturation temperature would differ in its last digits.
    EXPECT_EQ(row.substr(0, row.find(',')), num(bath)) << r.out;
    EXPECT_EQ(row.find("error"), std::string::npos) << r.out;
  }
  // Below it no saturated state.
  const Outcome below =
      props({"--sat-p", num(bath * 0.999), "--vapour", "--format", "csv", "--cof", cof});
  EXPECT_NE(below.out.find("outside the saturation range"), std::string::npos) << below.out;
}

// The rows of helium-props' CSV: the twenty columns as numbers (NaN where empty) and the phase.
struct CsvRow {
  // One number for each of present::columnCount columns, in their order.
  std::vector<double> values;
  std::string phase;
};

std::vector<CsvRow> csvRows(const std::string& csv) {
  std::vector<CsvRow> rows;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    // getline gives no field for an empty text after the last comma, so a good row ends with its
    // phase. That is enough, as the error is not kept. A quoted message with commas is cut into
    // pieces, but these come after the phase and move nothing. A row with too few fields makes
    // at() throw.
    for (std::string field; std::getline(cells, field, ',');) fields.push_back(field);
    CsvRow row;
    for (std::size_t i = 0; i < present::columnCount; ++i) {
      row.values.push_back(fields.at(i).empty() ? std::nan("") : parsed(fields.at(i)));
    }
    row.phase = fields.at(present::columnCount);
    rows.push_back(row);
  }
  return rows;
}

// --model reference in single states, batches and every table: the reference model's states,
// and not the file model's (which --model file gives). The numbers go through the shortest
// text, which reads back exactly; the tolerance only spares the check a conversion's rounding.
// Saturated superfluid helium in the table names its phase with its own columns, in the chosen
// units; pressurised He II is an error row that names the lambda line.
TEST(HeliumProps, SuperfluidRowsShowTheirPhaseAndColumns) {
  // These runs name their model, so props() does not add the file's.
  const Outcome liquid =
      props({"--model", "reference", "--cof", cof, "--sat-T", "1.8", "--liquid"});
  EXPECT_EQ(liquid.status, 0) << liquid.err;
  EXPECT_NE(liquid.out.find("saturated superfluid rho_s/rho=0.6867 u2=19.9 m/s"), std::string::npos)
      << liquid.out;
  const Outcome feet = props({"--model", "reference", "--cof", cof, "--sat-T", "-456.43",
                              "--liquid", "--units", "engineering"});
  // -456.43 F is 1.8 K again, and 19.9 m/s is 65.3 ft/s: the figure beside the phase follows the
  // chosen units as the columns do.
  EXPECT_NE(feet.out.find("u2=65.3 ft/s"), std::string::npos) << feet.out;
  const Outcome byPressure = props({"--model", "reference", "--cof", cof, "--sat-p", "0.0016382",
                                    "--liquid", "--format", "csv"});
  EXPECT_NE(byPressure.out.find(",saturated superfluid,"), std::string::npos) << byPressure.out;
  const Outcome refused = props({"--model", "reference", "--cof", cof, "-p", "0.1", "-T", "1.9"});
  // Off the saturation curve the reference model has no state below the lambda line, so this is a
  // failed row. The file's model computes such a point, as the last run shows at 2.1 K, and calls
  // it superfluid.
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("is superfluid helium (He II), below the lambda line's 2.1665"),
            std::string::npos)
      << refused.out;
  const Outcome file = props({"-p", "0.1", "-T", "2.1", "--format", "csv", "--cof", cof});
  EXPECT_NE(file.out.find(",superfluid,"), std::string::npos) << file.out;
}

TEST(HeliumProps, ReferenceModelGivesTheLibrarysReferenceStates) {
  const Model reference = Model::reference(cof).value();
  const Model file = model();
  ASSERT_TRUE(reference.isReference());
  using States = std::function<std::vector<Result<State>>(const Model&)>;
  // Turns a call for one state into a function of the model that returns a list of one. The same
  // request can then be computed with either model and compared row by row with a table. The entry
  // is captured by copy, since it must outlive this call.
  const auto one = [](auto entry) {
    return States([entry](const Model& m) { return std::vector<Result<State>>{entry(m)}; });
  };
  // A table call already returns its rows in a result, which is opened here. Single rows may still
  // have failed; the table as a whole may not.
  const auto table = [](auto entry) {
    return States([entry](const Model& m) { return entry(m).value(); });
  };
  struct Case {
    std::vector<std::string> args;
    std::string input;
    present::UnitSystem units;
    States expected;
  };
  const Case cases[] = {
      {{"-p", "0.3", "-T", "5"}, "", present::UnitSystem::metric, one([](const Model& m) {
         return fromPressureTemperature(m, 0.3, 5.0);
       })},
      {{"-p", "0.5", "-H", "20"}, "", present::UnitSystem::metric, one([](const Model& m) {
         return fromPressureEnthalpy(m, 0.5, 20.0);
       })},
      {{"--sat-T", "4.2", "--vapour"}, "", present::UnitSystem::metric, one([](const Model& m) {
         return saturatedAtTemperature(m, 4.2, Saturated::vapour);
       })},
      {{"-p", "1e5", "-T", "300", "--units", "si"},
       "",
       present::UnitSystem::si,
       one([](const Model& m) { return fromPressureTemperature(m, 0.1, 300.0); })},
      {{"--batch"},
       "0.1 300\n1,10\n0.25 5.2\n",
       present::UnitSystem::metric,
       [](const Model& m) {
         return std::vector<Result<State>>{fromPressureTemperature(m, 0.1, 300.0),
                                           fromPressureTemperature(m, 1.0, 10.0),
                                           fromPressureTemperature(m, 0.25, 5.2)};
       }},
      {{"--batch", "--in", "x,T"},
       "0.5 4.2\n0.25 3\n",
       present::UnitSystem::metric,
       [](const Model& m) {
         return std::vector<Result<State>>{fromTemperatureQuality(m, 4.2, 0.5),
                                           fromTemperatureQuality(m, 3.0, 0.25)};
       }},
      {{"-p", "0.5", "-T", "4:20:1"}, "", present::UnitSystem::metric, table([](const Model& m) {
         return isobar(m, 0.5, 4.0, 20.0, 1.0);
       })},
      {{"-T", "6", "-p", "0.1:2:0.1"}, "", present::UnitSystem::metric, table([](const Model& m) {
         return isotherm(m, 6.0, 0.1, 2.0, 0.1);
       })},
      {{"--sat-T", "2.2:5.1:0.1", "--liquid"},
       "",
       present::UnitSystem::metric,
       table([](const Model& m) { return saturationTable(m, 2.2, 5.1, 0.1, Saturated::liquid); })},
  };
  // Switches with each case, so the name of the model is typed in small letters and with a capital
  // by turns.
  bool spelledOtherwise = false;
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& a : c.args) name += a + " ";
    const std::vector<Result<State>> states = c.expected(reference);
    const std::vector<Result<State>> fileStates = c.expected(file);
    // A state that exists in the reference model may not exist in the file's. The run with the
    // file's model is then expected to end with status 1.
    const bool fileFails = std::any_of(fileStates.begin(), fileStates.end(),
                                       [](const Result<State>& r) { return !r.ok(); });
    // Both runs of a case differ in the name of the model alone. The status is checked here, where
    // the model is known for the message.
    const auto run = [&](const char* model, int status) {
      std::vector<std::string> args = c.args;
      args.insert(args.end(), {"--model", model, "--cof", cof, "--format", "csv"});
      const Outcome r = props(args, c.input);
      EXPECT_EQ(r.status, status) << name << model << ": " << r.err;
      return csvRows(r.out);
    };
    // Names are read without regard to case, as the units are.
    const std::vector<CsvRow> shown = run(spelledOtherwise ? "Reference" : "reference", 0);
    spelledOtherwise = !spelledOtherwise;
    const std::vector<CsvRow> shownFile = run("file", fileFails ? 1 : 0);
    // The sizes must agree before the loop, which indexes the printed rows by the library's.
    ASSERT_EQ(shown.size(), states.size()) << name;
    ASSERT_EQ(shownFile.size(), fileStates.size()) << name;
    double densityApart = 0.0;  // the largest relative difference of the two models' densities
    for (std::size_t row = 0; row < states.size(); ++row) {
      ASSERT_TRUE(states[row].ok())
          << name << " row " << row << ": " << states[row].error().message;
      // The units are made with the reference model, the one whose states are being converted.
      const present::Values expected =
          present::valuesOf(*states[row], present::Units{c.units, reference});
      EXPECT_EQ(shown[row].phase, phaseName(states[row]->phase)) << name << " row " << row;
      for (std::size_t i = 0; i < present::columnCount; ++i) {
        const double x = shown[row].values[i], y = expected[i];
        if (std::isnan(y)) {
          EXPECT_TRUE(std::isnan(x)) << name << " row " << row << " " << present::columns[i].name;
        } else {
          // The tolerance is relative for values above 1 and absolute for smaller ones, so a value
          // near zero is not held to digits it does not have.
          EXPECT_NEAR(x, y, 1e-13 * std::max(1.0, std::abs(y)))
              << name << " row " << row << " " << present::columns[i].name;
        }
      }
      // Without a state from the file's equation there is no density to compare. The row must then
      // have no phase, and infinity marks the models as apart, so that the check after the loop
      // passes for this case.
      if (!fileStates[row].ok()) {
        // A state of the reference model where the file's equation has none (its unstable
        // states next to 5.2 K).
        EXPECT_EQ(shownFile[row].phase, "") << name << " row " << row;
        densityApart = std::numeric_limits<double>::infinity();
        continue;
      }
      // Column 2 is the density. The file's row must match the file's state, which shows that
      // --model file really took the other equation.
      const double fileDensity = present::valuesOf(*fileStates[row], c.units)[2];
      EXPECT_NEAR(shownFile[row].values[2], fileDensity, 1e-13 * fileDensity) << name;
      // Keeps the largest relative difference seen. One clearly different row is enough, as the
      // two models may nearly agree in others.
      densityApart = std::max(densityApart, std::abs(expected[2] / fileDensity - 1.0));
    }
    // The two equations differ by more than 1e-5 in density at some state of each request
    // (measured: 1.4e-5 in the dilute gas at 300 K, 0.1 % to 2 % in the liquid), or the file's
    // gives none.
    EXPECT_GT(densityApart, 1e-5) << name;
  }
}

}  // namespace
}  // namespace helium
