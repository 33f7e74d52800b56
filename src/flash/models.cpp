// The two kinds of model: the coefficient file's equation with its curve and saturated entries,
// and the reference equation with its own phase equilibrium.

#include <algorithm>
#include <cmath>
#include <limits>

#include "constants/constants.hpp"
#include "curves/melting.hpp"
#include "curves/saturated_entries.hpp"
#include "curves/saturation.hpp"
#include "eos/coefficient_equation.hpp"
#include "eos/eos.hpp"
#include "eos/reference_equation.hpp"
#include "flash/entries.hpp"
#include "flash/equilibrium.hpp"
#include "flash/model.hpp"
#include "flash/polish.hpp"
#include "helium/units.hpp"
#include "phase/solvers.hpp"

namespace helium::flash {

// MPa per atm as the dialogue converts with it: the single-precision 0.101325.
using units::megapascalPerAtmSingle;

std::optional<DensityTemperature> FluidModel::ownPressureDensityTemperature(double, double) const {
  return std::nullopt;
}

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double steepLiquidTemperature = 4.8;  // K

ModelRange rangeOf(const coefficients::FluidConstants& c) {
  return {c.lowestTemperature, c.highestTemperature, c.highestPressure,
          c.highestSaturationTemperature};
}

// The library's curve of the coefficient file: continuous where the console's steps at the
// lambda temperature (the lower piece up to where the two pieces cross, the upper above), MPa.
double saturationCurvePressure(double temperature) {
  return megapascalPerAtmSingle * curves::continuousSaturationPressure(temperature);
}

curves::SaturatedSide curveSide(Side side) {
  return side == Side::liquid ? curves::SaturatedSide::liquid : curves::SaturatedSide::vapour;
}

// --- The coefficient file's model ---------------------------------------------------------

// The console's root at (p, T), or where it finds none the dilute gas's.
double consoleDensity(const coefficients::CoeffTable& table, double pressureAtm,
                      double temperature) {
  const double console = phase::densityFromPressureTemperature(table, pressureAtm, temperature);
  if (!(console > 0.0)) return dilutedGasDensity(table, pressureAtm, temperature);
  return console;
}

// The console's root at (p, T), finished on the equation until it gives back p; where Newton's
// steps leave the branch, the bracketed polish next to the console's root.
FluidPoint consolePointAt(const eos::CoefficientFileEquation& equation, double pressure,
                          double temperature) {
  const double pressureAtm = pressure / megapascalPerAtmSingle;
  const double start = consoleDensity(equation.table(), pressureAtm, temperature);
  if (!(start > 0.0)) return {0.0, temperature, {}, false};
  const FluidPoint point = densityFromPressure(equation, pressure, temperature, start);
  if (point.found) return point;
  const double polished = polishedDensity(equation.table(), pressureAtm, temperature, start);
  return {polished, temperature, equation.values(polished, temperature), true};
}

class CoefficientFileModel final : public FluidModel {
 public:
  explicit CoefficientFileModel(const coefficients::CoefficientFile& file) : equation_(file.table) {
    range_ = rangeOf(file.constants);
    // The file's constant is the saturation pressure of its highest saturation temperature
    // rounded down (0.2255 MPa against 0.2255543): the mixtures of the temperatures between
    // reach up to that pressure itself.
    lowestSaturationPressure_ = saturationCurvePressure(range_.lowestTemperature);
    highestSaturationPressure_ =
        std::max(file.constants.highestSaturationPressure,
                 saturationCurvePressure(range_.highestSaturationTemperature));
    criticalTemperature_ = constants::criticalTemperature;
    criticalPressure_ = constants::criticalPressure * megapascalPerAtmSingle;
    criticalDensity_ = constants::criticalDensity;
    SaturationPoint previous;
    // The tabulation splits where the curve has its kink (where its two pieces cross), and at
    // 4.8 K, where the liquid's density starts its steep fall to the top of the dome: the
    // pieces halved from there take 28 pieces instead of 48 (measured).
    saturation_ =
        SaturationCurve([&](double t) { return saturatedEntries(t, previous); },
                        range_.lowestTemperature, range_.highestSaturationTemperature, 0.0,
                        {curves::saturationPiecesCrossingTemperature(), steepLiquidTemperature},
                        &saturationCurvePressure);
  }

  const eos::Equation& equation() const override { return equation_; }
  double lambdaTemperature() const override { return curves::lambdaTemperature(); }

