#pragma once
// What every front end shows of the library's states, written once: the unit systems and each
// quantity's conversion and label, the names of the inputs, the tables a request can ask for,
// and the text of rows (CSV, JSON) and of errors, over the interface's tables of columns and
// pairs. helium-props, the Python module and the web page take all of it from here and keep
// none of their own, so that they write the same numbers and the same text for the same
// request. Built on the programming interface alone; internal to this build (front ends
// elsewhere use the installed interface), hence not under the helium/ include name.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helium/columns.hpp"
#include "helium/pairs.hpp"
#include "helium/properties.hpp"

namespace helium::present {

// --- Models ----------------------------------------------------------------------------------

// The equation a front end computes with: the coefficient file's (the default everywhere, the
// console's own numbers) or the reference equation, which takes its range, melting curve and
// transport correlations from a coefficient file.
using helium::ModelKind;
inline constexpr std::array<ModelKind, 2> modelKinds{ModelKind::file, ModelKind::reference};
// "file", "reference".
const char* modelKindName(ModelKind kind);
// "coefficient file (the console program's numbers)", "reference equation (the most accurate)":
// for people.
const char* modelKindTitle(ModelKind kind);
// The kind of a name, without regard to case.
std::optional<ModelKind> modelKindNamed(std::string_view name);

// The zero of h, e and s of a name ("model", "nbp", "published": caloricZeroName's), without
// regard to case.
std::optional<CaloricZero> caloricZeroNamed(std::string_view name);

// --- Unit systems and quantities -------------------------------------------------------------

// metric: the library's units, with viscosity in uPa s and conductivity in mW/(m K), as the
// console's metric line; engineering: the console's engineering line (psia, F, lb/ft3, BTU/lb,
// BTU/(lb F), ft/s, 1e-5 lb/(ft s), BTU/(ft hr F)); si: per kilogram (Pa, K, kg/m3, J/kg,
// J/(kg K), m/s, Pa s, W/(m K)).
enum class UnitSystem { metric, engineering, si };
inline constexpr std::array<UnitSystem, 3> unitSystems{UnitSystem::metric, UnitSystem::engineering,
                                                       UnitSystem::si};
// "metric", "engineering", "si".
const char* unitSystemName(UnitSystem units);
// The system of a name, without regard to case.
std::optional<UnitSystem> unitSystemNamed(std::string_view name);

// What a number measures, for its conversion and its unit label: the interface's.
using helium::Quantity;
inline constexpr std::size_t quantityCount = static_cast<std::size_t>(Quantity::surfaceTension) + 1;

// One unit a quantity can be shown in on top of a unit system, defined exactly: a number x of
// it is (x + offset) * numerator / denominator of the library's unit, times the molar mass
// (g/mol) for a per-gram amount (perMass 1: J/g, J/(g K)) or divided by it for a mass per volume
// (perMass -1: kg/m3). The numbers are the units' definitions (1 psi = 6894.757293168 Pa,
// 1 degF = 5/9 K from -459.67 degF), so each conversion rounds only where doubles must.
struct Unit {
  const char* name;  // "bar": the label and the name --units and units= take
  Quantity quantity;
  double numerator;
  double denominator;
  double offset = 0.0;
  int perMass = 0;
};
// Every unit that can be chosen, by quantity: pressure, temperature (a temperature difference
// and the derived columns follow it), density, molar energy (h, e, the latent heat) and molar
// entropy (s, cv, cp). Names differ without regard to case.
extern const std::array<Unit, 22> unitTable;
// The unit of a quantity by name, without regard to case ("psia" is psi, "C" and "F" degC and
// degF); nullptr for none.
const Unit* unitNamed(Quantity quantity, std::string_view name);
// Whether units can be chosen for a quantity (a row of unitTable is its own).
bool unitsSelectable(Quantity quantity);
// The quantities that take a chosen unit, with the key that chooses it ("p", "T", "d", "h",
// "s"), in the order of unitChoicesText.
struct UnitKey {
  const char* key;
  Quantity quantity;
};
inline constexpr std::array<UnitKey, 5> unitKeys{{{"p", Quantity::pressure},
                                                  {"T", Quantity::temperature},
                                                  {"d", Quantity::density},
                                                  {"h", Quantity::molarEnergy},
                                                  {"s", Quantity::molarEntropy}}};

// A unit system, the units chosen on top of it, and the molar mass (g/mol) its per-mass units
// convert with: the model's own (Model::molarMassGPerMol()). A system alone takes the
// program's 4.0026. The system's own units are the console's lines (engineering with the
// console's factors); a chosen unit converts exactly, whatever the system.
struct Units {
  UnitSystem system = UnitSystem::metric;
  double molarMassGPerMol = helium::units::molarMass;
  // By Quantity: the chosen unit, nullptr where the system's stands.
  std::array<const Unit*, quantityCount> chosen{};
  Units(UnitSystem system) : system(system) {}  // NOLINT(google-explicit-constructor)
  Units(UnitSystem system, double molarMassGPerMol)
      : system(system), molarMassGPerMol(molarMassGPerMol) {}
  Units(UnitSystem system, const Model& model)
      : system(system), molarMassGPerMol(model.molarMassGPerMol()) {}
  // The zero h, e and s are shown from (and their inputs taken from): caloricShift()'s, none by
  // default.
  CaloricShift zero{};
  // The same choices with a model's molar mass.
  Units withMolarMass(double gPerMol) const {
    Units units = *this;
    units.molarMassGPerMol = gPerMol;
    return units;
  }
  const Unit* chosenFor(Quantity quantity) const {
    return chosen[static_cast<std::size_t>(quantity)];
  }
  bool anyChosen() const {
    for (const Unit* unit : chosen)
      if (unit != nullptr) return true;
    return false;
  }
  // Whether these are the plain system, nothing chosen on top of it.
  friend bool operator==(const Units& units, UnitSystem system) {
    return units.system == system && !units.anyChosen();
  }
  friend bool operator==(const Units& a, const Units& b) {
    return a.system == b.system && a.chosen == b.chosen &&
           a.molarMassGPerMol == b.molarMassGPerMol &&
           a.zero.enthalpyJPerMol == b.zero.enthalpyJPerMol &&
           a.zero.entropyJPerMolK == b.zero.entropyJPerMolK;
  }
};

// Units from text: a system name, then KEY=UNIT choices, comma-separated ("metric,p=bar,T=degC,
// h=kJ/kg"); a key is a unitKeys key or an input's name of the same quantity ("rho", "e", "S"),
// without regard to case. nullopt with `why` set (naming the choices) for anything else.
std::optional<Units> unitsFromText(std::string_view text, std::string& why,
                                   double molarMassGPerMol = helium::units::molarMass);
// The text of units that reads back as them: "metric", "engineering,p=bar".
std::string unitsText(const Units& units);
// "p: Pa, kPa, MPa, ...; T: K, degC, degF, R; ...": for help and errors.
std::string unitChoicesText();

// How the engineering system's psia is taken in: a single state converts it with the
// console's single-precision MPa factor, a saturation entry and the tables with the double one,
// as the console program's branches do, and outputs with the single-precision factor, as the
// console's report does; so that helium-props' engineering numbers are the console's. A chosen
// unit ("engineering,p=psi") converts exactly either way.
enum class PressureEntry { singleState, saturationOrTable };

// A number given in `units` in the library's units (MPa, K, mol/L, J/mol, J/(mol K), m/s,
// Pa s, W/(m K), K/MPa, 1/MPa, 1/K, m2/s).
double toLibrary(Quantity quantity, double value, const Units& units,
                 PressureEntry entry = PressureEntry::singleState);
// A number in the library's units in `units`.
double fromLibrary(Quantity quantity, double value, const Units& units);
// "MPa", "psia", "bar", "degC/bar", ...; "-" for a dimensionless number.
const char* unitLabel(Quantity quantity, const Units& units);

// --- Columns ---------------------------------------------------------------------------------

// The interface's columns: the console's twelve first, then the derived ones. A column added
// there is in every front end.
using helium::Column;
using helium::columnCount;
using helium::columns;
inline constexpr std::size_t consoleColumnCount = 12;
using Values = std::array<double, columnCount>;

// What the zero of `units` adds to a column or an input of the model's own (h, e, s), in the
// library's units; 0 for any other.
double zeroShiftOf(Input input, const Units& units);
// A state's columns in `units`, h, e and s from its zero; NaN where the state gives none.
Values valuesOf(const State& state, const Units& units);
// "P (MPa)": a column's heading with its unit.
std::string headingOf(std::size_t column, const Units& units);

// --- Inputs and pairs ------------------------------------------------------------------------

// The interface's inputs, with what helium-props and the Python module call them.
using helium::Input;
using helium::inputCount;
struct InputInfo {
  Input input;
  const char* letter;  // "d": helium-props' option (-d) and its --in name
  // "rho": the Python keyword and the page's, the interface's symbol.
  const char* keyword() const { return inputQuantityOf(input).symbol; }
  const char* name() const { return inputQuantityOf(input).name; }  // "density"
  Quantity quantity() const { return inputQuantityOf(input).quantity; }
  std::size_t column() const { return columnOf(inputQuantityOf(input).member); }
};
// Indexed by Input.
extern const std::array<InputInfo, inputCount> inputs;
const InputInfo& infoOf(Input input);
// The input of a keyword or letter ("p", "rho", "d", "T", "h", "H", ...), without regard to case.
std::optional<Input> inputNamed(std::string_view name);
// Inputs in the library's units, by Input; NaN where not given.
using Inputs = std::array<double, inputCount>;
Inputs noInputs();

// The interface's pairs: every state entry, an entry added to it is a pair of every front end.
using helium::Pair;
using helium::pairNamed;
using helium::pairOf;
using helium::pairs;
// How a pair's engineering pressure is taken in.
PressureEntry pressureEntryOf(const Pair& pair);

// The state of a pair from inputs in `units` (for a saturation entry `second` is not read).
Result<State> stateOf(const Model& model, const Pair& pair, double first, double second,
                      Saturated side, const Units& units);
// Those inputs in the library's units, for the row of a request that failed.
Inputs inputsOf(const Pair& pair, double first, double second, const Units& units);

// --- Tables ----------------------------------------------------------------------------------

// An isobar (fixed pressure, temperatures), an isotherm (fixed temperature, pressures) or a
// saturation table (temperatures, one side).
enum class TableKind { isobar, isotherm, saturation };
// "isobar", "isotherm", "saturation".
const char* tableKindName(TableKind kind);
std::optional<TableKind> tableKindNamed(std::string_view name);

// A table in the units of a unit system: `fixed` is the isobar's pressure or the isotherm's
// temperature (not read for a saturation table), start, stop and step those of its variable
// (the step a temperature difference, or a pressure).
struct TableRequest {
  TableKind kind = TableKind::isobar;
  double fixed = 0.0;
  double start = 0.0;
  double stop = 0.0;
  double step = 0.0;
  Saturated side = Saturated::liquid;
};
// The input a table steps through, and the one it holds.
Input variableOf(TableKind kind);
std::optional<Input> fixedOf(TableKind kind);

Result<Table> tableOf(const Model& model, const TableRequest& request, const Units& units);
// The inputs of the table's first `rows` rows in the library's units, stepped as the library
// steps them: what each failed row shows.
std::vector<Inputs> tableInputs(const TableRequest& request, const Units& units, std::size_t rows);
// The inputs of each row of a computed table: the saturated rows an isobar or an isotherm inserts
// at its crossing of the curve take no step (they show their own states).
std::vector<Inputs> tableInputs(const TableRequest& request, const Units& units,
                                const Table& table);

// --- Rows and their text ---------------------------------------------------------------------

// A computed row: a state's columns with its phase; a failed row: the known inputs in their
// columns (NaN elsewhere) with the error's text.
struct Row {
  Values values{};
  std::string phase;  // empty for a failed row
  std::string error;  // empty for a computed row
  bool failed() const { return !error.empty(); }
};
Row stateRow(const State& state, const Units& units);
// stateRow into an existing row, which keeps its strings' storage: a batch fills one row again
// and again without allocating.
void assignStateRow(Row& row, const State& state, const Units& units);
Row failedRow(std::string message, const Inputs& known, const Units& units);
Row failedRow(const Error& error, const Inputs& known, const Units& units);
Row rowOf(const Result<State>& result, const Inputs& known, const Units& units);
// Every row of a table request: its rows, or one failed row where the table was refused.
std::vector<Row> tableRows(const Result<Table>& table, const TableRequest& request,
                           const Units& units);
// The rows of a saturation entry or table for both sides, a temperature at a time: the saturated
// liquid's row, then the vapour's (the request's side is not read). For a single saturation
// entry `request` is that entry's pair with its input instead (see the overload below).
std::vector<Row> bothSidesRows(const Model& model, const TableRequest& request, const Units& units);
std::vector<Row> bothSidesRows(const Model& model, const Pair& pair, double input,
                               const Units& units);

// An error's limits in the unit of the input they bound, when the kind has such limits.
struct ShownLimits {
  double lower;  // NaN where there is none
  double upper;
  const char* unit;
};
std::optional<ShownLimits> limitsOf(const Error& error, const Units& units);
// The message of a failed row: the library's for metric units; for the others the limits of a
// range error are stated in the chosen units instead of MPa, K, mol/L, J/mol and J/(mol K).
std::string errorText(const Error& error, const Units& units);

// The shortest text that reads back as exactly `x`.
std::string numberText(double x);
// A number typed as text, read strictly (an optional sign and a decimal, finite, not a
// non-zero value rounded to zero; no blanks, hexadecimal, "inf" or "nan"), as every front end
// reads one; nullopt otherwise.
std::optional<double> numberFromText(std::string_view text);

// Text made safe for where it is written: the terminal, a CSV field, a JSON string. Whatever
// bytes come in (a batch line, an argument, a file name), what comes out is valid UTF-8 with
// no control character, so no output can be cut, garbled or made to steer a terminal.
//
// `bytes` as printable UTF-8: each control character (U+0000-U+001F, U+007F-U+009F) and each
// byte that is not part of valid UTF-8 (overlong forms, surrogates and code points past
// U+10FFFF included) shown as \xHH, its bytes in hexadecimal; everything else kept as it is.
// Printable text comes back unchanged, so the function may be applied twice.
std::string terminalText(std::string_view bytes);
void appendTerminalText(std::string& out, std::string_view bytes);
// One CSV field of `text` made printable (terminalText): quoted, with quotes doubled, when it
// holds a comma or a quote. A field never holds a line end, so each row is one line.
std::string csvField(std::string_view text);
void appendCsvField(std::string& out, std::string_view text);
// A JSON string of `text` made printable (terminalText): quoted, with quote and backslash
// escaped.
std::string jsonString(std::string_view text);
void appendJsonString(std::string& out, std::string_view text);

// The fixed-column table of helium-props: the console's twelve columns, each field a blank and
// then a right-aligned number of six significant digits, as wide as its heading or unit, so no
// two numbers run together in any units; a column a row does not have (a mixture's heat
// capacities, a failed row's unknowns) is left blank. Then the phase (a mixture's with its
// quality) or the error. Its own layout, not the console report's: the console's output keeps
// its own formatter.
std::string tableHeader(const Units& units);
std::string tableRow(const Row& row, const Units& units);

// CSV: a heading line of every column and phase, error; then one line per row, the numbers
// in shortest text (empty where NaN), text fields quoted where they must be. Each ends in '\n'.
std::string csvHeader(const Units& units);
std::string csvRow(const Row& row);
// JSON: one object per row, keyed by the columns' headings; a computed row's NaN is null, a
// failed row leaves its unknown columns out and has "error" where a computed row has "phase".
std::string jsonRow(const Row& row, const Units& units);

// The same rows appended to one buffer, with what every row of a set of units shares (the JSON
// keys with their units, the table's field widths) worked out once: the text of many rows
// without a string or a heading made for each. csvRow, jsonRow and tableRow are made with it.
void appendCsvRow(std::string& out, const Row& row);
class RowText {
 public:
  explicit RowText(const Units& units);
  void appendJson(std::string& out, const Row& row) const;
  void appendTable(std::string& out, const Row& row) const;

 private:
  Units units_;
  std::array<std::string, columnCount> jsonKeys_;  // "\"P (MPa)\":"
  std::array<std::size_t, consoleColumnCount> tableWidths_;
};

}  // namespace helium::present
