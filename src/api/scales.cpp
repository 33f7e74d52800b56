// The temperature scale of the saturated vapour and the lambda line, with their ranges.

#include <limits>

#include "curves/its90.hpp"
#include "helium/properties.hpp"
#include "messages.hpp"

namespace helium {

using units::pascalsPerMegapascal;

// Converts between MPa and kelvin on two helium-4 curves, the ITS-90 vapour pressure and the
// lambda line. Each conversion first checks its input against the curve's range and returns an
// error carrying both limits if it lies outside. Only then does it call the curve function, which
// works in pascals, so 0.1 MPa goes in as 100000.
Result<double> its90Temperature(double pressureMPa) {
  // The scale's pressure range, solved once.
  static const double lowest = curves::its90Pressure(curves::its90LowestTemperature);
  static const double highest = curves::its90Pressure(curves::its90HighestTemperature);
  const double pressure = pressureMPa * pascalsPerMegapascal;
  // Negating the whole test refuses NaN as well, since NaN fails both comparisons; the two end
  // values are accepted.
  if (!(pressure >= lowest && pressure <= highest)) {
    return messages::saturationPressureError(pressureMPa, lowest / pascalsPerMegapascal,
                                             highest / pascalsPerMegapascal);
  }
  return curves::its90Temperature(pressure);
}

Result<double> its90Pressure(double temperatureK) {
  if (!(temperatureK >= curves::its90LowestTemperature &&
        temperatureK <= curves::its90HighestTemperature)) {
    return messages::makeError(
        ErrorKind::temperatureOutOfRange,
        "temperature " + messages::number(temperatureK) + " K is outside the ITS-90 range " +
            messages::number(curves::its90LowestTemperature) + " to " +
            messages::number(curves::its90HighestTemperature) + " K of helium-4's vapour pressure",
        curves::its90LowestTemperature, curves::its90HighestTemperature);
  }
  return curves::its90Pressure(temperatureK) / pascalsPerMegapascal;
}

Result<double> lambdaTemperature(const Model& model, double pressureMPa) {
  const FixedPoint lambda = model.lambdaPoint();
  // The upper limit is the same for every model, while the lower one is the given model's own
  // lambda point.
  const double highest = lambdaLineMeltingEnd().pressureMPa;
  if (!(pressureMPa >= lambda.pressureMPa && pressureMPa <= highest)) {
    return messages::makeError(
        ErrorKind::pressureOutOfRange,
        "pressure " + messages::number(pressureMPa) + " MPa is outside the lambda line's range " +
            messages::number(lambda.pressureMPa) + " to " + messages::number(highest) + " MPa",
        lambda.pressureMPa, highest);
  }
  // Both pressures must be in pascals here, though the check above compares them in MPa.
  return curves::lambdaTemperature(pressureMPa * pascalsPerMegapascal,
                                   lambda.pressureMPa * pascalsPerMegapascal, lambda.temperatureK);
}

FixedPoint lambdaLineMeltingEnd() {
  // The third field gets NaN rather than a number, so that it cannot pass for a computed value.
  return {curves::upperLambdaTemperature, units::megapascalFromPascal(curves::upperLambdaPressure),
          std::numeric_limits<double>::quiet_NaN()};
}

}  // namespace helium