  FluidPoint pointAt(double pressure, double temperature) const override {
    // From the lambda temperature to where the pieces cross the library's curve lies above the
    // console's: a pressure between the two is the vapour's, where the console's root is the
    // liquid's. The vapour's Newton steps start from the ideal gas.
    if (temperature > curves::lambdaTemperature() &&
        temperature < curves::saturationPiecesCrossingTemperature() &&
        pressure < saturationCurvePressure(temperature) &&
        pressure >= megapascalPerAtmSingle * curves::saturationPressure(temperature)) {
      const FluidPoint vapour = densityFromPressure(equation_, pressure, temperature,
                                                    pressure / (gasConstant() * temperature));
      if (vapour.found) return vapour;
    }
    return consolePointAt(equation_, pressure, temperature);
  }
  double saturationPressure(double temperature) const override {
    return saturationCurvePressure(temperature);
  }
  double entryPressure(double temperature, Side side) const override {
    return megapascalPerAtmSingle *
           curves::shiftedContinuousSaturationPressure(temperature, curveSide(side));
  }
  // From the report pressure as the console forms it.
  double internalEnergy(const eos::StateValues& v, double reportPressure,
                        double density) const override {
    return units::internalEnergy(v.enthalpy, reportPressure / megapascalPerAtmSingle, density);
  }
  double compressibilityFactor(const eos::StateValues& v, double reportPressure, double density,
                               double temperature) const override {
    return eos::derivedProperties(reportPressure / megapascalPerAtmSingle, density, temperature,
                                  v.pressureByDensity, v.pressureByTemperature)
        .compressibilityFactor;
  }
  double gasConstant() const override { return constants::gasConstant * megapascalPerAtmSingle; }
  // Each polished onto the curve from its side's state a little off it.
  // From the tabulated entries' densities where the table holds T (Newton's steps onto the curve
  // from 1e-5 atm off it, on the same branch).
  std::optional<SaturatedDensities> densitiesOnCurve(double temperature) const override {
    constexpr double sideOffset = 1e-5;  // atm
    const double curveAtm = curves::continuousSaturationPressure(temperature);
    eos::PreparedTemperature prepared;
    equation_.prepare(temperature, prepared);
    const bool tabulated = saturation_.ok() && temperature >= saturation_.lowestTemperature() &&
                           temperature <= saturation_.highestTemperature();
    const SaturationPoint entries = tabulated ? saturation_.at(temperature) : SaturationPoint{};
    const auto side = [&](double startAtm, double entryDensity) {
      if (tabulated) {
        const FluidPoint onCurve = densityFromPressure(
            equation_, prepared, curveAtm * megapascalPerAtmSingle, entryDensity);
        if (onCurve.found) return onCurve.density;
      }
      const FluidPoint start = pointAt(startAtm * megapascalPerAtmSingle, temperature);
      return start.found ? polishedDensity(table(), curveAtm, temperature, start.density) : 0.0;
    };
    const SaturatedDensities d{side(curveAtm - sideOffset, entries.vapourDensity),
                               side(curveAtm + sideOffset, entries.liquidDensity)};
    if (d.vapor > 0.0 && d.liquid > d.vapor) return d;
    return std::nullopt;
  }
  // The console's coexistence test, whose saturated densities lie 1e-4 atm off the curve.
  bool mayBeTwoPhase(double density, double temperature) const override {
    return phase::pressureFromDensityTemperature(table(), density, temperature)
        .coexistence.twoPhase;
  }
  double densestDensity(double temperature) const override {
    return densestFluidDensity(table(), temperature,
                               range_.highestPressure / megapascalPerAtmSingle);
  }
  bool mayHoldTwoRoots(double temperature) const override {
    return temperature < eos::upperBlendTemperature;
  }
  std::optional<double> jumpTemperature() const override { return constants::criticalTemperature; }
  std::optional<DensityTemperature> ownPressureDensityTemperature(double pressure,
                                                                  double density) const override;

 private:
  const coefficients::CoeffTable& table() const { return equation_.table(); }

