#pragma once
// The liquid-vapour saturation curve as explicit correlations, independent of the equation of
// state. Units: temperature K, pressure atm, saturated-liquid density g/cm3.

namespace helium::curves {

// The offset subtracted from T before the vapour-pressure equations: 0.002 T + 0.001 K.
double temperatureScaleOffset(double temperature);
// The lambda transition where the vapour-pressure equation changes its coefficient set:
// 2.172 K on the offset scale, 2.17735 K.
double lambdaTemperature();

// Vapour pressure in atm.
double saturationPressure(double temperature);
// Slope of the vapour-pressure curve in atm/K (the Newton slope of saturationTemperature).
double saturationPressureSlope(double temperature);

struct SaturationTemperature {
  double temperature = 0.0;  // K; the last iterate when not converged
  bool converged = false;
};
// Temperature whose vapour pressure is `pressure` (atm). When the iteration fails it returns
// the last finite iterate with converged = false.
SaturationTemperature saturationTemperature(double pressure);

// Saturated-liquid density in g/cm3, for T below 5.2014 K.
double saturatedLiquidDensity(double temperature);
// Its temperature slope, g/(cm3 K); it grows without bound towards 5.2014 K.
double saturatedLiquidDensitySlope(double temperature);

}  // namespace helium::curves
