#pragma once
// A model as the library's drivers see it: its equation, its saturated states tabulated once,
// its critical point and range, how it reports a state (one value), and the few things a kind
// finds its own way (a state at (p, T), the saturation pressure, the saturated densities, the
// densest fluid). The drivers are written once over this class; each kind of model lives in a
// folder of its own and is made there. Units: MPa, K, mol/L, J/mol.

#include <optional>

#include "coefficients/coefficients.hpp"
#include "eos/equation.hpp"
#include "helium/phases.hpp"
#include "solvers/isobar_starts.hpp"
#include "solvers/saturation_curve.hpp"
#include "solvers/single_phase.hpp"

namespace helium::models {

// How a model reports its states and where its equation has features the drivers step around.
struct ReportingConventions {
  // The pressure unit (in MPa) and the gas constant (in that unit times L/(mol K)) from which a
  // state's Z and, where the model forms it so, its internal energy are formed at the pressure
  // it is reported at.
  double pressureUnit = 1.0;
  double gasConstant = 0.0;
  // Where set, u = h - p v at the reported pressure, p v in this many J per (unit L): the
  // console's way; otherwise the equation's own u.
  std::optional<double> joulesPerUnitLitre;
  // The temperature at which the model's liquid changes (its curve's, or the ITS-90 lambda
  // point).
  double lambdaTemperature = 0.0;
  // Where the equation's dense states jump in temperature: above it an isobar's or isochore's
  // h, s and e start again below the values they reached beneath it. None for a smooth equation.
  std::optional<double> jumpTemperature;
  // Below this temperature an isobar of the equation may hold two roots at one temperature, so
  // a caloric solve's state must be its own (p, T) state.
  double twoRootsBelow = 0.0;
  // The molar mass every per-mass column and conversion of the model takes, g/mol.
  double molarMass = 0.0;
  // Whether the model's equation gives the liquid below the lambda line (superfluid helium) as
  // single-phase states; where not, such states are refused and only the saturated liquid there
  // is given, from observed properties.
  bool equationBelowLambdaLine = true;
};

// The saturated liquid where a model gives it from observed properties instead of its equation
// (superfluid helium below the lambda point): the columns those hold. Units as above, m/s, Pa s.
struct ObservedLiquid {
  double pressure = 0.0;
  double density = 0.0;
  double enthalpy = 0.0;
  double entropy = 0.0;
  double firstSound = 0.0;
  double secondSound = 0.0;
  double superfluidFraction = 0.0;  // rho_s / rho
  double normalViscosity = 0.0;     // of the normal fluid
  double heatCapacityAlongSaturation = 0.0;
};

// Which of an observed liquid's columns a caller wants.
enum class ObservedColumns { all, leverRule };

// A (p, rho) entry's temperature as a model finds it its own way: none found, or a two-phase
// input above the mixtures' range (at that temperature); `twoPhase` where the density may lie
// between the saturated ones of the pressure.
struct DensityTemperature {
  double temperature = 0.0;
  bool found = false;
  bool outsideMixtures = false;
  bool twoPhase = false;
};

class FluidModel {
 public:
  virtual ~FluidModel() = default;
  FluidModel(const FluidModel&) = delete;
  FluidModel& operator=(const FluidModel&) = delete;