  // The saturated entries' pressure and densities at a temperature, the source of the table.
  // `previous`, the entries at a temperature close by (the table samples a piece in order),
  // starts the Newton steps; the console's root where there is none or they fail.
  SaturationPoint saturatedEntries(double temperature, SaturationPoint& previous) const {
    SaturationPoint s;
    s.temperature = temperature;
    s.pressure = saturationCurvePressure(temperature);
    const bool near = std::abs(previous.temperature - temperature) < 0.05;
    // One preparation of the temperature serves both sides' steps.
    eos::PreparedTemperature prepared;
    if (near) equation_.prepare(temperature, prepared);
    for (const Side side : {Side::liquid, Side::vapour}) {
      const double pressure = entryPressure(temperature, side);
      const double start = side == Side::liquid ? previous.liquidDensity : previous.vapourDensity;
      FluidPoint point;
      if (near && start > 0.0) point = densityFromPressure(equation_, prepared, pressure, start);
      // The console's own root decides the branch wherever the step from the neighbour lands
      // elsewhere than it would.
      if (!point.found) point = pointAt(pressure, temperature);
      (side == Side::liquid ? s.liquidDensity : s.vapourDensity) =
          point.found ? point.density : nan;
    }
    previous = s;
    return s;
  }

  eos::CoefficientFileEquation equation_;
};

// The console's temperature solve at (p, rho), finished to the last double; where its steps do
// not converge, the bracketed solve from its last iterate over the whole range. Below the
// saturation pressure of the lowest temperature no state of the range is two-phase, and there
// the console's coexistence test (made at a saturation temperature below the range) refuses
// dilute gases it cannot solve for: the solve starts from the ideal gas instead.
std::optional<DensityTemperature> CoefficientFileModel::ownPressureDensityTemperature(
    double pressure, double density) const {
  const double pressureAtm = pressure / megapascalPerAtmSingle;
  const double lowest = range_.lowestTemperature, highest = range_.highestTemperature;
  double start = 0.0;
  bool twoPhase = false;
  if (pressureAtm < curves::saturationPressure(lowest)) {
    start = pressureAtm / (density * constants::gasConstant);
  } else {
    const phase::TemperatureSolution console =
        phase::temperatureFromPressureDensity(table(), pressureAtm, density);
    // Above the highest saturation pressure the saturated entries give no mixture.
    if (console.coexistence.twoPhase && pressure > highestSaturationPressure()) {
      return DensityTemperature{console.temperature, false, true, true};
    }
    start = console.temperature;
    twoPhase = console.coexistence.twoPhase;
  }
  // A computed temperature counts as in range up to 1e-9 beyond a limit.
  const std::optional<double> t = bracketedTemperature(
      table(), pressureAtm, density, start, lowest * (1.0 - 1e-9), highest * (1.0 + 1e-9));
  return DensityTemperature{t.value_or(0.0), t.has_value(), false, twoPhase};
}

// --- The reference equation's model -------------------------------------------------------

// Where the dilute gas of the coefficient file's equation meets the reference equation's: h and
// s of both at 300 K and one atmosphere, so that a change of model moves them by what the
// equations differ in, not by their reference states.
constexpr double matchingTemperature = 300.0;  // K
constexpr double matchingPressure = 0.101325;  // MPa

class ReferenceModel final : public FluidModel {
 public:
  explicit ReferenceModel(const coefficients::CoefficientFile& file)
      : highestPressureAtm_(file.constants.highestPressure / megapascalPerAtmSingle) {
    range_ = rangeOf(file.constants);
    const FluidPoint ours = consolePointAt(
        eos::CoefficientFileEquation(file.table),
        (matchingPressure / megapascalPerAtmSingle) * megapascalPerAtmSingle, matchingTemperature);
    criticalTemperature_ = 1e300;  // no saturation yet: the gas branch at 300 K
    const FluidPoint theirs = pointAt(matchingPressure, matchingTemperature);
    equation_ = eos::ReferenceEquation(ours.values.enthalpy - theirs.values.enthalpy,
                                       ours.values.entropy - theirs.values.entropy);
    const CriticalPoint critical = criticalPoint(equation_, eos::reference::reducingDensity,
                                                 eos::reference::reducingTemperature);
    criticalTemperature_ = critical.temperature;
    criticalPressure_ = critical.pressure;
    criticalDensity_ = critical.density;
    saturation_ =
        SaturationCurve([&](double t) { return equilibrium(t); }, range_.lowestTemperature,
                        range_.highestSaturationTemperature, criticalTemperature_, {});
    lowestSaturationPressure_ = saturationPressure(range_.lowestTemperature);
    highestSaturationPressure_ = saturationPressure(range_.highestSaturationTemperature);
  }

  const eos::Equation& equation() const override { return equation_; }
  // The ITS-90 lambda point.
  double lambdaTemperature() const override { return eos::reference::lambdaTemperature; }

