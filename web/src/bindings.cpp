// The page's bindings: the public interface (helium/properties.hpp, helium/units.hpp) and the
// console seam (recordio/console.hpp, dialogue::runDialogue), as embind functions that take
// and give plain JavaScript values. Columns are converted as helium-props converts them, and
// CSV rows are written as its --format csv writes them, so the page's numbers and files are
// the command's.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "console_panel.hpp"
#include "helium/properties.hpp"
#include "helium/units.hpp"
#include "page_requests.hpp"
#include "recordio/numbers.hpp"

namespace {

using emscripten::val;
using helium::web::PageColumns;
using helium::web::PageUnits;

val errorValue(const helium::Error& error) {
  val e = val::object();
  e.set("kind", std::string(helium::errorKindName(error.kind)));
  e.set("message", error.message);
  e.set("lowerLimit", error.lowerLimit);
  e.set("upperLimit", error.upperLimit);
  return e;
}

// One loaded model for the page's whole life: the shipped file embedded at /HELIUM.COF.
const helium::Model& model() {
  static const helium::Model loaded = *helium::Model::fromFile("/HELIUM.COF");
  return loaded;
}

val columnsValue(const PageColumns& values) {
  val array = val::array();
  for (std::size_t i = 0; i < values.size(); ++i) array.set(i, values[i]);
  return array;
}

// {ok, columns, phase, csv} or {ok: false, error}.
val state(const std::string& entry, double a, double b, const std::string& side,
          const std::string& unitName) {
  const PageUnits units = helium::web::pageUnitsOf(unitName);
  const auto result = helium::web::pageState(model(), entry, a, b, side, units);
  val out = val::object();
  out.set("ok", result.ok());
  if (!result.ok()) {
    out.set("error", errorValue(result.error()));
    return out;
  }
  const PageColumns values = helium::web::pageColumnsOf(*result, units);
  const std::string phase = helium::phaseName(result->phase);
  out.set("columns", columnsValue(values));
  out.set("phase", phase);
  out.set("csv", helium::web::pageCsvRow(values, phase, ""));
  return out;
}

// A table, kind "isobar" (fixed = pressure) or "saturation" (side), from T0 to T1 in steps of
// dT, or "isotherm" (fixed = temperature) from the pressure t0 to t1 in steps of dt: {ok, rows,
// columns: Float64Array rows x 12 (NaN for a failed row), phases, errors (null or the row's
// message), csv} or {ok: false, error}.
val table(const std::string& kind, double fixed, double t0, double t1, double dt,
          const std::string& side, const std::string& unitName) {
  const PageUnits units = helium::web::pageUnitsOf(unitName);
  const auto result = helium::web::pageTable(model(), kind, fixed, t0, t1, dt, side, units);
  val out = val::object();
  out.set("ok", result.ok());
  if (!result.ok()) {
    out.set("error", errorValue(result.error()));
    return out;
  }
  const helium::Table& rows = *result;
  constexpr std::size_t columnCount = helium::web::pageColumnCount;
  std::vector<double> values(rows.size() * columnCount, std::nan(""));
  val phases = val::array();
  val errors = val::array();
  std::string csv;
  csv.reserve(rows.size() * 240);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].ok()) {
      const PageColumns c = helium::web::pageColumnsOf(*rows[i], units);
      std::copy(c.begin(), c.end(), values.begin() + static_cast<long>(i * columnCount));
      const std::string phase = helium::phaseName(rows[i]->phase);
      phases.set(i, phase);
      errors.set(i, val::null());
      csv += helium::web::pageCsvRow(c, phase, "");
    } else {
      PageColumns known;
      known.fill(std::nan(""));
      phases.set(i, std::string());
      errors.set(i, rows[i].error().message);
      csv += helium::web::pageCsvRow(known, "", "error: " + rows[i].error().message);
    }
  }
  out.set("rows", rows.size());
  out.set("columns", val::global("Float64Array")
                         .new_(emscripten::typed_memory_view(values.size(), values.data())));
  out.set("phases", phases);
  out.set("errors", errors);
  out.set("csv", csv);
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
  const helium::FluidLimits l = model().limits();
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
  emscripten::function("state", &state);
  emscripten::function("table", &table);
  emscripten::function("number", &number);
  emscripten::function("limits", &limits);
  emscripten::function("console", &console);
}
