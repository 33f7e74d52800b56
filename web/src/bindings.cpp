// The page's bindings: the presentation layer (present/present.hpp) over the public interface,
// and the console panel, as embind functions that take and give plain JavaScript values. The
// page's unit systems, pairs, columns, conversions, CSV rows and error texts are all the
// presentation layer's, so its numbers and files are those of helium-props and the Python
// module.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "console_panel.hpp"
#include "helium/properties.hpp"
#include "page_requests.hpp"
#include "present/present.hpp"

namespace {

using emscripten::val;
namespace present = helium::present;
using present::UnitSystem;

// The page's units: a system with its chosen units ("metric,p=bar,T=degC"), as --units reads
// them; what the form cannot make is metric.
present::Units unitsOf(const std::string& text) {
  std::string why;
  return present::unitsFromText(text, why).value_or(present::Units{UnitSystem::metric});
}

// The page's models over the shipped file embedded at /HELIUM.COF, one per kind, each made when
// first asked for and kept for the page's whole life (the module runs on one thread).
const helium::Model& model(helium::ModelKind kind) {
  constexpr const char* shipped = "/HELIUM.COF";
  static std::array<std::optional<helium::Model>, present::modelKinds.size()> made;
  std::optional<helium::Model>& slot = made[static_cast<std::size_t>(kind)];
  if (!slot) slot = *helium::Model::ofKind(kind, shipped);
  return *slot;
}

const helium::Model& modelNamed(const std::string& name) {
  return model(helium::web::pageModelKind(name));
}

// The page's units of a request: its system with its chosen units, its model's molar mass and the
// zero of h, e and s it names ("model", "nbp", "published"; any other is the model's own), each
// zero's shift found once per model.
present::Units unitsOf(const std::string& unitName, const std::string& modelName,
                       const std::string& zeroName) {
  const helium::ModelKind kind = helium::web::pageModelKind(modelName);
  present::Units units = unitsOf(unitName).withMolarMass(model(kind).molarMassGPerMol());
  const helium::CaloricZero zero = helium::web::pageZero(zeroName);
  static std::array<
      std::array<std::optional<helium::CaloricShift>, std::size(helium::caloricZeros)>,
      present::modelKinds.size()>
      shifts;
  std::optional<helium::CaloricShift>& slot =
      shifts[static_cast<std::size_t>(kind)][static_cast<std::size_t>(zero)];
  if (!slot) slot = helium::caloricShift(model(kind), zero).value();
  units.zero = *slot;
  return units;
}

// {metric: label, engineering: label, si: label} of a quantity.
val labelsOf(present::Quantity quantity) {
  val labels = val::object();
  for (const UnitSystem units : present::unitSystems) {
    labels.set(present::unitSystemName(units), std::string(present::unitLabel(quantity, units)));
  }
  return labels;
}

// What the page builds its form, table and charts from: the unit systems, the columns, the
// inputs, the pairs and the tables, with the unit labels of each system.
val describe() {
  val systems = val::array();
  val headers = val::object();
  for (const UnitSystem units : present::unitSystems) {
    systems.call<void>("push", std::string(present::unitSystemName(units)));
    headers.set(present::unitSystemName(units), present::csvHeader(units));
  }
  val columns = val::array();
  for (const present::Column& c : present::columns) {
    val column = val::object();
    column.set("name", std::string(c.name));
    column.set("key", std::string(c.key));
    column.set("title", std::string(c.title));
    column.set("units", labelsOf(c.quantity));
    column.set("onlyForSuperfluid", c.onlyForSuperfluid);
    columns.call<void>("push", column);
  }
  val inputs = val::array();
  for (const present::InputInfo& i : present::inputs) {
    val input = val::object();
    input.set("keyword", std::string(i.keyword()));
    input.set("name", std::string(i.name()));
    input.set("column", i.column());
    input.set("units", labelsOf(i.quantity()));
    inputs.call<void>("push", input);
  }
  const auto keyword = [](present::Input input) {
    return std::string(present::infoOf(input).keyword());
  };
  val pairs = val::array();
  for (const present::Pair& p : present::pairs) {
    val pair = val::object();
    pair.set("id", std::string(p.id));
    pair.set("label", std::string(p.label));
    val given = val::array();
    given.call<void>("push", keyword(p.first));
    if (p.second) given.call<void>("push", keyword(*p.second));
    pair.set("inputs", given);
    pair.set("saturation", p.saturation());
    pairs.call<void>("push", pair);
  }
  val tables = val::array();
  for (const auto kind :
       {present::TableKind::isobar, present::TableKind::isotherm, present::TableKind::saturation}) {
    val table = val::object();
    table.set("kind", std::string(present::tableKindName(kind)));
    const auto fixed = present::fixedOf(kind);
    table.set("fixed", fixed ? val(keyword(*fixed)) : val::null());
    table.set("variable", keyword(present::variableOf(kind)));
    // A temperature step is a difference; a pressure step converts as a pressure.
    table.set("step", std::string(kind == present::TableKind::isotherm ? "p" : "dT"));
    tables.call<void>("push", table);
  }
  val models = val::array();
  for (const present::ModelKind kind : present::modelKinds) {
    val m = val::object();
    m.set("name", std::string(present::modelKindName(kind)));
    m.set("title", std::string(present::modelKindTitle(kind)));
    models.call<void>("push", m);
  }
  val out = val::object();
  out.set("models", models);
  out.set("unitSystems", systems);
  out.set("columns", columns);
  out.set("inputs", inputs);
  out.set("pairs", pairs);
  out.set("tables", tables);
  out.set("csvHeaders", headers);
  out.set("temperatureDifferenceUnits", labelsOf(present::Quantity::temperatureDifference));
  // The units each quantity can have on top of the system: [{key, name, units: [...]}].
  val choices = val::array();
  for (const present::UnitKey& key : present::unitKeys) {
    val choice = val::object();
    choice.set("key", std::string(key.key));
    val names = val::array();
    for (const present::Unit& unit : present::unitTable) {
      if (unit.quantity == key.quantity) names.call<void>("push", std::string(unit.name));
    }
    choice.set("units", names);
    choices.call<void>("push", choice);
  }
  out.set("unitChoices", choices);
  val zeros = val::array();
  for (const helium::CaloricZero zero : helium::caloricZeros) {
    zeros.call<void>("push", std::string(helium::caloricZeroName(zero)));
  }
  out.set("zeros", zeros);
  return out;
}

// A number of an input (its keyword), or a temperature difference ("dT"), from one unit system
// to another, as the inputs and columns convert.
double convert(const std::string& keyword, double value, const std::string& from,
               const std::string& to) {
  present::Quantity quantity = present::Quantity::temperatureDifference;
  if (keyword != "dT") {
    const auto input = present::inputNamed(keyword);
    if (!input) return std::nan("");
    quantity = present::infoOf(*input).quantity();
  }
  const double library = present::toLibrary(quantity, value, unitsOf(from));
  return present::fromLibrary(quantity, library, unitsOf(to));
}

// The labels of units given as text: {columns: [label by column], inputs: {keyword: label}, dT,
// csvHeader}, for the table's headings, the form's fields and the CSV.
val labels(const std::string& text) {
  const present::Units units = unitsOf(text);
  val columns = val::array();
  for (const present::Column& c : present::columns) {
    columns.call<void>("push", std::string(present::unitLabel(c.quantity, units)));
  }
  val inputs = val::object();
  for (const present::InputInfo& i : present::inputs) {
    inputs.set(i.keyword(), std::string(present::unitLabel(i.quantity(), units)));
  }
  val out = val::object();
  out.set("units", present::unitsText(units));
  out.set("columns", columns);
  out.set("inputs", inputs);
  out.set("dT", std::string(present::unitLabel(present::Quantity::temperatureDifference, units)));
  out.set("csvHeader", present::csvHeader(units));
  return out;
}

// The error of a request with its text and limits in the chosen units.
val errorValue(const helium::Error& error, const present::Units& units) {
  val e = val::object();
  e.set("kind", std::string(helium::errorKindName(error.kind)));
  e.set("message", present::errorText(error, units));
  const auto limits = present::limitsOf(error, units);
  e.set("lowerLimit", limits ? limits->lower : error.lowerLimit);
  e.set("upperLimit", limits ? limits->upper : error.upperLimit);
  e.set("limitUnit", limits ? std::string(limits->unit) : std::string());
  return e;
}

val valuesArray(const present::Values& values) {
  val array = val::array();
  for (std::size_t i = 0; i < values.size(); ++i) array.set(i, values[i]);
  return array;
}

// Rows as a table's result: {ok, rows, columns: Float64Array rows x columnCount (a failed row holds
// its inputs, NaN elsewhere), phases, errors (null or the row's text), csv}.
val rowsValue(const std::vector<present::Row>& rows) {
  constexpr std::size_t width = present::columnCount;
  std::vector<double> values(rows.size() * width);
  val phases = val::array();
  val errors = val::array();
  std::string csv;
  csv.reserve(rows.size() * 320);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::copy(rows[i].values.begin(), rows[i].values.end(),
              values.begin() + static_cast<long>(i * width));
    phases.set(i, rows[i].phase);
    errors.set(i, rows[i].failed() ? val(rows[i].error) : val::null());
    csv += present::csvRow(rows[i]);
  }
  val out = val::object();
  out.set("ok", true);
  out.set("rows", rows.size());
  out.set("columns", val::global("Float64Array")
                         .new_(emscripten::typed_memory_view(values.size(), values.data())));
  out.set("phases", phases);
  out.set("errors", errors);
  out.set("csv", csv);
  return out;
}

