// The coefficient file's model: the program's equation with its curve and saturated entries,
// its density solves started from the console's roots.

#include <algorithm>
#include <cmath>
#include <limits>

#include "constants/constants.hpp"
#include "curves/melting.hpp"
#include "curves/saturated_entries.hpp"
#include "curves/saturation.hpp"
#include "eos/coefficient_equation.hpp"
#include "eos/eos.hpp"
#include "helium/units.hpp"
#include "models/file/file_model.hpp"
#include "models/file/polish.hpp"
#include "phase/solvers.hpp"

namespace helium::models {

// MPa per atm as the dialogue converts with it: the single-precision 0.101325.
using units::megapascalPerAtmSingle;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double steepLiquidTemperature = 4.8;  // K

// The library's curve of the coefficient file: continuous where the console's steps at the
// lambda temperature (the lower piece up to where the two pieces cross, the upper above), MPa.
double saturationCurvePressure(double temperature) {
  return megapascalPerAtmSingle * curves::continuousSaturationPressure(temperature);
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
solvers::FluidPoint consolePointAt(const eos::CoefficientFileEquation& equation, double pressure,
                                   double temperature) {
  const double pressureAtm = pressure / megapascalPerAtmSingle;
  const double start = consoleDensity(equation.table(), pressureAtm, temperature);
  if (!(start > 0.0)) return {0.0, temperature, {}, false};
  const solvers::FluidPoint point =
      solvers::densityFromPressure(equation, pressure, temperature, start);
  if (point.found) return point;
  const double polished = polishedDensity(equation.table(), pressureAtm, temperature, start);
  return {polished, temperature, equation.values(polished, temperature), true};
}

class CoefficientFileModel final : public FluidModel {
 public:
  explicit CoefficientFileModel(const coefficients::CoefficientFile& file) : equation_(file.table) {
    range_ = file.constants;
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
    // u and Z from the report pressure in atm, as the console forms them; a dense isobar may hold
    // two roots below 15 K; the dense correction changes its anchor at 5.2014 K.
    conventions_ = {
        megapascalPerAtmSingle,      constants::gasConstant,         units::joulesPerLiterAtm,
        curves::lambdaTemperature(), constants::criticalTemperature, eos::upperBlendTemperature,
        constants::molarMass};
    solvers::SaturationPoint previous;
    // The tabulation splits where the curve has its kink (where its two pieces cross), and at
    // 4.8 K, where the liquid's density starts its steep fall to the top of the dome: the
    // pieces halved from there take 28 pieces instead of 48 (measured).
    saturation_ = solvers::SaturationCurve(
        [&](double t) { return saturatedEntries(t, previous); }, range_.lowestTemperature,
        range_.highestSaturationTemperature, 0.0,
        {curves::saturationPiecesCrossingTemperature(), steepLiquidTemperature},
        &saturationCurvePressure);
    lowestSaturationTemperature_ = range_.lowestTemperature;
    lambdaPointPressure_ = saturationPressure(conventions_.lambdaTemperature);
  }

  const eos::Equation& equation() const override { return equation_; }

  solvers::FluidPoint pointAt(double pressure, double temperature) const override {
    // From the lambda temperature to where the pieces cross the library's curve lies above the
    // console's: a pressure between the two is the vapour's, where the console's root is the
    // liquid's. The vapour's Newton steps start from the ideal gas.
    if (temperature > curves::lambdaTemperature() &&
        temperature < curves::saturationPiecesCrossingTemperature() &&
        pressure < saturationCurvePressure(temperature) &&
        pressure >= megapascalPerAtmSingle * curves::saturationPressure(temperature)) {
      const solvers::FluidPoint vapour = solvers::densityFromPressure(
          equation_, pressure, temperature, pressure / (gasConstant() * temperature));
      if (vapour.found) return vapour;
    }
    return consolePointAt(equation_, pressure, temperature);
  }
  // The curve's pressure found once, and its entries' shifted from it to each side.
  SaturationPressures saturationPressures(double temperature) const override {
    const double curveAtm = curves::continuousSaturationPressure(temperature);
    return {
        megapascalPerAtmSingle * curveAtm,
        megapascalPerAtmSingle * curves::shiftedTowards(curveAtm, curves::SaturatedSide::liquid),
        megapascalPerAtmSingle * curves::shiftedTowards(curveAtm, curves::SaturatedSide::vapour)};
  }
  // Each polished onto the curve from its side's state a little off it.
  // From the tabulated entries' densities where the table holds T (Newton's steps onto the curve
  // from 1e-5 atm off it, on the same branch).
  std::optional<solvers::SaturatedDensities> densitiesOnCurve(double temperature) const override {
    constexpr double sideOffset = 1e-5;  // atm
    const double curveAtm = curves::continuousSaturationPressure(temperature);
    eos::PreparedTemperature prepared;
    equation_.prepare(temperature, prepared);
    const bool tabulated = saturation_.ok() && temperature >= saturation_.lowestTemperature() &&
                           temperature <= saturation_.highestTemperature();
    const solvers::SaturationPoint entries =
        tabulated ? saturation_.at(temperature) : solvers::SaturationPoint{};
    const auto side = [&](double startAtm, double entryDensity) {
      if (tabulated) {
        const solvers::FluidPoint onCurve = solvers::densityFromPressure(
            equation_, prepared, curveAtm * megapascalPerAtmSingle, entryDensity);
        if (onCurve.found) return onCurve.density;
      }
      const solvers::FluidPoint start = pointAt(startAtm * megapascalPerAtmSingle, temperature);
      return start.found ? polishedDensity(table(), curveAtm, temperature, start.density) : 0.0;
    };
    const solvers::SaturatedDensities d{side(curveAtm - sideOffset, entries.vapourDensity),
                                        side(curveAtm + sideOffset, entries.liquidDensity)};
    if (d.vapour > 0.0 && d.liquid > d.vapour) return d;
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
  std::optional<DensityTemperature> ownPressureDensityTemperature(double pressure,
                                                                  double density) const override;

 private:
  const coefficients::CoeffTable& table() const { return equation_.table(); }

  // The saturated entries' pressure and densities at a temperature, the source of the table.
  // `previous`, the entries at a temperature close by (the table samples a piece in order),
  // starts the Newton steps; the console's root where there is none or they fail.
  solvers::SaturationPoint saturatedEntries(double temperature,
                                            solvers::SaturationPoint& previous) const {
    solvers::SaturationPoint s;
    s.temperature = temperature;
    s.pressure = saturationCurvePressure(temperature);
    const bool near = std::abs(previous.temperature - temperature) < 0.05;
    // One preparation of the temperature serves both sides' steps.
    eos::PreparedTemperature prepared;
    if (near) equation_.prepare(temperature, prepared);
    for (const Saturated side : {Saturated::liquid, Saturated::vapour}) {
      const double pressure = entryPressure(temperature, side);
      const double start =
          side == Saturated::liquid ? previous.liquidDensity : previous.vapourDensity;
      solvers::FluidPoint point;
      if (near && start > 0.0)
        point = solvers::densityFromPressure(equation_, prepared, pressure, start);
      // The console's own root decides the branch wherever the step from the neighbour lands
      // elsewhere than it would.
      if (!point.found) point = pointAt(pressure, temperature);
      (side == Saturated::liquid ? s.liquidDensity : s.vapourDensity) =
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
    // Above the highest saturation pressure the saturated entries give no mixture. The
    // console's coexistence densities lie 1e-4 atm off the curve: a density outside the curve's
    // own saturated densities at the solved temperature is a single phase there.
    if (console.coexistence.twoPhase && pressure > highestSaturationPressure()) {
      const std::optional<double> t =
          bracketedTemperature(table(), pressureAtm, density, console.temperature,
                               lowest * (1.0 - 1e-9), highest * (1.0 + 1e-9));
      if (t) {
        const std::optional<solvers::SaturatedDensities> sides = densitiesOnCurve(*t);
        if (sides && !(density > sides->vapour && density < sides->liquid)) {
          return DensityTemperature{*t, true, false, false};
        }
      }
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

}  // namespace

std::unique_ptr<const FluidModel> coefficientFileModel(const coefficients::CoefficientFile& file) {
  return std::make_unique<CoefficientFileModel>(file);
}

solvers::FluidPoint coefficientFileGasState(const coefficients::CoeffTable& table, double pressure,
                                            double temperature) {
  return consolePointAt(eos::CoefficientFileEquation(table), pressure, temperature);
}

}  // namespace helium::models
