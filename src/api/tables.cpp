// Tables: an isobar, an isotherm or a saturation table, a row per step, each row a state or the
// error of its own input.

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "assembly.hpp"
#include "helium/properties.hpp"
#include "limits/range.hpp"
#include "messages.hpp"
#include "model_access.hpp"

namespace helium {

namespace {

// The steps of a table: start, then start + increment accumulated while the sum does not
// exceed `last`. Counted before anything is computed, so no table runs unbounded.
Result<std::vector<double>> tableSteps(double start, double last, double increment) {
  std::vector<double> steps{start};
  for (double x = start + increment; !(x > last); x += increment) {
    if (steps.size() == maxTableRows) return messages::tableRowsError();
    steps.push_back(x);
  }
  return steps;
}

// A table ends at its final value: a sum that passes it by no more than a part in 1e9 (the
// rounding of the accumulated steps) is that value.
constexpr double finalValueTolerance = 1e-9;

// The temperatures of a table, up to the final one.
Result<std::vector<double>> tableTemperatures(double start, double final, double increment) {
  if (!(std::isfinite(increment) && increment > 0.0)) {
    return messages::incrementError("temperature", increment, "K");
  }
  return tableSteps(start, final * (1.0 + finalValueTolerance), increment);
}

Table rowsOf(const std::vector<double>& steps, const std::function<Result<State>(double)>& row) {
  Table rows;
  rows.reserve(steps.size());
  for (const double x : steps) rows.push_back(row(x));
  return rows;
}

// Where a table's steps cross the saturation curve (strictly between its first and last row), the
// two saturated states inserted at the crossing, after the rows on the near side: `before` holds
// whether a step lies on the near side. The rows are inserted only where both are states.
void insertCrossing(Table& rows, const std::vector<double>& steps, double crossing,
                    const std::function<bool(double)>& before, Result<State> first,
                    Result<State> second) {
  if (steps.size() < 2 || !(steps.front() < crossing && crossing < steps.back())) return;
  // Only both: a front end tells the inserted rows by their saturated phases.
  if (!first || !second) return;
  const auto at = std::find_if_not(steps.begin(), steps.end(), before) - steps.begin();
  rows.insert(rows.begin() + at, {std::move(first), std::move(second)});
}

}  // namespace

Result<Table> isobar(const Model& model, double pressureMPa, double startTemperatureK,
                     double finalTemperatureK, double temperatureIncrementK) {
  const ModelAccess::Loaded& fluid = ModelAccess::loaded(model);
  const coefficients::FluidConstants& limits = fluid.file.constants;
  Result<std::vector<double>> temperatures =
      tableTemperatures(startTemperatureK, finalTemperatureK, temperatureIncrementK);
  if (!temperatures) return temperatures.error();
  if (!(pressureMPa > 0.0)) return messages::positivePressureError(pressureMPa, limits);
  if (auto dilute = messages::tooDilute(pressureMPa, 1.0, limits)) return *dilute;
  // A row outside the range is its error; the rows inside are computed.
  Table rows = rowsOf(*temperatures,
                      [&](double t) { return fromPressureTemperature(model, pressureMPa, t); });
  // Warming at a pressure of the saturated entries' range: the boiling liquid, then the vapour.
  if (const Result<double> ts = saturationTemperature(model, pressureMPa)) {
    insertCrossing(
        rows, *temperatures, *ts, [&](double t) { return t <= *ts; },
        saturatedAtPressure(model, pressureMPa, Saturated::liquid),
        saturatedAtPressure(model, pressureMPa, Saturated::vapour));
  }
  return rows;
}

Result<Table> saturationTable(const Model& model, double startTemperatureK,
                              double finalTemperatureK, double temperatureIncrementK,
                              Saturated phase) {
  const ModelAccess::Loaded& fluid = ModelAccess::loaded(model);
  const coefficients::FluidConstants& limits = fluid.file.constants;
  Result<std::vector<double>> temperatures =
      tableTemperatures(startTemperatureK, finalTemperatureK, temperatureIncrementK);
  if (!temperatures) return temperatures.error();
  // A row outside the saturation range is its error; the rows inside are computed.
  return rowsOf(*temperatures, [&](double t) -> Result<State> {
    const double lowest = fluid.model->lowestSaturationTemperature();
    if (!(t >= lowest && t <= limits.highestSaturationTemperature)) {
      return messages::saturationTemperatureError(t, lowest, limits.highestSaturationTemperature);
    }
    return assembly::saturatedState(fluid, t, phase);
  });
}

Result<Table> isotherm(const Model& model, double temperatureK, double startPressureMPa,
                       double finalPressureMPa, double pressureIncrementMPa) {
  if (!(std::isfinite(pressureIncrementMPa) && pressureIncrementMPa > 0.0)) {
    return messages::incrementError("pressure", pressureIncrementMPa, "MPa");
  }
  Result<std::vector<double>> pressures = tableSteps(
      startPressureMPa, finalPressureMPa * (1.0 + finalValueTolerance), pressureIncrementMPa);
  if (!pressures) return pressures.error();
  // A row outside the range is its error (fromPressureTemperature's own checks); the rows inside
  // are computed.
  Table rows =
      rowsOf(*pressures, [&](double p) { return fromPressureTemperature(model, p, temperatureK); });
  // Compressed below the critical temperature: the saturated vapour, then the liquid.
  if (temperatureK < ModelAccess::loaded(model).model->criticalTemperature()) {
    if (const Result<double> ps = saturationPressure(model, temperatureK)) {
      insertCrossing(
          rows, *pressures, *ps, [&](double p) { return p <= *ps; },
          saturatedAtTemperature(model, temperatureK, Saturated::vapour),
          saturatedAtTemperature(model, temperatureK, Saturated::liquid));
    }
  }
  return rows;
}

}  // namespace helium