// pair: an id of describe().pairs (any other is "pT"); a and b in the page's units (b not read for
// a saturation entry), side "liquid", "vapour" or "both" for the saturation entries; modelName a
// name of describe().models, zeroName one of describe().zeros. {ok, columns, phase, csv} or
// {ok: false, error, csv}: csv the request's row (without the heading line); a saturation entry
// of both sides gives its two rows as a table does (rowsValue), the liquid's first.
val state(const std::string& pairId, double a, double b, const std::string& side,
          const std::string& unitName, const std::string& modelName, const std::string& zeroName) {
  const helium::Model& model = modelNamed(modelName);
  const present::Units units = unitsOf(unitName, modelName, zeroName);
  val out = val::object();
  const present::Pair& pair = helium::web::pagePair(pairId);
  if (pair.saturation() && side == "both")
    return rowsValue(present::bothSidesRows(model, pair, a, units));
  const auto result = helium::web::pageState(model, pairId, a, b, side, units);
  const present::Row row = present::rowOf(result, present::inputsOf(pair, a, b, units), units);
  out.set("ok", result.ok());
  out.set("csv", present::csvRow(row));
  if (!result.ok()) {
    out.set("error", errorValue(result.error(), units));
    return out;
  }
  out.set("columns", valuesArray(row.values));
  out.set("phase", row.phase);
  return out;
}

