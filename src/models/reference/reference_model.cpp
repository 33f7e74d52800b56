// The reference equation's model: its own phase equilibrium and critical point, its states on
// the branch its saturation curve gives.

#include "models/reference/reference_model.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "curves/its90.hpp"
#include "curves/melting.hpp"
#include "eos/reference_equation.hpp"
#include "helium/units.hpp"
#include "limits/range.hpp"
#include "solvers/equilibrium.hpp"
#include "superfluid/saturated_liquid.hpp"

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
    conventions_.equationBelowLambdaLine = false;
    join_ = lambdaJoin();
    // Below the lambda point the curve is superfluid helium's, a piece of its own.
    lowestSaturationTemperature_ = superfluid::lowestTemperatureK;
    saturation_ = solvers::SaturationCurve(
        [&](double t) {
          return t < superfluid::lambdaTemperatureK ? superfluidSaturation(t) : equilibrium(t);
        },
        lowestSaturationTemperature_, range_.highestSaturationTemperature, criticalTemperature_,
        {superfluid::lambdaTemperatureK});
    lowestSaturationPressure_ = saturationPressure(lowestSaturationTemperature_);
    highestSaturationPressure_ = saturationPressure(range_.highestSaturationTemperature);
    lambdaPointPressure_ = saturationPressure(conventions_.lambdaTemperature);
    // The grid's states are the fluid's: none in the solid, so that an isobar's nodes begin at
    // the melting curve.
    isobarStarts_ = solvers::IsobarStarts(
        [this](double p, double t) {
          if (limits::checkStateRange(p, t, range_).fault == limits::RangeFault::solid) {
            return solvers::FluidPoint{};
          }
          return pointAt(p, t);
        },
        // Four isobars a decade from 1e-4 MPa (below, the dilute gas's shift), 40 temperatures
        // over the range: a start to a few parts in 1e4 for about 1,000 states' making.
        solvers::IsobarGrid{.lowestPressure = 1e-4,
                            .highestPressure = range_.highestPressure,
                            .isobarsPerDecade = 4,
                            .lowestTemperature = range_.lowestTemperature,
                            .highestTemperature = range_.highestTemperature,
                            .temperatures = 40},
        eos::reference::gasConstant);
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
    // The starts' density, once they are made (their own states are made without it), away from
    // the curve, next to which the grid's cell mixes the sides and the side's own saturated
    // density is the better start.
    constexpr double nearCurve = 1e-2;
    if (isobarStarts_.ok() && !(branch.saturationPressure > 0.0 &&
                                std::abs(pressure / branch.saturationPressure - 1.0) < nearCurve)) {
      branch.start = isobarStarts_.densityAt(pressure, temperature);
    }
    return solvers::densityOnBranch(equation_, pressure, temperature, branch, gasConstant());
  }
  // Its entries lie on its curve.
  SaturationPressures saturationPressures(double temperature) const override {
    const double p = curvePressure(temperature);
    return {p, p, p};
  }
  std::optional<solvers::SaturatedDensities> densitiesOnCurve(double temperature) const override {
    if (const std::optional<solvers::SaturationPoint> sat = tabulated(temperature)) {
      // Superfluid helium's liquid itself, not its expansion (which near the lambda point, where
      // the density's slope diverges, is off it by more than the rounding of a mixture's end).
      if (temperature < superfluid::lambdaTemperatureK) {
        return solvers::SaturatedDensities{sat->vapourDensity, superfluidDensity(temperature)};
      }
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
  std::optional<ObservedLiquid> observedSaturatedLiquidBeside(
      double temperature, const eos::StateValues& vapour, ObservedColumns columns) const override {
    if (!observesSaturatedLiquid(temperature)) return std::nullopt;
    // h from the entropy and the equation's vapour beside it, so that the two phases' Gibbs
    // energies are equal (the observed h follows to its scatter, a few 0.1 J/mol).
    const auto withEntropy = [&](double observedEntropy) {
      const double entropy = observedEntropy + join_.entropyOffset;
      return ObservedLiquid{saturationPressure(temperature),
                            superfluidDensity(temperature),
                            vapour.enthalpy - temperature * (vapour.entropy - entropy),
                            entropy,
                            nan,
                            nan,
                            nan,
                            nan,
                            nan};
    };
    if (columns == ObservedColumns::leverRule) {
      return withEntropy(superfluid::liquidEntropyJPerMolK(temperature));
    }
    const superfluid::SaturatedLiquid o = superfluid::saturatedLiquidAt(temperature);
    ObservedLiquid all = withEntropy(o.entropyJPerMolK);
    all.firstSound = o.firstSoundMPerS;
    all.secondSound = o.secondSoundMPerS;
    all.superfluidFraction = o.superfluidFraction;
    all.normalViscosity = o.normalViscosityPaS;
    all.heatCapacityAlongSaturation = o.heatCapacityJPerMolK;
    return all;
  }
  double densestDensity(double temperature) const override {
    const double meltingAtm = curves::meltingPressure(temperature);
    const double atm =
        meltingAtm > 0.0 ? std::min(meltingAtm, highestPressureAtm_) : highestPressureAtm_;
    const solvers::FluidPoint p = pointAt(atm * megapascalPerAtmSingle, temperature);
    return p.found ? p.density : 0.0;
  }

 private:
  // Tabulated up to the highest saturation temperature, solved from there to the critical
  // temperature, where the liquid and vapour meet.
  double curvePressure(double temperature) const {
    if (inTable(temperature)) return saturation_.pressureAt(temperature);
    if (temperature >= criticalTemperature_) return criticalPressure_;
    const solvers::SaturationPoint e = equilibrium(temperature);
    return e.liquidDensity > e.vapourDensity ? e.pressure
                                             : eos::reference::ancillaryVapourPressure(temperature);
  }
  bool inTable(double temperature) const {
    return saturation_.ok() && temperature <= saturation_.highestTemperature() &&
           temperature >= saturation_.lowestTemperature();
  }
  std::optional<solvers::SaturationPoint> tabulated(double temperature) const {
    if (inTable(temperature)) return saturation_.at(temperature);
    return std::nullopt;
  }

  // The liquid and vapour in equilibrium, from the ancillary densities; next to the critical
  // point, where those lie on the wrong side of the spinodal, from the classical law of an
  // analytic equation's dome, rho - rho_c ~ (1 - T/Tc)^(1/2), through the highest tabulated
  // state. Within the last digits of Tc, where no equilibrium can be told from one state twice,
  // that law itself.
  solvers::SaturationPoint equilibrium(double temperature) const {
    const solvers::SaturationPoint e =
        equilibriumFrom(temperature, eos::reference::ancillarySaturatedLiquidDensity(temperature),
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

  solvers::SaturationPoint equilibriumFrom(double temperature, double liquid, double vapour) const {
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

  // How superfluid helium's observed saturated liquid and the ITS-90 vapour pressure meet the
  // equation's saturated liquid at the lambda point: s shifted onto the equation's there (the
  // model's zero), and the relative steps of the density and the vapour pressure to the
  // equation's, each taken up smoothly from joinStartTemperature to the lambda point.
  struct LambdaJoin {
    double densityStep = 0.0;
    double entropyOffset = 0.0;  // J/(mol K)
    double pressureStep = 0.0;
  };
  // Below this the saturation pressure and the liquid's density are ITS-90's and the
  // observations' own.
  static constexpr double joinStartTemperature = 2.0;  // K
  // The share of a step taken up at T: 0 up to joinStartTemperature, rising smoothly
  // (3w^2 - 2w^3) to 1 at the lambda point.
  static double joinWeight(double temperature) {
    const double w = std::clamp((temperature - joinStartTemperature) /
                                    (superfluid::lambdaTemperatureK - joinStartTemperature),
                                0.0, 1.0);
    return w * w * (3.0 - 2.0 * w);
  }
  double superfluidDensity(double temperature) const {
    return superfluid::liquidDensityMolPerL(temperature) *
           (1.0 + join_.densityStep * joinWeight(temperature));
  }

  LambdaJoin lambdaJoin() const {
    const double t = superfluid::lambdaTemperatureK;
    const solvers::SaturationPoint e = equilibrium(t);
    const eos::StateValues liquid = equation_.values(e.liquidDensity, t);
    const superfluid::SaturatedLiquid o = superfluid::saturatedLiquidAt(t);
    return {e.liquidDensity / o.densityMolPerL - 1.0, liquid.entropy - o.entropyJPerMolK,
            e.pressure / its90PressureMPa(t) - 1.0};
  }
  static double its90PressureMPa(double temperature) {
    return units::megapascalFromPascal(curves::its90Pressure(temperature));
  }
  // The saturation pressure below the lambda point: ITS-90's, joined to the equation's.
  double superfluidSaturationPressure(double temperature) const {
    return its90PressureMPa(temperature) * (1.0 + join_.pressureStep * joinWeight(temperature));
  }
  // The saturated states below the lambda point: the pressure above, the observed liquid's
  // density, and the equation's vapour at that pressure (a dilute gas, where it holds).
  solvers::SaturationPoint superfluidSaturation(double temperature) const {
    const double pressure = superfluidSaturationPressure(temperature);
    const solvers::FluidPoint vapour = solvers::densityOnBranch(
        equation_, pressure, temperature, solvers::BranchStart{}, gasConstant());
    return {temperature, pressure, superfluidDensity(temperature),
            vapour.found ? vapour.density : nan};
  }

  eos::ReferenceEquation equation_;
  double highestPressureAtm_;
  LambdaJoin join_;
};

}  // namespace

std::unique_ptr<const FluidModel> referenceModel(const coefficients::FluidConstants& range,
                                                 const MatchingState& match) {
  return std::make_unique<ReferenceModel>(range, match);
}

}  // namespace helium::models
