#pragma once
// The liquid-vapour saturation curve as explicit correlations, independent of the equation of
// state. Units: temperature K, pressure atm, saturated-liquid density g/cm3.

namespace helium::curves {

// The offset subtracted from T before the vapour-pressure equations: 0.002 T + 0.001 K.
double temperatureScaleOffset(double temperature);
// The lambda transition where the vapour-pressure equation changes its coefficient set:
// 2.172 K on the offset scale, 2.17735 K.
double lambdaTemperature();

// Vapour pressure in atm: the lower piece at and below the lambda temperature, the upper piece
// above it. The two do not meet there (the upper starts 0.06 % lower), as the console keeps it.
double saturationPressure(double temperature);
// The vapour-pressure equation with one coefficient set at any temperature, atm.
double lowerPieceSaturationPressure(double temperature);
double upperPieceSaturationPressure(double temperature);
// Slope of the vapour-pressure curve in atm/K (the Newton slope of saturationTemperature).
double saturationPressureSlope(double temperature);

struct SaturationTemperature {
  double temperature = 0.0;  // K; the last iterate when not converged
  bool converged = false;
};
// Temperature whose vapour pressure is `pressure` (atm). When the iteration fails it returns
// the last finite iterate with converged = false.
SaturationTemperature saturationTemperature(double pressure);

// The library's vapour-pressure curve, continuous and rising: the lower piece up to the
// temperature where the two pieces cross (about 2.2206 K), the upper piece above it. It is the
// console's curve outside [lambdaTemperature, saturationPiecesCrossingTemperature].
double continuousSaturationPressure(double temperature);
// The highest temperature (K) at which the lower piece is not below the upper one, by bisection
// to adjacent doubles; the continuous curve switches pieces there, with a kink and no step
// beyond the pieces' own rounding (a few 1e-12, which blurs the crossing by about 1e-10 K).
double saturationPiecesCrossingTemperature();
// The temperature at which the continuous curve reaches `pressure` (atm), to adjacent doubles,
// between 0.8 K and the critical temperature; outside those pressures the nearer end with
// converged = false.
SaturationTemperature continuousSaturationTemperature(double pressure);

// Saturated-liquid density in g/cm3, for T below 5.2014 K.
double saturatedLiquidDensity(double temperature);
// Its temperature slope, g/(cm3 K); it grows without bound towards 5.2014 K.
double saturatedLiquidDensitySlope(double temperature);

}  // namespace helium::curves