// A table, kind "isobar" (fixed = pressure), "isotherm" (fixed = temperature; start, stop and
// step pressures) or "saturation" (side, "both" for the liquid's and the vapour's rows in turn),
// in the page's units: rowsValue's {ok, rows, columns, phases, errors, csv}, or {ok: false, error}
// where the table is refused. modelName and zeroName as for state().
val table(const std::string& kind, double fixed, double start, double stop, double step,
          const std::string& side, const std::string& unitName, const std::string& modelName,
          const std::string& zeroName) {
  const helium::Model& model = modelNamed(modelName);
  const present::Units units = unitsOf(unitName, modelName, zeroName);
  const present::TableRequest request =
      helium::web::pageTableRequest(kind, fixed, start, stop, step, side);
  const auto result = present::tableOf(model, request, units);
  if (!result.ok()) {
    val out = val::object();
    out.set("ok", false);
    out.set("error", errorValue(result.error(), units));
    return out;
  }
  if (request.kind == present::TableKind::saturation && side == "both") {
    return rowsValue(present::bothSidesRows(model, request, units));
  }
  return rowsValue(present::tableRows(result, request, units));
}

// {ok, value, unit}: the saturation temperature of a pressure in the page's units, or {ok: false,
// error}.
val saturationTemperature(double pressure, const std::string& unitName,
                          const std::string& modelName) {
  const helium::Model& model = modelNamed(modelName);
  const present::Units units = unitsOf(unitName).withMolarMass(model.molarMassGPerMol());
  const helium::Result<double> t = helium::saturationTemperature(
      model, present::toLibrary(present::Quantity::pressure, pressure, units,
                                present::PressureEntry::saturationOrTable));
  val out = val::object();
  out.set("ok", t.ok());
  if (!t) {
    out.set("error", errorValue(t.error(), units));
    return out;
  }
  out.set("value", present::fromLibrary(present::Quantity::temperature, *t, units));
  out.set("unit", std::string(present::unitLabel(present::Quantity::temperature, units)));
  return out;
}