  // On the branch the saturation pressure gives.
  FluidPoint pointAt(double pressure, double temperature) const override {
    BranchStart branch;
    if (temperature < criticalTemperature_) {
      branch.saturationPressure = saturationPressure(temperature);
      if (const std::optional<SaturationPoint> sat = tabulated(temperature)) {
        branch.liquidDensity = sat->liquidDensity;
        branch.vapourDensity = sat->vapourDensity;
      } else {
        branch.liquidDensity = eos::reference::ancillarySaturatedLiquidDensity(temperature);
        branch.vapourDensity = eos::reference::ancillarySaturatedVapourDensity(temperature);
      }
    }
    return densityOnBranch(equation_, pressure, temperature, branch, gasConstant());
  }
  // Tabulated up to the highest saturation temperature, solved from there to the critical
  // temperature, where the liquid and vapour meet.
  double saturationPressure(double temperature) const override {
    if (tabulated(temperature)) return saturation_.pressureAt(temperature);
    if (temperature >= criticalTemperature_) return criticalPressure_;
    const PhaseEquilibrium e = phaseEquilibrium(
        equation_, temperature, eos::reference::ancillarySaturatedLiquidDensity(temperature),
        eos::reference::ancillarySaturatedVapourDensity(temperature));
    return e.converged ? e.pressure : eos::reference::ancillaryVapourPressure(temperature);
  }
  // The equilibrium itself.
  double entryPressure(double temperature, Side) const override {
    return saturationPressure(temperature);
  }
  double internalEnergy(const eos::StateValues& v, double, double) const override {
    return v.internalEnergy;
  }
  double compressibilityFactor(const eos::StateValues&, double reportPressure, double density,
                               double temperature) const override {
    return reportPressure / (density * gasConstant() * temperature);
  }
  double gasConstant() const override { return eos::reference::gasConstant / 1000.0; }
  std::optional<SaturatedDensities> densitiesOnCurve(double temperature) const override {
    if (const std::optional<SaturationPoint> sat = tabulated(temperature)) {
      return SaturatedDensities{sat->vapourDensity, sat->liquidDensity};
    }
    if (temperature < criticalTemperature_) {
      // Above the tabulated range, up to the critical point: the equilibrium itself.
      const SaturationPoint sat = equilibrium(temperature);
      if (sat.liquidDensity > sat.vapourDensity) {
        return SaturatedDensities{sat.vapourDensity, sat.liquidDensity};
      }
    }
    return std::nullopt;
  }
  bool mayBeTwoPhase(double, double temperature) const override {
    return temperature < criticalTemperature_;
  }
  double densestDensity(double temperature) const override {
    const double meltingAtm = curves::meltingPressure(temperature);
    const double atm =
        meltingAtm > 0.0 ? std::min(meltingAtm, highestPressureAtm_) : highestPressureAtm_;
    const FluidPoint p = pointAt(atm * megapascalPerAtmSingle, temperature);
    return p.found ? p.density : 0.0;
  }
  bool mayHoldTwoRoots(double) const override { return false; }

 private:
  std::optional<SaturationPoint> tabulated(double temperature) const {
    if (saturation_.ok() && temperature <= saturation_.highestTemperature() &&
        temperature >= saturation_.lowestTemperature()) {
      return saturation_.at(temperature);
    }
    return std::nullopt;
  }

  // The liquid and vapour in equilibrium, from the ancillary densities.
  SaturationPoint equilibrium(double temperature) const {
    const PhaseEquilibrium e = phaseEquilibrium(
        equation_, temperature, eos::reference::ancillarySaturatedLiquidDensity(temperature),
        eos::reference::ancillarySaturatedVapourDensity(temperature));
    // In the stiff liquid near 2 K the liquid's pressure rounds to about 1e-12 of itself (its
    // terms are a few hundred times the pressure), so the equal pressures hold to that there.
    const bool atRoundingFloor = std::abs(e.pressureResidual) <= 1e-10 &&
                                 std::abs(e.gibbsDifference) <= 1e-11 * temperature &&
                                 e.liquidDensity > e.vaporDensity;
    if (!e.converged && !atRoundingFloor) return {temperature, nan, nan, nan};
    return {temperature, e.pressure, e.liquidDensity, e.vaporDensity};
  }

  eos::ReferenceEquation equation_;
  double highestPressureAtm_;
};

}  // namespace

std::unique_ptr<const FluidModel> coefficientFileModel(const coefficients::CoefficientFile& file) {
  return std::make_unique<CoefficientFileModel>(file);
}

std::unique_ptr<const FluidModel> referenceModel(const coefficients::CoefficientFile& file) {
  return std::make_unique<ReferenceModel>(file);
}

}  // namespace helium::flash
