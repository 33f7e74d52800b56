#pragma once
// A model as the library's drivers see it: its equation, its saturated states tabulated once,
// its critical point and range, and the few things its kinds do their own way (where a density
// solve starts, where the saturated entries lie, how a state's internal energy is formed). The
// drivers (flash/entries.hpp) are written once over this class; the coefficient file's model
// and the reference equation's are its two kinds. Units: MPa, K, mol/L, J/mol.

#include <memory>
#include <optional>

#include "coefficients/coefficients.hpp"
#include "eos/equation.hpp"
#include "flash/fluid.hpp"
#include "flash/polish.hpp"
#include "flash/saturation_curve.hpp"

namespace helium::flash {

enum class Side { liquid, vapour };

// What a state is called: by the model's critical point, and below its temperature by the side
// of its saturation curve.
enum class Phase { liquid, vapour, supercritical, saturatedLiquid, saturatedVapour, gas, mixture };

// The range of a model's states, from its coefficient file.
struct ModelRange {
  double lowestTemperature = 0.0;             // K
  double highestTemperature = 0.0;            // K
  double highestPressure = 0.0;               // MPa
  double highestSaturationTemperature = 0.0;  // K
};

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
  const SaturationCurve& saturation() const { return saturation_; }
  const ModelRange& range() const { return range_; }
  double criticalTemperature() const { return criticalTemperature_; }
  double criticalPressure() const { return criticalPressure_; }
  double criticalDensity() const { return criticalDensity_; }
  // The temperature at which the model's liquid changes (its curve's, or the equation's own).
  virtual double lambdaTemperature() const = 0;

  // The density at (p, T) on the branch the model's saturation curve gives there, with every
  // value at it; not found where no fluid density has the pressure.
  virtual FluidPoint pointAt(double pressure, double temperature) const = 0;
  // The saturation pressure below the critical temperature (at and above it, the critical
  // pressure).
  virtual double saturationPressure(double temperature) const = 0;
  // The pressures of the saturated states the saturated entries give: from that of the lowest
  // temperature to the highest (fixed when the model is made).
  double lowestSaturationPressure() const { return lowestSaturationPressure_; }
  double highestSaturationPressure() const { return highestSaturationPressure_; }
  // The pressure at which the saturated entry of a side is taken: the coefficient file's lie a
  // little off its curve, on their own sides; the reference model's on it.
  virtual double entryPressure(double temperature, Side side) const = 0;
  // A state's internal energy column at the pressure it is reported at.
  virtual double internalEnergy(const eos::StateValues& v, double reportPressure,
                                double density) const = 0;
  // Its compressibility factor, with the gas constant the model forms it with.
  virtual double compressibilityFactor(const eos::StateValues& v, double reportPressure,
                                       double density, double temperature) const = 0;
  // The gas constant of the derived quantities, MPa L/(mol K).
  virtual double gasConstant() const = 0;
  // The saturated densities on the curve itself at T, between which a density is a mixture;
  // nothing where the model gives none there.
  virtual std::optional<SaturatedDensities> densitiesOnCurve(double temperature) const = 0;
  // Whether a (rho, T) state may be two-phase (and its densities on the curve are to be
  // compared); the pressure the equation gives there otherwise.
  virtual bool mayBeTwoPhase(double density, double temperature) const = 0;
  // The densest fluid state at T: at the melting pressure, or at the highest pressure where
  // that is lower; 0 where it cannot be solved.
  virtual double densestDensity(double temperature) const = 0;
  // Whether a caloric solve's state at T must be its own (p, T) state: below 15 K the
  // coefficient file's dense isobars may hold two roots at one temperature.
  virtual bool mayHoldTwoRoots(double temperature) const = 0;
  // Where the equation's dense states jump in temperature (the coefficient file's dense
  // correction changes its anchor at 5.2014 K): above it an isobar's or isochore's h, s and e
  // start again below the values they reached beneath it. Nothing for a smooth equation.
  virtual std::optional<double> jumpTemperature() const { return std::nullopt; }
  // The temperature at (p, rho) outside the mixtures, between low and high, where the model
  // has a way of its own (the console's solve, say); nothing to use the generic isochore solve.
  virtual std::optional<DensityTemperature> ownPressureDensityTemperature(double pressure,
                                                                          double density) const;

 protected:
  FluidModel() = default;
  SaturationCurve saturation_;
  ModelRange range_;
  double criticalTemperature_ = 0.0, criticalPressure_ = 0.0, criticalDensity_ = 0.0;
  double lowestSaturationPressure_ = 0.0, highestSaturationPressure_ = 0.0;
};

// The coefficient file's model: its equation, curve and saturated entries, its density solves
// started from the console's roots.
std::unique_ptr<const FluidModel> coefficientFileModel(const coefficients::CoefficientFile& file);

// The reference equation's model: its own phase equilibrium and critical point, the range of the
// coefficient file, and h and s offsets chosen so that both models agree in the dilute gas at
// 300 K and 0.101325 MPa.
std::unique_ptr<const FluidModel> referenceModel(const coefficients::CoefficientFile& file);

}  // namespace helium::flash