  virtual const eos::Equation& equation() const = 0;
  // The density at (p, T) on the branch the model's saturation curve gives there, with every
  // value at it; not found where no fluid density has the pressure.
  virtual solvers::FluidPoint pointAt(double pressure, double temperature) const = 0;
  // The saturation pressure below the critical temperature (at and above it, the critical
  // pressure), and the pressures at which each side's saturated entry is taken, found together:
  // the curve's own for a model whose entries lie on it.
  struct SaturationPressures {
    double curve = 0.0, liquidEntry = 0.0, vapourEntry = 0.0;
  };
  virtual SaturationPressures saturationPressures(double temperature) const = 0;
  double saturationPressure(double temperature) const {
    return saturationPressures(temperature).curve;
  }
  double entryPressure(double temperature, Saturated side) const {
    const SaturationPressures p = saturationPressures(temperature);
    return side == Saturated::liquid ? p.liquidEntry : p.vapourEntry;
  }
  // The saturated densities on the curve itself at T, between which a density is a mixture;
  // nothing where the model gives none there.
  virtual std::optional<solvers::SaturatedDensities> densitiesOnCurve(double temperature) const = 0;
  // The densest fluid state at T: at the melting pressure, or at the highest pressure where
  // that is lower; 0 where it cannot be solved.
  virtual double densestDensity(double temperature) const = 0;
  // Whether a (rho, T) state may be two-phase (and its densities on the curve are to be
  // compared): by default below the critical temperature.
  virtual bool mayBeTwoPhase(double density, double temperature) const;
  // The temperature at (p, rho) outside the mixtures where the model has a way of its own (the
  // console's solve, say); by default nothing, and the generic isochore solve is used.
  virtual std::optional<DensityTemperature> ownPressureDensityTemperature(double pressure,
                                                                          double density) const;
  // The saturated liquid at T from observed properties, where the model takes it so (beside the
  // equation's vapour at the tabulated density); nothing where the saturated liquid is the
  // equation's.
  std::optional<ObservedLiquid> observedSaturatedLiquid(double temperature) const;
  // The same beside `vapour`, the equation's values at the tabulated saturated vapour density at
  // T, where the caller has evaluated them already; with ObservedColumns::leverRule only the
  // pressure, density, h and s (the others NaN), all a mixture between its ends takes.
  virtual std::optional<ObservedLiquid> observedSaturatedLiquidBeside(
      double temperature, const eos::StateValues& vapour, ObservedColumns columns) const;
  // Whether it does at T (without computing it): a model that gives superfluid helium only
  // saturated, from its lowest saturation temperature to its lambda point.
  bool observesSaturatedLiquid(double temperature) const {
    return !conventions_.equationBelowLambdaLine && temperature >= lowestSaturationTemperature_ &&
           temperature < conventions_.lambdaTemperature;
  }

  const solvers::SaturationCurve& saturation() const { return saturation_; }
  // Starts for the caloric solves on an isobar, where the model made them: a smooth equation
  // whose (p, T) state below the critical temperature is the root on its side's branch, beyond
  // the tabulated saturated density of that side (solvers::densityOnBranch); none otherwise.
  const solvers::IsobarStarts& isobarStarts() const { return isobarStarts_; }
  // The range of its states (temperatures, the highest pressure, the saturation temperatures),
  // with the melting curve of the input guard beneath it (limits/range.hpp).
  const coefficients::FluidConstants& range() const { return range_; }
  const ReportingConventions& conventions() const { return conventions_; }
  double criticalTemperature() const { return criticalTemperature_; }
  double criticalPressure() const { return criticalPressure_; }
  double criticalDensity() const { return criticalDensity_; }
  // The pressures of the saturated states the saturated entries give: from that of the lowest
  // temperature to the highest (fixed when the model is made).
  double lowestSaturationPressure() const { return lowestSaturationPressure_; }
  double highestSaturationPressure() const { return highestSaturationPressure_; }
  // The lowest temperature of the saturated states: the range's lowest, or below it where the
  // model's saturation reaches further than its single-phase states.
  double lowestSaturationTemperature() const { return lowestSaturationTemperature_; }
  // The lambda line's temperature at a pressure: from the model's own lambda point on its
  // saturation curve up the line to the melting curve; below that point's pressure its
  // temperature; NaN above the line's end on the melting curve.
  double lambdaLineTemperature(double pressure) const;
  // Whether a liquid at (p, T) lies below the lambda line: superfluid.
  bool belowLambdaLine(double pressure, double temperature) const;

  // The gas constant of the derived quantities, MPa L/(mol K).
  double gasConstant() const { return conventions_.gasConstant * conventions_.pressureUnit; }
  // A state's internal energy and compressibility factor at the pressure it is reported at.
  double internalEnergy(const eos::StateValues& v, double reportPressure, double density) const;
  double compressibilityFactor(double reportPressure, double density, double temperature) const;
  bool mayHoldTwoRoots(double temperature) const {
    return temperature < conventions_.twoRootsBelow;
  }

 protected:
  FluidModel() = default;
  solvers::SaturationCurve saturation_;
  solvers::IsobarStarts isobarStarts_;
  coefficients::FluidConstants range_;
  ReportingConventions conventions_;
  double criticalTemperature_ = 0.0, criticalPressure_ = 0.0, criticalDensity_ = 0.0;
  double lowestSaturationPressure_ = 0.0, highestSaturationPressure_ = 0.0;
  double lowestSaturationTemperature_ = 0.0;
  // The saturation pressure at the model's lambda temperature, where its lambda line starts.
  double lambdaPointPressure_ = 0.0;
};

}  // namespace helium::models
