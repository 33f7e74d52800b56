/*
 * Solves for states along an isobar of the coefficient table's equation and does the two-phase
 * arithmetic that goes with them. A point on the isobar starts from a density given or solved for,
 * has that density finished against the pressure, and then yields the target quantity and its
 * temperature slope from one evaluation of the equation. The search for the lowest value bisects
 * on the sign of that slope, building a new point at each midpoint. The lever rule and the quality
 * functions are inverses of each other and work on volumes where a density is involved. Nothing is
 * kept between calls.
 */
#include "flash/pairs.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "constants/constants.hpp"
#include "eos/eos.hpp"
#include "eos/parts.hpp"
#include "flash/polish.hpp"
#include "phase/solvers.hpp"

namespace helium::flash {
namespace {

constexpr double epsilon = std::numeric_limits<double>::epsilon();
constexpr int densityStepLimit = 6;

// Newton steps on the pressure at a fixed temperature from a density the console's solver (or
// the caller) gives, until the step is below the last few digits; then the bracketed polish,
// which returns at once when the residual is already within its tolerance.
double finishedDensity(const coefficients::CoeffTable& table, const eos::PreparedRegion& prepared,
                       double pressure, double density) {
  for (int i = 0; i < densityStepLimit; ++i) {
    const eos::EosValues v = eos::equationOfStateValues(prepared, density);
    // A pressure that does not rise with density would send the step the wrong way or divide by
    // zero; the polish then takes over from the last accepted density.
    if (!(v.densityDerivative > 0.0) || !std::isfinite(v.pressure)) break;
    const double step = (v.pressure - pressure) / v.densityDerivative;
    const double next = density - step;
    // A step that would halve or double the density has probably left the branch, so it is
    // dropped. The negated test also catches NaN.
    if (!(next > 0.5 * density && next < 2.0 * density)) break;
    density = next;
    if (std::abs(step) <= 4.0 * epsilon * density) break;
  }
  return polishedDensity(table, pressure, prepared.temperature, density);
}

// The internal energy is formed with the isobar's own pressure, not the `v.pressure` that the
// equation gives back at the finished density.
double caloricValue(const eos::EosValues& v, const CaloricTarget& target, double pressure,
                    double density) {
  switch (target.quantity) {
    case Caloric::enthalpy:
      return v.enthalpy;
    case Caloric::entropy:
      return v.entropy;
    case Caloric::internalEnergy:
      break;
  }
  return target.internalEnergy(v.enthalpy, pressure, density);
}

double caloricSlope(const eos::EosValues& v, Caloric quantity, double pressure, double density,
                    double temperature) {
  const double cp = eos::isobaricHeatCapacityFrom(v, density, temperature);
  switch (quantity) {
    case Caloric::enthalpy:
      return cp;
    case Caloric::entropy:
      return cp / temperature;
    case Caloric::internalEnergy:
      break;
  }
  // de = cp dT - p dv on the isobar, (dv/dT)_p = (dP/dT)_rho / (rho^2 (dP/drho)_T).
  return cp - eos::heatCapacityJoulesPerLiterAtm * pressure * v.temperatureDerivative /
                  (density * density * v.densityDerivative);
}

}  // namespace

IsobarPoint isobarPoint(const coefficients::CoeffTable& table, double pressure, double temperature,
                        const CaloricTarget& target, double startDensity) {
  IsobarPoint point;
  point.temperature = temperature;
  double start = startDensity;
  // A start that is zero, negative or NaN means none was given.
  if (!(start > 0.0)) {
    start = phase::densityFromPressureTemperature(table, pressure, temperature);
    if (!(start > 0.0)) start = dilutedGasDensity(table, pressure, temperature);
  }
  if (!(start > 0.0)) return point;
  const eos::PreparedRegion prepared = eos::prepareTemperature(table, temperature);
  const double density = finishedDensity(table, prepared, pressure, start);
  const eos::EosValues v = eos::equationOfStateValues(prepared, density);
  point.density = density;
  point.value = caloricValue(v, target, pressure, density);
  point.slope = caloricSlope(v, target.quantity, pressure, density, temperature);
  // Only the value decides this; the slope may still be non-finite in a found point.
  point.found = std::isfinite(point.value);
  return point;
}

// Needs a falling slope at `low` and a rising one at `high`; otherwise `low` comes back unchanged.
// The geometric mean halves the bracket in ratio: 2 K and 8 K give 4 K.
IsobarPoint lowestValueOnIsobar(const coefficients::CoeffTable& table, double pressure,
                                const CaloricTarget& target, const IsobarPoint& low,
                                const IsobarPoint& high) {
  IsobarPoint falling = low, rising = high;
  if (!(falling.slope < 0.0 && rising.slope > 0.0)) return low;
  while (rising.temperature - falling.temperature > 1e-12 * rising.temperature) {
    const IsobarPoint m =
        isobarPoint(table, pressure, std::sqrt(falling.temperature * rising.temperature), target);
    // The bracket reached so far still holds the minimum, so its better end is returned.
    if (!m.found) break;
    (m.slope < 0.0 ? falling : rising) = m;
  }
  return rising.value < falling.value ? rising : falling;
}

// The R T floor keeps the tolerance from vanishing for a target near zero: at 300 K it is about
// 2.5e-8 J/mol. A NaN value never passes.
bool reachesTarget(double value, double target, double temperature) {
  // R T in J/mol: the size of an energy at that temperature (for the entropy a loose scale).
  const double scale = std::max(
      std::abs(target), constants::gasConstant * eos::heatCapacityJoulesPerLiterAtm * temperature);
  return std::abs(value - target) <= 1e-11 * scale;
}

// Volumes mix linearly, densities do not: 30 and 10 at quality 0.5 give 15, not 20. The pure ends
// return their column untouched, free of rounding from the double reciprocal.
LeverColumns leverRule(const LeverColumns& liquid, const LeverColumns& vapour, double quality) {
  if (quality == 0.0) return liquid;
  if (quality == 1.0) return vapour;
  const auto lever = [quality](double l, double v) { return (1.0 - quality) * l + quality * v; };
  return {1.0 / lever(1.0 / liquid.density, 1.0 / vapour.density),
          lever(liquid.internalEnergy, vapour.internalEnergy),
          lever(liquid.enthalpy, vapour.enthalpy), lever(liquid.entropy, vapour.entropy)};
}

// Not clamped: a result below 0 or above 1 means the value lies outside the two saturated ones,
// which must differ.
double qualityFrom(double value, double liquid, double vapour) {
  return (value - liquid) / (vapour - liquid);
}

double qualityFromDensity(double density, double liquid, double vapour) {
  return qualityFrom(1.0 / density, 1.0 / liquid, 1.0 / vapour);
}

}  // namespace helium::flash
