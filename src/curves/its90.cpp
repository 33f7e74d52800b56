#include "curves/its90.hpp"

#include <cmath>
#include <limits>

namespace helium::curves {

namespace {

double temperatureOn(const Its90Range& range, double logPressure) {
  const double x = (logPressure - range.b) / range.c;
  double sum = 0.0, power = 1.0;
  for (std::size_t i = 1; i < range.a.size(); ++i) {
    power *= x;
    sum += range.a[i] * power;
  }
  return range.a[0] + sum;
}

// dT/d(ln p) of a range's equation.
double slopeOn(const Its90Range& range, double logPressure) {
  const double x = (logPressure - range.b) / range.c;
  double sum = 0.0, power = 1.0;
  for (std::size_t i = 1; i < range.a.size(); ++i) {
    sum += static_cast<double>(i) * range.a[i] * power;
    power *= x;
  }
  return sum / range.c;
}

// The shape of the lambda line: T58 = 2.1862228445 - 0.0109123116 p - 0.0001037245 p^2 - 0.014
// (p in bar), a fit to Swenson's data (Phys. Rev. 79, 626 (1950)); only its curvature in p is
// kept, the end points fix the rest.
double lambdaShape(double pressure) {
  const double bar = pressure * 1e-5;
  return 2.1862228445 - 0.0109123116 * bar - 0.0001037245 * bar * bar - 0.014;
}

}  // namespace

double its90Temperature(double pressure) {
  const double logPressure = std::log(pressure);
  const Its90Range& range = pressure < lambdaPointPressure ? its90Ranges[0] : its90Ranges[1];
  return temperatureOn(range, logPressure);
}

double its90Pressure(double temperature) {
  if (!(temperature >= its90LowestTemperature && temperature <= its90HighestTemperature)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  const Its90Range& range = temperature < lambdaPointTemperature ? its90Ranges[0] : its90Ranges[1];
  // Newton's steps in ln p from the middle of the range's variable, where T rises with ln p.
  double logPressure = range.b;
  for (int i = 0; i < 50; ++i) {
    const double step =
        (temperatureOn(range, logPressure) - temperature) / slopeOn(range, logPressure);
    logPressure -= step;
    if (std::abs(step) <= 1e-15 * std::abs(logPressure)) break;
  }
  return std::exp(logPressure);
}

double lambdaTemperature(double pressure, double lowerPressure, double lowerTemperature) {
  if (!(pressure >= lowerPressure && pressure <= upperLambdaPressure)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  // The old fit plus a line through both end points' misfits.
  const double lowerMisfit = lowerTemperature - lambdaShape(lowerPressure);
  const double upperMisfit = upperLambdaTemperature - lambdaShape(upperLambdaPressure);
  const double share = (pressure - lowerPressure) / (upperLambdaPressure - lowerPressure);
  return lambdaShape(pressure) + lowerMisfit + share * (upperMisfit - lowerMisfit);
}

}  // namespace helium::curves