// {ok, value}: a typed field read as helium-props reads a number, or {ok: false}.
val number(const std::string& text) {
  const std::optional<double> x = helium::web::pageNumber(text);
  val out = val::object();
  out.set("ok", x.has_value());
  if (x) out.set("value", *x);
  return out;
}

val limits() {
  // The range is the coefficient file's for either model.
  const helium::FluidLimits l = model(helium::ModelKind::file).limits();
  val out = val::object();
  out.set("highestTemperatureK", l.highestTemperatureK);
  out.set("lowestTemperatureK", l.lowestTemperatureK);
  out.set("highestPressureMPa", l.highestPressureMPa);
  out.set("highestSaturationTemperatureK", l.highestSaturationTemperatureK);
  out.set("lowestSaturationPressureMPa", l.lowestSaturationPressureMPa);
  out.set("highestSaturationPressureMPa", l.highestSaturationPressureMPa);
  out.set("version", std::string(helium::versionString()));
  return out;
}

// The lambda line of a model in the page's units, [[T, p], ...] from its lambda point to the
// melting curve, and the model's lowest saturation temperature (K), where its saturation curve
// starts.
val lambdaLine(const std::string& unitName, const std::string& modelName) {
  const helium::Model& model = modelNamed(modelName);
  const present::Units units = unitsOf(unitName).withMolarMass(model.molarMassGPerMol());
  const double topMPa = helium::lambdaLineMeltingEnd().pressureMPa;
  constexpr int points = 40;
  const double bottomMPa = model.lambdaPoint().pressureMPa;
  val line = val::array();
  for (int i = 0; i <= points; ++i) {
    const double p = bottomMPa * std::pow(topMPa / bottomMPa, static_cast<double>(i) / points);
    const helium::Result<double> t = helium::lambdaTemperature(model, std::min(p, topMPa));
    if (!t) continue;
    val point = val::array();
    point.set(0, present::fromLibrary(helium::Quantity::temperature, *t, units));
    point.set(1, present::fromLibrary(helium::Quantity::pressure, p, units));
    line.call<void>("push", point);
  }
  val out = val::object();
  out.set("line", line);
  out.set("lowestSaturationTemperatureK", model.limits().lowestSaturationTemperatureK);
  return out;
}

// {output, status}: status null while the dialogue waits for a line (see runConsole).
val console(const std::string& typed, bool inputClosed, const std::string& coefficientText) {
  const helium::web::ConsoleRun run = helium::web::runConsole(typed, inputClosed, coefficientText);
  val out = val::object();
  out.set("status", run.status ? val(*run.status) : val::null());
  out.set("output", run.output);
  return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(helium) {
  emscripten::function("describe", &describe);
  emscripten::function("convert", &convert);
  emscripten::function("labels", &labels);
  emscripten::function("state", &state);
  emscripten::function("table", &table);
  emscripten::function("saturationTemperature", &saturationTemperature);
  emscripten::function("number", &number);
  emscripten::function("limits", &limits);
  emscripten::function("lambdaLine", &lambdaLine);
  emscripten::function("console", &console);
}
