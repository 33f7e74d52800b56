/*
 * Mixes saturated liquid and vapour by quality and recovers the quality from a mixture's value or
 * density.
 */
#include "solvers/lever_rule.hpp"

namespace helium::solvers {

// Volumes mix linearly, densities do not: 40 and 10 at quality 0.5 give 1/0.0625 = 16. The ends
// return unchanged, without the rounding of 1/(1/rho).
LeverColumns leverRule(const LeverColumns& liquid, const LeverColumns& vapour, double quality) {
  if (quality == 0.0) return liquid;
  if (quality == 1.0) return vapour;
  const auto lever = [quality](double l, double v) { return (1.0 - quality) * l + quality * v; };
  return {1.0 / lever(1.0 / liquid.density, 1.0 / vapour.density),
          lever(liquid.internalEnergy, vapour.internalEnergy),
          lever(liquid.enthalpy, vapour.enthalpy), lever(liquid.entropy, vapour.entropy)};
}

// Not clamped: a value outside the two ends gives a quality below 0 or above 1.
double qualityFrom(double value, double liquid, double vapour) {
  return (value - liquid) / (vapour - liquid);
}

double qualityFromDensity(double density, double liquid, double vapour) {
  return qualityFrom(1.0 / density, 1.0 / liquid, 1.0 / vapour);
}

}  // namespace helium::solvers
