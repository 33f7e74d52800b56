#pragma once
// Starts for a caloric solve on an isobar: a model's states on a grid of isobars (log-spaced in
// p) and temperatures (log-spaced in T), made once with the model, from which the temperature
// where an isobar's h, s or e takes a value is read to within the grid's interpolation, so
// that a few Newton steps on the isobar finish it. Only a start: it decides nothing about the
// state. Units: MPa, K, J/mol, J/(mol K).

#include <functional>
#include <utility>
#include <vector>

#include "solvers/single_phase.hpp"

namespace helium::solvers {

// Isobars log-spaced from the lowest to the highest pressure, so many a decade, by temperatures
// log-spaced over their range.
struct IsobarGrid {
  double lowestPressure = 0.0, highestPressure = 0.0;
  int isobarsPerDecade = 0;
  double lowestTemperature = 0.0, highestTemperature = 0.0;
  int temperatures = 0;
};

class IsobarStarts {
 public:
  // No grid: every start is NaN.
  IsobarStarts() = default;
  // `stateAt(p, T)` is the model's state (not found where it has none, solid say); the entropy
  // is carried between isobars as an ideal gas's, -R ln p (gasConstant in J/(mol K)).
  IsobarStarts(const std::function<FluidPoint(double pressure, double temperature)>& stateAt,
               const IsobarGrid& grid, double gasConstant);

  bool ok() const { return !logPressures_.empty(); }
  // The temperature where the isobar's quantity is `value`: the isobar's values at the grid's
  // temperatures interpolated between the grid's isobars on either side of p (cubic in ln p with
  // their pressure slopes; below the lowest, an ideal gas's shift from it), then the temperature
  // between the two nodes that hold the value (cubic with their slopes). NaN where no node pair
  // holds it.
  double temperatureAt(double pressure, CaloricQuantity quantity, double value) const;
  // The same for the density (whose logarithm falls with T on a stable isobar).
  double temperatureAtDensity(double pressure, double density) const;
  // A start for the density at (p, T), interpolated the same way; NaN outside the grid's
  // states. Next to the saturation curve it may lie on the other side's branch: the caller's
  // solve tells.
  double densityAt(double pressure, double temperature) const;
  // A start for the state of an enthalpy and an entropy: on each isobar of the grid the
  // temperature of the entropy and the enthalpy there, which rises with the isobar's pressure
  // (dh/dp on an isentrope is v); between the two isobars about the enthalpy, p in ln p and then
  // T from the entropy. NaN for both where the grid's isobars do not hold it.
  struct PressureTemperature {
    double pressure, temperature;
  };
  PressureTemperature stateAtEnthalpyEntropy(double enthalpy, double entropy) const;
  // The same for a density and a caloric quantity (on an isochore h, s and e rise with p, through
  // T).
  PressureTemperature stateAtDensityCaloric(double density, CaloricQuantity quantity,
                                            double value) const;

 private:
  // The columns of a node: h, s, e (in CaloricQuantity's order) and -ln rho.
  static constexpr int columns = 4, logVolume = 3;
  struct Node {
    double value[columns];
    double slope[columns];          // (dX/dT)_p, per K
    double pressureSlope[columns];  // (dX/d ln p)_T
  };
  // The isobars either side of p and the share of the way from the first to the second (0 at
  // or below the lowest, whose values then stand for it, and at or above the highest).
  struct Place {
    std::size_t isobar;
    double share;
  };
  Place placeOf(double logPressure) const;
  // A column and its T slope at node j between isobars i and i + 1 at w (in ln p, 0..1).
  struct Sample {
    double value, slope;
  };
  Sample between(std::size_t i, double w, std::size_t j, int column) const;
  // The nodes both isobars about p hold, [first, end).
  std::pair<std::size_t, std::size_t> commonNodes(const Place& place) const;
  // `column`'s value at p is `value`; below the grid it changes by `dilute` per unit of ln p
  // (an ideal gas's), so the lowest isobar's value is shifted by that.
  double temperatureOf(double pressure, int column, double value, double dilute) const;
  // Where `column` is `value` at the place: the temperature, or -inf / +inf where the value lies
  // below / above the nodes' values.
  double temperatureAtPlace(const Place& place, int column, double value) const;
  // `column`'s value at the place and a temperature inside its nodes (NaN outside).
  double valueAtPlace(const Place& place, int column, double temperature) const;
  // The state where `falling` (a column that falls with p at a temperature: s, -ln rho) and
  // `rising` (one that rises with p at a fixed `falling`: h, e) take their values.
  PressureTemperature stateOfColumns(int falling, double fallingValue, int rising,
                                     double risingValue) const;

  std::vector<double> logPressures_, temperatures_;
  // Per isobar: its nodes from the first temperature with a state (nodes_[i][k] at
  // temperatures_[firstNode_[i] + k]).
  std::vector<std::vector<Node>> nodes_;
  std::vector<std::size_t> firstNode_;
  double gasConstant_ = 0.0;
};

}  // namespace helium::solvers
