// The reference equation's model: its own phase equilibrium and critical point, its states on
// the branch its saturation curve gives.

#include "models/reference/reference_model.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "curves/melting.hpp"
#include "eos/reference_equation.hpp"
#include "helium/units.hpp"
#include "solvers/equilibrium.hpp"

namespace helium::models {

namespace {

using units::megapascalPerAtmSingle;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

class ReferenceModel final : public FluidModel {
 public:
  ReferenceModel(const coefficients::FluidConstants& range, const MatchingState& match)
      : highestPressureAtm_(range.highestPressure / megapascalPerAtmSingle) {
    range_ = range;
    // u and Z as the equation forms them, in MPa; ITS-90's lambda point; a smooth equation.
    conventions_.gasConstant = eos::reference::gasConstant / 1000.0;
    conventions_.lambdaTemperature = eos::reference::lambdaTemperature;
    conventions_.molarMass = 1000.0 * eos::reference::molarMass;
    // The gas state where the offsets are fixed lies above every saturation temperature: its
    // density over every density, as on no branch.
    const solvers::FluidPoint theirs =
        solvers::densityOnBranch(eos::ReferenceEquation(0.0, 0.0), match.pressure,
                                 match.temperature, solvers::BranchStart{}, gasConstant());
    equation_ = eos::ReferenceEquation(match.enthalpy - theirs.values.enthalpy,
                                       match.entropy - theirs.values.entropy);
    const solvers::CriticalPoint critical = solvers::criticalPoint(
        equation_, eos::reference::reducingDensity, eos::reference::reducingTemperature);
    criticalTemperature_ = critical.temperature;
    criticalPressure_ = critical.pressure;
    criticalDensity_ = critical.density;
    saturation_ =
        solvers::SaturationCurve([&](double t) { return equilibrium(t); }, range_.lowestTemperature,
                                 range_.highestSaturationTemperature, criticalTemperature_, {});
    lowestSaturationPressure_ = saturationPressure(range_.lowestTemperature);
    highestSaturationPressure_ = saturationPressure(range_.highestSaturationTemperature);
  }

  const eos::Equation& equation() const override { return equation_; }
  // On the branch the saturation pressure gives.
  solvers::FluidPoint pointAt(double pressure, double temperature) const override {
    solvers::BranchStart branch;
    if (temperature < criticalTemperature_) {
      // Above the tabulated range, up to the critical point, the equilibrium itself: the
      // ancillary densities there are too far off the curve to tell the sides apart.
      std::optional<solvers::SaturationPoint> sat = tabulated(temperature);
      if (sat) {
        sat->pressure = saturationPressure(temperature);
      } else if (const solvers::SaturationPoint e = equilibrium(temperature);
                 e.liquidDensity > e.vapourDensity) {
        sat = e;
      }
      if (sat) {
        branch.saturationPressure = sat->pressure;
        branch.liquidDensity = sat->liquidDensity;
        branch.vapourDensity = sat->vapourDensity;
      } else {
        branch.saturationPressure = saturationPressure(temperature);
        branch.liquidDensity = eos::reference::ancillarySaturatedLiquidDensity(temperature);
        branch.vapourDensity = eos::reference::ancillarySaturatedVapourDensity(temperature);
      }
    }
    return solvers::densityOnBranch(equation_, pressure, temperature, branch, gasConstant());
  }
  // Tabulated up to the highest saturation temperature, solved from there to the critical
  // temperature, where the liquid and vapour meet.
  double saturationPressure(double temperature) const override {
    if (tabulated(temperature)) return saturation_.pressureAt(temperature);
    if (temperature >= criticalTemperature_) return criticalPressure_;
    const solvers::SaturationPoint e = equilibrium(temperature);
    return e.liquidDensity > e.vapourDensity ? e.pressure
                                             : eos::reference::ancillaryVapourPressure(temperature);
  }
  std::optional<solvers::SaturatedDensities> densitiesOnCurve(double temperature) const override {
    if (const std::optional<solvers::SaturationPoint> sat = tabulated(temperature)) {
      return solvers::SaturatedDensities{sat->vapourDensity, sat->liquidDensity};
    }
    if (temperature < criticalTemperature_) {
      // Above the tabulated range, up to the critical point: the equilibrium itself.
      const solvers::SaturationPoint sat = equilibrium(temperature);
      if (sat.liquidDensity > sat.vapourDensity) {
        return solvers::SaturatedDensities{sat.vapourDensity, sat.liquidDensity};
      }
    }
    return std::nullopt;
  }
  double densestDensity(double temperature) const override {
    const double meltingAtm = curves::meltingPressure(temperature);
    const double atm =
        meltingAtm > 0.0 ? std::min(meltingAtm, highestPressureAtm_) : highestPressureAtm_;
    const solvers::FluidPoint p = pointAt(atm * megapascalPerAtmSingle, temperature);
    return p.found ? p.density : 0.0;
  }

