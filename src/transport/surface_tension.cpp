/*
 * Reads the observed surface-tension spline at a temperature rescaled to the model's critical
 * point.
 */
#include "transport/surface_tension.hpp"

#include <algorithm>

#include "superfluid/observed_tables.hpp"

namespace helium::transport {

namespace {

// The observations' spline ends at their own critical temperature.
constexpr double observedCriticalTemperature =
    superfluid::surfaceTensionSpline.spline.highestArgument();

}  // namespace

double surfaceTension(double temperature, double criticalTemperature) {
  if (temperature >= criticalTemperature) return 0.0;
  // Half the model's critical temperature reads the spline at half its own end; a negative
  // temperature is read as 0.
  const double observed =
      std::max(temperature, 0.0) * observedCriticalTemperature / criticalTemperature;
  return superfluid::surfaceTensionSpline.spline.valueAt(observed);
}

}  // namespace helium::transport
