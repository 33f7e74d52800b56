#include "phase/solvers.hpp"

#include <cmath>

#include "constants/constants.hpp"
#include "curves/melting.hpp"
#include "curves/saturation.hpp"
#include "eos/eos.hpp"
#include "eos/parts.hpp"

namespace helium::phase {

namespace {

// Starting densities of densityFromPressureTemperature. Below the phase split the vapour
// pressure decides the side; above it two straight lines in the P-T plane split the fluid.
constexpr double phaseSplitTemperature = 5.2;     // K
constexpr double criticalLineSlope = 1.76;        // atm/K, through the critical point
constexpr double upperLinePressure = 200.0;       // atm at 5.2 K
constexpr double upperLineSlope = 12.31;          // atm/K
constexpr double denseStartSpan = 2.33;           // times the critical density
constexpr double meltingBoundTemperature = 15.0;  // K; below it the melting pressure bounds
constexpr double highPressureBound = 100000.0;    // atm
constexpr double virialStartTemperature = 100.0;  // K
constexpr double meltingLineDensityAt2K = 46.18;  // mol/L
constexpr double meltingLineDensitySlope = 4.02;  // mol/(L K)
constexpr double vapourStartTemperature = 4.2;    // K
constexpr double lowDensityStart = 0.0001;        // mol/L

constexpr double densityTolerance = 1e-07;  // relative, for both tests
constexpr int densityUpdateLimit = 50;

constexpr double temperaturePressureTolerance = 1e-07;  // relative
constexpr double temperatureStepTolerance = 1e-05;      // K, absolute
constexpr int temperatureUpdateLimit = 10;

// The coexistence tests take the saturated densities a little off the saturation pressure.
constexpr double vapourOffsetForPressureInput = 1e-05;   // atm
constexpr double liquidOffsetForPressureInput = 0.0001;  // atm
constexpr double offsetForTemperatureInput = 0.0001;     // atm, both sides

constexpr eos::QuantityMask pressureAndDensitySlope =
    eos::maskOf(eos::Pressure) | eos::maskOf(eos::DensityDerivative);
constexpr eos::QuantityMask pressureAndTemperatureSlope =
    eos::maskOf(eos::Pressure) | eos::maskOf(eos::TemperatureDerivative);

// The gas truncated after the second virial coefficient.
double virialStartDensity(double pressure, double temperature) {
  return 1.0 / (constants::gasConstant * temperature / pressure +
                eos::secondVirialCoefficient(temperature));
}

// The start on the liquid side below the phase split: a line in pressure from the
// saturated-liquid density to an estimate of the density on the melting line. 0.0 when the
// pressure is above the melting pressure.
double liquidStartDensity(double pressure, double temperature) {
  const double meltingLineDensity =
      (temperature - 2.0) * meltingLineDensitySlope + meltingLineDensityAt2K;
  const double liquidDensity =
      constants::molarFromMassDensity(curves::saturatedLiquidDensity(temperature));
  const double span = meltingLineDensity - liquidDensity;
  const double meltingPressureHere = curves::meltingPressure(temperature);
  if (pressure > meltingPressureHere) return 0.0;
  return span * pressure / meltingPressureHere + liquidDensity;
}

// The starting density, or 0.0 when the state has no fluid density.
double startingDensity(double pressure, double temperature) {
  if (temperature >= phaseSplitTemperature) {
    const double bound = temperature < meltingBoundTemperature
                             ? curves::meltingPressure(temperature)
                             : highPressureBound;
    if (pressure > bound) return 0.0;
    if (temperature > virialStartTemperature) return virialStartDensity(pressure, temperature);
    const double criticalLine = (temperature - constants::criticalTemperature) * criticalLineSlope +
                                constants::criticalPressure;
    if (criticalLine > pressure) return virialStartDensity(pressure, temperature);
    // Dense fluid: the start does not depend on the pressure.
    const double upperLine =
        (temperature - phaseSplitTemperature) * upperLineSlope + upperLinePressure;
    const double x = upperLine - criticalLine;
    return (x / (x + 1.0)) * denseStartSpan * constants::criticalDensity +
           constants::criticalDensity;
  }
  if (curves::saturationPressure(temperature) <= pressure)
    return liquidStartDensity(pressure, temperature);
  if (temperature >= vapourStartTemperature) return virialStartDensity(pressure, temperature);
  return lowDensityStart;
}

}  // namespace

double densityFromPressureTemperature(const CoeffTable& table, double pressure,
                                      double temperature) {
  double density = startingDensity(pressure, temperature);
  if (density == 0.0) return 0.0;
  // Every step is at the same temperature: its factors of the equation are worked out once.
  const eos::PreparedRegion prepared =
      eos::prepareTemperature(table, temperature, pressureAndDensitySlope);
  for (int update = 0; update < densityUpdateLimit; ++update) {
    if (!std::isfinite(density) || density < 0.0) return 0.0;
    const eos::EosValues values = eos::equationOfStateValues(prepared, density);
    const double computed = values.pressure;
    if (std::abs(pressure - computed) - densityTolerance * pressure <= 0.0) return density;
    const double slope = values.densityDerivative;
    if (slope == 0.0 || !std::isfinite(slope)) return 0.0;
    const double step = (computed - pressure) / slope;
    // A step too small to matter ends the iteration at the density before it.
    if (std::abs(step) - densityTolerance * density <= 0.0) return density;
    density -= step;
  }
  return 0.0;
}

TemperatureSolution temperatureFromPressureDensity(const CoeffTable& table, double pressure,
                                                   double density) {
  TemperatureSolution solution;
  solution.density = density;
  double temperature = CoexistenceTemperatureLimit;
  if (pressure < CoexistencePressureLimit) {
    const curves::SaturationTemperature saturation = curves::saturationTemperature(pressure);
    solution.saturation = saturation;
    temperature = saturation.temperature;
    Coexistence& coexistence = solution.coexistence;
    coexistence.vapourDensity =
        densityFromPressureTemperature(table, pressure - vapourOffsetForPressureInput, temperature);
    coexistence.liquidDensity =
        densityFromPressureTemperature(table, pressure + liquidOffsetForPressureInput, temperature);
    coexistence.twoPhase =
        coexistence.vapourDensity < density && density < coexistence.liquidDensity;
    if (coexistence.twoPhase) {
      solution.density = coexistence.vapourDensity;
      solution.temperature = temperature;
      solution.converged = saturation.converged;
      return solution;
    }
  }

  for (int update = 0; update < temperatureUpdateLimit; ++update) {
    const eos::EosValues values =
        eos::equationOfStateValues(table, density, temperature, pressureAndTemperatureSlope);
    const double computed = values.pressure;
    if (std::abs(pressure - computed) - temperaturePressureTolerance * pressure <= 0.0) {
      solution.temperature = temperature;
      solution.converged = true;
      return solution;
    }
    const double slope = values.temperatureDerivative;
    if (slope == 0.0 || !std::isfinite(slope)) break;
    const double step = (computed - pressure) / slope;
    if (std::abs(step) - temperatureStepTolerance <= 0.0) {
      solution.temperature = temperature;
      solution.converged = true;
      return solution;
    }
    const double next = temperature - step;
    // The equation of state needs a positive temperature: stop at the last one it had.
    if (!std::isfinite(next) || !(next > 0.0)) break;
    temperature = next;
  }
  // The step limit or a guard stop: the last iterate is still the answer the caller gets.
  solution.temperature = temperature;
  solution.converged = false;
  return solution;
}

PressureSolution pressureFromDensityTemperature(const CoeffTable& table, double density,
                                                double temperature) {
  PressureSolution solution;
  solution.density = density;
  if (!(temperature < CoexistenceTemperatureLimit)) {
    solution.pressure = eos::equationOfState(table, density, temperature, eos::Pressure);
    return solution;
  }
  const double saturation = curves::saturationPressure(temperature);
  Coexistence& coexistence = solution.coexistence;
  coexistence.vapourDensity =
      densityFromPressureTemperature(table, saturation - offsetForTemperatureInput, temperature);
  coexistence.liquidDensity =
      densityFromPressureTemperature(table, saturation + offsetForTemperatureInput, temperature);
  coexistence.twoPhase = coexistence.vapourDensity < density && density < coexistence.liquidDensity;
  if (!coexistence.twoPhase) {
    solution.pressure = eos::equationOfState(table, density, temperature, eos::Pressure);
    return solution;
  }
  solution.density = coexistence.vapourDensity;
  solution.pressure = eos::equationOfState(table, solution.density, temperature, eos::Pressure);
  return solution;
}

}  // namespace helium::phase