 private:
  std::optional<solvers::SaturationPoint> tabulated(double temperature) const {
    if (saturation_.ok() && temperature <= saturation_.highestTemperature() &&
        temperature >= saturation_.lowestTemperature()) {
      return saturation_.at(temperature);
    }
    return std::nullopt;
  }

  // The liquid and vapour in equilibrium, from the ancillary densities; next to the critical
  // point, where those lie on the wrong side of the spinodal, from the classical law of an
  // analytic equation's dome, rho - rho_c ~ (1 - T/Tc)^(1/2), through the highest tabulated
  // state. Within the last digits of Tc, where no equilibrium can be told from one state twice,
  // that law itself.
  solvers::SaturationPoint equilibrium(double temperature) const {
    const solvers::SaturationPoint e = equilibriumFrom(
        temperature, eos::reference::ancillarySaturatedLiquidDensity(temperature),
        eos::reference::ancillarySaturatedVapourDensity(temperature));
    if (e.liquidDensity > e.vapourDensity || !saturation_.ok() ||
        !(temperature > saturation_.highestTemperature() && temperature < criticalTemperature_)) {
      return e;
    }
    const solvers::SaturationPoint top = saturation_.at(saturation_.highestTemperature());
    const double share = std::sqrt((1.0 - temperature / criticalTemperature_) /
                                   (1.0 - top.temperature / criticalTemperature_));
    const double liquid = criticalDensity_ + share * (top.liquidDensity - criticalDensity_);
    const double vapour = criticalDensity_ - share * (criticalDensity_ - top.vapourDensity);
    const solvers::SaturationPoint near = equilibriumFrom(temperature, liquid, vapour);
    if (near.liquidDensity > near.vapourDensity) return near;
    return {temperature, criticalPressure_, liquid, vapour};
  }

  solvers::SaturationPoint equilibriumFrom(double temperature, double liquid,
                                           double vapour) const {
    const solvers::PhaseEquilibrium e =
        solvers::phaseEquilibrium(equation_, temperature, liquid, vapour);
    // In the stiff liquid near 2 K the liquid's pressure rounds to about 1e-12 of itself (its
    // terms are a few hundred times the pressure), so the equal pressures hold to that there.
    // Two phases, not one state twice: next to the critical point the steps from a poor start
    // may end on one density, whose residuals vanish.
    const bool atRoundingFloor = std::abs(e.pressureResidual) <= 1e-10 &&
                                 std::abs(e.gibbsDifference) <= 1e-11 * temperature &&
                                 e.liquidDensity - e.vapourDensity > 1e-9 * e.liquidDensity;
    if (!e.converged && !atRoundingFloor) return {temperature, nan, nan, nan};
    return {temperature, e.pressure, e.liquidDensity, e.vapourDensity};
  }

  eos::ReferenceEquation equation_;
  double highestPressureAtm_;
};

}  // namespace

std::unique_ptr<const FluidModel> referenceModel(const coefficients::FluidConstants& range,
                                                 const MatchingState& match) {
  return std::make_unique<ReferenceModel>(range, match);
}

}  // namespace helium::models
