#pragma once
// The saturated liquid and vapour of a model, tabulated once as Chebyshev expansions in
// temperature, so that the quality entries and the caloric pairs find them without solving.
// Units: K, MPa, mol/L.

#include <functional>
#include <optional>
#include <vector>

#include "solvers/chebyshev.hpp"

namespace helium::solvers {

// The saturated vapour and liquid densities at a temperature on a saturation curve itself (not
// shifted off it as the console's coexistence tests take them). 0 for a root not found.
struct SaturatedDensities {
  double vapour = 0.0;
  double liquid = 0.0;
};

struct SaturationPoint {
  double temperature = 0.0;
  double pressure = 0.0;
  double liquidDensity = 0.0;
  double vapourDensity = 0.0;
};

class SaturationCurve {
 public:
  // `source` gives the model's saturated states at a temperature; `exactPressure`, where the
  // model has its saturation pressure in closed form, replaces the tabulated pressure (and the
  // inverse then solves on it). Break points are where a source has a kink.
  using Source = std::function<SaturationPoint(double temperature)>;
  using Pressure = double (*)(double temperature);
  SaturationCurve() = default;
  // Where `criticalTemperature` lies above the range, the expansions run in
  // (criticalTemperature - T)^(1/3), in which the densities' approach to the critical point is
  // smooth, so few pieces reach the top of the range; with 0, in T itself (for a source with a
  // kink, such as the coefficient file's at the lambda point, whose pieces T serves better).
  SaturationCurve(const Source& source, double lowest, double highest, double criticalTemperature,
                  const std::vector<double>& breaks, Pressure exactPressure = nullptr);

  bool ok() const { return table_.ok(); }
  double lowestTemperature() const { return lowest_; }
  double highestTemperature() const { return highest_; }
  std::size_t pieceCount() const { return table_.pieceCount(); }
  const ChebyshevTable<3>& table() const { return table_; }

  // The pressure and both densities at a temperature of the tabulated range.
  SaturationPoint at(double temperature) const;
  // Both densities alone, the same bits as at()'s.
  SaturatedDensities densitiesAt(double temperature) const;
  double pressureAt(double temperature) const;
  // The temperature whose saturation pressure is `pressure`, to the last bits; nothing outside
  // the tabulated range. Where the curve steps (it is not continuous there), the temperature of
  // the step.
  std::optional<double> temperatureAt(double pressure) const;

 private:
  // The variable of the expansions at a temperature, within their range.
  double variableOf(double temperature) const;
  ChebyshevTable<3> table_;  // ln p, rho_L, rho_V, in (Tc - T)^(1/3)
  double lowest_ = 0.0, highest_ = 0.0, critical_ = 0.0;
  Pressure exactPressure_ = nullptr;
  // The temperatures and ln p of the pieces' ends, where the inverse starts.
  std::vector<double> endTemperatures_, endLogPressures_;
};

}  // namespace helium::solvers
