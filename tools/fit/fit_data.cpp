#include "fit_data.hpp"

#include <cmath>

#include "phase/saturation.hpp"

namespace helium::fit {
namespace {

constexpr double gasConstant = 0.0820558;  // L atm/(mol K), the program's
constexpr double boundaryDensity = 17.3987;
constexpr double saturatedLiquidSwitch = 5.2014;
constexpr double molarMass = 4.0026;

// Standard uncertainties the residuals are divided by.
constexpr double densitySigma = 2e-4;       // relative density, as a pressure residual
constexpr double slopeSigma = 2e-3;         // relative dP/drho and dP/dT
constexpr double caloricSigma = 2e-3;       // relative cv, cp
constexpr double soundSpeedSigma = 2e-3;    // relative w
constexpr double densePressureSigma = 0.3;  // relative pressure far above physical densities
constexpr double anchorSlopeSigma = 1e-3;   // set-1 against set-2 slope at the anchor

// The critical region takes the freedom of the 26-term form unless it is given less weight:
// the factor multiplies the uncertainties of states near 5.2 K and 17.4 mol/L.
double criticalDeweighting(double t, double rho) {
  const double x = (t - 5.2) / 0.35;
  const double y = (rho - 17.4) / 5.0;
  return 1.0 + 30.0 * std::exp(-x * x - y * y);
}

bool inCriticalZone(double t, double rho) {
  return std::abs(t - 5.2) < 0.25 && std::abs(rho - 17.4) < 6.0;
}

void setDerivativeScales(FitPoint& p, double factor) {
  p.densityDerivativeScale =
      1.0 /
      (slopeSigma * factor * (std::abs(p.densityDerivative) + 0.05 * gasConstant * p.temperature));
  p.temperatureDerivativeScale =
      1.0 /
      (slopeSigma * factor * (std::abs(p.temperatureDerivative) + 0.05 * gasConstant * p.density));
}

}  // namespace

double anchorDensity(double temperature) {
  if (temperature < saturatedLiquidSwitch) {
    return 1000.0 * phase::saturatedLiquidDensity(temperature) / molarMass;
  }
  return boundaryDensity;
}

FitData prepareFitData(const std::vector<accuracy::ReferenceState>& states,
                       const std::vector<accuracy::ReferenceSaturation>& saturation,
                       const accuracy::TemperatureMap& map, const ReferenceEquation& reference) {
  FitData data;
  for (const auto& s : states) {
    FitPoint p;
    p.kind = PointKind::State;
    p.referenceTemperature = s.temperature;
    p.temperature = accuracy::programTemperature(map, s.temperature);
    p.density = s.density;
    p.liquid = s.phase == "liquid";
    p.nearCritical = inCriticalZone(p.temperature, p.density);
    const auto r = referencePressure(reference, s.density, s.temperature);
    p.pressure = s.pressure / accuracy::megapascalPerAtm;
    p.densityDerivative = r.densityDerivative;
    p.temperatureDerivative = r.temperatureDerivative;
    p.isochoricHeatCapacity = s.isochoricHeatCapacity;
    p.isobaricHeatCapacity = s.isobaricHeatCapacity;
    p.soundSpeed = s.soundSpeed;

    double factor = criticalDeweighting(p.temperature, p.density);
    if (s.extrapolated) factor *= 10.0;
    if (s.pressure > 100.0 || p.temperature > 1500.0) factor *= 3.0;
    p.pressureScale = 1.0 / (densitySigma * factor *
                             (p.density * std::abs(r.densityDerivative) + 0.02 * p.pressure));
    setDerivativeScales(p, factor);
    p.isochoricScale = 1.0 / (caloricSigma * factor * s.isochoricHeatCapacity);
    p.isobaricScale = 1.0 / (caloricSigma * factor * s.isobaricHeatCapacity);
    p.soundSpeedScale = 1.0 / (soundSpeedSigma * factor * s.soundSpeed);
    data.points.push_back(p);
  }

  // Saturated states enter as densities at the saturation pressure (cv is not tabulated).
  for (const auto& s : saturation) {
    for (const bool liquid : {true, false}) {
      FitPoint p;
      p.kind = liquid ? PointKind::SaturatedLiquid : PointKind::SaturatedVapor;
      p.referenceTemperature = s.temperature;
      p.temperature = accuracy::programTemperature(map, s.temperature);
      p.density = liquid ? s.liquidDensity : s.vaporDensity;
      p.liquid = liquid;
      const auto r = referencePressure(reference, p.density, s.temperature);
      p.pressure = s.pressure / accuracy::megapascalPerAtm;
      p.densityDerivative = r.densityDerivative;
      p.temperatureDerivative = r.temperatureDerivative;
      p.isobaricHeatCapacity = liquid ? s.liquidIsobaricHeatCapacity : s.vaporIsobaricHeatCapacity;
      p.soundSpeed = liquid ? s.liquidSoundSpeed : s.vaporSoundSpeed;
      // The fixed second virial coefficient limits the vapour: give it less weight.
      const double factor = liquid ? 1.0 : 5.0;
      p.pressureScale = 1.0 / (densitySigma * factor *
                               (p.density * std::abs(r.densityDerivative) + 0.02 * p.pressure));
      p.nearCritical = inCriticalZone(p.temperature, p.density) || p.temperature > 5.15;
      p.isobaricScale = 1.0 / (caloricSigma * 2.0 * factor * p.isobaricHeatCapacity);
      p.soundSpeedScale = 1.0 / (soundSpeedSigma * 2.0 * factor * p.soundSpeed);
      data.points.push_back(p);
    }
  }

  // Newton from the dense start can overshoot far above the physical densities near the
  // critical temperature; the pressure must keep rising out there, or a spurious root appears.
  for (double t = 2.0; t < 15.0; t += 0.5) {
    for (const double rho : {50.0, 60.0, 75.0, 90.0, 110.0, 130.0, 160.0, 200.0, 250.0}) {
      FitPoint p;
      p.kind = PointKind::DensePressure;
      p.temperature = t;
      p.referenceTemperature = t - accuracy::temperatureOffset(map, t);
      p.density = rho;
      const auto r = referencePressure(reference, rho, p.referenceTemperature);
      p.pressure = r.pressure;
      p.densityDerivative = r.densityDerivative;
      p.temperatureDerivative = r.temperatureDerivative;
      p.pressureScale = 1.0 / (densePressureSigma * r.pressure);
      data.points.push_back(p);
    }
  }

  for (int step = 200; step < 1500; step += 5) {
    SlopeAgreementRow row;
    row.temperature = step * 0.01;
    row.anchorDensity = anchorDensity(row.temperature);
    const double tRef = row.temperature - accuracy::temperatureOffset(map, row.temperature);
    const auto r = referencePressure(reference, row.anchorDensity, tRef);
    row.scale = 1.0 / (anchorSlopeSigma *
                       (std::abs(r.densityDerivative) + 0.05 * gasConstant * row.temperature));
    data.slopeRows.push_back(row);
  }
  return data;
}

}  // namespace helium::fit
